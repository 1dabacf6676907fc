// The query page's third mode: the key field takes a whole designation and the list shows its
// decoded parts; and the batch command for a whole list of them.
#include "batch/batchdecodewindow.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "codelist/rowcopy.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "equivalentspanel.h"
#include "listoutput.h"
#include "querypage.h"
#include "ui/guard.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QMenu>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The basic designation and unknown text have no record to read: their m_details come from the
// decoding itself, shown after the list has emptied the panel for a record id of 0.
class DecodedRowDetails : public QObject
{
public:
    struct Info
    {
        QString designation;
        QString explanation;
    };

    static inline const QString Name = QStringLiteral("decodedRowDetails");

    explicit DecodedRowDetails(CodeListView* list)
        : QObject(list)
        , m_list(list)
    {
        setObjectName(Name);
        connect(list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected) {
                if (!selected.indexes().isEmpty())
                    show(selected.indexes().constFirst().row());
            });
        // Any other fill of the list ends the decoding it showed.
        connect(list->listModel(), &QAbstractItemModel::modelReset, this, [this] { m_designation.clear(); });
        list->copyMenu()->setExplanationSource([this](const CodeListRow& row) -> std::optional<QString> {
            const auto it = m_rows.constFind(key(row));
            if (it == m_rows.constEnd())
                return std::nullopt;
            return it->explanation;
        });
        list->copyMenu()->setDecodingSource([this] { return table(); });
    }

    static DecodedRowDetails* of(CodeListView* list)
    {
        // Found by name: the class has no meta-object of its own for findChild to tell it by.
        auto* found = list->findChild<QObject*>(Name, Qt::FindDirectChildrenOnly);
        return found ? static_cast<DecodedRowDetails*>(found) : new DecodedRowDetails(list);
    }

    static QString key(const CodeListRow& row) { return row.code + u'\x1f' + row.position; }
    void clear() { m_rows.clear(); }
    void add(const CodeListRow& row, const Info& info) { m_rows.insert(key(row), info); }
    // The list now shows the parts of this designation.
    void setShown(const QString& designation) { m_designation = designation; }

private:
    void show(int row)
    {
        CodeDetailsPanel* m_details = m_list->details();
        if (!m_details || row < 0 || row >= m_list->rowCount())
            return;
        const CodeListRow& node = m_list->row(row);
        const auto it = m_rows.constFind(key(node));
        if (node.idSuffix != 0 || it == m_rows.constEnd())
            return;
        m_details->edtOrigin()->setText(QStringLiteral("由型号 %1 解析").arg(it->designation));
        m_details->edtSuffixCode()->setText(node.code + QStringLiteral(" (") + node.position + u')');
        m_details->edtBrand()->setText(node.brand);
        m_details->edtProductType()->setText(node.bearingType);
        m_details->edtCodeType()->setText(node.category);
        m_details->explanation()->setPlainText(it->explanation);
    }

    QString table() const
    {
        if (m_designation.isEmpty())
            return QString();
        QList<CodeListRow> rows;
        QStringList explanations;
        for (int row = 0; row < m_list->rowCount(); ++row) {
            rows << m_list->row(row);
            explanations << m_list->copyMenu()->explanation(row);
        }
        return RowCopy::decodingTable(m_designation, rows, explanations);
    }

    CodeListView* m_list;
    QHash<QString, DecodedRowDetails::Info> m_rows;
    QString m_designation;
};

} // namespace

