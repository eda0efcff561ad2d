// The batch page (its table, tab buttons and texts) and the progress prompt.
#include <QCheckBox>

#include "BatchPageFixture.h"
#include "PixelProbe.h"
#include "RecordingClock.h"
#include "Screenshots.h"
#include "StateCellProbe.h"
#include "UiFont.h"

namespace {

// Adds nothing to BatchPageFixture. Each case inherits the fake SDK reset, the short timings with
// a 150 ms prompt linger, and the page closed in TearDown before the SDK is reset again.
class BatchPageTest : public BatchPageFixture {};

// The final field checks can pass only if the Network tab copies camera 1's values from the
// current device. That is why camera 1 gets a mask and gateway that differ from the page's
// defaults.
TEST_F(BatchPageTest, TabButtonsSwitchTheStackAndOnlyNetworkTakesTheCurrentCamera)
{
    AddCameras(2, [](int i, fakesdk::CameraSpec& spec) {
        if (i == 1) {
            spec.network.mask = "255.255.255.128";
            spec.network.gateway = "169.254.1.100";
        }
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    auto* stack = Child<QStackedWidget>("m_batchStackedWidget");
    // Four tab pages plus the form's own two make six, and the Network tab is current when the
    // page opens.
    ASSERT_EQ(stack->count(), 4 + 2); // the form's own two empty pages stay behind the tabs
    EXPECT_EQ(stack->currentWidget(), &m_page->NetworkTab());
    const char* const buttons[] = {"m_batchSetNetworkBtn", "m_batchSetNTPBtn", "m_batchSetPNBtn",
                                   "m_batchSetUpgradeBtn"};
    // Both styles are read from the opening state, with Network selected and NTP not. After every
    // click, each button must match exactly one of the two.
    const QString selectedStyle = Child<QPushButton>(buttons[0])->styleSheet();
    const QString otherStyle = Child<QPushButton>(buttons[1])->styleSheet();
    EXPECT_TRUE(selectedStyle.contains(QStringLiteral("font-weight:bold")));
    EXPECT_TRUE(otherStyle.contains(QStringLiteral("#c8c8c8")));

    // The camera last current on the single-device page.
    SettingTabManager::GetInstance()->SetCurrentDevice(Manager()->FindDevice(MacOf(1)));
    // Network (index 0) comes last. The fields are checked untouched after NTP, Video Format and
    // Upgrade, then checked filled once Network is shown again.
    for (int index : {1, 2, 3, 0}) {
        Click(buttons[index]);
        EXPECT_EQ(stack->currentIndex(), index) << buttons[index];
        for (int other = 0; other < 4; ++other) {
            EXPECT_EQ(Child<QPushButton>(buttons[other])->styleSheet(), other == index ? selectedStyle : otherStyle);
        }
        if (index != 0) {
            EXPECT_EQ(Edit("m_ipRangeStart")->text(), QString()) << "a tab other than Network filled the fields";
            EXPECT_EQ(Edit("m_subNetMaskLineEdit")->text(), QStringLiteral("255.255.255.0"));
        }
    }
    // Going back to Network makes it the current tab and copies camera 1's address, mask and
    // gateway into the fields. The range end stays empty.
    EXPECT_EQ(SettingTabManager::GetInstance()->CurrentTab(), &m_page->NetworkTab());
    EXPECT_EQ(Edit("m_ipRangeStart")->text(), QString::fromStdString(CameraNumber(1).network.ip));
    EXPECT_EQ(Edit("m_subNetMaskLineEdit")->text(), QStringLiteral("255.255.255.128"));
    EXPECT_EQ(Edit("m_gateWayLineEdit")->text(), QStringLiteral("169.254.1.100"));
    EXPECT_EQ(Edit("m_ipRangeEnd")->text(), QString());
}

// 25 cameras fill two pages: 20 rows on the first and 5 on the second, as the counts and the 2/2
// label below show.
TEST_F(BatchPageTest, SelectAllTakesThePageAndPagingClearsIt)
{
    AddCameras(25);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    auto* box = Child<QCheckBox>("m_selectCheckBox");
    DeviceSelection* selection = DeviceSelection::GetInstance();
    Click("m_selectCheckBox");
    // Select All takes only the rows of the page on screen, which is 20 of the 25 cameras. A
    // second click empties the selection.
    EXPECT_EQ(selection->Count(), 20);
    Click("m_selectCheckBox");
    EXPECT_EQ(selection->Count(), 0);

    // Select All is checked, then the page is turned. The check box and the table selection are
    // both cleared, and the label moves to 2/2.
    Click("m_selectCheckBox");
    Click("m_batchSetNextBtn");
    EXPECT_FALSE(box->isChecked());
    EXPECT_EQ(Table()->selectedItems().size(), 0);
    EXPECT_EQ(Child<QLabel>("m_batchSetLabel")->text(), QStringLiteral("2/2"));

    // Five cameras on the last page: every row is taken, only those five are selected.
    Click("m_selectCheckBox");
    EXPECT_EQ(selection->Count(), 5);
    EXPECT_EQ(Table()->selectionModel()->selectedRows().size(), 5);
    // A click toggles a single row in and out of the selection.
    ClickRow(0);
    // Five selected, then four after the click, then five again. A row click takes that row's
    // camera out of the selection and puts it back.
    EXPECT_EQ(selection->Count(), 4);
    ClickRow(0);
    EXPECT_EQ(selection->Count(), 5);
}

// 21 cameras leave one camera on the second page. Camera 3 alone is NTSC, so its format column can
// be told apart from the PAL rows.
TEST_F(BatchPageTest, RebootingCameraRowIsRefreshedAndMarked)
{
    AddCameras(21, [](int i, fakesdk::CameraSpec& spec) {
        spec.firmwareVersion = "V2.0." + std::to_string(i);
        spec.videoFormat = i == 3 ? VIDEO_FORMAT_NTSC : VIDEO_FORMAT_PAL;
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    // The same device object is used twice: to find the row by its MAC text, and later to pass to
    // ResponseDeviceReboot.
    IDevice* shown = Manager()->FindDevice(MacOf(3));
    const int row = RowOf(MacOf(3));
    ASSERT_GE(row, 0);
    // Column 5 holds the firmware version and column 6 the video format. Column 4, the address, is
    // checked after the response.
    EXPECT_EQ(Table()->item(row, 5)->text(), QStringLiteral("V2.0.3"));
    EXPECT_EQ(Table()->item(row, 6)->text(), QStringLiteral("NTSC"));
    // The batch moved the camera; the row follows and shows the restart.
    Table()->item(row, 4)->setText(QStringLiteral("stale"));
    m_page->ResponseDeviceReboot(shown);
    // The cell was first overwritten with "stale". This proves the response rewrites column 4 from
    // the device's current IP rather than leaving old text behind.
    EXPECT_EQ(Table()->item(row, 4)->text(), QString::fromStdString(shown->GetIP()));
    EXPECT_EQ(Table()->item(row, 5)->text(), QStringLiteral("V2.0.3"));
    // Column 1 holds a connected-state widget, and ShowsAnimation must report the restart
    // animation running on it.
    auto* cell = qobject_cast<QCameraConnectedStateWidget*>(Table()->cellWidget(row, 1));
    ASSERT_NE(cell, nullptr);
    EXPECT_TRUE(ShowsAnimation(*cell));

    // A camera of another page changes no row.
    std::string offPage;
    // Takes the first camera number whose MAC has no row on the page. With 21 cameras and 20 rows,
    // at least one such camera exists.
    for (int i = 0; i < 21 && offPage.empty(); ++i) {
        offPage = RowOf(MacOf(i)) < 0 ? MacOf(i) : std::string();
    }
    ASSERT_FALSE(offPage.empty());
    // Snapshot of column 4 for all 20 visible rows, compared again after the response for the
    // off-page camera.
    std::vector<QString> before;
    for (int r = 0; r < 20; ++r) {
        before.push_back(Table()->item(r, 4)->text());
    }
    m_page->ResponseDeviceReboot(Manager()->FindDevice(offPage));
    for (int r = 0; r < 20; ++r) {
        EXPECT_EQ(Table()->item(r, 4)->text(), before[r]) << r;
    }
}

// Turning to page 2 first sets the counter to 2/2. Each language switch is then expected to set it
// back to 1/1 as well as retranslating the texts.
TEST_F(BatchPageTest, LanguageSwitchReappliesEveryTextAndResetsTheCounter)
{
    AddCameras(21);
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    Click("m_batchSetNextBtn");
    ASSERT_EQ(Child<QLabel>("m_batchSetLabel")->text(), QStringLiteral("2/2"));
    // The seven texts follow the order of the names array, then the two header labels.
    struct Case {
        int language;
        std::vector<const char*> texts; // Network, NTP, Video Format, Upgrade, Select All, Version, Format
    } const cases[] = {
        {1, {"Netzwerk", "NTP", "Videoformat", "Firmware-Update", "Alle auswählen", "Version", "Format"}},
        {2, {"Red", "NTP", "Formato de vídeo", "Firmware", "Seleccionar todo", "Versión", "Formato"}},
        {0, {"Network", "NTP", "Video Format", "Upgrade", "Select All", "Version", "Format"}},
    };
    const char* const names[] = {"m_batchSetNetworkBtn", "m_batchSetNTPBtn", "m_batchSetPNBtn", "m_batchSetUpgradeBtn",
                                 "m_selectCheckBox"};
    for (const Case& c : cases) {
        // TranslationLan reports whether the switch took effect. The last case returns to English
        // (0), which TearDown restores as well.
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(c.language));
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(Child<QAbstractButton>(names[i])->text(), QString::fromUtf8(c.texts[i])) << c.language;
        }
        // The Version and Format labels are found inside the header widget by their object names
        // label and label_2.
        QWidget* header = Child<QWidget>("m_rightHeaderWidget");
        EXPECT_EQ(header->findChild<QLabel*>(QStringLiteral("label"))->text(), QString::fromUtf8(c.texts[5]));
        EXPECT_EQ(header->findChild<QLabel*>(QStringLiteral("label_2"))->text(), QString::fromUtf8(c.texts[6]));
        // After every switch the counter reads 1/1, although the 21 cameras had filled two pages
        // before.
        EXPECT_EQ(Child<QLabel>("m_batchSetLabel")->text(), QStringLiteral("1/1"));
    }
}

// --- The prompt ------------------------------------------------------------

bool HasBlue(const QImage& image)
{
    // Scans every pixel for a strong blue with little red or green and returns at the first match.
    // The running prompt draws such pixels; a finished one draws none.
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = At(image, x, y);
            if (c.blue() > 200 && c.red() < 60 && c.green() < 60) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(BatchPageTest, PromptDrawsOneLinePerPartAndDotsOnlyWhileRunning)
{
    // The prompt is built over this owner window and must end up with the same geometry and
    // window-modal.
    QWidget owner;
    owner.resize(600, 400);
    owner.show();
    BatchPromptDlg prompt(owner);
    // SetText and two AppendText calls give three parts joined by -_-: X, an empty part, then X.
    prompt.SetText(QStringLiteral("X"));
    prompt.AppendText(QString());
    prompt.AppendText(QStringLiteral("X"));
    EXPECT_EQ(prompt.Text(), QStringLiteral("X-_--_-X"));
    prompt.ShowPrompt();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&prompt));
    EXPECT_EQ(prompt.geometry(), owner.geometry());
    EXPECT_EQ(prompt.windowModality(), Qt::WindowModal);

    // Painted renders the prompt into an image while the batch is still marked as running.
    const QImage running = Painted(prompt);
    EXPECT_TRUE(HasBlue(running));
    // Baselines one line height apart from the origin: text, nothing, text.
    const int x = static_cast<int>(prompt.width() * 0.5 - 100);
    const int baseline = static_cast<int>(prompt.height() * 0.5 - 60);
    const int line = QFontMetrics(UiFont(15)).height();
    // whiteAbove counts white pixels in a strip 40 pixels wide whose bottom row is y and whose
    // height is rows.
    const auto whiteAbove = [&](int y, int rows) { return WhitePixels(running, QRect(x, y - rows + 1, 40, rows)); };
    EXPECT_GT(whiteAbove(baseline, line), 0);
    // The empty middle part's strip is three rows shorter than a line and must hold no white pixel
    // at all.
    EXPECT_EQ(whiteAbove(baseline + line, line - 3), 0) << "the empty middle line";
    EXPECT_GT(whiteAbove(baseline + 2 * line, line), 0);

    // Finish removes the blue dots but leaves the prompt visible for the linger.
    prompt.Finish();
    EXPECT_FALSE(HasBlue(Painted(prompt)));
    EXPECT_TRUE(prompt.isVisible());
    // Shown again before the linger ends: the old timer must not hide the new batch.
    prompt.ShowPrompt();
    // 300 ms is twice the 150 ms linger set in SetUp. A timer left over from the first Finish
    // would already have hidden the prompt.
    QTest::qWait(300);
    EXPECT_TRUE(prompt.isVisible());
    prompt.Finish();
    // After the second Finish, the prompt must hide on its own within five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !prompt.isVisible(); }, 5000));
}

// The network tab's prompt texts and the three windows in each language.
TEST_F(BatchPageTest, PromptTextsAndScreenshotsInEveryLanguage)
{
    RecordingClock clock;
    // Only camera 0 is on the local segment; cameras 1 and 2 are not.
    AddCameras(3, [](int i, fakesdk::CameraSpec& spec) { spec.sameSegment = i == 0; });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    // Camera 2 fails EnableDHCP in every round, so each language's completion text ends by naming
    // its MAC.
    fakesdk::FindCamera(MacOf(2))->SetResult(fakesdk::Op::EnableDHCP, DEVICE_ERR_ENABLE_DHCP);
    struct Case {
        int language;
        const char* suffix;
        const char* start;
        const char* done;
    } const cases[] = {
        {0, "en", "1/3 camera(s) setting net work,please wait!", "Set network completed!-_-Device %1 set failed."},
        {1, "de", "1/3 Kamera(s): Netzwerk wird eingestellt, bitte warten!",
         "Netzwerkeinstellung abgeschlossen!-_-Gerät %1 fehlgeschlagen."},
        {2, "es", "1/3 cámara(s): configurando la red, espere, por favor.",
         "Configuración de red terminada.-_-Dispositivo %1 ha fallado."},
    };
    // DHCP is checked once before the loop and stays checked for all three languages.
    Click("m_dhcpCheck");
    for (const Case& c : cases) {
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(c.language));
        // Select All takes all three cameras. The same box is clicked again at the end of each
        // round to clear the selection for the next.
        Click("m_selectCheckBox");
        ASSERT_EQ(DeviceSelection::GetInstance()->Count(), 3);
        // The last camera's result is held back to catch the running prompt.
        fakesdk::FindCamera(MacOf(0))->Hold(fakesdk::Op::EnableDHCP);
        Click("m_applyBtn");
        // Read straight after the click, the prompt shows progress 1 of 3 in the current language.
        EXPECT_EQ(Prompt()->Text(), QString::fromUtf8(c.start));
        EXPECT_FALSE(SaveScreenshot(Painted(*m_page), QStringLiteral("batch_page_%1").arg(c.suffix)).isEmpty());
        EXPECT_FALSE(SaveScreenshot(Painted(m_page->NetworkTab()), QStringLiteral("batch_network_tab_%1").arg(c.suffix))
                         .isEmpty());
        // Waits until the text no longer starts with 1/, then saves the prompt while camera 0's
        // result is still held.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Prompt()->Text().startsWith(QStringLiteral("1/")); }, 5000));
        EXPECT_FALSE(
            SaveScreenshot(Painted(*Prompt()), QStringLiteral("batch_prompt_running_%1").arg(c.suffix)).isEmpty());
        // Releasing the held EnableDHCP lets the batch reach its end.
        fakesdk::FindCamera(MacOf(0))->Release(fakesdk::Op::EnableDHCP);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Prompt()->IsRunning(); }, 5000));
        // The completion text's %1 is filled with camera 2's MAC, the one set to fail.
        EXPECT_EQ(Prompt()->Text(), QString::fromUtf8(c.done).arg(QString::fromStdString(MacOf(2))));
        EXPECT_FALSE(SaveScreenshot(Painted(*Prompt()), QStringLiteral("batch_prompt_%1").arg(c.suffix)).isEmpty());
        // Waits out the linger so the next language starts with the prompt hidden.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !Prompt()->isVisible(); }, 5000));
        Click("m_selectCheckBox");
    }
}

} // namespace
