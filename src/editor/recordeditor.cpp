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
    QList<QPair<QString, int>> items;
    auto stmt = db.connection().prepare(sql);
    while (stmt.step() == SqliteRowAvailable)
        items.append({ stmt.columnText(1), stmt.columnInt(0) });
    fillPickList(box, std::move(items));
}

void selectById(QComboBox* box, int id)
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

    RzPageControl1 = new EditorPages(this);
    RzPageControl1->setObjectName(QStringLiteral("RzPageControl1"));
    RzPageControl1->setGeometry(0, 0, 599, 481);
    buildBasicPage();
    buildNotePage();
    RzPageControl1->setCurrentWidget(TabSheet1);

    btnOK = new QPushButton(QStringLiteral("确定(&O)"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnOK->setGeometry(413, 487, 75, 26);
    btnCancel = new QPushButton(QStringLiteral("取消(&C)"), this);
    btnCancel->setObjectName(QStringLiteral("btnCancel"));
    btnCancel->setGeometry(497, 487, 75, 26);
    // Neither is a default button: Enter in the code field must not store a half-filled record.
    for (QPushButton* button : { btnOK, btnCancel }) {
        button->setAutoDefault(false);
        button->setDefault(false);
    }
    connect(btnOK, &QPushButton::clicked, this, guarded(this, &RecordEditor::btnOKClick));
    connect(btnCancel, &QPushButton::clicked, this, guarded(this, &RecordEditor::btnCancelClick));
    connect(btnGenerate, &QToolButton::clicked, this, guarded(this, &RecordEditor::generateGuid));

    setTabOrderOfFields();
    FormCreate();
}

void RecordEditor::buildBasicPage()
{
    TabSheet1 = new QWidget();
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    RzPageControl1->addTab(TabSheet1, QStringLiteral("基本信息"));

    const auto label
        = [this](QLabel*& target, const char* name, const QString& text, int left, int top, QWidget* buddy) {
              target = new QLabel(text, TabSheet1);
              target->setObjectName(QLatin1String(name));
              target->adjustSize();
              target->move(left, top);
              target->setBuddy(buddy);
          };
    const auto combo = [this](QComboBox*& target, const char* name, const QRect& geometry) {
        target = new QComboBox(TabSheet1);
        target->setObjectName(QLatin1String(name));
        target->setEditable(false);
        target->setGeometry(geometry);
    };

    edtSuffix = new QLineEdit(TabSheet1);
    edtSuffix->setObjectName(QStringLiteral("edtSuffix"));
    edtSuffix->setGeometry(80, 16, 120, 21);
    // The edit's own label sits at its left, three pixels off, centred on its height.
    label(lblSuffix, "lblSuffix", QStringLiteral("代        码："), 0, 0, edtSuffix);
    lblSuffix->move(80 - 3 - lblSuffix->width(), 16 + (21 - lblSuffix->height()) / 2);

    combo(cbbSuffixPosition, "cbbSuffixPosition", { 282, 16, 120, 22 });
    cbbSuffixPosition->addItems({ QStringLiteral("前缀"), QStringLiteral("后缀"), QStringLiteral("未知") });
    cbbSuffixPosition->setCurrentIndex(-1);
    label(lblSuffixPosition, "lblSuffixPosition", QStringLiteral("代码位置："), 220, 19, cbbSuffixPosition);
    combo(cbbBrand, "cbbBrand", { 461, 16, 120, 22 });
    label(lblBrand, "lblBrand", QStringLiteral("品牌："), 425, 19, cbbBrand);
    combo(cbbProductType, "cbbProductType", { 81, 43, 500, 22 });
    label(lblProductType, "lblProductType", QStringLiteral("产品类型："), 16, 46, cbbProductType);
    combo(cbbSuffixType, "cbbSuffixType", { 80, 69, 500, 22 });
    label(lblSuffixType, "lblSuffixType", QStringLiteral("代码分类："), 16, 73, cbbSuffixType);
    combo(cbbOrigin, "cbbOrigin", { 80, 96, 500, 22 });
    label(lblOrigin, "lblOrigin", QStringLiteral("资料来源："), 16, 99, cbbOrigin);

    mmoSuffixDescription = new QPlainTextEdit(TabSheet1);
    mmoSuffixDescription->setObjectName(QStringLiteral("mmoSuffixDescription"));
    mmoSuffixDescription->setGeometry(80, 124, 500, 290);
    mmoSuffixDescription->setTabChangesFocus(true);
    label(lblSuffixDescription, "lblSuffixDescription", QStringLiteral("代码说明："), 16, 124, mmoSuffixDescription);

    edtGuid = new QLineEdit(TabSheet1);
    edtGuid->setObjectName(QStringLiteral("edtGuid"));
    edtGuid->setGeometry(80, 420, 420, 21);
    label(lblGuid, "lblGuid", QStringLiteral("图片GUID："), 16, 423, edtGuid);

    btnGenerate = new QToolButton(TabSheet1);
    btnGenerate->setObjectName(QStringLiteral("btnGenerate"));
    btnGenerate->setText(QStringLiteral("生成GUID"));
    btnGenerate->setGeometry(505, 419, 76, 22);
    btnGenerate->setAutoRaise(true);
    btnGenerate->setFocusPolicy(Qt::NoFocus); // a speed button: clicked, never tabbed to
    btnGenerate->setEnabled(false);
}

void RecordEditor::buildNotePage()
{
    TabSheet2 = new QWidget();
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    RzPageControl1->addTab(TabSheet2, QStringLiteral("备    注"));
    mmoNote = new QPlainTextEdit(TabSheet2);
    mmoNote->setObjectName(QStringLiteral("mmoNote"));
    mmoNote->setGeometry(8, 7, 580, 434);
    mmoNote->setTabChangesFocus(true);
}

void RecordEditor::setTabOrderOfFields()
{
    const QList<QWidget*> order { edtSuffix, cbbSuffixPosition, cbbBrand, cbbProductType, cbbSuffixType, cbbOrigin,
        mmoSuffixDescription, edtGuid, btnOK, btnCancel };
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order.at(i - 1), order.at(i));
}

