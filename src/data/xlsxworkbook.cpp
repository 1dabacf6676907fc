#include "xlsxworkbook.h"

#include "boundedxml.h"
#include "cancelled.h"
#include "errors.h"
#include "spreadsheettext.h"
#include "ziparchive.h"

#include <QBuffer>
#include <QDate>
#include <QRegularExpression>
#include <QSet>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <private/qzipwriter_p.h>

#include <algorithm>
#include <cmath>

namespace XlsxWorkbook {

namespace {

    const QString MainNs = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString RelNs = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    const QString PackageRelNs = QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships");

    // A workbook is a file from anyone. These caps are far beyond any list of designations and
    // keep a hostile one to a bounded time and memory.
    constexpr qint64 MaxUnpacked = 128LL * 1024 * 1024; // all parts read, unpacked
    constexpr qint64 MaxToken = 1024 * 1024; // one text, tag or comment of the XML
    constexpr int MaxDepth = 64; // a sheet nests seven deep
    constexpr qint64 MaxElements = 4000000; // of all parts read: four for each row of inline text
    constexpr qsizetype MaxRows = 500000; // half of Excel's; more would take longer than 5 s to read
    constexpr int MaxColumns = 16384; // Excel's own limits
    constexpr qsizetype MaxCellLength = 32767;
    constexpr qsizetype MaxCells = 1000000; // in the sheet, and shared strings apart
    constexpr qsizetype MaxCharacters = 32 * 1024 * 1024;

    enum Style { StylePlain = 0, StyleQuoted = 1, StyleCaption = 2, StyleDate = 3 };

    // Day 0 of a workbook's dates, as Excel counts them (with its 29 February 1900 behind).
    const QDate DateOrigin(1899, 12, 30);

    // A number as a spreadsheet program writes it when it is typed: no leading zero, no
    // trailing zero after the point, at most 15 digits.
    bool readsAsNumber(const QString& text)
    {
        static const QRegularExpression number(QStringLiteral("^-?(0|[1-9][0-9]{0,14})(\\.[0-9]{0,14}[1-9])?$"));
        return text.size() <= 17 && number.match(text).hasMatch();
    }

    std::optional<QDate> readsAsDate(const QString& text)
    {
        static const QRegularExpression date(QStringLiteral("^[0-9]{4}-[0-9]{2}-[0-9]{2}$"));
        if (!date.match(text).hasMatch())
            return std::nullopt;
        const QDate day = QDate::fromString(text, Qt::ISODate);
        if (!day.isValid() || day.year() < 1900)
            return std::nullopt;
        return day;
    }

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

    // The captions and the rows below them, "A1:H20".
    QString filterRange(const Table& table)
    {
        int width = 1;
        for (const QStringList& row : table.rows)
            width = std::max(width, int(row.size()));
        return QStringLiteral("A1:%1%2").arg(columnName(width - 1)).arg(table.rows.size());
    }

