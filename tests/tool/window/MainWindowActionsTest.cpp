// What the user does on the main window: page switching, search and login
// under the busy overlay, dragging and maximising.
#include <QGuiApplication>
#include <QScreen>

#include "BaseSettingTab.h"
#include "ConfigManager.h"
#include "DeviceLists.h"
#include "DeviceSelection.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "SettingTabManager.h"

namespace {

using namespace std::chrono_literals;

constexpr int kSpareTabId = 99; // an id no tab of the program uses

class CountingTab : public BaseSettingTab {
public:
    int m_unloads = 0;

protected:
    void UnloadDevice() override { ++m_unloads; }
};

class MainWindowActionsTest : public MainWindowTest {
protected:
    // The offscreen screen (800 x 600) is smaller than the window's minimum
    // size; a smaller window shows where the desktop's edges stop it.
    void MakeWindowFitTheScreen(const QPoint& topLeft)
    {
        m_window->setMinimumSize(300, 200);
        m_window->setGeometry(QRect(topLeft, QSize(400, 300)));
        // The platform reports the new geometry back in events of its own.
        QTest::qWait(20);
    }

    // Presses on the caption bar's empty part, moves the mouse by `by` and releases.
    void Drag(const QPoint& by)
    {
        QWidget* caption = Child<QWidget>("widget_3");
        const QPoint grip(10, 10);
        QTest::mousePress(caption, Qt::LeftButton, Qt::NoModifier, grip);
        const QPoint target = caption->mapToGlobal(grip) + by;
        QTest::mouseMove(m_window.get(), m_window->mapFromGlobal(target));
        QTest::mouseRelease(m_window.get(), Qt::LeftButton, Qt::NoModifier, m_window->mapFromGlobal(target));
    }

    static std::vector<IDiscoverResponser*> Listener(BaseSettingForm* page) { return {page}; }
};

TEST_F(MainWindowActionsTest, SwitchingPagesMovesTheListenerClearsTheSelectionAndLeavesTheTab)
{
    fakesdk::AddCamera(CameraNumber(0));
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    QTest::qWait(20);
    PageRunEnds(SinglePage());
    EXPECT_EQ(fakesdk::Responsers(), Listener(SinglePage()));
    CountingTab tab;
    SettingTabManager::GetInstance()->RegisterTab(kSpareTabId, &tab);
    SettingTabManager::GetInstance()->SwitchTab(kSpareTabId);
    const QString selected = QStringLiteral("border:none;color:#ffffff;font-size:14px;");
    const QString unselected = QStringLiteral("border:none;color:#a0a0a0;font-size:14px;");

    const struct {
        const char* button;
        BaseSettingForm* page;
        int unloads; // the current tab let go of its camera this often so far
    } steps[] = {{"m_batchSetBtn", BatchPage(), 1},
                 {"m_batchSetBtn", BatchPage(), 2},
                 {"m_setBtn", SinglePage(), 3},
                 {"m_setBtn", SinglePage(), 3},
                 {"m_batchSetBtn", BatchPage(), 3}};
    for (const auto& step : steps) {
        DeviceSelection::GetInstance()->AddDevice(Manager()->FindDevice(MacOf(0)));
        Click(step.button);
        const bool batch = step.page == BatchPage();
        EXPECT_EQ(ShownPage(), step.page) << step.button;
        EXPECT_EQ(fakesdk::Responsers(), Listener(step.page)) << step.button;
        EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 0) << step.button;
        EXPECT_EQ(tab.m_unloads, step.unloads) << step.button;
        EXPECT_EQ(Child<QPushButton>("m_batchSetBtn")->styleSheet(), batch ? selected : unselected);
        EXPECT_EQ(Child<QPushButton>("m_setBtn")->styleSheet(), batch ? unselected : selected);
        EXPECT_EQ(Child<QPushButton>("m_batchSetBtn")->icon().isNull(), !batch);
        EXPECT_EQ(Child<QPushButton>("m_setBtn")->icon().isNull(), batch);
    }
    // The single page, shown, made its own tab the current one, without a camera.
    EXPECT_EQ(SettingTabManager::GetInstance()->CurrentTab(),
              SettingTabManager::GetInstance()->FindTab(SETTING_TAB_DEVICE_INFO));
    EXPECT_EQ(SettingTabManager::GetInstance()->CurrentTab()->Device(), nullptr);
    CloseWindow();
}

TEST_F(MainWindowActionsTest, BusyOverlayTakesAllInputUntilThePageIsReady)
{
    fakesdk::HoldSearches();
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    SearchingDlg* overlay = Overlay();
    ASSERT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->windowModality(), Qt::WindowModal);
    EXPECT_EQ(overlay->geometry(), m_window->geometry());

    // Clicks on the window while the search runs reach nothing.
    Type("m_userLineEdit", QStringLiteral("late"));
    Click("m_batchSetBtn");
    Click("m_serachBtn");
    Click("m_loginBtn");
    Click("m_closeBtn");
    EXPECT_EQ(ShownPage(), SinglePage());
    EXPECT_EQ(fakesdk::SearchesStarted(), 1);
    EXPECT_NE(g_loginUserName, QStringLiteral("late"));
    EXPECT_TRUE(m_window->isVisible());

    fakesdk::ReleaseSearches();
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    QTest::qWait(20);
    PageRunEnds(SinglePage());
    EXPECT_FALSE(overlay->isVisible());
    Click("m_batchSetBtn");
    EXPECT_EQ(ShownPage(), BatchPage());
    CloseWindow();
}

