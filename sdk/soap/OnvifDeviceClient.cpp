/*
 * Client for the ONVIF device service. Each method points the generated SOAP proxy at the endpoint
 * with PrepareDefault, makes one call and passes the result through Checked. It then copies the
 * answer into the SDK's own records and returns 0, that result, or a small negative code when the
 * answer lacks what is needed. Address changes follow one path: SetStaticAddress and SwitchToDhcp
 * read the interface list and pick the camera's interface with CameraInterface. SetStaticAddress
 * may then set the gateway, the new settings go out with SetNetworkInterfaces, and a reboot is
 * requested when the camera asks for one. Text placed in requests goes through RequestText with
 * the proxy.
 */
#include "OnvifDeviceClient.h"

#include "CameraInterface.h"
#include "RequestText.h"
#include "soapDeviceBindingProxy.h"

#include "SubnetMask.h"

using orv::soap::RequestText;

namespace {

// Null text and empty text both count as absent.
bool Present(const char* text) { return text && *text; }

// An empty string stays an empty string; only a null pointer becomes nullopt.
std::optional<std::string> Text(const char* text) { return text ? std::optional<std::string>(text) : std::nullopt; }

PrefixedIPv4 ReadAddress(const tt__PrefixedIPv4Address* address)
{
    return address ? PrefixedIPv4{Text(address->Address), address->PrefixLength} : PrefixedIPv4{};
}

// A null entry yields a default record. MTU and IPv4 settings stay unset when the answer leaves
// them out. tokenAsSent is taken from the same context that parsed the answer.
NetworkInterfaceRecord ReadInterface(struct soap* ctx, const tt__NetworkInterface* nic)
{
    NetworkInterfaceRecord out;
    if (!nic)
        return out;
    out.token = Text(nic->token);
    out.tokenAsSent = orv::soap::TextAsSent(ctx, nic->token);
    out.enabled = nic->Enabled;
    if (nic->Info && nic->Info->MTU)
        out.mtu = *nic->Info->MTU;
    if (nic->IPv4 && nic->IPv4->Config) {
        const tt__IPv4Configuration& config = *nic->IPv4->Config;
        IPv4Settings ipv4;
        ipv4.dhcp = config.DHCP;
        if (config.FromDHCP)
            ipv4.fromDhcp = ReadAddress(config.FromDHCP);
        if (config.LinkLocal)
            ipv4.linkLocal = ReadAddress(config.LinkLocal);
        // The null check on Manual guards against a count that arrives without an array.
        for (int i = 0; config.Manual && i < config.__sizeManual; ++i)
            ipv4.manual.push_back(ReadAddress(config.Manual[i]));
        out.ipv4 = ipv4;
    }
    return out;
}

// A null entry, or one with no IPv4 address, becomes an empty string, so the list keeps one place
// for each answered entry.
std::vector<std::string> ReadServers(tt__IPAddress* const* entries, int count)
{
    std::vector<std::string> out;
    for (int i = 0; entries && i < count; ++i)
        out.push_back(entries[i] && entries[i]->IPv4Address ? entries[i]->IPv4Address : "");
    return out;
}

} // namespace

OnvifDeviceClient::OnvifDeviceClient() = default;
OnvifDeviceClient::~OnvifDeviceClient() = default;

// Device, Media and Imaging addresses are required and are checked in that order, giving -3, -4
// and -5 when missing; addresses filled before the failing check stay in out. Events, PTZ and
// Analytics are optional, and their fields are left untouched when missing.
int OnvifDeviceClient::GetCapabilities(const char* endpoint, ServiceAddresses* out)
{
    PrepareDefault(endpoint);
    _tds__GetCapabilities request;
    _tds__GetCapabilitiesResponse response;
    int rc = Checked(m_proxy->GetCapabilities(&request, response));
    if (rc != SOAP_OK)
        return rc;
    const tt__Capabilities* caps = response.Capabilities;
    if (!caps)
        return -2;
    if (!caps->Device || !Present(caps->Device->XAddr))
        return -3;
    out->deviceXAddr = caps->Device->XAddr;
    if (!caps->Media || !Present(caps->Media->XAddr))
        return -4;
    out->mediaXAddr = caps->Media->XAddr;
    if (!caps->Imaging || !Present(caps->Imaging->XAddr))
        return -5;
    out->imagingXAddr = caps->Imaging->XAddr;
    if (caps->Events && Present(caps->Events->XAddr))
        out->eventsXAddr = caps->Events->XAddr;
    if (caps->PTZ && Present(caps->PTZ->XAddr))
        out->ptzXAddr = caps->PTZ->XAddr;
    if (caps->Analytics && Present(caps->Analytics->XAddr))
        out->analyticsXAddr = caps->Analytics->XAddr;
    return 0;
}

