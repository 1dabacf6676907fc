#include "decodetable.h"

#include "data/protectedtext.h"

namespace Decoder {

namespace {

    const QString Header = QStringLiteral("型号");

    QString csvField(const QString& text)
    {
        if (!text.contains(u',') && !text.contains(u'"') && !text.contains(u'\n') && !text.contains(u'\r'))
            return text;
        QString quoted = text;
        quoted.replace(QStringLiteral("\""), QStringLiteral("\"\""));
        return u'"' + quoted + u'"';
    }

} // namespace

QString codesText(const Decoding& decoding)
{
    QStringList codes;
    for (const DecodedPart& part : decoding.parts) {
        if (part.kind != PartKind::Unknown)
            codes << part.code;
    }
    return codes.join(u' ');
}

QString unknownText(const Decoding& decoding)
{
    QStringList unknown;
    for (const DecodedPart& part : decoding.parts) {
        if (part.kind == PartKind::Unknown)
            unknown << part.text;
    }
    return unknown.join(u' ');
}

QString explanationsText(const Decoding& decoding, const DesignationDecoder& decoder)
{
    QStringList lines;
    for (const DecodedPart& part : decoding.parts)
        lines << part.code + QStringLiteral("（") + positionText(part.kind) + QStringLiteral("）：")
                + decoder.explanation(part).simplified();
    lines += decoding.notes;
    return lines.join(u'\n');
}

QByteArray exportCsv(const QList<Decoding>& decodings, const DesignationDecoder& decoder)
{
    QString text = QStringLiteral("型号,品牌,代码,未识别,说明\r\n");
    for (const Decoding& d : decodings) {
        const QStringList fields
            = { d.designation, d.brand, codesText(d), unknownText(d), explanationsText(d, decoder) };
        QStringList quoted;
        for (const QString& field : fields)
            quoted << csvField(field);
        text += quoted.join(u',') + QStringLiteral("\r\n");
    }
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

QList<QStringList> parseCsv(const QString& text)
{
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                field += u'"';
                ++i;
            } else if (c == u'"') {
                quoted = false;
            } else {
                field += c;
            }
            continue;
        }
        any = true;
        if (c == u'"') {
            quoted = true;
        } else if (c == u',') {
            row << field;
            field.clear();
        } else if (c == u'\n' || c == u'\r') {
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
            any = false;
        } else {
            field += c;
        }
    }
    if (any || !field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QStringList readDesignations(const QString& text, bool csv)
{
    QStringList out;
    if (csv) {
        const QList<QStringList> rows = parseCsv(text);
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QString first = rows[r].value(0).trimmed();
            if (r == 0 && first == Header)
                continue;
            if (!first.isEmpty())
                out << first;
        }
        return out;
    }
    for (const QString& line : text.split(u'\n')) {
        const QString designation = trimControls(line);
        if (!designation.isEmpty())
            out << designation;
    }
    return out;
}

QStringList readDesignations(const QByteArray& bytes, bool csv)
{
    return readDesignations(decodeTextBytes(bytes), csv);
}

} // namespace Decoder
