// tool_stall_bench [hold-ms] [cameras]: how long the program's GUI thread stops
// while cameras hold their answers (default 5000 ms), and whether Refresh and
// close get through meanwhile. The real window over the real SDK runs against
// simulated cameras on a private X server; a timer on the GUI thread ticks
// every 2 ms and the longest gap between two ticks, less the interval, is the
// longest stall. One line per operation, driven as a user drives it: clicks
// and keys on named widgets; for Refresh a window-system click on the window,
// and for close a window manager's close or a click on the close button made
// by the X server, which Qt refuses where a modal overlay covers the window
// unless the program takes them itself. Each line gives its wall time (from the user's action to
// the result being shown, the search going out or the window gone), the
// longest stall meanwhile, and below it what the cameras received. `cameras`
// (default 60) is the number of cameras whose logins are held.
//
// Each group of lines runs in a process of its own (a close ends the window,
// and a close that never gets through must not hold up the rest); a group
// that does not end within its time is killed and said so. Runs inside the
// network sandbox: bench/tool/run_stall_bench.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QTimer>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "AccountManager.h"
#include "BatchPrompt.h"
#include "BatchPromptDlg.h"
#include "FirmwareImage.h"
#include "IDevice.h"
#include "IDeviceManager.h"
#include "IOrvandelCameraSDK.h"
#include "NoOpenGL.h"
#include "PrivateDisplay.h"
#include "ProgramWindow.h"
#include "SandboxGuard.h"
#include "SimControl.h"
#include "ToolResources.h"
#include "ToolTimings.h"
#include "XUserInput.h"
#include "camvane_settings.h"

