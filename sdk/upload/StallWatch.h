#pragma once

#include "SocketIntake.h"

#include <chrono>
#include <cstdint>

// Whether an upload still moves, by what the connection shows for certain:
// the bytes handed to it and the bytes the camera's kernel acknowledged.
// Neither tells how much of what it acknowledged the camera's program has
// read, so a camera that acknowledges is taking the image, however slowly it
// reads. Once every byte is handed over and acknowledged the transfer is
// over: the camera holds the whole image, and what is left is its answer,
// which only the transfer's deadline bounds (a camera may flash first).
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;
    explicit StallWatch(Clock::time_point start) : m_since(start), m_lastRead(start) {}

    // handedOver of toSend bytes are written to the connection.
    void Handed(int64_t handedOver, int64_t toSend, Clock::time_point now);
    // Whether the socket's account is wanted now. Bytes handed over go only
    // as the camera acknowledges earlier ones, so while they grow there is
    // nothing to ask; then a few times a second at most.
    bool WantsSocket(Clock::time_point now) const;
    // The socket's account, or null when the kernel tells nothing of it.
    void Socket(const SocketIntake* intake, Clock::time_point now);

    // The camera has taken every byte of the image.
    bool AllTaken() const { return m_allTaken; }
    // True once nothing has moved for `limit` before the camera took all.
    bool Stalled(Clock::time_point now, Clock::duration limit) const { return !m_allTaken && now - m_since >= limit; }

    static constexpr std::chrono::milliseconds kSocketReadInterval{200};

private:
    int64_t m_handedOver = 0;
    bool m_allHandedOver = false;
    bool m_grew = false; // handed over more on the last call
    uint64_t m_acked = 0;
    bool m_allTaken = false;
    Clock::time_point m_since;
    Clock::time_point m_lastRead;
};
