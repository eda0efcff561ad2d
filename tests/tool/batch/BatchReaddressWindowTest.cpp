// The window over the fake SDK, in the sandbox's tool namespace (its first
// address, 192.0.2.1, is the one chosen under the language button): a camera
// on another subnet is readdressed onto this one, then a static batch over
// the three reachable cameras draws from a range that holds the new address.
// No camera is sent an address the window knows to be in use.
#include <QCheckBox>
#include <QTableWidget>

#include <map>
#include <set>

#include "AccountManager.h"
#include "BatchPromptDlg.h"
#include "ConfigManager.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "Screenshots.h"
#include "ShownInput.h"
#include "TipRecorder.h"
#include "WindowProbe.h"

namespace {

using namespace std::chrono_literals;

constexpr int kReaddressed = 3;
const QString kLocal = QStringLiteral("192.0.2.1");
const QString kNewAddress = QStringLiteral("192.0.2.190");
const QString kMask = QStringLiteral("255.255.255.0");
const QString kGateway = QStringLiteral("192.0.2.254");

class BatchReaddressWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseQuickNetworkBatches(10ms);
    }

    // Cameras 0 to 2 on this subnet, logged in at the first search; camera 3
    // found on another subnet.
    void StartWithCameras()
    {
        AccountManager::GetInstance()->WriteAccount("admin", "secret");
        AccountManager::ReleaseInstance();
        for (int number = 0; number <= kReaddressed; ++number) {
            fakesdk::CameraSpec spec = CameraNumber(number);
            if (number == kReaddressed) {
                spec.sameSegment = false;
            } else {
                spec.network.ip = "192.0.2." + std::to_string(10 + number);
                spec.network.mask = kMask.toStdString();
                spec.network.gateway = kGateway.toStdString();
            }
            fakesdk::AddCamera(spec);
        }
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(fakesdk::WaitForSearches(1, 30s));
        ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("Login") >= 3; }, 30000));
        ASSERT_TRUE(QTest::qWaitFor([this] { return RowOf(SingleTable(), kReaddressed) >= 0; }, 30000));
        std::string local;
        ConfigManager::GetInstance()->GetLocalIP(local);
        ASSERT_EQ(QString::fromStdString(local), kLocal);
    }

    QTableWidget* SingleTable() { return Child<QTableWidget>("m_setTable"); }
    QTableWidget* BatchTable() { return Child<QTableWidget>("m_batchSetTable"); }
    BatchPromptDlg* Prompt() { return BatchPage()->NetworkTab().findChild<BatchPromptDlg*>(); }

    static int RowOf(QTableWidget* table, int number)
    {
        const QList<QTableWidgetItem*> items =
            table->findItems(QString::fromStdString(MacOf(number)), Qt::MatchExactly);
        return items.isEmpty() ? -1 : items.first()->row();
    }
    static QString AddressShown(QTableWidget* table, int number)
    {
        const int row = RowOf(table, number);
        return row < 0 || table->item(row, 4) == nullptr ? QString() : table->item(row, 4)->text();
    }
    void ClickRowOf(QTableWidget* table, int number)
    {
        const int row = RowOf(table, number);
        ASSERT_GE(row, 0) << number;
        const QRect cell = table->visualRect(table->model()->index(row, 2));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    }
    void ClickShown(const char* button) { ::ClickShown(*m_window, button); }
    void TypeShown(const char* edit, const QString& text) { ::TypeShown(*m_window, edit, text); }
    void TypeBatchRange(const QString& from, const QString& to)
    {
        ASSERT_NO_FATAL_FAILURE(TypeShown("m_ipRangeStart", from));
        ASSERT_NO_FATAL_FAILURE(TypeShown("m_ipRangeEnd", to));
        ASSERT_NO_FATAL_FAILURE(TypeShown("m_subNetMaskLineEdit", kMask));
        ASSERT_NO_FATAL_FAILURE(TypeShown("m_gateWayLineEdit", kGateway));
    }
};

