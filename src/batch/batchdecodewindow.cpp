#include "batchdecodewindow.h"

#include "data/errors.h"
#include "data/codedatabase.h"
#include "data/filewriter.h"
#include "decoder/decodetable.h"
#include "equivalents/equivalentcsv.h"
#include "equivalents/writingrules.h"
#include "ui/dialogs.h"
#include "ui/focusmark.h"
#include "ui/guard.h"
#include "ui/tableexport.h"
#include "data/xlsxworkbook.h"
#include "decodedpartsdialog.h"
#include "workbookcolumn.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSplitter>
#include <QTableWidget>
#include <QTextEdit>
#include <QThread>
#include <QTimer>
#include <QVBoxLayout>

namespace {

const QString InputHint = QStringLiteral("每行一个型号，如 6205-2RSH/C3");

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

} // namespace

BatchDecodeWindow::BatchDecodeWindow(CodeDatabase& db, int brandId, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmBatchDecode"));
    setWindowTitle(QStringLiteral("批量解析"));
    buildControls();
    resize(780, 560);
    loadBrandList(brandId);
}

BatchDecodeWindow::~BatchDecodeWindow() = default;

void BatchDecodeWindow::buildControls()
{
    m_cbbBrand = new QComboBox(this);
    m_cbbBrand->setObjectName(QStringLiteral("cbbBrand"));
    m_cbbBrand->setMinimumWidth(140);
    markKeyboardFocus(m_cbbBrand);
    m_btnPaste = button("btnPaste", QStringLiteral("从剪贴板粘贴"), this);
    m_btnOpen = button("btnOpen", QStringLiteral("打开文件…"), this);
    m_btnDecode = button("btnDecode", QStringLiteral("解析"), this);
    m_btnCancel = button("btnCancel", QStringLiteral("取消"), this);
    m_btnExport = button("btnExport", QStringLiteral("导出…"), this);
    m_btnExport->setToolTip(QStringLiteral("导出为 Excel 工作簿（.xlsx）或 CSV 文件"));
    m_btnCancel->setEnabled(false);
    m_btnExport->setEnabled(false);

    m_memInput = new QPlainTextEdit(this);
    m_memInput->setObjectName(QStringLiteral("memInput"));
    m_memInput->setPlaceholderText(InputHint);
    m_memInput->setMaximumHeight(120);
    // Typing or pasting makes the field the list again.
    connect(m_memInput, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_fileDesignations.isEmpty() && !m_memInput->document()->isEmpty())
            forgetFileList();
    });

    m_pbProgress = new QProgressBar(this);
    m_pbProgress->setObjectName(QStringLiteral("pbProgress"));
    m_pbProgress->setRange(0, 1);
    m_pbProgress->setValue(0);

    m_tblResult = new QTableWidget(0, ColumnCount, this);
    m_tblResult->setObjectName(QStringLiteral("tblResult"));
    m_tblResult->setHorizontalHeaderLabels(
        { QStringLiteral("型号"), QStringLiteral("品牌"), QStringLiteral("代码（依次）"), QStringLiteral("未识别"),
            QStringLiteral("d"), QStringLiteral("D"), QStringLiteral("B/T/H") });
    m_tblResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblResult->verticalHeader()->setDefaultSectionSize(20);
    m_tblResult->horizontalHeader()->resizeSection(ColDesignation, 150);
    m_tblResult->horizontalHeader()->resizeSection(ColBrand, 100);
    m_tblResult->horizontalHeader()->resizeSection(ColCodes, 180);
    m_tblResult->horizontalHeader()->resizeSection(ColUnknown, 90);
    m_tblResult->horizontalHeader()->resizeSection(ColBore, 56);
    m_tblResult->horizontalHeader()->resizeSection(ColOutside, 50);
    m_tblResult->horizontalHeader()->setStretchLastSection(true);
    m_cbbTarget = new QComboBox(this);
    m_cbbTarget->setObjectName(QStringLiteral("cbbTarget"));
    m_cbbTarget->setToolTip(QStringLiteral("解析时同时写出该品牌的对应型号（候选，订货前请按型录核对）"));
    markKeyboardFocus(m_cbbTarget);

    m_tblResult->setSelectionMode(QAbstractItemView::SingleSelection);
    m_txtDetails = new QTextEdit(this);
    m_txtDetails->setObjectName(QStringLiteral("txtDetails"));
    m_txtDetails->setReadOnly(true);
    m_txtDetails->setPlaceholderText(QStringLiteral("选中一行，这里显示各部分的说明；双击一行查看解析表"));
    auto* results = new QSplitter(Qt::Vertical, this);
    results->setObjectName(QStringLiteral("splResults"));
    results->addWidget(m_tblResult);
    results->addWidget(m_txtDetails);
    results->setStretchFactor(0, 3);
    results->setStretchFactor(1, 1);
    results->setChildrenCollapsible(false);
    connect(m_tblResult, &QTableWidget::currentCellChanged, this,
        [this](int row) { runGuarded([&] { showDetails(row); }); });
    connect(m_tblResult, &QTableWidget::cellDoubleClicked, this, [this](int row) { runGuarded([&] { showParts(row); }); });

    m_lblStatus = new QLabel(this);
    m_lblStatus->setObjectName(QStringLiteral("lblStatus"));
    m_lblStatus->setTextInteractionFlags(Qt::TextSelectableByMouse);

    auto* brandLabel = new QLabel(QStringLiteral("品牌："), this);
    auto* top = new QHBoxLayout;
    top->addWidget(brandLabel);
    top->addWidget(m_cbbBrand);
    top->addWidget(new QLabel(QStringLiteral("对应品牌："), this));
    top->addWidget(m_cbbTarget);
    top->addWidget(m_btnPaste);
    top->addWidget(m_btnOpen);
    top->addStretch(1);
    auto* run = new QHBoxLayout;
    run->addWidget(m_btnDecode);
    run->addWidget(m_btnCancel);
    run->addWidget(m_pbProgress, 1);
    run->addWidget(m_btnExport);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_memInput);
    layout->addLayout(run);
    layout->addWidget(results, 1);
    layout->addWidget(m_lblStatus);

    connect(m_btnPaste, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::pasteDesignations));
    connect(m_btnOpen, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::openFile));
    connect(m_btnDecode, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::decodeAll));
    connect(m_btnCancel, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::cancelDecoding));
    connect(m_btnExport, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::exportResults));
}

