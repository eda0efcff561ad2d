#pragma once

#include <QObject>

#include <condition_variable>
#include <mutex>
#include <thread>

// The base of the program's background work: one thread at a time running Run,
// a stop request, and joins. A derived class must call StopAndJoin in its own
// destructor, while its members still exist for the thread that runs its Run.
class BaseThread : public QObject {
    Q_OBJECT

public:
    BaseThread();
    ~BaseThread() override;

    virtual void Start();
    virtual void Stop();
    virtual void Run();

    // Waits for the thread, at most ToolTimings::threadJoinLimit; after that it
    // returns and the thread keeps running.
    void Join();
    // Waits for the thread however long its work takes.
    void JoinWithoutLimit();
    // True from the start of a thread until it has been joined.
    bool IsActive() const;
    // The last Run has returned (or none ran): a join waits for nothing.
    bool RunEnded() const;

protected:
    // Starts Run on a new thread; the caller has joined the previous one.
    void Launch();
    // Asks the thread to stop and waits for it, without a limit.
    void StopAndJoin();
    // Called under m_mutex by Stop after m_stop is set: wakes whatever Run waits on.
    virtual void WakeForStop() {}
    // Under m_mutex: true, and the request consumed, when a stop was asked for.
    bool ConsumeStopLocked();
    // On the thread, once Run has returned: the last thing it does.
    virtual void OnRunEnded() {}

    std::thread m_thread;
    mutable std::mutex m_mutex;
    bool m_stop = false;
    // Under m_mutex: the current run has consumed a stop and is ending, so it
    // must not be taken for a run that goes on.
    bool m_stopConsumed = false;

private:
    std::condition_variable m_finishedCondition;
    bool m_finished = true; // Run has returned (or never ran)
};
