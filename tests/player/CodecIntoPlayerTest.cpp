// Decohub's MJPEG pictures straight into the player: odd widths come with
// chroma planes width / 2 wide, which the player takes, draws and converts
// without reading past them.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

extern "C" {
#include <libswscale/swscale.h>
}

#include "ClipTools.h"
#include "Decohub.h"
#include "PlayerTestSupport.h"
#include "VideoPlayer.h"

using namespace playertest;
using namespace ORVAVPLAY;
using decohub::test::Bytes;
using softrender::MemoryScreen;

namespace {
constexpr int kWait = 5000;

// What the decoder handed over, the player's answer to it, and the planes
// copied while they were valid.
struct Delivery {
    VideoPlayer* player = nullptr;
    HRESULT result = E_FAIL;
    int calls = 0;
    int width = 0, height = 0, strideU = 0;
    std::vector<uint8_t> y, u, v; // tight: width, and width / 2, wide

    static void OnFrame(const DecodedFrame* f, void* user)
    {
        auto* self = static_cast<Delivery*>(user);
        ++self->calls;
        MediaFrame m{};
        m.kind = 0;
        m.planeY = f->planeY;
        m.planeU = f->planeU;
        m.planeV = f->planeV;
        m.strideY = f->strideY;
        m.strideU = f->strideU;
        m.strideV = f->strideV;
        m.width = f->width;
        m.height = f->height;
        self->result = self->player->PlayFrame(&m);
        self->width = f->width;
        self->height = f->height;
        self->strideU = f->strideU;
        const decohub::test::Picture p =
            decohub::test::CopyPlanes(f->planeY, f->strideY, f->planeU, f->strideU, f->planeV, f->strideV, f->width,
                                      f->height, f->width / 2, (f->height + 1) / 2);
        self->y = p.y;
        self->u = p.u;
        self->v = p.v;
    }

