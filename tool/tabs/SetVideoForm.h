#pragma once

#include <string>

#include "BaseSettingTab.h"
#include "CameraCall.h"
#include "ITranslatorWidget.h"
#include "ui_SetVideoForm.h"

class IOrvStream;
class IStreamManager;
class QResizeEvent;

// The live video tab: plays the main stream of the camera it holds into the
// native window of its black video area, and stops and releases the stream
// whenever it lets go of the camera. At most one stream of the tab plays.
class SetVideoForm : public BaseSettingTab, public Ui_SetVideoForm, public ITranslatorWidget {
    Q_OBJECT

public:
    explicit SetVideoForm(QWidget* parent = nullptr);
    ~SetVideoForm() override;

    void Retranslate() override;

signals:
    void SigUpdateUI();

private slots:
    void OnUpdateUI();
    void OnVideoWindowChanged();

protected:
    void LoadDevice() override;
    void UnloadDevice() override;
    // The window is closing and releases the SDK next: no stream may be left
    // drawing into this tab.
    void StopWorkers() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static IStreamManager* StreamManager();
    // Stops and releases the stream the tab started last, if it still plays.
    void StopStream(IStreamManager* streams);
    // The stream address has come: the stream starts if the tab still holds that camera.
    void OnStreamUri(IDevice* device, int serial, int result, const std::string& address);

    std::string m_streamUrl;
    IOrvStream* m_stream = nullptr; // null once released: the manager has freed it
    bool m_windowGiven = false;     // m_stream draws into the video area's window
    bool m_formReady = false;
    CameraCall m_call;
    int m_loadSerial = 0; // counts loads and unloads: a late address is for an older one
};
