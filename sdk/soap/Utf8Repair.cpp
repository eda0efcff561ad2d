/*
 * Turns a byte stream into valid UTF-8 one piece at a time. Feed copies ASCII runs straight
 * through and keeps the bytes of an unfinished multi-byte sequence in m_bytes between calls,
 * writing them out only once the sequence is complete. Finish must come last so that a sequence
 * cut off at the end still yields its U+FFFD. RepairUtf8 runs one Feed and one Finish over a whole
 * string.
 */
#include "Utf8Repair.h"

namespace orv::soap {

namespace {

// The three-byte UTF-8 form of U+FFFD.
constexpr char kReplacement[] = "\xEF\xBF\xBD";

} // namespace

void Utf8Repair::Replace(std::string* out)
{
    out->append(kReplacement);
    m_replaced = true;
}

void Utf8Repair::Feed(const char* data, size_t size, std::string* out)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data);
    const auto* end = p + size;
    while (p < end) {
        if (m_held == 0) {
            // Plain ASCII goes over in one piece.
            const auto* run = p;
            while (p < end && *p < 0x80)
                ++p;
            out->append(reinterpret_cast<const char*>(run), static_cast<size_t>(p - run));
            // Input ended with no sequence open, so nothing is held for the next Feed.
            if (p == end)
                break;
        }
        const unsigned char b = *p;
        if (m_held != 0) {
            // Only the first continuation byte has the narrowed range; the next lines widen it
            // back to 80..BF. For example, E0 A0 80 passes whole, but in ED A0 the A0 is above 9F,
            // so ED is replaced.
            if (b >= m_low && b <= m_high) {
                m_bytes[m_held++] = b;
                m_low = 0x80;
                m_high = 0xBF;
                ++p;
                if (--m_missing == 0) {
                    out->append(reinterpret_cast<const char*>(m_bytes), m_held);
                    m_held = 0;
                }
                continue;
            }
            // The open sequence ends here; this byte starts afresh.
            Replace(out);
            m_held = 0;
            // An ASCII byte goes back to the top of the loop, where the ASCII run copies it. Any
            // other byte is judged again as a lead byte, so E0 80 41 gives U+FFFD, U+FFFD, 'A'.
            if (b < 0x80)
                continue;
        }
        // A lead byte: how many continuation bytes follow, and the range of
        // the first (narrower where a wider one would be overlong, a
        // surrogate or past U+10FFFF).
        size_t missing = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (b >= 0xC2 && b <= 0xDF) {
            missing = 1;
        } else if (b >= 0xE0 && b <= 0xEF) {
            missing = 2;
            if (b == 0xE0)
                low = 0xA0;
            else if (b == 0xED)
                high = 0x9F;
        } else if (b >= 0xF0 && b <= 0xF4) {
            missing = 3;
            if (b == 0xF0)
                low = 0x90;
            else if (b == 0xF4)
                high = 0x8F;
        }
        ++p;
        if (missing == 0) {
            Replace(out);
            continue;
        }
        m_bytes[0] = b;
        m_held = 1;
        m_missing = missing;
        m_low = low;
        m_high = high;
    }
}

void Utf8Repair::Finish(std::string* out)
{
    if (m_held != 0)
        Replace(out);
    // m_replaced is kept, so Replaced still reports a cut sequence after Finish.
    m_held = 0;
}

std::string RepairUtf8(std::string_view text)
{
    std::string out;
    // This is only a guess at the size: each bad byte can grow into three.
    out.reserve(text.size());
    Utf8Repair repair;
    repair.Feed(text.data(), text.size(), &out);
    repair.Finish(&out);
    return out;
}

} // namespace orv::soap
