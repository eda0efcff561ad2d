// Zeroscan searches against the camera simulator, inside the sandbox.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <mutex>
#include <thread>
#include <vector>

#include "CreateZeroscanDiscover.h"
#include "SearchResults.h"
#include "SimControl.h"

namespace {

using camvane::test::SimControl;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The only question the search may send is a PTR question for this name; see the check of the
// logged query below.
const char* kService = "_orvandel-cam._tcp.local";

using Results = camvane::test::SearchResults;

// The test's search object, built on CreateDiscoverObject. Because Run waits for one more done
// callback than it has already seen, one object can run several searches in a row.
struct Search : camvane::test::SearchObject<&CreateDiscoverObject> {
    using SearchObject::SearchObject;
    // Starts one more search and waits for its end; the seconds it took.
    double Run()
    {
        // Without this count, a second Run would return at once on the first search's done
        // callback.
        size_t before = results.done.size();
        auto t0 = Clock::now();
        // A nonzero result means a search started; a zero would leave WaitDone to time out.
        EXPECT_NE(0, discover->Start());
        EXPECT_TRUE(results.WaitDone(before + 1));
        // Measured from just before Start to the done callback, so tests can bound it by the
        // window, e.g. at least 2.0 s and under 3.5 s.
        return std::chrono::duration<double>(Clock::now() - t0).count();
    }
};

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Returns the simulator's record of the mDNS queries it received since the last "mdns_clear".
json Queries(SimControl& sim) { return sim.Call("mdns_log")["queries"]; }

// With a null mdns the key is left out entirely; an empty object keeps the key with no options.
// The tests use the two differently.
json Camera(const char* ip, const char* mac, json mdns)
{
    json c = {{"ip", ip}, {"mac", mac}};
    if (!mdns.is_null())
        c["mdns"] = mdns;
    return c;
}

// Seven cameras, three reports: a (sent twice, and later claimed again by .15 with the same MAC),
// b and c. The cameras at .12, .13 and .14 are not reported.
TEST(ZeroscanSearch, FindsEachCameraOnceWithItsFields)
{
    SimControl sim;
    json a = Camera("192.0.2.10", "0012aabbcc10", {{"copies", 2}});
    a["model"] = "Orvandel-IPC2130";
    a["name"] = "Front Door";
    json b = Camera("192.0.2.11", "0012aabbcc11",
                    {{"pubkey", true}, {"unicast", true}, {"xaddrs", "http://192.0.2.11/a http://192.0.2.11/b"}});
    b["model"] = "IPC-3410";
    json c = Camera("169.254.10.20", "0012aabbcc20", json::object());
    sim.SetCameras(json::array({
        a, b, c, Camera("192.0.2.12", "0012aabbcc12", nullptr), // WS-Discovery only
        Camera("192.0.2.13", "0012aabbcc13", {{"announce", false}}),
        Camera("192.0.2.14", "0012aabbcc14", {{"silent", true}}),
        Camera("192.0.2.15", "0012aabbcc10", {{"delay_ms", 400}}), // the MAC of a, later
    }));

    Search s;
    double elapsed = s.Run();
    ASSERT_EQ(1u, s.results.done.size());
    // Although every answer arrives well before the end, done comes only when the window closes.
    EXPECT_GE(elapsed, 2.0); // the whole window
    EXPECT_LT(elapsed, 3.5);

    auto found = s.results.ByMac();
    ASSERT_EQ(3u, found.size());
    // The done count equals the number of distinct cameras reported: 3.
    EXPECT_EQ(std::vector<int>{3}, s.results.done);
    const DiscoverDeviceInfo& fa = found.at("0012aabbcc10");
    EXPECT_EQ("192.0.2.10", fa.ip);
    EXPECT_EQ("Orvandel-IPC2130", fa.model);
    EXPECT_EQ("Front Door", fa.name);
    // a set no xaddrs option, yet its report carries a device-service URL on its own address.
    EXPECT_EQ("http://192.0.2.10/onvif/device_service", fa.xaddrs);
    EXPECT_TRUE(fa.sameSegment);
    EXPECT_FALSE(fa.supportsPubKey);
    EXPECT_EQ(0, fa.reserved);
    EXPECT_FALSE(fa.ownModel);
    const DiscoverDeviceInfo& fb = found.at("0012aabbcc11");
    EXPECT_EQ("192.0.2.11", fb.ip);
    EXPECT_EQ("IPC-3410", fb.model);
    EXPECT_EQ("http://192.0.2.11/a http://192.0.2.11/b", fb.xaddrs);
    EXPECT_TRUE(fb.supportsPubKey);
    const DiscoverDeviceInfo& fc = found.at("0012aabbcc20");
    EXPECT_EQ("169.254.10.20", fc.ip);
    // c set no model or name, so these are the values reported without them.
    EXPECT_EQ("Orvandel-IPC1000", fc.model);
    EXPECT_EQ("Camera", fc.name);
    EXPECT_FALSE(fc.sameSegment); // link-local, seen from 192.0.2.1

    // Only one query per search, however many cameras answer.
    json queries = Queries(sim);
    ASSERT_EQ(1u, queries.size()) << queries.dump();
    EXPECT_EQ("192.0.2.1", queries[0]["src"]);
    EXPECT_EQ(5353, queries[0]["sport"]);
    EXPECT_EQ("224.0.0.251", queries[0]["dst"]);
    // TTL 255, source port 5353 and qr false: a query sent from the mDNS port to the mDNS group.
    EXPECT_EQ(255, queries[0]["ttl"]);
    EXPECT_EQ(false, queries[0]["qr"]);
    EXPECT_EQ((json::array({{{"name", kService}, {"type", 12}, {"unicast", false}}})), queries[0]["questions"]);

    // Again from the link-local address of the same interface: every camera
    // once more, the link-local one now on the local segment.
    sim.Call("mdns_clear");
    // SetLocalIP between searches on the same object changes the source of the next query.
    s.discover->SetLocalIP("169.254.0.1");
    s.Run();
    ASSERT_EQ(2u, s.results.done.size());
    auto again = s.results.ByMac(3);
    EXPECT_EQ(3u, again.size());
    EXPECT_EQ(3, s.results.done[1]);
    EXPECT_TRUE(again["0012aabbcc20"].sameSegment);
    queries = Queries(sim);
    ASSERT_EQ(1u, queries.size());
    EXPECT_EQ("169.254.0.1", queries[0]["src"]);

    // The extra 300 ms shows that no callback arrives late. Six reports means 3 per search, so no
    // camera was reported twice within one search.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(2u, s.results.done.size()); // nothing after the done callback
    EXPECT_EQ(6u, s.results.found.size());
}

TEST(ZeroscanSearch, EmptyNetworkEndsWithZero)
{
    // No cameras are set. Done still waits for the whole window and carries 0, and the one query
    // is still sent.
    SimControl sim;
    Search s;
    double elapsed = s.Run();
    ASSERT_EQ(1u, s.results.done.size());
    EXPECT_GE(elapsed, 2.0); // the whole window
    EXPECT_LT(elapsed, 3.5);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(std::vector<int>{0}, s.results.done);
    EXPECT_TRUE(s.results.found.empty());
    EXPECT_EQ(1u, Queries(sim).size());
}

TEST(ZeroscanSearch, MalformedAnswersAreIgnored)
{
    SimControl sim;
    sim.SetCameras(json::array({
        Camera("192.0.2.40", "0012aabbcc40", json::object()),
        Camera("192.0.2.41", "0012aabbcc41", {{"malformed", "truncated"}}),
        Camera("192.0.2.42", "0012aabbcc42", {{"malformed", "loop"}}),
        Camera("192.0.2.43", "0012aabbcc43", {{"malformed", "huge_length"}}),
        Camera("192.0.2.44", "0012aabbcc44", {{"malformed", "long_label"}}),
        Camera("192.0.2.45", "0012aabbcc45", {{"malformed", "bad_pointer"}}),
        Camera("192.0.2.46", "0012aabbcc46", {{"malformed", "count"}}),
        Camera("192.0.2.47", "0012aabbcc47", {{"raw_hex", "00"}}),
        Camera("192.0.2.48", "0012aabbcc48", {{"txt", json::array({"model=M"})}}), // no mac
        Camera("192.0.2.49", "0012aabbcc49", {{"delay_ms", 200}}),                 // after the broken ones
    }));
    Search s;
    s.Run();
    ASSERT_EQ(1u, s.results.done.size());
    auto found = s.results.ByMac();
    EXPECT_EQ(2u, found.size());
    EXPECT_EQ(1u, found.count("0012aabbcc40"));
    EXPECT_EQ(1u, found.count("0012aabbcc49"));
    EXPECT_EQ(std::vector<int>{2}, s.results.done);
    // All 10 cameras did answer, so the eight missing reports were dropped by the search, not
    // withheld by the simulator.
    EXPECT_EQ(10, sim.Call("mdns_log")["answers_sent"]);
}

// Every camera reported gets the fleet's login: only the address an answer
// came from is reported, and only when the answer's A records list it.
TEST(ZeroscanSearch, AnswersNamingAnotherAddressAreNotReported)
{
    SimControl sim;
    json claimsE = Camera("192.0.2.53", "0012aabbcc53", {{"mac", "0012aabbcc54"}, {"addresses", {"127.0.0.1"}}});
    // Dropped: .50, .51 and .52, whose A records never list their source address, and .53. Kept:
    // .54, .55 (no addresses option) and .56, whose list includes its source.
    sim.SetCameras(json::array({
        Camera("192.0.2.50", "0012aabbcc50", {{"addresses", {"127.0.0.1"}}}),
        Camera("192.0.2.51", "0012aabbcc51", {{"addresses", {"192.0.2.99"}}}),
        Camera("192.0.2.52", "0012aabbcc52", {{"addresses", {"224.0.0.251", "255.255.255.255", "0.0.0.0"}}}),
        claimsE,
        Camera("192.0.2.54", "0012aabbcc54", {{"delay_ms", 300}}), // after the false answer for it
        Camera("192.0.2.55", "0012aabbcc55",
               {{"xaddrs", "http://127.0.0.1:8099/onvif/device_service http://192.0.2.55/onvif/device_service"}}),
        Camera("192.0.2.56", "0012aabbcc56", {{"addresses", {"169.254.9.9", "192.0.2.56"}}}),
    }));
    Search s;
    s.Run();
    ASSERT_EQ(1u, s.results.done.size());
    auto found = s.results.ByMac();
    EXPECT_EQ(3u, found.size());
    EXPECT_EQ(std::vector<int>{3}, s.results.done);
    EXPECT_EQ("192.0.2.54", found["0012aabbcc54"].ip);
    EXPECT_EQ("192.0.2.55", found["0012aabbcc55"].ip);
    // Of the two xaddrs, only the URL on the reporting address is kept; the loopback one is
    // removed.
    EXPECT_EQ("http://192.0.2.55/onvif/device_service", found["0012aabbcc55"].xaddrs);
    EXPECT_EQ("192.0.2.56", found["0012aabbcc56"].ip);
    for (const DiscoverDeviceInfo& info : s.results.found)
        EXPECT_NE("127.0.0.1", info.ip);
}

TEST(ZeroscanSearch, PortHeldExclusivelyGetsUnicastAnswers)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera("192.0.2.30", "0012aabbcc30", json::object())}));
    // The port is held with no reuse option, so the search cannot bind 5353 itself and must still
    // find the camera.
    int holder = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in any{};
    any.sin_family = AF_INET;
    any.sin_port = htons(5353);
    ASSERT_EQ(0, bind(holder, reinterpret_cast<sockaddr*>(&any), sizeof any)); // no reuse: exclusive
    Search s;
    s.Run();
    ASSERT_EQ(1u, s.results.done.size());
    // Closed only after the search, so the port stays held for all of it.
    close(holder);
    EXPECT_EQ(std::vector<int>{1}, s.results.done);
    auto found = s.results.ByMac();
    ASSERT_EQ(1u, found.count("0012aabbcc30"));
    EXPECT_EQ("192.0.2.30", found["0012aabbcc30"].ip);
    json queries = Queries(sim);
    ASSERT_EQ(1u, queries.size());
    EXPECT_NE(5353, queries[0]["sport"]); // answered by unicast to that port
}

