#pragma once

#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

// IPv4 addresses as 32-bit numbers, the first part of the text in the most
// significant byte. Reading is lenient: each of the first four dot-separated
// parts counts by its leading digits (none: 0), so any text yields a number.
std::uint32_t IPToNumber(const std::string& text);
std::string NumberToIP(std::uint32_t number);

// The free addresses of a typed range, counted without listing them: a range
// of the whole address space costs as little as one of ten addresses.
class AddressPool {
public:
    // Addresses from 255.255.254.0 upwards are never handed out.
    static constexpr std::uint32_t kFirstUnusable = 0xFFFFFE00u;

    // The range between the two addresses, typed in either order.
    AddressPool(std::uint32_t from, std::uint32_t to);

    // Every address the range spans, the unusable top included.
    std::uint64_t RangeSize() const;
    // Marks addresses as taken; texts that are not an address written plainly
    // ("192.0.2.7") never match one of the pool, as they never equal its text.
    void Exclude(const std::vector<std::string>& addresses);
    // The usable addresses of the range that are not taken.
    std::uint64_t FreeCount() const;
    // The first `count` free addresses, ascending (fewer if there are not so many).
    std::vector<std::string> Take(std::size_t count) const;

private:
    std::uint32_t m_low;
    std::uint32_t m_high;
    std::set<std::uint32_t> m_taken; // taken addresses inside the usable part of the range
};
