// The query page's list taken elsewhere: copied, exported, printed and saved as PDF; the help window.
#include "app/mainwindow.h"
#include "data/apppaths.h"
#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "codelist/rowcopy.h"
#include "decoder/decodetable.h"
#include "data/xlsxworkbook.h"
#include "fixture.h"
#include "help/helpwindow.h"
#include "lookup/listoutput.h"
#include "lookup/querypage.h"
#include "samplebuilder.h"
#include "testmain.h"
#include "ui/savelocation.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDate>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QPrintPreviewDialog>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QPrintPreviewWidget>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QToolButton>

namespace {

const QString MultiLine = QStringLiteral("第一行\n第二行\t末尾 ");

struct Page
{
    explicit Page(Fixture& fx)
    {
        fx.create();
        fx.populateSample();
        fx.code(QStringLiteral("NL"), MultiLine, 3, QStringLiteral("后缀"), 1, 1, 1); // NSK
        DatabaseBuilder::CodeRow plain;
        plain.code = QStringLiteral("PLAIN");
        plain.descriptions = QStringLiteral("这不是密文");
        plain.brand = 1;
        plain.position = QStringLiteral("后缀");
        fx.rawCode(plain);
        fx.open();
        page = std::make_unique<QueryPage>(fx.dm());
        page->resize(609, 508);
        page->show();
        page->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(page.get()));
        list = page->findChild<CodeListView*>(QStringLiteral("VSTSuffixList"));
        output = page->findChild<ListOutput*>();
        QVERIFY(list && output);
        menu = list->copyMenu();
    }

    int rowOf(const QString& code) const
    {
        for (int r = 0; r < list->rowCount(); ++r) {
            if (list->row(r).code == code)
                return r;
        }
        return -1;
    }

    void run(const QString& key, const char* mode, const QString& brand = QStringLiteral("全部品牌"))
    {
        page->cbbBrand()->setCurrentIndex(page->cbbBrand()->findText(brand));
        page->edtSearchKey()->setText(key);
        page->findChild<QRadioButton*>(QLatin1String(mode))->click();
    }

    std::unique_ptr<QueryPage> page;
    CodeListView* list = nullptr;
    ListOutput* output = nullptr;
    CodeListCopyMenu* menu = nullptr;
};

const QStringList Captions { "序号", "代码", "品牌", "位置", "代码归类", "产品分类", "说明" };