namespace {

using std::chrono::milliseconds;

constexpr const char* kUser = "admin";
constexpr const char* kPassword = "Fleet-7731";

struct Size {
    int holdMs = 5000;
    int cameras = 60;
};

// The cameras, one per operation, each holding only the answers of its own.
struct BenchCamera {
    std::string ip;
    std::string mac;
};
const BenchCamera kRename{"192.0.2.20", "0012c0000214"};
const BenchCamera kNetwork{"192.0.2.21", "0012c0000215"};
const BenchCamera kVideo{"192.0.2.22", "0012c0000216"};
const BenchCamera kWatched{"192.0.2.23", "0012c0000217"};
const BenchCamera kUpload{"192.0.2.24", "0012c0000218"};
const BenchCamera kOtherSubnet{"169.254.20.40", "0012a9fe1428"};

constexpr int kBatchSize = 6;

// A camera of 192.0.2.0/24 and the MAC the simulator derives from its address.
BenchCamera LocalCamera(int host)
{
    char mac[20];
    std::snprintf(mac, sizeof mac, "0012c00002%02x", static_cast<unsigned>(host & 0xff));
    return {"192.0.2." + std::to_string(host), mac};
}

std::vector<BenchCamera> BatchCameras()
{
    std::vector<BenchCamera> cams;
    for (int i = 0; i < kBatchSize; ++i) {
        cams.push_back(LocalCamera(40 + i));
    }
    return cams;
}

std::vector<BenchCamera> LoginCameras(int count)
{
    std::vector<BenchCamera> cams;
    for (int i = 0; i < count; ++i) {
        cams.push_back(LocalCamera(100 + i));
    }
    return cams;
}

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

// The camera's requested delay before an upload, in whole seconds, at least one.
int UploadDelaySeconds(int holdMs) { return std::max(1, (holdMs + 999) / 1000); }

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

// How many of `cams` the simulator logged a request of `op` from.
int CamerasAsked(camvane::test::SimControl& sim, const std::vector<BenchCamera>& cams, const std::string& op)
{
    std::set<std::string> asked;
    const nlohmann::json log = sim.Call("soap_log");
    for (const auto& request : log["requests"]) {
        if (request["op"].is_string() && request["op"].get<std::string>() == op && request["ip"].is_string()) {
            asked.insert(request["ip"].get<std::string>());
        }
    }
    int n = 0;
    for (const BenchCamera& cam : cams) {
        n += asked.count(cam.ip) > 0 ? 1 : 0;
    }
    return n;
}

int RequestsOf(camvane::test::SimControl& sim, const std::string& op)
{
    int n = 0;
    const nlohmann::json log = sim.Call("soap_log");
    for (const auto& request : log["requests"]) {
        n += request["op"].is_string() && request["op"].get<std::string>() == op ? 1 : 0;
    }
    return n;
}

int AssignDatagrams(camvane::test::SimControl& sim, const char* kind)
{
    int n = 0;
    const nlohmann::json log = sim.Call("assign_log");
    for (const auto& datagram : log["datagrams"]) {
        n += datagram.value("kind", "") == kind ? 1 : 0;
    }
    return n;
}

// Watches the simulator from a thread and a connection of its own, so that
// asking it costs the GUI thread nothing while a line is measured.
class SimWatch {
public:
    explicit SimWatch(std::function<bool(camvane::test::SimControl&)> test)
        : m_thread([this, test = std::move(test)] {
              try {
                  camvane::test::SimControl sim;
                  while (!m_stop.load()) {
                      if (test(sim)) {
                          m_seen.store(true);
                          return;
                      }
                      std::this_thread::sleep_for(milliseconds(20));
                  }
              } catch (const std::exception& e) {
                  std::fprintf(stderr, "simulator watch: %s\n", e.what());
              }
          })
    {
    }
    ~SimWatch()
    {
        m_stop.store(true);
        m_thread.join();
    }
    bool Seen() const { return m_seen.load(); }

private:
    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_seen{false};
    std::thread m_thread;
};

// From the logs cleared now: a search has gone out (its mDNS query or its
// WS-Discovery probe reached the cameras).
std::unique_ptr<SimWatch> WatchForSearch(camvane::test::SimControl& sim)
{
    sim.Call("mdns_clear");
    sim.Call("discovery_clear");
    return std::make_unique<SimWatch>([](camvane::test::SimControl& own) {
        return !own.Call("mdns_log")["queries"].empty() || !own.Call("discovery_log")["datagrams"].empty();
    });
}

void Say(const char* format, ...) __attribute__((format(printf, 1, 2)));
void Say(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::vprintf(format, args);
    va_end(args);
    std::fflush(stdout);
}

// The messages shown since the last Clear, for the line of an operation.
void PrintMessages(ProgramWindow& program)
{
    for (const QString& text : program.Messages().Texts()) {
        Say("  message: %s\n", text.toUtf8().constData());
    }
    program.Messages().Clear();
}

void PrintPrompt()
{
    if (BatchPromptDlg* prompt = ShownBatchPrompt()) {
        Say("  prompt: %s\n", PromptLines(*prompt).join(QStringLiteral(" | ")).toUtf8().constData());
    }
}

struct Measured {
    bool ended = false;
    qint64 wallMs = 0;
};

// Runs `act` (the user's action), then the event loop until `done`; prints one
// line, and `unended` below it when `done` did not come within `limit`.
Measured Measure(const char* name, const std::function<void()>& act, const std::function<bool()>& done,
                 milliseconds limit = milliseconds(120000), const char* unended = "did not end")
{
    StallMeter meter;
    QElapsedTimer wall;
    meter.Start();
    wall.start();
    act();
    const bool ended = WaitUntil(done, limit);
    const qint64 ms = wall.elapsed();
    const qint64 stall = meter.Stop();
    Say("%-48s wall %6lld ms   longest GUI stall %lld ms\n", name, static_cast<long long>(ms),
        static_cast<long long>(stall));
    if (!ended) {
        Say("  %s after %lld s\n", unended, static_cast<long long>(ms / 1000));
    }
    return {ended, ms};
}

bool OverlayUp()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const QString name = widget->objectName();
        if (widget->isVisible() &&
            (name == QLatin1String("SearchingDlg") || name == QLatin1String("m_cameraCallBusy"))) {
            return true;
        }
    }
    return false;
}

void Pause(milliseconds ms)
{
    WaitUntil([] { return false; }, ms);
}

