// The generated binding without a network: digest, enumerations, the schema's
// reading and writing rules, the namespace table and the service description.
#include "SoapContext.h"
#include "camvane_settings.h"
#include "soapDeviceBindingProxy.h"
#include "soapExtensionBindingProxy.h"
#include "soapH.h"
#include "soapMediaBindingProxy.h"
#include "wsseapi.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <fstream>
#include <memory>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

// The generated namespace table: NewContext installs it, and the namespace test checks its order
// entry by entry.
extern SOAP_NMAC struct Namespace namespaces[];

namespace {

// Frees a context made by soap_new1 in gSOAP's cleanup order: objects it created while reading,
// then its remaining temporary data, then the context itself.
struct SoapDeleter {
    void operator()(struct soap* s) const
    {
        soap_destroy(s);
        soap_end(s);
        soap_free(s);
    }
};
using Context = std::unique_ptr<struct soap, SoapDeleter>;

// The mode lets a test ask for a strict reader (SOAP_XML_STRICT); the table is installed so
// prefixes such as ns2 and tt resolve when reading and writing.
Context NewContext(soap_mode mode = SOAP_IO_DEFAULT)
{
    Context c(soap_new1(mode));
    soap_set_namespaces(c.get(), namespaces);
    return c;
}

// EVP_EncodeBlock writes 4 characters per 3 input bytes plus a terminating NUL, so a 20-byte SHA-1
// digest needs 4 * 7 + 1 = 29 bytes; the resize then drops the NUL.
std::string Base64(const unsigned char* p, size_t n)
{
    std::string out(4 * ((n + 2) / 3) + 1, '\0');
    int len = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(&out[0]), p, static_cast<int>(n));
    out.resize(len);
    return out;
}

// EVP_DecodeBlock counts each '=' as a decoded zero byte, so the padding is subtracted: the
// 24-character nonce below ending in "==" decodes to 18 bytes, minus 2, giving 16.
std::string Unbase64(const std::string& s)
{
    std::string out(s.size(), '\0');
    int len = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(&out[0]),
                              reinterpret_cast<const unsigned char*>(s.data()), static_cast<int>(s.size()));
    size_t pad = s.size() >= 2 && s[s.size() - 1] == '=' ? (s[s.size() - 2] == '=' ? 2 : 1) : 0;
    out.resize(len - pad);
    return out;
}

// Base64(SHA-1(nonce bytes, created, password)).
std::string Digest(const std::string& nonceB64, const std::string& created, const std::string& password)
{
    // The nonce enters the hash as its decoded bytes, not as Base64 text, followed by the creation
    // time and the password: the UsernameToken profile's PasswordDigest.
    std::string data = Unbase64(nonceB64) + created + password;
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int n = 0;
    EVP_Digest(data.data(), data.size(), md, &n, EVP_sha1(), nullptr);
    return Base64(md, n);
}

// Declarations added to each test document's root so the tt, ns2 and xsi prefixes resolve; the ns2
// URI must match entry 12 of the namespace table.
const char kNs[] =
    " xmlns:tt=\"http://www.onvif.org/ver10/schema\" xmlns:ns2=\"" CAMVANE_MAKER_URL "/onvif/extension/ver10/schema\""
    " xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\"";

// Overloads that let Read pick the generated reader from the object's type; a new root type in
// these tests needs one more line here.
int ReadRoot(struct soap* c, ns2__CameraSettings& o) { return soap_read_ns2__CameraSettings(c, &o); }
int ReadRoot(struct soap* c, ns2__CameraOptions& o) { return soap_read_ns2__CameraOptions(c, &o); }
int ReadRoot(struct soap* c, ns2__VMDRegionParams& o) { return soap_read_ns2__VMDRegionParams(c, &o); }
int ReadRoot(struct soap* c, ns2__CSDParams& o) { return soap_read_ns2__CSDParams(c, &o); }