// The text a reader gets out of one of our PDFs: the glyphs each page draws, in the order they
// are drawn, named through their font's ToUnicode map. Only what Qt's PDF writer produces is
// read (objects by number, fonts as /F<n> <n> 0 R, glyphs as <hex> Tj); a tool such as pdftotext
// does not come with the Windows build, this does.
QString pdfText(const QByteArray& pdf)
{
    QHash<int, QByteArray> objects;
    static const QRegularExpression objectStart(QStringLiteral("(\\d+) 0 obj"));
    for (auto it = objectStart.globalMatch(QString::fromLatin1(pdf)); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const qsizetype end = pdf.indexOf("endobj", m.capturedEnd());
        objects.insert(m.captured(1).toInt(), pdf.mid(m.capturedEnd(), end - m.capturedEnd()));
    }
    const auto streamOf = [&](int number) {
        const QByteArray object = objects.value(number);
        const qsizetype begin = object.indexOf("stream") + 6;
        qsizetype from = begin;
        while (from < object.size() && (object[from] == '\r' || object[from] == '\n'))
            ++from;
        QByteArray data = object.mid(from, object.lastIndexOf("endstream") - from);
        if (object.left(begin).contains("/FlateDecode")) {
            // qUncompress wants the size first; it grows its buffer past a size too small.
            data.prepend(QByteArray("\x00\x01\x00\x00", 4));
            data = qUncompress(data);
        }
        return data;
    };
    const auto hexCodes = [](const QByteArray& hex) {
        QList<uint> codes;
        for (qsizetype i = 0; i + 4 <= hex.size(); i += 4)
            codes << hex.mid(i, 4).toUInt(nullptr, 16);
        return codes;
    };
    QHash<int, QHash<uint, QString>> names; // font object → glyph code → text
    const auto namesOf = [&](int font) -> const QHash<uint, QString>& {
        if (!names.contains(font)) {
            QHash<uint, QString>& map = names[font];
            static const QRegularExpression toUnicode(QStringLiteral("/ToUnicode (\\d+) 0 R"));
            const QByteArray cmap = streamOf(toUnicode.match(QString::fromLatin1(objects.value(font))).captured(1).toInt());
            const auto text = [&](const QByteArray& hex) {
                QString s;
                for (uint c : hexCodes(hex))
                    s += QChar(char16_t(c));
                return s;
            };
            static const QRegularExpression range(QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)> (\\[[^\\]]*\\]|<[0-9A-Fa-f]+>)"));
            static const QRegularExpression single(QStringLiteral("<([0-9A-Fa-f]+)>"));
            const QString cmapText = QString::fromLatin1(cmap);
            const QString ranges = cmapText.section(QStringLiteral("beginbfrange"), 1).section(QStringLiteral("endbfrange"), 0, 0);
            for (auto it = range.globalMatch(ranges); it.hasNext();) {
                const QRegularExpressionMatch m = it.next();
                const uint first = m.captured(1).toUInt(nullptr, 16);
                const uint last = m.captured(2).toUInt(nullptr, 16);
                if (m.captured(3).startsWith(u'[')) {
                    uint code = first;
                    for (auto u = single.globalMatch(m.captured(3)); u.hasNext() && code <= last; ++code)
                        map.insert(code, text(u.next().captured(1).toLatin1()));
                } else {
                    const uint start = m.captured(3).mid(1, m.captured(3).size() - 2).toUInt(nullptr, 16);
                    for (uint code = first; code <= last; ++code)
                        map.insert(code, QString(QChar(char16_t(start + code - first))));
                }
            }
            static const QRegularExpression pair(QStringLiteral("<([0-9A-Fa-f]+)> <([0-9A-Fa-f]+)>"));
            for (int part = 1; part < cmapText.count(QStringLiteral("beginbfchar")) + 1; ++part) {
                const QString chars = cmapText.section(QStringLiteral("beginbfchar"), part).section(QStringLiteral("endbfchar"), 0, 0);
                for (auto it = pair.globalMatch(chars); it.hasNext();) {
                    const QRegularExpressionMatch m = it.next();
                    map.insert(m.captured(1).toUInt(nullptr, 16), text(m.captured(2).toLatin1()));
                }
            }
        }
        return names[font];
    };

    QString out;
    static const QRegularExpression kids(QStringLiteral("/Kids\\s*\\[([^\\]]*)\\]"));
    static const QRegularExpression reference(QStringLiteral("(\\d+) 0 R"));
    static const QRegularExpression contents(QStringLiteral("/Contents (\\d+) 0 R"));
    static const QRegularExpression resources(QStringLiteral("/Resources (\\d+) 0 R"));
    static const QRegularExpression fontEntry(QStringLiteral("/(F\\d+) (\\d+) 0 R"));
    static const QRegularExpression operation(QStringLiteral("/(F\\d+) [\\d.]+ Tf|<([0-9A-Fa-f]*)> Tj"));
    QString pages;
    for (auto it = kids.globalMatch(QString::fromLatin1(pdf)); it.hasNext();)
        pages += it.next().captured(1);
    for (auto page = reference.globalMatch(pages); page.hasNext();) {
        const QString object = QString::fromLatin1(objects.value(page.next().captured(1).toInt()));
        QHash<QString, int> fonts;
        const QString resourceDict = QString::fromLatin1(objects.value(resources.match(object).captured(1).toInt()));
        for (auto f = fontEntry.globalMatch(resourceDict); f.hasNext();) {
            const QRegularExpressionMatch m = f.next();
            fonts.insert(m.captured(1), m.captured(2).toInt());
        }
        const QString content = QString::fromLatin1(streamOf(contents.match(object).captured(1).toInt()));
        int font = 0;
        for (auto op = operation.globalMatch(content); op.hasNext();) {
            const QRegularExpressionMatch m = op.next();
            if (m.capturedLength(1) > 0) {
                font = fonts.value(m.captured(1));
                continue;
            }
            for (uint code : hexCodes(m.captured(2).toLatin1()))
                out += namesOf(font).value(code, QStringLiteral("\uFFFD"));
        }
        out += u'\n';
    }
    return out;
}

// Line breaks and the gaps between cells are a reader's guess: compared without white space.
QString squeezed(QString text)
{
    static const QRegularExpression space(QStringLiteral("\\s+"));
    return text.remove(space);
}

} // namespace

