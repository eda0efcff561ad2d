#pragma once

#include "IMyUnknown.h"

// Readiness bits, both for registration and for what a handler is told.
enum : int {
    EVENT_READ = 2,
    EVENT_WRITE = 4,
    EVENT_EXCEPT = 8,
};

using SocketEventCallback = void (*)(void* user, int events);
using TimerCallback = void (*)(void* user);

// A single-threaded loop over a few sockets and one-shot timers. Everything but
// Stop is used by one thread at a time: the starting thread before the loop
// runs, or the loop thread itself from inside a callback.
class IScheduler : public IMyUnknown {
public:
    void Release() override = 0;
    // Registers, replaces or (events 0) removes the handler of a socket.
    virtual void SetSocketHandler(int socket, int events, SocketEventCallback callback, void* user) = 0;
    // A one-shot timer due delayMs after the call.
    virtual void AddTimer(int delayMs, TimerCallback callback, void* user) = 0;
    // Runs the loop on the calling thread until a stop is requested.
    virtual void Run() = 0;
    // Requests the end of the loop from any thread; returns at once.
    virtual void Stop() = 0;

protected:
    ~IScheduler() = default;
};
