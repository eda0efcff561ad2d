// Every combination of the state and model filters, chosen by keys.
#include "IDevice.h"
#include "TablePageFixture.h"

namespace {

class DeviceTableFilterTest : public TablePageFixture {};

TEST_F(DeviceTableFilterTest, EveryStateAndModelCombination)
{
    // number: model, own model, state reached
    const struct {
        const char* model;
        bool own;
        int state; // 1 connected, 2 failed, 3 other subnet, 0 none
    } cameras[] = {
        {"X1", true, 1},        // 0
        {"X1", true, 2},        // 1
        {"X2", true, 3},        // 2
        {"Y", false, 1},        // 3
        {"Other", false, 2},    // 4: not own, named like the box's item
        {"Orvandel", false, 1}, // 5: not own, named like the brand item
        {"x1", false, 0},       // 6: logged in, then its state cleared
    };
    fakesdk::SetFoundModels({"X1", "X2"});
    AddCameras(7, [&](int i, fakesdk::CameraSpec& spec) {
        spec.model = cameras[i].model;
        spec.ownModel = cameras[i].own;
        spec.sameSegment = cameras[i].state != 3;
        if (cameras[i].state == 2) {
            spec.userName = kUser;
            spec.password = "another";
        }
    });
    ASSERT_NO_FATAL_FAILURE(OpenPage());
    ASSERT_TRUE(Search());
    Manager()->FindDevice(MacOf(6))->SetConnectState(CONNECT_STATE_NONE);

    // state index x model index (All, Orvandel, Other, X1, X2) -> cameras shown
    const char* const expected[4][5] = {
        {"0123456", "0125", "3456", "01", "2"}, // All
        {"035", "05", "35", "0", ""},           // Connected
        {"14", "1", "4", "1", ""},              // Disconnected
        {"2", "2", "", "", "2"},                // Diff subnet
    };
    for (int state = 0; state < 4; ++state) {
        for (int model = 0; model < 5; ++model) {
            ChooseByKeys(Combo("m_stateCombox"), state);
            ChooseByKeys(Combo("m_modelCombox"), model);
            QStringList wanted;
            for (const char* c = expected[state][model]; *c != '\0'; ++c) {
                wanted << QString::fromStdString(MacOf(*c - '0'));
            }
            QStringList shown = ShownMacs();
            shown.sort();
            EXPECT_EQ(shown, wanted) << "state " << state << " model " << model;
            EXPECT_EQ(PageText(), QStringLiteral("1/1"));
        }
    }
}

} // namespace
