// tool_stall_bench [hold-ms]: how long the program's GUI thread stops while a
// camera holds its answer (default 5000 ms). The real window over the real SDK
// runs against simulated cameras on a private X server; a timer on the GUI
// thread ticks every 2 ms and the longest gap between two ticks, less the
// interval, is the longest stall. One line per operation, driven as a user
// drives it (clicks and keys on named widgets): its wall time, from the click
// to the result being shown, and the longest stall meanwhile. Runs inside the
// network sandbox: bench/tool/run_stall_bench.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>

#include "AccountManager.h"
#include "FirmwareImage.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "IOrvandelCameraSDK.h"
#include "PrivateDisplay.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "ToolResources.h"
#include "ToolTimings.h"
#include "camvane_settings.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Fleet-7731";

// The cameras, one per operation, each holding only the answers of its own.
struct BenchCamera {
    const char* ip;
    const char* mac;
};
constexpr BenchCamera kRename{"192.0.2.20", "0012c0000214"};
constexpr BenchCamera kNetwork{"192.0.2.21", "0012c0000215"};
constexpr BenchCamera kVideo{"192.0.2.22", "0012c0000216"};
constexpr BenchCamera kWatched{"192.0.2.23", "0012c0000217"};
constexpr BenchCamera kUpload{"192.0.2.24", "0012c0000218"};
constexpr BenchCamera kOtherSubnet{"169.254.20.40", "0012a9fe1428"};

nlohmann::json Camera(const BenchCamera& cam, nlohmann::json soap)
{
    soap["user"] = kUser;
    soap["password"] = kPassword;
    soap["maker_url"] = CAMVANE_MAKER_URL;
    return {{"ip", cam.ip}, {"model", "Orvandel-IPC2130"},    {"name", "bench"},
            {"soap", soap}, {"discovery", {{"delay_ms", 0}}}, {"mdns", nlohmann::json::object()}};
}

nlohmann::json Held(std::initializer_list<const char*> ops, int holdMs)
{
    nlohmann::json scripts = nlohmann::json::object();
    for (const char* op : ops) {
        scripts[op] = {{"delay_ms", holdMs}};
    }
    return {{"scripts", scripts}};
}

nlohmann::json Cameras(int holdMs)
{
    nlohmann::json upload = Camera(kUpload, nlohmann::json::object());
    upload["soap"]["upload_delay"] = "PT" + std::to_string(holdMs / 1000) + "S";
    nlohmann::json other = Camera(kOtherSubnet, nlohmann::json::object());
    other["assign"] = {{"delay_ms", holdMs}}; // the key, then the reply: each held
    return nlohmann::json::array({Camera(kRename, Held({"SetHostname"}, holdMs)),
                                  Camera(kNetwork, Held({"SetDNS", "SetNetworkDefaultGateway"}, holdMs)),
                                  Camera(kVideo, Held({"GetStreamUri"}, holdMs)),
                                  Camera(kWatched, Held({"GetCapabilities"}, holdMs)), upload, other});
}

// The longest gap between two ticks of a 2 ms timer on the GUI thread.
class StallMeter {
public:
    StallMeter()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last - kTickMs);
            m_last = now;
        });
    }
    void Start()
    {
        m_clock.start();
        m_last = 0;
        m_longest = 0;
        m_timer.start();
    }
    qint64 Stop()
    {
        m_timer.stop();
        const qint64 now = m_clock.elapsed();
        return std::max(m_longest, now - m_last - kTickMs);
    }

private:
    static constexpr int kTickMs = 2;
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_longest = 0;
};

int Count(camvane::test::SimControl& sim, const std::string& ip, const std::string& op)
{
    int n = 0;
    const nlohmann::json log = sim.Call("soap_log", {{"ip", ip}});
    for (const auto& request : log["requests"]) {
        n += request["op"].is_string() && request["op"].get<std::string>() == op ? 1 : 0;
    }
    return n;
}

// The messages shown since the last Clear, for the line of an operation.
void PrintMessages(ProgramWindow& program)
{
    for (const QString& text : program.Messages().Texts()) {
        std::printf("  message: %s\n", text.toUtf8().constData());
    }
    program.Messages().Clear();
}

// Runs `act` (the user's click), then the event loop until `done`; prints one line.
bool Measure(const char* name, const std::function<void()>& act, const std::function<bool()>& done,
             milliseconds limit = milliseconds(120000))
{
    StallMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    act();
    const bool ended = WaitUntil(done, limit);
    const qint64 ms = wall.elapsed();
    const qint64 stall = meter.Stop();
    std::printf("%-40s wall %6lld ms   longest GUI stall %lld ms%s\n", name, static_cast<long long>(ms),
                static_cast<long long>(stall), ended ? "" : "   (did not end)");
    std::fflush(stdout);
    return ended;
}

bool OverlayUp(ProgramWindow& program)
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        if (widget->isVisible() &&
            (name == QLatin1String("SearchingDlg") || name == QLatin1String("m_cameraCallBusy"))) {
            return true;
        }
    }
    (void)program;
    return false;
}

