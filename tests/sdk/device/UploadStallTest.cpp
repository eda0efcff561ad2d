// The real uploader against cameras that take the image at different paces:
// one that stops reading fails once nothing has moved for the stall limit,
// one that reads slowly keeps going past it. Bytes the camera's socket holds
// unread are not taken: with the system's own buffers a small image, or the
// last megabytes of a large one, fit there whole.
#include "FirmwareFile.h"
#include "FirmwareUploader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <mutex>
#include <ostream>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::seconds;
using namespace std::chrono_literals;

constexpr size_t kMB = 1024 * 1024;
// Far more than the socket buffers of both ends hold, so that a camera that
// stops reading stops the image.
constexpr size_t kLargeImage = 16 * kMB;
constexpr int kSmallBuffer = 64 * 1024;
constexpr int kSystemBuffer = 0;
// A camera that stalls lets go after this, so that an uploader without a stall
// limit ends the case with a success instead of its 300 s deadline.
constexpr auto kStallerGivesUp = seconds(120);

struct Pace {
    const char* what;
    size_t imageBytes;
    int cameraBuffer; // its receive buffer, or kSystemBuffer
    size_t readFirst; // bytes of the image read at once
    seconds slowFor;  // then slowBytes a second for this long
    size_t slowBytes;
    bool stallsAfter;     // then nothing until the uploader gives up
    seconds answersAfter; // then the rest, and the answer after this (a camera flashing first)
    int result;
};

void PrintTo(const Pace& pace, std::ostream* out) { *out << pace.what; }

// One HTTP camera on loopback taking one upload at its pace.
class PacedCamera {
public:
    explicit PacedCamera(const Pace& pace) : m_pace(pace)
    {
        m_listener = socket(AF_INET, SOCK_STREAM, 0);
        if (pace.cameraBuffer != kSystemBuffer)
            setsockopt(m_listener, SOL_SOCKET, SO_RCVBUF, &pace.cameraBuffer, sizeof pace.cameraBuffer);
        sockaddr_in at{};
        at.sin_family = AF_INET;
        at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        EXPECT_EQ(bind(m_listener, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
        EXPECT_EQ(listen(m_listener, 1), 0);
        socklen_t length = sizeof at;
        getsockname(m_listener, reinterpret_cast<sockaddr*>(&at), &length);
        m_url = "http://127.0.0.1:" + std::to_string(ntohs(at.sin_port)) + "/upload";
        m_thread = std::thread([this] { Serve(); });
    }
    ~PacedCamera()
    {
        UploaderReturned();
        m_thread.join();
        close(m_listener);
    }

    const std::string& Url() const { return m_url; }
    void UploaderReturned()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uploaderReturned = true;
        m_wake.notify_all();
    }
    // The stalled camera let go before the uploader gave up.
    bool GaveUp() const { return m_gaveUp; }

private:
    void Serve()
    {
        const int peer = accept(m_listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ReadUpTo(peer, m_pace.readFirst);
        const Clock::time_point slowEnd = Clock::now() + m_pace.slowFor;
        while (Clock::now() < slowEnd && ReadUpTo(peer, m_pace.slowBytes)) {
            std::this_thread::sleep_for(seconds(1)); // the camera's pace, not a wait for an event
        }
        if (m_pace.stallsAfter) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_gaveUp = !m_wake.wait_for(lock, kStallerGivesUp, [this] { return m_uploaderReturned; });
        }
        // The rest of the image, then the answer.
        while (ReadUpTo(peer, SIZE_MAX)) {}
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_wake.wait_for(lock, m_pace.answersAfter, [this] { return m_uploaderReturned; });
        }
        const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
        (void)send(peer, answer, sizeof answer - 1, MSG_NOSIGNAL);
        close(peer);
    }

