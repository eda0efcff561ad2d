// An upgrade stopped while the camera holds the connect of StartFirmwareUpgrade
// tells the camera nothing once the connect goes through.
#include "DeviceSim.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <thread>

namespace device_test {
namespace {

using Clock = std::chrono::steady_clock;
constexpr auto kPatience = std::chrono::seconds(30);
const std::string kLoopback = "127.0.0.1";

int ListenOnLoopback(int backlog, uint16_t* port)
{
    int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    EXPECT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&at), sizeof at), 0);
    EXPECT_EQ(listen(fd, backlog), 0);
    socklen_t length = sizeof at;
    getsockname(fd, reinterpret_cast<sockaddr*>(&at), &length);
    *port = ntohs(at.sin_port);
    return fd;
}

bool Readable(int fd, int timeoutMs)
{
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, timeoutMs) == 1;
}

// Whether a connect to port on this host waits for the listener to take it:
// its SYN was dropped, so the socket is still in SYN-SENT.
bool ConnectPendingTo(uint16_t port)
{
    std::ifstream table("/proc/net/tcp");
    std::string line;
    std::getline(table, line);
    while (std::getline(table, line)) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        const size_t colon = remote.find(':');
        if (state == "02" && colon != std::string::npos && std::stoul(remote.substr(colon + 1), nullptr, 16) == port)
            return true;
    }
    return false;
}

