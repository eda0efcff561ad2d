// The video player through the memory presenter: what reaches each window,
// the latest-frame rule, monitors, device loss and frame checks.
#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <thread>
#include <mutex>

#include "PlayerTestSupport.h"
#include "VideoPlayer.h"

using namespace playertest;
using ORVAVPLAY::E_INVALIDARG;
using ORVAVPLAY::S_NOT_AVAILABLE;
using ORVAVPLAY::S_OK;
using ORVAVPLAY::VideoPlayer;
using softrender::MemoryScreen;

namespace {
// A wait for what must come; generous, as a crowded machine may hold the
// render thread back for seconds.
constexpr int kWait = 30000;

// Holds the render thread at the top of its loop, outside the player lock.
class HeldVideoPlayer : public VideoPlayer {
public:
    // Release comes before Stop, so a render thread parked in OnRenderIdle is not left waiting
    // while Stop runs.
    ~HeldVideoPlayer() override
    {
        Release();
        Stop();
    }
    // Only sets the flag; the render thread parks the next time it reaches OnRenderIdle.
    void Hold()
    {
        std::lock_guard<std::mutex> l(m_);
        held_ = true;
    }
    void Release()
    {
        std::lock_guard<std::mutex> l(m_);
        held_ = false;
        cv_.notify_all();
    }
    // Returns false if the render thread has not parked within kWait.
    bool WaitUntilParked()
    {
        std::unique_lock<std::mutex> l(m_);
        return cv_.wait_for(l, std::chrono::milliseconds(kWait), [&] { return parked_; });
    }

protected:
    // parked_ is set and announced before the wait so WaitUntilParked can return; it is cleared
    // once Release lets the thread go on.
    void OnRenderIdle() override
    {
        std::unique_lock<std::mutex> l(m_);
        parked_ = true;
        cv_.notify_all();
        cv_.wait(l, [&] { return !held_; });
        parked_ = false;
    }

private:
    std::mutex m_;
    std::condition_variable cv_;
    bool held_ = false, parked_ = false;
};

// Presented pixels are packed rows of width entries, so (x, y) is at y*width + x.
uint32_t PixelAt(const MemoryScreen::Presented& p, int x, int y)
{
    return p.pixels[static_cast<size_t>(y) * p.width + x];
}

} // namespace

TEST(PlayerVideo, TwoWindowsOnOneMonitorShareADeviceAndBothShowTheFrame)
{
    // Two monitors: windows 11 and 12 are on adapter 0, window 21 on adapter 1.
    auto screen = UseMemoryScreen(2);
    screen->AddWindow(11, 0, 64, 48);
    screen->AddWindow(12, 0, 320, 240);
    screen->AddWindow(21, 1, 64, 48);
    VideoPlayer player;
    ASSERT_EQ(player.AddWindow(11), S_OK);
    ASSERT_EQ(player.AddWindow(12), S_OK);
    ASSERT_EQ(player.AddWindow(21), S_OK);
    YuvImage red(64, 48, 81, 90, 240);
    ASSERT_EQ(player.PlayFrame(&red.frame), S_OK);
    for (unsigned long w : {11ul, 12ul, 21ul}) {
        ASSERT_TRUE(screen->WaitForPresents(w, 1, kWait)) << w;
        MemoryScreen::Presented p;
        ASSERT_TRUE(screen->LastPresent(w, &p));
        EXPECT_EQ(p.width, 64); // the back buffer has the frame's size
        EXPECT_EQ(p.height, 48);
        EXPECT_EQ(PixelAt(p, 10, 10), Bgra(254, 0, 0));
        EXPECT_EQ(p.adapter, w == 21 ? 1 : 0);
    }
    // One device per adapter, although adapter 0 serves two windows.
    EXPECT_EQ(screen->DevicesCreated(0), 1);
    EXPECT_EQ(screen->DevicesCreated(1), 1);
    player.Stop();
}

