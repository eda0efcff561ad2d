// What the relay lets through from an RTSP server, and the address it gives
// libavformat instead of the server's.
#include <gtest/gtest.h>

#include <string>

#include "RtspMessageBound.h"
#include "RtspRelay.h"

using orvstream::kMaxRtspMessageBytes;
using orvstream::RtspMessageBound;

namespace {

std::string Reply(uint64_t bodyLength, const std::string& lengthLine = "Content-Length: ")
{
    return "RTSP/1.0 200 OK\r\nCSeq: 2\r\n" + lengthLine + std::to_string(bodyLength) + "\r\n\r\n" +
           std::string(bodyLength, 's');
}

std::string Interleaved(size_t length)
{
    std::string frame = {'$', '\0', static_cast<char>(length >> 8), static_cast<char>(length & 0xFF)};
    return frame + std::string(length, 'r');
}

// Fed in pieces of `piece` bytes: the verdict must not depend on them.
bool Passes(const std::string& stream, size_t piece)
{
    RtspMessageBound bound;
    bool ok = true;
    for (size_t at = 0; at < stream.size(); at += piece)
        ok = bound.Take(stream.data() + at, std::min(piece, stream.size() - at)) && ok;
    return ok;
}

TEST(RtspMessageBound, MessagesUpToTheBoundPass)
{
    const std::string head = "RTSP/1.0 200 OK\r\nCSeq: 2\r\nContent-Length: 1048000\r\n\r\n";
    std::string lines;
    while (lines.size() <= kMaxRtspMessageBytes)
        lines += "X-Pad: 0123456789\r\n";
    std::string frames;
    for (int i = 0; i < 40; ++i)
        frames += Interleaved(65535); // 2.5 MiB in all, each frame small
    struct Case {
        const char* what;
        std::string stream;
        bool passes;
    } cases[] = {
        {"an SDP", Reply(3000), true},
        {"exactly the bound", Reply(kMaxRtspMessageBytes - head.size()), true},
        {"one byte over", Reply(kMaxRtspMessageBytes - head.size() + 1), false},
        {"a gigabyte announced, a little sent", "RTSP/1.0 200 OK\r\nContent-Length: 1000000000\r\n\r\nv=0", false},
        {"lower case name", Reply(2 * kMaxRtspMessageBytes, "content-length:").substr(0, 100), false},
        {"the last length counts", "RTSP/1.0 200 OK\nContent-Length: 5000000\nContent-Length: 3\n\nabc", true},
        {"negative length: no body", Reply(0, "Content-Length: -5") + Reply(10), true},
        {"many messages, each small", Reply(900000) + Reply(900000) + Reply(900000), true},
        {"interleaved data between replies", Reply(100) + frames + Reply(100), true},
        {"a head without end", "RTSP/1.0 200 OK\r\n" + std::string(kMaxRtspMessageBytes, 'h'), false},
        {"endless header lines", "RTSP/1.0 200 OK\r\n" + lines, false},
        {"a request from the server", "ANNOUNCE rtsp://x/ RTSP/1.0\r\nContent-Length: 2000000\r\n\r\n", false},
    };
    for (const Case& c : cases)
        for (size_t piece : {size_t(1), size_t(7), size_t(65536), c.stream.size()})
            if (piece > 1 || c.stream.size() < 200000) { // byte by byte only where that is quick
                EXPECT_EQ(c.passes, Passes(c.stream, piece)) << c.what << ", pieces of " << piece;
            }
}

TEST(RtspRelay, AddressGoesToTheRelayWithEverythingElseKept)
{
    struct Case {
        const char* url;
        bool relayed;
        const char* target;
        const char* host;
        const char* port;
    } cases[] = {
        {"rtsp://192.0.2.10/h265", true, "rtsp://127.0.0.1:4000/h265", "192.0.2.10", "554"},
        {"rtsp://u:p%40ss@192.0.2.10:8554/a/b?x=1", true, "rtsp://u:p%40ss@127.0.0.1:4000/a/b?x=1", "192.0.2.10",
         "8554"},
        {"rtsp://[2001:db8::1]:10554/s", true, "rtsp://127.0.0.1:4000/s", "[2001:db8::1]", "10554"},
        {"rtsp://[2001:db8::1]/s", true, "rtsp://127.0.0.1:4000/s", "[2001:db8::1]", "554"},
        {"rtsp://camera.local", true, "rtsp://127.0.0.1:4000", "camera.local", "554"},
        {"rtsps://192.0.2.10/s", false, "", "", ""},
        {"rtsp:///s", false, "", "", ""},
        {"rtsp://192.0.2.10:/s", false, "", "", ""},
    };
    for (const Case& c : cases) {
        std::string target, host, port;
        EXPECT_EQ(c.relayed, orvstream::RelayedAddress(c.url, 4000, &target, &host, &port)) << c.url;
        if (c.relayed) {
            EXPECT_EQ(c.target, target) << c.url;
            EXPECT_EQ(c.host, host) << c.url;
            EXPECT_EQ(c.port, port) << c.url;
        }
    }
}

} // namespace
