// Times every page of the program on a database at publisher scale (200,000 codes of 500 brands,
// explanations of real length) and sets each figure beside its floor: the same rows read by one
// plain SQL statement on the same file and connection, in the same run. Also prints the longest
// time the event loop went unserved during each piece of work, and the peak memory.
//
//   bench_pages [runs] [part]          the table; runs per figure, 5 by default; only the parts
//                                      whose name holds `part` (start, meaning, query, classify,
//                                      settings, editor, decoder) when given
//   bench_pages --start-program <dir>  (internal) the program's start on <dir>, reports when shown
//   bench_pages --start-floor <dir>    (internal) open the database, read 100 rows, report
//   bench_pages --save-meanwhile <dir> (internal) another instance: saves a setting every 20 ms
//                                      until <dir>/stop appears, then reports its waits

#include "app/startup.h"
#include "benchdatabase.h"
#include "classify/classificationpage.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/apppaths.h"
#include "data/deploymentsettings.h"
#include "data/descriptionreader.h"
#include "data/codedatabase.h"
#include "data/gbk.h"
#include "data/protectedtext.h"
#include "decoder/designationdecoder.h"
#include "editor/recordeditor.h"
#include "lookup/querypage.h"
#include "search/meaningindex.h"
#include "settings/settingspage.h"
#include "settings/referencelistview.h"
#include "ui/application.h"
#include "ui/dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QVariant>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

namespace {

// Peak resident memory of this process in MiB, or -1 where the system does not say.
double peakMemoryMiB()
{
#ifdef Q_OS_UNIX
    rusage usage {};
    if (getrusage(RUSAGE_SELF, &usage) == 0) {
#ifdef Q_OS_MACOS
        return double(usage.ru_maxrss) / (1024.0 * 1024.0); // bytes there
#else
        return double(usage.ru_maxrss) / 1024.0; // KiB on Linux and the BSDs
#endif
    }
#endif
    return -1;
}

// Tells the parent that the measured point is reached, then ends without tearing anything down.
[[noreturn]] void reportAndExit()
{
    std::printf("ready %.1f\n", peakMemoryMiB());
    std::fflush(stdout);
    std::_Exit(0);
}

// The 100 random codes with their names, in one statement: ids picked from an index, rows read
// by id, shuffled.
const QString RandomHundredSql = QStringLiteral(
    "SELECT s.id_suffix, s.suffix_code, b.brand, s.position, t.suffix_type, p.product_type, s.image_guid "
    "FROM t_suffixs s LEFT JOIN t_brands b ON b.id_brand = s.id_brand "
    "LEFT JOIN t_suffix_type t ON t.id_suffix_type = s.id_suffix_type "
    "LEFT JOIN t_product_type p ON p.id_product_type = s.id_product_type "
    "WHERE s.id_suffix IN (SELECT id_suffix FROM t_suffixs ORDER BY RANDOM() LIMIT 100) ORDER BY RANDOM()");

// All columns of every row, as texts; what any floor statement reads.
int readAll(SqliteDatabase& db, const QString& sql, const std::vector<QVariant>& binds = {})
{
    auto stmt = db.prepare(sql);
    for (size_t k = 0; k < binds.size(); ++k) {
        if (binds[k].typeId() == QMetaType::QString)
            stmt.bindText(int(k) + 1, binds[k].toString());
        else
            stmt.bindInt64(int(k) + 1, binds[k].toLongLong());
    }
    std::vector<QStringList> rows;
    while (stmt.step() == SqliteRowAvailable) {
        QStringList row;
        for (int c = 0; c < stmt.columnCount(); ++c)
            row << stmt.columnText(c);
        rows.push_back(std::move(row));
    }
    return int(rows.size());
}

// No Qt application and no pictures: only what opening the file and reading 100 rows needs.
int startFloor(const QString& directory)
{
    const DeploymentSettings keys = Deployment::load(QDir(directory).filePath(QLatin1String(Deployment::FileName)));
    SqliteDatabase db;
    db.setDatabaseName(QDir(directory).filePath(QLatin1String(CodeDatabase::DatabaseFileName)));
    db.setPassword(Gbk::encode(unwrapConstant(keys.wrappedDatabasePassword, keys)));
    db.open();
    readAll(db, RandomHundredSql);
    reportAndExit();
}

int startProgram(int argc, char** argv, const QString& directory)
{
    Application app(argc, argv);
    AppPaths::setBaseDir(directory);
    Dialogs::setAutomatic(true); // a box at start would wait for nobody
    // The start is over once the query page's list has painted its first rows.
    struct FirstPaint : QObject
    {
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Paint && watched->parent()
                && watched->parent()->objectName() == QLatin1String("VSTSuffixList"))
                QTimer::singleShot(0, [] { reportAndExit(); });
            return false;
        }
    } firstPaint;
    app.installEventFilter(&firstPaint);
    QTimer::singleShot(60000, [&] {
        std::printf("timeout\n");
        std::_Exit(1);
    });
    return runKelvarion(app);
}