// The reader pulls its input from ctx->is; the stream lives only during this call, and each call
// points the context at its own.
template <class T>
int Read(struct soap* ctx, const std::string& xml, T& obj)
{
    std::istringstream in(xml);
    ctx->is = &in;
    return ReadRoot(ctx, obj);
}

// Output goes to a local stream, and os is cleared afterwards so no later write reaches the
// destroyed stream.
template <class T>
std::string Write(struct soap* ctx, const T& obj, int (*write)(struct soap*, const T*))
{
    std::ostringstream out;
    ctx->os = &out;
    EXPECT_EQ(write(ctx, &obj), SOAP_OK);
    ctx->os = nullptr;
    std::string s = out.str();
    return s.substr(s.find("?>") + 2); // without the XML declaration
}

} // namespace

// First checks Digest itself against a known nonce, time and password, then the tokens the
// client's request preparation adds.
TEST(SdkSoapDigest, GuideVectorAndThePluginsTokens)
{
    EXPECT_EQ(Digest("LKcI3S/PgrHPNiW2alOIhk==", "2010-09-16T07:50:45Z", "userpassword"),
              "tuOSpGlFlIXsozq4HFNeeGeFLEI=");

    Context c = NewContext();
    orv::soap::ContextState state;
    orv::soap::InitClientContext(c.get(), &state);
    // PrepareRequest fills this in; the check after the loop shows it is set to the URL passed.
    const char* endpoint = nullptr;
    std::set<std::string> nonces;
    // Three requests on one context: the set of nonces must end with three members, so every token
    // gets a fresh nonce.
    for (int i = 0; i < 3; ++i) {
        // The numbers 2, 2 and 5 reappear below as the connect, send and receive timeouts.
        orv::soap::PrepareRequest(c.get(), endpoint, "http://192.0.2.10/x", 2, 2, 5, "admin", "secret");
        _wsse__UsernameToken* tok = soap_wsse_UsernameToken(c.get(), "1");
        ASSERT_NE(tok, nullptr);
        ASSERT_NE(tok->Nonce, nullptr);
        EXPECT_STREQ(tok->Username, "admin");
        EXPECT_EQ(Unbase64(tok->Nonce->__item).size(), 20u);
        // The password field holds the digest recomputed from the token's own nonce and time, so
        // the password is never sent as plain text.
        EXPECT_EQ(tok->Password->__item, Digest(tok->Nonce->__item, tok->wsu__Created, "secret"));
        nonces.insert(tok->Nonce->__item);
        // gSOAP's own check agrees, and refuses another password.
        EXPECT_EQ(soap_wsse_verify_Password(c.get(), "secret"), SOAP_OK);
    }
    EXPECT_EQ(nonces.size(), 3u);
    EXPECT_STREQ(endpoint, "http://192.0.2.10/x");
    EXPECT_EQ(c->connect_timeout, 2);
    EXPECT_EQ(c->send_timeout, 2);
    EXPECT_EQ(c->recv_timeout, 5);
    EXPECT_EQ(c->transfer_timeout, 9); // the whole exchange: connect + send + receive
    // A write to a closed socket then returns an error instead of raising SIGPIPE.
    EXPECT_EQ(c->socket_flags, MSG_NOSIGNAL);
    // Limits on incoming answers: 1 MiB in all, nesting 100 deep, 1000 repeats of one element.
    EXPECT_EQ(c->recv_maxlength, 1024u * 1024u);
    EXPECT_EQ(c->maxlevel, 100u);
    EXPECT_EQ(c->maxoccurs, 1000u);
    // A token made with another password must fail verification against "secret".
    orv::soap::PrepareRequest(c.get(), endpoint, "http://192.0.2.10/x", 2, 2, 5, "admin", "other");
    EXPECT_NE(soap_wsse_verify_Password(c.get(), "secret"), SOAP_OK);
    // With an empty user name no header is added at all.
    orv::soap::PrepareRequest(c.get(), endpoint, "http://192.0.2.10/x", 2, 2, 5, "", "secret");
    EXPECT_EQ(c->header, nullptr);
}

