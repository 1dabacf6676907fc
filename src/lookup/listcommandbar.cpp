#include "listcommandbar.h"

#include "listoutput.h"
#include "ui/guard.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QToolButton>

namespace {

QToolButton* toolButton(const char* name, const QString& text, const QString& tip, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}

} // namespace

ListCommandBar::ListCommandBar(ListOutput* output, QWidget* page)
    : QWidget(page)
{
    setObjectName(QStringLiteral("pnlListCommands"));
    m_btnExport = toolButton("btnExport", QStringLiteral("导出…"),
        QStringLiteral("把列表中的代码连同说明（在“互换对照”页上为对应型号）导出为 Excel 工作簿（.xlsx）或 CSV 文件"),
        this);
    connect(m_btnExport, &QToolButton::clicked, this, [this, output, page] {
        runGuarded([&] {
            if (!m_otherExport || !m_otherExport(page))
                output->exportList(page);
        });
    });

    m_btnPrint = toolButton(
        "btnPrint", QStringLiteral("打印…"), QStringLiteral("打印列表中的代码和说明（先预览），或保存为 PDF"), this);
    m_btnPrint->setPopupMode(QToolButton::MenuButtonPopup);
    auto* printMenu = new QMenu(m_btnPrint);
    printMenu->setObjectName(QStringLiteral("pmPrint"));
    QAction* preview = printMenu->addAction(QStringLiteral("打印预览…"));
    preview->setObjectName(QStringLiteral("actPrintPreview"));
    QAction* pdf = printMenu->addAction(QStringLiteral("保存为 PDF…"));
    pdf->setObjectName(QStringLiteral("actSavePdf"));
    m_btnPrint->setMenu(printMenu);
    const auto showPreview = [output, page] { runGuarded([&] { output->printPreview(page); }); };
    connect(m_btnPrint, &QToolButton::clicked, this, showPreview);
    connect(preview, &QAction::triggered, this, showPreview);
    connect(pdf, &QAction::triggered, this, [output, page] { runGuarded([&] { output->savePdf(page); }); });

    m_btnBatch
        = toolButton("btnBatch", QStringLiteral("批量解析"), QStringLiteral("一次解析多个型号，可导出为 CSV"), this);
    connect(m_btnBatch, &QToolButton::clicked, this, &ListCommandBar::batchRequested);

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_btnExport);
    row->addWidget(m_btnPrint);
    row->addWidget(m_btnBatch);
}
