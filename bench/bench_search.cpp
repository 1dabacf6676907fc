// Times the keyword search on a database far larger than the shipped one: the real page with
// fillRows and the list view, against one JOIN query that reads the same rows from the same
// file, and against fillRows' former way of looking every name up row by row.

#include "benchdatabase.h"
#include "codelist/codelistview.h"
#include "data/deploymentsettings.h"
#include "data/codedatabase.h"
#include "databasebuilder.h"
#include "lookup/querypage.h"
#include "protect.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

constexpr int CodeCount = 200000;
// Passed to both insertReferences and rowFor, so the brands inserted and the codes that refer to
// them are built from the same count.
constexpr int BrandCount = 40;

// Makes a fresh random key set, saves it wrapped in the same directory and builds the database
// under its password. The directory is all main hands to CodeDatabase afterwards, so both files
// have to be in it.
void buildDatabase(const QString& directory)
{
    const Protect::KeyMaterial keys = Protect::KeyMaterial::random();
    Deployment::save(QDir(directory).filePath(QLatin1String(Deployment::FileName)), keys.wrap());
    auto db = DatabaseBuilder::createDatabase(
        QDir(directory).filePath(QLatin1String(CodeDatabase::DatabaseFileName)), keys.databasePassword);
    // The fixed seed gives the same sequence of draws on each run, so timings of two runs are
    // taken on alike data.
    QRandomGenerator random(20240601);
    // One transaction spans the reference rows and all the codes; otherwise SQLite would commit
    // every insert on its own, which dominates the build time.
    db->beginTransaction();
    BenchDatabase::insertReferences(*db, BrandCount);
    // Encrypted once and handed to every row, which spares the build 200,000 encryptions of the
    // same text.
    const QString explanation
        = Protect::encryptText(QStringLiteral("两侧带接触式密封圈。"), keys.descriptionKey, AesKeyType::Bits256);
    for (int n = 1; n <= CodeCount; ++n) {
        DatabaseBuilder::insertCode(*db, BenchDatabase::rowFor(n, random, BrandCount, explanation));
    }
    db->commit();
}

// Sorts the timings and takes the one at index size / 2: the third of 5, or the upper middle one,
// again the third, of 4. `runs` must be at least 1, since an empty vector has no element to
// return.
double medianMs(int runs, const std::function<void()>& work)
{
    std::vector<double> times;
    for (int k = 0; k < runs; ++k) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

// Reads the rows of a search into row records; `name` turns column 2, 4 or 5 into its name.
int readRows(CodeDatabase& db, const QString& sql, const QString& pattern, const std::function<QString(SqliteStatement&, int)>& name)
{
    auto stmt = db.connection().prepare(sql);
    stmt.bindText(1, pattern);
    std::vector<CodeListRow> rows;
    // Both callers' statements must select the same seven columns in this order, with a single
    // placeholder for the pattern. The records are kept until the loop ends, so building and
    // storing them is part of the measured time.
    while (stmt.step() == SqliteRowAvailable) {
        CodeListRow record;
        record.idSuffix = int(stmt.columnInt64(0));
        record.code = stmt.columnText(1);
        record.brand = name(stmt, 2);
        record.position = stmt.columnText(3);
        record.category = name(stmt, 4);
        record.bearingType = name(stmt, 5);
        record.imageGuid = stmt.columnText(6);
        rows.push_back(std::move(record));
    }
    return int(rows.size());
}

// The same rows as the search, names and all, in one statement.
int readWithJoin(CodeDatabase& db, const QString& pattern)
{
    // LEFT JOIN keeps a code whose brand, category or type id has no match; an inner join would
    // drop that row and read fewer than the plain query on t_suffixs.
    return readRows(db, QStringLiteral("SELECT s.id_suffix, s.suffix_code, b.brand, s.position, t.suffix_type, "
                                   "p.product_type, s.image_guid FROM t_suffixs s "
                                   "LEFT JOIN t_brands b ON b.id_brand = s.id_brand "
                                   "LEFT JOIN t_suffix_type t ON t.id_suffix_type = s.id_suffix_type "
                                   "LEFT JOIN t_product_type p ON p.id_product_type = s.id_product_type "
                                   "WHERE s.suffix_code LIKE ? ORDER BY s.suffix_code"),
        pattern, [&db](SqliteStatement& stmt, int column) { return stmt.columnText(column); });
}

// Three data-module lookups for every row, each preparing its own statement.
int readLookingUpEveryRow(CodeDatabase& db, const QString& pattern)
{
    return readRows(db, 
        QStringLiteral(
            R"(SELECT "id_suffix", "suffix_code", "id_brand", "position", "id_suffix_type", "id_product_type","image_guid" FROM "t_suffixs" WHERE "suffix_code" LIKE ?  ORDER By suffix_code)"),
        pattern, [&db](SqliteStatement& stmt, int column) {
            // Here columns 2, 4 and 5 hold ids rather than names. readRows passes no other column,
            // so the last branch below stands for 5.
            const int id = stmt.columnInt(column);
            return column == 2 ? db.brandName(id)
                : column == 4  ? db.categoryName(id)
                               : db.bearingTypeName(id);
        });
}

} // namespace

