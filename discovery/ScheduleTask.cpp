/*
 * Runs a single-threaded event loop until Stop is requested. Each pass polls the registered
 * sockets for up to two seconds, calls the handlers of the ready ones, then fires the one-shot
 * timers that have come due. Registrations live in two places: as handler records keyed by
 * descriptor, and as per-event descriptor sets that Dispatch turns into a pollfd array. Timers
 * form a singly linked list of heap records owned by the scheduler and freed as they fire or on
 * ClearTimers.
 */
#include "ScheduleTask.h"

#include <poll.h>

#include <algorithm>
#include <vector>

#include "MonotonicClock.h"

namespace {
constexpr int kEvents[] = {EVENT_READ, EVENT_WRITE, EVENT_EXCEPT};
} // namespace

bool ScheduleTask::SocketSet::Contains(int s) const
{
    return std::find(sockets, sockets + count, s) != sockets + count;
}

void ScheduleTask::SocketSet::Remove(int s)
{
    // std::remove shifts the remaining descriptors down in order, and the new count drops by the
    // number of copies removed.
    int* end = std::remove(sockets, sockets + count, s);
    count = static_cast<int>(end - sockets);
}

void ScheduleTask::SocketSet::Append(int s)
{
    // A full set silently leaves the socket unwatched for this event.
    if (count < kMaxSocketsPerSet)
        sockets[count++] = s;
}

ScheduleTask::~ScheduleTask() { ClearTimers(); }

void ScheduleTask::Release() { delete this; }

ScheduleTask::SocketSet& ScheduleTask::SetFor(int event)
{
    return event == EVENT_READ ? m_readSet : event == EVENT_WRITE ? m_writeSet : m_exceptSet;
}

const ScheduleTask::SocketSet& ScheduleTask::SetFor(int event) const
{
    return event == EVENT_READ ? m_readSet : event == EVENT_WRITE ? m_writeSet : m_exceptSet;
}

bool ScheduleTask::IsWatched(int socket, int event) const { return SetFor(event).Contains(socket); }

int ScheduleTask::PendingTimers() const
{
    int n = 0;
    for (const TimerRecord* t = m_timers; t; t = t->next)
        ++n;
    return n;
}

void ScheduleTask::SetSocketHandler(int socket, int events, SocketEventCallback callback, void* user)
{
    if (socket < 0)
        return;
    // Removing the socket from all three sets first lets a new registration with fewer events drop
    // the ones it no longer asks for.
    for (int e : kEvents)
        SetFor(e).Remove(socket);
    if (events == 0) {
        m_handlers.erase(socket);
        // Only removing the highest descriptor lowers the bound, and only by one; any nonzero
        // bound keeps Run on the poll path.
        if (socket == m_maxFdPlusOne - 1)
            --m_maxFdPlusOne;
        return;
    }
    m_handlers[socket] = std::make_unique<SocketHandlerRecord>(SocketHandlerRecord{socket, events, user, callback});
    m_maxFdPlusOne = std::max(m_maxFdPlusOne, socket + 1);
    for (int e : kEvents)
        if (events & e)
            SetFor(e).Append(socket);
}

void ScheduleTask::AddTimer(int delayMs, TimerCallback callback, void* user)
{
    // Prepends, so the list runs newest first; a 2000 ms timer added at 5,000,000 µs is due at
    // 7,000,000 µs.
    m_timers = new TimerRecord{m_timers, user, callback, delayMs, MonotonicMicros()};
}

void ScheduleTask::ClearTimers()
{
    while (TimerRecord* t = m_timers) {
        m_timers = t->next;
        delete t;
    }
}

void ScheduleTask::Stop() { m_stop.store(true); }

void ScheduleTask::Run()
{
    // A do-while, so one full pass runs even when a stop was already requested.
    do {
        if (m_maxFdPlusOne > 0)
            Dispatch();
        else
            IdleWait();
        RunDueTimers();
    } while (!m_stop.load());
}

