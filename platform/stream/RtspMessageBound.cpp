/*
 * Splits the server's byte stream into RTSP messages the way libavformat reads them, so that a
 * message whose head plus announced body goes past kMaxRtspMessageBytes is caught. Take runs a
 * per-byte state machine over MessageStart, Head, Interleaved and Body. EndOfLine runs at each
 * line end of a head: it reads Content-Length and, on the empty line, chooses between a body and
 * the next message. Once m_over is set, Take stops reading and keeps returning false.
 */
#include "RtspMessageBound.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>

namespace orvstream {

namespace {

// libavformat keeps this much of a line and drops the rest.
constexpr size_t kLineKept = 4095;

} // namespace

void RtspMessageBound::EndOfLine()
{
    if (m_lineEmpty) {
        // The empty line ends the head; a body follows when announced.
        if (m_contentLength > 0) {
            m_left = static_cast<uint64_t>(m_contentLength);
            // The sum cannot wrap: m_left is at most INT64_MAX and m_messageBytes at most the
            // bound. Example: a 200-byte head announcing 300 gives 500, far under the bound.
            if (m_messageBytes + m_left > kMaxRtspMessageBytes)
                m_over = true;
            m_state = State::Body;
        } else {
            m_state = State::MessageStart;
        }
        return;
    }
    // As libavformat reads it: the last Content-Length line counts, its value
    // read by strtol, so "-5" means no body.
    static const char kName[] = "Content-Length:";
    if (strncasecmp(m_line.c_str(), kName, sizeof kName - 1) == 0) {
        const char* value = m_line.c_str() + sizeof kName - 1;
        while (*value == ' ' || *value == '\t')
            ++value;
        m_contentLength = std::strtoll(value, nullptr, 10);
    }
}

bool RtspMessageBound::Take(const char* data, size_t length)
{
    for (size_t i = 0; i < length && !m_over; ++i) {
        const char c = data[i];
        switch (m_state) {
        case State::MessageStart:
            m_messageBytes = 0;
            m_contentLength = 0;
            m_line.clear();
            m_lineEmpty = true;
            if (c == '$') {
                m_state = State::Interleaved;
                m_interleavedHead = 1;
                m_interleavedLength = 0;
                break;
            }
            m_state = State::Head;
            [[fallthrough]];
        case State::Head:
            // Head bytes are counted one by one; body bytes are not, since their whole count was
            // checked at the empty line.
            if (++m_messageBytes > kMaxRtspMessageBytes) {
                m_over = true;
                break;
            }
            if (c == '\n') {
                EndOfLine();
                m_line.clear();
                m_lineEmpty = true;
            } else if (c != '\r') {
                m_lineEmpty = false;
                if (m_line.size() < kLineKept)
                    m_line += c;
            }
            break;
        case State::Interleaved:
            // "$", channel, then the length in two bytes, big-endian.
            if (m_interleavedHead >= 2)
                m_interleavedLength = (m_interleavedLength << 8) | static_cast<unsigned char>(c);
            // Example: "$", 0x00, 0x01, 0x00 gives 0x0100 = 256 bytes of data; the channel byte is
            // the only one not shifted in.
            if (++m_interleavedHead == 4) {
                m_left = m_interleavedLength;
                m_state = m_left > 0 ? State::Body : State::MessageStart;
            }
            break;
        case State::Body: {
            // Skips as much of the body as this buffer holds in one step. n is at least 1, because
            // m_left is non-zero here and i < length; i += n - 1 plus the loop's ++i lands just
            // past it.
            const size_t n = static_cast<size_t>(std::min<uint64_t>(m_left, length - i));
            m_left -= n;
            i += n - 1;
            if (m_left == 0)
                m_state = State::MessageStart;
            break;
        }
        }
    }
    return !m_over;
}

} // namespace orvstream
