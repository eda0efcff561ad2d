#pragma once

#include <atomic>
#include <cstdint>
#include <string>

#include "IDiscover.h"
#include "SchedulerThread.h"

// WS-Discovery search on one local IPv4 interface: two Probes to the group,
// then ProbeMatch answers for a window of 2 to about 4 s, reported from the
// search thread. Start returns 0 (no search, no callback) when no socket can
// be made or no thread started; see include/IDiscover.h.
class CONVIFDiscover final : public IDiscover {
public:
    static constexpr int kSearchWindowMs = 2000;
    static constexpr int kMaxDatagram = 9000;
    static constexpr int kReceiveBuffer = 2097152;
    static constexpr uint16_t kPort = 3702;
    static constexpr const char* kGroup = "239.255.255.250";

    CONVIFDiscover();
    CONVIFDiscover(const CONVIFDiscover&) = delete;
    CONVIFDiscover& operator=(const CONVIFDiscover&) = delete;

    void Release() override;
    void SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user) override;
    int Start() override;
    uint32_t SetLocalIP(const std::string& address) override;

    int Socket() const { return m_socket; } // for tests

private:
    ~CONVIFDiscover();
    void SendProbe();
    bool OpenSocket(); // true when bound
    void CloseSocket();
    static void OnDatagram(void* self, int events);
    static void OnTimeout(void* self);
    static void OnLoopExit(void* self);

    DiscoverFoundCallback m_found = nullptr;
    DiscoverDoneCallback m_done = nullptr;
    void* m_user = nullptr;
    int m_answerCount = 0;
    uint32_t m_localAddress = 0;
    SchedulerThread m_thread;
    int m_socket = -1;
    bool m_addressChanged = false;
    bool m_releaseOnLoopExit = false;     // Release came from inside a callback
    std::atomic<bool> m_releasing{false}; // Release has begun: no callback any more
    char m_buffer[kMaxDatagram];
};
