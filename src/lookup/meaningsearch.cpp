#include "meaningsearch.h"

#include "data/errors.h"
#include "data/codedatabase.h"
#include "data/protectedtext.h"

#include <QSet>

namespace {

// The ids of a reference table whose names contain the key.
QSet<int> namesContaining(const QString& sql, const QString& key)
{
    QSet<int> ids;
    auto stmt = DM->FDB->Prepare16(sql);
    while (stmt.Step() == SqliteRowAvailable) {
        if (stmt.Column_Str16(1).contains(key, Qt::CaseInsensitive))
            ids.insert(stmt.Column_Int(0));
    }
    return ids;
}

constexpr int ProgressEvery = 256;

} // namespace

namespace MeaningSearch {

bool IsMeaningKey(const QString& key)
{
    for (const QChar c : key) {
        const ushort u = c.unicode();
        if ((u >= 0x4E00 && u <= 0x9FFF) || (u >= 0x3400 && u <= 0x4DBF) || c.isSurrogate())
            return true;
    }
    return false;
}

std::vector<qint64> Find(const QString& key, int brand, const std::function<bool()>& progress)
{
    const QSet<int> suffixTypes
        = namesContaining(QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"), key);
    const QSet<int> productTypes
        = namesContaining(QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"), key);
    const QSet<int> origins
        = namesContaining(QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"), key);

    const DescriptionReader reader;
    auto stmt = DM->FDB->Prepare16(brand > 0
            ? QStringLiteral("SELECT id_suffix, descriptions, id_suffix_type, id_product_type, id_suffix_origin "
                             "FROM t_suffixs WHERE id_brand = ?")
            : QStringLiteral("SELECT id_suffix, descriptions, id_suffix_type, id_product_type, id_suffix_origin "
                             "FROM t_suffixs"));
    if (brand > 0)
        stmt.Bind_Int(1, brand);
    std::vector<qint64> hits;
    int seen = 0;
    while (stmt.Step() == SqliteRowAvailable) {
        if (progress && ++seen % ProgressEvery == 0 && !progress())
            break;
        if (suffixTypes.contains(stmt.Column_Int(2)) || productTypes.contains(stmt.Column_Int(3))
            || origins.contains(stmt.Column_Int(4))) {
            hits.push_back(stmt.Column_Int64(0));
            continue;
        }
        // An explanation that does not open is no match; it must not end the search.
        try {
            if (reader.open(stmt.Column_Str16(1)).contains(key, Qt::CaseInsensitive))
                hits.push_back(stmt.Column_Int64(0));
        } catch (const AppError&) {
        }
    }
    return hits;
}

} // namespace MeaningSearch
