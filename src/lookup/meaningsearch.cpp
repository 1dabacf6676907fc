#include "meaningsearch.h"

#include "data/errors.h"
#include "data/codedatabase.h"
#include "data/descriptionreader.h"
#include "data/protectedtext.h"

#include <QSet>

namespace {

// The ids of a reference table whose names contain the key.
QSet<int> namesContaining(CodeDatabase& db, const QString& sql, const QString& key)
{
    QSet<int> ids;
    auto stmt = db.connection().prepare(sql);
    while (stmt.step() == SqliteRowAvailable) {
        if (stmt.columnText(1).contains(key, Qt::CaseInsensitive))
            ids.insert(stmt.columnInt(0));
    }
    return ids;
}

constexpr int ProgressEvery = 256;

} // namespace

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

std::vector<qint64> find(CodeDatabase& db, const QString& key, int brand, const std::function<bool()>& progress)
{
    const QSet<int> suffixTypes
        = namesContaining(db, QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"), key);
    const QSet<int> productTypes
        = namesContaining(db, QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"), key);
    const QSet<int> origins
        = namesContaining(db, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"), key);

    const DescriptionReader reader;
    auto stmt = db.connection().prepare(brand > 0
            ? QStringLiteral("SELECT id_suffix, descriptions, id_suffix_type, id_product_type, id_suffix_origin "
                             "FROM t_suffixs WHERE id_brand = ?")
            : QStringLiteral("SELECT id_suffix, descriptions, id_suffix_type, id_product_type, id_suffix_origin "
                             "FROM t_suffixs"));
    if (brand > 0)
        stmt.bindInt(1, brand);
    std::vector<qint64> hits;
    int seen = 0;
    while (stmt.step() == SqliteRowAvailable) {
        if (progress && ++seen % ProgressEvery == 0 && !progress())
            break;
        if (suffixTypes.contains(stmt.columnInt(2)) || productTypes.contains(stmt.columnInt(3))
            || origins.contains(stmt.columnInt(4))) {
            hits.push_back(stmt.columnInt64(0));
            continue;
        }
        // An explanation that does not open is no match; it must not end the search.
        try {
            if (reader.open(stmt.columnText(1)).contains(key, Qt::CaseInsensitive))
                hits.push_back(stmt.columnInt64(0));
        } catch (const AppError&) {
        }
    }
    return hits;
}

} // namespace MeaningSearch
