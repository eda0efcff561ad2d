#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "SoftRender.h"

namespace ORVAVPLAY {

// The time overlay's font: the printable ASCII characters painted once into
// an atlas with 4-bit alpha, then drawn glyph by glyph with alpha blending.
class GlyphFont {
public:
    static constexpr int kFirst = 32, kLast = 126;

    void SetHeight(int points);
    int32_t Build(softrender::SoftDevice* device);
    void Release();
    bool Built() const { return !atlas_.empty(); }
    void Measure(const std::u32string& text, int* width, int* height) const;
    void Draw(uint32_t* target, int W, int H, int x, int y, uint32_t colour, const std::u32string& text) const;

    int AtlasWidth() const { return atlasW_; }
    int AtlasHeight() const { return atlasH_; }
    float Scale() const { return scale_; }

private:
    bool Layout(const void* face, std::vector<uint8_t>* paint);

    std::string face_; // empty: the default face
    int height_ = 24;  // points
    int flags_ = 1;    // bit 0 bold, bit 1 italic, bit 2 depth test
    softrender::SoftDevice* device_ = nullptr;
    std::vector<uint16_t> atlas_; // A4R4G4B4
    int atlasW_ = 0, atlasH_ = 0;
    float scale_ = 1.0f;
    int spacing_ = 0;
    std::array<std::array<float, 4>, kLast - kFirst + 1> coords_{};
    bool blending_ = true;
};

} // namespace ORVAVPLAY
