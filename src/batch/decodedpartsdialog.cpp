#include "decodedpartsdialog.h"

#include "decodedpartsmodel.h"
#include "decodingmodel.h"
#include "decodingsession.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

DecodedPartsDialog::DecodedPartsDialog(const DecodingModel& decodings, int row, QWidget* parent)
    : QDialog(parent)
{
    const Decoder::Decoding decoding = decodings.decoding(row);
    const QStringList explanations = decodings.session()->withDecoder([&](const Decoder::DesignationDecoder& decoder) {
        QStringList texts;
        for (const Decoder::DecodedPart& part : decoding.parts)
            texts << decoder.explanation(part);
        return texts;
    });
    setObjectName(QStringLiteral("dlgDecodedParts"));
    setWindowTitle(QStringLiteral("型号解析：%1").arg(decoding.designation));

    m_table = new QTableView(this);
    m_table->setObjectName(QStringLiteral("tblParts"));
    m_table->setModel(new DecodedPartsModel(decoding, explanations, m_table));
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setWordWrap(true);
    m_table->verticalHeader()->hide();
    const int widths[] = { 80, 64, 100, 110, 60 };
    for (int c = 0; c < DecodedPartsModel::ColExplanation; ++c)
        m_table->horizontalHeader()->resizeSection(c, widths[c]);
    m_table->horizontalHeader()->setStretchLastSection(true);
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