    QByteArray sheetXml(const Table& table)
    {
        return xml([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("worksheet"));
            w.writeDefaultNamespace(MainNs);
            if (table.frozenHeader) {
                w.writeStartElement(QStringLiteral("sheetViews"));
                w.writeStartElement(QStringLiteral("sheetView"));
                w.writeAttribute(QStringLiteral("workbookViewId"), QStringLiteral("0"));
                w.writeEmptyElement(QStringLiteral("pane"));
                w.writeAttribute(QStringLiteral("ySplit"), QStringLiteral("1"));
                w.writeAttribute(QStringLiteral("topLeftCell"), QStringLiteral("A2"));
                w.writeAttribute(QStringLiteral("activePane"), QStringLiteral("bottomLeft"));
                w.writeAttribute(QStringLiteral("state"), QStringLiteral("frozen"));
                w.writeEmptyElement(QStringLiteral("selection"));
                w.writeAttribute(QStringLiteral("pane"), QStringLiteral("bottomLeft"));
                w.writeEndElement();
                w.writeEndElement();
            }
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
            const QSet<int> numbers(table.numberColumns.cbegin(), table.numberColumns.cend());
            const QSet<int> typed(table.typedColumns.cbegin(), table.typedColumns.cend());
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
                    if (r > 0 && (numbers.contains(c) || typed.contains(c))) {
                        bool ok = false;
                        const double value = cells[c].toDouble(&ok);
                        if (numbers.contains(c) ? ok && std::isfinite(value) : readsAsNumber(cells[c])) {
                            w.writeTextElement(QStringLiteral("v"), QString::number(value, 'g', 15));
                            w.writeEndElement();
                            continue;
                        }
                        if (const auto day = typed.contains(c) ? readsAsDate(cells[c]) : std::nullopt) {
                            w.writeAttribute(QStringLiteral("s"), QString::number(StyleDate));
                            w.writeTextElement(QStringLiteral("v"), QString::number(DateOrigin.daysTo(*day)));
                            w.writeEndElement();
                            continue;
                        }
                    }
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
            if (table.autoFilter && !table.rows.isEmpty()) {
                w.writeEmptyElement(QStringLiteral("autoFilter"));
                w.writeAttribute(QStringLiteral("ref"), filterRange(table));
            }
            w.writeEndElement();
        });
    }

    QByteArray stylesXml()
    {
        // Four cell formats: plain, typed with an apostrophe (quotePrefix), bold captions, dates.
        return QByteArrayLiteral(
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
            "<styleSheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\">"
            "<fonts count=\"2\"><font><sz val=\"11\"/><name val=\"Calibri\"/></font>"
            "<font><b/><sz val=\"11\"/><name val=\"Calibri\"/></font></fonts>"
            "<fills count=\"2\"><fill><patternFill patternType=\"none\"/></fill>"
            "<fill><patternFill patternType=\"gray125\"/></fill></fills>"
            "<borders count=\"1\"><border><left/><right/><top/><bottom/><diagonal/></border></borders>"
            "<cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>"
            "<cellXfs count=\"4\">"
            "<xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\"/>"
            "<xf numFmtId=\"49\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" quotePrefix=\"1\" "
            "applyNumberFormat=\"1\"/>"
            "<xf numFmtId=\"0\" fontId=\"1\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyFont=\"1\"/>"
            "<xf numFmtId=\"14\" fontId=\"0\" fillId=\"0\" borderId=\"0\" xfId=\"0\" applyNumberFormat=\"1\"/>"
            "</cellXfs>"
            "<cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>"
            "</styleSheet>");
    }

    QString safeSheetName(const QString& sheetName)
    {
        // Sheet names hold at most 31 characters and none of : \ / ? * [ ].
        QString name = xmlSafe(sheetName).left(31);
        for (QChar& c : name) {
            if (QStringView(u":\\/?*[]").contains(c))
                c = u'_';
        }
        return name.isEmpty() ? QStringLiteral("Sheet1") : name;
    }

    QByteArray workbookXml(const Table& table)
    {
        return xml([&](QXmlStreamWriter& w) {
            w.writeStartElement(QStringLiteral("workbook"));
            w.writeDefaultNamespace(MainNs);
            w.writeNamespace(RelNs, QStringLiteral("r"));
            w.writeStartElement(QStringLiteral("sheets"));
            w.writeStartElement(QStringLiteral("sheet"));
            const QString name = safeSheetName(table.sheetName);
            w.writeAttribute(QStringLiteral("name"), name);
            w.writeAttribute(QStringLiteral("sheetId"), QStringLiteral("1"));
            w.writeAttribute(RelNs, QStringLiteral("id"), QStringLiteral("rId1"));
            w.writeEndElement();
            w.writeEndElement();
            if (table.autoFilter && !table.rows.isEmpty()) {
                // Where Excel keeps a sheet's filter range; some programs look only here.
                static const QRegularExpression corner(QStringLiteral("([A-Z]+)([0-9]+)"));
                QString range = filterRange(table);
                range.replace(corner, QStringLiteral("$\\1$\\2"));
                QString quoted = name;
                quoted.replace(u'\'', QStringLiteral("''"));
                w.writeStartElement(QStringLiteral("definedNames"));
                w.writeStartElement(QStringLiteral("definedName"));
                w.writeAttribute(QStringLiteral("name"), QStringLiteral("_xlnm._FilterDatabase"));
                w.writeAttribute(QStringLiteral("localSheetId"), QStringLiteral("0"));
                w.writeAttribute(QStringLiteral("hidden"), QStringLiteral("1"));
                w.writeCharacters(QStringLiteral("'%1'!%2").arg(quoted, range));
                w.writeEndElement();
                w.writeEndElement();
            }
            w.writeEndElement();
        });
    }

