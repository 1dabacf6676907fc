#pragma once

#include "decoder/designationdecoder.h"
#include "equivalents/equivalentfinder.h"

#include <QDialog>
#include <QList>
#include <atomic>
#include <memory>

class CodeDatabase;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTableWidget;
class QTextEdit;

// Decodes a whole list of designations with one brand: pasted, typed or read from a text, CSV
// or Excel file; shows one row per designation with its explanations below, and exports the
// table as CSV or as an Excel workbook. Not modal: the main window stays usable beside it.
class BatchDecodeWindow : public QDialog
{
    Q_OBJECT
public:
    // `brandId` 0 means all brands.
    explicit BatchDecodeWindow(CodeDatabase& db, int brandId = 0, QWidget* parent = nullptr);
    ~BatchDecodeWindow() override;

    enum Column { ColDesignation, ColBrand, ColCodes, ColUnknown, ColBore, ColOutside, ColWidth, ColumnCount };
    // After the decoded columns while a brand is picked under "对应品牌": the designation there.
    static constexpr int ColEquivalent = ColumnCount;
    // Lines decoded between two looks at the event queue.
    static constexpr int Chunk = 50;

    void loadBrandList(int brandId);
    // Larger list files are refused: a list of designations is never this long.
    static constexpr qint64 MaxListFileSize = 20 * 1024 * 1024;
    // A longer list from a file is kept aside rather than laid out in the input field.
    static constexpr int MaxShownLines = 5000;
    // Reads a regular file of at most MaxListFileSize in the background into the input field;
    // the window stays responsive and Cancel stops the reading.
    void loadFile(const QString& fileName);
    void pasteDesignations();
    void openFile();
    // Decodes the lines of the input field; the window stays responsive and can be cancelled.
    void decodeAll();
    void cancelDecoding();
    void exportResults();
    // CSV or, for a name ending in .xlsx, an Excel workbook.
    void exportTo(const QString& fileName) const;
    // The decoded parts of a row, in a box as the query page lists them.
    void showParts(int row);

    const QList<Decoder::Decoding>& results() const { return m_results; }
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
    QTableWidget* tblResult() const { return m_tblResult; }
    QTextEdit* txtDetails() const { return m_txtDetails; }
    QLabel* lblStatus() const { return m_lblStatus; }

    // Closing the window stops a running list too.
    void reject() override;

signals:
    void progressed(int done, int total);
    // Bytes of a list file read so far; once with 0 before the reading starts.
    void readProgressed(qint64 done, qint64 total);

private:
    QComboBox* m_cbbBrand = nullptr;
    QComboBox* m_cbbTarget = nullptr;
    QPlainTextEdit* m_memInput = nullptr;
    QPushButton* m_btnPaste = nullptr;
    QPushButton* m_btnOpen = nullptr;
    QPushButton* m_btnDecode = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QPushButton* m_btnExport = nullptr;
    QProgressBar* m_pbProgress = nullptr;
    QTableWidget* m_tblResult = nullptr;
    QLabel* m_lblStatus = nullptr;
    QTextEdit* m_txtDetails = nullptr;
    CodeDatabase& m_db;
    void buildControls();
    void addRow(const Decoder::Decoding& decoding);
    void setRunning(bool running);
    void forgetFileList();
    void showDetails(int row);

    std::unique_ptr<Decoder::DesignationDecoder> m_decoder;
    QList<Decoder::Decoding> m_results;
    std::unique_ptr<Equivalents::EquivalentFinder> m_finder; // while a target brand is picked
    QList<Equivalents::Equivalent> m_equivalents;
    QStringList m_fileDesignations;
    bool m_running = false;
    bool m_cancelled = false;
    std::atomic_bool m_stopReading { false };
};
