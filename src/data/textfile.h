#pragma once

#include <QByteArray>
#include <QString>

// The text of a list file a user brings: what a spreadsheet program, Notepad or a script saves.
namespace TextFile {

enum class Encoding {
    Utf8, // with or without a byte order mark
    Utf16LE, // with a byte order mark, or ASCII text with every second byte zero
    Utf16BE,
    Gb18030, // GBK, as Chinese spreadsheet programs save CSV, and its extension GB18030
    Unknown, // none of these: a binary file or another code page
};

// Told from the bytes alone. UTF-8 with a few broken bytes is still UTF-8 (they read as U+FFFD
// where they stand), and so is ASCII with at most one stray byte in a hundred; GBK with a few
// broken pairs is GBK. UTF-32, with or without its mark, is none of these.
Encoding detect(const QByteArray& bytes);

// The text, without a byte order mark. Throws AppError in Chinese, naming `shownName`, when the
// encoding is none of those above.
QString decode(const QByteArray& bytes, const QString& shownName = QString());

} // namespace TextFile
