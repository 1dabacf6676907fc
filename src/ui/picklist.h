#pragma once

#include <QList>
#include <QPair>
#include <QString>

class QComboBox;

// Fills a drop-down list with (name, id) items, sorted by name as the user's locale sorts,
// case-blind, equal names in their given order; the id travels as the item's data and
// nothing is selected afterwards.
void fillPickList(QComboBox* box, QList<QPair<QString, qint64>> items);