class TestListOutput : public QObject
{
    Q_OBJECT

private slots:
    // A copied row pastes into a spreadsheet as one row of cells, none of which runs as a formula.
    void copiedRowsGuarded_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("explanation");
        QTest::addColumn<QString>("line");
        QTest::newRow("a code like a command") << "=cmd|'/C calc'!A0" << "说明"
                                               << "'=cmd|'/C calc'!A0\tSKF\t后缀\t密封\t深沟球轴承\t说明";
        QTest::newRow("plus, minus, at") << "-2Z" << "+1\n@SUM(1)" << "'-2Z\tSKF\t后缀\t密封\t深沟球轴承\t'+1 @SUM(1)";
        QTest::newRow("a TAB before the formula") << "\t=1" << "" << "'=1\tSKF\t后缀\t密封\t深沟球轴承\t";
        QTest::newRow("an apostrophe of its own") << "'6205" << "x" << "''6205\tSKF\t后缀\t密封\t深沟球轴承\tx";
        QTest::newRow("a plain code") << "2RS" << "两侧密封。" << "2RS\tSKF\t后缀\t密封\t深沟球轴承\t两侧密封。";
    }

    void copiedRowsGuarded()
    {
        QFETCH(QString, code);
        QFETCH(QString, explanation);
        QFETCH(QString, line);
        CodeListRow row;
        row.code = code;
        row.brand = QStringLiteral("SKF");
        row.position = QStringLiteral("后缀");
        row.category = QStringLiteral("密封");
        row.bearingType = QStringLiteral("深沟球轴承");
        QCOMPARE(RowCopy::rowLine(row, explanation), line);
        QCOMPARE(RowCopy::decodingTable(code, { row }, { explanation }).section(u'\n', 0, 0),
            line.section(u'\t', 0, 0));
    }

    void init() { Dialogs::resetForTest(); }

    void copyFormats_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("command");
        QTest::addColumn<QString>("copied");
        const int code = CodeListCopyMenu::CmdCode;
        const int explanation = CodeListCopyMenu::CmdExplanation;
        const int row = CodeListCopyMenu::CmdRow;
        QTest::newRow("code") << "2Z" << "2Z" << code << "2Z";
        QTest::newRow("explanation") << "2Z" << "2Z" << explanation << "两侧带金属防尘盖。";
        QTest::newRow("whole row, suffix")
            << "2Z" << "2Z" << row << "2Z\tSKF\t后缀\t密封与防尘\t深沟球轴承\t两侧带金属防尘盖。";
        QTest::newRow("whole row, prefix")
            << "F-" << "F-" << row << "F-\tFAG\t前缀\t内部设计\t圆柱滚子轴承\t按图纸制造的专用轴承。";
        // A line break or TAB inside the explanation would split the row in a spreadsheet.
        QTest::newRow("explanation as it is") << "NL" << "NL" << explanation << MultiLine;
        QTest::newRow("whole row, one line") << "NL" << "NL" << row << "NL\tNSK\t后缀\t密封与防尘\t深沟球轴承\t第一行 第二行 末尾";
        // Words stored without protection open to nothing, as the details panel shows them.
        QTest::newRow("explanation not protected") << "PLAIN" << "PLAIN" << explanation << "";
        QTest::newRow("whole row without names") << "PLAIN" << "PLAIN" << row << "PLAIN\tSKF\t后缀\t\t\t";

    }

    void copyFormats()
    {
        QFETCH(QString, key);
        QFETCH(QString, code);
        QFETCH(int, command);
        QFETCH(QString, copied);
        Fixture fx;
        Page p(fx);
        p.run(key, "rbExact");
        const int row = p.rowOf(code);
        QVERIFY(row >= 0);
        p.list->selectRow(row);
        p.list->focusRow(row);
        QApplication::clipboard()->setText(QStringLiteral("before"));
        p.menu->commandAction(CodeListCopyMenu::Command(command))->trigger();
        QCOMPARE(QApplication::clipboard()->text(), copied);
    }

    // Ctrl+C on the list copies the whole row, not the one cell a view copies of its own accord.
    void ctrlCCopiesTheRow()
    {
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("C3"), "rbExact", QStringLiteral("FAG"));
        QCOMPARE(p.list->rowCount(), 1);
        p.list->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(p.list, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("C3\tFAG\t后缀\t游隙\t深沟球轴承\t径向游隙大于普通组。"));
    }

    // The record commands keep to the keyboard before the first press; a right-click opens the
    // copy commands, and the decoded designation's command only where the list shows one.
    void rightClickOpensTheCopyCommands_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("decodingShown");
        QTest::newRow("fuzzy") << "rbFuzzy" << false;
        QTest::newRow("exact") << "rbExact" << false;
        QTest::newRow("decode") << "rbReverse" << true;
    }

    void rightClickOpensTheCopyCommands()
    {
        QFETCH(QString, mode);
        QFETCH(bool, decodingShown);
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("W 6205-2Z/C3"), qPrintable(mode), QStringLiteral("SKF"));
        const QPoint at = p.list->visualRect(p.list->model()->index(0, 1)).center();
        QTest::mouseClick(p.list->viewport(), Qt::RightButton, {}, at);
        QContextMenuEvent mouse(QContextMenuEvent::Mouse, at, p.list->viewport()->mapToGlobal(at));
        QApplication::sendEvent(p.list->viewport(), &mouse);
        QVERIFY(!p.list->popupMenu()->isVisible());
        QVERIFY(p.menu->isVisible());
        QStringList shown;
        for (QAction* action : p.menu->actions()) {
            if (action->isVisible() && !action->isSeparator())
                shown << action->text();
        }
        QStringList expected { "复制代码", "复制说明", "复制整行" };
        if (decodingShown)
            expected << "复制型号解析";
        QCOMPARE(shown, expected);
        p.menu->close();
    }

    // The whole decoded designation: the designation, the captions, one row per part in order,
    // the explanations of the parts without a record from the decoding.
    void decodedDesignationCopied()
    {
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("W 6205-2Z/C3"), "rbReverse", QStringLiteral("SKF"));
        const QStringList lines = p.menu->text(CodeListCopyMenu::CmdDecoding).split(u'\n');
        QCOMPARE(lines.size(), 8);
        QCOMPARE(lines[0], QStringLiteral("W 6205-2Z/C3"));
        QCOMPARE(lines[1], RowCopy::headerLine());
        // The designation's heading, with the brand it was read by.
        QCOMPARE(lines[2], QStringLiteral("W 6205-2Z/C3\tSKF\t型号\t按 SKF 的代码解析\t深沟球轴承\t按 SKF 的代码解析。"));
        QCOMPARE(lines[3], QStringLiteral("W\tSKF\t前缀\t内部设计\t深沟球轴承\t不锈钢轴承。"));
        QVERIFY2(lines[4].startsWith(QStringLiteral("6205\t")), qPrintable(lines[4]));
        QVERIFY2(lines[4].contains(QStringLiteral("\t基本代号\t")), qPrintable(lines[4]));
        QVERIFY2(lines[4].section(u'\t', 5).contains(QStringLiteral("6205")), qPrintable(lines[4]));
        QCOMPARE(lines[5], QStringLiteral("2Z\tSKF\t后缀\t密封与防尘\t深沟球轴承\t两侧带金属防尘盖。"));
        QCOMPARE(lines[6], QStringLiteral("C3\tSKF\t后缀\t游隙\t深沟球轴承\t径向内部游隙大于普通组。"));
        QCOMPARE(lines[7], QString());

        // A search after it shows no decoded designation any more.
        p.run(QStringLiteral("2Z"), "rbExact");
        QCOMPARE(p.menu->text(CodeListCopyMenu::CmdDecoding), QString());
    }

    // Every row of the list with its explanation, in list order, in either file type.
    void listExported_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("workbook") << "codes.xlsx";
        QTest::newRow("CSV") << "codes.csv";
    }

    void listExported()
    {
        QFETCH(QString, name);
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("C3"), "rbExact");
        QTemporaryDir dir;
        const QString file = dir.filePath(name);
        QSignalSpy status(p.page.get(), &QueryPage::statusMessage);
        p.output->exportTo(file);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        QList<QStringList> rows;
        if (name.endsWith(QStringLiteral(".xlsx"))) {
            rows = XlsxWorkbook::read(bytes);
        } else {
            QVERIFY(bytes.startsWith("\xEF\xBB\xBF"));
            rows = Decoder::parseCsv(QString::fromUtf8(bytes.mid(3)));
        }
        const QList<QStringList> expected = { Captions,
            { "1", "C3", "SKF", "后缀", "游隙", "深沟球轴承", "径向内部游隙大于普通组。" },
            { "2", "C3", "FAG", "后缀", "游隙", "深沟球轴承", "径向游隙大于普通组。" } };
        // The list's own order decides; the database returns the two C3 in id order.
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows[0], expected[0]);
        QCOMPARE(QSet<QString>({ rows[1].join(u'|').mid(2), rows[2].join(u'|').mid(2) }),
            QSet<QString>({ expected[1].join(u'|').mid(2), expected[2].join(u'|').mid(2) }));
        QCOMPARE(status.size(), 1);
        QCOMPARE(status[0][0].toString(), QStringLiteral("已导出 2 个代码到 %1").arg(QDir::toNativeSeparators(file)));
    }

    // A decoded designation exports its parts, the basic designation's explanation included.
    void decodedListExported()
    {
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("W 6205-2Z"), "rbReverse", QStringLiteral("SKF"));
        const QList<QStringList> rows = p.output->tableRows();
        QCOMPARE(rows.size(), 5);
        QCOMPARE(rows[1].mid(1, 3), QStringList({ "W 6205-2Z", "SKF", "型号" })); // the heading
        QCOMPARE(rows[2].mid(1, 3), QStringList({ "W", "SKF", "前缀" }));
        QCOMPARE(rows[3][1], QStringLiteral("6205"));
        QVERIFY2(rows[3][6].contains(QStringLiteral("6205")), qPrintable(rows[3][6]));
        QCOMPARE(rows[4][6], QStringLiteral("两侧带金属防尘盖。"));
    }

    // What goes on paper: the heading with key, brand, mode and date, each code with its explanation.
    void printedDocument()
    {
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("Z"), "rbFuzzy", QStringLiteral("SKF"));
        const QString html = p.output->html();
        for (const QString& part : { QStringLiteral("轴承代码查询结果"), QStringLiteral("查询关键字：<b>Z</b>"),
                 QStringLiteral("品牌：<b>SKF</b>"), QStringLiteral("方式：模糊"),
                 QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), QStringLiteral("两侧带金属防尘盖。"),
                 QStringLiteral("共 1 个代码") })
            QVERIFY2(html.contains(part), qPrintable(part));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        p.output->savePdfTo(file);
        QFile pdf(file);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY(pdf.read(5) == "%PDF-");
    }

    // What a customer searches or copies from the PDF is what the list shows: every code, number
    // and word of every row in list order, on a page of many codes and in a decoded designation
    // whose size line is all numbers. Read by our own reader, which runs wherever the tests do,
    // and by pdftotext where it is installed.
    void printedTextSearchable_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("brand");
        QTest::addColumn<int>("atLeast");
        QTest::addColumn<bool>("pdftotext");
        for (const bool tool : { false, true }) {
            const char* reader = tool ? "pdftotext" : "own reader";
            QTest::addRow("many codes, %s", reader) << "2" << "rbFuzzy" << "全部品牌" << 50 << tool;
            QTest::addRow("decoded designation, %s", reader) << "6205-2RS1/C3" << "rbReverse" << "SKF" << 3 << tool;
        }
    }

    void printedTextSearchable()
    {
        QFETCH(QString, key);
        QFETCH(QString, mode);
        QFETCH(QString, brand);
        QFETCH(int, atLeast);
        QFETCH(bool, pdftotext);
        const QString tool = pdftotext ? QStandardPaths::findExecutable(QStringLiteral("pdftotext")) : QString();
        if (pdftotext && tool.isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed; the own reader's rows read the same PDFs");
        if (!m_sample) {
            m_sample = std::make_unique<QTemporaryDir>();
            SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), m_sample->path());
        }
        QTemporaryDir config; // the page's settings are not written beside the data
        AppPaths::setBaseDir(config.path());
        const auto restore = qScopeGuard([] { AppPaths::setBaseDir(QString()); });
        CodeDatabase dm(m_sample->path());
        QueryPage page(dm);
        page.show();
        QVERIFY(QTest::qWaitForWindowExposed(&page));
        page.cbbBrand()->setCurrentIndex(page.cbbBrand()->findText(brand));
        page.edtSearchKey()->setText(key);
        page.findChild<QRadioButton*>(mode)->click();
        auto* output = page.findChild<ListOutput*>();
        const QList<QStringList> rows = output->tableRows();
        QVERIFY2(rows.size() - 1 >= atLeast, qPrintable(QString::number(rows.size() - 1)));

        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("list.pdf"));
        output->savePdfTo(file);
        QString text;
        if (pdftotext) {
            QProcess process;
            // In drawing order: the default layout mode may pull a short cell of one row into the next.
            process.start(tool, { QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), file, QStringLiteral("-") });
            QVERIFY(process.waitForFinished(60000));
            QCOMPARE(process.exitCode(), 0);
            text = QString::fromUtf8(process.readAllStandardOutput());
        } else {
            QFile pdf(file);
            QVERIFY(pdf.open(QIODevice::ReadOnly));
            text = pdfText(pdf.readAll());
        }

        QString found = squeezed(text);
        static const QRegularExpression pageLine(QStringLiteral("第\\d+页，共\\d+页"));
        found.remove(pageLine);
        found.remove(squeezed(Captions.mid(0, 6).join(QString())));
        QVERIFY2(found.contains(squeezed(QStringLiteral("查询关键字：%1品牌：%2").arg(key, brand))), qPrintable(found.left(200)));
        // Each row follows the one before it, nothing lost, changed or put in between.
        qsizetype at = found.indexOf(squeezed(rows[1].join(QString())));
        QVERIFY2(at >= 0, qPrintable(rows[1].join(u'|') + QStringLiteral("\n") + found.left(400)));
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const QString expected = squeezed(rows[r].join(QString()));
            QVERIFY2(found.mid(at, expected.size()) == expected,
                qPrintable(QStringLiteral("row %1\nexpected %2\nfound    %3").arg(r).arg(expected, found.mid(at, expected.size()))));
            at += expected.size();
        }
        QCOMPARE(found.mid(at).trimmed(), QString());

        // KV_PRINT_EXAMPLE=<folder> keeps the PDF of many codes there as example-print.pdf.
        const QString example = qEnvironmentVariable("KV_PRINT_EXAMPLE");
        if (!example.isEmpty() && atLeast >= 50 && !pdftotext) {
            QFile::remove(QDir(example).filePath(QStringLiteral("example-print.pdf")));
            QVERIFY(QFile::copy(file, QDir(example).filePath(QStringLiteral("example-print.pdf"))));
        }
    }

    // "打印…" previews first; the preview holds pages of the document.
    void printPreviewShown()
    {
        Fixture fx;
        Page p(fx);
        p.run(QStringLiteral("2"), "rbFuzzy");
        int pages = -1;
        QString title;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* preview = qobject_cast<QPrintPreviewDialog*>(dialog);
            if (!preview)
                return int(QDialog::Rejected);
            title = preview->windowTitle();
            auto* widget = preview->findChild<QPrintPreviewWidget*>();
            widget->updatePreview();
            pages = widget->pageCount();
            return int(QDialog::Rejected);
        });
        auto* print = p.page->findChild<QToolButton*>(QStringLiteral("btnPrint"));
        QVERIFY(print);
        print->click();
        QCOMPARE(title, QStringLiteral("打印预览"));
        QVERIFY(pages >= 1);
    }

    void helpOpensFromTheMainWindow_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("F1") << true;
        QTest::newRow("toolbar button") << false;
    }

    void helpOpensFromTheMainWindow()
    {
        QFETCH(bool, byKey);
        Fixture fx;
        fx.create();
        fx.populateSample();
        fx.open();
        MainWindow window(fx.dm());
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QVERIFY(!window.findChild<HelpWindow*>());
        if (byKey)
            QTest::keyClick(&window, Qt::Key_F1);
        else
            window.findChild<QToolButton*>(QStringLiteral("btnHelp"))->click();
        auto* help = window.findChild<HelpWindow*>();
        QVERIFY(help);
        QVERIFY(help->isVisible());
        QVERIFY(!help->isModal());
    }

    // The help: F1 or its button, one window, the designation drawn inside it.
    void helpShown()
    {
        QWidget owner;
        HelpWindow* help = HelpWindow::showFor(&owner);
        QCOMPARE(HelpWindow::showFor(&owner), help);
        QVERIFY(help->isVisible());
        const QString text = help->browser()->toPlainText();
        for (const QString& heading : { QStringLiteral("轴承型号是怎样构成的"), QStringLiteral("各个页面"),
                 QStringLiteral("解析整个型号"), QStringLiteral("等效型号"), QStringLiteral("数据来源") })
            QVERIFY2(text.contains(heading), qPrintable(heading));
        const QVariant picture = help->browser()->document()->resource(
            QTextDocument::ImageResource, QUrl(QStringLiteral("kelvarion:designation-example")));
        QVERIFY(!picture.value<QImage>().isNull());
        // The example is drawn: more than the white it starts as.
        const QImage example = HelpWindow::designationExample();
        QSet<QRgb> colours;
        for (int y = 0; y < example.height(); y += 4) {
            for (int x = 0; x < example.width(); x += 4)
                colours.insert(example.pixel(x, y));
        }
        QVERIFY(colours.size() > 10);
    }

private:
    std::unique_ptr<QTemporaryDir> m_sample; // the shipped sample data, built once
};

KELVARION_TEST_MAIN(TestListOutput)
#include "test_listoutput.moc"
