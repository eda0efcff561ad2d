// The network tab: what it shows, the enabling of its fields, the checks of
// the texts before anything is sent, and what Apply sends in which order.
#include "CameraIconState.h"
#include "SetNetworkForm.h"
#include "SinglePageFixture.h"
#include "StateCellProbe.h"

namespace {

// One text for one line edit, named by its object name. TypeAll types a list of them in order, so
// a case can change several fields before Apply.
struct Typed {
    const char* edit;
    const char* text;
};

// The five address and DNS edits. Index i pairs with shown[i] in the first test, so the two arrays
// must keep the same order.
const char* const kEdits[] = {"m_ipaddressLineEdit", "m_subNetMaskLineEdit", "m_defaultGatewayLineEdit",
                              "m_primaryDNSLineEdit", "m_secondaryDNSLineEdit"};

// Each test runs against a single fake camera. SentChanges filters the fake SDK's recorded calls
// down to the two calls that Apply can make.
class NetworkTabTest : public SinglePageFixture {
protected:
    // One camera with a static address and manual DNS, selected, with the network tab chosen.
    void OpenOn(const std::function<void(fakesdk::CameraSpec&)>& edit = {})
    {
        // The defaults are set before the test's edit runs, so an edit can override any of them.
        // dns2 is left unset, and the first test expects the alternate DNS edit to show an empty
        // text.
        AddCameras(1, [&](int, fakesdk::CameraSpec& spec) {
            spec.network.ip = "169.254.1.1";
            spec.network.mask = "255.255.0.0";
            spec.network.gateway = "169.254.0.1";
            spec.network.dns1 = "169.254.0.53";
            if (edit) {
                edit(spec);
            }
        });
        // A fatal assertion here only returns from this helper. Every caller wraps OpenOn in
        // ASSERT_NO_FATAL_FAILURE so that the test itself stops as well.
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        Click("m_setNetworkBtn");
        ClickRow(0);
        // Clearing the calls after opening means SentChanges sees only what the test's own clicks
        // send, not the search or the first load.
        fakesdk::ClearCalls();
    }
    // The tab loads the camera again, which throws the edits away.
    void Reload()
    {
        // Leaving for the device tab and coming back makes the network tab load the camera again.
        // The test of refused texts relies on this so that each case starts from the stored texts
        // with no marks.
        Click("m_btnSetDevice");
        Click("m_setNetworkBtn");
    }
    void TypeAll(const std::vector<Typed>& typed)
    {
        for (const Typed& t : typed) {
            Type(t.edit, QString::fromLatin1(t.text));
        }
    }
    QCheckBox* Box(const char* name) { return Find<QCheckBox>(name); }
    // Keeps only SetDNS and SetNetwork calls, formatted as "op(args)", in the order they were
    // made. Tests can then compare both what was sent and the order. An empty result means Apply
    // sent nothing.
    std::vector<std::string> SentChanges()
    {
        std::vector<std::string> sent;
        for (const fakesdk::Call& call : fakesdk::Calls()) {
            if (call.op == "SetDNS" || call.op == "SetNetwork") {
                sent.push_back(call.op + "(" + call.args + ")");
            }
        }
        return sent;
    }
};

TEST_F(NetworkTabTest, ShowsTheCachedSettingsAndMarksEachEditedField)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn());
    auto* tab = m_page->findChild<SetNetworkForm*>();
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("label_5"))->text(), QStringLiteral("Default Gateway"));
    EXPECT_EQ(Box("m_dnsCheckBox")->text(), QStringLiteral("Obtain DNS server address automatically"));
    // shown[i] is the text expected in kEdits[i]. The last entry is empty because OpenOn sets no
    // alternate DNS server.
    const char* shown[] = {"169.254.1.1", "255.255.0.0", "169.254.0.1", "169.254.0.53", ""};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Edit(kEdits[i])->text(), QString::fromLatin1(shown[i])) << kEdits[i];
        EXPECT_TRUE(IsBlack(kEdits[i])) << kEdits[i];
        // Typing a new value marks the field; typing the stored one back clears the mark.
        Type(kEdits[i], QStringLiteral("169.254.3.3"));
        EXPECT_TRUE(IsRed(kEdits[i])) << kEdits[i];
        // The mark is cleared by matching the stored value, not by undoing the last keystroke.
        Type(kEdits[i], QString::fromLatin1(shown[i]));
        EXPECT_TRUE(IsBlack(kEdits[i])) << kEdits[i];
    }
    EXPECT_FALSE(Box("m_dhcpCheckBox")->isChecked());
    EXPECT_FALSE(Box("m_dnsCheckBox")->isChecked());
    // Nothing changed: Apply sends nothing and shows nothing.
    TipRecorder tips;
    Click("m_applyBtn");
    // The short wait lets queued events run, so a tip posted after the click would still be
    // caught.
    QTest::qWait(10);
    EXPECT_TRUE(tips.Texts().isEmpty());
    EXPECT_TRUE(SentChanges().empty());
}