void QueryPage::buildDecodeMode()
{
    m_rbReverse->setToolTip(QStringLiteral("解析整个型号：前缀、基本代号、后缀"));
    connect(m_rbReverse, &QRadioButton::clicked, this, guarded(this, &QueryPage::search));
    // The search row is full at the window's smallest width; the tab row beside "代码查询" is not.
    m_btnBatch = new QToolButton;
    m_btnBatch->setObjectName(QStringLiteral("btnBatch"));
    m_btnBatch->setText(QStringLiteral("批量解析"));
    m_btnBatch->setToolTip(QStringLiteral("一次解析多个型号，可导出为 CSV"));
    m_btnBatch->setAutoRaise(true);
    connect(m_btnBatch, &QToolButton::clicked, this, guarded(this, &QueryPage::openBatchWindow));
    // The decoded designation at the other makers: a tab beside the decoded rows while "反向" is on.
    auto* equivalents = new EquivalentsPanel(m_db, this);
    equivalents->hide();
    connect(m_rbReverse, &QRadioButton::toggled, this, [this, equivalents](bool on) {
        const int at = m_pages->indexOf(equivalents);
        if (on && at < 0)
            m_pages->addTab(equivalents, QStringLiteral("互换对照"));
        else if (!on && at >= 0)
            m_pages->removeTab(at);
    });

    // The list as a file or on paper.
    auto* output = new ListOutput(m_codeList, [this] {
        ListOutput::Heading heading;
        heading.title = QStringLiteral("轴承代码查询结果");
        heading.key = CodeSearch::trimKey(m_edtSearchKey->text());
        heading.brand = m_cbbBrand->currentText();
        for (const QRadioButton* mode : findChildren<QRadioButton*>()) {
            if (mode->isChecked())
                heading.mode = mode->text();
        }
        heading.date = QDate::currentDate();
        return heading;
    }, this);
    connect(output, &ListOutput::saved, this, &QueryPage::statusMessage);
    auto* btnExport = new QToolButton;
    btnExport->setObjectName(QStringLiteral("btnExport"));
    btnExport->setText(QStringLiteral("导出…"));
    btnExport->setToolTip(QStringLiteral("把列表中的代码连同说明导出为 Excel 工作簿（.xlsx）或 CSV 文件"));
    btnExport->setAutoRaise(true);
    connect(btnExport, &QToolButton::clicked, this, [this, output] { runGuarded([&] { output->exportList(this); }); });
    auto* btnPrint = new QToolButton;
    btnPrint->setObjectName(QStringLiteral("btnPrint"));
    btnPrint->setText(QStringLiteral("打印…"));
    btnPrint->setToolTip(QStringLiteral("打印列表中的代码和说明（先预览），或保存为 PDF"));
    btnPrint->setAutoRaise(true);
    btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    auto* printMenu = new QMenu(btnPrint);
    printMenu->setObjectName(QStringLiteral("pmPrint"));
    QAction* preview = printMenu->addAction(QStringLiteral("打印预览…"));
    preview->setObjectName(QStringLiteral("actPrintPreview"));
    QAction* pdf = printMenu->addAction(QStringLiteral("保存为 PDF…"));
    pdf->setObjectName(QStringLiteral("actSavePdf"));
    btnPrint->setMenu(printMenu);
    const auto showPreview = [this, output] { runGuarded([&] { output->printPreview(this); }); };
    connect(btnPrint, &QToolButton::clicked, this, showPreview);
    connect(preview, &QAction::triggered, this, showPreview);
    connect(pdf, &QAction::triggered, this, [this, output] { runGuarded([&] { output->savePdf(this); }); });

    auto* corner = new QWidget;
    corner->setObjectName(QStringLiteral("pnlListCommands"));
    auto* row = new QHBoxLayout(corner);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(btnExport);
    row->addWidget(btnPrint);
    row->addWidget(m_btnBatch);
    m_pages->setCornerWidget(corner, Qt::TopRightCorner);
}

// The key field takes no more than the decoder reads.
static_assert(CodeSearch::MaxKeyLength <= Decoder::MaxDesignationLength);

void QueryPage::decodeDesignation()
{
    const QString designation = CodeSearch::trimKey(m_edtSearchKey->text());
    if (designation.isEmpty())
        return askForKey();
    if (m_codeList->sortColumn() != CodeListView::NoColumn)
        m_codeList->clearSortColumn();
    m_details->setPanelsVisible(false);

    const int brandId = m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt();
    const Decoder::DesignationDecoder decoder(m_db.connection(), brandId);
    const Decoder::Decoding decoding = decoder.decode(designation);
    QString about = decoding.brand.isEmpty() ? QString() : QStringLiteral("按 %1 的代码解析。").arg(decoding.brand);
    if (!decoding.otherBrands.isEmpty())
        about += QStringLiteral("同样能解释的品牌：%1。").arg(decoding.otherBrands.join(QStringLiteral("、")));
    for (const QString& note : decoding.notes)
        about += u'\n' + note + u'。';

    DecodedRowDetails* rowDetails = DecodedRowDetails::of(m_codeList);
    rowDetails->clear();
    std::vector<CodeListRow> rows;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        CodeListRow node;
        node.idSuffix = part.id;
        node.code = part.code;
        node.brand = part.brand;
        node.position = Decoder::positionText(part.kind);
        node.category = part.id != 0 ? part.category : node.position;
        node.bearingType = part.bearingType;
        node.imageGuid = part.imageGuid;
        if (part.id == 0)
            rowDetails->add(node, { decoding.designation, decoder.explanation(part) + QStringLiteral("\n\n") + about });
        rows.push_back(std::move(node));
    }
    if (auto* equivalents = findChild<EquivalentsPanel*>())
        equivalents->showDecoding(decoding);
    CodeListView::UpdateScope update(m_codeList);
    m_codeList->clear();
    m_codeList->listModel()->appendRows(std::move(rows));
    if (m_codeList->rowCount() > 0) {
        m_codeList->selectRow(0);
        m_codeList->focusRow(0);
        renumberRows(m_codeList);
    }
    rowDetails->setShown(decoding.designation);
    emit searched(m_codeList->rowCount());
}

void QueryPage::openBatchWindow()
{
    const int brandId = m_cbbBrand->currentIndex() < 1 ? 0 : m_cbbBrand->currentData().toInt();
    // One window per run, owned by the main window: not modal, and closing it only hides it,
    // so the list and the table are there again when it is opened next, from any page.
    QWidget* owner = window();
    auto* form = owner->findChild<BatchDecodeWindow*>(QString(), Qt::FindDirectChildrenOnly);
    if (!form) {
        form = new BatchDecodeWindow(m_db, brandId, owner);
        form->setModal(false);
    }
    form->show();
    form->raise();
    form->activateWindow();
}
