#include "decodetable.h"

#include "data/protectedtext.h"
#include "data/spreadsheettext.h"
#include "data/textfile.h"


namespace Decoder {

namespace {

    const QString Header = QStringLiteral("型号");

    // The apostrophe our export puts before a cell comes off again.
    QString exportedCell(const QString& cell)
    {
        return cell.startsWith(u'\'') ? cell.mid(1) : cell;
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

std::optional<BearingDimensions::Dimensions> dimensionsOf(const Decoding& decoding)
{
    for (const DecodedPart& part : decoding.parts) {
        if (part.kind == PartKind::Basic)
            return part.dimensions;
    }
    return std::nullopt;
}

QStringList dimensionCells(const Decoding& decoding)
{
    const auto d = dimensionsOf(decoding);
    return { BearingDimensions::boreCell(d), BearingDimensions::outsideCell(d), BearingDimensions::widthCell(d) };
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

QList<QStringList> exportRows(const QList<Decoding>& decodings, const DesignationDecoder& decoder)
{
    QList<QStringList> rows { { QStringLiteral("型号"), QStringLiteral("品牌"), QStringLiteral("代码"),
        QStringLiteral("未识别"), QStringLiteral("说明"), QStringLiteral("d"), QStringLiteral("D"),
        QStringLiteral("B/T/H") } };
    for (const Decoding& d : decodings) {
        rows << QStringList { d.designation, d.brand, codesText(d), unknownText(d), explanationsText(d, decoder) }
                + dimensionCells(d);
    }
    return rows;
}

QByteArray exportCsv(const QList<Decoding>& decodings, const DesignationDecoder& decoder)
{
    return SpreadsheetText::csvBytes(exportRows(decodings, decoder));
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
            const QString first = exportedCell(rows[r].value(0).trimmed());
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
    // A list file is the user's text, not a stored explanation: one bad byte in UTF-8 becomes
    // U+FFFD on its own line, which then shows as unknown, instead of refusing the whole file.
    return readDesignations(TextFile::decode(bytes), csv);
}

} // namespace Decoder
