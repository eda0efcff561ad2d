// Pictures of the window on both pages in the three languages, for a look.
#include "MainWindowFixture.h"
#include "Screenshots.h"

namespace {

class MainWindowScreenshotTest : public MainWindowTest {};

TEST_F(MainWindowScreenshotTest, BothPagesInEveryLanguage)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    const char* const languages[] = {"en", "de", "es"};
    // The first round shows the language the window opened in; each later round presses the
    // language button once, moving to the next language, as named in `languages`.
    for (int language = 0; language < 3; ++language) {
        if (language > 0) {
            Click("m_pushButtonLang");
        }
        for (const char* page : {"single", "batch"}) {
            // The page button picks which page is grabbed: "single" clicks m_setBtn, "batch"
            // clicks m_batchSetBtn.
            Click(std::string(page) == "single" ? "m_setBtn" : "m_batchSetBtn");
            const QString name =
                QStringLiteral("main_window_%1_%2").arg(QLatin1String(page), QLatin1String(languages[language]));
            const QImage image = m_window->grab().toImage();
            EXPECT_EQ(image.size(), m_window->size());
            // An empty result from SaveScreenshot fails the case, naming the picture.
            EXPECT_FALSE(SaveScreenshot(image, name).isEmpty()) << name.toStdString();
        }
    }
}

} // namespace
