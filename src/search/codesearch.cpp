#include "codesearch.h"

#include "data/protectedtext.h"
#include "data/sqlitedatabase.h"

#include <QRegularExpression>
#include <algorithm>

namespace {

// 100 codes at random, each as likely as any other, in random order. The ids are drawn from an
// index, which is a small fraction of the table, and only the 100 rows are read whole: drawing
// from the table itself reads every explanation in the file on each start.
const QString FirstListSql = QStringLiteral(
    R"(SELECT "id_suffix", "suffix_code", "id_brand", "position", "id_suffix_type", "id_product_type","image_guid" FROM "t_suffixs" WHERE "id_suffix" IN (SELECT "id_suffix" FROM "t_suffixs" %1ORDER BY RANDOM() LIMIT 100) ORDER BY RANDOM())");
const QString FirstListBrandCondition = QStringLiteral(R"(WHERE "id_brand" = ?1 )");
// A search puts the ids of its matches in display order into a temporary table first, reading the
// code index alone; then the rows are read whole in that order. Sorting the whole rows instead
// would read every matching explanation.
const QString HitsTableSql
    = QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS search_hits (seq INTEGER PRIMARY KEY, id INTEGER NOT NULL);"
                     "DELETE FROM temp.search_hits;");
// Fuzzy: codes that contain the key, those equal to it first, then those that begin with it.
// A code's separators at either end do not count; % and _ in the key are plain characters.
// The inner ORDER BY keeps SQLite on the code index, which holds every column the ranking needs;
// without it SQLite reads the table, every explanation included.
const QString FuzzyHitsSql = QStringLiteral(
    R"(INSERT INTO temp.search_hits (id) SELECT id FROM (SELECT "id_suffix" AS id, "suffix_code" AS code FROM "t_suffixs" WHERE "suffix_code" LIKE ?1 ESCAPE '\' %1ORDER BY "suffix_code" LIMIT -1) ORDER BY CASE WHEN trim(code, '-/. ') LIKE ?2 ESCAPE '\' THEN 0 WHEN trim(code, '-/. ') LIKE ?3 ESCAPE '\' THEN 1 ELSE 2 END, code)");
// Exact: the whole code, give or take a separator at its ends ("4T" finds "4T-").
const QString ExactHitsSql = QStringLiteral(
    R"(INSERT INTO temp.search_hits (id) SELECT "id_suffix" FROM "t_suffixs" WHERE trim("suffix_code", '-/. ') LIKE ?2 ESCAPE '\' %1ORDER BY "suffix_code")");
// CROSS JOIN keeps the hits on the outside, so the rows come in their order without a sort.
const QString HitRowsSql = QStringLiteral(
    R"(SELECT s."id_suffix", s."suffix_code", s."id_brand", s."position", s."id_suffix_type", s."id_product_type", s."image_guid" FROM temp.search_hits AS h CROSS JOIN "t_suffixs" AS s ON s."id_suffix" = h.id ORDER BY h.seq)");
const QString BrandCondition = QStringLiteral(R"(and "id_brand" = ?4 )");

} // namespace

void readFoundCodes(SqliteStatement& statement, std::vector<FoundCode>& found)
{
    while (statement.step() == SqliteRowAvailable) {
        FoundCode code;
        code.id = statement.columnInt64(0);
        code.code = statement.columnText(1);
        code.brand = statement.columnInt(2);
        code.position = statement.columnText(3);
        code.category = statement.columnInt(4);
        code.bearingType = statement.columnInt(5);
        code.imageGuid = statement.columnText(6);
        found.push_back(std::move(code));
    }
}

QString CodeSearch::trimKey(const QString& text)
{
    return trimControls(text);
}

bool CodeSearch::isOnlyWildcards(const QString& text)
{
    const QString key = trimKey(text);
    if (key.isEmpty())
        return false;
    return std::all_of(key.cbegin(), key.cend(), [](QChar c) { return c == u'%'; });
}

QString CodeSearch::normaliseKey(const QString& text)
{
    // Full-width letters and digits from a Chinese input method become the ASCII the codes use.
    QString key = trimControls(text.normalized(QString::NormalizationForm_KC));
    const auto isSeparator = [](QChar c) { return c == u'-' || c == u'/' || c == u'.' || c.unicode() <= u' '; };
    qsizetype begin = 0;
    qsizetype end = key.size();
    while (begin < end && isSeparator(key.at(begin)))
        ++begin;
    while (end > begin && isSeparator(key.at(end - 1)))
        --end;
    return key.mid(begin, end - begin);
}

bool CodeSearch::looksLikeDesignation(const QString& key)
{
    // Digits followed by letters (6205ZZ), or a separator inside (6205-2RS, NU 210).
    static const QRegularExpression whole(QStringLiteral("\\d+[A-Za-z]|\\S[-/. ]\\S"));
    return whole.match(key).hasMatch();
}

bool CodeSearch::isMeaningKey(const QString& key)
{
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || c.isSurrogate())
            return true;
    }
    return false;
}

QString CodeSearch::likeLiteral(const QString& key)
{
    QString escaped;
    escaped.reserve(key.size() + 4);
    for (const QChar c : key) {
        if (c == u'\\' || c == u'%' || c == u'_')
            escaped += u'\\';
        escaped += c;
    }
    return escaped;
}

CodeSearch::CodeSearch(SqliteDatabase& db)
    : m_db(db)
{
}

std::vector<FoundCode> CodeSearch::find(const QString& key, Mode mode, std::optional<int> brand)
{
    const QString literal = likeLiteral(key);
    m_db.execute(HitsTableSql);
    auto hits = m_db.prepare((mode == Mode::Exact ? ExactHitsSql : FuzzyHitsSql).arg(brand ? BrandCondition : QString()));
    if (mode == Mode::Fuzzy) {
        hits.bindText(1, QLatin1Char('%') + literal + QLatin1Char('%'));
        hits.bindText(3, literal + QLatin1Char('%'));
    }
    hits.bindText(2, literal);
    if (brand)
        hits.bindInt(4, *brand);
    hits.step();
    std::vector<FoundCode> found;
    auto rows = m_db.prepare(HitRowsSql);
    readFoundCodes(rows, found);
    return found;
}

std::vector<FoundCode> CodeSearch::firstList(std::optional<int> brand)
{
    std::vector<FoundCode> found;
    auto rows = m_db.prepare(FirstListSql.arg(brand ? FirstListBrandCondition : QString()));
    if (brand)
        rows.bindInt(1, *brand);
    readFoundCodes(rows, found);
    return found;
}
