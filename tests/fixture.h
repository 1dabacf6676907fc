#pragma once

#include "data/codedatabase.h"
#include "databasebuilder.h"
#include "protect.h"

#include <QTemporaryDir>
#include <memory>

// A small encrypted database with its deployment.ini in a temporary directory, built the way
// the shipped one is. The program's base directory points there while the fixture lives.
class Fixture
{
public:
    Fixture();
    ~Fixture();

    QString dir() const { return m_dir.path(); }
    QString path(const QString& name) const;

    // Creates Kelvarion.db, deployment.ini and images/; settings rows, one company, version and
    // tip row unless told otherwise. The database stays open for inserts until open() or close().
    void create(bool withRows = true);
    SqliteDatabase& db() { return *m_db; }
    void exec(const QString& sql);

    int brand(const QString& name);
    int productType(const QString& name);
    int suffixType(const QString& name);
    int origin(const QString& name);
    // Stores the explanation as a protected text under this fixture's description key.
    int code(const QString& code, const QString& explanation, int brand, const QString& position, int suffixType,
        int productType, int origin, const QString& imageGuid = QString());
    int rawCode(const DatabaseBuilder::CodeRow& row);
    QString protect(const QString& plain) const;
    void setSetting(const QString& key, const QString& value);

    // A few brands and codes, enough for the pages to show something real.
    void populateSample();

    void close();
    // Closes the builder's connection and opens the program's data module on the fixture.
    CodeDatabase& open();
    CodeDatabase& dm() const { return *m_dm; }

    Protect::KeyMaterial keys;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<SqliteDatabase> m_db;
    std::unique_ptr<CodeDatabase> m_dm;
};
