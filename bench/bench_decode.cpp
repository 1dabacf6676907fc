// Speed of decoding a list of 1,000 designations against the sample database, the way the batch
// window does it: one reading of the codes, then one decoding per line; and how the inquiry
// lines of inquiries.tsv are read: clean or 需核对, right or wrong.
//   <build dir>/bench/bench_decode [runs [one|all|lines]]   runs per figure, 5 by default; every
//   figure unless one is named. KV_BENCH_MISSES=1 lists the inquiry lines read wrong, 2 also those
//   read right but marked 需核对.
#include "data/codedatabase.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "designationlist.h"
#include "samplebuilder.h"

#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <functional>
#include <vector>

namespace {

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

struct Timing
{
    double ms = 0; // wall clock
    double cpuMs = 0; // processor time of the process: steadier on a busy machine
};

// `decodeOne` returns 1 for a line not fully explained.
Timing timeRun(CodeDatabase& dm, int brandId, const QStringList& lines, int runs, int* unexplained,
    const std::function<int(const Decoder::DesignationDecoder&, const QString&)>& decodeOne)
{
    std::vector<double> times, cpu;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        const std::clock_t cpuStart = std::clock();
        const Decoder::DesignationDecoder decoder(dm, brandId);
        int notExplained = 0;
        for (const QString& line : lines)
            notExplained += decodeOne(decoder, line);
        times.push_back(clock.nsecsElapsed() / 1e6);
        cpu.push_back(double(std::clock() - cpuStart) * 1000.0 / CLOCKS_PER_SEC);
        *unexplained = notExplained;
    }
    return { medianMs(times), medianMs(cpu) };
}

int decodeDesignation(const Decoder::DesignationDecoder& decoder, const QString& line)
{
    return decoder.decode(line).fullyExplained() ? 0 : 1;
}

// What --decode does with a line.
int decodeLine(const Decoder::DesignationDecoder& decoder, const QString& line)
{
    const Decoder::LineDecoding read = decoder.decodeLine(line);
    return std::all_of(read.designations.cbegin(), read.designations.cend(),
               [](const Decoder::Decoding& d) { return d.fullyExplained(); })
            && !read.designations.isEmpty()
        ? 0
        : 1;
}

QString compact(QString code)
{
    code.remove(u'-');
    code.remove(u'/');
    code.remove(u'.');
    code.remove(u' ');
    return code.toUpper();
}

// "BRAND:code|code" of a decoding, codes without separators.
QString readingOf(const Decoder::Decoding& d)
{
    QStringList codes;
    for (const Decoder::DecodedPart& part : d.parts) {
        if (part.kind != Decoder::PartKind::Unknown)
            codes << compact(part.code);
    }
    return d.brand + u':' + codes.join(u'|');
}

bool right(const Decoder::LineDecoding& read, const QString& expected)
{
    if (expected == QLatin1String("?"))
        return !read.isClean();
    if (expected == QLatin1String("-"))
        return read.designations.isEmpty();
    const QStringList wanted = expected.split(QStringLiteral(" ; "));
    if (wanted.size() != read.designations.size())
        return false;
    for (qsizetype i = 0; i < wanted.size(); ++i) {
        const QString brand = wanted[i].section(u':', 0, 0);
        QStringList codes = wanted[i].section(u':', 1).split(u'|');
        for (QString& c : codes)
            c = compact(c);
        const QString got = readingOf(read.designations[i]);
        if (got.section(u':', 1) != codes.join(u'|') || (brand != QLatin1String("*") && got.section(u':', 0, 0) != brand))
            return false;
    }
    return true;
}

// The inquiry lines read with every brand: clean or 需核对, right or wrong.
void inquiries(CodeDatabase& dm)
{
    QFile file(QStringLiteral(KV_INQUIRIES_FILE));
    if (!file.open(QIODevice::ReadOnly)) {
        std::printf("inquiry lines: %s not readable\n", qPrintable(file.fileName()));
        return;
    }
    const bool listMisses = qEnvironmentVariableIntValue("KV_BENCH_MISSES") != 0;
    const bool showChecked = qEnvironmentVariableIntValue("KV_BENCH_MISSES") == 2; // the 需核对 ones too
    const Decoder::DesignationDecoder decoder(dm, 0);
    int lines = 0, clean = 0, cleanRight = 0, checkRight = 0;
    bool header = true;
    for (const QString& row : QString::fromUtf8(file.readAll()).split(u'\n')) {
        if (row.isEmpty() || row.startsWith(u'#'))
            continue;
        if (std::exchange(header, false))
            continue;
        QString line = row.section(u'\t', 0, 0);
        line.replace(QStringLiteral("\\t"), QStringLiteral("\t"));
        const QString expected = row.section(u'\t', 1).trimmed();
        const Decoder::LineDecoding read = decoder.decodeLine(line);
        const bool ok = right(read, expected);
        ++lines;
        clean += read.isClean() ? 1 : 0;
        cleanRight += read.isClean() && ok ? 1 : 0;
        checkRight += !read.isClean() && ok ? 1 : 0;
        if (listMisses && (!ok || (showChecked && !read.isClean()))) {
            QStringList got;
            for (const Decoder::Decoding& d : read.designations)
                got << readingOf(d) + (d.isClean() ? QString() : QStringLiteral(" [需核对：%1]").arg(d.doubt));
            std::printf("  %s: %s\n        expected %s, read %s%s\n", ok ? "checked" : "miss", qPrintable(line), qPrintable(expected),
                qPrintable(got.join(QStringLiteral(" ; "))), read.isClean() ? " (clean)" : "");
        }
    }
    std::printf("inquiry lines:    %d lines, %d clean and %d 需核对; right: %d (%d clean, %d 需核对), "
                "clean but wrong: %d\n",
        lines, clean, lines - clean, cleanRight + checkRight, cleanRight, checkRight, clean - cleanRight);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // "one", "all" or "lines" runs only that figure (a profiler's run then holds just one path).
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const SampleBuilder::Summary summary = SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), dir.path());
    CodeDatabase dm(dir.path());
    const QStringList lines = benchDesignations(1000);
    std::printf("sample database: %d codes of %d brands; %lld designations, median of %d runs\n", summary.codes,
        summary.brands, static_cast<long long>(lines.size()), runs);
    int unexplained = 0;
    const int skf = Decoder::DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF"));
    auto print = [](const char* what, const Timing& t, int unexplained) {
        std::printf("%-17s %8.1f ms  (processor %6.1f ms; %d not fully explained)\n", what, t.ms, t.cpuMs, unexplained);
    };
    auto run = [&](const char* what, int brandId, auto decodeOne) {
        const Timing timing = timeRun(dm, brandId, lines, runs, &unexplained, decodeOne);
        print(what, timing, unexplained);
    };
    if (which.isEmpty() || which == "one")
        run("one brand (SKF):", skf, decodeDesignation);
    if (which.isEmpty() || which == "all")
        run("all brands:", 0, decodeDesignation);
    // As --decode reads them: each a line that may name a brand, hold words or several designations.
    if (which.isEmpty() || which == "lines") {
        run("lines, SKF:", skf, decodeLine);
        run("lines, all:", 0, decodeLine);
        inquiries(dm);
    }
    return 0;
}
