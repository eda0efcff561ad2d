#pragma once

#include <cstdint>
#include <string>

// The socket of one search. Bound to INADDR_ANY, since on Linux a socket bound
// to a unicast address never receives the multicast answers; port 5353 with
// address and port reuse when it can be had (then the socket joins the group
// on the interface), else a port the system picks (responders then answer it
// by unicast). Queries leave through localAddress (network order, 0 for the
// system's choice). Returns -1 when no such socket can be made, also for the
// all-bits-set address that stands for invalid text.
int OpenMdnsSocket(uint32_t localAddress, bool* onMdnsPort);

// Sends the query to the mDNS group; false when it did not leave.
bool SendMdnsQuery(int socket, const std::string& query);

constexpr uint16_t kMdnsPort = 5353;
constexpr const char* kMdnsGroup = "224.0.0.251";