    // The chroma sample the picture shows at pixel (x, row): chroma planes of
    // width / 2 x height / 2, the last column and row repeated beyond them,
    // neutral without any column.
    int Chroma(const std::vector<uint8_t>& plane, int x, int row) const
    {
        const int cw = width / 2, ch = height / 2;
        if (cw == 0 || ch == 0)
            return 128;
        return plane[static_cast<size_t>(std::min(row / 2, ch - 1)) * cw + std::min(x / 2, cw - 1)];
    }
};

// libswscale's conversion of the delivered planes, each chroma row given the
// (width + 1) / 2 samples it reads: the last one repeated.
std::vector<uint8_t> ScalerReference(const Delivery& d)
{
    const int cw = d.width / 2, readWidth = (d.width + 1) / 2, rows = (d.height + 1) / 2;
    std::vector<uint8_t> u(static_cast<size_t>(readWidth) * rows + 64), v(u.size());
    for (int r = 0; r < rows; ++r)
        for (int x = 0; x < readWidth; ++x) {
            const size_t from = static_cast<size_t>(r) * cw + std::min(x, cw - 1);
            u[static_cast<size_t>(r) * readWidth + x] = cw > 0 ? d.u[from] : 128;
            v[static_cast<size_t>(r) * readWidth + x] = cw > 0 ? d.v[from] : 128;
        }
    std::vector<uint8_t> luma(d.y);
    luma.resize(luma.size() + 64);
    std::vector<uint8_t> out(static_cast<size_t>(d.width) * d.height * 4);
    SwsContext* c = sws_getContext(d.width, d.height, AV_PIX_FMT_YUV420P, d.width, d.height, AV_PIX_FMT_BGRA,
                                   SWS_BILINEAR, nullptr, nullptr, nullptr);
    const uint8_t* src[4] = {luma.data(), u.data(), v.data(), nullptr};
    const int ss[4] = {d.width, readWidth, readWidth, 0};
    uint8_t* dst[4] = {out.data(), nullptr, nullptr, nullptr};
    const int ds[4] = {d.width * 4, 0, 0, 0};
    sws_scale(c, src, ss, 0, d.height, dst, ds);
    sws_freeContext(c);
    return out;
}

struct Case {
    int width, height;
    const char* pixFmt; // the JPEG's own layout; Decohub repacks to 4:2:0
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.width << "x" << c.height << " " << c.pixFmt; }

class CodecIntoPlayer : public ::testing::TestWithParam<Case> {};

TEST_P(CodecIntoPlayer, OddWidthPicturesAreDrawnAndConvertedWithinTheirPlanes)
{
    const Case c = GetParam();
    decohub::test::ScratchDir dir;
    const std::string jpeg = dir.Path("a.jpg");
    const std::string size = std::to_string(c.width) + "x" + std::to_string(c.height);
    ASSERT_TRUE(decohub::test::RunFfmpeg(
        {"-f", "lavfi", "-i", "testsrc=size=" + size, "-frames:v", "1", "-pix_fmt", c.pixFmt, "-f", "mjpeg", jpeg}));
    const Bytes bytes = decohub::test::ReadFile(jpeg);

    auto screen = UseMemoryScreen(1);
    screen->AddWindow(1, 0, c.width, c.height);
    VideoPlayer player;
    ASSERT_EQ(player.AddWindow(1), S_OK);
    Delivery d;
    d.player = &player;
    IDecoder* decoder = Decohub::CreateDecoder(CODEC_TYPE_MJPEG);
    decoder->SetCallback(&Delivery::OnFrame, &d);
    const EncodedPacket packet{bytes.data(), static_cast<int32_t>(bytes.size()), 0};
    ASSERT_TRUE(decoder->Decode(&packet));
    ASSERT_EQ(d.calls, 1);
    EXPECT_EQ(d.strideU, c.width / 2);
    EXPECT_EQ(d.result, S_OK);

    // Drawn: every pixel from its own luma and the chroma the planes hold for it.
    ASSERT_TRUE(screen->WaitForPresents(1, 1, kWait));
    MemoryScreen::Presented shown;
    ASSERT_TRUE(screen->LastPresent(1, &shown));
    ASSERT_EQ(shown.width, c.width);
    ASSERT_EQ(shown.height, c.height);
    for (int row = 0; row < c.height; ++row)
        for (int x = 0; x < c.width; ++x) {
            const uint32_t got = shown.pixels[static_cast<size_t>(row) * c.width + x];
            const uint32_t want =
                ExpectedBgra(d.y[static_cast<size_t>(row) * c.width + x], d.Chroma(d.u, x, row), d.Chroma(d.v, x, row));
            for (int shift = 0; shift < 32; shift += 8)
                ASSERT_LE(std::abs(int((got >> shift) & 0xFF) - int((want >> shift) & 0xFF)), 1)
                    << "pixel " << x << "," << row;
        }

    // Converted through libswscale (callback mode): the last column has the
    // chroma the renderer gave it, not a sample from beyond the row.
    struct Got {
        std::mutex m;
        std::condition_variable cv;
        std::vector<uint8_t> pixels;
    } got;
    player.SetFrameCallback(
        [](const void* px, int n, int, int, void* user) {
            auto* g = static_cast<Got*>(user);
            std::lock_guard<std::mutex> l(g->m);
            g->pixels.assign(static_cast<const uint8_t*>(px), static_cast<const uint8_t*>(px) + n);
            g->cv.notify_all();
        },
        &got);
    player.SetFrameCallbackMode(true);
    ASSERT_TRUE(decoder->Decode(&packet));
    EXPECT_EQ(d.result, S_OK);
    {
        std::unique_lock<std::mutex> l(got.m);
        ASSERT_TRUE(got.cv.wait_for(l, std::chrono::milliseconds(kWait), [&] { return !got.pixels.empty(); }));
        EXPECT_EQ(got.pixels, ScalerReference(d));
    }
    player.Stop();
    Decohub::ReleaseDecoder(decoder, CODEC_TYPE_MJPEG);
}

INSTANTIATE_TEST_SUITE_P(DecohubMjpeg, CodecIntoPlayer,
                         ::testing::Values(Case{721, 5, "yuvj420p"}, Case{721, 6, "yuvj422p"}, Case{37, 23, "yuvj444p"},
                                           Case{3, 2, "yuvj420p"}, Case{1, 1, "yuvj420p"}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height) + "_" +
                                    info.param.pixFmt;
                         });

} // namespace
