/*
 * Draws decoded pictures into an X window through xcb. Draw is the only entry. It connects once
 * and remembers a failure. UseWindow checks each new window id once: its visual must match BGRA
 * pixels exactly, and a GC is created for it. Then, for each picture, Draw reads the window's
 * current size and scales the picture to BGRA at that size, using a cached swscale context and the
 * reused pixels_ buffer. It sends the result in row bands with PutImage. Every failure returns
 * false.
 */
#include "XcbWindowPainter.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

#include <xcb/xcb.h>

extern "C" {
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include "LogFilter.h"

namespace orvstream {

namespace {

// xcb replies are allocated with malloc and must be released with free; Reply does that when it
// goes out of scope.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

template <typename T>
Reply<T> Own(T* reply)
{
    return Reply<T>(reply, &std::free);
}

// The one layout our BGRA pictures match byte for byte: 32 bits per pixel,
// least significant byte first, red in bits 16..23, blue in bits 0..7.
bool IsBgraTrueColor(const xcb_setup_t* setup, xcb_visualid_t visual, uint8_t depth)
{
    if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST)
        return false;
    bool bits32 = false;
    // The last pixmap format of this depth decides.
    for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == depth)
            bits32 = f.data->bits_per_pixel == 32;
    if (!bits32)
        return false;
    for (auto s = xcb_setup_roots_iterator(setup); s.rem; xcb_screen_next(&s))
        for (auto d = xcb_screen_allowed_depths_iterator(s.data); d.rem; xcb_depth_next(&d)) {
            if (d.data->depth != depth)
                continue;
            for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
                if (v.data->visual_id == visual)
                    return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xff0000 &&
                           v.data->green_mask == 0xff00 && v.data->blue_mask == 0xff;
        }
    return false;
}

} // namespace

XcbWindowPainter::~XcbWindowPainter()
{
    sws_freeContext(scaler_);
    if (connection_) {
        if (gc_)
            xcb_free_gc(connection_, gc_);
        xcb_disconnect(connection_);
    }
}

bool XcbWindowPainter::Connect()
{
    // An existing connection that has broken stays refused.
    if (connection_)
        return !xcb_connection_has_error(connection_);
    if (connectFailed_)
        return false;
    // A null display name makes xcb use the DISPLAY environment variable.
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_)) {
        xcb_disconnect(connection_);
        connection_ = nullptr;
        connectFailed_ = true;
        LogWarning("stream: no X display to draw into; decoding only\n");
        return false;
    }
    return true;
}

bool XcbWindowPainter::UseWindow(uint32_t window)
{
    // The verdict is cached per window id, good or bad, so a rejected window is not checked again
    // for each picture.
    if (window == window_)
        return windowUsable_;
    if (gc_)
        xcb_free_gc(connection_, gc_);
    // Cleared before the checks, so a rejected window is left without a GC.
    gc_ = 0;
    window_ = window;
    windowUsable_ = false;

    auto attributes =
        Own(xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr));
    auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!attributes || !geometry)
        return false;
    if (!IsBgraTrueColor(xcb_get_setup(connection_), attributes->visual, geometry->depth)) {
        LogWarning("stream: window 0x%x is not 32-bit true colour; decoding only\n", window);
        return false;
    }
    const xcb_gcontext_t gc = xcb_generate_id(connection_);
    // The checked request lets xcb_request_check wait for the server's answer; a returned error is
    // freed and the window is refused.
    if (auto error = Own(xcb_request_check(connection_, xcb_create_gc_checked(connection_, gc, window, 0, nullptr))))
        return false;
    gc_ = gc;
    windowUsable_ = true;
    return true;
}

bool XcbWindowPainter::Draw(uint32_t window, const AVFrame* picture)
{
    if (!window || !picture || picture->width <= 0 || picture->height <= 0)
        return false;
    if (!Connect() || !UseWindow(window))
        return false;
    // The size is asked for every picture: the window may be resized any time.
    auto geometry = Own(xcb_get_geometry_reply(connection_, xcb_get_geometry(connection_, window), nullptr));
    if (!geometry || geometry->width == 0 || geometry->height == 0)
        return false;
    const int width = geometry->width;
    const int height = geometry->height;

    // Reused while the source size, the format and the window size stay the same; otherwise it is
    // replaced.
    scaler_ =
        sws_getCachedContext(scaler_, picture->width, picture->height, static_cast<AVPixelFormat>(picture->format),
                             width, height, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_)
        return false;
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    pixels_.resize(rowBytes * height);
    uint8_t* planes[4] = {pixels_.data(), nullptr, nullptr, nullptr};
    int strides[4] = {static_cast<int>(rowBytes), 0, 0, 0};
    // sws_scale returns the rows it wrote, which must be the whole window height.
    if (sws_scale(scaler_, picture->data, picture->linesize, 0, picture->height, planes, strides) != height)
        return false;

    // One request may carry only so many bytes: send the picture in bands.
    const size_t maxRequest = static_cast<size_t>(xcb_get_maximum_request_length(connection_)) * 4;
    // The maximum request length is given in 4-byte units; room is kept for the request's header.
    const size_t headerBytes = 32;
    // A window too wide for even one row per request cannot be drawn.
    if (maxRequest < headerBytes + rowBytes)
        return false;
    // Example: a maximum of 65535 units is 262140 bytes. At width 1920 a row is 7680 bytes, so
    // (262140 − 32) / 7680 gives 34 rows per band. A 1080-row window then goes in 32 bands, the
    // last of 26 rows.
    const int bandRows = static_cast<int>(std::min<size_t>((maxRequest - headerBytes) / rowBytes, height));
    for (int y = 0; y < height; y += bandRows) {
        const int rows = std::min(bandRows, height - y);
        xcb_put_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window, gc_, width, rows, 0, y, 0, geometry->depth,
                      static_cast<uint32_t>(rows * rowBytes), pixels_.data() + y * rowBytes);
    }
    // After the flush, events, including those errors, are drained and freed, since nothing else
    // reads this connection's events.
    xcb_flush(connection_);
    // Errors of those requests (a window closed meanwhile) arrive as events.
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_))
        std::free(event);
    return !xcb_connection_has_error(connection_);
}

} // namespace orvstream
