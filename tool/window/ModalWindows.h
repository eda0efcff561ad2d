#pragma once

class QWidget;

// The program's modal windows, and what each does with a user's close of the
// main window. Overlays and prompts (the busy overlay, a camera call's, the
// batch prompts, the upgrade overlay) cover work: the close is taken at once
// and waits for that work to stop. Any other modal window (the tip, a message
// box) runs a loop of its own under the code that opened it: the close waits
// until it has been dismissed.

// The modal window in front of `window`, or null.
QWidget* ModalInFront(const QWidget* window);

// One of the program's overlays or prompts.
bool IsOverlay(const QWidget* modal);

// An overlay or a prompt that still covers work: its dots or its bar run, or
// work is in flight. The window manager's close of such an overlay is a close
// of the program; an overlay that shows a finished verdict takes it as its OK.
bool CoversWork(const QWidget* modal);

// An overlay or a prompt of the program is shown.
bool AnyOverlayShown();
