// What every test binary that runs under ThreadSanitizer is told about Qt and
// GLib (the build adds this file to each of them, Qt programs or not).
//
// Qt 5 and GLib are not built with ThreadSanitizer and their locks are
// futexes the tool cannot see, so it is told here what Qt really hands from
// one thread to another, and nothing else:
// - a queued signal: the emission releases on (sender, signal) in the
//   emitting thread before Qt queues any call of it, and the delivery of a
//   call event acquires on the (sender, signal) the event names;
// - a queued QMetaObject::invokeMethod the program makes: it releases on the
//   receiving object, and a call event without a sender acquires on it;
// - an event the program posts: released and acquired on the event itself;
// - an X event: libxcb hands it to the X11 plugin's reader thread, which
//   releases on it, and a native event filter acquires on it.
// A signal nobody receives in another thread thus orders nothing, and a race
// of the program's data between a worker and a slot or a native event filter
// is reported (tests/tool/tsan shows each shape, and that the hand-overs
// above stay quiet).
//
// QtCore's own calls into the C library (the memory of events, of a queued
// call's arguments, of implicitly shared data whose count falls to zero
// inside QtCore) are left out as a whole below: Qt makes them after any point
// a hand-over can be hooked, and its calls inside QtCore are bound to QtCore
// itself, so they cannot be wrapped. What the program asks QtCore to change
// in its own strings is seen instead: the QString and QByteArray calls that
// grow or replace the data count as a write of the string.
//
// Limits:
// - a delivery acquires all the sender released on that signal so far: when
//   a worker emits the same signal again before the first call arrives, what
//   it wrote between the two emissions counts as handed over with the first;
//   a table cell, once keyed, stays with its (object, signal) when the object
//   goes, so a new object at the same address shares it;
// - what Qt queues by itself is no hand-over here: QTimer::singleShot with a
//   functor, deleteLater, a QFutureWatcher's results, QMetaMethod::invoke;
// - a BlockingQueuedConnection's way back (the slot's writes seen by the
//   emitter once it wakes) and data guarded by a QMutex are not modelled;
// - other QtCore calls that change a string, and any other Qt container, are
//   not seen as writes.
#include <sanitizer/tsan_interface.h>

#include <QtCore/private/qobject_p.h>

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QMetaObject>
#include <QString>

#include <dlfcn.h>
#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>

extern "C" {
// ThreadSanitizer's own annotations (its runtime defines them).
void AnnotateIgnoreReadsBegin(const char* file, int line);
void AnnotateIgnoreReadsEnd(const char* file, int line);
void __tsan_write_range(void* addr, unsigned long size);
}

