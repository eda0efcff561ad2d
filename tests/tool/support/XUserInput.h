#pragma once

class QWidget;

// What a user does to the program's windows, through the window system rather
// than by calling the widgets: Qt then refuses what a modal overlay blocks, as
// it does for a real click or a real window manager. Needs the xcb platform.

// The window manager's close of a top-level window: WM_DELETE_WINDOW sent
// through the X server to the window's X11 id. False when the X server cannot
// be reached.
bool CloseByWindowManager(QWidget& window);
// The same for a window of another process, by its X11 id.
bool CloseByWindowManager(unsigned long windowId);

// A left click at the middle of `target`, delivered to its top-level window as
// a window-system mouse event. Returns whether the press reached `target` (it
// does not when a modal overlay blocks the window).
bool ClickAsUser(QWidget* target);

// A left click at the middle of `target` made by the X server itself (XTEST):
// the pointer moves there and button 1 goes down and up, so the click reaches
// whichever window is on top at that point, by the path a mouse's click takes.
// Returns once the requests are sent; the caller waits for their effect. False
// when the X server cannot be reached or has no XTEST.
bool ClickThroughServer(QWidget* target);
