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
// the result being shown or the search going out), the longest stall
// meanwhile, and below it what the cameras received. `cameras` (default 60)
// is the number of cameras whose logins are held.
//
// Each group of lines runs in a process of its own. A close is the last thing
// its process does, and its process then goes on as main() does: the event
// loop until the application quits, the window destroyed, the application
// gone, the process's exit. The close's line is written by the parent: the
// wall from the close to the child's exit, the GUI thread's longest stall in
// that time, and what the cameras received after the close. A close whose
// process does not end within its bound is said so and the process killed;
// a group that does not reach its close within its time likewise. The
// window manager's close of an overlay or a prompt that covers no work any
// more is not a close of the program: its line says "window stayed" when the
// window is still shown 2 s later, else "program ended" with the times.
// Runs inside the network sandbox: bench/tool/run_stall_bench.sh.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QEvent>
#include <QTimer>

#include <signal.h>
#include <sys/mman.h>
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
#include <ctime>
#include <functional>
#include <map>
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
#include "RebootThread.h"
#include "TipDlg.h"
#include "UpgradeWaittingForm.h"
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

long long MonotonicNs()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now.tv_sec * 1000000000LL + now.tv_nsec;
}

// What a group's process tells its parent about its close, in memory both
// share: the parent reads it while the child runs, after it ended, or after
// it had to be killed. Times are CLOCK_MONOTONIC nanoseconds, 0 for not yet.
struct CloseRecord {
    std::atomic<long long> closeNs;    // the close was sent
    std::atomic<long long> lastTickNs; // the GUI thread's last tick
    std::atomic<long long> longestMs;  // the longest gap between ticks so far
    std::atomic<long long> windowGoneNs;
    std::atomic<long long> loopEndNs; // the event loop returned
    std::atomic<long long> mainEndNs; // window and application destroyed: main() returns
    std::atomic<int> unsent;          // the X server could not be reached
    std::atomic<int> requestsBefore;  // the simulator's logs at the close
    std::atomic<int> datagramsBefore;
    // For the close of an overlay or a prompt over a window with no work in
    // flight: whether the program is to be judged as staying, when it was seen
    // to stay, and whether the overlay was still up then.
    std::atomic<int> judgesStay;
    std::atomic<long long> stayedNs;
    std::atomic<int> coverUp;
    char name[96];
    char folder[40]; // the child's scratch folder, removed by the parent should the child be killed
};
static_assert(std::atomic<long long>::is_always_lock_free, "shared between processes");

// The child's record (from the fd its parent passed), or null.
CloseRecord* g_record = nullptr;

