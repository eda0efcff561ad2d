// The fake device: construction, cached state, login and the reads around it.
#include "FakeDevice.h"

#include "FakeWorld.h"
#include "ServiceUrl.h"

using orv::device::DefaultDeviceServiceUrl;
using orv::device::PickServiceUrl;
using orv::device::PortOfServiceUrl;

namespace fakesdk {
namespace {

// What a camera's SOAP stack reports for a refused request (gSOAP's SOAP_FAULT):
// RefreshCapabilities passes such raw codes on.
constexpr int kRefused = 12;

} // namespace

// The IP, model and own-model flag are cached once here; later changes to the camera's state reach
// the device only through the reads that copy them.
FakeDevice::FakeDevice(Camera& camera)
    : m_camera(camera),
      m_mac(camera.Mac()),
      m_model(camera.State().model),
      m_ownModel(camera.State().ownModel)
{
    CameraSpec spec = camera.State();
    m_ip = spec.network.ip;
    m_network.ip = spec.network.ip;
    m_deviceServiceUrl = PickServiceUrl(spec.xaddrs, spec.network.ip);
    // Each constructed device is counted and the destructor uncounts it, so the world can tell how
    // many devices are alive.
    detail::CountDevice(+1);
}

FakeDevice::~FakeDevice() { detail::CountDevice(-1); }

// Every public call goes through here: it is logged first, then it may block on the camera's hold
// and sleep its delay, and it returns the scripted code, 0 unless one was set.
int FakeDevice::Enter(Op op, std::string args)
{
    detail::Log(m_mac, OpName(op), std::move(args));
    return m_camera.Pass(op);
}

// Credentials are copied under the device mutex and checked against the camera after it is
// released, so the two mutexes are never held together; before a capabilities request has passed
// it is always false.
bool FakeDevice::CanAsk()
{
    std::string user, password;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (!m_hasServices)
            return false;
        user = m_userName;
        password = m_password;
    }
    return !user.empty() && !password.empty() && m_camera.Accepts(user, password);
}

int FakeDevice::AskCapabilities(int scripted)
{
    std::string user, password;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A missing service address is filled from the cached IP even when the request then fails.
        if (m_deviceServiceUrl.empty())
            m_deviceServiceUrl = DefaultDeviceServiceUrl(m_ip);
        user = m_userName;
        password = m_password;
    }
    // Missing credentials give -1 before any scripted code is looked at, so a scripted refusal
    // only shows once both are set.
    if (user.empty() || password.empty())
        return -1;
    if (scripted != 0)
        return scripted;
    if (!m_camera.Accepts(user, password))
        return kRefused;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Only this success sets m_hasServices, which every later CanAsk needs.
    m_hasServices = true;
    return 0;
}

int FakeDevice::Login() { return LoginUnlessStopped({}); }

int FakeDevice::LoginUnlessStopped(std::function<bool()> stopAsked)
{
    // The logged Login, with its latch and delay, stands for the capabilities
    // request; as on the real device a stop is then asked before each later
    // request, and the name's write-back is logged as WriteBackHostname.
    int scripted = Enter(Op::Login);
    // A device already logged in still logs the call and waits out its latch, then succeeds
    // without asking again.
    if (m_loggedIn)
        return DEVICE_OK;
    const auto stopped = [&stopAsked] { return stopAsked && stopAsked(); };
    // The first step fails on a scripted 1; any other scripted code fails a later step.
    if (AskCapabilities(scripted == DEVICE_ERR_CAPABILITIES ? scripted : 0) != 0)
        return DEVICE_ERR_CAPABILITIES;
    // Each stop check reports the error of the step it comes before.
    if (stopped())
        return DEVICE_ERR_GET_HOSTNAME;
    // Reached only after capabilities passed, so m_hasServices stays set although the login fails
    // with the scripted code.
    if (scripted != 0)
        return scripted;
    CameraSpec spec = m_camera.State();
    if (spec.hostname.empty())
        return DEVICE_ERR_GET_HOSTNAME;
    if (stopped())
        return DEVICE_ERR_SET_HOSTNAME;
    // The write-back is only logged; the camera's hostname is left as it was.
    detail::Log(m_mac, "WriteBackHostname", spec.hostname);
    if (stopped())
        return DEVICE_ERR_DEVICE_INFO;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_identityFirmware = spec.firmwareVersion;
    }
    // Set only after every step passed, so any failure leaves the device logged out and a later
    // Login tries again.
    m_loggedIn = true;
    return DEVICE_OK;
}