TEST_F(NetworkTabTest, TheBoxesEnableTheFields)
{
    // With DHCP and DNS from DHCP both on, all five edits start disabled. Only the DNS box can be
    // clicked.
    ASSERT_NO_FATAL_FAILURE(OpenOn([](fakesdk::CameraSpec& spec) {
        spec.network.dhcp = true;
        spec.network.dnsFromDhcp = true;
    }));
    EXPECT_TRUE(Box("m_dhcpCheckBox")->isChecked());
    EXPECT_TRUE(Box("m_dnsCheckBox")->isChecked());
    EXPECT_TRUE(Box("m_dnsCheckBox")->isEnabled());
    for (const char* edit : kEdits) {
        EXPECT_FALSE(Edit(edit)->isEnabled()) << edit;
    }
    // Unchecking the DNS box enables the DNS edits, but the address edits stay disabled while DHCP
    // is on. The second click restores the automatic DNS state.
    ClickBox("m_dnsCheckBox");
    EXPECT_TRUE(Edit("m_primaryDNSLineEdit")->isEnabled());
    EXPECT_FALSE(Edit("m_ipaddressLineEdit")->isEnabled());
    ClickBox("m_dnsCheckBox");
    // A static address comes with manual DNS servers.
    ClickBox("m_dhcpCheckBox");
    EXPECT_FALSE(Box("m_dnsCheckBox")->isEnabled());
    EXPECT_FALSE(Box("m_dnsCheckBox")->isChecked());
    for (const char* edit : kEdits) {
        EXPECT_TRUE(Edit(edit)->isEnabled()) << edit;
    }
    // Both groups changed: DNS goes first.
    TipRecorder tips;
    Click("m_applyBtn");
    EXPECT_EQ(SentChanges(),
              (std::vector<std::string>{"SetDNS(false, 169.254.0.53, )",
                                        "SetNetwork(169.254.0.100, false, 169.254.1.1, 255.255.0.0, 169.254.0.1)"}));
    EXPECT_EQ(tips.Texts(), QStringList{QStringLiteral("Network has been changed!")});
    // Checking DHCP again enables the DNS box but leaves the address edits disabled.
    ClickBox("m_dhcpCheckBox");
    EXPECT_TRUE(Box("m_dnsCheckBox")->isEnabled());
    EXPECT_FALSE(Edit("m_ipaddressLineEdit")->isEnabled());
}

