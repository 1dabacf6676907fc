#pragma once

#include "listsheet.h"

#include <QDialog>
#include <QFutureWatcherBase>
#include <QPointer>
#include <QStringList>
#include <vector>

class CodeDatabase;
class DecodingFilter;
class DecodingModel;
class QComboBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class QTextEdit;

// Decodes a whole list of designations: pasted, typed or read from a text, CSV or Excel file
// with all its columns; reads each line as a customer wrote it (a row per designation, what was
// set aside, whether it needs checking), writes each at the target brands checked, and exports
// the user's own sheet with what was found beside it, as CSV or an Excel workbook. Not modal:
// the main window stays usable beside it. Reading a file and decoding run in the background
// (AsyncTask); the window stays live and Cancel stops them.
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
    // Starts reading a regular file of at most MaxListFileSize; finished() follows. A file that
    // is missing, no regular file, too large or an Excel 97–2003 workbook is refused at once
    // (AppError); one that cannot be read is reported through the application's error handler.
    // A list read replaces the one before, and the results go with it.
    void loadFile(const QString& fileName);
    // The clipboard's lines after those of the list; undone by undo().
    void pasteDesignations();
    // Empties the list and the results; undone by undo().
    void clearList();
    // The list as it was before the last paste or clear.
    void undo();
    void openFile();
    // Starts decoding the list; rows are added as they are decoded, and finished() follows.
    void decodeAll();
    void cancelDecoding();
    void exportResults();
    // CSV or, for a name ending in .xlsx, an Excel workbook.
    void exportTo(const QString& fileName) const;
    // The decoded parts of a row of the model, in a box as the query page lists them.
    void showParts(int row);
    // The selected rows as the table shows them, with a caption line, on the clipboard.
    void copySelection();

    // The target brands checked; checking one fills its column without decoding again.
    QStringList targetBrands() const;
    void setTargetBrands(const QStringList& brands);
    // 0 all rows, else the rows with any of DecodingModel's RowState flags.
    void showOnly(int stateMask);

    // Reading or decoding is under way.
    bool isRunning() const { return m_task != nullptr; }
    const DecodingModel* results() const { return m_results; }
    // The list read from a file; empty when the input field is the list.
    const ListSheet& list() const { return m_list; }
    bool wasCancelled() const { return m_cancelled; }
    // Where the target brands checked are remembered.
    static QString settingsFile();

    QComboBox* cbbBrand() const { return m_cbbBrand; }
    QListWidget* lstTarget() const { return m_lstTarget; }
    QComboBox* cbbFilter() const { return m_cbbFilter; }
    QPlainTextEdit* memInput() const { return m_memInput; }
    QPushButton* btnOpen() const { return m_btnOpen; }
    QPushButton* btnPaste() const { return m_btnPaste; }
    QPushButton* btnClear() const { return m_btnClear; }
    QPushButton* btnUndo() const { return m_btnUndo; }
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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct ListFile;
    // The list as a paste or clear found it.
    struct Saved
    {
        QString text;
        ListSheet list;
    };
    QComboBox* m_cbbBrand = nullptr;
    QListWidget* m_lstTarget = nullptr;
    QComboBox* m_cbbFilter = nullptr;
    QPlainTextEdit* m_memInput = nullptr;
    QPushButton* m_btnPaste = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnClear = nullptr;
    QPushButton* m_btnUndo = nullptr;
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
    // The list from now on: shown in the input field when it is short enough; the results of
    // the list before are cleared.
    void setList(ListSheet list);
    void setInputText(const QString& text);
    void forgetFileList();
    void save();
    ListSheet currentList() const;
    // The model's row behind a row of the view.
    int modelRow(const QModelIndex& index) const;
    void showDetails(int row);
    void finishLoading(ListFile& file, const QString& shown);
    void finishDecoding(int lines);
    void targetsChanged();
    void fillTarget(const QString& brand);
    void rememberTargets() const;

    DecodingModel* m_results = nullptr;
    DecodingFilter* m_view = nullptr; // sorts and filters what the table shows
    ListSheet m_list;
    std::vector<Saved> m_undo;
    bool m_settingText = false;
    QPointer<QFutureWatcherBase> m_task; // the reading or decoding under way
    bool m_cancelled = false;
};
