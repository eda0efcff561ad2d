#include "LogFilter.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <mutex>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/log.h>
}

namespace orvstream {

namespace {

bool StartsWithNoCase(const std::string& text, size_t pos, const char* word)
{
    for (size_t i = 0; word[i]; ++i) {
        if (pos + i >= text.size())
            return false;
        if (std::tolower(static_cast<unsigned char>(text[pos + i])) != word[i])
            return false;
    }
    return true;
}

std::string RemoveUserInfo(const std::string& text)
{
    std::string out;
    size_t pos = 0;
    for (;;) {
        const size_t mark = text.find("://", pos);
        if (mark == std::string::npos)
            break;
        const size_t begin = mark + 3;
        size_t end = text.find_first_of("/?# \t\r\n\"'<>", begin);
        if (end == std::string::npos)
            end = text.size();
        const size_t at = text.rfind('@', end == 0 ? 0 : end - 1);
        out.append(text, pos, begin - pos);
        pos = (at != std::string::npos && at >= begin && at < end) ? at + 1 : begin;
    }
    out.append(text, pos, std::string::npos);
    return out;
}

std::string HideAuthorizationValues(const std::string& text)
{
    static const char kHeader[] = "authorization:";
    std::string out;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t eol = text.find_first_of("\r\n", pos);
        if (eol == std::string::npos)
            eol = text.size();
        // "Authorization:" and "Proxy-Authorization:", wherever on the line.
        size_t header = std::string::npos;
        for (size_t i = pos; i < eol; ++i)
            if (StartsWithNoCase(text, i, kHeader)) {
                header = i;
                break;
            }
        if (header == std::string::npos) {
            out.append(text, pos, eol - pos);
        } else {
            out.append(text, pos, header + sizeof(kHeader) - 1 - pos);
            out += " <hidden>";
        }
        const size_t next = text.find_first_not_of("\r\n", eol);
        out.append(text, eol, (next == std::string::npos ? text.size() : next) - eol);
        pos = next == std::string::npos ? text.size() : next;
    }
    return out;
}

void ForwardToDefault(void* avcl, int level, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    av_log_default_callback(avcl, level, format, args);
    va_end(args);
}

void FilteredLog(void* avcl, int level, const char* format, va_list args)
{
    if (level > av_log_get_level())
        return;
    va_list copy;
    va_copy(copy, args);
    const int length = std::vsnprintf(nullptr, 0, format, copy);
    va_end(copy);
    if (length < 0)
        return;
    std::vector<char> buffer(static_cast<size_t>(length) + 1);
    std::vsnprintf(buffer.data(), buffer.size(), format, args);
    ForwardToDefault(avcl, level, "%s", RedactLogText(buffer.data()).c_str());
}

} // namespace

std::string RedactLogText(const std::string& text) { return HideAuthorizationValues(RemoveUserInfo(text)); }

void InitFfmpegOnce()
{
    static std::once_flag once;
    std::call_once(once, [] {
        av_log_set_callback(FilteredLog);
        avformat_network_init();
    });
}

void LogWarning(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    av_vlog(nullptr, AV_LOG_WARNING, format, args);
    va_end(args);
}

} // namespace orvstream