TEST_F(NetworkTabTest, TextsACameraCannotTakeAreRefusedBeforeAnythingIsSent)
{
    // Each case expects exactly one tip, and it is one of these five.
    const char* ip = "Please enter a valid IP address!";
    const char* mask = "Please enter a valid subnet mask!";
    const char* gateway = "Please enter a valid default gateway!";
    const char* dns1 = "Please enter a valid preferred DNS server!";
    const char* dns2 = "Please enter a valid alternate DNS server!";
    const struct {
        const char* name;
        std::vector<Typed> typed;
        const char* message;
        const char* marked; // the field at fault
    } cases[] = {
        {"empty address", {{"m_ipaddressLineEdit", ""}}, ip, "m_ipaddressLineEdit"},
        {"three numbers", {{"m_ipaddressLineEdit", "169.254.1"}}, ip, "m_ipaddressLineEdit"},
        {"five numbers", {{"m_ipaddressLineEdit", "169.254.1.2.3"}}, ip, "m_ipaddressLineEdit"},
        {"a number above 255", {{"m_ipaddressLineEdit", "169.254.1.256"}}, ip, "m_ipaddressLineEdit"},
        {"a leading zero", {{"m_ipaddressLineEdit", "169.254.01.2"}}, ip, "m_ipaddressLineEdit"},
        {"a trailing blank", {{"m_ipaddressLineEdit", "169.254.1.2 "}}, ip, "m_ipaddressLineEdit"},
        {"letters", {{"m_ipaddressLineEdit", "camera"}}, ip, "m_ipaddressLineEdit"},
        {"unspecified", {{"m_ipaddressLineEdit", "0.0.0.0"}}, ip, "m_ipaddressLineEdit"},
        {"loopback", {{"m_ipaddressLineEdit", "127.0.0.1"}}, ip, "m_ipaddressLineEdit"},
        {"multicast", {{"m_ipaddressLineEdit", "224.0.0.1"}}, ip, "m_ipaddressLineEdit"},
        {"broadcast", {{"m_ipaddressLineEdit", "255.255.255.255"}}, ip, "m_ipaddressLineEdit"},
        {"the subnet's own address", {{"m_ipaddressLineEdit", "169.254.0.0"}}, ip, "m_ipaddressLineEdit"},
        {"the subnet's broadcast", {{"m_ipaddressLineEdit", "169.254.255.255"}}, ip, "m_ipaddressLineEdit"},
        {"this computer's address", {{"m_ipaddressLineEdit", "169.254.0.100"}}, ip, "m_ipaddressLineEdit"},
        {"empty mask", {{"m_subNetMaskLineEdit", ""}}, mask, "m_subNetMaskLineEdit"},
        {"a mask with a gap", {{"m_subNetMaskLineEdit", "255.0.255.0"}}, mask, "m_subNetMaskLineEdit"},
        {"a mask of no bits", {{"m_subNetMaskLineEdit", "0.0.0.0"}}, mask, "m_subNetMaskLineEdit"},
        {"a mask without hosts", {{"m_subNetMaskLineEdit", "255.255.255.254"}}, mask, "m_subNetMaskLineEdit"},
        {"a mask of all bits", {{"m_subNetMaskLineEdit", "255.255.255.255"}}, mask, "m_subNetMaskLineEdit"},
        {"a mask of three numbers", {{"m_subNetMaskLineEdit", "255.255.0"}}, mask, "m_subNetMaskLineEdit"},
        {"an address outside the narrowed subnet",
         {{"m_subNetMaskLineEdit", "255.255.255.0"}},
         gateway,
         "m_defaultGatewayLineEdit"},
        {"empty gateway", {{"m_defaultGatewayLineEdit", ""}}, gateway, "m_defaultGatewayLineEdit"},
        {"a gateway of three numbers",
         {{"m_defaultGatewayLineEdit", "169.254.0"}},
         gateway,
         "m_defaultGatewayLineEdit"},
        {"a gateway on another subnet",
         {{"m_defaultGatewayLineEdit", "192.0.2.1"}},
         gateway,
         "m_defaultGatewayLineEdit"},
        {"the address as gateway", {{"m_defaultGatewayLineEdit", "169.254.1.1"}}, gateway, "m_defaultGatewayLineEdit"},
        {"the broadcast as gateway",
         {{"m_defaultGatewayLineEdit", "169.254.255.255"}},
         gateway,
         "m_defaultGatewayLineEdit"},
        {"a multicast gateway", {{"m_defaultGatewayLineEdit", "239.1.1.1"}}, gateway, "m_defaultGatewayLineEdit"},
        {"empty preferred DNS", {{"m_primaryDNSLineEdit", ""}}, dns1, "m_primaryDNSLineEdit"},
        {"a preferred DNS of three numbers", {{"m_primaryDNSLineEdit", "203.0.113"}}, dns1, "m_primaryDNSLineEdit"},
        {"an unspecified preferred DNS", {{"m_primaryDNSLineEdit", "0.0.0.0"}}, dns1, "m_primaryDNSLineEdit"},
        {"a loopback preferred DNS", {{"m_primaryDNSLineEdit", "127.0.0.53"}}, dns1, "m_primaryDNSLineEdit"},
        {"an alternate DNS of five numbers",
         {{"m_secondaryDNSLineEdit", "203.0.113.1.1"}},
         dns2,
         "m_secondaryDNSLineEdit"},
        {"a multicast alternate DNS", {{"m_secondaryDNSLineEdit", "224.0.0.251"}}, dns2, "m_secondaryDNSLineEdit"},
        {"a good DNS change waits for a bad address",
         {{"m_primaryDNSLineEdit", "203.0.113.53"}, {"m_ipaddressLineEdit", "169.254.1.300"}},
         ip,
         "m_ipaddressLineEdit"},
        {"a good address change waits for a bad DNS",
         {{"m_ipaddressLineEdit", "169.254.1.9"}, {"m_secondaryDNSLineEdit", "x"}},
         dns2,
         "m_secondaryDNSLineEdit"},
    };
    // The camera is opened once. The cases share it and are separated only by Reload, which is
    // enough because nothing is ever sent here.
    ASSERT_NO_FATAL_FAILURE(OpenOn());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Reload throws away the previous case's texts and red marks, so one case's fault cannot
        // show up in the next.
        Reload();
        TypeAll(c.typed);
        TipRecorder tips;
        Click("m_applyBtn");
        EXPECT_EQ(tips.Texts(), QStringList{QString::fromLatin1(c.message)});
        // value(0) yields null when no tip was shown, so a missing tip fails this check as well as
        // the message check.
        EXPECT_EQ(tips.parents.value(0), m_page->findChild<SetNetworkForm*>());
        EXPECT_TRUE(SentChanges().empty());
        // For the narrowed-mask case the red field is the gateway, not the mask that was typed.
        EXPECT_TRUE(IsRed(c.marked));
    }
}

