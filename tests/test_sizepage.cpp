// The query page answering a size typed in its key field: the designations that fit, the
// tolerance and type beside them, the selected one's sizes, and decoding it from there.
#include "codelist/codelistview.h"
#include "decodercodes.h"
#include "fixture.h"
#include "lookup/equivalentspanel.h"
#include "lookup/listcommandbar.h"
#include "lookup/querypage.h"
#include "lookup/sizeresultsview.h"
#include "testmain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QToolButton>

namespace {

struct Page
{
    explicit Page(Fixture& fx)
        : page(fx.dm())
    {
        page.resize(800, 560);
        page.show();
        view = page.findChild<SizeResultsView*>(QStringLiteral("pnlSizeResults"));
        tolerance = page.findChild<QComboBox*>(QStringLiteral("cbbSizeTolerance"));
        type = page.findChild<QComboBox*>(QStringLiteral("cbbSizeType"));
        table = page.findChild<QTableView*>(QStringLiteral("tblSizeResults"));
        nothing = page.findChild<QLabel*>(QStringLiteral("lblSizeNothing"));
        details = page.findChild<QLabel*>(QStringLiteral("lblSizeDetails"));
        decode = page.findChild<QPushButton*>(QStringLiteral("btnSizeDecode"));
        equivalents = page.findChild<QPushButton*>(QStringLiteral("btnSizeEquivalents"));
        QVERIFY(view && tolerance && type && table && nothing && details && decode && equivalents);
        QVERIFY(view->isHidden());
    }

    void run(const QString& typed)
    {
        page.edtSearchKey()->setText(typed);
        page.search();
    }
    QString cell(int row, int column) const { return table->model()->index(row, column).data().toString(); }
    QStringList column(int c) const
    {
        QStringList texts;
        for (int r = 0; r < table->model()->rowCount(); ++r)
            texts << cell(r, c);
        return texts;
    }
    QList<double> differences() const
    {
        QList<double> out;
        for (const QString& text : column(SizeResultsView::ColDifference))
            out << text.toDouble();
        return out;
    }
    void choose(QComboBox* box, const QString& text)
    {
        const int at = box->findText(text);
        QVERIFY2(at >= 0, qPrintable(text));
        box->setCurrentIndex(at);
        emit box->activated(at);
    }
    void select(const QString& designation)
    {
        const int row = int(column(SizeResultsView::ColDesignation).indexOf(designation));
        QVERIFY2(row >= 0, qPrintable(designation));
        table->setCurrentIndex(table->model()->index(row, 0));
    }
    bool sizesShown() const { return view->isVisible() && !page.codeList()->isVisible(); }

    QueryPage page;
    SizeResultsView* view = nullptr;
    QComboBox* tolerance = nullptr;
    QComboBox* type = nullptr;
    QTableView* table = nullptr;
    QLabel* nothing = nullptr;
    QLabel* details = nullptr;
    QPushButton* decode = nullptr;
    QPushButton* equivalents = nullptr;
};

bool nondecreasing(const QList<double>& values)
{
    return std::is_sorted(values.cbegin(), values.cend());
}

} // namespace

class TestSizePage : public QObject
{
    Q_OBJECT

private slots:
    // The page only reads the database: one for all tests.
    void initTestCase() { m_fx = DecoderCodes::openFixture(); }
    void cleanupTestCase() { m_fx.reset(); }
    void init()
    {
        Dialogs::resetForTest();
        Dialogs::setAutomatic(true);
    }

