#include "sizeresultsview.h"

#include "ui/guard.h"
#include "ui/pagestyle.h"

#include <QAbstractTableModel>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTableView>
#include <QVBoxLayout>
#include <cmath>

namespace {

QString shown(double v)
{
    return QString::number(std::round(v * 1000) / 1000, 'g', 10);
}

} // namespace

// One row per designation: a row of the tables that stands for several (N205, NU205 …) gives
// each its own, so that each can be decoded.
class SizeResultsModel : public QAbstractTableModel
{
public:
    using QAbstractTableModel::QAbstractTableModel;

    struct Row
    {
        int match = 0;
        QString designation;
    };

    void setMatches(const QList<SizeSearch::Match>& matches)
    {
        beginResetModel();
        m_matches = matches;
        m_rows.clear();
        for (int i = 0; i < m_matches.size(); ++i) {
            for (const QString& designation : SizeSearch::designationsOf(m_matches[i]))
                m_rows.append({ i, designation });
        }
        endResetModel();
    }

    const SizeSearch::Match& match(int row) const { return m_matches[m_rows[row].match]; }
    QString designation(int row) const { return m_rows[row].designation; }

    int rowCount(const QModelIndex& parent = {}) const override { return parent.isValid() ? 0 : int(m_rows.size()); }
    int columnCount(const QModelIndex& parent = {}) const override
    {
        return parent.isValid() ? 0 : SizeResultsView::ColumnCount;
    }

