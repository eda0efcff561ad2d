// The fake network and the settings and counters that outlive SDK objects.
#include "FakeWorld.h"

#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <stdexcept>

namespace fakesdk {
namespace {

// All fields are guarded by mutex; the alive counters stay outside it as atomics.
struct World {
    std::mutex mutex;
    // Searches wait here in PassSearchGate; it is notified by ReleaseSearches and WakeSearches.
    std::condition_variable searchGate; // searches held, or a stop
    // Keyed by MAC in an ordered map, so iteration follows MAC order; unique_ptr keeps each Camera
    // at a fixed address while other cameras are added.
    std::map<std::string, std::unique_ptr<Camera>> cameras;
    std::set<std::string> foundModels;
    bool searchesHeld = false;
    std::chrono::milliseconds searchDelay{0};
    bool streamsFail = false;
    StreamCreateFn playCreate = nullptr;
    StreamReleaseFn playRelease = nullptr;
    // Counts streams named since the last ClearWorld; it is not decreased when a stream is freed.
    int streamsMade = 0;
};

// A function-local static, so the world is built on first use and its initialisation is
// thread-safe.
World& TheWorld()
{
    static World world;
    return world;
}

std::atomic<bool> g_sdkAlive{false};
std::atomic<int> g_devicesAlive{0};
std::atomic<int> g_streamsAlive{0};

} // namespace

// Throws for an empty MAC or for a MAC already present; the returned reference stays valid until
// ClearWorld empties the map.
Camera& AddCamera(CameraSpec spec)
{
    if (spec.mac.empty())
        throw std::invalid_argument("fakesdk: a camera needs a MAC");
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    // operator[] inserts a null slot for a new MAC, so a non-null slot can only mean a duplicate.
    std::unique_ptr<Camera>& slot = w.cameras[spec.mac];
    if (slot)
        throw std::invalid_argument("fakesdk: two cameras with MAC " + spec.mac);
    slot = std::make_unique<Camera>(std::move(spec));
    return *slot;
}

Camera* FindCamera(const std::string& mac)
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    auto it = w.cameras.find(mac);
    return it == w.cameras.end() ? nullptr : it->second.get();
}

void SetFoundModels(std::set<std::string> models)
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.foundModels = std::move(models);
}

void HoldSearches()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.searchesHeld = true;
}

// The flag is cleared under the lock, and the notification follows after unlocking, so woken
// searches find the mutex free.
void ReleaseSearches()
{
    World& w = TheWorld();
    {
        std::lock_guard<std::mutex> lock(w.mutex);
        w.searchesHeld = false;
    }
    w.searchGate.notify_all();
}

void SetSearchDelay(std::chrono::milliseconds delay)
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.searchDelay = delay;
}

int SearchesStarted() { return static_cast<int>(CountCalls("StartSearch")); }

// A negative count is clamped to 0 before the size_t cast, which would otherwise turn -1 into a
// huge count.
bool WaitForSearches(int count, std::chrono::milliseconds timeout)
{
    return WaitForCalls("OnSearchFinished", static_cast<size_t>(count < 0 ? 0 : count), timeout);
}

void SetStreamCreationFails(bool fails)
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.streamsFail = fails;
}

void SetStreamsPlayThrough(StreamCreateFn create, StreamReleaseFn release)
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.playCreate = create;
    w.playRelease = release;
}

bool SdkAlive() { return g_sdkAlive; }
int DevicesAlive() { return g_devicesAlive; }
int StreamsAlive() { return g_streamsAlive; }

namespace detail {

// The result is in MAC order because cameras is an ordered map; cameras whose state has found =
// false are left out.
std::vector<Camera*> FoundCameras()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    std::vector<Camera*> out;
    for (auto& entry : w.cameras)
        if (entry.second->State().found)
            out.push_back(entry.second.get());
    return out;
}

std::set<std::string> FoundModels()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.foundModels;
}

// The first wait ends when searches are no longer held or stop is set; the delay wait then ends
// early only on stop, because the predicate ignores other wakeups such as ReleaseSearches.
bool PassSearchGate(const std::atomic<bool>& stop)
{
    World& w = TheWorld();
    std::unique_lock<std::mutex> lock(w.mutex);
    w.searchGate.wait(lock, [&] { return !w.searchesHeld || stop; });
    if (w.searchDelay.count() > 0)
        w.searchGate.wait_for(lock, w.searchDelay, [&] { return stop.load(); });
    return !stop;
}

// The caller sets stop first; this only wakes the waiters so that they check it again.
void WakeSearches()
{
    World& w = TheWorld();
    // Taking the lock orders the stop before the waiters' next look at it.
    {
        std::lock_guard<std::mutex> lock(w.mutex);
    }
    w.searchGate.notify_all();
}

bool StreamCreationFails()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    return w.streamsFail;
}

std::pair<StreamCreateFn, StreamReleaseFn> StreamPlayThrough()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    return {w.playCreate, w.playRelease};
}

// Pre-increment makes the first name after a ClearWorld "stream1".
std::string NextStreamName()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    return "stream" + std::to_string(++w.streamsMade);
}

void SetSdkAlive(bool alive) { g_sdkAlive = alive; }
void CountDevice(int delta) { g_devicesAlive += delta; }
void CountStream(int delta) { g_streamsAlive += delta; }

// ReleaseSearches takes the mutex itself, so it runs before the lock here; std::mutex is not
// recursive and would deadlock.
void ReleaseAllLatches()
{
    ReleaseSearches();
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    for (auto& entry : w.cameras)
        entry.second->ReleaseAll();
}

// Leaves the atomic alive counters and the call log untouched.
void ClearWorld()
{
    World& w = TheWorld();
    std::lock_guard<std::mutex> lock(w.mutex);
    w.cameras.clear();
    w.foundModels.clear();
    w.searchesHeld = false;
    w.searchDelay = std::chrono::milliseconds(0);
    w.streamsFail = false;
    w.playCreate = nullptr;
    w.playRelease = nullptr;
    w.streamsMade = 0;
}

} // namespace detail
} // namespace fakesdk
