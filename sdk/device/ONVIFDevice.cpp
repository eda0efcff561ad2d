// Construction, cached state, login and the device-service reads around it.
#include "ONVIFDevice.h"

#include "OnvifDeviceClient.h"
#include "ServiceUrl.h"

#include <utility>
#include <vector>

using orv::device::DefaultDeviceServiceUrl;
using orv::device::ExtensionServiceUrl;
using orv::device::HostOfUrl;
using orv::device::OnDeviceHost;
using orv::device::PickServiceUrl;

// The record must be non-null; it seeds every field, including the device service URL chosen by
// PickServiceUrl from the discovered xaddrs, with the record's IP as the fallback argument.
ONVIFDevice::ONVIFDevice(const DiscoverDeviceInfo* record)
    : m_ip(record->ip),
      m_mac(record->mac),
      m_model(record->model),
      m_deviceServiceUrl(PickServiceUrl(record->xaddrs, record->ip)),
      m_supportsPubKey(record->supportsPubKey),
      m_ownModel(record->ownModel)
{
    // The cached network settings start with the discovered address, so GetNetworkSettings shows
    // one before any RefreshAll.
    m_network.ip = record->ip;
}

// Copies out under m_mutex so that a request can run without holding it; later changes to the
// cache do not reach a request already under way.
ONVIFDevice::Access ONVIFDevice::Snapshot()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return Access{m_userName,
                  m_password,
                  m_ip,
                  m_deviceServiceUrl,
                  m_services.deviceXAddr,
                  m_services.mediaXAddr,
                  m_services.extensionUrl};
}

bool ONVIFDevice::CanSend(const Access& access, const std::string& address, Account account)
{
    // With Account::Required, an empty user name or an empty password refuses the request before
    // any address is checked.
    if (account == Account::Required && (access.userName.empty() || access.password.empty()))
        return false;
    return !HostOfUrl(address).empty();
}

void ONVIFDevice::SetDeviceServiceUrl(std::string url)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The URL goes through PickServiceUrl together with the current IP, as in the constructor.
    m_deviceServiceUrl = PickServiceUrl(url, m_ip);
}

std::string ONVIFDevice::GetIP()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_ip;
}

std::string ONVIFDevice::GetFirmwareVersion()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_identity.firmwareVersion;
}

void ONVIFDevice::SetUserName(std::string user)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_userName = std::move(user);
}

void ONVIFDevice::SetPassword(std::string password)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_password = std::move(password);
}

void ONVIFDevice::GetUserName(std::string& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_userName;
}

void ONVIFDevice::GetPassword(std::string& out)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    out = m_password;
}

std::string ONVIFDevice::GetPort()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // The port is derived from the cached device service URL each time.
    return orv::device::PortOfServiceUrl(m_deviceServiceUrl);
}

int ONVIFDevice::QueryCapabilities(ServiceAddresses* out)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // An empty URL, such as after SetDeviceServiceUrl gave nothing usable, is replaced by the
        // default for the current IP before the snapshot is taken.
        if (m_deviceServiceUrl.empty())
            m_deviceServiceUrl = DefaultDeviceServiceUrl(m_ip);
    }
    return Ask<OnvifDeviceClient>(
        &Access::deviceServiceUrl,
        [&](OnvifDeviceClient& client, const char* at, const Access& access) {
            // rc is returned as is, but the addresses below are rewritten whatever it is.
            int rc = client.GetCapabilities(at, out);
            // Every later request carries the credentials: it goes to the
            // camera that answered, whatever host its answer names.
            for (std::string* xaddr : {&out->deviceXAddr, &out->eventsXAddr, &out->mediaXAddr, &out->ptzXAddr,
                                       &out->analyticsXAddr, &out->imagingXAddr})
                *xaddr = OnDeviceHost(*xaddr, access.ip);
            // The extension URL comes from the IP alone, not from the camera's answer.
            out->extensionUrl = ExtensionServiceUrl(access.ip);
            return rc;
        },
        Account::Required);
}

int ONVIFDevice::QueryHostname(size_t maxLength, std::string* name, bool* intact)
{
    // One byte more than a name may have: a name that fills it was too long.
    std::vector<char> buffer(maxLength + 2, '\0');
    bool whole = false;
    // The buffer is maxLength + 2 bytes. With maxLength 127 it holds 129, so a 128-character name
    // still fits with its NUL and is caught as too long below.
    int rc = Ask<OnvifDeviceClient>(
        &Access::deviceXAddr,
        [&](OnvifDeviceClient& client, const char* at) {
            int result = client.GetHostname(at, buffer.data(), buffer.size());
            whole = result == 0 && client.HostnameAsSent();
            return result;
        },
        Account::Required);
    // This is written even on failure, where it is false.
    if (intact)
        *intact = whole;
    // The text ends at the first NUL in the buffer.
    std::string text(buffer.data());
    // A name that is too long leaves *name untouched and never reports success: rc when the
    // request failed, else -1.
    if (text.size() > maxLength)
        return rc != 0 ? rc : -1;
    *name = std::move(text);
    return rc;
}

