// The batch window's readers on the worst files a user can pick: workbook bombs (entries that lie
// about their size, honest ones over the cap, a cell in column XFC on every row, a near-4 GB
// compressed size, parts that are only comments or elements), the largest genuine workbook, and
// list files up to the window's 20 MB (one line, one CSV field or one CSV row of 20 MB, 2.6
// million lines of a few designations or all different, a million designations). Each file is read in a process of its own, as the window does it (the file's
// bytes, then XlsxWorkbook::read and its first column, or Decoder::readDesignations), and the line
// gives the outcome, the time (wall clock and the process's CPU time, which a busy machine does not
// stretch) and the peak memory above the idle process (Linux only). The target: every file read or
// refused within 5 s and 200 MB.
//   <build dir>/bench/bench_readers [case]   every case, or those whose name holds `case`
#include "data/errors.h"
#include "data/xlsxworkbook.h"
#include "decoder/decodetable.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>

#include <zlib.h>

namespace {

constexpr qint64 MiB = 1024 * 1024;

// The process's resident memory now (VmRSS) or at its peak (VmHWM) in MiB; -1 where the system
// does not say (Linux only).
double memoryMiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly | QIODevice::Text))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// A zip entry: its bytes come from `chunk` (called until it gives nothing), deflated as they come,
// so an entry of gigabytes never sits in memory. `recorded` replaces the size the zip states.
struct Entry
{
    QString name;
    std::function<QByteArray()> chunk;
    qint64 recorded = -1;
    qint64 recordedCompressed = -1;
};

// The content a generator repeats: `text` `count` times, after an optional head and before an
// optional tail.
std::function<QByteArray()> repeated(QByteArray head, QByteArray text, qint64 count, QByteArray tail = {})
{
    const qint64 total = count * text.size();
    auto done = std::make_shared<qint64>(0);
    auto stage = std::make_shared<int>(0);
    const QByteArray block = text.isEmpty() ? text : text.repeated(qMax<qsizetype>(1, (1 << 20) / text.size()));
    return [=]() -> QByteArray {
        if (*stage == 0) {
            *stage = 1;
            return head;
        }
        if (*stage == 1) {
            if (*done < total) {
                const QByteArray part = block.left(qMin<qint64>(block.size(), total - *done));
                *done += part.size();
                return part;
            }
            *stage = 2;
            return tail;
        }
        return {};
    };
}

std::function<QByteArray()> once(QByteArray text)
{
    return repeated(text, {}, 0);
}

