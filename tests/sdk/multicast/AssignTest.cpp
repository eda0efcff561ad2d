// Address assignment by multicast against the camera simulator, inside the sandbox:
// a camera on a link-local address, seen from the routable tool address.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "AdapterMacs.h"
#include "AssignMessage.h"
#include "CreateDiscover.h"
#include "MulticastAssign.h"
#include "SimControl.h"
#include "camvane_settings.h"

namespace {

using namespace orv::multicast;
using camvane::test::SimControl;
using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The tool address is routable, while the camera starts on a link-local address. Tests that fail
// an assignment check that dev.ip still equals kCamIp.
const char kLocalIp[] = "192.0.2.1";
const char kCamIp[] = "169.254.10.20";
const char kMac[] = "0012aabbcc01";

// Builds one simulated camera for SimControl::SetCameras, where the "assign" object carries the
// per-test behaviour such as "pubkey", "reply", "key" or "apply".
json Camera(json assign = json::object(), const char* mac = kMac, const char* ip = kCamIp)
{
    return {{"ip", ip}, {"mac", mac}, {"assign", assign}};
}

// Credentials are filled in so that the plain and encrypted messages carry known values.
// supportsPubKey picks the encrypted road, which first requests the camera's key.
DeviceFields Device(bool pubKey = false, const char* mac = kMac)
{
    DeviceFields d;
    d.mac = mac;
    d.userName = "admin";
    d.password = "secret";
    d.supportsPubKey = pubKey;
    d.ip = kCamIp;
    return d;
}

// Runs the same adapter listing and choice as a default-built assigner, so the expected text holds
// whatever MAC the test host has.
std::string HostLocalMac()
{
    std::vector<std::string> macs;
    camvane::GetLocalMacAddresses(macs);
    return ChooseLocalMac(macs);
}

// The address text appears twice, in address and in ipAddress, and the camera MAC appears three
// times. The prefix "SET_" + 12-character MAC + "_" + 12-character local MAC + "_" is 4+12+1+12+1
// = 30 characters, which is why the encrypted test cuts the XML at 30.
std::string Golden(const std::string& localMac, const std::string& address, const std::string& user,
                   const std::string& password, const char* dhcp, const std::string& mask, const std::string& gateway)
{
    return "SET_0012aabbcc01_" + localMac +
           "_<assignAddressParameters><hardwareAddress>0012aabbcc01"
           "</hardwareAddress><address>" +
           address + "</address><userName>" + user + "</userName><password>" + password +
           "</password><networkParameters><addressType>TCP/IP</addressType><dhcpEnabled>" + dhcp +
           "</dhcpEnabled><ipAddress>" + address + "</ipAddress><subnetMask>" + mask + "</subnetMask><gateway>" +
           gateway + "</gateway><macAddress>0012aabbcc01</macAddress></networkParameters></assignAddressParameters>";
}

// Reads the simulator's whole assign log on every call. An empty kind returns all datagrams, and
// any other kind keeps only those whose "kind" matches exactly.
json Datagrams(SimControl& sim, const std::string& kind = "")
{
    json out = json::array();
    const json log = sim.Call("assign_log");
    for (const json& d : log["datagrams"])
        if (kind.empty() || d["kind"] == kind)
            out.push_back(d);
    return out;
}

// Once the camera has logged `expected` of them (30 s at most), nothing else
// that was sent can still be on its way when this returns.
json SettledDatagrams(SimControl& sim, const std::string& kind = "", size_t expected = 0)
{
    // The deadline only bounds the polling. If fewer than `expected` arrive within 30 s, the
    // shorter list is returned and the caller's size check fails.
    const auto deadline = Clock::now() + std::chrono::seconds(30);
    while (Datagrams(sim, kind).size() < expected && Clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The extra 300 ms lets any datagram still in flight reach the log, so that a following
    // "nothing more was sent" check is meaningful.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    return Datagrams(sim, kind);
}

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Waits of a minute: an exchange that ran into one takes longer than any
// loaded machine takes for the answers, so its time tells the two apart.
constexpr double kLongWaitSeconds = 60.0;
// Both the key receive and the reply receive get 60 000 ms. A test that finishes in under 30 s
// therefore proves that no receive ran into its time-out.
AssignWaits LongWaits()
{
    AssignWaits waits;
    waits.keyReceiveTimeoutMs = static_cast<int>(kLongWaitSeconds * 1000);
    waits.replyTimeoutMs = static_cast<int>(kLongWaitSeconds * 1000);
    return waits;
}

// One WS-Discovery search from the tool address; the addresses that answered.
std::vector<DiscoverDeviceInfo> Search()
{
    // Lives on this stack frame and is handed to both callbacks as the user pointer, so Release
    // must come before the function returns.
    struct Results {
        std::mutex mutex;
        std::condition_variable cv;
        std::vector<DiscoverDeviceInfo> found;
        bool done = false;
    } r;
    IDiscover* discover = CreateONIFDiscoverObject();
    discover->SetCallbacks(
        [](DiscoverDeviceInfo* info, void* user) {
            auto* r = static_cast<Results*>(user);
            std::lock_guard<std::mutex> lock(r->mutex);
            r->found.push_back(*info);
        },
        [](void* user, int) {
            auto* r = static_cast<Results*>(user);
            std::lock_guard<std::mutex> lock(r->mutex);
            r->done = true;
            r->cv.notify_all();
        },
        &r);
    discover->SetLocalIP(kLocalIp);
    // A zero from Start is treated as a failed start, and no done callback is awaited. Otherwise
    // the wait ends on the done callback or after 10 s.
    if (discover->Start() != 0) {
        std::unique_lock<std::mutex> lock(r.mutex);
        r.cv.wait_for(lock, std::chrono::seconds(10), [&] { return r.done; });
    }
    // The found list is copied out only after Release, while r is still alive.
    discover->Release();
    return r.found;
}

// Passes only if at least one answer came and every answer carries kMac at the new address. An
// answer from the old link-local address fails the test.
void ExpectFoundOnlyAt(const std::string& ip)
{
    std::vector<DiscoverDeviceInfo> found = Search();
    ASSERT_FALSE(found.empty());
    for (const DiscoverDeviceInfo& d : found) {
        EXPECT_EQ(ip, d.ip);
        EXPECT_EQ(kMac, d.mac);
    }
}

TEST(Assign, PlainRoadMovesTheCameraAndItAnswersThere)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera()}));
    DeviceFields dev = Device();
    bool reboot = false;
    auto t0 = Clock::now();
    // LongWaits means that a missed reply would cost a full minute, so the elapsed-time check
    // below tells an answered exchange from a timed-out one.
    int r = MulticastAddressAssigner(LongWaits())
                .Assign(dev, kLocalIp, false, "192.0.2.50", "255.255.255.0", "192.0.2.1", &reboot);
    EXPECT_LT(SecondsSince(t0), kLongWaitSeconds / 2); // the answer came, no time-out
    ASSERT_EQ(ASSIGN_OK, r);
    EXPECT_TRUE(reboot);
    EXPECT_EQ("192.0.2.50", dev.ip);

    json log = sim.Call("assign_log");
    // Exactly one datagram: the plain road sends no key request and no resend.
    ASSERT_EQ(1u, log["datagrams"].size());
    const json& d = log["datagrams"][0];
    EXPECT_EQ(Golden(HostLocalMac(), "192.0.2.50", "admin", "secret", "false", "255.255.255.0", "192.0.2.1"),
              d["text"].get<std::string>());
    EXPECT_EQ(kLocalIp, d["src"]);
    EXPECT_EQ("226.0.0.1", d["dst"]);
    EXPECT_EQ(1, d["ttl"]); // the options come after the send
    EXPECT_EQ(false, d["encrypted"]);
    EXPECT_EQ("192.0.2.50", d["applied"]);
    // The camera's confirmation went straight back to the tool address, not to the group.
    ASSERT_EQ(1u, log["replies"].size());
    EXPECT_EQ("unicast", log["replies"][0]["via"]);
    EXPECT_EQ(kLocalIp, log["replies"][0]["to"]);
    EXPECT_EQ(kCamIp, log["replies"][0]["from"]);

    ExpectFoundOnlyAt("192.0.2.50");
}

