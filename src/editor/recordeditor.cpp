#include "recordeditor.h"

#include "data/codedatabase.h"
#include "data/protectedtext.h"
#include "ui/dialogs.h"
#include "ui/fonts.h"
#include "ui/guard.h"
#include "ui/picklist.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QStyleOptionTab>
#include <QStylePainter>
#include <QTabBar>
#include <QTabWidget>
#include <QToolButton>

#include <utility>

namespace {

const QString Caption = QStringLiteral("提示");

const QString InsertSql = QStringLiteral(
    "INSERT INTO t_suffixs (suffix_code, descriptions, id_brand, position, id_suffix_type, "
    "id_product_type, id_suffix_origin, note, image_guid) VALUES (:suffix_code, :descriptions, "
    ":id_brand, :position, :id_suffix_type, :id_product_type, :id_suffix_origin, :note, "
    ":image_guid)");

// Fixed 80 × 24 tabs; the current one in bold.
class EditorTabBar : public QTabBar
{
public:
    using QTabBar::QTabBar;

protected:
    QSize tabSizeHint(int) const override { return { 80, 24 }; }
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        for (int i = 0; i < count(); ++i) {
            QStyleOptionTab option;
            initStyleOption(&option, i);
            painter.drawControl(QStyle::CE_TabBarTabShape, option);
            QFont font = this->font();
            font.setBold(i == currentIndex());
            painter.setFont(font);
            painter.drawControl(QStyle::CE_TabBarTabLabel, option);
        }
    }
};

class EditorPages : public QTabWidget
{
public:
    explicit EditorPages(QWidget* parent)
        : QTabWidget(parent)
    {
        setTabBar(new EditorTabBar(this));
        tabBar()->setFocusPolicy(Qt::NoFocus);
    }
};

// A memo's text as stored: its lines joined by CR LF.
QString memoText(const QPlainTextEdit* memo)
{
    return memo->toPlainText().replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
}

// The rows of a reference table as (name, id) items, sorted by name the way the user's locale
// sorts, case-insensitively; equal names keep their order.
void fillReferenceList(CodeDatabase& db, QComboBox* box, const QString& sql)
{
    box->clear();
    QList<QPair<QString, qint64>> items;
    auto stmt = db.connection().prepare(sql);
    while (stmt.step() == SqliteRowAvailable)
        items.append({ stmt.columnText(1), stmt.columnInt64(0) });
    fillPickList(box, std::move(items));
}

// Every brand, in the same order.
void fillBrandList(CodeDatabase& db, QComboBox* box)
{
    QList<QPair<QString, qint64>> items;
    for (const BrandEntry& brand : db.brands())
        items.append({ brand.name, brand.id });
    fillPickList(box, std::move(items));
}

// Where a field holds a control character other than TAB and the line breaks, or -1. A NUL
// or an escape typed or pasted in would be stored and shown back as something else.
qsizetype firstControlCharacter(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c.category() == QChar::Other_Control && c != u'\t' && c != u'\n' && c != u'\r')
            return i;
    }
    return -1;
}

void selectById(QComboBox* box, qint64 id)
{
    box->setCurrentIndex(box->findData(id));
}

} // namespace