// With nothing to watch, sleep until the next timer is due (at most one wait
// period) instead of turning the loop into a busy spin.
void ScheduleTask::IdleWait()
{
    int64_t waitMicros = int64_t(kWaitMs) * 1000;
    int64_t now = MonotonicMicros();
    for (const TimerRecord* t = m_timers; t; t = t->next)
        waitMicros = std::min(waitMicros, std::max<int64_t>(0, t->DueMicros() - now));
    if (waitMicros > 0)
        poll(nullptr, 0, static_cast<int>((waitMicros + 999) / 1000));
}

void ScheduleTask::Dispatch()
{
    std::vector<pollfd> fds;
    fds.reserve(m_handlers.size());
    // A socket watched for several events gets one pollfd carrying all its bits, not one pollfd
    // per set.
    auto slotOf = [&fds](int s) -> pollfd& {
        for (pollfd& p : fds)
            if (p.fd == s)
                return p;
        fds.push_back(pollfd{s, 0, 0});
        return fds.back();
    };
    for (int i = 0; i < m_readSet.count; ++i)
        slotOf(m_readSet.sockets[i]).events |= POLLIN;
    for (int i = 0; i < m_writeSet.count; ++i)
        slotOf(m_writeSet.sockets[i]).events |= POLLOUT;
    for (int i = 0; i < m_exceptSet.count; ++i)
        slotOf(m_exceptSet.sockets[i]).events |= POLLPRI;

    int ready = poll(fds.data(), fds.size(), kWaitMs);
    if (ready <= 0)
        return; // time-out, or an error that ends this pass

    // Ready masks first, handlers second: a handler may then change the
    // registrations without invalidating what is being walked.
    std::vector<std::pair<int, int>> due;
    bool anyValid = false;
    for (const pollfd& p : fds) {
        if (p.revents & POLLNVAL)
            continue;
        anyValid = true;
        int mask = 0;
        // Hang-up and error count as readable, so the read handler sees the end or the failure
        // when it reads.
        if ((p.events & POLLIN) && (p.revents & (POLLIN | POLLHUP | POLLERR)))
            mask |= EVENT_READ;
        if ((p.events & POLLOUT) && (p.revents & (POLLOUT | POLLERR)))
            mask |= EVENT_WRITE;
        if ((p.events & POLLPRI) && (p.revents & POLLPRI))
            mask |= EVENT_EXCEPT;
        if (mask)
            due.emplace_back(p.fd, mask);
    }
    if (!anyValid) {
        // Only closed descriptors are watched: they would be "ready" again at
        // once, so wait as if nothing were watched.
        IdleWait();
        return;
    }
    // Handlers run in ascending descriptor order. Each is looked up again because an earlier
    // handler in this pass may have removed or replaced it.
    std::sort(due.begin(), due.end());
    for (const auto& [socket, mask] : due) {
        auto it = m_handlers.find(socket);
        if (it == m_handlers.end())
            continue;
        const SocketHandlerRecord& r = *it->second;
        if (r.events != 0 && r.callback)
            r.callback(r.user, mask);
    }
}

void ScheduleTask::RunDueTimers()
{
    int64_t now = MonotonicMicros();
    // Unlink every timer due now before calling any: a callback may add timers.
    TimerRecord* fired = nullptr;
    TimerRecord** firedTail = &fired;
    // Due timers move to the fired list in list order, newest first. Timers that callbacks add go
    // into m_timers and wait for a later pass.
    for (TimerRecord** link = &m_timers; *link;) {
        TimerRecord* t = *link;
        if (t->DueMicros() <= now) {
            *link = t->next;
            t->next = nullptr;
            *firedTail = t;
            firedTail = &t->next;
        } else {
            link = &t->next;
        }
    }
    while (fired) {
        TimerRecord* t = fired;
        fired = t->next;
        if (t->callback)
            t->callback(t->user);
        delete t;
    }
}
