// The 15-buffer wave-out ring over a sink that can hold its buffers.
#include <gtest/gtest.h>

#include <thread>

#include "CWaveOut.h"
#include "GatedSink.h"

using namespace playertest;
using ORVAVPLAY::CWaveOut;

namespace {

bool WaitFor(const std::function<bool()>& cond)
{
    for (int i = 0; i < 500; ++i) {
        if (cond())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

std::vector<uint8_t> Block(size_t bytes, uint8_t seed)
{
    std::vector<uint8_t> b(bytes);
    // Each byte is seed + 13·i, wrapped to 8 bits, so seed 1 gives 1, 14, 27, and so on. Blocks
    // with different seeds therefore differ, and a reordered or reused buffer shows up in the
    // played bytes.
    for (size_t i = 0; i < bytes; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 13);
    return b;
}

} // namespace

TEST(PlayerWaveOut, BlockSizesAndClosedOrMutedDevicesAreRefused)
{
    // The sink's gate starts open here, so no buffer is held and the test checks only what Write
    // accepts or refuses.
    auto sink = UseGatedSink(true);
    CWaveOut out;
    std::vector<uint8_t> b = Block(3201, 1);
    // Block 3201 gives a buffer one byte longer than the largest accepted block, so the refused
    // 3201-byte write at 46 still reads inside the vector.
    EXPECT_FALSE(out.Write(b.data(), 100)); // muted and closed at construction
    out.SetMuted(false);
    EXPECT_FALSE(out.Write(b.data(), 100)); // still closed
    ASSERT_TRUE(out.Open());
    EXPECT_TRUE(sink->opened);
    // 3200 bytes is the largest block accepted. One byte more, zero, any negative length or a null
    // pointer is refused while the device is open and unmuted.
    EXPECT_TRUE(out.Write(b.data(), 3200));
    EXPECT_FALSE(out.Write(b.data(), 3201));
    EXPECT_FALSE(out.Write(b.data(), 0));
    EXPECT_FALSE(out.Write(b.data(), -1));
    EXPECT_FALSE(out.Write(b.data(), -2000000000));
    EXPECT_FALSE(out.Write(nullptr, 10));
    out.SetMuted(true);
    EXPECT_FALSE(out.Write(b.data(), 10));
    out.Close();
}

TEST(PlayerWaveOut, FifteenQueuedThenRefusedUntilABufferCompletes)
{
    auto sink = UseGatedSink(false); // nothing finishes
    CWaveOut out;
    out.SetMuted(false);
    ASSERT_TRUE(out.Open());
    std::vector<std::vector<uint8_t>> blocks;
    // Sixteen blocks with seeds 0 to 15 make one more block than the ring has buffers.
    for (int i = 0; i < 16; ++i)
        blocks.push_back(Block(3200, static_cast<uint8_t>(i)));
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(out.Write(blocks[i].data(), 3200)) << i;
    EXPECT_EQ(out.Queued(), 15);
    // With every buffer held by the sink, the sixteenth write finds no free slot and is refused
    // rather than overwriting a queued buffer.
    EXPECT_FALSE(out.Write(blocks[15].data(), 3200));
    {
        // Setting open under the sink's mutex and notifying lets the held buffers complete. The
        // test then waits for Queued to reach 0.
        std::lock_guard<std::mutex> l(sink->m);
        sink->open = true;
        sink->cv.notify_all();
    }
    ASSERT_TRUE(WaitFor([&] { return out.Queued() == 0; }));
    ASSERT_TRUE(out.Write(blocks[15].data(), 3200));
    ASSERT_TRUE(WaitFor([&] { return out.Queued() == 0; }));
    out.Close();
    // Played in order, byte for byte: the ring reused buffer 0 for block 15.
    std::vector<uint8_t> want;
    for (auto& b : blocks)
        want.insert(want.end(), b.begin(), b.end());
    // The sink's thread appends to played, so the mutex is taken before the bytes are compared.
    std::lock_guard<std::mutex> l(sink->m);
    EXPECT_EQ(sink->played, want);
}

TEST(PlayerWaveOut, CloseDiscardsTheQueueAndReopeningStartsEmpty)
{
    auto sink = UseGatedSink(false);
    CWaveOut out;
    out.SetMuted(false);
    ASSERT_TRUE(out.Open());
    std::vector<uint8_t> b = Block(3200, 9);
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(out.Write(b.data(), 3200));
    std::thread closer([&] { out.Close(); }); // held mid-buffer; the close cuts it short
    // Let the held buffer go only once the reset has begun: before that the
    // device would rightly go on with the next buffers.
    ASSERT_TRUE(WaitFor([&] {
        // The sink's thread sets interrupted, so the flag is read under its mutex.
        std::lock_guard<std::mutex> l(sink->m);
        return sink->interrupted;
    }));
    // The device already reports closed while Close is still running on the other thread.
    EXPECT_FALSE(out.IsOpen());
    {
        std::lock_guard<std::mutex> l(sink->m);
        sink->open = true;
        sink->cv.notify_all();
    }
    // The gate is opened before the join so that the held buffer can end and Close can return.
    closer.join();
    {
        std::lock_guard<std::mutex> l(sink->m);
        EXPECT_LE(sink->played.size(), 3200u); // at most the buffer that was playing
        // Besides the one buffer that may have played, at least one of the five queued buffers
        // must be counted as dropped.
        EXPECT_GE(sink->drops, 1);
    }
    ASSERT_TRUE(out.Open());
    EXPECT_EQ(out.Queued(), 0);
    // After reopening, all 15 slots are free again, so every buffer from before the close was
    // released.
    for (int i = 0; i < 15; ++i)
        ASSERT_TRUE(out.Write(b.data(), 3200)) << i;
    ASSERT_TRUE(WaitFor([&] { return out.Queued() == 0; }));
    out.Close();
}

TEST(PlayerWaveOut, ConcurrentWritersNeverOverfillTheRing)
{
    auto sink = UseGatedSink(false);
    CWaveOut out;
    out.SetMuted(false);
    ASSERT_TRUE(out.Open());
    // Six threads increment this counter, so it is atomic.
    std::atomic<int> accepted{0};
    std::vector<std::thread> writers;
    std::vector<uint8_t> b = Block(1600, 3);
    // Sixty attempts race for 15 slots while the sink holds every buffer. Exactly 15 may succeed,
    // so two writers claiming the same slot would push accepted past 15.
    for (int t = 0; t < 6; ++t)
        writers.emplace_back([&] {
            for (int i = 0; i < 10; ++i)
                if (out.Write(b.data(), 1600))
                    ++accepted;
        });
    for (auto& w : writers)
        w.join();
    EXPECT_EQ(accepted.load(), 15);
    EXPECT_EQ(out.Queued(), 15);
    {
        std::lock_guard<std::mutex> l(sink->m);
        sink->open = true;
        sink->cv.notify_all();
    }
    ASSERT_TRUE(WaitFor([&] { return out.Queued() == 0; }));
    out.Close();
    std::lock_guard<std::mutex> l(sink->m);
    // 15 × 1600 = 24000 bytes: every accepted block played once and nothing else.
    EXPECT_EQ(sink->played.size(), 15u * 1600);
}
