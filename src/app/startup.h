#pragma once

#include <QString>
#include <memory>

class QApplication;
class CodeDatabase;

// Opens the data module from the files in the given directory. On any failure it shows the
// start-up error box and gives null.
std::unique_ptr<CodeDatabase> openCodeDatabase(const QString& directory);

// Translations of the standard buttons, font substitutes, window icon.
void prepareApplication(QApplication& app);

// The whole run: data module, main window, message loop; the data module goes last.
int runKelvarion(QApplication& app);
