// Through the library's exports into real X11 windows on a private Xvfb.
#include <gtest/gtest.h>
#include <turbojpeg.h>
#include <xcb/xcb.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ORVAVPlayer.h"
#include "PrivateXvfb.h"
#include "ScratchDir.h"

using namespace ORVAVPLAY;
using playertest::PrivateXvfb;

namespace {

// Sound goes nowhere in these tests.
void UseNullSound()
{
    // Writes an ALSA configuration whose default device is a null pcm and points ALSA_CONFIG_PATH
    // at it, replacing any inherited value, so the player's audio opens without a sound card.
    const std::string conf = playertest::ScratchDir() + "xvfb_asound.conf";
    std::ofstream(conf) << "pcm.!default { type null }\n";
    setenv("ALSA_CONFIG_PATH", conf.c_str(), 1);
}

// Picture owns the Y, U and V planes of a w × h 4:2:0 picture and a MediaFrame pointing into them.
// Chroma planes are w/2 × h/2, so 64 × 48 gives 3072 Y bytes and 768 each of U and V. The frame's
// pointers are valid only while the vectors are neither resized nor destroyed.
struct Picture {
    int w, h;
    std::vector<uint8_t> y, u, v;
    MediaFrame frame{};
    Picture(int w_, int h_, bool pattern, uint8_t Y = 0, uint8_t U = 0, uint8_t V = 0) : w(w_), h(h_)
    {
        y.resize(static_cast<size_t>(w) * h, Y);
        u.resize(static_cast<size_t>(w / 2) * (h / 2), U);
        v.resize(u.size(), V);
        if (pattern) {
            // Luma ramps as 16 + 2x + 2r. For 64 × 48 the largest value is 16 + 126 + 94 = 236, so
            // the ramp never wraps.
            for (int r = 0; r < h; ++r)
                for (int x = 0; x < w; ++x)
                    y[r * w + x] = static_cast<uint8_t>(16 + x * 2 + r * 2);
            // Smooth chroma gradients: what a camera picture looks like to JPEG.
            for (size_t i = 0; i < u.size(); ++i) {
                // U rises by 3 per chroma column from 60 up to 153. V falls by 4 per chroma row
                // from 200 down to 108.
                u[i] = static_cast<uint8_t>(60 + (i % (w / 2)) * 3);
                v[i] = static_cast<uint8_t>(200 - (i / (w / 2)) * 4);
            }
        }
        frame.planeY = y.data();
        frame.planeU = u.data();
        frame.planeV = v.data();
        frame.strideY = w;
        frame.strideU = frame.strideV = w / 2;
        frame.width = w;
        frame.height = h;
    }
    // Converts the same planes with swscale, bilinear, from YUV420P to tightly packed BGRA at the
    // same size. These are the bytes each snapshot is compared against.
    std::vector<uint8_t> Reference() const
    {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h * 4);
        SwsContext* c =
            sws_getContext(w, h, AV_PIX_FMT_YUV420P, w, h, AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
        const uint8_t* src[4] = {y.data(), u.data(), v.data(), nullptr};
        const int ss[4] = {w, w / 2, w / 2, 0};
        uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
        const int ds[4] = {w * 4, 0, 0, 0};
        sws_scale(c, src, ss, 0, h, dst, ds);
        sws_freeContext(c);
        return out;
    }
};

// Creates a black-backed window on the root and maps it. Mapping is only requested here, so
// callers make a round trip before drawing.
xcb_window_t MakeWindow(xcb_connection_t* c, xcb_screen_t* s, int x, int y, int w, int h)
{
    xcb_window_t win = xcb_generate_id(c);
    uint32_t values[] = {s->black_pixel};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, x, y, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      s->root_visual, XCB_CW_BACK_PIXEL, values);
    xcb_map_window(c, win);
    return win;
}

uint32_t ReadPixel(xcb_connection_t* c, xcb_window_t win, int x, int y)
{
    // Reads a single pixel with every plane bit. A failed request reads as 0, which matches none
    // of the expected colours.
    auto* r = xcb_get_image_reply(c, xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, win, x, y, 1, 1, ~0u), nullptr);
    if (!r)
        return 0;
    uint32_t px = 0;
    if (xcb_get_image_data_length(r) >= 4)
        std::memcpy(&px, xcb_get_image_data(r), 4);
    std::free(r);
    // Only the low 24 bits are kept, so whatever the server puts in the top byte does not affect
    // the colour comparison.
    return px & 0xFFFFFF;
}

