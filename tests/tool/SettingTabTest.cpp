// The settings tab base and the selection record.
#include <QApplication>
#include <QTimer>

#include "BaseSettingTab.h"
#include "DeviceSelection.h"
#include "TablePageFixture.h"
#include "TipDlg.h"

namespace {

// Records what the base class hands its hooks: each LoadDevice call stores the current and last
// device as they stand at that moment, and each UnloadDevice call bumps a counter.
class RecordingTab : public BaseSettingTab {
public:
    std::vector<std::pair<IDevice*, IDevice*>> m_loads; // (device, last device) seen by LoadDevice
    int m_unloads = 0;

protected:
    void LoadDevice() override { m_loads.emplace_back(m_device, m_lastDevice); }
    void UnloadDevice() override { ++m_unloads; }
};

class SettingTabTest : public TablePageFixture {};

// SetDevice traced: (a) loads {a, nullptr}, (a) again loads {a, a}, (b) loads {b, a}, so
// LoadDevice sees the new device together with the one before it.
TEST_F(SettingTabTest, SetDeviceLoadsWithThePreviousCameraAtHandAndClearUnloads)
{
    AddCameras(2);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    IDevice* a = Manager()->FindDevice(MacOf(0));
    IDevice* b = Manager()->FindDevice(MacOf(1));
    RecordingTab tab;
    EXPECT_EQ(tab.Device(), nullptr);
    tab.ClearDevice(); // no camera: unloads, stays empty
    EXPECT_EQ(tab.m_unloads, 1);
    EXPECT_EQ(tab.Device(), nullptr);
    tab.SetDevice(a);
    // Setting the same device twice still runs LoadDevice; the base does not skip an unchanged
    // device.
    tab.SetDevice(a);
    tab.SetDevice(b);
    EXPECT_EQ(tab.m_loads, (std::vector<std::pair<IDevice*, IDevice*>>{{a, nullptr}, {a, a}, {b, a}}));
    // LastDevice is b only after the call, so the last device is moved on after LoadDevice has
    // run.
    EXPECT_EQ(tab.LastDevice(), b);
    tab.ClearDevice();
    EXPECT_EQ(tab.Device(), nullptr);
    EXPECT_EQ(tab.m_unloads, 2);
}

// The id read once one tab exists must be a known type, and must not change after a second tab is
// built or after RegisterDeviceMetaType is called directly.
TEST_F(SettingTabTest, StylesAndTheMetaTypeRegisteredOnce)
{
    RecordingTab first;
    const int id = QMetaType::type("IDevice *");
    RecordingTab second;
    EXPECT_NE(id, QMetaType::UnknownType);
    EXPECT_EQ(QMetaType::type("IDevice *"), id);
    EXPECT_EQ(RegisterDeviceMetaType(), id);
    // The style lengths are pinned exactly, so any edit to either style string shows up here.
    EXPECT_EQ(first.UnchangedStyle().size(), 109);
    EXPECT_EQ(first.ChangedStyle().size(), 111);
    EXPECT_TRUE(first.ChangedStyle().startsWith(QStringLiteral("color: rgb(255, 0, 0);")));
    EXPECT_EQ(first.Total(), 0);
    EXPECT_EQ(first.Progress(), 0);
}

TEST_F(SettingTabTest, CheckSelectedDevicesCountsOrShowsTheMessage)
{
    AddCameras(4);
    ASSERT_NO_FATAL_FAILURE(OpenPage(7));
    ASSERT_TRUE(Search());
    RecordingTab tab;

    QString shownText;
    // No events are processed between the call and the check, so this zero-delay timer can only
    // fire inside CheckSelectedDevices while the tip box is up; it copies the label of whichever
    // TipDlg is visible.
    QTimer::singleShot(0, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (auto* tip = qobject_cast<TipDlg*>(window); tip != nullptr && tip->isVisible()) {
                shownText = tip->findChild<QLabel*>()->text();
            }
        }
    });
    EXPECT_EQ(tab.CheckSelectedDevices(), 0); // the box closes itself (100 ms here)
    EXPECT_EQ(shownText, QStringLiteral("Please selected device and try again!"));
    EXPECT_EQ(tab.Total(), 0);
    // With nothing selected the count is 0 and Total stays 0, yet Progress is set to 1.
    EXPECT_EQ(tab.Progress(), 1);

    ClickRow(0);
    ClickRow(1);
    ClickRow(3);
    // Rows 0, 1 and 3 give a count of 3, which is also stored as Total.
    EXPECT_EQ(tab.CheckSelectedDevices(), 3);
    EXPECT_EQ(tab.Total(), 3);
    EXPECT_EQ(tab.Progress(), 1);
    // One reachable camera is not selected.
    EXPECT_EQ(DeviceSelection::GetInstance()->RefreshOtherDevices()->size(), 1u);
    ClickRow(2);
    // Once row 2 is selected too, no reachable camera is left outside the selection.
    EXPECT_TRUE(DeviceSelection::GetInstance()->RefreshOtherDevices()->empty());
}

// Camera 1 is on another segment, so with the selection cleared only cameras 0 and 2 are listed,
// by IP and in that order.
TEST_F(SettingTabTest, OtherDevicesNeverListCamerasOfAnotherSubnet)
{
    AddCameras(3, [](int i, fakesdk::CameraSpec& spec) { spec.sameSegment = i != 1; });
    ASSERT_NO_FATAL_FAILURE(OpenPage(7));
    ASSERT_TRUE(Search());
    DeviceSelection::GetInstance()->Clear();
    EXPECT_EQ(*DeviceSelection::GetInstance()->RefreshOtherDevices(),
              (std::vector<std::string>{CameraNumber(0).network.ip, CameraNumber(2).network.ip}));
}

} // namespace
