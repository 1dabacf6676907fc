#pragma once

// Callers reach the controls directly, so their classes come with this header.
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

class CodeDatabase;
class SqliteStatement;

enum class EditMode { Edit = 0, Insert = 1 };

// The dialog that creates a code record or changes one. The caller sets the caption and the
// state, fills an edited record with loadRecord, shows it through Dialogs::execModal and frees it.
// The result is Accepted once the record is stored.
class RecordEditor : public QDialog
{
    Q_OBJECT
public:
    explicit RecordEditor(CodeDatabase& db, QWidget* parent = nullptr);

    EditMode mode() const { return m_mode; }
    void setMode(EditMode state) { m_mode = state; }
    qint64 recordId() const { return m_recordId; }
    void setRecordId(qint64 id) { m_recordId = id; }

    // Columns in order: id_suffix, suffix_code, descriptions, id_brand, position, id_suffix_type,
    // id_product_type, id_suffix_origin, note, image_guid. The explanation shows as words when it
    // is a protected text that opens cleanly, otherwise as stored.
    void loadRecord(const SqliteStatement& row);

    QPushButton* btnOK = nullptr;
    QPushButton* btnCancel = nullptr;
    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QLineEdit* edtSuffix = nullptr;
    QLabel* lblSuffix = nullptr;
    QLabel* lblSuffixPosition = nullptr;
    QComboBox* cbbSuffixPosition = nullptr;
    QLabel* lblBrand = nullptr;
    QComboBox* cbbBrand = nullptr;
    QLabel* lblProductType = nullptr;
    QComboBox* cbbProductType = nullptr;
    QLabel* lblSuffixType = nullptr;
    QComboBox* cbbSuffixType = nullptr;
    QLabel* lblOrigin = nullptr;
    QComboBox* cbbOrigin = nullptr;
    QLabel* lblSuffixDescription = nullptr;
    QPlainTextEdit* mmoSuffixDescription = nullptr;
    QLabel* lblGuid = nullptr;
    QLineEdit* edtGuid = nullptr;
    QToolButton* btnGenerate = nullptr;
    QPlainTextEdit* mmoNote = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    CodeDatabase& m_db;
    void buildBasicPage();
    void buildNotePage();
    void setTabOrderOfFields();

    void FormCreate();
    void activate();
    void generateGuid();
    void btnOKClick();
    void btnCancelClick();

    bool checkInput();
    bool refuse(QWidget* field, const QString& message);
    // False when an edited record no longer exists.
    bool storeRecord();
    QString storedDescription() const;

    EditMode m_mode = EditMode::Edit;
    qint64 m_recordId = 0;
    bool m_activated = false;
    // The explanation as loaded: its stored value, whether that opened as a protected text, and
    // the field's text right after loading.
    QString m_storedDescription;
    bool m_descriptionWasProtected = false;
    QString m_shownDescription;
};
