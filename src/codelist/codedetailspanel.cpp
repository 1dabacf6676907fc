#include "codedetailspanel.h"

#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "ui/fonts.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScopeGuard>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The record with its names, in one statement: the names read one by one were four more
// statements on every selection. A missing id reads as 0, as a lookup by id would take it.
const QString DetailsSql = QStringLiteral(
    "SELECT s.suffix_code, s.descriptions, b.brand, s.position, t.suffix_type, p.product_type, o.suffix_origin "
    "FROM t_suffixs AS s "
    "LEFT JOIN t_brands AS b ON b.id_brand = ifnull(s.id_brand, 0) "
    "LEFT JOIN t_suffix_type AS t ON t.id_suffix_type = ifnull(s.id_suffix_type, 0) "
    "LEFT JOIN t_product_type AS p ON p.id_product_type = ifnull(s.id_product_type, 0) "
    "LEFT JOIN t_suffix_origin AS o ON o.id_suffix_origin = ifnull(s.id_suffix_origin, 0) "
    "WHERE s.id_suffix = ?");

// At the default size the source line is 490 wide and ends this far from the panel's edge.
constexpr int SourceWidth = 490;
constexpr int RightMargin = 20;
constexpr int BrandWidth = 90;

const QColor Green(0, 128, 0);
const QColor Red(255, 0, 0);
const QColor Blue(0, 0, 255);

void setTextColor(QWidget* widget, const QColor& color)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Text, color);
    widget->setPalette(p);
}

// Read-only fields sit flat on the panel, in its button-face colour.
void paintAsPanel(QWidget* widget)
{
    QPalette p = widget->palette();
    p.setColor(QPalette::Base, p.color(QPalette::Button));
    widget->setPalette(p);
}

// What a search by meaning found stands out in the explanation.
void markWords(QTextDocument* document, const QString& words)
{
    QTextCharFormat mark;
    mark.setBackground(QColor(255, 236, 139));
    for (QTextCursor found = document->find(words); !found.isNull(); found = document->find(words, found))
        found.mergeCharFormat(mark);
}

} // namespace

CodeDetailsPanel::CodeDetailsPanel(CodeDatabase& db, const CodeListConfig& config, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
    , m_config(config)
{
    setObjectName(QStringLiteral("pnlDetails") + config.fieldSuffix);
    setAutoFillBackground(true);
    buildLabelPanel();
    buildFieldPanel();
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_pnlLeft);
    layout->addWidget(m_pnlRight, 1);
    setPanelsVisible(config.detailsVisibleAtStart);
}

void CodeDetailsPanel::buildLabelPanel()
{
    m_pnlLeft = new QWidget(this);
    m_pnlLeft->setObjectName(m_config.labelPanelName);
    m_pnlLeft->setFixedWidth(97);
    const QFont font = Fonts::make(Fonts::Tahoma, 13, true);
    const struct
    {
        const char* name;
        const char16_t* caption;
        int top;
    } labels[] = {
        { "lblOrigin", u"资料来源：", 12 },
        { "lblSuffixCode", u"代码字符：", 36 },
        { "lblProductType", u"产品类型：", 61 },
        { "lblCodeType", u"代码分类：", 86 },
        { "lblDescription", u"代码说明：", 111 },
    };
    for (const auto& l : labels) {
        auto* label = new QLabel(QString::fromUtf16(l.caption), m_pnlLeft);
        label->setObjectName(QLatin1String(l.name) + m_config.fieldSuffix);
        label->setFont(font);
        label->move(13, l.top);
        label->adjustSize();
    }
}

QLineEdit* CodeDetailsPanel::addField(
    QWidget* strip, const QString& name, const QRect& geometry, const QFont& font, const QColor& color)
{
    auto* field = new QLineEdit(strip);
    field->setObjectName(name + m_config.fieldSuffix);
    field->setReadOnly(true);
    field->setFrame(false);
    field->setFont(font);
    field->setGeometry(geometry);
    field->setTextMargins(0, 0, 0, 0);
    paintAsPanel(field);
    setTextColor(field, color);
    return field;
}

