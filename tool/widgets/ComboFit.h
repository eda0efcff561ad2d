#pragma once

class QComboBox;

// Combo boxes sized from their items under the box's own font and style, so
// that every item shows whole in every language. Run again when the items or
// their texts change.

// The width at which the closed box shows each of its items whole.
int WidthShowingEveryItem(QComboBox* box);

// Makes the box's open list wide enough for its widest item, drawn as the
// list draws its items, so that no item is shown elided; the list is never
// narrower than the box.
void FitListToItems(QComboBox* box);