TEST(Assign, EncryptedRoadMovesTheCameraAndNeverShowsThePassword)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"pubkey", true}})}));
    DeviceFields dev = Device(true);
    dev.password = "Pa55-w0rd-in-clear?";
    bool reboot = false;
    // Default waits are used here; only the result, the datagrams and the final discovery are
    // checked.
    int r =
        MulticastAddressAssigner().Assign(dev, kLocalIp, false, "192.0.2.51", "255.255.255.0", "192.0.2.1", &reboot);
    ASSERT_EQ(ASSIGN_OK, r);
    EXPECT_TRUE(reboot);
    EXPECT_EQ("192.0.2.51", dev.ip);

    const std::string localMac = HostLocalMac();
    json all = Datagrams(sim);
    // First the key request, then the assignment, and nothing else.
    ASSERT_EQ(2u, all.size());
    EXPECT_EQ("GetPubKey_0012aabbcc01_" + localMac, all[0]["text"].get<std::string>());
    const json& set = all[1];
    EXPECT_EQ("SET", set["kind"]);
    EXPECT_EQ(true, set["encrypted"]);
    // substr(30) drops the 30-character cleartext prefix. What remains is the XML that the
    // simulator reports after decrypting with its private key.
    const std::string xml =
        Golden(localMac, "192.0.2.51", "admin", dev.password, "false", "255.255.255.0", "192.0.2.1").substr(30);
    EXPECT_EQ(xml, set["xml"].get<std::string>()); // the camera's private key opens it
    // Ceiling division into 200-byte plaintext blocks, each becoming 256 bytes of ciphertext. For
    // example, a 450-byte XML gives (450+199)/200 = 3 blocks, and a length of 30 + 768 = 798.
    const size_t blocks = (xml.size() + 199) / 200;
    EXPECT_EQ(blocks, set["blocks"].get<size_t>());
    EXPECT_EQ(30 + 256 * blocks, set["len"].get<size_t>());
    EXPECT_EQ("SET_0012aabbcc01_" + localMac + "_", set["text"].get<std::string>().substr(0, 30));
    // The password must not appear in clear in any datagram, including the key request.
    for (const json& d : all)
        EXPECT_EQ(std::string::npos, d["text"].get<std::string>().find(dev.password));

    ExpectFoundOnlyAt("192.0.2.51");
}

