#pragma once

// Control of the fake camera SDK (library camvane_fake_sdk), for tests of the
// program. The library exports OrvandelCameraSDKFactory::GetOrvCameraSDK like
// the real SDK; a test binary links it in place of OrvCameraSDK and drives the
// fake world through this header: the cameras on the "network", what searches
// find, each camera's answers, latches and delays, and the log of every call
// made into the fake.
//
// Cameras outlive searches and SDK objects (they are the network); the device
// objects the SDK hands out live from the search that found them to the next
// search or the SDK's release, as real ones do.

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "ExportMacros.h"
#include "IDevice.h"

class IDiscoverResponser;
class IOrvStream;

namespace fakesdk {

// The 38 IDevice operations, in the interface's order.
#define FAKESDK_DEVICE_OPS(X)                                                                                          \
    X(Login)                                                                                                           \
    X(SetDeviceServiceUrl)                                                                                             \
    X(IsLoggedIn)                                                                                                      \
    X(GetIP)                                                                                                           \
    X(GetMAC)                                                                                                          \
    X(GetModel)                                                                                                        \
    X(GetFirmwareVersion)                                                                                              \
    X(RefreshFirmwareVersion)                                                                                          \
    X(GetHostname)                                                                                                     \
    X(GetPort)                                                                                                         \
    X(SetHostname)                                                                                                     \
    X(SetUserName)                                                                                                     \
    X(SetPassword)                                                                                                     \
    X(GetUserName)                                                                                                     \
    X(GetPassword)                                                                                                     \
    X(UpgradeFirmware)                                                                                                 \
    X(GetNetworkInfo)                                                                                                  \
    X(SetNetwork)                                                                                                      \
    X(GetDNS)                                                                                                          \
    X(SetDNS)                                                                                                          \
    X(GetStreamUri)                                                                                                    \
    X(SetVideoFormat)                                                                                                  \
    X(GetVideoFormat)                                                                                                  \
    X(SetTimeSettings)                                                                                                 \
    X(SetNTP)                                                                                                          \
    X(EnableDHCP)                                                                                                      \
    X(RefreshAll)                                                                                                      \
    X(GetBasicInfo)                                                                                                    \
    X(GetNetworkSettings)                                                                                              \
    X(SetMulticastMode)                                                                                                \
    X(GetMulticastMode)                                                                                                \
    X(SetConnectState)                                                                                                 \
    X(GetConnectState)                                                                                                 \
    X(IsChanged)                                                                                                       \
    X(SetChanged)                                                                                                      \
    X(RefreshCapabilities)                                                                                             \
    X(IsOwnModel)                                                                                                      \
    X(IsDiffSegment)

enum class Op : int {
#define FAKESDK_ENUM_ENTRY(name) name,
    FAKESDK_DEVICE_OPS(FAKESDK_ENUM_ENTRY)
#undef FAKESDK_ENUM_ENTRY
        Count
};
constexpr int kOpCount = static_cast<int>(Op::Count);

// The name the call log uses for a device operation ("Login", "SetNetwork").
CAMVANE_EXPORT const char* OpName(Op op);

// One camera as it really is. Device objects copy the address, MAC, model and
// service address at the search; the operations read and change the rest.
struct CameraSpec {
    std::string mac;               // key of the device maps; must be unique and not empty
    std::string model;             // as the device reports it (maker's prefix already removed)
    bool ownModel = false;         // IsOwnModel
    bool sameSegment = true;       // found into map 0 (reachable), else into map 1
    bool found = true;             // searches find it
    std::string xaddrs;            // announced service addresses; empty: the device uses its default
    DeviceNetworkSettings network; // network.ip is the address searches report
    std::string hostname = "IPCamera";
    std::string firmwareVersion = "V1.0.0";
    std::string firmwareAfterUpgrade; // the version after a successful UpgradeFirmware; empty: unchanged
    // The wait the camera asks for before an upload (UpgradeFirmwareUnlessStopped only).
    std::chrono::milliseconds uploadDelay{0};
    int videoFormat = VIDEO_FORMAT_PAL;
    int profiles = 2;                     // media profiles: 0 gives no stream address, 1 no sub stream
    bool h265 = false;                    // the main stream is then "rtsp://<address>/h265"
    std::string mainStreamUri;            // empty: "rtsp://<address>/main"
    std::string subStreamUri;             // empty: "rtsp://<address>/sub"
    bool rebootAfterNetworkChange = true; // what SetNetwork reports on the ONVIF road
    // Credentials the camera accepts; with an empty password it accepts any.
    std::string userName;
    std::string password;
};

// A camera of the fake network, with its scripts: per operation a result, a
// delay and a latch. Thread-safe; alive until Reset.
class CAMVANE_EXPORT Camera {
public:
    explicit Camera(CameraSpec spec);
    Camera(const Camera&) = delete;
    Camera& operator=(const Camera&) = delete;

