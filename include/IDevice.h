#pragma once

#include <functional>
#include <string>
#include <utility>

// Results of IDevice operations: 0 for success, otherwise the step that failed.
enum DeviceResult : int {
    DEVICE_OK = 0,
    DEVICE_ERR_CAPABILITIES = 1,
    DEVICE_ERR_GET_HOSTNAME = 2,
    DEVICE_ERR_SET_HOSTNAME = 3,
    DEVICE_ERR_DEVICE_INFO = 4,
    DEVICE_ERR_NO_PROFILE = 5,
    DEVICE_ERR_NO_SUB_PROFILE = 6,
    DEVICE_ERR_SET_NTP = 7,
    // 8 is not used.
    DEVICE_ERR_SET_NETWORK = 9,
    DEVICE_ERR_NOT_LOGGED_IN = 10,
    DEVICE_ERR_GET_NETWORK = 11,
    DEVICE_ERR_GET_DNS = 12,
    DEVICE_ERR_SET_DNS = 13,
    DEVICE_ERR_GET_VIDEO_FORMAT = 14,
    DEVICE_ERR_SET_VIDEO_FORMAT = 15,
    DEVICE_ERR_SET_TIME = 16,
    DEVICE_ERR_ENABLE_DHCP = 17,
    DEVICE_ERR_UPLOAD_URI = 18,
    DEVICE_ERR_UPLOAD_FILE = 19,
};

// Kept for the program's tables; the SDK only stores it.
enum ConnectState : int {
    CONNECT_STATE_NONE = 0,
    CONNECT_STATE_CONNECTED = 1,
    CONNECT_STATE_FAILED = 2,
    CONNECT_STATE_DIFF_SEGMENT = 3,
};

enum VideoFormat : int {
    VIDEO_FORMAT_PAL = 1,
    VIDEO_FORMAT_NTSC = 2,
};

// Cached name, firmware and video standard of one device.
struct DeviceBasicInfo {
    std::string hostname;
    std::string firmwareVersion;
    std::string videoFormat; // "PAL", "NTSC" or empty
};

// Cached network settings of one device (dotted IPv4 texts).
struct DeviceNetworkSettings {
    bool dhcp = false;
    bool dnsFromDhcp = false;
    std::string ip;
    std::string mask;
    std::string gateway;
    std::string dns1; // preferred
    std::string dns2; // alternate
};

