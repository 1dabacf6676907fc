// Speed of the size search on the full dimension tables: every search the query page or the
// command line can make must answer well within one frame (16.7 ms at 60 Hz).
//   <build dir>/bench/bench_sizesearch [runs]   runs per figure, 200 by default
#include "decoder/bearingdimensions.h"
#include "search/sizesearch.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Query
{
    const char* typed;
    double tolerance;
    const char16_t* type;
};

// Everyday searches, and the widest one: every row of every table within reach.
const Query Queries[] = {
    { "25*52*15", 0, u"" },
    { "25 52", 0, u"" },
    { "24.9x52.1x15", 0.1, u"" },
    { "30*62*16.5", 0.5, u"" },
    { "100*180", 0.5, u"调心滚子轴承" },
    { "1-1/4\" x 2.328\" x 5/8\"", 0.1, u"" },
    { "20*26*16.5", 0.5, u"" },
    { "25*53*15", 0, u"" },
    { "250*500*100", 50, u"" },
};

double medianMs(int runs, const Query& query, qsizetype* found)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        // Parsing is part of what the user waits for.
        const std::optional<SizeSearch::Size> size = SizeSearch::parse(QString::fromUtf8(query.typed));
        *found = size ? SizeSearch::find(*size, { query.tolerance, QString::fromUtf16(query.type) }).size() : -1;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    QElapsedTimer load;
    load.start();
    const BearingDimensions::Table& table = BearingDimensions::builtIn();
    std::printf("tables: %lld rows, %lld designations, read in %.1f ms (once per run of the program)\n",
        static_cast<long long>(table.entries.size()), static_cast<long long>(table.byDesignation.size()),
        double(load.nsecsElapsed()) / 1e6);
    std::printf("median of %d runs per search, parsing included; one frame is 16.7 ms\n", runs);
    double slowest = 0;
    for (const Query& query : Queries) {
        qsizetype found = 0;
        const double ms = medianMs(runs, query, &found);
        slowest = std::max(slowest, ms);
        std::printf("  %-28s ±%-4g %-8s %6.3f ms  %lld found\n", query.typed, query.tolerance,
            QString::fromUtf16(query.type).isEmpty() ? "all" : "filtered", ms, static_cast<long long>(found));
    }
    std::printf("slowest: %.3f ms\n", slowest);
    return 0;
}
