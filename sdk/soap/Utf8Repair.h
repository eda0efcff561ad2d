#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace orv::soap {

// Makes text valid UTF-8 as it streams past: every maximal piece that cannot
// start or continue a well-formed sequence (a lone continuation byte, a
// sequence cut short, an overlong form, an encoded surrogate, a code point
// past U+10FFFF, the bytes C0, C1 and F5 to FF) becomes one U+FFFD; every
// other byte passes unchanged, so a '<' that follows a cut sequence stays a
// '<'. A sequence split across two pieces is held until the next one.
class Utf8Repair {
public:
    // Appends the repaired form of data to out.
    void Feed(const char* data, size_t size, std::string* out);
    // The text has ended: a sequence still open was cut short.
    void Finish(std::string* out);
    // Forgets a held sequence and any replacement, for new text.
    void Reset()
    {
        m_held = 0;
        m_replaced = false;
    }
    // Whether a U+FFFD has been put in since the last Reset.
    bool Replaced() const { return m_replaced; }

private:
    void Replace(std::string* out);

    bool m_replaced = false;
    unsigned char m_bytes[4] = {};
    size_t m_held = 0; // bytes of the open sequence
    size_t m_missing = 0;
    unsigned char m_low = 0x80; // range of the next byte of the open sequence
    unsigned char m_high = 0xBF;
};

// The whole text repaired.
std::string RepairUtf8(std::string_view text);

} // namespace orv::soap