// One process's program: a scratch folder, the simulator's cameras, an X
// server, the application and the window after its first search.
class Session {
public:
    Session(const nlohmann::json& cameras, const char* savedPassword = kPassword)
    {
        if (mkdtemp(m_folder) == nullptr || chdir(m_folder) != 0 || mkdir("arv", 0700) != 0) {
            return;
        }
        sim.Call("reset");
        sim.SetCameras(cameras);
        m_display = std::make_unique<PrivateDisplay>(1600, 1000);
        if (!m_display->Ready()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        SkipOpenGLIntegration();
        m_app = std::make_unique<QApplication>(m_argc, m_argv);
        InitToolResources();
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(200);
        timings.rebootWakePause = milliseconds(200);
        timings.batchPromptLinger = milliseconds(1000);
        timings.batchNetworkGap = milliseconds(50);
        timings.batchNetworkDeferredWait = milliseconds(500);
        timings.batchNetworkSecondPassGap = milliseconds(30);
        SetToolTimings(timings);
        AccountManager::GetInstance()->WriteAccount(kUser, savedPassword);
        AccountManager::ReleaseInstance();
        firmware = QString::fromLatin1(m_folder) + QStringLiteral("/firmware.bin");
        WriteFirmwareImage(firmware, 64 * 1024, 7);
        program = std::make_unique<ProgramWindow>();
        if (!program->Start()) {
            std::fprintf(stderr, "the first search did not end\n");
            program.reset();
        }
    }
    ~Session()
    {
        program.reset();
        std::system((std::string("rm -rf ") + m_folder).c_str());
    }

    bool Ready() const { return program != nullptr; }

    // The window closes: destroyed as main() does once the event loop has
    // returned; says how long that took.
    void Destroy()
    {
        QElapsedTimer clock;
        clock.start();
        program.reset();
        Say("  clean-up after the window closed: %lld ms\n", static_cast<long long>(clock.elapsed()));
    }

    // Ends the process here, whatever the program still does: a window that
    // did not close, or work the line has no more use for.
    [[noreturn]] void Abandon(const char* why)
    {
        if (why != nullptr) {
            Say("  %s\n", why);
        }
        std::system((std::string("rm -rf ") + m_folder).c_str());
        std::fflush(stdout);
        _exit(0);
    }

private:
    char m_folder[40] = "/tmp/camvane-stall-bench-XXXXXX";
    int m_argc = 1;
    char m_name[16] = "Camvane";
    char* m_argv[2] = {m_name, nullptr};
    std::unique_ptr<PrivateDisplay> m_display;
    std::unique_ptr<QApplication> m_app;

public:
    // After the application: the window goes first.
    camvane::test::SimControl sim;
    QString firmware;
    std::unique_ptr<ProgramWindow> program;
};

QWidget* MainWindow(Session& s) { return &s.program->Window(); }

enum class CloseBy { WindowManager, CloseButton };

// A user's close of the main window, by the window manager or by a click on
// the caption's close button that the X server makes as a mouse would; the
// line ends when the window has gone, or at once when the X server could not
// be reached. Returns whether the window went.
bool CloseLine(Session& s, const char* name, milliseconds limit, CloseBy by = CloseBy::WindowManager)
{
    QWidget& window = *MainWindow(s);
    bool sent = true;
    const Measured m = Measure(
        name,
        [&] {
            sent = by == CloseBy::CloseButton ? ClickThroughServer(s.program->Find<QWidget>("m_closeBtn"))
                                              : CloseByWindowManager(window);
        },
        [&] { return !sent || !window.isVisible(); }, limit, "window still open");
    if (!sent) {
        Say("  the X server could not be reached\n");
    }
    return m.ended && !window.isVisible();
}

// A user's click on Refresh; the line ends when the search has gone out, or at
// once when the click was refused. Returns whether the search went out.
bool RefreshLine(Session& s, const char* name, milliseconds limit)
{
    std::unique_ptr<SimWatch> search = WatchForSearch(s.sim);
    bool reached = true;
    const Measured m = Measure(
        name, [&] { reached = ClickAsUser(s.program->Find<QWidget>("m_serachBtn")); },
        [&] { return !reached || search->Seen(); }, limit, "no search sent");
    if (!reached) {
        Say("  the click on Refresh was refused: an overlay covers the window\n");
    }
    return m.ended && reached;
}

// The window manager's close of an overlay (a window of its own); says so when
// it stays up.
void CloseOverlay(QWidget* overlay, const char* what)
{
    if (overlay == nullptr || !overlay->isVisible()) {
        Say("  no %s is shown\n", what);
        return;
    }
    CloseByWindowManager(*overlay);
    if (!WaitUntil([&] { return !overlay->isVisible(); }, milliseconds(1000))) {
        Say("  the %s stays up after the window manager's close\n", what);
    }
}

QWidget* ShownOverlay()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->isVisible() && widget->objectName() == QLatin1String("SearchingDlg")) {
            return widget;
        }
    }
    return nullptr;
}

