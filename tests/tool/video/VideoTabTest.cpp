// The live video tab over the fake SDK's logged streams: which stream calls
// each step of the registry causes, the cases without a stream, the full
// screen area and its 16:9 shape.
#include <QPainter>
#include <QPushButton>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "IOrvandelCameraSDK.h"
#include "Linguaset.h"
#include "PixelProbe.h"
#include "QVideoWidget.h"
#include "Screenshots.h"
#include "SetVideoForm.h"
#include "SettingTabManager.h"
#include "TablePageFixture.h"

namespace {

// Stands in for the network tab: asks the camera it receives for its DNS
// servers, which shows in the log when it loads.
class NetworkStandIn : public BaseSettingTab {
public:
    // Registering in the constructor lets SwitchTab(SETTING_TAB_NETWORK) reach this object; the
    // steps table expects exactly one GetDNS of camera 1 from it.
    NetworkStandIn() { SettingTabManager::GetInstance()->RegisterTab(SETTING_TAB_NETWORK, this); }

protected:
    // With no camera (m_device null) nothing is asked. The results are thrown away: only the
    // logged call matters.
    void LoadDevice() override
    {
        bool fromDhcp = false;
        std::string dns1;
        std::string dns2;
        if (m_device != nullptr) {
            m_device->GetDNS(&fromDhcp, &dns1, &dns2);
        }
    }
};

// The tab as its window shows it: the title in a strip above the painted tab.
QImage WithTitle(QWidget& widget)
{
    // Example: a 400×300 tab gives a 400×324 image, with the body drawn from y = 24 and the title
    // inset 8 px at each side, centred vertically in the dark grey strip.
    const QImage body = Painted(widget);
    const int strip = 24;
    QImage out(body.width(), body.height() + strip, QImage::Format_RGB32);
    out.fill(QColor(64, 64, 64));
    QPainter painter(&out);
    painter.drawImage(0, strip, body);
    painter.setPen(Qt::white);
    painter.drawText(QRect(8, 0, out.width() - 16, strip), Qt::AlignVCenter | Qt::AlignLeft, widget.windowTitle());
    return out;
}

// The address expected in each stream's Open call, built from the IP of CameraNumber(camera).
std::string StreamAddress(int camera) { return "rtsp://" + CameraNumber(camera).network.ip + "/main"; }

// Fixture: a SetVideoForm shown on its own at 400×300 beside the device-table page; the settings
// registry hands it cameras, and the streams are checked through the fake SDK's call log.
class VideoTabTest : public TablePageFixture {
protected:
    void SetUp() override
    {
        TablePageFixture::SetUp();
        m_tab = std::make_unique<SetVideoForm>();
        m_tab->resize(400, 300);
        m_tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_tab.get()));
    }
    void TearDown() override
    {
        // Workers stop before the tab goes, the same order the first test uses for the window's
        // close.
        BaseSettingTab::StopAllWorkers();
        m_tab.reset();
        TablePageFixture::TearDown();
    }

    // Cameras 0 to count-1 found and logged in by the page.
    void FindCameras(int count, const std::function<void(int, fakesdk::CameraSpec&)>& edit = {})
    {
        // A fatal failure in OpenPage ends only this helper; callers wrap FindCameras in
        // ASSERT_NO_FATAL_FAILURE to end the test too.
        AddCameras(count, edit);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search());
        WaitForLogins(count);
    }
    void WaitForLogins(int count)
    {
        for (int i = 0; i < count; ++i) {
            IDevice* device = Manager()->FindDevice(MacOf(i));
            ASSERT_NE(device, nullptr);
            // A camera that does not accept kUser and kPassword never logs in, so only the others
            // are waited for, up to 10 s each; the not-logged-in case depends on this.
            if (fakesdk::FindCamera(MacOf(i))->Accepts(kUser, kPassword)) {
                ASSERT_TRUE(QTest::qWaitFor([&] { return device->IsLoggedIn(); }, 10000)) << "camera " << i;
            }
        }
        // The page's login run ends with the connect states; then the log holds only what follows.
        QTest::qWait(50);
        fakesdk::ClearCalls();
    }

    // The device is set before the switch, so the tab loads the camera it is given.
    static void ShowVideo(IDevice* device)
    {
        SettingTabManager::GetInstance()->SetCurrentDevice(device);
        SettingTabManager::GetInstance()->SwitchTab(SETTING_TAB_VIDEO);
        WaitForCameraCalls(); // the stream address comes back through the event loop
    }

    QVideoWidget* Area() { return m_tab->findChild<QVideoWidget*>(QStringLiteral("m_lblVideo")); }

    // The stream calls since the last look, with what marks the steps around
    // them, once the stream address asked for has come back.
    static std::vector<std::string> StreamLog()
    {
        WaitForCameraCalls();
        std::vector<std::string> out;
        for (const fakesdk::Call& call : fakesdk::Calls()) {
            // rfind at position 0 is a prefix test for "stream<n>" objects; "(none)" is the object
            // logged when CreateStreamInterface is refused.
            const bool stream = call.object.rfind("stream", 0) == 0 || call.object == "(none)";
            const bool marker = call.op == "GetDNS" || call.op == "GetStreamUri" || call.op == "StartSearch" ||
                                (call.object == "CameraSDK" && call.op == "Release");
            if (stream || marker) {
                out.push_back(call.object + " " + call.op + "(" + call.args + ")");
            }
        }
        // Clearing makes each call return only what followed the previous one; calling StreamLog()
        // and dropping the result skips the setup calls.
        fakesdk::ClearCalls();
        return out;
    }

    // The five calls expected for the n-th stream created; stream numbers count up across a test.
    // winId() is read when the list is built, so in the steps table that is before any step runs.
    std::vector<std::string> Started(int stream, int camera)
    {
        const std::string name = "stream" + std::to_string(stream);
        return {MacOf(camera) + " GetStreamUri(0)", name + " CreateStreamInterface()",
                name + " Open(" + StreamAddress(camera) + ", admin, ***)",
                name + " SetPlayWindow(" + std::to_string(Area()->winId()) + ")", name + " Play()"};
    }
    static std::vector<std::string> Released(int stream)
    {
        const std::string name = "stream" + std::to_string(stream);
        // The tab stops the stream, and the manager once more as it releases it.
        return {name + " Stop()", name + " Stop()", name + " ReleaseStreamInterface()"};
    }

    std::unique_ptr<SetVideoForm> m_tab;
};

