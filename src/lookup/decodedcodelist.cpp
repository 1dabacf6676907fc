/*
 * Fills a CodeListView with the decoding of a query line and keeps the texts that belong to it.
 * show() turns each designation into a heading row followed by its parts, and records an Explained
 * entry for rows whose idSuffix is 0. Selecting such a row brings its entry to the details panel,
 * while the copy menu draws on the same entries and on table(). m_explained and m_line last until
 * the model is reset, so show() sets them after it has cleared the list. A delegate of its own
 * paints the headings.
 */
#include "decodedcodelist.h"

#include "codelist/codeitemdelegate.h"
#include "codelist/codelistview.h"
#include "codelist/copymenu.h"
#include "codelist/rowcopy.h"
#include "decoder/designationdecoder.h"

#include <QFont>
#include <QHeaderView>
#include <QPainter>
#include <QTreeView>
#include <algorithm>

namespace {

const QColor HeadingTint { 222, 232, 248 };
const QColor CheckTint { 255, 221, 196 };
const QColor CheckText { 176, 0, 0 };

// The code list's own painting, with a block's heading in bold on a tint of its own: red on
// orange when the decoding needs checking.
// The heading's designation takes the brand's cell too, so that it shows whole at the list's
// narrowest; the brand is named beside it ("按 SKF 的代码解析") or in the reason.
class DecodedRowDelegate : public CodeItemDelegate
{
public:
    explicit DecodedRowDelegate(QTreeView* view)
        : CodeItemDelegate(view)
        , m_tree(view)
    {
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        if (!isHeadingRow(index) || (index.column() != CodeListModel::ColCode && index.column() != CodeListModel::ColBrand))
            return CodeItemDelegate::paint(painter, option, index);
        if (index.column() == CodeListModel::ColBrand)
            return; // painted with the code
        QStyleOptionViewItem wide = option;
        // With a code column of 150 pixels and a brand column of 60 the heading gets 210, which
        // supposes that the brand column stands just right of the code. The clip keeps the
        // painting inside that width.
        wide.rect.setWidth(option.rect.width() + m_tree->header()->sectionSize(CodeListModel::ColBrand));
        painter->save();
        painter->setClipRect(wide.rect);
        CodeItemDelegate::paint(painter, wide, index);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        CodeItemDelegate::initStyleOption(option, index);
        if (!isHeadingRow(index))
            return;
        const CodeListRow& row = static_cast<const CodeListModel*>(index.model())->row(index.row());
        option->font.setBold(true);
        const bool check = row.position == Decoder::checkText();
        if (check) {
            // Red goes into HighlightedText too, or a selected heading would lose it; the
            // selection keeps its own background, as the tint below is for unselected rows.
            for (const auto group : { QPalette::Active, QPalette::Inactive }) {
                option->palette.setColor(group, QPalette::Text, CheckText);
                option->palette.setColor(group, QPalette::HighlightedText, CheckText);
            }
        }
        if (!(option->state & QStyle::State_Selected))
            option->backgroundBrush = check ? CheckTint : HeadingTint;
    }

private:
    static bool isHeadingRow(const QModelIndex& index)
    {
        const auto* model = qobject_cast<const CodeListModel*>(index.model());
        return model && index.row() < model->rowCount() && DecodedCodeList::isHeading(model->row(index.row()));
    }

