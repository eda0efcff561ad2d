#pragma once

#include <array>

// One time zone the batch NTP tab offers: the name the list shows (never
// translated) and the POSIX TZ rule the cameras receive.
struct BatchTimeZone {
    const char* displayName;
    const char* rule;
};

constexpr int kBatchTimeZoneCount = 49;

// The zones in the order the list shows them, ascending by display name.
const std::array<BatchTimeZone, kBatchTimeZoneCount>& BatchTimeZones();
