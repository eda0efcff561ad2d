// A camera's name as the device client reads it from an HTTP answer, with no
// network: the context's transport is replaced by the answer's bytes, handed
// over in reads of a chosen size, plain, in HTTP chunks or gzip-compressed.
#include "OfflineTransport.h"
#include "OnvifDeviceClient.h"
#include "soapDeviceBindingProxy.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace {

std::string Envelope(const std::string& name)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
           "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
           "<e:Body><tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>"
           "<tt:Name>" +
           name + "</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse></e:Body></e:Envelope>";
}

std::string Gzip(const std::string& data)
{
    z_stream z{};
    EXPECT_EQ(deflateInit2(&z, Z_BEST_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&z, data.size()) + 32, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&z, Z_FINISH), Z_STREAM_END);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

enum class Form { Plain, Chunked, Gzip, ChunkedGzip };

// The HTTP answer, its body in chunks of chunkSize bytes when chunked.
std::string Answer(const std::string& body, Form form, size_t chunkSize = 5)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
    if (form == Form::Chunked || form == Form::ChunkedGzip) {
        const std::string data = form == Form::ChunkedGzip ? Gzip(body) : body;
        std::string chunks;
        for (size_t at = 0; at < data.size(); at += chunkSize) {
            const std::string piece = data.substr(at, chunkSize);
            chunks += std::to_string(piece.size()) + "\r\n" + piece + "\r\n";
        }
        return head + (form == Form::ChunkedGzip ? "Content-Encoding: gzip\r\n" : "") +
               "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n" + chunks + "0\r\n\r\n";
    }
    const std::string data = form == Form::Gzip ? Gzip(body) : body;
    return head + (form == Form::Gzip ? "Content-Encoding: gzip\r\n" : "") +
           "Content-Length: " + std::to_string(data.size()) + "\r\nConnection: close\r\n\r\n" + data;
}

struct Read {
    int rc;
    std::string name;
    bool asSent;
};

Read GetHostname(const std::string& wire, size_t readSize)
{
    sdk_soap_test::g_offlineAnswer = {wire, 0, readSize};
    OnvifDeviceClient client;
    sdk_soap_test::UseOfflineTransport(client.proxy());
    char buffer[128] = {};
    Read r;
    r.rc = client.GetHostname("http://192.0.2.10/onvif/device_service", buffer, sizeof buffer);
    r.name = buffer;
    r.asSent = client.HostnameAsSent();
    return r;
}

// Every name reads as Python's bytes.decode('utf-8', 'replace') reads it (a
// name declared Latin-1 as decode('latin-1') does), white space collapsed as
// a token's, whatever the framing: plain or gzip, chunks of 1 to 7 bytes with
// and without gzip, reads of 1 to 7 bytes or as many as gSOAP asks for. Only
// a name that is valid UTF-8 with single inner spaces counts as the camera's
// text byte for byte.
TEST(AnswerText, NamesReadAlikeInEveryFraming)
{
    const struct {
        const char* what;
        std::string sent;
        std::string readAsUtf8;
        std::string readAsLatin1;
        bool asSent; // in the UTF-8 answer
    } cases[] = {
        // Expected values written by python3 from the sent bytes.
        {"plain", "front door", "front door", "front door", true},
        {"valid mixed", "T\xC3\xBCr-\xE6\xBC\xA2\xE5\xAD\x97-\xF0\x9F\x93\xB7",
         "T\xC3\xBCr-\xE6\xBC\xA2\xE5\xAD\x97-\xF0\x9F\x93\xB7",
         "T\xC3\x83\xC2\xBCr-\xC3\xA6\xC2\xBC\xC2\xA2\xC3\xA5\xC2\xAD\xC2\x97-\xC3\xB0\xC2\x9F\xC2\x93\xC2\xB7", true},
        {"cut at the end", "x-Za\xE6\x9D", "x-Za\xEF\xBF\xBD", "x-Za\xC3\xA6\xC2\x9D", false},
        {"cut inside", "\xE6\x9D Tor", "\xEF\xBF\xBD Tor", "\xC3\xA6\xC2\x9D Tor", false},
        {"cut four-byte", "cam\xF0\x9F\x93-1", "cam\xEF\xBF\xBD-1", "cam\xC3\xB0\xC2\x9F\xC2\x93-1", false},
        {"not UTF-8", "ev\xFF\xFE\x80il", "ev\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDil", "ev\xC3\xBF\xC3\xBE\xC2\x80il",
         false},
        {"encoded surrogate", "e\xED\xA0\x80th0", "e\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDth0",
         "e\xC3\xAD\xC2\xA0\xC2\x80th0", false},
        {"overlong and past U+10FFFF", "a\xC0\xAF\xF4\x90\x80\x80z",
         "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
         "a\xC3\x80\xC2\xAF\xC3\xB4\xC2\x90\xC2\x80\xC2\x80z", false},
        {"Latin-1 bytes",
         "Caf\xE9 S\xFC"
         "d",
         "Caf\xEF\xBF\xBD S\xEF\xBF\xBD"
         "d",
         "Caf\xC3\xA9 S\xC3\xBC"
         "d",
         false},
        {"padded", "  padded  name\twith tab  ", "padded name with tab", "padded name with tab", false},
    };
    struct Framing {
        std::string what;
        Form form;
        size_t chunkSize;
    };
    std::vector<Framing> framings = {{"plain", Form::Plain, 0}, {"gzip", Form::Gzip, 0}};
    for (size_t size = 1; size <= 7; ++size) {
        framings.push_back({std::to_string(size) + "-byte chunks", Form::Chunked, size});
        framings.push_back({std::to_string(size) + "-byte chunks of gzip", Form::ChunkedGzip, size});
    }
    for (const auto& c : cases) {
        for (const bool latin1 : {false, true}) {
            std::string body = Envelope(c.sent);
            if (latin1)
                body.replace(body.find("UTF-8"), 5, "ISO-8859-1");
            for (const Framing& f : framings) {
                const std::string wire = Answer(body, f.form, f.chunkSize);
                for (size_t readSize = 0; readSize <= 7; ++readSize) {
                    SCOPED_TRACE(std::string(c.what) + (latin1 ? ", Latin-1, " : ", UTF-8, ") + f.what + ", reads of " +
                                 std::to_string(readSize));
                    const Read r = GetHostname(wire, readSize);
                    EXPECT_EQ(r.rc, 0);
                    EXPECT_EQ(r.name, latin1 ? c.readAsLatin1 : c.readAsUtf8);
                    // Bytes that are not UTF-8 are never the camera's text,
                    // whatever the answer declares.
                    EXPECT_EQ(r.asSent, c.asSent);
                }
            }
        }
    }
}

} // namespace
