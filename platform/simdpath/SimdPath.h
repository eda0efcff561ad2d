#pragma once

// The code paths of a kernel that has vector versions: scalar everywhere,
// SSE2 on every x86-64, AVX2 where the processor has it. The fastest one is
// picked once at run time; tests and benchmarks force each in turn.
enum class SimdPath { Scalar, Sse2, Avx2 };

inline bool SimdPathAvailable(SimdPath path)
{
    switch (path) {
    case SimdPath::Scalar: return true;
#if defined(__SSE2__)
    case SimdPath::Sse2: return true;
    case SimdPath::Avx2: return __builtin_cpu_supports("avx2");
#else
    default: return false;
#endif
    }
    return false;
}

inline SimdPath FastestSimdPath()
{
    static const SimdPath fastest = SimdPathAvailable(SimdPath::Avx2)   ? SimdPath::Avx2
                                    : SimdPathAvailable(SimdPath::Sse2) ? SimdPath::Sse2
                                                                        : SimdPath::Scalar;
    return fastest;
}

inline const char* SimdPathName(SimdPath path)
{
    switch (path) {
    case SimdPath::Scalar: return "scalar";
    case SimdPath::Sse2: return "SSE2";
    case SimdPath::Avx2: return "AVX2";
    }
    return "?";
}
