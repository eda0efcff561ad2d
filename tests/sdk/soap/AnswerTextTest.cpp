// A camera's name as the device client reads it from an HTTP answer, with no
// network: the context's transport is replaced by the answer's bytes, handed
// over in reads of a chosen size, plain, in HTTP chunks or gzip-compressed.
#include "OfflineTransport.h"
#include "OnvifDeviceClient.h"
#include "soapDeviceBindingProxy.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <vector>

extern SOAP_NMAC struct Namespace namespaces[];

namespace {

const std::string kUtf8Declaration = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

// The answer to GetHostname: prolog (a byte-order mark, declarations) before
// the envelope, inside put just before the name's element.
std::string Envelope(const std::string& name, const std::string& prolog = kUtf8Declaration,
                     const std::string& inside = "")
{
    return prolog +
           "<e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
           "xmlns:tds=\"http://www.onvif.org/ver10/device/wsdl\" xmlns:tt=\"http://www.onvif.org/ver10/schema\">"
           "<e:Body><tds:GetHostnameResponse><tds:HostnameInformation><tt:FromDHCP>false</tt:FromDHCP>" +
           inside + "<tt:Name>" + name +
           "</tt:Name></tds:HostnameInformation></tds:GetHostnameResponse></e:Body></e:Envelope>";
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
std::string Answer(const std::string& body, Form form, size_t chunkSize = 5, const std::string& charset = "utf-8")
{
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml; charset=" + charset + "\r\n";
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

// The name as the client reads it from wire; a given client reads its next
// answer.
Read GetHostname(const std::string& wire, size_t readSize, OnvifDeviceClient* given = nullptr)
{
    sdk_soap_test::g_offlineAnswer = {wire, 0, readSize};
    OnvifDeviceClient fresh;
    OnvifDeviceClient& client = given ? *given : fresh;
    sdk_soap_test::UseOfflineTransport(client.proxy());
    char buffer[128] = {};
    Read r;
    r.rc = client.GetHostname("http://192.0.2.10/onvif/device_service", buffer, sizeof buffer);
    r.name = buffer;
    r.asSent = client.HostnameAsSent();
    return r;
}

// gSOAP's own reading of the same bytes, with none of the client's filters:
// whether it read the answer as Latin-1 (its mode once the answer has been
// parsed), and the name it read.
struct Oracle {
    bool latin1;
    std::string name;
};

Oracle GSoapReading(const std::string& wire)
{
    sdk_soap_test::g_offlineAnswer = {wire, 0, 0};
    DeviceBindingProxy proxy;
    soap_set_mode(&proxy, SOAP_C_UTFSTRING);
    soap_set_namespaces(&proxy, namespaces);
    sdk_soap_test::UseOfflineTransport(&proxy);
    _tds__GetHostname request;
    _tds__GetHostnameResponse response;
    proxy.GetHostname("http://192.0.2.10/onvif/device_service", nullptr, &request, response);
    Oracle o{(proxy.mode & SOAP_ENC_LATIN) != 0, ""};
    if (response.HostnameInformation && response.HostnameInformation->Name)
        o.name = response.HostnameInformation->Name;
    return o;
}

// How answers declare their encoding: the bytes before the envelope, a
// processing instruction inside it, the Content-Type's charset.
struct Declaration {
    const char* what;
    std::string prolog;
    std::string inside;
    std::string charset;
    // Read partly as Latin-1, then as UTF-8: a text that is not ASCII is
    // not written back, from whichever part it came.
    bool readsBoth = false;
};

std::string XmlDeclaration(const std::string& encoding)
{
    return "<?xml version=\"1.0\" encoding=\"" + encoding + "\"?>";
}

std::vector<Declaration> Declarations()
{
    const std::string bom = "\xEF\xBB\xBF";
    const std::string blanks(250, ' ');
    std::vector<Declaration> list = {
        {"no declaration, Content-Type ISO-8859-1", "", "", "ISO-8859-1"},
        {"byte-order mark, ISO-8859-1", bom + XmlDeclaration("ISO-8859-1"), "", "utf-8"},
        {"byte-order mark, UTF-8", bom + kUtf8Declaration, "", "utf-8"},
        {"blanks before the declaration", "\r\n " + XmlDeclaration("ISO-8859-1"), "", "utf-8"},
        {"in single quotes", "<?xml version='1.0' encoding='ISO-8859-1'?>", "", "utf-8"},
        {"blanks around =", "<?xml version=\"1.0\" encoding = \"ISO-8859-1\"?>", "", "utf-8"},
        {"padded past 256 bytes before the encoding", "<?xml version=\"1.0\"" + blanks + " encoding=\"ISO-8859-1\"?>",
         "", "utf-8"},
        {"padded past 256 bytes after the encoding", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"" + blanks + "?>",
         "", "utf-8"},
        {"a second declaration", kUtf8Declaration + "<?xml encoding=\"ISO-8859-1\"?>", "", "utf-8"},
        {"Latin-1 declared inside the body", kUtf8Declaration, "<?xml encoding=\"ISO-8859-1\"?>", "utf-8"},
        {"UTF-8 declared inside the body", XmlDeclaration("ISO-8859-1"), "<?xml encoding=\"UTF-8\"?>", "utf-8", true},
    };
    for (const char* name : {"UTF-8", "utf8", "ISO-8859-1", "iso-8859-1", "ISO_8859-1", "ISO_8859-15", "ISO-8859-15",
                             "latin1", "Latin-9", "l1", "csISOLatin1", "IBM819", "ISO8859-1"})
        list.push_back({name, XmlDeclaration(name), "", "utf-8"});
    return list;
}

bool IsAscii(const std::string& text)
{
    return std::all_of(text.begin(), text.end(), [](char c) { return (c & 0x80) == 0; });
}

struct NameCase {
    const char* what;
    std::string sent;
    std::string readAsUtf8;
    std::string readAsLatin1;
};

const NameCase kNames[] = {
    // Expected values written by python3 from the sent bytes.
    {"plain", "front door", "front door", "front door"},
    {"valid mixed", "T\xC3\xBCr-\xE6\xBC\xA2\xE5\xAD\x97-\xF0\x9F\x93\xB7",
     "T\xC3\xBCr-\xE6\xBC\xA2\xE5\xAD\x97-\xF0\x9F\x93\xB7",
     "T\xC3\x83\xC2\xBCr-\xC3\xA6\xC2\xBC\xC2\xA2\xC3\xA5\xC2\xAD\xC2\x97-\xC3\xB0\xC2\x9F\xC2\x93\xC2\xB7"},
    {"cut at the end", "x-Za\xE6\x9D", "x-Za\xEF\xBF\xBD", "x-Za\xC3\xA6\xC2\x9D"},
    {"cut inside", "\xE6\x9D Tor", "\xEF\xBF\xBD Tor", "\xC3\xA6\xC2\x9D Tor"},
    {"cut four-byte", "cam\xF0\x9F\x93-1", "cam\xEF\xBF\xBD-1", "cam\xC3\xB0\xC2\x9F\xC2\x93-1"},
    {"not UTF-8", "ev\xFF\xFE\x80il", "ev\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDil", "ev\xC3\xBF\xC3\xBE\xC2\x80il"},
    {"encoded surrogate", "e\xED\xA0\x80th0", "e\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDth0",
     "e\xC3\xAD\xC2\xA0\xC2\x80th0"},
    {"overlong and past U+10FFFF", "a\xC0\xAF\xF4\x90\x80\x80z",
     "a\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBDz",
     "a\xC3\x80\xC2\xAF\xC3\xB4\xC2\x90\xC2\x80\xC2\x80z"},
    {"Latin-1 bytes",
     "Caf\xE9 S\xFC"
     "d",
     "Caf\xEF\xBF\xBD S\xEF\xBF\xBD"
     "d",
     "Caf\xC3\xA9 S\xC3\xBC"
     "d"},
    {"padded", "  padded  name\twith tab  ", "padded name with tab", "padded name with tab"},
};

struct Framing {
    std::string what;
    Form form;
    size_t chunkSize;
};

// Plain or gzip, chunks of 1 to 7 bytes with and without gzip.
std::vector<Framing> EveryFraming()
{
    std::vector<Framing> framings = {{"plain", Form::Plain, 0}, {"gzip", Form::Gzip, 0}};
    for (size_t size = 1; size <= 7; ++size) {
        framings.push_back({std::to_string(size) + "-byte chunks", Form::Chunked, size});
        framings.push_back({std::to_string(size) + "-byte chunks of gzip", Form::ChunkedGzip, size});
    }
    return framings;
}

// Reads every name under each declaration, framing and read size (0: as
// many bytes as gSOAP asks for). Each name reads as gSOAP's own parse of the
// same bytes decides: as Python's bytes.decode('utf-8', 'replace') reads it,
// or as decode('latin-1') does where gSOAP reads the answer as Latin-1, white
// space collapsed as a token's. It counts as the camera's text (the login
// writes it back) exactly when it reads as the camera's own bytes. Gives how
// many answers gSOAP read as Latin-1.
size_t ExpectReadAsGSoapReads(const std::vector<Declaration>& declarations, const std::vector<Framing>& framings,
                              const std::vector<size_t>& readSizes)
{
    size_t latin1Readings = 0;
    for (const Declaration& d : declarations) {
        for (const NameCase& c : kNames) {
            const std::string body = Envelope(c.sent, d.prolog, d.inside);
            for (const Framing& f : framings) {
                const std::string wire = Answer(body, f.form, f.chunkSize, d.charset);
                SCOPED_TRACE(std::string(c.what) + ", " + d.what + ", " + f.what);
                const Oracle gsoap = GSoapReading(wire);
                latin1Readings += gsoap.latin1;
                const std::string expected = gsoap.latin1 ? c.readAsLatin1 : c.readAsUtf8;
                if (gsoap.latin1) {
                    EXPECT_EQ(orv::soap::CollapseWhiteSpace(gsoap.name.c_str()), expected);
                }
                for (const size_t readSize : readSizes) {
                    SCOPED_TRACE("reads of " + std::to_string(readSize));
                    const Read r = GetHostname(wire, readSize);
                    EXPECT_EQ(r.rc, 0);
                    EXPECT_EQ(r.name, expected);
                    if (!d.readsBoth || IsAscii(c.sent)) {
                        EXPECT_EQ(r.asSent, expected == c.sent);
                    }
                    // What the login would write back is the camera's own.
                    if (r.asSent) {
                        EXPECT_EQ(r.name, c.sent);
                    }
                }
            }
        }
    }
    return latin1Readings;
}

// An answer declared UTF-8 and one declared ISO-8859-1, in every framing and
// read size.
TEST(AnswerText, NamesReadAlikeInEveryFraming)
{
    const std::vector<Declaration> declarations = {{"UTF-8", kUtf8Declaration, "", "utf-8"},
                                                   {"ISO-8859-1", XmlDeclaration("ISO-8859-1"), "", "utf-8"}};
    const std::vector<Framing> framings = EveryFraming();
    const size_t latin1 = ExpectReadAsGSoapReads(declarations, framings, {0, 1, 2, 3, 4, 5, 6, 7});
    EXPECT_EQ(latin1, std::size(kNames) * framings.size());
}

// Every way of declaring an encoding reads as gSOAP reads it, in a few
// framings and small and large reads: spellings gSOAP's patterns take or
// leave, a byte-order mark, a Content-Type charset, long declarations, and
// declarations that change the reading after the first.
TEST(AnswerText, DeclaredEncodingsReadAsGSoapReadsThem)
{
    const std::vector<Framing> framings = {{"plain", Form::Plain, 0},
                                           {"gzip", Form::Gzip, 0},
                                           {"1-byte chunks", Form::Chunked, 1},
                                           {"3-byte chunks of gzip", Form::ChunkedGzip, 3}};
    const std::vector<Declaration> declarations = Declarations();
    const size_t latin1 = ExpectReadAsGSoapReads(declarations, framings, {0, 1, 5});
    // The table holds both readings.
    EXPECT_GT(latin1, 0u);
    EXPECT_LT(latin1, declarations.size() * std::size(kNames) * framings.size());
}

// One client reads each of its answers as a fresh client reads it, whatever
// the answers before it declared (gSOAP drops the client's filter after each
// answer; its reading it takes afresh).
TEST(AnswerText, EveryAnswerOfOneClientReadsAlike)
{
    const std::string name = "Caf\xE9 ev\xFF\xFE\x80il";
    const std::vector<std::string> bodies = {Envelope(name, XmlDeclaration("ISO-8859-1")), Envelope(name),
                                             Envelope(name, ""), Envelope(name, XmlDeclaration("ISO_8859-15"))};
    for (const Form form : {Form::Plain, Form::Chunked, Form::ChunkedGzip}) {
        for (const size_t readSize : {0, 3}) {
            OnvifDeviceClient client;
            for (size_t i = 0; i < 2 * bodies.size(); ++i) {
                SCOPED_TRACE("form " + std::to_string(static_cast<int>(form)) + ", reads of " +
                             std::to_string(readSize) + ", answer " + std::to_string(i));
                const std::string wire = Answer(bodies[i % bodies.size()], form, 3);
                const Read alone = GetHostname(wire, readSize);
                const Read next = GetHostname(wire, readSize, &client);
                EXPECT_EQ(next.rc, alone.rc);
                EXPECT_EQ(next.name, alone.name);
                EXPECT_EQ(next.asSent, alone.asSent);
            }
        }
    }
}

} // namespace