namespace {

// The sync object of one hand-over key: a cell of a table keyed by
// (object, id), filled without ordering anything (relaxed), never emptied.
constexpr std::size_t kCells = 1 << 16;
std::atomic<std::uint64_t> g_keys[kCells];
char g_cells[kCells];
char g_overflow; // every key once the table is full
constexpr int kInvokeId = 0xffff;

void* Cell(const void* object, int id)
{
    // x86-64 user addresses fit 47 bits; signal indexes fit 16.
    const std::uint64_t key = (reinterpret_cast<std::uintptr_t>(object) << 16) | (static_cast<unsigned>(id) & 0xffff);
    std::size_t slot = (key * 0x9e3779b97f4a7c15ull) >> 48;
    for (std::size_t probe = 0; probe < kCells; ++probe, slot = (slot + 1) % kCells) {
        std::uint64_t held = g_keys[slot].load(std::memory_order_relaxed);
        if (held == 0 && g_keys[slot].compare_exchange_strong(held, key, std::memory_order_relaxed)) {
            return &g_cells[slot];
        }
        if (held == key) {
            return &g_cells[slot];
        }
    }
    return &g_overflow;
}

template <class Fn>
Fn Next(const char* name)
{
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

// Runs in the receiving thread before each event reaches its object.
bool AcquireHandedOver(void** data)
{
    auto* receiver = static_cast<QObject*>(data[0]);
    auto* event = static_cast<QEvent*>(data[1]);
    __tsan_acquire(event);
    // A call event is written by the emitting thread inside QtCore, before
    // anything is handed over: what it names is read unseen.
    AnnotateIgnoreReadsBegin(__FILE__, __LINE__);
    const bool isCall = event->type() == QEvent::MetaCall;
    const auto* call = static_cast<const QAbstractMetaCallEvent*>(event);
    const QObject* sender = isCall ? call->sender() : nullptr;
    const int signal = isCall ? call->signalId() : 0;
    AnnotateIgnoreReadsEnd(__FILE__, __LINE__);
    if (isCall) {
        __tsan_acquire(sender != nullptr ? Cell(sender, signal) : Cell(receiver, kInvokeId));
    }
    return false; // deliver as usual
}

// Runs in the emitting thread before the signal reaches any connection, so
// before any call of it is queued.
void ReleaseSignal(void* sender, int signal, void**) { __tsan_release(Cell(sender, signal)); }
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
SignalSpyCallbacks g_spyCallbacks{&ReleaseSignal, &NothingAtSlot, &NothingAfter, &NothingAfter};

// Looked up at run time so that binaries without Qt carry this file too.
[[maybe_unused]] const bool g_registered = [] {
    using RegisterSpyCallbacks = void (*)(SignalSpyCallbacks*);
    using EventCallback = bool (*)(void**);
    using RegisterCallback = bool (*)(int, EventCallback);
    constexpr int kEventNotifyCallback = 0; // QInternal::EventNotifyCallback
    auto* registerSpy = reinterpret_cast<RegisterSpyCallbacks>(
        dlsym(RTLD_DEFAULT, "_Z32qt_register_signal_spy_callbacksP21QSignalSpyCallbackSet"));
    auto* registerCallback =
        reinterpret_cast<RegisterCallback>(dlsym(RTLD_DEFAULT, "_ZN9QInternal16registerCallbackENS_8CallbackEPFbPPvE"));
    if (registerSpy != nullptr) {
        registerSpy(&g_spyCallbacks);
    }
    return registerCallback != nullptr && registerCallback(kEventNotifyCallback, &AcquireHandedOver);
}();

using XcbEventSource = xcb_generic_event_t* (*)(xcb_connection_t*);

xcb_generic_event_t* ReleaseXcbEvent(xcb_generic_event_t* event)
{
    if (event != nullptr) {
        __tsan_release(event);
    }
    return event;
}

// libxcb's own, not whatever RTLD_NEXT finds first: Qt loads the X11 plugin,
// and libxcb with it, into a scope of its own.
XcbEventSource XcbFunction(const char* name)
{
    void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
    return xcb != nullptr ? reinterpret_cast<XcbEventSource>(dlsym(xcb, name)) : nullptr;
}

} // namespace

// The calls below come into QtCore from the program (or, for the last two,
// from the X11 plugin); these definitions take them and hand them on.

void QCoreApplication::postEvent(QObject* receiver, QEvent* event, int priority)
{
    static const auto next =
        Next<void (*)(QObject*, QEvent*, int)>("_ZN16QCoreApplication9postEventEP7QObjectP6QEventi");
    __tsan_release(event);
    next(receiver, event, priority);
}

bool QMetaObject::invokeMethodImpl(QObject* object, QtPrivate::QSlotObjectBase* slot, Qt::ConnectionType type,
                                   void* ret)
{
    static const auto next = Next<bool (*)(QObject*, QtPrivate::QSlotObjectBase*, Qt::ConnectionType, void*)>(
        "_ZN11QMetaObject16invokeMethodImplEP7QObjectPN9QtPrivate15QSlotObjectBaseEN2Qt14ConnectionTypeEPv");
    __tsan_release(Cell(object, kInvokeId));
    return next(object, slot, type, ret);
}

bool QMetaObject::invokeMethod(QObject* obj, const char* member, Qt::ConnectionType type, QGenericReturnArgument ret,
                               QGenericArgument val0, QGenericArgument val1, QGenericArgument val2,
                               QGenericArgument val3, QGenericArgument val4, QGenericArgument val5,
                               QGenericArgument val6, QGenericArgument val7, QGenericArgument val8,
                               QGenericArgument val9)
{
    using Invoke = bool (*)(QObject*, const char*, Qt::ConnectionType, QGenericReturnArgument, QGenericArgument,
                            QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument,
                            QGenericArgument, QGenericArgument, QGenericArgument, QGenericArgument);
    static const auto next = Next<Invoke>("_ZN11QMetaObject12invokeMethodEP7QObjectPKcN2Qt14ConnectionTypeE22"
                                          "QGenericReturnArgument16QGenericArgumentS7_S7_S7_S7_S7_S7_S7_S7_S7_");
    __tsan_release(Cell(obj, kInvokeId));
    return next(obj, member, type, ret, val0, val1, val2, val3, val4, val5, val6, val7, val8, val9);
}

bool QAbstractEventDispatcher::filterNativeEvent(const QByteArray& eventType, void* message, long* result)
{
    using Filter = bool (*)(QAbstractEventDispatcher*, const QByteArray&, void*, long*);
    static const auto next = Next<Filter>("_ZN24QAbstractEventDispatcher17filterNativeEventERK10QByteArrayPvPl");
    __tsan_acquire(message);
    return next(this, eventType, message, result);
}

extern "C" xcb_generic_event_t* xcb_wait_for_event(xcb_connection_t* connection)
{
    static const auto next = XcbFunction("xcb_wait_for_event");
    return ReleaseXcbEvent(next(connection));
}

extern "C" xcb_generic_event_t* xcb_poll_for_queued_event(xcb_connection_t* connection)
{
    static const auto next = XcbFunction("xcb_poll_for_queued_event");
    return ReleaseXcbEvent(next(connection));
}

// The program's own strings change inside QtCore, where the tool sees no
// access. These calls, the ones that grow or replace a string's data, count as
// a write of the string in the calling thread.
#define CAMVANE_WRITES_STRING(Ret, Class, Name, Mangled, Types, Params, Args)                                          \
    Ret Class::Name Params                                                                                             \
    {                                                                                                                  \
        __tsan_write_range(this, sizeof(Class));                                                                       \
        static const auto next = Next<Ret(*) Types>(Mangled);                                                          \
        return next Args;                                                                                              \
    }

CAMVANE_WRITES_STRING(QString&, QString, append, "_ZN7QString6appendERKS_", (QString*, const QString&),
                      (const QString& s), (this, s))
CAMVANE_WRITES_STRING(QString&, QString, append, "_ZN7QString6appendE5QChar", (QString*, QChar), (QChar c), (this, c))
CAMVANE_WRITES_STRING(QString&, QString, append, "_ZN7QString6appendEPK5QChari", (QString*, const QChar*, int),
                      (const QChar* s, int n), (this, s, n))
CAMVANE_WRITES_STRING(QString&, QString, append, "_ZN7QString6appendE13QLatin1String", (QString*, QLatin1String),
                      (QLatin1String s), (this, s))
CAMVANE_WRITES_STRING(QString&, QString, operator=, "_ZN7QStringaSERKS_", (QString*, const QString&),
                      (const QString& other) noexcept, (this, other))
CAMVANE_WRITES_STRING(void, QString, resize, "_ZN7QString6resizeEi", (QString*, int), (int size), (this, size))
CAMVANE_WRITES_STRING(QByteArray&, QByteArray, append, "_ZN10QByteArray6appendERKS_", (QByteArray*, const QByteArray&),
                      (const QByteArray& a), (this, a))
CAMVANE_WRITES_STRING(QByteArray&, QByteArray, append, "_ZN10QByteArray6appendEPKc", (QByteArray*, const char*),
                      (const char* s), (this, s))
CAMVANE_WRITES_STRING(QByteArray&, QByteArray, append, "_ZN10QByteArray6appendEPKci", (QByteArray*, const char*, int),
                      (const char* s, int n), (this, s, n))
CAMVANE_WRITES_STRING(QByteArray&, QByteArray, append, "_ZN10QByteArray6appendEc", (QByteArray*, char), (char c),
                      (this, c))
CAMVANE_WRITES_STRING(QByteArray&, QByteArray, operator=, "_ZN10QByteArrayaSERKS_", (QByteArray*, const QByteArray&),
                      (const QByteArray& other) noexcept, (this, other))
CAMVANE_WRITES_STRING(void, QByteArray, resize, "_ZN10QByteArray6resizeEi", (QByteArray*, int), (int size),
                      (this, size))

extern "C" const char* __tsan_default_suppressions()
{
    return
        // QtCore's memory traffic (see the head of this file).
        "called_from_lib:libQt5Core.so\n"
        // A queued call's arguments are copied after the emission's release
        // (in the emitting thread, before the call is queued) and destroyed
        // after the call, by Qt's metatype helpers compiled into the program.
        "race:QtMetaTypePrivate::QMetaTypeFunctionHelper\n"
        // QImage conversions split over QThreadPool workers (screenshots).
        "called_from_lib:libQt5Gui.so\n"
        // The file dialog's file-information thread and its model, which
        // hand over under QtWidgets' own (futex) locks.
        "called_from_lib:libQt5Widgets.so\n"
        // The X11 platform plugin's event reader thread and the D-Bus
        // thread's connection. (Not libxcb: its connection lock is real
        // pthread locking, which Mesa's GLX takes and gives back too.)
        "called_from_lib:libQt5XcbQpa.so\n"
        "called_from_lib:libQt5DBus.so\n"
        // GLib's main-context wake-up eventfd, shared by the GUI thread's and
        // the D-Bus thread's event dispatchers.
        "called_from_lib:libglib-2.0.so\n";
}