void RecordEditor::FormCreate()
{
    fillReferenceList(m_db, cbbBrand, QStringLiteral("SELECT id_brand, brand FROM t_brands ;"));
    fillReferenceList(m_db, cbbProductType, QStringLiteral("SELECT id_product_type, product_type FROM \"t_product_type\" "));
    fillReferenceList(m_db, cbbSuffixType, QStringLiteral("SELECT id_suffix_type, suffix_type FROM \"t_suffix_type\" "));
    fillReferenceList(m_db, cbbOrigin, QStringLiteral("SELECT id_suffix_origin, suffix_origin FROM \"t_suffix_origin\" "));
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
    edtSuffix->setFocus();
}

void RecordEditor::loadRecord(const SqliteStatement& row)
{
    edtSuffix->setText(row.columnText(1));
    m_storedDescription = row.columnText(2);
    const EditableDescription opened = openDescriptionForEdit(m_storedDescription);
    m_descriptionWasProtected = opened.wasProtected;
    mmoSuffixDescription->setPlainText(opened.text);
    m_shownDescription = mmoSuffixDescription->toPlainText();
    selectById(cbbBrand, row.columnInt(3));
    cbbSuffixPosition->setCurrentIndex(cbbSuffixPosition->findText(row.columnText(4)));
    selectById(cbbSuffixType, row.columnInt(5));
    selectById(cbbProductType, row.columnInt(6));
    selectById(cbbOrigin, row.columnInt(7));
    mmoNote->setPlainText(row.columnText(8));
    edtGuid->setText(row.columnText(9));
}

void RecordEditor::generateGuid()
{
    edtGuid->setText(CodeDatabase::newGuid());
}

void RecordEditor::btnCancelClick()
{
    reject();
}