// a is taken by value and b appended, so expected lists can be written as Released(1) + Started(2,
// 0).
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Every step that leaves a playing stream must log its release before anything else, and every
// start makes a stream with the next number.
TEST_F(VideoTabTest, EveryWayOfLeavingTheCameraReleasesItsStreamFirst)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(2));
    NetworkStandIn network;
    IDevice* a = Manager()->FindDevice(MacOf(0));
    IDevice* b = Manager()->FindDevice(MacOf(1));
    SettingTabManager* tabs = SettingTabManager::GetInstance();

    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<std::string> expected;
    };
    // After the network button and after the batch page, the video button reuses camera 1, which
    // the registry still holds.
    const std::vector<Step> steps = {
        {"video button with camera 0", [&] { ShowVideo(a); }, Started(1, 0)},
        {"camera 0 selected again", [&] { ShowVideo(a); }, Released(1) + Started(2, 0)},
        {"camera 1 selected", [&] { ShowVideo(b); }, Released(2) + Started(3, 1)},
        {"network button", [&] { tabs->SwitchTab(SETTING_TAB_NETWORK); },
         Released(3) + std::vector<std::string>{MacOf(1) + " GetDNS()"}},
        {"video button again", [&] { tabs->SwitchTab(SETTING_TAB_VIDEO); }, Started(4, 1)},
        {"batch page shown", [&] { tabs->LeaveCurrentTab(); }, Released(4)},
        {"single page again, then the video button", [&] { tabs->SwitchTab(SETTING_TAB_VIDEO); }, Started(5, 1)},
        {"new search", [&] { ASSERT_TRUE(Search()); },
         Released(5) + std::vector<std::string>{"DeviceManager StartSearch()"}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.act();
        EXPECT_EQ(StreamLog(), step.expected);
    }

    // The devices of the new search; then the window closes as the program does.
    ASSERT_NO_FATAL_FAILURE(WaitForLogins(2));
    // The search made new device objects, so the camera is looked up again rather than reusing a
    // or b.
    ShowVideo(Manager()->FindDevice(MacOf(0)));
    EXPECT_EQ(StreamLog(), Started(6, 0));
    // The program's close order: workers stopped, page closed, SDK released; the stream's release
    // must be logged before the SDK's.
    BaseSettingTab::StopAllWorkers();
    ClosePage();
    OrvandelCameraSDKFactory::GetOrvCameraSDK()->Release();
    EXPECT_EQ(StreamLog(), Released(6) + std::vector<std::string>{"CameraSDK Release()"});
    EXPECT_EQ(fakesdk::StreamsAlive(), 0);

    // The tab goes after the SDK: it must not ask for the SDK again.
    m_tab.reset();
    // An empty log shows destroying the tab made no further SDK call.
    EXPECT_TRUE(fakesdk::Calls().empty());
    EXPECT_FALSE(fakesdk::SdkAlive());
}