TEST(Assign, DhcpWithEmptyCredentialsSendsTheDefaultsAndEmptiesTheAddress)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"dhcp_ip", "192.0.2.60"}})}));
    DeviceFields dev = Device();
    dev.userName.clear();
    dev.password.clear();
    bool reboot = false;
    // DHCP with empty address, mask and gateway. The camera takes the simulator's dhcp_ip, which
    // the final search must find.
    ASSERT_EQ(ASSIGN_OK, MulticastAddressAssigner().Assign(dev, kLocalIp, true, "", "", "", &reboot));
    EXPECT_TRUE(reboot);
    // The device's address is emptied because the new one is not known until the camera is found
    // again.
    EXPECT_EQ("", dev.ip);
    EXPECT_EQ("admin", dev.userName);
    EXPECT_TRUE(dev.password == CAMVANE_DEFAULT_DEVICE_PASSWORD); // kept for later requests; not printed

    json sets = Datagrams(sim, "SET");
    ASSERT_EQ(1u, sets.size());
    // Compared with == inside EXPECT_TRUE rather than EXPECT_EQ, so a failure does not print the
    // default password carried in the text.
    EXPECT_TRUE(Golden(HostLocalMac(), "", "admin", CAMVANE_DEFAULT_DEVICE_PASSWORD, "true", "", "") ==
                sets[0]["text"].get<std::string>());

    ExpectFoundOnlyAt("192.0.2.60");
}

TEST(Assign, LocalMacIsTheSecondOfSeveralAdaptersElseTheOnlyOne)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"apply", false}})}));
    struct Case {
        std::vector<std::string> macs;
        const char* chosen;
    };
    const Case cases[] = {
        {{"020000000001", "020000000002", "020000000003"}, "020000000002"},
        {{"020000000009"}, "020000000009"},
    };
    for (const Case& c : cases) {
        sim.Call("assign_clear");
        DeviceFields dev = Device();
        // The second constructor argument replaces the host's adapter list. Three MACs must yield
        // the second, and a single MAC yields that one.
        MulticastAddressAssigner assigner(AssignWaits(), [&] { return c.macs; });
        // A null reboot pointer is accepted by the assigner.
        ASSERT_EQ(ASSIGN_OK, assigner.Assign(dev, kLocalIp, false, "192.0.2.52", "255.255.255.0", "", nullptr));
        json sets = Datagrams(sim, "SET");
        ASSERT_EQ(1u, sets.size());
        EXPECT_EQ(c.chosen, sets[0]["local_mac"]);
    }
}

