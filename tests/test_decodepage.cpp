// The query page's "反向" mode: a designation decoded into the code list and its details.
#include "batch/batchdecodewindow.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "codelist/recordcommands.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "fixture.h"
#include "lookup/querypage.h"
#include "testmain.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QTextEdit>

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
        QCOMPARE(codes, (QStringList { "W", "6205", "2RSH", "XX" }));
        QCOMPARE(positions, (QStringList { "前缀", "基本代号", "后缀", "未识别" }));

        // A code row shows its record; the basic and unknown rows what the decoding says.
        list->focusRow(2);
        list->selectRow(2);
        QCOMPARE(page.details()->explanation()->toPlainText(), QStringLiteral("两侧改进型接触式密封圈。"));
        list->focusRow(1);
        list->selectRow(1);
        QCOMPARE(page.details()->edtCodeType()->text(), QStringLiteral("基本代号"));
        QCOMPARE(page.details()->edtProductType()->text(), QStringLiteral("深沟球轴承"));
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("基本代号 6205")));
        list->focusRow(3);
        list->selectRow(3);
        QVERIFY(page.details()->explanation()->toPlainText().contains(QStringLiteral("“XX”")));
        QVERIFY(page.details()->pnlLeft()->isVisibleTo(&page));

        // No record behind the row: the editor commands leave it alone.
        Dialogs::takeModalCount();
        RecordCommands::editRecord(list);
        RecordCommands::deleteRecord(list);
        QCOMPARE(Dialogs::takeModalCount(), 0);
        QVERIFY(Dialogs::takeMessages().isEmpty());
        QCOMPARE(list->rowCount(), 4);

        // The other modes search codes as before.
        page.edtSearchKey()->setText(QStringLiteral("2RS"));
        page.rbFuzzy()->click();
        for (int r = 0; r < list->rowCount(); ++r)
            QVERIFY(list->row(r).idSuffix != 0);
        QVERIFY(list->rowCount() >= 2);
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
            page.codeList()->focusRow(1);
            page.codeList()->selectRow(1);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-page.png")));
            // The basic designation's row with its dimensions in the details panel.
            page.edtSearchKey()->setText(QStringLiteral("32210 J2/Q"));
            page.rbReverse()->click();
            page.codeList()->focusRow(0);
            page.codeList()->selectRow(0);
            QTest::qWait(50);
            QVERIFY(page.grab().save(out + QStringLiteral("/decoder-dimensions.png")));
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
