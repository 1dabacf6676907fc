#include "picklist.h"

#include <QCollator>
#include <QComboBox>
#include <algorithm>

void fillPickList(QComboBox* box, QList<QPair<QString, qint64>> items)
{
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(items.begin(), items.end(),
        [&collator](const auto& a, const auto& b) { return collator.compare(a.first, b.first) < 0; });
    box->setUpdatesEnabled(false);
    box->clear();
    for (const auto& [name, id] : items)
        box->addItem(name, id);
    box->setCurrentIndex(-1);
    box->setUpdatesEnabled(true);
}