int OnvifDeviceClient::GetDeviceInformation(const char* endpoint, DeviceIdentity* out)
{
    PrepareDefault(endpoint);
    _tds__GetDeviceInformation request;
    _tds__GetDeviceInformationResponse response;
    int rc = Checked(m_proxy->GetDeviceInformation(&request, response));
    if (rc != SOAP_OK)
        return rc;
    // Each field the camera leaves out keeps whatever out held before.
    if (response.Model)
        out->model = response.Model;
    if (response.FirmwareVersion)
        out->firmwareVersion = response.FirmwareVersion;
    if (response.Manufacturer)
        out->manufacturer = response.Manufacturer;
    if (response.SerialNumber)
        out->serialNumber = response.SerialNumber;
    if (response.HardwareId)
        out->hardwareId = response.HardwareId;
    return 0;
}

int OnvifDeviceClient::GetHostname(const char* endpoint, char* buffer, size_t bufferSize)
{
    PrepareDefault(endpoint);
    _tds__GetHostname request;
    _tds__GetHostnameResponse response;
    int rc = Checked(m_proxy->GetHostname(&request, response));
    // The flag is cleared before the answer is read, so a failed call or an answer without a name
    // leaves HostnameAsSent false. The buffer is written whenever a name came back, even if rc
    // reports an error.
    m_hostnameAsSent = false;
    if (response.HostnameInformation && response.HostnameInformation->Name) {
        const char* sent = response.HostnameInformation->Name;
        const std::string name = orv::soap::CollapseWhiteSpace(sent);
        orv::soap::CopyBounded(buffer, bufferSize, name.c_str());
        m_hostnameAsSent = orv::soap::TokenAsSent(m_proxy, sent);
    }
    return rc;
}

bool OnvifDeviceClient::HostnameAsSent() const { return m_hostnameAsSent; }

int OnvifDeviceClient::SetHostname(const char* endpoint, const char* name)
{
    PrepareDefault(endpoint);
    _tds__SetHostname request;
    request.Name = RequestText(m_proxy, name);
    _tds__SetHostnameResponse response;
    return Checked(m_proxy->SetHostname(&request, response));
}

int OnvifDeviceClient::GetNetworkInterfaces(const char* endpoint, std::vector<NetworkInterfaceRecord>* interfaces)
{
    PrepareDefault(endpoint);
    _tds__GetNetworkInterfaces request;
    _tds__GetNetworkInterfacesResponse response;
    int rc = Checked(m_proxy->GetNetworkInterfaces(&request, response));
    if (rc != SOAP_OK)
        return rc;
    // The list is cleared only after a successful call, so a failure leaves the caller's list as
    // it was.
    interfaces->clear();
    for (int i = 0; response.NetworkInterfaces && i < response.__sizeNetworkInterfaces; ++i)
        interfaces->push_back(ReadInterface(m_proxy, response.NetworkInterfaces[i]));
    return 0;
}

// Any failure of the fetch becomes -2, and the SOAP result is not passed on. -3 means an empty
// list, -4 an interface without a token, and -6 a token whose text was not kept as sent. nic is
// written only on success.
int OnvifDeviceClient::ReadCameraInterface(const char* endpoint, const std::string& cameraIp,
                                           NetworkInterfaceRecord* nic)
{
    std::vector<NetworkInterfaceRecord> interfaces;
    if (GetNetworkInterfaces(endpoint, &interfaces) != SOAP_OK)
        return -2;
    const NetworkInterfaceRecord* chosen = CameraInterface(interfaces, cameraIp);
    if (!chosen)
        return -3;
    if (!chosen->token)
        return -4;
    if (!chosen->tokenAsSent)
        return -6;
    *nic = *chosen;
    return 0;
}

int OnvifDeviceClient::SendInterfaceChange(const char* endpoint, const std::string& token,
                                           const InterfaceChange& change, bool* rebootNeeded)
{
    // The request points at the locals declared here, which stay alive until the call returns. The
    // interface and its IPv4 settings are always sent enabled. The MTU goes only when the change
    // carries one, and a manual address only when one is given, as a single entry.
    bool enabled = true;
    bool dhcp = change.dhcp;
    int mtu = change.mtu.value_or(0);
    tt__PrefixedIPv4Address address;
    tt__PrefixedIPv4Address* manual[] = {&address};
    tt__IPv4NetworkInterfaceSetConfiguration ipv4;
    ipv4.Enabled = &enabled;
    ipv4.DHCP = &dhcp;
    if (change.address) {
        address.Address = RequestText(m_proxy, *change.address);
        address.PrefixLength = change.prefixLength;
        ipv4.__sizeManual = 1;
        ipv4.Manual = manual;
    }
    tt__NetworkInterfaceSetConfiguration config;
    config.Enabled = &enabled;
    if (change.mtu)
        config.MTU = &mtu;
    config.IPv4 = &ipv4;

    PrepareDefault(endpoint);
    _tds__SetNetworkInterfaces request;
    request.InterfaceToken = RequestText(m_proxy, token);
    request.NetworkInterface = &config;
    _tds__SetNetworkInterfacesResponse response;
    int rc = Checked(m_proxy->SetNetworkInterfaces(&request, response));
    if (rc != SOAP_OK)
        return rc;
    if (rebootNeeded)
        *rebootNeeded = response.RebootNeeded;
    // When the camera asks for a reboot, the reboot is requested at once and its result is
    // ignored; the function still returns 0.
    if (response.RebootNeeded)
        SystemReboot(endpoint); // the camera restarts either way; its answer does not matter
    return 0;
}