// Reads until the peer closes, the request's envelope has ended, or the
// patience runs out.
std::string ReadRequest(int fd)
{
    std::string bytes;
    const Clock::time_point end = Clock::now() + kPatience;
    char buffer[4096];
    while (Clock::now() < end && bytes.find("Envelope>") == std::string::npos) {
        if (!Readable(fd, 100))
            continue;
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    return bytes;
}

// A camera on loopback. Its device service answers one GetCapabilities,
// naming a second port as the device's address; that port's accept queue is
// kept full, so a connect to it waits until Release takes the queue's
// connections out (the connect then goes through with its SYN's next try).
class HeldCamera {
public:
    HeldCamera()
    {
        m_service = ListenOnLoopback(1, &m_servicePort);
        m_held = ListenOnLoopback(0, &m_heldPort);
        m_answerer = std::thread([this] { AnswerCapabilities(); });
        FillQueue();
    }
    ~HeldCamera()
    {
        m_answerer.join();
        Release();
        close(m_service);
        close(m_held);
    }

    std::string ServiceUrl() const
    {
        return "http://" + kLoopback + ":" + std::to_string(m_servicePort) + "/onvif/device_service";
    }
    uint16_t HeldPort() const { return m_heldPort; }

    // Takes exactly the fillers out: a connect let in meanwhile stays queued.
    void Release()
    {
        for (int fd : m_fillers) {
            close(fd);
            close(accept(m_held, nullptr, nullptr));
        }
        m_fillers.clear();
    }
    // The held connect taken, or -1 when none came in time.
    int Accept(const std::atomic<bool>& callerDone)
    {
        const Clock::time_point end = Clock::now() + kPatience;
        while (Clock::now() < end && !callerDone)
            if (Readable(m_held, 10))
                return accept(m_held, nullptr, nullptr);
        return Readable(m_held, 0) ? accept(m_held, nullptr, nullptr) : -1;
    }

private:
    // Connects until one more would wait: that one is dropped again.
    void FillQueue()
    {
        const Clock::time_point end = Clock::now() + kPatience;
        while (Clock::now() < end) {
            int fd = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
            sockaddr_in at{};
            at.sin_family = AF_INET;
            at.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            at.sin_port = htons(m_heldPort);
            connect(fd, reinterpret_cast<sockaddr*>(&at), sizeof at);
            for (;;) {
                pollfd p{fd, POLLOUT, 0};
                if (poll(&p, 1, 10) == 1)
                    break;
                if (ConnectPendingTo(m_heldPort)) {
                    close(fd);
                    return;
                }
            }
            m_fillers.push_back(fd);
        }
        ADD_FAILURE() << "the accept queue never filled";
    }

    void AnswerCapabilities()
    {
        if (!Readable(m_service, int(std::chrono::milliseconds(kPatience).count())))
            return;
        int fd = accept(m_service, nullptr, nullptr);
        ReadRequest(fd);
        const std::string at = "http://" + kLoopback + ":" + std::to_string(m_heldPort) + "/onvif/";
        std::string caps;
        for (const char* name : {"Device", "Imaging", "Media"})
            caps += std::string("<tt:") + name + "><tt:XAddr>" + at + name + "</tt:XAddr></tt:" + name + ">";
        const std::string body =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
            "<env:Envelope xmlns:env=\"http://www.w3.org/2003/05/soap-envelope\" "
            "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
            "<env:Body><tds:GetCapabilitiesResponse><tds:Capabilities>" +
            caps + "</tds:Capabilities></tds:GetCapabilitiesResponse></env:Body></env:Envelope>";
        const std::string answer = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n"
                                   "Connection: close\r\nContent-Length: " +
                                   std::to_string(body.size()) + "\r\n\r\n" + body;
        EXPECT_EQ(write(fd, answer.data(), answer.size()), static_cast<ssize_t>(answer.size()));
        close(fd);
    }

    int m_service = -1;
    int m_held = -1;
    uint16_t m_servicePort = 0;
    uint16_t m_heldPort = 0;
    std::vector<int> m_fillers;
    std::thread m_answerer;
};

TEST(HeldConnectTest, AStopDuringTheConnectTellsTheCameraNothing)
{
    const TempFile image("fw-held-connect.bin", std::string(1000, 'x'));
    const std::wstring path(image.Path().begin(), image.Path().end());
    const struct {
        const char* what;
        bool stop;
        int result;
        bool told;
    } cases[] = {
        {"stop asked while the connect is held", true, DEVICE_ERR_UPLOAD_FILE, false},
        // The camera holding the request's answer closes once it has it.
        {"no stop", false, DEVICE_ERR_UPLOAD_URI, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The connect goes through only if the queue is freed before the SYN's
        // next try, a second on: on a crowded machine that may take a few runs.
        bool heldAndTaken = false;
        for (int attempt = 0; attempt < 5 && !heldAndTaken; ++attempt) {
            HeldCamera camera;
            DiscoverDeviceInfo found;
            found.ip = kLoopback;
            found.mac = "0012c000020a";
            found.model = "IPC-T1";
            found.xaddrs = camera.ServiceUrl();
            DevicePtr d(CreateOnvifDevice(found));
            d->SetUserName("admin");
            d->SetPassword("admin");
            ASSERT_EQ(d->RefreshCapabilities(), 0);

            std::atomic<bool> stop{false}, done{false};
            bool sending = false;
            int result = -1;
            std::thread upgrade([&] {
                result = d->UpgradeFirmwareUnlessStopped(
                    path, [&] { return stop.load(); }, [&](bool going) { sending = sending || going; });
                done = true;
            });
            const Clock::time_point end = Clock::now() + kPatience;
            while (!ConnectPendingTo(camera.HeldPort()) && !done && Clock::now() < end)
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            stop = c.stop;
            camera.Release();
            std::string received;
            const int taken = camera.Accept(done);
            if (taken >= 0) {
                heldAndTaken = true;
                received = ReadRequest(taken);
                close(taken);
            }
            upgrade.join();
            if (!heldAndTaken)
                continue;
            EXPECT_EQ(result, c.result);
            EXPECT_FALSE(sending);
            if (c.told)
                EXPECT_NE(received.find("StartFirmwareUpgrade"), std::string::npos) << received;
            else
                EXPECT_EQ(received, "");
        }
        EXPECT_TRUE(heldAndTaken) << "the held connect never went through";
    }
}

} // namespace
} // namespace device_test