TEST(SdkSoapNamespaces, TheOneTableInOrder)
{
    const std::vector<std::string> prefixes = {
        "SOAP-ENV", "SOAP-ENC", "xsi", "xsd",    "c14n",  "wsu",   "xenc", "wsc", "ds",  "wsse", "chan", "wsa5", "ns2",
        "xmime",    "xop",      "tt",  "wsrfbf", "wstop", "wsrfr", "ns1",  "tds", "tev", "wsnt", "timg", "tmd",  "trt"};
    size_t n = 0;
    // The table ends with an entry whose id is null.
    while (namespaces[n].id)
        ++n;
    // Asserted first so the indexed checks below stay in range.
    ASSERT_EQ(n, prefixes.size());
    for (size_t i = 0; i < n; ++i)
        EXPECT_EQ(namespaces[i].id, prefixes[i]);
    // Entry 19 is ns1, the extension's WSDL namespace, and entry 12 is ns2, its schema namespace.
    EXPECT_STREQ(namespaces[19].ns, CAMVANE_MAKER_URL "/onvif/extension/ver10/wsdl");
    EXPECT_STREQ(namespaces[12].ns, CAMVANE_MAKER_URL "/onvif/extension/ver10/schema");
    EXPECT_STREQ(namespaces[0].ns, "http://www.w3.org/2003/05/soap-envelope");
    // The in field of the SOAP-ENV entry, the SOAP 1.1 envelope URI, which gSOAP also accepts when
    // reading.
    EXPECT_STREQ(namespaces[0].in, "http://schemas.xmlsoap.org/soap/envelope/");

    // Every proxy, however made, starts with this table and gSOAP's default modes.
    DeviceBindingProxy device;
    MediaBindingProxy media;
    ExtensionBindingProxy extension;
    for (struct soap* p : {static_cast<struct soap*>(&device), static_cast<struct soap*>(&media),
                           static_cast<struct soap*>(&extension)}) {
        EXPECT_EQ(p->namespaces, namespaces);
        // No proxy reads strictly or keeps connections alive by default.
        EXPECT_EQ(p->imode & (SOAP_XML_STRICT | SOAP_IO_KEEPALIVE), 0);
        // Nor does any send with keep-alive, chunked transfer or compression.
        EXPECT_EQ(p->omode & (SOAP_IO_KEEPALIVE | SOAP_IO_CHUNK | SOAP_ENC_ZLIB), 0);
    }
    // The extension proxy has no built-in endpoint.
    EXPECT_EQ(extension.soap_endpoint, nullptr);
}

namespace {

// One enumeration's value texts in code order, with its generated text-to-code (s2) and
// code-to-text (to) converters.
template <class E>
struct EnumTable {
    const char* name;
    std::vector<std::string> values;
    int (*s2)(struct soap*, const char*, E*);
    const char* (*to)(struct soap*, E);
};

// For each list position, reading its text must give that position as the code, and writing the
// code must give the exact text; e.g. ShutterLevel's "50" reads as code 2.
template <class E>
void CheckTable(const EnumTable<E>& t)
{
    SCOPED_TRACE(t.name);
    Context c = NewContext();
    for (size_t code = 0; code < t.values.size(); ++code) {
        E e{};
        ASSERT_EQ(t.s2(c.get(), t.values[code].c_str(), &e), SOAP_OK) << t.values[code];
        EXPECT_EQ(static_cast<size_t>(e), code) << t.values[code];
        EXPECT_EQ(t.to(c.get(), static_cast<E>(code)), t.values[code]);
    }
    E e{};
    // A text outside the list, the first value with "x" appended, must be refused.
    EXPECT_NE(t.s2(c.get(), (t.values[0] + "x").c_str(), &e), SOAP_OK);
}

// Pastes N into the enum type ns2__N and into its converters soap_s2ns2__N and soap_ns2__N2s; #N
// labels the trace.
#define ORV_ENUM(N, ...) CheckTable(EnumTable<enum ns2__##N>{#N, {__VA_ARGS__}, soap_s2ns2__##N, soap_ns2__##N##2s})

} // namespace

