#pragma once

#include "equivalentfinder.h"

#include <QList>
#include <QStringList>

namespace Equivalents {

// The batch window's export rows with two more columns, the equivalent at `brand` and its notes,
// one row per equivalent after the header.
QList<QStringList> withEquivalentColumns(QList<QStringList> rows, const QString& brand, const QList<Equivalent>& equivalents);

} // namespace Equivalents