CloseRecord* MapRecord(int fd)
{
    void* at = mmap(nullptr, sizeof(CloseRecord), PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    return at == MAP_FAILED ? nullptr : static_cast<CloseRecord*>(at);
}

// The longest gap between two ticks of a 2 ms timer on the GUI thread; each
// tick also goes to `record`, so that a stall still going on when the process
// is killed can be measured by the parent.
class StallMeter {
public:
    explicit StallMeter(CloseRecord* record = nullptr)
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout, [this, record] {
            const qint64 now = m_clock.elapsed();
            m_longest = std::max(m_longest, now - m_last - kTickMs);
            m_last = now;
            if (record != nullptr) {
                record->longestMs.store(m_longest);
                record->lastTickNs.store(MonotonicNs());
            }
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

    static constexpr int kTickMs = 2;

private:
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
    // `adjust` changes the bench's timings for one group.
    explicit Session(const nlohmann::json& cameras, const char* savedPassword = kPassword,
                     const std::function<void(ToolTimings&)>& adjust = {})
    {
        if (mkdtemp(m_folder) == nullptr || chdir(m_folder) != 0 || mkdir("arv", 0700) != 0) {
            return;
        }
        if (g_record != nullptr) {
            std::snprintf(g_record->folder, sizeof g_record->folder, "%s", m_folder);
        }
        sim.Call("reset");
        sim.SetCameras(cameras);
        m_display = std::make_unique<PrivateDisplay>(1600, 1000);
        if (!m_display->Ready()) {
            std::fprintf(stderr, "Xvfb did not start\n");
            return;
        }
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        m_app = MakeApplicationWithoutOpenGL(m_argc, m_argv);
        InitToolResources();
        ToolTimings timings;
        timings.messageBoxClose = milliseconds(200);
        timings.rebootWakePause = milliseconds(200);
        timings.batchPromptLinger = milliseconds(1000);
        timings.batchNetworkGap = milliseconds(50);
        timings.batchNetworkDeferredWait = milliseconds(500);
        timings.batchNetworkSecondPassGap = milliseconds(30);
        if (adjust) {
            adjust(timings);
        }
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

    // What main() does once its event loop has returned: the window
    // destroyed, then the application; then the process exits. The X server
    // goes with the process.
    [[noreturn]] void EndAsMain()
    {
        program.reset();
        m_app.reset();
        g_record->mainEndNs.store(MonotonicNs());
        std::system((std::string("rm -rf ") + m_folder).c_str());
        std::fflush(stdout);
        std::exit(0);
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
// the caption's close button that the X server makes as a mouse would. False
// when the X server could not be reached.
std::function<bool()> UserClose(Session& s, CloseBy by = CloseBy::WindowManager)
{
    return [&s, by] {
        return by == CloseBy::CloseButton ? ClickThroughServer(s.program->Find<QWidget>("m_closeBtn"))
                                          : CloseByWindowManager(*MainWindow(s));
    };
}

// The window manager's close (Alt+F4) of a window that covers no work any
// more; the program is to stay.
std::function<bool()> CoverClose(const std::function<QWidget*()>& cover)
{
    return [cover] {
        QWidget* shown = cover();
        return shown != nullptr && CloseByWindowManager(*shown);
    };
}

// Notes in the record when the window hides.
class HideWatch : public QObject {
public:
    explicit HideWatch(std::atomic<long long>& at) : m_at(at) {}

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide && m_at.load() == 0) {
            m_at.store(MonotonicNs());
        }
        return false;
    }

private:
    std::atomic<long long>& m_at;
};

// How long after the close of an overlay with no work under it the program
// is judged: its window still shown then is a window that stayed.
constexpr milliseconds kStayJudged(2000);

// The line's close, sent from the event loop once `ready` holds, and then what
// main() does until the process's end; the parent times it and prints the
// line (CloseRecord). With `cover` (the overlay or prompt the close went to)
// the program is expected to stay: a window still shown kStayJudged after the
// close ends the process there.
[[noreturn]] void EndByClose(
    Session& s, const std::string& name, const std::function<bool()>& close,
    const std::function<bool()>& ready = [] { return true; }, const std::function<QWidget*()>& cover = {})
{
    CloseRecord& record = *g_record;
    std::snprintf(record.name, sizeof record.name, "%s", name.c_str());
    record.judgesStay.store(cover ? 1 : 0);
    record.requestsBefore.store(static_cast<int>(s.sim.Call("soap_log")["requests"].size()));
    record.datagramsBefore.store(static_cast<int>(s.sim.Call("assign_log")["datagrams"].size()));
    HideWatch hidden(record.windowGoneNs);
    MainWindow(s)->installEventFilter(&hidden);
    auto meter = std::make_unique<StallMeter>(&record);
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (ready()) {
            poll.stop();
            record.closeNs.store(MonotonicNs());
            meter->Start();
            record.unsent.store(close() ? 0 : 1);
            if (cover) {
                QTimer::singleShot(kStayJudged, [&] {
                    if (MainWindow(s)->isVisible()) {
                        QWidget* up = cover();
                        record.coverUp.store(up != nullptr && up->isVisible() ? 1 : 0);
                        record.stayedNs.store(MonotonicNs());
                        s.Abandon(nullptr);
                    }
                });
            }
        }
    });
    poll.start();
    QApplication::exec();
    record.loopEndNs.store(MonotonicNs());
    meter.reset();
    MainWindow(s)->removeEventFilter(&hidden);
    s.EndAsMain();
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

// The reboot watcher of `watched` started as the program starts it, and its
// first request in flight; returns when the camera has it.
void StartWatcher(Session& s, const BenchCamera& watched)
{
    IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
    IDevice* device = manager->FindDevice(watched.mac);
    const int asked = Count(s.sim, watched.ip, "GetCapabilities");
    if (device != nullptr) {
        QMetaObject::invokeMethod(&s.program->Window(), "OnResponseDevice", Q_ARG(IDevice*, device));
    }
    WaitUntil([&] { return Count(s.sim, watched.ip, "GetCapabilities") > asked; }, milliseconds(20000));
}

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
    StartWatcher(s, kWatched);
    failures +=
        !Measure(
             "Refresh, watcher request in flight", [&] { program.Click("m_serachBtn"); }, [&] { return !OverlayUp(); })
             .ended;
    return failures == 0 ? 0 : 1;
}

// The cameras whose logins are held, and a session whose first logins fail at
// once (the saved account is not theirs); the user's Connect then logs in to
// every camera and the line starts halfway through the first held request.
std::vector<BenchCamera> StartHeldLogins(std::unique_ptr<Session>& s, const Size& size)
{
    const std::vector<BenchCamera> cams = LoginCameras(size.cameras);
    nlohmann::json plain = nlohmann::json::array();
    nlohmann::json held = nlohmann::json::array();
    for (const BenchCamera& cam : cams) {
        plain.push_back(Camera(cam, nlohmann::json::object()));
        held.push_back(
            Camera(cam, Held({"GetCapabilities", "GetHostname", "SetHostname", "GetDeviceInformation"}, size.holdMs)));
    }
    s = std::make_unique<Session>(plain, "not-the-password");
    if (!s->Ready()) {
        return {};
    }
    s->sim.SetCameras(held);
    s->program->Type("m_userLineEdit", QString::fromLatin1(kUser));
    s->program->Type("m_pwdLineEdit", QString::fromLatin1(kPassword));
    s->program->Click("m_loginBtn");
    WaitUntil([&] { return RequestsOf(s->sim, "GetCapabilities") > 0; }, milliseconds(20000));
    Pause(milliseconds(size.holdMs / 2));
    return cams;
}

// Refresh while the logins of many cameras are held: the connecting overlay
// closed by the window manager first, as a user gets it out of the way.
int HeldLogins(const Size& size)
{
    std::unique_ptr<Session> s;
    const std::vector<BenchCamera> cams = StartHeldLogins(s, size);
    if (cams.empty()) {
        return 1;
    }
    CloseOverlay(ShownOverlay(), "connecting overlay");
    const int before = RequestsOf(s->sim, "GetCapabilities");
    const std::string name = "Refresh, " + std::to_string(size.cameras) + " held logins";
    RefreshLine(*s, name.c_str(), milliseconds(60000 + 30LL * size.holdMs));
    Say("  logins started after the click: %d (of %d cameras, %d started before)\n",
        RequestsOf(s->sim, "GetCapabilities") - before, size.cameras, before);
    PrintMessages(*s->program);
    s->Abandon(nullptr);
}

// Close while the logins of many cameras are held, behind the connecting overlay.
int CloseHeldLogins(const Size& size)
{
    std::unique_ptr<Session> s;
    if (StartHeldLogins(s, size).empty()) {
        return 1;
    }
    EndByClose(*s, "close, " + std::to_string(size.cameras) + " held logins", UserClose(*s));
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

// The batch cameras, each holding the batch's request `holdMs` (none: 0),
// and for the network batch a camera of another subnet.
nlohmann::json BatchList(Batch batch, int holdMs)
{
    nlohmann::json list = nlohmann::json::array();
    for (const BenchCamera& cam : BatchCameras()) {
        list.push_back(Camera(cam, holdMs > 0 ? Held({HeldOp(batch)}, holdMs) : nlohmann::json::object()));
    }
    if (batch == Batch::Network) {
        nlohmann::json other = Camera(kOtherSubnet, nlohmann::json::object());
        other["assign"] = {{"delay_ms", holdMs}};
        list.push_back(other);
    }
    return list;
}

// Every camera of the batch page chosen and the batch's tab filled in as a
// user does; Apply or Save pressed unless `press` is false.
void FillBatch(ProgramWindow& program, Batch batch, size_t rows, bool press = true)
{
    program.Click("m_batchSetBtn");
    WaitUntil([&] { return program.Rows().size() == rows; }, milliseconds(20000));
    program.Click("m_selectCheckBox");
    if (batch == Batch::Network) {
        program.Click("m_batchSetNetworkBtn");
        program.Type("m_ipRangeStart", QStringLiteral("192.0.2.100"));
        program.Type("m_ipRangeEnd", QStringLiteral("192.0.2.119"));
        program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.255.0"));
        program.Type("m_gateWayLineEdit", QStringLiteral("192.0.2.254"));
    } else if (batch == Batch::Ntp) {
        program.Click("m_batchSetNTPBtn");
        program.Click("m_chkNTPDHCP");
        program.Type("m_editNTPServer", QStringLiteral("192.0.2.123"));
    } else {
        program.Click("m_batchSetPNBtn");
        program.Click("m_radioNTSC");
    }
    if (press) {
        program.Click(batch == Batch::Network ? "m_applyBtn" : "m_btnSave");
    }
}

// What the batch brought to its cameras, for the line of a close or Refresh.
void SayBatchReceived(camvane::test::SimControl& sim, Batch batch)
{
    const std::vector<BenchCamera> cams = BatchCameras();
    if (batch == Batch::Ntp) {
        Say("  cameras that received the time zone: %d of %d, the NTP server: %d of %d\n",
            CamerasAsked(sim, cams, "SetSystemDateAndTime"), kBatchSize, CamerasAsked(sim, cams, "SetNTP"), kBatchSize);
    } else {
        Say("  cameras that received the setting: %d of %d\n", CamerasAsked(sim, cams, HeldOp(batch)), kBatchSize);
    }
    if (batch == Batch::Network) {
        Say("  other-subnet camera sent its new address: %s\n", AssignDatagrams(sim, "SET") > 0 ? "yes" : "no");
    }
}

// Refresh or close while a batch runs on cameras that hold its requests. For
// Refresh the batch prompt is closed by the window manager first; a close goes
// to the main window behind it.
int CutBatch(const Size& size, Batch batch, Cut cut)
{
    const nlohmann::json list = BatchList(batch, size.holdMs);
    Session s(list);
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    FillBatch(program, batch, list.size());
    // Once the first camera holds the batch's request.
    WaitUntil(
        [&] {
            return RequestsOf(s.sim, HeldOp(batch)) > 0 ||
                   (batch == Batch::Network && AssignDatagrams(s.sim, "GetPubKey") + AssignDatagrams(s.sim, "SET") > 0);
        },
        milliseconds(30000));
    program.Messages().Clear();
    const std::string name =
        std::string(cut == Cut::Refresh ? "Refresh" : "close") + " during the " + BatchName(batch) + " batch";
    if (cut == Cut::Close) {
        EndByClose(s, name, UserClose(s));
    }
    CloseOverlay(ShownBatchPrompt(), "batch prompt");
    // The whole batch, one held camera after another, and a margin.
    const milliseconds rest(15000 + static_cast<long long>(size.holdMs) * (static_cast<int>(list.size()) + 2));
    RefreshLine(s, name.c_str(), rest);
    PrintPrompt();
    PrintMessages(program);
    // What the requests still held brought to the cameras.
    Pause(milliseconds(size.holdMs + 1000));
    SayBatchReceived(s.sim, batch);
    s.Abandon(nullptr);
}

// Close while the prompt of a batch that succeeded lingers (the program's own
// linger time), on cameras that answer at once: the main window's close, or
// with `prompt` the window manager's close of the prompt (the program is to stay).
int LingerClose(const Size&, Batch batch, bool prompt = false)
{
    const nlohmann::json list = BatchList(batch, 0);
    Session s(list, kPassword, [](ToolTimings& t) { t.batchPromptLinger = ToolTimings().batchPromptLinger; });
    if (!s.Ready()) {
        return 1;
    }
    FillBatch(*s.program, batch, list.size());
    const auto lingering = [] {
        const BatchPromptDlg* prompt = ShownBatchPrompt();
        return prompt != nullptr && !prompt->IsRunning();
    };
    if (!WaitUntil(lingering, milliseconds(60000))) {
        Say("  (%s) the batch prompt did not show its end\n", BatchName(batch));
        return 1;
    }
    PrintPrompt();
    if (prompt) {
        const auto shown = []() -> QWidget* { return ShownBatchPrompt(); };
        EndByClose(
            s, std::string("Alt+F4 on the ") + BatchName(batch) + " prompt after its batch", CoverClose(shown),
            [] { return true; }, shown);
    }
    EndByClose(s, std::string("close, ") + BatchName(batch) + " prompt lingering", UserClose(s));
}

// Close while the reboot watcher's request is in flight.
int WatcherClose(const Size& size)
{
    Session s(nlohmann::json::array({Camera(kWatched, Held({"GetCapabilities"}, size.holdMs))}));
    if (!s.Ready()) {
        return 1;
    }
    StartWatcher(s, kWatched);
    EndByClose(s, "close, watcher request in flight", UserClose(s));
}

// Refresh while the reboot watcher's request is in flight, then a close sent
// the moment that request has ended (the watcher says so), before the
// watcher's run is over.
int WatcherRefreshClose(const Size& size)
{
    Session s(nlohmann::json::array({Camera(kWatched, Held({"GetCapabilities"}, size.holdMs))}));
    if (!s.Ready()) {
        return 1;
    }
    StartWatcher(s, kWatched);
    if (!ClickAsUser(s.program->Find<QWidget>("m_serachBtn"))) {
        Say("  the click on Refresh was refused\n");
    }
    EndByClose(s, "Refresh, close as the watcher's request ends", UserClose(s),
               [] { return !g_rebootThread.InRequest(); });
}

// Close during a single camera's upgrade: in the camera's requested delay
// before the upload, while the image is being sent (the camera holds its
// answer to the upload), or while the camera has stopped reading the image:
// one far larger than the socket buffers hold, never read; one that sits
// whole in them, never read; one read to its last 2 MB, which sit in them.
enum class Upload { Delay, Transfer, Stalled, SmallUnread, StopsNearEnd };

constexpr int kStalledImageBytes = 32 << 20;
constexpr int kSmallImageBytes = 512 << 10;
constexpr int kNearEndImageBytes = 24 << 20;
constexpr int kNearEndUnreadBytes = 2 << 20;

// What the camera reads of an image before it stalls, by phase.
nlohmann::json StallScript(Upload phase)
{
    nlohmann::json stall = {{"stall", true}};
    if (phase == Upload::StopsNearEnd) {
        stall["after_bytes"] = kNearEndImageBytes - kNearEndUnreadBytes;
        // Room for the last 2 MB whatever a busy machine's tuning made of its buffer.
        stall["rcvbuf"] = 2 * kNearEndUnreadBytes;
    }
    return stall;
}

bool Stalls(Upload phase)
{
    return phase == Upload::Stalled || phase == Upload::SmallUnread || phase == Upload::StopsNearEnd;
}

// The single upgrade tab's overlay when it is shown.
UpgradeWaittingForm* ShownUpgradeOverlay()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* overlay = qobject_cast<UpgradeWaittingForm*>(widget); overlay != nullptr && overlay->isVisible()) {
            return overlay;
        }
    }
    return nullptr;
}

