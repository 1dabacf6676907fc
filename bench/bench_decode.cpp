// Speed of decoding a list of 1,000 designations against the sample database, the way the batch
// window does it: one reading of the codes, then one decoding per line.
//   <build dir>/bench/bench_decode [runs [one|all]]   runs per figure, 5 by default; both figures
//   unless one is named
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "designationlist.h"
#include "samplebuilder.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QStringList>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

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
        const Decoder::DesignationDecoder decoder(dm.connection(), brandId);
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
    const QStringList lines = benchDesignations(1000);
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