    const std::string& Mac() const { return m_mac; }
    CameraSpec State() const;
    // Changes the camera under its lock (the MAC stays). The edit must not call the camera.
    void Change(const std::function<void(CameraSpec&)>& edit);
    bool Accepts(const std::string& userName, const std::string& password) const;

    // A non-zero result makes an operation that can fail return it instead of
    // doing its work (string results become empty); 0 restores normal work.
    // Operations that cannot fail ignore it; Login ignores it once logged in.
    void SetResult(Op op, int result);
    int ScriptedResult(Op op) const;
    void SetDelay(Op op, std::chrono::milliseconds delay);
    // While an operation is held, its calls block (after being logged) until Release.
    void Hold(Op op);
    void Release(Op op);
    void ReleaseAll();

    // For the fake device: waits out the latch and the delay of op, then gives its scripted result.
    int Pass(Op op);

private:
    const std::string m_mac;
    mutable std::mutex m_mutex;
    std::condition_variable m_released;
    CameraSpec m_spec;
    int m_results[kOpCount] = {};
    bool m_held[kOpCount] = {};
    std::chrono::milliseconds m_delays[kOpCount] = {};
};

// --- The network ---------------------------------------------------------------
// Adds a camera; throws std::invalid_argument for an empty or a used MAC.
CAMVANE_EXPORT Camera& AddCamera(CameraSpec spec);
// The camera with that MAC, or null.
CAMVANE_EXPORT Camera* FindCamera(const std::string& mac);

// --- Searches ------------------------------------------------------------------
// StartSearch deletes the previous search's devices at once and returns; a
// thread of the fake then waits while searches are held and for the search
// delay, makes a device for every camera that is found, sets the found-models
// set to the models given here, and calls every listener's OnSearchFinished.
CAMVANE_EXPORT void SetFoundModels(std::set<std::string> models);
CAMVANE_EXPORT void HoldSearches();
CAMVANE_EXPORT void ReleaseSearches();
CAMVANE_EXPORT void SetSearchDelay(std::chrono::milliseconds delay);
CAMVANE_EXPORT int SearchesStarted();
// Waits until `count` searches have called their listeners.
CAMVANE_EXPORT bool WaitForSearches(int count, std::chrono::milliseconds timeout);

// --- Streams -------------------------------------------------------------------
// While set, the stream layer refuses to make streams (CreateStream gives null).
CAMVANE_EXPORT void SetStreamCreationFails(bool fails);
// Streams that really play: while set, every fake stream made from then on also
// drives a stream of this layer (a test passes the Stream library's
// StreamerFactory functions to see pictures); the log stays the same. Both
// null, the default: streams draw nothing.
using StreamCreateFn = IOrvStream* (*)();
using StreamReleaseFn = void (*)(IOrvStream*);
CAMVANE_EXPORT void SetStreamsPlayThrough(StreamCreateFn create, StreamReleaseFn release);

// --- What is alive ---------------------------------------------------------------
CAMVANE_EXPORT bool SdkAlive();
// The search listeners registered with the live SDK's manager, in registration
// order; empty without an SDK object.
CAMVANE_EXPORT std::vector<IDiscoverResponser*> Responsers();
CAMVANE_EXPORT int DevicesAlive();
CAMVANE_EXPORT int StreamsAlive();

// --- The call log ------------------------------------------------------------------
// Every call into the fake, in arrival order. object: a device's MAC, "DeviceManager",
// "CameraSDK", or "stream1", "stream2"... in creation order. args: the input arguments
// as text, joined by ", " (bools true/false, a null text "(null)"); passwords are "***".
// The manager also logs "OnSearchFinished" once per search, after the listeners returned.
struct Call {
    std::string object;
    std::string op;
    std::string args;
    std::thread::id thread;
};
CAMVANE_EXPORT std::vector<Call> Calls();
// Calls of one operation, of any object when object is empty. An operation name the
// fake does not know throws std::invalid_argument (a typo would otherwise wait forever).
CAMVANE_EXPORT std::vector<Call> CallsOf(const std::string& op, const std::string& object = {});
CAMVANE_EXPORT size_t CountCalls(const std::string& op, const std::string& object = {});
CAMVANE_EXPORT bool WaitForCalls(const std::string& op, size_t count, std::chrono::milliseconds timeout,
                                 const std::string& object = {});
CAMVANE_EXPORT void ClearCalls();
// Waits until `count` threads that called UpgradeFirmwareUnlessStopped have
// ended since the log was last emptied: what they did after the upload is done.
CAMVANE_EXPORT bool WaitForUploadThreadsEnded(size_t count, std::chrono::milliseconds timeout);
// A test's own entry, in arrival order with the calls: "Wait" with the worker's
// name as object and the duration in milliseconds as args, for a recording clock;
// "Joined" with a worker's name, when a test's worker thread has been joined.
CAMVANE_EXPORT void LogTestEvent(const std::string& object, const std::string& op, const std::string& args);

// Back to an empty world: releases every latch, releases the SDK object if one
// lives (so no program object may still use it), removes the cameras, empties
// the log and clears every setting.
CAMVANE_EXPORT void Reset();

} // namespace fakesdk