TEST_F(VideoTabTest, TheTabGoingWhileAStreamPlaysReleasesTheStreamBeforeItsWindowGoes)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    ShowVideo(Manager()->FindDevice(MacOf(0)));
    ASSERT_EQ(fakesdk::StreamsAlive(), 1);
    // Drops the start calls, so only the release is compared.
    StreamLog();
    m_tab.reset();
    EXPECT_EQ(StreamLog(), Released(1));
    EXPECT_EQ(fakesdk::StreamsAlive(), 0);
}

TEST_F(VideoTabTest, WithoutAStreamTheAreaStaysBlackAndEmpty)
{
    // Each fault cuts the start at a different step: NotLoggedIn and Restarting before any
    // request, NoProfile and UriRefused at the address, NoStreamObject at creation.
    enum Fault { NotLoggedIn, Restarting, NoProfile, UriRefused, NoStreamObject };
    struct Case {
        const char* what;
        Fault fault;
        std::vector<std::string> expected; // stream log of camera 0 being shown
    };
    const std::vector<Case> cases = {
        {"not logged in", NotLoggedIn, {}},
        {"restarting after a network change", Restarting, {}},
        {"no media profile", NoProfile, {MacOf(0) + " GetStreamUri(0)"}},
        {"stream address refused", UriRefused, {MacOf(0) + " GetStreamUri(0)"}},
        {"no stream object", NoStreamObject, {MacOf(0) + " GetStreamUri(0)", "(none) CreateStreamInterface(refused)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts over: page closed, fake SDK reset, one camera found again.
        ClosePage();
        fakesdk::Reset();
        ASSERT_NO_FATAL_FAILURE(FindCameras(1, [&](int, fakesdk::CameraSpec& spec) {
            if (c.fault == NotLoggedIn) {
                // Credentials other than kUser and kPassword, so the page's login fails and
                // WaitForLogins skips this camera.
                spec.userName = "other";
                spec.password = "other";
            }
            // Zero media profiles only for NoProfile; two in every other case.
            spec.profiles = c.fault == NoProfile ? 0 : 2;
        }));
        IDevice* device = Manager()->FindDevice(MacOf(0));
        if (c.fault == Restarting) {
            device->SetChanged(true);
        }
        if (c.fault == UriRefused) {
            fakesdk::FindCamera(MacOf(0))->SetResult(fakesdk::Op::GetStreamUri, DEVICE_ERR_NO_PROFILE);
        }
        // Set in every case, true only for NoStreamObject.
        fakesdk::SetStreamCreationFails(c.fault == NoStreamObject);
        fakesdk::ClearCalls();
        ShowVideo(device);
        EXPECT_EQ(StreamLog(), c.expected);
        EXPECT_EQ(fakesdk::StreamsAlive(), 0);
        EXPECT_TRUE(Area()->text().isEmpty());
        const QImage shown = Painted(*Area());
        // The centre pixel stands for the whole area: black, with no text drawn.
        EXPECT_EQ(At(shown, shown.width() / 2, shown.height() / 2), QColor(Qt::black));
        if (c.fault == NoProfile) {
            SaveScreenshot(Painted(*m_tab), QStringLiteral("video_tab_no_stream"));
        }
        // With no stream made, leaving the tab must log no Stop.
        SettingTabManager::GetInstance()->LeaveCurrentTab();
        EXPECT_TRUE(StreamLog().empty()) << "nothing to stop";
    }
}

// The stream draws into the area's native window; the test checks that the tab and the stack
// holding it become native too.
TEST_F(VideoTabTest, TheVideoAreasAncestorsBecomeNativeSoItsWindowMovesWithThePage)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    // The tab as the program holds it: a page of a stack, beside other widgets.
    QWidget host;
    auto* layout = new QVBoxLayout(&host);
    auto* button = new QPushButton(QStringLiteral("Video"), &host);
    auto* stack = new QStackedWidget(&host);
    auto* otherPage = new QWidget(stack);
    layout->addWidget(button);
    layout->addWidget(stack);
    stack->addWidget(otherPage);
    stack->addWidget(m_tab.get());
    stack->setCurrentWidget(m_tab.get());
    host.resize(420, 340);
    host.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));

    ShowVideo(Manager()->FindDevice(MacOf(0)));
    // internalWinId() creates nothing, unlike winId(), so a non-zero value shows the area was made
    // native before this line.
    EXPECT_NE(Area()->internalWinId(), 0u);
    // Index 3 is SetPlayWindow in Started's order, after GetStreamUri, CreateStreamInterface and
    // Open.
    EXPECT_EQ(StreamLog().at(3), "stream1 SetPlayWindow(" + std::to_string(Area()->internalWinId()) + ")");
    for (QWidget* widget : std::vector<QWidget*>{m_tab.get(), stack}) {
        EXPECT_NE(widget->internalWinId(), 0u) << widget->metaObject()->className();
    }
    SettingTabManager::GetInstance()->LeaveCurrentTab();
    m_tab.reset(); // while its page is there, as the program's pages destroy their tabs
}

