#pragma once

#include <cstdint>
#include <functional>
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

    // What the caller of one upload hears of it and may ask of it, on the
    // uploading thread. Both are optional.
    struct Hooks {
        // Called once, when the camera has taken the whole image: every byte
        // handed to the connection and acknowledged. From then on the upload
        // only waits for the camera's answer.
        std::function<void()> imageTaken;
        // Asked about once a second during that wait: true ends it at once,
        // with nothing more sent and the connection closed in order, and the
        // upload fails. A transfer still under way is never cut short.
        std::function<bool()> stopAsked;
    };

    // Made on first use (thread-safe), never destroyed.
    static FirmwareUploader* GetInstance();

    // One POST of the file's raw bytes to url (http or https only; redirects
    // are not followed), read from the file as they are sent. The camera's
    // answer is read and dropped.
    int UploadFirmwareFile(std::string url, std::wstring path);
    // The same for a file opened before (from where it stands: its start).
    int UploadFirmwareFile(const std::string& url, FirmwareFile& file, const Hooks& hooks = {});

    // Seconds the whole transfer may take.
    static constexpr long kTransferTimeoutSeconds = 300;
    // Seconds the image may stand still, some of it not yet acknowledged by
    // the camera (it reads nothing, or never accepts the connection), before
    // the upload fails as one past its deadline does. Bytes the camera
    // acknowledged count as taken: the socket cannot show whether its program
    // has read them. Once it has taken all of it, the wait for its answer
    // keeps the deadline.
    static constexpr long kStallTimeoutSeconds = 30;

    // The wait before an upload for a camera that asks for askedMs: none when
    // not positive, and never longer than the transfer may take (the answer
    // is the camera's to choose; PT100000S would block the caller for more than a day).
    static int64_t UploadDelayMs(int64_t askedMs);

private:
    FirmwareUploader();
};
