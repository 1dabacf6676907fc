/*
 * Turns the bytes of a text, CSV or workbook into a Table, works out from its rows where the
 * captions and the designations are, and builds a ListSheet from both. The three readers feed
 * findLayout, whose Layout goes to make along with the table, perhaps after the user has supplied
 * a column. Table and ListSheet share one convention: filled rows mean several columns, and empty
 * rows mean that lines holds the only column. Methods here branch on rows being empty, so a
 * one-column result must have its rows cleared.
 */
#include "listsheet.h"

#include "data/cancelled.h"
#include "data/errors.h"
#include "data/protectedtext.h"
#include "data/textfile.h"
#include "data/xlsxworkbook.h"
#include "decoder/decodetable.h"

#include <algorithm>

namespace {

// The captions buyers give their designation column, compared without blanks, case and a
// closing colon or full stop.
const QStringList DesignationCaptions {
    QStringLiteral("型号"),
    QStringLiteral("规格型号"),
    QStringLiteral("型号规格"),
    QStringLiteral("产品型号"),
    QStringLiteral("轴承型号"),
    QStringLiteral("物料型号"),
    QStringLiteral("型号/规格"),
    QStringLiteral("规格/型号"),
    QStringLiteral("品名规格"),
    QStringLiteral("订货号"),
    QStringLiteral("零件号"),
    QStringLiteral("partno"),
    QStringLiteral("partnumber"),
    QStringLiteral("p/n"),
    QStringLiteral("designation"),
    QStringLiteral("bearing"),
    QStringLiteral("bearingno"),
    QStringLiteral("model"),
};

// How far down a header row is looked for: a title or a date may stand above it.
constexpr int HeaderSearchRows = 10;
// Counted in characters, so 65536 of them pass between two questions. The question comes only
// between fields; one long quoted field is read through first.
constexpr qsizetype CancelEvery = 1 << 16;

// Blanks go before the closing marks, since a trailing blank would otherwise hide the colon from
// the loop. "Part No. ：" becomes "part no. ：", then "partno.：", and loses both marks to match
// "partno".
QString captionKey(QString caption)
{
    caption = caption.toLower();
    caption.remove(u' ');
    caption.remove(u'\u3000');
    while (!caption.isEmpty() && QStringView(u".:：。").contains(caption.back()))
        caption.chop(1);
    return caption;
}

bool hasDigit(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); });
}

QString oneLine(QString cell)
{
    cell.replace(u'\r', u' ');
    cell.replace(u'\n', u' ');
    return cell;
}

} // namespace

// Gives exactly one cell per caption for a sheet with rows: a short row is padded with empty
// strings. The row number must be below size().
QStringList ListSheet::cells(qsizetype row) const
{
    if (rows.isEmpty())
        return { lines[row] };
    QStringList out = rows[row];
    out.resize(captions.size());
    return out;
}

QString ListSheet::designation(qsizetype row) const
{
    // value() gives an empty string when a row ends before the designation column, which uneven
    // rows can do.
    return rows.isEmpty() ? lines[row] : rows[row].value(designationColumn);
}

void ListSheet::append(const QStringList& more)
{
    if (rows.isEmpty()) {
        lines += more;
        return;
    }
    for (const QString& line : more) {
        // The row is made as wide as the captions first, so designationColumn must be a valid
        // index into them.
        QStringList row(captions.size());
        row[designationColumn] = line;
        rows << row;
    }
}

QString ListSheet::text() const
{
    QStringList shown;
    shown.reserve(size());
    // Line breaks inside a cell become blanks, so line r of the text still stands for row r.
    for (qsizetype r = 0; r < size(); ++r)
        shown << oneLine(designation(r));
    return shown.join(u'\n');
}

ListSheet ListSheet::ofLines(QStringList lines)
{
    ListSheet list;
    list.lines = std::move(lines);
    return list;
}

