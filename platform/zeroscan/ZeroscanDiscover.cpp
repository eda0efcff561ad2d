#include "ZeroscanDiscover.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <system_error>

#include "MdnsRecords.h"
#include "MdnsSocket.h"
#include "PeerAddress.h"
#include "SameSegment.h"

namespace {

int NextHandle()
{
    static std::atomic<int> counter{0};
    int h;
    do {
        h = ++counter;
    } while (h <= 0);
    return h;
}

int64_t NowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

CZeroscanDiscover::CZeroscanDiscover(ZeroscanOptions options)
    : m_options(options),
      m_service(DnsName::FromDotted(kZeroscanServiceType))
{
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
}

CZeroscanDiscover::~CZeroscanDiscover()
{
    StopAndJoin();
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

void CZeroscanDiscover::StopAndJoin()
{
    m_stop.store(true);
    if (m_wakeFd >= 0) {
        uint64_t one = 1;
        ssize_t ignored = write(m_wakeFd, &one, sizeof one);
        (void)ignored;
    }
    if (m_thread.joinable())
        m_thread.join();
    m_searchThreadId.store(std::thread::id());
}

void CZeroscanDiscover::Release()
{
    if (OnSearchThread()) {
        // A callback cannot wait for its own thread: stop, and let the thread
        // free the object once the callback is over.
        m_stop.store(true);
        m_releaseOnExit = true;
        return;
    }
    delete this;
}

void CZeroscanDiscover::SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user)
{
    m_found = found;
    m_done = done;
    m_user = user;
}

uint32_t CZeroscanDiscover::SetLocalIP(const std::string& address)
{
    m_localAddress = inet_addr(address.c_str());
    return m_localAddress;
}

int CZeroscanDiscover::Start()
{
    if (OnSearchThread())
        return 0; // a callback cannot wait for its own search to end
    if (m_thread.joinable())
        m_thread.join(); // never two searches at once
    m_searchThreadId.store(std::thread::id());
    m_stop.store(false);
    if (m_wakeFd >= 0) {
        uint64_t drained;
        ssize_t ignored = read(m_wakeFd, &drained, sizeof drained);
        (void)ignored;
    }

    if (m_options.failThreadStart)
        return 0;

    // Socket and query on the calling thread: a search that cannot ask is no
    // search, and its caller learns so from the 0 alone.
    bool onMdnsPort = false;
    int socket = OpenMdnsSocket(m_localAddress, &onMdnsPort);
    if (socket < 0)
        return 0;
    if (!SendMdnsQuery(socket, BuildMdnsQuery(m_service, false))) {
        close(socket);
        return 0;
    }
    Search search{m_found, m_done, m_user, m_localAddress};
    std::lock_guard<std::mutex> lock(m_startMutex);
    try {
        m_thread = std::thread(&CZeroscanDiscover::Run, this, search, socket);
    } catch (const std::system_error&) {
        close(socket);
        return 0;
    }
    return NextHandle();
}

void CZeroscanDiscover::Run(Search search, int socket)
{
    {
        std::lock_guard<std::mutex> lock(m_startMutex); // Start has stored m_thread
    }
    m_searchThreadId.store(std::this_thread::get_id());
    m_reported.clear();

    int count = Collect(search, socket);
    close(socket);
    if (!m_stop.load() && search.done)
        search.done(search.user, count);

    if (m_releaseOnExit) {
        m_thread.detach();
        delete this;
    }
}

int CZeroscanDiscover::Collect(const Search& search, int socket)
{
    int count = 0;
    const int64_t deadline = NowMs() + m_options.windowMs;
    while (!m_stop.load()) {
        int64_t left = deadline - NowMs();
        if (left <= 0)
            break;
        pollfd fds[2] = {{socket, POLLIN, 0}, {m_wakeFd, POLLIN, 0}};
        int wait = static_cast<int>(m_wakeFd >= 0 ? left : std::min<int64_t>(left, kStopPollMs));
        int ready = poll(fds, m_wakeFd >= 0 ? 2 : 1, wait);
        if (ready < 0) {
            if (errno == EINTR)
                continue;
            break; // the window ends early; what was found stays reported
        }
        if (ready == 0 || !(fds[0].revents & (POLLIN | POLLERR)))
            continue;
        // Read what is queued, a bounded batch at a time so that a flood of
        // answers cannot hold the window or a stop request off.
        for (int i = 0; i < 64 && !m_stop.load(); ++i) {
            sockaddr_in sender{};
            socklen_t senderLen = sizeof sender;
            ssize_t n = recvfrom(socket, m_buffer, sizeof m_buffer, MSG_TRUNC | MSG_DONTWAIT,
                                 reinterpret_cast<sockaddr*>(&sender), &senderLen);
            if (n < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR || errno == ECONNREFUSED)
                    break;
                return count; // the socket is broken: end the search now
            }
            // Only mDNS speaks from port 5353; a datagram too long for the
            // buffer is dropped whole rather than parsed cut short.
            if (n == 0 || n > kMaxDatagram || ntohs(sender.sin_port) != kMdnsPort)
                continue;
            if (!HandleDatagram(search, m_buffer, static_cast<size_t>(n), sender.sin_addr.s_addr, &count))
                return count;
        }
    }
    return count;
}

bool CZeroscanDiscover::HandleDatagram(const Search& search, const uint8_t* data, size_t size, uint32_t sender,
                                       int* count)
{
    DnsMessage message;
    if (!ParseDnsMessage(data, size, &message))
        return true;
    for (MdnsCamera& cam : CamerasInResponse(message, m_service)) {
        uint32_t address = ChooseCameraAddress(cam, sender);
        // Checked before the MAC counts as seen: a false answer for it must
        // not keep the camera's own one out.
        if (address == 0 || !m_reported.insert(cam.mac).second)
            continue;
        char text[INET_ADDRSTRLEN] = {};
        inet_ntop(AF_INET, &address, text, sizeof text);

        DiscoverDeviceInfo info;
        info.ip = text;
        info.mac = std::move(cam.mac);
        info.model = std::move(cam.model);
        info.name = std::move(cam.instance);
        info.xaddrs = UsableXAddrs(cam.xaddrs);
        info.sameSegment = IsSameSegment(address, search.localAddress);
        info.supportsPubKey = cam.pubkey;
        ++*count;
        if (search.found)
            search.found(&info, search.user);
        if (m_stop.load())
            return false;
    }
    return true;
}
