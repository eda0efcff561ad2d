// A search deletes every device of the previous one. Nothing the page, its
// workers, the watcher, the tabs or queued notices hold may touch one after
// that: these cases end with a sanitizer report if anything does.
#include <QCoreApplication>

#include "BaseSettingTab.h"
#include "DeviceSelection.h"
#include "IDevice.h"
#include "TablePageFixture.h"

namespace {

using namespace std::chrono_literals;

class RecordingTab : public BaseSettingTab {
public:
    int m_unloads = 0;

protected:
    void UnloadDevice() override { ++m_unloads; }
};

class StaleDeviceTest : public TablePageFixture {};

TEST_F(StaleDeviceTest, SearchWhileALoginRunAWatcherRequestAndAQueuedNoticeAreInFlight)
{
    // Cameras 0-13 refuse the first login and are tried again later; 15 and 16 restart.
    AddCameras(17, [](int i, fakesdk::CameraSpec& spec) {
        if (i < 14) {
            spec.userName = kUser;
            spec.password = "later";
        }
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    TablePage hidden(7); // the other page: its notices must go too
    ASSERT_TRUE(Search());
    RecordingTab tab;
    tab.SetDevice(Manager()->FindDevice(MacOf(15)));

    // A restart notice that the watcher has sent and the GUI thread not yet seen.
    m_page->ResponseDeviceReboot(Manager()->FindDevice(MacOf(16)));
    ASSERT_TRUE(fakesdk::WaitForCalls("SetChanged", 1, 5s, MacOf(16)));
    // A watcher request in flight.
    fakesdk::FindCamera(MacOf(15))->SetDelay(fakesdk::Op::RefreshCapabilities, 200ms);
    m_page->ResponseDeviceReboot(Manager()->FindDevice(MacOf(15)));
    ASSERT_TRUE(fakesdk::WaitForCalls("RefreshCapabilities", 1, 5s, MacOf(15)));
    // A login run in flight.
    for (int i = 0; i < 14; ++i) {
        fakesdk::FindCamera(MacOf(i))->SetDelay(fakesdk::Op::Login, 100ms);
    }
    m_page->SetLoginInfo(QString::fromLatin1(kUser), QStringLiteral("later"));
    m_page->ConnectDevices();
    ASSERT_TRUE(fakesdk::WaitForCalls("Login", 17 + 1, 5s));

    QSignalSpy ready(m_page.get(), &BaseSettingForm::sigSearchReady);
    m_page->ResetDevices();
    EXPECT_EQ(tab.Device(), nullptr);
    EXPECT_EQ(tab.LastDevice(), nullptr);
    EXPECT_EQ(tab.m_unloads, 1);
    EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 0);
    EXPECT_TRUE(m_page->Devices().empty());
    EXPECT_TRUE(DeviceListsSnapshot().empty());
    const size_t callsAtReset = fakesdk::Calls().size();
    Manager()->StartSearch(); // the old devices are gone now
    QCoreApplication::processEvents();
    ASSERT_TRUE(ready.wait(30000));
    EXPECT_EQ(ready.size(), 1); // the old run's end is not taken for the new search's
    // Nothing was asked of an old device after the reset but by the new search's work.
    for (size_t i = callsAtReset; i < fakesdk::Calls().size(); ++i) {
        EXPECT_NE(fakesdk::Calls()[i].op, "RefreshCapabilities") << i;
    }
    EXPECT_EQ(ShownMacs().size(), 17);
    // The watcher runs again for the new search's devices.
    IDevice* fresh = Manager()->FindDevice(MacOf(16));
    fresh->SetChanged(true);
    m_page->ReloadTable();
    m_page->ResponseDeviceReboot(fresh);
    const int row = RowOf(MacOf(16));
    QTRY_VERIFY_WITH_TIMEOUT(ShowsImage(*StateCell(row), ":/state/connected"), 5000);
}

TEST_F(StaleDeviceTest, PagingSelectionAndFiltersDuringASearchTouchNoDevice)
{
    AddCameras(25);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    IDevice* old = Manager()->FindDevice(MacOf(3));
    ClickRow(0);
    ASSERT_EQ(DeviceSelection::GetInstance()->Count(), 1);

    fakesdk::HoldSearches();
    QSignalSpy ready(m_page.get(), &BaseSettingForm::sigSearchReady);
    m_page->ResetDevices();
    Manager()->StartSearch();
    const size_t lookups = fakesdk::CountCalls("FindDevice");
    // The rows' texts stay; nothing behind them is looked up or called.
    EXPECT_EQ(ShownMacs().size(), 20);
    EXPECT_FALSE(Button("m_setPreBtn")->isEnabled());
    EXPECT_FALSE(Button("m_setNextBtn")->isEnabled());
    Click("m_setNextBtn");
    Click("m_setPreBtn");
    ClickRow(2);
    ClickRow(4);
    ChooseByKeys(Combo("m_stateCombox"), 1);
    ChooseByKeys(Combo("m_stateCombox"), 0);
    m_page->SelectFirstRowDevice();
    m_page->ResponseDeviceReboot(old);
    m_page->ReloadTable();
    m_page->UpdateModelList();
    m_page->ConnectDevices();
    QCoreApplication::processEvents();
    EXPECT_EQ(fakesdk::CountCalls("FindDevice"), lookups);
    EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 0);
    EXPECT_TRUE(m_page->m_markedRows.empty());
    EXPECT_EQ(PageText(), QStringLiteral("1/1"));

    fakesdk::ReleaseSearches();
    ASSERT_TRUE(ready.wait(30000));
    EXPECT_EQ(PageText(), QStringLiteral("1/2"));
    ClickRow(1);
    EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 1);
}

} // namespace