TEST_F(NetworkTabTest, ApplySendsEachChangedGroupAsTyped)
{
    const struct {
        const char* name;
        std::vector<Typed> typed;
        std::vector<const char*> boxes; // clicked after typing
        std::vector<std::string> sent;
    } cases[] = {
        {"a new address",
         {{"m_ipaddressLineEdit", "169.254.1.50"}},
         {},
         {"SetNetwork(169.254.0.100, false, 169.254.1.50, 255.255.0.0, 169.254.0.1)"}},
        {"no gateway",
         {{"m_defaultGatewayLineEdit", "0.0.0.0"}},
         {},
         {"SetNetwork(169.254.0.100, false, 169.254.1.1, 255.255.0.0, 0.0.0.0)"}},
        {"a narrow subnet",
         {{"m_subNetMaskLineEdit", "255.255.255.252"}, {"m_defaultGatewayLineEdit", "169.254.1.2"}},
         {},
         {"SetNetwork(169.254.0.100, false, 169.254.1.1, 255.255.255.252, 169.254.1.2)"}},
        {"a class A subnet",
         {{"m_ipaddressLineEdit", "10.1.2.3"},
          {"m_subNetMaskLineEdit", "255.0.0.0"},
          {"m_defaultGatewayLineEdit", "10.0.0.1"}},
         {},
         {"SetNetwork(169.254.0.100, false, 10.1.2.3, 255.0.0.0, 10.0.0.1)"}},
        {"only a DNS server", {{"m_primaryDNSLineEdit", "203.0.113.53"}}, {}, {"SetDNS(false, 203.0.113.53, )"}},
        {"both DNS servers",
         {{"m_secondaryDNSLineEdit", "198.51.100.53"}},
         {},
         {"SetDNS(false, 169.254.0.53, 198.51.100.53)"}},
        {"only the DHCP box, whatever the address texts hold",
         {},
         {"m_dhcpCheckBox"},
         {"SetNetwork(169.254.0.100, true, 169.254.1.1, 255.255.0.0, 169.254.0.1)"}},
        {"DHCP and DNS from DHCP",
         {},
         {"m_dhcpCheckBox", "m_dnsCheckBox"},
         {"SetDNS(true, 169.254.0.53, )", "SetNetwork(169.254.0.100, true, 169.254.1.1, 255.255.0.0, 169.254.0.1)"}},
        {"both groups, DNS first",
         {{"m_ipaddressLineEdit", "169.254.1.60"}, {"m_primaryDNSLineEdit", "203.0.113.53"}},
         {},
         {"SetDNS(false, 203.0.113.53, )", "SetNetwork(169.254.0.100, false, 169.254.1.60, 255.255.0.0, 169.254.0.1)"}},
    };
    // Unlike Reload, closing the page and resetting the fake SDK also undoes what the previous
    // case's Apply stored in the camera. Every case therefore starts from the OpenOn defaults.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosePage();
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(OpenOn());
        TypeAll(c.typed);
        for (const char* box : c.boxes) {
            ClickBox(box);
        }
        TipRecorder tips;
        Click("m_applyBtn");
        // When both groups go, SetDNS comes before SetNetwork.
        EXPECT_EQ(SentChanges(), c.sent);
        EXPECT_EQ(tips.Texts(), QStringList{QStringLiteral("Network has been changed!")});
        // After a successful Apply, every edit matches the stored value again, so none stays red.
        for (const char* edit : kEdits) {
            EXPECT_TRUE(IsBlack(edit)) << edit;
        }
        // Stored: a second Apply has nothing to send.
        fakesdk::ClearCalls();
        Click("m_applyBtn");
        EXPECT_TRUE(SentChanges().empty());
    }
}

