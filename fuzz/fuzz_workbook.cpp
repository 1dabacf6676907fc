// The workbook reader, fed with what the fuzzer writes: a zip archive of any shape, with entries
// that lie about their sizes, XML of any depth and length. Each input is read or refused with a
// Chinese message (AppError); anything else escaping, a crash, and a stop for memory (run with
// -rss_limit_mb=512) or time are findings. What is read must hold together: every row has a
// cell, the sparse sheet and the one laid out as rows agree, and so do their columns.

#include "data/errors.h"
#include "data/xlsxworkbook.h"

#include <QByteArray>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace {

void check(bool condition)
{
    if (!condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    XlsxWorkbook::Sheet sheet;
    try {
        sheet = XlsxWorkbook::readSheet(bytes);
    } catch (const AppError&) {
        return 0;
    }
    QList<QStringList> rows;
    try {
        rows = sheet.rows();
    } catch (const AppError&) {
        // Too wide to lay out; the sparse sheet is still read, and its widest row says so.
        check(sheet.width() > 0 && qint64(sheet.width()) * sheet.rowCount() > 1000000);
        return 0;
    }
    check(rows.size() == sheet.rowCount());
    int width = 0;
    for (qsizetype r = 0; r < rows.size(); ++r) {
        check(!rows[r].isEmpty() && !rows[r].constLast().isEmpty() && rows[r] == sheet.row(r));
        width = std::max(width, int(rows[r].size()));
    }
    check(width == sheet.width());
    check(XlsxWorkbook::column(rows, QString()) == XlsxWorkbook::column(sheet, QString()));
    check(rows == XlsxWorkbook::read(bytes));
    return 0;
}
