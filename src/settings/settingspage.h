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

    QTabWidget* RzPageControl1 = nullptr;
    QWidget* TabSheet1 = nullptr;
    QWidget* TabSheet2 = nullptr;
    QWidget* TabSheet3 = nullptr;
    QWidget* TabSheet4 = nullptr;
    QWidget* TabSheet5 = nullptr;
    QCheckBox* chkPromptBeforeExit = nullptr;
    QCheckBox* chkOpenQueryFormFirst = nullptr;
    QCheckBox* chkDatabaseUpdate = nullptr;
    QLabel* lbl2 = nullptr;
    ReferenceListView* VSTBrand = nullptr;
    ReferenceListView* VSTProductType = nullptr;
    ReferenceListView* VSTSuffixType = nullptr;
    ReferenceListView* VSTOrigin = nullptr;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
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
    void FormCreate();
    void showGeneralTab();
    // The click of any of the three boxes: stores the box's state under its key.
    void settingToggled(QCheckBox* sender);

    // Hidden when the page is made: the reference lists are read-only for the user.
    QList<QWidget*> m_commandControls;
    QList<QPair<QWidget*, ReferenceListView*>> m_listSheets;
};
