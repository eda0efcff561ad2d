// The login run and the device table over 1000 fake cameras whose login takes
// 50 ms: the run's wall time against its floor (ceil(1000 / 13) rounds of one
// login), the GUI thread's longest stall while the run fills the table
// (a 1 ms timer on the GUI thread), and a page switch and a filter change
// over the 1000 rows. Each figure: min and median of the runs.
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ConnectThread.h"
#include "FakeCameras.h"
#include "FakeSdk.h"
#include "RebootThread.h"
#include "TablePage.h"
#include "ToolResources.h"

namespace {

using namespace std::chrono_literals;

constexpr int kCameras = 1000;
constexpr auto kLogin = 50ms;

struct Figures {
    std::vector<double> values;
    void Add(double value) { values.push_back(value); }
    double Min() const { return *std::min_element(values.begin(), values.end()); }
    double Median() const
    {
        std::vector<double> sorted = values;
        std::sort(sorted.begin(), sorted.end());
        return sorted[sorted.size() / 2];
    }
};

void Print(const char* name, const Figures& figures, const char* unit)
{
    std::printf("%-44s min %8.3f %s   median %8.3f %s   (%zu runs)\n", name, figures.Min(), unit, figures.Median(),
                unit, figures.values.size());
}

void AddSlowCameras()
{
    for (int i = 0; i < kCameras; ++i) {
        fakesdk::AddCamera(CameraNumber(i)).SetDelay(fakesdk::Op::Login, kLogin);
    }
}

double MsSince(const QElapsedTimer& timer) { return static_cast<double>(timer.nsecsElapsed()) / 1e6; }

} // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InitToolResources();

    const double rounds = (kCameras + ConnectThread::kWorkerCount - 1) / ConnectThread::kWorkerCount;
    const double floorMs = rounds * static_cast<double>(kLogin.count());
    Figures wall;
    Figures ratio;
    Figures stall;
    Figures pageSwitch;
    Figures filterChange;

    for (int run = 0; run < runs; ++run) {
        fakesdk::Reset();
        AddSlowCameras();
        {
            TablePage page(7);
            page.resize(1033, 652);
            page.show();
            page.SetLoginInfo(QStringLiteral("admin"), QStringLiteral("secret"));
            Manager()->RegisterResponser(&page);

            // The search itself is not timed: only the run, from its start to its rows.
            fakesdk::HoldSearches();
            QSignalSpy ready(&page, &BaseSettingForm::sigSearchReady);
            page.ResetDevices();
            Manager()->StartSearch();
            QElapsedTimer stallClock;
            double longestStall = 0;
            bool runStarted = false;
            QTimer tick;
            tick.setInterval(1);
            QObject::connect(&tick, &QTimer::timeout, [&] {
                if (runStarted) {
                    longestStall = std::max(longestStall, MsSince(stallClock));
                }
                stallClock.restart();
            });
            tick.start();
            QElapsedTimer runClock;
            fakesdk::ReleaseSearches();
            fakesdk::WaitForSearches(fakesdk::SearchesStarted(), 30s);
            runClock.start();
            stallClock.start();
            runStarted = true;
            ready.wait(120000);
            const double wallMs = MsSince(runClock);
            tick.stop();
            wall.Add(wallMs);
            ratio.Add(wallMs / floorMs);
            stall.Add(longestStall);

            // A page switch and a filter change, as a user makes them.
            auto* next = page.findChild<QPushButton*>(QStringLiteral("m_setNextBtn"));
            QElapsedTimer clock;
            clock.start();
            QTest::mouseClick(next, Qt::LeftButton);
            pageSwitch.Add(MsSince(clock));
            auto* states = page.findChild<QComboBox*>(QStringLiteral("m_stateCombox"));
            clock.restart();
            QTest::keyClick(states, Qt::Key_Down);
            filterChange.Add(MsSince(clock));

            page.ResetDevices();
            Manager()->UnregisterResponser(&page);
        }
        g_rebootThread.Stop();
        g_rebootThread.JoinWithoutLimit();
    }
    fakesdk::Reset();

    std::printf("%d cameras, login %lld ms, 13 workers: floor %.0f ms (%.0f rounds)\n", kCameras,
                static_cast<long long>(kLogin.count()), floorMs, rounds);
    Print("login run wall time", wall, "ms");
    Print("login run wall time / floor", ratio, "x ");
    Print("longest GUI stall while the run fills", stall, "ms");
    Print("page switch over 1000 rows", pageSwitch, "ms");
    Print("filter change over 1000 rows", filterChange, "ms");
    return 0;
}
