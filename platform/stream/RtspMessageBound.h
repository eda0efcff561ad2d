#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace orvstream {

// Longest RTSP message a server may send (head and body together): the bound
// the SDK puts on every SOAP answer. A camera's SDP is a few kilobytes;
// libavformat would otherwise take a body of any Content-Length whole into
// memory.
constexpr uint64_t kMaxRtspMessageBytes = 1024 * 1024;

// Follows what a server sends, message by message, as libavformat's RTSP
// client reads it: interleaved data ("$", channel, 16-bit length, data) or a
// message (lines up to an empty one, then Content-Length bytes of body).
// Says when a message goes past the bound.
class RtspMessageBound {
public:
    // Takes the next bytes of the stream; false once a message has gone
    // past kMaxRtspMessageBytes (and from then on).
    bool Take(const char* data, size_t length);

private:
    enum class State { MessageStart, Interleaved, Head, Body };
    void EndOfLine();

    State m_state = State::MessageStart;
    bool m_over = false;
    uint64_t m_messageBytes = 0; // of the current message so far
    uint64_t m_left = 0;         // of interleaved data or body
    int m_interleavedHead = 0;   // bytes of "$", channel and length seen
    uint32_t m_interleavedLength = 0;
    std::string m_line; // the current line of the head, as libavformat keeps it
    bool m_lineEmpty = true;
    int64_t m_contentLength = 0;
};

} // namespace orvstream
