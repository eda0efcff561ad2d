// The tab registry: which tab holds the current camera after each step.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "BaseSettingTab.h"
#include "FakeCameras.h"
#include "SettingTabManager.h"

namespace {

// Logs "<name> load <camera>" and "<name> unload" in one list shared by the tabs.
class LoggingTab : public BaseSettingTab {
public:
    // The tab keeps references to the log and the device list, so both must outlive it. In the
    // test the log is declared before the tabs, and the list is a fixture member.
    LoggingTab(std::string name, std::vector<std::string>& log, const std::vector<IDevice*>& devices)
        : m_name(std::move(name)),
          m_log(log),
          m_devices(devices)
    {
    }

protected:
    // Records the camera the base class holds when it loads this tab.
    void LoadDevice() override { m_log.push_back(m_name + " load " + DeviceName(m_device)); }
    void UnloadDevice() override { m_log.push_back(m_name + " unload"); }

private:
    // Names a camera d1 or d2 by its 1-based position in the list, "none" for null, and "?" for
    // any other camera.
    std::string DeviceName(IDevice* device) const
    {
        for (size_t i = 0; i < m_devices.size(); ++i) {
            if (m_devices[i] == device) {
                return "d" + std::to_string(i + 1);
            }
        }
        return device == nullptr ? "none" : "?";
    }

    const std::string m_name;
    std::vector<std::string>& m_log;
    const std::vector<IDevice*>& m_devices;
};

// Each step maps to exactly one registry call in the test's switch.
enum class Step {
    RegisterA,
    RegisterB,
    RegisterBAsA,
    RegisterNullAsA,
    Select1,
    Select2,
    SelectNull,
    SwitchA,
    SwitchB,
    SwitchUnknown,
    Leave,
    Forget
};

// Two distinct registered ids, and one id that no case ever registers.
constexpr int kIdA = 100;
constexpr int kIdB = 101;
constexpr int kUnknownId = 999;

class SettingTabManagerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The registry is a singleton shared across tests. ForgetDevice after the search makes it
        // start each test with no camera.
        fakesdk::Reset();
        fakesdk::AddCamera(CameraNumber(0));
        fakesdk::AddCamera(CameraNumber(1));
        ASSERT_TRUE(SearchNow());
        m_devices = {Manager()->FindDevice(MacOf(0)), Manager()->FindDevice(MacOf(1))};
        ASSERT_NE(m_devices[0], nullptr);
        Registry()->ForgetDevice();
    }
    void TearDown() override
    {
        // Leaves the singleton without a camera and the fake SDK empty for whatever test runs
        // next.
        Registry()->ForgetDevice();
        fakesdk::Reset();
    }

    static SettingTabManager* Registry() { return SettingTabManager::GetInstance(); }

    std::vector<IDevice*> m_devices;
};

