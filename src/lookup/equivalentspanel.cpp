#include "equivalentspanel.h"

#include "data/codedatabase.h"
#include "equivalentsmodel.h"
#include "ui/guard.h"
#include "ui/pagestyle.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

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
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->verticalHeader()->setVisible(false);
    m_table->horizontalHeader()->setStretchLastSection(true);
    m_table->setWordWrap(true);
    m_table->setColumnWidth(EquivalentsModel::ColBrand, 90);
    m_table->setColumnWidth(EquivalentsModel::ColEquivalent, 200);

    m_btnCopy = new QPushButton(QStringLiteral("复制所选行"), this);
    m_btnCopy->setObjectName(QStringLiteral("btnCopyEquivalent"));
    m_btnCopy->setToolTip(QStringLiteral("把所选品牌的对应型号和说明复制到剪贴板（Ctrl+C）"));
    connect(m_btnCopy, &QPushButton::clicked, this, guarded(this, &EquivalentsPanel::copySelectedRow));
    auto* copy = new QAction(m_table);
    copy->setShortcut(QKeySequence::Copy);
    copy->setShortcutContext(Qt::WidgetShortcut);
    m_table->addAction(copy);
    connect(copy, &QAction::triggered, this, guarded(this, &EquivalentsPanel::copySelectedRow));

    auto* caution = new QLabel(QStringLiteral("对应型号按各代码的含义推出，只是供核对的候选，不保证可以互换："
                                              "订货前请按该品牌的型录核对尺寸、密封材料、游隙和精度。"),
        this);
    caution->setObjectName(QStringLiteral("lblEquivalentsCaution"));
    caution->setWordWrap(true);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(caution, 1);
    bottom->addWidget(m_btnCopy);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_title);
    layout->addWidget(m_table, 1);
    layout->addLayout(bottom);
}

void EquivalentsPanel::showDecoding(const Decoder::Decoding& decoding)
{
    // Read again each time: the editor may have changed the codes since the last designation.
    const Equivalents::EquivalentFinder finder(m_db.connection());
    const QList<Equivalents::Equivalent> equivalents = finder.equivalents(decoding);
    m_model->setEquivalents(equivalents);
    if (equivalents.isEmpty()) {
        m_title->setText(QStringLiteral("型号 %1 没有可对照的基本代号或品牌。").arg(decoding.designation));
        return;
    }
    m_title->setText(QStringLiteral("型号 %1（按 %2 的代码解析）在其他品牌的对应型号：")
                         .arg(decoding.designation, decoding.brand));
    m_table->resizeRowsToContents();
    m_table->selectRow(0);
}

void EquivalentsPanel::copySelectedRow()
{
    const QModelIndex current = m_table->currentIndex();
    if (!current.isValid())
        return;
    QStringList fields = m_model->rowTexts(current.row());
    while (!fields.isEmpty() && fields.last().isEmpty())
        fields.removeLast();
    QApplication::clipboard()->setText(fields.join(u'\t'));
}
