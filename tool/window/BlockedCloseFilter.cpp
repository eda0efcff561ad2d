#include "BlockedCloseFilter.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>
#include <qpa/qplatformnativeinterface.h>

#include <xcb/xcb.h>
#include <xcb/xinput.h>

#include <cstdlib>
#include <cstring>
#include <utility>

#include "ModalWindows.h"

namespace {

std::uint32_t InternAtom(xcb_connection_t* connection, const char* name)
{
    const xcb_intern_atom_cookie_t cookie =
        xcb_intern_atom(connection, 1, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
    if (reply == nullptr) {
        return 0;
    }
    const std::uint32_t atom = reply->atom;
    std::free(reply);
    return atom;
}

std::uint8_t ExtensionOpcode(xcb_connection_t* connection, const char* name)
{
    const xcb_query_extension_cookie_t cookie =
        xcb_query_extension(connection, static_cast<std::uint16_t>(std::strlen(name)), name);
    xcb_query_extension_reply_t* reply = xcb_query_extension_reply(connection, cookie, nullptr);
    const std::uint8_t opcode = reply != nullptr && reply->present != 0 ? reply->major_opcode : 0;
    std::free(reply);
    return opcode;
}

} // namespace

BlockedCloseFilter::BlockedCloseFilter(QWidget* window, std::function<void()> userClose)
    : m_window(window),
      m_userClose(std::move(userClose))
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // Qt's own connection: the server it names may have come from -display
    // rather than DISPLAY. It stays Qt's; it is not closed here.
    QPlatformNativeInterface* native = QGuiApplication::platformNativeInterface();
    auto* connection =
        native == nullptr
            ? nullptr
            : static_cast<xcb_connection_t*>(native->nativeResourceForIntegration(QByteArrayLiteral("connection")));
    if (connection != nullptr && xcb_connection_has_error(connection) == 0) {
        m_protocolsAtom = InternAtom(connection, "WM_PROTOCOLS");
        m_deleteAtom = InternAtom(connection, "WM_DELETE_WINDOW");
        m_inputOpcode = ExtensionOpcode(connection, "XInputExtension");
    }
    if (m_protocolsAtom != 0 && m_deleteAtom != 0) {
        qApp->installNativeEventFilter(this);
    }
}

BlockedCloseFilter::~BlockedCloseFilter()
{
    if (qApp != nullptr) {
        qApp->removeNativeEventFilter(this);
    }
}

bool BlockedCloseFilter::nativeEventFilter(const QByteArray& eventType, void* message, long* /*result*/)
{
    if (eventType != "xcb_generic_event_t" || message == nullptr || m_window->internalWinId() == 0) {
        return false;
    }
    if (CloseRequested(message)) {
        QMetaObject::invokeMethod(m_window, m_userClose, Qt::QueuedConnection);
        return true;
    }
    if (CloseButtonClicked(message)) {
        // Qt drops the click itself, as it drops all input to the blocked window.
        QMetaObject::invokeMethod(m_window, m_userClose, Qt::QueuedConnection);
    }
    return false;
}

bool BlockedCloseFilter::CloseRequested(const void* message) const
{
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != m_protocolsAtom || request->data.data32[0] != m_deleteAtom) {
        return false;
    }
    const QWidget* modal = ModalInFront(m_window);
    if (modal == nullptr) {
        return false;
    }
    // A message box's own close stays Qt's: it dismisses the box; so does
    // that of an overlay that shows a finished verdict.
    return request->window == static_cast<xcb_window_t>(m_window->internalWinId()) ||
           (CoversWork(modal) && request->window == static_cast<xcb_window_t>(modal->internalWinId()));
}

bool BlockedCloseFilter::CloseButtonClicked(const void* message)
{
    // A left button's press and then its release, both on the close button:
    // what makes a click of a push button. Core events or, where Qt asked for
    // them, XInput 2 ones (their coordinates are 16.16 fixed point).
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    const std::uint8_t type = event->response_type & 0x7f;
    bool press = false;
    bool onButton = false;
    if (type == XCB_BUTTON_PRESS || type == XCB_BUTTON_RELEASE) {
        const auto* button = static_cast<const xcb_button_press_event_t*>(message);
        if (button->detail != XCB_BUTTON_INDEX_1) {
            return false;
        }
        press = type == XCB_BUTTON_PRESS;
        onButton = OnCloseButton(button->event, button->root_x, button->root_y);
    } else if (type == XCB_GE_GENERIC && m_inputOpcode != 0) {
        const auto* generic = static_cast<const xcb_ge_generic_event_t*>(message);
        if (generic->extension != m_inputOpcode ||
            (generic->event_type != XCB_INPUT_BUTTON_PRESS && generic->event_type != XCB_INPUT_BUTTON_RELEASE)) {
            return false;
        }
        const auto* button = static_cast<const xcb_input_button_press_event_t*>(message);
        if (button->detail != 1) {
            return false;
        }
        press = generic->event_type == XCB_INPUT_BUTTON_PRESS;
        onButton = OnCloseButton(button->event, button->root_x / 65536, button->root_y / 65536);
    } else {
        return false;
    }
    if (press) {
        m_pressedOnCloseButton = onButton;
        return false;
    }
    const bool clicked = m_pressedOnCloseButton && onButton;
    m_pressedOnCloseButton = false;
    return clicked;
}

bool BlockedCloseFilter::OnCloseButton(std::uint32_t window, int rootX, int rootY) const
{
    const QWidget* modal = ModalInFront(m_window);
    if (m_closeButton == nullptr || !m_closeButton->isVisible() || !m_closeButton->isEnabled() || modal == nullptr) {
        return false;
    }
    // An overlay lies over the whole window, caption and all, so the server
    // hands a click on the button to the overlay's window rather than ours.
    if (window != static_cast<xcb_window_t>(m_window->internalWinId()) &&
        window != static_cast<xcb_window_t>(modal->internalWinId())) {
        return false;
    }
    // The server counts in device pixels from the screen's corner; the window
    // in device-independent ones.
    const qreal ratio = m_window->devicePixelRatioF();
    const QPoint global(qRound(rootX / ratio), qRound(rootY / ratio));
    return m_closeButton->rect().contains(m_closeButton->mapFromGlobal(global));
}
