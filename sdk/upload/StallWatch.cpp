#include "StallWatch.h"

#include <algorithm>

void StallWatch::Update(int64_t handedOver, int64_t toSend, const SocketIntake* socket, Clock::time_point now)
{
    if (m_allTaken)
        return;
    const bool allHandedOver = toSend > 0 && handedOver >= toSend;
    int64_t taken = handedOver;
    if (socket) {
        // A window narrower than the widest the camera advertised is the room
        // its unread bytes take.
        int64_t unread = 0;
        if (socket->window >= 0) {
            m_widestWindow = std::max(m_widestWindow, socket->window);
            unread = m_widestWindow - socket->window;
        }
        taken = static_cast<int64_t>(socket->acked) - unread;
        // Less than a segment short of its widest is the window's rounding.
        m_allTaken = allHandedOver && socket->queued == 0 && unread <= int64_t(socket->segment);
    } else {
        m_allTaken = allHandedOver;
    }
    if (taken > m_mostTaken) {
        m_mostTaken = taken;
        m_since = now;
    }
}
