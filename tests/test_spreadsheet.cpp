// List files as users bring them (text in the encodings spreadsheet programs and editors save)
// and Excel workbooks written and read back.
#include "data/cancelled.h"
#include "data/errors.h"
#include "data/textfile.h"
#include "data/xlsxworkbook.h"
#include "data/ziparchive.h"
#include "decoder/decodetable.h"
#include "underwine.h"

#include <QtEndian>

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
QByteArray foreignWorkbook(const QByteArray& sheet, const QByteArray& shared, const QByteArray& styles = {})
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
    if (!styles.isEmpty())
        zip.addFile(QStringLiteral("xl/styles.xml"), styles);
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

QByteArray sheetXml(const QByteArray& rows)
{
    return "<?xml version=\"1.0\"?><worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
           "<sheetData>"
        + rows + "</sheetData></worksheet>";
}

// A field of an entry's zip records, as a hostile or broken writer would leave it. Offsets are
// those of the central directory record; the local header holds the same field 2 bytes earlier.
enum class ZipField { Flags = 8, Method = 10, Checksum = 16, CompressedSize = 20, Size = 24 };

QByteArray withField(QByteArray zip, const QString& name, ZipField field, quint32 value)
{
    const QByteArray encodedName = name.toUtf8();
    const int at = int(field);
    const bool wide = field != ZipField::Flags && field != ZipField::Method;
    const auto put = [&](qsizetype offset) {
        if (wide)
            qToLittleEndian<quint32>(value, zip.data() + offset);
        else
            qToLittleEndian<quint16>(quint16(value), zip.data() + offset);
    };
    for (qsizetype k = zip.indexOf("PK\x01\x02"); k >= 0; k = zip.indexOf("PK\x01\x02", k + 4)) {
        if (zip.mid(k + 46, encodedName.size()) == encodedName)
            put(k + at);
    }
    for (qsizetype k = zip.indexOf("PK\x03\x04"); k >= 0; k = zip.indexOf("PK\x03\x04", k + 4)) {
        if (zip.mid(k + 30, encodedName.size()) == encodedName)
            put(k + at - 2);
    }
    return zip;
}

quint32 recordedSize(const QByteArray& zip, const QString& name)
{
    const QByteArray encodedName = name.toUtf8();
    for (qsizetype k = zip.indexOf("PK\x01\x02"); k >= 0; k = zip.indexOf("PK\x01\x02", k + 4)) {
        if (zip.mid(k + 46, encodedName.size()) == encodedName)
            return qFromLittleEndian<quint32>(zip.constData() + k + 24);
    }
    return 0;
}

const QString ListPart = QStringLiteral("xl/worksheets/list.xml");

// A sheet of `count` rows, each with one inline text ("r" and its row) in the given column. In
// column XFC it is a hostile sheet that a dense table would spread out.
QByteArray sheetOfRows(int count, const QByteArray& column = "A")
{
    QByteArray rows;
    for (int r = 1; r <= count; ++r)
        rows += "<row><c r=\"" + column + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>r" + QByteArray::number(r)
            + "</t></is></c></row>";
    return sheetXml(rows);
}

