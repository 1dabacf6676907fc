#pragma once

#include <QWidget>

class CodeDatabase;
class QCheckBox;
class QFrame;
class QLabel;
class QTabWidget;
class QToolButton;
class ReferenceListView;
struct ReferenceListConfig;

// The settings page: three behaviour flags, stored the moment they change, and the four
// reference lists with the number of codes that use each entry.
class SettingsPage : public QWidget
{
    Q_OBJECT
public:
    explicit SettingsPage(CodeDatabase& db, QWidget* parent = nullptr);

    // The settings key a check box stands for; the user never sees it.
    static constexpr const char* SettingsKey = "settingsKey";

    QTabWidget* pages() const { return m_pages; }
    QWidget* generalSheet() const { return m_generalSheet; }
    QWidget* brandSheet() const { return m_brandSheet; }
    QWidget* bearingTypeSheet() const { return m_bearingTypeSheet; }
    QWidget* categorySheet() const { return m_categorySheet; }
    QWidget* sourceSheet() const { return m_sourceSheet; }
    QLabel* ageHint() const { return m_ageHint; }
    ReferenceListView* brandList() const { return m_brandList; }
    ReferenceListView* bearingTypeList() const { return m_bearingTypeList; }
    ReferenceListView* codeCategoryList() const { return m_codeCategoryList; }
    ReferenceListView* codeSourceList() const { return m_codeSourceList; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QTabWidget* m_pages = nullptr;
    QWidget* m_generalSheet = nullptr;
    QWidget* m_brandSheet = nullptr;
    QWidget* m_bearingTypeSheet = nullptr;
    QWidget* m_categorySheet = nullptr;
    QWidget* m_sourceSheet = nullptr;
    QCheckBox* m_chkPromptBeforeExit = nullptr;
    QCheckBox* m_chkOpenQueryFormFirst = nullptr;
    QCheckBox* m_chkDatabaseUpdate = nullptr;
    QLabel* m_ageHint = nullptr;
    ReferenceListView* m_brandList = nullptr;
    ReferenceListView* m_bearingTypeList = nullptr;
    ReferenceListView* m_codeCategoryList = nullptr;
    ReferenceListView* m_codeSourceList = nullptr;
    CodeDatabase& m_db;
    struct Sheet
    {
        QWidget* sheet;
        QFrame* panel;
    };
    Sheet addSheet(const QString& name, const QString& caption, const QString& picture, const QString& heading,
        const QString& headingName, int number);
    void buildGeneralTab();
    ReferenceListView* buildListTab(const ReferenceListConfig& config, const QString& picture, int number, QWidget*& sheet);
    using Command = void (*)(QWidget* owner, ReferenceListView* list);
    void addCommandButton(QWidget* sheet, const QString& name, const QString& hint, int left, int icon, Command command,
        ReferenceListView* list);
    void loadSettings();
    void showGeneralTab();
    // The click of any of the three boxes: stores the box's state under its key.
    void settingToggled(QCheckBox* sender);

    // Hidden when the page is made: the reference lists are read-only for the user.
    QList<QWidget*> m_commandControls;
    QList<QPair<QWidget*, ReferenceListView*>> m_listSheets;
};