TEST(Assign, SilenceCountsAsSuccessAfterTheWait)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"reply", "none"}})}));
    DeviceFields dev = Device();
    bool reboot = false;
    auto t0 = Clock::now();
    int r =
        MulticastAddressAssigner().Assign(dev, kLocalIp, false, "192.0.2.53", "255.255.255.0", "192.0.2.1", &reboot);
    double waited = SecondsSince(t0);
    EXPECT_EQ(ASSIGN_OK, r);
    EXPECT_TRUE(reboot);
    EXPECT_EQ("192.0.2.53", dev.ip);
    // The default reply wait. The lower bound allows 100 ms of timer slack, and the upper bound of
    // twice the wait rules out a second receive.
    const double replyWait = AssignWaits().replyTimeoutMs / 1000.0;
    EXPECT_GE(waited, replyWait - 0.1);
    EXPECT_LT(waited, 2 * replyWait); // one wait, not a second
    // The simulator sent nothing, so the OK result comes from the elapsed wait alone.
    EXPECT_TRUE(sim.Call("assign_log")["replies"].empty());
}

TEST(Assign, ReplyWithoutTheMacIsNotAConfirmation)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"reply", "no_mac"}})}));
    DeviceFields dev = Device();
    bool reboot = false;
    // An answer did come, but without the MAC it does not confirm. The device keeps its old
    // address, and no reboot is reported.
    EXPECT_EQ(ASSIGN_NOT_CONFIRMED, MulticastAddressAssigner().Assign(dev, kLocalIp, false, "192.0.2.54",
                                                                      "255.255.255.0", "192.0.2.1", &reboot));
    EXPECT_FALSE(reboot);
    EXPECT_EQ(kCamIp, dev.ip);
    json replies = sim.Call("assign_log")["replies"];
    ASSERT_EQ(1u, replies.size());
    EXPECT_EQ("SUCCESS", replies[0]["text"]);
}

TEST(Assign, RepliesToTheGroupArriveOnBothRoads)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera({{"reply", "multicast"}}),
                                Camera({{"reply", "multicast"}, {"pubkey", true}}, "0012aabbcc02", "169.254.10.21")}));
    DeviceFields plain = Device(false);
    DeviceFields encrypted = Device(true, "0012aabbcc02");
    auto t0 = Clock::now();
    // One const assigner serves both calls, so Assign must be usable on a const object, and
    // repeated use must work.
    const MulticastAddressAssigner assigner(LongWaits());
    EXPECT_EQ(ASSIGN_OK, assigner.Assign(plain, kLocalIp, false, "192.0.2.55", "255.255.255.0", "", nullptr));
    EXPECT_EQ(ASSIGN_OK, assigner.Assign(encrypted, kLocalIp, false, "192.0.2.56", "255.255.255.0", "", nullptr));
    EXPECT_LT(SecondsSince(t0), kLongWaitSeconds / 2); // answers arrived; no receive ran into its time-out
    json replies = sim.Call("assign_log")["replies"];
    // Replies are in order: the plain camera's confirmation, then the encrypted camera's key
    // answer, then its confirmation.
    ASSERT_EQ(3u, replies.size()); // SUCCESS, key, SUCCESS
    for (const json& r : replies) {
        EXPECT_EQ("multicast", r["via"]);
        EXPECT_EQ("226.0.0.1", r["to"]);
    }
    EXPECT_EQ(0u, replies[1]["text"].get<std::string>().find("GetPubKeyResponse_0012aabbcc02_"));
}

