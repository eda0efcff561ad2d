#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orv::multicast {

constexpr int kReceiveTimeoutMs = 4500;
constexpr int kReceiveBufferBytes = 2048; // SO_RCVBUF
constexpr int kMulticastTtl = 8;

// Sends one datagram to group:port out of the interface that holds localIp
// and hands back the socket, which then also receives what a camera answers,
// by unicast to its port or to the group. The socket is bound to the wildcard
// address (a socket bound to a unicast address never sees group traffic on
// Linux); localIp selects the outgoing interface and the source address.
// Result: 0 with *sock set (the caller closes it); -1 when no socket could be
// made; otherwise the error number of the failed set-up (bad local or group
// address, an address that is not the host's), with the socket closed and
// *sock left at -1.
int SendMulticastDatagram(const std::string& localIp, std::string group, uint16_t port, const void* data, size_t length,
                          int* sock);

// Receives one datagram of at most size bytes from any sender, waiting at most
// timeoutMs. The count, or a negative value on time-out or error; -1 when
// buffer is null.
int ReceiveDatagram(int sock, char* buffer, size_t size, int timeoutMs = kReceiveTimeoutMs);

// How often a receive that can be stopped asks whether to stop.
constexpr int kStopCheckMs = 50;
// What ReceiveDatagramUnlessStopped gives once stopAsked has returned true.
constexpr int kReceiveStopped = -2;

// ReceiveDatagram with the same overall wait, made in slices of at most
// kStopCheckMs: stopAsked (when given) is asked before each slice, so a stop
// ends the wait within one slice, with kReceiveStopped.
int ReceiveDatagramUnlessStopped(int sock, char* buffer, size_t size, int timeoutMs,
                                 const std::function<bool()>& stopAsked);

} // namespace orv::multicast