int ONVIFDevice::WriteHostname(const std::string& name)
{
    return Ask<OnvifDeviceClient>(
        &Access::deviceXAddr,
        [&](OnvifDeviceClient& client, const char* at) { return client.SetHostname(at, name.c_str()); },
        Account::Required);
}

int ONVIFDevice::QueryIdentity(DeviceIdentity* out)
{
    return Ask<OnvifDeviceClient>(
        &Access::deviceXAddr,
        [&](OnvifDeviceClient& client, const char* at) { return client.GetDeviceInformation(at, out); },
        Account::Required);
}

int ONVIFDevice::Login()
{
    OperationLock operation(m_operationMutex);
    // A second Login after a success sends nothing.
    if (m_loggedIn)
        return DEVICE_OK;

    ServiceAddresses services;
    // Addresses are cached only when the query succeeded, so later steps reach deviceXAddr from
    // this answer.
    if (QueryCapabilities(&services) != 0)
        return DEVICE_ERR_CAPABILITIES;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_services = services;
    }

    // The name is written back as it was read. One too long to read whole is
    // a failure; one that did not arrive as the camera holds it (cut at a NUL,
    // not UTF-8, or with white space that reading it as a token collapsed) is
    // left alone: writing it back would rename the camera.
    std::string name;
    bool intact = false;
    // An empty name counts as a failed read.
    if (QueryHostname(kLoginNameMax, &name, &intact) != 0 || name.empty())
        return DEVICE_ERR_GET_HOSTNAME;
    // A name that is not intact skips the write, and Login goes on.
    if (intact && WriteHostname(name) != 0)
        return DEVICE_ERR_SET_HOSTNAME;

    DeviceIdentity identity;
    if (QueryIdentity(&identity) != 0)
        return DEVICE_ERR_DEVICE_INFO;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_identity = identity;
    }
    // This is set only after every step succeeded; any failure leaves it false, so the next Login
    // repeats all steps.
    m_loggedIn = true;
    return DEVICE_OK;
}

int ONVIFDevice::LoginUnlessStopped(std::function<bool()> stopAsked)
{
    return UnlessStopped(std::move(stopAsked), [this] { return Login(); });
}

int ONVIFDevice::RefreshCapabilities()
{
    OperationLock operation(m_operationMutex);
    ServiceAddresses services;
    int rc = QueryCapabilities(&services);
    if (rc == 0) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_services = services;
    }
    return rc;
}

std::string ONVIFDevice::GetHostname()
{
    OperationLock operation(m_operationMutex);
    std::string name;
    // The result code is dropped: a failed read or a name over kHostnameMax gives an empty string.
    QueryHostname(kHostnameMax, &name);
    return name;
}

int ONVIFDevice::SetHostname(std::string name)
{
    OperationLock operation(m_operationMutex);
    if (WriteHostname(name) != 0)
        return DEVICE_ERR_SET_HOSTNAME;
    std::lock_guard<std::mutex> lock(m_mutex);
    // The cache changes only after the camera accepted the name.
    m_basicInfo.hostname = name;
    return DEVICE_OK;
}

std::string ONVIFDevice::RefreshFirmwareVersion()
{
    OperationLock operation(m_operationMutex);
    DeviceIdentity identity;
    // On failure the cached identity is kept and the caller gets an empty string.
    if (QueryIdentity(&identity) != 0)
        return {};
    std::lock_guard<std::mutex> lock(m_mutex);
    m_identity = identity;
    return identity.firmwareVersion;
}

int ONVIFDevice::RefreshAllUnlessStopped(std::function<bool()> stopAsked)
{
    return UnlessStopped(std::move(stopAsked), [this] { return RefreshAll(); });
}

int ONVIFDevice::RefreshAll()
{
    OperationLock operation(m_operationMutex);
    // A read that a stop kept from going out changes nothing.
    std::string name = GetHostname();
    // An empty name with a stop asked ends the refresh before anything is cached.
    if (name.empty() && StopAsked())
        return DEVICE_ERR_GET_VIDEO_FORMAT;
    // This reads the identity cached by Login or RefreshFirmwareVersion and sends no request.
    std::string firmware = GetFirmwareVersion();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_basicInfo.hostname = name;
        m_basicInfo.firmwareVersion = firmware;
    }

    int format = 0;
    // A failure here returns with the hostname and firmware already cached but the network left as
    // it was.
    if (int rc = GetVideoFormat(&format))
        return rc;
    DeviceNetworkSettings network;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Any other format value leaves the cached text unchanged.
        if (format == VIDEO_FORMAT_NTSC)
            m_basicInfo.videoFormat = "NTSC";
        else if (format == VIDEO_FORMAT_PAL)
            m_basicInfo.videoFormat = "PAL";
        network = m_network;
    }

    // The reads fill a copy, which then replaces the cache whole: fields a
    // failing read did not reach keep their old values.
    int rc = GetNetworkInfo(&network.dhcp, &network.ip, &network.mask, &network.gateway);
    // A failure without a stop goes on: the partly filled copy is still stored and its code
    // returned.
    if (rc != 0 && StopAsked())
        return rc;
    if (rc == 0)
        rc = GetDNS(&network.dnsFromDhcp, &network.dns1, &network.dns2);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_network = network;
    return rc;
}