// --- Groups -------------------------------------------------------------------

// The camera calls of the setting page, and Refresh while the reboot watcher
// waits for a camera.
int CameraCalls(const Size& size)
{
    const int holdMs = size.holdMs;
    nlohmann::json other = Camera(kOtherSubnet, nlohmann::json::object());
    other["assign"] = {{"delay_ms", holdMs}}; // the key, then the reply: each held
    Session s(nlohmann::json::array({Camera(kRename, Held({"SetHostname"}, holdMs)),
                                     Camera(kNetwork, Held({"SetDNS", "SetNetworkDefaultGateway"}, holdMs)),
                                     Camera(kVideo, Held({"GetStreamUri"}, holdMs)),
                                     Camera(kWatched, Held({"GetCapabilities"}, holdMs)), other}));
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    int failures = 0;

    // Other-subnet readdress.
    program.ClickRow(QString::fromStdString(kOtherSubnet.mac));
    program.Type("m_ipaddressLineEdit", QStringLiteral("169.254.20.41"));
    program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.0.0"));
    program.Type("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.1"));
    program.Messages().Clear();
    failures += !Measure(
                     "other-subnet readdress", [&] { program.Click("m_applyBtn"); },
                     [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(); })
                     .ended;
    PrintMessages(program);

    // Device name.
    program.ClickRow(QString::fromStdString(kRename.mac));
    program.Click("m_btnSetDevice");
    program.Type("m_setDeviceNameLineEdit", QStringLiteral("bench-renamed"));
    program.Messages().Clear();
    failures += !Measure(
                     "SetHostname", [&] { program.Click("m_btnApply"); },
                     [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(); })
                     .ended;
    PrintMessages(program);

    // DNS, then the address change.
    program.ClickRow(QString::fromStdString(kNetwork.mac));
    program.Click("m_setNetworkBtn");
    program.Type("m_primaryDNSLineEdit", QStringLiteral("192.0.2.54"));
    program.Type("m_defaultGatewayLineEdit", QStringLiteral("192.0.2.2"));
    program.Messages().Clear();
    failures += !Measure(
                     "SetDNS + SetNetwork", [&] { program.Click("m_applyBtn"); },
                     [&] { return !program.Messages().Texts().isEmpty() && !OverlayUp(); })
                     .ended;
    PrintMessages(program);

    // The stream address, asked when the video tab takes the camera.
    program.ClickRow(QString::fromStdString(kVideo.mac));
    failures += !Measure(
                     "GetStreamUri (video tab)", [&] { program.Click("m_setVideoBtn"); },
                     [&] { return Count(s.sim, kVideo.ip, "GetStreamUri") > 0 && !OverlayUp(); })
                     .ended;
    program.Click("m_btnSetDevice");

    // Refresh while the reboot watcher waits for a camera's answer.
    IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
    IDevice* watched = manager->FindDevice(kWatched.mac);
    const int asked = Count(s.sim, kWatched.ip, "GetCapabilities");
    if (watched != nullptr) {
        QMetaObject::invokeMethod(&program.Window(), "OnResponseDevice", Q_ARG(IDevice*, watched));
    }
    WaitUntil([&] { return Count(s.sim, kWatched.ip, "GetCapabilities") > asked; }, milliseconds(20000));
    failures +=
        !Measure(
             "Refresh, watcher request in flight", [&] { program.Click("m_serachBtn"); }, [&] { return !OverlayUp(); })
             .ended;
    return failures == 0 ? 0 : 1;
}

