// probemux_search <local-address>: one WS-Discovery search on that interface,
// printing every device found and the final count. Runs only inside the
// network sandbox (see tests/sandbox/netsandbox.py).
#include <condition_variable>
#include <cstdio>
#include <mutex>

#include "CreateDiscover.h"
#include "SandboxGuard.h"

namespace {

// g_done, guarded by g_mutex, carries the end of the search from OnDone to main, which blocks on
// g_doneCv until it is set.
std::mutex g_mutex;
std::condition_variable g_doneCv;
bool g_done = false;

void OnFound(DiscoverDeviceInfo* d, void*)
{
    std::printf("found  %-15s  mac %-12s  model %-20s  name %-16s  %s  %s\n", d->ip.c_str(), d->mac.c_str(),
                d->model.c_str(), d->name.c_str(), d->sameSegment ? "same segment " : "other segment",
                d->xaddrs.c_str());
    // Flushing after each line lets a reader of a piped stdout see every device as it arrives, not
    // only at exit.
    std::fflush(stdout);
}

void OnDone(void*, int count)
{
    std::printf("done   %d answer(s)\n", count);
    // The flag is set under the same lock the waiting predicate reads, so a notification sent
    // before main starts to wait is not lost.
    std::lock_guard<std::mutex> lock(g_mutex);
    g_done = true;
    g_doneCv.notify_all();
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s <local-IPv4-address>\n", argv[0]);
        return 2;
    }
    camvane::test::RequirePrivateNetns();
    IDiscover* search = CreateONIFDiscoverObject();
    if (!search) {
        std::fprintf(stderr, "probemux_search: cannot create the search object\n");
        return 1;
    }
    search->SetCallbacks(&OnFound, &OnDone, nullptr);
    search->SetLocalIP(argv[1]);
    // Start returns zero on failure; the created object is still released before the program
    // exits.
    if (search->Start() == 0) {
        std::fprintf(stderr, "probemux_search: the search could not be started\n");
        search->Release();
        return 1;
    }
    {
        std::unique_lock<std::mutex> lock(g_mutex);
        g_doneCv.wait(lock, [] { return g_done; });
    }
    search->Release();
    return 0;
}
