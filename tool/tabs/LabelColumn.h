#pragma once

#include <QList>

class QLabel;

// Gives the labels of a form's left column one width, the widest text's but
// at least `minimum`, so that the fields right of them line up in every
// language. Run again after a language change.
void AlignLabelColumn(const QList<QLabel*>& labels, int minimum);