    QString shown(const QString& part)
    {
        return QStringLiteral("文件不是可读的 Excel 工作簿（.xlsx）：%1").arg(part);
    }

    // What a workbook may hold before it is refused; far beyond any list of designations. The
    // shared strings and the sheet's cells are counted apart, the characters of both together.
    class Budget
    {
    public:
        void addString(qsizetype characterCount, const QString& part)
        {
            if (++strings > MaxCells)
                throw AppError(shown(QStringLiteral("%1 的共享文字超过 %2 条").arg(part).arg(MaxCells)));
            addCharacters(characterCount, part);
        }
        void addCell(qsizetype characterCount, const QString& part)
        {
            if (++cells > MaxCells)
                throw AppError(shown(QStringLiteral("%1 的单元格超过 %2 个").arg(part).arg(MaxCells)));
            addCharacters(characterCount, part);
        }

    private:
        void addCharacters(qsizetype characterCount, const QString& part)
        {
            characters += characterCount;
            if (characters > MaxCharacters)
                throw AppError(shown(QStringLiteral("%1 的文字超过 %2 个字符").arg(part).arg(MaxCharacters)));
        }

        qsizetype strings = 0;
        qsizetype cells = 0;
        qsizetype characters = 0;
    };

    // The workbook being read, and what its reading may still take.
    struct Package
    {
        Package(const QByteArray& bytes, const std::function<bool()>& cancelled)
            : zip(bytes, MaxUnpacked)
            , cancelled(cancelled)
        {
        }

        ZipArchive zip;
        BoundedXmlDevice::Limits limits { MaxToken, MaxDepth, MaxElements };
        Budget budget;
        const std::function<bool()>& cancelled;

        const ZipArchive::Entry& entry(const QString& name) const
        {
            const ZipArchive::Entry* found = zip.find(name);
            if (!found)
                throw AppError(shown(QStringLiteral("缺少 %1").arg(name)));
            return *found;
        }
    };

    // One part of the package through the XML reader, unpacked as it is read.
    class Part
    {
    public:
        Part(Package& package, const ZipArchive::Entry& entry)
            : m_zip(package.zip)
            , m_name(entry.name)
            , m_data(package.zip.open(entry, package.cancelled))
            , m_guard(m_data.get(), package.limits)
            , reader(&m_guard)
        {
        }

        const QString& name() const { return m_name; }

        // Whatever ended the reading early: the unpacking, the guard, the XML itself.
        void check() const
        {
            if (const ZipArchive::Failure* failure = m_zip.failure())
                throw *failure;
            if (!m_guard.failure().isEmpty())
                throw AppError(shown(QStringLiteral("%1 %2").arg(m_name, m_guard.failure())));
            if (reader.hasError())
                throw AppError(
                    shown(QStringLiteral("%1 第 %2 行：%3").arg(m_name).arg(reader.lineNumber()).arg(reader.errorString())));
        }

    private:
        ZipArchive& m_zip;
        QString m_name;
        std::unique_ptr<QIODevice> m_data;
        BoundedXmlDevice m_guard;

    public:
        QXmlStreamReader reader;
    };

    void checkLength(const QString& text, const QString& part)
    {
        if (text.size() > MaxCellLength)
            throw AppError(shown(QStringLiteral("%1 中有单元格超过 %2 个字符").arg(part).arg(MaxCellLength)));
    }

