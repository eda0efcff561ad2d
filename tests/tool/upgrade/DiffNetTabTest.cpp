// The network tab of a camera on another subnet: what can be typed, the
// completeness check, the multicast readdress and the change marks.
#include <QCheckBox>

#include "ConfigManager.h"
#include "DiffNetSegmentForm.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "TabFixture.h"

namespace {

// Tests the tab for cameras on another subnet through its widgets: SetUp adds three fake cameras,
// searches and opens the tab, Fill and TypeInto set the fields, and Apply clicks the button and
// collects the messages shown. fakesdk's call log tells what reached the camera. Several tests run
// their cases in sequence on one camera, so each case starts from the fields the last one left.
const QString kIncomplete = QStringLiteral("Please input complete content.");
const QString kChanged = QStringLiteral("Network has been changed.");
const QString kFailed = QStringLiteral("Network Setting Failed.");
// Set as this computer's address in SetUp; it leads every recorded SetNetwork argument list, and
// an entered address equal to it is refused.
const char* const kLocalIp = "192.0.2.1";

class DiffNetTabTest : public TabFixture<DiffNetSegmentForm> {
protected:
    void SetUp() override
    {
        TabFixture::SetUp();
        // Cameras 0 and 1 on another subnet, camera 2 reachable.
        AddCameras(3, [](int i, fakesdk::CameraSpec& spec) { spec.sameSegment = i == 2; });
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        ConfigManager::GetInstance()->SetLocalIP(kLocalIp);
        ASSERT_NO_FATAL_FAILURE(OpenTab(542, 375));
    }

    IDevice* Camera(int number) { return Manager()->FindDevice(MacOf(number)); }
    void Select(int number) { SelectForTab(Camera(number), SETTING_TAB_DIFF_NETWORK); }

    void Fill(bool dhcp, const QString& ip, const QString& mask, const QString& gateway)
    {
        QCheckBox* box = Child<QCheckBox>("m_dhcpCheckBox");
        // Clicks only when the state differs, since each click toggles the box. With DHCP on the
        // fields are not typed into, which the dhcp case below relies on.
        if (box->isChecked() != dhcp) {
            QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(10, box->height() / 2));
        }
        if (!dhcp) {
            TypeInto("m_ipaddressLineEdit", ip);
            TypeInto("m_subNetMaskLineEdit", mask);
            TypeInto("m_defaultGatewayLineEdit", gateway);
        }
    }
    QStringList Apply()
    {
        return MessagesDuring([&] { ClickOn("m_applyBtn"); });
    }
    // The whole style sheet is compared with the tab's two styles, so a field with any other style
    // is neither red nor black.
    bool IsRed(const char* edit) { return Child<QLineEdit>(edit)->styleSheet() == m_tab->ChangedStyle(); }
    bool IsBlack(const char* edit) { return Child<QLineEdit>(edit)->styleSheet() == m_tab->UnchangedStyle(); }
};

TEST_F(DiffNetTabTest, TheAddressFieldsTakeOnlyDottedAddresses)
{
    struct Case {
        const char* typed;
        const char* shown;
    };
    // Each case shows what the field refuses as keys arrive: a third digit that would pass 255, a
    // fourth dot, letters, a leading space, a digit after a leading 0 and a dot straight after a
    // dot. For 1.2.3.4.5 the fourth dot is dropped and its 5 joins the last group, giving
    // 1.2.3.45.
    const Case cases[] = {
        {"192.0.2.10", "192.0.2.10"},
        {"255.255.255.0", "255.255.255.0"},
        {"0.0.0.0", "0.0.0.0"},
        {"256.1.1.1", "25.1.1.1"},
        {"1.2.3.4.5", "1.2.3.45"},
        {"10.a.b.1", "10.1"},
        {" 192.0.2.1", "192.0.2.1"},
        {"01.2.3.4", "0.2.3.4"},
        {"1..2", "1.2"},
    };
    Select(0);
    for (const char* edit : {"m_ipaddressLineEdit", "m_subNetMaskLineEdit", "m_defaultGatewayLineEdit"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(edit) + " " + c.typed);
            TypeInto(edit, QString::fromLatin1(c.typed));
            EXPECT_EQ(Child<QLineEdit>(edit)->text(), QString::fromLatin1(c.shown));
        }
    }
}