void RecordEditor::btnOKClick()
{
    if (!checkInput())
        return;
    if (!storeRecord()) {
        Dialogs::warning(this, Caption, QStringLiteral("该记录已不存在，无法保存。"));
        return;
    }
    accept();
}

bool RecordEditor::checkInput()
{
    if (trimControls(edtSuffix->text()).isEmpty())
        return refuse(edtSuffix, QStringLiteral("您没有填写“代码”。"));
    const struct
    {
        QComboBox* box;
        const char16_t* message;
    } choices[] = {
        { cbbSuffixPosition, u"您没有选择“代码位置”。" },
        { cbbBrand, u"您没有选择“品牌”。" },
        { cbbProductType, u"您没有选择“产品类型”。" },
        { cbbSuffixType, u"您没有选择“代码分类”。" },
        { cbbOrigin, u"您没有选择“资料来源”。" },
    };
    for (const auto& choice : choices) {
        if (choice.box->currentIndex() < 0)
            return refuse(choice.box, QString::fromUtf16(choice.message));
    }
    if (trimControls(mmoSuffixDescription->toPlainText()).isEmpty())
        return refuse(mmoSuffixDescription, QStringLiteral("您没有填写“代码意义”。"));
    return true;
}

// Shows the message, then puts the user on the field it names, with a list dropped down.
bool RecordEditor::refuse(QWidget* field, const QString& message)
{
    Dialogs::message(this, { QMessageBox::Warning, Caption, message, QMessageBox::Ok, QMessageBox::Ok });
    // Every checked field is on the first page; the user may be looking at the note.
    RzPageControl1->setCurrentWidget(TabSheet1);
    field->setFocus();
    if (auto* box = qobject_cast<QComboBox*>(field))
        box->showPopup();
    return false;
}

// An explanation left as it was keeps its stored form, so saving never rewrites it; anything
// else is stored protected, the form the details panel opens.
QString RecordEditor::storedDescription() const
{
    if (m_descriptionWasProtected && mmoSuffixDescription->toPlainText() == m_shownDescription)
        return m_storedDescription;
    return encryptDescription(trimControls(memoText(mmoSuffixDescription)));
}

bool RecordEditor::storeRecord()
{
    const bool editing = m_mode == EditMode::Edit;
    const QString sql = editing
        ? QStringLiteral("UPDATE  t_suffixs SET suffix_code = :suffix_code, descriptions = :descriptions,id_brand = "
                         ":id_brand, position = :position, id_suffix_type = :id_suffix_type,id_product_type = "
                         ":id_product_type, id_suffix_origin = :id_suffix_origin, note = :note, update_time = "
                         "CURRENT_TIMESTAMP , image_guid = :image_guid WHERE id_suffix = :id_suffix ")
        : QStringLiteral("INSERT INTO t_suffixs (suffix_code, descriptions, id_brand, position, id_suffix_type, "
                         "id_product_type, id_suffix_origin, note, image_guid) VALUES (:suffix_code, :descriptions, "
                         ":id_brand, :position, :id_suffix_type, :id_product_type, :id_suffix_origin, :note, "
                         ":image_guid)");
    const QString descriptions = storedDescription();
    auto stmt = m_db.connection().prepare(sql);
    stmt.bindText(1, trimControls(edtSuffix->text()));
    stmt.bindText(2, descriptions);
    stmt.bindInt(3, cbbBrand->currentData().toInt());
    stmt.bindText(4, cbbSuffixPosition->currentText());
    stmt.bindInt(5, cbbSuffixType->currentData().toInt());
    stmt.bindInt(6, cbbProductType->currentData().toInt());
    stmt.bindInt(7, cbbOrigin->currentData().toInt());
    stmt.bindText(8, memoText(mmoNote));
    stmt.bindText(9, edtGuid->text());
    if (editing)
        stmt.bindInt64(10, m_recordId);
    stmt.step();
    return !editing || m_db.connection().changes() > 0;
}
