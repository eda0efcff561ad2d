/*
 * Starts a private Xvfb server, checks that it came up on the display number held by display_, and
 * exports that name as DISPLAY. TestWindow then connects through DISPLAY, so a TestDisplay must be
 * ready before any window is made. Each window is a black, mapped top-level window. Pixels reads
 * the window back as packed 0x00RRGGBB values, and Mean averages them over a rectangle.
 */
#include "TestDisplay.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

namespace streamtest {

TestDisplay::TestDisplay(const char* screen)
{
    // If the display number could not be held, no server starts and Ready stays false.
    if (!display_.Held())
        return;
    // The trailing 3 makes TestProcess give the child a pipe on descriptor 3, the same descriptor
    // number the command is built with, so the server's report can be read with ReadLine.
    server_ = std::make_unique<TestProcess>(camvane::test::XvfbCommand(display_, 3, screen), 3);
    std::string number;
    // The server reports a bare number, so "99" becomes ":99" before the comparison. If no line
    // comes within 15 s, or the line names another display, ready_ stays false; the server keeps
    // running until the object goes.
    if (!server_->ReadLine(&number, 15000) || ":" + number != display_.Name())
        return;
    // The 1 overwrites any DISPLAY inherited from the environment, so later clients reach this
    // server and not another one.
    setenv("DISPLAY", display_.Name().c_str(), 1);
    ready_ = true;
}

TestWindow::TestWindow(int width, int height) : width_(width), height_(height)
{
    // A null display name makes xcb use DISPLAY, which TestDisplay has set.
    connection_ = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(connection_))
        return;
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    const uint32_t window = xcb_generate_id(connection_);
    const uint32_t values[] = {screen->black_pixel};
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, width, height, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(connection_, window);
    xcb_flush(connection_);
    // Polls up to 100 times, 10 ms apart (about 1 s in all), until the server reports the window
    // viewable. If it never does, window_ stays 0 and Ready is false.
    for (int i = 0; i < 100; ++i) {
        auto* attributes =
            xcb_get_window_attributes_reply(connection_, xcb_get_window_attributes(connection_, window), nullptr);
        const bool viewable = attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
        free(attributes);
        if (viewable) {
            window_ = window;
            return;
        }
        usleep(10000);
    }
}

TestWindow::~TestWindow()
{
    if (connection_)
        xcb_disconnect(connection_);
}

std::vector<uint32_t> TestWindow::Pixels()
{
    std::vector<uint32_t> pixels;
    auto* image = xcb_get_image_reply(
        connection_, xcb_get_image(connection_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, 0, 0, width_, height_, ~0u),
        nullptr);
    if (!image)
        return pixels;
    const int length = xcb_get_image_data_length(image);
    // Only 4 bytes per pixel are accepted; for example, 640x480 needs 1228800 bytes. Any other
    // length yields an empty vector.
    if (length == width_ * height_ * 4) {
        const uint8_t* data = xcb_get_image_data(image);
        pixels.resize(static_cast<size_t>(width_) * height_);
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = (uint32_t{data[4 * i + 2]} << 16) | (uint32_t{data[4 * i + 1]} << 8) | data[4 * i];
    }
    free(image);
    return pixels;
}

// The rectangle must lie inside width_ by height_ of a vector returned by Pixels; indexes are row
// * width_ + column.
Rgb TestWindow::Mean(const std::vector<uint32_t>& pixels, int x0, int x1, int y0, int y1) const
{
    long r = 0, g = 0, b = 0, n = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const uint32_t p = pixels[static_cast<size_t>(y) * width_ + x];
            r += (p >> 16) & 255;
            g += (p >> 8) & 255;
            b += p & 255;
            ++n;
        }
    // An empty rectangle, such as x0 == x1, gives all zeros rather than dividing by zero.
    if (n == 0)
        return {};
    return {static_cast<int>(r / n), static_cast<int>(g / n), static_cast<int>(b / n)};
}

} // namespace streamtest
