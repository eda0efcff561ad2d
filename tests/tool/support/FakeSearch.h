#pragma once

#include <chrono>
#include <set>
#include <string>

#include "FakeSdk.h"
#include "IOrvandelCameraSDK.h"

// Runs one search of the fake SDK, with these models as the found ones, and
// waits until its listeners have been told; false when it did not end in 5 s.
inline bool SearchWithModels(std::set<std::string> models)
{
    fakesdk::SetFoundModels(std::move(models));
    IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
    const int before = fakesdk::SearchesStarted();
    manager->StartSearch();
    return fakesdk::WaitForSearches(before + 1, std::chrono::seconds(5));
}
