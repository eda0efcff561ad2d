#pragma once

#include <QObject>

#include <functional>
#include <map>

// The background work that still uses a camera: the tabs' camera calls, the
// wait for the reboot watcher before a search, firmware uploads. A search or
// a close that finds work in flight asks it to stop where it can and waits
// for SigIdle, instead of joining threads on the GUI thread. GUI thread only.
class WorkInFlight : public QObject {
    Q_OBJECT

public:
    static WorkInFlight& Instance();

    // Records work that has started; `askStop`, if given, asks it to end early
    // without waiting for it. The id goes to End.
    int Begin(std::function<void()> askStop = {});
    void End(int id);
    // Ends the work whose id `held` keeps, if any, and clears it: the one way
    // a holder lets go of its work, however many paths lead there.
    void EndHeld(int& held);
    int Count() const { return static_cast<int>(m_work.size()); }
    // Asks every piece of work that can end early to do so.
    void AskAllToStop();

signals:
    // Posted (not emitted from End itself) once nothing is in flight; whoever
    // waits checks Count() again.
    void SigIdle();

private:
    WorkInFlight() = default;

    std::map<int, std::function<void()>> m_work;
    int m_nextId = 1;
};
