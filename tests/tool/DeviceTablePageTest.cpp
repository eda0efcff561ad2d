// The device-table page: rows, numbering, paging and its buttons, the state
// icons, selection, the restart notice and screenshots in three languages.
#include <QHeaderView>

#include "DeviceSelection.h"
#include "IDevice.h"
#include "Linguaset.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "TablePageFixture.h"

namespace {

using namespace std::chrono_literals;

class DeviceTablePageTest : public TablePageFixture {
protected:
    // Compares the rendered 16×30 pixels of the button's icon with those of the resource, so the
    // check is about what is drawn, not which QIcon object is set.
    bool ShowsIcon(QPushButton* button, const char* resource)
    {
        const QImage shown = button->icon().pixmap(16, 30).toImage();
        return shown == QIcon(QString::fromLatin1(resource)).pixmap(16, 30).toImage();
    }
};

TEST_F(DeviceTablePageTest, PagingOfNoneTwentyTwentyOneAndAThousandCameras)
{
    const struct {
        int cameras;
        int pages;
        int lastPageRows;
    } cases[] = {{0, 1, 0}, {20, 1, 20}, {21, 2, 1}, {1000, 50, 20}};
    for (const auto& c : cases) {
        // The fake SDK is cleared between cases because the fixture lives across the loop.
        fakesdk::Reset();
        AddCameras(c.cameras);
        ASSERT_NO_FATAL_FAILURE(OpenPage());
        ASSERT_TRUE(Search()) << c.cameras;
        EXPECT_EQ(PageText(), QStringLiteral("1/%1").arg(c.pages)) << c.cameras;
        EXPECT_EQ(ShownMacs().size(), std::min(c.cameras, 20)) << c.cameras;
        EXPECT_EQ(static_cast<int>(m_page->Devices().size()), c.cameras);
        EXPECT_FALSE(Button("m_setPreBtn")->isEnabled());
        EXPECT_TRUE(ShowsIcon(Button("m_setPreBtn"), ":/page/pre_disable"));
        EXPECT_EQ(Button("m_setNextBtn")->isEnabled(), c.pages > 1) << c.cameras;
        // Next is clicked pages − 1 times, which reaches the last page.
        for (int page = 2; page <= c.pages; ++page) {
            Click("m_setNextBtn");
        }
        EXPECT_EQ(PageText(), QStringLiteral("%1/%1").arg(c.pages)) << c.cameras;
        EXPECT_EQ(ShownMacs().size(), c.lastPageRows) << c.cameras;
        EXPECT_FALSE(Button("m_setNextBtn")->isEnabled()) << c.cameras;
        EXPECT_TRUE(ShowsIcon(Button("m_setNextBtn"), ":/page/next_disable")) << c.cameras;
        EXPECT_EQ(Button("m_setPreBtn")->isEnabled(), c.pages > 1) << c.cameras;
        if (c.pages > 1) {
            EXPECT_TRUE(ShowsIcon(Button("m_setPreBtn"), ":/page/pre_normal"));
            Click("m_setPreBtn");
            EXPECT_EQ(PageText(), QStringLiteral("%1/%2").arg(c.pages - 1).arg(c.pages));
            EXPECT_TRUE(Button("m_setNextBtn")->isEnabled());
            EXPECT_TRUE(ShowsIcon(Button("m_setNextBtn"), ":/page/next_normal"));
        }
        // Every row is numbered, with or without a camera.
        for (int row = 0; row < 20; ++row) {
            ASSERT_NE(Table()->item(row, 0), nullptr);
            EXPECT_EQ(Table()->item(row, 0)->text(), QString::number(row + 1));
            EXPECT_EQ(Table()->item(row, 0)->textAlignment(), int(Qt::AlignHCenter | Qt::AlignVCenter));
        }
        // The table always has 20 rows, even when fewer cameras are shown.
        EXPECT_EQ(Table()->rowCount(), 20);
        EXPECT_EQ(Table()->rowHeight(19), 29);
        // Each case opens its own page, so the previous one is closed first.
        ClosePage();
    }
}

TEST_F(DeviceTablePageTest, PagesFollowTheDisplayOrderAndAFilterChangeReturnsToPageOne)
{
    AddCameras(21, [](int i, fakesdk::CameraSpec& spec) {
        if (i == 0) {
            // Camera 0 sorts after the other 20, so it alone fills page 2.
            spec.sameSegment = false; // listed after the reachable ones
        }
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    Click("m_setNextBtn");
    EXPECT_EQ(ShownMacs(), QStringList{QString::fromStdString(MacOf(0))});
    // Choosing "connected" drops camera 0, leaving 20 rows on one page and sending the view back
    // to 1/1.
    ChooseByKeys(Combo("m_stateCombox"), 1); // connected only
    EXPECT_EQ(PageText(), QStringLiteral("1/1"));
    EXPECT_EQ(ShownMacs().size(), 20);
    EXPECT_FALSE(ShownMacs().contains(QString::fromStdString(MacOf(0))));
}

TEST_F(DeviceTablePageTest, RowsShowTheCameraAndItsStateIcon)
{
    AddCameras(4, [](int i, fakesdk::CameraSpec& spec) {
        spec.model = "IPC-" + std::to_string(i);
        spec.firmwareVersion = "V1." + std::to_string(i);
        if (i == 2) {
            spec.userName = kUser;
            spec.password = "another"; // the login fails
        }
        if (i == 3) {
            spec.sameSegment = false;
        }
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage(7));
    ASSERT_TRUE(Search());
    // A camera marked as changed shows the restart animation once the table is reloaded.
    Manager()->FindDevice(MacOf(1))->SetChanged(true); // about to restart
    m_page->ReloadTable();
    const struct {
        int camera;
        const char* picture; // null: the restart animation
    } cases[] = {{0, ":/state/connected"}, {1, nullptr}, {2, ":/state/unconnect"}, {3, ":/state/diff"}};
    for (const auto& c : cases) {
        const int row = RowOf(MacOf(c.camera));
        ASSERT_GE(row, 0) << c.camera;
        ASSERT_NE(StateCell(row), nullptr);
        EXPECT_TRUE(c.picture == nullptr ? ShowsAnimation(*StateCell(row)) : ShowsImage(*StateCell(row), c.picture))
            << c.camera;
        EXPECT_EQ(Table()->item(row, 2)->text(), QStringLiteral("IPC-%1").arg(c.camera));
        EXPECT_EQ(Table()->item(row, 4)->text(), QString::fromStdString(CameraNumber(c.camera).network.ip));
        // Version and standard come from the basic info, which a login fills.
        const bool connected = c.camera < 2;
        EXPECT_EQ(Table()->item(row, 5)->text(), connected ? QStringLiteral("V1.%1").arg(c.camera) : QString());
        EXPECT_EQ(Table()->item(row, 6)->text(), connected ? QStringLiteral("PAL") : QString());
    }
    // Display order: connected by version text, failed, other subnet.
    EXPECT_EQ(ShownMacs(), (QStringList{QString::fromStdString(MacOf(0)), QString::fromStdString(MacOf(1)),
                                        QString::fromStdString(MacOf(2)), QString::fromStdString(MacOf(3))}));
    // State icons are drawn at 28×28.
    EXPECT_EQ(Table()->iconSize(), QSize(28, 28));
}

TEST_F(DeviceTablePageTest, SelectingARowRecordsItsCameraAndAnEmptyRowStaysUnselected)
{
    AddCameras(2);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    ClickRow(1);
    IDevice* second = Manager()->FindDevice(ShownMacs()[1].toStdString());
    EXPECT_EQ(m_page->m_currentDevices, std::vector<IDevice*>{second});
    EXPECT_EQ(DeviceSelection::GetInstance()->Devices(), std::list<IDevice*>{second});

    // Row 5 has no camera, so clicking it clears the table selection and the DeviceSelection,
    // while m_currentDevices keeps the one camera it recorded.
    ClickRow(5); // no camera there
    EXPECT_TRUE(Table()->selectedItems().isEmpty());
    EXPECT_EQ(DeviceSelection::GetInstance()->Count(), 0);
    EXPECT_EQ(m_page->m_currentDevices.size(), 1u);

    // Selecting the first row appends its camera to m_currentDevices and makes it the whole
    // DeviceSelection.
    m_page->SelectFirstRowDevice();
    IDevice* first = Manager()->FindDevice(ShownMacs()[0].toStdString());
    EXPECT_EQ(DeviceSelection::GetInstance()->Devices(), std::list<IDevice*>{first});
    EXPECT_EQ(m_page->m_currentDevices.back(), first);
}

TEST_F(DeviceTablePageTest, BatchPageRecordsEverySelectedCamera)
{
    AddCameras(3);
    ASSERT_NO_FATAL_FAILURE(OpenPage(7));
    ASSERT_TRUE(Search());
    ClickRow(2);
    ClickRow(0);
    // After clicking row 7, the two camera rows stay selected.
    ClickRow(7); // empty: deselected again
    const std::list<IDevice*> selected = DeviceSelection::GetInstance()->Devices();
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_TRUE(DeviceSelection::GetInstance()->Contains(Manager()->FindDevice(ShownMacs()[0].toStdString())));
    EXPECT_TRUE(DeviceSelection::GetInstance()->Contains(Manager()->FindDevice(ShownMacs()[2].toStdString())));
    EXPECT_EQ(m_page->m_currentDevices.back(), selected.front());
    // The one reachable camera that is not selected.
    const std::vector<std::string>* others = DeviceSelection::GetInstance()->RefreshOtherDevices();
    ASSERT_EQ(others->size(), 1u);
    EXPECT_EQ(*others, std::vector<std::string>{Manager()->FindDevice(ShownMacs()[1].toStdString())->GetIP()});
}

TEST_F(DeviceTablePageTest, ARestartedCameraShowsConnectedAgainOnlyOnItsPage)
{
    AddCameras(21);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    IDevice* onPage = Manager()->FindDevice(ShownMacs()[0].toStdString());
    // With 21 cameras, the last one in Devices sits on page 2.
    IDevice* offPage = m_page->Devices().back();
    onPage->SetChanged(true);
    m_page->ReloadTable();
    ASSERT_TRUE(ShowsAnimation(*StateCell(0)));

    m_page->ResponseDeviceReboot(onPage);
    m_page->ResponseDeviceReboot(offPage);
    // The null call adds nothing: m_markedRows records only the two cameras, in call order.
    m_page->ResponseDeviceReboot(nullptr);
    EXPECT_EQ(m_page->m_markedRows, (std::vector<IDevice*>{onPage, offPage}));
    QTRY_VERIFY_WITH_TIMEOUT(ShowsImage(*StateCell(0), ":/state/connected"), 5000);
    // The test waits until three SetChanged calls are recorded.
    QTRY_COMPARE_WITH_TIMEOUT(fakesdk::CallsOf("SetChanged").size(), size_t(3), 5000);
    // A short wait lets any further queued updates run before rows 1 to 19 and the row count are
    // checked.
    QTest::qWait(50);
    EXPECT_EQ(ShownMacs().size(), 20); // the camera of page 2 changed nothing here
    for (int row = 1; row < 20; ++row) {
        EXPECT_TRUE(ShowsImage(*StateCell(row), ":/state/connected")) << row;
    }
}

TEST_F(DeviceTablePageTest, FilterTextAndModelListFromTheSearch)
{
    fakesdk::SetFoundModels({"X1", "X2"});
    AddCameras(1);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    EXPECT_EQ(m_page->FilterText(), QStringLiteral("All"));
    ASSERT_TRUE(Search());
    QStringList models;
    for (int i = 0; i < Combo("m_modelCombox")->count(); ++i) {
        models << Combo("m_modelCombox")->itemText(i);
    }
    // The model list starts with "All", two fixed items and "Other", followed by the models the
    // search found, in order.
    EXPECT_EQ(models, (QStringList{"All", "Orvandel", "Other", "X1", "X2"}));
    // An empty filter text reads back as "All".
    m_page->SetFilterText(QString());
    EXPECT_EQ(m_page->FilterText(), QStringLiteral("All"));
    m_page->SetFilterText(QStringLiteral("X1"));
    EXPECT_EQ(m_page->FilterText(), QStringLiteral("X1"));
    EXPECT_EQ(ShownMacs().size(), 1); // the rows do not follow the text
}

TEST_F(DeviceTablePageTest, ResetBeforeInitDoesNothing)
{
    // The page is never set up, so ResetDevices must leave it on page 1 of 1.
    struct Uninitialised : BaseSettingForm {
    } page;
    page.ResetDevices();
    EXPECT_EQ(page.Page(), 1);
    EXPECT_EQ(page.PageCount(), 1);
}

TEST_F(DeviceTablePageTest, PageScreenshotsInThreeLanguages)
{
    const char* const languages[] = {"en", "de", "es"};
    const struct {
        const char* name;
        int cameras;
    } scenes[] = {{"empty", 0}, {"21_cameras", 21}, {"states", 4}};
    for (const auto& scene : scenes) {
        fakesdk::Reset();
        AddCameras(scene.cameras, [&](int i, fakesdk::CameraSpec& spec) {
            // The four-camera scene repeats the states test: one failed login, one camera on
            // another subnet, and camera 1 restarting.
            if (scene.cameras == 4 && i == 2) {
                spec.userName = kUser;
                spec.password = "another";
            }
            if (scene.cameras == 4 && i == 3) {
                spec.sameSegment = false;
            }
        });
        ASSERT_NO_FATAL_FAILURE(OpenPage(7));
        ASSERT_TRUE(Search());
        if (scene.cameras == 4) {
            Manager()->FindDevice(MacOf(1))->SetChanged(true);
            m_page->ReloadTable();
        }
        for (int language = 0; language < 3; ++language) {
            // Language indexes 0 to 2 line up with the "en", "de" and "es" file suffixes.
            Linguaset::GetInstance()->TranslationLan(language);
            const QImage shown = Painted(*m_page);
            EXPECT_FALSE(
                SaveScreenshot(shown, QStringLiteral("table_page_%1_%2").arg(scene.name).arg(languages[language]))
                    .isEmpty());
        }
        // The language is set back to index 0 so that later scenes and tests are not left
        // translated.
        Linguaset::GetInstance()->TranslationLan(0);
        ClosePage();
    }
}

} // namespace