// Polls up to 300 times at 10 ms, about three seconds, because the player draws frames on its own
// schedule.
bool WaitForColour(xcb_connection_t* c, xcb_window_t win, int x, int y, uint32_t rgb)
{
    for (int i = 0; i < 300; ++i) {
        if (ReadPixel(c, win, x, y) == rgb)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A missing file gives an empty vector, which then fails the size check.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Sound to nowhere, a private X server as the display, and a connection to it.
struct XvfbSession {
    // With no display name, s stays null and Ready is false. DISPLAY is set before connecting so
    // that xcb_connect(nullptr) and the player created later both use the private server.
    XvfbSession()
    {
        UseNullSound();
        if (xvfb.Display().empty())
            return;
        setenv("DISPLAY", xvfb.Display().c_str(), 1);
        c = xcb_connect(nullptr, nullptr);
        // s is set only when the connection has no error, so Ready also covers a failed connect.
        // The destructor still disconnects c either way.
        if (xcb_connection_has_error(c) == 0)
            s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    }
    ~XvfbSession()
    {
        if (c)
            xcb_disconnect(c);
    }
    bool Ready() const { return s != nullptr; }

    // xvfb is declared first, so it exists before the constructor body uses it. The connection is
    // closed in the destructor body, before xvfb is destroyed.
    PrivateXvfb xvfb;
    xcb_connection_t* c = nullptr;
    xcb_screen_t* s = nullptr;
};

} // namespace

TEST(PlayerXvfb, TwoWindowsShowTheFramesAndSnapshotsMatchTheScaler)
{
    XvfbSession x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    xcb_connection_t* c = x.c;
    xcb_screen_t* s = x.s;
    xcb_window_t a = MakeWindow(c, s, 10, 10, 160, 120), b = MakeWindow(c, s, 300, 200, 200, 100);
    // Once the input-focus reply arrives, the server has processed the earlier create and map
    // requests.
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr)); // both are mapped now

    IAVPlayer* av = AVPLAYERFacotry::ProduceAVPlayer();
    ASSERT_NE(av, nullptr);
    ASSERT_EQ(av->AddWindow(a), S_OK);
    ASSERT_EQ(av->AddWindow(b), S_OK);
    auto* out = dynamic_cast<IOutputStream*>(av);
    ASSERT_NE(out, nullptr);

    struct Colour {
        uint8_t y, u, v;
        uint32_t rgb;
    } colours[] = {{81, 90, 240, 0xFE0000}, {145, 54, 34, 0x00FF01}, {235, 128, 128, 0xFFFFFF}};
    for (const Colour& col : colours) {
        Picture pic(64, 48, false, col.y, col.u, col.v);
        ASSERT_EQ(out->Output(&pic.frame), S_OK);
        EXPECT_TRUE(WaitForColour(c, a, 80, 60, col.rgb)) << std::hex << col.rgb;
        EXPECT_TRUE(WaitForColour(c, b, 199, 99, col.rgb)) << std::hex << col.rgb;
    }

    Picture pattern(64, 48, true);
    ASSERT_EQ(out->Output(&pattern.frame), S_OK);
    IPlayer* player = nullptr;
    ASSERT_EQ(av->GetPlayer(0, &player), S_OK);
    auto* video = dynamic_cast<IVideoPlayer*>(player);
    ASSERT_NE(video, nullptr);
    const std::string bmp = playertest::ScratchDir() + "xvfb_snap.bmp",
                      jpg = playertest::ScratchDir() + "xvfb_snap.jpg";
    ASSERT_EQ(video->Snapshot(std::wstring(bmp.begin(), bmp.end()).c_str()), S_OK);
    // The two snapshot calls differ only in extension, and their files are checked as BMP and as
    // JPEG.
    ASSERT_EQ(video->Snapshot(std::wstring(jpg.begin(), jpg.end()).c_str()), S_OK);
    const std::vector<uint8_t> ref = pattern.Reference();

    std::vector<uint8_t> file = ReadFile(bmp);
    // A 54-byte header plus 64 × 48 × 4 = 12288 pixel bytes, with no row padding because each
    // 256-byte row is already a multiple of 4.
    ASSERT_EQ(file.size(), 54u + ref.size());
    // BMP rows run bottom-up: reference row r must equal file row 47 − r exactly, 256 bytes at a
    // time.
    for (int row = 0; row < 48; ++row)
        ASSERT_TRUE(
            std::equal(ref.begin() + row * 256, ref.begin() + (row + 1) * 256, file.begin() + 54 + (47 - row) * 256));

    file = ReadFile(jpg);
    tjhandle tj = tjInitDecompress();
    std::vector<uint8_t> px(ref.size());
    // Pitch 0 asks for tightly packed BGRA. The mean absolute error over B, G and R (alpha, i % 4
    // == 3, skipped) across 64 × 48 × 3 = 9216 samples must stay below 4.
    ASSERT_EQ(tjDecompress2(tj, file.data(), file.size(), px.data(), 64, 0, 48, TJPF_BGRA, 0), 0);
    tjDestroy(tj);
    double err = 0;
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3)
            err += std::abs(int(px[i]) - int(ref[i]));
    EXPECT_LT(err / (64 * 48 * 3), 4.0);

    AVPLAYERFacotry::DumpAVPlayer(av);
}

