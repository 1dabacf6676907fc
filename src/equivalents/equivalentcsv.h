#pragma once

#include "equivalentfinder.h"

#include <QList>
#include <QStringList>

namespace Equivalents {

// One exported cell pair: the designation written at a brand and its notes as Equivalent::notes() made them.
struct WrittenEquivalent
{
    QString designation;
    QString notes;
};

// The batch window's export rows with two more columns, the equivalent at `brand` and its notes,
// one row per equivalent after the header.
QList<QStringList> withEquivalentColumns(QList<QStringList> rows, const QString& brand, const QList<WrittenEquivalent>& equivalents);

} // namespace Equivalents