TEST_F(DiffNetTabTest, OnlyACompleteEntryOrDhcpIsSentByTheAssignment)
{
    struct Case {
        const char* label;
        bool dhcp;
        QString ip, mask, gateway;
        QString message;
        std::string sent; // SetNetwork's arguments, empty: nothing sent
    };
    // The dhcp case leaves the fields as the static case typed them, so those values go to
    // SetNetwork along with true.
    const Case cases[] = {
        {"no gateway", false, "169.254.7.7", "255.255.0.0", "", kIncomplete, ""},
        {"no mask", false, "169.254.7.7", "", "169.254.0.1", kIncomplete, ""},
        {"no address", false, "", "255.255.0.0", "169.254.0.1", kIncomplete, ""},
        {"nothing", false, "", "", "", kIncomplete, ""},
        {"static", false, "169.254.7.7", "255.255.0.0", "169.254.0.1", kChanged,
         "192.0.2.1, false, 169.254.7.7, 255.255.0.0, 169.254.0.1"},
        // The disabled fields go along with DHCP as they stand.
        {"dhcp", true, "", "", "", kChanged, "192.0.2.1, true, 169.254.7.7, 255.255.0.0, 169.254.0.1"},
    };
    Select(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fakesdk::ClearCalls();
        Fill(c.dhcp, c.ip, c.mask, c.gateway);
        EXPECT_EQ(Apply(), QStringList{c.message});
        const std::vector<fakesdk::Call> sent = fakesdk::CallsOf("SetNetwork");
        if (c.sent.empty()) {
            EXPECT_TRUE(sent.empty());
        } else {
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].object, MacOf(0));
            EXPECT_EQ(sent[0].args, c.sent);
        }
    }
    // A DHCP camera with empty fields is sent empty texts.
    Fill(false, "", "", "");
    // The fields were emptied while DHCP was off and they were enabled; checking DHCP now keeps
    // them empty, so three empty texts are sent.
    Fill(true, "", "", "");
    fakesdk::ClearCalls();
    EXPECT_EQ(Apply(), QStringList{kChanged});
    ASSERT_EQ(fakesdk::CountCalls("SetNetwork"), 1u);
    EXPECT_EQ(fakesdk::CallsOf("SetNetwork")[0].args, "192.0.2.1, true, , , ");
}

TEST_F(DiffNetTabTest, HalfTypedOrUnusableAddressesAreRefusedNamingTheField)
{
    const QString ip = QStringLiteral("Please enter a valid IP address!");
    const QString mask = QStringLiteral("Please enter a valid subnet mask!");
    const QString gateway = QStringLiteral("Please enter a valid default gateway!");
    struct Case {
        const char* label;
        QString ip, mask, gateway;
        QString message;
    };
    const Case cases[] = {
        {"two numbers", "10.1", "255.0.0.0", "10.0.0.1", ip},
        {"a trailing dot", "192.168.1.", "255.255.255.0", "192.168.1.1", ip},
        {"one number", "7", "255.0.0.0", "10.0.0.1", ip},
        {"the unspecified address", "0.0.0.0", "255.0.0.0", "10.0.0.1", ip},
        {"the subnet's broadcast", "169.254.255.255", "255.255.0.0", "169.254.0.1", ip},
        {"this computer's address", "192.0.2.1", "255.255.255.0", "192.0.2.254", ip},
        {"a half-typed mask", "169.254.7.7", "255.255", "169.254.0.1", mask},
        {"a mask with a gap", "169.254.7.7", "255.0.255.0", "169.254.0.1", mask},
        {"a half-typed gateway", "169.254.7.7", "255.255.0.0", "169.254.", gateway},
        {"a gateway off the subnet", "169.254.7.7", "255.255.0.0", "10.0.0.1", gateway},
        {"the address as gateway", "169.254.7.7", "255.255.0.0", "169.254.7.7", gateway},
    };
    Select(0);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        fakesdk::ClearCalls();
        Fill(false, c.ip, c.mask, c.gateway);
        EXPECT_EQ(Apply(), QStringList{c.message});
        EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 0u);
    }
}

