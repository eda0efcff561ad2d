// tool_gui_login_bench [cameras] [delay-ms] [rounds]: the program's search and
// login of many simulated cameras (default 200, every SOAP answer 20 ms late
// each way), against the SDK's own search and login of the same cameras by
// bench/sdk's sdk_search_login_bench, bare and with its "settings" read after
// each login, which is the program's own camera work (the program's login
// workers read each camera's settings once logged in). They run in turn, each a fresh
// process, round after round (default 5); minimum and median of each count,
// and the program's time over each of the others'.
//
// The program's run is timed as a user sees it: from the click on "Refresh"
// to the busy overlay going away, which it does once every camera found has
// been logged in to. The program lists the sandbox's two interface addresses;
// the cameras sit on the link-local one, which is chosen in the address box
// first. Runs inside the network sandbox: bench/tool/run_gui_login_bench.sh.
#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QElapsedTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AccountManager.h"
#include "ComboKeys.h"
#include "IDiscoverResponser.h"
#include "IOrvandelCameraSDK.h"
#include "Interleaved.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "ToolResources.h"

namespace {

constexpr const char* kLocalAddress = "169.254.0.1";

// When the SDK told its listeners that the search had ended; registered after
// the program's page, so it is told after it.
class SearchEnd : public IDiscoverResponser {
public:
    void OnSearchFinished() override { m_at.store(QDateTime::currentMSecsSinceEpoch()); }
    qint64 At() const { return m_at.load(); }

private:
    std::atomic<qint64> m_at{0};
};

// The cameras exactly as the SDK's benchmark makes them.
nlohmann::json CameraList(int cameras, int delayMs)
{
    nlohmann::json list = nlohmann::json::array();
    for (int i = 0; i < cameras; ++i) {
        nlohmann::json c = {{"ip", "169.254." + std::to_string(1 + i / 250) + "." + std::to_string(1 + i % 250)},
                            {"soap", {{"delay_ms", delayMs}}}};
        if (i % 2 == 0) {
            c["mdns"] = nlohmann::json::object();
        }
        list.push_back(c);
    }
    return list;
}

// One run of the program: prints "search and login <seconds>" and "logged in <n>".
int GuiRun(int argc, char** argv, int cameras, int delayMs)
{
    char folder[] = "/tmp/camvane-gui-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0 || mkdir("arv", 0700) != 0) {
        return 1;
    }
    camvane::test::SimControl sim;
    sim.SetCameras(CameraList(cameras, delayMs));
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    InitToolResources();
    // The account as a user left it at the last exit.
    AccountManager::GetInstance()->WriteAccount("admin", "admin");
    AccountManager::ReleaseInstance();

    int result = 1;
    {
        ProgramWindow program;
        if (!program.Start()) {
            std::fprintf(stderr, "the first search did not end\n");
            return 1;
        }
        auto* box = program.Find<QComboBox>("m_cmbIPAddr");
        const int index = box != nullptr ? box->findText(QString::fromLatin1(kLocalAddress)) : -1;
        if (index < 0) {
            std::fprintf(stderr, "%s is not offered\n", kLocalAddress);
            return 1;
        }
        box->setFocus();
        ChooseByKeys(box, index);
        IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
        SearchEnd searchEnd;
        manager->RegisterResponser(&searchEnd);
        const qint64 clicked = QDateTime::currentMSecsSinceEpoch();
        QElapsedTimer clock;
        clock.start();
        const bool done = program.Search();
        const double seconds = clock.nsecsElapsed() / 1e9;
        manager->UnregisterResponser(&searchEnd);
        std::printf("search part %.3f\n", (searchEnd.At() - clicked) / 1000.0);
        // The table shows the first page of rows: all of them connected.
        int rows = 0, connected = 0;
        for (const ShownRow& row : program.Rows()) {
            ++rows;
            connected += row.state == "connected" ? 1 : 0;
        }
        std::printf("search and login %.4f\n", seconds);
        std::printf("connected on the first page %d of %d\n", connected, rows);
        result = done && rows > 0 && connected == rows ? 0 : 1;
        program.CloseAndDestroy();
    }
    std::system((std::string("rm -rf ") + folder).c_str());
    return result;
}

// Runs a command; the sum of the numbers that follow the keys in its output
// (a line that is a key, blanks, then the number), or -1 unless each key came
// exactly once and the command succeeded.
double RunAndRead(const std::string& command, const std::vector<std::string>& keys)
{
    FILE* p = popen(command.c_str(), "r");
    if (p == nullptr) {
        return -1;
    }
    double total = 0;
    size_t found = 0;
    char line[512];
    while (std::fgets(line, sizeof line, p) != nullptr) {
        for (const std::string& key : keys) {
            if (std::strncmp(line, key.c_str(), key.size()) != 0) {
                continue;
            }
            const char* number = line + key.size();
            while (*number == ' ') {
                ++number;
            }
            if (std::isdigit(static_cast<unsigned char>(*number))) {
                total += std::atof(number);
                ++found;
            }
        }
    }
    const int status = pclose(p);
    return status == 0 && found == keys.size() ? total : -1;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    if (argc > 3 && std::strcmp(argv[1], "--gui") == 0) {
        return GuiRun(1, argv, std::atoi(argv[2]), std::atoi(argv[3]));
    }
    const int cameras = argc > 1 ? std::atoi(argv[1]) : 200;
    const int delayMs = argc > 2 ? std::atoi(argv[2]) : 20;
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 5;
    if (cameras < 1 || cameras > 2000 || delayMs < 0 || rounds < 1) {
        std::fprintf(stderr, "usage: %s [cameras 1..2000] [delay-ms] [rounds]\n", argv[0]);
        return 2;
    }
    const std::string size = " " + std::to_string(cameras) + " " + std::to_string(delayMs);
    const std::string self = std::string("/proc/") + std::to_string(getpid()) + "/exe";
    benchsupport::Interleaved bench;
    bench.Add("program (window)", [&] { return RunAndRead(self + " --gui" + size, {"search and login "}); });
    bench.Add("SDK alone", [&] {
        return RunAndRead(std::string(CAMVANE_SDK_BENCH) + size, {"search time ", "login time "});
    });
    bench.Add("SDK, the program's work", [&] {
        return RunAndRead(std::string(CAMVANE_SDK_BENCH) + size + " settings", {"search time ", "login time "});
    });
    std::printf("search and login of %d cameras, %d ms late each way, %d rounds, interleaved:\n", cameras, delayMs,
                rounds);
    const bool ok = bench.Run(rounds);
    bench.Print("s", 1);
    const benchsupport::Stats gui = bench.Of("program (window)");
    for (const char* against : {"SDK alone", "SDK, the program's work"}) {
        const benchsupport::Stats sdk = bench.Of(against);
        if (sdk.min > 0 && sdk.median > 0) {
            std::printf("  program / %s: min %.3f  median %.3f\n", against, gui.min / sdk.min, gui.median / sdk.median);
        }
    }
    return ok ? 0 : 1;
}
