// The three batch tabs as they look in each language, and their texts
// following a language switch.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include "BatchNTPForm.h"
#include "BatchPNForm.h"
#include "BatchUpgradeForm.h"
#include "Linguaset.h"
#include "PixelProbe.h"
#include "Screenshots.h"

namespace {

// Indexed by the same number passed to Linguaset::TranslationLan: 0 is English, then German and
// Spanish. It builds screenshot names such as "batch_video_format_de".
const char* const kLanguageNames[] = {"en", "de", "es"};

// Returns "(missing)" for an absent widget. The test then fails on a text comparison instead of
// crashing, and a widget missing in every language still fails the inequality check against
// English.
template <typename T>
QString TextOf(QWidget& tab, const char* name)
{
    T* child = tab.findChild<T*>(QString::fromLatin1(name));
    return child == nullptr ? QStringLiteral("(missing)") : child->text();
}

TEST(BatchTabScreenshots, ThreeTabsInThreeLanguages)
{
    BatchNTPForm ntp;
    BatchPNForm pn;
    BatchUpgradeForm upgrade;
    QWidget* const tabs[] = {&ntp, &pn, &upgrade};
    const char* const names[] = {"batch_ntp", "batch_video_format", "batch_upgrade"};
    for (QWidget* tab : tabs) {
        tab->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(tab));
    }
    QStringList english;
    // For each language, every tab is switched, painted and saved, and then its visible texts are
    // collected in a fixed order for comparison.
    for (int language = 0; language < 3; ++language) {
        ASSERT_TRUE(Linguaset::GetInstance()->TranslationLan(language));
        for (size_t i = 0; i < std::size(tabs); ++i) {
            const QString name =
                QStringLiteral("%1_%2").arg(QLatin1String(names[i]), QLatin1String(kLanguageNames[language]));
            EXPECT_FALSE(SaveScreenshot(Painted(*tabs[i]), name).isEmpty()) << name.toStdString();
        }
        const QStringList texts{TextOf<QLabel>(ntp, "label_3"),
                                TextOf<QCheckBox>(ntp, "m_chkdst"),
                                TextOf<QLabel>(ntp, "label"),
                                TextOf<QPushButton>(ntp, "m_btnSave"),
                                TextOf<QPushButton>(pn, "m_btnSave"),
                                TextOf<QLabel>(upgrade, "label"),
                                TextOf<QPushButton>(upgrade, "m_pushButtonSelFile"),
                                TextOf<QPushButton>(upgrade, "m_pushButtonUpgrade")};
        // English is checked against literal texts and kept. Every other language must change each
        // of the eight texts, so any untranslated entry fails with its language and index.
        if (language == 0) {
            english = texts;
            EXPECT_EQ(texts, (QStringList{"Time Zone", "Daylight Saving", "NTP Server", "Apply", "Apply", "Target File",
                                          "Browse", "Upgrade"}));
        } else {
            for (int i = 0; i < texts.size(); ++i) {
                EXPECT_NE(texts[i], english[i]) << kLanguageNames[language] << " " << i;
            }
        }
        // Names of standards and zones stay as they are.
        EXPECT_EQ(TextOf<QRadioButton>(pn, "m_radioNTSC"), QStringLiteral("NTSC"));
        // The standard's radio label and the first time-zone entry must stay the same in every
        // language.
        EXPECT_EQ(ntp.findChild<QComboBox*>()->itemText(0), QStringLiteral("GMT (Dublin, Lisbon, London, Reykjavik)"));
    }
    // Switches back to English so that later tests see the English texts.
    Linguaset::GetInstance()->TranslationLan(0);
}

} // namespace
