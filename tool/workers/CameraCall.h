#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <atomic>
#include <functional>
#include <thread>

class SearchingDlg;

// Runs one camera call on a worker thread and hands its end back to the GUI
// thread by a queued signal, so the window keeps repainting while a camera
// takes its time. Asked to, it shows the busy overlay over the main window
// meanwhile; it is modal, so no click reaches a page or a tab until the
// result has been shown. One call at a time per object.
class CameraCall : public QObject {
    Q_OBJECT

public:
    explicit CameraCall(QObject* parent = nullptr);
    // Waits for a call still running; every camera call ends within the SDK's
    // own deadlines (include/THREADS.md).
    ~CameraCall() override;

    // Runs `work` on a worker thread and then `done` on the GUI thread. `work`
    // touches no widget; what it finds goes to `done` through the captures.
    // False, and nothing started, while the previous call still runs.
    enum Cover { NoOverlay, BusyOverlay };
    bool Start(std::function<void()> work, std::function<void()> done, Cover cover = BusyOverlay);
    bool IsRunning() const { return m_running; }
    // True once a close or a search has asked the running call to end early
    // (WorkInFlight::AskAllToStop); `work` may ask it from its thread and
    // hand it to the SDK's calls that can stop. A call that never asks runs
    // to its end.
    bool StopAsked() const { return m_stopAsked; }
    // Blocks until the worker has returned (its `done` still comes queued).
    // Only for the window's last clean-up, when nothing can wait any more.
    void WaitForWorker();

    // Calls of every CameraCall that have started and not yet shown their result.
    static int Running();

    // The busy overlay shown by Start, while one is up (for tests and the window).
    SearchingDlg* Overlay() const;
    // The overlay's text.
    static QString WaitText();

signals:
    void SigFinished();

private slots:
    void OnFinished();

private:
    void ShowBusy();
    void HideBusy();

    std::thread m_thread;
    std::function<void()> m_done;
    QPointer<SearchingDlg> m_busy; // a child of the main window, which may go first
    bool m_running = false;
    std::atomic<bool> m_stopAsked{false};
    int m_workId = 0;
};
