#include "UpgradeWorker.h"

#include <QCoreApplication>

#include <utility>

#include "IDevice.h"
#include "ToolClock.h"
#include "ToolTimings.h"

namespace {

// The verdicts belong to the tab that shows them.
QString Verdict(const char* text) { return QCoreApplication::translate("SetUpgradeForm", text); }

} // namespace

UpgradeWorker::UpgradeWorker(Report report, Ended ended, Sending sending)
    : m_report(std::move(report)),
      m_ended(std::move(ended)),
      m_sending(std::move(sending))
{
}

UpgradeWorker::~UpgradeWorker() { StopAndJoin(); }

void UpgradeWorker::Begin(IDevice* device, const QString& filePath)
{
    JoinWithoutLimit(); // a run that has reported is over; joining it is immediate
    m_device = device;
    m_path = filePath.toStdWString();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = false;
    }
    Launch();
}

void UpgradeWorker::StopAndWait() { StopAndJoin(); }

void UpgradeWorker::Run()
{
    const std::string oldVersion = m_device->GetFirmwareVersion();
    QString verdict;
    // A stop during the camera's requested delay ends it at once and sends
    // nothing; one once the camera holds the image ends the wait for its answer.
    const int upload = m_device->UpgradeFirmwareUnlessStopped(
        m_path, [this] { return StopAsked(); }, m_sending);
    if (StopAsked()) {
        // stopped: no verdict
    } else if (upload == DEVICE_ERR_UPLOAD_URI) {
        verdict = Verdict(QT_TRANSLATE_NOOP("SetUpgradeForm", "Get upload url failed"));
    } else if (upload == DEVICE_ERR_UPLOAD_FILE) {
        verdict = Verdict(QT_TRANSLATE_NOOP("SetUpgradeForm", "Upload file failed"));
    } else if (!WaitForInstall()) {
        const std::string newVersion = m_device->RefreshFirmwareVersion();
        if (newVersion.empty()) {
            verdict = Verdict(QT_TRANSLATE_NOOP("SetUpgradeForm", "Upgrade failed!"));
        } else if (newVersion == oldVersion) {
            verdict = Verdict(
                QT_TRANSLATE_NOOP("SetUpgradeForm", "The version is not changed after upgrading, please check it!"));
        } else {
            verdict = Verdict(QT_TRANSLATE_NOOP("SetUpgradeForm", "Upgrade success!"));
        }
    }
    // A stop during the upload or the wait leaves the verdict unknown: nobody
    // watches this camera any more.
    if (!verdict.isEmpty() && !StopAsked()) {
        m_report(verdict);
    }
}

void UpgradeWorker::OnRunEnded()
{
    if (m_ended) {
        m_ended();
    }
}

void UpgradeWorker::WakeForStop() { m_condition.notify_all(); }

bool UpgradeWorker::WaitForInstall()
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stop) {
        return true; // stopped during the upload: no wait begins
    }
    return CurrentToolClock().WaitUnlessStopped(
        lock, m_condition, CurrentToolTimings().upgradeInstallWait, [this] { return m_stop; }, "UpgradeWorker");
}

bool UpgradeWorker::StopAsked() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_stop;
}
