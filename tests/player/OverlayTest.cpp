// Overlays on the back buffer: places by anchor, clamping, the time label and
// the rule that a text label keeps its text until its item goes away.
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "OverlayPlacement.h"
#include "PlayerTestSupport.h"
#include "VideoPlayer.h"

using namespace playertest;
using namespace ORVAVPLAY;
using softrender::MemoryScreen;

namespace {
constexpr int kWait = 5000;

// The text is copied without a terminator; item{} zeroed the rest of the array, which ends the
// text.
OverlayItem Item(int type, const std::u16string& text, int anchor, int x = 0, int y = 0)
{
    OverlayItem item{};
    item.type = type;
    item.enabled = 1;
    std::copy(text.begin(), text.end(), item.text);
    item.anchor = anchor;
    item.x = x;
    item.y = y;
    item.red = 255;
    item.green = 255;
    item.blue = 255;
    item.font.lfHeight = -20;
    item.font.lfWeight = 700;
    return item;
}

struct Box {
    // Starts inverted, so any pixel found replaces every field; right stays negative only when
    // none differ.
    int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
    bool Empty() const { return right < 0; }
};

// Bounding box of the pixels that differ from the plain picture colour.
Box ChangedPixels(const MemoryScreen::Presented& p, uint32_t background)
{
    Box b;
    for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x)
            if (p.pixels[static_cast<size_t>(y) * p.width + x] != background) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                // Right and bottom are exclusive, one past the last changed pixel.
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

class OverlayFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        screen_ = UseMemoryScreen(1);
        screen_->AddWindow(1, 0, kW, kH);
        holder_ = std::make_unique<VideoPlayer>(); // after the screen is in place
        player_ = holder_.get();
        player_->AddWindow(1);
    }
    // Stops the player before the fixture's members are destroyed.
    void TearDown() override { player_->Stop(); }

    MemoryScreen::Presented Draw(const std::vector<OverlayItem>& items, double time = 0)
    {
        player_->SetOverlays(items);
        frame_.frame.time = time;
        player_->PlayFrame(&frame_.frame);
        // presents_ counts every present so far. Waiting for one more makes the returned picture
        // this frame's.
        EXPECT_TRUE(screen_->WaitForPresents(1, ++presents_, kWait));
        MemoryScreen::Presented p;
        screen_->LastPresent(1, &p);
        return p;
    }
    std::pair<int, int> LabelSize()
    {
        // Holds the player's lock while the label is read.
        std::lock_guard<std::mutex> lock(player_->Lock());
        const TextLabel& l = player_->Renderer(0)->Label();
        return {l.TextureWidth(), l.TextureHeight()};
    }

    static constexpr int kW = 320, kH = 240;
    std::shared_ptr<MemoryScreen> screen_;
    std::unique_ptr<VideoPlayer> holder_;
    VideoPlayer* player_ = nullptr;
    YuvImage frame_{kW, kH, 16, 128, 128}; // black
    uint64_t presents_ = 0;
};

} // namespace

TEST(PlayerOverlayPlace, AnchorTableAndClamping)
{
    // Traced: bottom right gives left 100 - 20 = 80 and top 50 - 10 = 40; center gives 40, 20.
    // Anchor 9 uses x and y as given, clamped, so x 1000 becomes 80. Anchor -1 with -7 and 1000
    // clamps to 0 and 40.
    const int W = 100, H = 50, w = 20, h = 10;
    struct Case {
        int anchor, x, y, left, top;
    } cases[] = {
        {ANCHOR_BOTTOM_LEFT, 0, 0, 0, 40},
        {ANCHOR_MIDDLE_LEFT, 0, 0, 0, 20},
        {ANCHOR_TOP_LEFT, 0, 0, 0, 0},
        {ANCHOR_BOTTOM_CENTER, 0, 0, 40, 40},
        {ANCHOR_CENTER, 0, 0, 40, 20},
        {ANCHOR_TOP_CENTER, 0, 0, 40, 0},
        {ANCHOR_BOTTOM_RIGHT, 0, 0, 80, 40},
        {ANCHOR_MIDDLE_RIGHT, 0, 0, 80, 20},
        {ANCHOR_TOP_RIGHT, 0, 0, 80, 0},
        {9, 10, 10, 10, 10},
        {9, 1000, 5, 80, 5},
        {-1, -7, 1000, 0, 40},
    };
    for (const Case& c : cases) {
        LabelPlace p = PlaceLabel(c.anchor, c.x, c.y, W, H, w, h);
        EXPECT_EQ(p.left, c.left) << c.anchor << "," << c.x;
        EXPECT_EQ(p.top, c.top) << c.anchor << "," << c.y;
    }
    // A label larger than the picture starts at the corner.
    LabelPlace big = PlaceLabel(ANCHOR_BOTTOM_RIGHT, 0, 0, W, H, 200, 100);
    EXPECT_EQ(big.left, 0);
    EXPECT_EQ(big.top, 0);
}

