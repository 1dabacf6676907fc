#pragma once

#include "codelistconfig.h"

#include <QWidget>

class CodeDatabase;
class QLabel;
class QLineEdit;
class QTextEdit;

// One code as the details panel shows it; the explanation still protected.
struct CodeDetails
{
    QString code;
    QString position;
    QString brand;
    QString suffixType;
    QString productType;
    QString origin;
    QString storedExplanation;
};

// Reads a code with the names of its brand, category, bearing type and source.
CodeDetails readCodeDetails(CodeDatabase& db, qint64 idSuffix);

// The details panel below a code list: the selected code read afresh from the database, with
// its explanation opened. A label panel at the left, the fields and the explanation beside it.
class CodeDetailsPanel : public QWidget
{
    Q_OBJECT
public:
    explicit CodeDetailsPanel(CodeDatabase& db, const CodeListConfig& config, QWidget* parent = nullptr);

    // Reads the record by id_suffix with this panel's statement and fills every field.
    void showRecord(qint64 idSuffix);
    void setPanelsVisible(bool visible);
    // Words marked in every explanation shown from now on; empty for none.
    void setHighlight(const QString& words) { m_highlight = words; }

    QWidget* pnlLeft = nullptr;
    QWidget* pnlRight = nullptr;
    QLineEdit* edtOrigin = nullptr;
    QLineEdit* edtSuffixCode = nullptr;
    QLineEdit* edtBrand = nullptr;
    QLineEdit* edtProductType = nullptr;
    QLineEdit* edtCodeType = nullptr;
    QTextEdit* explanation = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    CodeDatabase& m_db;
    void buildLabelPanel();
    void buildFieldPanel();
    QLineEdit* addField(
        QWidget* strip, const QString& name, const QRect& geometry, const QFont& font, const QColor& color);

    // The source line and the brand follow the right edge of a panel wider than the default.
    void fitFieldsToWidth();

    CodeListConfig m_config;
    QString m_highlight;
    QWidget* m_strip = nullptr;
    QLabel* m_brandCaption = nullptr;
};
