#pragma once

#include <QString>

// Where a save dialog opens: the user's Documents folder the first time in a run, then the
// folder of the last file saved.
namespace SaveLocation {

// `fileName` in that folder.
QString suggest(const QString& fileName);
// The folder of a file just saved becomes the next suggestion.
void remember(const QString& savedFile);
// Back to Documents, as at start.
void reset();

} // namespace SaveLocation
