#include "equivalentspanel.h"

#include "data/codedatabase.h"
#include "data/spreadsheettext.h"
#include "equivalentsmodel.h"
#include "ui/guard.h"
#include "ui/pagestyle.h"
#include "ui/tableexport.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDate>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace {
const QString EmptyTitle = QStringLiteral("在“反向”模式下查询一个完整型号，这里列出它在其他品牌的对应型号。");
}

EquivalentsPanel::EquivalentsPanel(CodeDatabase& db, QWidget* parent)
    : QWidget(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("equivalentsPanel"));
    setAutoFillBackground(true);
    QPalette sheet = palette();
    sheet.setColor(QPalette::Window, PageStyle::SheetColour);
    setPalette(sheet);
    m_title = new QLabel(EmptyTitle, this);
    m_title->setObjectName(QStringLiteral("lblEquivalentsTitle"));
    m_title->setWordWrap(true);

    m_model = new EquivalentsModel(this);
    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblEquivalents"));
    m_table->setModel(m_model);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);
    // Wrapped notes take the height their column's width gives them, whenever that changes.
    connect(m_table->horizontalHeader(), &QHeaderView::sectionResized, m_table, &QTableView::resizeRowsToContents);
    m_table->setColumnWidth(EquivalentsModel::ColDesignation, 130);
    m_table->setColumnWidth(EquivalentsModel::ColBrand, 70);
    m_table->setColumnWidth(EquivalentsModel::ColEquivalent, 170);

    m_btnCopy = new QPushButton(QStringLiteral("复制所选行"), this);
    m_btnCopy->setObjectName(QStringLiteral("btnCopyEquivalent"));
    m_btnCopy->setToolTip(QStringLiteral("把所选品牌的对应型号和说明复制到剪贴板（Ctrl+C）"));
    connect(m_btnCopy, &QPushButton::clicked, this, guarded(this, &EquivalentsPanel::copySelectedRow));
    m_btnCopyAll = new QPushButton(QStringLiteral("复制全部"), this);
    m_btnCopyAll->setObjectName(QStringLiteral("btnCopyAllEquivalents"));
    m_btnCopyAll->setToolTip(QStringLiteral("把全部行连同标题行复制到剪贴板，可直接粘贴到 Excel"));
    connect(m_btnCopyAll, &QPushButton::clicked, this, guarded(this, &EquivalentsPanel::copyAllRows));
    auto* copy = new QAction(m_table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(copy);
    connect(copy, &QAction::triggered, this, guarded(this, &EquivalentsPanel::copySelectedRow));

    auto* caution = new QLabel(QStringLiteral("对应型号按各代码的含义推出，只是供核对的候选，不保证可以互换："
                                              "订货前请按该品牌的型录核对尺寸、密封材料、游隙和精度。"
                                              "划掉的灰色型号不完整：缺少决定几何或配合的代码，不能照此订货。"),
        this);
    caution->setObjectName(QStringLiteral("lblEquivalentsCaution"));
    caution->setWordWrap(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caution, 1);
    bottom->addWidget(m_btnCopy);
    bottom->addWidget(m_btnCopyAll);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
}

void EquivalentsPanel::showLine(const Decoder::LineDecoding& line)
{
    m_line = line.line;
    // Read again each time: the editor may have changed the codes since the last line.
    const Equivalents::EquivalentFinder finder(m_db.connection());
    QList<EquivalentsModel::Block> blocks;
    QStringList doubtful;
    for (const Decoder::Decoding& d : line.designations) {
        EquivalentsModel::Block block { d.designation, {}, {} };
        if (!finder.targetBrands(d).isEmpty())
            block.equivalents = finder.equivalents(d);
        else
            block.why = d.tooLong ? Decoder::tooLongText() : QStringLiteral("没有找到基本代号，无法对照");
        if (!d.isClean())
            doubtful << d.designation;
        blocks << block;
    }
    m_model->setBlocks(blocks);
    if (line.designations.isEmpty()) {
        m_title->setText(QStringLiteral("“%1”中没有找到可对照的型号。").arg(line.line));
        return;
    }
    const Decoder::Decoding& first = line.designations.constFirst();
    QString title = line.designations.size() == 1
        ? QStringLiteral("型号 %1（按 %2 的代码解析）在其他品牌的对应型号：").arg(first.designation, first.brand)
        : QStringLiteral("“%1”中的 %2 个型号在其他品牌的对应型号：").arg(line.line).arg(line.designations.size());
    if (!doubtful.isEmpty())
        title += QStringLiteral("\n%1 %2，它的对应型号也要一并核对。")
                     .arg(doubtful.join(QStringLiteral("、")), Decoder::checkText());
    m_title->setText(title);
    m_table->resizeRowsToContents();
    m_table->selectRow(0);
}

void EquivalentsPanel::copySelectedRow()
{
    QList<int> rows;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows())
        rows << index.row();
    if (rows.isEmpty() && m_table->currentIndex().isValid())
        rows << m_table->currentIndex().row();
    std::sort(rows.begin(), rows.end());
    QList<QStringList> lines;
    for (const int row : rows) {
        QStringList fields = m_model->rowTexts(row);
        while (!fields.isEmpty() && fields.last().isEmpty())
            fields.removeLast();
        lines << fields;
    }
    if (lines.isEmpty())
        return;
    QString text = SpreadsheetText::tabBlock(lines);
    text.chop(1); // no line break after the last row, as a cell copied from a sheet has none
    QApplication::clipboard()->setText(text);
}

QString EquivalentsPanel::allRowsText() const
{
    // Guarded like every other copy: a typed designation may start like a formula.
    return SpreadsheetText::tabBlock(m_model->allRows());
}

void EquivalentsPanel::copyAllRows()
{
    if (m_model->rowCount() > 0)
        QApplication::clipboard()->setText(allRowsText());
}

void EquivalentsPanel::exportTable(QWidget* parent)
{
    QString base = QStringLiteral("互换对照_") + QDate::currentDate().toString(QStringLiteral("yyyyMMdd"));
    if (!m_line.isEmpty())
        base += u'_' + m_line;
    // What no file system takes in a name.
    for (QChar& c : base) {
        if (QStringView(u"\\/:*?\"<>|").contains(c) || c.unicode() < 0x20)
            c = u'_';
    }
    const QString fileName = TableExport::askFileName(parent, QStringLiteral("导出互换对照"), base.left(80));
    if (!fileName.isEmpty())
        exportTo(fileName);
}

void EquivalentsPanel::exportTo(const QString& fileName)
{
    const QList<QStringList> rows = m_model->allRows();
    TableExport::write(fileName, rows, QStringLiteral("互换对照"), { 18, 10, 22, 60 });
    emit saved(QStringLiteral("已导出 %1 行互换对照到 %2").arg(rows.size() - 1).arg(QDir::toNativeSeparators(fileName)));
}