// The upgrade of kUpload with `image` bytes started from its tab as a user starts it.
void StartUpgrade(Session& s, int image)
{
    if (image > 0) {
        WriteFirmwareImage(s.firmware, image, 7);
    }
    ProgramWindow& program = *s.program;
    program.ClickRow(QString::fromStdString(kUpload.mac));
    program.Click("m_setUpgradeBtn");
    program.Type("m_lineEditFileName", s.firmware);
    program.Click("m_pushButtonUpgrade");
}

int UpgradeClose(const Size& size, Upload phase, CloseBy by = CloseBy::WindowManager)
{
    nlohmann::json soap = nlohmann::json::object();
    if (phase == Upload::Transfer) {
        soap["upload_delay"] = "PT0S";
        soap["scripts"] = {{"upload", {{"delay_ms", size.holdMs}}}};
    } else if (Stalls(phase)) {
        soap["upload_delay"] = "PT0S";
        soap["scripts"] = {{"upload", StallScript(phase)}};
    } else {
        soap["upload_delay"] = "PT" + std::to_string(UploadDelaySeconds(size.holdMs)) + "S";
    }
    Session s(nlohmann::json::array({Camera(kUpload, soap)}));
    if (!s.Ready()) {
        return 1;
    }
    StartUpgrade(s, phase == Upload::Stalled        ? kStalledImageBytes
                    : phase == Upload::SmallUnread  ? kSmallImageBytes
                    : phase == Upload::StopsNearEnd ? kNearEndImageBytes
                                                    : 0);
    const char* name = nullptr;
    if (phase == Upload::Transfer) {
        WaitUntil([&] { return Count(s.sim, kUpload.ip, "upload") > 0; }, milliseconds(20000));
        name = "close during upload (image being sent)";
    } else if (Stalls(phase)) {
        WaitUntil([&] { return Count(s.sim, kUpload.ip, "upload_stalled") > 0; }, milliseconds(20000));
        Pause(milliseconds(1000)); // the socket buffers fill: no byte moves any more
        name = phase == Upload::Stalled       ? "close during a stalled upload"
               : phase == Upload::SmallUnread ? "close, 512 KB upload never read"
                                              : "close, 24 MB upload unread in its last 2 MB";
    } else {
        WaitUntil([&] { return Count(s.sim, kUpload.ip, "StartFirmwareUpgrade") > 0; }, milliseconds(20000));
        Pause(milliseconds(300));
        name = by == CloseBy::CloseButton ? "close button during upload (requested delay)"
                                          : "close during upload (requested delay)";
    }
    EndByClose(s, name, UserClose(s, by));
}