TEST(Assign, NoUsableKeyAnswerSendsNoAssignment)
{
    SimControl sim;
    sim.SetCameras(json::array({
        Camera({{"pubkey", true}, {"key", "none"}}, "0012aabbcc01", "169.254.10.20"),
        Camera({{"pubkey", true}, {"key", "foreign"}}, "0012aabbcc02", "169.254.10.21"),
        Camera({{"pubkey", true}, {"key", "bad"}}, "0012aabbcc03", "169.254.10.22"),
        Camera({{"pubkey", true}, {"key", "short"}}, "0012aabbcc04", "169.254.10.23"),
    }));
    // Where no key comes: 20 receive attempts of 100 ms, not the default
    // 4.5 s each. Where an unusable key comes: no further attempt, which with
    // waits of a minute would show.
    AssignWaits shortWaits;
    shortWaits.keyReceiveTimeoutMs = 100;
    // The 100 ms wait keeps the no-key cases short. The lower bound of 2.0 s equals 20 × 100 ms
    // only if keyAttempts defaults to 20, proving that every attempt was made.
    const MulticastAddressAssigner shortAssigner(shortWaits);
    const MulticastAddressAssigner longAssigner(LongWaits());
    struct Case {
        const char* mac;
        int result;
        const MulticastAddressAssigner& assigner;
        double minSeconds;
        double maxSeconds;
    };
    // Half of what 20 default waits would take.
    const double defaultKeyWaits = AssignWaits().keyAttempts * AssignWaits().keyReceiveTimeoutMs / 2000.0;
    const Case cases[] = {
        {"0012aabbcc01", ASSIGN_NO_KEY, shortAssigner, 2.0, defaultKeyWaits},
        {"0012aabbcc02", ASSIGN_NO_KEY, shortAssigner, 2.0, defaultKeyWaits}, // answered, but to another host
        {"0012aabbcc03", ASSIGN_ENCRYPT_FAILED, longAssigner, 0, kLongWaitSeconds / 2},
        {"0012aabbcc04", ASSIGN_ENCRYPT_FAILED, longAssigner, 0, kLongWaitSeconds / 2}, // 1024 bits
    };
    for (const Case& c : cases) {
        DeviceFields dev = Device(true, c.mac);
        bool reboot = false;
        auto t0 = Clock::now();
        EXPECT_EQ(c.result, c.assigner.Assign(dev, kLocalIp, false, "192.0.2.57", "255.255.255.0", "", &reboot))
            << c.mac;
        double waited = SecondsSince(t0);
        EXPECT_GE(waited, c.minSeconds) << c.mac;
        EXPECT_LT(waited, c.maxSeconds) << c.mac;
        EXPECT_FALSE(reboot);
        EXPECT_EQ(kCamIp, dev.ip);
    }
    // Each of the four cases sent exactly one key request, and none led to an assignment datagram.
    json requests = SettledDatagrams(sim, "GetPubKey", 4);
    EXPECT_EQ(4u, requests.size());
    EXPECT_TRUE(Datagrams(sim, "SET").empty());
}

