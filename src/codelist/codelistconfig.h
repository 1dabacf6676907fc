#pragma once

#include <QColor>
#include <QList>
#include <QString>

// What differs between the four code lists: control names, a few sizes and colours, the
// statement that reads the selected record, and how the details panel starts.
struct CodeListConfig
{
    QString listName;
    QString menuName;
    // The menu's four commands (new, edit, delete, GUID) and their list icons.
    QList<QString> menuItemNames;
    QList<int> menuIcons;
    // Appended to the details controls' names: "" gives edtOrigin, "2" gives edtOrigin2.
    QString fieldSuffix;
    QString labelPanelName;
    QString fieldPanelName;
    QString explanationName;
    QColor originColor;
    int codeFieldWidth = 297;
    int productTypeWidth = 297;
    int codeTypeWidth = 201;
    bool alwaysSelectRow = false;
    bool detailsVisibleAtStart = false;

    static CodeListConfig queryPage();
    static CodeListConfig bearingTypeTab();
    static CodeListConfig codeTypeTab();
    static CodeListConfig codeOriginTab();
};
