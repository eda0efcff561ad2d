// The fake device's stream address, video standard and firmware upgrade.
#include "FakeDevice.h"

#include <fstream>
#include <functional>
#include <utility>
#include <thread>
#include <chrono>

#include "FakeWorld.h"
#include "Utf8Text.h"

namespace fakesdk {

int FakeDevice::GetStreamUri(int subStream, std::string* uri)
{
    int scripted = Enter(Op::GetStreamUri, std::to_string(subStream));
    if (scripted != 0)
        return scripted;
    CameraSpec spec = m_camera.State();
    // Without an accepted media request the profile list stays empty.
    int profiles = CanAsk() ? spec.profiles : 0;
    if (profiles <= 0)
        return DEVICE_ERR_NO_PROFILE;
    const std::string base = "rtsp://" + spec.network.ip;
    if (subStream != 0) {
        if (profiles < 2)
            return DEVICE_ERR_NO_SUB_PROFILE;
        *uri = spec.subStreamUri.empty() ? base + "/sub" : spec.subStreamUri;
        return DEVICE_OK;
    }
    if (spec.h265) {
        std::lock_guard<std::mutex> lock(m_mutex);
        *uri = "rtsp://" + m_ip + "/h265"; // built from the cached address, as the real device does
        return DEVICE_OK;
    }
    *uri = spec.mainStreamUri.empty() ? base + "/main" : spec.mainStreamUri;
    return DEVICE_OK;
}

int FakeDevice::SetVideoFormat(int format)
{
    int scripted = Enter(Op::SetVideoFormat, std::to_string(format));
    if (format != VIDEO_FORMAT_PAL && format != VIDEO_FORMAT_NTSC)
        return DEVICE_ERR_SET_VIDEO_FORMAT; // refused before anything is sent
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_SET_VIDEO_FORMAT;
    m_camera.Change([&](CameraSpec& spec) { spec.videoFormat = format; });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basicInfo.videoFormat = format == VIDEO_FORMAT_PAL ? "PAL" : "NTSC";
    return DEVICE_OK;
}

int FakeDevice::ReadVideoFormat(int scripted, int* format)
{
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    int value = m_camera.State().videoFormat;
    if (value == VIDEO_FORMAT_PAL || value == VIDEO_FORMAT_NTSC)
        *format = value;
    return DEVICE_OK;
}

int FakeDevice::GetVideoFormat(int* format) { return ReadVideoFormat(Enter(Op::GetVideoFormat), format); }

int FakeDevice::UpgradeFirmware(std::wstring path)
{
    std::string name;
    bool named = camvane::WideToUtf8(path, &name);
    int scripted = Enter(Op::UpgradeFirmware, named ? name : "(no UTF-8 name)");
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_UPLOAD_URI;
    // The file is opened as the real upload opens it; its content is not looked at.
    if (!named || !std::ifstream(name, std::ios::binary))
        return DEVICE_ERR_UPLOAD_FILE;
    m_camera.Change([](CameraSpec& spec) {
        if (!spec.firmwareAfterUpgrade.empty())
            spec.firmwareVersion = spec.firmwareAfterUpgrade;
    });
    return DEVICE_OK;
}

int FakeDevice::UpgradeFirmwareUnlessStopped(std::wstring path, std::function<bool()> stopAsked,
                                             std::function<void(bool going)> sending)
{
    // As the real device: a stop asked by now tells the camera nothing; then
    // the camera is told (the logged StartFirmwareUpgrade), then the wait it
    // asks for, then the upload itself (the logged UpgradeFirmware, which a
    // test may hold).
    detail::NoteUploadThread();
    if (stopAsked && stopAsked())
        return DEVICE_ERR_UPLOAD_FILE;
    detail::Log(m_mac, "StartFirmwareUpgrade", {});
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + m_camera.State().uploadDelay;
    for (;;) {
        if (stopAsked && stopAsked())
            return DEVICE_ERR_UPLOAD_FILE;
        if (Clock::now() >= end)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    if (sending)
        sending(true);
    const int result = UpgradeFirmware(std::move(path));
    if (sending)
        sending(false);
    return result;
}

} // namespace fakesdk
