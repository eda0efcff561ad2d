/*
 * Relays one loopback client to one remote server on a thread of its own. Start opens a wake pipe
 * and a loopback listening socket on a port the kernel chooses, then starts Run. Run connects to
 * the server first, publishes the outcome under m_serverMutex for WaitForServer, and only then
 * accepts the client. It then polls client, server and the wake pipe, forwarding bytes unchanged,
 * but every server byte passes through an RtspMessageBound before it reaches the client. Stop
 * writes one byte to the pipe, which wakes every poll of the thread, then joins the thread and
 * closes the descriptors.
 */
#include "RtspRelay.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>

#include "RtspMessageBound.h"

namespace orvstream {

namespace {

void CloseFd(int& fd)
{
    if (fd >= 0)
        close(fd);
    fd = -1;
}

// Waits until fd is ready for events or the relay is stopped; false on stop,
// error or time-out (-1: none).
bool WaitFor(int fd, short events, int wake, int timeoutMs)
{
    pollfd p[2] = {{fd, events, 0}, {wake, POLLIN, 0}};
    for (;;) {
        const int n = poll(p, 2, timeoutMs);
        if (n < 0 && errno == EINTR)
            continue;
        // A readable wake pipe wins even when fd is ready too. POLLERR and POLLHUP count as ready,
        // so the caller's next call reports the error. A return of n == 0 is the time-out.
        return n > 0 && !(p[1].revents & POLLIN) && (p[0].revents & (events | POLLERR | POLLHUP));
    }
}

// All of data, unless the relay is stopped or the peer goes away.
bool SendAll(int fd, const char* data, size_t length, int wake)
{
    while (length > 0) {
        // MSG_NOSIGNAL turns a closed peer into EPIPE instead of SIGPIPE. Sending without blocking
        // and waiting through WaitFor keeps a full socket from holding the thread past a stop.
        const ssize_t n = send(fd, data, length, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n > 0) {
            data += n;
            length -= static_cast<size_t>(n);
        } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!WaitFor(fd, POLLOUT, wake, -1))
                return false;
        } else if (!(n < 0 && errno == EINTR)) {
            return false;
        }
    }
    return true;
}

// A connection to the server, within the time-out, or -1 with *error set to
// what went wrong with the last address tried, as libavformat would say it.
int ConnectTo(const std::string& host, const std::string& port, int wake, int timeoutMs, int* error)
{
    std::string name = host;
    // "[::1]" becomes "::1", which getaddrinfo accepts; "[]" is kept as it is.
    if (name.size() > 2 && name.front() == '[' && name.back() == ']')
        name = name.substr(1, name.size() - 2);
    addrinfo hints{};
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(name.c_str(), port.c_str(), &hints, &found) != 0) {
        *error = EIO;
        return -1;
    }
    *error = EHOSTUNREACH; // no address at all
    int fd = -1;
    // Tries each address in turn and stops at the first whose fd survives the checks below; a
    // failed address closes its fd back to -1.
    for (addrinfo* a = found; a && fd < 0; a = a->ai_next) {
        fd = socket(a->ai_family, a->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, a->ai_protocol);
        if (fd < 0) {
            *error = errno;
            continue;
        }
        if (connect(fd, a->ai_addr, a->ai_addrlen) == 0)
            break;
        if (errno != EINPROGRESS) {
            *error = errno;
            CloseFd(fd);
            continue;
        }
        if (!WaitFor(fd, POLLOUT, wake, timeoutMs)) {
            *error = ETIMEDOUT; // or stopped, when nobody asks any more
            CloseFd(fd);
            continue;
        }
        int failure = 0;
        socklen_t size = sizeof failure;
        if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &failure, &size) != 0)
            failure = errno;
        if (failure != 0) {
            *error = failure;
            CloseFd(fd);
        }
    }
    freeaddrinfo(found);
    return fd;
}

} // namespace

RtspRelay::~RtspRelay() { Stop(); }

bool RtspRelay::Start(const std::string& host, const std::string& port, int connectTimeoutMs)
{
    // Calling Stop first lets one object be started again; the results of the previous run are
    // reset after it.
    Stop();
    m_overflowed = false;
    {
        std::lock_guard<std::mutex> lock(m_serverMutex);
        m_serverTried = false;
        m_serverError = 0;
    }
    if (pipe2(m_wake, O_CLOEXEC) != 0)
        return false;
    m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    // sin_port stays 0 from the zeroing, so bind takes a free port, which getsockname reads back.
    // A backlog of 1 fits the one client.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (m_listen < 0 || bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(m_listen, 1) != 0 || getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        Stop();
        return false;
    }
    m_port = ntohs(address.sin_port);
    try {
        m_thread = std::thread([this, host, port, connectTimeoutMs] { Run(host, port, connectTimeoutMs); });
    } catch (const std::system_error&) {
        Stop();
        return false;
    }
    return true;
}

