#pragma once

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace orvstream {

// Stands between libavformat's RTSP client and the server, on loopback, and
// passes every byte on unchanged both ways, but ends the connection when the
// server sends a message longer than kMaxRtspMessageBytes (RtspMessageBound):
// libavformat has no bound of its own on a message's body. Serves one
// connection.
class RtspRelay {
public:
    RtspRelay() = default;
    ~RtspRelay();
    RtspRelay(const RtspRelay&) = delete;
    RtspRelay& operator=(const RtspRelay&) = delete;

    // Listens on a loopback port for the client and starts connecting to the
    // server (host as in a URL, IPv6 in brackets; port).
    bool Start(const std::string& host, const std::string& port, int connectTimeoutMs);
    int Port() const { return m_port; }
    // Waits for the connection to the server: 0 once it stands, the errno of
    // its failure as libavformat would meet it (EIO: the host has no address,
    // ETIMEDOUT), or -1 when `stopAsked` said stop first (it is asked every
    // few milliseconds). The client is let in only after this: a server that
    // cannot be reached must not look like one that hung up.
    int WaitForServer(const std::function<bool()>& stopAsked);
    // Ends both connections and the relay's thread.
    void Stop();
    // The server went past the bound.
    bool Overflowed() const { return m_overflowed; }

private:
    void Run(std::string host, std::string port, int connectTimeoutMs);

    std::mutex m_serverMutex;
    std::condition_variable m_serverKnown;
    bool m_serverTried = false; // guarded by m_serverMutex
    int m_serverError = 0;      // guarded by m_serverMutex

    int m_listen = -1;
    int m_wake[2] = {-1, -1}; // written by Stop
    int m_port = 0;
    std::thread m_thread;
    std::atomic<bool> m_overflowed{false};
};

// The address with its host and port replaced by 127.0.0.1 and port, user
// info, path and query kept; host and port receive what was there ("554"
// when no port was given). False for an address that is not rtsp://.
bool RelayedAddress(const std::string& url, int port, std::string* relayed, std::string* host, std::string* hostPort);

} // namespace orvstream
