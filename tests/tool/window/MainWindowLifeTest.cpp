// The main window from construction to destruction: the calls into the SDK
// in order, the saved language and account, and what its close stops.
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QWindow>

#include <atomic>
#include <iterator>
#include <thread>

#include "AccountManager.h"
#include "BaseSettingTab.h"
#include "DeviceLists.h"
#include "DeviceSelection.h"
#include "FakeCameras.h"
#include "MainWindowFixture.h"
#include "SettingTabId.h"
#include "SettingTabManager.h"

namespace {

using namespace std::chrono_literals;

// A tab with a worker thread that runs until the tab stops it; the join goes
// into the fake's call log, in order with the SDK calls.
class WorkingTab : public BaseSettingTab {
public:
    explicit WorkingTab(int id)
    {
        SettingTabManager::GetInstance()->RegisterTab(id, this);
        m_worker = std::thread([this] {
            while (!m_stop) {
                std::this_thread::sleep_for(1ms);
            }
        });
    }
    ~WorkingTab() override { StopWorkers(); }

protected:
    void StopWorkers() override
    {
        if (!m_worker.joinable()) {
            return;
        }
        m_stop = true;
        m_worker.join();
        fakesdk::LogTestEvent("WorkingTab", "Joined", "");
    }

private:
    std::atomic<bool> m_stop{false};
    std::thread m_worker;
};

class MainWindowLifeTest : public MainWindowTest {};

TEST_F(MainWindowLifeTest, StartsAndEndsInTheProgramsOrder)
{
    WriteArvFile(QStringLiteral("model"), "Zeta\n# comment\nAlpha\nMid\nAlpha\n");
    ASSERT_NO_FATAL_FAILURE(StartProgram());
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    EXPECT_EQ(ShownPage(), SinglePage());
    EXPECT_EQ(SinglePage()->parentWidget(), Child<QStackedWidget>("m_settingStackedWidget"));
    EXPECT_EQ(Child<QStackedWidget>("m_settingStackedWidget")->count(), 4);
    const std::string localIp = Child<QComboBox>("m_cmbIPAddr")->currentText().toStdString();
    CloseWindow();

    const std::vector<std::string> calls = CallsAmong({"GetOrvCameraSDK", "GetDeviceManager", "RegisterResponser",
                                                       "AddOwnModel", "SetLocalIP", "StartSearch", "Release"});
    // The pages may take the SDK for themselves first; the window's own calls
    // come in this order from the last GetOrvCameraSDK before the listener.
    const auto registered = std::find(calls.begin(), calls.end(), "RegisterResponser");
    ASSERT_NE(registered, calls.end());
    ASSERT_GE(registered - calls.begin(), 2);
    EXPECT_EQ(*(registered - 2), "GetOrvCameraSDK");
    EXPECT_EQ(*(registered - 1), "GetDeviceManager");
    // Later users of the SDK (the selection record, say) may take it again.
    std::vector<std::string> after;
    std::copy_if(registered, calls.end(), std::back_inserter(after),
                 [](const std::string& call) { return call != "GetOrvCameraSDK" && call != "GetDeviceManager"; });
    const std::string setLocal = localIp.empty() ? "SetLocalIP" : "SetLocalIP " + localIp;
    EXPECT_EQ(after, (std::vector<std::string>{"RegisterResponser", "AddOwnModel Alpha", "AddOwnModel Mid",
                                               "AddOwnModel Zeta", setLocal, "StartSearch", "Release"}));
    EXPECT_EQ(fakesdk::Calls().back().op, "Release");
    EXPECT_FALSE(fakesdk::SdkAlive());
}

TEST_F(MainWindowLifeTest, SavedLanguageAppliesAtStartAndIsSavedAgainUnused)
{
    WriteArvFile(QStringLiteral("lang"), "2\n");
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    EXPECT_EQ(Child<QPushButton>("m_pushButtonLang")->text(), QStringLiteral("Español"));
    EXPECT_EQ(Child<QPushButton>("m_setBtn")->text(), QStringLiteral("Configuración"));
    CloseWindow();
    EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), QByteArray("2"));

    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    Click("m_pushButtonLang");
    EXPECT_EQ(Child<QPushButton>("m_pushButtonLang")->text(), QStringLiteral("English"));
    CloseWindow();
    EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), QByteArray("0"));
}

TEST_F(MainWindowLifeTest, LanguageButtonCyclesThroughTheThreeLanguages)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    const struct {
        const char* button;
        const char* login;
        QByteArray saved;
    } cycle[] = {{"English", "Connect", "0"},
                 {"Deutsch", "Verbinden", "1"},
                 {"Español", "Conectar", "2"},
                 {"English", "Connect", "0"}};
    for (size_t step = 0; step < std::size(cycle); ++step) {
        if (step > 0) {
            Click("m_pushButtonLang");
        }
        EXPECT_EQ(Child<QPushButton>("m_pushButtonLang")->text(), QString::fromUtf8(cycle[step].button)) << step;
        EXPECT_EQ(Child<QPushButton>("m_loginBtn")->text(), QString::fromUtf8(cycle[step].login)) << step;
    }
    Click("m_pushButtonLang");
    CloseWindow();
    EXPECT_EQ(ReadArvFile(QStringLiteral("lang")), QByteArray("1"));
}

