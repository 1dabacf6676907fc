#include "helpwindow.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextBrowser>
#include <QVBoxLayout>

extern const char KelvarionHelpHtml[];

namespace {

struct Part
{
    QString text;
    QString name;
    QString detail;
    QColor color;
};

} // namespace

QImage HelpWindow::designationExample()
{
    const Part parts[] = {
        { QStringLiteral("W"), QStringLiteral("前缀"), QStringLiteral("不锈钢"), QColor(0, 0, 255) },
        { QStringLiteral(" "), QString(), QString(), Qt::gray },
        { QStringLiteral("6205"), QStringLiteral("基本代号"), QStringLiteral("深沟球轴承，内径 25 mm"), QColor(0, 110, 0) },
        { QStringLiteral("-"), QString(), QString(), Qt::gray },
        { QStringLiteral("2RS1"), QStringLiteral("后缀"), QStringLiteral("两侧密封圈"), QColor(200, 0, 0) },
        { QStringLiteral("/"), QString(), QString(), Qt::gray },
        { QStringLiteral("C3"), QStringLiteral("后缀"), QStringLiteral("游隙大于普通组"), QColor(200, 0, 0) },
    };
    const int width = 640, height = 220;
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    QFont big = painter.font();
    big.setPixelSize(44);
    big.setBold(true);
    QFont label = painter.font();
    label.setPixelSize(15);
    label.setBold(true);
    QFont footnote = painter.font();
    footnote.setPixelSize(13);

    const QFontMetrics bigMetrics(big);
    int total = 0;
    for (const Part& part : parts)
        total += bigMetrics.horizontalAdvance(part.text);
    int x = (width - total) / 2;
    const int baseline = 70;
    // Where each named part's label goes; the two suffixes share one line of labels.
    for (const Part& part : parts) {
        const int advance = bigMetrics.horizontalAdvance(part.text);
        painter.setFont(big);
        painter.setPen(part.color);
        painter.drawText(x, baseline, part.text);
        if (!part.name.isEmpty()) {
            const int left = x + 2, right = x + advance - 2, top = baseline + 12;
            painter.setPen(QPen(part.color, 2));
            painter.drawLine(left, top, left, top + 8);
            painter.drawLine(left, top + 8, right, top + 8);
            painter.drawLine(right, top, right, top + 8);
            const int middle = (left + right) / 2;
            painter.drawLine(middle, top + 8, middle, top + 22);
            painter.setFont(label);
            const QRect nameBox(middle - 80, top + 24, 160, 20);
            painter.drawText(nameBox, Qt::AlignHCenter | Qt::AlignTop, part.name);
            painter.setFont(footnote);
            painter.setPen(Qt::darkGray);
            painter.drawText(QRect(middle - 60, top + 46, 120, 60), Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap,
                part.detail);
        }
        x += advance;
    }
    painter.setFont(footnote);
    painter.setPen(Qt::darkGray);
    painter.drawText(QRect(0, height - 24, width, 20), Qt::AlignCenter,
        QStringLiteral("分隔符（空格、-、/）可写可不写：W62052RS1C3 也能解析"));
    return image;
}

HelpWindow::HelpWindow(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("帮助"));
    setModal(false);
    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    m_browser->setOpenLinks(false);
    m_browser->document()->addResource(
        QTextDocument::ImageResource, QUrl(QStringLiteral("kelvarion:designation-example")), designationExample());
    m_browser->setHtml(QString::fromUtf8(KelvarionHelpHtml));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_browser);
    resize(720, 640);
}

HelpWindow* HelpWindow::showFor(QWidget* owner)
{
    auto* help = owner->findChild<HelpWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!help)
        help = new HelpWindow(owner);
    help->show();
    help->raise();
    help->activateWindow();
    return help;
}
