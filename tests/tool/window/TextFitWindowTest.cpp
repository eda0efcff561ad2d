// Every text of the window whole in the three languages: labels, buttons,
// combo boxes closed and open, and table cells of both pages and every tab;
// and no two buttons that do different things carry one word. Screenshots of
// the lists open and of the batch table, for a look.
#include <QAbstractItemView>
#include <QCheckBox>
#include <QPainter>
#include <QRegularExpression>
#include <QTableWidget>

#include <map>

#include "MainWindowFixture.h"
#include "Screenshots.h"
#include "TextFit.h"

namespace {

const char* const kLanguages[] = {"en", "de", "es"};

class TextFitWindowTest : public MainWindowTest {
protected:
    // What the window shows now, cut texts noted under `view`.
    void CheckShown(const QString& view)
    {
        QApplication::processEvents();
        const std::vector<CutText> cut = CutTextsUnder(m_window.get());
        EXPECT_TRUE(cut.empty()) << view.toStdString() << ":\n" << Describe(cut).toStdString();
    }

    // Opens the shown combo box of that name with a click, checks its list,
    // saves the window with the list over it, and closes the list again.
    void CheckOpenList(const char* name, const QString& view)
    {
        QComboBox* box = ShownChild<QComboBox>(*m_window, name);
        ASSERT_NE(box, nullptr);
        QTest::mouseClick(box, Qt::LeftButton);
        QWidget* list = box->view()->window();
        ASSERT_TRUE(QTest::qWaitFor([&] { return list->isVisible(); }, 5000)) << name;
        QApplication::processEvents();
        const std::vector<CutText> cut = CutItemsOfOpenList(box);
        EXPECT_TRUE(cut.empty()) << view.toStdString() << ":\n" << Describe(cut).toStdString();
        QImage image = m_window->grab().toImage();
        QPainter painter(&image);
        painter.drawPixmap(m_window->mapFromGlobal(list->mapToGlobal(QPoint(0, 0))), list->grab());
        painter.end();
        EXPECT_FALSE(
            SaveScreenshot(image, QStringLiteral("texts_%1_list_%2").arg(view, QLatin1String(name))).isEmpty());
        QTest::keyClick(box->view(), Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !list->isVisible(); }, 5000)) << name;
    }
};

TEST_F(TextFitWindowTest, EveryTextIsWholeOnEveryPageAndTabInEveryLanguage)
{
    ASSERT_NO_FATAL_FAILURE(StartLoggedIn());
    for (int language = 0; language < 3; ++language) {
        const QString lang = QLatin1String(kLanguages[language]);
        if (language > 0) {
            Click("m_pushButtonLang");
        }
        Click("m_setBtn");
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(0)));
        for (const char* tab : {"m_btnSetDevice", "m_setVideoBtn", "m_setNetworkBtn", "m_setUpgradeBtn"}) {
            ClickShown(tab);
            CheckShown(QStringLiteral("single_%1_%2").arg(QLatin1String(tab), lang));
        }
        ASSERT_NO_FATAL_FAILURE(ClickRowOf(MacOf(1)));
        CheckShown(QStringLiteral("single_other_subnet_%1").arg(lang));
        for (const char* box : {"m_stateCombox", "m_modelCombox", "m_cmbIPAddr"}) {
            CheckOpenList(box, QStringLiteral("single_%1").arg(lang));
        }

        Click("m_batchSetBtn");
        QTest::mouseClick(Child<QCheckBox>("m_selectCheckBox"), Qt::LeftButton);
        for (const char* tab :
             {"m_batchSetNetworkBtn", "m_batchSetNTPBtn", "m_batchSetPNBtn", "m_batchSetUpgradeBtn"}) {
            Click(tab);
            CheckShown(QStringLiteral("batch_%1_%2").arg(QLatin1String(tab), lang));
        }
        EXPECT_FALSE(SaveScreenshot(m_window->grab().toImage(), QStringLiteral("texts_batch_%1").arg(lang)).isEmpty());
        Click("m_batchSetNTPBtn");
        for (const char* box : {"m_stateCombox", "m_modelCombox", "m_cmbTimeZone"}) {
            CheckOpenList(box, QStringLiteral("batch_%1").arg(lang));
        }
    }
}

// The words of a text, lower case, of at least `shortest` letters.
QStringList WordsOf(const QString& text, int shortest)
{
    QStringList words;
    for (const QString& word : text.toLower().split(QRegularExpression(QStringLiteral("[^\\p{L}\\p{N}]+")))) {
        if (word.size() >= shortest) {
            words << word;
        }
    }
    return words;
}

// One word, or two forms of one ("Aktualisierung", "Aktualisieren").
bool SameWord(const QString& a, const QString& b)
{
    constexpr int kStem = 7;
    return a == b || (a.size() >= kStem && b.size() >= kStem && a.left(kStem) == b.left(kStem));
}

bool ShareAWord(const QString& a, const QString& b, int shortest)
{
    for (const QString& x : WordsOf(a, shortest)) {
        for (const QString& y : WordsOf(b, shortest)) {
            if (SameWord(x, y)) {
                return true;
            }
        }
    }
    return false;
}

TEST_F(TextFitWindowTest, ButtonsThatDoDifferentThingsShareNoWordInAnyLanguage)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    std::map<QAbstractButton*, QString> english;
    for (QAbstractButton* button : m_window->findChildren<QAbstractButton*>()) {
        if (!button->text().isEmpty()) {
            english[button] = button->text();
        }
    }
    ASSERT_GT(english.size(), 20u);
    for (int language = 1; language < 3; ++language) {
        Click("m_pushButtonLang");
        for (const auto& [a, sourceA] : english) {
            for (const auto& [b, sourceB] : english) {
                // Buttons whose own texts share a word ("Setting", "Batch
                // Setting") are alike on purpose; short translated words
                // ("de", "la") tell nothing apart.
                if (a < b && !ShareAWord(sourceA, sourceB, 1)) {
                    EXPECT_FALSE(ShareAWord(a->text(), b->text(), 4))
                        << kLanguages[language] << ": " << a->objectName().toStdString() << " \""
                        << a->text().toStdString() << "\" (" << sourceA.toStdString() << ") and "
                        << b->objectName().toStdString() << " \"" << b->text().toStdString() << "\" ("
                        << sourceB.toStdString() << ")";
                }
            }
        }
    }
}

} // namespace
