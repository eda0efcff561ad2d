// WS-Discovery searches against the camera simulator, inside the sandbox.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <regex>
#include <set>
#include <thread>
#include <vector>

#include "CreateDiscover.h"
#include "ONVIFDiscover.h"
#include "SearchResults.h"
#include "SimControl.h"

namespace {

using camvane::test::SimControl;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

using Results = camvane::test::SearchResults;

// Socket casts the interface pointer to CONVIFDiscover to read its socket descriptor, so it holds
// only while the factory returns that class.
struct Search : camvane::test::SearchObject<&CreateONIFDiscoverObject> {
    using SearchObject::SearchObject;
    int Socket() const { return static_cast<CONVIFDiscover*>(discover)->Socket(); }
};

// Keeps, in log order, only the datagrams in the simulator's discovery log whose text contains a
// Probe element, dropping every other message such as the answers.
json Probes(SimControl& sim)
{
    json out = json::array();
    json log = sim.Call("discovery_log");
    for (const json& d : log["datagrams"])
        if (d["text"].get<std::string>().find("discovery/Probe<") != std::string::npos)
            out.push_back(d);
    return out;
}

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

TEST(Search, EmptyNetworkEndsWithZero)
{
    SimControl sim;
    Search s;
    auto t0 = Clock::now();
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    double elapsed = SecondsSince(t0);
    EXPECT_EQ(std::vector<int>{0}, s.results.done);
    EXPECT_TRUE(s.results.found.empty());
    // With nothing to answer, the search still waits its full listening time: at least 2.0 s and
    // under 4.6 s from Start.
    EXPECT_GE(elapsed, 2.0);
    EXPECT_LT(elapsed, 4.6);
}

TEST(Search, SendsTwoProbesFirstWithTtlOneThenEight)
{
    SimControl sim;
    Search s;
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    json probes = Probes(sim);
    ASSERT_EQ(2u, probes.size());
    // Accepts only a lowercase version-4 UUID, with the 4 and the 8, 9, a or b nibbles fixed, as
    // the MessageID; the ids set then shows that the two probes do not share one.
    const std::regex id(
        "<wsa:MessageID[^>]*>(uuid:[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12})<");
    std::set<std::string> ids;
    for (const json& p : probes) {
        EXPECT_EQ(803, p["len"]);
        EXPECT_EQ("192.0.2.1", p["src"]);
        EXPECT_EQ(3702, p["sport"]);
        EXPECT_EQ("239.255.255.250", p["dst"]);
        std::smatch m;
        std::string text = p["text"];
        ASSERT_TRUE(std::regex_search(text, m, id)) << text;
        ids.insert(m[1]);
    }
    EXPECT_EQ(2u, ids.size());
    // Log order gives the send order: TTL 1 first, then 8.
    EXPECT_EQ(1, probes[0]["ttl"]);
    EXPECT_EQ(8, probes[1]["ttl"]);
}

TEST(Search, CameraAnsweringBothProbesIsReportedTwice)
{
    SimControl sim;
    sim.SetCameras(json::array(
        {{{"ip", "192.0.2.10"}, {"mac", "0012aabbccdd"}, {"model", "Orvandel-IPC2130"}, {"name", "Front%20Door"}}}));
    Search s;
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    // Each answer counts on its own: one camera answering both probes gives a count of 2 and two
    // found entries with the same data.
    EXPECT_EQ(std::vector<int>{2}, s.results.done);
    ASSERT_EQ(2u, s.results.found.size());
    for (const DiscoverDeviceInfo& d : s.results.found) {
        EXPECT_EQ("192.0.2.10", d.ip);
        EXPECT_EQ("0012aabbccdd", d.mac);
        EXPECT_EQ("Orvandel-IPC2130", d.model);
        EXPECT_EQ("Front Door", d.name); // the name scope, percent-decoded
        EXPECT_EQ("http://192.0.2.10/onvif/device_service", d.xaddrs);
        EXPECT_EQ(0, d.reserved);
        EXPECT_TRUE(d.sameSegment);
        EXPECT_FALSE(d.supportsPubKey);
        EXPECT_FALSE(d.ownModel);
    }
}

TEST(Search, LinkLocalCameraSegmentAndChangedLocalAddress)
{
    SimControl sim;
    const json linkLocal = {{"ip", "169.254.10.20"}, {"discovery", {{"probes", "first"}}}};
    const json routable = {{"ip", "192.0.2.20"}, {"discovery", {{"probes", "first"}}}};
    // Returns the sameSegment flag of the first entry for ip at or after index from, or -1; from
    // skips the results of earlier searches, since found keeps growing across searches.
    auto sameSegmentOf = [](const std::vector<DiscoverDeviceInfo>& found, size_t from, const std::string& ip) {
        for (size_t i = from; i < found.size(); ++i)
            if (found[i].ip == ip)
                return found[i].sameSegment ? 1 : 0;
        return -1; // not reported
    };

    sim.SetCameras(json::array({linkLocal, routable}));
    Search s("192.0.2.1");
    ASSERT_NE(0, s.discover->Start());
    // WaitDone takes the number of finished searches to wait for, and each search adds one count
    // to done.
    ASSERT_TRUE(s.results.WaitDone(1));
    ASSERT_EQ(2, s.results.done[0]);
    EXPECT_EQ(0, sameSegmentOf(s.results.found, 0, "169.254.10.20"));
    EXPECT_EQ(1, sameSegmentOf(s.results.found, 0, "192.0.2.20"));
    int firstSocket = s.Socket();

    // The same address again keeps the socket.
    sim.SetCameras(json::array({linkLocal}));
    s.discover->SetLocalIP("192.0.2.1");
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone(2));
    EXPECT_EQ(firstSocket, s.Socket());
    EXPECT_EQ(1, s.results.done[1]);