TEST_F(NetworkTabTest, AFailedGroupKeepsItsMarksAndIsSentAgain)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn([](fakesdk::CameraSpec& spec) { spec.rebootAfterNetworkChange = false; }));
    // SetDNS fails from the first Apply onward. SetNetwork still runs after it, so one failed
    // group does not stop the other.
    fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetDNS, DEVICE_ERR_SET_DNS);
    Type("m_primaryDNSLineEdit", QStringLiteral("203.0.113.53"));
    Type("m_ipaddressLineEdit", QStringLiteral("169.254.1.70"));
    TipRecorder tips;
    Click("m_applyBtn");
    EXPECT_EQ(SentChanges(),
              (std::vector<std::string>{"SetDNS(false, 203.0.113.53, )",
                                        "SetNetwork(169.254.0.100, false, 169.254.1.70, 255.255.0.0, 169.254.0.1)"}));
    // Marks are kept or cleared per group: the failed DNS edit stays red, while the stored address
    // turns black.
    EXPECT_TRUE(IsRed("m_primaryDNSLineEdit"));
    EXPECT_TRUE(IsBlack("m_ipaddressLineEdit"));
    fakesdk::ClearCalls();
    fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetNetwork, DEVICE_ERR_SET_NETWORK);
    Click("m_applyBtn");
    // SetNetwork would now fail too, but it is not called. The first Apply stored the address, so
    // only the still-changed DNS group is sent again.
    EXPECT_EQ(SentChanges(), std::vector<std::string>{"SetDNS(false, 203.0.113.53, )"});
    // The recorder has run since the first Apply, and each Apply added one failure tip. A mixed
    // result, with DNS failed and the address stored, shows only the failure and no success
    // message.
    EXPECT_EQ(tips.Texts(),
              (QStringList{QStringLiteral("Network Setting failed!"), QStringLiteral("Network Setting failed!")}));
    EXPECT_TRUE(IsRed("m_primaryDNSLineEdit"));
    // A failed address change keeps its marks too.
    fakesdk::ClearCalls();
    // DNS calls succeed again, and Reload discards the red DNS text, so the third Apply changes
    // only the address and meets the SetNetwork failure.
    fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetDNS, DEVICE_OK);
    Reload();
    Type("m_ipaddressLineEdit", QStringLiteral("169.254.1.80"));
    Click("m_applyBtn");
    EXPECT_EQ(tips.Texts().size(), 3);
    EXPECT_EQ(tips.Texts().last(), QStringLiteral("Network Setting failed!"));
    EXPECT_TRUE(IsRed("m_ipaddressLineEdit"));
}

