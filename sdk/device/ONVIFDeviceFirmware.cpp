// Firmware upgrade: ask the camera where to upload, wait as it asks (at most
// as long as the upload may take), upload.
#include "ONVIFDevice.h"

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
    std::string uploadUri;
    int64_t delayMs = 0;
    if (Ask<OnvifDeviceClient>(&Access::deviceXAddr, [&](OnvifDeviceClient& client, const char* at) {
            return client.StartFirmwareUpgrade(at, &uploadUri, &delayMs);
        }) != 0)
        return DEVICE_ERR_UPLOAD_URI;
    if (int64_t waitMs = FirmwareUploader::UploadDelayMs(delayMs))
        std::this_thread::sleep_for(std::chrono::milliseconds(waitMs));
    if (FirmwareUploader::GetInstance()->UploadFirmwareFile(uploadUri, path) != 0)
        return DEVICE_ERR_UPLOAD_FILE;
    return DEVICE_OK;
}