TEST_F(MainWindowActionsTest, SearchAndLoginHandTheirValuesOnAsTheyAre)
{
    // A camera that refused the first login and whose second login is held
    // keeps the login run, and so the overlay, up.
    fakesdk::Camera& camera = fakesdk::AddCamera(CameraNumber(0));
    camera.SetResult(fakesdk::Op::Login, DEVICE_ERR_CAPABILITIES);
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    // The page's own login run ends the first search's overlay.
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 10000));
    camera.Hold(fakesdk::Op::Login);

    Type("m_userLineEdit", QStringLiteral(" admin "));
    Type("m_pwdLineEdit", QString());
    Click("m_loginBtn");
    EXPECT_EQ(g_loginUserName, QStringLiteral(" admin ")); // not trimmed
    EXPECT_EQ(g_loginPassword, QString());
    EXPECT_TRUE(Overlay()->isVisible());
    EXPECT_FALSE(ArvFileExists(QStringLiteral("account.dt"))); // nothing is saved at login
    camera.Release(fakesdk::Op::Login);
    ASSERT_TRUE(QTest::qWaitFor([this] { return !Overlay()->isVisible(); }, 10000));

    Click("m_batchSetBtn");
    fakesdk::ClearCalls();
    Click("m_serachBtn");
    EXPECT_TRUE(Overlay()->isVisible());
    // Counted from the cleared log; the search starts once the reboot watcher
    // has ended, which is waited for off the GUI thread.
    ASSERT_TRUE(QTest::qWaitFor([] { return fakesdk::CountCalls("OnSearchFinished") >= 1; }, 5000));
    const std::string chosen = Child<QComboBox>("m_cmbIPAddr")->currentText().toStdString();
    std::string stored = "unset";
    ConfigManager::GetInstance()->GetLocalIP(stored);
    EXPECT_EQ(stored, chosen);
    const std::vector<fakesdk::Call> local = fakesdk::CallsOf("SetLocalIP");
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].args, chosen);
    EXPECT_EQ(CallsAmong({"SetLocalIP", "StartSearch"}).back(), "StartSearch");
    QTest::qWait(20);
    PageRunEnds(BatchPage());
    EXPECT_FALSE(Overlay()->isVisible());
    CloseWindow();
}

TEST_F(MainWindowActionsTest, DragStopsAtEveryEdgeOfTheDesktop)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    // The window is larger than the desktop: it stays at the origin.
    m_window->move(0, 0);
    Drag(QPoint(60, 40));
    EXPECT_EQ(m_window->pos(), QPoint(0, 0));

    MakeWindowFitTheScreen(QPoint(100, 100));
    const QSize desktop = QGuiApplication::primaryScreen()->virtualGeometry().size();
    const int right = desktop.width() - 400;
    const int bottom = desktop.height() - 300;
    const struct {
        QPoint by;
        QPoint want;
    } drags[] = {
        {{30, 20}, {130, 120}},          {{-1000, 0}, {0, 100}},           {{1000, 0}, {right, 100}},
        {{0, -1000}, {100, 0}},          {{0, 1000}, {100, bottom}},       {{-1000, -1000}, {0, 0}},
        {{1000, 1000}, {right, bottom}}, {{right - 100, 0}, {right, 100}},
    };
    for (const auto& d : drags) {
        m_window->move(100, 100);
        Drag(d.by);
        EXPECT_EQ(m_window->pos(), d.want) << d.by.x() << "," << d.by.y();
    }
    // After the release the mouse no longer moves the window.
    m_window->move(100, 100);
    QTest::mouseMove(m_window.get(), QPoint(50, 50));
    EXPECT_EQ(m_window->pos(), QPoint(100, 100));
}

TEST_F(MainWindowActionsTest, DoubleClickAndTheMaximiseButtonToggleTheFullScreen)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    // At its own size the window cannot shrink to the small test screen: it
    // covers it from the corner at its minimum size.
    m_window->move(30, 20);
    QTest::qWait(20);
    const QRect normal = m_window->geometry();
    Click("m_maxBtn");
    EXPECT_EQ(m_window->geometry(), QRect(screen.topLeft(), screen.size().expandedTo(m_window->minimumSize())));
    Click("m_maxBtn");
    EXPECT_EQ(m_window->geometry(), normal);

    MakeWindowFitTheScreen(QPoint(120, 80));
    const QRect before = m_window->geometry();
    QWidget* caption = Child<QWidget>("widget_3");
    QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m_window->geometry(), screen);
    QTest::mouseDClick(caption, Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_EQ(m_window->geometry(), before);
    EXPECT_FALSE(m_window->isMaximized()); // Qt's own state is never used
}

} // namespace
