// Races between a worker thread and the GUI thread, run with the race model
// every TSAN test binary carries (tests/tool/support/QtRaceSuppressions.cpp).
// A "race" shape leaves the worker's write and the GUI thread's read
// unordered: ThreadSanitizer has to report it, although Qt's frames are on
// the reading stack. A "quiet" shape hands the value over as Qt really does:
// nothing may be reported.
//
//   race-slot       a plain int written by a worker, read by a QTimer slot
//   race-emit       the same, the worker emitting a signal nobody receives
//                   between its write and the read
//   race-string     QString::append in the worker, size() in the slot
//   race-filter     the read in a native event filter (X11, a private Xvfb)
//   quiet-signal    the write handed over by a queued signal that carries a
//                   QString and a value of the program's type made in the
//                   worker
//   quiet-invoke    the write handed over by a queued invokeMethod
//   quiet-filter    a native event filter reads the X events it is given
//
// Exits 0 when the GUI thread saw the worker's value, 2 on a bad shape.
#include <QAbstractNativeEventFilter>
#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <xcb/xcb.h>

#include <atomic>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>

#include "TestDisplay.h"

// A value of the program's own type: Qt copies it for a queued call with
// the metatype helpers compiled into the program.
struct Count {
    int value = 0;
};

Q_DECLARE_METATYPE(Count)

namespace {

int g_sharedCount = 0;
QString g_sharedText;
// Relaxed on purpose: it tells the GUI thread when to look without ordering
// the write before the read.
std::atomic<bool> g_written{false};
int g_seen = 0;

void MarkWritten() { g_written.store(true, std::memory_order_relaxed); }
bool Written() { return g_written.load(std::memory_order_relaxed); }

void WorkerWritesSharedCount()
{
    g_sharedCount = 42;
    MarkWritten();
}

void WorkerWritesThenEmits()
{
    g_sharedCount = 42;
    QObject emitter;
    emitter.setObjectName(QStringLiteral("written")); // emits objectNameChanged
    MarkWritten();
}

void WorkerAppendsText()
{
    g_sharedText.append(QStringLiteral("appended by the worker"));
    MarkWritten();
}

void SlotReadsSharedCount()
{
    if (!Written()) {
        return;
    }
    g_seen = g_sharedCount;
    QApplication::quit();
}

void SlotReadsTextSize()
{
    if (!Written()) {
        return;
    }
    g_seen = g_sharedText.size() == 22 ? 42 : 0;
    QApplication::quit();
}

// Polls from the GUI thread's event loop, as a window's timer would.
int RunPolling(void (*worker)(), void (*slot)())
{
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, qApp, slot);
    timer.start(1);
    std::thread thread(worker);
    const int rc = QApplication::exec();
    thread.join();
    return rc;
}

// Emits from any thread it is called in.
class Sender : public QObject {
    Q_OBJECT
signals:
    void Text(const QString& text, Count count);
};

// A worker's value, a text and a Count it made, all handed to the GUI thread
// by a queued signal; the worker's copy of the text goes after the emission,
// so either thread may free it.
int RunQueuedSignal()
{
    qRegisterMetaType<Count>();
    Sender sender; // lives in the GUI thread, emits in the worker's
    QObject::connect(&sender, &Sender::Text, qApp, [](const QString& text, Count count) {
        g_seen = text == QStringLiteral("count 42") && count.value == 42 ? g_sharedCount : 0;
        QApplication::quit();
    });
    std::thread worker([&sender] {
        g_sharedCount = 42;
        const QString text = QStringLiteral("count ") + QString::number(g_sharedCount);
        emit sender.Text(text, Count{g_sharedCount});
    });
    const int rc = QApplication::exec();
    worker.join();
    return rc;
}

int RunQueuedInvoke()
{
    std::thread worker([] {
        g_sharedCount = 42;
        QMetaObject::invokeMethod(
            qApp,
            [] {
                g_seen = g_sharedCount;
                QApplication::quit();
            },
            Qt::QueuedConnection);
    });
    const int rc = QApplication::exec();
    worker.join();
    return rc;
}

// Reads each X event it is given and, once `done` says so, the shared value.
class ReadingFilter : public QAbstractNativeEventFilter {
public:
    explicit ReadingFilter(std::function<bool()> done) : m_done(std::move(done)) {}
    bool nativeEventFilter(const QByteArray& eventType, void* message, long*) override
    {
        if (eventType != "xcb_generic_event_t" || message == nullptr) {
            return false;
        }
        xcb_generic_event_t event;
        std::memcpy(&event, message, sizeof event);
        m_lastType = event.response_type;
        if (m_done()) {
            g_seen = g_sharedCount;
            QApplication::quit();
        }
        return false;
    }

private:
    std::function<bool()> m_done;
    uint8_t m_lastType = 0;
};

// A window that keeps changing size, so that X events keep coming, and the
// filter above; `worker` runs beside them.
int RunFiltered(std::function<bool()> done, void (*worker)())
{
    QWidget window;
    window.resize(64, 64);
    window.show();
    ReadingFilter filter(std::move(done));
    qApp->installNativeEventFilter(&filter);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &window,
                     [&window] { window.resize(window.width() == 64 ? 65 : 64, 64); });
    timer.start(1);
    std::thread thread(worker);
    const int rc = QApplication::exec();
    thread.join();
    qApp->removeNativeEventFilter(&filter);
    return rc;
}

int g_filteredEvents = 0;

bool ManyEventsFiltered() { return ++g_filteredEvents == 200; }

void Idle() {}

} // namespace

#include "RaceShapes.moc"

int main(int argc, char** argv)
{
    const QByteArray shape = argc == 2 ? argv[1] : "";
    const bool onX11 = shape.endsWith("-filter");
    std::unique_ptr<streamtest::TestDisplay> display;
    if (onX11) {
        display = std::make_unique<streamtest::TestDisplay>("320x240x24");
        if (!display->Ready()) {
            return 3;
        }
    }
    qputenv("QT_QPA_PLATFORM", onX11 ? "xcb" : "offscreen");
    int appArgc = 1;
    QApplication app(appArgc, argv);
    int rc = 2;
    if (shape == "race-slot") {
        rc = RunPolling(&WorkerWritesSharedCount, &SlotReadsSharedCount);
    } else if (shape == "race-emit") {
        rc = RunPolling(&WorkerWritesThenEmits, &SlotReadsSharedCount);
    } else if (shape == "race-string") {
        rc = RunPolling(&WorkerAppendsText, &SlotReadsTextSize);
    } else if (shape == "race-filter") {
        rc = RunFiltered(&Written, &WorkerWritesSharedCount);
    } else if (shape == "quiet-signal") {
        rc = RunQueuedSignal();
    } else if (shape == "quiet-invoke") {
        rc = RunQueuedInvoke();
    } else if (shape == "quiet-filter") {
        g_sharedCount = 42; // by the GUI thread itself
        rc = RunFiltered(&ManyEventsFiltered, &Idle);
    }
    return rc == 0 && g_seen == 42 ? 0 : 1;
}
