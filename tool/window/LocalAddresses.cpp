/*
 * Lists the host's IPv4 interface addresses through getifaddrs and picks which to offer: those up
 * and not loopback, else those up on loopback. HostInterfaceAddresses reads the system list,
 * ChooseLocalAddresses filters it, and ListLocalAddresses chains the two.
 */
#include "LocalAddresses.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

std::vector<std::string> ChooseLocalAddresses(const std::vector<InterfaceAddress>& interfaces)
{
    std::vector<std::string> chosen;
    std::vector<std::string> loopback;
    for (const InterfaceAddress& entry : interfaces) {
        // Interfaces that are down and entries with no text are skipped, whatever their loopback
        // flag.
        if (!entry.up || entry.address.empty()) {
            continue;
        }
        (entry.loopback ? loopback : chosen).push_back(entry.address);
    }
    return chosen.empty() ? loopback : chosen;
}

std::vector<InterfaceAddress> HostInterfaceAddresses()
{
    std::vector<InterfaceAddress> result;
    ifaddrs* list = nullptr;
    // On failure it returns empty before freeifaddrs, which only runs on a list getifaddrs filled.
    if (getifaddrs(&list) != 0) {
        return result;
    }
    for (const ifaddrs* entry = list; entry != nullptr; entry = entry->ifa_next) {
        // Entries with no address, or not IPv4, are skipped.
        if (entry->ifa_addr == nullptr || entry->ifa_addr->sa_family != AF_INET) {
            continue;
        }
        const auto* ipv4 = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
        char text[INET_ADDRSTRLEN] = {};
        if (inet_ntop(AF_INET, &ipv4->sin_addr, text, sizeof text) == nullptr) {
            continue;
        }
        InterfaceAddress address;
        address.address = text;
        address.up = (entry->ifa_flags & IFF_UP) != 0;
        address.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
        result.push_back(address);
    }
    freeifaddrs(list);
    return result;
}

std::vector<std::string> ListLocalAddresses() { return ChooseLocalAddresses(HostInterfaceAddresses()); }
