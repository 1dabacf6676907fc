#pragma once

class QWidget;
class ReferenceListView;

// The three commands of a reference list. Their message boxes belong to `owner`.

// Asks for a name until it is not blank, then inserts it; a refused insert is rolled back.
void newReferenceEntry(QWidget* owner, ReferenceListView* list);
// Renames the focused entry; a blank name is refused and asked again.
void editReferenceEntry(QWidget* owner, ReferenceListView* list);
// Deletes the focused entry after a question, unless codes use it at this moment.
void deleteReferenceEntry(QWidget* owner, ReferenceListView* list);
