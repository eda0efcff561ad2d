// The batch network tab over 200 fake cameras (half on another segment) with
// the program's waits divided by 100: the batch's wall time from Apply to its
// completion line against the floor its waits set, run side by side with a
// bare loop of the same waits; and the heap that the address-pool check takes
// for a /8 range against one just large enough and against no range at all.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <new>
#include <string>
#include <vector>

#include "AddressPool.h"
#include "BatchPromptDlg.h"
#include "BatchSettingForm.h"
#include "ConfigManager.h"
#include "DeviceSelection.h"
#include "FakeCameras.h"
#include "Interleaved.h"
#include "RebootThread.h"
#include "ToolResources.h"
#include "ToolTimings.h"

// --- Heap accounting: every operator new counted, for the pool's peak -------
namespace {

// Bytes live through the replaced operators right now, and the highest value that total has
// reached since PoolPeak last reset it.
std::atomic<long long> g_heapNow{0};
std::atomic<long long> g_heapPeak{0};

void* Counted(std::size_t size)
{
    // Each block carries a header of sizeof(std::max_align_t) bytes that stores the requested
    // size, so Uncounted can subtract it. The user pointer stays as aligned as malloc's: with a
    // 16-byte max_align_t, new of 24 bytes mallocs 40 and returns the address 16 bytes in.
    auto* block = static_cast<std::size_t*>(std::malloc(size + sizeof(std::max_align_t)));
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    *block = size;
    // The += returns the new total. The loop raises the peak only while that total is above it,
    // and a failed compare_exchange_weak reloads the peak, so a higher peak stored by another
    // thread ends the loop.
    const long long now = g_heapNow += static_cast<long long>(size);
    long long peak = g_heapPeak.load();
    while (now > peak && !g_heapPeak.compare_exchange_weak(peak, now)) {}
    return reinterpret_cast<char*>(block) + sizeof(std::max_align_t);
}

void Uncounted(void* pointer)
{
    if (pointer == nullptr) {
        return;
    }
    // Steps back over the header to reach both the stored size and the pointer malloc gave.
    auto* block = reinterpret_cast<std::size_t*>(static_cast<char*>(pointer) - sizeof(std::max_align_t));
    g_heapNow -= static_cast<long long>(*block);
    std::free(block);
}

} // namespace

