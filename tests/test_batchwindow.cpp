// The batch window: list files read and refused, a list decoded, cancelled and exported.
#include "batch/batchdecodewindow.h"
#include "batch/decodingmodel.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistconfig.h"
#include "data/codedatabase.h"
#include "decoder/decodetable.h"
#include "decoder/designationdecoder.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "fixture.h"
#include "smalldisk.h"
#include "testmain.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextEdit>

using namespace Decoder;
using DecoderCodes::brandId;
using DecoderCodes::cellText;
using DecoderCodes::finishes;

class TestBatchWindow : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
        m_fx = DecoderCodes::openFixture();
    }
    void cleanup() { m_fx.reset(); }

    // Only a regular file of at most 20 MB is read, off the window's thread and cancellable.
    void listFileRefused_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("folder") << "folder"
                                << "不是普通文件，未读取。";
#ifdef Q_OS_UNIX
        QTest::newRow("named pipe") << "fifo"
                                    << "不是普通文件，未读取。";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "不是普通文件，未读取。";
#endif
        QTest::newRow("larger than 20 MB") << "large"
                                           << "文件太大（超过 20 MB），未读取：";
        QTest::newRow("missing") << "missing"
                                 << "文件不存在：";
    }

    void listFileRefused()
    {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        QTemporaryDir dir;
        QString file = dir.filePath(QStringLiteral("list.txt"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("list.txt")));
        } else if (kind == QLatin1String("fifo")) {
            QCOMPARE(QProcess::execute(QStringLiteral("mkfifo"), { file }), 0);
        } else if (kind == QLatin1String("large")) {
            QFile big(file);
            QVERIFY(big.open(QIODevice::WriteOnly));
            QVERIFY(big.resize(BatchDecodeWindow::MaxListFileSize + 1)); // sparse: costs no disk
        } else if (kind.startsWith(u'/')) {
            file = kind;
        }
        BatchDecodeWindow form(m_fx->dm());
        // A read that waits on the pipe or the device hangs here until CTest's time limit fails it.
        try {
            form.loadFile(file);
            QFAIL("the file was read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains(message), qPrintable(error.message()));
        }
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QVERIFY(form.btnOpen()->isEnabled());
    }

    void listFileReadAndCancelled()
    {
        QTemporaryDir dir;
        const auto writeList = [&](const QString& name, int lines) {
            QFile list(dir.filePath(name));
            if (!list.open(QIODevice::WriteOnly))
                return QString();
            for (int k = 0; k < lines; ++k)
                list.write("6205-2RSH/C3\n");
            return list.fileName();
        };
        const QString small = writeList(QStringLiteral("small.txt"), 100);
        BatchDecodeWindow form(m_fx->dm());
        qint64 lastDone = -1;
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&](qint64 done) { lastDone = done; });
        form.loadFile(small);
        QVERIFY(!form.btnOpen()->isEnabled());
        QVERIFY(finishes(form));
        QCOMPARE(lastDone, QFileInfo(small).size());
        QCOMPARE(form.memInput()->toPlainText().count(u'\n'), 99);

        // A list too long to lay out is kept aside and decoded from there; typing replaces it.
        const int many = BatchDecodeWindow::MaxShownLines + 1;
        form.loadFile(writeList(QStringLiteral("long.txt"), many));
        QVERIFY(finishes(form));
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QCOMPARE(form.list().size(), many);
        QVERIFY(form.memInput()->placeholderText().contains(QString::number(many)));
        form.decodeAll();
        QVERIFY(finishes(form));
        QCOMPARE(form.results()->rowCount(), many);
        QCOMPARE(form.results()->designation(many - 1), QStringLiteral("6205-2RSH/C3"));
        form.memInput()->setPlainText(QStringLiteral("6206"));
        QVERIFY(form.list().isEmpty());

        // Cancel as the reading starts: the input stays as it was.
        connect(&form, &BatchDecodeWindow::readProgressed, &form, [&form] { form.btnCancel()->click(); });
        form.loadFile(small);
        QVERIFY(finishes(form));
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206"));
        QVERIFY(form.btnOpen()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());
    }

    // An explanation that does not decode is marked where it shows, and nothing else stops.
    void undecodableExplanationMarked()
    {
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(QStringLiteral("6205-2Z\n6205-XH4\n6206-2Z"));
        form.decodeAll();
        QVERIFY(finishes(form));
        QCOMPARE(form.results()->rowCount(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        const QList<QStringList> rows = parseCsv(QString::fromUtf8(csv.readAll().mid(3)));
        QCOMPARE(rows.size(), 4);
        const qsizetype explained = rows[0].indexOf(QStringLiteral("说明"));
        QVERIFY(explained > 0);
        QVERIFY2(rows[2][explained].contains(QStringLiteral("XH4（后缀）：（说明无法解密）")), qPrintable(rows[2][explained]));
        QVERIFY(rows[3][explained].contains(QStringLiteral("2Z（后缀）：两侧防尘盖。")));

        auto stmt = m_fx->dm().connection().prepare(
            QStringLiteral("SELECT id_suffix FROM t_suffixs WHERE suffix_code='XH4'"));
        stmt.step();
        CodeDetailsPanel details(m_fx->dm(), CodeListConfig::queryPage());
        details.showRecord(stmt.columnInt64(0));
        QCOMPARE(details.explanation()->toPlainText(), QStringLiteral("（说明无法解密）"));
        QVERIFY(Dialogs::takeMessages().isEmpty());
    }

    // Longer than any designation: marked on its row in the batch window, where the other
    // lines are still decoded. (The query page's key field holds no more than 100 characters.)
    void tooLongDesignation()
    {
        const QString longText = QStringLiteral("6205-2Z") + QString(1000, u'A');
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(longText + QStringLiteral("\n6205-2Z"));
        form.decodeAll();
        QVERIFY(finishes(form));
        const DecodingModel* results = form.results();
        QCOMPARE(results->rowCount(), 2);
        const int unknown = results->columnOf(DecodingModel::Field::Unknown);
        QCOMPARE(cellText(form.tblResult(), 0, unknown), QStringLiteral("型号超过 200 个字符，未解析"));
        QVERIFY(cellText(form.tblResult(), 0, results->columnOf(DecodingModel::Field::Designation)).size() <= 41);
        QCOMPARE(
            cellText(form.tblResult(), 1, results->columnOf(DecodingModel::Field::Codes)), QStringLiteral("6205 2Z"));
        // Its details say why, and are not a decoding of the start that was kept.
        QCOMPARE(results->explanations(0), QStringLiteral("型号超过 200 个字符，未解析"));
        QVERIFY(results->decoding(0).parts.isEmpty());
    }

    void batchDecodesCancelsAndExports()
    {
        QStringList lines;
        for (int i = 0; i < 120; ++i)
            lines << (i % 2 ? QStringLiteral("6205-2RSH/C3") : QStringLiteral("6205-2Z/QQ"));
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(lines.join(u'\n'));
        int lastProgress = 0;
        const QMetaObject::Connection counting
            = connect(&form, &BatchDecodeWindow::progressed, &form, [&](int done, int total) {
                  QVERIFY(done >= lastProgress && total == 120);
                  lastProgress = done;
              });
        form.decodeAll();
        QVERIFY(!form.btnDecode()->isEnabled());
        QVERIFY(finishes(form));
        QCOMPARE(lastProgress, 120);
        disconnect(counting);
        QCOMPARE(form.results()->rowCount(), 120);
        QCOMPARE(form.tblResult()->model()->rowCount(), 120);
        const int unknown = form.results()->columnOf(DecodingModel::Field::Unknown);
        QCOMPARE(cellText(form.tblResult(), 0, unknown), QStringLiteral("QQ"));
        QCOMPARE(form.tblResult()->model()->index(0, unknown).data(Qt::ForegroundRole).value<QBrush>().color(),
            QColor(Qt::red));
        QCOMPARE(cellText(form.tblResult(), 1, form.results()->columnOf(DecodingModel::Field::Codes)),
            QStringLiteral("6205 2RSH C3"));
        QCOMPARE(form.lblStatus()->text(), QStringLiteral("已解析 120 行，得 120 个型号：60 个需核对，其中 60 个含未识别部分"));
        QVERIFY(form.btnExport()->isEnabled());

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("out.csv"));
        form.exportTo(file);
        QFile csv(file);
        QVERIFY(csv.open(QIODevice::ReadOnly));
        QCOMPARE(readDesignations(csv.readAll(), true), lines);

        // A disk that cannot take the export keeps the old file and says why.
        SmallDisk disk(64);
        if (disk.isMounted()) {
            const QString full = disk.filePath(QStringLiteral("out.csv"));
            QFile old(full);
            QVERIFY(old.open(QIODevice::WriteOnly));
            old.write("old export\r\n");
            old.close();
            disk.fill();
            try {
                form.exportTo(full);
                QFAIL("an export to a full disk reported success");
            } catch (const AppError& error) {
                QVERIFY2(error.message().startsWith(QStringLiteral("磁盘空间不足，文件未保存：")),
                    qPrintable(error.message()));
            }
            QVERIFY(old.open(QIODevice::ReadOnly));
            QCOMPARE(old.readAll(), QByteArray("old export\r\n"));
        }

        // Cancel stops the worker: a long list ends with the rows decoded so far, in order.
        QStringList many;
        for (int i = 0; i < 200000; ++i)
            many << lines[i % 2];
        QFile longList(dir.filePath(QStringLiteral("long.txt")));
        QVERIFY(longList.open(QIODevice::WriteOnly));
        longList.write(many.join(u'\n').toUtf8());
        longList.close();
        form.loadFile(longList.fileName());
        QVERIFY(finishes(form));
        QCOMPARE(form.list().size(), many.size());
        connect(&form, &BatchDecodeWindow::progressed, &form, [&form](int done) {
            if (done > 0)
                form.btnCancel()->click();
        });
        form.decodeAll();
        QVERIFY(finishes(form));
        QVERIFY(form.wasCancelled());
        const int kept = form.results()->rowCount();
        QVERIFY2(kept > 0 && kept < many.size(), qPrintable(QString::number(kept)));
        for (int row = 0; row < kept; row += 997)
            QCOMPARE(form.results()->designation(row), many[row]);
        QVERIFY(form.lblStatus()->text().endsWith(QStringLiteral("（已取消）")));
        QVERIFY(form.btnDecode()->isEnabled());
        QVERIFY(!form.btnCancel()->isEnabled());

        // A list file goes into the input field, one designation a line.
        const QString list = dir.filePath(QStringLiteral("list.csv"));
        QFile out(list);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write("型号,数量\n6206 ZZCM,3\n");
        out.close();
        form.loadFile(list);
        QVERIFY(finishes(form));
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206 ZZCM"));
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestBatchWindow)
#include "test_batchwindow.moc"