double medianOf(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

struct Timing
{
    double ms = 0;
    double stall = 0; // longest the event loop waited during the work
};

// Median time of `work`, and the median of its longest stretch without the event loop.
Timing measure(int runs, const std::function<void()>& work, const std::function<void()>& prepare = {})
{
    std::vector<double> times, stalls;
    QElapsedTimer clock;
    clock.start();
    qint64 last = 0;
    qint64 longest = 0;
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(1);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        longest = std::max(longest, now - last);
        last = now;
    });
    for (int k = 0; k < runs; ++k) {
        if (prepare)
            prepare();
        QApplication::processEvents();
        tick.start();
        longest = 0;
        const qint64 begin = clock.nsecsElapsed();
        last = begin;
        work();
        const qint64 end = clock.nsecsElapsed();
        tick.stop();
        longest = std::max(longest, end - last);
        times.push_back(double(end - begin) / 1e6);
        stalls.push_back(double(longest) / 1e6);
    }
    return { medianOf(times), medianOf(stalls) };
}

double floorMs(int runs, const std::function<void()>& work)
{
    return measure(runs, work).ms;
}

struct Line
{
    QString work;
    int rows;
    double program;
    double floor;
    double stall; // negative: not measured
};

void printLine(const Line& line)
{
    const QByteArray work = line.work.toUtf8();
    std::printf("%-44s %7d %10.1f %10.1f %7.2f", work.constData(), line.rows, line.program, line.floor,
        line.floor > 0 ? line.program / line.floor : 0.0);
    if (line.stall >= 0)
        std::printf(" %10.1f", line.stall);
    std::printf("\n");
    std::fflush(stdout);
}

void printHeader()
{
    std::printf("\n%-44s %7s %10s %10s %7s %10s\n", "work", "rows", "program", "floor", "ratio", "stall");
}

// Median milliseconds from starting a child to its "ready" line, and its peak memory.
struct ChildFigures
{
    double ms = 0;
    double peakMiB = 0;
};

ChildFigures timeChild(int runs, const QString& mode, const QString& directory)
{
    std::vector<double> times, memory;
    for (int k = 0; k < runs; ++k) {
        QProcess child;
        child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QElapsedTimer timer;
        timer.start();
        child.start(QCoreApplication::applicationFilePath(), { mode, directory });
        QByteArray line;
        while (!line.contains('\n') && child.waitForReadyRead(60000))
            line += child.readAllStandardOutput();
        const double ms = double(timer.nsecsElapsed()) / 1e6;
        child.waitForFinished(10000);
        if (!line.startsWith("ready")) {
            std::fprintf(stderr, "%s did not start: %s\n", qPrintable(mode), line.constData());
            std::exit(1);
        }
        times.push_back(ms);
        memory.push_back(line.mid(6).trimmed().toDouble());
    }
    return { medianOf(times), medianOf(memory) };
}

const QString JoinedColumns
    = QStringLiteral("SELECT s.id_suffix, s.suffix_code, b.brand, s.position, t.suffix_type, p.product_type, "
                     "s.image_guid FROM t_suffixs s LEFT JOIN t_brands b ON b.id_brand = s.id_brand "
                     "LEFT JOIN t_suffix_type t ON t.id_suffix_type = s.id_suffix_type "
                     "LEFT JOIN t_product_type p ON p.id_product_type = s.id_product_type ");

