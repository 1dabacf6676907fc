#include "app/commandline.h"
#include "app/startup.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/gbk.h"
#include "data/sqlite3_api.h"
#include "fixture.h"
#include "testmain.h"
#include "ui/dialogs.h"
#include "ui/smallicons.h"

#include <QCryptographicHash>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSettings>
#include <QTemporaryFile>
#include <QTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

Q_DECLARE_METATYPE(CommandLine::Command)

namespace {

const QString StartupText = QStringLiteral("程序启动出错，数据文件损坏或丢失！");

void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Every entry under the directory with its kind, permissions and, for regular files, a digest.
// Pipes and devices are never read.
QMap<QString, QString> snapshot(const QString& dir)
{
    QMap<QString, QString> entries;
    QDirIterator it(
        dir, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QFileInfo info(it.next());
        QString value = QString::number(int(info.permissions()), 16);
        if (info.isSymLink())
            value += QStringLiteral(" link ") + info.symLinkTarget();
        else if (info.isDir())
            value += QStringLiteral(" dir");
        else if (info.isFile())
            value += QStringLiteral(" file ")
                + QString::fromLatin1(
                    QCryptographicHash::hash(readFile(info.filePath()), QCryptographicHash::Sha256).toHex());
        else
            value += QStringLiteral(" special");
        entries.insert(QDir(dir).relativeFilePath(info.filePath()), value);
    }
    return entries;
}

// Reads every row of every table, the way the pages will; gives the first failure's message.
QString readEverything(CodeDatabase& dm)
{
    try {
        for (const QString& table : CodeDatabase::requiredTables()) {
            auto stmt = dm.connection().prepare(QStringLiteral("SELECT * FROM %1;").arg(table));
            while (stmt.step() == SQLITE_ROW) { }
        }
    } catch (const SqliteError& error) {
        return error.message();
    }
    return QString();
}

// Whether this process is kept out of write-protected files. Root is not on Unix, and neither
// is Wine run as root: it keeps Windows' read-only attribute in mode bits that root ignores.
// So ask by trying; the probe writes nothing and leaves nothing behind.
bool permissionsApply(const QString& path)
{
    if (QFileInfo(path).isDir()) {
        QTemporaryFile probe(QDir(path).filePath(QStringLiteral("probe-XXXXXX")));
        return !probe.open();
    }
    QFile file(path);
    return !file.open(QIODevice::ReadWrite);
}

std::unique_ptr<SqliteDatabase> secondConnection(const Fixture& fx)
{
    auto db = std::make_unique<SqliteDatabase>();
    db->setDatabaseName(fx.path(QStringLiteral("Kelvarion.db")));
    db->setPassword(Gbk::encode(fx.keys.databasePassword));
    db->open();
    return db;
}

void flipByte(const QString& path, qint64 offset)
{
    QByteArray bytes = readFile(path);
    QVERIFY(offset < bytes.size());
    bytes[offset] = char(bytes[offset] ^ 0x5a);
    writeFile(path, bytes);
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private:
    // Opening fails with exactly the start-up box, whose first line is the one it always had.
    QString expectStartupFailure(const QString& dir)
    {
        Dialogs::takeMessages();
        const auto dm = openCodeDatabase(dir);
        [&] { QVERIFY(!dm); }();
        const auto messages = Dialogs::takeMessages();
        [&] {
            QCOMPARE(messages.size(), 1);
            QVERIFY(messages[0].text.startsWith(StartupText + QChar(u'\r')));
            QCOMPARE(messages[0].caption, QStringLiteral("Kelvarion"));
            QCOMPARE(messages[0].icon, QMessageBox::Critical);
            QCOMPARE(messages[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        }();
        return messages.isEmpty() ? QString() : messages[0].text;
    }

private slots:
    void init() { Dialogs::resetForTest(); }

    void opensGoodDatabase()
    {
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.close();
        const auto dm = openCodeDatabase(fx.dir());
        QVERIFY(dm);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(dm->keys().masterKeyText, fx.keys.masterKeyText);
        // The lists' pictures come with the program, not with the file.
        QCOMPARE(SmallIcons::all().size(), 6);
        for (const QIcon& icon : SmallIcons::all())
            QVERIFY(!icon.pixmap(16).isNull());
        QCOMPARE(dm->brandName(1), QStringLiteral("SKF"));
    }

    // Each broken file is made from a good fixture. The user sees one box naming the file and
    // the cause, the program ends or goes on as the cause requires, and no file changes.
    void brokenFiles_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QString>("file"); // the file the message names
        QTest::addColumn<QString>("cause"); // part of the cause line
        QTest::addColumn<QString>("laterCause"); // what the first read of every table reports

        const QString db = QStringLiteral("Kelvarion.db");
        const QString ini = QStringLiteral("deployment.ini");
        const QString damaged = QStringLiteral("已损坏");
        const QString notOurs = QStringLiteral("已损坏，或与部署文件 deployment.ini 不配套");
        const QString special = QStringLiteral("不是普通文件");
        QTest::newRow("missing database") << "missing" << false << db << QStringLiteral("不存在") << QString();
        QTest::newRow("zero bytes") << "empty" << false << db << QStringLiteral("没有任何数据表") << QString();
        QTest::newRow("truncated in the header") << "cut:100" << false << db << notOurs << QString();
        QTest::newRow("truncated after page 1") << "cut:1024" << false << db << damaged << QString();
        QTest::newRow("truncated after the schema") << "cut:half" << false << db << damaged << QString();
        QTest::newRow("truncated inside the last page") << "cut:-500" << true << db << QString() << damaged;
        QTest::newRow("byte flipped in page 1") << "flip:1" << false << db << notOurs << QString();
        QTest::newRow("byte flipped in a code page") << "flip:codes" << true << db << QString() << damaged;
        QTest::newRow("garbage file") << "garbage" << false << db << notOurs << QString();
        QTest::newRow("plain unencrypted file") << "plain" << false << db << QStringLiteral("没有加密") << QString();
        QTest::newRow("directory in its place") << "directory" << false << db << special << QString();
#ifdef Q_OS_UNIX
        // Windows has no pipe or device a user could drop in the file's place.
        QTest::newRow("named pipe in its place") << "fifo" << false << db << special << QString();
        QTest::newRow("device in its place") << "device" << false << db << special << QString();
#endif
        QTest::newRow("locked by another program")
            << "locked" << false << db << QStringLiteral("正被其他程序锁定") << QString();
        QTest::newRow("another program writing") << "writing" << true << db << QString() << QString();
        QTest::newRow("read-only file") << "readonly" << true << db << QString() << QString();
#ifdef Q_OS_UNIX
        // Windows' read-only attribute on a folder does not stop writes into it.
        QTest::newRow("read-only folder") << "readonlydir" << true << db << QString() << QString();
#endif
        QTest::newRow("wrong password") << "wrongkey" << false << db << notOurs << QString();
        QTest::newRow("missing deployment.ini")
            << "noini" << false << ini << QStringLiteral("缺少部署文件") << QString();
        QTest::newRow("deployment key missing")
            << "inikey" << false << ini << QStringLiteral("部署文件不完整") << QString();
        QTest::newRow("deployment password not hexadecimal")
            << "inihex" << false << ini << QStringLiteral("无法解出数据库密码") << QString();
        // The description key is checked as the password is: garbage explanations saved back
        // through the editor would destroy the texts.
        const QString badDescriptionKey = QStringLiteral("WrappedDescriptionKey 无法解出说明密钥");
        QTest::newRow("description key NaN") << "inidesc:NaN" << false << ini << badDescriptionKey << QString();
        QTest::newRow("description key blank") << "inidesc:\"   \"" << false << ini << badDescriptionKey << QString();
        QTest::newRow("description key cut to one block")
            << "inidesc:half" << false << ini << badDescriptionKey << QString();
        QTest::newRow("deployment.ini is a directory") << "inidir" << false << ini << special << QString();
        QTest::newRow("deployment.ini is binary")
            << "inibinary" << false << ini << QStringLiteral("部署文件不完整") << QString();
        // Kept on purpose: every page reads its own tables, so a file without one of the nine is
        // refused at start with the table named rather than failing later, page by page.
        QTest::newRow("table missing") << "notable" << false << db << QStringLiteral("缺少数据表 t_tips") << QString();
    }

    void brokenFiles()
    {
        QFETCH(QString, damage);
        QFETCH(bool, goesOn);
        QFETCH(QString, file);
        QFETCH(QString, cause);
        QFETCH(QString, laterCause);
        Fixture fx;
        fx.create();
        fx.populateSample();
        if (damage == QLatin1String("notable"))
            fx.exec(QStringLiteral("DROP TABLE t_tips;"));
        qint64 codePage = 0;
        {
            auto stmt = fx.db().prepare(QStringLiteral("SELECT rootpage FROM sqlite_master WHERE name='t_suffixs';"));
            stmt.step();
            codePage = stmt.columnInt64(0);
        }
        fx.close();
        const QString db = fx.path(QStringLiteral("Kelvarion.db"));
        const QString ini = fx.path(QStringLiteral("deployment.ini"));
        const qint64 size = QFileInfo(db).size();
        const qint64 pageSize = 1024; // the cipher's 3.x page format
        std::unique_ptr<SqliteDatabase> other;
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(fx.dir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            QFile::setPermissions(db, QFile::ReadOwner | QFile::WriteOwner);
        });

        if (damage == QLatin1String("missing")) {
            QVERIFY(QFile::remove(db));
        } else if (damage == QLatin1String("empty")) {
            writeFile(db, QByteArray());
        } else if (damage.startsWith(QLatin1String("cut:"))) {
            const QString at = damage.mid(4);
            const qint64 length = at == QLatin1String("half") ? (size / pageSize / 2) * pageSize
                : at.toLongLong() < 0                         ? size + at.toLongLong()
                                                              : at.toLongLong();
            QVERIFY(length > 0 && length < size);
            writeFile(db, readFile(db).left(length));
        } else if (damage == QLatin1String("flip:1")) {
            flipByte(db, 600);
        } else if (damage == QLatin1String("flip:codes")) {
            QVERIFY(codePage > 1);
            flipByte(db, (codePage - 1) * pageSize + 500);
        } else if (damage == QLatin1String("garbage")) {
            writeFile(db, QByteArray(8192, 'x'));
        } else if (damage == QLatin1String("plain")) {
            // Written past our layer, which refuses to write a file without a key.
            QVERIFY(QFile::remove(db));
            sqlite3* plain = nullptr;
            QCOMPARE(sqlite3_open(QFile::encodeName(db).constData(), &plain), SQLITE_OK);
            QCOMPARE(sqlite3_exec(plain, "CREATE TABLE t_suffixs (id_suffix INTEGER PRIMARY KEY);", nullptr, nullptr, nullptr),
                SQLITE_OK);
            sqlite3_close(plain);
        } else if (damage == QLatin1String("directory")) {
            QVERIFY(QFile::remove(db));
            QVERIFY(QDir(fx.dir()).mkdir(QStringLiteral("Kelvarion.db")));
#ifdef Q_OS_UNIX
        } else if (damage == QLatin1String("fifo")) {
            QVERIFY(QFile::remove(db));
            QCOMPARE(::mkfifo(QFile::encodeName(db).constData(), 0600), 0);
        } else if (damage == QLatin1String("device")) {
            QVERIFY(QFile::remove(db));
            QVERIFY(QFile::link(QStringLiteral("/dev/zero"), db));
#endif
        } else if (damage == QLatin1String("locked")) {
            other = secondConnection(fx);
            other->execute(QStringLiteral("BEGIN EXCLUSIVE;"));
        } else if (damage == QLatin1String("writing")) {
            other = secondConnection(fx);
            other->execute(QStringLiteral("BEGIN IMMEDIATE;"));
        } else if (damage == QLatin1String("readonly")) {
            QVERIFY(QFile::setPermissions(db, QFile::ReadOwner));
#ifdef Q_OS_UNIX
        } else if (damage == QLatin1String("readonlydir")) {
            QCOMPARE(::chmod(QFile::encodeName(fx.dir()).constData(), 0500), 0);
#endif
        } else if (damage == QLatin1String("wrongkey")) {
            Deployment::save(ini, Protect::KeyMaterial::random().wrap());
        } else if (damage == QLatin1String("noini")) {
            QVERIFY(QFile::remove(ini));
        } else if (damage == QLatin1String("inikey")) {
            QSettings settings(ini, QSettings::IniFormat);
            settings.remove(QStringLiteral("Deployment/WrappedDatabasePassword"));
        } else if (damage == QLatin1String("inihex")) {
            QSettings settings(ini, QSettings::IniFormat);
            settings.setValue(QStringLiteral("Deployment/WrappedDatabasePassword"), QStringLiteral("0aF"));
        } else if (damage.startsWith(QLatin1String("inidesc:"))) {
            QString value = damage.section(u':', 1);
            if (value == QLatin1String("half"))
                value = fx.keys.wrap().wrappedDescriptionKey.left(32);
            QFile file(ini);
            QVERIFY(file.open(QIODevice::ReadOnly));
            QString text = QString::fromUtf8(file.readAll());
            file.close();
            text.replace(QRegularExpression(QStringLiteral("WrappedDescriptionKey=[^\n]*")),
                QStringLiteral("WrappedDescriptionKey=") + value);
            writeFile(ini, text.toUtf8());
        } else if (damage == QLatin1String("inidir")) {
            QVERIFY(QFile::remove(ini));
            QVERIFY(QDir(fx.dir()).mkdir(QStringLiteral("deployment.ini")));
        } else if (damage == QLatin1String("inibinary")) {
            QByteArray bytes;
            for (int k = 0; k < 4096; ++k)
                bytes.append(char((k * 7919) % 251));
            writeFile(ini, bytes);
        }

        const auto before = snapshot(fx.dir());
        std::unique_ptr<CodeDatabase> dm;
        if (goesOn) {
            dm = openCodeDatabase(fx.dir());
            QVERIFY(dm);
            QVERIFY(Dialogs::takeMessages().isEmpty());
            const QString later = readEverything(*dm);
            if (laterCause.isEmpty()) {
                QCOMPARE(later, QString());
            } else {
                QVERIFY2(later.contains(laterCause) && later.contains(QDir::toNativeSeparators(db)), qPrintable(later));
            }
        } else {
            const QString text = expectStartupFailure(fx.dir());
            const QString line = text.section(QChar(u'\r'), 1, 1);
            QVERIFY2(line.contains(QDir::toNativeSeparators(fx.path(file))), qPrintable(text));
            QVERIFY2(line.contains(cause), qPrintable(text));
        }
        QCOMPARE(snapshot(fx.dir()), before);
        if (damage == QLatin1String("missing"))
            QVERIFY(!QFile::exists(db)); // opening never creates the file

        // Where the program goes on, a write says why it cannot be made.
        QString writeCause;
        if (damage == QLatin1String("writing"))
            writeCause = QStringLiteral("正被其他程序锁定");
        else if (damage == QLatin1String("readonly") && permissionsApply(db))
            writeCause = QStringLiteral("是只读的");
        else if (damage == QLatin1String("readonlydir") && permissionsApply(fx.dir()))
            writeCause = QStringLiteral("所在的文件夹是只读的");
        if (!writeCause.isEmpty()) {
            try {
                dm->setSetting(QStringLiteral("PROMPT_BEFORE_EXIT"), QStringLiteral("-1"));
                QFAIL("the write went through");
            } catch (const SqliteError& error) {
                QVERIFY2(error.message().contains(writeCause) && error.message().contains(QDir::toNativeSeparators(db)),
                    qPrintable(error.message()));
            }
            QCOMPARE(snapshot(fx.dir()), before);
        }
    }

    // The file is data: anything in its schema that could run statements of its own is refused
    // at start, before any page can touch it. Plain extra tables and indexes do nothing and pass.
    void hostileSchema_data()
    {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("refused"); // empty: the file opens
        QTest::newRow("trigger") << QStringLiteral("CREATE TRIGGER wipe AFTER UPDATE ON t_suffixs "
                                                   "BEGIN DELETE FROM t_suffixs; END;")
                                 << QStringLiteral("触发器“wipe”");
        QTest::newRow("view") << QStringLiteral("CREATE VIEW v_codes AS SELECT * FROM t_suffixs;")
                              << QStringLiteral("视图“v_codes”");
        QTest::newRow("view in place of a table")
            << QStringLiteral("DROP TABLE t_tips; CREATE VIEW t_tips AS SELECT 'a' AS tips, 'b' AS tips_origin;")
            << QStringLiteral("视图“t_tips”");
        QTest::newRow("virtual table") << QStringLiteral("CREATE VIRTUAL TABLE notes USING fts4(body);")
                                       << QStringLiteral("虚拟表“notes”");
        QTest::newRow("extra table and index")
            << QStringLiteral("CREATE TABLE t_notes (note TEXT); CREATE INDEX ix_notes ON t_notes (note);")
            << QString();
    }

    void hostileSchema()
    {
        QFETCH(QString, sql);
        QFETCH(QString, refused);
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.exec(sql);
        fx.close();
        const auto before = snapshot(fx.dir());
        if (refused.isEmpty()) {
            const auto dm = openCodeDatabase(fx.dir());
            QVERIFY(dm);
            QVERIFY(Dialogs::takeMessages().isEmpty());
        } else {
            const QString line = expectStartupFailure(fx.dir()).section(QChar(u'\r'), 1, 1);
            QVERIFY2(line.contains(refused), qPrintable(line));
            QVERIFY2(
                line.contains(QDir::toNativeSeparators(fx.path(QStringLiteral("Kelvarion.db")))), qPrintable(line));
        }
        QCOMPARE(snapshot(fx.dir()), before);
    }

    // Which of the two runs the arguments ask for. Arguments that are none of ours, Qt's own
    // among them, leave the window as it always was.
    void commandOf_data()
    {
        using CommandLine::Command;
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<Command>("command");
        QTest::newRow("nothing") << QStringList() << Command::Window;
        QTest::newRow("Qt's own option") << QStringList { "-style", "fusion" } << Command::Window;
        QTest::newRow("a designation alone") << QStringList { "6205" } << Command::Window;
        QTest::newRow("--help") << QStringList { "--help" } << Command::Help;
        QTest::newRow("-h") << QStringList { "-h" } << Command::Help;
        QTest::newRow("help before anything") << QStringList { "--decode", "6205", "--help" } << Command::Help;
        QTest::newRow("--version") << QStringList { "--version" } << Command::Version;
        QTest::newRow("-v") << QStringList { "-v" } << Command::Version;
        QTest::newRow("--decode") << QStringList { "--brand=SKF", "--decode", "6205" } << Command::Decode;
        QTest::newRow("--decode with a mistake") << QStringList { "--decode", "--brnd", "6205" } << Command::Decode;
        QTest::newRow("--equivalents") << QStringList { "--equivalents", "--to", "NSK", "6205" }
                                       << Command::Equivalents;
        QTest::newRow("equivalents before decoding")
            << QStringList { "--decode", "--equivalents", "6205" } << Command::Equivalents;
        QTest::newRow("--size") << QStringList { "--size", "25*52*15", "--tolerance", "0.1" } << Command::Size;
        // The size command refuses the pair rather than one of them running silently.
        QTest::newRow("--size with --decode") << QStringList { "--decode", "--size", "25*52" } << Command::Size;
    }

    void commandOf()
    {
        QFETCH(QStringList, arguments);
        QFETCH(CommandLine::Command, command);
        QCOMPARE(int(CommandLine::commandOf(arguments)), int(command));
    }

    // One line per option, its description in Chinese, all starting in one column.
    void helpListsEveryOption()
    {
        const QStringList lines = CommandLine::helpText().split(u'\n');
        int column = -1;
        for (const char* option :
            { "--decode", "--equivalents", "--brand <品牌>", "--to <品牌>", "--size <尺寸>", "--tolerance <MM>",
                "--type <类型>", "-h, --help", "-v, --version" }) {
            const QString start = QStringLiteral("  ") + QString::fromUtf8(option) + u' ';
            const QStringList found = lines.filter(QRegularExpression(u'^' + QRegularExpression::escape(start)));
            QVERIFY2(found.size() == 1, option);
            const QString description = found.first().mid(start.size()).trimmed();
            QVERIFY2(!description.isEmpty() && description.front().unicode() >= 0x4E00, qPrintable(found.first()));
            const int at = found.first().indexOf(description);
            const int shown
                = at + found.first().left(at).count(QRegularExpression(QStringLiteral("[\\x{2E80}-\\x{FFFF}]")));
            QVERIFY2(column < 0 || shown == column, qPrintable(found.first()));
            column = shown;
        }
        QVERIFY(CommandLine::helpText().contains(QStringLiteral("退出状态")));
    }

    // The console commands run in the process, as a script would call them.
    void consoleCommands_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out"); // part of standard output
        QTest::addColumn<QString>("err"); // part of standard error
        QTest::newRow("help") << QStringList { "--help" } << 0 << "--equivalents" << QString();
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Kelvarion 1.7.0\n" << QString();
        QTest::newRow("unknown option") << QStringList { "--decode", "--brnd", "SKF", "6205" } << 2 << QString()
                                        << QStringLiteral("未知的选项：--brnd");
        QTest::newRow("designation starting with a dash, after --")
            << QStringList { "--decode", "--brand", "SKF", "--", "-2RS" } << 1 << "-2RS\t" << QString();
        QTest::newRow("--to belongs to --equivalents")
            << QStringList { "--decode", "--to", "NSK", "6205" } << 2 << QString()
            << QStringLiteral("--to 只能与 --equivalents 一起使用");
        QTest::newRow("--to without a brand") << QStringList { "--equivalents", "6205", "--to" } << 2 << QString()
                                              << QStringLiteral("--to 后面缺少品牌名称");
    }

