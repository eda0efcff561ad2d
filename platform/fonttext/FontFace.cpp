/*
 * Turns a font request (family, bold, italic, pixel height) into a FreeType face: fontconfig picks
 * the file, FreeType opens and sizes it. The face then measures UTF-32 text and draws it into an
 * 8-bit coverage buffer. One FreeType library, a match cache and one mutex are shared by all
 * faces; opening and closing faces take the mutex. Measure and Draw touch only their own face.
 */
#include "FontFace.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <map>
#include <tuple>
#include <mutex>

namespace fonttext {
namespace {

// FreeType's library object and fontconfig are process-wide and not meant for
// concurrent opening; faces themselves are used by one thread each.
std::mutex& LibraryMutex()
{
    static std::mutex m;
    return m;
}

FT_Library Library()
{
    // This is initialized once; if FreeType fails to start, null is stored and every later Open
    // returns null.
    static FT_Library lib = [] {
        FT_Library l = nullptr;
        if (FT_Init_FreeType(&l) != 0)
            l = nullptr;
        return l;
    }();
    return lib;
}

bool MatchFontFile(const FontRequest& r, std::string* file, int* index)
{
    if (!FcInit())
        return false;
    // An empty family is matched as "sans-serif".
    FcPattern* pat = FcNameParse(reinterpret_cast<const FcChar8*>(r.family.empty() ? "sans-serif" : r.family.c_str()));
    if (!pat)
        return false;
    FcPatternAddInteger(pat, FC_WEIGHT, r.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pat, FC_SLANT, r.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only scalable fonts are asked for, so any clamped pixel height can be set on the face.
    FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
    FcConfigSubstitute(nullptr, pat, FcMatchPattern);
    FcDefaultSubstitute(pat);
    FcResult res = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pat, &res);
    FcPatternDestroy(pat);
    if (!match)
        return false;
    FcChar8* path = nullptr;
    bool ok = FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path;
    if (ok) {
        *file = reinterpret_cast<const char*>(path);
        // Files holding a single face may carry no index; 0 is used then.
        if (FcPatternGetInteger(match, FC_INDEX, 0, index) != FcResultMatch)
            *index = 0;
    }
    FcPatternDestroy(match);
    return ok;
}

// Matching is slow and its answer does not change while the process runs.
bool FindFontFile(const FontRequest& r, std::string* file, int* index)
{
    // Size is not part of the key because it is set on the face after opening. The cache is only
    // reached from Open, under the library mutex. Failed matches are not stored, so they are
    // retried on each request.
    static std::map<std::tuple<std::string, bool, bool>, std::pair<std::string, int>> cache;
    const auto key = std::make_tuple(r.family, r.bold, r.italic);
    auto it = cache.find(key);
    if (it == cache.end()) {
        std::pair<std::string, int> found;
        if (!MatchFontFile(r, &found.first, &found.second))
            return false;
        // Past 256 entries the whole cache is dropped rather than evicting single entries.
        if (cache.size() > 256)
            cache.clear();
        it = cache.emplace(key, found).first;
    }
    *file = it->second.first;
    *index = it->second.second;
    return true;
}

} // namespace

struct FontFace::Impl {
    FT_Face face = nullptr;
    int ascender = 0;
    int lineHeight = 0;
    FT_Int32 loadFlags = FT_LOAD_DEFAULT;
};

FontFace::FontFace(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

FontFace::~FontFace()
{
    std::lock_guard<std::mutex> lock(LibraryMutex());
    if (impl_->face)
        FT_Done_Face(impl_->face);
}

std::unique_ptr<FontFace> FontFace::Open(const FontRequest& r)
{
    // A request of 0 becomes 1 and one of 5000 becomes 1024.
    const int px = std::clamp(r.pixelHeight, 1, 1024);
    std::lock_guard<std::mutex> lock(LibraryMutex());
    FT_Library lib = Library();
    std::string file;
    int index = 0;
    if (!lib || !FindFontFile(r, &file, &index))
        return nullptr;
    auto impl = std::make_unique<Impl>();
    if (FT_New_Face(lib, file.c_str(), index, &impl->face) != 0)
        return nullptr;
    std::unique_ptr<FontFace> face(new FontFace(std::move(impl)));
    Impl& i = *face->impl_;
    FT_Error sized;
    if (r.cellHeight) {
        // For a cell height the value asked for is the real ascender-plus-descender height in 26.6
        // units (20 px is 1280). Otherwise FT_Set_Pixel_Sizes sets the nominal em size.
        FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(px) << 6, 0, 0};
        sized = FT_Request_Size(i.face, &req);
    } else {
        sized = FT_Set_Pixel_Sizes(i.face, 0, static_cast<FT_UInt>(px));
    }
    if (sized != 0)
        return nullptr;
    // Metrics are in 26.6 fixed point and are rounded up: an ascender of 1000 gives (1000+63)>>6 =
    // 16 px. The descender is negative, so it is negated first.
    i.ascender = static_cast<int>((i.face->size->metrics.ascender + 63) >> 6);
    const int descender = static_cast<int>((-i.face->size->metrics.descender + 63) >> 6);
    i.lineHeight = std::max(1, i.ascender + descender);
    // Without antialiasing, glyphs render as 1-bit bitmaps, which Draw expands to 0 or 255.
    i.loadFlags = r.antialias ? FT_LOAD_DEFAULT : (FT_LOAD_TARGET_MONO | FT_LOAD_MONOCHROME);
    return face;
}

TextExtent FontFace::Measure(const std::u32string& text) const
{
    TextExtent e;
    e.cy = impl_->lineHeight;
    long advance = 0;
    for (char32_t c : text) {
        // A character whose glyph fails to load adds no width.
        if (FT_Load_Char(impl_->face, c, impl_->loadFlags) != 0)
            continue;
        advance += impl_->face->glyph->advance.x;
    }
    // Advances are summed in 26.6, rounded up to whole pixels and capped at 1<<20 so the width
    // fits an int.
    e.cx = static_cast<int>(std::min<long>((advance + 63) >> 6, 1 << 20));
    return e;
}

void FontFace::Draw(const std::u32string& text, int x, int y, uint8_t* gray, int stride, int w, int h) const
{
    // The pen is kept in 26.6 so that fractional advances add up without rounding on each glyph.
    long pen = static_cast<long>(x) << 6;
    const FT_Int32 flags = impl_->loadFlags | FT_LOAD_RENDER;
    for (char32_t c : text) {
        if (FT_Load_Char(impl_->face, c, flags) != 0)
            continue;
        FT_GlyphSlot g = impl_->face->glyph;
        const FT_Bitmap& bm = g->bitmap;
        const long left = (pen >> 6) + g->bitmap_left;
        // y is the top of the line box: the baseline sits at y + ascender, and bitmap_top is
        // measured upward from it.
        const long top = static_cast<long>(y) + impl_->ascender - g->bitmap_top;
        const bool mono = bm.pixel_mode == FT_PIXEL_MODE_MONO;
        for (unsigned row = 0; row < bm.rows; ++row) {
            const long dy = top + row;
            if (dy < 0 || dy >= h)
                continue;
            const unsigned char* src = bm.buffer + static_cast<long>(row) * bm.pitch;
            for (unsigned col = 0; col < bm.width; ++col) {
                const long dx = left + col;
                if (dx < 0 || dx >= w)
                    continue;
                // Monochrome rows pack 8 pixels per byte, most significant bit first; column 10
                // reads byte 1 with mask 0x20.
                uint8_t v = mono ? ((src[col >> 3] & (0x80 >> (col & 7))) ? 255 : 0) : src[col];
                uint8_t& d = gray[dy * stride + dx];
                // Keeping the larger value lets overlapping glyphs merge into one coverage mask
                // instead of one erasing another.
                d = std::max(d, v);
            }
        }
        pen += g->advance.x;
    }
}

} // namespace fonttext
