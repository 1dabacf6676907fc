#include "batchdecodewindow.h"

#include "data/asynctask.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/xlsxworkbook.h"
#include "decodedpartsdialog.h"
#include "decoder/decodetable.h"
#include "decodingmodel.h"
#include "decodingsession.h"
#include "equivalents/writingrules.h"
#include "ui/dialogs.h"
#include "ui/focusmark.h"
#include "ui/guard.h"
#include "ui/tableexport.h"
#include "workbookcolumn.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString InputHint = QStringLiteral("每行一个型号，如 6205-2RSH/C3");

QPushButton* button(const char* name, const QString& text, QWidget* parent)
{
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    return b;
}

// Decoded rows on their way from the worker. The window moves them into its model as they
// arrive, so the future's store of results keeps only empty batches.
using RowBatch = std::shared_ptr<std::vector<DecodedRow>>;

// How long the worker gathers rows before it hands them over: often enough for the table to
// fill smoothly, seldom enough that adding them costs the window little.
constexpr int HandOverMs = 25;

} // namespace

// What the worker read from a list file.
struct BatchDecodeWindow::ListFile
{
    QStringList designations;
    QList<QStringList> sheet; // a workbook's first sheet
    qint64 bytes = 0;
    bool grew = false; // past MaxListFileSize while it was read
};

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

BatchDecodeWindow::~BatchDecodeWindow()
{
    // The worker holds nothing of the window, but it should not outlive it by more than a line.
    if (m_task) {
        m_task->cancel();
        m_task->waitForFinished();
    }
}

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

    m_results = new DecodingModel(this);
    m_view = new QSortFilterProxyModel(this);
    m_view->setSourceModel(m_results);
    m_view->setSortRole(DecodingModel::SortRole);
    m_tblResult = new QTableView(this);
    m_tblResult->setObjectName(QStringLiteral("tblResult"));
    m_tblResult->setModel(m_view);
    m_tblResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblResult->verticalHeader()->setDefaultSectionSize(20);
    const int widths[] = { 150, 100, 180, 90, 56, 50 }; // designation … D
    for (int c = 0; c < int(std::size(widths)); ++c)
        m_tblResult->horizontalHeader()->resizeSection(c, widths[c]);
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
    connect(m_tblResult->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
        [this](const QModelIndex& current) { runGuarded([&] { showDetails(modelRow(current)); }); });
    connect(m_tblResult, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { runGuarded([&] { showParts(modelRow(index)); }); });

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
    if (m_task)
        return;
    const QFileInfo info(fileName);
    const QString shown = QDir::toNativeSeparators(info.absoluteFilePath());
    if (!info.exists())
        throw AppError(QStringLiteral("文件不存在：%1").arg(shown));
    // A pipe would block the reading for good and a device such as /dev/zero never ends.
    if (!info.isFile())
        throw AppError(QStringLiteral("%1 不是普通文件，未读取。").arg(shown));
    if (info.size() > MaxListFileSize)
        throw AppError(QStringLiteral("文件太大（超过 %1 MB），未读取：%2").arg(MaxListFileSize >> 20).arg(shown));
    const bool csv = fileName.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive);
    const bool workbook = TableExport::isWorkbookName(fileName);
    const qint64 total = qMax<qint64>(1, info.size());

    m_cancelled = false;
    auto* task = AsyncTask::start<ListFile>(
        this,
        [fileName, csv, workbook](QPromise<ListFile>& promise) {
            QFile file(fileName);
            if (!file.open(QIODevice::ReadOnly))
                throw AppError(file.errorString());
            promise.setProgressRange(0, int(MaxListFileSize));
            ListFile read;
            QByteArray bytes;
            while (!promise.isCanceled()) {
                const QByteArray chunk = file.read(1 << 20);
                if (chunk.isEmpty())
                    break;
                bytes += chunk;
                promise.setProgressValue(int(std::min<qint64>(bytes.size(), MaxListFileSize)));
                if (bytes.size() > MaxListFileSize) {
                    read.grew = true;
                    promise.addResult(read);
                    return;
                }
            }
            if (file.error() != QFileDevice::NoError)
                throw AppError(file.errorString());
            read.bytes = bytes.size();
            // The readers will take a cancel check of their own, [&promise] { return
            // promise.isCanceled(); }, as their last argument; until then Cancel waits for them.
            if (promise.isCanceled())
                return;
            if (workbook || XlsxWorkbook::looksLikeWorkbook(bytes))
                read.sheet = XlsxWorkbook::read(bytes);
            else
                read.designations = Decoder::readDesignations(bytes, csv);
            promise.addResult(std::move(read));
        },
        [this, shown](QFuture<ListFile> future) {
            runGuarded([&] {
                setRunning(nullptr);
                const auto ended = qScopeGuard([this] { emit finished(); });
                if (!m_cancelled) {
                    // A worker's error also marks its future cancelled: look for it first.
                    try {
                        AsyncTask::rethrowFailure(future);
                    } catch (const AppError& error) {
                        throw AppError(QStringLiteral("无法读取文件 %1：%2").arg(shown, error.message()));
                    } catch (const std::exception& error) {
                        throw AppError(
                            QStringLiteral("无法读取文件 %1：%2").arg(shown, QString::fromLocal8Bit(error.what())));
                    }
                }
                if (m_cancelled || future.isCanceled()) {
                    m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
                    return;
                }
                finishLoading(AsyncTask::result(future), shown);
            });
        });
    connect(task, &QFutureWatcherBase::progressValueChanged, this, [this, total](int done) {
        m_pbProgress->setValue(int(done * 1000 / total));
        emit readProgressed(done, total);
    });
    m_pbProgress->setRange(0, 1000);
    m_pbProgress->setValue(0);
    setRunning(task);
    emit readProgressed(0, total);
}

