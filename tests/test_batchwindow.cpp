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

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QListWidget>
#include <QSignalSpy>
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


    // A table to work in: filtered to the rows that need checking, sorted by a column, rows
    // copied as TAB text with their captions, a paste added to the list and a paste or clear
    // undone with Ctrl+Z; a new list clears the old results; a brand checked later gets its
    // column without decoding again.
    void tableToWorkIn()
    {
        BatchDecodeWindow form(m_fx->dm(), brandId(m_fx->dm(), QStringLiteral("SKF")));
        form.setTargetBrands({});
        form.memInput()->setPlainText(QStringLiteral("6205-2Z\n6205-2Z/QQ\nW 6205-2RS1\n=6206"));
        form.decodeAll();
        QVERIFY(finishes(form));
        const DecodingModel* results = form.results();
        QCOMPARE(results->rowCount(), 4);
        QAbstractItemModel* shown = form.tblResult()->model();
        const int designation = results->columnOf(DecodingModel::Field::Designation);

        const auto shownDesignations = [&] {
            QStringList out;
            for (int r = 0; r < shown->rowCount(); ++r)
                out << shown->index(r, designation).data().toString();
            return out;
        };
        form.showOnly(DecodingModel::Unexplained);
        QVERIFY(shownDesignations().contains(QStringLiteral("6205-2Z/QQ")));
        QVERIFY(!shownDesignations().contains(QStringLiteral("6205-2Z")));
        form.cbbFilter()->setCurrentIndex(form.cbbFilter()->findText(Decoder::checkText()));
        for (int r = 0; r < shown->rowCount(); ++r)
            QVERIFY(shown->index(r, results->columnOf(DecodingModel::Field::State)).data().toString().startsWith(Decoder::checkText()));
        QCOMPARE(shown->rowCount(), results->doubtfulCount());
        form.showOnly(0);
        QCOMPARE(shown->rowCount(), 4);

        form.tblResult()->sortByColumn(designation, Qt::DescendingOrder);
        QCOMPARE(shownDesignations().constFirst(), QStringLiteral("W 6205-2RS1"));
        form.tblResult()->sortByColumn(designation, Qt::AscendingOrder);
        QCOMPARE(shownDesignations(), (QStringList { "6205-2Z", "6205-2Z/QQ", "=6206", "W 6205-2RS1" }));

        // Rows 0 and 2 of the view, in the view's order, under their captions.
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.tblResult()->selectRow(0);
        form.tblResult()->selectionModel()->select(shown->index(2, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
        form.tblResult()->setFocus();
        QTest::keyClick(form.tblResult(), Qt::Key_C, Qt::ControlModifier);
        const QStringList copied = QApplication::clipboard()->text().split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(copied.size(), 3);
        QVERIFY2(copied[0].startsWith(QStringLiteral("型号\t识别型号\t品牌\t状态")), qPrintable(copied[0]));
        QVERIFY2(copied[1].startsWith(QStringLiteral("6205-2Z\t6205-2Z\t")), qPrintable(copied[1]));
        QVERIFY2(copied[2].startsWith(QStringLiteral("'=6206\t'=6206\t")), qPrintable(copied[2]));
        QCOMPARE(copied[1].count(u'\t'), shown->columnCount() - 1);

        // A paste is added at the end; Ctrl+Z takes it back, and a clear too.
        const QString before = form.memInput()->toPlainText();
        QApplication::clipboard()->setText(QStringLiteral("6308\r\n6309\r\n"));
        form.btnPaste()->click();
        QCOMPARE(form.memInput()->toPlainText(), before + QStringLiteral("\n6308\n6309"));
        QCOMPARE(results->rowCount(), 4); // the results stay until the list is decoded again
        QVERIFY(form.btnUndo()->isEnabled());
        QTest::keyClick(&form, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.memInput()->toPlainText(), before);
        form.btnClear()->click();
        QVERIFY(form.memInput()->toPlainText().isEmpty());
        QCOMPARE(results->rowCount(), 0);
        QVERIFY(!form.btnExport()->isEnabled());
        form.memInput()->setFocus();
        QTest::keyClick(form.memInput(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form.memInput()->toPlainText(), before);
        QVERIFY(!form.btnUndo()->isEnabled());

        // A brand checked after decoding: its column is filled, the rows are not decoded again.
        form.decodeAll();
        QVERIFY(finishes(form));
        QVERIFY(form.lstTarget()->count() > 0);
        const QString target = form.lstTarget()->item(0)->text();
        QSignalSpy decoded(&form, &BatchDecodeWindow::progressed);
        form.setTargetBrands({ target });
        QVERIFY(finishes(form));
        QCOMPARE(decoded.count(), 0);
        QCOMPARE(results->targetBrands(), QStringList { target });
        const int column = results->columnOf(DecodingModel::Field::Equivalent);
        QVERIFY(!results->index(0, column).data().toString().isEmpty());
        form.setTargetBrands({});
        QCOMPARE(results->columnCount(), column);

        // A new list read from a file clears the results of the old one.
        QTemporaryDir dir;
        QFile list(dir.filePath(QStringLiteral("new.txt")));
        QVERIFY(list.open(QIODevice::WriteOnly));
        list.write("6206-2Z\n");
        list.close();
        form.loadFile(list.fileName());
        QVERIFY(finishes(form));
        QCOMPARE(results->rowCount(), 0);
        QVERIFY(!form.btnExport()->isEnabled());
        QCOMPARE(form.memInput()->toPlainText(), QStringLiteral("6206-2Z"));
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
