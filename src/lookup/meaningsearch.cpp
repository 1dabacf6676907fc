#include "meaningsearch.h"

#include "data/codedatabase.h"
#include "data/descriptionreader.h"
#include "data/errors.h"

#include <QHash>
#include <QSet>
#include <algorithm>
#include <future>
#include <numeric>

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
    // The code, position and picture as stored (UTF-8), one after the other in `texts`.
    int textBegin = 0;
    int codeBytes = 0;
    int positionBytes = 0;
    int guidBytes = 0;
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
    QByteArray texts;
    QHash<int, QString> categories, bearingTypes, sources; // names, lower-cased
    qint64 dataVersion = 0;
};

// What one thread reads: the codes of one range of ids laid out as the index keeps them.
struct MeaningIndex::Part
{
    std::vector<MeaningIndex::Entry> entries;
    std::vector<QString> blocks;
    std::vector<int> blockFirstEntry;
    QByteArray texts;
    std::vector<int> byCode; // the entries in code order
};

struct MeaningIndex::IdRange
{
    qint64 first = 1;
    qint64 last = 0;
    qint64 total = 1; // codes in the whole table, for the percentage done
};

// Code order as the database sorts the spellings: byte by byte, equal ones by id.
struct MeaningIndex::CodeOrder
{
    const std::vector<Entry>& entries;
    const QByteArray& texts;
    QByteArrayView code(int e) const
    {
        const Entry& entry = entries[size_t(e)];
        return QByteArrayView(texts).sliced(entry.textBegin, entry.codeBytes);
    }
    bool operator()(int a, int b) const
    {
        const int byBytes = code(a).compare(code(b));
        return byBytes != 0 ? byBytes < 0 : entries[size_t(a)].id < entries[size_t(b)].id;
    }
};

