/*
 * A function-local static holds the one ToolTimings, built with its defaults on first use.
 */
#include "ToolTimings.h"

namespace {

ToolTimings& Timings()
{
    static ToolTimings timings;
    return timings;
}

} // namespace

const ToolTimings& CurrentToolTimings() { return Timings(); }

void SetToolTimings(const ToolTimings& timings) { Timings() = timings; }
