#pragma once

#include "designationdecoder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

// Decoded designations as a table: the batch window shows it, exports it as CSV and reads its
// lists of designations back in.
namespace Decoder {

// The codes found, in order of the designation (prefixes, basic designation, suffixes).
QString codesText(const Decoding& decoding);
// The parts no code explains.
QString unknownText(const Decoding& decoding);
// The basic designation's dimensions, when a table has them.
std::optional<BearingDimensions::Dimensions> dimensionsOf(const Decoding& decoding);
// Its cells d, D and B/T/H (empty when there are none).
QStringList dimensionCells(const Decoding& decoding);

// One line per part, "code：explanation".
QString explanationsText(const Decoding& decoding, const DesignationDecoder& decoder);

// The captions, then one row per designation: designation, brand, codes, unknown parts,
// explanations, d, D, B/T/H.
QList<QStringList> exportRows(const QList<Decoding>& decodings, const DesignationDecoder& decoder);
// UTF-8 with a byte order mark, so spreadsheet programs show the Chinese text; one row per
// designation: designation, brand, codes, unknown parts, explanations, d, D, B/T/H.
QByteArray exportCsv(const QList<Decoding>& decodings, const DesignationDecoder& decoder);

// Rows and fields of a CSV text (quoted fields may hold commas, quotes and line breaks).
QList<QStringList> parseCsv(const QString& text);

// The most designations a list may hold.
inline constexpr qsizetype MaxListDesignations = 1000000;

// The designations of a list: one per line of a text, or the first field of each CSV row.
// Blank lines and a CSV header naming "型号" are skipped; UTF-8, UTF-16 and GB18030/GBK files are
// read, anything else is refused (AppError), and so is a list of more than MaxListDesignations.
// One pass over the text: a line longer than any designation keeps its first
// MaxDesignationLength characters and "…", which the decoder then refuses as too long.
// `cancelled` is asked every few thousand lines; Cancelled when it says so.
QStringList readDesignations(const QByteArray& bytes, bool csv, const std::function<bool()>& cancelled = {});
QStringList readDesignations(const QString& text, bool csv, const std::function<bool()>& cancelled = {});

} // namespace Decoder
