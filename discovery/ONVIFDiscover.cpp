#include "ONVIFDiscover.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "ProbeMatch.h"
#include "ProbeMessage.h"
#include "SameSegment.h"

CONVIFDiscover::CONVIFDiscover() { m_thread.SetExitHook(&CONVIFDiscover::OnLoopExit, this); }

CONVIFDiscover::~CONVIFDiscover()
{
    m_thread.StopAndWait();
    CloseSocket();
}

void CONVIFDiscover::Release()
{
    if (m_thread.OnLoopThread()) {
        // Called from a found or done callback: the loop thread cannot wait for
        // itself. Stop the loop; the thread frees the object once it is out.
        // A released object reports nothing more, not even the end of the
        // window should it fall in this last pass.
        m_releasing.store(true);
        m_releaseOnLoopExit = true;
        m_thread.StopAndWait();
        return;
    }
    // The loop may still be in its last pass: it calls nothing from now on,
    // and the destructor waits for it.
    m_releasing.store(true);
    delete this;
}

void CONVIFDiscover::OnLoopExit(void* self)
{
    auto* me = static_cast<CONVIFDiscover*>(self);
    if (me->m_releaseOnLoopExit)
        delete me;
}

void CONVIFDiscover::SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user)
{
    m_found = found;
    m_done = done;
    m_user = user;
}

uint32_t CONVIFDiscover::SetLocalIP(const std::string& address)
{
    uint32_t value = inet_addr(address.c_str());
    if (value != m_localAddress) {
        m_localAddress = value;
        m_addressChanged = true;
    }
    return value;
}

int CONVIFDiscover::Start()
{
    if (m_thread.OnLoopThread())
        return 0; // a new search cannot begin inside the old one's callbacks
    m_thread.WaitForFinish();
    m_answerCount = 0;
    SendProbe();
    SendProbe();
    // Without any socket (no descriptor left) nothing was sent and nothing
    // can come back: no search. A socket that could not be bound still
    // searches, its second probe leaving through an address the system picks.
    if (m_socket < 0)
        return 0;
    ScheduleTask* scheduler = m_thread.Scheduler();
    scheduler->SetSocketHandler(m_socket, EVENT_READ, &CONVIFDiscover::OnDatagram, this);
    scheduler->AddTimer(kSearchWindowMs, &CONVIFDiscover::OnTimeout, this);
    int handle = m_thread.Start();
    if (handle == 0) {
        scheduler->SetSocketHandler(m_socket, 0, nullptr, nullptr);
        scheduler->ClearTimers();
    }
    return handle;
}

void CONVIFDiscover::CloseSocket()
{
    if (m_socket >= 0) {
        close(m_socket);
        m_socket = -1;
    }
}

bool CONVIFDiscover::OpenSocket()
{
    m_socket = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_socket < 0)
        return false;
    int on = 1;
    setsockopt(m_socket, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    // All bits set is what SetLocalIP gives for text that is no address. Linux
    // would bind it as the broadcast address and send from it: refuse instead.
    if (m_localAddress == INADDR_NONE)
        return false;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = m_localAddress;
    local.sin_port = htons(kPort);
    if (bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0)
        return true;
    // Someone else holds the port: any port on the same interface will do,
    // since answers go back to the port a probe came from.
    local.sin_port = 0;
    return bind(m_socket, reinterpret_cast<sockaddr*>(&local), sizeof local) == 0;
}

void CONVIFDiscover::SendProbe()
{
    if (m_addressChanged)
        CloseSocket();
    m_addressChanged = false;

    // When neither bind works this probe is not sent; the socket stays, so
    // the next one leaves through an address the system picks.
    if (m_socket < 0 && !OpenSocket())
        return;

    std::string probe = BuildProbeMessage(BuildMessageId());
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(kPort);
    inet_pton(AF_INET, kGroup, &group.sin_addr);
    sendto(m_socket, probe.data(), probe.size(), MSG_NOSIGNAL, reinterpret_cast<sockaddr*>(&group), sizeof group);

    // Set after the send: the first probe of a new socket leaves with the
    // system's defaults (TTL 1, loopback on), later ones with TTL 8.
    int rcvbuf = kReceiveBuffer;
    if (setsockopt(m_socket, SOL_SOCKET, SO_RCVBUF, &rcvbuf, sizeof rcvbuf) != 0)
        perror("setsockopt error!");
    ip_mreq membership{};
    inet_pton(AF_INET, kGroup, &membership.imr_multiaddr);
    membership.imr_interface.s_addr = m_localAddress;
    setsockopt(m_socket, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership);
    unsigned char ttl = 8;
    setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl);
    unsigned char loop = 0;
    setsockopt(m_socket, IPPROTO_IP, IP_MULTICAST_LOOP, &loop, sizeof loop);
}

void CONVIFDiscover::OnDatagram(void* self, int /*events*/)
{
    auto* me = static_cast<CONVIFDiscover*>(self);
    if (me->m_socket < 0)
        return;
    std::memset(me->m_buffer, 0, sizeof me->m_buffer);
    sockaddr_in sender{};
    socklen_t senderLen = sizeof sender;
    // MSG_TRUNC reports the datagram's real length, so an oversized one is
    // dropped whole instead of being parsed cut short.
    ssize_t n = recvfrom(me->m_socket, me->m_buffer, sizeof me->m_buffer, MSG_TRUNC | MSG_DONTWAIT,
                         reinterpret_cast<sockaddr*>(&sender), &senderLen);
    if (n <= 0 || n > kMaxDatagram)
        return;

    char senderText[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &sender.sin_addr, senderText, sizeof senderText);

    std::string_view text(me->m_buffer, strnlen(me->m_buffer, static_cast<size_t>(n)));
    ProbeMatchFields fields;
    ParseProbeMatch(text, &fields);
    if (!Accepted(fields))
        return;

    ++me->m_answerCount;
    DiscoverDeviceInfo info;
    info.ip = senderText;
    info.mac = std::move(fields.mac);
    info.model = std::move(fields.model);
    info.name = std::move(fields.name);
    info.xaddrs = std::move(fields.xaddrs);
    info.sameSegment = IsSameSegment(sender.sin_addr.s_addr, me->m_localAddress);
    if (me->m_found && !me->m_releasing.load())
        me->m_found(&info, me->m_user);
}

void CONVIFDiscover::OnTimeout(void* self)
{
    auto* me = static_cast<CONVIFDiscover*>(self);
    IScheduler* scheduler = me->m_thread.Scheduler();
    scheduler->Stop();
    scheduler->SetSocketHandler(me->m_socket, 0, nullptr, nullptr);
    if (me->m_done && !me->m_releasing.load())
        me->m_done(me->m_user, me->m_answerCount);
}
