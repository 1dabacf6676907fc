#include "xlsxworkbook.h"

#include "errors.h"
#include "spreadsheettext.h"

#include <QBuffer>
#include <QHash>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <private/qzipreader_p.h>
#include <private/qzipwriter_p.h>

namespace XlsxWorkbook {

namespace {

    const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString RelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString PackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

    // A sheet of a list is small; a larger part is a damaged or hostile file, not a list.
    constexpr qint64 MaxPartSize = 256LL * 1024 * 1024;

    enum Style { StylePlain = 0, StyleQuoted = 1, StyleCaption = 2 };

    QByteArray xml(const std::function<void(QXmlStreamWriter&)>& body)
    {
        QByteArray bytes;
        QXmlStreamWriter w(&bytes);
        w.writeStartDocument(QStringLiteral("1.0"), true);
        body(w);
        w.writeEndDocument();
        return bytes;
    }

    // XML 1.0 holds no C0 controls but TAB, LF and CR, and no unpaired surrogates.
    QString xmlSafe(const QString& text)
    {
        QString safe = text;
        for (qsizetype i = 0; i < safe.size(); ++i) {
            const char16_t c = safe[i].unicode();
            if (QChar::isHighSurrogate(c) && i + 1 < safe.size() && safe[i + 1].isLowSurrogate()) {
                ++i;
                continue;
            }
            const bool control = c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r';
            if (control || QChar::isSurrogate(c) || c == 0xFFFE || c == 0xFFFF)
                safe[i] = QChar::ReplacementCharacter;
        }
        return safe;
    }

    // "BC12" → 54 (0-based); -1 without letters.
    int columnOf(QStringView reference)
    {
        int column = 0;
        qsizetype i = 0;
        for (; i < reference.size() && reference[i].isLetter() && i < 3; ++i) {
            const char16_t c = reference[i].toUpper().unicode();
            if (c < u'A' || c > u'Z')
                return -1;
            column = column * 26 + (c - u'A' + 1);
        }
        return i == 0 ? -1 : column - 1;
    }

    QByteArray sheetXml(const Table& table)
    {
        return xml([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("worksheet"));
            w.writeDefaultNamespace(MainNs);
            if (!table.columnWidths.isEmpty()) {
                w.writeStartElement(QStringLiteral("cols"));
                for (int c = 0; c < table.columnWidths.size(); ++c) {
                    w.writeStartElement(QStringLiteral("col"));
                    w.writeAttribute(QStringLiteral("min"), QString::number(c + 1));
                    w.writeAttribute(QStringLiteral("max"), QString::number(c + 1));
                    w.writeAttribute(QStringLiteral("width"), QString::number(table.columnWidths[c]));
                    w.writeAttribute(QStringLiteral("customWidth"), QStringLiteral("1"));
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeStartElement(QStringLiteral("sheetData"));
            for (int r = 0; r < table.rows.size(); ++r) {
                w.writeStartElement(QStringLiteral("row"));
                w.writeAttribute(QStringLiteral("r"), QString::number(r + 1));
                const QStringList& cells = table.rows[r];
                for (int c = 0; c < cells.size(); ++c) {
                    if (cells[c].isEmpty())
                        continue;
                    w.writeStartElement(QStringLiteral("c"));
                    w.writeAttribute(QStringLiteral("r"), columnName(c) + QString::number(r + 1));
                    w.writeAttribute(QStringLiteral("t"), QStringLiteral("inlineStr"));
                    const Style style = r == 0 ? StyleCaption
                        : SpreadsheetText::startsLikeFormula(cells[c]) ? StyleQuoted
                                                                        : StylePlain;
                    if (style != StylePlain)
                        w.writeAttribute(QStringLiteral("s"), QString::number(style));
                    w.writeStartElement(QStringLiteral("is"));
                    w.writeStartElement(QStringLiteral("t"));
                    w.writeAttribute(QStringLiteral("xml:space"), QStringLiteral("preserve"));
                    w.writeCharacters(xmlSafe(cells[c]));
                    w.writeEndElement();
                    w.writeEndElement();
                    w.writeEndElement();
                }
                w.writeEndElement();
            }
            w.writeEndElement();
            w.writeEndElement();
        });
    }

    QByteArray stylesXml()
    {
        // Three cell formats: plain, typed with an apostrophe (quotePrefix), bold captions.
        return QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
            "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"3\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" quotePrefix=\"1\" "
            "applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
            "</cellXfs>"
            "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
            "</styleSheet>");
    }

