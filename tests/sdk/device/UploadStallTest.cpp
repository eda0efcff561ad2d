// The real uploader against cameras that take the image at different paces:
// one whose kernel stops acknowledging fails once nothing has moved for the
// stall limit, one that reads slowly keeps going past it. Bytes the camera
// acknowledged count as taken, read or not: the socket cannot tell, and a
// camera that holds the whole image is only slow to answer.
#include "FirmwareFile.h"
#include "FirmwareUploader.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <fstream>
#include <functional>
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
// Holds a large image's last 2 MB whatever the kernel's own tuning made of a
// default buffer by then (on a busy machine it may not have grown enough).
constexpr int kHoldsItsLast2MB = 4 * 1024 * 1024;
// A camera that stalls lets go after this, so that an uploader that misses its
// stall limit ends the case with a success instead of its 300 s deadline.
constexpr auto kStallerGivesUp = seconds(FirmwareUploader::kStallTimeoutSeconds + 10);

struct Pace {
    const char* what;
    size_t imageBytes;
    int cameraBuffer; // its receive buffer, or kSystemBuffer
    size_t readFirst; // bytes of the image read at once
    int shrinkTo;     // then its receive buffer made this small, unless 0
    seconds slowFor;  // then slowBytes every `every` for this long (or until all is read)
    seconds every;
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
        Join();
        close(m_listener);
    }

    const std::string& Url() const { return m_url; }
    void UploaderReturned()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_uploaderReturned = true;
        m_wake.notify_all();
    }
    // Tells the camera the uploader has returned and waits for it to end;
    // the three verdicts below hold from then on.
    void Join()
    {
        UploaderReturned();
        if (m_thread.joinable())
            m_thread.join();
    }
    bool GaveUp() const { return m_gaveUp; }   // a stalled camera let go before the uploader gave up
    bool Whole() const { return m_whole; }     // it read the whole image
    bool InOrder() const { return m_inOrder; } // an uploader gone before the answer closed, not reset

private:
    void Serve()
    {
        const int peer = accept(m_listener, nullptr, nullptr);
        ASSERT_GE(peer, 0);
        ReadUpTo(peer, m_pace.readFirst);
        if (m_pace.shrinkTo != 0)
            setsockopt(peer, SOL_SOCKET, SO_RCVBUF, &m_pace.shrinkTo, sizeof m_pace.shrinkTo);
        const Clock::time_point slowEnd = Clock::now() + m_pace.slowFor;
        while (Clock::now() < slowEnd && ReadUpTo(peer, m_pace.slowBytes)) {
            std::this_thread::sleep_for(m_pace.every); // the camera's pace, not a wait for an event
        }
        if (m_pace.stallsAfter) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_gaveUp = !m_wake.wait_for(lock, kStallerGivesUp, [this] { return m_uploaderReturned; });
        }
        // The rest of the image, then the answer.
        while (ReadUpTo(peer, SIZE_MAX)) {}
        m_whole = Complete();
        bool returned = false;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            returned = m_wake.wait_for(lock, m_pace.answersAfter, [this] { return m_uploaderReturned; });
        }
        if (returned && m_whole) {
            // The uploader went before the answer: by a close, not a reset.
            char byte;
            m_inOrder = recv(peer, &byte, 1, 0) == 0;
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
    bool m_whole = false;
    bool m_inOrder = false;
    std::thread m_thread;
};

// Cameras sit on Ethernet: the sandbox's loopback (its own) carries segments
// of that size, not its usual 64 KB ones.
void EthernetSizedLoopback()
{
    const int fd = socket(AF_INET, SOCK_DGRAM, 0);
    ifreq request{};
    std::snprintf(request.ifr_name, sizeof request.ifr_name, "lo");
    request.ifr_mtu = 1500;
    EXPECT_EQ(ioctl(fd, SIOCSIFMTU, &request), 0) << "lo's MTU not set";
    close(fd);
}

// One upload of a fresh image of the pace's size to a camera at that pace.
struct Upload {
    int result = 0;
    int imageTakenCalls = 0;
    std::string stderrText;
};

Upload UploadAtPace(PacedCamera& camera, const Pace& pace, const std::function<bool()>& stopAsked = {})
{
    const std::string path = testing::TempDir() + std::to_string(getpid()) + "-stall-image.bin";
    {
        std::string image(pace.imageBytes, '\0');
        for (size_t i = 0; i < image.size(); ++i)
            image[i] = static_cast<char>(i * 13);
        std::ofstream(path, std::ios::binary) << image;
    }
    FirmwareFile file;
    EXPECT_TRUE(file.Open(std::wstring(path.begin(), path.end())));
    std::remove(path.c_str());

    Upload upload;
    FirmwareUploader::Hooks hooks;
    hooks.imageTaken = [&upload] { ++upload.imageTakenCalls; };
    hooks.stopAsked = stopAsked;
    testing::internal::CaptureStderr();
    upload.result = FirmwareUploader::GetInstance()->UploadFirmwareFile(camera.Url(), file, hooks);
    upload.stderrText = testing::internal::GetCapturedStderr();
    camera.Join();
    return upload;
}

class UploadPace : public testing::TestWithParam<Pace> {};