    QTreeView* m_tree;
};

// What the decoding says beyond each part's own explanation: the brand read by and the notes.
QString aboutDecoding(const Decoder::Decoding& d)
{
    QStringList lines;
    // A note that opens with these words already names the brand, so the sentence about it is left
    // out, along with the list of other brands.
    const bool namedNote = std::any_of(d.notes.cbegin(), d.notes.cend(),
        [](const QString& note) { return note.startsWith(QStringLiteral("行中写明品牌")); });
    if (!d.brand.isEmpty() && !namedNote) {
        QString brand = d.namedBrand.isEmpty() ? QStringLiteral("按 %1 的代码解析。").arg(d.brand)
                                               : QStringLiteral("按行中写明的品牌 %1 的代码解析。").arg(d.brand);
        if (!d.otherBrands.isEmpty())
            brand += QStringLiteral("同样能解释的品牌：%1。").arg(d.otherBrands.join(QStringLiteral("、")));
        lines << brand;
    }
    for (const QString& note : d.notes)
        lines << note + u'。';
    return lines.join(u'\n');
}

QString checkWarning(const QString& doubt)
{
    return doubt.isEmpty() ? QString()
                           : Decoder::checkText() + QStringLiteral("：") + doubt
            + QStringLiteral("\n订货前请按该品牌的型录逐段核对这个型号，或向客户问清。");
}

QString bearingTypeOf(const Decoder::Decoding& d)
{
    for (const Decoder::DecodedPart& part : d.parts) {
        if (part.kind == Decoder::PartKind::Basic)
            return part.bearingType;
    }
    return QString();
}

} // namespace

DecodedCodeList::DecodedCodeList(CodeListView* list)
    : QObject(list)
    , m_list(list)
{
    // The view does not own its delegate, so the old one is fetched first and deleted once the new
    // one is in place; deleting it sooner would leave the view with a dangling pointer.
    QAbstractItemDelegate* plain = list->itemDelegate();
    list->setItemDelegate(new DecodedRowDelegate(list));
    delete plain;
    connect(
        list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this](const QItemSelection& selected) {
            // The signal carries just the newly selected cells; when a selection is merely dropped
            // there are none, and no details are asked for.
            if (!selected.indexes().isEmpty())
                showDetails(selected.indexes().constFirst().row());
        });
    // Any other fill of the list ends the decoding it showed.
    connect(list->listModel(), &QAbstractItemModel::modelReset, this, [this] {
        m_line.clear();
        m_explained.clear();
    });
    list->copyMenu()->setExplanationSource([this](const CodeListRow& row) -> std::optional<QString> {
        // rowOf() gives -1 for a row that is not the list's own object; no valid index has that
        // number, so the menu gets nullopt.
        const Explained* found = explained(rowOf(row));
        if (!found)
            return std::nullopt;
        return found->warning.isEmpty() ? found->explanation : found->warning + QStringLiteral("\n\n") + found->explanation;
    });
    list->copyMenu()->setDecodingSource([this] { return table(); });
}

QString DecodedCodeList::headingPosition()
{
    return QStringLiteral("型号");
}

bool DecodedCodeList::isHeading(const CodeListRow& row)
{
    // idSuffix alone does not settle it: parts with id 0 share it and differ by their position
    // text.
    return row.idSuffix == 0 && (row.position == headingPosition() || row.position == Decoder::checkText());
}

int DecodedCodeList::rowOf(const CodeListRow& row) const
{
    for (int r = 0; r < m_list->rowCount(); ++r) {
        // Addresses are compared, not contents: two equal rows are told apart, and a copy of a row
        // is not found.
        if (&m_list->row(r) == &row)
            return r;
    }
    return -1;
}

const DecodedCodeList::Explained* DecodedCodeList::explained(int row) const
{
    for (const Explained& e : m_explained) {
        // A persistent index moves along with its row and turns invalid when the row is removed,
        // so a text does not end up at a different row.
        if (e.at.isValid() && e.at.row() == row)
            return &e;
    }
    return nullptr;
}