// One camera found by a search, owned by the device manager: callers never
// delete it. Blocking times, threads and how long the pointer lives:
// include/THREADS.md.
class IDevice {
public:
    virtual int Login() = 0;
    virtual void SetDeviceServiceUrl(std::string url) = 0;
    virtual bool IsLoggedIn() = 0;
    virtual std::string GetIP() = 0;
    virtual std::string GetMAC() = 0;
    virtual std::string GetModel() = 0;
    virtual std::string GetFirmwareVersion() = 0;
    virtual std::string RefreshFirmwareVersion() = 0;
    virtual std::string GetHostname() = 0;
    virtual std::string GetPort() = 0;
    virtual int SetHostname(std::string name) = 0;
    virtual void SetUserName(std::string user) = 0;
    virtual void SetPassword(std::string password) = 0;
    virtual void GetUserName(std::string& out) = 0;
    virtual void GetPassword(std::string& out) = 0;
    virtual int UpgradeFirmware(std::wstring path) = 0;
    virtual int GetNetworkInfo(bool* dhcp, std::string* ip, std::string* mask, std::string* gateway) = 0;
    virtual int SetNetwork(const std::string& localIp, bool dhcp, std::string ip, std::string mask, std::string gateway,
                           bool* rebootNeeded) = 0;
    virtual int GetDNS(bool* fromDhcp, std::string* dns1, std::string* dns2) = 0;
    virtual int SetDNS(bool fromDhcp, std::string dns1, std::string dns2) = 0;
    virtual int GetStreamUri(int subStream, std::string* uri) = 0;
    virtual int SetVideoFormat(int format) = 0;
    virtual int GetVideoFormat(int* format) = 0;
    virtual int SetTimeSettings(std::string timeZone, int dateTimeType, bool daylightSavings) = 0;
    virtual int SetNTP(bool fromDhcp, const char* server) = 0;
    virtual int EnableDHCP(bool dhcp, const std::string& localIp) = 0;
    virtual int RefreshAll() = 0;
    virtual DeviceBasicInfo* GetBasicInfo() = 0;
    virtual DeviceNetworkSettings* GetNetworkSettings() = 0;
    virtual void SetMulticastMode(bool on) = 0;
    virtual bool GetMulticastMode() = 0;
    virtual void SetConnectState(int state) = 0;
    virtual int GetConnectState() = 0;
    virtual bool IsChanged() = 0;
    virtual void SetChanged(bool changed) = 0;
    virtual int RefreshCapabilities() = 0;
    virtual bool IsOwnModel() = 0;
    virtual bool IsDiffSegment() = 0;
    // UpgradeFirmware, unless `stopAsked` returns true (it is asked on the
    // calling thread): asked while the device is busy with another operation
    // or before the camera is told of the upgrade, nothing at all is sent;
    // during the wait the camera asks for before the upload (asked every few
    // milliseconds), the wait ends and nothing more is sent; once the camera
    // has taken the whole image, while the upload waits for its answer (asked
    // about once a second), the wait ends, nothing more is sent and the answer
    // is lost. Each time the result is DEVICE_ERR_UPLOAD_FILE. A transfer
    // under way is never cut short. `sending`, when given, is called on the
    // calling thread with true just before the image starts to go out and
    // with false once it is out (the camera has taken all of it) or the
    // upload has ended, whichever comes first. A device without such waits
    // just upgrades.
    virtual int UpgradeFirmwareUnlessStopped(std::wstring path, std::function<bool()> stopAsked,
                                             std::function<void(bool going)> sending = {})
    {
        if (stopAsked && stopAsked()) {
            return DEVICE_ERR_UPLOAD_FILE;
        }
        if (sending) {
            sending(true);
        }
        const int result = UpgradeFirmware(std::move(path));
        if (sending) {
            sending(false);
        }
        return result;
    }
    // Login, unless `stopAsked` returns true (it is asked on the calling
    // thread before each of the login's requests): from then on nothing more
    // is sent, not even the name's write-back, and the login fails with the
    // code of the step it did not take. A request already sent runs to its
    // answer or its time-out. A device without steps of its own asks once.
    virtual int LoginUnlessStopped(std::function<bool()> stopAsked)
    {
        if (!IsLoggedIn() && stopAsked && stopAsked()) {
            return DEVICE_ERR_CAPABILITIES;
        }
        return Login();
    }
    // RefreshAll, unless `stopAsked` returns true (asked on the calling
    // thread before each of the refresh's requests): from then on nothing
    // more is sent, the records keep what the reads not made would have
    // changed, and the result is the code of the first read not made (the
    // video standard's for a stop before the name). A device without steps
    // of its own asks once.
    virtual int RefreshAllUnlessStopped(std::function<bool()> stopAsked)
    {
        if (stopAsked && stopAsked()) {
            return DEVICE_ERR_GET_VIDEO_FORMAT;
        }
        return RefreshAll();
    }
    // SetNetwork, unless `stopAsked` returns true (asked on the calling
    // thread): asked before anything is sent and, in multicast mode, through
    // the wait for the camera's key (every 50 ms) and before the assignment
    // message. From then on nothing more is sent and the result is
    // DEVICE_ERR_SET_NETWORK, the address unchanged. A change already sent
    // waits for its answer as SetNetwork does. A device without such a wait
    // asks once.
    virtual int SetNetworkUnlessStopped(const std::string& localIp, bool dhcp, std::string ip, std::string mask,
                                        std::string gateway, bool* rebootNeeded, std::function<bool()> stopAsked)
    {
        if (stopAsked && stopAsked()) {
            return DEVICE_ERR_SET_NETWORK;
        }
        return SetNetwork(localIp, dhcp, std::move(ip), std::move(mask), std::move(gateway), rebootNeeded);
    }

protected:
    ~IDevice() = default;
};
