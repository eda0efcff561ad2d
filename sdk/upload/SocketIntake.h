#pragma once

#include <cstdint>

// What a connected TCP socket tells for certain of how much its peer has
// taken: the bytes its kernel acknowledged. Whether the peer's program has
// read them yet, the socket cannot show.
struct SocketIntake {
    uint64_t acked = 0;  // bytes the peer acknowledged
    uint64_t queued = 0; // bytes written here that it has not
};

// False when fd is no TCP socket the kernel reports on.
bool ReadSocketIntake(int fd, SocketIntake* intake);

// Reads and drops whatever the peer sent that nobody read, so that closing fd
// ends the connection in order: unread input would make the kernel reset it,
// and a peer's kernel drops what it still holds on a reset.
void DropUnreadInput(int fd);
