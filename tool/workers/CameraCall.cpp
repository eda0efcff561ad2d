/*
 * Runs a caller's work function on a std::thread and returns to the GUI thread through the queued
 * SigFinished connection. There OnFinished joins the thread, hides the overlay, ends the
 * WorkInFlight entry and calls done. Start registers with WorkInFlight so that AskAllToStop can
 * set m_stopAsked, and counts the call in g_running, which OnFinished lowers only after done has
 * run.
 */
#include "CameraCall.h"

#include <QApplication>
#include <QMainWindow>
#include <QMetaObject>

#include <utility>

#include "SearchingDlg.h"
#include "WorkInFlight.h"

namespace {

// The window the overlay covers: the program's main window.
QWidget* MainWindow()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<QMainWindow*>(widget) != nullptr) {
            return widget;
        }
    }
    return nullptr;
}

// GUI thread only.
int g_running = 0;

} // namespace

int CameraCall::Running() { return g_running; }

CameraCall::CameraCall(QObject* parent) : QObject(parent)
{
    // Queued, so OnFinished runs on this object's thread even though SigFinished is emitted from
    // the worker thread.
    connect(this, &CameraCall::SigFinished, this, &CameraCall::OnFinished, Qt::QueuedConnection);
}

CameraCall::~CameraCall()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
    if (m_running) {
        --g_running;
        WorkInFlight::Instance().End(m_workId);
    }
    // m_busy is a QPointer: if the main window has already deleted the overlay, data() is null and
    // the delete does nothing.
    delete m_busy.data();
}

SearchingDlg* CameraCall::Overlay() const { return m_busy.data(); }

QString CameraCall::WaitText() { return tr("Please wait..."); }

bool CameraCall::Start(std::function<void()> work, std::function<void()> done, Cover cover)
{
    if (m_running) {
        return false;
    }
    if (m_thread.joinable()) {
        m_thread.join(); // the previous call has reported: it has ended
    }
    m_running = true;
    ++g_running;
    m_done = std::move(done);
    m_stopAsked = false;
    m_workId = WorkInFlight::Instance().Begin([this] { m_stopAsked = true; });
    if (cover == BusyOverlay) {
        ShowBusy();
    }
    m_thread = std::thread([this, work = std::move(work)] {
        work();
        emit SigFinished();
    });
    return true;
}

void CameraCall::WaitForWorker()
{
    if (m_thread.joinable()) {
        m_thread.join();
    }
}

void CameraCall::OnFinished()
{
    // With no call marked running, a stray SigFinished changes nothing.
    if (!m_running) {
        return;
    }
    if (m_thread.joinable()) {
        m_thread.join();
    }
    m_running = false;
    HideBusy();
    // Moved out before the call so that done may call Start for a new call: m_running is already
    // false and the thread already joined, and the new m_done is not overwritten while the old one
    // runs.
    std::function<void()> done = std::move(m_done);
    m_done = nullptr;
    WorkInFlight::Instance().End(m_workId);
    if (done) {
        done();
    }
    --g_running; // after the result has been shown
}

void CameraCall::ShowBusy()
{
    QWidget* window = MainWindow();
    if (m_busy == nullptr) {
        m_busy = new SearchingDlg(window);
        m_busy->setObjectName(QStringLiteral("m_cameraCallBusy"));
        // Nothing reaches the window while the camera answers: a second click
        // would race the first call.
        m_busy->setWindowModality(window == nullptr ? Qt::ApplicationModal : Qt::WindowModal);
    }
    if (window != nullptr) {
        m_busy->setGeometry(window->geometry());
    }
    m_busy->SetText(WaitText());
    m_busy->show();
    m_busy->Start();
}

void CameraCall::HideBusy()
{
    if (m_busy != nullptr) {
        m_busy->Stop();
        m_busy->hide();
    }
}
