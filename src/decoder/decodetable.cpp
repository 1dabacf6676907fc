#include "decodetable.h"

#include "data/cancelled.h"
#include "data/protectedtext.h"
#include "data/spreadsheettext.h"
#include "data/textfile.h"

#include <QSet>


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

namespace {

    constexpr qsizetype CancelEvery = 1 << 16; // characters between two questions

    // A designation as read: too long a one keeps what shows that it is.
    QString kept(QStringView designation)
    {
        if (designation.size() <= MaxDesignationLength)
            return designation.toString();
        return designation.left(MaxDesignationLength).toString() + u'…';
    }

    // Lists repeat their designations: one text for the same designation seen lately, so a list
    // of 2.6 million lines of a few designations holds a few texts. The memory is bounded, and
    // a list of all different lines costs only the lookups.
    class Designations
    {
    public:
        void add(QString designation)
        {
            if (designation.isEmpty())
                return;
            // Each takes some 70 bytes, and decoding a million takes minutes: a larger list is
            // refused rather than held.
            if (m_list.size() >= MaxListDesignations)
                throw AppError(QStringLiteral("清单中的型号超过 %1 个，未读取。请把它分成几个较小的清单。").arg(MaxListDesignations));
            if (const auto seen = m_recent.constFind(designation); seen != m_recent.cend()) {
                m_list << *seen;
                return;
            }
            if (m_recent.size() >= 4096)
                m_recent.clear();
            m_recent.insert(designation);
            m_list << designation;
        }
        QStringList take() { return std::move(m_list); }

    private:
        QSet<QString> m_recent;
        QStringList m_list;
    };

    void askCancelled(const std::function<bool()>& cancelled)
    {
        if (cancelled && cancelled())
            throw Cancelled();
    }

    QStringList linesOf(QStringView text, const std::function<bool()>& cancelled)
    {
        Designations out;
        qsizetype asked = 0;
        for (qsizetype start = 0; start <= text.size();) {
            qsizetype end = text.indexOf(u'\n', start);
            if (end < 0)
                end = text.size();
            out.add(kept(trimControls(text.sliced(start, end - start))));
            start = end + 1;
            if (start - asked >= CancelEvery) {
                askCancelled(cancelled);
                asked = start;
            }
        }
        return out.take();
    }

    // The first field of each row, without keeping the others: a row of a million fields costs
    // nothing, and a field is kept only as far as a designation can go.
    class FirstFields
    {
    public:
        void add(QChar c)
        {
            if (m_field.isEmpty() && c.isSpace())
                return; // trimmed anyway, and must not use up the room
            if (m_field.size() <= MaxDesignationLength + 1)
                m_field += c;
            else if (!c.isSpace())
                m_overflow = true;
        }
        bool inFirst() const { return m_column == 0; }
        void nextField() { ++m_column; }
        void endRow(Designations& out)
        {
            // Past the room only a cut form is kept, long enough for the decoder to refuse it.
            const QString first = m_overflow ? exportedCell(m_field).left(MaxDesignationLength) + u'…'
                                             : kept(exportedCell(m_field.trimmed()));
            if (m_row != 0 || first != Header)
                out.add(first);
            m_field.clear();
            m_overflow = false;
            m_column = 0;
            ++m_row;
        }

    private:
        QString m_field;
        bool m_overflow = false;
        qsizetype m_column = 0;
        qsizetype m_row = 0;
    };

    // The same rows as parseCsv.
    QStringList csvFirstFields(QStringView text, const std::function<bool()>& cancelled)
    {
        Designations out;
        FirstFields fields;
        bool quoted = false;
        bool any = false;
        for (qsizetype i = 0; i < text.size(); ++i) {
            if (i % CancelEvery == 0)
                askCancelled(cancelled);
            const QChar c = text[i];
            if (quoted) {
                if (c == u'"' && i + 1 < text.size() && text[i + 1] == u'"') {
                    if (fields.inFirst())
                        fields.add(c);
                    ++i;
                } else if (c == u'"') {
                    quoted = false;
                } else if (fields.inFirst()) {
                    fields.add(c);
                }
                continue;
            }
            any = true;
            if (c == u'"') {
                quoted = true;
            } else if (c == u',') {
                fields.nextField();
            } else if (c == u'\n' || c == u'\r') {
                if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
                    ++i;
                fields.endRow(out);
                any = false;
            } else if (fields.inFirst()) {
                fields.add(c);
            }
        }
        if (any || quoted)
            fields.endRow(out);
        return out.take();
    }

} // namespace

QStringList readDesignations(const QString& text, bool csv, const std::function<bool()>& cancelled)
{
    return csv ? csvFirstFields(text, cancelled) : linesOf(text, cancelled);
}

QStringList readDesignations(const QByteArray& bytes, bool csv, const std::function<bool()>& cancelled)
{
    // A list file is the user's text, not a stored explanation: one bad byte in UTF-8 becomes
    // U+FFFD on its own line, which then shows as unknown, instead of refusing the whole file.
    const QString text = TextFile::decode(bytes);
    askCancelled(cancelled);
    return readDesignations(text, csv, cancelled);
}

} // namespace Decoder
