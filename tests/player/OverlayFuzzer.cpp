// Caller-supplied overlay items (UTF-16 text, time formats, fonts, places) and
// frame times drawn onto small pictures through the memory presenter.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "AdapterMap.h"
#include "AdapterRenderer.h"
#include "MemoryDisplay.h"

using namespace ORVAVPLAY;

namespace {

struct Reader {
    const uint8_t* p;
    size_t n;
    template <typename T>
    T Get()
    {
        T v{};
        const size_t k = n < sizeof(T) ? n : sizeof(T);
        std::memcpy(&v, p, k);
        p += k;
        n -= k;
        return v;
    }
};

std::shared_ptr<softrender::MemoryScreen> Screen()
{
    static std::shared_ptr<softrender::MemoryScreen> screen = [] {
        auto s = std::make_shared<softrender::MemoryScreen>(1);
        AdapterMap::SetBackendFactory([s] { return std::make_unique<softrender::MemoryDisplay>(s); });
        AdapterMap::Instance().Ensure();
        return s;
    }();
    return screen;
}

OverlayItem ReadItem(Reader& r)
{
    OverlayItem item{};
    item.type = r.Get<uint8_t>() % 3;
    item.enabled = r.Get<uint8_t>() & 1;
    item.anchor = r.Get<int8_t>();
    item.x = r.Get<int32_t>();
    item.y = r.Get<int32_t>();
    item.red = r.Get<uint8_t>();
    item.green = r.Get<uint8_t>();
    item.blue = r.Get<uint8_t>();
    item.font.lfHeight = r.Get<int16_t>();
    item.font.lfWeight = r.Get<uint8_t>() * 4;
    item.font.lfItalic = r.Get<uint8_t>() & 1;
    item.font.lfQuality = r.Get<uint8_t>() % 6;
    const size_t faceUnits = r.Get<uint8_t>() % 33;
    for (size_t i = 0; i < faceUnits; ++i)
        item.font.lfFaceName[i] = r.Get<char16_t>();
    const size_t textUnits = r.Get<uint8_t>() % 129; // up to all 128, unterminated
    for (size_t i = 0; i < textUnits; ++i)
        item.text[i] = r.Get<char16_t>();
    return item;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    auto screen = Screen();
    Reader r{data, size};
    const int w = 1 + r.Get<uint8_t>() % 96, h = 1 + r.Get<uint8_t>() % 96;
    const int winW = r.Get<uint8_t>(), winH = r.Get<uint8_t>();
    const double time = r.Get<double>();
    std::vector<OverlayItem> items;
    items.push_back(ReadItem(r));
    items.push_back(ReadItem(r));
    screen->AddWindow(1, 0, winW, winH);

    // Chroma rows as wide as the width rounded up, or (as Decohub gives odd widths) rounded down.
    const int cw = r.Get<uint8_t>() & 1 ? w / 2 : (w + 1) / 2, ch = (h + 1) / 2;
    // Planes sized exactly (a read past one is caught), but never empty: a null plane is refused.
    std::vector<uint8_t> y(static_cast<size_t>(w) * h, 120), u(std::max<size_t>(1, static_cast<size_t>(cw) * ch), 90),
        v(u.size(), 200);
    MediaFrame f{};
    f.planeY = y.data();
    f.planeU = u.data();
    f.planeV = v.data();
    f.strideY = w;
    f.strideU = f.strideV = cw;
    f.width = w;
    f.height = h;
    f.time = time;
    if (!IsCopyableVideoFrame(f))
        __builtin_trap();

    AdapterRenderer renderer(0);
    renderer.AddWindow(1);
    renderer.Frame().Assign(f);
    renderer.SetOverlays(items);
    if (renderer.CreateDevice() == 0) {
        renderer.RenderAndPresent();
        renderer.RenderAndPresent();
    }
    return 0;
}
