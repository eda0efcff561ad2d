/*
 * Tests the socket-and-timer loop of ScheduleTask and the thread that SchedulerThread runs it on.
 * The ScheduleTask tests call Run on the test thread, end it from a timer that calls Stop, and
 * time the run with a steady clock; a SocketPair gives a descriptor that turns readable when
 * written to. They cover registration, the cap on watched sockets, timer timing with quiet or busy
 * sockets, and Stop inside a timer. The SchedulerThread tests check that loops never overlap and
 * that a start from inside a loop is refused.
 */
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "ScheduleTask.h"
#include "SchedulerThread.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

// A datagram socket pair: writing to [1] makes [0] readable.
struct SocketPair {
    int fd[2] = {-1, -1};
    SocketPair() { EXPECT_EQ(0, socketpair(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0, fd)); }
    ~SocketPair()
    {
        close(fd[0]);
        close(fd[1]);
    }
};

// The scheduler frees itself through Release; tests hold it like this.
struct SchedulerHolder {
    ScheduleTask* s = new ScheduleTask;
    ~SchedulerHolder() { s->Release(); }
    ScheduleTask* operator->() const { return s; }
};

// Timer callback whose user pointer is the scheduler itself: it ends Run the first time it fires.
void StopScheduler(void* user) { static_cast<IScheduler*>(user)->Stop(); }

TEST(ScheduleTask, RegistrationRules)
{
    SchedulerHolder sched;
    int fired = 0;
    auto count = [](void* user, int) { ++*static_cast<int*>(user); };

    // A negative descriptor is ignored rather than stored.
    sched->SetSocketHandler(-1, EVENT_READ, count, &fired);
    EXPECT_FALSE(sched->HasHandler(-1));

    sched->SetSocketHandler(7, 0, count, &fired); // never registered
    EXPECT_FALSE(sched->HasHandler(7));
    EXPECT_EQ(0, sched->MaxFdPlusOne());

    sched->SetSocketHandler(7, EVENT_READ | EVENT_EXCEPT, count, &fired);
    // A second call replaces the event mask instead of adding to it: after READ|EXCEPT then WRITE,
    // only WRITE is watched, and descriptor 7 makes MaxFdPlusOne 8.
    sched->SetSocketHandler(7, EVENT_WRITE, count, &fired);
    EXPECT_TRUE(sched->HasHandler(7));
    EXPECT_FALSE(sched->IsWatched(7, EVENT_READ));
    EXPECT_TRUE(sched->IsWatched(7, EVENT_WRITE));
    EXPECT_FALSE(sched->IsWatched(7, EVENT_EXCEPT));
    EXPECT_EQ(8, sched->MaxFdPlusOne());

    // An empty mask with a null handler removes the registration; fired staying 0 shows that
    // registering never calls the handler.
    sched->SetSocketHandler(7, 0, nullptr, nullptr);
    EXPECT_FALSE(sched->HasHandler(7));
    EXPECT_FALSE(sched->IsWatched(7, EVENT_WRITE));
    EXPECT_EQ(7, sched->MaxFdPlusOne());
    EXPECT_EQ(0, fired);
}

TEST(ScheduleTask, SixtyFifthSocketIsNotWatched)
{
    SchedulerHolder sched;
    // Descriptors 100 to 164 are 65 sockets: the first 64, up to 163, are watched, and 164 is kept
    // but left out.
    for (int s = 100; s < 165; ++s)
        sched->SetSocketHandler(s, EVENT_READ, nullptr, nullptr);
    EXPECT_TRUE(sched->IsWatched(163, EVENT_READ));
    EXPECT_FALSE(sched->IsWatched(164, EVENT_READ));
    EXPECT_TRUE(sched->HasHandler(164)); // still registered, just not watched
    // Removing one makes room again, in order.
    sched->SetSocketHandler(100, 0, nullptr, nullptr);
    // 164 has to be registered again after 100 is removed before it takes the freed place.
    sched->SetSocketHandler(164, EVENT_READ, nullptr, nullptr);
    EXPECT_TRUE(sched->IsWatched(164, EVENT_READ));
}

TEST(ScheduleTask, QuietSocketTimerFiresAfterOneOrTwoWaits)
{
    SchedulerHolder sched;
    SocketPair pair;
    // Nothing is ever written, so the loop waits only on a silent socket and the timer alone ends
    // it.
    sched->SetSocketHandler(
        pair.fd[0], EVENT_READ, [](void*, int) {}, nullptr);
    auto t0 = Clock::now();
    double firedAt = -1;
    struct Ctx {
        IScheduler* s;
        double* at;
        Clock::time_point t0;
    } ctx{sched.s, &firedAt, t0};
    sched->AddTimer(
        2000,
        [](void* u) {
            auto* c = static_cast<Ctx*>(u);
            *c->at = SecondsSince(c->t0);
            c->s->Stop();
        },
        &ctx);
    sched->Run();
    EXPECT_GE(firedAt, 2.0); // never early
    EXPECT_LT(firedAt, 4.6);
}

