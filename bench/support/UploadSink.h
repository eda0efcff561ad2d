#pragma once

// A camera's upload address in a benchmark: accepts HTTP uploads one after
// another on its own thread, reads each body as fast as the socket gives it,
// drops it and answers 200 once the whole body (by its Content-Length) is in.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>

namespace benchsupport {

class UploadSink {
public:
    explicit UploadSink(const std::string& ip) : m_ip(ip)
    {
        m_listen = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        inet_pton(AF_INET, ip.c_str(), &address.sin_addr);
        bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address);
        listen(m_listen, 1);
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { Serve(); });
    }
    ~UploadSink()
    {
        // Wakes the accept() the thread waits in.
        shutdown(m_listen, SHUT_RDWR);
        m_thread.join();
        close(m_listen);
    }
    UploadSink(const UploadSink&) = delete;
    UploadSink& operator=(const UploadSink&) = delete;

    std::string Url() const { return "http://" + m_ip + ":" + std::to_string(m_port) + "/upload_firmware"; }
    // Body bytes of the last upload, set before its answer is sent.
    uint64_t Received() const { return m_received; }

private:
    void Serve()
    {
        for (;;) {
            const int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0)
                return;
            m_received = ReadBody(fd);
            const char answer[] = "HTTP/1.1 200 OK\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
            (void)!write(fd, answer, sizeof answer - 1);
            close(fd);
        }
    }

    static uint64_t ReadBody(int fd)
    {
        std::string head;
        char buffer[65536];
        uint64_t body = 0;
        bool inBody = false;
        uint64_t expected = 0;
        for (;;) {
            const ssize_t n = read(fd, buffer, sizeof buffer);
            if (n <= 0)
                break;
            if (!inBody) {
                head.append(buffer, static_cast<size_t>(n));
                const size_t end = head.find("\r\n\r\n");
                if (end == std::string::npos)
                    continue;
                const size_t at = head.find("Content-Length: ");
                expected = at == std::string::npos ? 0 : std::strtoull(head.c_str() + at + 16, nullptr, 10);
                body = head.size() - end - 4;
                inBody = true;
            } else {
                body += static_cast<uint64_t>(n);
            }
            if (body >= expected)
                break;
        }
        return body;
    }

    std::string m_ip;
    int m_listen = -1;
    int m_port = 0;
    std::thread m_thread;
    std::atomic<uint64_t> m_received{0};
};

} // namespace benchsupport