TEST_F(NetworkTabTest, ACameraNotLoggedInGetsTheLogInMessageAndNothingIsSent)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn([](fakesdk::CameraSpec& spec) {
        spec.userName = "root";
        spec.password = "other"; // refuses the page's admin/secret
    }));
    // The tab does hold the camera. The log-in message therefore comes from the tab's own check,
    // not from having no camera.
    ASSERT_NE(m_page->findChild<SetNetworkForm*>()->Device(), nullptr);
    TipRecorder tips;
    // Unlike the first test, where an unchanged Apply shows nothing, this click already gets the
    // log-in message. The log-in check comes before the check for changes.
    Click("m_applyBtn"); // nothing changed
    Type("m_ipaddressLineEdit", QStringLiteral("169.254.1.90"));
    Click("m_applyBtn");
    EXPECT_EQ(tips.Texts(), (QStringList{QStringLiteral("Please log in and then try it."),
                                         QStringLiteral("Please log in and then try it.")}));
    // Unlike the refused texts, which are shown over the tab, these tips have no parent.
    EXPECT_EQ(tips.parents, (QList<QWidget*>{nullptr, nullptr}));
    EXPECT_TRUE(SentChanges().empty());
}

// A camera that took the change is watched until it answers again, whether it
// restarts for it or not; a refused change is announced only when the camera
// said it restarts.
TEST_F(NetworkTabTest, AnAddressChangeTheCameraTookIsAnnouncedBeforeTheMessage)
{
    // restarts sets the camera's rebootAfterNetworkChange, result is what SetNetwork returns, and
    // announced says whether SigDeviceReboot is expected.
    struct Case {
        bool restarts;
        int result;
        bool announced;
    };
    for (const Case& c :
         {Case{true, DEVICE_OK, true}, Case{false, DEVICE_OK, true}, Case{false, DEVICE_ERR_SET_NETWORK, false}}) {
        SCOPED_TRACE(testing::Message() << c.restarts << " " << c.result);
        ClosePage();
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(OpenOn([&](fakesdk::CameraSpec& spec) { spec.rebootAfterNetworkChange = c.restarts; }));
        fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetNetwork, c.result);
        auto* tab = m_page->findChild<SetNetworkForm*>();
        // The device is taken before Apply so the handler can check that the signal names this
        // same camera.
        IDevice* device = tab->Device();
        TipRecorder tips;
        // As the main window does: the visible page marks the row and watches the camera.
        QObject::connect(tab, &BaseSettingTab::SigDeviceReboot, m_page.get(), [&](IDevice* rebooting) {
            EXPECT_EQ(rebooting, device);
            m_page->ResponseDeviceReboot(rebooting);
            // Seen at once: the watcher sets the row back when the camera answers again.
            auto* cell = qobject_cast<QCameraConnectedStateWidget*>(Table()->cellWidget(0, 1));
            ASSERT_NE(cell, nullptr);
            tips.events << QStringLiteral("reboot %1 %2").arg(Table()->item(0, 4)->text()).arg(ShowsAnimation(*cell));
        });
        Type("m_ipaddressLineEdit", QStringLiteral("169.254.1.99"));
        Click("m_applyBtn");
        // events holds both the tips, with a "tip:" prefix, and the handler's reboot lines, in the
        // order they happened. The comparison therefore checks the order as well as the texts.
        QStringList expected{c.result == DEVICE_OK ? QStringLiteral("tip:Network has been changed!")
                                                   : QStringLiteral("tip:Network Setting failed!")};
        if (c.announced) {
            expected.prepend(QStringLiteral("reboot 169.254.1.99 1"));
        } else {
            // With no announcement, the row keeps the stored address.
            EXPECT_EQ(Table()->item(0, 4)->text(), QStringLiteral("169.254.1.1"));
        }
        EXPECT_EQ(tips.events, expected);
        // The handler captures this iteration's tips and device by reference. Disconnecting keeps
        // it from running with them after the iteration ends.
        QObject::disconnect(tab, &BaseSettingTab::SigDeviceReboot, m_page.get(), nullptr);
    }
}

} // namespace
