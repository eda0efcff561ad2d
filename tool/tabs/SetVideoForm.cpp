#include "SetVideoForm.h"

#include <QResizeEvent>

#include <memory>

#include "IDevice.h"
#include "IOrvStream.h"
#include "IOrvandelCameraSDK.h"
#include "IStreamManager.h"
#include "SettingTabManager.h"

SetVideoForm::SetVideoForm(QWidget* parent) : BaseSettingTab(parent)
{
    setupUi(this);
    m_formReady = true;
    connect(this, &SetVideoForm::SigUpdateUI, this, &SetVideoForm::OnUpdateUI);
    connect(m_lblVideo, &QVideoWidget::SigWindowChanged, this, &SetVideoForm::OnVideoWindowChanged);
    SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_VIDEO, this);
}

SetVideoForm::~SetVideoForm()
{
    // The video area's window goes with this tab: a stream still playing would
    // draw into a window that no longer exists. The window stops every stream
    // before it releases the SDK, so a stream held here means the SDK still lives.
    if (m_stream != nullptr) {
        StopStream(StreamManager());
    }
}

void SetVideoForm::Retranslate()
{
    if (m_formReady) {
        retranslateUi(this);
    }
}

IStreamManager* SetVideoForm::StreamManager()
{
    IOrvandelCameraSDK* sdk = OrvandelCameraSDKFactory::GetOrvCameraSDK();
    return sdk != nullptr ? sdk->GetStreamManager() : nullptr;
}

void SetVideoForm::StopStream(IStreamManager* streams)
{
    if (streams != nullptr && !m_streamUrl.empty()) {
        if (IOrvStream* stream = streams->GetStream(m_streamUrl)) {
            stream->Stop();
            streams->ReleaseStream(m_streamUrl);
        }
    }
    m_stream = nullptr;
    m_windowGiven = false;
}

void SetVideoForm::LoadDevice()
{
    IStreamManager* streams = StreamManager();
    StopStream(streams);
    ++m_loadSerial;
    // Not logged in, or restarting after a network change: the area stays black.
    if (streams == nullptr || m_device == nullptr || !m_device->IsLoggedIn() || m_device->IsChanged()) {
        m_lblVideo->update();
        return;
    }
    if (m_call.IsRunning()) {
        return; // the address asked for before comes first; this load follows it
    }
    // The camera may hold its answer up to the exchange deadline: asked on a
    // worker, under the busy overlay.
    struct Ask {
        IDevice* device = nullptr;
        int serial = 0;
        int result = DEVICE_ERR_NO_PROFILE;
        std::string address;
    };
    auto ask = std::make_shared<Ask>();
    ask->device = m_device;
    ask->serial = m_loadSerial;
    m_call.Start([ask] { ask->result = ask->device->GetStreamUri(0, &ask->address); },
                 [this, ask] { OnStreamUri(ask->device, ask->serial, ask->result, ask->address); });
}

void SetVideoForm::OnStreamUri(IDevice* device, int serial, int result, const std::string& address)
{
    if (serial != m_loadSerial || device != m_device) {
        // The tab was given another camera, or the same one again, meanwhile.
        if (m_device != nullptr) {
            LoadDevice();
        }
        return;
    }
    IStreamManager* streams = StreamManager();
    if (result != DEVICE_OK || streams == nullptr) {
        m_lblVideo->update();
        return;
    }
    m_streamUrl = address;
    m_stream = streams->CreateStream(m_streamUrl);
    if (m_stream == nullptr) {
        return;
    }
    std::string userName;
    std::string password;
    m_device->GetUserName(userName);
    m_device->GetPassword(password);
    // A stream that cannot open is still given the window and told to play:
    // it shows nothing.
    m_stream->Open(m_streamUrl, userName, password);
    emit SigUpdateUI();
}

void SetVideoForm::UnloadDevice()
{
    ++m_loadSerial; // an address still on its way is for a camera the tab no longer holds
    StopStream(StreamManager());
}

void SetVideoForm::StopWorkers()
{
    if (m_stream != nullptr) {
        StopStream(StreamManager());
    }
}

void SetVideoForm::OnUpdateUI()
{
    if (m_stream == nullptr) {
        return;
    }
    m_stream->SetPlayWindow(static_cast<OrvWindowHandle>(m_lblVideo->winId()));
    m_windowGiven = true;
    m_stream->Play();
}

void SetVideoForm::OnVideoWindowChanged()
{
    // Asking winId() here would make a window while Qt is destroying one. The
    // first window is made by OnUpdateUI, which hands it over itself.
    if (m_stream != nullptr && m_windowGiven) {
        m_stream->SetPlayWindow(static_cast<OrvWindowHandle>(m_lblVideo->internalWinId()));
    }
}

void SetVideoForm::resizeEvent(QResizeEvent* event)
{
    BaseSettingTab::resizeEvent(event);
    // The layout has placed the area already; only its height changes. The
    // stream reads the window's size for every picture, so it needs no word.
    m_lblVideo->KeepSixteenByNine();
}
