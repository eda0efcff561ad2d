// End to end: the test driver against the simulated cameras, as the program
// would use a device: login, settings, restarts, stream address, firmware.
#include "DeviceSim.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <thread>

namespace device_test {
namespace {

using Clock = std::chrono::steady_clock;

// Wraps s in single quotes for the shell and turns each embedded quote into '\'' (close, escaped
// quote, reopen). For example, it's becomes 'it'\''s'. An empty argument becomes '', so it still
// reaches the driver as one argument.
std::string Quote(const std::string& s)
{
    std::string q = "'";
    for (char c : s)
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// Holds one driver run. There is one parsed stdout line per call, in the order the calls were
// given, plus everything the driver wrote to standard error.
struct DriverRun {
    std::vector<json> lines; // one per call, in order
    std::string err;
    // Returns a copy and gives null past the end. A run that printed too few lines then fails its
    // expectations: a key looked up on that null copy reads as null instead of going out of range.
    json operator[](size_t i) const { return i < lines.size() ? lines[i] : json(); }
};

// Runs the driver for the camera at ip (user admin, the password handed over in
// the environment); calls are separated by "+". Every line it prints must be JSON.
DriverRun Driver(const std::string& ip, const std::vector<std::string>& calls,
                 const std::vector<std::string>& options = {}, const std::string& password = "admin")
{
    // The arguments go in this order: the fixed address and user, then the caller's options, then
    // the calls with their "+" separators.
    std::vector<std::string> argv = {"--ip", ip, "--user", "admin"};
    argv.insert(argv.end(), options.begin(), options.end());
    argv.insert(argv.end(), calls.begin(), calls.end());
    // Cases run in parallel: a file of this run's own.
    std::string errFile = ::testing::TempDir() + "device_driver.XXXXXX";
    // mkstemp rewrites the XXXXXX in errFile in place and creates the file. Only the name is
    // needed for the shell redirect, so the descriptor is closed at once.
    int fd = mkstemp(errFile.data());
    EXPECT_GE(fd, 0);
    close(fd);
    // DEVICE_DRIVER is the driver's path from the build. Every argument is quoted so that paths
    // with spaces or quotes, and empty values such as --xaddrs "", stay single arguments.
    std::string cmd = DEVICE_DRIVER;
    for (auto& a : argv)
        cmd += " " + Quote(a);
    cmd += " 2>" + Quote(errFile);
    DriverRun run;
    // The shell started by popen inherits the environment as it is at that moment. Unsetting the
    // variable right after keeps it away from later children, such as the std::system call in
    // LoginEndToEnd.
    setenv("CAMVANE_PASSWORD", password.c_str(), 1);
    FILE* p = popen(cmd.c_str(), "r");
    unsetenv("CAMVANE_PASSWORD");
    EXPECT_NE(p, nullptr);
    std::string out;
    char buf[4096];
    size_t n;
    // Stdout is drained to EOF before pclose, which then waits for the driver to exit and returns
    // its wait status.
    while (p && (n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    int status = p ? pclose(p) : -1;
    EXPECT_EQ(status, 0) << cmd;
    std::istringstream lines(out);
    std::string line;
    // Lines are parsed without exceptions. A line that is not JSON is still pushed as a discarded
    // value, so later indices keep matching their calls.
    while (std::getline(lines, line)) {
        json j = json::parse(line, nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << "not a result line: " << line;
        run.lines.push_back(j);
    }
    // Standard error is read only after the driver has exited, and the temporary file is then
    // removed.
    std::ifstream err(errFile);
    run.err.assign(std::istreambuf_iterator<char>(err), {});
    unlink(errFile.c_str());
    return run;
}

// A new MessageID for every Probe: a camera answers a repeated one only once.
std::string MessageNumber()
{
    // The counter is shared by all probes of the process. Each call increments it and pads it to
    // 12 digits, so the third call yields 000000000003, the last group of the MessageID.
    static int sent = 0;
    char digits[16];
    std::snprintf(digits, sizeof digits, "%012d", ++sent);
    return digits;
}

// Senders of the ProbeMatches that answer one Probe within waitMs, with their XAddrs.
std::vector<std::pair<std::string, std::string>> Probe(int waitMs = 700)
{
    int fd = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    inet_pton(AF_INET, "192.0.2.1", &local.sin_addr);
    bind(fd, reinterpret_cast<sockaddr*>(&local), sizeof local);
    in_addr out = local.sin_addr;
    setsockopt(fd, IPPROTO_IP, IP_MULTICAST_IF, &out, sizeof out);
    const std::string probe =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?><e:Envelope xmlns:e=\"http://www.w3.org/2003/05/soap-envelope\" "
        "xmlns:w=\"http://schemas.xmlsoap.org/ws/2004/08/addressing\" "
        "xmlns:d=\"http://schemas.xmlsoap.org/ws/2005/04/discovery\" "
        "xmlns:dn=\"http://www.onvif.org/ver10/network/wsdl\">"
        "<e:Header><w:MessageID>uuid:0d1b2c3d-0000-4000-8000-" +
        MessageNumber() +
        "</w:MessageID>"
        "<w:To>urn:schemas-xmlsoap-org:ws:2005:04:discovery</w:To>"
        "<w:Action>http://schemas.xmlsoap.org/ws/2005/04/discovery/Probe</w:Action></e:Header>"
        "<e:Body><d:Probe><d:Types>dn:NetworkVideoTransmitter</d:Types></d:Probe></e:Body></e:Envelope>";
    sockaddr_in group{};
    group.sin_family = AF_INET;
    group.sin_port = htons(3702);
    inet_pton(AF_INET, "239.255.255.250", &group.sin_addr);
    sendto(fd, probe.data(), probe.size(), 0, reinterpret_cast<sockaddr*>(&group), sizeof group);
    std::vector<std::pair<std::string, std::string>> found;
    // The remaining time is recomputed each round. The whole wait therefore stays within waitMs
    // however many answers arrive, and a poll timeout or error ends it early.
    auto deadline = Clock::now() + std::chrono::milliseconds(waitMs);
    for (;;) {
        int left =
            static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
        if (left <= 0)
            break;
        pollfd pfd{fd, POLLIN, 0};
        if (poll(&pfd, 1, left) <= 0)
            break;
        char buf[65536];
        sockaddr_in from{};
        socklen_t len = sizeof from;
        ssize_t n = recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr*>(&from), &len);
        if (n <= 0)
            continue;
        std::string text(buf, static_cast<size_t>(n));
        // a points just past "XAddrs" at the end of the first tag, and b at the next closing tag.
        // The 7 skipped characters are "XAddrs>". A reply without that tag gives an empty address,
        // and the sender's IP always comes from the packet source rather than the body.
        size_t a = text.find("XAddrs>"), b = text.find("</", a);
        char ip[INET_ADDRSTRLEN];
        inet_ntop(AF_INET, &from.sin_addr, ip, sizeof ip);
        found.emplace_back(ip, a == std::string::npos ? "" : text.substr(a + 7, b - a - 7));
    }
    close(fd);
    return found;
}

// Computes a one-shot EVP digest. Each byte becomes two lowercase hex digits, high nibble first
// (0xa5 gives "a5"), so a SHA-256 result is 64 characters.
std::string Sha256Hex(const std::string& bytes)
{
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(bytes.data(), bytes.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

// Runs the whole login through the driver binary: repeated login, wrong password, a password
// refused on the command line, a missing capability, and how the announced address yields the
// port.
TEST_F(DeviceSimTest, LoginEndToEnd)
{
    // The camera at .11 answers GetCapabilities without the Imaging entry.
    Start({Camera("192.0.2.10"), Camera("192.0.2.11", {{"omit_capabilities", {"Imaging"}}}), Camera("192.0.2.12")});
    DriverRun ok = Driver("192.0.2.10", {"Login", "+", "IsLoggedIn", "+", "GetFirmwareVersion", "+", "Login"});
    EXPECT_EQ(ok[0]["result"], 0);
    EXPECT_EQ(ok[1]["value"], true);
    EXPECT_EQ(ok[2]["value"], "V1.0.0");
    EXPECT_EQ(ok[3]["result"], 0);
    // Start cleared the request log, so this count covers only this one driver run.
    EXPECT_EQ(Operations("192.0.2.10").size(), 4u); // the second login sent nothing

    // A wrong password: the capabilities come without one, the name does not.
    EXPECT_EQ(Driver("192.0.2.10", {"Login", "+", "IsLoggedIn"}, {}, "nimda")[0]["result"], DEVICE_ERR_GET_HOSTNAME);
    // A password on the command line is refused, not used.
    const std::string withPassword = std::string(DEVICE_DRIVER) + " --ip 192.0.2.10 --password admin Login 2>/dev/null";
    // std::system returns a wait status and WEXITSTATUS takes the exit code from it. Standard
    // error is thrown away, so only the code matters here.
    EXPECT_EQ(WEXITSTATUS(std::system(withPassword.c_str())), 2);
    // A camera missing Imaging from its capabilities makes the login return 1.
    EXPECT_EQ(Driver("192.0.2.11", {"Login"})[0]["result"], 1);

    // No announced address: the usual one on the camera's address, no port.
    DriverRun bare = Driver("192.0.2.12", {"Login", "+", "GetPort"}, {"--xaddrs", ""});
    // The empty --xaddrs makes the driver use the default URL on the camera's IP. A URL without a
    // port gives GetPort an empty string, while an explicit :8080 gives "8080".
    EXPECT_EQ(bare[0]["result"], 0);
    EXPECT_EQ(bare[1]["value"], "");
    EXPECT_EQ(
        Driver("192.0.2.12", {"GetPort"}, {"--xaddrs", "http://192.0.2.12:8080/onvif/device_service"})[0]["value"],
        "8080");
}

// The rename is checked three ways: through the device's getters, through GetBasicInfo, and in the
// simulator's own state. This proves SetHostname reached the camera.
TEST_F(DeviceSimTest, HostnameEndToEnd)
{
    Start({Camera("192.0.2.10", {{"hostname", "gate"}})});
    DriverRun r = Driver("192.0.2.10", {"Login", "+", "GetHostname", "+", "SetHostname", "lobby", "+", "GetHostname",
                                        "+", "GetBasicInfo"});
    EXPECT_EQ(r[1]["value"], "gate");
    EXPECT_EQ(r[2]["result"], 0);
    EXPECT_EQ(r[3]["value"], "lobby");
    EXPECT_EQ(r[4]["hostname"], "lobby");
    EXPECT_EQ(State("192.0.2.10")["hostname"], "lobby");
}

// Each hex string is the raw hostname. The bytes between the first and the last print as one
// U+FFFD each: three for the 5-byte case and four for the 6-byte case.
TEST_F(DeviceSimTest, NamesThatAreNotUtf8ArePrinted)
{
    // Names that reach the device as bytes that are no UTF-8 (an encoded
    // surrogate, a code point beyond U+10FFFF): each such byte prints as U+FFFD.
    const std::string bad3 = "\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd";
    // The printed strings are compared as exact UTF-8 bytes.
    const struct {
        const char* hex;
        std::string printed;
    } cases[] = {{"61eda08062", "a" + bad3 + "b"}, {"61f490808062", "a" + bad3 + "\xef\xbf\xbd" + "b"}};
    std::vector<json> cameras;
    for (size_t i = 0; i < std::size(cases); ++i)
        cameras.push_back(Camera("192.0.2." + std::to_string(10 + i), {{"hostname_hex", cases[i].hex}}));
    Start(cameras);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].hex);
        DriverRun r = Driver("192.0.2." + std::to_string(10 + i), {"Login", "+", "GetHostname", "+", "GetBasicInfo"});
        // Three lines mean the driver still printed valid JSON for every call. Otherwise the case
        // stops and shows standard error.
        ASSERT_EQ(r.lines.size(), 3u) << r.err;
        EXPECT_EQ(r[1]["value"], cases[i].printed);
        EXPECT_EQ(r[2]["op"], "GetBasicInfo");
    }
}

// A static address change that needs a restart. The device must follow the camera to its new
// address, and discovery must answer only from there.
TEST_F(DeviceSimTest, StaticAddressChangeAndRestart)
{
    // The camera takes 2.5 s to come back after the restart, and its discovery answers carry no
    // delay.
    Start({Camera("192.0.2.10", {{"reboot_needed", true}, {"restart_s", 2.5}}, {{"discovery", {{"delay_ms", 0}}}})});
    DriverRun r = Driver("192.0.2.10", {"Login", "+", "SetNetwork", "192.0.2.1", "0", "192.0.2.20", "255.255.255.0",
                                        "192.0.2.1", "+", "IsChanged", "+", "WaitCapabilities", "8000", "+", "GetIP",
                                        "+", "RefreshAll", "+", "GetNetworkSettings"});
    EXPECT_EQ(r[1]["result"], 0);
    EXPECT_EQ(r[1]["rebootNeeded"], true);
    EXPECT_EQ(r[2]["value"], true);
    EXPECT_EQ(r[3]["result"], 0);
    // Silent for longer than one connection attempt may wait.
    EXPECT_GT(r[3]["failedTries"].get<int>(), 0);
    EXPECT_EQ(r[4]["value"], "192.0.2.20");
    EXPECT_EQ(r[5]["result"], 0);
    EXPECT_EQ(r[6]["ip"], "192.0.2.20");
    EXPECT_EQ(r[6]["mask"], "255.255.255.0");
    EXPECT_EQ(r[6]["dhcp"], false);
    // The simulator now files the camera's state under its new address, where the reboot count and
    // gateway are checked.
    json st = State("192.0.2.20");
    EXPECT_EQ(st["reboots"], 1);
    EXPECT_EQ(st["gateway"], "192.0.2.1");
    // Discovery answers come from the new address only.
    auto found = Probe();
    // Probe waits its default 700 ms, and exactly one camera may answer in that time.
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "192.0.2.20");
    EXPECT_EQ(found[0].second, "http://192.0.2.20/onvif/device_service");
    EXPECT_EQ(Driver("192.0.2.10", {"RefreshCapabilities"})[0]["result"], 28); // SOAP_TCP_ERROR
}

TEST_F(DeviceSimTest, DhcpSwitchAndRestart)
{
    Start({Camera("192.0.2.11", {{"reboot_needed", true}, {"restart_s", 3}, {"dhcp_address", "192.0.2.30"}},
                  {{"discovery", {{"delay_ms", 0}}}})});
    DriverRun r = Driver("192.0.2.11", {"Login", "+", "EnableDHCP", "0", "192.0.2.1", "+", "GetNetworkSettings", "+",
                                        "IsChanged", "+", "GetIP"});
    EXPECT_EQ(r[1]["result"], 0);
    EXPECT_EQ(r[2]["dhcp"], true);
    EXPECT_EQ(r[3]["value"], true);
    EXPECT_EQ(r[4]["value"], "192.0.2.11"); // the lease is not known yet
    // Restarting: no answer to a search. The simulator tells whether the
    // restart lasted the whole search (it keeps the camera at its old address
    // until it is back up); a busy machine may have spent it on the driver.
    const bool downBefore = State("192.0.2.11").value("restarting", false);
    // This short probe falls entirely within the restart only when both state reads around it say
    // restarting.
    const auto silent = Probe(400);
    if (downBefore && State("192.0.2.11").value("restarting", false)) {
        EXPECT_TRUE(silent.empty());
    }
    std::vector<std::pair<std::string, std::string>> found;
    // Probes are repeated for up to 30 s. Each one carries a fresh MessageID, so the camera
    // answers every probe once it is back.
    auto deadline = Clock::now() + std::chrono::seconds(30);
    while (found.empty() && Clock::now() < deadline)
        found = Probe(300);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0].first, "192.0.2.30");
    EXPECT_EQ(State("192.0.2.30")["restarts"], 1);
    // The driver is given the XAddrs from the probe answer, as the program would get them from a
    // search.
    DriverRun again = Driver("192.0.2.30", {"Login", "+", "GetNetworkInfo"}, {"--xaddrs", found[0].second});
    EXPECT_EQ(again[0]["result"], 0);
    EXPECT_EQ(again[1]["result"], 0);
    EXPECT_EQ(again[1]["dhcp"], true);
    EXPECT_EQ(again[1]["ip"], "192.0.2.30");
}

// DNS, time zone and NTP go through the driver, and the results are then read back from the
// simulator's state.
TEST_F(DeviceSimTest, DnsTimeZoneAndNtpEndToEnd)
{
    Start({Camera("192.0.2.10")});
    DriverRun r = Driver("192.0.2.10",
                         {"Login", "+", "GetDNS", "+", "SetDNS", "0", "192.0.2.8", "192.0.2.9", "+", "GetDNS", "+",
                          "SetTimeSettings", "CST6CDT,M3.2.0,M11.1.0", "1", "1", "+", "SetNTP", "0", "192.0.2.123"});
    EXPECT_EQ(r[1]["result"], 0);
    EXPECT_EQ(r[1]["dns1"], "192.0.2.53");
    EXPECT_EQ(r[2]["result"], 0);
    EXPECT_EQ(r[3]["dns1"], "192.0.2.8");
    EXPECT_EQ(r[3]["dns2"], "192.0.2.9");
    EXPECT_EQ(r[3]["fromDhcp"], false);
    EXPECT_EQ(r[4]["result"], 0);
    EXPECT_EQ(r[5]["result"], 0);
    json st = State("192.0.2.10");
    EXPECT_EQ(st["time_zone"], "CST6CDT,M3.2.0,M11.1.0");
    EXPECT_EQ(st["date_time_type"], "NTP");
    EXPECT_EQ(st["daylight_savings"], true);
    EXPECT_EQ(st["ntp"], json({"192.0.2.123"}));
    EXPECT_EQ(st["ntp_from_dhcp"], false);
    // SetNTP with 1 and an empty server is accepted and leaves the NTP servers to DHCP.
    EXPECT_EQ(Driver("192.0.2.10", {"Login", "+", "SetNTP", "1", ""})[1]["result"], 0);
    EXPECT_EQ(State("192.0.2.10")["ntp_from_dhcp"], true);
}

// Stream URIs and video standard. The camera at .11 offers H.265, which changes only the first
// profile's address.
TEST_F(DeviceSimTest, StreamAddressAndVideoStandardEndToEnd)
{
    // The camera at .11 reports H.265 as ON and lets GetH265 through as an open operation.
    Start({Camera("192.0.2.10"), Camera("192.0.2.11", {{"h265", "ON"}, {"open_operations", {"GetH265"}}})});
    DriverRun plain = Driver("192.0.2.10", {"Login", "+", "GetStreamUri", "0", "+", "GetStreamUri", "1"});
    EXPECT_EQ(plain[1]["uri"], "rtsp://192.0.2.10:554/Profile_1");
    EXPECT_EQ(plain[2]["uri"], "rtsp://192.0.2.10:554/Profile_2");
    DriverRun h265 = Driver("192.0.2.11", {"Login", "+", "GetStreamUri", "0", "+", "GetStreamUri", "1"});
    EXPECT_EQ(h265[1]["uri"], "rtsp://192.0.2.11/h265");
    EXPECT_EQ(h265[2]["uri"], "rtsp://192.0.2.11:554/Profile_2");

    // The sequence sets format 2, reads it back, sets 1, then tries 3.
    DriverRun video =
        Driver("192.0.2.10", {"Login", "+", "SetVideoFormat", "2", "+", "GetVideoFormat", "+", "GetBasicInfo", "+",
                              "SetVideoFormat", "1", "+", "GetVideoFormat", "+", "SetVideoFormat", "3"});
    EXPECT_EQ(video[1]["result"], 0);
    EXPECT_EQ(video[2]["format"], 2);
    EXPECT_EQ(video[3]["videoFormat"], "NTSC");
    EXPECT_EQ(video[4]["result"], 0);
    EXPECT_EQ(video[5]["format"], 1);
    // Format 3 is refused with 15. The camera keeps PAL from the accepted 1, so the refused call
    // changed nothing.
    EXPECT_EQ(video[6]["result"], 15);
    EXPECT_EQ(State("192.0.2.10")["video_format"], "PAL");
}

// A firmware upgrade through the driver: the upload, the restart, the cached versus refreshed
// version, and what the single POST looked like.
TEST_F(DeviceSimTest, FirmwareUpgradeEndToEnd)
{
    Start({Camera("192.0.2.10", {{"upload_delay", "PT0.3S"}, {"firmware_after", "V2.0.0"}, {"restart_s", 1.0}})});
    // The 300000 bytes come from a fixed seed, so every run uploads the same content. The hash
    // compare proves the bytes arrived intact.
    std::string bytes(300000, '\0');
    std::mt19937 rng(7);
    for (char& c : bytes)
        c = static_cast<char>(rng());
    const TempFile image("fw-\xc3\xa9.bin", bytes); // a non-ASCII name
    const std::string& path = image.Path();
    DriverRun r =
        Driver("192.0.2.10", {"Login", "+", "UpgradeFirmware", path, "+", "WaitCapabilities", "8000", "+",
                              "GetFirmwareVersion", "+", "RefreshFirmwareVersion", "+", "GetFirmwareVersion"});
    EXPECT_EQ(r[1]["result"], 0);
    EXPECT_EQ(r[2]["result"], 0);
    // After the restart the device still reports its stored version until RefreshFirmwareVersion
    // asks the camera again.
    EXPECT_EQ(r[3]["value"], "V1.0.0");
    EXPECT_EQ(r[4]["value"], "V2.0.0");
    EXPECT_EQ(r[5]["value"], "V2.0.0");
    EXPECT_EQ(r.err, "");
    json st = State("192.0.2.10");
    EXPECT_EQ(st["upload"]["length"], bytes.size());
    EXPECT_EQ(st["upload"]["sha256"], Sha256Hex(bytes));
    json headers = st["upload"]["headers"];
    // The content type is compared exactly, boundary included.
    EXPECT_EQ(headers["content-type"], "multipart/form-data; boundary=------------------------f5926011c527fb7e");
    EXPECT_EQ(headers["content-length"], std::to_string(bytes.size()));
    // The upload goes out without Expect, Accept or Authorization headers.
    EXPECT_FALSE(headers.contains("expect"));
    EXPECT_FALSE(headers.contains("accept"));
    EXPECT_FALSE(headers.contains("authorization"));
    // The log must show a single upload, a POST to /upload_firmware.
    int uploads = 0;
    for (auto& req : Requests("192.0.2.10")) {
        if (req["op"] == "upload") {
            ++uploads;
            EXPECT_EQ(req["path"], "/upload_firmware");
            EXPECT_EQ(req["method"], "POST");
        }
    }
    EXPECT_EQ(uploads, 1);
}

// Each failure mode of UpgradeFirmware on its own camera, with its result code and the first part
// of what is written to standard error.
TEST_F(DeviceSimTest, FirmwareUpgradeFailures)
{
    json quick = {{"upload_delay", "PT0S"}};
    // Copies quick and lays the overrides on top, so every camera keeps the zero upload delay and
    // quick itself is left unchanged.
    auto with = [&](json more) {
        json s = quick;
        for (auto& [k, v] : more.items())
            s[k] = v;
        return s;
    };
    // The cameras at .10 through .15 are, in order: no upload address, a plain camera, a wrong
    // port, status 500, an ftp address, and a redirect status.
    Start({Camera("192.0.2.10", with({{"upload_uri", ""}})), Camera("192.0.2.11", quick),
           Camera("192.0.2.12", with({{"upload_uri", "http://192.0.2.12:8081/upload_firmware"}})),
           Camera("192.0.2.13", with({{"upload_status", 500}})),
           Camera("192.0.2.14", with({{"upload_uri", "ftp://192.0.2.14/upload_firmware"}})),
           Camera("192.0.2.15", with({{"upload_status", 302}}))});
    // A 1000-byte image and an empty one, both removed when the case ends.
    const TempFile small("fw-small.bin", std::string(1000, 'x')), zero("fw-empty.bin", "");
    const std::string& path = small.Path();
    const std::string& empty = zero.Path();
    struct Case {
        const char* what;
        std::string ip;
        std::string file;
        int result;
        const char* err; // start of what goes to standard error
    } cases[] = {
        {"empty upload address", "192.0.2.10", path, 18, ""},
        {"missing file", "192.0.2.11", path + ".missing", 19, ""},
        {"upload refused", "192.0.2.12", path, 19, "curl_easy_perform() failed: "},
        {"HTTP error status", "192.0.2.13", path, 19, "curl_easy_perform() failed: HTTP response code said error"},
        {"not a web address", "192.0.2.14", path, 19, "curl_easy_perform() failed: "},
        {"redirect", "192.0.2.15", path, 19, "curl_easy_perform() failed: "},
        {"zero-length file", "192.0.2.11", empty, 19, ""},
        {"a directory", "192.0.2.11", "/tmp", 19, ""},
        {"missing file, camera without upload address", "192.0.2.10", path + ".missing", 19, ""},
    };
    // For every case the result code must match. When the expected stderr prefix is empty, stderr
    // must be empty as a whole.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DriverRun r = Driver(c.ip, {"Login", "+", "UpgradeFirmware", c.file});
        EXPECT_EQ(r[1]["result"], c.result);
        // The expected text is compared against the same length taken from the start of stderr.
        EXPECT_EQ(r.err.substr(0, std::string(c.err).size()), c.err);
        if (!*c.err) {
            EXPECT_EQ(r.err, "");
        }
    }
    // Neither .10 nor .11 ever received an upload body, while .13 got all 1000 bytes even though
    // it answered 500.
    EXPECT_FALSE(State("192.0.2.10").contains("upload"));
    EXPECT_FALSE(State("192.0.2.11").contains("upload")); // no 0-byte POST
    // The length is recorded before the camera answers with its error status.
    EXPECT_EQ(State("192.0.2.13")["upload"]["length"], 1000);
    // A file that cannot be sent fails before the camera is put into upgrade
    // mode: it never hears of the upgrade.
    for (auto& req : Requests("192.0.2.11"))
        EXPECT_NE(req["op"], "StartFirmwareUpgrade");
}

} // namespace
} // namespace device_test
