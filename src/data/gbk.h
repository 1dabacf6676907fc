#pragma once

#include <QByteArray>
#include <QString>

// The Chinese ANSI code page (GBK, Windows code page 936): the cipher's password bytes and the
// older protected texts use it. Qt finds the codec through ICU; a Qt built without ICU (the usual
// Windows build) has none and would hand back empty text without a word, so on Windows the
// system's own conversion does the work, and elsewhere a missing codec throws.
namespace Gbk {

// Characters that GBK cannot hold become '?'.
QByteArray encode(const QString& text);
// A byte that does not start a valid character becomes U+FFFD, as Qt's decoders mark them. On
// Windows GB18030's four-byte characters are read too, for files that use them.
QString decode(const QByteArray& bytes);

} // namespace Gbk
