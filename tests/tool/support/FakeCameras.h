#pragma once

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "FakeSdk.h"
#include "IOrvandelCameraSDK.h"

// Cameras numbered from 0: MACs ascend with the number, addresses are unique
// in 169.254.0.0/16 (the fake never sends anything), every camera accepts any
// non-empty credentials.
inline std::string MacOf(int number)
{
    char mac[16];
    std::snprintf(mac, sizeof mac, "0002D1%06X", static_cast<unsigned>(number));
    return mac;
}

inline fakesdk::CameraSpec CameraNumber(int number)
{
    fakesdk::CameraSpec spec;
    spec.mac = MacOf(number);
    spec.model = "IPC-1";
    spec.network.ip = "169.254." + std::to_string(number / 250 + 1) + "." + std::to_string(number % 250 + 1);
    spec.network.mask = "255.255.0.0";
    return spec;
}

inline IDeviceManager* Manager() { return OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager(); }

// Starts a search of the fake and waits until its listeners have been told.
inline bool SearchNow()
{
    const int before = fakesdk::SearchesStarted();
    Manager()->StartSearch();
    return fakesdk::WaitForSearches(before + 1, std::chrono::seconds(10));
}

inline DeviceMap SameSegmentMap() { return *Manager()->GetDeviceMap(DEVICE_MAP_SAME_SEGMENT); }

// When each of the first `count` calls of an operation arrived, with its object,
// by polling the fake's log every millisecond.
inline std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>>
CallTimes(const std::string& op, size_t count, std::chrono::milliseconds timeout)
{
    std::vector<std::pair<std::chrono::steady_clock::time_point, std::string>> times;
    const auto end = std::chrono::steady_clock::now() + timeout;
    while (times.size() < count && std::chrono::steady_clock::now() < end) {
        const std::vector<fakesdk::Call> calls = fakesdk::CallsOf(op);
        const auto now = std::chrono::steady_clock::now();
        for (size_t i = times.size(); i < calls.size() && i < count; ++i) {
            times.emplace_back(now, calls[i].object);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return times;
}
