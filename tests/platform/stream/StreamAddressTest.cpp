#include <gtest/gtest.h>

#include "LogFilter.h"
#include "OrvStream.h"
#include "StreamAddress.h"

using orvstream::AddressError;
using orvstream::BuildStreamAddress;
using orvstream::StreamAddress;

namespace {

struct AddressCase {
    const char* address;
    const char* user;
    const char* password;
    AddressError error;
    const char* url;      // expected on success
    const char* redacted; // expected on success
};

TEST(StreamAddress, CheckedAndBuilt)
{
    const std::string longUser(64, 'u');
    const AddressCase cases[] = {
        {"rtsp://192.0.2.5/h265", "", "", AddressError::None, "rtsp://192.0.2.5/h265", "rtsp://192.0.2.5/h265"},
        {"RTSP://192.0.2.5:8554/a", "", "", AddressError::None, "rtsp://192.0.2.5:8554/a", "rtsp://192.0.2.5:8554/a"},
        {"rtsps://cam.example/x", "admin", "", AddressError::None, "rtsps://admin:@cam.example/x",
         "rtsps://cam.example/x"},
        {"rtsp://192.0.2.5", "admin", "secret", AddressError::None, "rtsp://admin:secret@192.0.2.5",
         "rtsp://192.0.2.5"},
        // Reserved characters of the user info are encoded, unreserved ones kept.
        {"rtsp://192.0.2.5/s", "ad min", "p@ss:w/rd%?#", AddressError::None,
         "rtsp://ad%20min:p%40ss%3Aw%2Frd%25%3F%23@192.0.2.5/s", "rtsp://192.0.2.5/s"},
        {"rtsp://h/s", "a-b.c_d~e", "\xC3\xA9", AddressError::None, "rtsp://a-b.c_d~e:%C3%A9@h/s", "rtsp://h/s"},
        // Our credentials replace those of the address; without ours the address keeps its own.
        {"rtsp://old:pw@192.0.2.5/s", "new", "pw2", AddressError::None, "rtsp://new:pw2@192.0.2.5/s",
         "rtsp://192.0.2.5/s"},
        {"rtsp://old:pw@192.0.2.5/s?token=1", "", "", AddressError::None, "rtsp://old:pw@192.0.2.5/s?token=1",
         "rtsp://192.0.2.5/s?..."},
        {"rtsp://[2001:db8::1]:554/s", "u", "p", AddressError::None, "rtsp://u:p@[2001:db8::1]:554/s",
         "rtsp://[2001:db8::1]:554/s"},
        {"", "", "", AddressError::Empty, nullptr, nullptr},
        {"file:///etc/passwd", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"file://192.0.2.5/x", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"http://192.0.2.5/x", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"rtmp://192.0.2.5/x", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"rtp://192.0.2.5:5000", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"rtspx://192.0.2.5/x", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"rtsp:192.0.2.5/x", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"/tmp/clip.mp4", "", "", AddressError::NotRtsp, nullptr, nullptr},
        {"rtsp:///x", "", "", AddressError::NoHost, nullptr, nullptr},
        {"rtsp://u:p@/x", "", "", AddressError::NoHost, nullptr, nullptr},
        {"rtsp://:554/x", "", "", AddressError::NoHost, nullptr, nullptr},
        // A line break would let the address write its own request headers.
        {"rtsp://h/x\r\nRequire: y", "", "", AddressError::BadCharacter, nullptr, nullptr},
        {"rtsp://h/a b", "", "", AddressError::BadCharacter, nullptr, nullptr},
        {"rtsp://h/x", longUser.c_str(), longUser.c_str(), AddressError::CredentialsTooLong, nullptr, nullptr},
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE(c.address);
        StreamAddress out;
        EXPECT_EQ(BuildStreamAddress(c.address, c.user, c.password, &out), c.error);
        if (c.error == AddressError::None) {
            EXPECT_EQ(out.url, c.url);
            EXPECT_EQ(out.redacted, c.redacted);
        }
    }
}

TEST(StreamAddress, LengthLimits)
{
    StreamAddress out;
    // 127 encoded bytes of user info are the most libavformat keeps whole.
    EXPECT_EQ(BuildStreamAddress("rtsp://h/x", std::string(63, 'u'), std::string(63, 'p'), &out), AddressError::None);
    EXPECT_EQ(BuildStreamAddress("rtsp://h/x", std::string(63, 'u'), std::string(64, 'p'), &out),
              AddressError::CredentialsTooLong);
    // Encoding counts: 42 "@" become 126 bytes.
    EXPECT_EQ(BuildStreamAddress("rtsp://h/x", "", std::string(42, '@'), &out), AddressError::None);
    EXPECT_EQ(BuildStreamAddress("rtsp://h/x", "", std::string(43, '@'), &out), AddressError::CredentialsTooLong);
    const std::string base = "rtsp://h/";
    EXPECT_EQ(BuildStreamAddress(base + std::string(1023 - base.size(), 'a'), "", "", &out), AddressError::None);
    EXPECT_EQ(BuildStreamAddress(base + std::string(1024 - base.size(), 'a'), "", "", &out), AddressError::TooLong);
}

TEST(StreamLogRedaction, HidesCredentials)
{
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"Opening rtsp://adm:p%40ss@192.0.2.5:554/h265 failed\n", "Opening rtsp://192.0.2.5:554/h265 failed\n"},
        {"'rtsps://u:x@h'", "'rtsps://h'"},
        {"a rtsp://h/s?x=a@b and tcp://u@h:1", "a rtsp://h/s?x=a@b and tcp://h:1"},
        {"Sending:\nDESCRIBE rtsp://h/s RTSP/1.0\r\nCSeq: 3\r\nAuthorization: Digest username=\"adm\", "
         "response=\"abc\"\r\nproxy-authorization: Basic YWRtOnA=\r\n\r\n--\n",
         "Sending:\nDESCRIBE rtsp://h/s RTSP/1.0\r\nCSeq: 3\r\nAuthorization: <hidden>\r\n"
         "proxy-authorization: <hidden>\r\n\r\n--\n"},
        {"line='WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"'",
         "line='WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"'"},
        {"no address here", "no address here"},
        {"://@", "://"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(orvstream::RedactLogText(c.in), c.out) << c.in;
}

// Refused before libavformat sees it: Open says so at once and Play has
// nothing to start.
TEST(StreamControl, RefusedAddressIsNeverPlayed)
{
    orvstream::OrvStream stream;
    EXPECT_EQ(stream.Play(), ORV_STREAM_E_NOT_OPEN);
    EXPECT_EQ(stream.Open("rtsp://192.0.2.9/s", "u", "p"), ORV_STREAM_OK);
    // A refused address also drops the one opened before.
    EXPECT_EQ(stream.Open("file:///etc/passwd", "", ""), ORV_STREAM_E_ADDRESS);
    EXPECT_EQ(stream.Play(), ORV_STREAM_E_NOT_OPEN);
    EXPECT_EQ(stream.Stats().state, orvstream::StreamState::Idle);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
    EXPECT_EQ(stream.Stop(), ORV_STREAM_OK);
}

} // namespace