int OnvifDeviceClient::SetStaticAddress(const char* endpoint, const std::string& cameraIp, bool dhcp, std::string ip,
                                        std::string mask, std::string gateway, bool* rebootNeeded)
{
    // A mask that is not one would reach the camera as some prefix length and
    // cut it off its subnet: refused before anything is sent. Under DHCP the
    // camera ignores the manual address, which is then left out instead.
    const std::optional<int> prefix = ContiguousMaskPrefix(mask);
    if (!prefix && !dhcp)
        return -5;
    NetworkInterfaceRecord nic;
    if (int rc = ReadCameraInterface(endpoint, cameraIp, &nic))
        return rc;

    if (!dhcp && gateway != "0.0.0.0") {
        if (int rc = SetNetworkDefaultGateway(endpoint, gateway.c_str()))
            return rc;
    }

    InterfaceChange change;
    change.dhcp = dhcp;
    change.mtu = nic.mtu;
    if (prefix) {
        change.address = ip; // sent also when DHCP is asked for
        change.prefixLength = *prefix;
    }
    // nic.token is present here, because ReadCameraInterface returns -4 otherwise.
    return SendInterfaceChange(endpoint, *nic.token, change, rebootNeeded);
}

int OnvifDeviceClient::SwitchToDhcp(const char* endpoint, const std::string& cameraIp, bool* rebootNeeded)
{
    NetworkInterfaceRecord nic;
    if (int rc = ReadCameraInterface(endpoint, cameraIp, &nic))
        return rc;
    // When the interface already reports DHCP, nothing is sent, 0 is returned and *rebootNeeded is
    // left as it was.
    if (nic.ipv4 && nic.ipv4->dhcp)
        return 0;
    return SendInterfaceChange(endpoint, *nic.token, InterfaceChange{}, rebootNeeded);
}

int OnvifDeviceClient::GetNetworkDefaultGateway(const char* endpoint, std::string* gateway)
{
    PrepareDefault(endpoint);
    _tds__GetNetworkDefaultGateway request;
    _tds__GetNetworkDefaultGatewayResponse response;
    int rc = Checked(m_proxy->GetNetworkDefaultGateway(&request, response));
    if (rc != SOAP_OK)
        return rc;
    const tt__NetworkGateway* gw = response.NetworkGateway;
    // Only the first IPv4 gateway is read. An answer with none, or with an empty first entry,
    // gives -2.
    if (!gw || gw->__sizeIPv4Address <= 0 || !gw->IPv4Address || !Present(gw->IPv4Address[0]))
        return -2;
    *gateway = gw->IPv4Address[0];
    return 0;
}

int OnvifDeviceClient::SetNetworkDefaultGateway(const char* endpoint, const char* gateway)
{
    PrepareDefault(endpoint);
    char* addresses[] = {RequestText(m_proxy, gateway)};
    _tds__SetNetworkDefaultGateway request;
    request.__sizeIPv4Address = 1;
    request.IPv4Address = addresses;
    _tds__SetNetworkDefaultGatewayResponse response;
    return Checked(m_proxy->SetNetworkDefaultGateway(&request, response));
}

int OnvifDeviceClient::GetDNS(const char* endpoint, std::optional<DnsInformation>* out)
{
    PrepareDefault(endpoint);
    _tds__GetDNS request;
    _tds__GetDNSResponse response;
    int rc = Checked(m_proxy->GetDNS(&request, response));
    if (rc != SOAP_OK)
        return rc;
    // out is emptied only after a successful call, so an answer without DNS information leaves it
    // empty rather than holding old values.
    out->reset();
    if (const tt__DNSInformation* info = response.DNSInformation) {
        DnsInformation dns;
        dns.fromDhcp = info->FromDHCP;
        dns.fromDhcpServers = ReadServers(info->DNSFromDHCP, info->__sizeDNSFromDHCP);
        dns.manualServers = ReadServers(info->DNSManual, info->__sizeDNSManual);
        // The flag starts true and is combined with each domain's check, so an empty domain list
        // counts as sent as-is.
        dns.searchDomainsAsSent = true;
        for (int i = 0; info->SearchDomain && i < info->__sizeSearchDomain; ++i) {
            const char* domain = info->SearchDomain[i];
            dns.searchDomains.push_back(domain ? domain : "");
            dns.searchDomainsAsSent = dns.searchDomainsAsSent && orv::soap::TokenAsSent(m_proxy, domain);
        }
        *out = dns;
    }
    return 0;
}

