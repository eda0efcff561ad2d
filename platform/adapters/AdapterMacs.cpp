/*
 * Reads the host's link-layer interface entries through getifaddrs into AdapterLink records.
 * MacTextsOf then orders them, drops unusable ones and turns each into MAC text.
 * GetLocalMacAddresses merges the result into the caller's list without repeating entries already
 * there.
 */
#include "AdapterMacs.h"

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>

namespace camvane {

std::vector<std::string> MacTextsOf(std::vector<AdapterLink> links)
{
    // A stable sort keeps entries with equal index in list order, so the first one seen is the one
    // kept when texts repeat.
    std::stable_sort(links.begin(), links.end(),
                     [](const AdapterLink& a, const AdapterLink& b) { return a.index < b.index; });
    std::vector<std::string> out;
    for (const AdapterLink& link : links) {
        if (link.loopback || link.address.size() < 6)
            continue;
        if (std::all_of(link.address.begin(), link.address.begin() + 6, [](uint8_t b) { return b == 0; }))
            continue;
        // This holds 12 hex digits plus the terminating NUL.
        char text[13];
        const std::vector<uint8_t>& a = link.address;
        std::snprintf(text, sizeof text, "%02X%02X%02X%02X%02X%02X", a[0], a[1], a[2], a[3], a[4], a[5]);
        // Links sharing their first six bytes yield one text.
        if (std::find(out.begin(), out.end(), text) == out.end())
            out.emplace_back(text);
    }
    return out;
}

void GetLocalMacAddresses(std::vector<std::string>& macs)
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return;
    std::vector<AdapterLink> links;
    for (const ifaddrs* i = list; i; i = i->ifa_next) {
        // Only AF_PACKET entries carry hardware addresses; entries without an address or of other
        // families are skipped.
        if (!i->ifa_addr || i->ifa_addr->sa_family != AF_PACKET)
            continue;
        const auto* ll = reinterpret_cast<const sockaddr_ll*>(i->ifa_addr);
        AdapterLink link;
        link.index = static_cast<unsigned>(ll->sll_ifindex);
        link.loopback = (i->ifa_flags & IFF_LOOPBACK) != 0;
        // This clamps the reported length to the address array, so a larger sll_halen cannot read
        // past it.
        size_t len = std::min<size_t>(ll->sll_halen, sizeof ll->sll_addr);
        link.address.assign(ll->sll_addr, ll->sll_addr + len);
        links.push_back(std::move(link));
    }
    freeifaddrs(list);
    for (std::string& mac : MacTextsOf(std::move(links)))
        if (std::find(macs.begin(), macs.end(), mac) == macs.end())
            macs.push_back(std::move(mac));
}

} // namespace camvane
