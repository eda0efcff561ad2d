#pragma once

#include <atomic>
#include <mutex>
#include <functional>
#include <string>

#include "FakeSdk.h"
#include "IDevice.h"

namespace fakesdk {

// The SDK's device object for one camera of the fake network. It keeps the
// same cached state as the real device and changes it on the same successes;
// requests go to its Camera, which answers from its state and its scripts.
// Every call is logged first, then passes the camera's latch and delay.
class FakeDevice final : public IDevice {
public:
    explicit FakeDevice(Camera& camera);
    ~FakeDevice();
    FakeDevice(const FakeDevice&) = delete;
    FakeDevice& operator=(const FakeDevice&) = delete;

    int Login() override;
    int LoginUnlessStopped(std::function<bool()> stopAsked) override;
    void SetDeviceServiceUrl(std::string url) override;
    bool IsLoggedIn() override;
    std::string GetIP() override;
    std::string GetMAC() override;
    std::string GetModel() override;
    std::string GetFirmwareVersion() override;
    std::string RefreshFirmwareVersion() override;
    std::string GetHostname() override;
    std::string GetPort() override;
    int SetHostname(std::string name) override;
    void SetUserName(std::string user) override;
    void SetPassword(std::string password) override;
    void GetUserName(std::string& out) override;
    void GetPassword(std::string& out) override;
    int UpgradeFirmware(std::wstring path) override;
    int UpgradeFirmwareUnlessStopped(std::wstring path, std::function<bool()> stopAsked,
                                     std::function<void(bool going)> sending) override;
    int GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway) override;
    int SetNetwork(const std::string& localIp, bool dhcp, std::string ip, std::string mask, std::string gateway,
                   bool* rebootNeeded) override;
    int GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2) override;
    int SetDNS(bool fromDhcp, std::string dns1, std::string dns2) override;
    int GetStreamUri(int subStream, std::string* uri) override;
    int SetVideoFormat(int format) override;
    int GetVideoFormat(int* format) override;
    int SetTimeSettings(std::string timeZone, int dateTimeType, bool daylightSavings) override;
    int SetNTP(bool fromDhcp, const char* server) override;
    int EnableDHCP(bool dhcp, const std::string& localIp) override;
    int RefreshAll() override;
    int RefreshAllUnlessStopped(std::function<bool()> stopAsked) override;
    DeviceBasicInfo* GetBasicInfo() override;
    DeviceNetworkSettings* GetNetworkSettings() override;
    void SetMulticastMode(bool on) override;
    bool GetMulticastMode() override;
    void SetConnectState(int state) override;
    int GetConnectState() override;
    bool IsChanged() override;
    void SetChanged(bool changed) override;
    int RefreshCapabilities() override;
    bool IsOwnModel() override;
    bool IsDiffSegment() override;

private:
    // Logs the call, waits out the camera's latch and delay; the scripted result.
    int Enter(Op op, std::string args = {});
    // A request to the camera's services can be made and is accepted: the
    // credentials are set and right, and a capabilities request has passed.
    bool CanAsk();
    // The capabilities step: 0, -1 without credentials, or a refusal.
    int AskCapabilities(int scripted);
    // The multicast road takes the maker's defaults for missing credentials.
    void TakeDefaultCredentials();
    // Whether SetNetwork or EnableDHCP may go on (0), else its result: the
    // multicast road needs no login, the ONVIF road a login and an accepted request.
    int MayChangeNetwork(bool multicast, int scripted, int failure);
    void RecordNetworkChange(bool dhcp, const std::string& ip, const std::string& mask, const std::string& gateway);

    // The reads that RefreshAll also makes (logged as its RefreshRead steps).
    std::string ReadHostname(int scripted);
    int ReadVideoFormat(int scripted, int* format);
    int ReadNetwork(int scripted, bool* dhcp, std::string* ip, std::string* mask, std::string* gateway);
    int ReadDns(int scripted, bool* fromDhcp, std::string* dns1, std::string* dns2);

    Camera& m_camera;
    const std::string m_mac;
    const std::string m_model;
    const bool m_ownModel;
    std::atomic<bool> m_loggedIn{false};
    std::atomic<bool> m_multicastMode{false};
    std::atomic<bool> m_changed{false};
    std::atomic<int> m_connectState{CONNECT_STATE_NONE};

    std::mutex m_mutex; // guards the texts and records below
    std::string m_userName;
    std::string m_password;
    std::string m_ip;
    std::string m_deviceServiceUrl;
    bool m_hasServices = false; // the service addresses of a passed capabilities request
    std::string m_identityFirmware;
    DeviceNetworkSettings m_network;
    DeviceBasicInfo m_basicInfo;
};

} // namespace fakesdk
