#include "MdnsSocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int kReceiveBuffer = 2097152;      // a thousand answers arriving at once
constexpr unsigned char kMulticastTtl = 255; // what mDNS receivers expect

bool BindAny(int fd, uint16_t port)
{
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_addr.s_addr = htonl(INADDR_ANY);
    any.sin_port = htons(port);
    return bind(fd, reinterpret_cast<sockaddr*>(&any), sizeof any) == 0;
}

} // namespace

int OpenMdnsSocket(uint32_t localAddress, bool* onMdnsPort)
{
    *onMdnsPort = false;
    if (localAddress == INADDR_NONE)
        return -1;
    int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return -1;
    int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on);
    if (BindAny(fd, kMdnsPort))
        *onMdnsPort = true;
    else if (!BindAny(fd, 0)) {
        close(fd);
        return -1;
    }

    // The query must leave through the chosen interface and no other: an
    // address that no interface has ends the search here.
    in_addr local{};
    local.s_addr = localAddress;
    if (setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &local, sizeof local) != 0) {
        close(fd);
        return -1;
    }
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &kMulticastTtl, sizeof kMulticastTtl);
    int off = 0;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_ALL, &off, sizeof off); // only the group joined here
    int rcvbuf = kReceiveBuffer;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf);
    if (*onMdnsPort) {
        ip_mreq membership{};
        inet_pton(AF_INET, kMdnsGroup, &membership.imr_multiaddr);
        membership.imr_interface = local;
        // Without the membership only unicast answers arrive; the search goes on.
        setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
    }
    return fd;
}

bool SendMdnsQuery(int socket, const std::string& query)
{
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kMdnsPort);
    inet_pton(AF_INET, kMdnsGroup, &group.sin_addr);
    ssize_t n =
        sendto(socket, query.data(), query.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&group), sizeof group);
    return n == static_cast<ssize_t>(query.size());
}