// Alt+F4 on the overlay of a single upgrade that has ended: its verdict and
// OK shown, nothing in flight.
int UpgradeDoneClose(const Size&)
{
    nlohmann::json soap = {{"upload_delay", "PT0S"}};
    Session s(nlohmann::json::array({Camera(kUpload, soap)}), kPassword,
              [](ToolTimings& t) { t.upgradeInstallWait = milliseconds(300); });
    if (!s.Ready()) {
        return 1;
    }
    StartUpgrade(s, 0);
    const auto done = [] {
        const UpgradeWaittingForm* overlay = ShownUpgradeOverlay();
        return overlay != nullptr && !overlay->IsRunning();
    };
    if (!WaitUntil(done, milliseconds(60000))) {
        Say("  the upgrade overlay did not show its end\n");
        return 1;
    }
    Say("  overlay: %s\n", ShownUpgradeOverlay()->Text().toUtf8().constData());
    EndByClose(
        s, "Alt+F4 on a finished upgrade overlay", CoverClose(ShownUpgradeOverlay), [] { return true; },
        ShownUpgradeOverlay);
}

void SayUploadReceived(camvane::test::SimControl& sim)
{
    const nlohmann::json log = sim.Call("soap_log", {{"ip", kUpload.ip}});
    for (const auto& request : log["requests"]) {
        if (request["op"] == "upload_stalled") {
            Say("  the camera stopped reading the image after %lld KB\n", request.value("read", 0LL) / 1024);
        }
    }
    const bool answered = !sim.Call("soap_state", {{"ip", kUpload.ip}})["state"]["upload"].is_null();
    Say("  image received whole by the camera: %s; the camera's answer given: %s\n",
        Count(sim, kUpload.ip, "upload") > 0 ? "yes" : "no", answered ? "yes" : "no");
}

