#include "equivalentcsv.h"

#include "decoder/decodetable.h"

namespace Equivalents {

namespace {

    QString quoted(const QString& field)
    {
        if (!field.contains(u',') && !field.contains(u'"') && !field.contains(u'\n') && !field.contains(u'\r'))
            return field;
        return u'"' + QString(field).replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    }

} // namespace

QByteArray withEquivalentColumns(const QByteArray& csv, const QString& brand, const QList<Equivalent>& equivalents)
{
    const QByteArray bom("\xEF\xBB\xBF");
    const bool hasBom = csv.startsWith(bom);
    const QList<QStringList> rows = Decoder::parseCsv(QString::fromUtf8(hasBom ? csv.mid(bom.size()) : csv));
    QString text;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        QStringList fields = rows.at(r);
        if (r == 0) {
            fields << QStringLiteral("%1 对应型号").arg(brand) << QStringLiteral("对应说明");
        } else {
            const Equivalent e = equivalents.value(r - 1);
            fields << e.designation << e.notes();
        }
        for (QString& field : fields)
            field = quoted(field);
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    return (hasBom ? bom : QByteArray()) + text.toUtf8();
}

} // namespace Equivalents
