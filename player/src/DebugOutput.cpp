/*
 * Sends each diagnostic line to the installed sink, or to syslog at debug level when none is set,
 * under one mutex.
 */
#include "DebugOutput.h"

#include <syslog.h>

#include <mutex>

namespace ORVAVPLAY {
namespace {
std::mutex g_mutex;
std::function<void(const std::string&)> g_sink;
} // namespace

void DebugOutput(const std::string& line)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    // The sink runs under the lock, so it must not call back into these functions.
    if (g_sink)
        g_sink(line);
    else
        syslog(LOG_DEBUG, "ORVAVPlayer: %s", line.c_str());
}

void SetDebugOutputSink(std::function<void(const std::string&)> sink)
{
    std::lock_guard<std::mutex> lock(g_mutex);
    g_sink = std::move(sink);
}

} // namespace ORVAVPLAY
