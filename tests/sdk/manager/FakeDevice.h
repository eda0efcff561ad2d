/*
 * Stands in for a camera in the manager tests by keeping a copy of the discovery record it was
 * built from. The address, MAC, model, own-model and segment queries are answered from that copy.
 * Every other call does nothing and returns zero, false or an empty string, except the two getters
 * that hand out pointers to the device's own default-built settings objects.
 */
#pragma once

#include <string>

#include "DiscoverDeviceInfo.h"
#include "IDevice.h"

// A device that only remembers the record it was made from.
class FakeDevice final : public IDevice {
public:
    explicit FakeDevice(const DiscoverDeviceInfo& r) : record(r) {}
    ~FakeDevice() = default;
    // Public so that tests can read the record as the manager passed it in. For example, the model
    // text and ownModel flag are set before the device is created.
    DiscoverDeviceInfo record;

    int Login() override { return 0; }
    void SetDeviceServiceUrl(std::string) override {}
    bool IsLoggedIn() override { return false; }
    std::string GetIP() override { return record.ip; }
    std::string GetMAC() override { return record.mac; }
    std::string GetModel() override { return record.model; }
    std::string GetFirmwareVersion() override { return {}; }
    std::string RefreshFirmwareVersion() override { return {}; }
    std::string GetHostname() override { return {}; }
    std::string GetPort() override { return {}; }
    int SetHostname(std::string) override { return 0; }
    void SetUserName(std::string) override {}
    void SetPassword(std::string) override {}
    void GetUserName(std::string&) override {}
    void GetPassword(std::string&) override {}
    int UpgradeFirmware(std::wstring) override { return 0; }
    int GetNetworkInfo(bool*, std::string*, std::string*, std::string*) override { return 0; }
    int SetNetwork(const std::string&, bool, std::string, std::string, std::string, bool*) override { return 0; }
    int GetDNS(bool*, std::string*, std::string*) override { return 0; }
    int SetDNS(bool, std::string, std::string) override { return 0; }
    int GetStreamUri(int, std::string*) override { return 0; }
    int SetVideoFormat(int) override { return 0; }
    int GetVideoFormat(int*) override { return 0; }
    int SetTimeSettings(std::string, int, bool) override { return 0; }
    int SetNTP(bool, const char*) override { return 0; }
    int EnableDHCP(bool, const std::string&) override { return 0; }
    int RefreshAll() override { return 0; }
    DeviceBasicInfo* GetBasicInfo() override { return &m_basic; }
    DeviceNetworkSettings* GetNetworkSettings() override { return &m_network; }
    void SetMulticastMode(bool) override {}
    // Both this and IsDiffSegment negate the record's sameSegment flag. A record seen on another
    // segment therefore reports multicast mode as well as the other segment.
    bool GetMulticastMode() override { return !record.sameSegment; }
    void SetConnectState(int) override {}
    int GetConnectState() override { return 0; }
    bool IsChanged() override { return false; }
    void SetChanged(bool) override {}
    int RefreshCapabilities() override { return 0; }
    bool IsOwnModel() override { return record.ownModel; }
    bool IsDiffSegment() override { return !record.sameSegment; }

private:
    // Owned by the device: the pointers from GetBasicInfo and GetNetworkSettings stay valid only
    // while this FakeDevice lives, until destroyDevice deletes it.
    DeviceBasicInfo m_basic;
    DeviceNetworkSettings m_network;
};
