#pragma once

#include "equivalentfinder.h"

#include <QByteArray>
#include <QList>

namespace Equivalents {

// The batch window's CSV with two more columns, the equivalent at `brand` and its notes, one
// row per equivalent after the header; the byte order mark stays.
QByteArray withEquivalentColumns(const QByteArray& csv, const QString& brand, const QList<Equivalent>& equivalents);

} // namespace Equivalents
