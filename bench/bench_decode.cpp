// Speed of decoding a list of 1,000 designations against the sample database, the way the batch
// window does it: one reading of the codes, then one decoding per line.
//   <build dir>/bench/bench_decode [runs [one|all]]   runs per figure, 5 by default; both figures
//   unless one is named
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "samplebuilder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Everyday designations in the spellings users type, varied by bore so no two lines repeat.
QStringList designations(int count)
{
    const QStringList patterns
        = { QStringLiteral("62%1-2RSH/C3"), QStringLiteral("W 60%1-2Z"), QStringLiteral("73%1 BECBM"),
              QStringLiteral("NU 22%1 ECP/C3"), QStringLiteral("222%1 E/C3"), QStringLiteral("62%1 ZZCM"),
              QStringLiteral("63%1LLU C3"), QStringLiteral("62%1-2RSR-C3"), QStringLiteral("HR322%1J"),
              QStringLiteral("62%1-2RS/P6"), QStringLiteral("1802%1"), QStringLiteral("62%1XYZ"),
              QStringLiteral("511%1"), QStringLiteral("NA49%1"),
              // Inch cone/cup, bore-first and set-with-preload precision, old seven-digit national,
              // an accessory after "+", sizes in millimetres, the 622 series.
              QStringLiteral("LM119%1/10"), QStringLiteral("L681%1/L68111"), QStringLiteral("%1BNR10HTYNDBELP4"),
              QStringLiteral("70%1 ACD/P4ATBTB"), QStringLiteral("70%1CTYNSULP4"), QStringLiteral("70001%1"),
              QStringLiteral("222%1 EK/C3 + H 3%1"), QStringLiteral("NK %1/20"), QStringLiteral("HK%116"),
              QStringLiteral("AXK 40%1"), QStringLiteral("NATR %1 PP"), QStringLiteral("622%1-2RS") };
    QStringList out;
    for (int i = 0; out.size() < count; ++i)
        out << patterns[i % patterns.size()].arg(4 + (i / patterns.size()) % 60, 2, 10, QLatin1Char('0'));
    return out;
}

double medianMs(std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

double timeRun(CodeDatabase& dm, int brandId, const QStringList& lines, int runs, int* unexplained)
{
    std::vector<double> times;
    for (int r = 0; r < runs; ++r) {
        QElapsedTimer clock;
        clock.start();
        const Decoder::DesignationDecoder decoder(dm, brandId);
        int notExplained = 0;
        for (const QString& line : lines)
            notExplained += decoder.decode(line).fullyExplained() ? 0 : 1;
        times.push_back(clock.nsecsElapsed() / 1e6);
        *unexplained = notExplained;
    }
    return medianMs(times);
}

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    // "one" or "all" times only that figure (a profiler's run then holds just one path).
    const QString which = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    QTemporaryDir dir;
    const SampleBuilder::Summary summary = SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), dir.path());
    CodeDatabase dm(dir.path());
    const QStringList lines = designations(1000);
    std::printf("sample database: %d codes of %d brands; %lld designations, median of %d runs\n", summary.codes,
        summary.brands, static_cast<long long>(lines.size()), runs);
    int unexplained = 0;
    if (which != "all") {
        const double skf = timeRun(dm, Decoder::DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF")),
            lines, runs, &unexplained);
        std::printf("one brand (SKF):  %8.1f ms  (%d not fully explained)\n", skf, unexplained);
    }
    if (which != "one") {
        const double all = timeRun(dm, 0, lines, runs, &unexplained);
        std::printf("all brands:       %8.1f ms  (%d not fully explained)\n", all, unexplained);
    }
    return 0;
}
