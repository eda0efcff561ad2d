/*
 * Drives the program's windows from outside the widgets: one process-wide xcb connection, opened
 * on first use by Link(), sends the X server a WM_DELETE_WINDOW client message or XTEST pointer
 * input, while ClickAsUser goes through QTest's window-level click and watches the target with an
 * event filter. The server functions return false when the connection, its atoms or XTEST are
 * missing, so a caller can tell an unreachable server from a refused click.
 */
#include "XUserInput.h"

#include <QEvent>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Creates the atom if the server has none of that name (only_if_exists is 0); a failed request
// gives a null reply and so XCB_ATOM_NONE, which makes Ready() false.
xcb_atom_t Atom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply != nullptr ? reply->atom : static_cast<xcb_atom_t>(XCB_ATOM_NONE);
    std::free(reply);
    return atom;
}

// A connection of our own to the X server the program uses, as a window
// manager or an input device has one.
struct ServerLink {
    // Connects to the display named by DISPLAY. On a connection error it returns early with the
    // atoms left NONE, so Ready() is false. fakeInput records whether the server answered the
    // XTEST version query.
    ServerLink()
    {
        connection = xcb_connect(nullptr, nullptr);
        if (xcb_connection_has_error(connection) != 0) {
            return;
        }
        protocols = Atom(connection, "WM_PROTOCOLS");
        deleteWindow = Atom(connection, "WM_DELETE_WINDOW");
        root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
        xcb_test_get_version_reply_t* version =
            xcb_test_get_version_reply(connection, xcb_test_get_version(connection, 2, 2), nullptr);
        fakeInput = version != nullptr;
        std::free(version);
    }
    ~ServerLink() { xcb_disconnect(connection); }
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;
    bool Ready() const
    {
        return xcb_connection_has_error(connection) == 0 && protocols != XCB_ATOM_NONE && deleteWindow != XCB_ATOM_NONE;
    }

    xcb_connection_t* connection = nullptr;
    xcb_atom_t protocols = XCB_ATOM_NONE;
    xcb_atom_t deleteWindow = XCB_ATOM_NONE;
    xcb_window_t root = XCB_WINDOW_NONE;
    bool fakeInput = false;
};

// Made on the first call and kept until the process exits, so all calls share one connection and
// its interned atoms.
ServerLink& Link()
{
    static ServerLink link;
    return link;
}

class PressSeen : public QObject {
public:
    bool seen = false;

protected:
    // Returning false lets every event go on to target unchanged; the filter only notes that a
    // press came.
    bool eventFilter(QObject*, QEvent* event) override
    {
        seen = seen || event->type() == QEvent::MouseButtonPress;
        return false;
    }
};

} // namespace

bool CloseByWindowManager(QWidget& window) { return CloseByWindowManager(static_cast<unsigned long>(window.winId())); }

bool CloseByWindowManager(unsigned long windowId)
{
    ServerLink& link = Link();
    if (!link.Ready()) {
        return false;
    }
    // Zeroed first so unused data words go out as zeros. With format 32 the payload is data32: the
    // protocol atom, then the time.
    xcb_client_message_event_t message;
    std::memset(&message, 0, sizeof message);
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = static_cast<xcb_window_t>(windowId);
    message.type = link.protocols;
    message.data.data32[0] = link.deleteWindow;
    message.data.data32[1] = XCB_CURRENT_TIME;
    // Checked: the caller goes on once the server has taken the message (a
    // loaded server lost one a test had only flushed before hanging up).
    xcb_generic_error_t* error = xcb_request_check(
        link.connection, xcb_send_event_checked(link.connection, 0, message.window, XCB_EVENT_MASK_NO_EVENT,
                                                reinterpret_cast<const char*>(&message)));
    const bool taken = error == nullptr;
    std::free(error);
    return taken;
}

bool ClickAsUser(QWidget* target)
{
    if (target == nullptr || !target->isVisible()) {
        return false;
    }
    // The click goes to the top-level QWindow at target's centre mapped into top-level
    // coordinates, so Qt decides which widget gets it. The filter sits on target alone, so a press
    // Qt blocks or hands to another widget leaves seen false.
    QWidget* top = target->window();
    PressSeen pressed;
    target->installEventFilter(&pressed);
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(top, target->rect().center()));
    target->removeEventFilter(&pressed);
    return pressed.seen;
}

bool ClickThroughServer(QWidget* target)
{
    ServerLink& link = Link();
    if (target == nullptr || !target->isVisible() || !link.Ready() || !link.fakeInput) {
        return false;
    }
    // The server counts in device pixels from the root's corner.
    const QPoint global = target->mapToGlobal(target->rect().center());
    // For a centre at global (100, 50) and a ratio of 2, the pointer goes to (200, 100).
    const qreal ratio = target->devicePixelRatioF();
    const auto x = static_cast<int16_t>(std::lround(global.x() * ratio));
    const auto y = static_cast<int16_t>(std::lround(global.y() * ratio));
    xcb_connection_t* c = link.connection;
    xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, link.root, x, y, XCB_NONE);
    // The press and release carry no position and act where the motion left the pointer; detail 1
    // is button 1.
    xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, XCB_NONE);
    xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_WINDOW_NONE, 0, 0, XCB_NONE);
    // A round trip: the server has taken all three before we return.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    return xcb_connection_has_error(c) == 0;
}