    // The text of an <si> or <is> element: its <t>, or the <t> of each of its runs; phonetic
    // readings (<rPh>) are no part of it.
    QString stringItem(QXmlStreamReader& reader, QLatin1StringView end, const QString& part)
    {
        QString text;
        int phonetic = 0;
        while (reader.readNext() != QXmlStreamReader::Invalid) {
            if (reader.isEndElement() && reader.name() == end)
                break;
            if (reader.isStartElement() && reader.name() == u"rPh")
                ++phonetic;
            else if (reader.isEndElement() && reader.name() == u"rPh")
                --phonetic;
            else if (reader.isStartElement() && reader.name() == u"t" && phonetic == 0) {
                text += reader.readElementText();
                checkLength(text, part);
            }
        }
        return text;
    }

    QStringList sharedStrings(Package& package)
    {
        QStringList strings;
        const ZipArchive::Entry* entry = package.zip.find(QStringLiteral("xl/sharedStrings.xml"));
        if (!entry)
            return strings; // a workbook of numbers or inline strings has none
        Part part(package, *entry);
        QXmlStreamReader& reader = part.reader;
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isStartElement() && reader.name() == u"si") {
                strings << stringItem(reader, QLatin1StringView("si"), part.name());
                package.budget.addString(strings.constLast().size(), part.name());
            }
        }
        part.check();
        return strings;
    }

    // The part of the first sheet, through the workbook's relationships.
    QString firstSheetPart(Package& package)
    {
        QString id;
        {
            Part workbook(package, package.entry(QStringLiteral("xl/workbook.xml")));
            QXmlStreamReader& reader = workbook.reader;
            while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
                if (reader.isStartElement() && reader.name() == u"sheet") {
                    id = reader.attributes().value(RelNs, QStringLiteral("id")).toString();
                    break;
                }
            }
            if (id.isEmpty())
                workbook.check();
        }
        if (id.isEmpty())
            throw AppError(shown(QStringLiteral("工作簿中没有工作表")));
        Part rels(package, package.entry(QStringLiteral("xl/_rels/workbook.xml.rels")));
        QXmlStreamReader& reader = rels.reader;
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (!reader.isStartElement() || reader.name() != u"Relationship"
                || reader.attributes().value(QStringLiteral("Id")) != id)
                continue;
            QString target = reader.attributes().value(QStringLiteral("Target")).toString();
            // Targets are relative to xl/ unless they start at the package's root.
            return target.startsWith(u'/') ? target.mid(1) : QStringLiteral("xl/") + target;
        }
        rels.check();
        throw AppError(shown(QStringLiteral("找不到第一个工作表")));
    }

    // Excel's own number formats that show a date or a time.
    bool builtinDateFormat(int id)
    {
        return (id >= 14 && id <= 22) || (id >= 27 && id <= 36) || (id >= 45 && id <= 47) || (id >= 50 && id <= 58);
    }

    // A format of its own shows a date when it has a date or time letter outside quotes,
    // brackets and escapes ("yyyy/m/d", "[$-804]aaaa"), not in "0.00" or "#,##0\"个\"".
    bool dateFormat(QStringView code)
    {
        bool quoted = false;
        int bracket = 0;
        for (qsizetype i = 0; i < code.size(); ++i) {
            const QChar c = code[i];
            if (c == u'"')
                quoted = !quoted;
            else if (quoted)
                continue;
            else if (c == u'\\' || c == u'_' || c == u'*')
                ++i;
            else if (c == u'[')
                ++bracket;
            else if (c == u']')
                bracket = std::max(0, bracket - 1);
            else if (bracket == 0 && QStringView(u"ymdhsYMDHS").contains(c))
                return true;
        }
        return false;
    }

    // The cell formats (by index, as cells name them in "s") that show dates.
    QSet<int> dateStyles(Package& package)
    {
        QSet<int> dates;
        const ZipArchive::Entry* entry = package.zip.find(QStringLiteral("xl/styles.xml"));
        if (!entry)
            return dates;
        Part part(package, *entry);
        QXmlStreamReader& reader = part.reader;
        QSet<int> ownDates;
        bool inCellFormats = false;
        int index = 0;
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isEndElement() && reader.name() == u"cellXfs")
                inCellFormats = false;
            if (!reader.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const int id = attributes.value(QLatin1StringView("numFmtId")).toInt();
            if (reader.name() == u"numFmt" && dateFormat(attributes.value(QLatin1StringView("formatCode"))))
                ownDates.insert(id);
            else if (reader.name() == u"cellXfs")
                inCellFormats = true;
            else if (reader.name() == u"xf" && inCellFormats) {
                if (builtinDateFormat(id) || ownDates.contains(id))
                    dates.insert(index);
                ++index;
            }
        }
        part.check();
        return dates;
    }

    // A stored number as a spreadsheet program shows it: at most 15 digits, or a date.
    QString shownNumber(const QString& stored, bool date)
    {
        bool ok = false;
        const double value = stored.toDouble(&ok);
        if (!ok || !std::isfinite(value))
            return stored;
        if (!date || value < 0 || value > 2958465) // 9999-12-31
            return QString::number(value, 'g', 15);
        const auto days = qint64(std::floor(value));
        const auto seconds = qint64(std::llround((value - double(days)) * 86400.0));
        const QDate day = DateOrigin.addDays(days + seconds / 86400);
        const QTime time = QTime(0, 0).addSecs(int(seconds % 86400));
        if (seconds % 86400 == 0)
            return day.toString(Qt::ISODate);
        const QString clock = time.toString(time.second() ? QStringLiteral("hh:mm:ss") : QStringLiteral("hh:mm"));
        return days == 0 ? clock : day.toString(Qt::ISODate) + u' ' + clock;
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
    zip.addFile(QStringLiteral("xl/workbook.xml"), workbookXml(table));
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

namespace {

    using RowCells = QList<Sheet::Cell>;

    // Collects a row's cells as they come (in any order; a column given twice keeps its last
    // text) and hands them on sorted, without the empty ones; a row without any is left out.
    class RowCollector
    {
    public:
        explicit RowCollector(std::function<void(RowCells&)> take)
            : m_take(std::move(take))
        {
        }

        void add(int column, const QString& text) { m_row.append({ column, text }); }

        void endRow()
        {
            const auto byColumn = [](const Sheet::Cell& a, const Sheet::Cell& b) { return a.column < b.column; };
            if (!std::is_sorted(m_row.cbegin(), m_row.cend(), byColumn))
                std::stable_sort(m_row.begin(), m_row.end(), byColumn);
            RowCells kept;
            for (qsizetype k = 0; k < m_row.size(); ++k) {
                const bool replaced = k + 1 < m_row.size() && m_row[k + 1].column == m_row[k].column;
                if (!replaced && !m_row[k].text.isEmpty())
                    kept.append(std::move(m_row[k]));
            }
            m_row.clear();
            if (!kept.isEmpty())
                m_take(kept);
        }

    private:
        std::function<void(RowCells&)> m_take;
        RowCells m_row;
    };

    // The first sheet's rows, each handed to `take` as it ends: the caller keeps them sparse or
    // laid out, so only one form is ever in memory.
    void readFirstSheet(const QByteArray& bytes, const std::function<bool()>& cancelled, std::function<void(RowCells&)> take)
    {
        if (!looksLikeWorkbook(bytes))
            throw AppError(shown(QStringLiteral("不是 zip 格式")));
        Package package(bytes, cancelled);
        const QString sheetPart = firstSheetPart(package);
        const QStringList strings = sharedStrings(package);
        const QSet<int> dates = dateStyles(package);
        Part part(package, package.entry(sheetPart));
        QXmlStreamReader& reader = part.reader;
        RowCollector collector(std::move(take));
        int nextColumn = 0;
        qsizetype rows = 0;
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (reader.isEndElement() && reader.name() == u"row") {
                collector.endRow();
                nextColumn = 0;
                if (++rows > MaxRows)
                    throw AppError(shown(QStringLiteral("%1 超过 %2 行").arg(sheetPart).arg(MaxRows)));
                continue;
            }
            if (!reader.isStartElement() || reader.name() != u"c")
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            const QStringView type = attributes.value(QLatin1StringView("t"));
            const int byReference = columnOf(attributes.value(QLatin1StringView("r")));
            const int column = byReference >= 0 ? byReference : nextColumn;
            nextColumn = column + 1;
            QString value;
            bool shared = false;
            while (reader.readNext() != QXmlStreamReader::Invalid) {
                if (reader.isEndElement() && reader.name() == u"c")
                    break;
                if (!reader.isStartElement())
                    continue;
                if (reader.name() == u"is") {
                    value = stringItem(reader, QLatin1StringView("is"), sheetPart);
                } else if (reader.name() == u"v") {
                    value = reader.readElementText();
                    checkLength(value, sheetPart);
                    if (type == u"s") {
                        bool ok = false;
                        const int index = value.toInt(&ok);
                        if (!ok || index < 0 || index >= strings.size())
                            throw AppError(shown(QStringLiteral("%1 中的共享文字编号 %2 无效").arg(sheetPart, value)));
                        value = strings[index];
                        shared = true;
                    } else if (type == u"b") {
                        value = value == u"1" ? QStringLiteral("TRUE") : QStringLiteral("FALSE");
                    } else if (type.isEmpty() || type == u"n") {
                        value = shownNumber(value, dates.contains(attributes.value(QLatin1StringView("s")).toInt()));
                    }
                }
            }
            if (column >= MaxColumns)
                throw AppError(shown(QStringLiteral("%1 的列超出范围").arg(sheetPart)));
            // A shared string's characters are counted once, with the table.
            package.budget.addCell(shared ? 0 : value.size(), sheetPart);
            collector.add(column, value);
        }
        part.check();
    }

    template<typename Read>
    auto readingWorkbook(Read read)
    {
        try {
            return read();
        } catch (const ZipArchive::Failure& failure) {
            if (failure.kind == ZipArchive::Failure::Cancelled)
                throw Cancelled();
            throw AppError(shown(failure.reason));
        }
    }

    // Laid out, a row takes a slot for every column up to its last cell.
    void countLaidOut(qsizetype& laidOut, int lastColumn)
    {
        laidOut += lastColumn + 1;
        if (laidOut > MaxCells)
            throw AppError(shown(QStringLiteral("工作表太宽：有单元格在 %1 列，逐列展开超过 %2 个单元格")
                                     .arg(columnName(lastColumn))
                                     .arg(MaxCells)));
    }

} // namespace

