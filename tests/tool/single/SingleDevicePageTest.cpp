// The single-device page: its table, which settings it shows for the selected
// camera, the restart notice, a new search, its layout and its screenshots.
#include <QHeaderView>
#include <QComboBox>

#include "CameraIconState.h"
#include "DiffNetSegmentForm.h"
#include "IDevice.h"
#include "Linguaset.h"
#include "SameNetSegmentForm.h"
#include "Screenshots.h"
#include "SetDeviceInfoForm.h"
#include "SetNetworkForm.h"
#include "SinglePageFixture.h"
#include "StateCellProbe.h"

namespace {

using namespace std::chrono_literals;

class SingleDevicePageTest : public SinglePageFixture {
protected:
    // The outer stack's current page: the same-subnet container or the other-subnet tab, which the
    // tests below compare against with TabOf.
    QWidget* ShownSettings() { return Find<QStackedWidget>("m_stackWidget")->currentWidget(); }
    // The container's inner stack, whose current page is the tab its buttons chose.
    QWidget* ShownTab() { return Find<QStackedWidget>("m_setStackedWidget")->currentWidget(); }
    template <typename T>
    T* TabOf()
    {
        // Searches the whole page, so this returns the first T found; the tests assume one
        // instance of each tab type.
        return m_page->findChild<T*>();
    }
    // Which of the container's buttons has the chosen style.
    QString ChosenButton()
    {
        // Every button must carry the container's selected style or exactly its normal one, or the
        // EXPECT names it. The names of selected buttons are concatenated, so two chosen buttons
        // give a joined string that fails the callers' single-name comparison.
        auto* container = TabOf<SameNetSegmentForm>();
        QString chosen;
        for (const char* name : {"m_btnSetDevice", "m_setVideoBtn", "m_setNetworkBtn", "m_setUpgradeBtn"}) {
            const QString style = Find<QPushButton>(name)->styleSheet();
            if (style == container->SelectedButtonStyle()) {
                chosen += QString::fromLatin1(name);
            } else {
                EXPECT_EQ(style, container->NormalButtonStyle()) << name;
            }
        }
        return chosen;
    }
    // The fake SDK's count of network-settings reads for that camera's MAC, which is how the tests
    // count loads of the network tab.
    size_t Loads(int camera) { return fakesdk::CountCalls("GetNetworkSettings", MacOf(camera)); }
};

TEST_F(SingleDevicePageTest, StartsOnTheEmptyDeviceInformationTab)
{
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(CurrentTab(), TabOf<SetDeviceInfoForm>());
    // Before any search, the manager's current tab holds no camera.
    EXPECT_EQ(CurrentTab()->Device(), nullptr);
    EXPECT_EQ(ShownSettings(), TabOf<SameNetSegmentForm>());
    EXPECT_EQ(ShownTab(), TabOf<SetDeviceInfoForm>());
    EXPECT_EQ(ChosenButton(), QStringLiteral("m_btnSetDevice"));
    EXPECT_TRUE(Edit("m_setDeviceNameLineEdit")->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>("m_lblVersion")->text().isEmpty());
    EXPECT_TRUE(Find<QLabel>("m_lblVideoFormat")->text().isEmpty());
    // The table: five columns under the header strip's 464 px, single
    // selection, 20 numbered rows. The state column is as wide as its
    // filter's widest item needs, at least 80 px; the model column gives way.
    QTableWidget* table = Table();
    ASSERT_EQ(table->columnCount(), 5);
    EXPECT_EQ(table->columnWidth(0), 36);
    // Columns 0, 3 and 4 take 36 + 99 + 118 = 253 px, so state and model share 464 - 253 = 211 px.
    // With the state column at 80 px, the model column gets 131 px.
    EXPECT_GE(table->columnWidth(1), 80);
    EXPECT_GT(table->columnWidth(1),
              Find<QComboBox>("m_stateCombox")->fontMetrics().horizontalAdvance(QStringLiteral("Disconnected")));
    EXPECT_EQ(table->columnWidth(3), 99);
    EXPECT_EQ(table->columnWidth(4), 118);
    int total = 0;
    for (int column = 0; column < 5; ++column) {
        total += table->columnWidth(column);
    }
    EXPECT_EQ(total, 464);
    EXPECT_EQ(table->selectionMode(), QAbstractItemView::SingleSelection);
    EXPECT_EQ(table->rowCount(), 20);
    // Row numbers are one-based: row index 19 shows "20".
    EXPECT_EQ(table->item(19, 0)->text(), QStringLiteral("20"));
    // On the first page of rows there is no earlier page, so the previous-page button stays
    // disabled.
    EXPECT_FALSE(Find<QPushButton>("m_setPreBtn")->isEnabled());
    // Every tab of the container is registered under its stack index.
    auto* stack = Find<QStackedWidget>("m_setStackedWidget");
    // The tab ids double as stack indices, so the manager's registry and the inner stack must
    // agree id for id.
    for (int id = SETTING_TAB_DEVICE_INFO; id <= SETTING_TAB_UPGRADE; ++id) {
        EXPECT_EQ(stack->widget(id), SettingTabManager::GetInstance()->FindTab(id)) << id;
    }
    // The other-subnet tab is registered too, but it is compared directly rather than through the
    // inner stack.
    EXPECT_EQ(SettingTabManager::GetInstance()->FindTab(SETTING_TAB_DIFF_NETWORK), TabOf<DiffNetSegmentForm>());
}

TEST_F(SingleDevicePageTest, SelectingReloadsTheChosenTabAndMulticastShowsTheOtherSubnetTab)
{
    // Cameras 0 and 1 share the local segment and camera 2 does not, so one page shows both
    // settings views.
    AddCameras(3, [](int i, fakesdk::CameraSpec& spec) { spec.sameSegment = i != 2; });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    auto* networkTab = TabOf<SetNetworkForm>();
    Click("m_setNetworkBtn");
    EXPECT_EQ(ShownTab(), networkTab);
    EXPECT_EQ(ChosenButton(), QStringLiteral("m_setNetworkBtn"));

    // With the network button chosen, picking a row hands the camera to the network tab, which
    // reads its settings once.
    ClickRow(RowOf(MacOf(0)));
    EXPECT_EQ(CurrentTab(), networkTab);
    EXPECT_EQ(networkTab->Device(), Manager()->FindDevice(MacOf(0)));
    EXPECT_EQ(Edit("m_ipaddressLineEdit")->text(), QString::fromStdString(CameraNumber(0).network.ip));
    EXPECT_EQ(Loads(0), 1u);
    ClickRow(RowOf(MacOf(1)));
    EXPECT_EQ(networkTab->Device(), Manager()->FindDevice(MacOf(1)));
    EXPECT_EQ(Edit("m_ipaddressLineEdit")->text(), QString::fromStdString(CameraNumber(1).network.ip));
    // The same camera again (after the user took the selection away): the
    // tab lets go and loads it once more.
    ClickRow(RowOf(MacOf(1)), Qt::ControlModifier);
    EXPECT_EQ(Loads(1), 1u);
    ClickRow(RowOf(MacOf(1)));
    EXPECT_EQ(Loads(1), 2u);
    EXPECT_EQ(networkTab->LastDevice(), Manager()->FindDevice(MacOf(1)));

    // The camera on another subnet: the other-subnet tab, whatever button was chosen.
    const int diffRow = RowOf(MacOf(2));
    // RowOf gives -1 when the MAC is in no cell, so this guards the clicks that follow.
    ASSERT_GE(diffRow, 0);
    ClickRow(diffRow);
    EXPECT_EQ(ShownSettings(), TabOf<DiffNetSegmentForm>());
    EXPECT_EQ(CurrentTab(), TabOf<DiffNetSegmentForm>());
    // Showing the other-subnet tab takes the camera away from the network tab.
    EXPECT_EQ(networkTab->Device(), nullptr);
    // Back to a camera of the local subnet: the container, with the network button still chosen.
    ClickRow(RowOf(MacOf(0)));
    EXPECT_EQ(ShownSettings(), TabOf<SameNetSegmentForm>());
    EXPECT_EQ(ShownTab(), networkTab);
    EXPECT_EQ(ChosenButton(), QStringLiteral("m_setNetworkBtn"));
    EXPECT_EQ(networkTab->Device(), Manager()->FindDevice(MacOf(0)));
    EXPECT_EQ(TabOf<DiffNetSegmentForm>()->Device(), nullptr);

    // The buttons move the camera from tab to tab.
    Click("m_btnSetDevice");
    // Switching tabs moves the camera: the tab left behind holds none and the new one holds it.
    EXPECT_EQ(networkTab->Device(), nullptr);
    EXPECT_EQ(TabOf<SetDeviceInfoForm>()->Device(), Manager()->FindDevice(MacOf(0)));
    EXPECT_EQ(ChosenButton(), QStringLiteral("m_btnSetDevice"));
    for (const char* button : {"m_setVideoBtn", "m_setUpgradeBtn"}) {
        Click(button);
        EXPECT_EQ(ChosenButton(), QString::fromLatin1(button));
        EXPECT_EQ(CurrentTab(), ShownTab());
        EXPECT_EQ(CurrentTab()->Device(), Manager()->FindDevice(MacOf(0)));
    }
}

TEST_F(SingleDevicePageTest, UpdateDeviceRowShowsTheNewAddressAndTheRestartIcon)
{
    AddCameras(2);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    IDevice* device = Manager()->FindDevice(MacOf(1));
    const int row = RowOf(MacOf(1));
    ASSERT_GE(row, 0);
    // Column 1 holds the state widget rather than an item, so it is read through cellWidget.
    auto* cell = qobject_cast<QCameraConnectedStateWidget*>(Table()->cellWidget(row, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(ShowsImage(*cell, ":/state/connected"));
    // The camera moves (as a network change does) and is announced as restarting.
    bool reboot = false;
    // Changes the fake camera's address as a network change would, then calls the page's reboot
    // callback. That call must refresh the row's address in column 4 and swap the state image for
    // the restart animation.
    ASSERT_EQ(device->SetNetwork(kLocalIp, false, "169.254.9.9", "255.255.0.0", "0.0.0.0", &reboot), DEVICE_OK);
    m_page->ResponseDeviceReboot(device);
    EXPECT_EQ(Table()->item(row, 4)->text(), QStringLiteral("169.254.9.9"));
    EXPECT_TRUE(ShowsAnimation(*cell));
    // The other row is untouched.
    const int other = RowOf(MacOf(0));
    EXPECT_EQ(Table()->item(other, 4)->text(), QString::fromStdString(CameraNumber(0).network.ip));
    EXPECT_TRUE(
        ShowsImage(*qobject_cast<QCameraConnectedStateWidget*>(Table()->cellWidget(other, 1)), ":/state/connected"));
    // A null device is ignored, and no row changes.
    m_page->UpdateDeviceRow(nullptr); // changes nothing
    EXPECT_EQ(Table()->item(other, 4)->text(), QString::fromStdString(CameraNumber(0).network.ip));
}

TEST_F(SingleDevicePageTest, ANewSearchLeavesNoTabWithACameraOfTheOldOne)
{
    AddCameras(2);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    Click("m_setNetworkBtn");
    ClickRow(0);
    ASSERT_NE(TabOf<SetNetworkForm>()->Device(), nullptr);
    // Unapplied edits are left in two tabs so that stale state would have something to act on
    // after the next search.
    Type("m_ipaddressLineEdit", QStringLiteral("169.254.7.7"));
    Click("m_btnSetDevice");
    Type("m_setDeviceNameLineEdit", QStringLiteral("Lobby"));

    ASSERT_TRUE(Search()); // the old devices are deleted: a call on one is a sanitizer report
    // The call log is cleared so that only calls made after the new search are checked.
    fakesdk::ClearCalls();
    // Message boxes raised from here on are recorded and closed, so an error box would show up in
    // tips.
    TipRecorder tips;
    EXPECT_EQ(SettingTabManager::GetInstance()->CurrentDevice(), nullptr);
    for (const BaseSettingTab* tab : {static_cast<BaseSettingTab*>(TabOf<SetDeviceInfoForm>()),
                                      static_cast<BaseSettingTab*>(TabOf<SetNetworkForm>())}) {
        EXPECT_EQ(tab->Device(), nullptr);
        EXPECT_EQ(tab->LastDevice(), nullptr);
    }
    // Each of these clicks would address a camera if a tab still held one. With no camera, none
    // may reach the fake SDK or raise a box.
    Click("m_btnApply");
    Click("m_btnOpenBrowser");
    Click("m_setNetworkBtn");
    Type("m_ipaddressLineEdit", QStringLiteral("169.254.7.8"));
    Click("m_applyBtn");
    // A short wait lets queued work from the clicks run before the log is checked.
    QTest::qWait(20);
    EXPECT_TRUE(fakesdk::Calls().empty());
    EXPECT_TRUE(tips.Texts().isEmpty());
}

TEST_F(SingleDevicePageTest, TwentyOneCamerasFitTheTableAboveThePageButtons)
{
    // One camera more than a page holds: 21 cameras over 20 rows gives the "1/2" page label
    // checked below.
    AddCameras(21);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    // Selects the last row of the first page, the one nearest the page buttons.
    ClickRow(19);
    QTableWidget* table = Table();
    QWidget* column = Find<QWidget>("widget_4");
    EXPECT_EQ(column->width(), 464);
    EXPECT_EQ(Find<QWidget>("m_tableHeaderWidget")->height(), 40);
    // All 20 rows lie inside the table's viewport.
    EXPECT_LE(table->rowViewportPosition(19) + table->rowHeight(19), table->viewport()->height());
    // The table's bottom edge in the column's coordinates, the line the page buttons must lie
    // below.
    const int tableBottom = table->mapTo(column, QPoint(0, table->height())).y();
    for (const char* name : {"m_setPreBtn", "m_lblPage", "m_setNextBtn"}) {
        QWidget* widget = Find<QWidget>(name);
        EXPECT_GE(widget->mapTo(column, QPoint(0, 0)).y(), tableBottom) << name;
        EXPECT_LE(widget->mapTo(column, QPoint(0, widget->height())).y(), column->height()) << name;
    }
    // The column fits the page.
    EXPECT_LE(column->mapTo(m_page.get(), QPoint(0, column->height())).y(), m_page->height());
    EXPECT_EQ(Find<QLabel>("m_lblPage")->text(), QStringLiteral("1/2"));
    // SaveScreenshot returns the file's path; an empty one means nothing was written.
    EXPECT_FALSE(SaveScreenshot(m_page->grab().toImage(), QStringLiteral("single_page_21_cameras")).isEmpty());
}

TEST_F(SingleDevicePageTest, ScreenshotsOfBothTabsInEveryLanguage)
{
    // The cameras get names, firmware versions, a gateway and DNS so the screenshots show
    // filled-in fields.
    AddCameras(3, [](int i, fakesdk::CameraSpec& spec) {
        spec.hostname = "Camera-" + std::to_string(i);
        spec.firmwareVersion = "V2.4." + std::to_string(i);
        spec.network.gateway = "169.254.0.1";
        spec.network.dns1 = "169.254.0.53";
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    const char* languages[] = {"en", "de", "es"};
    for (int language = 0; language < Linguaset::kLanguageCount; ++language) {
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(language));
        // Reselects a camera in each language so both tabs show its settings in the screenshots.
        ClickRow(1); // the language change rebuilt the rows without a selection
        const std::pair<const char*, const char*> tabs[] = {{"m_btnSetDevice", "info"}, {"m_setNetworkBtn", "network"}};
        for (const auto& [button, tab] : tabs) {
            Click(button);
            // For example, the network tab in the second language gives "single_page_network_de".
            const QString name = QStringLiteral("single_page_%1_%2")
                                     .arg(QString::fromLatin1(tab), QString::fromLatin1(languages[language]));
            EXPECT_FALSE(SaveScreenshot(m_page->grab().toImage(), name).isEmpty()) << name.toStdString();
        }
        // Index 1 is German in the languages array, so the network button must show the German
        // word.
        if (language == 1) {
            EXPECT_EQ(Find<QPushButton>("m_setNetworkBtn")->text(), QStringLiteral("Netzwerk"));
        }
    }
    // Back to language 0 so that later cases and this check see English text.
    ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(0));
    EXPECT_EQ(Find<QPushButton>("m_setNetworkBtn")->text(), QStringLiteral("Network"));
    // The rows rebuilt for the new language are not selected: the tab shows no camera.
    EXPECT_TRUE(Table()->selectedItems().isEmpty());
    // With no row selected, the network tab holds no camera and its address field is empty.
    EXPECT_EQ(Edit("m_ipaddressLineEdit")->text(), QString());
}

} // namespace