TEST(PlayerVideo, LatestFrameRuleDrawsOnlyTheSecondOfTwoHeldFrames)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(5, 0, 32, 32);
    HeldVideoPlayer player;
    player.AddWindow(5);
    // Hold is set before the first frame, so the render thread that PlayFrame starts parks before
    // drawing anything.
    player.Hold();
    YuvImage red(32, 32, 81, 90, 240), blue(32, 32, 41, 240, 110);
    ASSERT_EQ(player.PlayFrame(&red.frame), S_OK); // starts the render thread, which parks
    ASSERT_TRUE(player.WaitUntilParked());
    // While the thread is parked, blue replaces red as the latest frame.
    ASSERT_EQ(player.PlayFrame(&blue.frame), S_OK);
    player.Release();
    ASSERT_TRUE(screen->WaitForPresents(5, 1, kWait));
    std::this_thread::sleep_for(std::chrono::milliseconds(100)); // room for a wrong second drawing
    MemoryScreen::Presented p;
    ASSERT_TRUE(screen->LastPresent(5, &p));
    // A single present showing blue means red was never drawn.
    EXPECT_EQ(p.count, 1u);
    EXPECT_EQ(PixelAt(p, 0, 0), Bgra(0, 0, 255));
}

TEST(PlayerVideo, WindowMovedToAnotherMonitorSwitchesRenderer)
{
    auto screen = UseMemoryScreen(2);
    screen->AddWindow(7, 0, 16, 16);
    VideoPlayer player;
    player.AddWindow(7);
    YuvImage grey(16, 16, 126, 128, 128);
    player.PlayFrame(&grey.frame);
    ASSERT_TRUE(screen->WaitForPresents(7, 1, kWait));
    // The window now lies on monitor 1, so the next frame must go through adapter 1's renderer.
    screen->MoveWindow(7, 1);
    player.PlayFrame(&grey.frame);
    ASSERT_TRUE(screen->WaitForPresents(7, 2, kWait));
    MemoryScreen::Presented p;
    screen->LastPresent(7, &p);
    EXPECT_EQ(p.adapter, 1);
    {
        // Renderers are inspected under the player's own lock.
        std::lock_guard<std::mutex> lock(player.Lock());
        EXPECT_FALSE(player.Renderer(0)->HasWindows());
        EXPECT_TRUE(player.Renderer(1)->HasWindows());
    }
    player.Stop();
}

TEST(PlayerVideo, DeviceLossSkipsFramesUntilTheResetThenResumes)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(3, 0, 16, 16);
    VideoPlayer player;
    player.AddWindow(3);
    YuvImage white(16, 16, 235, 128, 128), black(16, 16, 16, 128, 128);
    player.PlayFrame(&white.frame);
    ASSERT_TRUE(screen->WaitForPresents(3, 1, kWait));
    // From here presents on adapter 0 find the device lost until AllowReset.
    screen->LoseAdapter(0);
    // The present that finds the device lost, then frames that are skipped.
    player.PlayFrame(&black.frame);
    ASSERT_TRUE(screen->WaitForLostPresents(0, 1, kWait));
    // Two more frames during the loss; the sleeps give the render thread time to try them, and the
    // counts below show none was presented and no reset was made.
    for (int i = 0; i < 2; ++i) {
        player.PlayFrame(&black.frame);
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    EXPECT_EQ(screen->PresentCount(3), 1u);
    EXPECT_EQ(screen->Resets(0), 0);
    // Once a reset is allowed, the next frame resets the device and is presented.
    screen->AllowReset(0);
    player.PlayFrame(&black.frame);
    ASSERT_TRUE(screen->WaitForPresents(3, 2, kWait));
    MemoryScreen::Presented p;
    screen->LastPresent(3, &p);
    EXPECT_EQ(PixelAt(p, 8, 8), Bgra(0, 0, 0));
    EXPECT_EQ(screen->Resets(0), 1);
    EXPECT_EQ(screen->DevicesCreated(0), 1); // reset, not recreated
    player.Stop();
}

