#include "SocketIntake.h"

#include <linux/sockios.h>
#include <linux/tcp.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>

#include <cstddef>

bool ReadSocketIntake(int fd, SocketIntake* intake)
{
    tcp_info info{};
    socklen_t length = sizeof info;
    // Older kernels fill less of the record.
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return false;
    int queued = 0;
    if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0)
        return false;
    intake->acked = info.tcpi_bytes_acked;
    intake->queued = static_cast<uint64_t>(queued);
    return true;
}

void DropUnreadInput(int fd)
{
    // Bounded: a peer that keeps sending is not waited for.
    char sink[16 * 1024];
    for (int i = 0; i < 64 && recv(fd, sink, sizeof sink, MSG_DONTWAIT) > 0; ++i) {}
}
