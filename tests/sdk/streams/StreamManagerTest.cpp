/*
 * Checks StreamManager against fake backends whose create and release lambdas count into a Log,
 * which the fixture points g_log at for the length of each test. The manager keeps one stream per
 * address: CreateStream returns the stream already stored for a known address, and ReleaseStream
 * stops it, frees it and forgets the address. Destroying the manager stops and frees whatever is
 * still held. A backend that returns null leaves nothing stored.
 */
#include <gtest/gtest.h>

#include <vector>

#include "IOrvStream.h"
#include "StreamManager.h"

namespace {

// Streams that log what is done to them.
struct Log {
    int created = 0;
    int freed = 0;
    int stops = 0;
    // With refuse set, create returns null without counting anything.
    bool refuse = false;
};
// The backend lambdas capture nothing, so they reach the current test's Log through this pointer.
// It is set only between SetUp and TearDown.
Log* g_log = nullptr;

class FakeStream final : public IOrvStream {
public:
    int Open(std::string, std::string, std::string) override { return 0; }
    int Play() override { return 0; }
    int Stop() override
    {
        ++g_log->stops;
        return 0;
    }
    int SetPlayWindow(OrvWindowHandle) override { return 0; }
    ~FakeStream() = default;
};

StreamBackends FakeBackends()
{
    StreamBackends b;
    b.create = []() -> IOrvStream* {
        if (g_log->refuse)
            return nullptr;
        ++g_log->created;
        return new FakeStream;
    };
    b.release = [](IOrvStream* s) {
        ++g_log->freed;
        // The cast back to FakeStream matches the new in create.
        delete static_cast<FakeStream*>(s);
    };
    return b;
}

class StreamManagerTest : public ::testing::Test {
protected:
    Log log;
    void SetUp() override { g_log = &log; }
    void TearDown() override { g_log = nullptr; }
};

TEST_F(StreamManagerTest, OneStreamPerAddressUntilReleased)
{
    StreamManager m(FakeBackends());
    EXPECT_EQ(nullptr, m.GetStream("rtsp://192.0.2.10/h265"));
    IOrvStream* s = m.CreateStream("rtsp://192.0.2.10/h265");
    ASSERT_NE(nullptr, s);
    // A second CreateStream for the same address returns the stored stream and does not call
    // create again.
    EXPECT_EQ(s, m.CreateStream("rtsp://192.0.2.10/h265"));
    EXPECT_EQ(s, m.GetStream("rtsp://192.0.2.10/h265"));
    EXPECT_EQ(1, log.created);

    m.ReleaseStream("rtsp://192.0.2.10/h265");
    // ReleaseStream calls Stop on the stream before handing it to the release backend.
    EXPECT_EQ(1, log.stops);
    EXPECT_EQ(1, log.freed);
    EXPECT_EQ(nullptr, m.GetStream("rtsp://192.0.2.10/h265"));
    // Releasing an address that is already released, or was never created, does nothing, so freed
    // stays at 1.
    m.ReleaseStream("rtsp://192.0.2.10/h265"); // already released
    m.ReleaseStream("rtsp://never-created/");
    EXPECT_EQ(1, log.freed);

    // Once released, the address is free, and CreateStream builds a second stream for it.
    EXPECT_NE(nullptr, m.CreateStream("rtsp://192.0.2.10/h265")); // a new one
    EXPECT_EQ(2, log.created);
}

// "a" is stopped and freed by ReleaseStream, and "b" by the destructor, which gives two of each in
// total.
TEST_F(StreamManagerTest, DestructionStopsAndFreesHeldStreams)
{
    {
        StreamManager m(FakeBackends());
        m.CreateStream("rtsp://a/");
        m.CreateStream("rtsp://b/");
        m.ReleaseStream("rtsp://a/");
    }
    EXPECT_EQ(2, log.created);
    EXPECT_EQ(2, log.freed);
    EXPECT_EQ(2, log.stops);
}

TEST_F(StreamManagerTest, RefusedStreamIsNotStored)
{
    StreamManager m(FakeBackends());
    log.refuse = true;
    // A refused stream is not stored: GetStream finds nothing under the address.
    EXPECT_EQ(nullptr, m.CreateStream("rtsp://a/"));
    EXPECT_EQ(nullptr, m.GetStream("rtsp://a/"));
}

} // namespace