// A stop asked before anything goes out sends nothing; one asked while the
// camera's key is awaited ends that wait at once, in the middle of its
// receive, and no assignment follows.
TEST(Assign, AStopSendsNothingMoreAndEndsTheKeyWait)
{
    SimControl sim;
    sim.SetCameras(json::array({
        Camera({{"pubkey", true}, {"key", "none"}}, "0012aabbcc01", "169.254.10.20"),
        Camera(json::object(), "0012aabbcc02", "169.254.10.21"),
    }));
    enum class When { Before, InTheKeyWait };
    struct Case {
        const char* what;
        const char* mac;
        bool pubKey;
        When when;
        size_t keyRequests;
    };
    const Case cases[] = {
        {"before the key request", "0012aabbcc01", true, When::Before, 0},
        {"before a plain assignment", "0012aabbcc02", false, When::Before, 0},
        {"in the key wait", "0012aabbcc01", true, When::InTheKeyWait, 1},
    };
    // One receive of a minute: a stop that waited for its end would show.
    AssignWaits waits = LongWaits();
    waits.keyAttempts = 1;
    const MulticastAddressAssigner assigner(waits);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        sim.Call("assign_clear");
        // Before cases start with the flag already set. stoppedAt then stays at the start time, so
        // the bound covers the whole call.
        std::atomic<bool> stop{c.when == When::Before};
        Clock::time_point stoppedAt = Clock::now();
        std::thread stopper;
        if (c.when == When::InTheKeyWait) {
            // Asked once the key request is out and its receive has begun.
            stopper = std::thread([&] {
                // A separate SimControl instance for this thread, so the main thread's sim object
                // is not shared.
                SimControl watch;
                const auto deadline = Clock::now() + std::chrono::seconds(30);
                while (Datagrams(watch, "GetPubKey").empty() && Clock::now() < deadline)
                    std::this_thread::sleep_for(std::chrono::milliseconds(20));
                // The 500 ms after the key request is logged gives the assigner time to enter its
                // receive before the stop is raised.
                std::this_thread::sleep_for(std::chrono::milliseconds(500));
                stoppedAt = Clock::now();
                stop = true;
            });
        }
        DeviceFields dev = Device(c.pubKey, c.mac);
        bool reboot = false;
        const int r = assigner.Assign(dev, kLocalIp, false, "192.0.2.58", "255.255.255.0", "", &reboot,
                                      [&] { return stop.load(); });
        const Clock::time_point ended = Clock::now();
        // Joining here orders the thread's write of stoppedAt before the read below.
        if (stopper.joinable())
            stopper.join();
        EXPECT_EQ(ASSIGN_STOPPED, r);
        EXPECT_LT(std::chrono::duration<double>(ended - stoppedAt).count(), kLongWaitSeconds / 2);
        EXPECT_FALSE(reboot);
        EXPECT_EQ(kCamIp, dev.ip);
        // Before cases must show no key request at all, and the key-wait case exactly one.
        EXPECT_EQ(c.keyRequests, SettledDatagrams(sim, "GetPubKey", c.keyRequests).size());
        EXPECT_TRUE(Datagrams(sim, "SET").empty());
    }
}

TEST(Assign, RefusedValuesSendNothing)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera()}));
    struct Case {
        const char* what;
        DeviceFields dev;
        std::string mask;
        std::vector<std::string> macs; // the host's adapters
        int result;
    };
    // Takes the device by value, sets one string member through the member pointer and returns the
    // copy, so that each case starts from a fresh Device().
    auto with = [](DeviceFields d, std::string DeviceFields::*field, std::string value) {
        d.*field = std::move(value);
        return d;
    };
    // A non-empty adapter list, so that the refusals below come from the values and not from a
    // missing adapter.
    const std::vector<std::string> host = {"020000000001"};
    const Case cases[] = {
        {"no adapter", Device(), "255.255.255.0", {}, ASSIGN_NO_ADAPTER},
        {"MAC with an underscore", with(Device(), &DeviceFields::mac, "0012aabb_c01"), "255.255.255.0", host,
         ASSIGN_VALUES_REFUSED},
        {"empty MAC", with(Device(), &DeviceFields::mac, ""), "255.255.255.0", host, ASSIGN_VALUES_REFUSED},
        {"password with a NUL byte", with(Device(), &DeviceFields::password, std::string("x\0y", 3)), "255.255.255.0",
         host, ASSIGN_VALUES_REFUSED},
        {"plain message over 6000 bytes", with(Device(), &DeviceFields::userName, std::string(5600, 'u')),
         "255.255.255.0", host, ASSIGN_VALUES_REFUSED},
        {"encrypted text over 3200 bytes", with(Device(true), &DeviceFields::userName, std::string(2900, 'u')),
         "255.255.255.0", host, ASSIGN_VALUES_REFUSED},
    };
    for (const Case& c : cases) {
        DeviceFields dev = c.dev;
        bool reboot = false;
        // The adapter lambda captures the case by reference. The "no adapter" case therefore sees
        // an empty list.
        MulticastAddressAssigner assigner(AssignWaits(), [&] { return c.macs; });
        EXPECT_EQ(c.result, assigner.Assign(dev, kLocalIp, false, "192.0.2.58", c.mask, "", &reboot)) << c.what;
        EXPECT_FALSE(reboot) << c.what;
        EXPECT_EQ(kCamIp, dev.ip) << c.what;
    }
    // Just inside the limits: sent.
    DeviceFields longest = with(Device(), &DeviceFields::userName, std::string(5400, 'u'));
    MulticastAddressAssigner assigner(AssignWaits(), [&] { return host; });
    EXPECT_EQ(ASSIGN_OK, assigner.Assign(longest, kLocalIp, false, "192.0.2.58", "255.255.255.0", "", nullptr));
    json sent = SettledDatagrams(sim, "", 1);
    ASSERT_EQ(1u, sent.size());
    // The sent length fits the message buffer the assigner builds into.
    EXPECT_LE(sent[0]["len"].get<size_t>(), kMessageBufferSize);
}

