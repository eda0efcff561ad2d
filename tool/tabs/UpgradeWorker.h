#pragma once

#include <QString>

#include <condition_variable>
#include <functional>
#include <string>

#include "BaseThread.h"

class IDevice;

// One firmware upgrade of one camera: the upload, the wait while the camera
// installs and restarts, then the version read back and compared with the old
// one. The verdict goes to `report` on the worker's thread; a stopped run
// reports nothing. The camera must stay alive until the run has been joined.
class UpgradeWorker : public BaseThread {
    Q_OBJECT

public:
    using Report = std::function<void(const QString& verdict)>;
    // Called last on the worker's thread, stopped or not: the run is over.
    using Ended = std::function<void()>;
    // On the worker's thread: the image began (true) or ended (false) going
    // out; it ends once the camera has taken all of it, or with the upload.
    using Sending = std::function<void(bool began)>;

    explicit UpgradeWorker(Report report, Ended ended = {}, Sending sending = {});
    ~UpgradeWorker() override;

    // Starts a run for the camera and the file; the previous run must have
    // reported or been stopped. The file path is given as typed, not trimmed.
    void Begin(IDevice* device, const QString& filePath);
    // Asks the run to end and waits for it: at once in the camera's requested
    // delay, the wait for its answer and the install wait; while the image
    // goes out, once the camera has taken it (or the upload has failed).
    void StopAndWait();
    // The camera of the current or last run.
    IDevice* Device() const { return m_device; }

    void Run() override;

protected:
    void WakeForStop() override;
    // Tells the tab once the run has returned, so that RunEnded holds by then.
    void OnRunEnded() override;

private:
    // Sleeps the install wait unless a stop comes first; true when stopped.
    bool WaitForInstall();
    bool StopAsked() const;

    const Report m_report;
    const Ended m_ended;
    const Sending m_sending;
    IDevice* m_device = nullptr;
    std::wstring m_path;
    std::condition_variable m_condition;
};