void RtspRelay::Stop()
{
    // The byte is never read, so the pipe stays readable and every later poll of the thread sees
    // the stop, not just the next one.
    if (m_wake[1] >= 0)
        (void)!write(m_wake[1], "x", 1);
    // Joining before closing keeps the thread from polling descriptors while they are being
    // closed.
    if (m_thread.joinable())
        m_thread.join();
    CloseFd(m_listen);
    CloseFd(m_wake[0]);
    CloseFd(m_wake[1]);
    m_port = 0;
}

int RtspRelay::WaitForServer(const std::function<bool()>& stopAsked)
{
    std::unique_lock<std::mutex> lock(m_serverMutex);
    while (!m_serverTried) {
        if (stopAsked && stopAsked())
            return -1;
        // The 10 ms wake-ups let stopAsked be asked even when no notify comes; the loop also
        // covers spurious wake-ups.
        m_serverKnown.wait_for(lock, std::chrono::milliseconds(10));
    }
    return m_serverError;
}

void RtspRelay::Run(std::string host, std::string port, int connectTimeoutMs)
{
    const int wake = m_wake[0];
    int error = 0;
    int server = ConnectTo(host, port, wake, connectTimeoutMs, &error);
    {
        std::lock_guard<std::mutex> lock(m_serverMutex);
        m_serverTried = true;
        m_serverError = server >= 0 ? 0 : error;
    }
    m_serverKnown.notify_all();
    int client = -1;
    // The client is accepted only once the server is known. There is no time-out: it waits until a
    // client connects or Stop is called.
    if (server >= 0 && WaitFor(m_listen, POLLIN, wake, -1))
        client = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    // Without a client the server is closed, so the loop below never runs.
    if (client < 0)
        CloseFd(server);
    RtspMessageBound bound;
    char buffer[65536];
    while (server >= 0) {
        pollfd p[3] = {{client, POLLIN, 0}, {server, POLLIN, 0}, {wake, POLLIN, 0}};
        if (poll(p, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        if (p[2].revents)
            break;
        if (p[0].revents) {
            const ssize_t n = recv(client, buffer, sizeof buffer, 0);
            // From the client: 0 (it hung up) or a hard error ends the relay, EAGAIN and EINTR
            // just wait for the next poll, and data goes to the server unchecked.
            if (n <= 0 ? !(n < 0 && (errno == EAGAIN || errno == EINTR))
                       : !SendAll(server, buffer, static_cast<size_t>(n), wake))
                break;
        }
        if (p[1].revents) {
            const ssize_t n = recv(server, buffer, sizeof buffer, 0);
            if (n <= 0 && (n == 0 || !(errno == EAGAIN || errno == EINTR)))
                break;
            // The bytes are checked before they are sent, so the message that goes past the bound
            // never reaches the client. m_overflowed is set before the connections close, so
            // RtspSession::Failure, which runs after libavformat's read fails, already sees it.
            if (n > 0 && !bound.Take(buffer, static_cast<size_t>(n))) {
                m_overflowed = true;
                break;
            }
            if (n > 0 && !SendAll(client, buffer, static_cast<size_t>(n), wake))
                break;
        }
    }
    CloseFd(server);
    CloseFd(client);
}

bool RelayedAddress(const std::string& url, int port, std::string* relayed, std::string* host, std::string* hostPort)
{
    static const std::string kScheme = "rtsp://";
    if (url.compare(0, kScheme.size(), kScheme) != 0)
        return false;
    const size_t start = kScheme.size();
    const size_t end = url.find_first_of("/?#", start);
    const std::string authority = url.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const size_t at = authority.rfind('@');
    const std::string userInfo = at == std::string::npos ? "" : authority.substr(0, at + 1);
    const std::string target = at == std::string::npos ? authority : authority.substr(at + 1);
    // The port follows the last ":" that is not inside an IPv6 literal.
    const size_t close = target.rfind(']');
    const size_t colon = target.rfind(':');
    // In "[fe80::1]" the last ":" comes before "]", so there is no port and "554" is used.
    const bool hasPort = colon != std::string::npos && (close == std::string::npos || colon > close);
    *host = hasPort ? target.substr(0, colon) : target;
    *hostPort = hasPort ? target.substr(colon + 1) : "554";
    if (host->empty() || hostPort->empty())
        return false;
    *relayed = kScheme + userInfo + "127.0.0.1:" + std::to_string(port) +
               (end == std::string::npos ? std::string() : url.substr(end));
    return true;
}

} // namespace orvstream