    QByteArray workbookXml(const QString& sheetName)
    {
        return xml([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("workbook"));
            w.writeDefaultNamespace(MainNs);
            w.writeNamespace(RelNs, QStringLiteral("r"));
            w.writeStartElement(QStringLiteral("sheets"));
            w.writeStartElement(QStringLiteral("sheet"));
            // Sheet names hold at most 31 characters and none of : \ / ? * [ ].
            QString name = xmlSafe(sheetName).left(31);
            for (QChar& c : name) {
                if (QStringView(u":\\/?*[]").contains(c))
                    c = u'_';
            }
            w.writeAttribute(QStringLiteral("name"), name.isEmpty() ? QStringLiteral("Sheet1") : name);
            w.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
            w.writeAttribute(RelNs, QStringLiteral("id"), QStringLiteral("rId1"));
            w.writeEndElement();
            w.writeEndElement();
            w.writeEndElement();
        });
    }

    QString shown(const QString& part)
    {
        return QStringLiteral("文件不是可读的 Excel 工作簿（.xlsx）：%1").arg(part);
    }

    QByteArray partData(const QZipReader& zip, const QString& name, bool required)
    {
        for (const QZipReader::FileInfo& info : zip.fileInfoList()) {
            if (info.filePath != name)
                continue;
            if (info.size > MaxPartSize)
                throw AppError(shown(QStringLiteral("%1 太大").arg(name)));
            return zip.fileData(name);
        }
        if (required)
            throw AppError(shown(QStringLiteral("缺少 %1").arg(name)));
        return QByteArray();
    }

    void checkXml(const QXmlStreamReader& reader, const QString& part)
    {
        if (reader.hasError())
            throw AppError(shown(QStringLiteral("%1 第 %2 行：%3").arg(part).arg(reader.lineNumber()).arg(reader.errorString())));
    }

    // The text of an <si> or <is> element: its <t>, or the <t> of each of its runs; phonetic
    // readings (<rPh>) are no part of it.
    QString stringItem(QXmlStreamReader& reader)
    {
        const QString end = reader.name().toString();
        QString text;
        int phonetic = 0;
        while (reader.readNext() != QXmlStreamReader::Invalid) {
            if (reader.isEndElement() && reader.name() == end)
                break;
            if (reader.isStartElement() && reader.name() == u"rPh")
                ++phonetic;
            else if (reader.isEndElement() && reader.name() == u"rPh")
                --phonetic;
            else if (reader.isStartElement() && reader.name() == u"t" && phonetic == 0)
                text += reader.readElementText();
        }
        return text;
    }

    QStringList sharedStrings(const QByteArray& bytes)
    {
        QStringList strings;
        if (bytes.isEmpty())
            return strings; // a workbook of numbers or inline strings has none
        QXmlStreamReader reader(bytes);
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isStartElement() && reader.name() == u"si")
                strings << stringItem(reader);
        }
        checkXml(reader, QStringLiteral("xl/sharedStrings.xml"));
        return strings;
    }

    // The part of the first sheet, through the workbook's relationships.
    QString firstSheetPart(const QZipReader& zip)
    {
        QXmlStreamReader workbook(partData(zip, QStringLiteral("xl/workbook.xml"), true));
        QString id;
        while (workbook.readNext() != QXmlStreamReader::Invalid && !workbook.atEnd()) {
            if (workbook.isStartElement() && workbook.name() == u"sheet") {
                id = workbook.attributes().value(RelNs, QStringLiteral("id")).toString();
                break;
            }
        }
        checkXml(workbook, QStringLiteral("xl/workbook.xml"));
        if (id.isEmpty())
            throw AppError(shown(QStringLiteral("工作簿中没有工作表")));
        QXmlStreamReader rels(partData(zip, QStringLiteral("xl/_rels/workbook.xml.rels"), true));
        while (rels.readNext() != QXmlStreamReader::Invalid && !rels.atEnd()) {
            if (!rels.isStartElement() || rels.name() != u"Relationship" || rels.attributes().value(QStringLiteral("Id")) != id)
                continue;
            QString target = rels.attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to xl/ unless they start at the package's root.
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
        checkXml(rels, QStringLiteral("xl/_rels/workbook.xml.rels"));
        throw AppError(shown(QStringLiteral("找不到第一个工作表")));
    }

} // namespace

QString columnName(int column)
{
    QString name;
    for (int n = column + 1; n > 0; n = (n - 1) / 26)
        name.prepend(QChar(u'A' + (n - 1) % 26));
    return name;
}