void CodeDetailsPanel::buildFieldPanel()
{
    m_pnlRight = new QWidget(this);
    m_pnlRight->setObjectName(m_config.fieldPanelName);
    auto* strip = new QWidget(m_pnlRight);
    strip->setFixedHeight(113);
    m_strip = strip;

    const QFont text = Fonts::make(Fonts::Tahoma, 13);
    m_edtOrigin = addField(strip, QStringLiteral("edtOrigin"), { 0, 11, SourceWidth, 19 }, text, m_config.originColor);
    // Red until the first record tells which position it has.
    m_edtSuffixCode = addField(strip, QStringLiteral("edtSuffixCode"), { 0, 35, m_config.codeFieldWidth, 19 },
        Fonts::make(Fonts::Tahoma, 15, true), Red);
    m_edtBrand
        = addField(strip, QStringLiteral("edtBrand"), { SourceWidth - BrandWidth, 35, BrandWidth, 19 }, text, Green);
    m_edtProductType
        = addField(strip, QStringLiteral("edtProductType"), { 0, 60, m_config.productTypeWidth, 19 }, text, Green);
    m_edtCodeType = addField(strip, QStringLiteral("edtCodeType"), { 0, 85, m_config.codeTypeWidth, 19 }, text, Green);

    auto* brandCaption = new QLabel(QStringLiteral("品牌名称："), strip);
    brandCaption->setObjectName(QStringLiteral("lblBrand") + m_config.fieldSuffix);
    brandCaption->setFont(Fonts::make(Fonts::Tahoma, 13, true));
    brandCaption->adjustSize();
    brandCaption->move(400 - brandCaption->width() - 2, 36);
    m_brandCaption = brandCaption;
    strip->installEventFilter(this);

    m_explanation = new QTextEdit(m_pnlRight);
    m_explanation->setObjectName(m_config.explanationName);
    m_explanation->setReadOnly(true);
    m_explanation->setFrameShape(QFrame::NoFrame);
    m_explanation->document()->setDocumentMargin(2);
    m_explanation->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_explanation->setFont(Fonts::make(Fonts::Tahoma, 13));
    paintAsPanel(m_explanation);

    auto* layout = new QVBoxLayout(m_pnlRight);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(m_explanation, 1);
}

bool CodeDetailsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_strip && event->type() == QEvent::Resize)
        fitFieldsToWidth();
    return QWidget::eventFilter(watched, event);
}

void CodeDetailsPanel::fitFieldsToWidth()
{
    const int right = std::max(SourceWidth, m_strip->width() - RightMargin);
    m_edtOrigin->resize(right, m_edtOrigin->height());
    m_edtBrand->move(right - BrandWidth, m_edtBrand->y());
    m_brandCaption->move(m_edtBrand->x() - m_brandCaption->width() - 2, m_brandCaption->y());
}

void CodeDetailsPanel::setPanelsVisible(bool visible)
{
    m_pnlLeft->setVisible(visible);
    m_pnlRight->setVisible(visible);
}

CodeDetails readCodeDetails(CodeDatabase& db, qint64 idSuffix)
{
    auto stmt = db.connection().prepare(DetailsSql);
    stmt.bindInt64(1, idSuffix);
    CodeDetails record;
    if (stmt.step() != SqliteRowAvailable) {
        // A record that is gone reads as empty, with the names that the id 0 has.
        record.brand = db.brandName(0);
        record.suffixType = db.categoryName(0);
        record.productType = db.bearingTypeName(0);
        record.origin = db.sourceName(0);
        return record;
    }
    record.code = stmt.columnText(0);
    record.storedExplanation = stmt.columnText(1);
    record.brand = stmt.columnText(2);
    record.position = stmt.columnText(3);
    record.suffixType = stmt.columnText(4);
    record.productType = stmt.columnText(5);
    record.origin = stmt.columnText(6);
    return record;
}

void CodeDetailsPanel::showRecord(qint64 idSuffix)
{
    const CodeDetails record = readCodeDetails(m_db, idSuffix);
    // A text that does not decode is marked in place: a message box on every selection would
    // make the list unusable.
    showDetails(record,
        tryDecryptDescription(record.storedExplanation, m_db.keys()).value_or(QString::fromUtf16(UnreadableDescription)));
}

void CodeDetailsPanel::showDetails(const CodeDetails& details, const QString& explanation, const QString& warning)
{
    m_edtOrigin->setText(details.origin);
    m_edtSuffixCode->setText(details.code + QStringLiteral(" (") + details.position + QLatin1Char(')'));
    setTextColor(m_edtSuffixCode, details.position == QStringLiteral("后缀") ? Red : Blue);
    m_edtBrand->setText(details.brand);
    m_edtProductType->setText(details.productType);
    m_edtCodeType->setText(details.suffixType);

    m_explanation->clear();
    m_explanation->document()->setDocumentMargin(2);
    QTextCharFormat format;
    QFont font(Fonts::Tahoma);
    font.setPointSize(10);
    format.setFont(font);
    format.setForeground(Green);
    m_explanation->setUpdatesEnabled(false);
    const auto resume = qScopeGuard([this] { m_explanation->setUpdatesEnabled(true); });
    if (!warning.isEmpty()) {
        QTextCharFormat marked = format;
        marked.setForeground(Red);
        marked.setFontWeight(QFont::Bold);
        m_explanation->setCurrentCharFormat(marked);
        m_explanation->insertPlainText(warning + (explanation.isEmpty() ? QString() : QStringLiteral("\n\n")));
    }
    m_explanation->setCurrentCharFormat(format);
    m_explanation->insertPlainText(explanation);
    if (!m_highlight.isEmpty())
        markWords(m_explanation->document(), m_highlight);
}
