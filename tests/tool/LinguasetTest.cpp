/*
 * Tests the language switcher singleton: on each accepted index change, every live window derived
 * from ITranslatorWidget gets one Retranslate call, and QCoreApplication::translate returns the
 * chosen language's texts. The tests expect a window to be counted from its construction until its
 * destruction, even if it never calls RegisterWidget. TearDown puts index 0 back, so no test
 * leaves another language behind for the next.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <functional>
#include <memory>

#include "ITranslatorWidget.h"
#include "Linguaset.h"

namespace {

// A window that counts its retranslations in a counter that outlives it.
class CountingWindow : public ITranslatorWidget {
public:
    explicit CountingWindow(int& calls) : m_calls(calls) {}
    void Retranslate() override
    {
        ++m_calls;
        // m_then runs inside the switch, after the count, so a test can add or destroy windows
        // while the switcher is still calling them.
        if (m_then) {
            m_then();
        }
    }
    std::function<void()> m_then;

private:
    // A reference, so the count can still be read after the window is destroyed.
    int& m_calls;
};

class LinguasetTest : public ::testing::Test {
protected:
    void TearDown() override { Linguaset::GetInstance()->TranslationLan(0); }
    Linguaset* m_lib = Linguaset::GetInstance();
};

TEST_F(LinguasetTest, EveryRegisteredWindowOncePerSwitchAndARemovedOneNever)
{
    int a = 0;
    int b = 0;
    CountingWindow first(a);
    auto second = std::make_unique<CountingWindow>(b);
    // first is already counted from its construction, so a == 1 after one switch shows that the
    // duplicate gives no extra call.
    m_lib->RegisterWidget(&first); // registered twice: still once per switch
    m_lib->TranslationLan(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    second.reset();
    m_lib->TranslationLan(2);
    m_lib->TranslationLan(0);
    // a counts the switches to 1, 2 and 0; b stays 1 because second was destroyed before the
    // switch to 2.
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
}

TEST_F(LinguasetTest, WindowRemovedDuringASwitchIsNotCalled)
{
    int a = 0;
    int b = 0;
    int c = 0;
    CountingWindow first(a);
    auto second = std::make_unique<CountingWindow>(b);
    std::unique_ptr<CountingWindow> third;
    // During the switch to 1, first destroys second and creates third. b == 0 and c == 0 mean the
    // pass skips a window destroyed mid-pass and does not reach one created during it; the switch
    // to 2 then reaches third.
    first.m_then = [&] {
        second.reset();                              // removed before its turn
        third = std::make_unique<CountingWindow>(c); // registered after the call began
    };
    m_lib->TranslationLan(1);
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 0);
    EXPECT_EQ(c, 0);
    // Cleared so that the second switch only counts and does not replace third again.
    first.m_then = nullptr;
    m_lib->TranslationLan(2);
    EXPECT_EQ(c, 1);
}

TEST_F(LinguasetTest, OtherIndexesChangeNothing)
{
    int a = 0;
    CountingWindow window(a);
    EXPECT_TRUE(m_lib->TranslationLan(1));
    for (int language : {-1, 3, 100}) {
        // Indexes outside 0 to 2 return false. a stays 1, and the German text loaded for index 1
        // is still in use.
        EXPECT_FALSE(m_lib->TranslationLan(language)) << language;
    }
    EXPECT_EQ(a, 1);
    EXPECT_EQ(QCoreApplication::translate("TableHeaderForm", "Connected"), QStringLiteral("Verbunden"));
}

TEST_F(LinguasetTest, TextsComeFromTheChosenLanguage)
{
    const struct {
        int language;
        const char* connected;
        const char* ok;
    } cases[] = {{1, "Verbunden", "OK"}, {2, "Conectada", "Aceptar"}, {0, "Connected", "OK"}};
    for (const auto& c : cases) {
        EXPECT_TRUE(m_lib->TranslationLan(c.language));
        EXPECT_EQ(QCoreApplication::translate("TableHeaderForm", "Connected"), QString::fromUtf8(c.connected));
        EXPECT_EQ(QCoreApplication::translate("UpgradeWaittingForm", "OK"), QString::fromUtf8(c.ok));
    }
}

} // namespace