    QVariant data(const QModelIndex& index, int role) const override
    {
        if (!index.isValid() || index.row() >= m_rows.size())
            return {};
        const SizeSearch::Match& m = match(index.row());
        if (role == Qt::TextAlignmentRole && index.column() >= SizeResultsView::ColBore)
            return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
        if (role == Qt::ToolTipRole && !m.note.isEmpty())
            return m.note;
        if (role != Qt::DisplayRole)
            return {};
        const BearingDimensions::Dimensions& d = m.dimensions;
        switch (index.column()) {
        case SizeResultsView::ColDesignation:
            return m_rows[index.row()].designation;
        case SizeResultsView::ColType:
            return m.bearingType;
        case SizeResultsView::ColBore:
            return BearingDimensions::boreCell(d);
        case SizeResultsView::ColOutside:
            return BearingDimensions::outsideCell(d);
        case SizeResultsView::ColWidth:
            return m.widthKnown ? BearingDimensions::widthCell(d) : d.widthLabel + QStringLiteral(" ··");
        case SizeResultsView::ColDifference:
            return shown(m.difference);
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation orientation, int role) const override
    {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
            return {};
        static const char16_t* const Titles[] = { u"型号", u"轴承类型", u"内径 d", u"外径 D", u"宽度", u"相差 mm" };
        return section >= 0 && section < SizeResultsView::ColumnCount ? QString::fromUtf16(Titles[section]) : QVariant();
    }

private:
    QList<SizeSearch::Match> m_matches;
    QList<Row> m_rows;
};

SizeResultsView::SizeResultsView(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("pnlSizeResults"));
    setAutoFillBackground(true);
    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, PageStyle::SheetColour);
    setPalette(sheet);

    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("lblSizeTitle"));
    m_title->setWordWrap(true);

    auto* toleranceCaption = new QLabel(QStringLiteral("误差："), this);
    toleranceCaption->setObjectName(QStringLiteral("lblSizeTolerance"));
    m_cbbTolerance = new QComboBox(this);
    m_cbbTolerance->setObjectName(QStringLiteral("cbbSizeTolerance"));
    m_cbbTolerance->setToolTip(QStringLiteral("磨损或量得不准的轴承放宽误差：每个尺寸都可差这么多"));
    m_cbbTolerance->addItem(QStringLiteral("精确"), 0.0);
    m_cbbTolerance->addItem(QStringLiteral("±0.1 mm"), 0.1);
    m_cbbTolerance->addItem(QStringLiteral("±0.5 mm"), 0.5);
    toleranceCaption->setBuddy(m_cbbTolerance);

    auto* typeCaption = new QLabel(QStringLiteral("类型："), this);
    typeCaption->setObjectName(QStringLiteral("lblSizeType"));
    m_cbbType = new QComboBox(this);
    m_cbbType->setObjectName(QStringLiteral("cbbSizeType"));
    m_cbbType->addItem(QStringLiteral("全部类型"), QString());
    m_cbbType->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    typeCaption->setBuddy(m_cbbType);

    m_model = new SizeResultsModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblSizeResults"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->verticalHeader()->setVisible(false);
    m_table->verticalHeader()->setDefaultSectionSize(m_table->fontMetrics().height() + 6);
    m_table->horizontalHeader()->setSectionResizeMode(ColType, QHeaderView::Stretch);
    m_table->setColumnWidth(ColDesignation, 140);
    m_table->setColumnWidth(ColBore, 70);
    m_table->setColumnWidth(ColOutside, 70);
    m_table->setColumnWidth(ColWidth, 80);
    m_table->setColumnWidth(ColDifference, 70);

    // The empty list says why it is empty, over the list itself.
    m_nothing = new QLabel(m_table->viewport());
    m_nothing->setObjectName(QStringLiteral("lblSizeNothing"));
    m_nothing->setWordWrap(true);
    m_nothing->setAlignment(Qt::AlignCenter);
    m_nothing->setMargin(12);
    auto* over = new QVBoxLayout(m_table->viewport());
    over->addWidget(m_nothing);
    m_nothing->hide();

    m_details = new QLabel(this);
    m_details->setObjectName(QStringLiteral("lblSizeDetails"));
    m_details->setWordWrap(true);
    m_details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_details->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_details->setMinimumHeight(4 * m_details->fontMetrics().lineSpacing());

    m_btnDecode = new QPushButton(QStringLiteral("解析型号"), this);
    m_btnDecode->setObjectName(QStringLiteral("btnSizeDecode"));
    m_btnDecode->setToolTip(QStringLiteral("在“反向”模式下逐段解析所选型号"));
    m_btnEquivalents = new QPushButton(QStringLiteral("互换对照"), this);
    m_btnEquivalents->setObjectName(QStringLiteral("btnSizeEquivalents"));
    m_btnEquivalents->setToolTip(QStringLiteral("所选型号在其他品牌的对应型号"));

    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("pmSizeResults"));
    QAction* decode = m_menu->addAction(QStringLiteral("解析型号"));
    decode->setObjectName(QStringLiteral("actSizeDecode"));
    QAction* equivalents = m_menu->addAction(QStringLiteral("互换对照"));
    equivalents->setObjectName(QStringLiteral("actSizeEquivalents"));

    connect(m_cbbTolerance, &QComboBox::activated, this, guarded(this, &SizeResultsView::refresh));
    connect(m_cbbType, &QComboBox::activated, this, guarded(this, &SizeResultsView::refresh));
    connect(m_table->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        guarded(this, &SizeResultsView::showSelected));
    // Not `activated`: where a style activates on a single click, choosing a row would leave the list.
    connect(m_table, &QTableView::doubleClicked, this, guarded(this, &SizeResultsView::decodeSelected));
    connect(m_btnDecode, &QPushButton::clicked, this, guarded(this, &SizeResultsView::decodeSelected));
    connect(m_btnEquivalents, &QPushButton::clicked, this, guarded(this, &SizeResultsView::showEquivalentsOfSelected));
    connect(decode, &QAction::triggered, this, guarded(this, &SizeResultsView::decodeSelected));
    connect(equivalents, &QAction::triggered, this, guarded(this, &SizeResultsView::showEquivalentsOfSelected));
    connect(m_table, &QTableView::customContextMenuRequested, this, [this, decode, equivalents](const QPoint& at) {
        const QModelIndex index = m_table->indexAt(at);
        if (!index.isValid())
            return;
        m_table->setCurrentIndex(index);
        const bool whole = !selectedDesignation().isEmpty();
        decode->setEnabled(whole);
        equivalents->setEnabled(whole);
        m_menu->popup(m_table->viewport()->mapToGlobal(at));
    });

    auto* filters = new QHBoxLayout;
    filters->addWidget(m_title, 1);
    filters->addSpacing(8);
    filters->addWidget(toleranceCaption);
    filters->addWidget(m_cbbTolerance);
    filters->addSpacing(8);
    filters->addWidget(typeCaption);
    filters->addWidget(m_cbbType);
    auto* commands = new QVBoxLayout;
    commands->addWidget(m_btnDecode);
    commands->addWidget(m_btnEquivalents);
    commands->addStretch(1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_details, 1);
    bottom->addLayout(commands);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addLayout(filters);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
    showSelected();
}

SizeResultsView::~SizeResultsView() = default;

void SizeResultsView::showSize(const QString& typed)
{
    // The types come from the size tables, read on first use; the window starts without them.
    if (m_cbbType->count() == 1) {
        const QSignalBlocker quiet(m_cbbType);
        for (const QString& type : SizeSearch::bearingTypes())
            m_cbbType->addItem(type, type);
    }
    m_typed = typed.trimmed();
    refresh();
}

