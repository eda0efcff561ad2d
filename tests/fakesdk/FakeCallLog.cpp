// The log of every call into the fake, and waiting on it across threads.
#include <condition_variable>
#include <mutex>
#include <stdexcept>

#include "FakeWorld.h"

namespace fakesdk {
namespace {

// g_mutex guards both the call list and the upload-thread count; g_added is notified on either
// change, so both waits share it.
std::mutex g_mutex;
std::condition_variable g_added;
std::vector<Call> g_calls;
size_t g_uploadThreadsEnded = 0;

// Counts the end of its thread once an upload has been made on it.
struct UploadThreadEnd {
    bool noted = false;
    // Runs as each thread that touched this thread_local ends; only threads marked by
    // NoteUploadThread are counted, and waiters are notified after the lock is released.
    ~UploadThreadEnd()
    {
        if (!noted)
            return;
        {
            std::lock_guard<std::mutex> lock(g_mutex);
            ++g_uploadThreadsEnded;
        }
        g_added.notify_all();
    }
};
thread_local UploadThreadEnd t_uploadThreadEnd;

// Names a test may ask about: a typo must fail, not wait out its timeout.
bool KnownOperation(const std::string& op)
{
    // Built once, on first use, from the fixed names plus every name in OpName's table.
    static const std::set<std::string> names = [] {
        std::set<std::string> all = {// the SDK object
                                     "GetOrvCameraSDK", "GetDeviceManager", "GetStreamManager", "Release",
                                     // the device manager, and its calls out to the listeners
                                     "StartSearch", "RegisterResponser", "UnregisterResponser", "AddOwnModel",
                                     "GetDeviceMap", "FindDevice", "GetFoundModels", "SetLocalIP", "OnSearchFinished",
                                     // the stream layer
                                     "CreateStreamInterface", "ReleaseStreamInterface", "Open", "Play", "Stop",
                                     "SetPlayWindow",
                                     // a device's steps inside UpgradeFirmwareUnlessStopped, Login and RefreshAll
                                     "StartFirmwareUpgrade", "WriteBackHostname", "RefreshRead",
                                     // what a test writes in between, such as a worker's wait, idle wait or join
                                     "Wait", "Idle", "Joined"};
        for (int i = 0; i < kOpCount; ++i)
            all.insert(OpName(static_cast<Op>(i)));
        return all;
    }();
    return names.count(op) != 0;
}

// Checked by CallsOf, CountCalls, WaitForCalls and LogTestEvent, but not by Calls or detail::Log.
void CheckKnown(const std::string& op)
{
    if (!KnownOperation(op))
        throw std::invalid_argument("fakesdk: no operation named \"" + op + "\"");
}

bool Matches(const Call& call, const std::string& op, const std::string& object)
{
    // An empty object matches calls on any object.
    return call.op == op && (object.empty() || call.object == object);
}

// The caller must hold g_mutex.
size_t CountLocked(const std::string& op, const std::string& object)
{
    size_t n = 0;
    for (const Call& call : g_calls)
        n += Matches(call, op, object) ? 1 : 0;
    return n;
}

} // namespace

const char* OpName(Op op)
{
    static const char* const names[] = {
#define FAKESDK_NAME_ENTRY(name) #name,
        FAKESDK_DEVICE_OPS(FAKESDK_NAME_ENTRY)
#undef FAKESDK_NAME_ENTRY
    };
    // The table is built from FAKESDK_DEVICE_OPS, one string per op in declaration order; a value
    // outside 0 to kOpCount-1 gives "?".
    int i = static_cast<int>(op);
    return i >= 0 && i < kOpCount ? names[i] : "?";
}

std::vector<Call> Calls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // Returns a copy, so the caller reads it after the lock is dropped while other threads keep
    // logging.
    return g_calls;
}

std::vector<Call> CallsOf(const std::string& op, const std::string& object)
{
    CheckKnown(op);
    std::lock_guard<std::mutex> lock(g_mutex);
    std::vector<Call> out;
    for (const Call& call : g_calls)
        if (Matches(call, op, object))
            out.push_back(call);
    return out;
}

size_t CountCalls(const std::string& op, const std::string& object)
{
    CheckKnown(op);
    std::lock_guard<std::mutex> lock(g_mutex);
    return CountLocked(op, object);
}

bool WaitForCalls(const std::string& op, size_t count, std::chrono::milliseconds timeout, const std::string& object)
{
    CheckKnown(op);
    std::unique_lock<std::mutex> lock(g_mutex);
    // The predicate is checked before waiting and on each notify; false means the timeout passed
    // with fewer than count matches, while more matches than count also satisfy it.
    return g_added.wait_for(lock, timeout, [&] { return CountLocked(op, object) >= count; });
}

void LogTestEvent(const std::string& object, const std::string& op, const std::string& args)
{
    CheckKnown(op);
    // Events a test writes go into the same list as the fake's calls, so their order relative to
    // those calls is kept.
    detail::Log(object, op, args);
}

void ClearCalls()
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_calls.clear();
    // The thread-end count is reset along with the log; a noted thread that ends later still adds
    // to the new count.
    g_uploadThreadsEnded = 0;
}

bool WaitForUploadThreadsEnded(size_t count, std::chrono::milliseconds timeout)
{
    std::unique_lock<std::mutex> lock(g_mutex);
    return g_added.wait_for(lock, timeout, [&] { return g_uploadThreadsEnded >= count; });
}

namespace detail {

void Log(const std::string& object, const std::string& op, std::string args)
{
    {
        std::lock_guard<std::mutex> lock(g_mutex);
        // Each call also records the id of the thread that made it.
        g_calls.push_back(Call{object, op, std::move(args), std::this_thread::get_id()});
    }
    g_added.notify_all();
}

// Marks the calling thread so that its end is counted.
void NoteUploadThread() { t_uploadThreadEnd.noted = true; }

std::string Text(bool value) { return value ? "true" : "false"; }

std::string Text(const char* value) { return value ? value : "(null)"; }

std::string Join(std::initializer_list<std::string> parts)
{
    // Joins the parts with ", ": {"a", "b"} gives "a, b", and an empty list gives an empty string.
    std::string out;
    bool first = true;
    for (const std::string& part : parts) {
        out += first ? "" : ", ";
        out += part;
        first = false;
    }
    return out;
}

} // namespace detail
} // namespace fakesdk