namespace {

constexpr QChar Boundary = QChar(0x0001);
constexpr qsizetype BlockChars = qsizetype(1) << 20;
constexpr int ReportRows = 1024;
constexpr int RunRows = 4096; // codes read in one read transaction

// Lower case one character at a time, in place. Chinese text is most of every explanation and
// has no case; checking that first keeps the pass over 40 million characters short.
QString lowered(QString text)
{
    QChar* c = text.data();
    for (const QChar* end = c + text.size(); c != end; ++c) {
        const char16_t u = c->unicode();
        if (u < 0x80) {
            if (u >= u'A' && u <= u'Z')
                *c = QChar(char16_t(u + 32));
        } else if (u < 0x3000 || (u >= 0xA640 && u < 0xA800) || u >= 0xFF00) {
            *c = QChar(QChar::toLower(u));
        }
    }
    return text;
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
        names.insert(stmt.columnInt(0), lowered(stmt.columnText(1)));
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
    m_rowsDone = 0;
    m_cancel = false;
    auto connection = m_db.connection().sibling();
    m_building = true;
    m_builder = std::thread(&MeaningIndex::build, this, std::move(connection));
}

namespace {

// One code of a run, laid out as the index keeps it.
void readEntry(const SqliteStatement& stmt, const DescriptionReader& reader, MeaningIndex::Part& part)
{
    MeaningIndex::Entry entry;
    entry.id = stmt.columnInt64(0);
    entry.textBegin = int(part.texts.size());
    const auto addText = [&](int column) {
        const QByteArrayView text = stmt.columnUtf8(column);
        part.texts += text;
        return int(text.size());
    };
    entry.codeBytes = addText(1);
    entry.positionBytes = addText(7);
    entry.guidBytes = addText(8);
    QString text;
    try {
        text = lowered(reader.openBytes(stmt.columnUtf8(2)));
    } catch (const AppError&) {
    }
    entry.brand = stmt.columnInt(3);
    entry.category = stmt.columnInt(4);
    entry.bearingType = stmt.columnInt(5);
    entry.source = stmt.columnInt(6);
    if (part.blocks.empty() || part.blocks.back().size() + text.size() + 1 > BlockChars) {
        if (!part.blocks.empty())
            part.blocks.back().squeeze();
        part.blocks.emplace_back();
        part.blocks.back().reserve(std::max(BlockChars, text.size() + 1));
        part.blockFirstEntry.push_back(int(part.entries.size()));
    }
    QString& block = part.blocks.back();
    entry.block = int(part.blocks.size()) - 1;
    entry.begin = int(block.size());
    entry.length = int(text.size());
    block += text;
    block += Boundary;
    part.entries.push_back(entry);
}

} // namespace

// Reads the codes whose ids lie from `first` to `last`. The explanations are taken as the stored
// bytes and opened straight away; one that does not open is no match, and must not end the build.
// The read goes in runs of a few thousand codes, each a read transaction of its own: the file has
// either readers or one writer, and a code or setting saved meanwhile must wait for one run only,
// never for the whole read nor for the other reader.
void MeaningIndex::readPart(SqliteDatabase& db, const IdRange& range, Part& part)
{
    const DescriptionReader reader(m_db.keys());
    auto stmt = db.prepare(QStringLiteral("SELECT id_suffix, suffix_code, descriptions, id_brand, id_suffix_type, "
                                          "id_product_type, id_suffix_origin, position, image_guid FROM t_suffixs "
                                          "WHERE id_suffix BETWEEN ?1 AND ?2 ORDER BY id_suffix LIMIT ?3"));
    int sinceReport = 0;
    qint64 from = range.first;
    for (bool more = from <= range.last; more && !m_cancel;) {
        stmt.bindInt64(1, from);
        stmt.bindInt64(2, range.last);
        stmt.bindInt(3, RunRows);
        int rows = 0;
        qint64 lastId = from;
        while (!m_cancel && stmt.step() == SqliteRowAvailable) {
            ++rows;
            lastId = stmt.columnInt64(0);
            readEntry(stmt, reader, part);
            if (++sinceReport == ReportRows) {
                m_rowsDone += sinceReport;
                sinceReport = 0;
                m_percent = int(std::min<qint64>(99, m_rowsDone * 100 / range.total));
            }
        }
        stmt.reset(); // ends the run's read transaction
        more = rows == RunRows && lastId < range.last;
        if (more)
            from = lastId + 1;
    }
    if (!part.blocks.empty())
        part.blocks.back().squeeze();
    part.byCode.resize(part.entries.size());
    std::iota(part.byCode.begin(), part.byCode.end(), 0);
    std::sort(part.byCode.begin(), part.byCode.end(), CodeOrder { part.entries, part.texts });
}

void MeaningIndex::build(std::unique_ptr<SqliteDatabase> connection)
{
    auto contents = std::make_unique<Contents>();
    std::exception_ptr failure;
    Part parts[2];
    // Reading the file costs more than opening the explanations: with a second core, a second
    // connection reads the upper half of the ids. It derives its key meanwhile, which takes a while.
    // A change committed while the runs are read makes the index disagree with the file only
    // until the next search, which sees the new data version and builds anew.
    std::promise<IdRange> upperRange;
    bool upperRangeGiven = false;
    std::future<void> upper;
    try {
        if (std::thread::hardware_concurrency() > 1) {
            upper = std::async(std::launch::async,
                [this, &parts, other = connection->sibling(), range = upperRange.get_future()]() mutable {
                    other->open();
                    readPart(*other, range.get(), parts[1]);
                });
        }
        SqliteDatabase& db = *connection;
        db.open();
        // The names and the range of ids as one reading; the codes are read in runs after it.
        SqliteTransaction transaction(db);
        contents->dataVersion = singleNumber(db, QStringLiteral("PRAGMA data_version"));
        contents->categories = namesOf(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
        contents->bearingTypes
            = namesOf(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
        contents->sources = namesOf(db, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"));
        IdRange lower;
        lower.first = singleNumber(db, QStringLiteral("SELECT min(id_suffix) FROM t_suffixs"));
        lower.last = singleNumber(db, QStringLiteral("SELECT max(id_suffix) FROM t_suffixs"));
        lower.total = std::max<qint64>(1, singleNumber(db, QStringLiteral("SELECT count(*) FROM t_suffixs")));
        transaction.commit();
        if (upper.valid()) {
            IdRange range; // nothing, unless there are two ids to split between
            range.total = lower.total;
            if (lower.last > lower.first) {
                range.last = lower.last;
                lower.last = lower.first + (lower.last / 2 - lower.first / 2);
                range.first = lower.last + 1;
            }
            upperRange.set_value(range);
            upperRangeGiven = true;
        }
        readPart(db, lower, parts[0]);
        if (upper.valid())
            upper.get();
        joinParts(parts, *contents);
    } catch (...) {
        failure = std::current_exception();
        // The other thread reads into `parts` and must end before they go.
        m_cancel = true;
        if (!upperRangeGiven && upper.valid())
            upperRange.set_value(IdRange());
        if (upper.valid()) {
            try {
                upper.get();
            } catch (...) {
            }
        }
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

// The parts one after the other, and each code's place in code order, merged from theirs.
void MeaningIndex::joinParts(Part (&parts)[2], Contents& contents)
{
    contents.entries.reserve(parts[0].entries.size() + parts[1].entries.size());
    std::vector<int> byCode[2];
    for (int p = 0; p < 2; ++p) {
        Part& part = parts[p];
        const int firstEntry = int(contents.entries.size());
        const int firstBlock = int(contents.blocks.size());
        const int textOffset = int(contents.texts.size());
        for (Entry entry : part.entries) {
            entry.block += firstBlock;
            entry.textBegin += textOffset;
            contents.entries.push_back(entry);
        }
        contents.texts += part.texts;
        for (QString& block : part.blocks)
            contents.blocks.push_back(std::move(block));
        for (const int first : part.blockFirstEntry)
            contents.blockFirstEntry.push_back(firstEntry + first);
        byCode[p] = std::move(part.byCode);
        for (int& e : byCode[p])
            e += firstEntry;
        part = Part();
    }
    std::vector<int> merged(contents.entries.size());
    std::merge(byCode[0].begin(), byCode[0].end(), byCode[1].begin(), byCode[1].end(), merged.begin(),
        CodeOrder { contents.entries, contents.texts });
    for (size_t k = 0; k < merged.size(); ++k)
        contents.entries[size_t(merged[k])].order = int(k);
}

std::vector<MeaningIndex::Found> MeaningIndex::find(
    const QString& key, int brand, const std::function<void(int)>& waiting)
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
    const QString needle = lowered(key);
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
    std::vector<Found> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits) {
        const Entry& entry = c.entries[size_t(hit.entry)];
        const char* text = c.texts.constData() + entry.textBegin;
        Found row;
        row.id = entry.id;
        row.code = QString::fromUtf8(text, entry.codeBytes);
        row.brand = entry.brand;
        row.position = QString::fromUtf8(text + entry.codeBytes, entry.positionBytes);
        row.category = entry.category;
        row.bearingType = entry.bearingType;
        row.imageGuid = QString::fromUtf8(text + entry.codeBytes + entry.positionBytes, entry.guidBytes);
        found.push_back(std::move(row));
    }
    return found;
}