// Every global form of new and delete is replaced, so all heap use in the process, Qt's included,
// is counted, and no block from one allocator is ever freed by the other.
void* operator new(std::size_t size) { return Counted(size); }
void* operator new[](std::size_t size) { return Counted(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept
{
    // The nothrow forms turn Counted's bad_alloc into a null return.
    try {
        return Counted(size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* pointer, const std::nothrow_t&) noexcept { Uncounted(pointer); }
void operator delete[](void* pointer, const std::nothrow_t&) noexcept { Uncounted(pointer); }
void operator delete(void* pointer) noexcept { Uncounted(pointer); }
void operator delete[](void* pointer) noexcept { Uncounted(pointer); }
// The sized deletes ignore the size they are given and subtract the one kept in the header.
void operator delete(void* pointer, std::size_t) noexcept { Uncounted(pointer); }
void operator delete[](void* pointer, std::size_t) noexcept { Uncounted(pointer); }

namespace {

using namespace std::chrono_literals;

constexpr int kCameras = 200;
constexpr int kScale = 100;

// A default-constructed ToolTimings holds the program's own waits. Fields not copied here keep
// those defaults.
ToolTimings ScaledTimings()
{
    const ToolTimings program;
    ToolTimings timings;
    timings.batchNetworkGap = program.batchNetworkGap / kScale;
    timings.batchNetworkDeferredWait = program.batchNetworkDeferredWait / kScale;
    timings.batchNetworkSecondPassGap = program.batchNetworkSecondPassGap / kScale; // 0.3 ms: 0 in whole ms
    // With no linger the prompt hides right after completion, so RunBatch's wait for it to hide
    // stays short.
    timings.batchPromptLinger = 0ms;
    return timings;
}

// Matches the odd-numbered cameras that main puts on the other segment: 100 of 200.
int Deferred() { return kCameras / 2; }

double FloorSeconds(const ToolTimings& t)
{
    using sec = std::chrono::duration<double>;
    // The floor is the sum of every wait the batch makes: one gap per camera, one deferred wait,
    // then one second-pass gap per deferred camera.
    return sec(t.batchNetworkGap).count() * kCameras + sec(t.batchNetworkDeferredWait).count() +
           sec(t.batchNetworkSecondPassGap).count() * Deferred();
}

// The same waits, one after the other, on a condition as the worker waits.
double BareWaits(const ToolTimings& t)
{
    std::mutex mutex;
    std::condition_variable condition;
    QElapsedTimer timer;
    timer.start();
    std::unique_lock<std::mutex> lock(mutex);
    for (int i = 0; i < kCameras; ++i) {
        // A predicate that never holds makes each wait_for run to its full timeout, so a spurious
        // wakeup cannot shorten the total.
        condition.wait_for(lock, t.batchNetworkGap, [] { return false; });
    }
    condition.wait_for(lock, t.batchNetworkDeferredWait, [] { return false; });
    for (int i = 0; i < Deferred(); ++i) {
        condition.wait_for(lock, t.batchNetworkSecondPassGap, [] { return false; });
    }
    return static_cast<double>(timer.nsecsElapsed()) / 1e9;
}

// One static batch over every camera from a /8 range, Apply to the completion line.
double RunBatch(BatchSettingForm& page)
{
    DeviceSelection* selection = DeviceSelection::GetInstance();
    // The selection is rebuilt each round. A count other than 200 makes the round return -1 rather
    // than time a smaller batch.
    selection->Clear();
    for (const auto& entry : SameSegmentMap()) {
        selection->AddDevice(entry.second);
    }
    for (const auto& entry : *Manager()->GetDeviceMap(DEVICE_MAP_DIFF_SEGMENT)) {
        selection->AddDevice(entry.second);
    }
    if (selection->Count() != kCameras) {
        return -1;
    }
    BatchPromptDlg* prompt = page.NetworkTab().findChild<BatchPromptDlg*>();
    const auto completed = [&] { return prompt->Text().startsWith(QStringLiteral("Set network completed!")); };
    QElapsedTimer timer;
    timer.start();
    QTest::mouseClick(page.findChild<QPushButton*>(QStringLiteral("m_applyBtn")), Qt::LeftButton);
    // Looked at every millisecond: QTest::qWaitFor sleeps 10 ms between looks.
    QEventLoop loop;
    // A 1 ms repeating look ends the loop. The single shot caps a batch that never completes at 60
    // s.
    QTimer look;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (completed()) {
            loop.quit();
        }
    });
    look.start(1);
    QTimer::singleShot(60000, &loop, &QEventLoop::quit);
    loop.exec();
    const double seconds = static_cast<double>(timer.nsecsElapsed()) / 1e9;
    // This is checked again because the loop may have ended on the 60 s cap rather than on
    // completion.
    const bool done = completed();
    if (!done) {
        std::printf("the batch did not complete; its prompt says: %s\n", qPrintable(prompt->Text()));
    }
    // Waiting for the prompt to hide lets the next round start from a closed prompt, and it is
    // kept out of the timed span.
    const bool hidden = QTest::qWaitFor([&] { return !prompt->isVisible(); }, 5000);
    return done && hidden ? seconds : -1;
}

// The heap the check takes at its peak: the pool, the addresses of the other
// cameras and the addresses drawn, for `count` cameras.
long long PoolPeak(const char* from, const char* to, const std::vector<std::string>& others, std::size_t count)
{
    // The peak is reset to the current total, so peak minus before is the extra heap at the
    // scope's high point. This covers the pool, its exclusions and the drawn list, all freed by
    // the closing brace.
    const long long before = g_heapNow.load();
    g_heapPeak.store(before);
    {
        AddressPool pool(IPToNumber(from), IPToNumber(to));
        pool.Exclude(others);
        // volatile keeps the FreeCount call from being dropped as unused.
        volatile bool enough = pool.FreeCount() >= count;
        (void)enough;
        const std::vector<std::string> drawn = pool.Take(count);
        (void)drawn;
    }
    return g_heapPeak.load() - before;
}

} // namespace

int main(int argc, char** argv)
{
    // A non-numeric argument gives atoi's 0 rounds.
    const int rounds = argc > 1 ? std::atoi(argv[1]) : 7;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitToolResources();

    // Pool check first, before Qt and the fake have warmed their own heaps up.
    std::vector<std::string> others;
    for (int i = 0; i < kCameras; ++i) {
        others.push_back("10.0." + std::to_string(i / 250) + "." + std::to_string(i % 250 + 1));
    }
    const long long wide = PoolPeak("10.0.0.0", "10.255.255.255", others, kCameras);
    const long long tight = PoolPeak("10.1.0.0", "10.1.0.199", others, kCameras);
    // A one-address range with nothing drawn measures the check's fixed cost.
    const long long none = PoolPeak("10.1.0.0", "10.1.0.0", others, 0);
    std::printf("address-pool check, %d cameras, %d addresses in use:\n", kCameras, kCameras);
    std::printf("  /8 range (16777216 addresses)   peak heap %8lld bytes\n", wide);
    std::printf("  range of exactly %d addresses  peak heap %8lld bytes\n", kCameras, tight);
    std::printf("  empty check (nothing drawn)     peak heap %8lld bytes\n", none);
    // The ratio is guarded so that a tight peak of 0 prints 0 instead of dividing by zero.
    std::printf("  /8 against exact range: %.2f\n", tight > 0 ? static_cast<double>(wide) / tight : 0.0);

    fakesdk::Reset();
    for (int i = 0; i < kCameras; ++i) {
        fakesdk::CameraSpec spec = CameraNumber(i);
        spec.sameSegment = i % 2 == 0;
        fakesdk::AddCamera(spec);
    }
    const ToolTimings timings = ScaledTimings();
    SetToolTimings(timings);
    ConfigManager::GetInstance()->SetLocalIP("192.0.2.1");
    {
        BatchSettingForm page(nullptr);
        page.resize(904, 665);
        page.show();
        page.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("secret"));
        Manager()->RegisterResponser(&page);
        // The spy is made before the search starts, so an early sigSearchReady is not missed.
        QSignalSpy ready(&page, &BaseSettingForm::sigSearchReady);
        page.ResetDevices();
        Manager()->StartSearch();
        if (!ready.wait(60000)) {
            std::printf("the search did not end\n");
            return 1;
        }
        // Every host of 10.0.0.0/8 but the gateway: a range the tab's check accepts.
        page.findChild<QLineEdit*>(QStringLiteral("m_ipRangeStart"))->setText(QStringLiteral("10.0.0.2"));
        page.findChild<QLineEdit*>(QStringLiteral("m_ipRangeEnd"))->setText(QStringLiteral("10.255.255.254"));
        page.findChild<QLineEdit*>(QStringLiteral("m_subNetMaskLineEdit"))->setText(QStringLiteral("255.0.0.0"));
        page.findChild<QLineEdit*>(QStringLiteral("m_gateWayLineEdit"))->setText(QStringLiteral("10.0.0.1"));

        benchsupport::Interleaved bench;
        // The labels given to Add are the keys that Of reads the results back by below, so they
        // must match exactly.
        bench.Add("batch of 200 cameras", [&] { return RunBatch(page); });
        bench.Add("the same waits alone", [&] { return BareWaits(timings); });
        const bool ok = bench.Run(rounds);
        const double floor = FloorSeconds(timings);
        std::printf("network batch, %d cameras (%d deferred), waits / %d, %d rounds:\n", kCameras, Deferred(), kScale,
                    rounds);
        bench.Print("ms", 1e3);
        const benchsupport::Stats batch = bench.Of("batch of 200 cameras");
        const benchsupport::Stats bare = bench.Of("the same waits alone");
        std::printf("  floor set by the waits: %.3f ms\n", floor * 1e3);
        std::printf("  batch / floor:          min %.4f  median %.4f\n", batch.min / floor, batch.median / floor);
        std::printf("  batch / same waits:     min %.4f  median %.4f\n", batch.min / bare.min,
                    batch.median / bare.median);
        // Bare waits over the floor show how far the machine's own timed waits overshoot. This
        // separates that overshoot from time the batch adds.
        std::printf("  same waits / floor:     min %.4f  median %.4f  (the machine's own sleeping)\n", bare.min / floor,
                    bare.median / floor);

        page.ResetDevices();
        // The page is unregistered and the reboot thread stopped and joined before the page is
        // destroyed at the end of this scope.
        Manager()->UnregisterResponser(&page);
        g_rebootThread.Stop();
        g_rebootThread.JoinWithoutLimit();
        if (!ok) {
            return 1;
        }
    }
    // Resets the fake cameras only after the page is gone.
    fakesdk::Reset();
    return 0;
}
