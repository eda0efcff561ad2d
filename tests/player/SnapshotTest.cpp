// Snapshots and the RGB callback through libswscale, against a conversion of
// the same frame made here with the library linked directly.
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <sys/stat.h>

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <thread>

extern "C" {
#include <libswscale/swscale.h>
}

#include "DebugOutput.h"
#include "PlayerTestSupport.h"
#include "ScratchDir.h"
#include "ScalerLibrary.h"
#include "VideoPlayer.h"

using namespace playertest;
using namespace ORVAVPLAY;

namespace {
// Milliseconds each wait for a present allows.
constexpr int kWait = 5000;

// Converts with libswscale at the same size, so nothing is scaled, and writes tightly packed rows
// of width*4 bytes. For 64x48 that is 12288 bytes, the pixel size the BMP test expects after the
// header.
std::vector<uint8_t> ReferenceBgra(const MediaFrame& f)
{
    std::vector<uint8_t> out(static_cast<size_t>(f.width) * f.height * 4);
    SwsContext* c = sws_getContext(f.width, f.height, AV_PIX_FMT_YUV420P, f.width, f.height, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {f.planeY, f.planeU, f.planeV, nullptr};
    const int ss[4] = {f.strideY, f.strideU, f.strideV, 0};
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    const int ds[4] = {f.width * 4, 0, 0, 0};
    sws_scale(c, src, ss, 0, f.height, dst, ds);
    sws_freeContext(c);
    return out;
}

std::vector<uint8_t> ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // Reads the whole file; a missing file gives an empty vector, which the size assertions then
    // catch.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

uint32_t Le32(const std::vector<uint8_t>& b, size_t at)
{
    // Little-endian read of four bytes, with the top byte widened to uint32_t before it is shifted
    // into bits 24-31.
    return b[at] | (b[at + 1] << 8) | (b[at + 2] << 16) | (uint32_t(b[at + 3]) << 24);
}

// A picture with structure: smooth gradients in luma and both chroma planes,
// as a camera picture looks to JPEG.
YuvImage Pattern(int w, int h)
{
    // A pad of 4 makes every stride larger than its width. The brightest luma, at (63,47), is
    // 16+126+94 = 236, so no value wraps past a byte.
    YuvImage img(w, h, 0, 0, 0, 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.SetY(x, y, static_cast<uint8_t>(16 + x * 2 + y * 2));
    // Covers the rounded-up chroma size, 32x24 for a 64x48 picture: U runs 60..153 across and V
    // runs 200..108 down.
    for (int y = 0; y < (h + 1) / 2; ++y)
        for (int x = 0; x < (w + 1) / 2; ++x) {
            img.u[static_cast<size_t>(y) * img.frame.strideU + x] = static_cast<uint8_t>(60 + x * 3);
            img.v[static_cast<size_t>(y) * img.frame.strideV + x] = static_cast<uint8_t>(200 - y * 4);
        }
    return img;
}

class SnapshotFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // One monitor with window 1 sized like the 64x48 Pattern frames.
        screen_ = UseMemoryScreen(1);
        screen_->AddWindow(1, 0, 64, 48);
        holder_ = std::make_unique<VideoPlayer>(); // after the screen is in place
        player_ = holder_.get();
        player_->AddWindow(1);
        dir_ = playertest::ScratchDir();
    }
    // Stop ends playback before the fixture's members, the player and the screen, are destroyed.
    void TearDown() override { player_->Stop(); }
    void Show(const YuvImage& img)
    {
        player_->PlayFrame(&img.frame);
        // presents_ counts window 1's presents across Show calls, so each call waits for one more
        // than the last.
        ASSERT_TRUE(screen_->WaitForPresents(1, ++presents_, kWait));
    }
    std::wstring Path(const std::string& name)
    {
        std::string p = dir_ + name;
        // Widens byte by byte, which keeps only plain ASCII paths intact.
        return std::wstring(p.begin(), p.end());
    }

    std::shared_ptr<softrender::MemoryScreen> screen_;
    std::unique_ptr<VideoPlayer> holder_;
    VideoPlayer* player_ = nullptr;
    std::string dir_;
    uint64_t presents_ = 0;
};

} // namespace

