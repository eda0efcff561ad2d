// The batch network tab refuses a range, mask or gateway that would leave the
// selected cameras off their subnet, naming the field, before any camera is
// sent anything.
#include "BatchPageFixture.h"

namespace {

// Adds nothing to BatchPageFixture; it only gives these cases their own suite name.
class BatchAddressRulesTest : public BatchPageFixture {};

TEST_F(BatchAddressRulesTest, UnusableAddressesReachNoCamera)
{
    // Each expected message is compared as a whole string with the tip the page shows, so any
    // change of wording there must be copied here.
    const char* const start = "Please enter a valid start address of the IP range!";
    const char* const end = "Please enter a valid end address of the IP range!";
    const char* const mask = "Please enter a valid subnet mask!";
    const char* const gateway = "Please enter a valid default gateway on the subnet of the IP range!";
    const char* const twoSubnets = "The IP range must lie within one subnet!";
    const char* const holdsGateway = "The IP range must not contain the default gateway!";
    const char* const holdsLocal = "The IP range must not contain this computer's address!";
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        const char* mask;
        const char* gateway;
        const char* message; // nullptr: accepted
    } const cases[] = {
        {"a mask of three numbers", "192.0.2.10", "192.0.2.20", "255.255.255", "192.0.2.254", mask},
        {"a mask with a gap", "192.0.2.10", "192.0.2.20", "255.0.255.0", "192.0.2.254", mask},
        {"a mask of all bits", "192.0.2.10", "192.0.2.20", "255.255.255.255", "192.0.2.254", mask},
        {"a mask of letters", "192.0.2.10", "192.0.2.20", "mask", "192.0.2.254", mask},
        {"a number above 255", "192.0.2.300", "192.0.2.310", "255.255.255.0", "192.0.2.254", start},
        {"an end above 255", "192.0.2.10", "192.0.2.256", "255.255.255.0", "192.0.2.254", end},
        {"three numbers", "192.0.2", "192.0.2.20", "255.255.255.0", "192.0.2.254", start},
        {"the unspecified address", "0.0.0.0", "192.0.2.20", "255.255.255.0", "192.0.2.254", start},
        {"the whole address space", "0.0.0.0", "255.255.255.255", "255.255.255.0", "192.0.2.254", start},
        {"multicast", "224.0.0.10", "224.0.0.20", "255.255.255.0", "224.0.0.254", start},
        {"the subnet's own address", "192.0.2.0", "192.0.2.20", "255.255.255.0", "192.0.2.254", start},
        {"up to the subnet's broadcast", "192.0.2.10", "192.0.2.255", "255.255.255.0", "192.0.2.254", end},
        {"over two subnets", "192.0.2.10", "192.0.3.20", "255.255.255.0", "192.0.2.254", twoSubnets},
        {"a gateway off the subnet", "192.0.2.10", "192.0.2.20", "255.255.255.0", "198.51.100.1", gateway},
        {"a gateway of 0.0.0.0", "192.0.2.10", "192.0.2.20", "255.255.255.0", "0.0.0.0", gateway},
        {"the broadcast as gateway", "192.0.2.10", "192.0.2.20", "255.255.255.0", "192.0.2.255", gateway},
        {"a half-typed gateway", "192.0.2.10", "192.0.2.20", "255.255.255.0", "192.0.2.", gateway},
        {"a range over the gateway", "192.0.2.10", "192.0.2.20", "255.255.255.0", "192.0.2.15", holdsGateway},
        {"a range over this computer", "192.0.2.1", "192.0.2.20", "255.255.255.0", "192.0.2.254", holdsLocal},
        // Last: the cameras then restart at their new addresses.
        {"accepted, typed backwards", "192.0.2.20", "192.0.2.10", "255.255.255.0", "192.0.2.254", nullptr},
    };
    AddCameras(3, [](int i, fakesdk::CameraSpec& spec) {
        spec.sameSegment = false; // handled in the first pass, no 20 s wait
        spec.network.ip = "198.51.100." + std::to_string(10 + i);
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    // All three are selected once for the whole loop; the count checked at the top of each case
    // shows a refused apply leaves the selection as it was.
    Click("m_selectCheckBox");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(DeviceSelection::GetInstance()->Count(), 3);
        // Clearing the log per case makes the SetNetwork counts below cover only this case's
        // apply.
        fakesdk::ClearCalls();
        Type("m_ipRangeStart", QString::fromLatin1(c.from));
        Type("m_ipRangeEnd", QString::fromLatin1(c.to));
        Type("m_subNetMaskLineEdit", QString::fromLatin1(c.mask));
        Type("m_gateWayLineEdit", QString::fromLatin1(c.gateway));
        // The click runs inside TipShownDuring, which yields the tip text shown meanwhile; an
        // empty QString means none was shown.
        const QString shown = TipShownDuring([&] { Click("m_applyBtn"); });
        if (c.message == nullptr) {
            EXPECT_EQ(shown, QString());
            // Only an accepted apply starts a batch; waiting for its end lets the count see one
            // SetNetwork call for each of the three cameras.
            ASSERT_TRUE(WaitForBatchEnd());
            EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 3u);
        } else {
            EXPECT_EQ(shown, QString::fromLatin1(c.message));
            // A refusal comes before any work: no progress prompt opens and no camera gets a
            // SetNetwork call.
            EXPECT_FALSE(Prompt()->isVisible());
            EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 0u);
        }
    }
}

} // namespace