TEST(PlayerXvfb, WithoutADisplayVideoIsNotAvailable)
{
    UseNullSound();
    unsetenv("DISPLAY");
    IAVPlayer* av = AVPLAYERFacotry::ProduceAVPlayer();
    ASSERT_NE(av, nullptr);
    // Without DISPLAY the player is still created, but both window calls report S_NOT_AVAILABLE.
    // DumpAVPlayer must also accept null.
    EXPECT_EQ(av->AddWindow(1), S_NOT_AVAILABLE);
    EXPECT_EQ(av->RemoveWindow(1), S_NOT_AVAILABLE);
    AVPLAYERFacotry::DumpAVPlayer(av);
    AVPLAYERFacotry::DumpAVPlayer(nullptr);
}

// A window of the frame's own size is shown straight from the back buffer
// (shared with the server); the picture must arrive whole and in place.
TEST(PlayerXvfb, WindowOfTheFrameSizeShowsEveryFrameInPlace)
{
    XvfbSession x;
    ASSERT_TRUE(x.Ready()) << "Xvfb did not start";
    xcb_connection_t* c = x.c;
    xcb_screen_t* s = x.s;
    const int w = 96, h = 64;
    xcb_window_t win = MakeWindow(c, s, 20, 30, w, h);
    std::free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));

    IAVPlayer* av = AVPLAYERFacotry::ProduceAVPlayer();
    ASSERT_NE(av, nullptr);
    ASSERT_EQ(av->AddWindow(win), S_OK);
    auto* out = dynamic_cast<IOutputStream*>(av);
    // Left half red, right half green; then the other way round.
    for (int round = 0; round < 2; ++round) {
        Picture pic(w, h, false);
        for (int r = 0; r < h; ++r)
            for (int x = 0; x < w; ++x)
                pic.y[r * w + x] = (x < w / 2) == (round == 0) ? 81 : 145;
        for (int r = 0; r < h / 2; ++r)
            for (int x = 0; x < w / 2; ++x) {
                // Chroma column x covers luma columns 2x and 2x + 1, so x < w/4 (24 columns) is
                // exactly the left 48 luma columns.
                const bool left = (x < w / 4) == (round == 0);
                pic.u[r * (w / 2) + x] = left ? 90 : 54;
                pic.v[r * (w / 2) + x] = left ? 240 : 34;
            }
        ASSERT_EQ(out->Output(&pic.frame), S_OK);
        const uint32_t leftColour = round == 0 ? 0xFE0000 : 0x00FF01, rightColour = round == 0 ? 0x00FF01 : 0xFE0000;
        // The test waits on one corner, then reads the other three once: columns 47 and 48 on each
        // side of the boundary and the far corners, so a frame drawn shifted by a pixel or only in
        // part fails.
        EXPECT_TRUE(WaitForColour(c, win, 0, 0, leftColour)) << round;
        EXPECT_EQ(ReadPixel(c, win, w / 2 - 1, h - 1), leftColour) << round;
        EXPECT_EQ(ReadPixel(c, win, w / 2, 0), rightColour) << round;
        EXPECT_EQ(ReadPixel(c, win, w - 1, h - 1), rightColour) << round;
    }
    AVPLAYERFacotry::DumpAVPlayer(av);
}
