#pragma once

#include <QStringList>

// Everyday designations in the spellings users type, varied by bore so that no two lines of a
// thousand repeat.
QStringList benchDesignations(int count);
