#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace camvane {

// One link-layer entry of the host's interface list.
struct AdapterLink {
    unsigned index = 0; // interface index
    bool loopback = false;
    std::vector<uint8_t> address; // hardware address as the kernel reports it
};

// MAC texts of the given links: the first six address bytes as 12 upper-case
// hexadecimal digits, in interface-index order, each once. Loopback links,
// links with fewer than six address bytes and all-zero addresses are left out.
std::vector<std::string> MacTextsOf(std::vector<AdapterLink> links);

// Appends the host's adapter MACs (as MacTextsOf gives them) that the list does
// not hold yet. Leaves the list alone when the interfaces cannot be read.
void GetLocalMacAddresses(std::vector<std::string>& macs);

} // namespace camvane