bool TipShown()
{
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (qobject_cast<TipDlg*>(widget) != nullptr && widget->isVisible()) {
            return true;
        }
    }
    return false;
}

// Close while the tip of the batch network tab is up (Apply without a start
// address); the tip stays up long enough for the close to reach it.
int TipClose(const Size&)
{
    const nlohmann::json list = BatchList(Batch::Network, 0);
    Session s(list, kPassword, [](ToolTimings& t) { t.messageBoxClose = milliseconds(2000); });
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    FillBatch(program, Batch::Network, list.size(), false);
    program.Type("m_ipRangeStart", QString());
    // The tip runs a modal loop of its own: Apply is pressed from the event loop.
    QTimer::singleShot(0, [&program] { program.Click("m_applyBtn"); });
    EndByClose(s, "close under the tip", UserClose(s), TipShown);
}

constexpr int kWatchedCameras = 20;

// Close 1.3 s into the tip of a rename's result while the reboot watcher has
// cameras in its queue that do not answer yet (each request fails at once and
// the camera goes back in the queue).
int RenameTipWatcherClose(const Size&, CloseBy by)
{
    std::vector<BenchCamera> watched;
    nlohmann::json plain = nlohmann::json::array({Camera(kRename, nlohmann::json::object())});
    nlohmann::json failing = plain;
    for (int i = 0; i < kWatchedCameras; ++i) {
        watched.push_back(LocalCamera(60 + i));
        plain.push_back(Camera(watched.back(), nlohmann::json::object()));
        failing.push_back(Camera(watched.back(), {{"scripts", {{"GetCapabilities", {{"status", 503}}}}}}));
    }
    // The program's own tip time.
    Session s(plain, kPassword, [](ToolTimings& t) { t.messageBoxClose = ToolTimings().messageBoxClose; });
    if (!s.Ready()) {
        return 1;
    }
    s.sim.SetCameras(failing);
    const int asked = RequestsOf(s.sim, "GetCapabilities");
    IDeviceManager* manager = OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetDeviceManager();
    for (const BenchCamera& cam : watched) {
        if (IDevice* device = manager->FindDevice(cam.mac)) {
            QMetaObject::invokeMethod(&s.program->Window(), "OnResponseDevice", Q_ARG(IDevice*, device));
        }
    }
    WaitUntil([&] { return RequestsOf(s.sim, "GetCapabilities") > asked; }, milliseconds(20000));
    ProgramWindow& program = *s.program;
    // A page holds 20 rows: the renamed camera may be on the second.
    const QString renamed = QString::fromStdString(kRename.mac);
    if (program.RowOf(renamed).row < 0) {
        program.Click("m_setNextBtn");
        WaitUntil([&] { return program.RowOf(renamed).row >= 0; }, milliseconds(5000));
    }
    program.ClickRow(renamed);
    program.Click("m_btnSetDevice");
    program.Type("m_setDeviceNameLineEdit", QStringLiteral("bench-renamed"));
    QTimer::singleShot(0, [&program] { program.Click("m_btnApply"); });
    long long tipSeenNs = 0;
    const auto intoTip = [&tipSeenNs, &program] {
        if (!TipShown()) {
            return false;
        }
        tipSeenNs = tipSeenNs != 0 ? tipSeenNs : MonotonicNs();
        if (MonotonicNs() - tipSeenNs < 1300000000LL) {
            return false;
        }
        PrintMessages(program); // the tip's text
        return true;
    };
    EndByClose(s,
               std::string(by == CloseBy::CloseButton ? "close button" : "close") + ", rename tip, " +
                   std::to_string(kWatchedCameras) + " cameras watched",
               UserClose(s, by), intoTip);
}

