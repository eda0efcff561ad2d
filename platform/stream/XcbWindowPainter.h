#pragma once

#include <cstdint>
#include <vector>

struct AVFrame;
struct SwsContext;
struct xcb_connection_t;

namespace orvstream {

// Draws decoded pictures into an X11 window, scaled to the window's size at
// that moment, through an X connection of its own (so it may run on any thread).
class XcbWindowPainter {
public:
    XcbWindowPainter() = default;
    ~XcbWindowPainter();
    XcbWindowPainter(const XcbWindowPainter&) = delete;
    XcbWindowPainter& operator=(const XcbWindowPainter&) = delete;

    // False when the picture could not be drawn: no X display, the window is
    // gone, or the window's pixel format is not 32-bit true colour.
    bool Draw(uint32_t window, const AVFrame* picture);

private:
    bool Connect();
    bool UseWindow(uint32_t window);

    xcb_connection_t* connection_ = nullptr;
    bool connectFailed_ = false;
    uint32_t window_ = 0;
    uint32_t gc_ = 0;
    bool windowUsable_ = false;
    SwsContext* scaler_ = nullptr;
    std::vector<uint8_t> pixels_;
};

} // namespace orvstream
