#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>

#include "Scheduler.h"

// The one IScheduler. Waits on its sockets with poll (no descriptor-number
// limit), at most 2 s per pass, then fires the timers that are due.
class ScheduleTask final : public IScheduler {
public:
    static constexpr int kMaxSocketsPerSet = 64;
    static constexpr int kWaitMs = 2000;

    ScheduleTask() = default;
    ScheduleTask(const ScheduleTask&) = delete;
    ScheduleTask& operator=(const ScheduleTask&) = delete;

    void Release() override;
    void SetSocketHandler(int socket, int events, SocketEventCallback callback, void* user) override;
    void AddTimer(int delayMs, TimerCallback callback, void* user) override;
    void Run() override;
    void Stop() override;

    // Only SchedulerThread clears a stop request, right before a new loop thread.
    void ClearStop() { m_stop.store(false); }
    // Drops the timers not yet fired: a search whose loop thread could not be
    // started must not leave its window's end to the next search.
    void ClearTimers();

    // Views for tests and the holder.
    bool IsWatched(int socket, int event) const;
    bool HasHandler(int socket) const { return m_handlers.count(socket) != 0; }
    int MaxFdPlusOne() const { return m_maxFdPlusOne; }
    int PendingTimers() const;

private:
    struct SocketHandlerRecord {
        int socket;
        int events;
        void* user;
        SocketEventCallback callback;
    };
    struct TimerRecord {
        TimerRecord* next;
        void* user;
        TimerCallback callback;
        int delayMs;
        int64_t createdMicros;
        int64_t DueMicros() const { return createdMicros + int64_t(delayMs) * 1000; }
    };
    struct SocketSet {
        int sockets[kMaxSocketsPerSet];
        int count = 0;
        bool Contains(int s) const;
        void Remove(int s);
        void Append(int s);
    };

    ~ScheduleTask();
    void Dispatch();
    void IdleWait();
    void RunDueTimers();
    SocketSet& SetFor(int event);
    const SocketSet& SetFor(int event) const;

    std::atomic<bool> m_stop{false};
    std::map<int, std::unique_ptr<SocketHandlerRecord>> m_handlers;
    TimerRecord* m_timers = nullptr;
    int m_maxFdPlusOne = 0;
    SocketSet m_readSet;
    SocketSet m_writeSet;
    SocketSet m_exceptSet;
};