// The floor of anything that reads every explanation: the same pass in one plain statement, the
// description key unwrapped once.
double decryptAllFloor(CodeDatabase& db, int runs, const QString& key)
{
    return floorMs(runs, [&] {
        const DescriptionReader reader(db.keys());
        auto stmt = db.connection().prepare(QStringLiteral("SELECT id_suffix, descriptions FROM t_suffixs"));
        int found = 0;
        while (stmt.step() == SqliteRowAvailable)
            found += reader.open(stmt.columnText(1)).contains(key) ? 1 : 0;
        if (found == 0)
            std::fprintf(stderr, "no explanation holds the meaning key\n");
    });
}

const QString MeaningKey = QStringLiteral("高温");

// Runs the event loop until the index's build is over.
void waitForBuild(MeaningIndex& index)
{
    QEventLoop loop;
    QObject::connect(&index, &MeaningIndex::finished, &loop, &QEventLoop::quit);
    if (index.isBuilding())
        loop.exec();
}

// Another instance of the program on the same file, saving a setting every 20 ms, faster than
// any user, while this one builds its index. Its saves wait as long as the program's do (the
// same connection, the same busy timeout). Reports saves, failed saves and the longest wait.
int saveMeanwhile(int argc, char** argv, const QString& directory)
{
    QCoreApplication app(argc, argv);
    AppPaths::setBaseDir(directory);
    CodeDatabase db(directory);
    std::printf("ready\n");
    std::fflush(stdout);
    const QString stop = QDir(directory).filePath(QStringLiteral("stop"));
    const QString file = QDir(directory).filePath(QLatin1String(CodeDatabase::DatabaseFileName));
    int saves = 0;
    int failed = 0;
    qint64 longestNs = 0;
    // Until told, or until the file is gone with the benchmark that made it.
    for (; !QFileInfo::exists(stop) && QFileInfo::exists(file); ++saves) {
        QElapsedTimer clock;
        clock.start();
        try {
            db.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), saves % 2 ? QStringLiteral("-1") : QStringLiteral("0"));
        } catch (const AppError&) {
            ++failed;
        }
        longestNs = std::max(longestNs, clock.nsecsElapsed());
        QThread::msleep(20);
    }
    std::printf("saves %d failed %d longest %.1f\n", saves, failed, double(longestNs) / 1e6);
    return 0;
}