TEST_F(VideoTabTest, ARestartingCameraGetsItsStreamWhenSelectedAgainAfterItAnswers)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    IDevice* device = Manager()->FindDevice(MacOf(0));
    // Marked as restarting: the first showing asks nothing. Once cleared, showing again starts
    // stream 1, the first created since setup.
    device->SetChanged(true);
    fakesdk::ClearCalls();
    ShowVideo(device);
    EXPECT_TRUE(StreamLog().empty());
    device->SetChanged(false);
    fakesdk::ClearCalls();
    ShowVideo(device);
    EXPECT_EQ(StreamLog(), Started(1, 0));
}

// No camera is needed: only layout. The tab width is the area width plus side margins, and height
// comes from integer division: 401→225, 320→180, 640→360, 17→9.
TEST_F(VideoTabTest, TheAreaKeepsSixteenByNineAsTheTabIsResized)
{
    const QMargins margins = m_tab->layout()->contentsMargins();
    for (const int width : {401, 320, 640, 17}) {
        SCOPED_TRACE(width);
        m_tab->resize(width + margins.left() + margins.right(), 500);
        QCoreApplication::processEvents();
        EXPECT_EQ(Area()->width(), width);
        EXPECT_EQ(Area()->height(), width * 9 / 16);
    }
    EXPECT_EQ(Area()->height(), 9); // 17 * 9 / 16, the remainder dropped
    m_tab->resize(401 + margins.left() + margins.right(), 300);
    QCoreApplication::processEvents();
    // At width 401 and height 300 the area sits at the margins' top-left, 401×225.
    EXPECT_EQ(Area()->geometry(), QRect(margins.left(), margins.top(), 401, 225));
}