namespace ListReading {

// Rows may differ in length, so the widest one counts; with rows of 2, 5 and 3 cells the width is
// 5.
int Table::width() const
{
    if (rows.isEmpty())
        return lines.isEmpty() ? 0 : 1;
    int width = 0;
    for (const QStringList& row : rows)
        width = std::max(width, int(row.size()));
    return width;
}

// Reads in one pass, with endField and endRow collecting cells into rows. Passing a limit throws
// an AppError and a cancel throws Cancelled, so no partial table is returned.
Table readCsv(const QByteArray& bytes, const std::function<bool()>& cancelled)
{
    const QString text = TextFile::decode(bytes);
    const auto ask = [&] {
        if (cancelled && cancelled())
            throw Cancelled();
    };
    Table table;
    QStringList row;
    qsizetype cells = 0;
    const auto endField = [&](const QString& field) {
        // Empty cells count too, as do those of blank rows that endRow later drops, so the limit
        // bounds the work as well as the result.
        if (++cells > MaxCells)
            throw AppError(QStringLiteral("CSV 文件的单元格超过 %1 个，未读取。请把它分成几个较小的清单。").arg(MaxCells));
        if (row.size() >= MaxFields)
            throw AppError(QStringLiteral("CSV 文件有一行超过 %1 列，未读取。").arg(MaxFields));
        // A field that starts with an apostrophe was kept text by an export: it comes off.
        row << (field.startsWith(u'\'') ? field.mid(1) : field);
    };
    const auto endRow = [&] {
        // A row with nothing but blanks in it is dropped and doesn't count towards the limit; a
        // caption row does count.
        if (std::any_of(row.cbegin(), row.cend(), [](const QString& c) { return !c.trimmed().isEmpty(); })) {
            if (table.rows.size() >= Decoder::MaxListDesignations)
                throw AppError(QStringLiteral("清单中的型号超过 %1 个，未读取。请把它分成几个较小的清单。")
                                   .arg(Decoder::MaxListDesignations));
            table.rows << row;
        }
        row.clear();
    };
    // A field at a time: a quoted stretch (where "" is a quote and commas and line breaks are
    // text), then plain text up to the next comma or line break.
    const qsizetype n = text.size();
    qsizetype asked = 0;
    for (qsizetype i = 0; i < n;) {
        if (i - asked >= CancelEvery) {
            ask();
            asked = i;
        }
        QString field;
        // For "a""b" the first stretch gives a and stops at the second quote; the quote right
        // behind it adds one quote character and starts the stretch b, so the field is a"b.
        while (i < n && text[i] == u'"') {
            qsizetype close = text.indexOf(u'"', i + 1);
            // A quote that is never closed takes the rest of the text, which leaves i one past the
            // end; the bounds tests below allow for that.
            if (close < 0)
                close = n;
            field += QStringView(text).sliced(i + 1, close - i - 1);
            i = close + 1;
            if (i < n && text[i] == u'"')
                field += u'"'; // and the loop reads on from this quote
        }
        qsizetype end = i;
        while (end < n && text[end] != u',' && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end > i)
            field += QStringView(text).sliced(i, end - i);
        endField(field);
        i = end;
        if (i < n && text[i] == u',') {
            ++i;
            // A comma as the very last character still has an empty field after it, so "a," gives
            // two cells. The loop ends here, before it could add that field.
            if (i == n)
                endField(QString());
            continue;
        }
        // A carriage return with a line feed is one break, not two.
        i += (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n') ? 2 : 1;
        endRow();
    }
    // Cells are left over only when the text ended with a comma; otherwise endRow has already run.
    if (!row.isEmpty())
        endRow();
    // A single column moves to lines, the form findLayout and make expect for it.
    if (table.width() <= 1) {
        for (const QStringList& r : std::as_const(table.rows))
            table.lines << trimControls(r.value(0));
        table.rows.clear();
    }
    return table;
}

Table readText(const QByteArray& bytes, const std::function<bool()>& cancelled)
{
    Table table;
    table.lines = Decoder::readDesignations(bytes, false, cancelled);
    return table;
}

Table readWorkbook(const QByteArray& bytes, const std::function<bool()>& cancelled)
{
    Table table;
    table.rows = XlsxWorkbook::read(bytes, cancelled);
    if (table.width() <= 1) {
        for (const QStringList& r : std::as_const(table.rows))
            table.lines << r.value(0).trimmed();
        table.rows.clear();
    }
    return table;
}

bool isDesignationCaption(const QString& caption)
{
    return DesignationCaptions.contains(captionKey(caption));
}

Layout findLayout(const Table& table)
{
    Layout layout;
    if (table.rows.isEmpty()) {
        // One column: a first line that names the column, or has no digit, is its caption.
        if (!table.lines.isEmpty()) {
            const QString& first = table.lines.constFirst();
            if (isDesignationCaption(first) || !hasDigit(first))
                layout.headerRow = 0;
        }
        layout.designationColumn = 0;
        return layout;
    }
    // The topmost matching row wins, and in it the leftmost matching cell.
    for (int r = 0; r < std::min<qsizetype>(HeaderSearchRows, table.rows.size()); ++r) {
        const QStringList& row = table.rows[r];
        for (int c = 0; c < row.size(); ++c) {
            if (isDesignationCaption(row[c])) {
                layout.headerRow = r;
                layout.designationColumn = c;
                return layout;
            }
        }
    }
    const QStringList& first = table.rows.constFirst();
    // Only the header is settled here; the designation column stays -1. A lone row is never taken
    // for captions, as that would leave no data.
    if (table.rows.size() > 1 && std::none_of(first.cbegin(), first.cend(), hasDigit))
        layout.headerRow = 0;
    return layout;
}

ListSheet make(Table table, const Layout& layout)
{
    ListSheet list;
    // A column still at -1 falls back to the first one.
    const int column = std::max(0, layout.designationColumn);
    list.designationColumn = column;
    if (table.rows.isEmpty()) {
        if (layout.headerRow == 0 && !table.lines.isEmpty()) {
            list.captions = QStringList { table.lines.constFirst() };
            table.lines.removeFirst();
        }
        list.lines = std::move(table.lines);
        return list;
    }
    const int width = table.width();
    list.captions.clear();
    const QStringList header = layout.headerRow >= 0 ? table.rows[layout.headerRow] : QStringList();
    for (int c = 0; c < width; ++c) {
        // The header row may be shorter than the widest row, hence value(); columns past its end
        // are named by letter.
        const QString caption = header.value(c).trimmed();
        list.captions << (caption.isEmpty() ? QStringLiteral("%1 列").arg(XlsxWorkbook::columnName(c)) : caption);
    }
    // Without a header, -1 + 1 starts at row 0. With the header in row 3 reading starts at row 4,
    // and a title in rows 0 to 2 is left out.
    for (qsizetype r = layout.headerRow + 1; r < table.rows.size(); ++r) {
        QStringList& row = table.rows[r];
        // This also skips rows too short to reach the column, which keeps the indexing below in
        // range.
        if (row.value(column).trimmed().isEmpty())
            continue;
        row[column] = trimControls(row[column]);
        list.rows << std::move(row);
    }
    return list;
}

bool isOldWorkbook(const QString& fileName, const QByteArray& start)
{
    // Either sign is enough: a file named .xls is refused whatever its bytes are, and one with the
    // OLE2 signature whatever its name is.
    return fileName.endsWith(QStringLiteral(".xls"), Qt::CaseInsensitive)
        || start.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1"));
}

QString oldWorkbookText()
{
    return QStringLiteral("不能读取 Excel 97–2003 工作簿（.xls）。请在 Excel 或 WPS 表格中打开它，点“文件 → 另存为”，"
                          "保存类型选“Excel 工作簿（*.xlsx）”，再打开保存的 .xlsx 文件；也可另存为 CSV。");
}

} // namespace ListReading
