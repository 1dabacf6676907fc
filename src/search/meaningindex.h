#pragma once

#include "data/deploymentsettings.h"
#include "foundcode.h"

#include <QObject>
#include <QPointer>
#include <exception>
#include <memory>
#include <optional>
#include <vector>

class SqliteDatabase;
template <typename T> class QFutureWatcher;

// Every explanation decrypted once, held in memory only, and searched there; with each, what a
// list shows of its code, so that a large result is listed without reading the file again.
// The build runs in the background over connections of its own; progress() and finished()
// arrive on the owner's thread. A change committed to the file since the build makes the index
// stale: isCurrent() turns false and start() builds anew.
class MeaningIndex : public QObject
{
    Q_OBJECT
public:
    // At most this many codes are read in one read transaction.
    static constexpr int RunRows = 4096;
    // The keys open the explanations; the index keeps its own copy for its workers.
    MeaningIndex(SqliteDatabase& db, const DeploymentSettings& keys, QObject* parent = nullptr, int runRows = RunRows);
    ~MeaningIndex() override;

    // Starts a build unless one runs or the index is current.
    void start();
    bool isBuilding() const { return m_building; }
    // Built, and nothing committed to the file since.
    bool isCurrent();
    // Of the build that runs, 0 to 100.
    int percentDone() const { return m_percent; }

    // The codes whose meaning matches the key, of one brand or of all (nullopt), as the last
    // build saw them, best first: a match in the category or bearing type name, then the more
    // often and the earlier the explanation uses the key, then code order; a match in the
    // source name alone comes last. Rethrows, once, the error that ended the last build.
    std::vector<FoundCode> find(const QString& key, std::optional<int> brand);
    // Codes indexed.
    int size() const;

    struct Entry;
    struct Contents;

signals:
    void progress(int percent);
    // The build is over: built, failed or cancelled. find() gives what it built or its error.
    void finished();

private:
    void buildDone(std::shared_ptr<Contents> contents, std::exception_ptr failure);

    SqliteDatabase& m_db;
    const DeploymentSettings m_keys;
    const int m_runRows;
    // The build's own connections, kept for the next; the first also notices later changes.
    std::unique_ptr<SqliteDatabase> m_readers[2];
    std::shared_ptr<const Contents> m_contents;
    std::exception_ptr m_failure;
    QPointer<QFutureWatcher<std::shared_ptr<Contents>>> m_build;
    bool m_building = false;
    int m_percent = 0;
};
