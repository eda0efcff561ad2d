// End to end: what a readdress sends, over the real camera SDK and the
// simulator. A camera on another subnet is readdressed with the account saved
// at the last run, with no Connect before; a batch whose mask is not a mask
// reaches no camera.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>

#include <chrono>
#include <string>

#include "AccountManager.h"
#include "E2eCameras.h"
#include "ProgramTest.h"

namespace {

using std::chrono::milliseconds;
using namespace e2e;

QString Q(const char* text) { return QString::fromUtf8(text); }

class ReaddressE2ETest : public ProgramTest {
protected:
    // Short waits let message boxes close and batch and reboot pauses pass well within each test's
    // waits.
    void SetUp() override
    {
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(400);
        timings.rebootWakePause = milliseconds(300);
        timings.rebootRequestGap = milliseconds(50);
        timings.batchNetworkGap = milliseconds(50);
        timings.batchNetworkDeferredWait = milliseconds(300);
        SetUpProgram(Cameras(8554), timings);
    }

    // True once the MessageWatch has recorded the text at any time since its last Clear.
    bool WaitForMessage(const QString& text, milliseconds limit = milliseconds(15000))
    {
        return WaitUntil([&] { return m_program->Messages().Texts().contains(text); }, limit);
    }

    // Counts only logged datagrams that carry "fields", which the test counts as assignments.
    size_t AssignDatagrams()
    {
        size_t count = 0;
        const nlohmann::json log = m_sim.Call("assign_log");
        for (const auto& d : log["datagrams"]) {
            count += d.contains("fields") ? 1 : 0;
        }
        return count;
    }

    // Counts the simulator's logged SOAP requests whose op matches exactly.
    size_t RequestCount(const std::string& op)
    {
        size_t count = 0;
        const nlohmann::json log = m_sim.Call("soap_log");
        for (const nlohmann::json& r : log["requests"]) {
            count += r["op"] == op ? 1 : 0;
        }
        return count;
    }
};

TEST_F(ReaddressE2ETest, TheSavedAccountGoesWithTheOtherSubnetReaddressWithoutAConnect)
{
    // The account is stored before Start, as if from a previous run, and no Login follows.
    AccountManager::GetInstance()->WriteAccount(kUser, kPassword);
    AccountManager::ReleaseInstance();
    ASSERT_TRUE(m_program->Start());
    // The password field is filled from the saved account.
    EXPECT_EQ(m_program->Find<QLineEdit>("m_pwdLineEdit")->text(), Q(kPassword));
    ASSERT_TRUE(m_program->ClickRow(Q(kSpare.mac))) << DescribeRows(m_program->Rows());
    m_program->Type("m_ipaddressLineEdit", QStringLiteral("192.0.2.50"));
    m_program->Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
    m_program->Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.254"));
    m_program->Click("m_applyBtn");
    EXPECT_TRUE(WaitForMessage(QStringLiteral("Network has been changed.")));

    // There must be exactly one assignment datagram, and it must carry the new address and the
    // saved account.
    size_t assignments = 0;
    const nlohmann::json log = m_sim.Call("assign_log");
    for (const auto& d : log["datagrams"]) {
        if (d.contains("fields")) {
            ++assignments;
            EXPECT_EQ(d["fields"]["ipAddress"], "192.0.2.50");
            EXPECT_EQ(d["fields"]["userName"], kUser);
            EXPECT_EQ(d["fields"]["password"], kPassword);
        }
    }
    EXPECT_EQ(assignments, 1u) << log.dump(1);
}

TEST_F(ReaddressE2ETest, HalfTypedOtherSubnetAddressesReachNoCamera)
{
    StartAndLogIn();
    ASSERT_TRUE(m_program->ClickRow(Q(kSpare.mac))) << DescribeRows(m_program->Rows());
    struct Case {
        const char* ip;
        const char* mask;
        const char* gateway;
        const char* message;
    };
    // Each case leaves exactly one field invalid and names the message it expects.
    const Case cases[] = {
        {"10.1", "255.255.255.0", "192.0.2.254", "Please enter a valid IP address!"},
        {"192.168.1.", "255.255.255.0", "192.168.1.254", "Please enter a valid IP address!"},
        {"192.0.2.50", "255.255.255.", "192.0.2.254", "Please enter a valid subnet mask!"},
        {"192.0.2.50", "255.255.255.0", "7", "Please enter a valid default gateway!"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ip + std::string(" ") + c.mask + " " + c.gateway);
        // Clearing the messages for each case means the wait sees only this case's box.
        m_program->Messages().Clear();
        m_program->Type("m_ipaddressLineEdit", Q(c.ip));
        m_program->Type("m_subNetMaskLineEdit", Q(c.mask));
        m_program->Type("m_defaultGatewayLineEdit", Q(c.gateway));
        m_program->Click("m_applyBtn");
        EXPECT_TRUE(WaitForMessage(Q(c.message)));
        EXPECT_FALSE(m_program->Messages().Texts().contains(QStringLiteral("Network has been changed.")));
    }
    // No case may send an assignment.
    EXPECT_EQ(AssignDatagrams(), 0u);
}

TEST_F(ReaddressE2ETest, ABatchWithAMaskThatIsNoMaskReachesNoCamera)
{
    StartAndLogIn();
    m_program->Click("m_batchSetBtn");
    // Both cameras are selected on the batch page before the network dialog opens.
    for (const SimCamera& cam : {kFrontDoor, kLoadingBay}) {
        ASSERT_TRUE(m_program->ClickRow(Q(cam.mac))) << DescribeRows(m_program->Rows());
    }
    m_program->Click("m_batchSetNetworkBtn");
    m_program->Type("m_ipRangeStart", QStringLiteral("192.0.2.100"));
    m_program->Type("m_ipRangeEnd", QStringLiteral("192.0.2.119"));
    // Three octets only, which is not a mask.
    m_program->Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255"));
    m_program->Type("m_gateWayLineEdit", QStringLiteral("192.0.2.254"));
    m_program->Click("m_applyBtn");
    EXPECT_TRUE(WaitForMessage(QStringLiteral("Please enter a valid subnet mask!")));
    // A batch would have sent its first camera's change within its first gap.
    QTest::qWait(1000);
    // One second later there is still no network request and no completion message.
    EXPECT_EQ(RequestCount("SetNetworkInterfaces"), 0u);
    EXPECT_FALSE(m_program->Messages().Texts().contains(QStringLiteral("Set network completed!")));
}

} // namespace
