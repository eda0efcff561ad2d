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
    if (getsockopt(fd, IPPROTO_TCP, TCP_INFO, &info, &length) != 0 ||
        length < offsetof(tcp_info, tcpi_bytes_acked) + sizeof info.tcpi_bytes_acked)
        return false;
    int queued = 0;
    if (ioctl(fd, SIOCOUTQ, &queued) != 0 || queued < 0)
        return false;
    intake->acked = info.tcpi_bytes_acked;
    intake->queued = static_cast<uint64_t>(queued);
    // Older kernels fill less of the record.
    const bool windowKnown = length >= offsetof(tcp_info, tcpi_snd_wnd) + sizeof info.tcpi_snd_wnd;
    intake->window = windowKnown ? int64_t(info.tcpi_snd_wnd) : -1;
    intake->segment = info.tcpi_snd_mss;
    return true;
}

bool ProbeWhileIdle(int fd, int seconds, int noDropSeconds)
{
    const int on = 1;
    // At most 127 unanswered probes are allowed.
    int count = noDropSeconds / seconds + 1;
    count = count > 127 ? 127 : count;
    return setsockopt(fd, SOL_SOCKET, SO_KEEPALIVE, &on, sizeof on) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPIDLE, &seconds, sizeof seconds) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPINTVL, &seconds, sizeof seconds) == 0 &&
           setsockopt(fd, IPPROTO_TCP, TCP_KEEPCNT, &count, sizeof count) == 0;
}
