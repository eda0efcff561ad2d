#pragma once

#include <string>

namespace orvstream {

// Removes what could reveal a password from a line libavformat logs: user
// info in any address ("scheme://user:pass@host" loses "user:pass@") and the
// value of every Authorization header (RTSP requests are logged at debug level).
std::string RedactLogText(const std::string& text);

// Once per process: routes libavformat's log through RedactLogText before the
// default printer (which still applies av_log_set_level), and initialises
// libavformat's network layer. The log callback is process-wide by
// libavutil's design.
void InitFfmpegOnce();

// Our own messages go through the same filtered log.
void LogWarning(const char* format, ...) __attribute__((format(printf, 1, 2)));

} // namespace orvstream
