#include "meaningindex.h"

#include "data/asynctask.h"
#include "data/descriptionreader.h"
#include "data/errors.h"
#include "data/sqlitedatabase.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QSet>
#include <algorithm>
#include <array>
#include <numeric>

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

namespace {

using Entry = MeaningIndex::Entry;
using Contents = MeaningIndex::Contents;
using Build = QPromise<std::shared_ptr<Contents>>;

constexpr QChar Boundary = QChar(0x0001);
constexpr qsizetype BlockChars = qsizetype(1) << 20;
// Two runs read at once end together after this long at most, on a slow disk or a busy machine
// too: a writer in another program waits for them (see readHalves), and gives up after 3 s.
constexpr qint64 RunMs = 20;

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

// Runs `work` on both items at once, the second on Qt's thread pool (or here, after the first,
// when the pool has no thread to spare), and rethrows what either threw once both are done.
// Not QtConcurrent::blockingMap: called from a thread of the pool, it ran both on one thread.
template <typename Item, typename Work> void onBoth(std::array<Item, 2>& items, const Work& work)
{
    std::exception_ptr failures[2];
    const auto run = [&](size_t k) {
        try {
            work(items[k]);
        } catch (...) {
            failures[k] = std::current_exception();
        }
    };
    QFuture<void> second = QtConcurrent::run([&] { run(1); });
    run(0);
    second.waitForFinished();
    for (const std::exception_ptr& failure : failures) {
        if (failure)
            std::rethrow_exception(failure);
    }
}

// Code order as the database sorts the spellings: byte by byte, equal ones by id.
struct CodeOrder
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

// What one connection reads: the codes of one range of ids, laid out as the index keeps them.
struct Half
{
    SqliteDatabase* db = nullptr;
    std::unique_ptr<DescriptionReader> reader;
    SqliteStatement stmt;
    qint64 from = 1;
    qint64 last = 0;
    bool more = false;
    qint64 rowsDone = 0;
    std::vector<Entry> entries;
    std::vector<QString> blocks;
    std::vector<int> blockFirstEntry;
    QByteArray texts;
    std::vector<int> byCode; // the entries in code order
};

// One code of a run, laid out as the index keeps it. An explanation that does not open is no
// match, and must not end the build.
void readEntry(const SqliteStatement& stmt, Half& half)
{
    Entry entry;
    entry.id = stmt.columnInt64(0);
    entry.textBegin = int(half.texts.size());
    const auto addText = [&](int column) {
        const QByteArrayView text = stmt.columnUtf8(column);
        half.texts += text;
        return int(text.size());
    };
    entry.codeBytes = addText(1);
    entry.positionBytes = addText(7);
    entry.guidBytes = addText(8);
    QString text;
    try {
        text = lowered(half.reader->openBytes(stmt.columnUtf8(2)));
    } catch (const AppError&) {
    }
    entry.brand = stmt.columnInt(3);
    entry.category = stmt.columnInt(4);
    entry.bearingType = stmt.columnInt(5);
    entry.source = stmt.columnInt(6);
    if (half.blocks.empty() || half.blocks.back().size() + text.size() + 1 > BlockChars) {
        if (!half.blocks.empty())
            half.blocks.back().squeeze();
        half.blocks.emplace_back();
        half.blocks.back().reserve(std::max(BlockChars, text.size() + 1));
        half.blockFirstEntry.push_back(int(half.entries.size()));
    }
    QString& block = half.blocks.back();
    entry.block = int(half.blocks.size()) - 1;
    entry.begin = int(block.size());
    entry.length = int(text.size());
    block += text;
    block += Boundary;
    half.entries.push_back(entry);
}

// One run: up to `runRows` codes from where the last one ended, in a read transaction of its own,
// ended early at `deadline`.
void readRun(Half& half, int runRows, const QDeadlineTimer& deadline, const Build& build)
{
    half.stmt.bindInt64(1, half.from);
    half.stmt.bindInt64(2, half.last);
    half.stmt.bindInt(3, runRows);
    int rows = 0;
    qint64 lastId = half.from;
    bool cut = false;
    while (half.stmt.step() == SqliteRowAvailable) {
        ++rows;
        lastId = half.stmt.columnInt64(0);
        readEntry(half.stmt, half);
        if ((rows & 63) == 0 && (build.isCanceled() || deadline.hasExpired())) {
            cut = true;
            break;
        }
    }
    half.stmt.reset(); // ends the run's read transaction
    half.rowsDone += rows;
    half.more = (cut || rows == runRows) && lastId < half.last;
    if (half.more)
        half.from = lastId + 1;
}

// The names, the data version and the range of ids, in one read transaction.
void readNames(SqliteDatabase& db, Contents& contents, std::array<Half, 2>& halves, qint64& total)
{
    SqliteTransaction transaction(db);
    contents.dataVersion = singleNumber(db, QStringLiteral("PRAGMA data_version"));
    contents.categories = namesOf(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
    contents.bearingTypes = namesOf(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
    contents.sources = namesOf(db, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"));
    const qint64 first = singleNumber(db, QStringLiteral("SELECT min(id_suffix) FROM t_suffixs"));
    const qint64 last = singleNumber(db, QStringLiteral("SELECT max(id_suffix) FROM t_suffixs"));
    total = std::max<qint64>(1, singleNumber(db, QStringLiteral("SELECT count(*) FROM t_suffixs")));
    transaction.commit();
    // The lower half to the first connection, the upper to the second, when there are two ids.
    halves[0].from = first;
    halves[0].last = last;
    if (last > first) {
        halves[0].last = first + (last / 2 - first / 2);
        halves[1].from = halves[0].last + 1;
        halves[1].last = last;
    }
    for (Half& half : halves)
        half.more = half.from <= half.last;
}

// Reading the file costs more than opening the explanations, so two connections read the two
// halves of the ids at once, in runs. The runs go in step: the next two begin only when both
// have ended. A read transaction holds the file against writers, and two connections of one
// program share that hold on the file's lock: read one after the other without a pause, they
// would hold it from the first run to the last, and a save in another program would wait for
// the whole read and fail. In step, every writer gets in between two runs.
void readHalves(std::array<Half, 2>& halves, qint64 total, int runRows, Build& build)
{
    static const QString RunSql = QStringLiteral(
        "SELECT id_suffix, suffix_code, descriptions, id_brand, id_suffix_type, id_product_type, id_suffix_origin, "
        "position, image_guid FROM t_suffixs WHERE id_suffix BETWEEN ?1 AND ?2 ORDER BY id_suffix LIMIT ?3");
    for (Half& half : halves)
        half.stmt = half.db->prepare(RunSql);
    build.setProgressRange(0, 100);
    while ((halves[0].more || halves[1].more) && !build.isCanceled()) {
        // One deadline for both, so that neither waits long for the other.
        const QDeadlineTimer deadline(RunMs);
        onBoth(halves, [&](Half& half) {
            if (half.more)
                readRun(half, runRows, deadline, build);
        });
        const qint64 done = halves[0].rowsDone + halves[1].rowsDone;
        build.setProgressValue(int(std::min<qint64>(99, done * 100 / total)));
    }
    for (Half& half : halves)
        half.stmt = SqliteStatement();
}

// The halves one after the other, and each code's place in code order, merged from theirs.
void joinHalves(std::array<Half, 2>& halves, Contents& contents)
{
    // Sized once: growing the texts of 200,000 codes would hold two copies for a moment.
    contents.entries.reserve(halves[0].entries.size() + halves[1].entries.size());
    contents.texts.reserve(halves[0].texts.size() + halves[1].texts.size());
    std::vector<int> byCode[2];
    for (size_t h = 0; h < 2; ++h) {
        Half& half = halves[h];
        const int firstEntry = int(contents.entries.size());
        const int firstBlock = int(contents.blocks.size());
        const int textOffset = int(contents.texts.size());
        for (Entry entry : half.entries) {
            entry.block += firstBlock;
            entry.textBegin += textOffset;
            contents.entries.push_back(entry);
        }
        contents.texts += half.texts;
        half.texts = {};
        for (QString& block : half.blocks)
            contents.blocks.push_back(std::move(block));
        for (const int first : half.blockFirstEntry)
            contents.blockFirstEntry.push_back(firstEntry + first);
        byCode[h] = std::move(half.byCode);
        for (int& e : byCode[h])
            e += firstEntry;
        half.entries = {};
        half.blocks = {};
    }
    std::vector<int> merged(contents.entries.size());
    std::merge(byCode[0].begin(), byCode[0].end(), byCode[1].begin(), byCode[1].end(), merged.begin(),
        CodeOrder { contents.entries, contents.texts });
    for (size_t k = 0; k < merged.size(); ++k)
        contents.entries[size_t(merged[k])].order = int(k);
}

// The whole build, on a worker. A change committed while the runs are read makes the index
// disagree with the file only until the next search, which sees the new data version.
void buildContents(Build& build, std::array<SqliteDatabase*, 2> connections, const DeploymentSettings& keys, int runRows)
{
    std::array<Half, 2> halves;
    for (size_t h = 0; h < 2; ++h)
        halves[h].db = connections[h];
    // Opening a connection derives its key, which takes a while: both at once.
    onBoth(halves, [&keys](Half& half) {
        if (!half.db->isOpen())
            half.db->open();
        half.reader = std::make_unique<DescriptionReader>(keys);
    });
    auto contents = std::make_shared<Contents>();
    qint64 total = 1;
    readNames(*connections[0], *contents, halves, total);
    readHalves(halves, total, runRows, build);
    if (build.isCanceled())
        return;
    onBoth(halves, [](Half& half) {
        if (!half.blocks.empty())
            half.blocks.back().squeeze();
        half.byCode.resize(half.entries.size());
        std::iota(half.byCode.begin(), half.byCode.end(), 0);
        std::sort(half.byCode.begin(), half.byCode.end(), CodeOrder { half.entries, half.texts });
    });
    joinHalves(halves, *contents);
    build.setProgressValue(100);
    build.addResult(std::move(contents));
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

MeaningIndex::MeaningIndex(SqliteDatabase& db, const DeploymentSettings& keys, QObject* parent, int runRows)
    : QObject(parent)
    , m_db(db)
    , m_keys(keys)
    , m_runRows(std::max(1, runRows))
{
}

MeaningIndex::~MeaningIndex()
{
    // The build reads through this object's connections: it ends before they go.
    if (m_building && m_build) {
        m_build->cancel();
        try {
            m_build->waitForFinished();
        } catch (...) {
        }
    }
}

bool MeaningIndex::isCurrent()
{
    return !m_building && m_contents && m_readers[0]
        && singleNumber(*m_readers[0], QStringLiteral("PRAGMA data_version")) == m_contents->dataVersion;
}

int MeaningIndex::size() const
{
    return m_contents ? int(m_contents->entries.size()) : 0;
}

void MeaningIndex::start()
{
    if (m_building || isCurrent())
        return;
    // The old index goes before the new one is built: never two in memory at once.
    m_contents.reset();
    m_failure = nullptr;
    m_percent = 0;
    std::array<SqliteDatabase*, 2> connections;
    for (size_t k = 0; k < 2; ++k) {
        if (!m_readers[k])
            m_readers[k] = m_db.sibling();
        connections[k] = m_readers[k].get();
    }
    m_building = true;
    m_build = AsyncTask::start<std::shared_ptr<Contents>>(
        this,
        [connections, keys = m_keys, runRows = m_runRows](Build& promise) {
            buildContents(promise, connections, keys, runRows);
        },
        [this](QFuture<std::shared_ptr<Contents>> future) {
            try {
                buildDone(AsyncTask::result(future), nullptr);
            } catch (...) {
                buildDone(nullptr, std::current_exception());
            }
        });
    connect(m_build, &QFutureWatcherBase::progressValueChanged, this, [this](int percent) {
        m_percent = percent;
        emit progress(percent);
    });
}

void MeaningIndex::buildDone(std::shared_ptr<Contents> contents, std::exception_ptr failure)
{
    // Taking the result has emptied the future: nothing is left to wait for.
    m_build = nullptr;
    m_building = false;
    m_contents = std::move(contents);
    m_failure = failure;
    m_percent = 100;
    emit finished();
}

std::vector<FoundCode> MeaningIndex::find(const QString& key, std::optional<int> brand)
{
    if (m_failure)
        std::rethrow_exception(std::exchange(m_failure, nullptr));
    if (!m_contents)
        return {};

    const Contents& c = *m_contents;
    const QString needle = lowered(key);
    if (needle.isEmpty() || needle.contains(Boundary))
        return {};
    std::vector<Hit> hits;
    std::vector<int> hitOf(c.entries.size(), -1);
    const auto wanted = [&](const Entry& e) { return !brand || e.brand == *brand; };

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
    std::vector<FoundCode> found;
    found.reserve(hits.size());
    for (const Hit& hit : hits) {
        const Entry& entry = c.entries[size_t(hit.entry)];
        const char* text = c.texts.constData() + entry.textBegin;
        FoundCode row;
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
