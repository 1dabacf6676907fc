#include "meaningsearch.h"

#include "data/codedatabase.h"
#include "data/descriptionreader.h"
#include "data/errors.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <future>

namespace MeaningSearch {

bool isMeaningKey(const QString& key)
{
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || c.isSurrogate())
            return true;
    }
    return false;
}

} // namespace MeaningSearch

struct MeaningIndex::Entry
{
    qint64 id = 0;
    int brand = 0;
    int category = 0;
    int bearingType = 0;
    int source = 0;
    int order = 0; // place in code order
    int block = 0;
    int begin = 0; // where the explanation starts in its block
    int length = 0;
};

// The explanations lie end to end in blocks of about a million characters, lower-cased, each
// followed by a character no key holds, so that no match runs from one into the next. Blocks
// rather than one text: growing a single text of 40 million characters would copy it, twice
// the memory for a moment.
struct MeaningIndex::Contents
{
    std::vector<Entry> entries; // in block order
    std::vector<QString> blocks;
    std::vector<int> blockFirstEntry;
    QHash<int, QString> categories, bearingTypes, sources; // names, lower-cased
    qint64 dataVersion = 0;
};

namespace {

constexpr QChar Boundary = QChar(0x0001);
constexpr qsizetype BlockChars = qsizetype(1) << 20;
constexpr int ChunkRows = 1024;

// One stored row on its way into the index.
struct Pending
{
    MeaningIndex::Entry entry;
    QString stored;
    QString text;
};

// Rows read together; the threads opening their explanations take the next unopened one in turn.
struct Chunk
{
    std::vector<Pending> rows;
    std::atomic<size_t> next { 0 };
};

// An explanation that does not open is no match; it must not end the build.
void openShare(const DescriptionReader& reader, Chunk& chunk)
{
    for (size_t k = chunk.next++; k < chunk.rows.size(); k = chunk.next++) {
        Pending& row = chunk.rows[k];
        try {
            row.text = reader.open(row.stored).toLower();
        } catch (const AppError&) {
        }
        row.stored = QString();
    }
}

qint64 singleNumber(SqliteDatabase& db, const QString& sql)
{
    auto stmt = db.prepare(sql);
    stmt.step();
    return stmt.columnInt64(0);
}

QHash<int, QString> namesOf(SqliteDatabase& db, const QString& sql)
{
    QHash<int, QString> names;
    auto stmt = db.prepare(sql);
    while (stmt.step() == SqliteRowAvailable)
        names.insert(stmt.columnInt(0), stmt.columnText(1).toLower());
    return names;
}

QSet<int> idsNaming(const QHash<int, QString>& names, const QString& key)
{
    QSet<int> ids;
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        if (it.value().contains(key))
            ids.insert(it.key());
    }
    return ids;
}

enum Tier { NameTier, ExplanationTier, SourceTier };

struct Hit
{
    int entry;
    int tier;
    int count; // times the explanation holds the key
    int first; // where it holds it first
};

} // namespace

MeaningIndex::MeaningIndex(CodeDatabase& db)
    : m_db(db)
{
}

MeaningIndex::~MeaningIndex()
{
    m_cancel = true;
    join();
}

void MeaningIndex::join()
{
    if (m_builder.joinable())
        m_builder.join();
}

bool MeaningIndex::isReady() const
{
    std::lock_guard lock(m_mutex);
    return !m_building && m_contents;
}

int MeaningIndex::size() const
{
    return isReady() ? int(m_contents->entries.size()) : 0;
}

bool MeaningIndex::isCurrent()
{
    return m_contents && m_connection
        && singleNumber(*m_connection, QStringLiteral("PRAGMA data_version")) == m_contents->dataVersion;
}