int Run(int argc, char** argv, int holdMs)
{
    char folder[] = "/tmp/camvane-stall-bench-XXXXXX";
    if (mkdtemp(folder) == nullptr || chdir(folder) != 0 || mkdir("arv", 0700) != 0) {
        return 1;
    }
    camvane::test::SimControl sim;
    sim.Call("reset");
    sim.SetCameras(Cameras(holdMs));
    PrivateDisplay display(1600, 1000);
    if (!display.Ready()) {
        std::fprintf(stderr, "Xvfb did not start\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication app(argc, argv);
    InitToolResources();
    ToolTimings timings;
    timings.messageBoxClose = milliseconds(200);
    timings.rebootWakePause = milliseconds(200);
    SetToolTimings(timings);
    AccountManager::GetInstance()->WriteAccount(kUser, kPassword);
    AccountManager::ReleaseInstance();
    const QString firmware = QString::fromLatin1(folder) + QStringLiteral("/firmware.bin");
    WriteFirmwareImage(firmware, 64 * 1024, 7);

    int failures = 0;
    {
        ProgramWindow program;
        if (!program.Start()) {
            std::fprintf(stderr, "the first search did not end\n");
            return 1;
        }
        std::printf("each camera holds its answer %d ms\n", holdMs);

        // Other-subnet readdress.
        program.ClickRow(QString::fromLatin1(kOtherSubnet.mac));
        program.Type("m_ipaddressLineEdit", QStringLiteral("169.254.20.41"));
        program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.0.0"));
        program.Type("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.1"));
        program.Messages().Clear();
        failures += !Measure(
            "other-subnet readdress", [&] { program.Click("m_applyBtn"); },
            [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(program); });

        PrintMessages(program);

        // Device name.
        program.ClickRow(QString::fromLatin1(kRename.mac));
        program.Click("m_btnSetDevice");
        program.Type("m_setDeviceNameLineEdit", QStringLiteral("bench-renamed"));
        program.Messages().Clear();
        failures += !Measure(
            "SetHostname", [&] { program.Click("m_btnApply"); },
            [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(program); });

        PrintMessages(program);

        // DNS, then the address change.
        program.ClickRow(QString::fromLatin1(kNetwork.mac));
        program.Click("m_setNetworkBtn");
        program.Type("m_primaryDNSLineEdit", QStringLiteral("192.0.2.54"));
        program.Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.2"));
        program.Messages().Clear();
        failures += !Measure(
            "SetDNS + SetNetwork", [&] { program.Click("m_applyBtn"); },
            [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(program); });

        PrintMessages(program);

        // The stream address, asked when the video tab takes the camera.
        program.ClickRow(QString::fromLatin1(kVideo.mac));
        failures += !Measure(
            "GetStreamUri (video tab)", [&] { program.Click("m_setVideoBtn"); },
            [&] { return Count(sim, kVideo.ip, "GetStreamUri") > 0 && !OverlayUp(program); });
        program.Click("m_btnSetDevice");

        // Refresh while the reboot watcher waits for a camera's answer.
        IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
        IDevice* watched = manager->FindDevice(kWatched.mac);
        const int asked = Count(sim, kWatched.ip, "GetCapabilities");
        if (watched != nullptr) {
            QMetaObject::invokeMethod(&program.Window(), "OnResponseDevice", Q_ARG(IDevice*, watched));
        }
        WaitUntil([&] { return Count(sim, kWatched.ip, "GetCapabilities") > asked; }, milliseconds(20000));
        failures += !Measure(
            "Refresh, watcher request in flight", [&] { program.Click("m_serachBtn"); },
            [&] { return !OverlayUp(program); });

        // Close during the camera's requested delay before an upload.
        program.ClickRow(QString::fromLatin1(kUpload.mac));
        program.Click("m_setUpgradeBtn");
        program.Type("m_lineEditFileName", firmware);
        program.Click("m_pushButtonUpgrade");
        WaitUntil([&] { return Count(sim, kUpload.ip, "StartFirmwareUpgrade") > 0; }, milliseconds(20000));
        WaitUntil([] { return false; }, milliseconds(300));
        failures += !Measure(
            "close during upload (requested delay)", [&] { program.Window().close(); },
            [&] { return !program.Window().isVisible(); });
        WaitUntil([] { return false; }, milliseconds(static_cast<long long>(holdMs) + 1000));
        const bool sent = !sim.Call("soap_state", {{"ip", kUpload.ip}})["state"]["upload"].is_null();
        std::printf("  firmware sent after the close: %s\n", sent ? "yes" : "no");
        std::fflush(stdout);
    }
    std::system((std::string("rm -rf ") + folder).c_str());
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    const int holdMs = argc > 1 ? std::atoi(argv[1]) : 5000;
    if (holdMs < 1000 || holdMs > 60000) {
        std::fprintf(stderr, "usage: %s [hold-ms 1000..60000]\n", argv[0]);
        return 2;
    }
    char name[] = "Camvane";
    char* args[] = {name, nullptr};
    (void)argc;
    return Run(1, args, holdMs);
}
