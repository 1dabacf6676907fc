// The query page's size results filled and painted, the part of a size search the user sees:
// every search the page can make (tolerances up to ±0.5 mm) must answer within one frame.
//   QT_QPA_PLATFORM=offscreen <build dir>/bench/bench_sizepage [runs]   runs per figure, 200 by default
#include "decoder/bearingdimensions.h"
#include "lookup/sizeresultsview.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

struct Query
{
    const char* typed;
    int tolerance; // index in the page's choice: exact, ±0.1, ±0.5
};

const Query Queries[] = {
    { "25*52*15", 0 },
    { "25 52", 0 },
    { "24.9x52.1x15", 1 },
    { "30*62*16.5", 2 },
    { "100*180", 2 },
    { "1-1/4\" x 2.328\" x 5/8\"", 1 },
    { "20*26*16.5", 2 },
    { "25*53*15", 0 },
};

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 200;
    BearingDimensions::builtIn(); // read once per run of the program, timed by bench_sizesearch
    SizeResultsView view;
    view.resize(760, 480);
    std::printf("median of %d runs per search: parsed, searched, listed and the whole view drawn; one frame is 16.7 ms\n", runs);
    double slowest = 0;
    for (const Query& query : Queries) {
        view.cbbTolerance()->setCurrentIndex(query.tolerance);
        std::vector<double> times;
        for (int k = 0; k < runs; ++k) {
            QElapsedTimer timer;
            timer.start();
            view.showSize(QString::fromUtf8(query.typed));
            // The whole view drawn, whether or not the platform has shown the window yet.
            view.grab();
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        std::sort(times.begin(), times.end());
        const double ms = times[times.size() / 2];
        slowest = std::max(slowest, ms);
        std::printf("  %-28s %-8s %6.3f ms  %d rows\n", query.typed,
            view.cbbTolerance()->currentText().toUtf8().constData(), ms, view.rowCount());
    }
    std::printf("slowest: %.3f ms\n", slowest);
    return 0;
}
