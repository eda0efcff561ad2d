#pragma once

#include <atomic>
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

    // Listens on a loopback port for the client; the server (host as in a URL,
    // IPv6 in brackets; port) is reached when the client connects.
    bool Start(const std::string& host, const std::string& port, int connectTimeoutMs);
    int Port() const { return m_port; }
    // Ends both connections and the relay's thread.
    void Stop();
    // The server went past the bound.
    bool Overflowed() const { return m_overflowed; }

private:
    void Run(std::string host, std::string port, int connectTimeoutMs);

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
