#include "spreadsheettext.h"

namespace SpreadsheetText {

bool startsLikeFormula(const QString& text)
{
    return !text.isEmpty() && QStringView(u"=+-@\t\r").contains(text.front());
}

QString guarded(const QString& text)
{
    return startsLikeFormula(text) || text.startsWith(u'\'') ? u'\'' + text : text;
}

QString csvField(const QString& text)
{
    const QString cell = guarded(text);
    if (!cell.contains(u',') && !cell.contains(u'"') && !cell.contains(u'\n') && !cell.contains(u'\r'))
        return cell;
    QString quoted = cell;
    quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
    return u'"' + quoted + u'"';
}

QString copiedCell(const QString& text)
{
    QString flat = text;
    for (QChar& c : flat) {
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    }
    return guarded(flat.simplified());
}

QString tabBlock(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& cells : rows) {
        QStringList copied;
        copied.reserve(cells.size());
        for (const QString& cell : cells)
            copied << copiedCell(cell);
        text += copied.join(u'\t') + u'\n';
    }
    return text;
}

QByteArray csvBytes(const QList<QStringList>& rows)
{
    QString text;
    for (const QStringList& fields : rows) {
        QStringList quoted;
        for (const QString& field : fields)
            quoted << csvField(field);
        text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace SpreadsheetText
