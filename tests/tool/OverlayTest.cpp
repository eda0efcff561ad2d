/*
 * Tests the overlay widgets (TipDlg, SearchingDlg, UpgradeWaittingForm) and the UI font. Each
 * widget is painted into an image, and the tests check pixels at positions worked out from the
 * widget's size, read the widget's timers through TimersOf, and save one screenshot per language.
 * UseTimings shortens a pause for one test, and TearDown restores the default ToolTimings and
 * language 0. Modal boxes are ended from single-shot timers that fire inside their own Exec loop.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <chrono>

#include "Linguaset.h"
#include "PixelProbe.h"
#include "Screenshots.h"
#include "SearchingDlg.h"
#include "TipDlg.h"
#include "ToolTimings.h"
#include "UiFont.h"
#include "UpgradeWaittingForm.h"

namespace {

using std::chrono::milliseconds;

// Indexed like TranslationLan, so entry i names the screenshot taken in language i.
const char* const kLanguageNames[] = {"en", "de", "es"};

// A sample message in each language, to see the box's font and wrapping.
const char* const kSampleMessages[] = {
    "Network has been changed! The cameras restart and answer again in a minute.",
    "Das Netzwerk wurde geändert! Die Kameras starten neu und antworten in einer Minute wieder.",
    "¡La red se ha cambiado! Las cámaras se reinician y responden de nuevo en un minuto.",
};

// The loop ends once `done` holds or the limit has passed. It does not report which, so callers
// check the result again afterwards.
void ProcessEventsUntil(const std::function<bool()>& done, int limitMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limitMs) {
        // The 5 ms cap on each pass makes the loop check `done` again soon even while events keep
        // arriving.
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
}

class OverlayTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        SetToolTimings(ToolTimings());
        Linguaset::GetInstance()->TranslationLan(0);
    }
    void UseTimings(const std::function<void(ToolTimings&)>& change)
    {
        // Built from the defaults each time, so a change made by an earlier call does not carry
        // over.
        ToolTimings t;
        change(t);
        SetToolTimings(t);
    }
};

TEST_F(OverlayTest, UiFontIsTheCompiledInFontOrNothing)
{
    // A missing resource and a resource that is no font both give an empty family.
    EXPECT_EQ(UiFontFamily(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(LoadFontFamily(QStringLiteral(":/no/such/font")), QString());
    EXPECT_EQ(LoadFontFamily(QStringLiteral(":/logo/logo")), QString()) << "a picture is no font";
    EXPECT_EQ(UiFont(15).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_EQ(UiFont(15).pointSize(), 15);
}

// ---- TipDlg -------------------------------------------------------------

// Runs the box with the text and returns what it showed while modal.
QImage ShownMessageBox(TipDlg& box, const QString& text)
{
    QImage shown;
    box.SetText(text);
    // The timer is parented to the box and fires 30 ms into Exec's modal loop. Hiding the box
    // there ends Exec, so the call returns with the image.
    QTimer::singleShot(30, &box, [&] {
        shown = Painted(box);
        box.hide();
    });
    box.Exec();
    return shown;
}

TEST_F(OverlayTest, MessageBoxIsBlackWithWhiteTextAt400By160)
{
    TipDlg box;
    const QImage shown = ShownMessageBox(box, QStringLiteral("Please selected device and try again!"));
    ASSERT_EQ(shown.size(), QSize(400, 160));
    EXPECT_EQ(At(shown, 2, 2), QColor(Qt::black));
    EXPECT_EQ(At(shown, 397, 157), QColor(Qt::black));
    // Rows 60 to 99 are the middle of the 160-pixel height, where a one-line message sits.
    EXPECT_GT(WhitePixels(shown, QRect(0, 60, 400, 40)), 100);
    EXPECT_TRUE(box.windowFlags().testFlag(Qt::FramelessWindowHint));
    EXPECT_EQ((box.windowFlags() & Qt::WindowType_Mask), Qt::Tool);
    // 0.73 kept in 8 bits is 186 / 255, about 0.7294, hence the 0.005 tolerance.
    EXPECT_NEAR(box.windowOpacity(), 0.73, 0.005); // kept in 8 bits
    const auto* label = box.findChild<QLabel*>(QStringLiteral("m_lableText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pointSize(), 18);
    EXPECT_EQ(label->font().family(), UiFontFamily());
    EXPECT_FALSE(UiFontFamily().isEmpty());
    EXPECT_TRUE(label->wordWrap());
}

TEST_F(OverlayTest, LongMessageWrapsInsideTheBox)
{
    TipDlg box;
    const QImage shown = ShownMessageBox(box, QString::fromUtf8(kSampleMessages[0]));
    // Rows with text form at least two bands separated by empty rows.
    int bands = 0;
    bool inText = false;
    // A band starts at each row with white pixels whose previous row had none, so text wrapped
    // onto two lines gives at least 2.
    for (int y = 0; y < shown.height(); ++y) {
        const bool text = WhitePixels(shown, QRect(0, y, shown.width(), 1)) > 0;
        bands += text && !inText ? 1 : 0;
        inText = text;
    }
    EXPECT_GE(bands, 2);
    // No white in the top or bottom 3 rows means the wrapped text stays inside the box vertically.
    EXPECT_EQ(WhitePixels(shown, QRect(0, 0, 400, 3)) + WhitePixels(shown, QRect(0, 157, 400, 3)), 0);
}

TEST_F(OverlayTest, MessageBoxClosesItselfAfterItsTime)
{
    UseTimings([](ToolTimings& t) { t.messageBoxClose = milliseconds(200); });
    TipDlg box;
    box.SetText(QStringLiteral("closing by itself"));
    QElapsedTimer clock;
    clock.start();
    box.Exec();
    EXPECT_GE(clock.elapsed(), 180); // coarse timers may fire 5 % early
    // Well below the 5000 ms default, so the shortened timing was the one used.
    EXPECT_LT(clock.elapsed(), 4000);
    EXPECT_FALSE(box.isVisible());
    EXPECT_TRUE(TimersOf(box).isEmpty());
}

TEST_F(OverlayTest, MessageBoxWaitsFiveSecondsByDefault)
{
    TipDlg box;
    QList<QAbstractEventDispatcher::TimerInfo> timers;
    // A zero timeout runs once Exec's loop has started, so the close timer is already set when it
    // is read.
    QTimer::singleShot(0, &box, [&] {
        timers = TimersOf(box);
        box.hide();
    });
    box.Exec();
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].interval, 5000);
    EXPECT_EQ(timers[0].timerType, Qt::CoarseTimer);
    EXPECT_TRUE(TimersOf(box).isEmpty()) << "closed early: its timer is gone too";
}

TEST_F(OverlayTest, MessageBoxScreenshots)
{
    for (int language = 0; language < 3; ++language) {
        Linguaset::GetInstance()->TranslationLan(language);
        TipDlg box;
        const QImage shown = ShownMessageBox(box, QString::fromUtf8(kSampleMessages[language]));
        EXPECT_FALSE(SaveScreenshot(shown, QStringLiteral("tipdlg_%1").arg(kLanguageNames[language])).isEmpty());
    }
}

// ---- SearchingDlg ---------------------------------------------------------

class DotsProbe : public SearchingDlg {
public:
    using SearchingDlg::m_count;
};

TEST_F(OverlayTest, BusyOverlayDrawsTextAndDotsUpToTheCount)
{
    DotsProbe overlay;
    ASSERT_EQ(overlay.size(), QSize(400, 300));
    // x = 400 / 2 - 50 = 150, y = 300 / 2 - 60 = 90: dots at (135 + 17 i, 110).
    for (int count : {0, 3, 7}) {
        // m_count is made public by DotsProbe's using-declaration, so a test can set it without
        // waiting for the timer.
        overlay.m_count = count;
        const QImage shown = Painted(overlay);
        for (int i = 0; i < SearchingDlg::kDotCount; ++i) {
            // Dot i is blue when i <= count, so a count of 0 already shows one blue dot.
            const QColor expected = i <= count ? QColor(Qt::blue) : QColor(Qt::white);
            // Each dot is 5 by 5 pixels: (135 + 17 i, 110) is its top-left pixel and (139 + 17 i,
            // 114) its bottom-right one.
            for (const QPoint corner : {QPoint(135 + 17 * i, 110), QPoint(139 + 17 * i, 114)}) {
                EXPECT_EQ(At(shown, corner.x(), corner.y()), expected) << "count " << count << " dot " << i;
            }
            EXPECT_EQ(At(shown, 140 + 17 * i, 110), QColor(Qt::black)) << "dots are 5 pixels wide";
        }
        EXPECT_EQ(At(shown, 5, 5), QColor(Qt::black));
        // Rows 70 to 90 hold the text just above the baseline; nothing is drawn above row 60.
        EXPECT_GT(WhitePixels(shown, QRect(150, 70, 120, 21)), 50) << "text above the baseline at y 90";
        EXPECT_EQ(WhitePixels(shown, QRect(0, 0, 400, 60)), 0);
    }
}

TEST_F(OverlayTest, BusyOverlayDotsStepEvery500MsAndWrapAfterTheEighth)
{
    DotsProbe overlay;
    // Start sets one coarse 500 ms timer. Stop removes it, and a second Stop finds nothing to
    // remove.
    overlay.Start();
    const auto timers = TimersOf(overlay);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].interval, 500);
    EXPECT_EQ(timers[0].timerType, Qt::CoarseTimer);
    overlay.Stop();
    overlay.Stop(); // without a timer: nothing
    EXPECT_TRUE(TimersOf(overlay).isEmpty());

    UseTimings([](ToolTimings& t) { t.busyDotsStep = milliseconds(5); });
    overlay.m_count = 6;
    overlay.Start();
    ProcessEventsUntil([&] { return overlay.m_count == 7; });
    ProcessEventsUntil([&] { return overlay.m_count != 7; });
    overlay.Stop();
    EXPECT_EQ(overlay.m_count, 0);
}

TEST_F(OverlayTest, BusyOverlayScreenshots)
{
    for (int language = 0; language < 3; ++language) {
        Linguaset::GetInstance()->TranslationLan(language);
        DotsProbe overlay; // its text is translated when it is built
        // A count of 4 shows five blue dots.
        overlay.m_count = 4;
        EXPECT_FALSE(SaveScreenshot(Painted(overlay), QStringLiteral("searchingdlg_%1").arg(kLanguageNames[language]))
                         .isEmpty());
    }
}

// ---- UpgradeWaittingForm --------------------------------------------------

// x = 512 / 2 - 180 = 76, y = 411 / 2 + 20 = 225 (cut toward zero).
constexpr int kBarLeft = 76;
// The bar spans rows kBarTop to kBarTop + 14 and 350 columns, as the edge checks below expect.
constexpr int kBarTop = 225;

// Blue pixels from the bar's left end along its middle row.
int BlueRun(const QImage& shown)
{
    // Reads the middle row, kBarTop + 7, up to the first pixel that is not blue or the image edge.
    // With no bar drawn it returns 0.
    int x = kBarLeft;
    while (x < shown.width() && At(shown, x, kBarTop + 7) == QColor(Qt::blue)) {
        ++x;
    }
    return x - kBarLeft;
}

TEST_F(OverlayTest, UpgradeOverlayTicksAreTheTotalOver350)
{
    UpgradeWaittingForm overlay;
    // The interval is the total over 350 with integer division: 35000 gives 100 ms, and 349 gives
    // 0.
    overlay.Start(35000);
    auto timers = TimersOf(overlay);
    ASSERT_EQ(timers.size(), 1);
    EXPECT_EQ(timers[0].interval, 100);
    EXPECT_EQ(timers[0].timerType, Qt::CoarseTimer);
    overlay.Start(349);
    timers = TimersOf(overlay);
    ASSERT_EQ(timers.size(), 1) << "a new start replaces the running timer";
    EXPECT_EQ(timers[0].interval, 0);
}

TEST_F(OverlayTest, UpgradeOverlayBarGrowsBlueOverGrey)
{
    UpgradeWaittingForm overlay;
    ASSERT_EQ(overlay.size(), QSize(512, 411));
    EXPECT_EQ(Painted(overlay).pixel(kBarLeft, kBarTop + 7), QColor(Qt::black).rgb()) << "no bar before the start";
    // 3500 / 350 = 10 ms a step.
    overlay.Start(35000 / 10); // 10 ms a step
    ProcessEventsUntil([&] { return BlueRun(Painted(overlay)) >= 3; });
    const QImage shown = Painted(overlay);
    const int blue = BlueRun(shown);
    ASSERT_GE(blue, 3);
    // Below 350, so the run ends inside the bar and the pixel after it can be checked for grey.
    ASSERT_LT(blue, 350);
    for (int y : {kBarTop, kBarTop + 14}) {
        EXPECT_EQ(At(shown, kBarLeft, y), QColor(Qt::blue));
        // The first pixel past the blue run and the last column (349) are grey on both the top and
        // the bottom row.
        EXPECT_EQ(At(shown, kBarLeft + blue, y), QColor(Qt::gray));
        EXPECT_EQ(At(shown, kBarLeft + 349, y), QColor(Qt::gray));
    }
    // One pixel outside each edge of the 350 by 15 bar is black.
    EXPECT_EQ(At(shown, kBarLeft - 1, kBarTop + 7), QColor(Qt::black));
    EXPECT_EQ(At(shown, kBarLeft + 350, kBarTop + 7), QColor(Qt::black));
    EXPECT_EQ(At(shown, kBarLeft, kBarTop - 1), QColor(Qt::black));
    EXPECT_EQ(At(shown, kBarLeft, kBarTop + 15), QColor(Qt::black));
}

TEST_F(OverlayTest, UpgradeOverlayStopsWhenTheBarIsFull)
{
    UpgradeWaittingForm overlay;
    // With an interval of 0, the timer fires on every pass until the bar is full, and the overlay
    // then removes it.
    overlay.Start(0); // a step on every pass of the event loop
    ProcessEventsUntil([&] { return TimersOf(overlay).isEmpty(); });
    EXPECT_TRUE(TimersOf(overlay).isEmpty());
    EXPECT_EQ(At(Painted(overlay), kBarLeft + 10, kBarTop + 7), QColor(Qt::black)) << "a full count draws no bar";
}

TEST_F(OverlayTest, UpgradeOverlayFinishRemovesTheBarAndOkHidesIt)
{
    UpgradeWaittingForm overlay;
    auto* ok = overlay.findChild<QPushButton*>(QStringLiteral("m_pushButtonOK"));
    ASSERT_NE(ok, nullptr);
    overlay.show();
    // The OK button stays hidden while the bar runs and appears only after Finish.
    EXPECT_FALSE(ok->isVisible());
    overlay.Start(3500);
    ProcessEventsUntil([&] { return BlueRun(Painted(overlay)) >= 1; });
    overlay.SetText(QStringLiteral("Upgrade failed!"));
    // Finish removes the timer and the bar, shows OK, and keeps the text set just before it.
    overlay.Finish();
    EXPECT_TRUE(TimersOf(overlay).isEmpty());
    EXPECT_TRUE(ok->isVisible());
    const QImage finished = Painted(overlay);
    EXPECT_EQ(At(finished, kBarLeft, kBarTop + 7), QColor(Qt::black));
    const auto* label = overlay.findChild<QLabel*>(QStringLiteral("m_lableText"));
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->font().pointSize(), 15);
    EXPECT_EQ(label->text(), QStringLiteral("Upgrade failed!"));
    // One click hides both the button and the whole overlay.
    QTest::mouseClick(ok, Qt::LeftButton);
    EXPECT_FALSE(ok->isVisible());
    EXPECT_FALSE(overlay.isVisible());
}

TEST_F(OverlayTest, UpgradeOverlayScreenshots)
{
    for (int language = 0; language < 3; ++language) {
        Linguaset::GetInstance()->TranslationLan(language);
        UpgradeWaittingForm overlay;
        overlay.SetText(QStringLiteral("Upgrading..."));
        overlay.Start(3500);
        // 120 of the 350 columns, so the running screenshot shows a partly filled bar.
        ProcessEventsUntil([&] { return BlueRun(Painted(overlay)) >= 120; });
        const QString name = QStringLiteral("upgradewaitting_%1").arg(kLanguageNames[language]);
        EXPECT_FALSE(SaveScreenshot(Painted(overlay), name + QStringLiteral("_running")).isEmpty());
        // Shown before Finish, as in the finish test, where OK is visible once the overlay is on
        // screen.
        overlay.show();
        overlay.Finish();
        EXPECT_FALSE(SaveScreenshot(Painted(overlay), name + QStringLiteral("_finished")).isEmpty());
    }
}

} // namespace