// A double click toggles the area between a full-screen window of its own and its place in the
// tab, and Escape also leaves; the stream is never stopped or restarted.
TEST_F(VideoTabTest, DoubleClickShowsFullScreenAndTheStreamFollowsTheAreasWindow)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    ShowVideo(Manager()->FindDevice(MacOf(0)));
    StreamLog();
    QVideoWidget* area = Area();
    const int width = area->width();
    // A resize alone tells the stream nothing: it reads the window's size itself.
    m_tab->resize(m_tab->width() + 40, m_tab->height());
    QCoreApplication::processEvents();
    EXPECT_TRUE(StreamLog().empty());

    // The arguments of stream1's last SetPlayWindow since the last StreamLog, or empty when none
    // was given; the checks below are skipped then.
    const auto windowGiven = [&] {
        std::string last;
        for (const fakesdk::Call& call : fakesdk::CallsOf("SetPlayWindow", "stream1")) {
            last = call.args;
        }
        return last;
    };
    QTest::mouseDClick(area, Qt::LeftButton);
    EXPECT_TRUE(area->isWindow());
    EXPECT_TRUE(area->isFullScreen());
    // Qt's full-screen state and the area's own IsFullScreen flag must both agree.
    EXPECT_TRUE(area->IsFullScreen());
    if (!windowGiven().empty()) {
        EXPECT_EQ(windowGiven(), std::to_string(area->internalWinId()));
    }
    SaveScreenshot(area->grab().toImage(), QStringLiteral("video_tab_full_screen"));

    QTest::mouseDClick(area, Qt::LeftButton);
    EXPECT_FALSE(area->isWindow());
    EXPECT_FALSE(area->IsFullScreen());
    EXPECT_EQ(area->height(), area->width() * 9 / 16);
    // At least the original width, since the tab grew by 40 px.
    EXPECT_GT(area->width(), width - 1);

    QTest::mouseDClick(area, Qt::LeftButton);
    ASSERT_TRUE(area->isWindow());
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(area->isWindow());
    EXPECT_FALSE(area->IsFullScreen());
    EXPECT_EQ(area->height(), area->width() * 9 / 16);
    if (!windowGiven().empty()) {
        EXPECT_EQ(windowGiven(), std::to_string(area->internalWinId()));
    }
    // No stop, no restart: only the window may have been handed over again.
    for (const std::string& line : StreamLog()) {
        // Any line without SetPlayWindow, such as a Stop or Play, fails here.
        EXPECT_NE(line.find("SetPlayWindow"), std::string::npos) << line;
    }

    // Escape while in the tab puts a disturbed height back to 16:9; other keys do nothing.
    area->setGeometry(area->x(), area->y(), area->width(), 40);
    QTest::keyClick(area, Qt::Key_A);
    EXPECT_EQ(area->height(), 40);
    QTest::keyClick(area, Qt::Key_Escape);
    EXPECT_FALSE(area->isWindow());
    EXPECT_EQ(area->height(), area->width() * 9 / 16);
}

TEST_F(VideoTabTest, TitleInThreeLanguagesWhileAStreamPlays)
{
    ASSERT_NO_FATAL_FAILURE(FindCameras(1));
    ShowVideo(Manager()->FindDevice(MacOf(0)));
    StreamLog();
    // Language 0 comes last, so the test ends in the default language.
    const struct {
        int language;
        const char* title;
        const char* file;
    } languages[] = {
        {1, "Live-Video", "video_tab_de"},
        {2, "Vídeo en directo", "video_tab_es"},
        {0, "SetVideoForm", "video_tab_en"},
    };
    for (const auto& l : languages) {
        SCOPED_TRACE(l.file);
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(l.language));
        EXPECT_EQ(m_tab->windowTitle(), QString::fromUtf8(l.title));
        EXPECT_TRUE(Area()->text().isEmpty());
        EXPECT_FALSE(SaveScreenshot(WithTitle(*m_tab), QString::fromLatin1(l.file)).isEmpty());
    }
    // Retranslating the tab must cause no stream call at all.
    EXPECT_TRUE(StreamLog().empty()) << "a language change leaves the stream alone";
}

} // namespace