    // Reads `limit` bytes of the request or up to its end; false once it has all come.
    bool ReadUpTo(int peer, size_t limit)
    {
        char buffer[16 * 1024];
        while (limit > 0 && !Complete()) {
            const ssize_t n = recv(peer, buffer, std::min(limit, sizeof buffer), 0);
            if (n <= 0) {
                m_received = SIZE_MAX; // the uploader went
                return false;
            }
            Count(buffer, static_cast<size_t>(n));
            limit -= static_cast<size_t>(n);
        }
        return !Complete();
    }
    void Count(const char* bytes, size_t n)
    {
        if (m_headerEnd == 0) {
            m_header.append(bytes, n);
            const size_t end = m_header.find("\r\n\r\n");
            if (end != std::string::npos) {
                m_headerEnd = end + 4;
                m_received = m_header.size() - m_headerEnd;
            }
            return;
        }
        m_received += n;
    }
    bool Complete() const { return m_received != SIZE_MAX && m_headerEnd != 0 && m_received >= m_pace.imageBytes; }

    const Pace m_pace;
    int m_listener = -1;
    std::string m_url;
    std::string m_header;
    size_t m_headerEnd = 0;
    size_t m_received = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_uploaderReturned = false;
    bool m_gaveUp = false;
    std::thread m_thread;
};

class UploadPace : public testing::TestWithParam<Pace> {};

TEST_P(UploadPace, OnlyAnImageThatStandsStillFails)
{
    const Pace& pace = GetParam();
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-stall-image.bin";
    {
        std::string image(pace.imageBytes, '\0');
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 13);
        std::ofstream(path, std::ios::binary) << image;
    }
    FirmwareFile file;
    ASSERT_TRUE(file.Open(std::wstring(path.begin(), path.end())));
    std::remove(path.c_str());

    PacedCamera camera(pace);
    testing::internal::CaptureStderr();
    const int result = FirmwareUploader::GetInstance()->UploadFirmwareFile(camera.Url(), file);
    camera.UploaderReturned();
    const std::string stderrText = testing::internal::GetCapturedStderr();
    EXPECT_EQ(result, pace.result) << stderrText;
    EXPECT_FALSE(camera.GaveUp()) << "the upload waited for the stalled camera to let go";
}

constexpr int kFailed = FirmwareUploader::kUploadTransferFailed;
constexpr int kOk = FirmwareUploader::kUploadOk;
constexpr seconds kLimit(FirmwareUploader::kStallTimeoutSeconds);
constexpr seconds kNone(0);

// clang-format off
const Pace kPaces[] = {
    // what                    image        camera buffer  read first slowly for    a second   stalls answers after result
    {"ReadsNothing",           kLargeImage, kSmallBuffer,  0,         kNone,        0,         true,  kNone,        kFailed},
    {"ReadsThenStops",         kLargeImage, kSmallBuffer,  kMB,       kNone,        0,         true,  kNone,        kFailed},
    // Slower than the stall limit in all, but never still that long.
    {"ReadsSlowly",            kLargeImage, kSmallBuffer,  0,         kLimit + 10s, 16 * 1024, false, kNone,        kOk},
    // The whole image fits in the buffers of the two sockets.
    {"SmallImageReadsNothing", 512 * 1024,  kSystemBuffer, 0,         kNone,        0,         true,  kNone,        kFailed},
    // Its last 2 MB fit in the camera's socket, which has grown while it read.
    {"StopsBeforeItsLast2MB",  24 * kMB,    kSystemBuffer, 22 * kMB,  kNone,        0,         true,  kNone,        kFailed},
    // It reads them out of its socket slowly: only the window it advertises shows it.
    {"ReadsItsLast2MBSlowly",  24 * kMB,    kSystemBuffer, 22 * kMB,  kLimit + 30s, 64 * 1024, false, kNone,        kOk},
    // All of it taken at once, then longer than the stall limit before the answer.
    {"FlashesBeforeItAnswers", 24 * kMB,    kSystemBuffer, 24 * kMB,  kNone,        0,         false, kLimit + 10s, kOk},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cameras, UploadPace, testing::ValuesIn(kPaces),
                         [](const testing::TestParamInfo<Pace>& info) { return std::string(info.param.what); });

} // namespace
