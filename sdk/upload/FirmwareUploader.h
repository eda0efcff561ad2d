#pragma once

#include <cstdint>
#include <string>

class FirmwareFile;

// Sends firmware files to cameras with libcurl, whose global state it sets up
// once per process. Uploads share nothing and may run on several threads
// (include/THREADS.md).
class FirmwareUploader {
public:
    enum Result {
        kUploadOk = 0,
        kUploadTransferFailed = -1, // libcurl error or an HTTP error status
        kUploadNoHandle = -2,
        kUploadNoFile = -5, // not opened, empty, or not read whole
    };

    // Made on first use (thread-safe), never destroyed.
    static FirmwareUploader* GetInstance();

    // One POST of the file's raw bytes to url (http or https only; redirects
    // are not followed), read from the file as they are sent. The camera's
    // answer is read and dropped.
    int UploadFirmwareFile(std::string url, std::wstring path);
    // The same for a file opened before (from where it stands: its start).
    int UploadFirmwareFile(const std::string& url, FirmwareFile& file);

    // Seconds the whole transfer may take.
    static constexpr long kTransferTimeoutSeconds = 300;
    // Seconds the camera may take no more of the image (it reads nothing,
    // leaves the rest unread in its socket's buffer, or never accepts the
    // connection) before the upload fails as one past its deadline does.
    // Once it has taken all of it, the wait for its answer keeps the deadline.
    static constexpr long kStallTimeoutSeconds = 30;

    // The wait before an upload for a camera that asks for askedMs: none when
    // not positive, and never longer than the transfer may take (the answer
    // is the camera's to choose; PT100000S would block the caller for more than a day).
    static int64_t UploadDelayMs(int64_t askedMs);

private:
    FirmwareUploader();
};
