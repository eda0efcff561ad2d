/*
 * Encodes scalar values as UTF-8, checks bytes for well-formed shortest-form UTF-8, and converts
 * wide text by validating each wchar_t and appending it through AppendUtf8.
 */
#include "Utf8Text.h"

namespace camvane {

// Does no checks; the length comes from the value's range, e.g. U+20AC is below 0x10000 and gives
// E2 82 AC.
void AppendUtf8(std::string& out, char32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

bool IsUtf8(std::string_view text)
{
    size_t i = 0;
    while (i < text.size()) {
        const auto lead = static_cast<unsigned char>(text[i]);
        size_t length = 0;
        uint32_t c = 0;
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // C0 and C1 could only begin overlong two-byte forms; F5 and above would exceed U+10FFFF.
        if (lead >= 0xC2 && lead <= 0xDF) {
            length = 2;
            c = lead & 0x1Fu;
        } else if (lead >= 0xE0 && lead <= 0xEF) {
            length = 3;
            c = lead & 0x0Fu;
        } else if (lead >= 0xF0 && lead <= 0xF4) {
            length = 4;
            c = lead & 0x07u;
        } else {
            return false;
        }
        // Written as a subtraction so a long sequence cannot overflow the index.
        if (text.size() - i < length)
            return false;
        for (size_t k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (next & 0x3Fu);
        }
        // Overlong forms fail here, e.g. E0 80 AF decodes to 0x2F, below 0x800. A surrogate such
        // as ED A0 80 (0xD800) fails IsScalarValue.
        const uint32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : 0x10000;
        if (c < shortest || !IsScalarValue(c))
            return false;
        i += length;
    }
    return true;
}

bool WideToUtf8(std::wstring_view text, std::string* out)
{
    std::string utf8;
    // One byte per character, enough when the text is all ASCII.
    utf8.reserve(text.size());
    for (wchar_t wc : text) {
        auto c = static_cast<uint32_t>(wc);
        // A negative wchar_t turns into a value above 0x10FFFF and is rejected.
        if (!IsScalarValue(c))
            return false;
        AppendUtf8(utf8, static_cast<char32_t>(c));
    }
    *out = std::move(utf8);
    return true;
}

} // namespace camvane
