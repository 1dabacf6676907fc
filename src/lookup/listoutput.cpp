#include "listoutput.h"

#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "data/filewriter.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/savelocation.h"
#include "ui/tableexport.h"

#include <QBuffer>
#include <QDir>
#include <QFileDialog>
#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace {

QString fileBaseName(const ListOutput::Heading& heading)
{
    QString base = heading.title + u'_' + heading.date.toString(QStringLiteral("yyyyMMdd"));
    if (!heading.key.isEmpty())
        base += u'_' + heading.key;
    // What no file system takes in a name.
    for (QChar& c : base) {
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    return base.left(80);
}

} // namespace

ListOutput::ListOutput(CodeListView* list, std::function<Heading()> heading, QObject* parent)
    : QObject(parent)
    , m_list(list)
    , m_heading(std::move(heading))
{
}

QList<QStringList> ListOutput::tableRows() const
{
    QList<QStringList> rows { { QStringLiteral("序号"), QStringLiteral("代码"), QStringLiteral("品牌"),
        QStringLiteral("位置"), QStringLiteral("代码归类"), QStringLiteral("产品分类"), QStringLiteral("说明") } };
    const QStringList explanations = m_list->copyMenu()->allExplanations();
    for (int row = 0; row < m_list->rowCount(); ++row) {
        const CodeListRow& node = m_list->row(row);
        rows << QStringList { QString::number(row + 1), node.code, node.brand, node.position, node.category,
            node.bearingType, explanations.value(row) };
    }
    return rows;
}

QString ListOutput::html() const
{
    const QList<QStringList> rows = tableRows();
    return pageHtml(m_heading(), rows, 1, rows.size(), true);
}

QString ListOutput::pageHtml(const Heading& heading, const QList<QStringList>& rows, qsizetype first,
    qsizetype last, bool withHeading, bool bold)
{
    const QString weight = bold ? QStringLiteral("bold") : QStringLiteral("normal");
    QString out = QStringLiteral("<html><body>");
    if (withHeading) {
        out += QStringLiteral("<p style=\"font-size:16pt;font-weight:%1\">%2</p>").arg(weight, heading.title.toHtmlEscaped());
        out += QStringLiteral("<p>查询关键字：<b>%1</b>　　品牌：<b>%2</b>　　方式：%3　　日期：%4　　共 %5 个代码</p>")
                   .arg(heading.key.toHtmlEscaped(), heading.brand.toHtmlEscaped(), heading.mode.toHtmlEscaped(),
                       heading.date.toString(QStringLiteral("yyyy-MM-dd")))
                   .arg(rows.size() - 1);
    }
    out += QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"3\" border=\"1\" "
                          "style=\"border-collapse:collapse;border-color:#999\">");
    const int widths[] = { 7, 14, 14, 7, 21, 37 }; // percent of the page
    out += QStringLiteral("<thead><tr style=\"background:#dde\">");
    for (int c = 0; c < 6; ++c)
        out += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>").arg(widths[c]).arg(rows[0][c].toHtmlEscaped());
    out += QStringLiteral("</tr></thead>");
    if (!bold)
        out.replace(QStringLiteral("<b>"), QStringLiteral("<b style=\"font-weight:normal\">"))
            .replace(QStringLiteral("<th "), QStringLiteral("<th style=\"font-weight:normal\" "));
    for (qsizetype r = first; r < last; ++r) {
        const QStringList& row = rows[r];
        const bool prefix = row[3] == u"前缀";
        out += QStringLiteral("<tr%1>").arg(prefix ? QStringLiteral(" style=\"color:#0000c0\"") : QString());
        for (int c = 0; c < 6; ++c)
            out += QStringLiteral("<td>%1</td>").arg(row[c].toHtmlEscaped());
        out += QStringLiteral("</tr><tr><td></td><td colspan=\"5\" style=\"color:#006000\">%1</td></tr>")
                   .arg(row[6].toHtmlEscaped().replace(u'\n', QStringLiteral("<br>")));
    }
    out += QStringLiteral("</table></body></html>");
    return out;
}

void ListOutput::exportList(QWidget* parent)
{
    const QString fileName
        = TableExport::askFileName(parent, QStringLiteral("导出代码列表"), fileBaseName(m_heading()));
    if (!fileName.isEmpty())
        exportTo(fileName);
}