TEST(PlayerOverlayPlace, TimeTextFormatsLocalTimeAndRejectsOddTimes)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const char16_t fmt[] = u"%Y-%m-%d %H:%M:%S";
    // The .9 fraction is dropped: the whole second 1700000000 in UTC is shown.
    EXPECT_EQ(FormatFrameTime(1700000000.9, fmt, 128), U"2023-11-14 22:13:20");
    EXPECT_TRUE(FormatFrameTime(1700000000.0, u"", 128).empty());
    EXPECT_TRUE(FormatFrameTime(std::nan(""), fmt, 128).empty());
    // NaN and an out-of-range time give no text rather than a wrong date.
    EXPECT_TRUE(FormatFrameTime(1e300, fmt, 128).empty());
    // A format without its NUL inside the 128 units is cut there.
    char16_t unterminated[128];
    std::fill(std::begin(unterminated), std::end(unterminated), u'A');
    // 128 characters and the NUL do not fit the 128-unit result: nothing is shown.
    EXPECT_TRUE(FormatFrameTime(0, unterminated, 128).empty());
    unterminated[127] = u'%';
    unterminated[126] = u'%';
    // With "%%" in the last two units, 126 'A's plus one "%" give 127 characters, which fit with
    // the NUL.
    EXPECT_EQ(FormatFrameTime(0, unterminated, 128).size(), 127u);
}

TEST_F(OverlayFixture, TextLabelSitsAtItsAnchor)
{
    const uint32_t black = Bgra(0, 0, 0);
    MemoryScreen::Presented p = Draw({Item(OVERLAY_TEXT, u"Hi", ANCHOR_TOP_LEFT)});
    auto [tw, th] = LabelSize();
    ASSERT_GT(tw, 0);
    // The label texture's width is a multiple of 16, and the drawn glyphs lie inside it from the
    // top-left corner.
    EXPECT_EQ(tw % 16, 0);
    Box b = ChangedPixels(p, black);
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.left, 0);
    EXPECT_LE(b.right, tw);
    EXPECT_LE(b.bottom, th);

    // Bottom right: the label (drawn again after a frame without it) ends at the corner.
    Draw({});
    p = Draw({Item(OVERLAY_TEXT, u"Hi", ANCHOR_BOTTOM_RIGHT)});
    b = ChangedPixels(p, black);
    ASSERT_FALSE(b.Empty());
    EXPECT_GE(b.left, kW - tw);
    EXPECT_GE(b.top, kH - th);

    // Explicit place beyond the right edge is pulled back inside.
    Draw({});
    // Anchor 9 with x 5000 is pulled back to kW - tw, while y 100 stays as given.
    p = Draw({Item(OVERLAY_TEXT, u"Hi", 9, 5000, 100)});
    b = ChangedPixels(p, black);
    EXPECT_GE(b.left, kW - tw);
    EXPECT_GE(b.top, 100);
    EXPECT_LE(b.bottom, 100 + th);
}

TEST_F(OverlayFixture, LabelKeepsItsScreenSizeInAStretchedWindow)
{
    // The window is 640x480 for a 320x240 picture.
    screen_->ResizeWindow(1, kW * 2, kH * 2); // the picture is shown at twice its size
    Draw({Item(OVERLAY_TEXT, u"Wide label", ANCHOR_TOP_LEFT)});
    auto [tw, th] = LabelSize();
    MemoryScreen::Presented p = Draw({Item(OVERLAY_TEXT, u"Wide label", ANCHOR_TOP_LEFT)});
    Box b = ChangedPixels(p, Bgra(0, 0, 0));
    // The label keeps its size on screen, so in picture pixels it covers half its texture: right
    // at most tw / 2.
    EXPECT_LE(b.right, tw / 2);
    EXPECT_LE(b.bottom, th / 2);
}

