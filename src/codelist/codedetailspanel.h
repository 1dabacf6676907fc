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

    // Reads the record by id_suffix and shows it with its explanation opened.
    void showRecord(qint64 idSuffix);
    // Shows a code as given, with `explanation` as the text below (its stored text is not read):
    // what a decoded designation says of a part that has no record. A `warning` (why the
    // decoding needs checking) stands above it in red.
    void showDetails(const CodeDetails& details, const QString& explanation, const QString& warning = QString());
    void setPanelsVisible(bool visible);
    // Words marked in every explanation shown from now on; empty for none.
    void setHighlight(const QString& words) { m_highlight = words; }

    QWidget* pnlLeft() const { return m_pnlLeft; }
    QWidget* pnlRight() const { return m_pnlRight; }
    QLineEdit* edtOrigin() const { return m_edtOrigin; }
    QLineEdit* edtSuffixCode() const { return m_edtSuffixCode; }
    QLineEdit* edtBrand() const { return m_edtBrand; }
    QLineEdit* edtProductType() const { return m_edtProductType; }
    QLineEdit* edtCodeType() const { return m_edtCodeType; }
    QTextEdit* explanation() const { return m_explanation; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_pnlLeft = nullptr;
    QWidget* m_pnlRight = nullptr;
    QLineEdit* m_edtOrigin = nullptr;
    QLineEdit* m_edtSuffixCode = nullptr;
    QLineEdit* m_edtBrand = nullptr;
    QLineEdit* m_edtProductType = nullptr;
    QLineEdit* m_edtCodeType = nullptr;
    QTextEdit* m_explanation = nullptr;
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