TEST_F(SettingTabManagerTest, CurrentTabAndCameraAfterEachScript)
{
    // The "leaving" case logs two unloads. LeaveCurrentTab unloads A while keeping it current, and
    // the later SwitchTab unloads A again before loading B.
    const struct {
        const char* name;
        std::vector<Step> steps;
        std::vector<std::string> log;
        const char* current; // "A", "B" or "none"
        int currentDevice;   // 1 or 2, 0 for none
    } cases[] = {
        {"a tab switched to before any selection gets no camera",
         {Step::RegisterA, Step::SwitchA},
         {"A load none"},
         "A",
         0},
        {"the old tab lets go before the new one loads",
         {Step::RegisterA, Step::RegisterB, Step::Select1, Step::SwitchA, Step::SwitchB},
         {"A load d1", "A unload", "B load d1"},
         "B",
         1},
        {"switching to the current tab unloads and reloads it",
         {Step::RegisterA, Step::Select1, Step::SwitchA, Step::SwitchA},
         {"A load d1", "A unload", "A load d1"},
         "A",
         1},
        {"a new selection reaches the tab at its next switch",
         {Step::RegisterA, Step::Select1, Step::SwitchA, Step::Select2, Step::SwitchA},
         {"A load d1", "A unload", "A load d2"},
         "A",
         2},
        {"a null selection keeps the current camera",
         {Step::RegisterA, Step::Select1, Step::SelectNull, Step::SwitchA},
         {"A load d1"},
         "A",
         1},
        {"an unknown id leaves the old tab cleared and current",
         {Step::RegisterA, Step::Select1, Step::SwitchA, Step::SwitchUnknown},
         {"A load d1", "A unload"},
         "A",
         1},
        {"a null tab is ignored",
         {Step::RegisterA, Step::RegisterNullAsA, Step::Select1, Step::SwitchA},
         {"A load d1"},
         "A",
         1},
        {"a second tab under an id replaces the first",
         {Step::RegisterA, Step::RegisterBAsA, Step::Select1, Step::SwitchA},
         {"B load d1"},
         "B",
         1},
        {"leaving clears the tab and keeps it current; the next switch clears it again",
         {Step::RegisterA, Step::RegisterB, Step::Select1, Step::SwitchA, Step::Leave, Step::SwitchB},
         {"A load d1", "A unload", "A unload", "B load d1"},
         "B",
         1},
        {"leaving without a current tab does nothing", {Step::RegisterA, Step::Leave}, {}, "none", 0},
        {"forgetting before a search clears the tab and the camera",
         {Step::RegisterA, Step::Select1, Step::SwitchA, Step::Forget, Step::SwitchA},
         {"A load d1", "A unload", "A unload", "A load none"},
         "A",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> log;
        {
            LoggingTab a("A", log, m_devices);
            LoggingTab b("B", log, m_devices);
            for (Step step : c.steps) {
                switch (step) {
                case Step::RegisterA: Registry()->RegisterTab(kIdA, &a); break;
                case Step::RegisterB: Registry()->RegisterTab(kIdB, &b); break;
                case Step::RegisterBAsA: Registry()->RegisterTab(kIdA, &b); break;
                case Step::RegisterNullAsA: Registry()->RegisterTab(kIdA, nullptr); break;
                case Step::Select1: Registry()->SetCurrentDevice(m_devices[0]); break;
                case Step::Select2: Registry()->SetCurrentDevice(m_devices[1]); break;
                case Step::SelectNull: Registry()->SetCurrentDevice(nullptr); break;
                case Step::SwitchA: Registry()->SwitchTab(kIdA); break;
                case Step::SwitchB: Registry()->SwitchTab(kIdB); break;
                case Step::SwitchUnknown: Registry()->SwitchTab(kUnknownId); break;
                case Step::Leave: Registry()->LeaveCurrentTab(); break;
                case Step::Forget: Registry()->ForgetDevice(); break;
                }
            }
            EXPECT_EQ(log, c.log);
            const BaseSettingTab* current = Registry()->CurrentTab();
            EXPECT_EQ(current == &a        ? "A"
                      : current == &b      ? "B"
                      : current == nullptr ? "none"
                                           : "other",
                      std::string(c.current));
            // currentDevice is a 1-based index into m_devices.
            EXPECT_EQ(Registry()->CurrentDevice(), c.currentDevice == 0 ? nullptr : m_devices[c.currentDevice - 1]);
            // At most one tab holds a camera, and only the current one.
            for (const LoggingTab* tab : {&a, &b}) {
                if (tab != current) {
                    EXPECT_EQ(tab->Device(), nullptr);
                }
            }
            // Forgetting the camera while the tabs still exist lets the next case start with no
            // camera selected.
            Registry()->ForgetDevice();
        }
        // The tabs are gone: neither their ids nor the current tab point to them.
        EXPECT_EQ(Registry()->FindTab(kIdA), nullptr);
        EXPECT_EQ(Registry()->FindTab(kIdB), nullptr);
        EXPECT_EQ(Registry()->CurrentTab(), nullptr);
    }
}

} // namespace