void BatchDecodeWindow::finishLoading(const ListFile& file, const QString& shown)
{
    if (file.grew)
        throw AppError(QStringLiteral("文件太大（超过 %1 MB），未读取：%2").arg(MaxListFileSize >> 20).arg(shown));
    m_pbProgress->setValue(1000);
    emit readProgressed(file.bytes, file.bytes);
    QStringList designations = file.designations;
    if (!file.sheet.isEmpty()) {
        const std::optional<QStringList> picked = WorkbookColumn::designations(file.sheet, this);
        if (!picked) {
            m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
            return;
        }
        designations = *picked;
    }
    m_lblStatus->setText(QStringLiteral("已读取 %1 个型号").arg(designations.size()));
    if (designations.size() <= MaxShownLines) {
        forgetFileList();
        m_memInput->setPlainText(designations.join(u'\n'));
        return;
    }
    // Laying out a million lines would hold the window for a minute: the list is kept aside
    // and the field says so.
    m_memInput->clear();
    m_fileDesignations = designations;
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

void BatchDecodeWindow::setRunning(QFutureWatcherBase* task)
{
    m_task = task;
    const bool running = task != nullptr;
    m_btnDecode->setEnabled(!running);
    m_btnPaste->setEnabled(!running);
    m_btnOpen->setEnabled(!running);
    m_cbbBrand->setEnabled(!running);
    m_cbbTarget->setEnabled(!running);
    m_btnCancel->setEnabled(running);
    m_btnExport->setEnabled(!running && m_results->rowCount() > 0);
}

void BatchDecodeWindow::decodeAll()
{
    if (m_task)
        return;
    const QStringList lines = m_fileDesignations.isEmpty() ? Decoder::readDesignations(m_memInput->toPlainText(), false)
                                                           : m_fileDesignations;
    m_cancelled = false;
    // One reading of the brand's codes serves the whole list, on the worker and here alike.
    const QStringList targets
        = m_cbbTarget->currentIndex() > 0 ? QStringList { m_cbbTarget->currentText() } : QStringList();
    auto session = std::make_shared<const DecodingSession>(
        m_db, m_cbbBrand->currentData().toInt(), !targets.isEmpty());
    m_results->reset(session, { QStringLiteral("型号") }, targets);
    if (!targets.isEmpty())
        m_tblResult->horizontalHeader()->resizeSection(m_results->columnOf(DecodingModel::Field::Width), 60);
    m_pbProgress->setRange(0, qMax(1, int(lines.size())));
    m_pbProgress->setValue(0);

    auto* task = AsyncTask::start<RowBatch>(
        this,
        [session, lines, targets](QPromise<RowBatch>& promise) {
            promise.setProgressRange(0, int(lines.size()));
            auto batch = std::make_shared<std::vector<DecodedRow>>();
            QDeadlineTimer handOver(HandOverMs);
            for (qsizetype i = 0; i < lines.size() && !promise.isCanceled(); ++i) {
                const Decoder::Decoding decoding = session->decode(lines[i]);
                DecodedRow row = DecodedRow::of(decoding);
                for (const QString& target : targets) {
                    const Equivalents::Equivalent e = session->equivalent(decoding, target);
                    row.equivalents << EquivalentCell { e.designation, e.notes(), e.complete() };
                }
                batch->push_back(std::move(row));
                if (handOver.hasExpired() || i + 1 == lines.size()) {
                    promise.addResult(std::exchange(batch, std::make_shared<std::vector<DecodedRow>>()));
                    promise.setProgressValue(int(i + 1));
                    handOver.setRemainingTime(HandOverMs);
                }
            }
        },
        [this, lines = int(lines.size())](QFuture<RowBatch> future) {
            runGuarded([&] {
                setRunning(nullptr);
                const auto ended = qScopeGuard([this] { emit finished(); });
                finishDecoding(lines);
                AsyncTask::rethrowFailure(future);
            });
        });
    connect(task, &QFutureWatcherBase::resultReadyAt, this, [this, task](int index) {
        const RowBatch batch = static_cast<QFutureWatcher<RowBatch>*>(task)->resultAt(index);
        m_results->append(*batch);
        // The future keeps its results: what it keeps of this batch is now empty.
        std::vector<DecodedRow>().swap(*batch);
    });
    connect(task, &QFutureWatcherBase::progressValueChanged, this, [this, total = int(lines.size())](int done) {
        m_pbProgress->setValue(done);
        emit progressed(done, total);
    });
    setRunning(task);
}

void BatchDecodeWindow::finishDecoding(int lines)
{
    m_btnExport->setEnabled(m_results->rowCount() > 0);
    m_lblStatus->setText(QStringLiteral("已解析 %1 / %2 个型号，其中 %3 个含未识别部分%4")
                             .arg(m_results->rowCount())
                             .arg(lines)
                             .arg(m_results->unexplainedCount())
                             .arg(m_cancelled ? QStringLiteral("（已取消）") : QString()));
}

void BatchDecodeWindow::cancelDecoding()
{
    m_cancelled = true;
    if (m_task)
        m_task->cancel();
}

void BatchDecodeWindow::reject()
{
    cancelDecoding();
    QDialog::reject();
}

void BatchDecodeWindow::exportTo(const QString& fileName) const
{
    if (!m_results->session())
        return;
    QList<int> widths { 20, 10, 24, 12, 60, 8, 8, 10 };
    for (qsizetype t = 0; t < m_results->targetBrands().size(); ++t)
        widths << 24 << 40;
    TableExport::write(fileName, m_results->exportRows(), QStringLiteral("型号解析"), widths);
    m_lblStatus->setText(
        QStringLiteral("已导出 %1 个型号到 %2").arg(m_results->rowCount()).arg(QDir::toNativeSeparators(fileName)));
}

void BatchDecodeWindow::exportResults()
{
    const QString fileName = TableExport::askFileName(this, QStringLiteral("导出解析结果"), QStringLiteral("型号解析"));
    if (!fileName.isEmpty())
        exportTo(fileName);
}

int BatchDecodeWindow::modelRow(const QModelIndex& index) const
{
    return index.isValid() ? m_view->mapToSource(index).row() : -1;
}

void BatchDecodeWindow::showDetails(int row)
{
    if (row < 0 || row >= m_results->rowCount()) {
        m_txtDetails->clear();
        return;
    }
    m_txtDetails->setPlainText(m_results->explanations(row));
}

void BatchDecodeWindow::showParts(int row)
{
    if (row < 0 || row >= m_results->rowCount())
        return;
    DecodedPartsDialog dialog(*m_results, row, this);
    Dialogs::execModal(&dialog);
}
