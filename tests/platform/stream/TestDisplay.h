#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include <xcb/xcb.h>

#include "../../support/XvfbDisplay.h"
#include "TestProcess.h"

namespace streamtest {

// A private Xvfb on a display number unique on the machine; DISPLAY names it.
// `screen` is Xvfb's WIDTHxHEIGHTxDEPTH.
class TestDisplay {
public:
    explicit TestDisplay(const char* screen = "640x480x24");
    bool Ready() const { return ready_; }

private:
    camvane::test::XvfbDisplay display_; // outlives the server
    std::unique_ptr<TestProcess> server_;
    bool ready_ = false;
};

struct Rgb {
    int r = 0, g = 0, b = 0;
};

// A mapped top-level window of the display with a black background.
class TestWindow {
public:
    TestWindow(int width, int height);
    ~TestWindow();
    bool Ready() const { return window_ != 0; }
    uint32_t Id() const { return window_; }
    // The window's pixels as 0x00RRGGBB, row after row; empty on failure.
    std::vector<uint32_t> Pixels();
    // Mean colour of the rectangle [x0, x1) x [y0, y1) of those pixels.
    Rgb Mean(const std::vector<uint32_t>& pixels, int x0, int x1, int y0, int y1) const;
    int Width() const { return width_; }
    int Height() const { return height_; }

private:
    xcb_connection_t* connection_ = nullptr;
    uint32_t window_ = 0;
    int width_, height_;
};

} // namespace streamtest
