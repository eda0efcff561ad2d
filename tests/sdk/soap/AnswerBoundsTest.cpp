// Hostile answers: one answer may not make the SDK allocate without limit, nor
// hold a request past the sum of its time-outs.
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "SimCamera.h"

#include <sys/resource.h>

#include <chrono>
#include <ctime>
#include <string>

using namespace sdk_soap_test;
using Clock = std::chrono::steady_clock;

namespace {

// Peak resident memory of this process so far, in MB. Every case runs in a
// process of its own, so the growth over a call is what that call took.
double PeakMb()
{
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    return use.ru_maxrss / 1024.0;
}

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// Processor time this thread has used, in seconds: the work of a call made on
// it, however busy the machine is and however slowly the camera sends.
double ThreadCpuSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) / 1e9;
}

json Flood(size_t bytes, bool compressed)
{
    return {{"flood", {{"element", "tds:Model"}, {"bytes", bytes}}}, {"gzip", compressed}};
}

std::string Repeat(const std::string& piece, int times)
{
    std::string out;
    for (int i = 0; i < times; ++i)
        out += piece;
    return out;
}

} // namespace

// One oversized answer to GetDeviceInformation must end at the 1 MB answer
// limit, with memory and time to match. The peak resident size only grows, so
// each kind of answer is a case (a process) of its own.
class OversizedAnswer : public SimCameraTest {
protected:
    void ExpectCutAtTheLimit(size_t bytes, bool compressed)
    {
        StartCamera({{"scripts", {{"GetDeviceInformation", Flood(bytes, compressed)}}}});
        OnvifDeviceClient client;
        Login(client);
        DeviceIdentity id;
        double before = PeakMb();
        const double cpu0 = ThreadCpuSeconds();
        EXPECT_EQ(client.GetDeviceInformation(DeviceUrl().c_str(), &id), SOAP_EOF);
        double worked = ThreadCpuSeconds() - cpu0, grown = PeakMb() - before;
        // The answer cut at the limit takes about 0.1 s of it; read or
        // inflated whole, over 10 s.
        EXPECT_LT(worked, 2.0) << "s of processor time";
        EXPECT_LT(grown, 64.0) << "MB more at the peak";
        EXPECT_TRUE(id.model.empty());
    }
};

TEST_F(OversizedAnswer, HalfAGigabyteElementEndsAtTheLimit) { ExpectCutAtTheLimit(500000000, false); }

// About 195 KB on the wire, 200 MB inflated.
TEST_F(OversizedAnswer, GzipBombEndsAtTheLimit) { ExpectCutAtTheLimit(200000000, true); }

// Just under the limit, plain or compressed, an answer is read whole.
TEST_F(SimCameraTest, LargeAnswersUnderTheLimitAreRead)
{
    for (bool compressed : {false, true}) {
        SCOPED_TRACE(compressed ? "gzip" : "plain");
        StartCamera({{"scripts", {{"GetDeviceInformation", Flood(1000000, compressed)}}}});
        OnvifDeviceClient client;
        Login(client);
        DeviceIdentity id;
        EXPECT_EQ(client.GetDeviceInformation(DeviceUrl().c_str(), &id), 0);
        EXPECT_EQ(id.model, std::string(1000000, 'A'));
    }
}

// Entries of one repeated element and nesting of open content are bounded:
// gSOAP's own limits (100000 entries, 10000 levels) would take far more.
TEST_F(SimCameraTest, OccurrenceAndDepthLimits)
{
    const std::string profile = "<trt:Profiles token=\"p\" fixed=\"true\"><tt:Name>p</tt:Name></trt:Profiles>";
    for (int count : {1000, 1001}) {
        SCOPED_TRACE(count);
        StartCamera({{"scripts", {{"GetProfiles", {{"response", Repeat(profile, count)}}}}}});
        OnvifMediaClient media;
        Login(media);
        std::vector<MediaProfile> profiles;
        int rc = media.GetProfiles(MediaUrl().c_str(), &profiles);
        if (count == 1000) {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(profiles.size(), 1000u);
        } else {
            EXPECT_EQ(rc, SOAP_OCCURS);
            EXPECT_TRUE(profiles.empty());
        }
    }
    // An alarm input's open content is kept as a tree of nodes: nested 50
    // deep it is read, 200 deep the answer is refused.
    for (int depth : {50, 200}) {
        SCOPED_TRACE(depth);
        const std::string input = "<ns1:AlarmInputs token=\"a\"><ns2:AlarmInputDefaultType>High"
                                  "</ns2:AlarmInputDefaultType><ns2:AlarmInputLinkToOutput>0"
                                  "</ns2:AlarmInputLinkToOutput>" +
                                  Repeat("<ns2:Open>", depth) + Repeat("</ns2:Open>", depth) + "</ns1:AlarmInputs>";
        StartCamera({{"scripts", {{"GetAlarmInputs", {{"response", input}}}}}});
        OnvifExtensionClient extension;
        Login(extension);
        extension.Prepare(ExtensionUrl().c_str(), orv::soap::kConnectTimeout, orv::soap::kSendTimeout,
                          orv::soap::kReceiveTimeout);
        _ns1__GetAlarmInputs request;
        _ns1__GetAlarmInputsResponse response;
        int rc = extension.proxy()->GetAlarmInputs(&request, response);
        if (depth == 50) {
            EXPECT_EQ(rc, 0);
            ASSERT_EQ(response.__sizeAlarmInputs, 1);
            EXPECT_EQ(response.AlarmInputs[0]->__size, 1);
        } else {
            EXPECT_EQ(rc, SOAP_LEVEL);
        }
    }
}

// One byte every 4 s keeps each receive within its 5 s time-out; the request
// still ends when its connect, send and receive time-outs (2 + 2 + 5 s) are up.
TEST_F(SimCameraTest, TrickledAnswerEndsAtTheExchangeDeadline)
{
    StartCamera({{"scripts", {{"GetDeviceInformation", {{"trickle_ms", 4000}}}}}});
    OnvifDeviceClient client;
    Login(client);
    DeviceIdentity id;
    auto t0 = Clock::now();
    EXPECT_EQ(client.GetDeviceInformation(DeviceUrl().c_str(), &id), SOAP_EOF);
    double s = SecondsSince(t0);
    EXPECT_GT(s, 8.5);
    EXPECT_LT(s, 10.0);
}
