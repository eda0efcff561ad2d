// The local addresses in the sandbox's tool namespace (br0 with 192.0.2.1 and
// 169.254.0.1, and lo): what the window lists, what it keeps across a language
// switch and what a search then binds to. Only the fake SDK is searched.
#include "ComboKeys.h"
#include "ConfigManager.h"
#include "LocalAddresses.h"
#include "MainWindowFixture.h"

namespace {

using namespace std::chrono_literals;

const std::vector<std::string> kSandboxAddresses = {"192.0.2.1", "169.254.0.1"};

class MainWindowAddressTest : public MainWindowTest {};

TEST_F(MainWindowAddressTest, TheHostsAddressesWithoutLoopback)
{
    EXPECT_EQ(ListLocalAddresses(), kSandboxAddresses);
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    QComboBox* box = Child<QComboBox>("m_cmbIPAddr");
    ASSERT_EQ(box->count(), 2);
    EXPECT_EQ(box->itemText(0).toStdString(), kSandboxAddresses[0]);
    EXPECT_EQ(box->itemText(1).toStdString(), kSandboxAddresses[1]);
    EXPECT_EQ(box->currentIndex(), 0);
}

TEST_F(MainWindowAddressTest, LanguageSwitchKeepsTheListAndTheChosenAddressForTheNextSearch)
{
    ASSERT_NO_FATAL_FAILURE(OpenWindow());
    QComboBox* box = Child<QComboBox>("m_cmbIPAddr");
    box->setFocus();
    ChooseByKeys(box, 1);
    ASSERT_EQ(box->currentIndex(), 1);
    for (int press = 0; press < 3; ++press) {
        Click("m_pushButtonLang");
        ASSERT_EQ(box->count(), 2) << press;
        EXPECT_EQ(box->itemText(0).toStdString(), kSandboxAddresses[0]) << press;
        EXPECT_EQ(box->currentIndex(), 1) << press;
    }
    Click("m_serachBtn");
    ASSERT_TRUE(fakesdk::WaitForSearches(1, 5s));
    const std::vector<fakesdk::Call> local = fakesdk::CallsOf("SetLocalIP");
    ASSERT_EQ(local.size(), 1u);
    EXPECT_EQ(local[0].args, kSandboxAddresses[1]);
    std::string stored;
    ConfigManager::GetInstance()->GetLocalIP(stored);
    EXPECT_EQ(stored, kSandboxAddresses[1]);
    QTest::qWait(20);
    PageRunEnds(SinglePage());
}

} // namespace