void DecodedCodeList::show(const Decoder::LineDecoding& line, const Decoder::DesignationDecoder& decoder)
{
    std::vector<CodeListRow> rows;
    std::vector<std::pair<size_t, Explained>> explained; // with the row each belongs to
    const auto add = [&](CodeListRow row, CodeDetails details, const QString& explanation, const QString& warning) {
        // rows.size() is read before the push and so is the new row's own index: a heading at 0
        // with parts at 1 to 3, the second of them with id 0, records 0 and 2. The details are
        // copied from the row before it is moved away.
        if (row.idSuffix == 0) {
            details.code = row.code;
            details.position = row.position;
            details.brand = row.brand;
            details.productType = row.bearingType;
            details.suffixType = row.category;
            explained.push_back({ rows.size(), Explained { {}, std::move(details), explanation, warning } });
        }
        rows.push_back(std::move(row));
    };

    for (const Decoder::Decoding& d : line.designations) {
        const QString about = aboutDecoding(d);
        const QString warning = checkWarning(d.doubt);
        CodeDetails origin;
        origin.origin = QStringLiteral("由型号 %1 解析").arg(d.designation);

        CodeListRow heading;
        heading.code = d.designation;
        heading.brand = d.brand;
        heading.position = d.isClean() ? headingPosition() : Decoder::checkText();
        heading.category = d.isClean() ? (d.brand.isEmpty() ? QString() : QStringLiteral("按 %1 的代码解析").arg(d.brand))
                                       : d.doubt;
        heading.bearingType = bearingTypeOf(d);
        QString headingText = about;
        if (d.tooLong)
            headingText = Decoder::tooLongText() + u'\n' + headingText;
        // trimmed() takes off the line break that is left when the designation is too long but
        // there is nothing else to say about it.
        add(heading, origin, headingText.trimmed(), warning);

        for (const Decoder::DecodedPart& part : d.parts) {
            CodeListRow row;
            row.idSuffix = part.id;
            row.code = part.code;
            row.brand = part.brand;
            row.position = Decoder::positionText(part.kind);
            row.category = part.id != 0 ? part.category : row.position;
            row.bearingType = part.bearingType;
            row.imageGuid = part.imageGuid;
            add(row, origin, part.id == 0 ? decoder.explanation(part) + QStringLiteral("\n\n") + about : QString(),
                warning);
        }
    }
    CodeDetails whole;
    whole.origin = QStringLiteral("由查询行 %1 解析").arg(line.line);
    // A line without any designation still gets a heading when there is a doubt, so that the
    // reason can be seen in the list.
    if (line.designations.isEmpty() && !line.doubt.isEmpty()) {
        CodeListRow heading;
        heading.code = line.line;
        heading.position = Decoder::checkText();
        heading.category = line.doubt;
        add(heading, whole, QString(), checkWarning(line.doubt));
    }
    if (const std::optional<Decoder::DecodedPart> aside = line.setAsidePart()) {
        CodeListRow row;
        row.code = aside->code;
        row.position = Decoder::positionText(aside->kind);
        row.category = row.position;
        add(row, whole, decoder.explanation(*aside), QString());
    }

    CodeListView::UpdateScope update(m_list);
    m_list->clear();
    m_list->listModel()->appendRows(std::move(rows));
    // Indexes can be made only now that the model holds the rows; as the list was emptied just
    // before, the numbers noted by add() are the model's row numbers.
    for (auto& [row, e] : explained) {
        e.at = QPersistentModelIndex(m_list->listModel()->index(int(row), 0));
        m_explained.push_back(std::move(e));
    }
    if (m_list->rowCount() > 0) {
        // Selecting the row leads to showDetails() through selectionChanged, so m_explained has to
        // be complete by now.
        m_list->selectRow(0);
        m_list->focusRow(0);
        renumberRows(m_list);
    }
    m_line = line.line;
}

void DecodedCodeList::showDetails(int row)
{
    CodeDetailsPanel* details = m_list->details();
    if (!details || row < 0 || row >= m_list->rowCount() || m_list->row(row).idSuffix != 0)
        return;
    if (const Explained* e = explained(row))
        details->showDetails(e->details, e->explanation, e->warning);
}

QString DecodedCodeList::table() const
{
    if (m_line.isEmpty())
        return QString();
    QList<CodeListRow> rows;
    QStringList explanations;
    for (int row = 0; row < m_list->rowCount(); ++row) {
        rows << m_list->row(row);
        // m_explained has texts just for rows with idSuffix 0, so the copy menu is asked instead.
        // Both lists grow together, which keeps each text at the index of its row.
        explanations << m_list->copyMenu()->explanation(row);
    }
    return RowCopy::decodingTable(m_line, rows, explanations);
}
