#pragma once

#include <QString>

// Where the program's files live: the database, deployment.ini, config.ini and images/ all sit
// beside the executable. Tests point this at a temporary directory.
namespace AppPaths {

QString baseDir();
void setBaseDir(const QString& directory); // empty restores the executable's directory
QString filePath(const QString& name);

} // namespace AppPaths