TEST_P(UploadPace, OnlyAnImageThatStandsStillFails)
{
    const Pace& pace = GetParam();
    EthernetSizedLoopback();
    PacedCamera camera(pace);
    const Upload upload = UploadAtPace(camera, pace);
    EXPECT_EQ(upload.result, pace.result) << upload.stderrText;
    EXPECT_FALSE(camera.GaveUp()) << "the upload waited for the stalled camera to let go";
    // Told at most once that the camera holds it all (an answer may come
    // first), and never of an image it did not take.
    EXPECT_LE(upload.imageTakenCalls, pace.result == FirmwareUploader::kUploadOk ? 1 : 0);
}

constexpr int kFailed = FirmwareUploader::kUploadTransferFailed;
constexpr int kOk = FirmwareUploader::kUploadOk;
constexpr seconds kLimit(FirmwareUploader::kStallTimeoutSeconds);
constexpr seconds kNone(0);

constexpr seconds kSecond(1);
constexpr size_t kNoBytes = 0;

// clang-format off
const Pace kPaces[] = {
    // what                      image        camera buffer  read first  shrink    slowly for    every     a time     stalls answers after result
    {"ReadsNothing",             kLargeImage, kSmallBuffer,  0,          0,        kNone,        kSecond,  0,         true,  kNone,        kFailed},
    {"ReadsThenStops",           kLargeImage, kSmallBuffer,  kMB,        0,        kNone,        kSecond,  0,         true,  kNone,        kFailed},
    // Slower than the stall limit in all, but never still that long.
    {"ReadsSlowly",              kLargeImage, kSmallBuffer,  0,          0,        kLimit + 10s, kSecond,  16 * 1024, false, kNone,        kOk},
    // More than the buffers of the two sockets hold; the camera's never grows.
    {"LargeImageReadsNothing",   64 * kMB,    kSystemBuffer, 0,          0,        kNone,        kSecond,  0,         true,  kNone,        kFailed},
    // Its kernel acknowledges only what its small first buffer holds.
    {"SmallImageReadsNothing",   512 * 1024,  kSystemBuffer, 0,          0,        kNone,        kSecond,  0,         true,  kNone,        kFailed},
    // Its last 2 MB are acknowledged and sit unread past the stall limit: the
    // camera holds them, it is slow.
    {"PausesBeforeItsLast2MB",   24 * kMB,    kHoldsItsLast2MB, 22 * kMB,   0,        kLimit + 10s, kSecond,  kNoBytes,  false, kNone,        kOk},
    {"ReadsItsLast2MBSlowly",    24 * kMB,    kSystemBuffer, 22 * kMB,   0,        kLimit + 30s, kSecond,  64 * 1024, false, kNone,        kOk},
    // All of it taken at once, then longer than the stall limit before the answer.
    {"FlashesBeforeItAnswers",   24 * kMB,    kSystemBuffer, 24 * kMB,   0,        kNone,        kSecond,  0,         false, kLimit + 10s, kOk},
    // Its last 2 MB sit in its socket (grown while it read the first), read
    // out a little at a time: 128 KB every 10 s, done after 160 s.
    {"ReadsItsLast2MBEvery10s",  3 * kMB,     kSystemBuffer, kMB,        0,        seconds(300), 10s,      128 * 1024, false, kNone,       kOk},
    // Its window narrows as its buffer shrinks, though it takes everything.
    {"ShrinksItsBufferThenAnswersLate", 24 * kMB, kSystemBuffer, 8 * kMB, 64 * 1024, kNone,      kSecond,  0,         false, seconds(45),  kOk},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Cameras, UploadPace, testing::ValuesIn(kPaces),
                         [](const testing::TestParamInfo<Pace>& info) { return std::string(info.param.what); });

} // namespace

namespace {

// A stop asked all along: the image still goes out whole, and only the wait
// for the answer ends at once, with every byte already with the camera and
// the connection closed in order (a reset could make it drop what it holds).
TEST(UploadStop, EndsOnlyTheWaitForTheAnswer)
{
    // clang-format off
    const Pace paces[] = {
        // what                    image     camera buffer  read first shrink slowly for   every    a time      stalls answers after  result
        {"ImageStillGoingOut",     2 * kMB,  kSmallBuffer,  0,         0,     seconds(60), kSecond, 128 * 1024, false, seconds(120), kFailed},
        {"CameraHoldsItsLast2MB",  24 * kMB, kHoldsItsLast2MB, 22 * kMB,  0,     kNone,       kSecond, 0,          true,  kNone,        kFailed},
    };
    // clang-format on
    for (const Pace& pace : paces) {
        SCOPED_TRACE(pace.what);
        EthernetSizedLoopback();
        PacedCamera camera(pace);
        const Upload upload = UploadAtPace(camera, pace, [] { return true; });
        EXPECT_EQ(upload.result, pace.result) << upload.stderrText;
        EXPECT_EQ(upload.imageTakenCalls, 1);
        EXPECT_FALSE(camera.GaveUp()) << "the stop did not end the wait for the answer";
        EXPECT_TRUE(camera.Whole());
        EXPECT_TRUE(camera.InOrder()) << "the connection was reset";
    }
}

} // namespace
