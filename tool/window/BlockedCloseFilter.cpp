#include "BlockedCloseFilter.h"

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QMetaObject>
#include <QWidget>

#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>

#include "SearchingDlg.h"
#include "UpgradeWaittingForm.h"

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

// One of the program's overlays is the modal window in front.
bool BlockedByOverlay(const QWidget* window)
{
    QWidget* modal = QApplication::activeModalWidget();
    if (modal == nullptr || modal == window) {
        return false;
    }
    return qobject_cast<SearchingDlg*>(modal) != nullptr || qobject_cast<UpgradeWaittingForm*>(modal) != nullptr;
}

} // namespace

BlockedCloseFilter::BlockedCloseFilter(QWidget* window) : m_window(window)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    // Atoms are the server's: a short connection of our own names the same ones Qt's uses.
    xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection) == 0) {
        m_protocolsAtom = InternAtom(connection, "WM_PROTOCOLS");
        m_deleteAtom = InternAtom(connection, "WM_DELETE_WINDOW");
    }
    xcb_disconnect(connection);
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
    if (eventType != "xcb_generic_event_t" || message == nullptr) {
        return false;
    }
    const auto* event = static_cast<const xcb_generic_event_t*>(message);
    if ((event->response_type & 0x7f) != XCB_CLIENT_MESSAGE) {
        return false;
    }
    const auto* request = static_cast<const xcb_client_message_event_t*>(message);
    if (request->format != 32 || request->type != m_protocolsAtom || request->data.data32[0] != m_deleteAtom ||
        m_window->internalWinId() == 0 || request->window != static_cast<xcb_window_t>(m_window->internalWinId()) ||
        !BlockedByOverlay(m_window)) {
        return false;
    }
    QMetaObject::invokeMethod(m_window, "close", Qt::QueuedConnection);
    return true;
}