    // Each way of writing a size takes the key field to the sizes, in any mode, nearest first.
    void recognisesSizes_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("also"); // another row among those listed
        QTest::addColumn<QString>("title"); // part of the title
        const QString full = QStringLiteral("内径 25 mm、外径 52 mm、宽度 15 mm");
        QTest::newRow("asterisks") << "25*52*15" << "rbFuzzy" << "6205" << "NU205" << full;
        QTest::newRow("letter x") << "25x52x15" << "rbExact" << "6205" << "1205" << full;
        QTest::newRow("times sign") << QStringLiteral("25×52×15") << "rbReverse" << "6205" << "7205" << full;
        QTest::newRow("blanks") << "25 52 15" << "rbFuzzy" << "6205" << "N205" << full;
        QTest::newRow("width unknown") << "25*52" << "rbFuzzy" << "6205" << "22205"
                                       << QStringLiteral("内径 25 mm、外径 52 mm（未给宽度）");
        QTest::newRow("inches, decimal") << "1.25in*2.328in*0.625in" << "rbFuzzy" << "LM67048/LM67010" << QString()
                                         << QStringLiteral("内径 31.75 mm、外径 59.131 mm、宽度 15.875 mm");
        QTest::newRow("inches, mixed numbers") << "1-1/4\" x 2.328\" x 5/8\"" << "rbReverse" << "LM67048/LM67010"
                                               << QString() << QStringLiteral("内径 31.75 mm");
    }
    void recognisesSizes()
    {
        QFETCH(QString, typed);
        QFETCH(QString, mode);
        QFETCH(QString, first);
        QFETCH(QString, also);
        QFETCH(QString, title);
        Page p(*m_fx);
        p.page.findChild<QRadioButton*>(mode)->setChecked(true);
        QSignalSpy told(&p.page, &QueryPage::statusMessage);
        p.run(typed);
        QVERIFY(p.sizesShown());
        QCOMPARE(p.cell(0, SizeResultsView::ColDesignation), first);
        if (!also.isEmpty())
            QVERIFY(p.column(SizeResultsView::ColDesignation).contains(also));
        QVERIFY(nondecreasing(p.differences()));
        QVERIFY2(p.view->title()->text().contains(title), qPrintable(p.view->title()->text()));
        QVERIFY(p.view->title()->text().contains(QStringLiteral("%1 个型号相符").arg(p.view->rowCount())));
        QVERIFY(p.nothing->isHidden());
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().first().toString(), QStringLiteral("按尺寸找到 %1 个型号").arg(p.view->rowCount()));
        // The export and print commands write the code list, which is out of sight.
        QVERIFY(!p.page.listCommands()->btnExport()->isEnabled());
    }

    // A row shows the type and the table's sizes; a width not typed is still shown.
    void rowsShowTheTablesSizes()
    {
        Page p(*m_fx);
        p.run("25*52");
        const int row = int(p.column(SizeResultsView::ColDesignation).indexOf(QStringLiteral("30205")));
        QVERIFY(row >= 0);
        QCOMPARE(p.cell(row, SizeResultsView::ColType), QStringLiteral("圆锥滚子轴承"));
        QCOMPARE(p.cell(row, SizeResultsView::ColBore), QStringLiteral("25"));
        QCOMPARE(p.cell(row, SizeResultsView::ColOutside), QStringLiteral("52"));
        QCOMPARE(p.cell(row, SizeResultsView::ColWidth), QStringLiteral("T 16.25"));
        QCOMPARE(p.cell(row, SizeResultsView::ColDifference), QStringLiteral("0"));
    }

    // The tolerance beside the list widens it, nearest first; the type narrows it.
    void toleranceAndTypeChangeTheList()
    {
        Page p(*m_fx);
        p.run("24.9x52.1x15");
        QCOMPARE(p.view->rowCount(), 0);
        p.choose(p.tolerance, QStringLiteral("±0.1 mm"));
        const QStringList nearest = p.column(SizeResultsView::ColDesignation);
        QVERIFY(nearest.contains(QStringLiteral("6205")));
        QVERIFY(p.differences().first() > 0.099 && p.differences().first() < 0.101);
        // The choice holds for the next size; a wider one finds what is further off.
        p.run("25*52*15.4");
        QCOMPARE(p.view->rowCount(), 0);
        QVERIFY(p.nothing->text().contains(QStringLiteral("（误差 ±0.1 mm，全部类型）")));
        p.choose(p.tolerance, QStringLiteral("±0.5 mm"));
        const QStringList wider = p.column(SizeResultsView::ColDesignation);
        for (const QString& designation : nearest)
            QVERIFY(wider.contains(designation));
        QVERIFY(p.differences().first() > 0.399 && p.differences().last() < 0.501);
        QVERIFY(nondecreasing(p.differences()));

        p.choose(p.type, QStringLiteral("圆柱滚子轴承"));
        QVERIFY(p.view->rowCount() > 0 && p.view->rowCount() < wider.size());
        for (const QString& type : p.column(SizeResultsView::ColType))
            QCOMPARE(type, QStringLiteral("圆柱滚子轴承"));
        QVERIFY(p.column(SizeResultsView::ColDesignation).contains(QStringLiteral("NU205")));
        // A new size keeps the choices beside the list.
        p.run("25*52*15");
        QCOMPARE(p.column(SizeResultsView::ColDesignation).first(), QStringLiteral("N205"));
        QVERIFY(!p.column(SizeResultsView::ColDesignation).contains(QStringLiteral("6205")));
        p.choose(p.type, QStringLiteral("全部类型"));
        QVERIFY(p.column(SizeResultsView::ColDesignation).contains(QStringLiteral("6205")));
    }

    // An empty list says what was searched; a size that cannot be one says why.
    void nothingFoundIsSaid_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("said");
        QTest::newRow("no such size")
            << "25*53*15" << QStringLiteral("没有找到内径 25 mm、外径 53 mm、宽度 15 mm的型号（精确，全部类型）");
        QTest::newRow("outside first") << "52*25*15" << QStringLiteral("内径 52 mm 不小于外径 25 mm");
        QTest::newRow("four numbers") << "25*52*15*2" << QStringLiteral("尺寸最多三个数");
    }
    void nothingFoundIsSaid()
    {
        QFETCH(QString, typed);
        QFETCH(QString, said);
        Page p(*m_fx);
        p.run("25*52*15");
        QVERIFY(p.view->rowCount() > 0);
        p.run(typed);
        QVERIFY(p.sizesShown());
        QCOMPARE(p.view->rowCount(), 0);
        QVERIFY(p.nothing->isVisible());
        QVERIFY2(p.nothing->text().contains(said), qPrintable(p.nothing->text()));
        QVERIFY(!p.decode->isEnabled() && !p.equivalents->isEnabled());
        QVERIFY(p.view->selectedDesignation().isEmpty());
    }

    // The selected row's sizes, what it differs by, and the other designations of its row.
    void selectingARowShowsItsDetails()
    {
        Page p(*m_fx);
        p.run("25*52*15.1");
        p.choose(p.tolerance, QStringLiteral("±0.5 mm"));
        // The first row is selected at once.
        QVERIFY(p.details->text().startsWith(p.cell(0, SizeResultsView::ColDesignation)));
        p.select(QStringLiteral("NU205"));
        const QString text = p.details->text();
        QVERIFY2(text.startsWith(QStringLiteral("NU205　圆柱滚子轴承\n内径 d 25 mm，外径 D 52 mm，宽度 B 15 mm\n"
                                                "与所查尺寸相差（mm）：d 0，D 0，B 0.1\n")),
            qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("同一尺寸行的其他型号：N205、NJ205、NUP205、NF205")));
        QCOMPARE(p.view->selectedDesignation(), QStringLiteral("NU205"));
        QVERIFY(p.decode->isEnabled() && p.equivalents->isEnabled());

        // A drawn cup whose width was not typed has no whole designation to decode.
        p.run("20*26");
        p.select(QStringLiteral("HK20··"));
        QVERIFY(p.view->selectedDesignation().isEmpty());
        QVERIFY(!p.decode->isEnabled() && !p.equivalents->isEnabled());
        QVERIFY(p.details->text().contains(QStringLiteral("末两位")));
    }

    // A row decoded or shown at the other makers goes through the key field in "反向" mode.
    void decodingARow_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<bool>("toEquivalents");
        QTest::newRow("button") << "btnSizeDecode" << false;
        QTest::newRow("menu") << "actSizeDecode" << false;
        QTest::newRow("double click") << "double click" << false;
        QTest::newRow("equivalents button") << "btnSizeEquivalents" << true;
        QTest::newRow("equivalents in the menu") << "actSizeEquivalents" << true;
    }
    void decodingARow()
    {
        QFETCH(QString, command);
        QFETCH(bool, toEquivalents);
        Page p(*m_fx);
        p.run("25*52*15");
        p.select(QStringLiteral("6205"));
        if (command == QLatin1String("double click") && QTest::qWaitForWindowExposed(&p.page)) {
            const QPoint at = p.table->visualRect(p.table->currentIndex()).center();
            QTest::mouseClick(p.table->viewport(), Qt::LeftButton, {}, at);
            QTest::mouseDClick(p.table->viewport(), Qt::LeftButton, {}, at);
        }
        else if (auto* button = p.page.findChild<QPushButton*>(command))
            button->click();
        else
            p.page.findChild<QAction*>(command)->trigger();
        QCOMPARE(p.page.edtSearchKey()->text(), QStringLiteral("6205"));
        QVERIFY(p.page.rbReverse()->isChecked());
        QVERIFY(p.view->isHidden());
        QVERIFY(p.page.listCommands()->btnExport()->isEnabled());
        if (toEquivalents) {
            QCOMPARE(p.page.pages()->currentWidget(), p.page.equivalents());
            QVERIFY(p.page.equivalents()->title()->text().contains(QStringLiteral("6205")));
        } else {
            QCOMPARE(p.page.pages()->currentIndex(), 0);
            QVERIFY(p.page.codeList()->isVisible());
            QVERIFY(p.page.codeList()->rowCount() > 0);
            QCOMPARE(p.page.codeList()->row(0).code, QStringLiteral("6205"));
        }
    }

    // A key that is no size brings the code list back.
    void aCodeBringsTheListBack()
    {
        Page p(*m_fx);
        p.run("25*52*15");
        QVERIFY(p.sizesShown());
        p.page.rbFuzzy()->setChecked(true);
        p.run("2RS");
        QVERIFY(p.view->isHidden());
        QVERIFY(p.page.codeList()->isVisible());
        QVERIFY(p.page.codeList()->rowCount() > 0);
        QVERIFY(p.page.listCommands()->btnExport()->isEnabled());
        // A designation is no size, nor is a number alone.
        for (const char* key : { "6205", "60/22", "6205 2RS" }) {
            p.run(QLatin1String(key));
            QVERIFY2(p.view->isHidden(), key);
        }
    }

    // KV_SIZE_SCREENSHOT=<file.png> saves the page answering "25*52*15" (or KV_SIZE_TYPED).
    void screenshot()
    {
        const QString out = qEnvironmentVariable("KV_SIZE_SCREENSHOT");
        if (out.isEmpty())
            QSKIP("KV_SIZE_SCREENSHOT not set");
        Page p(*m_fx);
        p.page.resize(760, 560);
        QVERIFY(QTest::qWaitForWindowExposed(&p.page));
        p.page.edtSearchKey()->setText(qEnvironmentVariable("KV_SIZE_TYPED", QStringLiteral("25*52*15")));
        QTest::keyClick(p.page.edtSearchKey(), Qt::Key_Return);
        QVERIFY(p.sizesShown());
        if (p.column(SizeResultsView::ColDesignation).contains(QStringLiteral("NU205")))
            p.select(QStringLiteral("NU205"));
        QTest::qWait(50);
        QVERIFY(p.page.grab().save(out));
    }

private:
    std::unique_ptr<Fixture> m_fx;
};

KELVARION_TEST_MAIN(TestSizePage)
#include "test_sizepage.moc"
