// The stream against a real RTSP server (GStreamer's) on loopback, drawing
// into windows of a private Xvfb. Every case runs alone in a fresh sandbox.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <regex>
#include <sstream>
#include <string>
#include <thread>

extern "C" {
#include <libavutil/error.h>
#include <libavutil/log.h>
}

#include "OrvStream.h"
#include "TestDisplay.h"
#include "TestProcess.h"

using orvstream::OrvStream;
using orvstream::StreamState;
using streamtest::TestDisplay;
using streamtest::TestProcess;
using streamtest::TestWindow;

namespace {

constexpr int kPort = 8554;
const char* const kUser = "viewer7";
const char* const kPassword = "p@ss:w0rd"; // "@" and ":" must survive the address
// How long the first decoded pictures may take on a crowded machine.
constexpr int kPicturesMs = 30000;

bool WaitFor(const std::function<bool()>& done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < deadline) {
        if (done())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return done();
}

class StreamServerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/stream-test-XXXXXX";
        ASSERT_NE(mkdtemp(pattern), nullptr);
        dir_ = pattern;
    }

    void TearDown() override
    {
        server_.reset();
        if (!dir_.empty())
            streamtest::RunToEnd({"rm", "-rf", dir_});
    }

    // Left half red, right half blue: shows both the colour order and that
    // the picture is stretched over the whole window.
    std::string MakeClip(const std::string& codec)
    {
        const std::string path = dir_ + "/" + codec + ".mp4";
        std::vector<std::string> argv = {
            "ffmpeg",
            "-hide_banner",
            "-loglevel",
            "error",
            "-y",
            "-f",
            "lavfi",
            "-i",
            "color=c=red:s=80x120:r=10:d=20[l];color=c=blue:s=80x120:r=10:d=20[r];[l][r]hstack",
            "-pix_fmt",
            "yuv420p",
            "-g",
            "10"};
        if (codec == "h265") {
            argv.insert(argv.end(), {"-c:v", "libx265", "-x265-params", "log-level=error:pools=1:frame-threads=1"});
        } else {
            argv.insert(argv.end(), {"-c:v", "libx264"});
        }
        argv.push_back(path);
        EXPECT_TRUE(streamtest::RunToEnd(argv)) << "ffmpeg could not make " << path;
        return path;
    }

    // Serves /h265 and /h264; with a user name every request needs it.
    void StartServer(bool withCredentials)
    {
        std::vector<std::string> argv = {CAMVANE_STREAM_TEST_SERVER, "--port", std::to_string(kPort)};
        if (withCredentials)
            argv.insert(argv.end(), {"--user", kUser, "--password", kPassword});
        argv.push_back("/h265=" + MakeClip("h265"));
        argv.push_back("/h264=" + MakeClip("h264"));
        server_ = std::make_unique<TestProcess>(argv, 1);
        ASSERT_TRUE(streamtest::RtspServerReady(*server_)) << "the RTSP server did not start";
    }

    static std::string Address(const std::string& mount) { return "rtsp://127.0.0.1:" + std::to_string(kPort) + mount; }

    static bool WaitForPictures(OrvStream& stream, uint64_t decoded, uint64_t drawn)
    {
        return WaitFor(
            [&] {
                const auto stats = stream.Stats();
                return stats.picturesDecoded >= decoded && stats.picturesDrawn >= drawn;
            },
            kPicturesMs);
    }

    // The window shows the clip: red on the left, blue on the right, up to
    // its edges.
    static void ExpectRedBlue(TestWindow& window)
    {
        const auto pixels = window.Pixels();
        ASSERT_FALSE(pixels.empty());
        const int w = window.Width(), h = window.Height();
        const auto left = window.Mean(pixels, 2, w / 2 - 8, 2, h - 2);
        const auto right = window.Mean(pixels, w / 2 + 8, w - 2, 2, h - 2);
        EXPECT_GT(left.r, 180);
        EXPECT_LT(left.b, 80);
        EXPECT_GT(right.b, 180);
        EXPECT_LT(right.r, 80);
        const auto corner = window.Mean(pixels, w - 8, w, h - 8, h);
        EXPECT_GT(corner.b, 180) << "the picture does not reach the window's far corner";
    }

    // With credentials the server asks for them and the stream gives them.
    void PlaysIntoWindow(const std::string& mount, bool withCredentials = false)
    {
        TestDisplay display;
        ASSERT_TRUE(display.Ready());
        // Twice the clip's size: the stream must scale.
        TestWindow window(320, 240);
        ASSERT_TRUE(window.Ready());
        ASSERT_NO_FATAL_FAILURE(StartServer(withCredentials));
        OrvStream stream;
        ASSERT_EQ(stream.Open(Address(mount), withCredentials ? kUser : "", withCredentials ? kPassword : ""),
                  ORV_STREAM_OK);
        ASSERT_EQ(stream.SetPlayWindow(window.Id()), ORV_STREAM_OK);
        ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
        ASSERT_TRUE(WaitForPictures(stream, 5, 5))
            << "state " << static_cast<int>(stream.Stats().state) << " error " << stream.Stats().lastError;
        ExpectRedBlue(window);
        EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
        EXPECT_EQ(stream.Stats().state, StreamState::Ended);
    }

    std::string dir_;
    std::unique_ptr<TestProcess> server_;
};