TEST_F(MainWindowLifeTest, AccountSavedAtExitIsWhatTheFieldsHoldThen)
{
    const struct {
        const char* name;
        bool savedBefore; // an account file exists at start
        const char* user; // typed before closing; null leaves the field as loaded
        const char* password;
        const char* wantUser;
        const char* wantPassword;
    } cases[] = {
        {"loaded and untouched", true, nullptr, nullptr, "admin", "secret"},
        {"typed, never used to log in", true, " op ", "p w", " op ", "p w"},
        {"both emptied", true, "", "", "", ""},
        {"no file at start", false, nullptr, nullptr, "", ""},
    };
    for (const auto& c : cases) {
        QFile::remove(QStringLiteral("arv/account.dt"));
        if (c.savedBefore) {
            AccountManager::GetInstance()->WriteAccount("admin", "secret");
            AccountManager::ReleaseInstance();
        }
        ASSERT_NO_FATAL_FAILURE(OpenWindow());
        EXPECT_EQ(Child<QLineEdit>("m_userLineEdit")->text(), c.savedBefore ? "admin" : "") << c.name;
        EXPECT_EQ(Child<QLineEdit>("m_pwdLineEdit")->text(), c.savedBefore ? "secret" : "") << c.name;
        // Both pages log in with the account read at start.
        EXPECT_EQ(g_loginUserName, c.savedBefore ? "admin" : "") << c.name;
        EXPECT_EQ(g_loginPassword, c.savedBefore ? "secret" : "") << c.name;
        if (c.user != nullptr) {
            Type("m_userLineEdit", QString::fromUtf8(c.user));
            Type("m_pwdLineEdit", QString::fromUtf8(c.password));
        }
        CloseWindow();
        ASSERT_TRUE(ArvFileExists(QStringLiteral("account.dt"))) << c.name;
        std::string user;
        std::string password;
        AccountManager::GetInstance()->ReadAccount(user, password);
        AccountManager::ReleaseInstance();
        EXPECT_EQ(user, c.wantUser) << c.name;
        EXPECT_EQ(password, c.wantPassword) << c.name;
    }
}

// However the window goes, the reboot watcher (here in the middle of a camera
// request), the tabs' workers and the pages' login runs are stopped and
// joined, and everything has let go of the devices, before the SDK is
// released and deletes them. A request still running then would touch a
// deleted device.
TEST_F(MainWindowLifeTest, EveryWayOfClosingStopsTheWorkBeforeTheSdkGoes)
{
    enum class Way { CloseButton, CloseEvent, Destruction };
    const struct {
        const char* name;
        Way way;
    } ways[] = {{"close button", Way::CloseButton},
                {"close event", Way::CloseEvent},
                {"destruction", Way::Destruction}};
    for (const auto& w : ways) {
        fakesdk::Reset();
        fakesdk::AddCamera(CameraNumber(0)).SetDelay(fakesdk::Op::RefreshCapabilities, 300ms);
        WorkingTab tab(SETTING_TAB_NETWORK);
        ASSERT_NO_FATAL_FAILURE(StartProgram());
        ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s)) << w.name;
        QTest::qWait(20); // the page takes up the search's end on the GUI thread
        PageRunEnds(SinglePage());
        ASSERT_FALSE(Overlay()->isVisible()) << w.name;

        IDevice* device = Manager()->FindDevice(MacOf(0));
        ASSERT_NE(device, nullptr);
        if (!IsListedDevice(device)) {
            std::lock_guard<std::mutex> lock(g_deviceListMutex);
            AddConnectedDevice(device, "V1.0.0");
        }
        // Whichever tab holds the network id tells of the restart.
        BaseSettingTab* network = SettingTabManager::GetInstance()->FindTab(SETTING_TAB_NETWORK);
        ASSERT_NE(network, nullptr);
        emit network->SigDeviceReboot(device);
        ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 5s)) << w.name;

        switch (w.way) {
        case Way::CloseButton: Click("m_closeBtn"); break;
        case Way::CloseEvent: m_window->windowHandle()->close(); break;
        case Way::Destruction: break;
        }
        if (w.way != Way::Destruction) {
            // The watcher's request ends off the GUI thread; the window closes after it.
            EXPECT_TRUE(QTest::qWaitFor([this] { return !m_window->isVisible(); }, 10000)) << w.name;
            // Closed, not yet destroyed: nothing runs and nothing holds a device.
            EXPECT_FALSE(g_rebootThread.IsActive()) << w.name;
            EXPECT_TRUE(DeviceListsSnapshot().empty()) << w.name;
            EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 0) << w.name;
            EXPECT_TRUE(fakesdk::SdkAlive()) << w.name;
        }
        CloseWindow();
        EXPECT_FALSE(g_rebootThread.IsActive()) << w.name;
        const std::vector<std::string> order = CallsAmong({"Joined", "Release"});
        EXPECT_EQ(order, (std::vector<std::string>{"Joined", "Release"})) << w.name;
        EXPECT_EQ(fakesdk::Calls().back().op, "Release") << w.name;
    }
}

} // namespace