// A scripted code is handed on raw unless credentials are missing, when -1 wins; 0 runs the real
// check, which may give the refusal code 12.
int FakeDevice::RefreshCapabilities() { return AskCapabilities(Enter(Op::RefreshCapabilities)); }

void FakeDevice::SetDeviceServiceUrl(std::string url)
{
    Enter(Op::SetDeviceServiceUrl, url);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The given address is run through PickServiceUrl with the cached IP, like the address picked
    // at construction.
    m_deviceServiceUrl = PickServiceUrl(url, m_ip);
}

bool FakeDevice::IsLoggedIn()
{
    Enter(Op::IsLoggedIn);
    return m_loggedIn;
}

std::string FakeDevice::GetIP()
{
    Enter(Op::GetIP);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ip;
}

std::string FakeDevice::GetMAC()
{
    Enter(Op::GetMAC);
    return m_mac;
}

std::string FakeDevice::GetModel()
{
    Enter(Op::GetModel);
    return m_model;
}

std::string FakeDevice::GetFirmwareVersion()
{
    Enter(Op::GetFirmwareVersion);
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identityFirmware;
}

std::string FakeDevice::RefreshFirmwareVersion()
{
    int scripted = Enter(Op::RefreshFirmwareVersion);
    // A scripted failure or a request that cannot be made returns an empty string and keeps the
    // cached firmware.
    if (scripted != 0 || !CanAsk())
        return {};
    std::string version = m_camera.State().firmwareVersion;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identityFirmware = version;
    return version;
}

std::string FakeDevice::ReadHostname(int scripted)
{
    // Shared by GetHostname and RefreshAll; any failure is an empty name, with no error code.
    if (scripted != 0 || !CanAsk())
        return {};
    return m_camera.State().hostname;
}

std::string FakeDevice::GetHostname() { return ReadHostname(Enter(Op::GetHostname)); }

std::string FakeDevice::GetPort()
{
    Enter(Op::GetPort);
    std::lock_guard<std::mutex> lock(m_mutex);
    // The port comes from the cached service address, not from the camera.
    return PortOfServiceUrl(m_deviceServiceUrl);
}

int FakeDevice::SetHostname(std::string name)
{
    int scripted = Enter(Op::SetHostname, name);
    if (scripted != 0)
        return scripted;
    if (!CanAsk())
        return DEVICE_ERR_SET_HOSTNAME;
    // The camera changes first, then the cached basic info, so both agree after a success.
    m_camera.Change([&](CameraSpec& spec) { spec.hostname = name; });
    std::lock_guard<std::mutex> lock(m_mutex);
    m_basicInfo.hostname = name;
    return DEVICE_OK;
}

void FakeDevice::SetUserName(std::string user)
{
    Enter(Op::SetUserName, user);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userName = std::move(user);
}

void FakeDevice::SetPassword(std::string password)
{
    // The password itself is never logged.
    Enter(Op::SetPassword, "***");
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = std::move(password);
}

void FakeDevice::GetUserName(std::string& out)
{
    Enter(Op::GetUserName);
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_userName;
}

void FakeDevice::GetPassword(std::string& out)
{
    Enter(Op::GetPassword);
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_password;
}

int FakeDevice::RefreshAll() { return RefreshAllUnlessStopped({}); }

