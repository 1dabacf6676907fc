#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/sqlite3_api.h"
#include "fixture.h"
#include "search/codesearch.h"
#include "search/meaningindex.h"
#include "underwine.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <QUuid>
#include <cstdio>
#include <limits>

namespace {

// Brands, bearing types, code categories and sources for fixtures of hand-made codes.
struct Kinds
{
    explicit Kinds(Fixture& fx)
        : skf(fx.brand(QStringLiteral("SKF")))
        , fag(fx.brand(QStringLiteral("FAG")))
        , ball(fx.productType(QStringLiteral("深沟球轴承")))
        , roller(fx.productType(QStringLiteral("圆柱滚子轴承")))
        , seal(fx.suffixType(QStringLiteral("密封")))
        , clearance(fx.suffixType(QStringLiteral("游隙")))
        , other(fx.suffixType(QStringLiteral("其他")))
        , book(fx.origin(QStringLiteral("综合型录")))
        , sheet(fx.origin(QStringLiteral("技术资料")))
    {
    }
    int skf, fag, ball, roller, seal, clearance, other, book, sheet;
};

// `count` codes T0, T1 ... of one brand, each explaining itself with `explanation`; opens the fixture.
CodeDatabase& manyCodes(Fixture& fx, int count, const QString& explanation)
{
    fx.create();
    const Kinds k(fx);
    DatabaseBuilder::CodeRow row;
    row.descriptions = fx.protect(explanation);
    row.brand = k.fag;
    row.position = QStringLiteral("后缀");
    row.suffixType = k.other;
    row.productType = k.ball;
    row.origin = k.book;
    fx.db().execute(QStringLiteral("BEGIN;"));
    for (int c = 0; c < count; ++c) {
        row.code = QStringLiteral("T%1").arg(c);
        fx.rawCode(row);
    }
    fx.db().execute(QStringLiteral("COMMIT;"));
    return fx.open();
}

// The brand chosen by name, as the brand list offers it; every brand for "全部品牌".
std::optional<int> brandNamed(CodeDatabase& db, const QString& name)
{
    auto stmt = db.connection().prepare(QStringLiteral("SELECT id_brand FROM t_brands WHERE brand = ?"));
    stmt.bindText(1, name);
    if (stmt.step() != SqliteRowAvailable)
        return std::nullopt;
    return stmt.columnInt(0);
}

QStringList codesOf(const std::vector<FoundCode>& found)
{
    QStringList codes;
    for (const FoundCode& f : found)
        codes << f.code;
    return codes;
}

// Builds the index unless it is current, the event loop running meanwhile.
void bringUpToDate(MeaningIndex& index)
{
    QSignalSpy finished(&index, &MeaningIndex::finished);
    index.start();
    if (index.isBuilding())
        QVERIFY(finished.wait(300000));
    QVERIFY(!index.isBuilding());
}

std::vector<FoundCode> findByMeaning(MeaningIndex& index, const QString& key, std::optional<int> brand = std::nullopt)
{
    bringUpToDate(index);
    return index.find(key, brand);
}

const char* const SaveUntilStopped = "--save-until-stopped";

// The other instance of the two-instance cases: saves a setting the way the program does, every
// 20 ms, until <dir>/stop appears; then reports its saves, the failed ones and the first
// failure's message. Its saves wait for a lock at most `busyMs`. (Saving without a pause, it would
// hold the file more often than not and keep the reads of the index out.)
int saveUntilStopped(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString directory = QString::fromLocal8Bit(argv[2]);
    CodeDatabase db(directory);
    sqlite3_busy_timeout(db.connection().handle(), QByteArray(argv[3]).toInt());
    std::printf("ready\n");
    std::fflush(stdout);
    const QString stop = QDir(directory).filePath(QStringLiteral("stop"));
    int saves = 0;
    int failed = 0;
    QString firstFailure;
    for (; !QFileInfo::exists(stop); ++saves) {
        try {
            db.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), saves % 2 ? QStringLiteral("-1") : QStringLiteral("0"));
        } catch (const AppError& error) {
            if (failed++ == 0)
                firstFailure = error.message();
        }
        QThread::msleep(20);
    }
    std::printf("%d %d %s\n", saves, failed, firstFailure.simplified().toUtf8().constData());
    return 0;
}

} // namespace

