// The device information tab: what it shows, the rename and the web page.
#include <QDesktopServices>
#include <QUrl>

#include "SetDeviceInfoForm.h"
#include "SinglePageFixture.h"

namespace {

// Takes the place of the user's browser for http addresses.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    // Registers the Open slot for http URLs, so QDesktopServices::openUrl adds them to m_urls
    // instead of opening a browser. The destructor unregisters it.
    UrlCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "Open"); }
    ~UrlCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("http")); }

    QList<QUrl> m_urls;

public slots:
    void Open(const QUrl& url) { m_urls << url; }
};

class DeviceInfoTabTest : public SinglePageFixture {
protected:
    // One camera on the shown page, selected, with the information tab chosen.
    void OpenOn(const std::function<void(fakesdk::CameraSpec&)>& edit = {})
    {
        // One camera with a known name, firmware and video format. edit runs after these defaults,
        // so it can override them.
        AddCameras(1, [&](int, fakesdk::CameraSpec& spec) {
            spec.hostname = "Gate";
            spec.firmwareVersion = "V3.1.7";
            spec.videoFormat = VIDEO_FORMAT_NTSC;
            if (edit) {
                edit(spec);
            }
        });
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        ClickRow(0);
        // Calls are cleared after opening, so counts cover only the test's own actions.
        fakesdk::ClearCalls();
    }
    QPushButton* Apply() { return Find<QPushButton>("m_btnApply"); }
    bool ApplyLooksEnabled()
    {
        // Apply's appearance is judged by the start of its style sheet, separately from isEnabled.
        return Apply()->styleSheet().startsWith(QStringLiteral("background-color: rgb(23, 146, 229);"));
    }
};

TEST_F(DeviceInfoTabTest, ShowsTheCachedValuesAndMarksAnEditedName)
{
    ASSERT_NO_FATAL_FAILURE(OpenOn());
    auto* tab = m_page->findChild<SetDeviceInfoForm*>();
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("label"))->text(), QStringLiteral("Device Name"));
    EXPECT_EQ(tab->findChild<QLabel*>(QStringLiteral("label_4"))->text(), QStringLiteral("More Details"));
    EXPECT_EQ(Find<QPushButton>("m_btnOpenBrowser")->text(), QStringLiteral("Web Page"));
    EXPECT_EQ(Edit("m_setDeviceNameLineEdit")->text(), QStringLiteral("Gate"));
    EXPECT_EQ(Find<QLabel>("m_lblVersion")->text(), QStringLiteral("V3.1.7"));
    EXPECT_EQ(Find<QLabel>("m_lblVideoFormat")->text(), QStringLiteral("NTSC"));
    EXPECT_TRUE(IsBlack("m_setDeviceNameLineEdit"));
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_FALSE(ApplyLooksEnabled());
    EXPECT_EQ(fakesdk::CountCalls("GetHostname"), 0u); // the cached values: no request

    Type("m_setDeviceNameLineEdit", QStringLiteral("Gates"));
    EXPECT_TRUE(IsRed("m_setDeviceNameLineEdit"));
    EXPECT_TRUE(Apply()->isEnabled());
    EXPECT_TRUE(ApplyLooksEnabled());
    // Backspace turns "Gates" back into "Gate", the stored name.
    QTest::keyClick(Edit("m_setDeviceNameLineEdit"), Qt::Key_Backspace); // back to the stored name
    EXPECT_TRUE(IsBlack("m_setDeviceNameLineEdit"));
    EXPECT_FALSE(Apply()->isEnabled());

    // Another camera while a change is not applied: the change is gone.
    Type("m_setDeviceNameLineEdit", QStringLiteral("Yard"));
    // Switching to the network tab and back reloads the information tab from the cache.
    Click("m_setNetworkBtn");
    Click("m_btnSetDevice");
    EXPECT_EQ(Edit("m_setDeviceNameLineEdit")->text(), QStringLiteral("Gate"));
    EXPECT_TRUE(IsBlack("m_setDeviceNameLineEdit"));
    EXPECT_FALSE(Apply()->isEnabled());
    EXPECT_EQ(fakesdk::CountCalls("SetHostname"), 0u);
}

