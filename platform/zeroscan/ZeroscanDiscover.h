#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "DnsMessage.h"
#include "IDiscover.h"

struct ZeroscanOptions {
    int windowMs = 2000;          // how long answers are collected
    bool failThreadStart = false; // tests: behave as if no thread could be made
};

// One-shot mDNS/DNS-SD search for our cameras on one local IPv4 interface:
// one PTR query for the service to 224.0.0.251:5353, then the answers of a
// fixed window, each camera (by MAC) reported once, from the search thread.
//
// The IDiscover contract (include/IDiscover.h): the socket is made and the
// query sent on the calling thread, so Start returns 0, and nothing is called,
// when no socket can be made (no descriptor, an address no interface has,
// text that is no address), the query does not leave, or no thread can be
// made. A search that started ends with exactly one done callback: after the
// window, or early when its socket breaks. Only Release ends it without.
class CZeroscanDiscover final : public IDiscover {
public:
    static constexpr int kMaxDatagram = 9000; // the largest mDNS message
    static constexpr int kStopPollMs = 50;    // stop latency if no wake-up descriptor could be made

    explicit CZeroscanDiscover(ZeroscanOptions options = {});
    CZeroscanDiscover(const CZeroscanDiscover&) = delete;
    CZeroscanDiscover& operator=(const CZeroscanDiscover&) = delete;

    // Stops a running search and frees the object; no callback comes after it.
    // From inside a found or done callback it returns at once and the search
    // thread frees the object when the callback has returned.
    void Release() override;
    void SetCallbacks(DiscoverFoundCallback found, DiscoverDoneCallback done, void* user) override;
    // Waits for a search still running, then starts the next. From inside
    // this object's own callbacks it cannot wait: it returns 0.
    int Start() override;
    uint32_t SetLocalIP(const std::string& address) override;

private:
    struct Search {
        DiscoverFoundCallback found;
        DiscoverDoneCallback done;
        void* user;
        uint32_t localAddress;
    };

    ~CZeroscanDiscover();
    bool OnSearchThread() const { return m_searchThreadId.load() == std::this_thread::get_id(); }
    void StopAndJoin();
    void Run(Search search, int socket);
    // Runs the window; returns the number of cameras reported.
    int Collect(const Search& search, int socket);
    // Reports the new cameras of one datagram; false once stopped.
    bool HandleDatagram(const Search& search, const uint8_t* data, size_t size, uint32_t sender, int* count);

    const ZeroscanOptions m_options;
    const DnsName m_service;
    DiscoverFoundCallback m_found = nullptr;
    DiscoverDoneCallback m_done = nullptr;
    void* m_user = nullptr;
    uint32_t m_localAddress = 0;

    std::mutex m_startMutex; // held while Start hands the thread its handle
    std::thread m_thread;
    std::atomic<std::thread::id> m_searchThreadId{};
    std::atomic<bool> m_stop{false};
    int m_wakeFd = -1;
    bool m_releaseOnExit = false;     // set and read on the search thread only
    std::set<std::string> m_reported; // MACs of the current search
    uint8_t m_buffer[kMaxDatagram];
};