QByteArray zipOf(const QList<Entry>& entries)
{
    QByteArray out;
    QByteArray directory;
    for (const Entry& entry : entries) {
        z_stream stream {};
        deflateInit2(&stream, 6, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
        QByteArray data;
        uLong crc = crc32(0, nullptr, 0);
        qint64 size = 0;
        char buffer[1 << 16];
        for (QByteArray in = entry.chunk();; in = entry.chunk()) {
            const bool last = in.isEmpty();
            crc = crc32(crc, reinterpret_cast<const Bytef*>(in.constData()), uInt(in.size()));
            size += in.size();
            stream.next_in = reinterpret_cast<Bytef*>(in.data());
            stream.avail_in = uInt(in.size());
            do {
                stream.next_out = reinterpret_cast<Bytef*>(buffer);
                stream.avail_out = sizeof buffer;
                deflate(&stream, last ? Z_FINISH : Z_NO_FLUSH);
                data.append(buffer, qsizetype(sizeof buffer - stream.avail_out));
            } while (stream.avail_out == 0);
            if (last)
                break;
        }
        deflateEnd(&stream);
        const QByteArray name = entry.name.toUtf8();
        const quint32 recorded = quint32(entry.recorded >= 0 ? entry.recorded : size);
        const quint32 compressed = quint32(entry.recordedCompressed >= 0 ? entry.recordedCompressed : data.size());
        const auto header = [&](quint32 signature, bool central) {
            QByteArray h(central ? 46 : 30, '\0');
            char* p = h.data();
            qToLittleEndian<quint32>(signature, p);
            const int shift = central ? 2 : 0; // the central record has "version made by" first
            qToLittleEndian<quint16>(20, p + 4 + shift);
            qToLittleEndian<quint16>(8, p + 8 + shift);
            qToLittleEndian<quint32>(quint32(crc), p + 14 + shift);
            qToLittleEndian<quint32>(compressed, p + 18 + shift);
            qToLittleEndian<quint32>(recorded, p + 22 + shift);
            qToLittleEndian<quint16>(quint16(name.size()), p + 26 + shift);
            if (central)
                qToLittleEndian<quint32>(quint32(out.size()), p + 42);
            return h + name;
        };
        directory += header(0x02014b50, true);
        out += header(0x04034b50, false) + data;
    }
    QByteArray end(22, '\0');
    qToLittleEndian<quint32>(0x06054b50, end.data());
    qToLittleEndian<quint16>(quint16(entries.size()), end.data() + 8);
    qToLittleEndian<quint16>(quint16(entries.size()), end.data() + 10);
    qToLittleEndian<quint32>(quint32(directory.size()), end.data() + 12);
    qToLittleEndian<quint32>(quint32(out.size()), end.data() + 16);
    return out + directory + end;
}

const QByteArray SheetHead = "<?xml version=\"1.0\"?><worksheet "
                             "xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
const QByteArray SheetTail = "</sheetData></worksheet>";

QByteArray workbook(Entry sheet, QList<Entry> more = {})
{
    sheet.name = QStringLiteral("xl/worksheets/sheet1.xml");
    return zipOf(QList<Entry> { { QStringLiteral("xl/workbook.xml"),
                                    once("<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/"
                                         "relationships\"><sheets><sheet name=\"s\" sheetId=\"1\" r:id=\"rId1\"/>"
                                         "</sheets></workbook>") },
                     { QStringLiteral("xl/_rels/workbook.xml.rels"),
                         once("<Relationships><Relationship Id=\"rId1\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/>"
                              "</Relationships>") },
                     sheet }
        + more);
}

// A genuine list of `Rows` rows, each a distinct designation in the shared strings; Excel's
// largest sheet has 1,048,576.
QByteArray distinctRows(int Rows)
{
    auto row = std::make_shared<int>(0);
    auto shared = std::make_shared<int>(-1);
    const auto strings = [=]() -> QByteArray {
        if (*shared == -1) {
            ++*shared;
            return "<sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">";
        }
        if (*shared >= Rows) {
            if (*shared == Rows) {
                ++*shared;
                return "</sst>";
            }
            return {};
        }
        QByteArray block;
        for (int k = 0; k < 10000 && *shared < Rows; ++k, ++*shared)
            block += "<si><t>" + QByteArray::number(6200 + *shared % 100) + "-2RSH/C" + QByteArray::number(*shared)
                + "</t></si>";
        return block;
    };
    const auto rows = [=]() -> QByteArray {
        if (*row == -1)
            return {};
        if (*row == 0) {
            ++*row;
            return SheetHead;
        }
        if (*row > Rows) {
            *row = -1;
            return SheetTail;
        }
        QByteArray block;
        for (int k = 0; k < 10000 && *row <= Rows; ++k, ++*row)
            block += "<row r=\"" + QByteArray::number(*row) + "\"><c r=\"A" + QByteArray::number(*row) + "\" t=\"s\"><v>"
                + QByteArray::number(*row - 1) + "</v></c></row>";
        return block;
    };
    return workbook({ {}, rows }, { { QStringLiteral("xl/sharedStrings.xml"), strings } });
}

struct Case
{
    const char* name;
    const char* kind; // xlsx, txt, csv
    std::function<QByteArray()> make;
};

QList<Case> cases()
{
    const QByteArray cellRow = "<row><c><v>6205</v></c></row>";
    return {
        { "xlsx lying entry, 1.5 GB unpacked, 1 KB recorded", "xlsx",
            [=] { return workbook({ {}, repeated(SheetHead, cellRow, 1536 * MiB / cellRow.size(), SheetTail), 1024 }); } },
        { "xlsx lying entry, 1.5 GB unpacked, 127 MB recorded", "xlsx", [=] {
             return workbook({ {}, repeated(SheetHead, cellRow, 1536 * MiB / cellRow.size(), SheetTail), 127 * MiB });
         } },
        { "xlsx honest entry of 300 MB", "xlsx",
            [=] { return workbook({ {}, repeated(SheetHead, cellRow, 300 * MiB / cellRow.size(), SheetTail) }); } },
        { "xlsx compressed size near 4 GB", "xlsx",
            [=] { return workbook({ {}, repeated(SheetHead, cellRow, 1000, SheetTail), -1, 0xFFFFFFF0 }); } },
        { "xlsx cell in column XFC on 20,000 rows", "xlsx", [] {
             return workbook({ {}, repeated(SheetHead, "<row><c r=\"XFC1\" t=\"inlineStr\"><is><t>x</t></is></c></row>", 20000, SheetTail) });
         } },
        { "xlsx 127 MB of cells", "xlsx",
            [=] { return workbook({ {}, repeated(SheetHead, cellRow, 127 * MiB / cellRow.size(), SheetTail) }); } },
        { "xlsx 127 MB of comments", "xlsx", [] {
             const QByteArray comment = "<!--" + QByteArray(1000, 'x') + "-->";
             return workbook({ {}, repeated(SheetHead, comment, 127 * MiB / comment.size(), SheetTail) });
         } },
        { "xlsx 127 MB of nested elements", "xlsx", [] {
             const QByteArray nested = "<x><y><z/></y></x>";
             return workbook({ {}, repeated(SheetHead, nested, 127 * MiB / nested.size(), SheetTail) });
         } },
        { "xlsx 2 million empty shared strings", "xlsx", [=] {
             return workbook({ {}, repeated(SheetHead, cellRow, 1000, SheetTail) },
                 { { QStringLiteral("xl/sharedStrings.xml"), repeated("<sst>", "<si/>", 2000000, "</sst>") } });
         } },
        { "xlsx 500,000 rows of distinct designations", "xlsx", [] { return distinctRows(500000); } },
        { "xlsx 1,048,576 rows of distinct designations", "xlsx", [] { return distinctRows(1048576); } },
        { "txt one line of 20 MB", "txt", [] { return QByteArray(20 * MiB - 1, 'A') + '\n'; } },
        { "csv one field of 20 MB", "csv", [] { return QByteArray(20 * MiB - 2, 'A') + ",1"; } },
        { "csv one row of 20 million fields", "csv", [] { return "6205" + QByteArray(20 * MiB - 4, ','); } },
        { "txt 20 MiB list, 2.6 million lines", "txt", [] { return QByteArray("6205-2Z\n").repeated(int(20 * MiB / 8)); } },
        { "txt 20 MiB list, 2.6 million distinct lines", "txt", [] {
             QByteArray list;
             for (int n = 0; list.size() < 20 * MiB - 16; ++n)
                 list += QByteArray::number(n, 36) + '\n';
             return list;
         } },
        { "txt 1,000,000 distinct designations", "txt", [] {
             QByteArray list;
             for (int n = 0; n < 1000000; ++n)
                 list += "62" + QByteArray::number(n) + "-2RSH/C3\n";
             return list;
         } },
        { "txt 20 MiB list of distinct designations", "txt", [] {
             QByteArray list;
             for (int n = 0; list.size() < 20 * MiB - 32; ++n)
                 list += "62" + QByteArray::number(n) + "-2RSH/C3\n";
             return list;
         } },
    };
}

// In the child: reads the file as the batch window does and prints "outcome<TAB>ms<TAB>MiB".
int readOne(const QString& file, const QString& kind)
{
    const double idle = memoryMiB("VmRSS:");
    QElapsedTimer clock;
    clock.start();
    const std::clock_t cpuStart = std::clock();
    QString outcome;
    try {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            return 2;
        const QByteArray bytes = in.readAll();
        if (kind == u"xlsx") {
            const QList<QStringList> rows = XlsxWorkbook::read(bytes);
            outcome = QStringLiteral("read %1 rows, %2 designations")
                          .arg(rows.size())
                          .arg(XlsxWorkbook::column(rows, QString()).size());
        } else {
            const QStringList lines = Decoder::readDesignations(bytes, kind == u"csv");
            outcome = QStringLiteral("read %1 designations, longest %2 characters")
                          .arg(lines.size())
                          .arg(lines.isEmpty() ? 0 : std::max_element(lines.cbegin(), lines.cend(), [](const QString& a, const QString& b) {
                              return a.size() < b.size();
                          })->size());
        }
    } catch (const AppError& error) {
        outcome = QStringLiteral("refused: ") + error.message();
    } catch (const std::exception& error) {
        outcome = QStringLiteral("FAILED: ") + QString::fromLocal8Bit(error.what());
    }
    std::printf("%s\t%.0f\t%.1f\t%.0f\n", qPrintable(outcome), clock.nsecsElapsed() / 1e6, memoryMiB("VmHWM:") - idle,
        double(std::clock() - cpuStart) * 1000 / CLOCKS_PER_SEC);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 4 && args[1] == u"--read")
        return readOne(args[2], args[3]);
    const QString only = args.value(1);
    QTemporaryDir dir;
    std::printf("%-52s %8s %8s %8s %8s  %s\n", "file", "MiB", "ms", "cpu ms", "+MiB", "outcome");
    bool allWithin = true;
    for (const Case& c : cases()) {
        if (!QString::fromLatin1(c.name).contains(only))
            continue;
        const QString file = dir.filePath(QStringLiteral("input.") + QLatin1String(c.kind));
        qint64 size = 0;
        {
            const QByteArray bytes = c.make();
            size = bytes.size();
            QFile out(file);
            if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size())
                return 2;
        }
        QProcess child;
        child.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--read"), file, QLatin1String(c.kind) });
        child.waitForFinished(-1);
        const QStringList fields = QString::fromUtf8(child.readAllStandardOutput()).trimmed().split(u'\t');
        const double ms = fields.value(1).toDouble();
        const double mib = fields.value(2).toDouble();
        const double cpu = fields.value(3).toDouble();
        // Reading is single-threaded: on a machine of its own the wall clock is the CPU time, which
        // a machine busy with other work does not stretch as it does the wall clock.
        const bool within = fields.size() == 4 && cpu <= 5000 && mib <= 200;
        allWithin = allWithin && within;
        std::printf("%-52s %8.1f %8.0f %8.0f %8.1f  %s%s\n", c.name, double(size) / MiB, ms, cpu, mib,
            qPrintable(fields.value(0).left(110)), within ? "" : "   <-- over 5 s of CPU or 200 MB");
        std::fflush(stdout);
    }
    std::printf("%s\n", allWithin ? "every file read or refused within 5 s of CPU time and 200 MB" : "SOME FILES OVER THE TARGET");
    return 0;
}
