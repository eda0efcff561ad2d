// What every test binary that runs under ThreadSanitizer is told about Qt and
// GLib (the build adds this file to each of them, Qt programs or not).
//
// Qt 5 and GLib are not built with ThreadSanitizer, and Qt's mutexes wait on
// futexes the tool cannot see. Two things follow:
// - the calls those libraries make into the C library (memcpy, malloc and
//   free, eventfd reads and writes) look unordered between threads: those
//   are their own races, and the suppressions below leave them out;
// - a call posted to the GUI thread (a queued signal, an invokeMethod) is
//   ordered by Qt's event-queue lock, so what the poster wrote before posting
//   is seen by the slot. The tool is told so here: each wake-up of a Qt
//   event loop releases, each event delivery acquires.
// Nothing names a frame of Qt's event loop but its native event filter call,
// so a race of the program's data between a worker and a slot is still
// reported (tests/tool/tsan proves it).
#include <sanitizer/tsan_interface.h>

#include <dlfcn.h>

namespace {

char g_postedEvents;

using EventCallback = bool (*)(void**);
using RegisterCallback = bool (*)(int, EventCallback);
// QInternal::registerCallback(QInternal::EventNotifyCallback, ...), looked up
// at run time so that binaries without Qt carry this file too.
constexpr const char* kRegisterCallback = "_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE";
constexpr int kEventNotifyCallback = 0;

// Runs in the receiving thread before each event reaches its object.
bool AcquirePostedEvents(void**)
{
    __tsan_acquire(&g_postedEvents);
    return false; // deliver as usual
}

// Runs in the emitting thread before a signal reaches any connection, so a
// queued one is released before it is queued: the wake-up below can come only
// after the receiving thread has already taken the event.
void ReleaseBeforeSignal(void*, int, void**) { __tsan_release(&g_postedEvents); }
void NothingAtSlot(void*, int, void**) {}
void NothingAfter(void*, int) {}

// QSignalSpyCallbackSet and qt_register_signal_spy_callbacks, as QtCore
// exports them (the hook Qt's own signal dumper uses).
struct SignalSpyCallbacks {
    void (*signalBegin)(void*, int, void**);
    void (*slotBegin)(void*, int, void**);
    void (*signalEnd)(void*, int);
    void (*slotEnd)(void*, int);
};
using RegisterSpyCallbacks = void (*)(SignalSpyCallbacks*);
constexpr const char* kRegisterSpyCallbacks = "_Z32qt_register_signal_spy_callbacksP21QSignalSpyCallbackSet";
SignalSpyCallbacks g_spyCallbacks{&ReleaseBeforeSignal, &NothingAtSlot, &NothingAfter, &NothingAfter};

[[maybe_unused]] const bool g_registered = [] {
    auto* registerCallback = reinterpret_cast<RegisterCallback>(dlsym(RTLD_DEFAULT, kRegisterCallback));
    auto* registerSpy = reinterpret_cast<RegisterSpyCallbacks>(dlsym(RTLD_DEFAULT, kRegisterSpyCallbacks));
    if (registerSpy != nullptr) {
        registerSpy(&g_spyCallbacks);
    }
    return registerCallback != nullptr && registerCallback(kEventNotifyCallback, &AcquirePostedEvents);
}();

} // namespace

// QCoreApplication::postEvent wakes the receiving thread's GLib event loop
// once the event is queued; the call crosses from QtCore into GLib, so this
// definition takes it and hands it on.
extern "C" void g_main_context_wakeup(void* context)
{
    using Wakeup = void (*)(void*);
    static const auto next = reinterpret_cast<Wakeup>(dlsym(RTLD_NEXT, "g_main_context_wakeup"));
    __tsan_release(&g_postedEvents);
    if (next != nullptr) {
        next(context);
    }
}

extern "C" const char* __tsan_default_suppressions()
{
    return
        // QString and container copies, the allocation and freeing of posted
        // events, QThreadPool's task list and QWaitCondition's own mutexes,
        // all under QtCore's futex locks.
        "called_from_lib:libQt5Core.so\n"
        // QImage conversions split over QThreadPool workers (screenshots).
        "called_from_lib:libQt5Gui.so\n"
        // The X11 platform plugin's event reader thread and the D-Bus
        // thread's connection. (Not libxcb: its connection lock is real
        // pthread locking, which Mesa's GLX takes and gives back too.)
        "called_from_lib:libQt5XcbQpa.so\n"
        "called_from_lib:libQt5DBus.so\n"
        // A native event filter reads the X event the reader thread above
        // had libxcb write; the hand-over between them is an atomic queue in
        // that plugin, which the tool cannot see.
        "race:QAbstractEventDispatcher::filterNativeEvent\n"
        // GLib's main-context wake-up eventfd, shared by the GUI thread's and
        // the D-Bus thread's event dispatchers.
        "called_from_lib:libglib-2.0.so\n";
}
