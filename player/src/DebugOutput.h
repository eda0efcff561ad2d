#pragma once

#include <functional>
#include <string>

namespace ORVAVPLAY {

// Diagnostic lines for whoever listens (the system log at debug level unless
// a sink is set); never shown to the user.
void DebugOutput(const std::string& line);
void SetDebugOutputSink(std::function<void(const std::string&)> sink);

} // namespace ORVAVPLAY