QByteArray write(const Table& table)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QZipWriter zip(&buffer);
    zip.setCompressionPolicy(QZipWriter::AutoCompress);
    zip.addFile(QStringLiteral("[Content_Types].xml"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                          "<Default Extension=\"rels\" "
                          "ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
                          "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
                          "<Override PartName=\"/xl/workbook.xml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>"
                          "<Override PartName=\"/xl/worksheets/sheet1.xml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>"
                          "<Override PartName=\"/xl/styles.xml\" "
                          "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>"
                          "</Types>"));
    zip.addFile(QStringLiteral("_rels/.rels"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
                          "Target=\"xl/workbook.xml\"/></Relationships>"));
    zip.addFile(QStringLiteral("xl/workbook.xml"), workbookXml(table.sheetName));
    zip.addFile(QStringLiteral("xl/_rels/workbook.xml.rels"),
        QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                          "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
                          "<Relationship Id=\"rId1\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/worksheet\" "
                          "Target=\"worksheets/sheet1.xml\"/>"
                          "<Relationship Id=\"rId2\" "
                          "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
                          "Target=\"styles.xml\"/></Relationships>"));
    zip.addFile(QStringLiteral("xl/styles.xml"), stylesXml());
    zip.addFile(QStringLiteral("xl/worksheets/sheet1.xml"), sheetXml(table));
    zip.close();
    if (zip.status() != QZipWriter::NoError)
        throw AppError(QStringLiteral("无法生成 Excel 工作簿"));
    return bytes;
}

bool looksLikeWorkbook(const QByteArray& bytes)
{
    return bytes.startsWith("PK\x03\x04");
}

QList<QStringList> read(const QByteArray& bytes)
{
    if (!looksLikeWorkbook(bytes))
        throw AppError(shown(QStringLiteral("不是 zip 格式")));
    QByteArray data = bytes;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    const QZipReader zip(&buffer);
    if (zip.status() != QZipReader::NoError || !zip.isReadable())
        throw AppError(shown(QStringLiteral("zip 内容已损坏")));

    const QString sheetPart = firstSheetPart(zip);
    const QStringList strings = sharedStrings(partData(zip, QStringLiteral("xl/sharedStrings.xml"), false));
    QXmlStreamReader reader(partData(zip, sheetPart, true));
    QList<QStringList> rows;
    QStringList row;
    int nextColumn = 0;
    while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
        if (reader.isEndElement() && reader.name() == u"row") {
            while (!row.isEmpty() && row.constLast().isEmpty())
                row.removeLast();
            if (!row.isEmpty())
                rows << row;
            row.clear();
            nextColumn = 0;
            continue;
        }
        if (!reader.isStartElement() || reader.name() != u"c")
            continue;
        const QXmlStreamAttributes attributes = reader.attributes();
        const QString type = attributes.value(QStringLiteral("t")).toString();
        const int byReference = columnOf(attributes.value(QStringLiteral("r")));
        const int column = byReference >= 0 ? byReference : nextColumn;
        nextColumn = column + 1;
        QString value;
        while (reader.readNext() != QXmlStreamReader::Invalid) {
            if (reader.isEndElement() && reader.name() == u"c")
                break;
            if (!reader.isStartElement())
                continue;
            if (reader.name() == u"is") {
                value = stringItem(reader);
            } else if (reader.name() == u"v") {
                value = reader.readElementText();
                if (type == u"s") {
                    bool ok = false;
                    const int index = value.toInt(&ok);
                    if (!ok || index < 0 || index >= strings.size())
                        throw AppError(shown(QStringLiteral("%1 中的共享文字编号 %2 无效").arg(sheetPart, value)));
                    value = strings[index];
                } else if (type == u"b") {
                    value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                }
            }
        }
        if (column >= 16384)
            throw AppError(shown(QStringLiteral("%1 的列超出范围").arg(sheetPart)));
        while (row.size() <= column)
            row << QString();
        row[column] = value;
    }
    checkXml(reader, sheetPart);
    return rows;
}

QStringList column(const QList<QStringList>& rows, const QString& caption)
{
    if (rows.isEmpty())
        return {};
    qsizetype index = 0;
    qsizetype first = 0;
    if (!caption.isEmpty()) {
        index = rows.constFirst().indexOf(caption);
        if (index < 0)
            throw AppError(QStringLiteral("工作表的第一行没有“%1”列").arg(caption));
        first = 1;
    }
    QStringList texts;
    for (qsizetype r = first; r < rows.size(); ++r) {
        const QString text = rows[r].value(index).trimmed();
        if (!text.isEmpty())
            texts << text;
    }
    return texts;
}

} // namespace XlsxWorkbook