TEST(SdkSoapEnumerations, CodesAreListPositionsAndTextsExact)
{
    // Digit strings here are value texts: "20" is code 1, not the number 20.
    ORV_ENUM(AgcGainType, "DISABLE", "20", "30", "48");
    ORV_ENUM(AlarmInputType, "High", "Low", "Rising", "Falling");
    ORV_ENUM(AutoExposureMode, "ELCAUTO", "ELCMANUAL", "AUTOIRIS");
    ORV_ENUM(DayNightFilterMode, "AUTO", "DAY", "NIGHT");
    ORV_ENUM(Dflt, "AutoExp", "DayNight", "WhiteBal", "VE", "Focus", "Zoom", "Audio", "Alarm", "Tamper", "VMD", "TZ",
             "NTP", "OSD", "Ports");
    ORV_ENUM(DigitalNoiseReduceMode, "OFF", "LOW", "MEDIUM", "HIGH");
    ORV_ENUM(DigitalSlowShutterMode, "DISABLE", "LOW", "HIGH");
    ORV_ENUM(DynamicIr, "OFF", "ON");
    ORV_ENUM(ExposureMode, "AUTO", "MANUAL");
    ORV_ENUM(H265StatusMode, "OFF", "ON");
    ORV_ENUM(HTTPLiveStreamingType, "OFF", "INCLUSIVE", "EXCLUSIVE");
    ORV_ENUM(IrLevel, "OFF", "LOW", "MEDIUM", "HIGH");
    ORV_ENUM(ManualExposureMode, "MANUAL");
    ORV_ENUM(ManualGainType, "DISABLE", "0", "6", "12", "18", "24", "30", "36", "42", "48");
    ORV_ENUM(MiniUPMode, "OFF", "ON");
    ORV_ENUM(NightMode, "MONOCHROME", "COLOR");
    ORV_ENUM(RotateTpye, "ROTATENONE", "ROTATE90", "ROTATE180", "ROTATE270", "ROTATEBUTT");
    ORV_ENUM(SSHStatusMode, "OFF", "ON");
    ORV_ENUM(ShutterLevel, "DISABLE", "25", "50", "100", "200", "500", "1000", "2000", "5000", "8000");
    ORV_ENUM(VideoAnalogMode, "NTSC", "PAL");
    ORV_ENUM(VideoQualityControlType, "CBR", "VBR", "FRP");
    ORV_ENUM(WhiteBalanceMode, "AUTO", "MANUAL", "ATW");
}

TEST(SdkSoapEnumerations, NumbersAndCase)
{
    Context c = NewContext();
    enum ns2__ShutterLevel shutter;
    enum ns2__ManualGainType gain;
    enum ns2__VideoAnalogMode mode;
    enum ns2__H265StatusMode h265;
    // Digit values are looked up as texts first.
    ASSERT_EQ(soap_s2ns2__ShutterLevel(c.get(), "25", &shutter), SOAP_OK);
    // "25" is found as a text, code 1, rather than taken as code 25.
    EXPECT_EQ(shutter, ns2__ShutterLevel__25);
    ASSERT_EQ(soap_s2ns2__ManualGainType(c.get(), "0", &gain), SOAP_OK);
    EXPECT_EQ(gain, ns2__ManualGainType__0);
    // A number that is no value text: gSOAP 2.8.124 reads it as the code when
    // the code lies in the list, and fails with its type error otherwise.
    ASSERT_EQ(soap_s2ns2__ShutterLevel(c.get(), "3", &shutter), SOAP_OK);
    // ShutterLevel's list reads DISABLE, 25, 50, 100, so code 3 is "100".
    EXPECT_EQ(shutter, ns2__ShutterLevel__100);
    ASSERT_EQ(soap_s2ns2__ManualGainType(c.get(), "2", &gain), SOAP_OK);
    // Likewise code 2 of ManualGainType is "6".
    EXPECT_EQ(gain, ns2__ManualGainType__6);
    // H265StatusMode has only codes 0 and 1, so "7" fails.
    EXPECT_EQ(soap_s2ns2__H265StatusMode(c.get(), "7", &h265), SOAP_TYPE);
    // Texts match case-sensitively: "pal" is not "PAL".
    EXPECT_EQ(soap_s2ns2__VideoAnalogMode(c.get(), "pal", &mode), SOAP_TYPE);
    // Writing a code outside the list writes the number.
    EXPECT_STREQ(soap_ns2__RotateTpye2s(c.get(), static_cast<enum ns2__RotateTpye>(5)), "5");
}

