#pragma once

#include "SocketIntake.h"

#include <chrono>
#include <cstdint>

// Whether an upload still moves. It moves while the camera takes the image:
// while the bytes its socket acknowledged, less those it holds unread, grow.
// Once it has taken all of it, what is left is the wait for its answer, which
// only the transfer's deadline bounds (a camera may flash before it answers).
class StallWatch {
public:
    using Clock = std::chrono::steady_clock;
    explicit StallWatch(Clock::time_point start) : m_since(start) {}

    // handedOver: bytes of toSend written to the connection; socket: its
    // account, null while there is none.
    void Update(int64_t handedOver, int64_t toSend, const SocketIntake* socket, Clock::time_point now);
    // True once the camera has taken nothing more for `limit` before it took all.
    bool Stalled(Clock::time_point now, Clock::duration limit) const { return !m_allTaken && now - m_since >= limit; }

private:
    int64_t m_mostTaken = -1;
    int64_t m_widestWindow = 0;
    bool m_allTaken = false;
    Clock::time_point m_since;
};
