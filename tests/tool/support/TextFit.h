#pragma once

#include <QString>

#include <vector>

class QComboBox;
class QWidget;

// A text that the program shows narrower than it is: the user reads it cut.
struct CutText {
    QString where; // object name, and the item or cell for lists
    QString text;
    int needs = 0; // pixels the text takes under the widget's font
    int has = 0;   // pixels the widget gives it
};

// Every shown label, button, check box, radio button, combo box item (in the
// closed box) and table cell under `root` whose text does not fit its room.
std::vector<CutText> CutTextsUnder(QWidget* root);

// The items of a combo box's open list that the list shows cut.
std::vector<CutText> CutItemsOfOpenList(QComboBox* box);

// One line per cut text, for a failure message.
QString Describe(const std::vector<CutText>& cut);