// Refresh while the logins of many cameras are held: the connecting overlay
// closed by the window manager first, as a user gets it out of the way.
int HeldLogins(const Size& size)
{
    const std::vector<BenchCamera> cams = LoginCameras(size.cameras);
    nlohmann::json plain = nlohmann::json::array();
    nlohmann::json held = nlohmann::json::array();
    for (const BenchCamera& cam : cams) {
        plain.push_back(Camera(cam, nlohmann::json::object()));
        held.push_back(
            Camera(cam, Held({"GetCapabilities", "GetHostname", "SetHostname", "GetDeviceInformation"}, size.holdMs)));
    }
    // The saved account is not theirs: the first search's logins fail at once,
    // and the user's Connect logs in to every camera.
    Session s(plain, "not-the-password");
    if (!s.Ready()) {
        return 1;
    }
    s.sim.SetCameras(held);
    s.program->Type("m_userLineEdit", QString::fromLatin1(kUser));
    s.program->Type("m_pwdLineEdit", QString::fromLatin1(kPassword));
    s.program->Click("m_loginBtn");
    WaitUntil([&] { return RequestsOf(s.sim, "GetCapabilities") > 0; }, milliseconds(20000));
    Pause(milliseconds(size.holdMs / 2));
    CloseOverlay(ShownOverlay(), "connecting overlay");
    const int before = RequestsOf(s.sim, "GetCapabilities");
    const std::string name = "Refresh, " + std::to_string(size.cameras) + " held logins";
    RefreshLine(s, name.c_str(), milliseconds(60000 + 30LL * size.holdMs));
    Say("  logins started after the click: %d (of %d cameras, %d started before)\n",
        RequestsOf(s.sim, "GetCapabilities") - before, size.cameras, before);
    PrintMessages(*s.program);
    s.Abandon(nullptr);
}

enum class Batch { Network, Ntp, Video };
enum class Cut { Refresh, Close };

const char* BatchName(Batch batch)
{
    return batch == Batch::Network ? "network" : batch == Batch::Ntp ? "NTP" : "video standard";
}

// The batch's request each camera holds.
const char* HeldOp(Batch batch)
{
    return batch == Batch::Network ? "SetNetworkInterfaces"
           : batch == Batch::Ntp   ? "SetSystemDateAndTime"
                                   : "SetVideoFormat";
}

// Refresh or close while a batch runs on cameras that hold its requests; the
// batch prompt closed by the window manager first.
int CutBatch(const Size& size, Batch batch, Cut cut)
{
    const std::vector<BenchCamera> cams = BatchCameras();
    nlohmann::json list = nlohmann::json::array();
    for (const BenchCamera& cam : cams) {
        list.push_back(Camera(cam, Held({HeldOp(batch)}, size.holdMs)));
    }
    if (batch == Batch::Network) {
        nlohmann::json other = Camera(kOtherSubnet, nlohmann::json::object());
        other["assign"] = {{"delay_ms", size.holdMs}};
        list.push_back(other);
    }
    Session s(list);
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    program.Click("m_batchSetBtn");
    WaitUntil([&] { return program.Rows().size() == list.size(); }, milliseconds(20000));
    program.Click("m_selectCheckBox");
    if (batch == Batch::Network) {
        program.Click("m_batchSetNetworkBtn");
        program.Type("m_ipRangeStart", QStringLiteral("192.0.2.100"));
        program.Type("m_ipRangeEnd", QStringLiteral("192.0.2.119"));
        program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
        program.Type("m_gateWayLineEdit", QStringLiteral("192.0.2.254"));
        program.Click("m_applyBtn");
    } else if (batch == Batch::Ntp) {
        program.Click("m_batchSetNTPBtn");
        program.Click("m_chkNTPDHCP");
        program.Type("m_editNTPServer", QStringLiteral("192.0.2.123"));
        program.Click("m_btnSave");
    } else {
        program.Click("m_batchSetPNBtn");
        program.Click("m_radioNTSC");
        program.Click("m_btnSave");
    }
    // Once the first camera holds the batch's request.
    WaitUntil(
        [&] {
            return RequestsOf(s.sim, HeldOp(batch)) > 0 ||
                   (batch == Batch::Network && AssignDatagrams(s.sim, "GetPubKey") + AssignDatagrams(s.sim, "SET") > 0);
        },
        milliseconds(30000));
    program.Messages().Clear();
    CloseOverlay(ShownBatchPrompt(), "batch prompt");
    // The whole batch, one held camera after another, and a margin.
    const milliseconds rest(15000 + static_cast<long long>(size.holdMs) * (static_cast<int>(list.size()) + 2));
    const std::string name =
        std::string(cut == Cut::Refresh ? "Refresh" : "close") + " during the " + BatchName(batch) + " batch";
    const bool ended = cut == Cut::Refresh ? RefreshLine(s, name.c_str(), rest) : CloseLine(s, name.c_str(), rest);
    PrintPrompt();
    PrintMessages(program);
    // What the requests still held brought to the cameras.
    Pause(milliseconds(size.holdMs + 1000));
    if (batch == Batch::Ntp) {
        Say("  cameras that received the time zone: %d of %d, the NTP server: %d of %d\n",
            CamerasAsked(s.sim, cams, "SetSystemDateAndTime"), kBatchSize, CamerasAsked(s.sim, cams, "SetNTP"),
            kBatchSize);
    } else {
        Say("  cameras that received the setting: %d of %d\n", CamerasAsked(s.sim, cams, HeldOp(batch)), kBatchSize);
    }
    if (batch == Batch::Network) {
        Say("  other-subnet camera sent its new address: %s\n", AssignDatagrams(s.sim, "SET") > 0 ? "yes" : "no");
    }
    if (cut == Cut::Close && ended) {
        s.Destroy();
        return 0;
    }
    s.Abandon(cut == Cut::Close ? "process would not end: the window is still open" : nullptr);
}

