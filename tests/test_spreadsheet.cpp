// List files as users bring them (text in the encodings spreadsheet programs and editors save)
// and Excel workbooks written and read back.
#include "data/errors.h"
#include "data/textfile.h"
#include "data/xlsxworkbook.h"
#include "underwine.h"

#include <QBuffer>
#include <QTest>
#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

Q_DECLARE_METATYPE(TextFile::Encoding)

namespace {

QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

// A workbook as another spreadsheet program saves it: shared strings with rich-text runs and a
// phonetic reading, numbers, a boolean, cells that skip columns, the sheet part under a name of
// its own and a second sheet that is not read.
QByteArray foreignWorkbook(const QByteArray& sheet, const QByteArray& shared)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.addFile(QStringLiteral("[Content_Types].xml"), "<Types/>");
    zip.addFile(QStringLiteral("xl/workbook.xml"),
        "<?xml version=\"1.0\"?><workbook xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"清单\" sheetId=\"7\" r:id=\"rId9\"/><sheet name=\"其他\" sheetId=\"8\" r:id=\"rId3\"/>"
        "</sheets></workbook>");
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId3\" Type=\"x\" Target=\"worksheets/sheet1.xml\"/>"
        "<Relationship Id=\"rId9\" Type=\"x\" Target=\"/xl/worksheets/list.xml\"/></Relationships>");
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"),
        "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>"
        "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>wrong sheet</t></is></c></row></sheetData></worksheet>");
    zip.addFile(QStringLiteral("xl/worksheets/list.xml"), sheet);
    if (!shared.isEmpty())
        zip.addFile(QStringLiteral("xl/sharedStrings.xml"), shared);
    zip.close();
    return bytes;
}

const QByteArray SharedStrings
    = "<?xml version=\"1.0\"?><sst xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" count=\"4\">"
      "<si><t>序号</t></si><si><t>型号</t></si>"
      "<si><r><rPr><b/></rPr><t>6205</t></r><r><t xml:space=\"preserve\">-2RS </t></r>"
      "<rPh sb=\"0\" eb=\"1\"><t>ろく</t></rPh></si>"
      "<si><t>NU 2210 &amp; C3</t></si></sst>";

const QByteArray ListSheet
    = "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
      "<sheetData>"
      "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"C1\" t=\"s\"><v>1</v></c></row>"
      "<row r=\"2\"><c r=\"A2\"><v>1</v></c><c r=\"C2\" t=\"s\"><v>2</v></c></row>"
      "<row r=\"4\"><c r=\"A4\"><v>2</v></c><c r=\"C4\"><v>6306</v></c><c r=\"D4\" t=\"b\"><v>1</v></c></row>"
      "<row r=\"5\"><c r=\"A5\"><v>3</v></c><c r=\"C5\" t=\"s\"><v>3</v></c></row>"
      "<row r=\"6\"><c><v>4</v></c><c/><c t=\"str\"><f>B6</f><v>公式结果</v></c></row>"
      "</sheetData></worksheet>";

QByteArray sheetPart(const QByteArray& workbook)
{
    QByteArray bytes = workbook;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    const QZipReader zip(&buffer);
    return zip.fileData(QStringLiteral("xl/worksheets/sheet1.xml"));
}

} // namespace