TEST(SdkSoapSchema, WritingRules)
{
    Context c = NewContext();
    ns2__CameraSettings cs;
    cs.token = const_cast<char*>("VS1");
    // With only the token attribute set, the element is written as an empty open and close pair;
    // the regex allows the namespace declarations before the token.
    std::string written = Write(c.get(), cs, soap_write_ns2__CameraSettings);
    EXPECT_TRUE(std::regex_search(written, std::regex("<ns2:CameraSettings [^>]*token=\"VS1\"></ns2:CameraSettings>")))
        << written;
    ns2__CameraSettings back;
    ASSERT_EQ(Read(c.get(), std::string("<ns2:CameraSettings") + kNs + " token=\"VS1\"/>", back), SOAP_OK);
    EXPECT_STREQ(back.token, "VS1");
    // Optional members absent from the input stay null after reading.
    EXPECT_EQ(back.WhiteBalanceSettings, nullptr);
    EXPECT_EQ(back.Rotate, nullptr);
    EXPECT_EQ(back.flip, nullptr);

    // A default-built GB28181Info still writes Domain as an empty element and Benable as 0.
    ns2__GB28181Info gb;
    std::string xml = Write(c.get(), gb, soap_write_ns2__GB28181Info);
    EXPECT_NE(xml.find("<ns2:Domain/>"), std::string::npos) << xml;
    EXPECT_NE(xml.find("<ns2:Benable>0</ns2:Benable>"), std::string::npos) << xml;
}

TEST(SdkSoapSchema, ReadingRules)
{
    Context c = NewContext();
    // Lacking DigitalSlowShutter: accepted by default, refused when strict.
    const std::string options = std::string("<ns2:CameraOptions") + kNs +
                                "><ns2:DigitalNoiseReduce>LOW</ns2:DigitalNoiseReduce></ns2:CameraOptions>";
    ns2__CameraOptions o;
    ASSERT_EQ(Read(c.get(), options, o), SOAP_OK);
    // A missing element just leaves its count at zero in the default mode.
    EXPECT_EQ(o.__sizeDigitalSlowShutter, 0);
    EXPECT_EQ(o.__sizeDigitalNoiseReduce, 1);
    Context strict = NewContext(SOAP_XML_STRICT);
    ns2__CameraOptions so;
    EXPECT_NE(Read(strict.get(), options, so), SOAP_OK);

    // Out of order is fine; an unknown element is kept where the type has open content...
    ns2__VMDRegionParams vmd;
    ASSERT_EQ(Read(c.get(),
                   std::string("<ns2:VMDRegionParams") + kNs +
                       " token=\"R1\"><ns2:Sensitivity>3</ns2:Sensitivity><ns2:AreaX>9</ns2:AreaX>"
                       "<ns2:Extra>1</ns2:Extra></ns2:VMDRegionParams>",
                   vmd),
              SOAP_OK);
    // Elements given out of schema order are still read into their members.
    EXPECT_EQ(vmd.Sensitivity, 3);
    EXPECT_EQ(vmd.AreaX, 9);
    // The unknown element lands in the type's __any array, under its prefixed name.
    ASSERT_EQ(vmd.__size, 1);
    EXPECT_STREQ(vmd.__any[0].name, "ns2:Extra");
    // ...and skipped where it has none.
    ns2__CSDParams csd;
    ASSERT_EQ(Read(c.get(),
                   std::string("<ns2:CSDParams") + kNs +
                       " token=\"V\"><ns2:Extra>1</ns2:Extra><ns2:Blur>4</ns2:Blur></ns2:CSDParams>",
                   csd),
              SOAP_OK);
    // Here the unknown element is skipped and the known one after it is still read.
    EXPECT_EQ(csd.Blur, 4);
    // A token longer than 64 characters does not fit tt:ReferenceToken.
    ns2__CSDParams longToken;
    EXPECT_EQ(
        Read(c.get(), std::string("<ns2:CSDParams") + kNs + " token=\"" + std::string(65, 't') + "\"/>", longToken),
        SOAP_LENGTH);
}