TEST(ScheduleTask, BusySocketTimerFiresAtFirstPassAfterDue)
{
    SchedulerHolder sched;
    SocketPair pair;
    std::atomic<int> reads{0};
    struct Reader {
        int fd;
        std::atomic<int>* reads;
    } reader{pair.fd[0], &reads};
    sched->SetSocketHandler(
        pair.fd[0], EVENT_READ,
        [](void* u, int events) {
            auto* r = static_cast<Reader*>(u);
            char b[16];
            if ((events & EVENT_READ) && recv(r->fd, b, sizeof b, MSG_DONTWAIT) > 0)
                ++*r->reads;
        },
        &reader);
    // The writer sends a byte every 20 ms, so the socket is readable on nearly every pass; the
    // timer must still stop the loop within 0.5 s of its 2 s deadline, and more than 20 reads show
    // the handler kept running meanwhile.
    std::atomic<bool> done{false};
    std::thread writer([&] {
        while (!done) {
            send(pair.fd[1], "x", 1, MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    });
    auto t0 = Clock::now();
    sched->AddTimer(2000, &StopScheduler, sched.s);
    sched->Run();
    double elapsed = SecondsSince(t0);
    done = true;
    writer.join();
    EXPECT_GE(elapsed, 2.0);
    EXPECT_LT(elapsed, 2.5);
    EXPECT_GT(reads.load(), 20);
}

TEST(ScheduleTask, StopInTimerStillFiresOtherDueTimers)
{
    SchedulerHolder sched;
    std::vector<int> order;
    struct Ctx {
        IScheduler* s;
        std::vector<int>* order;
        int id;
    };
    Ctx a{sched.s, &order, 1}, b{sched.s, &order, 2}, later{sched.s, &order, 3};
    auto record = [](void* u) {
        auto* c = static_cast<Ctx*>(u);
        c->order->push_back(c->id);
    };
    auto recordAndStop = [](void* u) {
        auto* c = static_cast<Ctx*>(u);
        c->order->push_back(c->id);
        c->s->Stop();
    };
    // a and b share the 50 ms deadline and a stops the loop; b must still fire in that same pass,
    // while the 60 s timer stays pending. The order is sorted because which of the two fires first
    // is not checked.
    sched->AddTimer(50, recordAndStop, &a);
    sched->AddTimer(50, record, &b);
    sched->AddTimer(60000, record, &later);
    // Both are due when the loop first looks: their deadlines, taken a moment
    // apart, must not let the second one fall into a later turn.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    sched->Run();
    std::sort(order.begin(), order.end());
    EXPECT_EQ((std::vector<int>{1, 2}), order);
    EXPECT_EQ(1, sched->PendingTimers()); // the late one survives the loop
}

TEST(ScheduleTask, NoSocketDoesNotSpin)
{
    SchedulerHolder sched;
    auto t0 = Clock::now(); // before the timer is made: it is due 600 ms after that
    sched->AddTimer(600, &StopScheduler, sched.s);
    timespec c0{}, c1{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c0);
    sched->Run();
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &c1);
    // CPU time used by this thread alone during Run, read from CLOCK_THREAD_CPUTIME_ID.
    double cpu = (c1.tv_sec - c0.tv_sec) + (c1.tv_nsec - c0.tv_nsec) / 1e9;
    EXPECT_GE(SecondsSince(t0), 0.6);
    EXPECT_LT(SecondsSince(t0), 1.5); // waits for the timer, not a whole period
    EXPECT_LT(cpu, 0.1);              // a spinning loop would burn the whole 0.6 s
}

TEST(SchedulerThread, SecondStartWaitsForTheFirstLoop)
{
    SchedulerThread holder;
    struct Ctx {
        SchedulerThread* h;
        std::atomic<int> running{0}, maxRunning{0}, passes{0};
    } ctx;
    ctx.h = &holder;
    // Declared static so the captureless lambda can refer to itself when it schedules the second
    // pass.
    static TimerCallback tick = [](void* u) {
        auto* c = static_cast<Ctx*>(u);
        // running and maxRunning count the callbacks in progress at once; the 200 ms sleep widens
        // the window in which an overlapping second loop would push maxRunning to 2.
        int now = ++c->running;
        if (now > c->maxRunning)
            c->maxRunning = now;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        --c->running;
        if (++c->passes == 1)
            c->h->Scheduler()->AddTimer(0, tick, c); // for the second loop
        c->h->Scheduler()->Stop();
    };
    holder.Scheduler()->AddTimer(0, tick, &ctx);
    int first = holder.Start();
    int second = holder.Start(); // at once: must not run beside the first loop
    holder.WaitForFinish();
    // Each Start returns a nonzero value and the two differ; a maxRunning of 1 and two passes show
    // that the second loop ran only after the first stopped.
    EXPECT_NE(0, first);
    EXPECT_NE(0, second);
    EXPECT_NE(first, second);
    EXPECT_EQ(2, ctx.passes.load());
    EXPECT_EQ(1, ctx.maxRunning.load());
    holder.StopAndWait();
    holder.StopAndWait(); // harmless twice
}

TEST(SchedulerThread, StartFromItsOwnLoopIsRefused)
{
    SchedulerThread holder;
    std::atomic<int> nested{-1};
    struct Ctx {
        SchedulerThread* h;
        std::atomic<int>* nested;
    } ctx{&holder, &nested};
    holder.Scheduler()->AddTimer(
        0,
        [](void* u) {
            auto* c = static_cast<Ctx*>(u);
            *c->nested = c->h->Start();
            c->h->Scheduler()->Stop();
        },
        &ctx);
    ASSERT_NE(0, holder.Start());
    holder.WaitForFinish();
    EXPECT_EQ(0, nested.load());
}

TEST(SchedulerThread, StopAndWaitEndsAQuietLoopWithinOneWait)
{
    SchedulerThread holder;
    SocketPair pair;
    holder.Scheduler()->SetSocketHandler(
        pair.fd[0], EVENT_READ, [](void*, int) {}, nullptr);
    ASSERT_NE(0, holder.Start());
    // The pause lets the loop enter its wait on the quiet socket before StopAndWait, which must
    // still end it in under 2.5 s.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    auto t0 = Clock::now();
    holder.StopAndWait();
    EXPECT_LT(SecondsSince(t0), 2.5);
}

} // namespace
