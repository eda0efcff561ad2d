#pragma once

#include <cstdint>

// What a connected TCP socket tells of how much its peer has taken. Bytes the
// peer has acknowledged may still sit unread in its own receive buffer, which
// can hold megabytes; that shows only as the window it advertises having
// shrunk, and it reopens the window only as it reads.
struct SocketIntake {
    uint64_t acked = 0;   // bytes the peer acknowledged
    uint64_t queued = 0;  // bytes written here that it has not
    int64_t window = -1;  // its advertised receive window, -1 when the kernel does not say
    uint32_t segment = 0; // the segment size sent to it
};

// False when fd is no TCP socket the kernel reports on.
bool ReadSocketIntake(int fd, SocketIntake* intake);

// Has the kernel probe an idle connection every `seconds`, so that the peer's
// answers bring its window up to date after it has read without sending
// anything. A peer that does not answer is never dropped for it before
// `noDropSeconds`.
bool ProbeWhileIdle(int fd, int seconds, int noDropSeconds);