int OnvifDeviceClient::SetDNS(const char* endpoint, bool fromDhcp, const std::vector<std::string>& manualServers,
                              const std::vector<std::string>& searchDomains)
{
    std::vector<char*> domains;
    for (const std::string& domain : searchDomains)
        domains.push_back(RequestText(m_proxy, domain));
    // servers is sized once, before any element's address is taken, so the pointers kept in
    // entries stay valid. All three vectors outlive the call. An empty list goes out as a null
    // array with size 0.
    std::vector<tt__IPAddress> servers(manualServers.size());
    std::vector<tt__IPAddress*> entries;
    for (size_t i = 0; i < servers.size(); ++i) {
        servers[i].Type = tt__IPType__IPv4;
        servers[i].IPv4Address = RequestText(m_proxy, manualServers[i]);
        entries.push_back(&servers[i]);
    }
    PrepareDefault(endpoint);
    _tds__SetDNS request;
    request.FromDHCP = fromDhcp;
    request.__sizeSearchDomain = static_cast<int>(domains.size());
    request.SearchDomain = domains.empty() ? nullptr : domains.data();
    request.__sizeDNSManual = static_cast<int>(entries.size());
    request.DNSManual = entries.empty() ? nullptr : entries.data();
    _tds__SetDNSResponse response;
    return Checked(m_proxy->SetDNS(&request, response));
}

int OnvifDeviceClient::SetNTP(const char* endpoint, bool fromDhcp, const char* server)
{
    PrepareDefault(endpoint);
    tt__NetworkHost host;
    host.Type = tt__NetworkHostType__IPv4;
    host.IPv4Address = RequestText(m_proxy, server);
    tt__NetworkHost* hosts[] = {&host};
    _tds__SetNTP request;
    request.FromDHCP = fromDhcp;
    // The host entry is always filled but is attached only when fromDhcp is false, so under DHCP
    // no manual server is sent.
    if (!fromDhcp) {
        request.__sizeNTPManual = 1;
        request.NTPManual = hosts;
    }
    _tds__SetNTPResponse response;
    return Checked(m_proxy->SetNTP(&request, response));
}

int OnvifDeviceClient::SetSystemDateAndTime(const char* endpoint, const DateTimeSettings& settings)
{
    tt__TimeZone zone;
    zone.TZ = RequestText(m_proxy, settings.timeZone);
    tt__Time time;
    tt__Date date;
    tt__DateTime utc;
    utc.Time = &time;
    utc.Date = &date;
    _tds__SetSystemDateAndTime request;
    request.DateTimeType = settings.ntp ? tt__SetDateTimeType__NTP : tt__SetDateTimeType__Manual;
    request.DaylightSavings = settings.daylightSavings;
    request.TimeZone = &zone;
    // Date and time are attached only when settings.utc is given. The request type is NTP when
    // settings.ntp is set, else Manual.
    if (settings.utc) {
        date.Year = settings.utc->year;
        date.Month = settings.utc->month;
        date.Day = settings.utc->day;
        time.Hour = settings.utc->hour;
        time.Minute = settings.utc->minute;
        time.Second = settings.utc->second;
        request.UTCDateTime = &utc;
    }
    PrepareDefault(endpoint);
    _tds__SetSystemDateAndTimeResponse response;
    return Checked(m_proxy->SetSystemDateAndTime(&request, response));
}

int OnvifDeviceClient::SystemReboot(const char* endpoint)
{
    PrepareDefault(endpoint);
    _tds__SystemReboot request;
    _tds__SystemRebootResponse response;
    return Checked(m_proxy->SystemReboot(&request, response));
}

int OnvifDeviceClient::StartFirmwareUpgrade(const char* endpoint, std::string* uploadUri, int64_t* uploadDelayMs)
{
    PrepareDefault(endpoint);
    _tds__StartFirmwareUpgrade request;
    _tds__StartFirmwareUpgradeResponse response;
    int rc = Checked(m_proxy->StartFirmwareUpgrade(&request, response));
    if (rc != SOAP_OK)
        return rc;
    // A missing or empty upload URI gives -1 and leaves both outputs untouched. Otherwise the
    // delay is passed on as the camera gave it.
    if (!Present(response.UploadUri))
        return -1;
    *uploadUri = response.UploadUri;
    *uploadDelayMs = response.UploadDelay;
    return 0;
}
