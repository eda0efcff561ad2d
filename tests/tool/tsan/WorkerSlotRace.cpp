// A race the window tests must be able to see: a worker thread writes a plain
// int and a QTimer slot on the GUI thread reads it, with nothing ordering the
// two. Linked with the window tests' race suppressions, ThreadSanitizer has to
// report it, although the reading stack is full of Qt's event-loop frames.
// Exits 0 if it was not reported.
#include <QApplication>
#include <QTimer>

#include <atomic>
#include <thread>

namespace {

int g_sharedCount = 0;
// Relaxed on purpose: it tells the slot when to look without ordering the
// write before the read.
std::atomic<bool> g_written{false};

void WorkerWritesSharedCount()
{
    g_sharedCount = 42;
    g_written.store(true, std::memory_order_relaxed);
}

int g_seen = 0;

void SlotReadsSharedCount()
{
    if (!g_written.load(std::memory_order_relaxed)) {
        return;
    }
    g_seen = g_sharedCount;
    QApplication::quit();
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, &app, &SlotReadsSharedCount);
    timer.start(1);
    std::thread worker(&WorkerWritesSharedCount);
    const int rc = app.exec();
    worker.join();
    return rc == 0 && g_seen == 42 ? 0 : 1;
}
