/*
 * Drives a Qt widget the way outside input would. CloseByWindowManager sends the window a
 * WM_PROTOCOLS client message naming WM_DELETE_WINDOW over an X connection separate from Qt's, as
 * a window manager does when the user closes a window. ClickAsUser sends a left click to the
 * top-level window at the target's centre and reports whether the target itself saw the press. The
 * X connection and its two atoms are set up on the first close request and kept for the rest of
 * the program.
 */
#include "UserInput.h"

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

namespace {

// The reply is allocated by xcb and must be freed. No reply, as on a broken connection, gives
// XCB_ATOM_NONE, which makes Ready() false.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A connection of our own to the X server the program uses, as a window
// manager has one.
struct WindowManagerLink {
    WindowManagerLink()
    {
        // A null display name means the DISPLAY environment variable, so this reaches the same
        // server as the program's windows.
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            return;
        }
        protocols = Atom(connection, "WM_PROTOCOLS");
        deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
    }
    ~WindowManagerLink() { xcb_disconnect(connection); }
    bool Ready() const
    {
        return xcb_connection_has_error(connection) == 0 && protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE;
    }

    xcb_connection_t* connection = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
};

class PressSeen : public QObject {
public:
    bool seen = false;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen = seen || event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

bool CloseByWindowManager(QWidget& window)
{
    // The link is static, so a connection that failed once is never retried, and every later call
    // returns false.
    static WindowManagerLink link;
    if (!link.Ready()) {
        return false;
    }
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(window.winId());
    message.type = link.protocols;
    message.data.data32[0] = link.deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask, the X server delivers the event to the client that created the
    // window, which is the program.
    xcb_send_event(link.connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // True only means the request was flushed; it does not wait for the window to close.
    return xcb_flush(link.connection) > 0;
}

bool ClickAsUser(QWidget* target)
{
    if (target == nullptr || !target->isVisible()) {
        return false;
    }
    QWidget* top = target->window();
    PressSeen pressed;
    target->installEventFilter(&pressed);
    // The click enters through the top-level window at a position, so Qt routes it as a real
    // click. A widget covering the target's centre gets the press instead, and seen stays false.
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(top, target->rect().center()));
    target->removeEventFilter(&pressed);
    return pressed.seen;
}
