/*
 * Converts dotted IPv4 text to and from 32-bit numbers and does the pool's range arithmetic
 * without listing the range. The constructor orders the two ends, Exclude fills m_taken, and
 * FreeCount and Take both cut the range at kFirstUnusable and skip m_taken. The count and the
 * listing agree because Exclude stores only usable addresses inside the range.
 */
#include "AddressPool.h"

#include <utility>

namespace {

// The leading decimal digits of text[begin, end), modulo 2^32 as the address arithmetic wraps.
std::uint32_t LeadingNumber(const std::string& text, std::size_t begin, std::size_t end)
{
    std::uint32_t value = 0;
    for (std::size_t i = begin; i < end && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
    }
    return value;
}

} // namespace

std::uint32_t IPToNumber(const std::string& text)
{
    std::uint32_t result = 0;
    std::size_t begin = 0;
    for (int part = 0; part < 4; ++part) {
        // The last part runs to the end; a missing dot leaves the parts after it empty.
        std::size_t end = part < 3 ? text.find('.', begin) : std::string::npos;
        if (end == std::string::npos) {
            end = text.size();
        }
        // After a missing dot, begin can pass the end of the text; such parts read as 0, so "10.1"
        // yields 10.1.0.0.
        const std::uint32_t value = begin <= text.size() ? LeadingNumber(text, begin, end) : 0u;
        result += value << (8 * (3 - part));
        begin = end + 1;
    }
    return result;
}

std::string NumberToIP(std::uint32_t number)
{
    return std::to_string(number >> 24) + '.' + std::to_string((number >> 16) & 0xFFu) + '.' +
           std::to_string((number >> 8) & 0xFFu) + '.' + std::to_string(number & 0xFFu);
}

AddressPool::AddressPool(std::uint32_t from, std::uint32_t to) : m_low(from), m_high(to)
{
    if (m_low > m_high) {
        std::swap(m_low, m_high);
    }
}

std::uint64_t AddressPool::RangeSize() const { return std::uint64_t{m_high} - m_low + 1; }

void AddressPool::Exclude(const std::vector<std::string>& addresses)
{
    for (const std::string& text : addresses) {
        const std::uint32_t address = IPToNumber(text);
        if (address >= m_low && address <= m_high && address < kFirstUnusable && NumberToIP(address) == text) {
            m_taken.insert(address);
        }
    }
}

std::uint64_t AddressPool::FreeCount() const
{
    // A range lying wholly in the unusable top has nothing free, and returning here keeps top -
    // m_low from going negative.
    if (m_low >= kFirstUnusable) {
        return 0;
    }
    const std::uint32_t top = m_high < kFirstUnusable ? m_high : kFirstUnusable - 1;
    return std::uint64_t{top} - m_low + 1 - m_taken.size();
}

std::vector<std::string> AddressPool::Take(std::size_t count) const
{
    std::vector<std::string> addresses;
    // Every address skipped is a taken one, so the walk is at most count + taken long.
    for (std::uint64_t address = m_low; addresses.size() < count && address <= m_high && address < kFirstUnusable;
         ++address) {
        // The walk runs in 64 bits, and the casts are exact because it stays below kFirstUnusable.
        if (m_taken.count(static_cast<std::uint32_t>(address)) == 0) {
            addresses.push_back(NumberToIP(static_cast<std::uint32_t>(address)));
        }
    }
    return addresses;
}
