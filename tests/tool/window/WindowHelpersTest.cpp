// The drag clamp and the choice of local addresses, without a window.
#include <gtest/gtest.h>

#include "DragClamp.h"
#include "LocalAddresses.h"

namespace {

TEST(DragClampTest, KeepsTheWindowOnTheDesktopAndNeverGoesNegative)
{
    const QSize desktop(1920, 1080);
    const struct {
        QPoint wanted;
        QSize window;
        QPoint want;
    } cases[] = {
        {{100, 50}, {800, 600}, {100, 50}},      // inside
        {{-5, 50}, {800, 600}, {0, 50}},         // left edge
        {{1500, 50}, {800, 600}, {1120, 50}},    // right edge
        {{100, -1}, {800, 600}, {100, 0}},       // top edge
        {{100, 700}, {800, 600}, {100, 480}},    // bottom edge
        {{1120, 480}, {800, 600}, {1120, 480}},  // exactly at the far corner
        {{-300, -300}, {800, 600}, {0, 0}},      // both near edges
        {{5000, 5000}, {800, 600}, {1120, 480}}, // both far edges
        {{0, 0}, {1920, 1080}, {0, 0}},          // as large as the desktop
        {{40, 30}, {2560, 1440}, {0, 0}},        // larger than the desktop
        {{-40, -30}, {2560, 1440}, {0, 0}},      // larger, dragged the other way
        {{300, 30}, {2560, 600}, {0, 30}},       // wider only
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ClampToDesktop(c.wanted, c.window, desktop), c.want)
            << c.wanted.x() << "," << c.wanted.y() << " " << c.window.width() << "x" << c.window.height();
    }
}

TEST(LocalAddressesTest, UpInterfacesFirstAndLoopbackOnlyWhenNothingElse)
{
    using List = std::vector<InterfaceAddress>;
    using Want = std::vector<std::string>;
    const struct {
        const char* name;
        List interfaces;
        Want want;
    } cases[] = {
        {"system order kept, loopback left out",
         {{"127.0.0.1", true, true}, {"198.51.100.7", true, false}, {"192.0.2.4", true, false}},
         {"198.51.100.7", "192.0.2.4"}},
        {"interfaces that are down left out",
         {{"192.0.2.4", false, false}, {"203.0.113.9", true, false}},
         {"203.0.113.9"}},
        {"only loopback", {{"127.0.0.1", true, true}}, {"127.0.0.1"}},
        {"only loopback and a down interface", {{"192.0.2.4", false, false}, {"127.0.0.1", true, true}}, {"127.0.0.1"}},
        {"loopback down too", {{"127.0.0.1", false, true}}, {}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ChooseLocalAddresses(c.interfaces), c.want) << c.name;
    }
}

} // namespace