TEST(PlayerVideo, NewFrameSizeRecreatesTheDeviceAndFailedCreationIsRetried)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(4, 0, 100, 100);
    // Device creation on adapter 0 is refused, so the first frame draws nothing and the second
    // must retry creation.
    screen->FailDeviceCreation(0, 1);
    VideoPlayer player;
    player.AddWindow(4);
    YuvImage small(16, 8, 126, 128, 128), big(40, 30, 235, 128, 128);
    player.PlayFrame(&small.frame); // creation fails, nothing drawn
    // The next frame must not replace this one before it was tried.
    ASSERT_TRUE(screen->WaitForRefusedCreations(0, kWait));
    EXPECT_EQ(screen->PresentCount(4), 0u);
    player.PlayFrame(&small.frame);
    ASSERT_TRUE(screen->WaitForPresents(4, 1, kWait));
    // A frame of another size, 40x30, must bring a second device creation.
    player.PlayFrame(&big.frame);
    ASSERT_TRUE(screen->WaitForPresents(4, 2, kWait));
    MemoryScreen::Presented p;
    screen->LastPresent(4, &p);
    EXPECT_EQ(p.width, 40);
    EXPECT_EQ(p.height, 30);
    EXPECT_EQ(screen->DevicesCreated(0), 2);
    player.Stop();
}

TEST(PlayerVideo, NoPixelProgramLevelTwoDrawsNothingAndReportsNoError)
{
    auto screen = UseMemoryScreen(1);
    softrender::AdapterCaps caps;
    // Caps that report pixel shader major version 1; PlayFrame must still return S_OK while
    // nothing is presented.
    caps.pixelShaderMajor = 1;
    screen->SetCaps(0, caps);
    screen->AddWindow(9, 0, 16, 16);
    VideoPlayer player;
    player.AddWindow(9);
    YuvImage grey(16, 16, 126, 128, 128);
    EXPECT_EQ(player.PlayFrame(&grey.frame), S_OK);
    EXPECT_EQ(player.PlayFrame(&grey.frame), S_OK);
    // Gives the render thread time to present, so a present count of zero means it drew nothing.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(screen->PresentCount(9), 0u);
    player.Stop();
}

TEST(PlayerVideo, FramesAreCheckedBeforeAnyCopy)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(1, 0, 16, 16);
    VideoPlayer player;
    player.AddWindow(1);
    YuvImage img(16, 16, 126, 128, 128);
    struct Case {
        const char* name;
        void (*spoil)(MediaFrame&);
    } cases[] = {
        {"zero width", [](MediaFrame& f) { f.width = 0; }},
        {"negative height", [](MediaFrame& f) { f.height = -4; }},
        {"huge size", [](MediaFrame& f) { f.width = f.height = 1 << 20; }},
        {"luma stride below width", [](MediaFrame& f) { f.strideY = 15; }},
        {"negative luma stride", [](MediaFrame& f) { f.strideY = -24; }},
        {"chroma stride below half width", [](MediaFrame& f) { f.strideU = 7; }},
        {"no V plane", [](MediaFrame& f) { f.planeV = nullptr; }},
        {"no luma plane", [](MediaFrame& f) { f.planeY = nullptr; }},
    };
    // Each case spoils one field of a copy of a valid 16x16 frame, and each must be refused with
    // E_INVALIDARG; the huge case asks for 1048576 pixels per side.
    for (const Case& c : cases) {
        MediaFrame f = img.frame;
        c.spoil(f);
        EXPECT_EQ(player.PlayFrame(&f), E_INVALIDARG) << c.name;
    }
    // A zero luma stride with no luma plane is accepted as S_OK and presents nothing.
    MediaFrame ignored = img.frame;
    ignored.strideY = 0;
    ignored.planeY = nullptr;
    EXPECT_EQ(player.PlayFrame(&ignored), S_OK); // zero stride: ignored, nothing woken
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(screen->PresentCount(1), 0u);
    player.Stop();
}

