#pragma once

#include <QString>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

class CodeDatabase;
class SqliteDatabase;

// Finds codes by what they mean rather than how they are written: the key is looked for in the
// decrypted explanations and in the names of the code category, bearing type and source.
namespace MeaningSearch {

// True for a key worth searching by meaning: one that holds Chinese characters.
bool isMeaningKey(const QString& key);

} // namespace MeaningSearch

// Every explanation decrypted once, held in memory only, and searched there; with each, what a
// list shows of its code, so that a large result is listed without reading the file again. It is built on a
// thread of its own over a second connection, so the window stays responsive meanwhile. A change
// committed to the file since the build is noticed at the next search, which builds anew.
class MeaningIndex
{
public:
    explicit MeaningIndex(CodeDatabase& db);
    ~MeaningIndex();
    MeaningIndex(const MeaningIndex&) = delete;
    MeaningIndex& operator=(const MeaningIndex&) = delete;

    // Starts building unless a build is running or the index is current.
    void start();
    bool isReady() const;
    // The matching codes, of one brand when brand > 0, best first: a match in the category or
    // bearing type name, then the more often and the earlier the explanation uses the key, then
    // code order; a match in the source name alone comes last. Waits for the build first, calling
    // `waiting` with the percentage done every few dozen milliseconds.
    struct Found
    {
        qint64 id = 0;
        QString code;
        int brand = 0;
        QString position;
        int category = 0;
        int bearingType = 0;
        QString imageGuid;
    };
    std::vector<Found> find(const QString& key, int brand, const std::function<void(int)>& waiting = {});
    // Codes indexed, for the benchmark.
    int size() const;

    struct Entry;
    struct Contents;
    struct Part;
    struct IdRange;
    struct CodeOrder;

private:
    void build(std::unique_ptr<SqliteDatabase> connection);
    void readPart(SqliteDatabase& db, const IdRange& range, Part& part);
    static void joinParts(Part (&parts)[2], Contents& contents);
    void join();
    bool isCurrent();

    CodeDatabase& m_db;
    std::unique_ptr<SqliteDatabase> m_connection; // the build's, kept to notice later changes
    std::unique_ptr<Contents> m_contents;
    std::thread m_builder;
    mutable std::mutex m_mutex;
    std::condition_variable m_done;
    bool m_building = false;
    std::exception_ptr m_failure;
    std::atomic<int> m_percent { 0 };
    std::atomic<qint64> m_rowsDone { 0 };
    std::atomic<bool> m_cancel { false };
};
