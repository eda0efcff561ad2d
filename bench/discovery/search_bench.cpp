// probemux_search_bench [cameras]: one WS-Discovery search while that many
// simulated cameras (default 1000) answer both probes. Prints the cameras
// reported, the answers lost, and the search thread's CPU time per answer.
// Runs only inside the network sandbox: see run_search_bench.sh.
#include <time.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <set>
#include <string>

#include "CreateDiscover.h"
#include "SandboxGuard.h"
#include "SimControl.h"

namespace {

// Shared by the search's callbacks and main: every field is read or written under mutex, and cv
// wakes main once OnDone has filled it in.
struct Tally {
    std::mutex mutex;
    std::condition_variable cv;
    // A set, so a camera answering both probes is counted once here, while answers counts every
    // callback.
    std::set<std::string> macs;
    int answers = 0;
    // Stays -1 until OnDone stores the search's count; main waits for it to become non-negative.
    int doneCount = -1;
    double threadCpuSeconds = 0;
};

double ThreadCpuSeconds()
{
    timespec t{};
    // Measures the calling thread only; called from OnDone, it gives the CPU time of the thread
    // that runs the callbacks.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return t.tv_sec + t.tv_nsec / 1e9;
}

void OnFound(DiscoverDeviceInfo* d, void* user)
{
    auto* t = static_cast<Tally*>(user);
    std::lock_guard<std::mutex> lock(t->mutex);
    t->macs.insert(d->mac);
    ++t->answers;
}

void OnDone(void* user, int count)
{
    auto* t = static_cast<Tally*>(user);
    std::lock_guard<std::mutex> lock(t->mutex);
    t->doneCount = count;
    t->threadCpuSeconds = ThreadCpuSeconds(); // the search thread's whole life
    t->cv.notify_all();
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    // atoi yields 0 for text that is not a number, which the range check then rejects.
    int cameras = argc > 1 ? std::atoi(argv[1]) : 1000;
    if (cameras < 1 || cameras > 60000) {
        std::fprintf(stderr, "usage: %s [cameras 1..60000]\n", argv[0]);
        return 2;
    }

    camvane::test::SimControl sim;
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < cameras; ++i)
        list.push_back({{"ip", "169.254." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250)}});
    sim.SetCameras(list);

    Tally tally;
    IDiscover* search = CreateONIFDiscoverObject();
    search->SetCallbacks(&OnFound, &OnDone, &tally);
    search->SetLocalIP("169.254.0.1");
    if (!search->Start()) {
        std::fprintf(stderr, "search did not start\n");
        return 1;
    }
    {
        std::unique_lock<std::mutex> lock(tally.mutex);
        // The predicate covers spurious wakeups and OnDone having run before the wait began.
        tally.cv.wait(lock, [&] { return tally.doneCount >= 0; });
    }
    search->Release();

    // The simulator's count of answers it sent; its gap to the answers seen by OnFound is the loss
    // printed below.
    int sent = sim.Call("discovery_log")["answers_sent"].get<int>();
    std::printf("cameras simulated        %d\n", cameras);
    std::printf("cameras reported         %zu\n", tally.macs.size());
    std::printf("answers sent             %d\n", sent);
    std::printf("answers reported         %d\n", tally.answers);
    std::printf("answers lost             %d\n", sent - tally.answers);
    std::printf("search thread CPU        %.3f ms\n", tally.threadCpuSeconds * 1e3);
    std::printf("CPU per answer           %.2f us\n",
                tally.answers ? tally.threadCpuSeconds * 1e6 / tally.answers : 0.0);
    // Exits with 0 only when every camera was reported and no answer was lost.
    return tally.macs.size() == static_cast<size_t>(cameras) && sent == tally.answers ? 0 : 1;
}
