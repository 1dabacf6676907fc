/*
 * Tests the code database from the connection up: opening with a password, settings, name lookups
 * and counts, image references, change times, dates and error messages. Each database test builds
 * its own file through the fixture, stores its rows, and then opens it as a CodeDatabase, so no
 * test depends on another. Where the effect of a write matters, the test reads the tables with its
 * own SQL instead of trusting the method under test. Several tests also ask SQLite whether the
 * connection is back in autocommit mode, which shows that a write, failed or not, left no
 * transaction open.
 */
#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/sqlite3_api.h"
#include "data/sqlitedatabase.h"
#include "decoder/designationdecoder.h"
#include "fixture.h"
#include "smalldisk.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>
#include <functional>

class TestCodeDatabase : public QObject
{
    Q_OBJECT

private slots:
    // Without a password the library reads and writes clear text; neither opening an existing
    // file nor creating one goes ahead, and nothing is written.
    void emptyPasswordIsRefused_data()
    {
        QTest::addColumn<bool>("creating");
        QTest::newRow("open the shipped file") << false;
        QTest::newRow("create a new file") << true;
    }

    void emptyPasswordIsRefused()
    {
        QFETCH(bool, creating);
        Fixture fx;
        fx.create();
        // The fixture's connection is closed first, so the file's bytes are settled and can be
        // compared before and after the refused open.
        fx.close();
        const QString path = fx.path(creating ? QStringLiteral("new.db") : QStringLiteral("Kelvarion.db"));
        QByteArray before;
        // For a new file there is nothing to read, so before stays empty and is not used later.
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            before = file.readAll();

        SqliteDatabase db;
        db.setDatabaseName(path);
        db.setPassword(QByteArray());
        if (creating)
            QVERIFY_THROWS_EXCEPTION(AppError, db.create());
        else
            QVERIFY_THROWS_EXCEPTION(AppError, db.open());
        QVERIFY(!db.isOpen());
        // The existing file must still be there, and the refused create() must not leave even an
        // empty file behind.
        QCOMPARE(QFileInfo::exists(path), !creating);
        if (!creating) {
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), before);
        }
    }

    void readSetting_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<bool>("fails");
        // Both -1 and 1 count as true and 0 as false; the words are accepted in either letter
        // case.
        QTest::newRow("-1") << QStringLiteral("-1") << true << false;
        QTest::newRow("1") << QStringLiteral("1") << true << false;
        QTest::newRow("0") << QStringLiteral("0") << false << false;
        QTest::newRow("TRUE") << QStringLiteral("TRUE") << true << false;
        QTest::newRow("false") << QStringLiteral("false") << false << false;
        // Text that is neither a number nor a truth word must raise an error instead of counting
        // as false. In the failing rows the expected column is not looked at.
        QTest::newRow("yes") << QStringLiteral("yes") << false << true;
        QTest::newRow("empty") << QString() << false << true;
    }

    void readSetting()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        QFETCH(bool, fails);
        Fixture fx;
        fx.create();
        // The value is stored before open(), so the CodeDatabase meets it as existing data.
        fx.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), stored);
        CodeDatabase& dm = fx.open();
        if (fails) {
            QVERIFY_THROWS_EXCEPTION(ConversionError, dm.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")));
        } else {
            QCOMPARE(dm.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")), expected);
        }
    }

    void missingSettingRaises()
    {
        Fixture fx;
        fx.create();
        CodeDatabase& dm = fx.open();
        // A missing key raises the same error as an unreadable value, so a caller cannot confuse
        // it with a setting that is switched off.
        QVERIFY_THROWS_EXCEPTION(ConversionError, dm.settingEnabled(QStringLiteral("NO_SUCH_KEY")));
    }

    void updateSetting()
    {
        Fixture fx;
        fx.create();
        CodeDatabase& dm = fx.open();
        // Written and read back both ways, since a single change could agree with the value
        // already stored.
        dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1"));
        QVERIFY(dm.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")));
        dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("0"));
        QVERIFY(!dm.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")));
        // A key without a row changes nothing and reports nothing; no row appears.
        dm.setSetting(QStringLiteral("NO_SUCH_KEY"), QStringLiteral("-1"));
        auto stmt = dm.connection().prepare(QStringLiteral("SELECT COUNT(*) FROM t_settings;"));
        stmt.step();
        // The fixture's settings table holds three rows; a fourth would mean that the write had
        // inserted the unknown key.
        QCOMPARE(stmt.columnInt(0), 3);
        // A non-zero answer means autocommit mode, that is, no transaction is open.
        QVERIFY(sqlite3_get_autocommit(dm.connection().handle()));
    }

    void failedWriteLeavesNoTransactionOpen()
    {
        Fixture fx;
        fx.create();
        // The first row of a new table gets id 1, which the clearImageGuid(1) calls below rely on.
        fx.code(
            QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, QStringLiteral("X"));
        CodeDatabase& dm = fx.open();
        // RAISE(ABORT) undoes the failing statement but leaves a surrounding transaction active. A
        // write that opened one must therefore roll it back itself, or the autocommit checks below
        // fail.
        dm.connection().execute(QStringLiteral("CREATE TRIGGER no_updates BEFORE UPDATE ON t_suffixs "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END;"
                                       "CREATE TRIGGER no_setting_updates BEFORE UPDATE ON t_settings "
                                       "BEGIN SELECT RAISE(ABORT, 'read only'); END;"));
        QVERIFY_THROWS_EXCEPTION(SqliteError, dm.clearImageGuid(1));
        QVERIFY(sqlite3_get_autocommit(dm.connection().handle()));
        QVERIFY_THROWS_EXCEPTION(
            SqliteError, dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1")));
        QVERIFY(sqlite3_get_autocommit(dm.connection().handle()));
        // Later writes still commit.
        dm.connection().execute(QStringLiteral("DROP TRIGGER no_updates;"));
        // Only the trigger on t_suffixs is gone, so this write can succeed. It would fail if the
        // earlier error had left the connection inside a transaction.
        dm.clearImageGuid(1);
        QVERIFY(sqlite3_get_autocommit(dm.connection().handle()));
    }

    void lookupsAndCounts()
    {
        Fixture fx;
        fx.create();
        const int skf = fx.brand(QStringLiteral("SKF"));
        const int ball = fx.productType(QStringLiteral("深沟球轴承"));
        const int seal = fx.suffixType(QStringLiteral("密封与防尘"));
        const int cat = fx.origin(QStringLiteral("SKF 型录"));
        // Both codes share the same brand, category, bearing type and source, so each of the four
        // counts must be 2.
        fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), skf, QStringLiteral("后缀"), seal, ball, cat);
        fx.code(QStringLiteral("2RS1"), QStringLiteral("密封圈"), skf, QStringLiteral("后缀"), seal, ball, cat);
        CodeDatabase& dm = fx.open();
        QCOMPARE(dm.brandName(skf), QStringLiteral("SKF"));
        QCOMPARE(dm.bearingTypeName(ball), QStringLiteral("深沟球轴承"));
        QCOMPARE(dm.categoryName(seal), QStringLiteral("密封与防尘"));
        QCOMPARE(dm.sourceName(cat), QStringLiteral("SKF 型录"));
        QCOMPARE(dm.brandCodeCount(skf), 2);
        QCOMPARE(dm.bearingTypeCodeCount(ball), 2);
        QCOMPARE(dm.categoryCodeCount(seal), 2);
        QCOMPARE(dm.sourceCodeCount(cat), 2);
        // Identifiers without a row.
        QCOMPARE(dm.brandName(999), QString());
        // Unknown, negative and zero ids all give an empty name and a count of 0; none of them is
        // an error.
        QCOMPARE(dm.bearingTypeName(999), QString());
        QCOMPARE(dm.categoryName(-1), QString());
        QCOMPARE(dm.sourceName(0), QString());
        QCOMPARE(dm.brandCodeCount(999), 0);
        QCOMPARE(dm.sourceCodeCount(999), 0);
    }

    // The one brand list of every brand drop-down, in name order, and the one lookup of a typed
    // brand name, which --decode, --equivalents and the decoder share.
    void brandListAndLookup_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found"); // empty: no brand
        QTest::newRow("as written") << "NSK"
                                    << "NSK";
        QTest::newRow("letter case") << "skf"
                                     << "SKF";
        QTest::newRow("blanks around the typed name") << "  fag "
                                                      << "FAG";
        // Blanks are ignored for matching only: typing KOYO finds the brand, and its name comes
        // back as stored, blanks included.
        QTest::newRow("blanks around the stored name") << "KOYO"
                                                       << " KOYO ";
        QTest::newRow("Chinese name") << "旧国标"
                                      << "旧国标";
        // The whole name has to match, so SK does not find SKF.
        QTest::newRow("part of a name") << "SK" << QString();
        QTest::newRow("nothing typed") << "" << QString();
    }

    void brandListAndLookup()
    {
        QFETCH(QString, typed);
        QFETCH(QString, found);
        Fixture fx;
        fx.create();
        // Stored out of name order, so the sorted list below cannot come from insertion order.
        for (const char* name : { "SKF", "NSK", " KOYO ", "FAG", "旧国标" })
            fx.brand(QString::fromUtf8(name));
        CodeDatabase& dm = fx.open();
        QStringList names;
        for (const BrandEntry& brand : dm.brands()) {
            // Ties the list to the single lookup: an entry's id must lead back to the same name.
            QCOMPARE(dm.brandName(brand.id), brand.name);
            names << brand.name;
        }
        // The stored blank takes part in the sorting and puts " KOYO " first; the Chinese name
        // follows the Latin ones.
        QCOMPARE(names, (QStringList { " KOYO ", "FAG", "NSK", "SKF", "旧国标" }));
        const std::optional<BrandEntry> brand = CodeDatabase::findBrand(dm.brands(), typed);
        QCOMPARE(brand ? brand->name : QString(), found);
        // The decoder's lookup must reach the same brand as findBrand(), with -1 standing for no
        // match where findBrand() gives an empty optional.
        QCOMPARE(Decoder::DesignationDecoder::brandIdByName(dm.connection(), typed), brand ? brand->id : -1);
    }

    void companyAndVersion()
    {
        Fixture fx;
        fx.create();
        CodeDatabase& dm = fx.open();
        QCOMPARE(dm.companyName(), QStringLiteral("Tarnwick 轴承技术资料"));
        QCOMPARE(dm.phone(), QStringLiteral("0571-88000000"));
        QCOMPARE(dm.qqNumber(), QStringLiteral("800012345"));
        QCOMPARE(dm.email(), QStringLiteral("support@tarnwick.example"));
        QCOMPARE(dm.website(), QStringLiteral("https://www.tarnwick.example"));
        QCOMPARE(dm.releaseDate(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));

        // Two kinds of missing company data follow: a row whose name is NULL, then no row at all.
        // Both must read as empty text.
        dm.connection().execute(QStringLiteral("DELETE FROM t_company; INSERT INTO t_company (company_name) VALUES (NULL);"));
        QCOMPARE(dm.companyName(), QString());
        dm.connection().execute(QStringLiteral("DELETE FROM t_company;"));
        QCOMPARE(dm.companyName(), QString());
        QCOMPARE(dm.website(), QString());
    }

    void lastChangeTime()
    {
        Fixture fx;
        fx.create();
        CodeDatabase& dm = fx.open();
        // With no codes stored there is no latest change, and the answer is empty text.
        QCOMPARE(dm.lastUpdateTime(), QString());
        for (int k = 0; k < 3; ++k)
            fx.rawCode({ QStringLiteral("C%1").arg(k), QString(), 1, QStringLiteral("后缀"), 1, 1, 1, {}, {} });
        // No change times yet: NULLs only.
        QCOMPARE(dm.lastUpdateTime(), QString());
        // The third row keeps its NULL, which must not hide the later of the two times.
        dm.connection().execute(QStringLiteral("UPDATE t_suffixs SET update_time='2024-01-02 03:04:05' WHERE id_suffix=1;"
                                       "UPDATE t_suffixs SET update_time='2025-06-07 08:09:10' WHERE id_suffix=2;"));
        // Stored times are UTC and are shown in local time. SQLite computes the expected text, so
        // the test holds in any time zone; at UTC+8, for instance, 08:09:10 becomes 16:09:10.
        auto expected = dm.connection().prepare(QStringLiteral("SELECT datetime('2025-06-07 08:09:10','localtime');"));
        expected.step();
        QCOMPARE(dm.lastUpdateTime(), expected.columnText(0));
    }

    void delImageGuidStoresEmptyText()
    {
        Fixture fx;
        fx.create();
        const int id = fx.code(
            QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, CodeDatabase::newGuid());
        CodeDatabase& dm = fx.open();
        dm.clearImageGuid(id);
        // NULL and empty text both compare equal to QString(), so the query asks for IS NULL
        // separately to show that an empty string was stored.
        auto stmt = dm.connection().prepare(QStringLiteral("SELECT image_guid IS NULL, image_guid FROM t_suffixs;"));
        QCOMPARE(stmt.step(), SqliteRowAvailable);
        QCOMPARE(stmt.columnInt(0), 0);
        QCOMPARE(stmt.columnText(1), QString());
    }

    // Record ids are 64-bit: an id past 2^32 must not reach record 1.
    void delImageGuidBeyond32Bits()
    {
        Fixture fx;
        fx.create();
        const QString guid = CodeDatabase::newGuid();
        fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1, guid);
        // 2^32 + 1 is 4294967297, whose low 32 bits are 1. Cut down to 32 bits, the id would point
        // at the first record.
        const qint64 far = (qint64(1) << 32) + 1;
        fx.exec(QStringLiteral("INSERT INTO t_suffixs (id_suffix, suffix_code, image_guid) VALUES (%1, 'ZZ', '%2');")
                    .arg(far)
                    .arg(guid));
        CodeDatabase& dm = fx.open();
        dm.clearImageGuid(far);
        // Ordered by id, so record 1 comes first and must still have its image reference; the far
        // record comes second and must have lost it.
        auto stmt
            = dm.connection().prepare(QStringLiteral("SELECT id_suffix, image_guid FROM t_suffixs ORDER BY id_suffix;"));
        QCOMPARE(stmt.step(), SqliteRowAvailable);
        QCOMPARE(stmt.columnInt64(0), qint64(1));
        QCOMPARE(stmt.columnText(1), guid);
        QCOMPARE(stmt.step(), SqliteRowAvailable);
        QCOMPARE(stmt.columnInt64(0), far);
        QCOMPARE(stmt.columnText(1), QString());
    }

    // A failure of the file itself reaches the user as one Chinese line naming the file and the
    // cause, above the library's own text; other failures keep the library's text alone.
    void fileFaultMessages_data()
    {
        // An empty cause means that the library's text must stand alone as the whole message. An
        // empty libraryText means that the second line is not compared.
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("cause");
        QTest::addColumn<QString>("libraryText");
        QTest::newRow("locked by another program")
            << "locked" << QStringLiteral("正被其他程序锁定") << QStringLiteral("database is locked");
        QTest::newRow("read-only") << "readonly" << QStringLiteral("是只读的")
                                   << QStringLiteral("attempt to write a readonly database");
        QTest::newRow("disk full") << "full" << QStringLiteral("磁盘已满")
                                   << QStringLiteral("database or disk is full");
        QTest::newRow("damaged page") << "damaged" << QStringLiteral("已损坏") << QString();
        QTest::newRow("missing table, not the file's fault")
            << "notable" << QString() << QStringLiteral("no such table: t_version");
    }

    void fileFaultMessages()
    {
        QFETCH(QString, fault);
        QFETCH(QString, cause);
        QFETCH(QString, libraryText);
        Fixture fx;
        fx.create();
        fx.code(QStringLiteral("2Z"), QStringLiteral("防尘盖"), 1, QStringLiteral("后缀"), 1, 1, 1);
        qint64 codePage = 0;
        {
            // The table's first page is looked up while the fixture's own connection is in use.
            // The inner block ends the statement before the database is opened for the test.
            auto stmt = fx.db().prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='t_suffixs';"));
            stmt.step();
            codePage = stmt.columnInt64(0);
        }
        CodeDatabase& dm = fx.open();
        const QString db = fx.path(QStringLiteral("Kelvarion.db"));
        // Declared outside the branches so that the second connection, and with it the lock, lasts
        // until the test ends.
        SqliteDatabase other;
        // The action expected to fail. By default it is a read of the version table; faults that
        // need a write or another table replace it.
        std::function<void()> use = [&] { dm.releaseDate(); };
        if (fault == QLatin1String("locked")) {
            other.setDatabaseName(db);
            other.setPassword(fx.keys.databasePassword.toLatin1());
            other.open();
            // An exclusive transaction keeps the other connection from reading too, so the default
            // action is enough to meet the lock.
            other.execute(QStringLiteral("BEGIN EXCLUSIVE;"));
        } else if (fault == QLatin1String("readonly")) {
            // query_only makes SQLite refuse writes on this connection with its read-only error,
            // without touching the file's permissions.
            dm.connection().execute(QStringLiteral("PRAGMA query_only = 1;"));
            use = [&] { dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1")); };
        } else if (fault == QLatin1String("full")) {
            dm.connection().execute(QStringLiteral("PRAGMA max_page_count = 1;")); // clamps to the pages in use
            // 100000 characters need about 98 pages of 1024 bytes, while the database may not grow
            // beyond the pages it has.
            use = [&] { dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QString(100000, u'x')); };
        } else if (fault == QLatin1String("damaged")) {
            QFile file(db);
            QVERIFY(file.open(QIODevice::ReadWrite));
            // Pages count from 1, so page n starts at (n - 1) × 1024; for page 5 the byte changed
            // is at 4096 + 700 = 4796.
            QVERIFY(file.seek((codePage - 1) * 1024 + 700));
            // peek() leaves the file position alone, so the write below replaces the very byte
            // that was read. XOR with a non-zero value is certain to change it.
            const char byte = file.peek(1).at(0);
            file.write(QByteArray(1, char(byte ^ 0x5a)));
            file.close();
            // Finding the last change time reads t_suffixs, the table whose page was just damaged.
            use = [&] { dm.lastUpdateTime(); };
        } else if (fault == QLatin1String("notable")) {
            // The file itself is sound here, so the message must not blame it.
            dm.connection().execute(QStringLiteral("DROP TABLE t_version;"));
        }
        QString message;
        try {
            // If nothing is thrown, QFAIL ends the test; otherwise the empty message would be
            // compared below and hide the real reason.
            use();
            QFAIL("no failure");
        } catch (const SqliteError& error) {
            message = error.message();
        }
        if (cause.isEmpty()) {
            QCOMPARE(message, libraryText);
            return;
        }
        // The two lines are joined by a carriage return: first the Chinese line with cause and
        // path, then the library's text.
        const QStringList lines = message.split(QChar(u'\r'));
        QCOMPARE(lines.size(), 2);
        QVERIFY2(lines[0].contains(cause), qPrintable(message));
        // The path is compared in the platform's own notation, as the message shows it to the
        // user.
        QVERIFY2(lines[0].contains(QDir::toNativeSeparators(db)), qPrintable(message));
        if (!libraryText.isEmpty())
            QCOMPARE(lines[1], libraryText);
        // After a file fault, too, the connection must not be left inside a transaction.
        QVERIFY(sqlite3_get_autocommit(dm.connection().handle()));
    }

    // A database on a read-only file system still opens for looking up; a change says why it
    // cannot be saved in Chinese, not only in the library's words.
    void readOnlyFileSystem()
    {
        SmallDisk disk(4096);
        // Where the small disk cannot be mounted the test is skipped with the reason, not failed.
        if (!disk.isMounted())
            QSKIP(qPrintable(disk.reason()));
        Fixture fx;
        fx.create();
        // Closed before copying, so that the copy is taken from a finished file.
        fx.close();
        for (const char* name : { "Kelvarion.db", "deployment.ini" })
            QVERIFY(QFile::copy(fx.path(QLatin1String(name)), disk.filePath(QLatin1String(name))));
        // The copies have to be in place before this step, since nothing can be written to the
        // disk afterwards.
        QVERIFY(disk.remountReadOnly());
        CodeDatabase dm(disk.path());
        // Opening and reading must work without any write to the disk.
        QCOMPARE(dm.settingEnabled(QStringLiteral("PROMPT_BEFORE_EXIT")), false);
        try {
            dm.setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1"));
            QFAIL("a read-only file system took a write");
        } catch (const SqliteError& error) {
            // Only the part before the first carriage return is checked, because the Chinese cause
            // and the path belong there; the library's own words follow it.
            const QString first = error.message().section(u'\r', 0, 0);
            QVERIFY2(first.contains(QStringLiteral("只读")), qPrintable(error.message()));
            QVERIFY2(first.contains(QDir::toNativeSeparators(disk.filePath(QStringLiteral("Kelvarion.db")))),
                qPrintable(error.message()));
        }
    }

    void convertDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("expected");
        // The year comes first; dashes and slashes may be mixed, and month and day may have one
        // digit. An invalid QDate in the expected column means that parsing must throw.
        QTest::newRow("dashes") << QStringLiteral("2023-06-06") << QDate(2023, 6, 6);
        QTest::newRow("slashes") << QStringLiteral("2023/06/06") << QDate(2023, 6, 6);
        QTest::newRow("short") << QStringLiteral("2023/6/6") << QDate(2023, 6, 6);
        QTest::newRow("mixed") << QStringLiteral("2024-2/29") << QDate(2024, 2, 29);
        // The day has to exist in the calendar: 30 February is refused, while 29 February 2024
        // above passes because 2024 is a leap year.
        QTest::newRow("no such day") << QStringLiteral("2023-02-30") << QDate();
        QTest::newRow("empty") << QString() << QDate();
        QTest::newRow("day first") << QStringLiteral("06-06-2023") << QDate();
        // The whole text must be a date; a time after it is refused, not ignored.
        QTest::newRow("time after") << QStringLiteral("2023-06-06 10:00") << QDate();
    }

    void convertDate()
    {
        QFETCH(QString, text);
        QFETCH(QDate, expected);
        if (expected.isValid())
            QCOMPARE(CodeDatabase::parseDate(text), expected);
        else
            QVERIFY_THROWS_EXCEPTION(ConversionError, CodeDatabase::parseDate(text));
    }

    void generateGuid()
    {
        const QString a = CodeDatabase::newGuid();
        const QString b = CodeDatabase::newGuid();
        // 32 hexadecimal digits and 4 hyphens make 36 characters, which leaves no room for the
        // braces Qt puts around a GUID by default.
        QCOMPARE(a.size(), 36);
        // Groups of 8, 4, 4, 4 and 12 digits put the hyphens at positions 8, 13, 18 and 23.
        for (int pos : { 8, 13, 18, 23 })
            QCOMPARE(a.at(pos), QLatin1Char('-'));
        QVERIFY(!a.contains(QLatin1Char('{')) && !a.contains(QLatin1Char('}')));
        QCOMPARE(a, a.toUpper());
        QVERIFY(a != b);
    }

    void columnsWithoutRow()
    {
        Fixture fx;
        fx.create();
        CodeDatabase& dm = fx.open();
        // No brand has been stored, so the query is valid but has no row.
        auto stmt = dm.connection().prepare(QStringLiteral("SELECT brand, id_brand FROM t_brands WHERE id_brand = 1;"));
        // Reading a column before the first step, or after the last row, must give empty text or 0
        // and not fail.
        QCOMPARE(stmt.columnText(0), QString());
        // 101 is SQLITE_DONE: the statement finished without giving a row.
        QCOMPARE(stmt.step(), 101);
        QCOMPARE(stmt.columnText(0), QString());
        QCOMPARE(stmt.columnInt64(1), 0);
        // An error in the SQL shows up at prepare(), before any step.
        QVERIFY_THROWS_EXCEPTION(SqliteError, dm.connection().prepare(QStringLiteral("SELECT nothing FROM nowhere;")));
    }

    void lastInsertRowId()
    {
        Fixture fx;
        fx.create();
        const int a = fx.brand(QStringLiteral("SKF"));
        const int b = fx.brand(QStringLiteral("FAG"));
        // brand() returns the id of the row it has just inserted, so two inserts in a row give
        // neighbouring ids.
        QCOMPARE(b, a + 1);
        // Names are unique per reference table.
        QVERIFY_THROWS_EXCEPTION(SqliteError, fx.brand(QStringLiteral("SKF")));
    }
};

// As the Q_OBJECT class lives in this .cpp file, its moc output is included below, after the class
// is complete.
KELVARION_TEST_MAIN(TestCodeDatabase)
#include "test_codedatabase.moc"