// Close during a readdress's wait for the camera's key: a camera of another
// subnet that wants encryption and never answers GetPubKey.
int KeyWaitClose(const Size&)
{
    nlohmann::json other = Camera(kOtherSubnet, nlohmann::json::object());
    other["assign"] = {{"pubkey", true}, {"key", "none"}};
    Session s(nlohmann::json::array({other}));
    if (!s.Ready()) {
        return 1;
    }
    ProgramWindow& program = *s.program;
    program.ClickRow(QString::fromStdString(kOtherSubnet.mac));
    program.Type("m_ipaddressLineEdit", QStringLiteral("169.254.20.41"));
    program.Type("m_subNetMaskLineEdit", QStringLiteral("255.255.0.0"));
    program.Type("m_defaultGatewayLineEdit", QStringLiteral("169.254.0.1"));
    program.Click("m_applyBtn");
    if (!WaitUntil([&] { return AssignDatagrams(s.sim, "GetPubKey") > 0; }, milliseconds(20000))) {
        Say("  no key request reached the camera\n");
        return 1;
    }
    Pause(milliseconds(1000));
    EndByClose(s, "close during a readdress's key wait", UserClose(s));
}

// --- The parent ---------------------------------------------------------------

// A requests' list of counts by name, with the cameras they came to.
void SayReceivedAfterClose(camvane::test::SimControl& sim, const CloseRecord& record)
{
    const nlohmann::json requests = sim.Call("soap_log")["requests"];
    std::map<std::string, std::pair<int, std::set<std::string>>> byOp;
    double lastSeconds = 0;
    for (size_t i = static_cast<size_t>(record.requestsBefore.load()); i < requests.size(); ++i) {
        const nlohmann::json& request = requests[i];
        // Read by the camera before the close, logged after the count was taken.
        const double readMs = request.value("time", 0.0) * 1000.0;
        if (readMs > 0 && readMs < static_cast<double>(record.closeNs.load()) / 1e6) {
            continue;
        }
        const std::string op =
            request["op"].is_string() ? request["op"].get<std::string>() : request.value("path", std::string("?"));
        auto& entry = byOp[op];
        ++entry.first;
        entry.second.insert(request.value("ip", std::string()));
        lastSeconds = std::max(lastSeconds, readMs / 1000.0);
    }
    const nlohmann::json datagrams = sim.Call("assign_log")["datagrams"];
    for (size_t i = static_cast<size_t>(record.datagramsBefore.load()); i < datagrams.size(); ++i) {
        ++byOp["datagram " + datagrams[i].value("kind", std::string("?"))].first;
    }
    if (byOp.empty()) {
        Say("  cameras received after the close: nothing\n");
        return;
    }
    std::string list;
    for (const auto& [op, entry] : byOp) {
        list += (list.empty() ? "" : ", ") + op + " " + std::to_string(entry.first);
        if (!entry.second.empty()) {
            list += " (" + std::to_string(entry.second.size()) + " camera" + (entry.second.size() == 1 ? ")" : "s)");
        }
    }
    Say("  cameras received after the close: %s\n", list.c_str());
    if (lastSeconds > 0) {
        Say("  the last request %lld ms after the close\n",
            static_cast<long long>(lastSeconds * 1000.0 - static_cast<double>(record.closeNs.load()) / 1e6));
    }
}

std::string MsAfter(long long fromNs, long long atNs)
{
    return atNs == 0 ? std::string("never") : std::to_string((atNs - fromNs) / 1000000) + " ms";
}