QByteArray storedWorkbook(const QByteArray& sheet)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(QZipWriter::NeverCompress);
    zip.addFile(QStringLiteral("xl/workbook.xml"),
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"a\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>");
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
        "<Relationships><Relationship Id=\"rId1\" Type=\"x\" Target=\"worksheets/list.xml\"/></Relationships>");
    zip.addFile(ListPart, sheet);
    zip.close();
    return bytes;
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
        // A stray byte in a list that is otherwise ASCII marks its own line; the rest is read.
        const QByteArray list = QByteArray("6205-2Z\n").repeated(12);
        QTest::newRow("ASCII with one stray byte")
            << QByteArray(list + "62\xE8\n" + list) << E::Utf8 << QString(QString::fromLatin1(list) + QStringLiteral("62\uFFFD\n") + QString::fromLatin1(list));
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
        // Their marks begin as UTF-16LE's does and as two NULs.
        QTest::newRow("UTF-32LE with a mark") << hex("fffe00003600000032000000300000003500000000");
        QTest::newRow("UTF-32BE with a mark") << hex("0000feff00000036000000320000003000000035");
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


    // The user's own cells go back as they came: what reads as a typed number is a number, a
    // date a date, anything else text; our number columns hold numbers wherever they can.
    void typedCellsWritten_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<QString>("kind"); // "typed", "number" or "text"
        QTest::addColumn<int>("type");
        const int text = int(XlsxWorkbook::CellType::Text);
        const int number = int(XlsxWorkbook::CellType::Number);
        const int date = int(XlsxWorkbook::CellType::Date);
        QTest::newRow("quantity") << "12" << "typed" << number;
        QTest::newRow("negative fraction") << "-0.5" << "typed" << number;
        QTest::newRow("leading zero") << "007" << "typed" << text;
        QTest::newRow("trailing zero") << "1.50" << "typed" << text;
        QTest::newRow("sixteen digits") << "1234567890123456" << "typed" << text;
        QTest::newRow("designation") << "6205-2Z" << "typed" << text;
        QTest::newRow("date") << "2026-12-18" << "typed" << date;
        QTest::newRow("no such date") << "2026-13-45" << "typed" << text;
        QTest::newRow("number in a text column") << "12" << "text" << text;
        QTest::newRow("bore") << "25" << "number" << number;
        QTest::newRow("inch bore") << "25.4" << "number" << number;
        QTest::newRow("not a number") << "Fw 25" << "number" << text;
        QTest::newRow("too large") << "1e400" << "number" << text;
        QTest::newRow("formula in a number column") << "=1+1" << "number" << text;
    }
    void typedCellsWritten()
    {
        QFETCH(QString, cell);
        QFETCH(QString, kind);
        QFETCH(int, type);
        XlsxWorkbook::Table table;
        table.rows = { { "A", "B" }, { "x", cell } };
        if (kind == u"typed")
            table.typedColumns = { 1 };
        else if (kind == u"number")
            table.numberColumns = { 1 };
        const QByteArray bytes = XlsxWorkbook::write(table);
        QCOMPARE(int(XlsxWorkbook::cellTypes(bytes, 1).value(1)), type);
        QCOMPARE(int(XlsxWorkbook::cellTypes(bytes, 0).value(1)), int(XlsxWorkbook::CellType::Text));
        // Read back, the cell shows as it was written.
        QCOMPARE(XlsxWorkbook::read(bytes).value(1).value(1), cell);
    }

    // The caption row stays in view and carries the filter buttons, over exactly the rows written.
    void headerFrozenAndFiltered()
    {
        XlsxWorkbook::Table table;
        table.sheetName = QStringLiteral("型号's");
        table.rows = { { "型号", "d", "D" }, { "6205", "25", "52" }, { "6206", "30", "62" } };
        table.frozenHeader = true;
        table.autoFilter = true;
        const QByteArray bytes = XlsxWorkbook::write(table);
        const QByteArray sheet = sheetPart(bytes);
        QVERIFY(sheet.contains("<pane ySplit=\"1\" topLeftCell=\"A2\" activePane=\"bottomLeft\" state=\"frozen\"/>"));
        QVERIFY(sheet.contains("<autoFilter ref=\"A1:C3\"/>"));
        QVERIFY(sheet.indexOf("<sheetViews>") < sheet.indexOf("<sheetData>"));
        QVERIFY(sheet.indexOf("<autoFilter") > sheet.indexOf("</sheetData>"));
        QByteArray copy = bytes;
        QBuffer buffer(&copy);
        buffer.open(QIODevice::ReadOnly);
        const QZipReader zip(&buffer);
        const QString workbook = QString::fromUtf8(zip.fileData(QStringLiteral("xl/workbook.xml")));
        QVERIFY2(workbook.contains(QStringLiteral("'型号''s'!$A$1:$C$3")), qPrintable(workbook));
        QCOMPARE(XlsxWorkbook::read(bytes), table.rows);
        // Without either, neither is written.
        table.frozenHeader = table.autoFilter = false;
        const QByteArray plain = sheetPart(XlsxWorkbook::write(table));
        QVERIFY(!plain.contains("<pane") && !plain.contains("<autoFilter"));
    }

    // Numbers as another program stores them show as it shows them, dates by the cell's format,
    // whether one of Excel's own or one the workbook defines.
    void foreignNumbersAndDatesShown()
    {
        const QByteArray styles
            = "<?xml version=\"1.0\"?><styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
              "<numFmts count=\"2\"><numFmt numFmtId=\"176\" formatCode=\"yyyy/m/d;@\"/>"
              "<numFmt numFmtId=\"177\" formatCode=\"0.00&quot;个&quot;\"/></numFmts>"
              "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\"/></cellStyleXfs>"
              "<cellXfs count=\"4\"><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"176\"/><xf numFmtId=\"177\"/></cellXfs>"
              "</styleSheet>";
        const QByteArray sheet = sheetXml("<row r=\"1\"><c r=\"A1\" s=\"1\"><v>46374</v></c><c r=\"B1\" s=\"2\"><v>46374.5</v></c>"
                                          "<c r=\"C1\" s=\"3\"><v>2</v></c><c r=\"D1\"><v>0.30000000000000004</v></c>"
                                          "<c r=\"E1\" s=\"0\"><v>1E-3</v></c><c r=\"F1\" s=\"2\" t=\"inlineStr\"><is><t>46374</t></is></c></row>");
        const QByteArray bytes = foreignWorkbook(sheet, QByteArray(), styles);
        QCOMPARE(XlsxWorkbook::read(bytes).value(0),
            (QStringList { "2026-12-18", "2026-12-18 12:00", "2", "0.3", "0.001", "46374" }));
        QCOMPARE(XlsxWorkbook::cellTypes(bytes, 0),
            (QList<XlsxWorkbook::CellType> { XlsxWorkbook::CellType::Date, XlsxWorkbook::CellType::Date,
                XlsxWorkbook::CellType::Number, XlsxWorkbook::CellType::Number, XlsxWorkbook::CellType::Number,
                XlsxWorkbook::CellType::Text }));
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

        // What the zip records about an entry is not trusted.
        const QByteArray large = foreignWorkbook(sheetOfRows(4000), QByteArray());
        QTest::newRow("an entry that inflates past its recorded size")
            << withField(large, ListPart, ZipField::Size, 1000) << "xl/worksheets/list.xml 太大";
        QTest::newRow("a recorded size past the cap")
            << withField(large, ListPart, ZipField::Size, 200u << 20) << "xl/worksheets/list.xml 太大";
        QTest::newRow("a compressed size near 4 GB")
            << withField(large, ListPart, ZipField::CompressedSize, 0xFFFFFFF0u) << "超出文件末尾";
        QTest::newRow("an entry shorter than recorded")
            << withField(large, ListPart, ZipField::Size, recordedSize(large, ListPart) + 10) << "不符";
        QTest::newRow("a wrong checksum") << withField(large, ListPart, ZipField::Checksum, 0x12345678) << "校验和不符";
        QTest::newRow("a compression method of its own")
            << withField(large, ListPart, ZipField::Method, 14) << "不支持的压缩方式（14）";
        QTest::newRow("an encrypted entry") << withField(large, ListPart, ZipField::Flags, 1) << "已加密";
        QTest::newRow("cut before the zip directory") << large.left(large.size() - 40) << "找不到 zip 目录";
        QByteArray stored = storedWorkbook(sheetOfRows(3));
        stored.replace(">r2<", ">r9<");
        QTest::newRow("stored data changed") << stored << "校验和不符";

        // Nor is the XML: the reader holds a token and every open element.
        QTest::newRow("document type declaration")
            << foreignWorkbook("<!DOCTYPE w [<!ENTITY a \"x\">]>" + sheetOfRows(1), QByteArray()) << "DOCTYPE";
        QTest::newRow("elements nested too deep")
            << foreignWorkbook(sheetXml("<row>" + QByteArray("<x>").repeated(100) + "</row>"), QByteArray())
            << "元素嵌套超过 64 层";
        QTest::newRow("one comment over 1 MB")
            << foreignWorkbook(sheetXml("<!--" + QByteArray(2 << 20, 'x') + "-->"), QByteArray()) << "超过 1024 KB";
        QTest::newRow("a cell over 32,767 characters")
            << foreignWorkbook(sheetXml("<row><c t=\"inlineStr\"><is><t>" + QByteArray(40000, 'x') + "</t></is></c></row>"),
                   QByteArray())
            << "xl/worksheets/list.xml 中有单元格超过 32767 个字符";
        QTest::newRow("a shared string of runs over 32,767 characters")
            << foreignWorkbook(sheetXml("<row><c t=\"s\"><v>0</v></c></row>"),
                   "<sst><si><r><t>" + QByteArray(20000, 'x') + "</t></r><r><t>" + QByteArray(20000, 'y') + "</t></r></si></sst>")
            << "xl/sharedStrings.xml 中有单元格超过 32767 个字符";
        // Parsing time goes by rows and elements: both are counted.
        QTest::newRow("more than 500,000 rows")
            << foreignWorkbook(sheetXml(QByteArray("<row/>").repeated(500001)), QByteArray()) << "超过 500000 行";
        QTest::newRow("more than 4,000,000 elements")
            << foreignWorkbook(sheetXml(QByteArray("<x/>").repeated(4000000)), QByteArray()) << "的元素超过 4000000 个";
        // Read sparsely, but laid out row by row as a table each row is 16,383 cells wide.
        QTest::newRow("cells in column XFC laid out as a table")
            << foreignWorkbook(sheetOfRows(130, "XFC"), QByteArray()) << "工作表太宽：有单元格在 XFC 列";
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

    // A cell far to the right costs no more than one in column A; out of order and repeated
    // cells land where their reference says, the last one kept.
    void sparseSheet()
    {
        const XlsxWorkbook::Sheet wide = XlsxWorkbook::readSheet(foreignWorkbook(sheetOfRows(130, "XFC"), QByteArray()));
        QCOMPARE(wide.rowCount(), 130);
        QCOMPARE(wide.width(), 16383);
        QCOMPARE(wide.cell(4, 16382), QStringLiteral("r5"));
        QCOMPARE(wide.cell(4, 0), QString());
        QCOMPARE(XlsxWorkbook::column(wide, QString()), QStringList());
        QCOMPARE(XlsxWorkbook::column(wide, QStringLiteral("r1")).size(), 129);

        const XlsxWorkbook::Sheet mixed = XlsxWorkbook::readSheet(foreignWorkbook(
            sheetXml("<row><c r=\"C1\" t=\"inlineStr\"><is><t>c</t></is></c><c r=\"A1\"><v>1</v></c>"
                     "<c r=\"C1\" t=\"inlineStr\"><is><t>型号</t></is></c></row>"
                     "<row/><row><c r=\"B3\"><v></v></c></row>"
                     "<row><c r=\"C4\" t=\"inlineStr\"><is><t>6205</t></is></c><c r=\"B4\"><v>2</v></c></row>"),
            QByteArray()));
        QCOMPARE(mixed.rowCount(), 2);
        QCOMPARE(mixed.row(0), QStringList({ "1", "", "型号" }));
        QCOMPARE(mixed.row(1), QStringList({ "", "2", "6205" }));
        QCOMPARE(XlsxWorkbook::column(mixed, QStringLiteral("型号")), QStringList { "6205" });
        QCOMPARE(mixed.rows(), (QList<QStringList> { mixed.row(0), mixed.row(1) }));
    }

    // The cap on what unpacks is one for the whole archive, counted as it is produced.
    void zipCapCoversEveryEntry()
    {
        QByteArray bytes;
        {
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            QZipWriter zip(&buffer);
            zip.addFile(QStringLiteral("a"), QByteArray(600, 'a'));
            zip.addFile(QStringLiteral("b"), QByteArray(600, 'b'));
            zip.close();
        }
        ZipArchive zip(bytes, 1000);
        QCOMPARE(zip.entries().size(), 2);
        QCOMPARE(zip.open(*zip.find(QStringLiteral("A")))->readAll(), QByteArray(600, 'a'));
        QVERIFY(!zip.failure());
        try {
            zip.open(*zip.find(QStringLiteral("b")));
            QFAIL("opened past the cap");
        } catch (const ZipArchive::Failure& failure) {
            QCOMPARE(failure.kind, ZipArchive::Failure::TooLarge);
            QVERIFY2(failure.reason.startsWith(QStringLiteral("b 太大")), qPrintable(failure.reason));
        }
        QCOMPARE(zip.unpacked(), 600);
    }

    // Each reader asks as it goes and stops when told.
    void readersCancelled()
    {
        const auto stop = [] { return true; };
        QVERIFY_THROWS_EXCEPTION(Cancelled, XlsxWorkbook::readSheet(foreignWorkbook(sheetOfRows(10), QByteArray()), stop));
        QVERIFY_THROWS_EXCEPTION(Cancelled, Decoder::readDesignations(QByteArray("6205\n").repeated(100000), false, stop));
        QVERIFY_THROWS_EXCEPTION(Cancelled, Decoder::readDesignations(QByteArray("6205\n").repeated(100000), true, stop));
        int asked = 0;
        const auto count = [&] {
            ++asked;
            return false;
        };
        QCOMPARE(XlsxWorkbook::readSheet(foreignWorkbook(sheetOfRows(10), QByteArray()), count).rowCount(), 10);
        QVERIFY(asked > 0);
    }

    // A list is read in one pass; a line or first field longer than any designation keeps what
    // shows that it is too long, and the fields after the first cost nothing.
    void listLines_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("csv");
        QTest::addColumn<QStringList>("designations");
        const QByteArray longLine(300, 'A');
        const QString cut = QString(200, u'A') + u'…';
        QTest::newRow("text, a line over 200 characters")
            << QByteArray("6205\n" + longLine + "\r\n6206") << false << QStringList { "6205", cut, "6206" };
        QTest::newRow("text, 200 characters and blanks") << QByteArray("  " + QByteArray(200, 'A') + " \t\n") << false
                                                         << QStringList { QString(200, u'A') };
        QTest::newRow("CSV, a first field over 200 characters")
            << QByteArray("型号,数量\n" + longLine + ",1\n\"6206\",2") << true << QStringList { cut, "6206" };
        QTest::newRow("CSV, blanks past the room") << QByteArray("6205" + QByteArray(300, ' ') + ",1\n") << true
                                                   << QStringList { "6205" };
        QTest::newRow("CSV, text after blanks past the room")
            << QByteArray("6205" + QByteArray(300, ' ') + "Z,1\n") << true
            << QStringList { QStringLiteral("6205") + QString(196, u' ') + u'…' };
        QTest::newRow("CSV, a quoted first field with a line break")
            << QByteArray("\"62\n05\",x\n'-2Z\n\"unclosed") << true << QStringList { "62\n05", "-2Z", "unclosed" };
        QTest::newRow("CSV, a row of a hundred thousand fields")
            << QByteArray("6205" + QByteArray(100000, ',') + "\n6206") << true << QStringList { "6205", "6206" };
    }

    void listLines()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, csv);
        QFETCH(QStringList, designations);
        QCOMPARE(Decoder::readDesignations(bytes, csv), designations);
    }

    // More designations than a list may hold are refused, whatever their form.
    void listTooLong_data()
    {
        QTest::addColumn<bool>("csv");
        QTest::newRow("text") << false;
        QTest::newRow("CSV") << true;
    }

    void listTooLong()
    {
        QFETCH(bool, csv);
        const QByteArray list = QByteArray("6205\n").repeated(int(Decoder::MaxListDesignations));
        QCOMPARE(Decoder::readDesignations(list, csv).size(), Decoder::MaxListDesignations);
        try {
            Decoder::readDesignations(list + "6206\n", csv);
            QFAIL("read");
        } catch (const AppError& error) {
            QVERIFY2(error.message().startsWith(QStringLiteral("清单中的型号超过 1000000 个")), qPrintable(error.message()));
        }
    }

    void columnByCaptionMissing()
    {
        QVERIFY_THROWS_EXCEPTION(AppError, XlsxWorkbook::column({ { "序号", "型号" } }, QStringLiteral("品牌")));
    }
};

QTEST_GUILESS_MAIN(SpreadsheetTest)
#include "test_spreadsheet.moc"