void MeaningIndex::start()
{
    {
        std::lock_guard lock(m_mutex);
        if (m_building)
            return;
    }
    join();
    if (isCurrent())
        return;
    // The old index goes before the new one is built: never two in memory at once.
    m_contents.reset();
    m_connection.reset();
    m_failure = nullptr;
    m_percent = 0;
    m_cancel = false;
    auto connection = m_db.connection().sibling();
    m_building = true;
    m_builder = std::thread(&MeaningIndex::build, this, std::move(connection));
}

void MeaningIndex::build(std::unique_ptr<SqliteDatabase> connection)
{
    auto contents = std::make_unique<Contents>();
    std::exception_ptr failure;
    try {
        SqliteDatabase& db = *connection;
        db.open();
        // One read transaction: the codes, their order and the names as of one moment.
        SqliteTransaction transaction(db);
        contents->dataVersion = singleNumber(db, QStringLiteral("PRAGMA data_version"));
        const qint64 total = std::max<qint64>(1, singleNumber(db, QStringLiteral("SELECT count(*) FROM t_suffixs")));
        contents->categories = namesOf(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
        contents->bearingTypes
            = namesOf(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
        contents->sources = namesOf(db, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"));
        QHash<qint64, int> order;
        order.reserve(int(total));
        {
            auto stmt = db.prepare(QStringLiteral("SELECT id_suffix FROM t_suffixs ORDER BY suffix_code"));
            while (stmt.step() == SqliteRowAvailable)
                order.insert(stmt.columnInt64(0), int(order.size()));
        }

        const DescriptionReader reader;
        // A second core opens the explanations of one chunk while this thread reads the next,
        // then both share what is left of it.
        const bool twoThreads = std::thread::hardware_concurrency() > 1;
        std::unique_ptr<DescriptionReader> helperReader;
        if (twoThreads)
            helperReader = std::make_unique<DescriptionReader>();
        auto stmt = db.prepare(QStringLiteral("SELECT id_suffix, descriptions, id_brand, id_suffix_type, "
                                              "id_product_type, id_suffix_origin FROM t_suffixs"));
        // Once the statement is done it must not be stepped again: that would start it anew.
        bool exhausted = false;
        const auto readChunk = [&](Chunk& chunk) {
            chunk.rows.clear();
            chunk.next = 0;
            while (chunk.rows.size() < size_t(ChunkRows) && !exhausted) {
                if (stmt.step() != SqliteRowAvailable) {
                    exhausted = true;
                    break;
                }
                Pending row;
                row.entry.id = stmt.columnInt64(0);
                row.stored = stmt.columnText(1);
                row.entry.brand = stmt.columnInt(2);
                row.entry.category = stmt.columnInt(3);
                row.entry.bearingType = stmt.columnInt(4);
                row.entry.source = stmt.columnInt(5);
                row.entry.order = order.value(row.entry.id, int(order.size()));
                chunk.rows.push_back(std::move(row));
            }
        };
        Chunk chunks[2];
        int current = 0;
        readChunk(chunks[current]);
        qint64 done = 0;
        while (!chunks[current].rows.empty() && !m_cancel) {
            Chunk& now = chunks[current];
            std::future<void> helper;
            if (twoThreads)
                helper = std::async(std::launch::async, [&] { openShare(*helperReader, now); });
            readChunk(chunks[1 - current]);
            openShare(reader, now);
            if (helper.valid())
                helper.get();
            for (Pending& row : now.rows) {
                if (contents->blocks.empty()
                    || contents->blocks.back().size() + row.text.size() + 1 > BlockChars) {
                    if (!contents->blocks.empty())
                        contents->blocks.back().squeeze();
                    contents->blocks.emplace_back();
                    contents->blocks.back().reserve(std::max(BlockChars, row.text.size() + 1));
                    contents->blockFirstEntry.push_back(int(contents->entries.size()));
                }
                QString& block = contents->blocks.back();
                row.entry.block = int(contents->blocks.size()) - 1;
                row.entry.begin = int(block.size());
                row.entry.length = int(row.text.size());
                block += row.text;
                block += Boundary;
                contents->entries.push_back(row.entry);
            }
            done += qint64(now.rows.size());
            m_percent = int(std::min<qint64>(99, done * 100 / total));
            current = 1 - current;
        }
        if (!contents->blocks.empty())
            contents->blocks.back().squeeze();
        contents->entries.shrink_to_fit();
        transaction.commit();
    } catch (...) {
        failure = std::current_exception();
    }
    std::lock_guard lock(m_mutex);
    m_building = false;
    if (failure)
        m_failure = failure;
    else if (!m_cancel) {
        m_contents = std::move(contents);
        m_connection = std::move(connection);
    }
    m_percent = 100;
    m_done.notify_all();
}

std::vector<qint64> MeaningIndex::find(const QString& key, int brand, const std::function<void(int)>& waiting)
{
    start();
    for (;;) {
        {
            std::unique_lock lock(m_mutex);
            if (!m_building)
                break;
            m_done.wait_for(lock, std::chrono::milliseconds(40));
            if (!m_building)
                break;
        }
        if (waiting)
            waiting(m_percent);
    }
    join();
    if (m_failure) {
        const std::exception_ptr failure = m_failure;
        m_failure = nullptr;
        std::rethrow_exception(failure);
    }
    if (!m_contents)
        return {};

    const Contents& c = *m_contents;
    const QString needle = key.toLower();
    if (needle.isEmpty() || needle.contains(Boundary))
        return {};
    std::vector<Hit> hits;
    std::vector<int> hitOf(c.entries.size(), -1);
    const auto wanted = [&](const Entry& e) { return brand <= 0 || e.brand == brand; };

    for (size_t b = 0; b < c.blocks.size(); ++b) {
        const QStringView block(c.blocks[b]);
        size_t e = size_t(c.blockFirstEntry[b]);
        for (qsizetype at = block.indexOf(needle); at >= 0; at = block.indexOf(needle, at + needle.size())) {
            while (c.entries[e].begin + c.entries[e].length <= at)
                ++e;
            const Entry& entry = c.entries[e];
            if (!wanted(entry))
                continue;
            if (hitOf[e] < 0) {
                hitOf[e] = int(hits.size());
                hits.push_back({ int(e), ExplanationTier, 0, int(at) - entry.begin });
            }
            ++hits[size_t(hitOf[e])].count;
        }
    }

    const QSet<int> categories = idsNaming(c.categories, needle);
    const QSet<int> bearingTypes = idsNaming(c.bearingTypes, needle);
    const QSet<int> sources = idsNaming(c.sources, needle);
    if (!categories.isEmpty() || !bearingTypes.isEmpty() || !sources.isEmpty()) {
        for (size_t e = 0; e < c.entries.size(); ++e) {
            const Entry& entry = c.entries[e];
            if (!wanted(entry))
                continue;
            const bool named = categories.contains(entry.category) || bearingTypes.contains(entry.bearingType);
            if (!named && (hitOf[e] >= 0 || !sources.contains(entry.source)))
                continue;
            if (hitOf[e] < 0) {
                hitOf[e] = int(hits.size());
                hits.push_back({ int(e), SourceTier, 0, 0 });
            }
            if (named)
                hits[size_t(hitOf[e])].tier = NameTier;
        }
    }

    std::sort(hits.begin(), hits.end(), [&](const Hit& a, const Hit& b) {
        if (a.tier != b.tier)
            return a.tier < b.tier;
        if (a.count != b.count)
            return a.count > b.count;
        if (a.first != b.first)
            return a.first < b.first;
        return c.entries[size_t(a.entry)].order < c.entries[size_t(b.entry)].order;
    });
    std::vector<qint64> ids;
    ids.reserve(hits.size());
    for (const Hit& hit : hits)
        ids.push_back(c.entries[size_t(hit.entry)].id);
    return ids;
}