// Close while the reboot watcher's request is in flight.
int WatcherClose(const Size& size)
{
    Session s(nlohmann::json::array({Camera(kWatched, Held({"GetCapabilities"}, size.holdMs))}));
    if (!s.Ready()) {
        return 1;
    }
    IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
    IDevice* watched = manager->FindDevice(kWatched.mac);
    const int asked = Count(s.sim, kWatched.ip, "GetCapabilities");
    if (watched != nullptr) {
        QMetaObject::invokeMethod(&s.program->Window(), "OnResponseDevice", Q_ARG(IDevice*, watched));
    }
    WaitUntil([&] { return Count(s.sim, kWatched.ip, "GetCapabilities") > asked; }, milliseconds(20000));
    const int before = Count(s.sim, kWatched.ip, "GetCapabilities");
    if (!CloseLine(s, "close, watcher request in flight", milliseconds(5000 + 3LL * size.holdMs))) {
        s.Abandon("process would not end: the window is still open");
    }
    Pause(milliseconds(size.holdMs + 500));
    Say("  watcher requests after the close: %d\n", Count(s.sim, kWatched.ip, "GetCapabilities") - before);
    s.Destroy();
    return 0;
}

// Close during a single camera's upgrade: in the camera's requested delay
// before the upload, or while the image is being sent (the camera holds its
// answer to the upload).
int UpgradeClose(const Size& size, bool duringTransfer, CloseBy by = CloseBy::WindowManager)
{
    nlohmann::json soap = nlohmann::json::object();
    if (duringTransfer) {
        soap["upload_delay"] = "PT0S";
        soap["scripts"] = {{"upload", {{"delay_ms", size.holdMs}}}};
    } else {
        soap["upload_delay"] = "PT" + std::to_string(UploadDelaySeconds(size.holdMs)) + "S";
    }
    Session s(nlohmann::json::array({Camera(kUpload, soap)}));
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    program.ClickRow(QString::fromStdString(kUpload.mac));
    program.Click("m_setUpgradeBtn");
    program.Type("m_lineEditFileName", s.firmware);
    program.Click("m_pushButtonUpgrade");
    if (duringTransfer) {
        WaitUntil([&] { return Count(s.sim, kUpload.ip, "upload") > 0; }, milliseconds(20000));
    } else {
        WaitUntil([&] { return Count(s.sim, kUpload.ip, "StartFirmwareUpgrade") > 0; }, milliseconds(20000));
        Pause(milliseconds(300));
    }
    const bool uploadedBefore = Count(s.sim, kUpload.ip, "upload") > 0;
    const char* name = duringTransfer               ? "close during upload (image being sent)"
                       : by == CloseBy::CloseButton ? "close button during upload (requested delay)"
                                                    : "close during upload (requested delay)";
    const bool closed = CloseLine(s, name, milliseconds(5000 + 3LL * size.holdMs), by);
    Pause(milliseconds(UploadDelaySeconds(size.holdMs) * 1000LL + 1000));
    const bool uploaded = Count(s.sim, kUpload.ip, "upload") > 0;
    if (duringTransfer) {
        const bool answered = !s.sim.Call("soap_state", {{"ip", kUpload.ip}})["state"]["upload"].is_null();
        Say("  image received by the camera: %s; the camera's answer given: %s\n", uploaded ? "yes" : "no",
            answered ? "yes" : "no");
    } else {
        Say("  firmware sent after the close: %s\n", uploaded && !uploadedBefore ? "yes" : "no");
    }
    if (!closed) {
        s.Abandon("process would not end: the window is still open");
    }
    s.Destroy();
    return 0;
}

