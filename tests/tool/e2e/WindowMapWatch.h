#pragma once

#include <sys/types.h>

#include <xcb/xcb.h>

#include <chrono>

// Watches the X server of DISPLAY for top-level windows being mapped, from the
// moment it is made; no window manager is needed.
class WindowMapWatch {
public:
    using Clock = std::chrono::steady_clock;

    WindowMapWatch();
    ~WindowMapWatch();
    WindowMapWatch(const WindowMapWatch&) = delete;
    WindowMapWatch& operator=(const WindowMapWatch&) = delete;

    bool Ok() const { return m_ok; }
    // Forgets the windows mapped so far.
    void Drain();
    // Waits for a window at least this large to be mapped; false at the deadline.
    bool WaitForWindow(int minWidth, int minHeight, Clock::time_point deadline, xcb_window_t* window,
                       Clock::time_point* when);
    // The process that says it owns the window (_NET_WM_PID, which Qt sets), or -1.
    pid_t OwnerOf(xcb_window_t window);

private:
    bool AtLeast(xcb_window_t window, int minWidth, int minHeight);

    xcb_connection_t* m_c = nullptr;
    bool m_ok = false;
};
