// List box settings: the height of every entry and the eliding of entries
// too long for the list, as the main window sets them at start; and what the main window's
// two lists do alike with their entries.
#pragma once

#include <QStringList>

class QListView;
class QListWidget;
class QWidget;

// Sets the height, in pixels, of every entry of a list view or combo box;
// any other control is left alone.
void SetListItemHeight(QWidget *ctrl, int newHeight);

// Makes every entry of a list view as wide as the list: an entry too long
// for it ends in "…" at its edge, and nothing scrolls sideways.
void elideEntries(QListView *list);

// The row that becomes current after entry `row` was removed from a list
// that now holds `count` entries: the one before it, else the first (-1 when
// none is left). The entry above a removed one at row 1 is the first anyway.
int rowSelectedAfterRemoving(int row, int count);

// Removes entry `row` of a list without raising its Click handler for the
// neighbour that would become current meanwhile; then the entry before it,
// else the first one, becomes current (raising Click for it).
void removeRowSelectingPrevious(QListWidget *list, int row);

// Moves the current entry of a list: inserts its text at `insertAt`, removes
// the entry at `removeAt` (counted after the insertion), then makes
// `selectRow` current, raising the list's Click handler for that only.
void moveCurrentRow(QListWidget *list, int insertAt, int removeAt, int selectRow);