TEST_F(DeviceInfoTabTest, RenameSendsOnlyNamesACameraTakes)
{
    // kMaxNameBytes one-byte letters: the longest name accepted.
    const QString longest(SetDeviceInfoForm::kMaxNameBytes, QLatin1Char('a'));
    const QString twoByteTooLong(32, QChar(0xE9)); // 64 bytes of UTF-8
    // sent is null when nothing may reach the camera; message is the one box expected.
    const struct {
        const char* name;
        QString typed;
        int result; // the camera's answer to SetHostname
        const char* sent;
        const char* message;
    } cases[] = {
        {"a name", QStringLiteral("Lobby"), DEVICE_OK, "Lobby", "The device name has been changed!"},
        {"the longest name", longest, DEVICE_OK, "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa",
         "The device name has been changed!"},
        {"a name with letters of two bytes", QStringLiteral("Caf\u00e9"), DEVICE_OK, "Caf\xc3\xa9",
         "The device name has been changed!"},
        {"refused by the camera", QStringLiteral("Lobby"), DEVICE_ERR_SET_HOSTNAME, "Lobby", "Set device name failed!"},
        {"empty", QString(), DEVICE_OK, nullptr, "The device name can not be empty!"},
        {"blanks only", QStringLiteral("   "), DEVICE_OK, nullptr, "The device name can not be empty!"},
        {"one letter too long", longest + QLatin1Char('a'), DEVICE_OK, nullptr, "The device name is too long!"},
        {"too long in bytes", twoByteTooLong, DEVICE_OK, nullptr, "The device name is too long!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh page and a fresh fake SDK, so calls and stored names do
        // not carry over.
        ClosePage();
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(OpenOn());
        fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::SetHostname, c.result);
        TipRecorder tips;
        Type("m_setDeviceNameLineEdit", c.typed);
        Click("m_btnApply");
        EXPECT_EQ(tips.Texts(), QStringList{QString::fromUtf8(c.message)});
        // The message box is parented to the information tab.
        EXPECT_EQ(tips.parents.value(0), m_page->findChild<SetDeviceInfoForm*>());
        const std::vector<fakesdk::Call> sent = fakesdk::CallsOf("SetHostname");
        ASSERT_EQ(sent.size(), c.sent == nullptr ? 0u : 1u);
        // A name counts as stored only when it was sent and the camera accepted it.
        const bool renamed = c.sent != nullptr && c.result == DEVICE_OK;
        if (c.sent != nullptr) {
            EXPECT_EQ(sent[0].args, c.sent);
        }
        EXPECT_EQ(IsBlack("m_setDeviceNameLineEdit"), renamed);
        // A second click finds the name stored (nothing happens) or sends it again.
        Click("m_btnApply");
        // Second click: a stored name sends nothing (1 call in all), a refused name is sent again
        // (2), and a name rejected before sending stays at 0.
        EXPECT_EQ(fakesdk::CountCalls("SetHostname"), c.sent == nullptr ? 0u : renamed ? 1u : 2u);
        // Reloading the tab shows the stored name without asking the camera.
        Click("m_setNetworkBtn");
        Click("m_btnSetDevice");
        EXPECT_EQ(Edit("m_setDeviceNameLineEdit")->text(), renamed ? c.typed : QStringLiteral("Gate"));
        EXPECT_EQ(fakesdk::CountCalls("GetHostname"), 0u);
    }
}

TEST_F(DeviceInfoTabTest, TheWebPageOpensOnlyForAHostAddressAndAPort)
{
    const struct {
        const char* name;
        const char* ip;
        const char* xaddrs;
        const char* opened; // null: nothing opened
    } cases[] = {
        {"no port in the service address", "169.254.1.1", "", "http://169.254.1.1:80"},
        {"port 8080", "169.254.1.1", "http://169.254.1.1:8080/onvif/device_service", "http://169.254.1.1:8080"},
        {"the highest port", "169.254.1.1", "http://169.254.1.1:65535/onvif/device_service",
         "http://169.254.1.1:65535"},
        // The SDK drops a port no connection can use from the service address.
        {"port 0", "169.254.1.1", "http://169.254.1.1:0/onvif/device_service", "http://169.254.1.1:80"},
        {"a port above 65535", "169.254.1.1", "http://169.254.1.1:65536/onvif/device_service", "http://169.254.1.1:80"},
        {"no address", "", "http://169.254.1.1/onvif/device_service", nullptr},
        {"a number above 255", "169.254.1.256", "", nullptr},
        {"three numbers", "169.254.1", "", nullptr},
        {"a broadcast address", "255.255.255.255", "", nullptr},
        {"a multicast address", "239.255.255.250", "", nullptr},
        {"a path after the address", "169.254.1.1/evil", "", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ClosePage();
        fakesdk::Reset();
        // Each case replaces the camera's address and service address before the page opens.
        ASSERT_NO_FATAL_FAILURE(OpenOn([&](fakesdk::CameraSpec& spec) {
            spec.network.ip = c.ip;
            spec.xaddrs = c.xaddrs;
        }));
        ASSERT_NE(m_page->findChild<SetDeviceInfoForm*>()->Device(), nullptr);
        UrlCatcher browser;
        Click("m_btnOpenBrowser");
        if (c.opened == nullptr) {
            EXPECT_TRUE(browser.m_urls.isEmpty());
        } else {
            EXPECT_EQ(browser.m_urls, QList<QUrl>{QUrl(QString::fromLatin1(c.opened))});
        }
    }
}

TEST_F(DeviceInfoTabTest, WithoutACameraApplyAndWebPageDoNothing)
{
    // The page is opened without a search, so no camera is selected.
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    fakesdk::ClearCalls();
    UrlCatcher browser;
    TipRecorder tips;
    Type("m_setDeviceNameLineEdit", QStringLiteral("Lobby"));
    Click("m_btnApply");
    Click("m_btnOpenBrowser");
    // The short wait lets any queued URL or message box arrive before the checks.
    QTest::qWait(10);
    EXPECT_TRUE(browser.m_urls.isEmpty());
    EXPECT_TRUE(tips.Texts().isEmpty());
    EXPECT_TRUE(fakesdk::Calls().empty());
}

} // namespace

#include "DeviceInfoTabTest.moc"
