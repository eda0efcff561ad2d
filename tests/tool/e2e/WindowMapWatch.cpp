/*
 * Opens its own XCB connection to the display and asks for substructure notifications on the root
 * window, so each top-level mapping arrives as an event. WaitForWindow reads events until one maps
 * a window of at least the given size, blocking in poll on the connection between batches until
 * the deadline. Drain discards queued events before a wait. OwnerOf and AtLeast make synchronous
 * queries on the same connection.
 */
#include "WindowMapWatch.h"

#include <poll.h>

#include <cstdlib>
#include <cstring>

WindowMapWatch::WindowMapWatch()
{
    m_c = xcb_connect(nullptr, nullptr);
    // On failure m_ok stays false. m_c is still set, so the destructor disconnects it.
    if (xcb_connection_has_error(m_c)) {
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(m_c)).data->root;
    const uint32_t mask[] = {XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY};
    xcb_change_window_attributes(m_c, root, XCB_CW_EVENT_MASK, mask);
    // A round trip: the mask is in force once its reply is back.
    std::free(xcb_get_input_focus_reply(m_c, xcb_get_input_focus(m_c), nullptr));
    m_ok = true;
}

WindowMapWatch::~WindowMapWatch()
{
    if (m_c != nullptr) {
        xcb_disconnect(m_c);
    }
}

void WindowMapWatch::Drain()
{
    while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
        std::free(e);
    }
}

bool WindowMapWatch::WaitForWindow(int minWidth, int minHeight, Clock::time_point deadline, xcb_window_t* window,
                                   Clock::time_point* when)
{
    for (;;) {
        while (xcb_generic_event_t* e = xcb_poll_for_event(m_c)) {
            const auto now = Clock::now();
            // Masking with 0x7f drops the flag of events sent by another client, so those count
            // too.
            const bool mapped = (e->response_type & 0x7f) == XCB_MAP_NOTIFY;
            const xcb_window_t w = mapped ? reinterpret_cast<xcb_map_notify_event_t*>(e)->window : 0;
            std::free(e);
            // Geometry is queried when the event is read; a window already gone gives a null reply
            // and is skipped.
            if (mapped && AtLeast(w, minWidth, minHeight)) {
                *window = w;
                *when = now;
                return true;
            }
        }
        // The remaining time is rounded down to milliseconds, so less than 1 ms ends the wait as a
        // timeout.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return false;
        }
        pollfd p{xcb_get_file_descriptor(m_c), POLLIN, 0};
        // Poll returns on new data or at the deadline, and the loop then reads the queue again.
        poll(&p, 1, static_cast<int>(left));
    }
}

pid_t WindowMapWatch::OwnerOf(xcb_window_t window)
{
    static const char kName[] = "_NET_WM_PID";
    // only_if_exists is 1, so the atom is looked up and never created.
    auto* atom = xcb_intern_atom_reply(m_c, xcb_intern_atom(m_c, 1, std::strlen(kName), kName), nullptr);
    if (atom == nullptr) {
        return -1;
    }
    auto* reply =
        xcb_get_property_reply(m_c, xcb_get_property(m_c, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 1), nullptr);
    std::free(atom);
    pid_t pid = -1;
    // Only a single 32-bit item is taken as a process id; anything else leaves -1.
    if (reply != nullptr && reply->format == 32 && xcb_get_property_value_length(reply) == 4) {
        pid = static_cast<pid_t>(*static_cast<const uint32_t*>(xcb_get_property_value(reply)));
    }
    std::free(reply);
    return pid;
}

bool WindowMapWatch::AtLeast(xcb_window_t window, int minWidth, int minHeight)
{
    auto* g = xcb_get_geometry_reply(m_c, xcb_get_geometry(m_c, window), nullptr);
    const bool big = g != nullptr && g->width >= minWidth && g->height >= minHeight;
    std::free(g);
    return big;
}