    // A link-local interface sees the link-local camera on its own segment.
    sim.SetCameras(json::array({linkLocal}));
    s.discover->SetLocalIP("169.254.0.1");
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone(3));
    ASSERT_EQ(1, s.results.done[2]);
    // Index 3 skips the three entries of the first two searches: two cameras answering only the
    // first probe, then one.
    EXPECT_EQ(1, sameSegmentOf(s.results.found, 3, "169.254.10.20"));

    json probes = Probes(sim);
    ASSERT_EQ(6u, probes.size());
    // The same source port on the first probe of searches one and two shows the socket was reused.
    EXPECT_EQ(probes[0]["sport"], probes[2]["sport"]);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ("192.0.2.1", probes[i]["src"]) << i;
    for (int i = 4; i < 6; ++i)
        EXPECT_EQ("169.254.0.1", probes[i]["src"]) << i; // a new socket on the new address
    EXPECT_EQ(8, probes[2]["ttl"]);                      // an old socket keeps its options
    EXPECT_EQ(1, probes[4]["ttl"]);                      // first probe of a new socket
}

TEST(Search, PortHeldByAnotherSocketStillGetsAnswers)
{
    SimControl sim;
    sim.SetCameras(json::array({{{"ip", "192.0.2.30"}}}));
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    // The holder binds 3702 on the search's own address first, so the search has to send from
    // another port, as the sport check shows, yet still gets both answers.
    a.sin_port = htons(3702);
    a.sin_addr.s_addr = inet_addr("192.0.2.1");
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&a), sizeof a)); // exclusive: no SO_REUSEADDR
    Search s;
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    close(holder);
    EXPECT_EQ(std::vector<int>{2}, s.results.done);
    json probes = Probes(sim);
    ASSERT_EQ(2u, probes.size());
    EXPECT_NE(3702, probes[0]["sport"]);
}

TEST(Search, InvalidLocalAddressSendsOnlyTheSecondProbe)
{
    SimControl sim;
    sim.SetCameras(json::array({{{"ip", "192.0.2.31"}}}));
    // An address that does not parse leaves only one probe sent, and the camera's single answer is
    // the whole count.
    Search s("not-an-address");
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    EXPECT_EQ(1u, Probes(sim).size());
    EXPECT_EQ(std::vector<int>{1}, s.results.done);
}

TEST(Search, MalformedAnswersAreIgnored)
{
    SimControl sim;
    auto cam = [](const char* ip, json discovery) { return json{{"ip", ip}, {"discovery", discovery}}; };
    // Only .40, .41 and .48 may be reported, once each, as they answer only the first probe; .47
    // and .48 pin the size limit, with 9000 bytes taken and 9500 refused, and the rest send
    // answers that are malformed or do not match.
    sim.SetCameras(json::array({
        cam("192.0.2.40", {{"probes", "first"}}),                       // good
        cam("192.0.2.41", {{"probes", "first"}, {"style", "default"}}), // good, no prefixes
        cam("192.0.2.42", {{"raw", "<not xml at all"}}),
        cam("192.0.2.43", {{"raw", std::string(3000, '<')}}),
        cam("192.0.2.44", {{"hardware_scope", false}}),
        cam("192.0.2.45", {{"types", "tds:Device"}, {"match", false}}), // answers though no transmitter
        cam("192.0.2.46", {{"endpoint", "urn:x"}}),
        cam("192.0.2.47", {{"pad_to", 9500}}),                      // a valid answer, too long to take
        cam("192.0.2.48", {{"probes", "first"}, {"pad_to", 9000}}), // exactly the limit: taken
        cam("192.0.2.49", {{"raw", ""}}),
    }));
    Search s;
    ASSERT_NE(0, s.discover->Start());
    ASSERT_TRUE(s.results.WaitDone());
    std::multiset<std::string> ips;
    for (const DiscoverDeviceInfo& d : s.results.found)
        ips.insert(d.ip);
    EXPECT_EQ((std::multiset<std::string>{"192.0.2.40", "192.0.2.41", "192.0.2.48"}), ips);
    EXPECT_EQ(std::vector<int>{3}, s.results.done);
}

TEST(Search, StartWhileSearchingWaitsForTheFirstSearch)
{
    SimControl sim;
    sim.SetCameras(json::array({{{"ip", "192.0.2.60"}, {"discovery", {{"probes", "first"}}}}}));
    Search s;
    ASSERT_NE(0, s.discover->Start());
    // The second Start also succeeds; two done counts in order, 1 then 0, and four probes show
    // that both searches ran in full, one after the other.
    ASSERT_NE(0, s.discover->Start()); // waits for the first search to end
    ASSERT_TRUE(s.results.WaitDone(2));
    EXPECT_EQ(1, s.results.done[0]);
    EXPECT_EQ(0, s.results.done[1]);
    EXPECT_EQ(4u, Probes(sim).size());
}

} // namespace
