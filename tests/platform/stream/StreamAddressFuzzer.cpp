// Stream addresses come from the camera (its answer to the stream address
// query) and log lines carry the server's answers: both are outside input.
// Input: address, user name and password separated by NUL bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "LogFilter.h"
#include "StreamAddress.h"

namespace {

void Check(bool ok)
{
    if (!ok)
        std::abort();
}

// No user info is left in any "scheme://authority" of redacted text.
void CheckNoUserInfo(const std::string& text)
{
    for (size_t mark = text.find("://"); mark != std::string::npos; mark = text.find("://", mark + 3)) {
        size_t end = text.find_first_of("/?# \t\r\n\"'<>", mark + 3);
        if (end == std::string::npos)
            end = text.size();
        Check(text.find('@', mark + 3) >= end);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string input(reinterpret_cast<const char*>(data), size);
    const size_t a = input.find('\0');
    const size_t b = a == std::string::npos ? std::string::npos : input.find('\0', a + 1);
    const std::string address = input.substr(0, a);
    const std::string user = a == std::string::npos ? "" : input.substr(a + 1, b - a - 1);
    const std::string password = b == std::string::npos ? "" : input.substr(b + 1);

    orvstream::StreamAddress out;
    if (orvstream::BuildStreamAddress(address, user, password, &out) == orvstream::AddressError::None) {
        Check(out.url.rfind("rtsp://", 0) == 0 || out.url.rfind("rtsps://", 0) == 0);
        Check(out.url.size() <= 1023);
        for (unsigned char c : out.url)
            Check(c > 0x20 && c != 0x7f);
        if (!user.empty() || !password.empty()) {
            const std::string userInfo =
                orvstream::PercentEncode(user) + ":" + orvstream::PercentEncode(password) + "@";
            Check(out.url.compare(out.url.find("://") + 3, userInfo.size(), userInfo) == 0);
        }
        Check(out.redacted.find('@') == std::string::npos || out.redacted.find('@') > out.redacted.find('/', 8));
    }
    CheckNoUserInfo(orvstream::RedactLogText(input));
    return 0;
}