TEST_F(DiffNetTabTest, DhcpDisablesTheFieldsAndUncheckingEnablesThem)
{
    Select(0);
    const char* const edits[] = {"m_ipaddressLineEdit", "m_subNetMaskLineEdit", "m_defaultGatewayLineEdit"};
    Fill(true, "", "", "");
    for (const char* edit : edits) {
        EXPECT_FALSE(Child<QLineEdit>(edit)->isEnabled()) << edit;
    }
    Fill(false, "1.1.1.1", "255.0.0.0", "1.1.1.2");
    for (const char* edit : edits) {
        EXPECT_TRUE(Child<QLineEdit>(edit)->isEnabled()) << edit;
    }
}

TEST_F(DiffNetTabTest, MarksFollowTheValuesLastSetAndAFailureKeepsThem)
{
    Select(0);
    Fill(false, "169.254.7.7", "255.255.0.0", "169.254.0.1");
    EXPECT_TRUE(IsRed("m_ipaddressLineEdit"));
    EXPECT_TRUE(IsRed("m_defaultGatewayLineEdit"));
    // A successful Apply makes the typed values the stored ones, so all three turn black.
    EXPECT_EQ(Apply(), QStringList{kChanged});
    for (const char* edit : {"m_ipaddressLineEdit", "m_subNetMaskLineEdit", "m_defaultGatewayLineEdit"}) {
        EXPECT_TRUE(IsBlack(edit)) << edit;
    }
    TypeInto("m_ipaddressLineEdit", QStringLiteral("169.254.7.8"));
    EXPECT_TRUE(IsRed("m_ipaddressLineEdit"));
    // The mark compares with the stored value, not with whether the field was edited, so typing it
    // back clears the mark.
    TypeInto("m_ipaddressLineEdit", QStringLiteral("169.254.7.7"));
    EXPECT_TRUE(IsBlack("m_ipaddressLineEdit"));

    // A failed assignment leaves the red marks and the stored values as they were.
    fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetNetwork, DEVICE_ERR_SET_NETWORK);
    TypeInto("m_subNetMaskLineEdit", QStringLiteral("255.255.128.0")); // the gateway stays on the subnet
    EXPECT_EQ(Apply(), QStringList{kFailed});
    EXPECT_TRUE(IsRed("m_subNetMaskLineEdit"));
    // Black for the old mask shows the failure left the stored mask unchanged.
    TypeInto("m_subNetMaskLineEdit", QStringLiteral("255.255.0.0"));
    EXPECT_TRUE(IsBlack("m_subNetMaskLineEdit"));
}

TEST_F(DiffNetTabTest, AnotherCameraKeepsTheFieldsAndWithoutACameraApplyDoesNothing)
{
    Select(0);
    Fill(false, "169.254.7.7", "255.255.0.0", "");
    // Selecting another camera does not reload the fields: camera 1 keeps what was typed for
    // camera 0, and the completed entry goes to camera 1.
    Select(1);
    EXPECT_EQ(Child<QLineEdit>("m_ipaddressLineEdit")->text(), QStringLiteral("169.254.7.7"));
    EXPECT_EQ(Child<QLineEdit>("m_subNetMaskLineEdit")->text(), QStringLiteral("255.255.0.0"));
    TypeInto("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.1"));
    EXPECT_EQ(Apply(), QStringList{kChanged});
    EXPECT_EQ(fakesdk::CallsOf("SetNetwork").back().object, MacOf(1));

    // With no camera for the tab, Apply shows nothing and sends nothing.
    SettingTabManager::GetInstance()->ForgetDevice();
    fakesdk::ClearCalls();
    EXPECT_TRUE(Apply().isEmpty());
    EXPECT_EQ(fakesdk::CountCalls("SetNetwork"), 0u);
}

TEST_F(DiffNetTabTest, ScreenshotsInEachLanguage)
{
    const char* const languages[] = {"en", "de", "es"};
    Select(0);
    Fill(false, "169.254.7.7", "255.255.0.0", "169.254.0.1");
    for (int language = 0; language < 3; ++language) {
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(language));
        EXPECT_FALSE(
            SaveScreenshot(Painted(*m_tab), QStringLiteral("diffnet_tab_") + QString::fromLatin1(languages[language]))
                .isEmpty());
    }
    // The loop ends on index 2, es, so the apply button shows the Spanish text while the DHCP
    // label stays as it is.
    EXPECT_EQ(Child<QCheckBox>("m_dhcpCheckBox")->text(), QStringLiteral("DHCP"));
    EXPECT_EQ(Child<QPushButton>("m_applyBtn")->text(), QStringLiteral("Aplicar"));
}

} // namespace
