// Firmware upgrade: check the file, ask the camera where to upload, wait as
// it asks (at most as long as the upload may take), upload from the file and
// wait for the camera's answer.
#include "ONVIFDevice.h"

#include "FirmwareFile.h"
#include "FirmwareUploader.h"
#include "OnvifDeviceClient.h"

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>

namespace {

constexpr std::chrono::milliseconds kStopPollStep(10);

// Sleeps `waitMs` in short steps; true when stopAsked said stop first.
bool WaitUnlessStopped(int64_t waitMs, const std::function<bool()>& stopAsked)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        if (stopAsked && stopAsked())
            return true;
        const Clock::time_point now = Clock::now();
        if (now >= end)
            return false;
        std::this_thread::sleep_for(std::min<Clock::duration>(kStopPollStep, end - now));
    }
}

} // namespace

int ONVIFDevice::UpgradeFirmware(std::wstring path)
{
    OperationLock operation(m_operationMutex);
    return DoUpgradeFirmware(path, {}, {});
}

int ONVIFDevice::UpgradeFirmwareUnlessStopped(std::wstring path, std::function<bool()> stopAsked,
                                              std::function<void(bool going)> sending)
{
    // Another operation of this camera may run for seconds: a stop asked
    // meanwhile ends the wait for it.
    std::unique_lock<std::recursive_mutex> operation(m_operationMutex, std::defer_lock);
    while (!operation.try_lock()) {
        if (stopAsked && stopAsked())
            return DEVICE_ERR_UPLOAD_FILE;
        std::this_thread::sleep_for(kStopPollStep);
    }
    return DoUpgradeFirmware(path, stopAsked, sending);
}

int ONVIFDevice::DoUpgradeFirmware(const std::wstring& path, const std::function<bool()>& stopAsked,
                                   const std::function<void(bool going)>& sending)
{
    // A camera asked to enter upgrade mode waits for a file: one that is not
    // there, or empty, must fail before it is asked.
    FirmwareFile file;
    if (!file.Open(path))
        return DEVICE_ERR_UPLOAD_FILE;
    // Told of the upgrade, the camera waits for an image: a stop asked by now,
    // or while the connect to the camera is made, must leave it untold.
    if (stopAsked && stopAsked())
        return DEVICE_ERR_UPLOAD_FILE;
    std::string uploadUri;
    int64_t delayMs = 0;
    if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
            client.SetStopCheck(stopAsked);
            return client.StartFirmwareUpgrade(at, &uploadUri, &delayMs);
        }) != 0)
        return stopAsked && stopAsked() ? DEVICE_ERR_UPLOAD_FILE : DEVICE_ERR_UPLOAD_URI;
    // A stop during the camera's requested delay sends nothing more.
    if (WaitUnlessStopped(FirmwareUploader::UploadDelayMs(delayMs), stopAsked))
        return DEVICE_ERR_UPLOAD_FILE;
    // Once the camera holds the whole image, a stop costs only its answer.
    bool going = false;
    const auto goes = [&](bool now) {
        if (sending && going != now)
            sending(now);
        going = now;
    };
    FirmwareUploader::Hooks hooks;
    hooks.imageTaken = [&] { goes(false); };
    hooks.stopAsked = stopAsked;
    goes(true);
    const int uploaded = FirmwareUploader::GetInstance()->UploadFirmwareFile(uploadUri, file, hooks);
    goes(false);
    return uploaded != 0 ? DEVICE_ERR_UPLOAD_FILE : DEVICE_OK;
}
