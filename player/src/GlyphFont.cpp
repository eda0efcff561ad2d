/*
 * Builds a glyph atlas for the characters kFirst through kLast from a chosen font and draws text
 * from it into a 32-bit pixel buffer. Build opens the face, doubles a square atlas until Layout
 * fits every glyph, shrinks the font when the atlas would pass the device's texture limit, then
 * paints the glyphs and records each one's texture coordinates. Measure and Draw walk a string
 * with those coordinates, and Draw divides by scale_ to undo any shrink.
 */
#include "GlyphFont.h"

#include <algorithm>
#include <cmath>

#include "FontFace.h"
#include "TextLabel.h"

namespace ORVAVPLAY {
namespace {
constexpr int kMaxPoints = 128; // keeps the atlas within one 4096 x 4096 texture
constexpr int kMaxAtlas = 16384;

int MulDiv(int a, int b, int c) { return static_cast<int>(std::lround(static_cast<double>(a) * b / c)); }
} // namespace

// Points are clamped to the range -128 to 128.
void GlyphFont::SetHeight(int points) { height_ = std::clamp(points, -kMaxPoints, kMaxPoints); }

bool GlyphFont::Layout(const void* facePtr, std::vector<uint8_t>* paint)
{
    const auto* face = static_cast<const fonttext::FontFace*>(facePtr);
    // Spacing is 30% of the height of "x", rounded up, and pads every glyph on both sides: a
    // height of 20 gives 6.
    spacing_ = static_cast<int>(std::ceil(0.3 * face->Measure(U"x").cy));
    int x = spacing_, y = 0;
    for (int c = kFirst; c <= kLast; ++c) {
        const std::u32string ch(1, static_cast<char32_t>(c));
        const fonttext::TextExtent e = face->Measure(ch);
        // A glyph that would pass the row's right edge starts a new row, one pixel below the
        // height of that glyph.
        if (x + spacing_ + e.cx > atlasW_) {
            x = spacing_;
            y += e.cy + 1;
        }
        // Running past the atlas height means no fit; with no paint buffer this is only a trial.
        if (y + e.cy > atlasH_)
            return false;
        if (paint) {
            face->Draw(ch, x, y, paint->data(), atlasW_, atlasW_, atlasH_);
            // Coordinates cover the glyph plus its spacing on both sides, as fractions of the
            // atlas size.
            coords_[c - kFirst] = {static_cast<float>(x - spacing_) / atlasW_, static_cast<float>(y) / atlasH_,
                                   static_cast<float>(x + e.cx + spacing_) / atlasW_,
                                   static_cast<float>(y + e.cy) / atlasH_};
        }
        x += e.cx + 2 * spacing_;
    }
    return true;
}

int32_t GlyphFont::Build(softrender::SoftDevice* device)
{
    Release();
    if (!device)
        return softrender::kFail;
    const int maxTex = device->Caps().maxTextureWidth;
    auto makeFace = [&] {
        FontChoice c;
        c.family = face_;
        // Points to pixels at 96 per inch, times scale_: 12 points at scale 1 gives a height of
        // -16.
        c.height = -MulDiv(height_, static_cast<int>(96 * scale_), 72);
        c.bold = flags_ & 1;
        c.italic = flags_ & 2;
        return OpenFontChoice(c);
    };
    scale_ = 1.0f;
    auto face = makeFace();
    if (!face)
        return softrender::kFail;
    atlasW_ = atlasH_ = 128;
    // Tries 128, 256 and so on up to 16384; if the glyphs still do not fit there the build fails.
    while (!Layout(face.get(), nullptr)) {
        if (atlasW_ >= kMaxAtlas)
            return softrender::kFail;
        atlasW_ *= 2;
        atlasH_ *= 2;
    }
    if (atlasW_ > maxTex) {
        // An 8192 atlas on a device limited to 4096 starts at scale 0.5, then shrinks by 10% a
        // pass, at most 60 times, until the smaller face fits.
        scale_ = static_cast<float>(maxTex) / atlasW_;
        atlasW_ = atlasH_ = maxTex;
        for (int pass = 0;; ++pass) {
            if (pass > 0)
                scale_ *= 0.9f;
            if (pass > 60)
                return softrender::kFail;
            face = makeFace();
            if (!face)
                return softrender::kFail;
            if (Layout(face.get(), nullptr))
                break;
        }
    }
    std::vector<uint8_t> gray(static_cast<size_t>(atlasW_) * atlasH_, 0);
    Layout(face.get(), &gray);
    atlas_.resize(gray.size());
    const uint8_t* src = gray.data();
    uint16_t* dst = atlas_.data();
    for (size_t i = 0, n = gray.size(); i < n; ++i) {
        // Keeps the top 4 bits of coverage as the texel's alpha with the colour bits all set; zero
        // coverage stays fully transparent.
        const uint16_t a = src[i] >> 4;
        dst[i] = a > 0 ? static_cast<uint16_t>((a << 12) | 0x0FFF) : 0;
    }
    // Set only after success; every early return above leaves it null from the Release at the
    // start.
    device_ = device;
    blending_ = device->Caps().postPixelShaderBlending;
    return softrender::kOk;
}

void GlyphFont::Release()
{
    atlas_.clear();
    atlas_.shrink_to_fit();
    device_ = nullptr;
}

void GlyphFont::Measure(const std::u32string& text, int* width, int* height) const
{
    *width = *height = 0;
    if (!Built())
        return;
    // Line height is the first glyph's cell height; each width drops the two spacings that Layout
    // added.
    const auto& space = coords_[0];
    const float line = (space[3] - space[1]) * atlasH_;
    float w = 0, widest = 0, h = line;
    for (char32_t c : text) {
        if (c == U'\n') {
            widest = std::max(widest, w);
            w = 0;
            h += line;
            continue;
        }
        if (c < kFirst || c > kLast)
            continue;
        const auto& t = coords_[c - kFirst];
        w += (t[2] - t[0]) * atlasW_ - 2 * spacing_;
    }
    *width = static_cast<int>(std::max(widest, w));
    *height = static_cast<int>(h);
}

void GlyphFont::Draw(uint32_t* target, int W, int H, int x, int y, uint32_t colour, const std::u32string& text) const
{
    if (!Built())
        return;
    const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    // Dividing by scale_ restores the requested size: a glyph 20 pixels wide in an atlas at scale
    // 0.5 is drawn 40 wide.
    const float line = (coords_[0][3] - coords_[0][1]) * atlasH_ / scale_;
    float penX = static_cast<float>(x - spacing_), penY = static_cast<float>(y);
    for (char32_t c : text) {
        if (c == U'\n') {
            penX = static_cast<float>(x - spacing_);
            penY += line;
            continue;
        }
        if (c < kFirst || c > kLast)
            continue;
        const auto& t = coords_[c - kFirst];
        const float gw = (t[2] - t[0]) * atlasW_ / scale_, gh = (t[3] - t[1]) * atlasH_ / scale_;
        if (c != U' ' && gw >= 1 && gh >= 1) {
            const int sx0 = static_cast<int>(std::lround(t[0] * atlasW_));
            const int sy0 = static_cast<int>(std::lround(t[1] * atlasH_));
            const int sw = static_cast<int>(std::lround((t[2] - t[0]) * atlasW_));
            const int sh = static_cast<int>(std::lround((t[3] - t[1]) * atlasH_));
            const int dx0 = static_cast<int>(penX), dy0 = static_cast<int>(penY);
            const int dw = static_cast<int>(gw), dh = static_cast<int>(gh);
            for (int dy = std::max(0, dy0); dy < std::min(H, dy0 + dh); ++dy) {
                // Nearest-neighbour mapping from the destination cell back into the atlas cell.
                const int sy = sy0 + (dy - dy0) * sh / dh;
                if (sy < 0 || sy >= atlasH_)
                    continue;
                uint32_t* row = target + static_cast<size_t>(dy) * W;
                for (int dx = std::max(0, dx0); dx < std::min(W, dx0 + dw); ++dx) {
                    const int sx = sx0 + (dx - dx0) * sw / dw;
                    if (sx < 0 || sx >= atlasW_)
                        continue;
                    // Multiplying 4-bit alpha by 17 spans 0 to 255 (15 x 17 = 255).
                    const uint32_t a = (atlas_[static_cast<size_t>(sy) * atlasW_ + sx] >> 12) * 17;
                    if (a < 8)
                        continue; // alpha test
                    uint32_t& d = row[dx];
                    // Without blending support, or at full coverage, the pixel takes the opaque
                    // colour; otherwise it is mixed with the target by alpha.
                    if (!blending_ || a == 255) {
                        d = 0xFF000000u | (cr << 16) | (cg << 8) | cb;
                        continue;
                    }
                    const uint32_t dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
                    d = 0xFF000000u | (((cr * a + dr * (255 - a)) / 255) << 16) |
                        (((cg * a + dg * (255 - a)) / 255) << 8) | ((cb * a + db * (255 - a)) / 255);
                }
            }
        }
        // The advance leaves out the spacing so that neighbouring glyph cells overlap by it.
        penX += gw - 2 * spacing_;
    }
}

} // namespace ORVAVPLAY
