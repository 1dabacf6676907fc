// The batch window with the files people bring from their spreadsheets: text in the encodings
// they save, Excel workbooks in and out, and the window beside the main window.
#include "app/mainwindow.h"
#include "batch/batchdecodewindow.h"
#include "batch/decodedpartsdialog.h"
#include "batch/decodedpartsmodel.h"
#include "batch/decodingmodel.h"
#include "data/apppaths.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/xlsxworkbook.h"
#include "decoder/decodetable.h"
#include "batchtesting.h"
#include "decodercodes.h"
#include "fixture.h"
#include "lookup/listcommandbar.h"
#include "lookup/querypage.h"
#include "samplebuilder.h"
#include "testmain.h"
#include "ui/savelocation.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QInputDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableView>
#include <QToolButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>

namespace {

// Returns the full path of the written file, or a null string when opening fails or fewer bytes
// than given were written. Callers pass the result straight to loadFile, so a failed write shows
// up there and not here.
QString writeFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
{
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return QString();
    return file.fileName();
}

// Builds the workbook in memory with the application's own writer. The numbers in typed are
// zero-based column indexes, so { 0, 2 } marks the first and third columns; by default no column
// is marked.
QByteArray workbook(const QList<QStringList>& rows, const QList<int>& typed = {})
{
    XlsxWorkbook::Table table;
    table.rows = rows;
    table.typedColumns = typed;
    return XlsxWorkbook::write(table);
}

// Joins the cells with plain commas and ends each row with CRLF. Nothing is quoted or escaped, so
// the test data must not hold commas, quotes or line breaks inside a cell.
QByteArray csvOf(const QList<QStringList>& rows)
{
    QByteArray bytes;
    for (const QStringList& row : rows)
        bytes += row.join(u',').toUtf8() + "\r\n";
    return bytes;
}

using DecoderCodes::cellText;
using DecoderCodes::finishes;

// Gives -1 when the brand is not in the box, and setting that as the current index clears the
// selection.
int brandIndex(QComboBox* box, const QString& name)
{
    return box->findText(name);
}

} // namespace

