// The query page's third mode: the key field takes a whole designation and the list shows its
// decoded parts; and the batch command for a whole list of them.
#include "batch/batchdecodewindow.h"
#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "data/codedatabase.h"
#include "decoder/designationdecoder.h"
#include "querypage.h"
#include "ui/dialogs.h"
#include "ui/guard.h"

#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolButton>

namespace {

// The basic designation and unknown text have no record to read: their details come from the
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

private:
    void show(int row)
    {
        CodeDetailsPanel* details = m_list->details();
        if (!details || row < 0 || row >= m_list->rowCount())
            return;
        const CodeListRow& node = m_list->node(row);
        const auto it = m_rows.constFind(key(node));
        if (node.idSuffix != 0 || it == m_rows.constEnd())
            return;
        details->edtOrigin->setText(QStringLiteral("由型号 %1 解析").arg(it->designation));
        details->edtSuffixCode->setText(node.code + QStringLiteral(" (") + node.position + u')');
        details->edtBrand->setText(node.brand);
        details->edtProductType->setText(node.bearingType);
        details->edtCodeType->setText(node.category);
        details->explanation->setPlainText(it->explanation);
    }

    CodeListView* m_list;
    QHash<QString, DecodedRowDetails::Info> m_rows;
};

} // namespace

void QueryPage::buildDecodeMode()
{
    rbReverse->setToolTip(QStringLiteral("解析整个型号：前缀、基本代号、后缀"));
    connect(rbReverse, &QRadioButton::clicked, this, guarded(this, &QueryPage::btnSearchClick));
    // The search row is full at the window's smallest width; the tab row beside "代码查询" is not.
    btnBatch = new QToolButton;
    btnBatch->setObjectName(QStringLiteral("btnBatch"));
    btnBatch->setText(QStringLiteral("批量解析"));
    btnBatch->setToolTip(QStringLiteral("一次解析多个型号，可导出为 CSV"));
    btnBatch->setAutoRaise(true);
    RzPageControl1->setCornerWidget(btnBatch, Qt::TopRightCorner);
    connect(btnBatch, &QToolButton::clicked, this, guarded(this, &QueryPage::openBatchWindow));
}

void QueryPage::decodeDesignation()
{
    const QString designation = trimKey(edtSearchKey->text());
    if (designation.isEmpty())
        return;
    if (VSTSuffixList->sortColumn() != CodeListView::NoColumn)
        VSTSuffixList->clearSortColumn();
    details->setPanelsVisible(false);

    const int brandId = cbbBrand->currentIndex() < 1 ? 0 : cbbBrand->currentData().toInt();
    const Decoder::DesignationDecoder decoder(m_db.connection(), brandId);
    const Decoder::Decoding decoding = decoder.decode(designation);
    QString about = decoding.brand.isEmpty() ? QString() : QStringLiteral("按 %1 的代码解析。").arg(decoding.brand);
    if (!decoding.otherBrands.isEmpty())
        about += QStringLiteral("同样能解释的品牌：%1。").arg(decoding.otherBrands.join(QStringLiteral("、")));
    for (const QString& note : decoding.notes)
        about += u'\n' + note + u'。';

    DecodedRowDetails* rowDetails = DecodedRowDetails::of(VSTSuffixList);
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
    CodeListView::UpdateScope update(VSTSuffixList);
    VSTSuffixList->clear();
    VSTSuffixList->suffixModel()->appendRows(std::move(rows));
    if (VSTSuffixList->rowCount() > 0) {
        VSTSuffixList->selectRow(0);
        VSTSuffixList->focusRow(0);
        renumberRows(VSTSuffixList);
    }
}

void QueryPage::openBatchWindow()
{
    const int brandId = cbbBrand->currentIndex() < 1 ? 0 : cbbBrand->currentData().toInt();
    BatchDecodeWindow form(m_db, brandId, window());
    Dialogs::execModal(&form);
}
