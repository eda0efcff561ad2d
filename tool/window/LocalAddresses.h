#pragma once

#include <string>
#include <vector>

// One IPv4 address of a network interface, as the system lists them.
struct InterfaceAddress {
    std::string address; // dotted decimal
    bool up = false;
    bool loopback = false;
};

// The addresses a search may be bound to, in the order given: those of
// interfaces that are up and not loopback; when there is none, those of the
// loopback interfaces that are up, so that a host without a network still
// searches somewhere harmless.
std::vector<std::string> ChooseLocalAddresses(const std::vector<InterfaceAddress>& interfaces);

// Every IPv4 address of the host's interfaces, in the system's order; empty
// when the system cannot list them.
std::vector<InterfaceAddress> HostInterfaceAddresses();

// ChooseLocalAddresses over the host's interfaces.
std::vector<std::string> ListLocalAddresses();