// Files a row's cells into the sheet.
class SheetBuilder
{
public:
    static void take(Sheet& sheet, RowCells& cells)
    {
        sheet.m_rowStarts.append(sheet.m_cells.size());
        sheet.m_width = std::max(sheet.m_width, cells.constLast().column + 1);
        for (Sheet::Cell& cell : cells)
            sheet.m_cells.append(std::move(cell));
    }
};

Sheet readSheet(const QByteArray& bytes, const std::function<bool()>& cancelled)
{
    return readingWorkbook([&] {
        Sheet sheet;
        readFirstSheet(bytes, cancelled, [&](RowCells& cells) { SheetBuilder::take(sheet, cells); });
        return sheet;
    });
}

QList<QStringList> read(const QByteArray& bytes, const std::function<bool()>& cancelled)
{
    return readingWorkbook([&] {
        QList<QStringList> rows;
        qsizetype laidOut = 0;
        readFirstSheet(bytes, cancelled, [&](RowCells& cells) {
            countLaidOut(laidOut, cells.constLast().column);
            QStringList row(cells.constLast().column + 1);
            for (Sheet::Cell& cell : cells)
                row[cell.column] = std::move(cell.text);
            rows << row;
        });
        return rows;
    });
}

QString Sheet::cell(qsizetype row, int column) const
{
    const auto first = m_cells.cbegin() + m_rowStarts[row];
    const auto last = row + 1 < m_rowStarts.size() ? m_cells.cbegin() + m_rowStarts[row + 1] : m_cells.cend();
    const auto found = std::lower_bound(first, last, column, [](const Cell& c, int wanted) { return c.column < wanted; });
    return found != last && found->column == column ? found->text : QString();
}

