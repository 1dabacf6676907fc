#include "batchdecodewindow.h"

#include "data/apppaths.h"
#include "data/asynctask.h"
#include "data/cancelled.h"
#include "data/codedatabase.h"
#include "data/errors.h"
#include "data/filewriter.h"
#include "data/spreadsheettext.h"
#include "data/xlsxworkbook.h"
#include "decodedpartsdialog.h"
#include "decoder/decodetable.h"
#include "decodingmodel.h"
#include "decodingsession.h"
#include "equivalents/writingrules.h"
#include "ui/dialogs.h"
#include "ui/focusmark.h"
#include "ui/guard.h"
#include "ui/savelocation.h"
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
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScopeGuard>
#include <QSettings>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QSplitter>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

const QString InputHint = QStringLiteral("每行一个型号或客户的一行询价，如 6205-2RSH/C3 或 SKF 6206-2Z/C3 10个");
const QString TargetsKey = QStringLiteral("BATCH/Targets");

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
    ListReading::Table table;
    ListReading::Layout layout;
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
    resize(900, 600);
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

QString BatchDecodeWindow::settingsFile()
{
    return AppPaths::filePath(QStringLiteral("batch.ini"));
}

void BatchDecodeWindow::buildControls()
{
    m_cbbBrand = new QComboBox(this);
    m_cbbBrand->setObjectName(QStringLiteral("cbbBrand"));
    m_cbbBrand->setMinimumWidth(140);
    markKeyboardFocus(m_cbbBrand);
    m_btnPaste = button("btnPaste", QStringLiteral("从剪贴板粘贴"), this);
    m_btnPaste->setToolTip(QStringLiteral("把剪贴板中的行加到清单末尾（Ctrl+Z 撤销）"));
    m_btnOpen = button("btnOpen", QStringLiteral("打开文件…"), this);
    m_btnClear = button("btnClear", QStringLiteral("清空"), this);
    m_btnClear->setToolTip(QStringLiteral("清空清单和解析结果（Ctrl+Z 撤销）"));
    m_btnUndo = button("btnUndo", QStringLiteral("撤销"), this);
    m_btnUndo->setToolTip(QStringLiteral("撤销上一次粘贴或清空（Ctrl+Z）"));
    m_btnUndo->setEnabled(false);
    m_btnDecode = button("btnDecode", QStringLiteral("解析"), this);
    m_btnCancel = button("btnCancel", QStringLiteral("取消"), this);
    m_btnExport = button("btnExport", QStringLiteral("导出…"), this);
    m_btnExport->setToolTip(QStringLiteral("导出为 Excel 工作簿（.xlsx）或 CSV 文件：原表各列在前，解析结果在后"));
    m_btnCancel->setEnabled(false);
    m_btnExport->setEnabled(false);

    m_memInput = new QPlainTextEdit(this);
    m_memInput->setObjectName(QStringLiteral("memInput"));
    m_memInput->setPlaceholderText(InputHint);
    m_memInput->setMaximumHeight(120);
    m_memInput->installEventFilter(this);
    // Typing makes the field the list again.
    connect(m_memInput, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_settingText && !m_list.isEmpty())
            forgetFileList();
    });

    m_lstTarget = new QListWidget(this);
    m_lstTarget->setObjectName(QStringLiteral("lstTarget"));
    m_lstTarget->setToolTip(QStringLiteral("勾选的品牌各占一列，写出对应型号（候选，订货前请按型录核对）"));
    m_lstTarget->setMaximumHeight(120);
    m_lstTarget->setFixedWidth(130);
    markKeyboardFocus(m_lstTarget);
    connect(m_lstTarget, &QListWidget::itemChanged, this, [this] { runGuarded([&] { targetsChanged(); }); });

    m_pbProgress = new QProgressBar(this);
    m_pbProgress->setObjectName(QStringLiteral("pbProgress"));
    m_pbProgress->setRange(0, 1);
    m_pbProgress->setValue(0);

    m_cbbFilter = new QComboBox(this);
    m_cbbFilter->setObjectName(QStringLiteral("cbbFilter"));
    m_cbbFilter->addItem(QStringLiteral("全部行"), 0);
    m_cbbFilter->addItem(Decoder::checkText(), int(DecodingModel::NeedsCheck));
    m_cbbFilter->addItem(QStringLiteral("未识别"), int(DecodingModel::Unexplained));
    m_cbbFilter->addItem(QStringLiteral("不完整"), int(DecodingModel::EquivalentIncomplete));
    m_cbbFilter->setToolTip(QStringLiteral("只显示需核对、含未识别部分或对应型号不完整的行"));
    markKeyboardFocus(m_cbbFilter);
    connect(m_cbbFilter, &QComboBox::currentIndexChanged, this,
        [this] { runGuarded([&] { showOnly(m_cbbFilter->currentData().toInt()); }); });

    m_results = new DecodingModel(this);
    m_view = new DecodingFilter(this);
    m_view->setSourceModel(m_results);
    m_tblResult = new QTableView(this);
    m_tblResult->setObjectName(QStringLiteral("tblResult"));
    m_tblResult->setModel(m_view);
    m_tblResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_tblResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_tblResult->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_tblResult->verticalHeader()->setDefaultSectionSize(20);
    m_tblResult->horizontalHeader()->setSortIndicator(-1, Qt::AscendingOrder);
    m_tblResult->setSortingEnabled(true);
    m_tblResult->horizontalHeader()->setStretchLastSection(true);
    auto* copy = new QShortcut(QKeySequence::Copy, m_tblResult, nullptr, nullptr, Qt::WidgetShortcut);
    connect(copy, &QShortcut::activated, this, guarded(this, &BatchDecodeWindow::copySelection));
    auto* undoKey = new QShortcut(QKeySequence::Undo, this);
    connect(undoKey, &QShortcut::activated, this, guarded(this, &BatchDecodeWindow::undo));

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
    m_lblStatus->setWordWrap(true);

    auto* top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("品牌："), this));
    top->addWidget(m_cbbBrand);
    top->addWidget(m_btnPaste);
    top->addWidget(m_btnOpen);
    top->addWidget(m_btnClear);
    top->addWidget(m_btnUndo);
    top->addStretch(1);
    auto* targets = new QVBoxLayout;
    targets->addWidget(new QLabel(QStringLiteral("对应品牌："), this));
    targets->addWidget(m_lstTarget);
    auto* input = new QHBoxLayout;
    input->addWidget(m_memInput, 1);
    input->addLayout(targets);
    auto* run = new QHBoxLayout;
    run->addWidget(m_btnDecode);
    run->addWidget(m_btnCancel);
    run->addWidget(m_pbProgress, 1);
    run->addWidget(new QLabel(QStringLiteral("显示："), this));
    run->addWidget(m_cbbFilter);
    run->addWidget(m_btnExport);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(input);
    layout->addLayout(run);
    layout->addWidget(results, 1);
    layout->addWidget(m_lblStatus);

    connect(m_btnPaste, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::pasteDesignations));
    connect(m_btnOpen, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::openFile));
    connect(m_btnClear, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::clearList));
    connect(m_btnUndo, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::undo));
    connect(m_btnDecode, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::decodeAll));
    connect(m_btnCancel, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::cancelDecoding));
    connect(m_btnExport, &QPushButton::clicked, this, guarded(this, &BatchDecodeWindow::exportResults));
}