TEST_F(StreamServerTest, H265IsDrawnScaledToTheWindow) { PlaysIntoWindow("/h265"); }

TEST_F(StreamServerTest, H264IsDrawnScaledToTheWindow) { PlaysIntoWindow("/h264"); }

TEST_F(StreamServerTest, DecodesWithoutWindow)
{
    unsetenv("DISPLAY");
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    OrvStream stream;
    ASSERT_EQ(stream.Open(Address("/h265"), "", ""), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    EXPECT_TRUE(WaitForPictures(stream, 5, 0));
    EXPECT_EQ(stream.Stats().picturesDrawn, 0u);
}

TEST_F(StreamServerTest, PasswordWithAtAndColonPlays) { PlaysIntoWindow("/h265", true); }

// The window may change while playing, and may vanish under the stream.
TEST_F(StreamServerTest, WindowChangedOrClosedWhilePlaying)
{
    TestDisplay display;
    ASSERT_TRUE(display.Ready());
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    auto first = std::make_unique<TestWindow>(160, 120);
    ASSERT_TRUE(first->Ready());
    OrvStream stream;
    ASSERT_EQ(stream.Open(Address("/h264"), "", ""), ORV_STREAM_OK);
    stream.SetPlayWindow(first->Id());
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    ASSERT_TRUE(WaitForPictures(stream, 2, 2));

    auto second = std::make_unique<TestWindow>(400, 200);
    ASSERT_TRUE(second->Ready());
    stream.SetPlayWindow(second->Id());
    const auto drawn = stream.Stats().picturesDrawn;
    ASSERT_TRUE(WaitForPictures(stream, 0, drawn + 3));
    ExpectRedBlue(*second);

    second.reset(); // its X connection goes, and the window with it
    const auto decoded = stream.Stats().picturesDecoded;
    EXPECT_TRUE(WaitForPictures(stream, decoded + 5, 0));
    EXPECT_EQ(stream.Stats().state, StreamState::Playing);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
}

TEST_F(StreamServerTest, WrongOrMissingPasswordGetsNoPicture)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true));
    const struct {
        const char* user;
        const char* password;
    } cases[] = {{kUser, "p@ss:w0rd2"}, {kUser, "p"}, {"", ""}, {"viewer", kPassword}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.user) + " / " + c.password);
        OrvStream stream;
        ASSERT_EQ(stream.Open(Address("/h265"), c.user, c.password), ORV_STREAM_OK);
        ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
        EXPECT_TRUE(WaitFor([&] { return stream.Stats().state == StreamState::Failed; }, 10000));
        EXPECT_NE(stream.Stats().lastError, 0);
        EXPECT_EQ(stream.Stats().picturesDecoded, 0u);
    }
}

// Captures everything written to the process's stderr meanwhile.
class StderrCapture {
public:
    explicit StderrCapture(const std::string& path) : path_(path)
    {
        fflush(stderr);
        saved_ = dup(2);
        FILE* file = fopen(path.c_str(), "w");
        dup2(fileno(file), 2);
        fclose(file);
    }
    std::string Finish()
    {
        fflush(stderr);
        dup2(saved_, 2);
        close(saved_);
        std::ifstream in(path_);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    std::string path_;
    int saved_ = -1;
};

TEST_F(StreamServerTest, CredentialsNeverLogged)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(true));
    const int oldLevel = av_log_get_level();
    av_log_set_level(AV_LOG_TRACE); // libavformat then prints every request it sends
    StderrCapture capture(dir_ + "/stderr.txt");
    {
        OrvStream good;
        good.Open(Address("/h265"), kUser, kPassword);
        good.Play();
        WaitForPictures(good, 3, 0);
        good.Stop();
        OrvStream bad;
        bad.Open(Address("/h264"), kUser, "wrong@pass:1");
        bad.Play();
        WaitFor([&] { return bad.Stats().state == StreamState::Failed; }, 10000);
        bad.Stop();
        // Our own messages: a refused address and a failure name no credentials either.
        OrvStream refused;
        refused.Open("http://127.0.0.1/x", kUser, kPassword);
    }
    const std::string log = capture.Finish();
    av_log_set_level(oldLevel);

    // The log was really written, and requests with credentials were in it
    // (sent to the loopback relay that bounds the server's answers).
    EXPECT_TRUE(std::regex_search(log, std::regex("DESCRIBE rtsp://127\\.0\\.0\\.1:[0-9]+/h265 RTSP/1\\.0")));
    EXPECT_NE(log.find("Authorization: <hidden>"), std::string::npos);
    EXPECT_NE(log.find("cannot play rtsp://127.0.0.1:8554/h264"), std::string::npos);
    for (const std::string& secret : {std::string(kUser), std::string(kPassword), std::string("p%40ss"),
                                      std::string("wrong@pass"), std::string("wrong%40pass")})
        EXPECT_EQ(log.find(secret), std::string::npos) << "\"" << secret << "\" was logged";
}