void SizeResultsView::refresh()
{
    QString whyNot;
    m_size = SizeSearch::parse(m_typed, &whyNot);
    QList<SizeSearch::Match> matches;
    if (m_size) {
        SizeSearch::Options options;
        options.tolerance = m_cbbTolerance->currentData().toDouble();
        options.bearingType = m_cbbType->currentData().toString();
        matches = SizeSearch::find(*m_size, options);
    }
    m_model->setMatches(matches);
    const QString tolerance = m_cbbTolerance->currentIndex() == 0
        ? QStringLiteral("精确")
        : QStringLiteral("误差 %1").arg(m_cbbTolerance->currentText());
    const QString type = m_cbbType->currentText();
    if (!m_size) {
        m_title->setText(QStringLiteral("“%1”不能按尺寸查询").arg(m_typed.left(40)));
        m_nothing->setText(whyNot);
    } else if (matches.isEmpty()) {
        m_title->setText(QStringLiteral("%1：没有相符的型号").arg(sought()));
        m_nothing->setText(QStringLiteral("没有找到%1的型号（%2，%3）。\n"
                                          "磨损的轴承可放宽误差；尺寸表收录的系列见帮助中的“按尺寸查型号”。")
                               .arg(sought(), tolerance, type));
    } else {
        // The tolerance and type are in sight beside the title.
        m_title->setText(QStringLiteral("%1：%2 个型号相符，最接近的在前").arg(sought()).arg(m_model->rowCount()));
    }
    m_nothing->setVisible(m_model->rowCount() == 0);
    if (m_model->rowCount() > 0)
        m_table->selectRow(0);
    showSelected();
    emit listed(m_model->rowCount());
}

// "内径 25 mm、外径 52 mm、宽度 15 mm", the size as read from what was typed.
QString SizeResultsView::sought() const
{
    if (!m_size)
        return {};
    QString text = QStringLiteral("内径 %1 mm、外径 %2 mm").arg(shown(m_size->bore), shown(m_size->outside));
    text += m_size->width ? QStringLiteral("、宽度 %1 mm").arg(shown(*m_size->width)) : QStringLiteral("（未给宽度）");
    return text;
}

int SizeResultsView::rowCount() const
{
    return m_model->rowCount();
}

QString SizeResultsView::selectedDesignation() const
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid() || !m_model->match(current.row()).widthKnown)
        return {};
    return m_model->designation(current.row());
}

void SizeResultsView::showSelected()
{
    const QModelIndex current = m_table->currentIndex();
    const bool whole = !selectedDesignation().isEmpty();
    m_btnDecode->setEnabled(whole);
    m_btnEquivalents->setEnabled(whole);
    if (!current.isValid() || !m_size) {
        m_details->setText(QStringLiteral("选中一行，这里显示该型号的尺寸。"));
        return;
    }
    const SizeSearch::Match& m = m_model->match(current.row());
    const BearingDimensions::Dimensions& d = m.dimensions;
    QStringList lines;
    lines << QStringLiteral("%1　%2").arg(m_model->designation(current.row()), m.bearingType);
    if (m.widthKnown) {
        lines << BearingDimensions::text(d);
    } else {
        lines << QStringLiteral("%1 %2 mm，外径 D %3 mm，宽度 %4 见型号末两位")
                     .arg(d.boreLabel == u"Fw" ? QStringLiteral("滚针组内径 Fw") : QStringLiteral("内径 d"),
                         shown(d.bore), shown(d.outside), d.widthLabel);
    }
    QStringList off { QStringLiteral("%1 %2").arg(d.boreLabel, shown(std::abs(m_size->bore - d.bore))),
        QStringLiteral("D %1").arg(shown(std::abs(m_size->outside - d.outside))) };
    if (m_size->width && m.widthKnown)
        off << QStringLiteral("%1 %2").arg(d.widthLabel, shown(std::abs(*m_size->width - d.width)));
    lines << QStringLiteral("与所查尺寸相差（mm）：") + off.join(QStringLiteral("，"));
    QStringList others = SizeSearch::designationsOf(m);
    others.removeAll(m_model->designation(current.row()));
    if (!others.isEmpty())
        lines << QStringLiteral("同一尺寸行的其他型号：") + others.join(QStringLiteral("、"));
    if (!m.note.isEmpty())
        lines << m.note;
    lines << QStringLiteral("尺寸相同不等于可以互换：结构、密封、游隙请按型号解析和厂家样本核对。");
    m_details->setText(lines.join(u'\n'));
}

void SizeResultsView::decodeSelected()
{
    const QString designation = selectedDesignation();
    if (!designation.isEmpty())
        emit decodeRequested(designation);
}

void SizeResultsView::showEquivalentsOfSelected()
{
    const QString designation = selectedDesignation();
    if (!designation.isEmpty())
        emit equivalentsRequested(designation);
}
