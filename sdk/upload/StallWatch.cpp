/*
 * Handed and Socket both reset m_since whenever something moves, and Stalled measures time from
 * it.
 */
#include "StallWatch.h"

void StallWatch::Handed(int64_t handedOver, int64_t toSend, Clock::time_point now)
{
    m_grew = handedOver > m_handedOver;
    if (m_grew) {
        m_handedOver = handedOver;
        m_since = now;
    }
    // A toSend of zero or less never counts as all handed over.
    m_allHandedOver = toSend > 0 && handedOver >= toSend;
}

bool StallWatch::WantsSocket(Clock::time_point now) const
{
    // While handed-over bytes are still growing, the socket is not read.
    if (m_allTaken || (m_grew && !m_allHandedOver))
        return false;
    return now - m_lastRead >= kSocketReadInterval;
}

void StallWatch::Socket(const SocketIntake* intake, Clock::time_point now)
{
    m_lastRead = now;
    if (!intake) {
        // Without the kernel's account, what went out is all there is to go by.
        m_allTaken = m_allHandedOver;
        return;
    }
    if (intake->acked > m_acked) {
        m_acked = intake->acked;
        m_since = now;
    }
    // The data counts as all taken only when everything was handed over and the kernel's send
    // queue is empty. For example, with 1000 of 1000 handed over and 200 still queued, it is not
    // yet taken.
    m_allTaken = m_allHandedOver && intake->queued == 0;
}