bool BatchDecodeWindow::eventFilter(QObject* watched, QEvent* event)
{
    // The field keeps Ctrl+Z for its own typing; a paste or clear it cannot undo is ours.
    if (watched == m_memInput && event->type() == QEvent::ShortcutOverride
        && static_cast<QKeyEvent*>(event)->matches(QKeySequence::Undo) && !m_undo.empty()
        && !m_memInput->document()->isUndoAvailable()) {
        event->ignore();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void BatchDecodeWindow::loadBrandList(int brandId)
{
    m_cbbBrand->clear();
    m_cbbBrand->addItem(QStringLiteral("全部品牌"), 0);
    for (const BrandEntry& brand : m_db.brands())
        m_cbbBrand->addItem(brand.name, int(brand.id));
    m_cbbBrand->setCurrentIndex(qMax(0, m_cbbBrand->findData(brandId)));
    const QSettings ini(settingsFile(), QSettings::IniFormat);
    QStringList remembered;
    for (const QString& name : ini.value(TargetsKey).toString().split(u',', Qt::SkipEmptyParts))
        remembered << QString::fromUtf8(QByteArray::fromPercentEncoding(name.toLatin1()));
    const QSignalBlocker quiet(m_lstTarget);
    m_lstTarget->clear();
    for (int i = 1; i < m_cbbBrand->count(); ++i) {
        const QString name = m_cbbBrand->itemText(i);
        if (!Equivalents::writingRule(name))
            continue;
        auto* item = new QListWidgetItem(name, m_lstTarget);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
        item->setCheckState(remembered.contains(name) ? Qt::Checked : Qt::Unchecked);
    }
}

QStringList BatchDecodeWindow::targetBrands() const
{
    QStringList brands;
    for (int i = 0; i < m_lstTarget->count(); ++i) {
        if (m_lstTarget->item(i)->checkState() == Qt::Checked)
            brands << m_lstTarget->item(i)->text();
    }
    return brands;
}

void BatchDecodeWindow::setTargetBrands(const QStringList& brands)
{
    for (int i = 0; i < m_lstTarget->count(); ++i) {
        QListWidgetItem* item = m_lstTarget->item(i);
        const Qt::CheckState wanted = brands.contains(item->text()) ? Qt::Checked : Qt::Unchecked;
        if (item->checkState() != wanted)
            item->setCheckState(wanted);
    }
}

void BatchDecodeWindow::rememberTargets() const
{
    QStringList names;
    for (const QString& brand : targetBrands())
        names << QString::fromLatin1(brand.toUtf8().toPercentEncoding());
    // Written whole through the one file writer, like config.ini.
    FileWriter::write(settingsFile(), QStringLiteral("[BATCH]\r\nTargets=%1\r\n").arg(names.join(u',')).toUtf8());
}

void BatchDecodeWindow::targetsChanged()
{
    rememberTargets();
    if (m_task || !m_results->session()) {
        return;
    }
    const QStringList wanted = targetBrands();
    for (int t = int(m_results->targetBrands().size()) - 1; t >= 0; --t) {
        if (!wanted.contains(m_results->targetBrands()[t]))
            m_results->removeTargetBrand(t);
    }
    for (const QString& brand : wanted) {
        if (!m_results->targetBrands().contains(brand)) {
            fillTarget(brand);
            return; // one at a time: the next when this one is done
        }
    }
}

void BatchDecodeWindow::fillTarget(const QString& brand)
{
    // The rules for writing equivalents are read when a list first needs them.
    if (!m_results->session()->hasEquivalents())
        m_results->setSession(std::make_shared<const DecodingSession>(m_db, m_results->session()->brandId(), true));
    m_results->addTargetBrand(brand);
    const int index = int(m_results->targetBrands().size()) - 1;
    const int rows = m_results->rowCount();
    const auto session = m_results->sharedSession();
    const DecodingModel* model = m_results;
    m_cancelled = false;
    m_pbProgress->setRange(0, qMax(1, rows));
    m_pbProgress->setValue(0);
    using CellBatch = std::pair<int, QList<EquivalentCell>>;
    // The model's rows do not change while this runs: everything that changes them waits for it.
    auto* task = AsyncTask::start<CellBatch>(
        this,
        [session, model, rows, brand](QPromise<CellBatch>& promise) {
            promise.setProgressRange(0, rows);
            CellBatch batch { 0, {} };
            QDeadlineTimer handOver(HandOverMs);
            QString lastLine;
            Decoder::LineDecoding decoded;
            for (int r = 0; r < rows && !promise.isCanceled(); ++r) {
                const int part = model->partOf(r);
                if (part >= 0) {
                    const QString line = model->line(r);
                    if (line != lastLine || r == 0) {
                        decoded = session->decodeLine(line);
                        lastLine = line;
                    }
                }
                batch.second << (part >= 0 && part < decoded.designations.size()
                        ? EquivalentCell::of(session->equivalent(decoded.designations[part], brand))
                        : EquivalentCell {});
                if (handOver.hasExpired() || r + 1 == rows) {
                    promise.addResult(std::exchange(batch, CellBatch { r + 1, {} }));
                    promise.setProgressValue(r + 1);
                    handOver.setRemainingTime(HandOverMs);
                }
            }
        },
        [this](QFuture<CellBatch> future) {
            runGuarded([&] {
                setRunning(nullptr);
                const auto ended = qScopeGuard([this] { emit finished(); });
                AsyncTask::rethrowFailure(future);
                if (!m_cancelled)
                    targetsChanged(); // a brand checked meanwhile
            });
        });
    connect(task, &QFutureWatcherBase::resultReadyAt, this, [this, task, index](int at) {
        const CellBatch batch = static_cast<QFutureWatcher<CellBatch>*>(task)->resultAt(at);
        m_results->setEquivalents(index, batch.first, batch.second);
    });
    connect(task, &QFutureWatcherBase::progressValueChanged, this, [this](int done) { m_pbProgress->setValue(done); });
    setRunning(task);
}

void BatchDecodeWindow::showOnly(int stateMask)
{
    m_view->setStateMask(stateMask);
    const int index = m_cbbFilter->findData(stateMask);
    if (index >= 0 && index != m_cbbFilter->currentIndex())
        m_cbbFilter->setCurrentIndex(index);
}

void BatchDecodeWindow::save()
{
    m_undo.push_back({ m_list.isEmpty() ? m_memInput->toPlainText() : QString(), m_list });
    m_btnUndo->setEnabled(!m_task);
}

void BatchDecodeWindow::undo()
{
    if (m_task || m_undo.empty())
        return;
    Saved saved = std::move(m_undo.back());
    m_undo.pop_back();
    m_btnUndo->setEnabled(!m_undo.empty());
    if (!saved.list.isEmpty()) {
        setList(std::move(saved.list));
    } else {
        forgetFileList();
        setInputText(saved.text);
    }
    m_lblStatus->setText(QStringLiteral("已撤销；清单现有 %1 行").arg(currentList().size()));
}

void BatchDecodeWindow::setInputText(const QString& text)
{
    m_settingText = true;
    const auto done = qScopeGuard([this] { m_settingText = false; });
    m_memInput->setPlainText(text);
}

void BatchDecodeWindow::pasteDesignations()
{
    if (m_task)
        return;
    const QStringList lines = Decoder::readDesignations(QApplication::clipboard()->text(), false);
    if (lines.isEmpty())
        return;
    save();
    if (!m_list.isEmpty()) {
        ListSheet list = m_list;
        list.append(lines);
        setList(std::move(list));
    } else {
        const QString before = m_memInput->toPlainText();
        setInputText(before.trimmed().isEmpty() ? lines.join(u'\n') : before + u'\n' + lines.join(u'\n'));
    }
    m_lblStatus->setText(QStringLiteral("已粘贴 %1 行到清单末尾（Ctrl+Z 撤销）").arg(lines.size()));
}

void BatchDecodeWindow::clearList()
{
    if (m_task)
        return;
    save();
    forgetFileList();
    setInputText(QString());
    m_results->clear();
    m_txtDetails->clear();
    m_btnExport->setEnabled(false);
    m_lblStatus->setText(QStringLiteral("已清空清单（Ctrl+Z 撤销）"));
}

void BatchDecodeWindow::setList(ListSheet list)
{
    m_list = std::move(list);
    m_results->clear();
    m_txtDetails->clear();
    m_btnExport->setEnabled(false);
    if (m_list.size() <= MaxShownLines) {
        m_memInput->setPlaceholderText(InputHint);
        setInputText(m_list.text());
        // A list of one column is the field's text itself.
        if (m_list.captions == QStringList { QStringLiteral("型号") } && m_list.rows.isEmpty())
            m_list = ListSheet();
        return;
    }
    // Laying out a million lines would hold the window for a minute: the list is kept aside
    // and the field says so.
    setInputText(QString());
    m_memInput->setPlaceholderText(
        QStringLiteral("已读取 %1 行（太多，不在此列出），点“解析”开始；输入则改用输入的型号。").arg(m_list.size()));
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
    if (ListReading::isOldWorkbook(fileName, QByteArray()))
        throw AppError(ListReading::oldWorkbookText());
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
            if (promise.isCanceled())
                return;
            if (ListReading::isOldWorkbook(QString(), bytes.left(8)))
                throw AppError(ListReading::oldWorkbookText());
            const auto cancelled = [&promise] { return promise.isCanceled(); };
            try {
                if (workbook || XlsxWorkbook::looksLikeWorkbook(bytes))
                    read.table = ListReading::readWorkbook(bytes, cancelled);
                else if (csv)
                    read.table = ListReading::readCsv(bytes, cancelled);
                else
                    read.table = ListReading::readText(bytes, cancelled);
            } catch (const Cancelled&) {
                return;
            }
            read.layout = ListReading::findLayout(read.table);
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
                if (m_cancelled || future.isCanceled() || future.resultCount() == 0) {
                    m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
                    return;
                }
                ListFile file = AsyncTask::result(future);
                finishLoading(file, shown);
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

void BatchDecodeWindow::finishLoading(ListFile& file, const QString& shown)
{
    if (file.grew)
        throw AppError(QStringLiteral("文件太大（超过 %1 MB），未读取：%2").arg(MaxListFileSize >> 20).arg(shown));
    m_pbProgress->setValue(1000);
    emit readProgressed(file.bytes, file.bytes);
    if (file.layout.designationColumn < 0) {
        const std::optional<int> picked = WorkbookColumn::ask(file.table, file.layout.headerRow, this);
        if (!picked) {
            m_lblStatus->setText(QStringLiteral("已取消读取 %1").arg(shown));
            return;
        }
        file.layout.designationColumn = *picked;
    }
    ListSheet list = ListReading::make(std::move(file.table), file.layout);
    const int columns = int(list.captions.size());
    const qsizetype rows = list.size();
    setList(std::move(list));
    m_lblStatus->setText(columns > 1 ? QStringLiteral("已读取 %1 行，%2 列；型号在“%3”列")
                                           .arg(rows)
                                           .arg(columns)
                                           .arg(m_list.isEmpty() ? QString() : m_list.captions.value(m_list.designationColumn))
                                     : QStringLiteral("已读取 %1 个型号").arg(rows));
}

void BatchDecodeWindow::forgetFileList()
{
    m_list = ListSheet();
    m_memInput->setPlaceholderText(InputHint);
}

ListSheet BatchDecodeWindow::currentList() const
{
    if (!m_list.isEmpty())
        return m_list;
    return ListSheet::ofLines(Decoder::readDesignations(m_memInput->toPlainText(), false));
}

void BatchDecodeWindow::openFile()
{
    QFileDialog dialog(this, QStringLiteral("打开型号清单"), QString(),
        QStringLiteral("型号清单 (*.txt *.csv *.xlsx *.xls);;所有文件 (*)"));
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
    m_btnClear->setEnabled(!running);
    m_btnUndo->setEnabled(!running && !m_undo.empty());
    m_cbbBrand->setEnabled(!running);
    m_lstTarget->setEnabled(!running);
    m_btnCancel->setEnabled(running);
    m_btnExport->setEnabled(!running && m_results->rowCount() > 0);
}

void BatchDecodeWindow::decodeAll()
{
    if (m_task)
        return;
    const ListSheet list = currentList();
    m_cancelled = false;
    // One reading of the brand's codes serves the whole list, on the worker and here alike.
    const QStringList targets = targetBrands();
    auto session = std::make_shared<const DecodingSession>(m_db, m_cbbBrand->currentData().toInt(), !targets.isEmpty());
    m_results->reset(session, list.captions, targets, list.designationColumn);
    m_txtDetails->clear();
    const int lines = int(list.size());
    m_pbProgress->setRange(0, qMax(1, lines));
    m_pbProgress->setValue(0);

    auto* task = AsyncTask::start<RowBatch>(
        this,
        [session, list, targets](QPromise<RowBatch>& promise) {
            const auto lines = int(list.size());
            promise.setProgressRange(0, lines);
            auto batch = std::make_shared<std::vector<DecodedRow>>();
            QDeadlineTimer handOver(HandOverMs);
            for (int i = 0; i < lines && !promise.isCanceled(); ++i) {
                const Decoder::LineDecoding decoded = session->decodeLine(list.designation(i));
                std::vector<DecodedRow> rows = DecodedRow::ofLine(decoded, list.cells(i), i + 1);
                for (DecodedRow& row : rows) {
                    for (const QString& target : targets) {
                        row.equivalents << (row.part >= 0
                                ? EquivalentCell::of(session->equivalent(decoded.designations[row.part], target))
                                : EquivalentCell {});
                    }
                    batch->push_back(std::move(row));
                }
                if (handOver.hasExpired() || i + 1 == lines) {
                    promise.addResult(std::exchange(batch, std::make_shared<std::vector<DecodedRow>>()));
                    promise.setProgressValue(i + 1);
                    handOver.setRemainingTime(HandOverMs);
                }
            }
        },
        [this, lines](QFuture<RowBatch> future) {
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
    connect(task, &QFutureWatcherBase::progressValueChanged, this, [this, total = lines](int done) {
        m_pbProgress->setValue(done);
        emit progressed(done, total);
    });
    setRunning(task);
}

void BatchDecodeWindow::finishDecoding(int lines)
{
    m_btnExport->setEnabled(m_results->rowCount() > 0);
    m_lblStatus->setText(QStringLiteral("已解析 %1 行，得 %2 个型号：%3 个需核对，其中 %4 个含未识别部分%5")
                             .arg(lines)
                             .arg(m_results->rowCount())
                             .arg(m_results->doubtfulCount())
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
    const DecodingModel::Export table = m_results->exportTable();
    if (TableExport::isWorkbookName(fileName)) {
        XlsxWorkbook::Table workbook;
        workbook.sheetName = QStringLiteral("型号解析");
        workbook.rows = table.rows;
        workbook.numberColumns = table.numberColumns;
        workbook.typedColumns = table.listColumns;
        workbook.typedColumns.removeAll(m_results->designationColumn());
        workbook.frozenHeader = true;
        workbook.autoFilter = true;
        for (const QString& caption : table.rows.constFirst())
            workbook.columnWidths << std::clamp(int(caption.size()) * 2 + 4, 8, 40);
        FileWriter::write(fileName, XlsxWorkbook::write(workbook));
        SaveLocation::remember(fileName);
    } else {
        TableExport::write(fileName, table.rows, QStringLiteral("型号解析"));
    }
    m_lblStatus->setText(
        QStringLiteral("已导出 %1 行到 %2").arg(m_results->rowCount()).arg(QDir::toNativeSeparators(fileName)));
}

void BatchDecodeWindow::exportResults()
{
    const QString fileName = TableExport::askFileName(this, QStringLiteral("导出解析结果"), QStringLiteral("型号解析"));
    if (!fileName.isEmpty())
        exportTo(fileName);
}

void BatchDecodeWindow::copySelection()
{
    QList<int> rows;
    const QModelIndexList selected = m_tblResult->selectionModel()->selectedRows();
    QList<int> viewRows;
    for (const QModelIndex& index : selected)
        viewRows << index.row();
    std::sort(viewRows.begin(), viewRows.end());
    for (const int row : viewRows)
        rows << m_view->mapToSource(m_view->index(row, 0)).row();
    if (rows.isEmpty())
        return;
    QApplication::clipboard()->setText(SpreadsheetText::tabBlock(m_results->shownRows(rows)));
    m_lblStatus->setText(QStringLiteral("已复制 %1 行（含标题行）").arg(rows.size()));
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
