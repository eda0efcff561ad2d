#pragma once

class QPainter;
class QWidget;

// Paints the widget's style-sheet background (a plain QWidget subclass that
// paints itself does not get it otherwise).
void PaintStyledBackground(QWidget* widget, QPainter& painter);