TEST(SdkSoapServiceDescription, ExtensionWsdlAndSchema)
{
    std::ifstream wsdlFile(ORV_EXTENSION_WSDL_DIR "/ExtensionBinding.wsdl");
    // The message names the directory searched, for when the file is missing.
    ASSERT_TRUE(wsdlFile) << ORV_EXTENSION_WSDL_DIR;
    std::stringstream wsdl;
    wsdl << wsdlFile.rdbuf();
    const std::string w = wsdl.str();
    const std::string ns = CAMVANE_MAKER_URL "/onvif/extension/ver10/wsdl";

    // Every soapAction in the WSDL must equal the extension namespace, 42 of them.
    std::regex action("soapAction=\"([^\"]*)\"");
    size_t actions = 0;
    for (auto it = std::sregex_iterator(w.begin(), w.end(), action); it != std::sregex_iterator(); ++it, ++actions)
        EXPECT_EQ((*it)[1], ns);
    EXPECT_EQ(actions, 42u);
    // Only the portType section is searched, so operations that the binding section lists again
    // are not counted twice.
    auto portType = w.substr(w.find("<portType"), w.find("</portType>") - w.find("<portType"));
    std::regex op("<operation name=\"([A-Za-z0-9]+)\"");
    std::vector<std::string> ops;
    for (auto it = std::sregex_iterator(portType.begin(), portType.end(), op); it != std::sregex_iterator(); ++it)
        ops.push_back((*it)[1]);
    ASSERT_EQ(ops.size(), 42u);
    EXPECT_EQ(ops.front(), "GetCfgFile");
    EXPECT_EQ(ops.back(), "SetPrivacy");
    // The binding must declare SOAP over HTTP.
    EXPECT_NE(w.find("transport=\"http://schemas.xmlsoap.org/soap/http\""), std::string::npos);

    std::ifstream xsdFile(ORV_EXTENSION_WSDL_DIR "/ns1.xsd");
    ASSERT_TRUE(xsdFile);
    std::stringstream xsd;
    xsd << xsdFile.rdbuf();
    const std::string x = xsd.str();
    // soapcpp2 declares each message element globally, with a named type of its own.
    std::regex global("\n    <element name=\"([A-Za-z0-9]+)\" type=\"ns1:\\1\"/>");
    std::set<std::string> elements;
    for (auto it = std::sregex_iterator(x.begin(), x.end(), global); it != std::sregex_iterator(); ++it)
        elements.insert((*it)[1]);
    // 84 is 42 operations times two: a request element and a Response element each.
    EXPECT_EQ(elements.size(), 84u);
    for (auto& o : ops) {
        EXPECT_TRUE(elements.count(o)) << o;
        EXPECT_TRUE(elements.count(o + "Response")) << o;
    }
}
