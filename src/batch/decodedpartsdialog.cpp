#include "decodedpartsdialog.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

DecodedPartsDialog::DecodedPartsDialog(
    const Decoder::Decoding& decoding, const Decoder::DesignationDecoder& decoder, QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("dlgDecodedParts"));
    setWindowTitle(QStringLiteral("型号解析：%1").arg(decoding.designation));

    m_table = new QTableWidget(int(decoding.parts.size()), ColumnCount, this);
    m_table->setObjectName(QStringLiteral("tblParts"));
    m_table->setHorizontalHeaderLabels({ QStringLiteral("代码"), QStringLiteral("位置"), QStringLiteral("代码归类"),
        QStringLiteral("产品分类"), QStringLiteral("品牌"), QStringLiteral("说明") });
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    const int widths[] = { 80, 64, 100, 110, 60 };
    for (int c = 0; c < ColExplanation; ++c)
        m_table->horizontalHeader()->resizeSection(c, widths[c]);
    m_table->horizontalHeader()->setStretchLastSection(true);

    for (int row = 0; row < decoding.parts.size(); ++row) {
        const Decoder::DecodedPart& part = decoding.parts[row];
        const QString position = Decoder::positionText(part.kind);
        const QString texts[ColumnCount] = { part.code, position, part.id != 0 ? part.category : position,
            part.bearingType, part.brand, decoder.explanation(part) };
        for (int c = 0; c < ColumnCount; ++c) {
            auto* item = new QTableWidgetItem(texts[c]);
            item->setToolTip(texts[c]);
            // As in the code lists: prefixes blue, what no code explains red.
            if (part.kind == Decoder::PartKind::Prefix)
                item->setForeground(Qt::blue);
            else if (part.kind == Decoder::PartKind::Unknown)
                item->setForeground(Qt::red);
            m_table->setItem(row, c, item);
        }
    }
    m_table->resizeRowsToContents();

    QString about = decoding.brand.isEmpty() ? QString() : QStringLiteral("按 %1 的代码解析。").arg(decoding.brand);
    for (const QString& note : decoding.notes)
        about += note + u'。';
    auto* notes = new QLabel(about, this);
    notes->setObjectName(QStringLiteral("lblNotes"));
    notes->setWordWrap(true);
    notes->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("关闭"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_table, 1);
    layout->addWidget(notes);
    layout->addWidget(buttons);
    resize(720, 320);
}
