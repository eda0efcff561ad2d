#pragma once

#include <chrono>
#include <cstdint>

// Microseconds on a clock that never jumps and, in 64 bits, never wraps.
inline int64_t MonotonicMicros()
{
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}