void ListOutput::exportTo(const QString& fileName)
{
    const QList<QStringList> rows = tableRows();
    TableExport::write(fileName, rows, m_heading().title, { 6, 12, 10, 8, 16, 18, 80 });
    emit saved(QStringLiteral("已导出 %1 个代码到 %2").arg(rows.size() - 1).arg(QDir::toNativeSeparators(fileName)));
}

QString ListOutput::printTo(QPagedPaintDevice* device) const
{
    const Heading heading = m_heading();
    const QList<QStringList> rows = tableRows();
    // The window's fonts are sized in pixels, which mean nothing on paper: points here. And the
    // face is chosen for the paper, so the PDF's text is the text the list shows.
    const QString pageLine = QStringLiteral("第 %1 页，共 %2 页");
    QString text = pageLine + QStringLiteral("0123456789");
    {
        QTextDocument whole;
        whole.setHtml(pageHtml(heading, rows, 1, rows.size(), true));
        text += whole.toPlainText();
    }
    const Fonts::PaperFont face = Fonts::forPaper(text, 10);
    const QFont font = face.font;

    QPainter painter(device);
    const QRectF paper = device->pageLayout().paintRectPixels(device->logicalDpiX());
    const QFontMetricsF metrics(font, device);
    const qreal bodyHeight = paper.height() - metrics.height() * 2;
    // Laid out on the paper itself rather than through QTextDocument::print, which puts a margin
    // of its own inside the page margins and leaves a narrow table.
    const auto layOut = [&](QTextDocument& document, qsizetype first, qsizetype last) {
        document.setDefaultFont(font);
        document.documentLayout()->setPaintDevice(device);
        document.setDocumentMargin(0);
        document.setHtml(pageHtml(heading, rows, first, last, first == 1, face.bold));
        document.setTextWidth(paper.width());
        return document.size().height();
    };
    // Each page holds whole codes, a code's row with its explanation: text that a page's edge
    // cuts is drawn again, clipped away, above the next page (QTextLayout draws the line before
    // a clip), and would be in the PDF's text twice.
    QList<qsizetype> starts { 1 };
    for (qsizetype first = 1, last = 2; last < rows.size(); ++last) {
        QTextDocument trial;
        if (layOut(trial, first, last + 1) > bodyHeight) {
            starts << last;
            first = last;
        }
    }
    starts << rows.size();
    const qsizetype pages = starts.size() - 1;
    for (qsizetype page = 0; page < pages; ++page) {
        if (page > 0)
            device->newPage();
        QTextDocument document;
        layOut(document, starts[page], starts[page + 1]);
        document.drawContents(&painter, QRectF(0, 0, paper.width(), bodyHeight));
        painter.setFont(font);
        painter.drawText(QRectF(0, paper.height() - metrics.height(), paper.width(), metrics.height()),
            Qt::AlignRight | Qt::AlignVCenter, pageLine.arg(page + 1).arg(pages));
    }
    return face.misnamed;
}

void ListOutput::printPreview(QWidget* parent)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
    printer.setDocName(fileBaseName(m_heading()));
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("dlgPrintPreview"));
    dialog.setWindowTitle(QStringLiteral("打印预览"));
    dialog.resize(820, 900);
    connect(&dialog, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* target) { printTo(target); });
    Dialogs::execModal(&dialog);
}

void ListOutput::savePdf(QWidget* parent)
{
    QFileDialog dialog(parent, QStringLiteral("保存为 PDF"),
        SaveLocation::suggest(fileBaseName(m_heading()) + QStringLiteral(".pdf")), QStringLiteral("PDF 文件 (*.pdf)"));
    dialog.setObjectName(QStringLiteral("dlgSavePdf"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("pdf"));
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    savePdfTo(dialog.selectedFiles().constFirst());
}

void ListOutput::savePdfTo(const QString& fileName)
{
    QByteArray bytes;
    QString misnamed;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter pdf(&buffer);
        pdf.setPageSize(QPageSize(QPageSize::A4));
        pdf.setPageMargins(QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter);
        pdf.setResolution(300);
        pdf.setTitle(m_heading().title);
        pdf.setCreator(QStringLiteral("Kelvarion"));
        misnamed = printTo(&pdf);
    }
    FileWriter::write(fileName, bytes);
    SaveLocation::remember(fileName);
    QString message = QStringLiteral("已保存 PDF 到 %1").arg(QDir::toNativeSeparators(fileName));
    // Said rather than hidden: a search of the PDF for these finds nothing.
    if (!misnamed.isEmpty())
        message += QStringLiteral("；本机字体使 PDF 中的“%1”检索、复制不出原字").arg(misnamed.left(20));
    emit saved(message);
}