class SpreadsheetTest : public QObject
{
    Q_OBJECT

private slots:
    void encodingsDetected_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<TextFile::Encoding>("encoding");
        QTest::addColumn<QString>("text");
        using E = TextFile::Encoding;
        QTest::newRow("ASCII") << QByteArray("6205-2Z\r\n") << E::Utf8 << "6205-2Z\r\n";
        QTest::newRow("UTF-8") << QByteArray("型号\n6205 轴承\n") << E::Utf8 << "型号\n6205 轴承\n";
        QTest::newRow("UTF-8 with a mark") << QByteArray("\xEF\xBB\xBF型号\n") << E::Utf8 << "型号\n";
        QTest::newRow("UTF-8, one broken byte") << QByteArray("轴承型号\n62\xE8\n") << E::Utf8 << "轴承型号\n62\uFFFD\n";
        QTest::newRow("UTF-16LE with a mark")
            << hex("fffe8b57f7530a0036003200") << E::Utf16LE << "型号\n62";
        QTest::newRow("UTF-16BE with a mark") << hex("feff578b53f7000a00360032") << E::Utf16BE << "型号\n62";
        QTest::newRow("UTF-16LE ASCII without a mark") << hex("36003200300035000a00") << E::Utf16LE << "6205\n";
        // Chinese spreadsheet programs save CSV in GBK; "品" happens to be a valid UTF-8 pair.
        QTest::newRow("GBK as Excel saves CSV")
            << hex("d0cdbac50d0a363230352d32525320d6e1b3d00d0a") << E::Gb18030 << "型号\r\n6205-2RS 轴承\r\n";
        QTest::newRow("GBK starting like UTF-8") << hex("c6b7c5c62c534b460a") << E::Gb18030 << "品牌,SKF\n";
        QTest::newRow("GB18030 four-byte character") << hex("95328236363230350a") << E::Gb18030 << "\U00020000" "6205\n";
        QTest::newRow("GB18030 four-byte character in the basic plane")
            << hex("81308436363230350a") << E::Gb18030 << "\u00A5" "6205\n";
        QTest::newRow("ASCII with a stray NUL") << QByteArray("6205\x00" "2Z\n", 8) << E::Utf8
                                                << QString(QStringLiteral("6205") + QChar(0) + QStringLiteral("2Z\n"));
        QTest::newRow("empty") << QByteArray() << E::Utf8 << "";
    }

    void encodingsDetected()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(TextFile::Encoding, encoding);
        QFETCH(QString, text);
        QCOMPARE(TextFile::detect(bytes), encoding);
        if (underWine() && QByteArray(QTest::currentDataTag()).contains("basic plane"))
            QSKIP(WineNoGb18030);
        QCOMPARE(TextFile::decode(bytes), text);
    }

    void encodingsRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("Latin-1") << QByteArray("caf\xE9 6205\n");
        QTest::newRow("picture") << hex("89504e470d0a1a0a0000000d4948445200000010000000100806000000");
        QTest::newRow("UTF-32LE") << hex("36000000320000003000000035000000");
        QTest::newRow("zip archive") << hex("504b0304140000000800a1b2c3d4e5f60708090a0b0c0d0e0f10");
    }

    void encodingsRefused()
    {
        QFETCH(QByteArray, bytes);
        QCOMPARE(TextFile::detect(bytes), TextFile::Encoding::Unknown);
        try {
            TextFile::decode(bytes, QStringLiteral("list.csv"));
            QFAIL("decoded");
        } catch (const AppError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("文件 list.csv 的编码无法识别。")),
                qPrintable(error.message()));
            QVERIFY(error.message().contains(QStringLiteral("GB18030/GBK")));
        }
    }

    // What is written reads back cell for cell, Chinese, line breaks, XML's own characters and
    // columns past Z included.
    void workbookRoundTrip()
    {
        XlsxWorkbook::Table table;
        table.sheetName = QStringLiteral("解析结果: 1/2");
        table.rows = { { "型号", "品牌", "说明" }, { "6205-2RSH/C3", "SKF", "两侧密封。\n第二行 <&> \"引号\"" },
            { "", "FAG", "" }, { "a\x01" "b", "", "  前后空格  " } };
        QStringList wide;
        for (int k = 0; k < 30; ++k)
            wide << QString::number(k);
        table.rows << wide;
        const QByteArray bytes = XlsxWorkbook::write(table);
        QVERIFY(XlsxWorkbook::looksLikeWorkbook(bytes));
        const QList<QStringList> expected = { table.rows[0], table.rows[1], { "", "FAG" },
            { "a\uFFFD" "b", "", "  前后空格  " }, wide };
        QCOMPARE(XlsxWorkbook::read(bytes), expected);
        QCOMPARE(XlsxWorkbook::column(expected, QString()),
            QStringList({ "型号", "6205-2RSH/C3", "a\uFFFD" "b", "0" }));
        QCOMPARE(XlsxWorkbook::column(expected, QStringLiteral("品牌")), QStringList({ "SKF", "FAG", "1" }));
    }

    // Cells that would start like a formula are stored as text typed with an apostrophe: the
    // value stays as it is and a spreadsheet program shows it without running it.
    void workbookFormulaCellsStayText_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("quoted");
        QTest::newRow("equals") << "=HYPERLINK(\"http://x\",\"y\")" << true;
        QTest::newRow("plus") << "+1+1" << true;
        QTest::newRow("minus") << "-2Z" << true;
        QTest::newRow("at") << "@SUM(1)" << true;
        QTest::newRow("TAB first") << "\t=1" << true;
        QTest::newRow("designation") << "6205-2Z" << false;
    }

    void workbookFormulaCellsStayText()
    {
        QFETCH(QString, cell);
        QFETCH(bool, quoted);
        XlsxWorkbook::Table table;
        table.rows = { { "型号" }, { cell } };
        const QByteArray bytes = XlsxWorkbook::write(table);
        const QByteArray sheet = sheetPart(bytes);
        QVERIFY(!sheet.contains("<f>"));
        QCOMPARE(sheet.contains("r=\"A2\" t=\"inlineStr\" s=\"1\""), quoted);
        QCOMPARE(XlsxWorkbook::read(bytes).value(1), QStringList { cell });
    }

    void foreignWorkbookRead()
    {
        const QList<QStringList> rows = XlsxWorkbook::read(foreignWorkbook(ListSheet, SharedStrings));
        const QList<QStringList> expected = { { "序号", "", "型号" }, { "1", "", "6205-2RS " },
            { "2", "", "6306", "TRUE" }, { "3", "", "NU 2210 & C3" }, { "4", "", "公式结果" } };
        QCOMPARE(rows, expected);
        QCOMPARE(XlsxWorkbook::column(rows, QStringLiteral("型号")),
            QStringList({ "6205-2RS", "6306", "NU 2210 & C3", "公式结果" }));
    }

    void workbookRefused_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("CSV text") << QByteArray("型号\n6205\n") << "不是 zip 格式";
        QTest::newRow("cut off") << XlsxWorkbook::write({}).left(60) << "";
        QByteArray noWorkbook;
        {
            QBuffer buffer(&noWorkbook);
            buffer.open(QIODevice::WriteOnly);
            QZipWriter zip(&buffer);
            zip.addFile(QStringLiteral("word/document.xml"), "<document/>");
            zip.close();
        }
        QTest::newRow("a zip of something else") << noWorkbook << "缺少 xl/workbook.xml";
        QTest::newRow("broken sheet XML")
            << foreignWorkbook("<worksheet><sheetData><row><c><v>1</v></row></worksheet>", QByteArray())
            << "xl/worksheets/list.xml 第 1 行";
        QTest::newRow("shared string out of range")
            << foreignWorkbook("<worksheet><sheetData><row><c t=\"s\"><v>9</v></c></row></sheetData></worksheet>",
                   SharedStrings)
            << "共享文字编号 9 无效";
    }

    void workbookRefused()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        try {
            XlsxWorkbook::read(bytes);
            QFAIL("read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("文件不是可读的 Excel 工作簿（.xlsx）：")),
                qPrintable(error.message()));
            QVERIFY2(error.message().contains(reason), qPrintable(error.message()));
        }
    }

    void columnByCaptionMissing()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, XlsxWorkbook::column({ { "序号", "型号" } }, QStringLiteral("品牌")));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetTest)
#include "test_spreadsheet.moc"