TEST_F(OverlayFixture, ChangedTextShowsOnlyAfterAFrameWithoutTheItem)
{
    const uint32_t black = Bgra(0, 0, 0);
    MemoryScreen::Presented a = Draw({Item(OVERLAY_TEXT, u"I", ANCHOR_TOP_LEFT)});
    MemoryScreen::Presented b = Draw({Item(OVERLAY_TEXT, u"WWWWWW", ANCHOR_TOP_LEFT)});
    // The item stays enabled with new text, so the label keeps "I" and the picture is unchanged.
    EXPECT_EQ(a.pixels, b.pixels);
    Draw({});
    MemoryScreen::Presented c = Draw({Item(OVERLAY_TEXT, u"WWWWWW", ANCHOR_TOP_LEFT)});
    // Only after a frame without the item is the label rebuilt, and the wider text reaches further
    // right.
    EXPECT_GT(ChangedPixels(c, black).right, ChangedPixels(a, black).right);
}

TEST_F(OverlayFixture, TimeLabelShowsTheFrameTimeAndAnEmptyFormatNothing)
{
    setenv("TZ", "UTC", 1);
    tzset();
    const uint32_t black = Bgra(0, 0, 0);
    OverlayItem time = Item(OVERLAY_TIME, u"%Y-%m-%d %H:%M:%S", ANCHOR_BOTTOM_LEFT);
    time.red = 0;
    time.blue = 0; // green
    time.font.lfHeight = 12;
    MemoryScreen::Presented p = Draw({time}, 1700000000.0);
    Box b = ChangedPixels(p, black);
    ASSERT_FALSE(b.Empty());
    // Bottom-left anchor: the text lies in the lower half and starts near the left edge.
    EXPECT_EQ(b.bottom <= kH, true);
    EXPECT_GT(b.top, kH / 2);
    EXPECT_LT(b.left, 20);
    // Pure green where the glyphs are solid.
    bool sawGreen = false;
    for (uint32_t px : p.pixels)
        sawGreen |= px == Bgra(0, 255, 0);
    EXPECT_TRUE(sawGreen);
    // Another second gives another picture.
    MemoryScreen::Presented later = Draw({time}, 1700000001.0);
    // One second later the formatted text changes, and so does the picture.
    EXPECT_NE(p.pixels, later.pixels);

    OverlayItem empty = Item(OVERLAY_TIME, u"", ANCHOR_BOTTOM_LEFT);
    p = Draw({empty}, 1700000000.0);
    // An empty format gives no text, so nothing is drawn.
    EXPECT_TRUE(ChangedPixels(p, black).Empty());
}

TEST_F(OverlayFixture, DisabledAndUnknownItemsAreNotDrawn)
{
    OverlayItem off = Item(OVERLAY_TEXT, u"Off", ANCHOR_CENTER);
    off.enabled = 0;
    // Type 7 is neither text nor time, so it is skipped like the disabled item.
    OverlayItem other = Item(7, u"Other", ANCHOR_CENTER);
    MemoryScreen::Presented p = Draw({off, other});
    EXPECT_TRUE(ChangedPixels(p, Bgra(0, 0, 0)).Empty());
}

TEST_F(OverlayFixture, DeviceLossRebuildsTheLabelFromItsOwnTextNotTheItems)
{
    const uint32_t black = Bgra(0, 0, 0);
    MemoryScreen::Presented before = Draw({Item(OVERLAY_TEXT, u"I", ANCHOR_TOP_LEFT)});
    const auto size = LabelSize();
    // The item's text changes while it stays enabled, then the device is lost.
    player_->SetOverlays({Item(OVERLAY_TEXT, u"WWWWWWWWWW", ANCHOR_TOP_LEFT)});
    screen_->LoseAdapter(0);
    // The first frame after the loss only finds the device lost; the reset is allowed afterwards.
    player_->PlayFrame(&frame_.frame); // finds the device lost
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    screen_->AllowReset(0);
    MemoryScreen::Presented after = Draw({Item(OVERLAY_TEXT, u"WWWWWWWWWW", ANCHOR_TOP_LEFT)});
    EXPECT_EQ(screen_->Resets(0), 1);
    // The label was rebuilt from its stored "I", not from the item's ten 'W's: same size, same
    // pixels, one reset.
    EXPECT_EQ(LabelSize(), size);
    EXPECT_EQ(ChangedPixels(after, black).right, ChangedPixels(before, black).right);
    EXPECT_EQ(after.pixels, before.pixels);
}