TEST_F(SnapshotFixture, BmpHoldsExactlyTheScaledFrame)
{
    YuvImage img = Pattern(64, 48);
    Show(img);
    ASSERT_EQ(player_->Snapshot(Path("snap.bmp").c_str()), S_OK);
    std::vector<uint8_t> file = ReadFile(dir_ + "snap.bmp");
    // A 54-byte header plus 4 bytes per pixel with no row padding: 54 + 12288 = 12342.
    ASSERT_EQ(file.size(), 54u + 64 * 48 * 4);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(Le32(file, 18), 64u);
    EXPECT_EQ(Le32(file, 22), 48u);
    std::vector<uint8_t> ref = ReferenceBgra(img.frame);
    // Rows are stored bottom-up.
    for (int y = 0; y < 48; ++y)
        ASSERT_TRUE(std::equal(ref.begin() + y * 256, ref.begin() + (y + 1) * 256, file.begin() + 54 + (47 - y) * 256))
            << "row " << y;
}

TEST_F(SnapshotFixture, JpegDecodesCloseToTheScaledFrame)
{
    YuvImage img = Pattern(64, 48);
    Show(img);
    ASSERT_EQ(player_->Snapshot(Path("snap.jpg").c_str()), S_OK);
    std::vector<uint8_t> file = ReadFile(dir_ + "snap.jpg");
    ASSERT_GT(file.size(), 100u);
    tjhandle tj = tjInitDecompress();
    int w = 0, h = 0, sub = 0, cs = 0;
    ASSERT_EQ(tjDecompressHeader3(tj, file.data(), file.size(), &w, &h, &sub, &cs), 0);
    ASSERT_EQ(w, 64);
    ASSERT_EQ(h, 48);
    std::vector<uint8_t> px(64 * 48 * 4);
    // A pitch of 0 lets TurboJPEG use width times four bytes per row, which matches the reference
    // layout.
    ASSERT_EQ(tjDecompress2(tj, file.data(), file.size(), px.data(), 64, 0, 48, TJPF_BGRA, 0), 0);
    tjDestroy(tj);
    std::vector<uint8_t> ref = ReferenceBgra(img.frame);
    // Sums absolute differences over B, G and R only, skipping every fourth byte; the mean divides
    // by 64*48*3 = 9216 samples.
    double err = 0;
    for (size_t i = 0; i < px.size(); ++i)
        if (i % 4 != 3)
            err += std::abs(int(px[i]) - int(ref[i]));
    EXPECT_LT(err / (64 * 48 * 3), 4.0); // mean absolute error per channel
}

TEST_F(SnapshotFixture, FormatFollowsLowerCaseBmpAnywhereInThePath)
{
    YuvImage img = Pattern(64, 48);
    Show(img);
    // The bmp folder lets a .jpg name hold lower-case bmp in its path; EEXIST is accepted so the
    // case still passes if the folder is already there.
    ASSERT_EQ(::mkdir((dir_ + "bmp").c_str(), 0700) == 0 || errno == EEXIST, true);
    struct Case {
        std::string name;
        bool bmp;
    } cases[] = {{"upper.BMP", false}, {"bmp/inside.jpg", true}, {"plain.jpeg", false}};
    for (const Case& c : cases) {
        ASSERT_EQ(player_->Snapshot(Path(c.name).c_str()), S_OK) << c.name;
        std::vector<uint8_t> file = ReadFile(dir_ + c.name);
        ASSERT_GE(file.size(), 2u) << c.name;
        // BMP files start with the bytes 'B','M' and JPEG files with 0xFF 0xD8.
        EXPECT_EQ(file[0] == 'B' && file[1] == 'M', c.bmp) << c.name;
        EXPECT_EQ(file[0] == 0xFF && file[1] == 0xD8, !c.bmp) << c.name;
    }
}