RecordEditor::RecordEditor(CodeDatabase& db, QWidget* parent)
    : QDialog(parent)
    , m_db(db)
{
    setObjectName(QStringLiteral("frmEditSuffix"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint
        | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFixedSize(599, 521);
    setFont(Fonts::make(Fonts::Tahoma, 11));

    m_pages = new EditorPages(this);
    m_pages->setObjectName(QStringLiteral("RzPageControl1"));
    m_pages->setGeometry(0, 0, 599, 481);
    buildBasicPage();
    buildNotePage();
    m_pages->setCurrentWidget(m_basicSheet);

    m_btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    m_btnOK->setObjectName(QStringLiteral("btnOK"));
    m_btnOK->setGeometry(413, 487, 75, 26);
    m_btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
    m_btnCancel->setGeometry(497, 487, 75, 26);
    // Neither is a default button: Enter in the code field must not store a half-filled record.
    for (QPushButton* button : { m_btnOK, m_btnCancel }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(m_btnOK, &QPushButton::clicked, this, guarded(this, &RecordEditor::save));
    connect(m_btnCancel, &QPushButton::clicked, this, guarded(this, &RecordEditor::cancel));
    connect(m_btnGenerate, &QToolButton::clicked, this, guarded(this, &RecordEditor::generateGuid));

    setTabOrderOfFields();
    loadReferenceLists();
}

void RecordEditor::buildBasicPage()
{
    m_basicSheet = new QWidget();
    m_basicSheet->setObjectName(QStringLiteral("TabSheet1"));
    m_pages->addTab(m_basicSheet, QStringLiteral("基本信息"));

    const auto label
        = [this](QLabel*& target, const char* name, const QString& text, int left, int top, QWidget* buddy) {
              target = new QLabel(text, m_basicSheet);
              target->setObjectName(QLatin1String(name));
              target->adjustSize();
              target->move(left, top);
              target->setBuddy(buddy);
          };
    const auto combo = [this](QComboBox*& target, const char* name, const QRect& geometry) {
        target = new QComboBox(m_basicSheet);
        target->setObjectName(QLatin1String(name));
        target->setEditable(false);
        target->setGeometry(geometry);
    };

    m_edtSuffix = new QLineEdit(m_basicSheet);
    m_edtSuffix->setObjectName(QStringLiteral("edtSuffix"));
    m_edtSuffix->setGeometry(80, 16, 120, 21);
    // The edit's own label sits at its left, three pixels off, centred on its height.
    label(m_lblSuffix, "lblSuffix", QStringLiteral("代        码："), 0, 0, m_edtSuffix);
    m_lblSuffix->move(80 - 3 - m_lblSuffix->width(), 16 + (21 - m_lblSuffix->height()) / 2);

    combo(m_cbbSuffixPosition, "cbbSuffixPosition", { 282, 16, 120, 22 });
    m_cbbSuffixPosition->addItems({ QStringLiteral("前缀"), QStringLiteral("后缀"), QStringLiteral("未知") });
    m_cbbSuffixPosition->setCurrentIndex(-1);
    label(m_lblSuffixPosition, "lblSuffixPosition", QStringLiteral("代码位置："), 220, 19, m_cbbSuffixPosition);
    combo(m_cbbBrand, "cbbBrand", { 461, 16, 120, 22 });
    label(m_lblBrand, "lblBrand", QStringLiteral("品牌："), 425, 19, m_cbbBrand);
    combo(m_cbbProductType, "cbbProductType", { 81, 43, 500, 22 });
    label(m_lblProductType, "lblProductType", QStringLiteral("产品类型："), 16, 46, m_cbbProductType);
    combo(m_cbbSuffixType, "cbbSuffixType", { 80, 69, 500, 22 });
    label(m_lblSuffixType, "lblSuffixType", QStringLiteral("代码分类："), 16, 73, m_cbbSuffixType);
    combo(m_cbbOrigin, "cbbOrigin", { 80, 96, 500, 22 });
    label(m_lblOrigin, "lblOrigin", QStringLiteral("资料来源："), 16, 99, m_cbbOrigin);

    m_mmoSuffixDescription = new QPlainTextEdit(m_basicSheet);
    m_mmoSuffixDescription->setObjectName(QStringLiteral("mmoSuffixDescription"));
    m_mmoSuffixDescription->setGeometry(80, 124, 500, 290);
    m_mmoSuffixDescription->setTabChangesFocus(true);
    label(m_lblSuffixDescription, "lblSuffixDescription", QStringLiteral("代码说明："), 16, 124, m_mmoSuffixDescription);

    m_edtGuid = new QLineEdit(m_basicSheet);
    m_edtGuid->setObjectName(QStringLiteral("edtGuid"));
    m_edtGuid->setGeometry(80, 420, 420, 21);
    label(m_lblGuid, "lblGuid", QStringLiteral("图片GUID："), 16, 423, m_edtGuid);

    m_btnGenerate = new QToolButton(m_basicSheet);
    m_btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    m_btnGenerate->setText(QStringLiteral("生成GUID"));
    m_btnGenerate->setGeometry(505, 419, 76, 22);
    m_btnGenerate->setAutoRaise(true);
    m_btnGenerate->setFocusPolicy(Qt::NoFocus); // a speed button: clicked, never tabbed to
    m_btnGenerate->setEnabled(false);
}

void RecordEditor::buildNotePage()
{
    m_noteSheet = new QWidget();
    m_noteSheet->setObjectName(QStringLiteral("TabSheet2"));
    m_pages->addTab(m_noteSheet, QStringLiteral("备    注"));
    m_mmoNote = new QPlainTextEdit(m_noteSheet);
    m_mmoNote->setObjectName(QStringLiteral("mmoNote"));
    m_mmoNote->setGeometry(8, 7, 580, 434);
    m_mmoNote->setTabChangesFocus(true);
}

void RecordEditor::setTabOrderOfFields()
{
    const QList<QWidget*> order { m_edtSuffix, m_cbbSuffixPosition, m_cbbBrand, m_cbbProductType, m_cbbSuffixType, m_cbbOrigin,
        m_mmoSuffixDescription, m_edtGuid, m_btnOK, m_btnCancel };
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void RecordEditor::loadReferenceLists()
{
    fillBrandList(m_db, m_cbbBrand);
    fillReferenceList(m_db, m_cbbProductType, QStringLiteral("SELECT id_product_type, product_type FROM \"t_product_type\" "));
    fillReferenceList(m_db, m_cbbSuffixType, QStringLiteral("SELECT id_suffix_type, suffix_type FROM \"t_suffix_type\" "));
    fillReferenceList(m_db, m_cbbOrigin, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM \"t_suffix_origin\" "));
}

void RecordEditor::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_activated) {
        m_activated = true;
        activate();
    }
}

// Only on the first showing: coming back from a check's message box must leave the focus on
// the field that message named.
void RecordEditor::activate()
{
    m_edtSuffix->setFocus();
    m_shownFields = fieldValues();
}

QStringList RecordEditor::fieldValues() const
{
    return { m_edtSuffix->text(), m_cbbSuffixPosition->currentText(), m_cbbBrand->currentText(),
        m_cbbProductType->currentText(), m_cbbSuffixType->currentText(), m_cbbOrigin->currentText(),
        m_mmoSuffixDescription->toPlainText(), m_edtGuid->text(), m_mmoNote->toPlainText() };
}

void RecordEditor::reject()
{
    if (!m_shownFields.isEmpty() && fieldValues() != m_shownFields
        && !Dialogs::confirm(this, QMessageBox::Question, Caption, QStringLiteral("记录已修改，确定放弃所做的修改吗？")))
        return;
    QDialog::reject();
}

void RecordEditor::loadRecord(const SqliteStatement& row)
{
    m_edtSuffix->setText(row.columnText(1));
    m_storedDescription = row.columnText(2);
    const EditableDescription opened = openDescriptionForEdit(m_storedDescription, m_db.keys());
    m_descriptionState = opened.state;
    m_mmoSuffixDescription->setPlainText(opened.text);
    m_shownDescription = m_mmoSuffixDescription->toPlainText();
    selectById(m_cbbBrand, row.columnInt64(3));
    m_cbbSuffixPosition->setCurrentIndex(m_cbbSuffixPosition->findText(row.columnText(4)));
    selectById(m_cbbSuffixType, row.columnInt64(5));
    selectById(m_cbbProductType, row.columnInt64(6));
    selectById(m_cbbOrigin, row.columnInt64(7));
    m_mmoNote->setPlainText(row.columnText(8));
    m_edtGuid->setText(row.columnText(9));
    // What the record held when it was opened: a save goes through only while it still does.
    m_loadedFields.clear();
    for (int column = 1; column <= int(EditedColumns.size()); ++column)
        m_loadedFields << row.columnText(column);
}

void RecordEditor::generateGuid()
{
    m_edtGuid->setText(CodeDatabase::newGuid());
}

void RecordEditor::cancel()
{
    reject();
}

void RecordEditor::save()
{
    if (!checkInput())
        return;
    if (descriptionChanged() && m_descriptionState == EditableDescription::Unreadable) {
        Dialogs::warning(this, Caption, QStringLiteral("说明无法解密，未保存，以免覆盖原文"));
        return;
    }
    switch (storeRecord()) {
    case StoreResult::Stored:
        accept();
        return;
    case StoreResult::Vanished:
        Dialogs::warning(this, Caption, QStringLiteral("该记录已不存在，无法保存。"));
        return;
    case StoreResult::ChangedElsewhere:
        Dialogs::warning(this, Caption, QStringLiteral("该记录已被其他程序修改，请重新打开后再保存。"));
        return;
    }
}

bool RecordEditor::checkInput()
{
    if (trimControls(m_edtSuffix->text()).isEmpty())
        return refuse(m_edtSuffix, QStringLiteral("您没有填写“代码”。"));
    const struct
    {
        QComboBox* box;
        const char16_t* message;
    } choices[] = {
        { m_cbbSuffixPosition, u"您没有选择“代码位置”。" },
        { m_cbbBrand, u"您没有选择“品牌”。" },
        { m_cbbProductType, u"您没有选择“产品类型”。" },
        { m_cbbSuffixType, u"您没有选择“代码分类”。" },
        { m_cbbOrigin, u"您没有选择“资料来源”。" },
    };
    for (const auto& choice : choices) {
        if (choice.box->currentIndex() < 0)
            return refuse(choice.box, QString::fromUtf16(choice.message));
    }
    if (trimControls(m_mmoSuffixDescription->toPlainText()).isEmpty())
        return refuse(m_mmoSuffixDescription, QStringLiteral("您没有填写“代码意义”。"));
    const struct
    {
        QWidget* field;
        QString text;
        const char16_t* name;
    } texts[] = {
        { m_edtSuffix, m_edtSuffix->text(), u"代码" },
        { m_mmoSuffixDescription, m_mmoSuffixDescription->toPlainText(), u"代码说明" },
        { m_edtGuid, m_edtGuid->text(), u"图片GUID" },
        { m_mmoNote, m_mmoNote->toPlainText(), u"备注" },
    };
    for (const auto& entry : texts) {
        const qsizetype at = firstControlCharacter(entry.text);
        if (at >= 0)
            return refuse(entry.field,
                QStringLiteral("“%1”中第 %2 个字符是不可见的控制字符（U+%3），请删除后再保存。")
                    .arg(QString::fromUtf16(entry.name))
                    .arg(at + 1)
                    .arg(QString::number(entry.text[at].unicode(), 16).toUpper().rightJustified(4, u'0')));
    }
    return true;
}

// Shows the message, then puts the user on the field it names, with a list dropped down.
bool RecordEditor::refuse(QWidget* field, const QString& message)
{
    Dialogs::message(this, { QMessageBox::Warning, Caption, message, QMessageBox::Ok, QMessageBox::Ok });
    // The user may be looking at the other page than the field's.
    m_pages->setCurrentWidget(m_noteSheet->isAncestorOf(field) ? m_noteSheet : m_basicSheet);
    field->setFocus();
    if (auto* box = qobject_cast<QComboBox*>(field))
        box->showPopup();
    return false;
}

bool RecordEditor::descriptionChanged() const
{
    return m_mmoSuffixDescription->toPlainText() != m_shownDescription;
}

// An explanation left as it was keeps its stored form, whatever that is, so saving never
// rewrites it; a changed one is stored protected, the form the details panel opens.
QString RecordEditor::storedDescription() const
{
    if (m_mode == EditMode::Edit && !descriptionChanged())
        return m_storedDescription;
    return encryptDescription(trimControls(memoText(m_mmoSuffixDescription)), m_db.keys());
}

RecordEditor::StoreResult RecordEditor::storeRecord()
{
    const bool editing = m_mode == EditMode::Edit;
    const QString descriptions = storedDescription();
    auto stmt = m_db.connection().prepare(editing ? updateSql() : InsertSql);
    stmt.bindText(1, trimControls(m_edtSuffix->text()));
    stmt.bindText(2, descriptions);
    stmt.bindInt64(3, m_cbbBrand->currentData().toLongLong());
    stmt.bindText(4, m_cbbSuffixPosition->currentText());
    stmt.bindInt64(5, m_cbbSuffixType->currentData().toLongLong());
    stmt.bindInt64(6, m_cbbProductType->currentData().toLongLong());
    stmt.bindInt64(7, m_cbbOrigin->currentData().toLongLong());
    stmt.bindText(8, memoText(m_mmoNote));
    stmt.bindText(9, m_edtGuid->text());
    if (!editing) {
        stmt.step();
        return StoreResult::Stored;
    }
    stmt.bindInt64(10, m_recordId);
    // The row is changed only if it still holds what was loaded: another program's save
    // in the meantime is not overwritten unseen.
    for (int k = 0; k < int(EditedColumns.size()); ++k)
        stmt.bindText(11 + k, m_loadedFields.value(k));
    stmt.step();
    if (m_db.connection().changes() > 0)
        return StoreResult::Stored;
    auto exists = m_db.connection().prepare(QStringLiteral("SELECT COUNT(*) FROM t_suffixs WHERE id_suffix = ?"));
    exists.bindInt64(1, m_recordId);
    exists.step();
    return exists.columnInt64(0) > 0 && !m_loadedFields.isEmpty() ? StoreResult::ChangedElsewhere
                                                                  : StoreResult::Vanished;
}

QString RecordEditor::updateSql()
{
    QString sql = QStringLiteral(
        "UPDATE  t_suffixs SET suffix_code = :suffix_code, descriptions = :descriptions,id_brand = "
        ":id_brand, position = :position, id_suffix_type = :id_suffix_type,id_product_type = "
        ":id_product_type, id_suffix_origin = :id_suffix_origin, note = :note, update_time = "
        "CURRENT_TIMESTAMP , image_guid = :image_guid WHERE id_suffix = :id_suffix ");
    // Compared as the editor read them: as text, a missing value as the empty text.
    for (const char* column : EditedColumns)
        sql += QStringLiteral("AND IFNULL(CAST(%1 AS TEXT), '') = ? ").arg(QLatin1String(column));
    return sql;
}