struct Group {
    const char* name;
    std::function<int(const Size&)> run;
    // How long the process may take, from the hold.
    std::function<long long(const Size&)> limitMs;
};

std::vector<Group> Groups()
{
    const auto batchLimit = [](const Size& z) { return 90000LL + 20LL * z.holdMs; };
    return {
        {"calls", CameraCalls, [](const Size& z) { return 120000LL + 20LL * z.holdMs; }},
        {"logins", HeldLogins, [](const Size& z) { return 120000LL + 40LL * z.holdMs + 1000LL * z.cameras; }},
        {"refresh-network", [](const Size& z) { return CutBatch(z, Batch::Network, Cut::Refresh); }, batchLimit},
        {"close-network", [](const Size& z) { return CutBatch(z, Batch::Network, Cut::Close); }, batchLimit},
        {"refresh-ntp", [](const Size& z) { return CutBatch(z, Batch::Ntp, Cut::Refresh); }, batchLimit},
        {"close-ntp", [](const Size& z) { return CutBatch(z, Batch::Ntp, Cut::Close); }, batchLimit},
        {"refresh-video", [](const Size& z) { return CutBatch(z, Batch::Video, Cut::Refresh); }, batchLimit},
        {"close-video", [](const Size& z) { return CutBatch(z, Batch::Video, Cut::Close); }, batchLimit},
        {"close-watcher", WatcherClose, [](const Size& z) { return 60000LL + 8LL * z.holdMs; }},
        {"close-upload-delay", [](const Size& z) { return UpgradeClose(z, false); },
         [](const Size& z) { return 60000LL + 8LL * z.holdMs; }},
        {"close-button-upload-delay", [](const Size& z) { return UpgradeClose(z, false, CloseBy::CloseButton); },
         [](const Size& z) { return 60000LL + 8LL * z.holdMs; }},
        {"close-upload-transfer", [](const Size& z) { return UpgradeClose(z, true); },
         [](const Size& z) { return 60000LL + 8LL * z.holdMs; }},
    };
}

// Runs one group in a process of its own; kills it when it overstays.
bool RunGroupProcess(const Group& group, const Size& size)
{
    const std::string self = "/proc/self/exe";
    const std::string hold = std::to_string(size.holdMs);
    const std::string cameras = std::to_string(size.cameras);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self.c_str(), "tool_stall_bench", "--group", group.name, hold.c_str(), cameras.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    if (pid < 0) {
        return false;
    }
    const long long limit = group.limitMs(size);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    while (waitpid(pid, &status, WNOHANG) == 0) {
        if (clock.elapsed() > limit) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            Say("  (%s) process would not end: killed after %lld s\n", group.name, limit / 1000);
            return false;
        }
        usleep(50000);
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    const bool child = argc > 1 && std::strcmp(argv[1], "--group") == 0;
    const int first = child ? 3 : 1;
    Size size;
    if (argc > first) {
        size.holdMs = std::atoi(argv[first]);
    }
    if (argc > first + 1) {
        size.cameras = std::atoi(argv[first + 1]);
    }
    if (size.holdMs < 100 || size.holdMs > 60000 || size.cameras < 1 || size.cameras > 150 || (child && argc < 3)) {
        std::fprintf(stderr, "usage: %s [hold-ms 100..60000] [cameras 1..150]\n", argv[0]);
        return 2;
    }
    const std::vector<Group> groups = Groups();
    if (child) {
        for (const Group& group : groups) {
            if (std::strcmp(group.name, argv[2]) == 0) {
                return group.run(size);
            }
        }
        std::fprintf(stderr, "no group %s\n", argv[2]);
        return 2;
    }
    Say("each camera holds its answer %d ms; %d cameras hold their logins\n", size.holdMs, size.cameras);
    int failures = 0;
    for (const Group& group : groups) {
        failures += RunGroupProcess(group, size) ? 0 : 1;
    }
    return failures == 0 ? 0 : 1;
}
