/*
 * Converts text among UTF-16, UTF-32 and UTF-8 for the player's file names and overlay text.
 */
#include "WideText.h"

#include "Utf8Text.h"

namespace ORVAVPLAY {
namespace {
constexpr size_t kMaxPathChars = 4096;
} // namespace

std::u32string Utf16ToUtf32(const char16_t* text, size_t units)
{
    std::u32string out;
    if (!text)
        return out;
    for (size_t i = 0; i < units && text[i]; ++i) {
        char32_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            // The pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600. A high surrogate
            // in the last allowed unit becomes U+FFFD instead.
            c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            c = 0xFFFD;
        }
        out += c;
    }
    return out;
}

std::string Utf32ToUtf8(const std::u32string& text)
{
    std::string out;
    for (char32_t c : text)
        camvane::AppendUtf8(out, camvane::IsScalarValue(c) ? c : 0xFFFD);
    return out;
}

bool WidePathToUtf8(const wchar_t* path, std::string* out)
{
    out->clear();
    if (!path || !path[0])
        return false;
    const std::wstring_view text(path);
    // Paths longer than 4096 wide characters are refused before conversion.
    return text.size() <= kMaxPathChars && camvane::WideToUtf8(text, out);
}

} // namespace ORVAVPLAY
