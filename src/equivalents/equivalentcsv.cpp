#include "equivalentcsv.h"

namespace Equivalents {

QList<QStringList> withEquivalentColumns(QList<QStringList> rows, const QString& brand, const QList<WrittenEquivalent>& equivalents)
{
    for (qsizetype r = 0; r < rows.size(); ++r) {
        if (r == 0) {
            rows[r] << QStringLiteral("%1 对应型号").arg(brand) << QStringLiteral("对应说明");
        } else {
            const WrittenEquivalent e = equivalents.value(r - 1);
            rows[r] << e.designation << e.notes;
        }
    }
    return rows;
}

} // namespace Equivalents
