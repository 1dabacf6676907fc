#pragma once

#include <QString>

class CodeDatabase;

// What differs between the four reference lists: control names, captions, statements, the
// count operation and the texts of their commands.
struct ReferenceListConfig
{
    QString subject; // the tab's caption and the name column's caption
    QString sheetName;
    QString listName;
    QString panelName;
    QString headingName;
    QString buttonPrefix; // + "New", "Edit", "Del"
    bool horizontalScrollBar = false;

    QString selectSql;
    QString insertSql;
    QString updateSql;
    QString deleteSql;
    // How many codes use an entry.
    qint64 (CodeDatabase::*count)(qint64) = nullptr;

    QString newCaption;
    QString newPrompt;
    QString emptyNameWarning;
    QString newError;
    QString editCaption;
    QString editPrompt;
    QString editError;

    static ReferenceListConfig brands();
    static ReferenceListConfig productTypes();
    static ReferenceListConfig suffixTypes();
    static ReferenceListConfig origins();
};