class TestCodeSearch : public QObject
{
    Q_OBJECT

private slots:
    void keyAsSearched_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("full width from an input method") << "Ｃ３" << "C3";
        QTest::newRow("separators at both ends") << " -/2RS1./ " << "2RS1";
        QTest::newRow("blanks and controls") << " \t2Z\x01 " << "2Z";
        QTest::newRow("separators inside stay") << "6205-2RS/C3" << "6205-2RS/C3";
        QTest::newRow("only separators") << " -/. " << "";
        QTest::newRow("wildcards are characters") << "%_u" << "%_u";
        QTest::newRow("Chinese kept") << " 防尘盖。" << "防尘盖。";
    }

    void keyAsSearched()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        QCOMPARE(CodeSearch::normaliseKey(typed), key);
    }

    void wildcardsOnly_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("only");
        QTest::newRow("one") << "%" << true;
        QTest::newRow("several, blanks around") << " %%% " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blank") << "  " << false;
        QTest::newRow("with a letter") << "%%a" << false;
        QTest::newRow("underscore") << "%_" << false;
    }

    void wildcardsOnly()
    {
        QFETCH(QString, text);
        QFETCH(bool, only);
        QCOMPARE(CodeSearch::isOnlyWildcards(text), only);
    }

    // Which keys go where: Chinese to the meaning index; a key that finds nothing and looks like
    // a whole designation is offered to the decoder.
    void kindOfKey_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("meaning");
        QTest::addColumn<bool>("designation");
        QTest::newRow("digits then letters") << "6205ZZC3" << false << true;
        QTest::newRow("separator inside") << "NU 210" << false << true;
        QTest::newRow("dash inside") << "6205-2RSX" << false << true;
        QTest::newRow("a code") << "QQQ" << false << false;
        QTest::newRow("letters then digits") << "QX7" << false << false;
        QTest::newRow("Chinese words") << "防尘盖" << true << false;
        QTest::newRow("letters and Chinese") << "rs密封" << true << false;
        QTest::newRow("rare character, extension A") << "㐀" << true << false;
        QTest::newRow("character outside the BMP") << "𠀀" << true << false;
        QTest::newRow("full-width letters") << "ＲＳ" << false << false;
    }

    void kindOfKey()
    {
        QFETCH(QString, key);
        QFETCH(bool, meaning);
        QFETCH(bool, designation);
        QCOMPARE(CodeSearch::isMeaningKey(key), meaning);
        QCOMPARE(CodeSearch::looksLikeDesignation(key), designation);
    }

    void search_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("exactMode");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("brands");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("fuzzy ignores ASCII case")
            << "c3" << false << all << QStringList { "C3", "C3" } << QStringList { "SKF", "FAG" };
        QTest::newRow("fuzzy finds inside")
            << "rs" << false << all << QStringList { "2RS1", "2RSR" } << QStringList { "SKF", "FAG" };
        QTest::newRow("exact matches whole code")
            << "2z" << true << all << QStringList { "2Z" } << QStringList { "SKF" };
        QTest::newRow("exact is no prefix match") << "2r" << true << all << QStringList {} << QStringList {};
        // % and _ are characters like any other, not wildcards.
        QTest::newRow("underscore, fuzzy") << "2_S" << false << all << QStringList {} << QStringList {};
        QTest::newRow("underscore, exact") << "_" << true << all << QStringList {} << QStringList {};
        QTest::newRow("percent and a letter") << "%%z" << false << all << QStringList {} << QStringList {};
        QTest::newRow("percent, exact") << "%u" << true << all << QStringList {} << QStringList {};
        QTest::newRow("literal underscore") << "X_1" << false << all << QStringList { "X_1" } << QStringList { "NSK" };
        QTest::newRow("backslash is a character") << "\\" << false << all << QStringList { "A\\B" }
                                                  << QStringList { "NSK" };
        // What users type around a code: separators, full-width forms from a Chinese input method.
        QTest::newRow("leading dash") << "-2RS1" << false << all << QStringList { "2RS1" } << QStringList { "SKF" };
        QTest::newRow("leading slash") << "/C3" << false << all << QStringList { "C3", "C3" }
                                       << QStringList { "SKF", "FAG" };
        QTest::newRow("full width") << "Ｃ３" << true << all << QStringList { "C3", "C3" }
                                    << QStringList { "SKF", "FAG" };
        // Exact mode looks past a separator at the code's ends; fuzzy ranks the code itself first.
        QTest::newRow("exact without the dash")
            << "4t" << true << all << QStringList { "4T-" } << QStringList { "NSK" };
        QTest::newRow("exact without the dot") << "E2" << true << all << QStringList { "E2." } << QStringList { "SKF" };
        QTest::newRow("ranked: equal, begins, contains")
            << "k" << false << all << QStringList { "K", "KM", "2NKE" } << QStringList { "SKF", "SKF", "SKF" };
        QTest::newRow("trimmed blanks and controls")
            << " \t2Z\x01 " << true << all << QStringList { "2Z" } << QStringList { "SKF" };
        QTest::newRow("brand, fuzzy") << "2" << false << "FAG" << QStringList { "2RSR" } << QStringList { "FAG" };
        QTest::newRow("brand, exact") << "c3" << true << "SKF" << QStringList { "C3" } << QStringList { "SKF" };
        QTest::newRow("brand without match") << "E" << false << "NSK" << QStringList {} << QStringList {};
    }

    void search()
    {
        QFETCH(QString, typed);
        QFETCH(bool, exactMode);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, brands);
        Fixture fx;
        fx.create();
        fx.populateSample();
        for (const char* code : { "2NKE", "K", "KM", "E2." })
            fx.code(QLatin1String(code), QStringLiteral("说明"), 1, QStringLiteral("后缀"), 1, 1, 1);
        fx.code(QStringLiteral("4T-"), QStringLiteral("说明"), 3, QStringLiteral("前缀"), 1, 1, 1);
        fx.code(QStringLiteral("X_1"), QStringLiteral("说明"), 3, QStringLiteral("后缀"), 1, 1, 1);
        fx.code(QStringLiteral("A\\B"), QStringLiteral("说明"), 3, QStringLiteral("后缀"), 1, 1, 1);
        CodeDatabase& db = fx.open();

        const auto found = CodeSearch(db.connection())
                               .find(CodeSearch::normaliseKey(typed),
                                   exactMode ? CodeSearch::Mode::Exact : CodeSearch::Mode::Fuzzy,
                                   brandNamed(db, brandName));
        QCOMPARE(codesOf(found), codes);
        QStringList brandNames;
        for (const FoundCode& f : found)
            brandNames << db.brandName(f.brand);
        QCOMPARE(brandNames, brands);
    }

    // The first list: 100 of the codes, each once, when there are more; all when fewer.
    void firstList_data()
    {
        QTest::addColumn<int>("codes");
        QTest::newRow("more than a hundred") << 130;
        QTest::newRow("fewer") << 7;
    }

    void firstList()
    {
        QFETCH(int, codes);
        Fixture fx;
        CodeDatabase& db = manyCodes(fx, codes, QStringLiteral("说明"));
        const auto found = CodeSearch(db.connection()).firstList();
        QSet<QString> distinct;
        for (const FoundCode& f : found) {
            QVERIFY(f.code.startsWith(u'T'));
            distinct << f.code;
        }
        QCOMPARE(int(found.size()), std::min(codes, 100));
        QCOMPARE(int(distinct.size()), int(found.size()));
    }

    // A key in Chinese looks for the meaning: explanations and the names of category, bearing
    // type and source, with the brand filter as usual.
    void searchByMeaning_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("words of explanations") << "防尘盖" << all << QStringList { "2Z", "ZZ" };
        QTest::newRow("with a brand") << "防尘盖"
                                      << "NSK" << QStringList { "ZZ" };
        QTest::newRow("bearing type name") << "圆柱" << all << QStringList { "E", "F-" };
        QTest::newRow("category name") << "密封与" << all << QStringList { "2RS1", "2RSR", "2Z", "DDU", "ZZ" };
        QTest::newRow("source name") << "FAG 滚动" << all << QStringList { "2RSR", "C3", "F-" };
        QTest::newRow("nothing means it") << "陶瓷" << all << QStringList {};
    }

    void searchByMeaning()
    {
        QFETCH(QString, key);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        Fixture fx;
        fx.create();
        fx.populateSample();
        CodeDatabase& db = fx.open();
        MeaningIndex index(db.connection(), db.keys());
        QCOMPARE(codesOf(findByMeaning(index, key, brandNamed(db, brandName))), codes);
    }

    // Codes found by meaning come best first: a category or bearing type named by the key, then
    // the explanations that use the key more often and earlier, then code order; a source named
    // by the key alone comes last.
    void meaningRanking_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QStringList>("codes");
        const QString all = QStringLiteral("全部品牌");
        QTest::newRow("a shield before a seal that mentions shields")
            << "防尘盖" << all << QStringList { "2Z", "Z", "A-RS" };
        QTest::newRow("one brand") << "防尘盖"
                                   << "FAG" << QStringList { "Z", "A-RS" };
        QTest::newRow("category name before explanation") << "游隙" << all << QStringList { "C3", "AC" };
        QTest::newRow("bearing type name first") << "圆柱" << all << QStringList { "NU", "AC" };
        QTest::newRow("equal use in code order") << "钢板" << all << QStringList { "2Z", "Z" };
        QTest::newRow("source name last") << "型录" << all << QStringList { "AC", "2Z", "A-RS", "C3", "NU", "Z" };
        QTest::newRow("letters in any case") << "rs密封" << all << QStringList { "A-RS" };
    }

    void meaningRanking()
    {
        QFETCH(QString, key);
        QFETCH(QString, brandName);
        QFETCH(QStringList, codes);
        Fixture fx;
        fx.create();
        const Kinds k(fx);
        const QString suffix = QStringLiteral("后缀");
        fx.code(QStringLiteral("A-RS"), QStringLiteral("一侧RS密封圈，摩擦大于防尘盖型。"), k.fag, suffix, k.seal, k.ball, k.book);
        fx.code(QStringLiteral("AC"), QStringLiteral("角接触设计，不同于圆柱滚子；游隙按型录选取。"), k.skf, suffix, k.other,
            k.ball, k.sheet);
        fx.code(QStringLiteral("C3"), QStringLiteral("大于普通组。"), k.skf, suffix, k.clearance, k.ball, k.book);
        fx.code(QStringLiteral("NU"), QStringLiteral("内圈无挡边，外圈两挡边。"), k.skf, QStringLiteral("前缀"), k.other,
            k.roller, k.book);
        fx.code(QStringLiteral("Z"), QStringLiteral("一侧钢板防尘盖。"), k.fag, suffix, k.seal, k.ball, k.book);
        fx.code(QStringLiteral("2Z"), QStringLiteral("两侧钢板防尘盖，防尘盖不碰内圈。"), k.skf, suffix, k.seal, k.ball, k.book);
        CodeDatabase& db = fx.open();
        MeaningIndex index(db.connection(), db.keys());
        QCOMPARE(codesOf(findByMeaning(index, key, brandNamed(db, brandName))), codes);
    }

    // The index is built once; a change committed afterwards makes it stale, and the next build
    // finds the explanation by its new words and no longer finds a deleted code.
    void meaningIndexSeesLaterChanges()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        CodeDatabase& db = fx.open();
        MeaningIndex index(db.connection(), db.keys());
        QCOMPARE(codesOf(findByMeaning(index, QStringLiteral("防尘盖"))), (QStringList { "2Z", "ZZ" }));
        QVERIFY(index.isCurrent());
        auto update = db.connection().prepare(QStringLiteral("UPDATE t_suffixs SET descriptions = ? WHERE suffix_code = 'C3'"));
        update.bindText(1, fx.protect(QStringLiteral("游隙大，适合带防尘盖的高速轴承。")));
        update.step();
        QVERIFY(!index.isCurrent());
        db.connection().execute(QStringLiteral("DELETE FROM t_suffixs WHERE suffix_code = 'ZZ'"));
        QCOMPARE(codesOf(findByMeaning(index, QStringLiteral("防尘盖"))), (QStringList { "2Z", "C3", "C3" }));
        QVERIFY(index.isCurrent());
    }

    // However the ids lie (the index reads them in two ranges, in runs) and however short the
    // runs, every code is found once, in code order, and what the index holds of each code is
    // what a search by its spelling reads from the file.
    void meaningRowsAsByCode_data()
    {
        QTest::addColumn<QList<qint64>>("ids"); // of 2RS, E and HT, in that order; 0 leaves the code out
        QTest::addColumn<int>("runRows");
        const qint64 top = std::numeric_limits<qint64>::max();
        const struct
        {
            const char* name;
            QList<qint64> ids;
        } layouts[] = {
            { "both ends of a wide range", { qint64(1) << 40, 2, 1 } },
            { "neighbours", { 5, 4, 6 } },
            { "a single code", { 0, 3, 0 } },
            { "top of the range", { top, top - 1, top - 2 } },
            { "below zero", { -7, 0, 9 } },
        };
        for (const auto& layout : layouts) {
            for (const int runRows : { 1, 2, MeaningIndex::RunRows })
                QTest::addRow("%s, runs of %d", layout.name, runRows) << layout.ids << runRows;
        }
    }

    void meaningRowsAsByCode()
    {
        QFETCH(QList<qint64>, ids);
        QFETCH(int, runRows);
        Fixture fx;
        fx.create();
        const Kinds k(fx);
        const QString hot = QStringLiteral("耐高温，");
        const int made[] = {
            fx.code(QStringLiteral("2RS"), hot + QStringLiteral("密封圈。"), k.fag, QStringLiteral("后缀"), k.seal, k.ball, k.book),
            fx.code(QStringLiteral("E"), hot + QStringLiteral("加强型。"), k.fag, QStringLiteral("前缀"), k.other, k.roller, k.book),
            fx.code(QStringLiteral("HT"), hot + QStringLiteral("润滑脂。"), k.skf, QStringLiteral("后缀"), k.other, k.ball, k.book),
        };
        CodeDatabase& opened = fx.open();
        SqliteDatabase& db = opened.connection();
        // Out of the way first, so that no new id meets an old one.
        db.execute(QStringLiteral("UPDATE t_suffixs SET id_suffix = id_suffix + 1000000"));
        QStringList expected;
        for (int c = 0; c < 3; ++c) {
            auto move = db.prepare(ids[c] == 0
                    ? QStringLiteral("DELETE FROM t_suffixs WHERE id_suffix = ?3")
                    : QStringLiteral("UPDATE t_suffixs SET id_suffix = ?1, image_guid = ?2 WHERE id_suffix = ?3"));
            if (ids[c] != 0) {
                move.bindInt64(1, ids[c]);
                move.bindText(2, QUuid::createUuid().toString(QUuid::WithBraces).toUpper());
                expected << (QStringList { "2RS", "E", "HT" }).at(c);
            }
            move.bindInt64(3, made[c] + 1000000);
            move.step();
        }
        MeaningIndex index(db, opened.keys(), nullptr, runRows);
        const auto byMeaning = findByMeaning(index, QStringLiteral("耐高温"));
        QCOMPARE(codesOf(byMeaning), expected);
        for (const FoundCode& found : byMeaning) {
            QVERIFY(ids.contains(found.id));
            QVERIFY(!found.imageGuid.isEmpty());
            const auto byCode = CodeSearch(db).find(found.code, CodeSearch::Mode::Exact, std::nullopt);
            QCOMPARE(int(byCode.size()), 1);
            QCOMPARE(found.id, byCode[0].id);
            QCOMPARE(found.brand, byCode[0].brand);
            QCOMPARE(found.position, byCode[0].position);
            QCOMPARE(found.category, byCode[0].category);
            QCOMPARE(found.bearingType, byCode[0].bearingType);
            QCOMPARE(found.imageGuid, byCode[0].imageGuid);
        }
    }

    // A build that fails tells why at the next search, once; the next build starts afresh.
    void aFailedBuildIsReportedOnce()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        CodeDatabase& db = fx.open();
        db.connection().execute(QStringLiteral("ALTER TABLE t_suffix_type RENAME TO t_suffix_type_gone;"));
        MeaningIndex index(db.connection(), db.keys());
        bringUpToDate(index);
        try {
            index.find(QStringLiteral("防尘盖"), std::nullopt);
            QFAIL("the failed build went unreported");
        } catch (const SqliteError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("t_suffix_type")), qPrintable(error.message()));
        }
        QCOMPARE(int(index.find(QStringLiteral("防尘盖"), std::nullopt).size()), 0);
        QVERIFY(!index.isCurrent());
        db.connection().execute(QStringLiteral("ALTER TABLE t_suffix_type_gone RENAME TO t_suffix_type;"));
        QCOMPARE(codesOf(findByMeaning(index, QStringLiteral("防尘盖"))), (QStringList { "2Z", "ZZ" }));
    }

    // An index that goes while it builds ends its reading first: nothing holds the file after it.
    void anIndexGoneMidBuildLeavesTheFileFree()
    {
        Fixture fx;
        CodeDatabase& db = manyCodes(fx, 3000, QStringLiteral("耐高温。"));
        for (int round = 0; round < 5; ++round) {
            auto index = std::make_unique<MeaningIndex>(db.connection(), db.keys());
            index->start();
            QThread::msleep(round * 5);
            index.reset();
            // A connection of this program cannot get the file to itself while another reads.
            sqlite3_busy_timeout(db.connection().handle(), 0);
            db.connection().execute(QStringLiteral("BEGIN EXCLUSIVE; COMMIT;"));
        }
    }

    // Saving in this program while the index is read in the background neither fails nor waits
    // for the whole read; the search that follows finds every code, none twice.
    void savingWhileTheIndexBuilds()
    {
        Fixture fx;
        const int codes = 3000;
        CodeDatabase& db = manyCodes(fx, codes, QStringLiteral("耐高温的说明。"));
        for (int round = 0; round < 5; ++round) {
            MeaningIndex index(db.connection(), db.keys(), nullptr, 50);
            index.start();
            int writes = 0;
            try {
                // A write every few milliseconds, as a user could not; each waits for the readers.
                for (; index.isBuilding(); ++writes) {
                    db.setSetting(
                        QStringLiteral("PROMPT_BEFORE_EXIT"), writes % 2 ? QStringLiteral("-1") : QStringLiteral("0"));
                    QTest::qWait(1);
                }
            } catch (const AppError& e) {
                QFAIL(qPrintable(QStringLiteral("write %1 of round %2: %3").arg(writes).arg(round).arg(e.message())));
            }
            const auto found = findByMeaning(index, QStringLiteral("耐高温"));
            QSet<qint64> ids;
            for (const FoundCode& f : found)
                ids.insert(f.id);
            QCOMPARE(int(found.size()), codes);
            QCOMPARE(int(ids.size()), codes);
        }
    }

    // Two instances on one file: one builds its index while the other saves every 20 ms. No save
    // fails: the build's two connections read in step, so that between two runs the program holds
    // no lock on the file, and a save waits for one run at most. Read each at its own pace, the two
    // held the file between them for the whole read, and saves failed. The other instance gives up
    // after 300 ms here rather than the program's 3 s, in proportion to this small file.
    void anotherInstanceSavesWhileTheIndexBuilds()
    {
        Fixture fx;
        const int codes = 30000;
        CodeDatabase& db = manyCodes(fx, codes,
            QStringLiteral("两侧带接触式密封圈，耐高温，适用于有粉尘和水的场合；").repeated(8));
        QProcess other;
        other.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // Under Wine every lock goes through its server, and on a loaded machine a save has waited
        // past 300 ms (2 of 284); there the other instance waits as long as the program does.
        const QString patience = underWine() ? QStringLiteral("3000") : QStringLiteral("300");
        other.start(QCoreApplication::applicationFilePath(), { QLatin1String(SaveUntilStopped), fx.dir(), patience });
        QVERIFY(other.waitForReadyRead(60000));
        QCOMPARE(other.readLine().trimmed(), QByteArray("ready"));
        for (int round = 0; round < 3; ++round) {
            MeaningIndex index(db.connection(), db.keys());
            bringUpToDate(index);
            try {
                QCOMPARE(int(index.find(QStringLiteral("耐高温"), std::nullopt).size()), codes);
            } catch (const AppError& error) {
                QFAIL(qPrintable(QStringLiteral("build %1: %2").arg(round).arg(error.message())));
            }
        }
        QFile(fx.path(QStringLiteral("stop"))).open(QIODevice::WriteOnly);
        QVERIFY(other.waitForFinished(60000));
        const QStringList report = QString::fromUtf8(other.readAllStandardOutput()).trimmed().split(u' ');
        QVERIFY(report.size() >= 2);
        QVERIFY2(report[1] == QLatin1String("0"), qPrintable(QStringLiteral("%1 of %2 saves failed: %3")
                                                              .arg(report[1], report[0], report.mid(2).join(u' '))));
        QVERIFY(report[0].toInt() > 0);
    }
};

// QTEST_GUILESS_MAIN, and the other instance of the two-instance cases.
int main(int argc, char** argv)
{
    if (argc == 4 && qstrcmp(argv[1], SaveUntilStopped) == 0)
        return saveUntilStopped(argc, argv);
    QCoreApplication app(argc, argv);
    TestCodeSearch test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_codesearch.moc"
