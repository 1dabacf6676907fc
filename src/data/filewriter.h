#pragma once

#include <QByteArray>
#include <QString>

// The one way the program writes a file (CSV and spreadsheet exports, config.ini): the bytes go
// to a temporary file beside the target, which replaces the target only once every byte is
// written and flushed. On any failure the old file stays whole and AppError says why in Chinese
// ("磁盘空间不足，文件未保存：…"), with the library's text on the line below.
namespace FileWriter {

void write(const QString& fileName, const QByteArray& bytes);

// The Chinese line for a write to `fileName` that failed; `needed` is how many bytes were to be
// written, so a disk that cannot hold them is named as full.
QString failureCause(const QString& fileName, qint64 needed, bool resourceError);

} // namespace FileWriter
