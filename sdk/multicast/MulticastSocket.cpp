/*
 * Sends one UDP datagram to a multicast group out of a chosen local interface and keeps the socket
 * open, so the caller can read the camera's answer on it. Two receives work on that socket: a
 * plain one with a single time-out, and one that splits the same wait into short slices so that a
 * stop request can end it. Set-up failures close the socket and report an errno value, which keeps
 * every such failure distinct from the success result 0.
 */
#include "MulticastSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>
#include <cstdio>

namespace orv::multicast {
namespace {

// errno is read before close, which may overwrite it. An errno of 0 becomes EINVAL, so a failed
// set-up never looks like the success result 0.
int FailWith(int fd)
{
    int err = errno ? errno : EINVAL;
    close(fd);
    return err;
}

} // namespace

int SendMulticastDatagram(const std::string& localIp, std::string group, uint16_t port, const void* data, size_t length,
                          int* sock)
{
    if (sock)
        *sock = -1;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);

    in_addr local{}, groupAddr{};
    // inet_pton returns 0 for malformed text without setting errno, so EINVAL is put in place
    // first for FailWith to report.
    errno = EINVAL;
    if (inet_pton(AF_INET, localIp.c_str(), &local) != 1 || inet_pton(AF_INET, group.c_str(), &groupAddr) != 1)
        return FailWith(fd);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    // Port 0 lets the system pick a free port, and a camera's unicast answer comes back to that
    // port.
    any.sin_port = 0;
    if (bind(fd, reinterpret_cast<const sockaddr*>(&any), sizeof any) != 0)
        return FailWith(fd);
    // Fails for an address that no interface of the host holds.
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0)
        return FailWith(fd);
    // Joined before the send, so that a quick answer to the group is not missed.
    ip_mreq mreq{};
    mreq.imr_multiaddr = groupAddr;
    mreq.imr_interface = local;
    // Its result is ignored: without the membership the socket still gets answers sent by unicast
    // to its port.
    setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &mreq, sizeof mreq);

    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_addr = groupAddr;
    to.sin_port = htons(port);
    // A lost datagram shows as a missing answer; the send result adds nothing.
    (void)sendto(fd, data, length, MSG_NOSIGNAL, reinterpret_cast<const sockaddr*>(&to), sizeof to);

    // Set after the send: the datagram itself leaves with the system defaults.
    int ttl = kMulticastTtl;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    unsigned char loop = 0;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);

    // The open descriptor passes to the caller only when sock is given; otherwise nothing is left
    // open.
    if (sock)
        *sock = fd;
    else
        close(fd);
    return 0;
}

int ReceiveDatagram(int sock, char* buffer, size_t size, int timeoutMs)
{
    if (!buffer)
        return -1;
    int rcvbuf = kReceiveBufferBytes;
    if (setsockopt(sock, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf) != 0)
        perror("setsockopt error!\n");
    timeval tv{};
    // For example, a time-out of 4500 ms becomes 4 s and 500000 µs.
    tv.tv_sec = timeoutMs / 1000;
    tv.tv_usec = (timeoutMs % 1000) * 1000;
    setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
    // Clamped so that the count of any datagram received fits the int result.
    if (size > static_cast<size_t>(INT_MAX))
        size = INT_MAX;
    sockaddr_in from{};
    socklen_t fromLen = sizeof from;
    ssize_t n;
    do {
        n = recvfrom(sock, buffer, size, 0, reinterpret_cast<sockaddr*>(&from), &fromLen);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

int ReceiveDatagramUnlessStopped(int sock, char* buffer, size_t size, int timeoutMs,
                                 const std::function<bool()>& stopAsked)
{
    if (!buffer)
        return -1;
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (stopAsked && stopAsked())
            return kReceiveStopped;
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return -1;
        // Never 0: a receive time-out of 0 waits for ever.
        const int slice = static_cast<int>(std::max(1LL, std::min<long long>(left, kStopCheckMs)));
        const int n = ReceiveDatagram(sock, buffer, size, slice);
        // A slice that ran out sets EAGAIN or EWOULDBLOCK, and the loop goes on; data, or any
        // other error, ends the wait at once. A timeoutMs of 0 or less returns -1 after the first
        // stop check, without receiving.
        if (n >= 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            return n;
    }
}

} // namespace orv::multicast