    void consoleCommands()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QFETCH(QString, err);
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.close();
        QString input, output, errors;
        QTextStream in(&input), outStream(&output), errStream(&errors);
        QCOMPARE(
            CommandLine::run(CommandLine::commandOf(arguments), arguments, fx.dir(), in, outStream, errStream), status);
        QVERIFY2(output.contains(out), qPrintable(output));
        QVERIFY2(errors.contains(err), qPrintable(errors));
    }

    // Kelvarion --size: what the options make of the size, the tolerance and the type, with the
    // exit status; no database needed.
    void sizeCommand_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QStringList>("firstLines"); // of standard output
        QTest::addColumn<QString>("err"); // part of standard error; none when empty
        const QString roller = QStringLiteral("\t圆柱滚子轴承\td=25\tD=52\tB=15\t0");
        QTest::newRow("fits") << QStringList { "--size", "25*52*15" } << 0
                              << QStringList { QStringLiteral("6205\t深沟球轴承\td=25\tD=52\tB=15\t0") } << QString();
        QTest::newRow("unquoted numbers") << QStringList { "--size", "25", "52", "15" } << 0
                                          << QStringList { QStringLiteral("6205\t深沟球轴承\td=25\tD=52\tB=15\t0") }
                                          << QString();
        QTest::newRow("type filter, every designation of the row")
            << QStringList { "--type", QStringLiteral("圆柱滚子轴承"), "--size=25x52x15" } << 0
            << QStringList { "N205" + roller, "NU205" + roller, "NJ205" + roller, "NUP205" + roller, "NF205" + roller }
            << QString();
        QTest::newRow("tolerance") << QStringList { "--size", "50*90*24.8", "--tolerance", "0.1" } << 0
                                   << QStringList { QStringLiteral("32210\t圆锥滚子轴承\td=50\tD=90\tT=24.75\t0.05") }
                                   << QString();
        QTest::newRow("too tight without tolerance")
            << QStringList { "--size", "50*90*24.8" } << 1 << QStringList() << QStringLiteral("没有相符的型号");
        // 1.781 in is 45.2374 mm, printed 45.237 in the catalogues.
        QTest::newRow("inches") << QStringList { "--size", "3/4in*1.781in*0.61in" } << 0
                                << QStringList { QStringLiteral("LM11949/LM11910\t圆锥滚子轴承（英制）\td=19.05\tD=45.237\tT=15.494\t0") }
                                << QString();
        QTest::newRow("nothing fits") << QStringList { "--size", "25*53*15" } << 1 << QStringList()
                                      << QStringLiteral("没有相符的型号（误差 ±0 mm）");
        QTest::newRow("no size") << QStringList { "--size", "25*abc" } << 2 << QStringList()
                                 << QStringLiteral("“abc”不是尺寸");
        QTest::newRow("size missing") << QStringList { "--size" } << 2 << QStringList()
                                      << QStringLiteral("--size 后面缺少尺寸");
        QTest::newRow("bad tolerance") << QStringList { "--size", "25*52*15", "--tolerance", "-0.1" } << 2
                                       << QStringList() << QStringLiteral("误差应是");
        QTest::newRow("unknown type") << QStringList { "--size", "25*52*15", "--type", QStringLiteral("蜗轮") } << 2
                                      << QStringList() << QStringLiteral("没有这种轴承类型的尺寸表");
        QTest::newRow("with --decode") << QStringList { "--decode", "--size", "25*52*15" } << 2 << QStringList()
                                       << QStringLiteral("--size 不能与 --decode、--equivalents 一起使用");
        QTest::newRow("with --equivalents") << QStringList { "--size", "25*52*15", "--equivalents" } << 2
                                            << QStringList() << QStringLiteral("--size 不能与");
        QTest::newRow("with --brand") << QStringList { "--size", "25*52*15", "--brand", "SKF" } << 2 << QStringList()
                                      << QStringLiteral("--brand 不能与 --size 一起使用");
        QTest::newRow("tolerance without size") << QStringList { "--decode", "--tolerance", "0.1", "6205" } << 2
                                                << QStringList() << QStringLiteral("--tolerance 只能与 --size 一起使用");
        QTest::newRow("type without size") << QStringList { "--equivalents", "6205", "--type", "x" } << 2
                                           << QStringList() << QStringLiteral("--type 只能与 --size 一起使用");
        QTest::newRow("terminal control in the size")
            << QStringList { "--size", QStringLiteral("25*\x1b[2J") } << 2 << QStringList() << QStringLiteral("\uFFFD[2j");
    }

    void sizeCommand()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QStringList, firstLines);
        QFETCH(QString, err);
        QString input, output, errors;
        QTextStream in(&input), outStream(&output), errStream(&errors);
        QCOMPARE(CommandLine::run(CommandLine::commandOf(arguments), arguments, QString(), in, outStream, errStream),
            status);
        const QStringList lines = output.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, firstLines.size()), firstLines);
        if (QTest::currentDataTag() == QLatin1String("type filter, every designation of the row"))
            QCOMPARE(lines.size(), firstLines.size());
        for (const QString& line : lines)
            QCOMPARE(line.count(u'\t'), 5);
        QVERIFY2(err.isEmpty() ? errors.isEmpty() : errors.contains(err), qPrintable(errors));
        QCOMPARE(output.isEmpty(), status != 0);
        for (const QChar c : output + errors)
            QVERIFY(c.category() != QChar::Other_Control || c == u'\t' || c == u'\n');
    }

    // The program itself: help, version and decoding print and end without a window, and without
    // any GUI platform at all (a GUI application would stop at the platform that is not there).
    void programAnswersOnTheConsole_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("out");
        QTest::newRow("help") << QStringList { "--help" } << 0 << "--decode";
        QTest::newRow("version") << QStringList { "--version" } << 0 << "Kelvarion 1.7.0";
        QTest::newRow("nothing to decode") << QStringList { "--decode" } << 2 << QString();
        // The sample database beside the program.
        QTest::newRow("decode") << QStringList { "--decode", "--brand", "SKF", "6205" } << 0
                                << QStringLiteral("6205\t基本代号\t6205\t");
        QTest::newRow("size") << QStringList { "--size", QStringLiteral("25×52×15") } << 0
                              << QStringLiteral("6205\t深沟球轴承\td=25\tD=52\tB=15\t0\n");
        QTest::newRow("no size fits") << QStringList { "--size", "25*53*15" } << 1 << QString();
    }

    void programAnswersOnTheConsole()
    {
        QFETCH(QStringList, arguments);
        QFETCH(int, status);
        QFETCH(QString, out);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("no-such-platform"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(KV_PROGRAM), arguments);
        QVERIFY2(program.waitForFinished(60000), qPrintable(program.errorString()));
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == status, qPrintable(errors));
        // A Windows console ends its lines with CR LF.
        const QString printed = QString::fromUtf8(program.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
        QVERIFY2(printed.contains(out), qPrintable(errors));
    }

    void runEndsWithoutWindow()
    {
        Fixture fx; // an empty directory: nothing to open
        QCOMPARE(runKelvarion(*qApp), 1);
        QCOMPARE(Dialogs::takeMessages().size(), 1);
        for (QWidget* widget : QApplication::topLevelWidgets())
            QVERIFY(!widget->isVisible());
    }
};

KELVARION_TEST_MAIN(TestStartup)
#include "test_startup.moc"