QStringList Sheet::row(qsizetype row) const
{
    const qsizetype first = m_rowStarts[row];
    const qsizetype last = row + 1 < m_rowStarts.size() ? m_rowStarts[row + 1] : m_cells.size();
    QStringList texts(m_cells[last - 1].column + 1);
    for (qsizetype k = first; k < last; ++k)
        texts[m_cells[k].column] = m_cells[k].text;
    return texts;
}

QList<QStringList> Sheet::rows() const
{
    qsizetype laidOut = 0;
    for (qsizetype r = 0; r < m_rowStarts.size(); ++r) {
        const qsizetype last = r + 1 < m_rowStarts.size() ? m_rowStarts[r + 1] : m_cells.size();
        countLaidOut(laidOut, m_cells[last - 1].column);
    }
    QList<QStringList> all;
    all.reserve(m_rowStarts.size());
    for (qsizetype r = 0; r < m_rowStarts.size(); ++r)
        all << row(r);
    return all;
}

namespace {

    // The column captioned `caption` (the first without one), then its texts below the caption.
    template<typename CaptionAt, typename CellAt>
    QStringList columnTexts(qsizetype rowCount, const QString& caption, CaptionAt captionColumn, CellAt cellAt)
    {
        if (rowCount == 0)
            return {};
        qsizetype index = 0;
        qsizetype first = 0;
        if (!caption.isEmpty()) {
            index = captionColumn(caption);
            if (index < 0)
                throw AppError(QStringLiteral("工作表的第一行没有“%1”列").arg(caption));
            first = 1;
        }
        QStringList texts;
        for (qsizetype r = first; r < rowCount; ++r) {
            const QString text = cellAt(r, index).trimmed();
            if (!text.isEmpty())
                texts << text;
        }
        return texts;
    }

} // namespace