// A fleet password with '&' still readdresses its cameras: the camera reads
// back exactly what was set, on both roads.
TEST(Assign, MarkupInValuesReachesTheCameraAsItWas)
{
    SimControl sim;
    sim.SetCameras(json::array(
        {Camera({{"apply", false}}), Camera({{"apply", false}, {"pubkey", true}}, "0012aabbcc02", "169.254.10.21")}));
    for (bool pubKey : {false, true}) {
        SCOPED_TRACE(pubKey ? "encrypted" : "plain");
        sim.Call("assign_clear");
        DeviceFields dev = Device(pubKey, pubKey ? "0012aabbcc02" : kMac);
        dev.userName = "<op>";
        // The user name and password carry characters that are markup in XML. The simulator parses
        // the fields, so equality below shows that they were escaped and read back unchanged.
        dev.password = "R&D</password><x>";
        ASSERT_EQ(ASSIGN_OK,
                  MulticastAddressAssigner().Assign(dev, kLocalIp, false, "192.0.2.61", "255.255.255.0", "", nullptr));
        json sets = Datagrams(sim, "SET");
        ASSERT_EQ(1u, sets.size());
        EXPECT_EQ(pubKey, sets[0]["encrypted"]);
        ASSERT_TRUE(sets[0].contains("fields")) << sets[0].dump();
        EXPECT_EQ("<op>", sets[0]["fields"]["userName"]);
        EXPECT_EQ("R&D</password><x>", sets[0]["fields"]["password"]);
        EXPECT_EQ("192.0.2.61", sets[0]["fields"]["ipAddress"]);
    }
}

TEST(Assign, MacWithDashesIsSentAsItWasFound)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera()}));
    AssignWaits quick;
    // Silence after the reply wait still counts as OK, so the short wait only keeps this test
    // fast.
    quick.replyTimeoutMs = 300; // no camera answers to that spelling
    DeviceFields dev = Device(false, "00-12-AA-BB-CC-01");
    ASSERT_EQ(ASSIGN_OK,
              MulticastAddressAssigner(quick).Assign(dev, kLocalIp, false, "192.0.2.62", "255.255.255.0", "", nullptr));
    json sets = SettledDatagrams(sim, "SET", 1);
    ASSERT_EQ(1u, sets.size());
    EXPECT_EQ("00-12-AA-BB-CC-01", sets[0]["mac"]);
    const std::string text = sets[0]["text"];
    // The dashed MAC is copied into both the prefix and the macAddress element without
    // normalising.
    EXPECT_EQ(0u, text.find("SET_00-12-AA-BB-CC-01_" + HostLocalMac() + "_<assignAddressParameters>"));
    EXPECT_NE(std::string::npos, text.find("<macAddress>00-12-AA-BB-CC-01</macAddress>"));
}

TEST(Assign, LocalAddressThatIsNotTheHostsGivesNoSocket)
{
    SimControl sim;
    sim.SetCameras(json::array({Camera()}));
    struct Case {
        const char* localIp;
        bool pubKey;
        int result;
    };
    // An address that is not the host's, or no address at all, fails at socket setup. The
    // encrypted road reports the key socket, which it opens first.
    const Case cases[] = {
        {"198.51.100.1", false, ASSIGN_NO_SOCKET},
        {"198.51.100.1", true, ASSIGN_NO_KEY_SOCKET},
        {"not-an-address", false, ASSIGN_NO_SOCKET},
        {"", true, ASSIGN_NO_KEY_SOCKET},
    };
    for (const Case& c : cases) {
        DeviceFields dev = Device(c.pubKey);
        EXPECT_EQ(c.result,
                  MulticastAddressAssigner().Assign(dev, c.localIp, false, "192.0.2.59", "255.255.255.0", "", nullptr))
            << c.localIp;
        EXPECT_EQ(kCamIp, dev.ip);
    }
    // No case put anything on the wire.
    EXPECT_TRUE(SettledDatagrams(sim).empty());
}

} // namespace
