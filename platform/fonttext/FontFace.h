#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace fonttext {

struct TextExtent {
    int cx = 0; // advance width in pixels
    int cy = 0; // line height in pixels
};

struct FontRequest {
    std::string family;   // UTF-8; empty gives the system's default face
    int pixelHeight = 16; // em height in pixels, or the whole cell with cellHeight
    bool cellHeight = false;
    bool bold = false;
    bool italic = false;
    bool antialias = true;
};

// One opened face at one size. Not shared between threads.
class FontFace {
public:
    static std::unique_ptr<FontFace> Open(const FontRequest& request);
    ~FontFace();

    // One line; characters the face lacks use its missing-glyph box.
    TextExtent Measure(const std::u32string& text) const;
    // Draws white-on-black coverage (0..255) with the line's top at y; pixels
    // outside the w x h bitmap are skipped.
    void Draw(const std::u32string& text, int x, int y, uint8_t* gray, int stride, int w, int h) const;

private:
    struct Impl;
    explicit FontFace(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

} // namespace fonttext