int FakeDevice::RefreshAllUnlessStopped(std::function<bool()> stopAsked)
{
    // As on the real device a stop is asked before each request: before the
    // name's, which the logged RefreshAll with its latch and delay stands for,
    // and before each later read, logged as RefreshRead with the read's name.
    // A read not made changes nothing.
    const auto stopped = [&stopAsked] { return stopAsked && stopAsked(); };
    // Each later read asks for a stop first and, if none, logs its RefreshRead step; false means
    // the read was not made.
    const auto read = [this, &stopped](Op op) {
        if (stopped())
            return false;
        detail::Log(m_mac, "RefreshRead", OpName(op));
        return true;
    };
    // A stop asked before anything is sent returns at once without logging RefreshAll.
    if (stopped())
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    if (int scripted = Enter(Op::RefreshAll))
        return scripted;
    // The same steps as the real device, each with its own scripted result.
    std::string name = ReadHostname(m_camera.ScriptedResult(Op::GetHostname));
    DeviceNetworkSettings network;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // The name is stored even when empty, so a failed name read clears the cached hostname.
        m_basicInfo.hostname = name;
        m_basicInfo.firmwareVersion = m_identityFirmware;
    }
    int format = 0;
    if (!read(Op::GetVideoFormat))
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    if (int rc = ReadVideoFormat(m_camera.ScriptedResult(Op::GetVideoFormat), &format))
        return rc;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Only PAL or NTSC change the cached text; format stays 0 when the camera reports neither,
        // and the old text is kept.
        if (format == VIDEO_FORMAT_PAL || format == VIDEO_FORMAT_NTSC)
            m_basicInfo.videoFormat = format == VIDEO_FORMAT_PAL ? "PAL" : "NTSC";
        // The reads fill a copy, so the cached settings are never half-written while the mutex is
        // free.
        network = m_network;
    }
    if (!read(Op::GetNetworkInfo))
        return DEVICE_ERR_GET_NETWORK;
    int rc = ReadNetwork(m_camera.ScriptedResult(Op::GetNetworkInfo), &network.dhcp, &network.ip, &network.mask,
                         &network.gateway);
    // DNS is read only after the network read succeeded; a stop before it gives
    // DEVICE_ERR_GET_DNS.
    if (rc == 0)
        rc = read(Op::GetDNS)
                 ? ReadDns(m_camera.ScriptedResult(Op::GetDNS), &network.dnsFromDhcp, &network.dns1, &network.dns2)
                 : DEVICE_ERR_GET_DNS;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The copy is written back whatever rc is, so what the reads put into it before a failure is
    // kept.
    m_network = network;
    return rc;
}

DeviceBasicInfo* FakeDevice::GetBasicInfo()
{
    Enter(Op::GetBasicInfo);
    // Returns the cached record itself, which stays valid only while this device lives.
    return &m_basicInfo;
}

DeviceNetworkSettings* FakeDevice::GetNetworkSettings()
{
    Enter(Op::GetNetworkSettings);
    return &m_network;
}

void FakeDevice::SetMulticastMode(bool on)
{
    Enter(Op::SetMulticastMode, detail::Text(on));
    m_multicastMode = on;
}

bool FakeDevice::GetMulticastMode()
{
    Enter(Op::GetMulticastMode);
    return m_multicastMode;
}

void FakeDevice::SetConnectState(int state)
{
    Enter(Op::SetConnectState, std::to_string(state));
    m_connectState = state;
}

int FakeDevice::GetConnectState()
{
    Enter(Op::GetConnectState);
    return m_connectState;
}

bool FakeDevice::IsChanged()
{
    Enter(Op::IsChanged);
    return m_changed;
}

void FakeDevice::SetChanged(bool changed)
{
    Enter(Op::SetChanged, detail::Text(changed));
    m_changed = changed;
}

bool FakeDevice::IsOwnModel()
{
    Enter(Op::IsOwnModel);
    return m_ownModel;
}

bool FakeDevice::IsDiffSegment()
{
    Enter(Op::IsDiffSegment);
    return m_multicastMode;
}

} // namespace fakesdk