TEST(PlayerVideo, OddHeightCopiesTheWholeLastChromaRow)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(1, 0, 8, 5);
    VideoPlayer player;
    player.AddWindow(1);
    // Exactly sized planes: a copy of fewer chroma rows would read less, a
    // copy of more would run past the buffers (caught by the address checker).
    const int w = 8, h = 5, cw = 4, ch = 3;
    // Luma is 8*5 = 40 bytes, U and V 4*3 = 12 bytes each, with chroma height 3 = (5+1)/2.
    std::vector<uint8_t> y(w * h, 126), u(cw * ch, 128), v(cw * ch, 128);
    for (int x = 0; x < cw; ++x)
        u[2 * cw + x] = 200; // the last chroma row
    MediaFrame f{};
    f.planeY = y.data();
    f.planeU = u.data();
    f.planeV = v.data();
    f.strideY = w;
    f.strideU = f.strideV = cw;
    f.width = w;
    f.height = h;
    ASSERT_EQ(player.PlayFrame(&f), S_OK);
    ASSERT_TRUE(screen->WaitForPresents(1, 1, kWait));
    std::lock_guard<std::mutex> lock(player.Lock());
    // Renderer 0's copy of the last frame, read under the player lock.
    const MediaFrame& copy = player.Renderer(0)->Frame().Frame();
    for (int x = 0; x < cw; ++x)
        EXPECT_EQ(copy.planeU[2 * cw + x], 200);
    EXPECT_EQ(copy.plane3, nullptr);
}

TEST(PlayerVideo, StopThenAddWindowDrawsIntoTheNewWindowOnly)
{
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(1, 0, 8, 8);
    screen->AddWindow(2, 0, 8, 8);
    VideoPlayer player;
    player.AddWindow(1);
    YuvImage img(8, 8, 126, 128, 128);
    player.PlayFrame(&img.frame);
    ASSERT_TRUE(screen->WaitForPresents(1, 1, kWait));
    player.Stop();
    // After Stop, ClearWindows drops window 1 from the player.
    player.ClearWindows();
    EXPECT_EQ(player.RemoveWindow(1), S_NOT_AVAILABLE); // never added since the clear
    player.AddWindow(2);
    player.PlayFrame(&img.frame);
    ASSERT_TRUE(screen->WaitForPresents(2, 1, kWait));
    // Window 1 keeps only its one present from before the clear.
    EXPECT_EQ(screen->PresentCount(1), 1u);
    player.Stop();
}

TEST(PlayerVideo, ZeroSizedWindowAndOddFrameTimesDoNotUpsetTheRenderer)
{
    auto screen = UseMemoryScreen(1);
    // A window of zero width and height.
    screen->AddWindow(1, 0, 0, 0);
    VideoPlayer player;
    player.AddWindow(1);
    ORVAVPLAY::OverlayItem text{}, time{};
    text.type = ORVAVPLAY::OVERLAY_TEXT;
    text.enabled = 1;
    std::u16string s = u"Gate";
    std::copy(s.begin(), s.end(), text.text);
    text.anchor = ORVAVPLAY::ANCHOR_CENTER;
    text.red = 255;
    time.type = ORVAVPLAY::OVERLAY_TIME;
    time.enabled = 1;
    std::u16string fmt = u"%Y-%m-%d %H:%M:%S";
    std::copy(fmt.begin(), fmt.end(), time.text);
    // An anchor of 99 and positions of plus and minus 2^30 must not stop the time overlay from
    // being drawn.
    time.anchor = 99;
    time.x = 1 << 30;
    time.y = -(1 << 30);
    player.SetOverlays({}); // no renderer yet; these come with the next call
    YuvImage img(32, 16, 126, 128, 128);
    player.PlayFrame(&img.frame);
    ASSERT_TRUE(screen->WaitForPresents(1, 1, kWait));
    player.SetOverlays({text, time});
    uint64_t n = 1;
    // Each odd time (NaN, plus and minus 1e300, -1, 4e18 and infinity) must still bring one more
    // present on window 1.
    for (double t : {std::nan(""), 1e300, -1e300, -1.0, 4e18, std::numeric_limits<double>::infinity()}) {
        img.frame.time = t;
        player.PlayFrame(&img.frame);
        ASSERT_TRUE(screen->WaitForPresents(1, ++n, kWait)) << t;
    }
    player.Stop();
}