// The close's line from its record: the wall from the close to the process's
// end (or to its kill), the longest stall, where the time went.
void SayClose(const CloseRecord& record, long long endNs, bool killed, int status)
{
    const long long close = record.closeNs.load();
    const long long loopEnd = record.loopEndNs.load();
    // A stall still going on when the loop ended or the process went counts too.
    const long long lastTick = std::max(record.lastTickNs.load(), close);
    const long long stallEnd = loopEnd != 0 ? loopEnd : endNs;
    const long long stall = std::max(record.longestMs.load(), (stallEnd - lastTick) / 1000000 - StallMeter::kTickMs);
    if (record.stayedNs.load() != 0) {
        Say("%-48s window stayed   longest GUI stall %lld ms\n", record.name, stall);
        if (record.unsent.load() != 0) {
            Say("  the X server could not be reached\n");
        }
        Say("  %lld ms after the close: window shown, the overlay %s\n", static_cast<long long>(kStayJudged.count()),
            record.coverUp.load() != 0 ? "still up" : "dismissed");
        return;
    }
    Say("%-48s wall %6lld ms   longest GUI stall %lld ms\n", record.name, (endNs - close) / 1000000, stall);
    if (record.judgesStay.load() != 0) {
        Say("  program ended\n");
    }
    if (killed) {
        Say("  did not end: killed %lld s after the close\n", (endNs - close) / 1000000000);
    } else if (WIFSIGNALED(status)) {
        Say("  the process ended by signal %d\n", WTERMSIG(status));
    } else if (WIFEXITED(status) && WEXITSTATUS(status) != 0) {
        Say("  the process exited with %d\n", WEXITSTATUS(status));
    }
    if (record.unsent.load() != 0) {
        Say("  the X server could not be reached\n");
    }
    Say("  window gone: %s, event loop returned: %s, main() returned: %s\n",
        MsAfter(close, record.windowGoneNs.load()).c_str(), MsAfter(close, loopEnd).c_str(),
        MsAfter(close, record.mainEndNs.load()).c_str());
}

struct Group {
    const char* name;
    std::function<int(const Size&)> run;
    // How long the process may take to reach its close, from the hold.
    std::function<long long(const Size&)> limitMs;
    // For a group that ends by a close: what more the cameras received, said
    // by the parent after the process's end.
    std::function<void(camvane::test::SimControl&)> after = {};
    // How long the process may take from its close to its end.
    std::function<long long(const Size&)> closeBoundMs = [](const Size& z) {
        return std::max(10000LL, 24LL * z.holdMs);
    };
};

std::vector<Group> Groups()
{
    const auto batchLimit = [](const Size& z) { return 90000LL + 20LL * z.holdMs; };
    const auto oneLimit = [](const Size& z) { return 60000LL + 8LL * z.holdMs; };
    const auto batchAfter = [](Batch batch) {
        return [batch](camvane::test::SimControl& sim) { SayBatchReceived(sim, batch); };
    };
    const auto cut = [](Batch batch, Cut how) {
        return [batch, how](const Size& z) { return CutBatch(z, batch, how); };
    };
    const auto linger = [](Batch batch) { return [batch](const Size& z) { return LingerClose(z, batch); }; };
    // A transfer that moves no byte may hold the close for its own limit.
    const auto stalledBound = [](const Size& z) { return std::max(45000LL, 24LL * z.holdMs); };
    const auto loginsLimit = [](const Size& z) { return 120000LL + 40LL * z.holdMs + 1000LL * z.cameras; };
    return {
        {"calls", CameraCalls, [](const Size& z) { return 120000LL + 20LL * z.holdMs; }},
        {"logins", HeldLogins, loginsLimit},
        {"close-logins", CloseHeldLogins, loginsLimit},
        {"refresh-network", cut(Batch::Network, Cut::Refresh), batchLimit},
        {"close-network", cut(Batch::Network, Cut::Close), batchLimit, batchAfter(Batch::Network)},
        {"refresh-ntp", cut(Batch::Ntp, Cut::Refresh), batchLimit},
        {"close-ntp", cut(Batch::Ntp, Cut::Close), batchLimit, batchAfter(Batch::Ntp)},
        {"close-ntp-linger", linger(Batch::Ntp), batchLimit, batchAfter(Batch::Ntp)},
        {"refresh-video", cut(Batch::Video, Cut::Refresh), batchLimit},
        {"close-video", cut(Batch::Video, Cut::Close), batchLimit, batchAfter(Batch::Video)},
        {"close-video-linger", linger(Batch::Video), batchLimit, batchAfter(Batch::Video)},
        {"close-tip", TipClose, batchLimit},
        {"close-watcher", WatcherClose, oneLimit},
        {"refresh-close-watcher", WatcherRefreshClose, oneLimit},
        {"close-upload-delay", [](const Size& z) { return UpgradeClose(z, Upload::Delay); }, oneLimit},
        {"close-button-upload-delay",
         [](const Size& z) { return UpgradeClose(z, Upload::Delay, CloseBy::CloseButton); }, oneLimit},
        {"close-upload-transfer", [](const Size& z) { return UpgradeClose(z, Upload::Transfer); }, oneLimit,
         SayUploadReceived},
        {"close-upload-stalled", [](const Size& z) { return UpgradeClose(z, Upload::Stalled); }, oneLimit,
         SayUploadReceived, stalledBound},
        {"close-upload-small-unread", [](const Size& z) { return UpgradeClose(z, Upload::SmallUnread); }, oneLimit,
         SayUploadReceived, stalledBound},
        {"close-upload-near-end", [](const Size& z) { return UpgradeClose(z, Upload::StopsNearEnd); }, oneLimit,
         SayUploadReceived, stalledBound},
        {"close-rename-tip-watcher", [](const Size& z) { return RenameTipWatcherClose(z, CloseBy::WindowManager); },
         oneLimit},
        {"close-button-rename-tip-watcher",
         [](const Size& z) { return RenameTipWatcherClose(z, CloseBy::CloseButton); }, oneLimit},
        {"close-readdress-key-wait", KeyWaitClose, oneLimit},
        {"wm-close-upgrade-done", UpgradeDoneClose, oneLimit, SayUploadReceived},
        {"wm-close-ntp-prompt-done", [](const Size& z) { return LingerClose(z, Batch::Ntp, true); }, batchLimit,
         batchAfter(Batch::Ntp)},
    };
}

