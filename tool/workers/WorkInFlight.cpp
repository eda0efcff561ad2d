#include "WorkInFlight.h"

#include <QMetaObject>

#include <utility>

WorkInFlight& WorkInFlight::Instance()
{
    static WorkInFlight instance;
    return instance;
}

int WorkInFlight::Begin(std::function<void()> askStop)
{
    const int id = m_nextId++;
    m_work.emplace(id, std::move(askStop));
    return id;
}

void WorkInFlight::End(int id)
{
    if (m_work.erase(id) == 1 && m_work.empty()) {
        // Queued: whoever ended its work shows its own result first.
        QMetaObject::invokeMethod(this, &WorkInFlight::SigIdle, Qt::QueuedConnection);
    }
}

void WorkInFlight::EndHeld(int& held)
{
    if (held != 0) {
        const int id = held;
        held = 0;
        End(id);
    }
}

void WorkInFlight::AskAllToStop()
{
    // A stop request may end work at once; the map is walked on a copy.
    const auto work = m_work;
    for (const auto& entry : work) {
        if (entry.second) {
            entry.second();
        }
    }
}