void BatchDecodeWindow::loadBrandList(int brandId)
{
    m_cbbBrand->clear();
    m_cbbBrand->addItem(QStringLiteral("全部品牌"), 0);
    for (const BrandEntry& brand : m_db.brands())
        m_cbbBrand->addItem(brand.name, int(brand.id));
    m_cbbBrand->setCurrentIndex(qMax(0, m_cbbBrand->findData(brandId)));
    m_cbbTarget->clear();
    m_cbbTarget->addItem(QStringLiteral("（不对照）"));
    for (int i = 1; i < m_cbbBrand->count(); ++i) {
        if (Equivalents::writingRule(m_cbbBrand->itemText(i)))
            m_cbbTarget->addItem(m_cbbBrand->itemText(i));
    }
}

void BatchDecodeWindow::pasteDesignations()
{
    m_memInput->setPlainText(Decoder::readDesignations(QApplication::clipboard()->text(), false).join(u'\n'));
}

void BatchDecodeWindow::loadFile(const QString& fileName)
{
    const QFileInfo info(fileName);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        throw AppError(QStringLiteral("文件不存在：%1").arg(shown));
    // A pipe would block the reading for good and a device such as /dev/zero never ends.
    if (!info.isFile())
        throw AppError(QStringLiteral("%1 不是普通文件，未读取。").arg(shown));
    const auto tooLarge = [&] {
        return AppError(QStringLiteral("文件太大（超过 %1 MB），未读取：%2").arg(MaxListFileSize >> 20).arg(shown));
    };
    if (info.size() > MaxListFileSize)
        throw tooLarge();
    const bool csv = fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const bool workbook = TableExport::isWorkbookName(fileName);

    // Read and decoded on a thread of its own; this one keeps the window painted and Cancel live.
    struct Outcome
    {
        QStringList designations;
        QList<QStringList> sheet; // a workbook's first sheet
        QString error;
        bool grew = false;
    } outcome;
    std::atomic<qint64> done { 0 };
    m_stopReading = false;
    m_cancelled = false;
    std::unique_ptr<QThread> reader(QThread::create([&] {
        try {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly)) {
                outcome.error = file.errorString();
                return;
            }
            QByteArray bytes;
            while (!m_stopReading) {
                const QByteArray chunk = file.read(1 << 20);
                if (chunk.isEmpty())
                    break;
                bytes += chunk;
                done = bytes.size();
                if (bytes.size() > MaxListFileSize) {
                    outcome.grew = true;
                    return;
                }
            }
            if (file.error() != QFileDevice::NoError)
                outcome.error = file.errorString();
            else if (!m_stopReading && (workbook || XlsxWorkbook::looksLikeWorkbook(bytes)))
                outcome.sheet = XlsxWorkbook::read(bytes);
            else if (!m_stopReading)
                outcome.designations = Decoder::readDesignations(bytes, csv);
        } catch (const AppError& error) {
            outcome.error = error.message();
        } catch (const std::exception& error) {
            outcome.error = QString::fromLocal8Bit(error.what());
        }
    }));
    const qint64 total = qMax<qint64>(1, info.size());
    const auto showProgress = [&] {
        m_pbProgress->setValue(int(done * 1000 / total));
        emit readProgressed(done, total);
    };
    m_pbProgress->setRange(0, 1000);
    setRunning(true);
    const auto stop = qScopeGuard([this] { setRunning(false); });
    QEventLoop loop;
    connect(reader.get(), &QThread::finished, &loop, &QEventLoop::quit);
    QTimer ticker;
    connect(&ticker, &QTimer::timeout, this, showProgress);
    showProgress();
    reader->start();
    ticker.start(50);
    loop.exec();
    reader->wait();
    showProgress();

    if (m_stopReading) {
        m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
        return;
    }
    if (outcome.grew)
        throw tooLarge();
    if (!outcome.error.isEmpty())
        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(shown, outcome.error));
    if (!outcome.sheet.isEmpty()) {
        const std::optional<QStringList> picked = WorkbookColumn::designations(outcome.sheet, this);
        if (!picked) {
            m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
            return;
        }
        outcome.designations = *picked;
    }
    m_lblStatus->setText(QStringLiteral("已读取 %1 个型号").arg(outcome.designations.size()));
    if (outcome.designations.size() <= MaxShownLines) {
        forgetFileList();
        m_memInput->setPlainText(outcome.designations.join(u'\n'));
        return;
    }
    // Laying out a million lines would hold the window for a minute: the list is kept aside
    // and the field says so.
    m_memInput->clear();
    m_fileDesignations = outcome.designations;
    m_memInput->setPlaceholderText(
        QStringLiteral("已读取 %1 中的 %2 个型号（太多，不在此列出），点“解析”开始；输入或粘贴则改用输入的型号。")
            .arg(shown)
            .arg(m_fileDesignations.size()));
}

