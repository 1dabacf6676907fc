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

#include "data/protectedtext.h"

#include <array>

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

    QPushButton* btnOK() const { return m_btnOK; }
    QPushButton* btnCancel() const { return m_btnCancel; }
    QTabWidget* pages() const { return m_pages; }
    QWidget* basicSheet() const { return m_basicSheet; }
    QWidget* noteSheet() const { return m_noteSheet; }
    QLineEdit* edtSuffix() const { return m_edtSuffix; }
    QComboBox* cbbSuffixPosition() const { return m_cbbSuffixPosition; }
    QComboBox* cbbBrand() const { return m_cbbBrand; }
    QComboBox* cbbProductType() const { return m_cbbProductType; }
    QComboBox* cbbSuffixType() const { return m_cbbSuffixType; }
    QComboBox* cbbOrigin() const { return m_cbbOrigin; }
    QPlainTextEdit* mmoSuffixDescription() const { return m_mmoSuffixDescription; }
    QLineEdit* edtGuid() const { return m_edtGuid; }
    QToolButton* btnGenerate() const { return m_btnGenerate; }
    QPlainTextEdit* mmoNote() const { return m_mmoNote; }

    // "取消", Escape and the close button: asks first when typed changes would be lost.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QPushButton* m_btnOK = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QTabWidget* m_pages = nullptr;
    QWidget* m_basicSheet = nullptr;
    QWidget* m_noteSheet = nullptr;
    QLineEdit* m_edtSuffix = nullptr;
    QLabel* m_lblSuffix = nullptr;
    QLabel* m_lblSuffixPosition = nullptr;
    QComboBox* m_cbbSuffixPosition = nullptr;
    QLabel* m_lblBrand = nullptr;
    QComboBox* m_cbbBrand = nullptr;
    QLabel* m_lblProductType = nullptr;
    QComboBox* m_cbbProductType = nullptr;
    QLabel* m_lblSuffixType = nullptr;
    QComboBox* m_cbbSuffixType = nullptr;
    QLabel* m_lblOrigin = nullptr;
    QComboBox* m_cbbOrigin = nullptr;
    QLabel* m_lblSuffixDescription = nullptr;
    QPlainTextEdit* m_mmoSuffixDescription = nullptr;
    QLabel* m_lblGuid = nullptr;
    QLineEdit* m_edtGuid = nullptr;
    QToolButton* m_btnGenerate = nullptr;
    QPlainTextEdit* m_mmoNote = nullptr;
    CodeDatabase& m_db;
    void buildBasicPage();
    void buildNotePage();
    void setTabOrderOfFields();

    void loadReferenceLists();
    void activate();
    void generateGuid();
    void save();
    void cancel();

    bool checkInput();
    bool refuse(QWidget* field, const QString& message);
    enum class StoreResult { Stored, Vanished, ChangedElsewhere };
    StoreResult storeRecord();
    static QString updateSql();
    bool descriptionChanged() const;
    QString storedDescription() const;

    // The columns loadRecord reads after id_suffix, in its order.
    static constexpr std::array<const char*, 9> EditedColumns { "suffix_code", "descriptions", "id_brand", "position",
        "id_suffix_type", "id_product_type", "id_suffix_origin", "note", "image_guid" };

    EditMode m_mode = EditMode::Edit;
    qint64 m_recordId = 0;
    bool m_activated = false;
    // The explanation as loaded: its stored value, whether that opened as a protected text, and
    // the field's text right after loading.
    QString m_storedDescription;
    EditableDescription::State m_descriptionState = EditableDescription::NotProtected;
    QString m_shownDescription;
    QStringList m_loadedFields;
    // Every field as the user first saw it; empty until the dialog is shown.
    QStringList m_shownFields;
    QStringList fieldValues() const;
};
