#pragma once

#include <QDialog>
#include <QFutureWatcherBase>
#include <QPointer>
#include <QStringList>

class CodeDatabase;
class DecodingModel;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QTableView;
class QTextEdit;

// Decodes a whole list of designations with one brand: pasted, typed or read from a text, CSV
// or Excel file; shows one row per designation with its explanations below, and exports the
// table as CSV or as an Excel workbook. Not modal: the main window stays usable beside it.
// Reading a file and decoding run in the background (AsyncTask); the window stays live and
// Cancel stops them.
class BatchDecodeWindow : public QDialog
{
    Q_OBJECT
public:
    // `brandId` 0 means all brands.
    explicit BatchDecodeWindow(CodeDatabase& db, int brandId = 0, QWidget* parent = nullptr);
    ~BatchDecodeWindow() override;

    void loadBrandList(int brandId);
    // Larger list files are refused: a list of designations is never this long.
    static constexpr qint64 MaxListFileSize = 20 * 1024 * 1024;
    // A longer list from a file is kept aside rather than laid out in the input field.
    static constexpr int MaxShownLines = 5000;
    // Starts reading a regular file of at most MaxListFileSize into the input field; finished()
    // follows. A file that is missing, no regular file or too large is refused at once (AppError);
    // one that cannot be read is reported through the application's error handler.
    void loadFile(const QString& fileName);
    void pasteDesignations();
    void openFile();
    // Starts decoding the lines of the input field; rows are added as they are decoded, and
    // finished() follows.
    void decodeAll();
    void cancelDecoding();
    void exportResults();
    // CSV or, for a name ending in .xlsx, an Excel workbook.
    void exportTo(const QString& fileName) const;
    // The decoded parts of a row of the model, in a box as the query page lists them.
    void showParts(int row);

    // Reading or decoding is under way.
    bool isRunning() const { return m_task != nullptr; }
    const DecodingModel* results() const { return m_results; }
    // The designations of a file too long to show in the input field; decoded instead of it.
    const QStringList& fileDesignations() const { return m_fileDesignations; }
    bool wasCancelled() const { return m_cancelled; }

    QComboBox* cbbBrand() const { return m_cbbBrand; }
    QComboBox* cbbTarget() const { return m_cbbTarget; }
    QPlainTextEdit* memInput() const { return m_memInput; }
    QPushButton* btnOpen() const { return m_btnOpen; }
    QPushButton* btnDecode() const { return m_btnDecode; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QPushButton* btnExport() const { return m_btnExport; }
    QTableView* tblResult() const { return m_tblResult; }
    QTextEdit* txtDetails() const { return m_txtDetails; }
    QLabel* lblStatus() const { return m_lblStatus; }

    // Closing the window stops a running list too.
    void reject() override;

signals:
    // Lines decoded so far.
    void progressed(int done, int total);
    // Bytes of a list file read so far; once with 0 as the reading starts.
    void readProgressed(qint64 done, qint64 total);
    // A reading or decoding has ended: done, cancelled or failed.
    void finished();

private:
    struct ListFile;
    QComboBox* m_cbbBrand = nullptr;
    QComboBox* m_cbbTarget = nullptr;
    QPlainTextEdit* m_memInput = nullptr;
    QPushButton* m_btnPaste = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnDecode = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnExport = nullptr;
    QProgressBar* m_pbProgress = nullptr;
    QTableView* m_tblResult = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTextEdit* m_txtDetails = nullptr;
    CodeDatabase& m_db;
    void buildControls();
    void setRunning(QFutureWatcherBase* task);
    void forgetFileList();
    // The model's row behind a row of the view.
    int modelRow(const QModelIndex& index) const;
    void showDetails(int row);
    void finishLoading(const ListFile& file, const QString& shown);
    void finishDecoding(int lines);

    DecodingModel* m_results = nullptr;
    QSortFilterProxyModel* m_view = nullptr; // sorts and filters what the table shows
    QStringList m_fileDesignations;
    QPointer<QFutureWatcherBase> m_task; // the reading or decoding under way
    bool m_cancelled = false;
};