// The index of explanations: its build, first on this process's memory, and a ranked search in it.
void benchMeaningIndex(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    const double peakBefore = peakMemoryMiB();
    int codes = 0;
    const Timing build = measure(runs, [&] {
        MeaningIndex index(db.connection(), db.keys());
        index.start();
        waitForBuild(index);
        codes = index.size();
    });
    const double peakAfter = peakMemoryMiB();
    const double floor = decryptAllFloor(db, runs, MeaningKey);
    lines.push_back({ QStringLiteral("meaning index: built (background)"), codes, build.ms, floor, build.stall });

    // Saves in another instance meanwhile: how long the longest waited.
    {
        const QString directory = QFileInfo(db.connection().databaseName()).absolutePath();
        QFile::remove(QDir(directory).filePath(QStringLiteral("stop")));
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        other.start(QCoreApplication::applicationFilePath(), { QStringLiteral("--save-meanwhile"), directory });
        other.waitForReadyRead(60000);
        other.readAllStandardOutput();
        const Timing built = measure(runs, [&] {
            MeaningIndex index(db.connection(), db.keys());
            index.start();
            waitForBuild(index);
        });
        QFile(QDir(directory).filePath(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
        other.waitForFinished(60000);
        const QList<QByteArray> report = other.readAllStandardOutput().simplified().split(' ');
        QFile::remove(QDir(directory).filePath(QStringLiteral("stop")));
        if (report.size() != 6) {
            std::fprintf(stderr, "the other instance did not report\n");
            std::exit(1);
        }
        lines.push_back({ QStringLiteral("  another instance's save, longest wait"), report[1].toInt(),
            report[5].toDouble(), 0, -1 });
        std::printf("meaning index: built in %.1f ms while another instance saved %d times, %d saves failed\n",
            built.ms, report[1].toInt(), report[3].toInt());
    }

    MeaningIndex index(db.connection(), db.keys());
    index.start();
    waitForBuild(index);
    std::vector<FoundCode> ids;
    const Timing rank = measure(runs, [&] { ids = index.find(MeaningKey, std::nullopt); });
    lines.push_back({ QStringLiteral("meaning index: rank \"%1\"").arg(MeaningKey), int(ids.size()), rank.ms, floor,
        rank.stall });
    const Timing rankBrand = measure(runs, [&] { ids = index.find(MeaningKey, BenchDatabase::BrandCount / 2); });
    lines.push_back({ QStringLiteral("meaning index: rank, one brand"), int(ids.size()), rankBrand.ms, floor,
        rankBrand.stall });

    QueryPage page(db);
    page.setMeaningIndex(&index);
    page.resize(609, 508);
    page.show();
    QApplication::processEvents();
    const Timing search = measure(runs, [&] {
        page.edtSearchKey()->setText(MeaningKey);
        page.search();
        QApplication::processEvents(); // the repaint that shows the result
    });
    lines.push_back({ QStringLiteral("meaning search, indexed: listed"), page.codeList()->rowCount(), search.ms, floor,
        search.stall });
    std::printf("meaning index: peak memory %.1f MiB before its first build, %.1f after (+%.1f)\n", peakBefore,
        peakAfter, peakAfter - peakBefore);
}

void benchQueryPage(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    {
        const Timing first = measure(runs, [&] {
            QueryPage page(db);
            page.resize(609, 508);
            page.show();
            QApplication::processEvents();
        });
        lines.push_back({ QStringLiteral("query page: built, first list shown"), 100, first.ms,
            floorMs(runs, [&] { readAll(db.connection(), RandomHundredSql); }), first.stall });
    }
    QueryPage page(db);
    page.resize(609, 508);
    page.show();
    QApplication::processEvents();
    for (const char* key : { BenchDatabase::SmallKey, BenchDatabase::LargeKey }) {
        const Timing search = measure(runs, [&] {
            page.edtSearchKey()->setText(QLatin1String(key));
            page.search();
            QApplication::processEvents();
        });
        const int rows = page.codeList()->rowCount();
        const QString pattern = QStringLiteral("%%1%").arg(QLatin1String(key));
        const double floor = floorMs(runs, [&] {
            readAll(db.connection(), JoinedColumns + QStringLiteral("WHERE s.suffix_code LIKE ? ORDER BY s.suffix_code"), { pattern });
        });
        lines.push_back(
            { QStringLiteral("keyword search \"%1\"").arg(QLatin1String(key)), rows, search.ms, floor, search.stall });
    }

    // Details of one selected code, alternating between two rows of the last result.
    CodeListView* list = page.codeList();
    int next = 1;
    const Timing details = measure(runs, [&] {
        list->selectRow(next);
        QApplication::processEvents();
        next = next == 1 ? 2 : 1;
    });
    const Timing read = measure(runs, [&] {
        list->selectRow(next);
        next = next == 1 ? 2 : 1;
    });
    const qint64 id = list->row(1).idSuffix;
    const double floor = floorMs(runs, [&] {
        auto stmt = db.connection().prepare(QStringLiteral(
            "SELECT s.suffix_code, s.descriptions, b.brand, s.position, t.suffix_type, p.product_type, "
            "o.suffix_origin FROM t_suffixs s LEFT JOIN t_brands b ON b.id_brand = s.id_brand "
            "LEFT JOIN t_suffix_type t ON t.id_suffix_type = s.id_suffix_type "
            "LEFT JOIN t_product_type p ON p.id_product_type = s.id_product_type "
            "LEFT JOIN t_suffix_origin o ON o.id_suffix_origin = s.id_suffix_origin WHERE s.id_suffix = ?"));
        stmt.bindInt64(1, id);
        stmt.step();
        decryptDescription(stmt.columnText(1), db.keys());
    });
    const Timing record
        = measure(runs, [&] { decryptDescription(readCodeDetails(db, id).storedExplanation, db.keys()); });
    lines.push_back({ QStringLiteral("details panel: select a code"), 1, details.ms, floor, details.stall });
    lines.push_back({ QStringLiteral("  of which read and fill, before painting"), 1, read.ms, floor, read.stall });
    lines.push_back({ QStringLiteral("  of which read and decrypt"), 1, record.ms, floor, record.stall });
}

// The category with the most codes of a brand, in the given column.
int largestCategory(CodeDatabase& db, int brand, const QString& column)
{
    auto stmt = db.connection().prepare(
        QStringLiteral("SELECT %1 FROM t_suffixs WHERE id_brand = ? GROUP BY 1 ORDER BY COUNT(*) DESC LIMIT 1")
            .arg(column));
    stmt.bindInt(1, brand);
    stmt.step();
    return stmt.columnInt(0);
}

void benchClassify(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    ClassificationPage page(db);
    page.resize(599, 603);
    page.show();
    QApplication::processEvents();
    const int brandIndex = BenchDatabase::BrandCount / 2;
    const int brand = page.cbbBrand()->itemData(brandIndex).toInt();
    const struct
    {
        const char* caption;
        QComboBox* brandList;
        QComboBox* categoryList;
        CodeListView* list;
        void (ClassificationPage::*brandPicked)();
        void (ClassificationPage::*categoryPicked)();
        const char* column;
        const char* nameTable;
        const char* nameColumn;
    } tabs[] = {
        { "bearing type", page.cbbBrand(), page.cbbProductType(), page.typeList(), &ClassificationPage::typeTabBrandPicked,
            &ClassificationPage::bearingTypePicked, "id_product_type", "t_product_type", "product_type" },
        { "code category", page.cbbBrand2(), page.cbbSuffixType(), page.categoryList(), &ClassificationPage::categoryTabBrandPicked,
            &ClassificationPage::codeCategoryPicked, "id_suffix_type", "t_suffix_type", "suffix_type" },
        { "code source", page.cbbBrand3(), page.cbbOrigin(), page.sourceList(), &ClassificationPage::sourceTabBrandPicked,
            &ClassificationPage::codeSourcePicked, "id_suffix_origin", "t_suffix_origin", "suffix_origin" },
    };
    int tabIndex = 0;
    for (const auto& tab : tabs) {
        page.pages()->setCurrentIndex(tabIndex++);
        const QString column = QLatin1String(tab.column);
        const Timing brandPick = measure(runs, [&] {
            tab.brandList->setCurrentIndex(brandIndex);
            (page.*tab.brandPicked)();
            QApplication::processEvents();
        });
        const double brandFloor = floorMs(runs, [&] {
            readAll(db.connection(), QStringLiteral("SELECT DISTINCT s.%1, n.%2 FROM t_suffixs s LEFT JOIN %3 n ON n.%1 = s.%1 "
                                   "WHERE s.id_brand = ?")
                        .arg(column, QLatin1String(tab.nameColumn), QLatin1String(tab.nameTable)),
                { brand });
        });
        lines.push_back({ QStringLiteral("classify %1: pick a brand").arg(QLatin1String(tab.caption)),
            tab.categoryList->count(), brandPick.ms, brandFloor, brandPick.stall });
        const Timing brandFill = measure(runs, [&] {
            tab.brandList->setCurrentIndex(brandIndex);
            (page.*tab.brandPicked)();
        });
        lines.push_back({ QStringLiteral("  of which read and fill, before painting"), tab.categoryList->count(),
            brandFill.ms, brandFloor, brandFill.stall });

        const int category = largestCategory(db, brand, column);
        const int categoryIndex = tab.categoryList->findData(category);
        const Timing categoryPick = measure(runs, [&] {
            tab.categoryList->setCurrentIndex(categoryIndex);
            (page.*tab.categoryPicked)();
            QApplication::processEvents();
        });
        const int rows = tab.list->rowCount();
        const double listFloor = floorMs(runs, [&] {
            readAll(db.connection(), 
                JoinedColumns + QStringLiteral("WHERE s.id_brand = ? AND s.%1 = ? ORDER BY s.suffix_code").arg(column),
                { brand, category });
        });
        lines.push_back({ QStringLiteral("classify %1: pick a category").arg(QLatin1String(tab.caption)), rows,
            categoryPick.ms, listFloor, categoryPick.stall });
    }
}

void benchSettings(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    SettingsPage page(db);
    page.resize(599, 420);
    page.show();
    QApplication::processEvents();
    const struct
    {
        ReferenceListView* list;
        QWidget* sheet;
        const char* table;
        const char* id;
        const char* name;
    } lists[] = {
        { page.brandList(), page.brandSheet(), "t_brands", "id_brand", "brand" },
        { page.bearingTypeList(), page.bearingTypeSheet(), "t_product_type", "id_product_type", "product_type" },
        { page.codeCategoryList(), page.categorySheet(), "t_suffix_type", "id_suffix_type", "suffix_type" },
        { page.codeSourceList(), page.sourceSheet(), "t_suffix_origin", "id_suffix_origin", "suffix_origin" },
    };
    for (const auto& l : lists) {
        page.pages()->setCurrentWidget(l.sheet);
        QApplication::processEvents();
        const Timing load = measure(runs, [&] {
            loadReferenceList(l.list);
            QApplication::processEvents();
        });
        const QString id = QLatin1String(l.id);
        const double floor = floorMs(runs, [&] {
            readAll(db.connection(), QStringLiteral("SELECT r.%1, r.%2, COUNT(s.%1) FROM %3 r LEFT JOIN t_suffixs s ON s.%1 = r.%1 "
                                   "GROUP BY r.%1 ORDER BY r.%2")
                        .arg(id, QLatin1String(l.name), QLatin1String(l.table)));
        });
        lines.push_back({ QStringLiteral("settings list %1 with counts").arg(QLatin1String(l.table)),
            l.list->rowCount(), load.ms, floor, load.stall });
    }
}

void benchEditor(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    const QString plain = QStringLiteral("两侧带接触式密封圈，适用于有粉尘的场合。");
    const QString stored = encryptDescription(plain, db.keys());
    const auto fill = [&](RecordEditor& editor) {
        editor.edtSuffix()->setText(QStringLiteral("BENCH-2RS"));
        editor.cbbSuffixPosition()->setCurrentIndex(1);
        editor.cbbBrand()->setCurrentIndex(editor.cbbBrand()->count() / 2);
        editor.cbbProductType()->setCurrentIndex(3);
        editor.cbbSuffixType()->setCurrentIndex(4);
        editor.cbbOrigin()->setCurrentIndex(5);
        editor.mmoSuffixDescription()->setPlainText(plain);
    };
    const auto bindAll = [&](SqliteStatement& stmt, RecordEditor& editor) {
        stmt.bindText(1, editor.edtSuffix()->text());
        stmt.bindText(2, stored);
        stmt.bindInt(3, editor.cbbBrand()->currentData().toInt());
        stmt.bindText(4, editor.cbbSuffixPosition()->currentText());
        stmt.bindInt(5, editor.cbbSuffixType()->currentData().toInt());
        stmt.bindInt(6, editor.cbbProductType()->currentData().toInt());
        stmt.bindInt(7, editor.cbbOrigin()->currentData().toInt());
        stmt.bindText(8, QString());
        stmt.bindText(9, QString());
    };

    // The record as the list hands it to the editor.
    const auto load = [&](RecordEditor& editor, qint64 id) {
        auto stmt = db.connection().prepare(QStringLiteral(
            "SELECT id_suffix, suffix_code, descriptions, id_brand, position, id_suffix_type, id_product_type, "
            "id_suffix_origin, note, image_guid FROM t_suffixs WHERE id_suffix=?"));
        stmt.bindInt64(1, id);
        stmt.step();
        editor.loadRecord(stmt);
    };

    {
        const Timing open = measure(runs, [&] {
            RecordEditor editor(db);
            load(editor, 1000);
        });
        const double floor = floorMs(runs, [&] {
            readAll(db.connection(), QStringLiteral("SELECT * FROM t_suffixs WHERE id_suffix = 1000"));
            readAll(db.connection(), QStringLiteral("SELECT id_brand, brand FROM t_brands"));
            readAll(db.connection(), QStringLiteral("SELECT id_product_type, product_type FROM t_product_type"));
            readAll(db.connection(), QStringLiteral("SELECT id_suffix_type, suffix_type FROM t_suffix_type"));
            readAll(db.connection(), QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM t_suffix_origin"));
        });
        lines.push_back({ QStringLiteral("editor: open a code (5 reads floor)"), 1, open.ms, floor, open.stall });
    }

    RecordEditor inserter(db);
    inserter.setMode(EditMode::Insert);
    fill(inserter);
    const Timing insert = measure(runs, [&] { inserter.btnOK()->click(); });
    const double insertFloor = floorMs(runs, [&] {
        auto stmt = db.connection().prepare(
            QStringLiteral("INSERT INTO t_suffixs (suffix_code, descriptions, id_brand, position, id_suffix_type, "
                           "id_product_type, id_suffix_origin, note, image_guid) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"));
        bindAll(stmt, inserter);
        stmt.step();
    });
    lines.push_back({ QStringLiteral("editor save: INSERT"), 1, insert.ms, insertFloor, insert.stall });

    // Each run opens the record as the user does (not timed), types what the INSERT line typed and
    // saves over it: a save that is refused would time a message box instead.
    std::unique_ptr<RecordEditor> updater;
    int refused = 0;
    const Timing update = measure(
        runs,
        [&] {
            updater->btnOK()->click();
            if (updater->result() != QDialog::Accepted)
                ++refused;
        },
        [&] {
            updater = std::make_unique<RecordEditor>(db);
            updater->setMode(EditMode::Edit);
            updater->setRecordId(2000);
            load(*updater, 2000);
            fill(*updater);
        });
    if (refused > 0)
        std::fprintf(stderr, "editor save: UPDATE refused %d of %d saves\n", refused, runs);
    const double updateFloor = floorMs(runs, [&] {
        auto stmt = db.connection().prepare(
            QStringLiteral("UPDATE t_suffixs SET suffix_code = ?, descriptions = ?, id_brand = ?, position = ?, "
                           "id_suffix_type = ?, id_product_type = ?, id_suffix_origin = ?, note = ?, "
                           "update_time = CURRENT_TIMESTAMP, image_guid = ? WHERE id_suffix = ?"));
        bindAll(stmt, *updater);
        stmt.bindInt64(10, 2000);
        stmt.step();
    });
    lines.push_back({ QStringLiteral("editor save: UPDATE"), 1, update.ms, updateFloor, update.stall });
}

// 1,000 designations built from one brand's codes around a basic designation, decoded with
// every part's explanation, by a decoder made for that brand.
void benchDecoder(CodeDatabase& db, int runs, std::vector<Line>& lines)
{
    const int brand = BenchDatabase::BrandCount / 2;
    QStringList prefixes, suffixes;
    {
        auto stmt = db.connection().prepare(
            QStringLiteral("SELECT suffix_code, position FROM t_suffixs WHERE id_brand = ? ORDER BY id_suffix"));
        stmt.bindInt(1, brand);
        while (stmt.step() == SqliteRowAvailable)
            (stmt.columnText(1) == QStringLiteral("前缀") ? prefixes : suffixes) << stmt.columnText(0);
    }
    QStringList designations;
    for (int k = 0; k < 1000; ++k) {
        QString text = QStringLiteral("62%1").arg(k % 100, 2, 10, QLatin1Char('0'));
        if (!prefixes.isEmpty() && k % 3 == 0)
            text = prefixes.at(k % prefixes.size()) + QLatin1Char(' ') + text;
        if (!suffixes.isEmpty())
            text += QLatin1Char('-') + suffixes.at(k % suffixes.size());
        designations << text;
    }
    int parts = 0;
    const Timing decode = measure(runs, [&] {
        Decoder::DesignationDecoder decoder(db, brand);
        parts = 0;
        for (const QString& designation : designations) {
            const Decoder::Decoding decoding = decoder.decode(designation);
            for (const Decoder::DecodedPart& part : decoding.parts)
                decoder.explanation(part);
            parts += int(decoding.parts.size());
        }
    });
    const double floor = floorMs(runs, [&] {
        readAll(db.connection(), JoinedColumns + QStringLiteral("WHERE s.id_brand = ?"), { brand });
        readAll(db.connection(), QStringLiteral("SELECT descriptions FROM t_suffixs WHERE id_brand = ?"), { brand });
    });
    lines.push_back(
        { QStringLiteral("decoder: 1,000 designations, %1 parts").arg(parts), 1000, decode.ms, floor, decode.stall });
}

int runBenchmark(int argc, char** argv)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    // Sorting compares as the program's users see it, in Chinese order.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    Dialogs::setAutomatic(true);
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    const QString cached = BenchDatabase::ensure(QStringLiteral(KV_SAMPLE_DATA_DIR));
    // The pages write (editor saves); they work on a copy, so the cache stays as built.
    QTemporaryDir work;
    for (const char* name : { CodeDatabase::DatabaseFileName, Deployment::FileName }) {
        if (!QFile::copy(QDir(cached).filePath(QLatin1String(name)), work.filePath(QLatin1String(name)))) {
            std::fprintf(stderr, "cannot copy %s from %s\n", name, qPrintable(cached));
            return 1;
        }
    }
    std::printf("database: %d codes, %d brands, %.0f MB (%s)\n", BenchDatabase::CodeCount, BenchDatabase::BrandCount,
        QFileInfo(work.filePath(QLatin1String(CodeDatabase::DatabaseFileName))).size() / 1e6, qPrintable(cached));
    std::printf("median of %d runs; times in milliseconds; stall = longest time the event loop went unserved\n", runs);

    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    const auto wanted = [&](const QString& part) { return only.isEmpty() || part.contains(only); };
    std::vector<Line> lines;
    printHeader();
    ChildFigures program, floor;
    if (wanted(QStringLiteral("start"))) {
        program = timeChild(runs, QStringLiteral("--start-program"), work.path());
        floor = timeChild(runs, QStringLiteral("--start-floor"), work.path());
        lines.push_back({ QStringLiteral("start: process to main window with first list"), 100, program.ms, floor.ms, -1 });
        printLine(lines.back());
    }

    AppPaths::setBaseDir(work.path());
    CodeDatabase dm(work.path());
    const std::pair<QString, std::function<void(CodeDatabase&, int, std::vector<Line>&)>> parts[] = {
        { QStringLiteral("meaning"), benchMeaningIndex },
        { QStringLiteral("query"), benchQueryPage },
        { QStringLiteral("classify"), benchClassify },
        { QStringLiteral("settings"), benchSettings },
        { QStringLiteral("editor"), benchEditor },
        { QStringLiteral("decoder"), benchDecoder },
    };
    for (const auto& [name, part] : parts) {
        if (!wanted(name))
            continue;
        const size_t before = lines.size();
        part(dm, runs, lines);
        for (size_t k = before; k < lines.size(); ++k)
            printLine(lines[k]);
    }
    const auto messages = Dialogs::takeMessages();
    for (const auto& message : messages)
        std::fprintf(stderr, "message box during the benchmark: %s\n", qPrintable(message.text));

    std::printf("\npeak memory, MiB: program at start %.1f; floor process %.1f; this benchmark process %.1f\n",
        program.peakMiB, floor.peakMiB, peakMemoryMiB());
    return messages.isEmpty() ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && qstrcmp(argv[1], "--start-program") == 0)
        return startProgram(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--start-floor") == 0)
        return startFloor(QString::fromLocal8Bit(argv[2]));
    if (argc == 3 && qstrcmp(argv[1], "--save-meanwhile") == 0)
        return saveMeanwhile(argc, argv, QString::fromLocal8Bit(argv[2]));
    return runBenchmark(argc, argv);
}