TEST_F(SnapshotFixture, FailuresAreReportedAndNoFrameIsNotOne)
{
    EXPECT_EQ(player_->Snapshot(Path("none.bmp").c_str()), S_OK); // no frame yet: nothing to save
    EXPECT_FALSE(std::ifstream(dir_ + "none.bmp").good());
    YuvImage img = Pattern(64, 48);
    Show(img);
    // A folder that does not exist gives E_FAIL for both formats.
    EXPECT_EQ(player_->Snapshot(Path("missing/folder/x.bmp").c_str()), E_FAIL);
    EXPECT_EQ(player_->Snapshot(Path("missing/folder/x.jpg").c_str()), E_FAIL);
    EXPECT_EQ(player_->Snapshot(nullptr), E_INVALIDARG);
    const wchar_t bad[] = {L'/', static_cast<wchar_t>(0xD800), L'\0'};
    // This wide path is refused with E_INVALIDARG, the same as a null pointer.
    EXPECT_EQ(player_->Snapshot(bad), E_INVALIDARG);
}

TEST_F(SnapshotFixture, CallbackModeDeliversBgraInsteadOfDrawing)
{
    struct Got {
        std::mutex m;
        std::condition_variable cv;
        std::vector<uint8_t> pixels;
        int bytes = 0, width = 0, height = 0, calls = 0;
    } got;
    // Copies the pixels and counts the call under got.m before notifying, so the waiting test
    // reads a complete buffer.
    auto cb = [](const void* px, int bytes, int w, int h, void* user) {
        auto* g = static_cast<Got*>(user);
        std::lock_guard<std::mutex> l(g->m);
        g->pixels.assign(static_cast<const uint8_t*>(px), static_cast<const uint8_t*>(px) + bytes);
        g->bytes = bytes;
        g->width = w;
        g->height = h;
        ++g->calls;
        g->cv.notify_all();
    };
    // The callback and its user pointer are set first; callback mode then replaces drawing with
    // calls to it.
    player_->SetFrameCallback(cb, &got);
    player_->SetFrameCallbackMode(true);
    YuvImage img = Pattern(64, 48);
    player_->PlayFrame(&img.frame);
    std::unique_lock<std::mutex> l(got.m);
    ASSERT_TRUE(got.cv.wait_for(l, std::chrono::milliseconds(kWait), [&] { return got.calls > 0; }));
    EXPECT_EQ(got.bytes, 64 * 48 * 4);
    EXPECT_EQ(got.width, 64);
    EXPECT_EQ(got.height, 48);
    // The delivered buffer must equal libswscale's own conversion byte for byte.
    EXPECT_EQ(got.pixels, ReferenceBgra(img.frame));
    EXPECT_EQ(screen_->PresentCount(1), 0u); // nothing drawn
}

TEST(PlayerScalerLibrary, MissingLibraryWritesNothingAndSaysWhy)
{
    std::vector<std::string> lines;
    std::mutex m;
    // Collects every debug line under a mutex, as lines may arrive from another thread.
    SetDebugOutputSink([&](const std::string& s) {
        std::lock_guard<std::mutex> l(m);
        lines.push_back(s);
    });
    // A library name that is not installed, so loading the scaler fails.
    ScalerLibrary::SetFileName("libswscale-not-here.so.0");
    auto screen = UseMemoryScreen(1);
    screen->AddWindow(1, 0, 16, 16);
    VideoPlayer player;
    player.AddWindow(1);
    YuvImage img(16, 16, 126, 128, 128);
    player.PlayFrame(&img.frame);
    ASSERT_TRUE(screen->WaitForPresents(1, 1, kWait)); // drawing needs no scaler
    const std::string path = playertest::ScratchDir() + "absent.bmp";
    EXPECT_EQ(player.Snapshot(std::wstring(path.begin(), path.end()).c_str()), E_FAIL);
    EXPECT_FALSE(std::ifstream(path).good());
    player.Stop();
    SetDebugOutputSink(nullptr);
    // Exactly two lines: the failed load naming the file, then the null-handle message.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_NE(lines[0].find("libswscale-not-here.so.0"), std::string::npos);
    EXPECT_EQ(lines[0][0], '/'); // looked for next to our own file first
    EXPECT_EQ(lines[1], "handle is null");
}
