#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ORVAVPlayer.h"
#include "SoftRender.h"

namespace fonttext {
class FontFace;
}

namespace ORVAVPLAY {

// A text overlay rendered once into an ARGB texture whose sides are rounded
// up to the next multiple of 16 above the text.
class TextLabel {
public:
    struct Rect {
        int left = 0, top = 0, right = 0, bottom = 0;
        bool operator!=(const Rect& o) const
        {
            return left != o.left || top != o.top || right != o.right || bottom != o.bottom;
        }
    };

    // Takes the device, the text and the font, and renders the texture.
    int32_t Build(softrender::SoftDevice* device, const std::u32string& text, const LOGFONTW& font);
    // Renders the texture again from the text and font it was last given
    // (after the device objects were lost).
    int32_t Rebuild(softrender::SoftDevice* device);
    // Frees the texture; the text and font stay for Rebuild.
    void Release();
    const std::u32string& Text() const { return text_; }
    bool Built() const { return !texture_.empty(); }
    int TextureWidth() const { return texWidth_; }
    int TextureHeight() const { return texHeight_; }
    // Stretches the texture over rect of a W x H target, colour modulating it;
    // black texels are left out.
    void Draw(uint32_t* target, int W, int H, const Rect& rect, uint32_t colour);
    int QuadWrites() const { return quadWrites_; }

private:
    softrender::SoftDevice* device_ = nullptr;
    std::u32string text_;
    LOGFONTW font_{};
    std::vector<uint32_t> texture_;
    int texWidth_ = 0, texHeight_ = 0;
    Rect quadRect_;
    uint32_t quadColour_ = 0xFFFFFFFFu;
    int quadWrites_ = 0;
};

// Font selection shared by the text label and the time glyphs.
struct FontChoice {
    std::string family;
    int height = 0; // GDI rule: < 0 character height, > 0 cell height, 0 default
    bool bold = false, italic = false, antialias = true;
};
FontChoice FontChoiceFromLogFont(const LOGFONTW& font);
std::unique_ptr<fonttext::FontFace> OpenFontChoice(const FontChoice& choice);

} // namespace ORVAVPLAY