// A search that cannot send its query is no search: Start returns 0 and
// nothing is called (the descriptor case is in the search contract suite).
TEST(ZeroscanSearch, SocketFailuresStartNoSearch)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera("192.0.2.31", "0012aabbcc31", json::object())}));
    struct Case {
        const char* what;
        const char* local;
    } cases[] = {
        {"text that is no address", "not-an-address"},
        {"an address no interface has", "192.0.2.77"},
    };
    for (const Case& c : cases) {
        // The Search constructor takes the local address, so every case fails before any query is
        // sent.
        Search s(c.local);
        EXPECT_EQ(0, s.discover->Start()) << c.what;
        std::this_thread::sleep_for(std::chrono::milliseconds(2500)); // past the window
        // Held while reading, in case a callback thread is still touching the results.
        std::lock_guard<std::mutex> lock(s.results.mutex);
        EXPECT_TRUE(s.results.done.empty()) << c.what;
        EXPECT_TRUE(s.results.found.empty()) << c.what;
        // Nothing reached the simulator either: no socket, no query.
        EXPECT_EQ(0u, Queries(sim).size()) << c.what;
    }
}

TEST(ZeroscanSearch, ReleaseDuringSearchIsPrompt)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera("192.0.2.52", "0012aabbcc52", {{"delay_ms", 1000}})}));
    // Results are held here rather than in a Search, so the test chooses the moment of Release and
    // the results outlive the object.
    Results results;
    IDiscover* d = CreateDiscoverObject();
    d->SetCallbacks(&Results::OnFound, &Results::OnDone, &results);
    d->SetLocalIP("192.0.2.1");
    ASSERT_NE(0, d->Start());
    // Released 200 ms in, while the only camera is still 800 ms from answering.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    auto t0 = Clock::now();
    d->Release();
    EXPECT_LT(SecondsSince(t0), 1.5); // not the rest of the 2 s window (1.8 s)
    // Waiting 1200 ms after Release covers the delayed answer and the window's end, so any
    // callback from the released search would have come by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(1200));
    EXPECT_TRUE(results.found.empty());
    EXPECT_TRUE(results.done.empty()); // a released search ends without its done callback
}

} // namespace