// Runs one group in a process of its own; kills it when it overstays. A close
// that does not end is a figure of the bench, not a failure of it.
bool RunGroupProcess(const Group& group, const Size& size)
{
    const int fd = memfd_create("stall-bench-close", 0);
    if (fd < 0 || ftruncate(fd, sizeof(CloseRecord)) != 0) {
        std::perror("memfd");
        return false;
    }
    CloseRecord* record = MapRecord(fd); // zero-filled
    if (record == nullptr) {
        close(fd);
        return false;
    }
    const std::string self = "/proc/self/exe";
    const std::string fdText = std::to_string(fd);
    const std::string hold = std::to_string(size.holdMs);
    const std::string cameras = std::to_string(size.cameras);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        execl(self.c_str(), "tool_stall_bench", "--group", group.name, fdText.c_str(), hold.c_str(), cameras.c_str(),
              static_cast<char*>(nullptr));
        _exit(127);
    }
    bool ok = pid > 0;
    const long long limit = group.limitMs(size);
    const long long bound = group.closeBoundMs(size);
    QElapsedTimer clock;
    clock.start();
    int status = 0;
    bool killed = false;
    while (ok && waitpid(pid, &status, WNOHANG) == 0) {
        const long long closeNs = record->closeNs.load();
        if (closeNs == 0 ? clock.elapsed() > limit : (MonotonicNs() - closeNs) / 1000000 > bound) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            killed = true;
            break;
        }
        usleep(2000);
    }
    const long long endNs = MonotonicNs();
    if (ok && record->closeNs.load() != 0) {
        SayClose(*record, endNs, killed, status);
        usleep(200000); // what was on its way to the cameras when the process went
        camvane::test::SimControl sim;
        SayReceivedAfterClose(sim, *record);
        if (group.after) {
            group.after(sim);
        }
    } else if (killed) {
        Say("  (%s) process would not end: killed after %lld s\n", group.name, limit / 1000);
        ok = false;
    } else {
        ok = ok && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    if (killed && record->folder[0] == '/') {
        std::system((std::string("rm -rf ") + record->folder).c_str());
    }
    munmap(record, sizeof(CloseRecord));
    close(fd);
    return ok;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    const bool child = argc > 1 && std::strcmp(argv[1], "--group") == 0;
    const int first = child ? 4 : 1;
    Size size;
    if (argc > first) {
        size.holdMs = std::atoi(argv[first]);
    }
    if (argc > first + 1) {
        size.cameras = std::atoi(argv[first + 1]);
    }
    if (size.holdMs < 100 || size.holdMs > 60000 || size.cameras < 1 || size.cameras > 150 || (child && argc < 4)) {
        std::fprintf(stderr, "usage: %s [hold-ms 100..60000] [cameras 1..150] [group | -group]...\n", argv[0]);
        return 2;
    }
    const std::vector<Group> groups = Groups();
    if (child) {
        g_record = MapRecord(std::atoi(argv[3]));
        if (g_record == nullptr) {
            std::fprintf(stderr, "no close record\n");
            return 2;
        }
        for (const Group& group : groups) {
            if (std::strcmp(group.name, argv[2]) == 0) {
                return group.run(size);
            }
        }
        std::fprintf(stderr, "no group %s\n", argv[2]);
        return 2;
    }
    // After the size: groups to run, or with a leading '-' groups to leave out.
    std::set<std::string> only;
    std::set<std::string> without;
    for (int i = 3; i < argc; ++i) {
        if (argv[i][0] == '-') {
            without.insert(argv[i] + 1);
        } else {
            only.insert(argv[i]);
        }
    }
    Say("each camera holds its answer %d ms; %d cameras hold their logins\n", size.holdMs, size.cameras);
    int failures = 0;
    for (const Group& group : groups) {
        if ((only.empty() || only.count(group.name) > 0) && without.count(group.name) == 0) {
            failures += RunGroupProcess(group, size) ? 0 : 1;
        }
    }
    return failures == 0 ? 0 : 1;
}
