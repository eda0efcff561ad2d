// A camera's name as the device client reads it from an HTTP answer, with no
// network: the context's transport is replaced by the answer's bytes, handed
// over in reads of a chosen size, plain, in HTTP chunks or gzip-compressed.
#include "OfflineTransport.h"
#include "OnvifDeviceClient.h"
#include "soapDeviceBindingProxy.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>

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

// The HTTP answer; chunks of 5 bytes, so that several lie in one read and
// sequences are split across them.
std::string Answer(const std::string& body, Form form)
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=utf-8\r\n";
    if (form == Form::Chunked || form == Form::ChunkedGzip) {
        const std::string data = form == Form::ChunkedGzip ? Gzip(body) : body;
        std::string chunks;
        for (size_t at = 0; at < data.size(); at += 5) {
            const std::string piece = data.substr(at, 5);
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

const std::string R = "\xEF\xBF\xBD"; // U+FFFD

// Each invalid byte or cut sequence reads as one U+FFFD and the name ends at
// its own end tag, however the answer is framed and however it is split into
// reads; only a name that is valid UTF-8 with single inner spaces is the
// camera's text byte for byte.
TEST(AnswerText, NamesReadAsTheCameraWroteThem)
{
    const struct {
        const char* what;
        std::string sent;
        std::string read;
        bool asSent;
    } cases[] = {
        {"plain", "front door", "front door", true},
        {"UTF-8", "\xE6\xBC\xA2 \xF0\x9F\x93\xB7", "\xE6\xBC\xA2 \xF0\x9F\x93\xB7", true},
        {"not UTF-8", "ev\xFF\xFE\x80il", "ev" + R + R + R + "il", false},
        {"cut at the end", "Tor \xE6\x9D", "Tor " + R, false},
        {"cut inside", "\xE6\x9D Tor", R + " Tor", false},
        {"encoded surrogate",
         "a\xED\xA0\x80"
         "b",
         "a" + R + R + R + "b", false},
        {"Latin-1 bytes",
         "Caf\xE9 S\xFC"
         "d",
         "Caf" + R + " S" + R + "d", false},
        {"padded", "  padded name  ", "padded name", false},
        {"repeated blanks and a tab", "  padded  name\twith tab  ", "padded name with tab", false},
    };
    const struct {
        const char* what;
        Form form;
    } forms[] = {{"plain", Form::Plain},
                 {"chunked", Form::Chunked},
                 {"gzip", Form::Gzip},
                 {"chunked gzip", Form::ChunkedGzip}};
    for (const auto& c : cases) {
        for (const auto& f : forms) {
            for (size_t readSize : {size_t(0), size_t(1), size_t(7)}) {
                SCOPED_TRACE(std::string(c.what) + ", " + f.what + ", reads of " + std::to_string(readSize));
                const Read r = GetHostname(Answer(Envelope(c.sent), f.form), readSize);
                EXPECT_EQ(r.rc, 0);
                EXPECT_EQ(r.name, c.read);
                EXPECT_EQ(r.asSent, c.asSent);
            }
        }
    }
}

// An answer that says it is Latin-1 is read as Latin-1, as gSOAP does.
TEST(AnswerText, DeclaredLatin1IsReadAsLatin1)
{
    std::string body = Envelope("Caf\xE9");
    body.replace(body.find("UTF-8"), 5, "ISO-8859-1");
    const Read r = GetHostname(Answer(body, Form::Plain), 0);
    EXPECT_EQ(r.rc, 0);
    EXPECT_EQ(r.name, "Caf\xC3\xA9");
    EXPECT_FALSE(r.asSent);
}

} // namespace