void BatchDecodeWindow::forgetFileList()
{
    m_fileDesignations.clear();
    m_memInput->setPlaceholderText(InputHint);
}

void BatchDecodeWindow::openFile()
{
    QFileDialog dialog(
        this, QStringLiteral("打开型号清单"), QString(), QStringLiteral("型号清单 (*.txt *.csv *.xlsx);;所有文件 (*)"));
    dialog.setFileMode(QFileDialog::ExistingFile);
    if (Dialogs::execModal(&dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    loadFile(dialog.selectedFiles().constFirst());
}

void BatchDecodeWindow::setRunning(bool running)
{
    m_running = running;
    m_btnDecode->setEnabled(!running);
    m_btnPaste->setEnabled(!running);
    m_btnOpen->setEnabled(!running);
    m_cbbBrand->setEnabled(!running);
    m_cbbTarget->setEnabled(!running);
    m_btnCancel->setEnabled(running);
    m_btnExport->setEnabled(!running && !m_results.isEmpty());
}

void BatchDecodeWindow::addRow(const Decoder::Decoding& d)
{
    const int row = m_tblResult->rowCount();
    m_tblResult->insertRow(row);
    const QString brand = d.otherBrands.isEmpty()
        ? d.brand
        : d.brand + QStringLiteral("（也可能：") + d.otherBrands.join(QStringLiteral("、")) + QStringLiteral("）");
    const QString unknown = d.tooLong ? d.notes.join(u' ') : Decoder::unknownText(d);
    const QStringList dimensions = Decoder::dimensionCells(d);
    const QString texts[ColumnCount]
        = { d.designation, brand, Decoder::codesText(d), unknown, dimensions[0], dimensions[1], dimensions[2] };
    for (int column = 0; column < ColumnCount; ++column) {
        auto* item = new QTableWidgetItem(texts[column]);
        if (column == ColBrand || column == ColUnknown)
            item->setToolTip(texts[column]);
        if (column == ColUnknown && !texts[column].isEmpty())
            item->setForeground(Qt::red);
        m_tblResult->setItem(row, column, item);
    }
    if (m_finder) {
        m_equivalents << m_finder->equivalent(d, m_cbbTarget->currentText());
        const Equivalents::Equivalent& e = m_equivalents.constLast();
        auto* item = new QTableWidgetItem(e.complete() ? e.designation : e.designation + u' ' + e.notes());
        item->setToolTip(e.notes());
        if (!e.complete())
            item->setForeground(Qt::red);
        m_tblResult->setItem(row, ColEquivalent, item);
    }
}

void BatchDecodeWindow::decodeAll()
{
    if (m_running)
        return;
    const QStringList lines = m_fileDesignations.isEmpty()
        ? Decoder::readDesignations(m_memInput->toPlainText(), false)
        : m_fileDesignations;
    m_results.clear();
    m_tblResult->setRowCount(0);
    m_cancelled = false;
    // One reading of the brand's codes serves the whole list.
    m_decoder = std::make_unique<Decoder::DesignationDecoder>(m_db, m_cbbBrand->currentData().toInt());
    m_equivalents.clear();
    m_finder.reset(m_cbbTarget->currentIndex() > 0 ? new Equivalents::EquivalentFinder(m_db.connection()) : nullptr);
    // The equivalent's column is there only while a target brand is picked.
    m_tblResult->setColumnCount(m_finder ? ColumnCount + 1 : ColumnCount);
    if (m_finder) {
        m_tblResult->setHorizontalHeaderItem(
            ColEquivalent, new QTableWidgetItem(QStringLiteral("%1 对应型号").arg(m_cbbTarget->currentText())));
        m_tblResult->horizontalHeader()->resizeSection(ColWidth, 60);
    }
    m_pbProgress->setRange(0, qMax(1, int(lines.size())));
    m_pbProgress->setValue(0);
    setRunning(true);
    const auto stop = qScopeGuard([this] { setRunning(false); });
    m_tblResult->setUpdatesEnabled(false);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        m_results << m_decoder->decode(lines[i]);
        addRow(m_results.constLast());
        if ((i + 1) % Chunk == 0 || i + 1 == lines.size()) {
            m_pbProgress->setValue(int(i + 1));
            emit progressed(int(i + 1), int(lines.size()));
            m_tblResult->setUpdatesEnabled(true);
            // Cancel and repaint get their turn between chunks.
            QCoreApplication::processEvents();
            m_tblResult->setUpdatesEnabled(false);
            if (m_cancelled)
                break;
        }
    }
    m_tblResult->setUpdatesEnabled(true);
    int unexplained = 0;
    for (const Decoder::Decoding& d : m_results)
        unexplained += d.fullyExplained() ? 0 : 1;
    m_lblStatus->setText(QStringLiteral("已解析 %1 / %2 个型号，其中 %3 个含未识别部分%4")
                           .arg(m_results.size())
                           .arg(lines.size())
                           .arg(unexplained)
                           .arg(m_cancelled ? QStringLiteral("（已取消）") : QString()));
}

void BatchDecodeWindow::cancelDecoding()
{
    m_cancelled = true;
    m_stopReading = true;
}

void BatchDecodeWindow::reject()
{
    cancelDecoding();
    QDialog::reject();
}

void BatchDecodeWindow::exportTo(const QString& fileName) const
{
    if (!m_decoder)
        return;
    QList<QStringList> rows = Decoder::exportRows(m_results, *m_decoder);
    QList<int> widths { 20, 10, 24, 12, 60, 8, 8, 10 };
    if (m_finder) {
        rows = Equivalents::withEquivalentColumns(std::move(rows), m_equivalents.value(0).brand, m_equivalents);
        widths << 24 << 40;
    }
    TableExport::write(fileName, rows, QStringLiteral("型号解析"), widths);
    m_lblStatus->setText(QStringLiteral("已导出 %1 个型号到 %2").arg(m_results.size()).arg(QDir::toNativeSeparators(fileName)));
}

void BatchDecodeWindow::exportResults()
{
    const QString fileName = TableExport::askFileName(this, QStringLiteral("导出解析结果"), QStringLiteral("型号解析"));
    if (!fileName.isEmpty())
        exportTo(fileName);
}

void BatchDecodeWindow::showDetails(int row)
{
    if (row < 0 || row >= m_results.size() || !m_decoder) {
        m_txtDetails->clear();
        return;
    }
    m_txtDetails->setPlainText(Decoder::explanationsText(m_results[row], *m_decoder));
}

void BatchDecodeWindow::showParts(int row)
{
    if (row < 0 || row >= m_results.size() || !m_decoder)
        return;
    DecodedPartsDialog dialog(m_results[row], *m_decoder, this);
    Dialogs::execModal(&dialog);
}
