#include "decodedcodelist.h"

#include "codelist/codedetailspanel.h"
#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "codelist/rowcopy.h"
#include "decoder/designationdecoder.h"

#include <vector>

DecodedCodeList::DecodedCodeList(CodeListView* list)
    : QObject(list)
    , m_list(list)
{
    connect(
        list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
            if (!selected.indexes().isEmpty())
                showDetails(selected.indexes().constFirst().row());
        });
    // Any other fill of the list ends the decoding it showed.
    connect(list->listModel(), &QAbstractItemModel::modelReset, this, [this] { m_designation.clear(); });
    list->copyMenu()->setExplanationSource([this](const CodeListRow& row) -> std::optional<QString> {
        const auto it = m_explained.constFind(key(row));
        if (it == m_explained.constEnd())
            return std::nullopt;
        return it->explanation;
    });
    list->copyMenu()->setDecodingSource([this] { return table(); });
}

QString DecodedCodeList::key(const CodeListRow& row)
{
    return row.code + u'\x1f' + row.position;
}

void DecodedCodeList::show(const Decoder::Decoding& decoding, const Decoder::DesignationDecoder& decoder)
{
    QString about = decoding.brand.isEmpty() ? QString() : QStringLiteral("按 %1 的代码解析。").arg(decoding.brand);
    if (!decoding.otherBrands.isEmpty())
        about += QStringLiteral("同样能解释的品牌：%1。").arg(decoding.otherBrands.join(QStringLiteral("、")));
    for (const QString& note : decoding.notes)
        about += u'\n' + note + u'。';

    m_explained.clear();
    std::vector<CodeListRow> rows;
    for (const Decoder::DecodedPart& part : decoding.parts) {
        CodeListRow row;
        row.idSuffix = part.id;
        row.code = part.code;
        row.brand = part.brand;
        row.position = Decoder::positionText(part.kind);
        row.category = part.id != 0 ? part.category : row.position;
        row.bearingType = part.bearingType;
        row.imageGuid = part.imageGuid;
        if (part.id == 0)
            m_explained.insert(
                key(row), { decoding.designation, decoder.explanation(part) + QStringLiteral("\n\n") + about });
        rows.push_back(std::move(row));
    }
    CodeListView::UpdateScope update(m_list);
    m_list->clear();
    m_list->listModel()->appendRows(std::move(rows));
    if (m_list->rowCount() > 0) {
        m_list->selectRow(0);
        m_list->focusRow(0);
        renumberRows(m_list);
    }
    m_designation = decoding.designation;
}

void DecodedCodeList::showDetails(int row)
{
    CodeDetailsPanel* details = m_list->details();
    if (!details || row < 0 || row >= m_list->rowCount())
        return;
    const CodeListRow& shown = m_list->row(row);
    const auto it = m_explained.constFind(key(shown));
    if (shown.idSuffix != 0 || it == m_explained.constEnd())
        return;
    CodeDetails part;
    part.origin = QStringLiteral("由型号 %1 解析").arg(it->designation);
    part.code = shown.code;
    part.position = shown.position;
    part.brand = shown.brand;
    part.productType = shown.bearingType;
    part.suffixType = shown.category;
    details->showDetails(part, it->explanation);
}

QString DecodedCodeList::table() const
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