// The address each camera was sent by SetNetwork, by camera number.
std::map<int, std::string> AddressesSent()
{
    std::map<int, std::string> sent;
    for (int number = 0; number <= kReaddressed; ++number) {
        for (const fakesdk::Call& call : fakesdk::CallsOf("SetNetwork", MacOf(number))) {
            const QStringList args = QString::fromStdString(call.args).split(QStringLiteral(", "));
            sent[number] = args.size() > 2 ? args[2].toStdString() : std::string();
        }
    }
    return sent;
}

TEST_F(BatchReaddressWindowTest, ABatchAfterAReaddressSendsTheNewAddressToNoCamera)
{
    ASSERT_NO_FATAL_FAILURE(StartWithCameras());
    TipRecorder tips;

    // The camera on another subnet, readdressed onto this one from its page.
    ASSERT_NO_FATAL_FAILURE(ClickRowOf(SingleTable(), kReaddressed));
    ASSERT_NO_FATAL_FAILURE(TypeShown("m_ipaddressLineEdit", kNewAddress));
    ASSERT_NO_FATAL_FAILURE(TypeShown("m_subNetMaskLineEdit", kMask));
    ASSERT_NO_FATAL_FAILURE(TypeShown("m_defaultGatewayLineEdit", kGateway));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_applyBtn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.Texts().isEmpty(); }, 30000));
    ASSERT_EQ(tips.Texts(), QStringList{QStringLiteral("Network has been changed.")});
    ASSERT_EQ(fakesdk::FindCamera(MacOf(kReaddressed))->State().network.ip, kNewAddress.toStdString());
    fakesdk::ClearCalls();
    tips.events.clear();

    Click("m_batchSetBtn");
    EXPECT_EQ(AddressShown(BatchTable(), kReaddressed), kNewAddress);
    for (int number = 0; number < kReaddressed; ++number) {
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(BatchTable(), number));
    }
    // A range over this computer's address is refused before anything is sent.
    ASSERT_NO_FATAL_FAILURE(TypeBatchRange(kLocal, QStringLiteral("192.0.2.200")));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_applyBtn"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !tips.Texts().isEmpty(); }, 30000));
    EXPECT_EQ(tips.Texts(), QStringList{QStringLiteral("The IP range must not contain this computer's address!")});
    EXPECT_EQ(AddressesSent(), (std::map<int, std::string>{}));

    // Five addresses for three cameras, the readdressed camera's among them.
    ASSERT_NO_FATAL_FAILURE(TypeBatchRange(QStringLiteral("192.0.2.188"), QStringLiteral("192.0.2.192")));
    ASSERT_NO_FATAL_FAILURE(ClickShown("m_applyBtn"));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return Prompt()->Text().startsWith(QStringLiteral("Set network completed!")); }, 30000));
    EXPECT_EQ(Prompt()->Text(), QStringLiteral("Set network completed!"));
    // The table with the three cameras restarting at their new addresses beside the readdressed one.
    EXPECT_FALSE(SaveScreenshot(m_window->grab().toImage(), QStringLiteral("batch_after_readdress")).isEmpty());

    const std::map<int, std::string> sent = AddressesSent();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent.count(kReaddressed), 0u);
    std::set<std::string> drawn;
    for (const auto& entry : sent) {
        drawn.insert(entry.second);
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"192.0.2.188", "192.0.2.189", "192.0.2.191"}));
    // Every camera holds an address of its own.
    std::multiset<std::string> held;
    for (int number = 0; number <= kReaddressed; ++number) {
        held.insert(fakesdk::FindCamera(MacOf(number))->State().network.ip);
    }
    EXPECT_EQ(held.count(kNewAddress.toStdString()), 1u);
    EXPECT_EQ(std::set<std::string>(held.begin(), held.end()).size(), 4u);
    EXPECT_EQ(tips.Texts().size(), 1) << "no message but the refusal";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Prompt()->isVisible(); }, 30000));
}

} // namespace