QStringList column(const QList<QStringList>& rows, const QString& caption)
{
    return columnTexts(
        rows.size(), caption, [&](const QString& c) { return rows.constFirst().indexOf(c); },
        [&](qsizetype r, qsizetype c) { return rows[r].value(c); });
}

QStringList column(const Sheet& sheet, const QString& caption)
{
    return columnTexts(
        sheet.rowCount(), caption, [&](const QString& c) { return sheet.row(0).indexOf(c); },
        [&](qsizetype r, qsizetype c) { return sheet.cell(r, int(c)); });
}

QList<CellType> cellTypes(const QByteArray& bytes, int row)
{
    const std::function<bool()> never;
    return readingWorkbook([&] {
        Package package(bytes, never);
        const QString sheetPart = firstSheetPart(package);
        const QSet<int> dates = dateStyles(package);
        Part part(package, package.entry(sheetPart));
        QXmlStreamReader& reader = part.reader;
        QList<CellType> types;
        int current = -1;
        while (reader.readNext() != QXmlStreamReader::Invalid && !reader.atEnd()) {
            if (!reader.isStartElement())
                continue;
            const QXmlStreamAttributes attributes = reader.attributes();
            if (reader.name() == u"row") {
                bool ok = false;
                const int number = attributes.value(QLatin1StringView("r")).toInt(&ok);
                current = ok ? number - 1 : current + 1;
                if (current > row)
                    break;
                continue;
            }
            if (reader.name() != u"c" || current != row)
                continue;
            const int column = columnOf(attributes.value(QLatin1StringView("r")));
            if (column < 0 || column >= MaxColumns)
                continue;
            const QStringView type = attributes.value(QLatin1StringView("t"));
            if (types.size() <= column)
                types.resize(column + 1, CellType::Empty);
            types[column] = !type.isEmpty() && type != u"n"             ? CellType::Text
                : dates.contains(attributes.value(QLatin1StringView("s")).toInt()) ? CellType::Date
                                                                                   : CellType::Number;
        }
        part.check();
        return types;
    });
}

} // namespace XlsxWorkbook