int main(int argc, char** argv)
{
    // Must come before QApplication is constructed, which is when Qt picks its platform plugin. A
    // value already set in the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    // Sorting compares as the program's users see it, in Chinese order.
    QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
    // Text that is not a number converts to 0 and is raised to 1, as are 0 and negative numbers,
    // which keeps medianMs within its precondition.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 5;

    // Declared before the database and the page, so it is destroyed after them and the folder is
    // removed last.
    QTemporaryDir directory;
    QElapsedTimer buildTimer;
    buildTimer.start();
    buildDatabase(directory.path());
    std::printf("built %d codes, %d brands, %d reference names in %.1f s\n", CodeCount, BrandCount,
        BrandCount + BenchDatabase::ProductTypeCount + BenchDatabase::SuffixTypeCount + BenchDatabase::OriginCount,
        buildTimer.elapsed() / 1000.0);

    CodeDatabase dm(directory.path());
    {
        QueryPage page(dm);
        page.resize(609, 508);
        page.show();
        // Handles the events of the first show here, which keeps them out of the first timed
        // search.
        QApplication::processEvents();

        std::printf("\nmedian of %d runs, milliseconds\n", runs);
        std::printf(
            "%-6s %8s %14s %12s %12s %14s\n", "key", "rows", "page search", "JOIN read", "sort brand", "name per row");
        for (const QString& key : { QStringLiteral("QX"), QStringLiteral("RS") }) {
            // "QX" becomes "%QX%". With a leading wildcard SQLite cannot narrow the LIKE through
            // an index, so each query tests all 200,000 codes.
            const QString pattern = QLatin1Char('%') + key + QLatin1Char('%');
            // The whole search as the user triggers it, with the one repaint that follows.
            const double search = medianMs(runs, [&] {
                page.edtSearchKey()->setText(key);
                page.search();
                QApplication::processEvents();
            });
            const int rows = page.codeList()->rowCount();
            const double join = medianMs(runs, [&] { readWithJoin(dm, pattern); });
            const double sort = medianMs(runs, [&] {
                // Clearing the sort column first makes every run click from the same state, rather
                // than on a column the previous run left sorted.
                page.codeList()->clearSortColumn();
                page.codeList()->headerClicked(2, Qt::LeftButton);
                QApplication::processEvents();
            });
            // Capped at 3 runs: the default of 5 gives 3 here, while an argument of 2 stays 2.
            const double uncached = medianMs(std::min(runs, 3), [&] { readLookingUpEveryRow(dm, pattern); });
            std::printf("%-6s %8d %14.1f %12.1f %12.1f %14.1f\n", qPrintable(key), rows, search, join, sort, uncached);
        }
    }
    return 0;
}
