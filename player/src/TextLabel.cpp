/*
 * Renders a text string once into an ARGB texture whose texels are either empty or opaque, then
 * stretches that texture onto a frame. Build stores the text and font and calls Rebuild; because
 * both are kept, Rebuild can run again after Release. Draw samples the texture by nearest texel
 * and tints it by a colour. FontChoiceFromLogFont and OpenFontChoice turn the GDI-style font
 * description into a font face.
 */
#include "TextLabel.h"

#include <algorithm>

#include "FontFace.h"
#include "WideText.h"

namespace ORVAVPLAY {
namespace {
constexpr int kMaxFontPixels = 512; // keeps one label's texture bounded
}

FontChoice FontChoiceFromLogFont(const LOGFONTW& font)
{
    FontChoice c;
    c.family = Utf32ToUtf8(Utf16ToUtf32(font.lfFaceName, 32));
    c.height = font.lfHeight;
    c.bold = font.lfWeight >= 600;
    c.italic = font.lfItalic != 0;
    c.antialias = font.lfQuality != 3; // non-antialiased quality
    return c;
}

std::unique_ptr<fonttext::FontFace> OpenFontChoice(const FontChoice& c)
{
    fonttext::FontRequest r;
    r.family = c.family;
    r.bold = c.bold;
    r.italic = c.italic;
    r.antialias = c.antialias;
    // Negative heights are character heights capped at 512 (-20 gives 20, -600 gives 512).
    // Positive heights are cell heights, also capped, and 0 means 16.
    if (c.height < 0) {
        r.pixelHeight = c.height < -kMaxFontPixels ? kMaxFontPixels : -c.height;
    } else {
        r.pixelHeight = c.height == 0 ? 16 : std::min(c.height, kMaxFontPixels);
        r.cellHeight = true;
    }
    return fonttext::FontFace::Open(r);
}

int32_t TextLabel::Build(softrender::SoftDevice* device, const std::u32string& text, const LOGFONTW& font)
{
    text_ = text;
    font_ = font;
    return Rebuild(device);
}

int32_t TextLabel::Rebuild(softrender::SoftDevice* device)
{
    Release();
    if (!device)
        return softrender::kFail;
    auto face = OpenFontChoice(FontChoiceFromLogFont(font_));
    if (!face)
        return softrender::kFail;
    const fonttext::TextExtent e = face->Measure(text_);
    // The result is always strictly larger than the extent: 100 gives 112, and an exact 96 also
    // gives 112.
    const int w = (e.cx / 16 + 1) * 16, h = (e.cy / 16 + 1) * 16;
    if (w > device->Caps().maxTextureWidth || h > device->Caps().maxTextureWidth)
        return softrender::kFail;
    std::vector<uint8_t> gray(static_cast<size_t>(w) * h, 0);
    face->Draw(text_, 0, 0, gray.data(), w, w, h);
    texture_.resize(gray.size());
    for (size_t i = 0; i < gray.size(); ++i) {
        const uint32_t g = gray[i];
        // Each texel is either fully transparent (grey 0) or opaque grey, which is what Draw's
        // alpha test relies on.
        texture_[i] = g == 0 ? 0u : (0xFF000000u | (g << 16) | (g << 8) | g);
    }
    device_ = device;
    texWidth_ = w;
    texHeight_ = h;
    ++quadWrites_; // the quad is written for the cached rectangle
    return softrender::kOk;
}

void TextLabel::Release()
{
    texture_.clear();
    texture_.shrink_to_fit();
    texWidth_ = texHeight_ = 0;
    device_ = nullptr;
}

void TextLabel::Draw(uint32_t* target, int W, int H, const Rect& rect, uint32_t colour)
{
    if (!Built())
        return;
    // quadWrites_ counts each change of rectangle or colour, plus each rebuild.
    if (rect != quadRect_ || colour != quadColour_) {
        quadRect_ = rect;
        quadColour_ = colour;
        ++quadWrites_;
    }
    const int rw = rect.right - rect.left, rh = rect.bottom - rect.top;
    if (rw <= 0 || rh <= 0)
        return;
    const uint32_t cr = (colour >> 16) & 0xFF, cg = (colour >> 8) & 0xFF, cb = colour & 0xFF;
    const int y0 = std::max(0, rect.top), y1 = std::min(H, rect.bottom);
    const int x0 = std::max(0, rect.left), x1 = std::min(W, rect.right);
    for (int y = y0; y < y1; ++y) {
        // Nearest sampling: with rh=56 and a 112-row texture, target row rect.top+10 reads texture
        // row 20.
        const int ty = static_cast<int>(static_cast<long>(y - rect.top) * texHeight_ / rh);
        const uint32_t* src = texture_.data() + static_cast<size_t>(ty) * texWidth_;
        uint32_t* dst = target + static_cast<size_t>(y) * W;
        for (int x = x0; x < x1; ++x) {
            const uint32_t t = src[static_cast<long>(x - rect.left) * texWidth_ / rw];
            if ((t >> 24) < 8)
                continue; // alpha test
            const uint32_t g = t & 0xFF;
            // Each channel is scaled by the grey level, so grey 128 with red 255 gives red 128;
            // the written pixel is always opaque.
            dst[x] = 0xFF000000u | ((g * cr / 255) << 16) | ((g * cg / 255) << 8) | (g * cb / 255);
        }
    }
}

} // namespace ORVAVPLAY
