// Firmware upgrade: check the file, ask the camera where to upload, wait as
// it asks (at most as long as the upload may take), upload from the file.
#include "ONVIFDevice.h"

#include "FirmwareFile.h"
#include "FirmwareUploader.h"
#include "OnvifDeviceClient.h"

#include <chrono>
#include <cstdint>
#include <thread>

int ONVIFDevice::UpgradeFirmware(std::wstring path)
{
    OperationLock operation(m_operationMutex);
    return DoUpgradeFirmware(path);
}

int ONVIFDevice::DoUpgradeFirmware(const std::wstring& path)
{
    // A camera asked to enter upgrade mode waits for a file: one that is not
    // there, or empty, must fail before it is asked.
    FirmwareFile file;
    if (!file.Open(path))
        return DEVICE_ERR_UPLOAD_FILE;
    std::string uploadUri;
    int64_t delayMs = 0;
    if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
            return client.StartFirmwareUpgrade(at, &uploadUri, &delayMs);
        }) != 0)
        return DEVICE_ERR_UPLOAD_URI;
    if (int64_t waitMs = FirmwareUploader::UploadDelayMs(delayMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    if (FirmwareUploader::GetInstance()->UploadFirmwareFile(uploadUri, file) != 0)
        return DEVICE_ERR_UPLOAD_FILE;
    return DEVICE_OK;
}