// The tests share one opened fixture and build their own windows on it, except the inquiry round
// trip, which builds a separate database. Loading and decoding go on after the call returns, so
// finishes() must come between loadFile or decodeAll and any look at the outcome. Message boxes
// and modal dialogs are answered and counted through Dialogs, which lets the tests run unattended.
class TestBatchFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        m_fx.create();
        m_fx.populateSample();
        m_fx.open();
    }
    // Qt Test runs this before each test function and again before each data row, so the dialogs
    // are reset between rows too.
    void init() { Dialogs::resetForTest(); }

    // A list file in any of the encodings spreadsheet programs and editors save reads into the
    // input field; one in none of them is refused with a Chinese message.
    void listFileEncodings_data()
    {
        // An empty error column means the file must load and fill the input field; otherwise the
        // text is a part of the message expected, and the input must stay empty.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("error");
        QTest::newRow("UTF-8 CSV") << "list.csv" << QByteArray("型号,数量\n6205-2Z,4\n") << "6205-2Z" << "";
        // The literal is split after the mark because a hex escape takes every hex digit that
        // follows: joined together, \xBF would swallow the 6205.
        QTest::newRow("UTF-8 with a mark") << "list.txt" << QByteArray("\xEF\xBB\xBF" "6205-2Z\nW 6206\n") << "6205-2Z\nW 6206" << "";
        QTest::newRow("UTF-16LE with a mark, as Notepad saves")
            << "list.txt" << QByteArray::fromHex("fffe36003200300035002d0032005a000d000a00") << "6205-2Z" << "";
        // What a Chinese Excel's "CSV" is: GBK, here "型号,品牌" as the caption row.
        QTest::newRow("GBK CSV from Excel")
            << "list.csv" << QByteArray::fromHex("d0cdbac52cc6b7c5c60d0a363230352d325a2c534b460d0a") << "6205-2Z" << "";
        QTest::newRow("Latin-1") << "list.txt" << QByteArray("6205 caf\xE9\n") << ""
                                 << "的编码无法识别。只能读取 UTF-8、带字节顺序标记的 UTF-16 和 GB18030/GBK";
        // This mark begins with the same two bytes, fffe, as the UTF-16LE mark above, so a reader
        // that looks for the shorter mark first would take the file for UTF-16.
        QTest::newRow("UTF-32LE with a mark") << "list.txt" << QByteArray::fromHex("fffe000036000000320000000a000000") << ""
                                              << "的编码无法识别。";
        // Twenty lines of 8 bytes and a last one of 4 make 164 bytes with a single bad one. The
        // file is still read and the bad byte becomes U+FFFD, whereas the Latin-1 row, with one
        // such byte in ten, is refused.
        QTest::newRow("ASCII with one stray byte")
            << "list.txt" << QByteArray("6205-2Z\n").repeated(20) + "62\xE8\n" << QString("6205-2Z\n").repeated(20) + QStringLiteral("62\uFFFD")
            << "";
        // The name alone must not be enough: the content decides whether the file is text.
        QTest::newRow("a picture named .csv")
            << "list.csv" << QByteArray::fromHex("89504e470d0a1a0a0000000d4948445200000010000000100806000000") << ""
            << "的编码无法识别。";
    }

    void listFileEncodings()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, input);
        QFETCH(QString, error);
        QTemporaryDir dir;
        const QString file = writeFile(dir, name, bytes);
        BatchDecodeWindow form(m_fx.dm());
        form.loadFile(file);
        QVERIFY(finishes(form));
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        if (error.isEmpty()) {
            // value(0) rather than [0], because the list is empty when all is well and the message
            // argument may be evaluated even then.
            QVERIFY2(shown.isEmpty(), qPrintable(shown.value(0).text));
            QCOMPARE(form.memInput()->toPlainText(), input);
        } else {
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].text.startsWith(QStringLiteral("无法读取文件 ")), qPrintable(shown[0].text));
            QVERIFY2(shown[0].text.contains(error), qPrintable(shown[0].text));
            QVERIFY(form.memInput()->toPlainText().isEmpty());
        }
    }

    // A workbook's first sheet: the column captioned "型号", the only column, or the one the user
    // picks by its caption; cancelling the pick reads nothing.
    void workbookImported_data()
    {
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<int>("pick"); // -1: no question expected; -2: the question is cancelled
        QTest::addColumn<QString>("input");
        QTest::newRow("one column, no caption")
            << QList<QStringList> { { "6205-2Z" }, { "6206" } } << -1 << "6205-2Z\n6206";
        // The second data row has an empty 型号 cell and gives no line, so three rows become two
        // lines of input.
        QTest::newRow("captioned 型号")
            << QList<QStringList> { { "序号", "型号", "数量" }, { "1", "6205-2Z", "4" }, { "2", "", "1" }, { "3", "NU 210", "" } }
            << -1 << "6205-2Z\nNU 210";
        QTest::newRow("picked by caption")
            << QList<QStringList> { { "客户", "规格" }, { "甲", "6205-2Z" }, { "乙", "6306" } } << 1 << "6205-2Z\n6306";
        // The caption row must not end up in the input, although neither caption is recognised and
        // the user has to be asked.
        QTest::newRow("first column offered")
            << QList<QStringList> { { "Part", "Qty" }, { "6205-2Z", "4" } } << 0 << "6205-2Z";
        QTest::newRow("pick cancelled") << QList<QStringList> { { "客户", "规格" }, { "甲", "6205-2Z" } } << -2 << "";
    }

    void workbookImported()
    {
        QFETCH(QList<QStringList>, rows);
        QFETCH(int, pick);
        QFETCH(QString, input);
        QTemporaryDir dir;
        const QString file = writeFile(dir, QStringLiteral("清单.xlsx"), workbook(rows));
        QStringList offered;
        // Stands in for the user. Any dialog other than the column question is rejected, and so is
        // the question itself when pick is -2.
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* ask = qobject_cast<QInputDialog*>(dialog);
            if (!ask || pick == -2)
                return int(QDialog::Rejected);
            offered = ask->comboBoxItems();
            // The first column must be preselected. A wrong default is answered with a rejection,
            // which leaves the input empty and fails the last comparison; QCOMPARE cannot be used
            // here because it returns without a value and this lambda has to return an int.
            if (ask->textValue() != offered.value(0))
                return int(QDialog::Rejected);
            ask->setTextValue(offered.value(pick));
            return int(QDialog::Accepted);
        });
        BatchDecodeWindow form(m_fx.dm());
        form.loadFile(file);
        QVERIFY(finishes(form));
        QCOMPARE(Dialogs::takeModalCount(), pick == -1 ? 0 : 1);
        // With pick 1 and the captions 客户 and 规格, 'A' + 1 gives B, so the entry offered must read
        // "B 列：规格". The letter is computed from one character and so holds for the first 26
        // columns.
        if (pick >= 0)
            QCOMPARE(offered.value(pick), QStringLiteral("%1 列：%2").arg(QChar(u'A' + pick)).arg(rows[0][pick]));
        QCOMPARE(form.memInput()->toPlainText(), input);
    }

    // The export holds what the CSV holds, as a workbook; the status line says where it went.
    void workbookExported()
    {
        BatchDecodeWindow form(m_fx.dm());
        form.cbbBrand()->setCurrentIndex(brandIndex(form.cbbBrand(), QStringLiteral("SKF")));
        form.memInput()->setPlainText(QStringLiteral("6205-2Z/C3\n=6206\nW 6205-2RS1"));
        form.decodeAll();
        QVERIFY(finishes(form));
        QCOMPARE(form.results()->rowCount(), 3);
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("结果.xlsx"));
        // The file is complete when exportTo returns: it is opened at once, without the finishes()
        // that loading and decoding need.
        form.exportTo(file);
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        const QByteArray bytes = saved.readAll();
        const QList<QStringList> rows = XlsxWorkbook::read(bytes);
        const QString csvFile = dir.filePath(QStringLiteral("结果.csv"));
        form.exportTo(csvFile);
        QFile csvSaved(csvFile);
        QVERIFY(csvSaved.open(QIODevice::ReadOnly));
        // Drops the first three bytes, the length of a UTF-8 byte order mark. Left in, they would
        // become part of the first caption, and the comparison with the workbook's caption row
        // would fail.
        const QList<QStringList> csv = Decoder::parseCsv(QString::fromUtf8(csvSaved.readAll().mid(3)));
        // One caption row and one row for each of the three input lines.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows[0],
            (QStringList { "型号", "识别型号", "品牌", "状态", "基本代号", "类型", "d", "D", "B/T/H", "代码（依次）", "未识别",
                "略过", "说明" }));
        QCOMPARE(rows[0], csv[0]);
        QCOMPARE(rows[1], csv[1]);
        QCOMPARE(rows[1].mid(0, 5), (QStringList { "6205-2Z/C3", "6205-2Z/C3", "SKF", DecodingModel::cleanText(), "6205" }));
        // Columns 6 to 8 are d, D and B/T/H, here the 25 × 52 × 15 of a 6205.
        QCOMPARE(rows[1].mid(6, 3), (QStringList { "25", "52", "15" }));
        QVERIFY(rows[1][12].contains(QStringLiteral("两侧带金属防尘盖。")));
        // d, D and B are numbers, the rest text.
        const QList<XlsxWorkbook::CellType> types = XlsxWorkbook::cellTypes(bytes, 1);
        for (int c = 0; c < types.size(); ++c) {
            const bool number = c >= 6 && c <= 8;
            QCOMPARE(types[c] == XlsxWorkbook::CellType::Number, number);
        }
        // No apostrophe in the workbook: the cell is stored as text as it is.
        QCOMPARE(rows[2][0], QStringLiteral("=6206"));
        // A spreadsheet would take a CSV cell beginning with = for a formula, so the CSV carries
        // an apostrophe in front. The two formats therefore differ in this row, while rows 0 and 1
        // are compared as equal.
        QCOMPARE(csv[2][0], QStringLiteral("'=6206"));
        QVERIFY(form.lblStatus()->text().contains(QDir::toNativeSeparators(csvFile)));
    }


    // Every column of the user's list is kept in order; the designation column is found by its
    // caption in CSV and workbooks alike, below a title if need be, and asked for otherwise.
    void listColumnsKept_data()
    {
        // The captions and column given here are what form.list() must report after loading; asked
        // tells whether the column question must appear on the way.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<QStringList>>("rows");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("input");
        const QList<QStringList> inquiry { { "序号", "型号", "数量", "客户", "备注" }, { "1", "6205-2Z", "10", "甲", "急" },
            { "2", "NU 210", "4", "乙", "" } };
        QTest::newRow("workbook, 型号") << "询价.xlsx" << inquiry << false << inquiry[0] << 1 << "6205-2Z\nNU 210";
        QTest::newRow("CSV, 型号 in the second column")
            << "询价.csv" << inquiry << false << inquiry[0] << 1 << "6205-2Z\nNU 210";
        // The one-cell title comes first, so the captions have to be found in the second row. 规格型号
        // stands in the third column there, hence column 2, and neither title nor captions reach
        // the input.
        QTest::newRow("CSV, 规格型号 under a title")
            << "询价.csv"
            << QList<QStringList> { { "某公司询价单" }, { "数量", "单位", "规格型号" }, { "2", "套", "6306" } } << false
            << QStringList { "数量", "单位", "规格型号" } << 2 << "6306";
        QTest::newRow("workbook, Part No.")
            << "rfq.xlsx" << QList<QStringList> { { "Item", "Part No.", "Qty" }, { "1", "6206-2RS1", "5" } } << false
            << QStringList { "Item", "Part No.", "Qty" } << 1 << "6206-2RS1";
        // The handler accepts the first column offered, so the input is the customer name 甲 and
        // not the designation. That is the proof that the answer, and not a guess by the window,
        // sets the column.
        QTest::newRow("CSV without a known caption is asked")
            << "list.csv" << QList<QStringList> { { "客户", "规格" }, { "甲", "6205-2Z" } } << true
            << QStringList { "客户", "规格" } << 0 << "甲";
        // With no caption row the captions are made up from the column letters, and the first row
        // has to stay in the list as data.
        QTest::newRow("CSV without captions is asked")
            << "list.csv" << QList<QStringList> { { "6205-2Z", "4" }, { "6206", "2" } } << true
            << QStringList { "A 列", "B 列" } << 0 << "6205-2Z\n6206";
    }
    void listColumnsKept()
    {
        QFETCH(QString, name);
        QFETCH(QList<QStringList>, rows);
        QFETCH(bool, asked);
        QFETCH(QStringList, captions);
        QFETCH(int, column);
        QFETCH(QString, input);
        QTemporaryDir dir;
        // The extension picks the format. In the workbooks columns 0 and 2 are marked as typed,
        // which are the number and quantity columns in both workbook rows; a CSV carries no types.
        const QString file
            = writeFile(dir, name, name.endsWith(QStringLiteral(".xlsx")) ? workbook(rows, { 0, 2 }) : csvOf(rows));
        Dialogs::setModalHandler([](QDialog*) { return int(QDialog::Accepted); }); // the first column offered
        BatchDecodeWindow form(m_fx.dm());
        form.loadFile(file);
        QVERIFY(finishes(form));
        QCOMPARE(Dialogs::takeModalCount(), asked ? 1 : 0);
        QCOMPARE(form.list().captions, captions);
        QCOMPARE(form.list().designationColumn, column);
        QCOMPARE(form.memInput()->toPlainText(), input);
        form.decodeAll();
        QVERIFY(finishes(form));
        const QAbstractItemModel* table = form.tblResult()->model();
        // The user's own columns lead the result table, so column c of the list is column c of the
        // table.
        for (int c = 0; c < captions.size(); ++c)
            QCOMPARE(table->headerData(c, Qt::Horizontal).toString(), captions[c]);
        const QStringList lastRow = rows.constLast();
        // The last line of the file is compared with the last row of the table, including its
        // empty cells. It is taken from the end because the title and caption rows shift the row
        // numbers between the two.
        for (int c = 0; c < lastRow.size(); ++c)
            QCOMPARE(cellText(form.tblResult(), table->rowCount() - 1, c), lastRow[c]);
    }

    // An Excel 97–2003 workbook is refused, by its name or by its bytes, with how to save it as .xlsx.
    void oldWorkbookRefused()
    {
        QTemporaryDir dir;
        // The 8 signature bytes and 504 zeros make a file of 512 bytes. There is no workbook
        // behind the signature, so the refusal has to come from the leading bytes.
        const QByteArray ole = QByteArray::fromHex("d0cf11e0a1b11ae1") + QByteArray(504, '\0');
        BatchDecodeWindow form(m_fx.dm());
        try {
            // The name .xls is refused inside loadFile itself, as an exception to the caller, so
            // there is no finishes() here. Under the name .xlsx the same bytes are refused only
            // once the file is read, and that refusal arrives as a message.
            form.loadFile(writeFile(dir, QStringLiteral("询价.xls"), ole));
            QFAIL("an .xls file was read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().contains(QStringLiteral("另存为")), qPrintable(error.message()));
        }
        form.loadFile(writeFile(dir, QStringLiteral("询价.xlsx"), ole));
        QVERIFY(finishes(form));
        const QList<Dialogs::MessageRequest> shown = Dialogs::takeMessages();
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].text.contains(QStringLiteral("Excel 工作簿（*.xlsx）")), qPrintable(shown[0].text));
    }

    // An inquiry sheet goes in and comes back with all its columns, then ours, numbers stored as
    // numbers, three target brands side by side; the filter finds the rows that need checking.
    // KV_BATCH_EXAMPLE names where to keep the workbook (docs/example-batch.xlsx).
    void inquirySheetRoundTrip()
    {
        QTemporaryDir dir;
        SampleBuilder::build(QStringLiteral(KV_SAMPLE_DATA_DIR), dir.path());
        AppPaths::setBaseDir(dir.path());
        // The guard runs on every way out, including the early return of a failed check. Being
        // declared after dir and before db and form, it acts once those two are gone but before
        // dir is deleted, so later tests never see a base directory that no longer exists.
        const auto restored = qScopeGuard([] { AppPaths::setBaseDir(QString()); });
        CodeDatabase db(dir.path());
        const QList<QStringList> inquiry { { "序号", "型号", "数量", "客户", "备注" },
            { "1", "SKF 6206-2Z/C3", "10", "华东机电", "急需" }, { "2", "6205-2RS、6206-2RS 各10个", "20", "华东机电", "" },
            { "3", "6308ZZC3 NSK", "4", "宏达轴承", "原装" }, { "4", "22220 CC/W33", "2", "宏达轴承", "" },
            { "5", "7205 BECBP", "6", "永信五金", "成对" }, { "6", "61805-2RS1", "50", "永信五金", "" },
            { "7", "NU 210 ECP/C3", "8", "永信五金", "" }, { "8", "6205-XQ9", "1", "华东机电", "型号待确认" },
            { "9", "进口原装 急需", "1", "华东机电", "" } };
        const QString file = writeFile(dir, QStringLiteral("询价单.xlsx"), workbook(inquiry, { 0, 2 }));
        BatchDecodeWindow form(db, 0);
        const QStringList targets { QStringLiteral("NSK"), QStringLiteral("FAG"), QStringLiteral("NTN") };
        // The three brands have to be in the list before they can be chosen; checking first names
        // the missing one instead of failing later on the captions.
        for (const QString& brand : targets)
            QVERIFY2(!form.lstTarget()->findItems(brand, Qt::MatchExactly).isEmpty(), qPrintable(brand));
        form.setTargetBrands(targets);
        form.loadFile(file);
        QVERIFY(finishes(form));
        QCOMPARE(Dialogs::takeModalCount(), 0);
        form.decodeAll();
        QVERIFY(finishes(form));
        const DecodingModel* results = form.results();
        // Ten entries less the caption row are nine lines, and the second gives one row more, so
        // at least 10 rows.
        QVERIFY(results->rowCount() >= inquiry.size() - 1 + 1); // the second line holds two

        const QString saved = qEnvironmentVariableIsSet("KV_BATCH_EXAMPLE") ? qEnvironmentVariable("KV_BATCH_EXAMPLE")
                                                                             : dir.filePath(QStringLiteral("回复.xlsx"));
        form.exportTo(saved);
        QFile out(saved);
        QVERIFY(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        const QList<QStringList> rows = XlsxWorkbook::read(bytes);
        const QStringList captions = rows.constFirst();
        QCOMPARE(captions.mid(0, 5), inquiry[0]);
        QCOMPARE(captions.mid(5, 9),
            (QStringList { "识别型号", "品牌", "状态", "基本代号", "类型", "d", "D", "B/T/H", "代码（依次）" }));
        QStringList targetCaptions;
        for (const QString& caption : captions) {
            // The ending is a space and four characters, so chopping 5 turns "NSK 对应型号" into
            // "NSK".
            if (caption.endsWith(QStringLiteral(" 对应型号")))
                targetCaptions << caption.chopped(5);
        }
        // In the order of the list of brands.
        QCOMPARE(targetCaptions, form.targetBrands());
        // Compared as sets, because the window keeps its brands in list order while targets has an
        // order of its own.
        QCOMPARE(QSet<QString>(targetCaptions.cbegin(), targetCaptions.cend()), QSet<QString>(targets.cbegin(), targets.cend()));
        // Each line's own cells come back as they went in, on every row it gave.
        for (qsizetype r = 1; r < rows.size(); ++r) {
            const int line = rows[r][0].toInt();
            QVERIFY(line >= 1 && line < inquiry.size());
            QCOMPARE(rows[r].mid(0, 4), inquiry[line].mid(0, 4));
        }
        // 序号 and 数量 stay numbers; d, D and B are numbers wherever a size is known.
        const QList<XlsxWorkbook::CellType> types = XlsxWorkbook::cellTypes(bytes, 1);
        QCOMPARE(types.value(0), XlsxWorkbook::CellType::Number);
        QCOMPARE(types.value(1), XlsxWorkbook::CellType::Text);
        QCOMPARE(types.value(2), XlsxWorkbook::CellType::Number);
        // Five columns of the user's and five of ours (识别型号 to 类型) come first, so the sizes start
        // at column 10. In the CSV and workbook test above, where the list has one column, they
        // start at 6.
        QCOMPARE(rows[1].mid(10, 3), (QStringList { "30", "62", "16" }));
        for (int c = 10; c <= 12; ++c)
            QCOMPARE(types.value(c), XlsxWorkbook::CellType::Number);

        // The filter shows exactly the rows whose 状态 says 需核对, and there are some.
        const int state = results->columnOf(DecodingModel::Field::State);
        int doubtful = 0;
        // Only the start is compared, as the cell may say more after the check text.
        for (int r = 0; r < results->rowCount(); ++r)
            doubtful += results->index(r, state).data().toString().startsWith(Decoder::checkText()) ? 1 : 0;
        QVERIFY(doubtful > 0);
        QCOMPARE(doubtful, results->doubtfulCount());
        form.cbbFilter()->setCurrentIndex(form.cbbFilter()->findText(Decoder::checkText()));
        // This is the view's model, whose row count follows the filter, while results keeps every
        // row. The same pointer is used before and after the filter changes, and columns have the
        // same numbers in both.
        const QAbstractItemModel* shown = form.tblResult()->model();
        QCOMPARE(shown->rowCount(), doubtful);
        for (int r = 0; r < shown->rowCount(); ++r)
            QVERIFY(shown->index(r, state).data().toString().startsWith(Decoder::checkText()));
        form.cbbFilter()->setCurrentIndex(0);
        QCOMPARE(shown->rowCount(), results->rowCount());

        // Runs only when the variable names a picture file, so a normal run neither shows nor
        // waits for the window.
        if (qEnvironmentVariableIsSet("KV_BATCH_SCREENSHOT")) {
            form.resize(1280, 660);
            form.show();
            QVERIFY(QTest::qWaitForWindowExposed(&form));
            form.tblResult()->resizeColumnsToContents();
            for (int c = 0; c < shown->columnCount(); ++c)
                form.tblResult()->setColumnWidth(c, std::min(form.tblResult()->columnWidth(c), 170));
            form.tblResult()->selectRow(results->rowCount() - 2);
            QTest::qWait(100);
            QVERIFY(form.grab().save(qEnvironmentVariable("KV_BATCH_SCREENSHOT")));
        }
    }

    // The first save is offered in Documents, the next in the folder of the last export.
    void exportGoesToDocumentsThenTheLastFolder()
    {
        // The folder is remembered outside any window, and the tests before this one have exported
        // files, so it has to be forgotten first.
        SaveLocation::reset();
        const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
        // Both sides go through QFileInfo so that they are normalised alike; "x" is a made-up name
        // that only makes the folder a parent and need not exist.
        QCOMPARE(QFileInfo(SaveLocation::suggest(QStringLiteral("型号解析.xlsx"))).absolutePath(),
            QFileInfo(documents + QStringLiteral("/x")).absolutePath());
        BatchDecodeWindow form(m_fx.dm());
        form.memInput()->setPlainText(QStringLiteral("6205-2Z"));
        form.decodeAll();
        QVERIFY(finishes(form));
        QTemporaryDir dir;
        form.exportTo(dir.filePath(QStringLiteral("第一次.csv")));
        // The folder is carried over from a .csv export to an .xlsx suggestion, so it does not
        // depend on the file type.
        QCOMPARE(SaveLocation::suggest(QStringLiteral("型号解析.xlsx")), dir.filePath(QStringLiteral("型号解析.xlsx")));
        // Otherwise later suggestions would point into the temporary folder, which is deleted when
        // this test ends.
        SaveLocation::reset();
    }

    // The selected row's explanations below the table, the full brand in a tooltip, and its parts
    // on a double-click.
    void rowExplainedAndOpened()
    {
        BatchDecodeWindow form(m_fx.dm());
        form.memInput()->setPlainText(QStringLiteral("6205-2Z/C3\nW 6205-2RS1"));
        form.decodeAll();
        QVERIFY(finishes(form));
        // The window has to be on screen for the cell rectangle and the mouse events further down.
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QTableView* table = form.tblResult();
        // Row 1 becomes current here and the double click later goes to row 0, so the parts shown
        // must be those of the row clicked and not of the one selected before.
        table->setCurrentIndex(table->model()->index(1, 0));
        QVERIFY2(form.txtDetails()->toPlainText().contains(QStringLiteral("W（前缀）：不锈钢轴承。")),
            qPrintable(form.txtDetails()->toPlainText()));
        const QModelIndex brand = table->model()->index(1, form.results()->columnOf(DecodingModel::Field::Brand));
        QCOMPARE(brand.data(Qt::ToolTipRole).toString(), brand.data().toString());
        QVERIFY(!brand.data(Qt::ToolTipRole).toString().isEmpty());

        QStringList codes, explanations;
        Dialogs::setModalHandler([&](QDialog* dialog) {
            auto* parts = qobject_cast<DecodedPartsDialog*>(dialog);
            if (!parts)
                return int(QDialog::Rejected);
            // The cells are copied while the handler runs, since the dialog cannot be counted on
            // after it returns.
            for (int r = 0; r < parts->table()->model()->rowCount(); ++r) {
                codes << cellText(parts->table(), r, DecodedPartsModel::ColCode);
                explanations << cellText(parts->table(), r, DecodedPartsModel::ColExplanation);
            }
            return int(QDialog::Accepted);
        });
        // visualRect answers in viewport coordinates, which is why the mouse events go to the
        // viewport and not to the table.
        const QRect cell = table->visualRect(table->model()->index(0, 0));
        // A view takes a double click on the cell its press was on.
        QTest::mousePress(table->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(Dialogs::takeModalCount(), 1);
        // 6205-2Z/C3 falls into three parts, in the order they are written: base designation,
        // shield, clearance.
        QCOMPARE(codes, QStringList({ "6205", "2Z", "C3" }));
        QCOMPARE(explanations[1], QStringLiteral("两侧带金属防尘盖。"));
    }

    // The window stands beside the main window, and opened again it shows what it held, whichever
    // query page asks for it.
    void windowKeepsItsListWhenReopened()
    {
        MainWindow main(m_fx.dm());
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* page = qobject_cast<QueryPage*>(main.currentPage());
        QVERIFY(page);
        // The window must not exist until it is first asked for; the search from here on finds it
        // as a child of the main window.
        QVERIFY(!main.findChild<BatchDecodeWindow*>());
        page->listCommands()->btnBatch()->click();
        auto* form = main.findChild<BatchDecodeWindow*>();
        QVERIFY(form);
        QVERIFY(form->isVisible());
        QVERIFY(!form->isModal());
        QCOMPARE(Dialogs::takeModalCount(), 0);
        form->memInput()->setPlainText(QStringLiteral("6205-2Z"));
        form->decodeAll();
        QVERIFY(finishes(*form));
        // Closing may only hide the window. The pointer is used again below, so deleting it on
        // close would leave form dangling and lose the list.
        form->close();
        QVERIFY(!form->isVisible());
        // Another page and back: the window stays with the main window.
        main.findChild<QToolButton*>(QStringLiteral("btnClassify"))->click();
        main.findChild<QToolButton*>(QStringLiteral("btnSearch"))->click();
        // The current page is fetched again after switching, rather than reusing page, and the
        // window is opened through the page directly this time instead of its button.
        qobject_cast<QueryPage*>(main.currentPage())->openBatchWindow();
        // A second window would start empty, so the count is checked before the contents: one
        // window, with the text and the one decoded row it had when closed.
        QCOMPARE(main.findChildren<BatchDecodeWindow*>().size(), 1);
        QVERIFY(form->isVisible());
        QCOMPARE(form->memInput()->toPlainText(), QStringLiteral("6205-2Z"));
        QCOMPARE(form->tblResult()->model()->rowCount(), 1);
    }

private:
    // Filled once in initTestCase and kept for the whole run; the tests use it only for the
    // database handed to their windows.
    Fixture m_fx;
};

KELVARION_TEST_MAIN(TestBatchFiles)
#include "test_batchfiles.moc"
