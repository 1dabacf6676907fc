// The batch window against the sample database: how long a list of 5,000 designations takes, how
// long the window goes unserved meanwhile (the largest lateness of a 1 ms timer), and how much
// memory a long list read from a file costs while it is decoded.
//   <build dir>/bench/bench_batch [runs [long lines]]   runs of the 5,000-line list (3 by default);
//   the long list has 200,000 lines unless told, 0 leaves it out
#include "batch/batchdecodewindow.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "designationlist.h"
#include "samplebuilder.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Resident and peak resident memory in KiB, as Linux reports them; -1 elsewhere.
qint64 statusKiB(const char* field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(int(qstrlen(field))).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Starts the peak over from the current resident size (Linux 4.0 on).
void resetPeak()
{
    QFile refs(QStringLiteral("/proc/self/clear_refs"));
    if (refs.open(QIODevice::WriteOnly))
        refs.write("5");
}

// How late a 1 ms timer fires at worst while it runs.
class LatenessProbe : public QObject
{
public:
    LatenessProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(1);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 now = m_clock.nsecsElapsed();
            const qint64 late = now - m_last - 1'000'000;
            m_worst = std::max(m_worst, late);
            if (late > FrameNs)
                m_janky += late;
            m_last = now;
        });
        m_clock.start();
        m_last = 0;
        m_timer.start();
    }
    double worstMs() const { return m_worst / 1e6; }
    // The lateness of the ticks that came more than a frame (16 ms) late, added up.
    double jankyMs() const { return m_janky / 1e6; }

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_worst = 0;
    qint64 m_janky = 0;
    static constexpr qint64 FrameNs = 16'000'000;
};

// Decodes what the window holds and comes back when the list is done; `start` becomes how long
// the call that starts it held the window.
double decodeMs(BatchDecodeWindow& form, double* start = nullptr)
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QObject::connect(&form, &BatchDecodeWindow::finished, &loop, &QEventLoop::quit);
    form.decodeAll();
    if (start)
        *start = clock.nsecsElapsed() / 1e6;
    if (form.isRunning())
        loop.exec();
    return clock.nsecsElapsed() / 1e6;
}

// Lets the window come up and lay out its list before anything is measured.
void settle()
{
    QEventLoop loop;
    QTimer::singleShot(200, &loop, &QEventLoop::quit);
    loop.exec();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Dialogs::setAutomatic(true);
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 3;
    const int longLines = argc > 2 ? std::max(0, atoi(argv[2])) : 200000;
    QTemporaryDir dir;
    const SampleBuilder::Summary summary = SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), dir.path());
    CodeDatabase dm(dir.path());
    const int skf = Decoder::DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF"));
    std::printf("sample database: %d codes of %d brands; median of %d runs\n", summary.codes, summary.brands, runs);

    {
        // What the machine alone costs a 1 ms timer: on a busy machine this is no small figure.
        BatchDecodeWindow form(dm, skf);
        form.show();
        settle();
        LatenessProbe probe;
        QEventLoop loop;
        QTimer::singleShot(1000, &loop, &QEventLoop::quit);
        loop.exec();
        std::printf("idle window for 1 s:                   unserved at most %6.1f ms\n", probe.worstMs());
    }

    const QStringList lines = benchDesignations(5000);
    for (const auto& [name, brandId] : { std::pair { "SKF", skf }, std::pair { "all brands", 0 } }) {
        std::vector<double> times, lateness, starts, janky;
        for (int r = 0; r < runs; ++r) {
            BatchDecodeWindow form(dm, brandId);
            form.show();
            form.memInput()->setPlainText(lines.join(u'\n'));
            settle();
            LatenessProbe probe;
            double start = 0;
            times.push_back(decodeMs(form, &start));
            lateness.push_back(probe.worstMs());
            starts.push_back(start);
            janky.push_back(probe.jankyMs());
        }
        std::printf("5,000 lines, %-10s  %8.1f ms, window unserved at most %6.1f ms, more than a frame late for "
                    "%.0f ms in all (starting held it %.1f ms)\n",
            name, median(times), median(lateness), median(janky), median(starts));
    }

    if (longLines == 0)
        return 0;
    QFile list(dir.filePath(QStringLiteral("long.txt")));
    if (!list.open(QIODevice::WriteOnly))
        return 1;
    const QStringList many = benchDesignations(longLines);
    for (const QString& line : many)
        list.write(line.toUtf8() + '\n');
    list.close();
    BatchDecodeWindow form(dm, skf);
    form.show();
    {
        QEventLoop loop;
        QObject::connect(&form, &BatchDecodeWindow::finished, &loop, &QEventLoop::quit);
        form.loadFile(list.fileName());
        if (form.isRunning())
            loop.exec();
    }
    const qint64 before = statusKiB("VmRSS:");
    resetPeak();
    const double ms = decodeMs(form);
    const qint64 peak = statusKiB("VmHWM:");
    if (before < 0 || peak < 0) {
        std::printf("%d lines from a file:  %8.1f ms (no memory figures on this system)\n", longLines, ms);
        return 0;
    }
    std::printf("%d lines from a file:   %8.1f ms, peak memory %lld MiB above the %lld MiB before "
                "(%.0f bytes a line)\n",
        longLines, ms, (peak - before) / 1024, before / 1024, (peak - before) * 1024.0 / longLines);
    return 0;
}