// Accepts TCP connections into its backlog and never says a word.
class SilentServer {
public:
    SilentServer()
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 4);
        socklen_t length = sizeof(address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
    }
    ~SilentServer()
    {
        if (client_ >= 0)
            close(client_);
        close(fd_);
    }
    int Port() const { return port_; }
    bool AcceptWithin(int timeoutMs)
    {
        pollfd p{fd_, POLLIN, 0};
        if (poll(&p, 1, timeoutMs) != 1)
            return false;
        client_ = accept(fd_, nullptr, nullptr);
        return client_ >= 0;
    }
    // The client's request is there, unanswered.
    bool RequestWaitingWithin(int timeoutMs)
    {
        pollfd p{client_, POLLIN, 0};
        return poll(&p, 1, timeoutMs) == 1;
    }

private:
    int fd_ = -1;
    int client_ = -1;
    int port_ = 0;
};

// Answers OPTIONS, then DESCRIBE with a body of any length the test names,
// and sends that body until the client stops taking it; counts what it sent.
class LongAnswerServer {
public:
    explicit LongAnswerServer(uint64_t describeLength) : length_(describeLength)
    {
        fd_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        listen(fd_, 4);
        socklen_t size = sizeof(address);
        getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~LongAnswerServer()
    {
        shutdown(fd_, SHUT_RDWR);
        thread_.join();
        close(fd_);
    }
    int Port() const { return port_; }
    uint64_t BodySent() const { return sent_; }
    bool Done() const { return done_; }

private:
    // The request up to its empty line, or "" when the client went away.
    static std::string ReadRequest(int fd)
    {
        std::string request;
        char c = 0;
        while (request.find("\r\n\r\n") == std::string::npos && recv(fd, &c, 1, 0) == 1)
            request += c;
        return request;
    }
    static std::string CSeq(const std::string& request)
    {
        const size_t at = request.find("CSeq: ");
        return at == std::string::npos ? "0" : request.substr(at + 6, request.find("\r\n", at) - at - 6);
    }
    void Serve()
    {
        const int client = accept(fd_, nullptr, nullptr);
        if (client >= 0) {
            std::string request = ReadRequest(client);
            const std::string options = "RTSP/1.0 200 OK\r\nCSeq: " + CSeq(request) +
                                        "\r\nPublic: OPTIONS, DESCRIBE, SETUP, PLAY, TEARDOWN\r\n\r\n";
            send(client, options.data(), options.size(), MSG_NOSIGNAL);
            request = ReadRequest(client);
            const std::string head = "RTSP/1.0 200 OK\r\nCSeq: " + CSeq(request) +
                                     "\r\nContent-Type: application/sdp\r\nContent-Length: " + std::to_string(length_) +
                                     "\r\n\r\n";
            send(client, head.data(), head.size(), MSG_NOSIGNAL);
            const std::string line = "a=x-filler:" + std::string(1000, 'f') + "\r\n";
            // Stops when the client closes the connection, or at the end.
            while (sent_ < length_) {
                const size_t n = static_cast<size_t>(std::min<uint64_t>(line.size(), length_ - sent_));
                const ssize_t put = send(client, line.data(), n, MSG_NOSIGNAL);
                if (put <= 0)
                    break;
                sent_ += static_cast<uint64_t>(put);
            }
            close(client);
        }
        done_ = true;
    }

    uint64_t length_;
    int fd_ = -1;
    int port_ = 0;
    std::thread thread_;
    std::atomic<uint64_t> sent_{0};
    std::atomic<bool> done_{false};
};

// A stream answer is bounded as SOAP answers are (1 MiB): a longer SDP is
// not read whole into memory, the stream fails, and says why.
TEST_F(StreamServerTest, OverlongDescribeAnswerFailsTheStream)
{
    const uint64_t length = 64ull * 1024 * 1024;
    LongAnswerServer server(length);
    OrvStream stream;
    ASSERT_EQ(stream.Open("rtsp://127.0.0.1:" + std::to_string(server.Port()) + "/sdp", "", ""), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    ASSERT_TRUE(WaitFor([&] { return stream.Stats().state == StreamState::Failed; }, 20000))
        << "state " << static_cast<int>(stream.Stats().state);
    EXPECT_EQ(stream.Stats().lastError, AVERROR(EMSGSIZE));
    ASSERT_TRUE(WaitFor([&] { return server.Done(); }, 10000));
    // What the server got out before the connection was ended: socket
    // buffers at most, far from the announced body.
    EXPECT_LT(server.BodySent(), 16ull * 1024 * 1024);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
}

// A camera that refuses the connection is reported as refusing it, whether
// plain rtsp's relay stands in between or not.
TEST_F(StreamServerTest, RefusedConnectionIsReportedAsRefused)
{
    // Bound but not listening: the port is ours, and every connection to it is refused.
    const int closed = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(closed, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    socklen_t length = sizeof(address);
    ASSERT_EQ(getsockname(closed, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string hostPort = "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
    for (const char* scheme : {"rtsp", "rtsps"}) {
        SCOPED_TRACE(scheme);
        const std::string url = std::string(scheme) + "://" + hostPort + "/x";
        StderrCapture capture(dir_ + "/stderr-" + scheme + ".txt");
        {
            OrvStream stream;
            ASSERT_EQ(stream.Open(url, kUser, kPassword), ORV_STREAM_OK);
            ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
            EXPECT_TRUE(WaitFor([&] { return stream.Stats().state == StreamState::Failed; }, 20000))
                << "state " << static_cast<int>(stream.Stats().state);
            EXPECT_EQ(stream.Stats().lastError, AVERROR(ECONNREFUSED));
        }
        EXPECT_NE(capture.Finish().find("cannot play " + url + ": Connection refused"), std::string::npos);
    }
    close(closed);
}

TEST_F(StreamServerTest, StopAgainstSilentServerIsQuick)
{
    SilentServer silent;
    OrvStream stream;
    ASSERT_EQ(stream.Open("rtsp://127.0.0.1:" + std::to_string(silent.Port()) + "/s", kUser, kPassword), ORV_STREAM_OK);
    const auto playStart = std::chrono::steady_clock::now();
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - playStart, std::chrono::milliseconds(500)) << "Play blocked";
    ASSERT_TRUE(silent.AcceptWithin(3000));
    ASSERT_TRUE(silent.RequestWaitingWithin(3000));
    EXPECT_EQ(stream.Stats().state, StreamState::Connecting);

    const auto stopStart = std::chrono::steady_clock::now();
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, std::chrono::seconds(3));
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_EQ(stream.Stats().state, StreamState::Ended);
    EXPECT_EQ(stream.Stats().picturesDecoded, 0u);
}

TEST_F(StreamServerTest, StopTwiceThenPlayAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    OrvStream stream;
    ASSERT_EQ(stream.Open(Address("/h264"), "", ""), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK); // already playing: nothing new
    ASSERT_TRUE(WaitForPictures(stream, 3, 0));
    EXPECT_EQ(stream.Open(Address("/h265"), "", ""), ORV_STREAM_E_BUSY);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_EQ(stream.Stats().state, StreamState::Ended);
    const auto decoded = stream.Stats().picturesDecoded;
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(stream.Stats().picturesDecoded, decoded) << "pictures after Stop";

    ASSERT_EQ(stream.Open(Address("/h265"), "", ""), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    EXPECT_TRUE(WaitForPictures(stream, 3, 0));
    // The destructor stops it.
}

TEST_F(StreamServerTest, ServerGoingAwayEndsPlayback)
{
    ASSERT_NO_FATAL_FAILURE(StartServer(false));
    OrvStream stream;
    ASSERT_EQ(stream.Open(Address("/h265"), "", ""), ORV_STREAM_OK);
    ASSERT_EQ(stream.Play(), ORV_STREAM_OK);
    ASSERT_TRUE(WaitForPictures(stream, 3, 0));
    server_.reset();
    EXPECT_TRUE(WaitFor(
        [&] {
            const auto state = stream.Stats().state;
            return state == StreamState::Ended || state == StreamState::Failed;
        },
        10000));
    const auto stopStart = std::chrono::steady_clock::now();
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_LT(std::chrono::steady_clock::now() - stopStart, std::chrono::seconds(1));
}

} // namespace
