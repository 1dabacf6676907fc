// The query page's "反向" mode: a designation decoded into the code list and its details.
#include "app/commandoutput.h"
#include "batch/batchdecodewindow.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "codelist/recordcommands.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "fixture.h"
#include "lookup/decodedcodelist.h"
#include "lookup/equivalentsmodel.h"
#include "lookup/equivalentspanel.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>
#include <QTextStream>

using namespace Decoder;

class TestDecodePage : public QObject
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

    void queryPageDecodeMode()
    {
        QueryPage page(m_fx->dm());
        page.resize(700, 508);
        page.show();
        QVERIFY(page.rbReverse()->isVisibleTo(&page));
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
        page.edtSearchKey()->setText(QStringLiteral("W 6205-2RSH/XX"));
        page.rbReverse()->click();
        CodeListView* list = page.codeList();
        QStringList codes, positions;
        for (int r = 0; r < list->rowCount(); ++r) {
            codes << list->row(r).code;
            positions << list->row(r).position;
        }
        // The block's heading is marked: the unknown text makes the decoding one to check.
        QCOMPARE(codes, (QStringList { "W 6205-2RSH/XX", "W", "6205", "2RSH", "XX" }));
        QCOMPARE(positions, (QStringList { "需核对", "前缀", "基本代号", "后缀", "未识别" }));

        // A code row shows its record; the basic and unknown rows what the decoding says.
        list->focusRow(3);
        list->selectRow(3);
        QCOMPARE(page.details()->explanation()->toPlainText(), QStringLiteral("两侧改进型接触式密封圈。"));
        list->focusRow(2);
        list->selectRow(2);
        QCOMPARE(page.details()->edtCodeType()->text(), QStringLiteral("基本代号"));
        QCOMPARE(page.details()->edtProductType()->text(), QStringLiteral("深沟球轴承"));
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("基本代号 6205")));
        list->focusRow(4);
        list->selectRow(4);
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("“XX”")));
        QVERIFY(page.details()->pnlLeft()->isVisibleTo(&page));

        // No record behind the row: the editor commands leave it alone.
        Dialogs::takeModalCount();
        RecordCommands::editRecord(list);
        RecordCommands::deleteRecord(list);
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(list->rowCount(), 5);

        // The other modes search codes as before.
        page.edtSearchKey()->setText(QStringLiteral("2RS"));
        page.rbFuzzy()->click();
        for (int r = 0; r < list->rowCount(); ++r)
            QVERIFY(list->row(r).idSuffix != 0);
        QVERIFY(list->rowCount() >= 2);
    }

    // A customer's line reads on the page as on the command line: the same parts of the same
    // designations, the brand the line names, words and quantities in one "略过" row, a "需核对"
    // mark on each decoding the command line doubts, with its reason and notes in the details.
    void pageReadsLinesAsTheCommandLine_data()
    {
        QTest::addColumn<QString>("brand"); // chosen; empty for all brands
        QTest::addColumn<QString>("line");
        QTest::addColumn<QStringList>("designations"); // the blocks' headings
        QTest::addColumn<int>("marked"); // how many of them say "需核对"
        QTest::newRow("brand before") << "" << "SKF 6206-2Z/C3" << QStringList { "6206-2Z/C3" } << 0;
        QTest::newRow("brand after") << "" << "6308ZZC3 NSK" << QStringList { "6308ZZC3" } << 0;
        QTest::newRow("code the brand lacks, quantity")
            << "" << QStringLiteral("FAG 6205-2RSR-C3 10个") << QStringList { "6205-2RSR-C3" } << 1;
        QTest::newRow("two designations, each")
            << "" << QStringLiteral("6205-2RS、6206-2RS 各10个") << QStringList { "6205-2RS", "6206-2RS" } << 0;
        QTest::newRow("words around") << "" << QStringLiteral("进口原装 6204ZZ 急需") << QStringList { "6204ZZ" } << 0;
        QTest::newRow("the line's brand over the chosen one") << "NSK" << "SKF 6205-2Z" << QStringList { "6205-2Z" }
                                                              << 0;
        QTest::newRow("unknown text") << "SKF" << "6205-2Z/XQ9" << QStringList { "6205-2Z/XQ9" } << 1;
        QTest::newRow("full width") << "" << QStringLiteral("６２０５－２ＲＳ") << QStringList { "6205-2RS" } << 0;
        QTest::newRow("no designation at all") << "" << QStringLiteral("询价 谢谢") << QStringList { QStringLiteral("询价 谢谢") }
                                               << 1;
    }
    void pageReadsLinesAsTheCommandLine()
    {
        QFETCH(QString, brand);
        QFETCH(QString, line);
        QFETCH(QStringList, designations);
        QFETCH(int, marked);
        QueryPage page(m_fx->dm());
        page.resize(700, 508);
        page.show();
        if (!brand.isEmpty())
            page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(brand));
        page.edtSearchKey()->setText(line);
        page.rbReverse()->click();

        const DesignationDecoder decoder(m_fx->dm(), DecoderCodes::brandId(m_fx->dm(), brand));
        QString outText, errText;
        {
            QTextStream out(&outText), err(&errText);
            CommandOutput::printLine(decoder, line, !brand.isEmpty(), out, err);
        }
        // The command line's rows as designation, position, code; the "略过" row's first field
        // is the line, which the page's row does not repeat.
        QStringList cliRows, cliMarked;
        QHash<QString, QStringList> cliNotes; // by designation
        for (const QString& row : outText.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = row.split(u'\t');
            cliRows << (f[1] == positionText(PartKind::SetAside) ? QString() : f[0]) + u'|' + f[1] + u'|' + f[2];
        }
        for (const QString& note : errText.split(u'\n', Qt::SkipEmptyParts)) {
            const QStringList f = note.split(QStringLiteral("："));
            if (f.size() >= 3 && f[0] == checkText()) {
                cliMarked << f[1];
                cliNotes[f[1]] << f.mid(2).join(QStringLiteral("："));
            } else if (f.size() >= 2 && !f[1].startsWith(QStringLiteral("按 "))) {
                cliNotes[f[0]] << f.mid(1).join(QStringLiteral("："));
            }
        }

        const LineDecoding reading = decoder.decodeLine(line);
        const QStringList named = reading.brandsNamed;
        CodeListView* list = page.codeList();
        QStringList pageRows, headings, pageMarked;
        QString current;
        for (int r = 0; r < list->rowCount(); ++r) {
            const CodeListRow& row = list->row(r);
            if (DecodedCodeList::isHeading(row)) {
                current = row.code;
                headings << row.code;
                if (row.position == checkText())
                    pageMarked << row.code;
                continue;
            }
            // A brand the line names is never a code.
            for (const QString& name : named)
                QVERIFY2(row.code.compare(name, Qt::CaseInsensitive) != 0, qPrintable(row.code));
            pageRows << (row.position == positionText(PartKind::SetAside) ? QString() : current) + u'|' + row.position
                    + u'|' + row.code;
        }
        QCOMPARE(headings, designations);
        QCOMPARE(pageRows, cliRows);
        QCOMPARE(pageMarked.size(), marked);
        QCOMPARE(pageMarked, cliMarked);

        // Each heading's details: its doubt, in red above the rest, and every note the command
        // line gives, the one about the chosen brand included.
        for (int r = 0; r < list->rowCount(); ++r) {
            if (!DecodedCodeList::isHeading(list->row(r)))
                continue;
            list->focusRow(r);
            list->selectRow(r);
            const QString shown = page.details()->explanation()->toPlainText();
            for (const QString& note : cliNotes.value(list->row(r).code))
                QVERIFY2(shown.contains(note.chopped(note.endsWith(u'。') ? 1 : 0)), qPrintable(shown + u'|' + note));
            QCOMPARE(shown.startsWith(checkText()), list->row(r).position == checkText());
        }
        // The "互换对照" tab has a block for each designation.
        QStringList blocks;
        const EquivalentsModel* equivalents = page.equivalents()->model();
        for (int r = 0; r < equivalents->rowCount(); ++r) {
            const QString designation = equivalents->index(r, EquivalentsModel::ColDesignation).data().toString();
            if (!designation.isEmpty())
                blocks << designation;
        }
        // A line without a designation has no block there.
        QCOMPARE(blocks, reading.designations.isEmpty() ? QStringList() : designations);
    }

    // KV_DECODER_SCREENSHOT=<folder> with KV_DECODER_DATA=<folder holding a built database> saves
    // the query page and the batch window decoding on that data.
    void screenshots()
    {
        const QString out = qEnvironmentVariable("KV_DECODER_SCREENSHOT");
        const QString data = qEnvironmentVariable("KV_DECODER_DATA");
        if (out.isEmpty() || data.isEmpty())
            QSKIP("KV_DECODER_SCREENSHOT and KV_DECODER_DATA not set");
        m_fx.reset();
        CodeDatabase dm(data);
        {
            QueryPage page(dm);
            page.resize(609, 560);
            page.show();
            QVERIFY(QTest::qWaitForWindowExposed(&page));
            page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("SKF")));
            page.edtSearchKey()->setText(QStringLiteral("6205-2RSH/C3"));
            page.rbReverse()->click();
            page.codeList()->focusRow(2); // 2RSH, below the heading and the basic designation
            page.codeList()->selectRow(2);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-page.png")));
            // The basic designation's row with its dimensions in the details panel.
            page.edtSearchKey()->setText(QStringLiteral("32210 J2/Q"));
            page.rbReverse()->click();
            page.codeList()->focusRow(1); // below the heading
            page.codeList()->selectRow(1);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-dimensions.png")));
            // A line with a brand other than the chosen one, a quantity and a doubtful designation,
            // its marked heading selected.
            page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(QStringLiteral("NSK")));
            page.edtSearchKey()->setText(QStringLiteral("SKF 6206-2Z/C3、6205-2Z/XQ9 各10个"));
            page.rbReverse()->click();
            for (int r = 0; r < page.codeList()->rowCount(); ++r) {
                if (page.codeList()->row(r).position == checkText()) {
                    page.codeList()->focusRow(r);
                    page.codeList()->selectRow(r);
                    break;
                }
            }
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-line.png")));
            BatchDecodeWindow form(dm, DesignationDecoder::brandIdByName(dm.connection(), QStringLiteral("SKF")));
            form.memInput()->setPlainText(QStringLiteral("6205-2RSH/C3\nW 6004-2Z\n7310 BECBM\nNU 2210 ECP/C3\n"
                                                         "22220 E/C3\n6205-2Z/XQ9\n32210 J2/Q\nHK2016"));
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.decodeAll();
            QVERIFY(DecoderCodes::finishes(form));
            QTest::qWait(50);
            QVERIFY(form.grab().save(out + QStringLiteral("/decoder-batch.png")));
        }
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestDecodePage)
#include "test_decodepage.moc"
