// The real stream manager over the fake stream layer.
#include "FakeSdkTestSupport.h"
#include "IOrvStream.h"

namespace fakesdk::test {
namespace {

const std::string kAddress = "rtsp://192.0.2.10/main";

class FakeStreams : public FakeSdkTest {
protected:
    IStreamManager* Streams() { return OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetStreamManager(); }

    // Filters the whole call log by object name and formats each entry as "op(args)", in log
    // order.
    std::vector<std::string> StreamOps(const std::string& stream)
    {
        std::vector<std::string> ops;
        for (const Call& call : Calls())
            if (call.object == stream)
                ops.push_back(call.op + "(" + call.args + ")");
        return ops;
    }
};

TEST_F(FakeStreams, TheLiveVideoTabsCallsAreLoggedInOrder)
{
    IOrvStream* stream = Streams()->CreateStream(kAddress);
    ASSERT_NE(nullptr, stream);
    // A second CreateStream for the same address returns the stored stream without creating
    // another, so CreateStreamInterface appears only once in the log.
    EXPECT_EQ(stream, Streams()->CreateStream(kAddress));
    EXPECT_EQ(stream, Streams()->GetStream(kAddress));
    EXPECT_EQ(ORV_STREAM_OK, stream->Open(kAddress, "admin", "secret"));
    // The fake logs the handle in decimal: 0x2a00007 is 42 × 1048576 + 7 = 44040199.
    EXPECT_EQ(ORV_STREAM_OK, stream->SetPlayWindow(0x2a00007));
    EXPECT_EQ(ORV_STREAM_OK, stream->Play());
    EXPECT_EQ(ORV_STREAM_OK, stream->Stop());
    // ReleaseStream stops the stream before releasing it, which is why the log shows a second
    // Stop() after the test's own.
    Streams()->ReleaseStream(kAddress);

    EXPECT_EQ(
        (std::vector<std::string>{"CreateStreamInterface()", "Open(" + kAddress + ", admin, ***)",
                                  "SetPlayWindow(44040199)", "Play()", "Stop()", "Stop()", "ReleaseStreamInterface()"}),
        StreamOps("stream1"));
    EXPECT_EQ(0, StreamsAlive());
    EXPECT_EQ(nullptr, Streams()->GetStream(kAddress));
    ASSERT_NE(nullptr, Streams()->CreateStream(kAddress));
    // The name counter is not reused after a release, so the next stream created is stream2.
    EXPECT_EQ(1u, CountCalls("CreateStreamInterface", "stream2"));
}

TEST_F(FakeStreams, StreamsKeepTheStreamLibrarysRules)
{
    IOrvStream* stream = Streams()->CreateStream(kAddress);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(ORV_STREAM_E_NOT_OPEN, stream->Play());
    EXPECT_EQ(ORV_STREAM_E_ADDRESS, stream->Open("http://192.0.2.10/main", "admin", "secret"));
    EXPECT_EQ(ORV_STREAM_OK, stream->Open("rtsps://192.0.2.10/main", "admin", "secret"));
    EXPECT_EQ(ORV_STREAM_OK, stream->Play());
    EXPECT_EQ(ORV_STREAM_E_BUSY, stream->Open(kAddress, "admin", "secret"));
}

// A refused creation gives null and stores nothing under the address; releasing the SDK object
// releases a stream that is still held and playing.
TEST_F(FakeStreams, RefusedCreationGivesNullAndReleasingTheSdkFreesHeldStreams)
{
    SetStreamCreationFails(true);
    EXPECT_EQ(nullptr, Streams()->CreateStream(kAddress));
    EXPECT_EQ(nullptr, Streams()->GetStream(kAddress));
    SetStreamCreationFails(false);

    IOrvStream* stream = Streams()->CreateStream(kAddress);
    ASSERT_NE(nullptr, stream);
    stream->Open(kAddress, "admin", "secret");
    stream->Play();
    EXPECT_EQ(1, StreamsAlive());
    OrvandelCameraSDKFactory::GetOrvCameraSDK()->Release();
    EXPECT_EQ(0, StreamsAlive());
    EXPECT_EQ("ReleaseStreamInterface()", StreamOps("stream1").back());
}

// A stream layer that records what reaches it, for the play-through.
std::vector<std::string> g_innerCalls;

// Unlike the fake, this stream records the password as given, so seeing "secret" proves the real
// credentials are passed through.
class RecordedStream final : public IOrvStream {
public:
    int Open(std::string address, std::string userName, std::string password) override
    {
        g_innerCalls.push_back("Open(" + address + ", " + userName + ", " + password + ")");
        return ORV_STREAM_OK;
    }
    int Play() override { return Note("Play()"); }
    int Stop() override { return Note("Stop()"); }
    int SetPlayWindow(OrvWindowHandle window) override { return Note("SetPlayWindow(" + std::to_string(window) + ")"); }

private:
    static int Note(const std::string& call)
    {
        g_innerCalls.push_back(call);
        return ORV_STREAM_OK;
    }
};

// Marks each creation in the shared record, so the test can tell how many inner streams were made.
IOrvStream* MakeRecorded()
{
    g_innerCalls.push_back("made");
    return new RecordedStream;
}

// Marks the free before deleting, placing it after the last call the inner stream received.
void FreeRecorded(IOrvStream* stream)
{
    g_innerCalls.push_back("freed");
    delete static_cast<RecordedStream*>(stream);
}

TEST_F(FakeStreams, PlayThroughDrivesTheOtherLayerOnlyWithWhatTheFakeAccepts)
{
    g_innerCalls.clear();
    // Made before the layer is set, this stream has no inner stream, so its later Open never
    // reaches g_innerCalls.
    IOrvStream* plain = Streams()->CreateStream("rtsp://192.0.2.11/main"); // made before the layer is set
    SetStreamsPlayThrough(&MakeRecorded, &FreeRecorded);
    IOrvStream* stream = Streams()->CreateStream(kAddress);
    ASSERT_NE(nullptr, plain);
    ASSERT_NE(nullptr, stream);
    EXPECT_EQ(ORV_STREAM_E_NOT_OPEN, stream->Play());
    EXPECT_EQ(ORV_STREAM_E_ADDRESS, stream->Open("http://192.0.2.10/main", "admin", "secret"));
    stream->Open(kAddress, "admin", "secret");
    stream->SetPlayWindow(7);
    stream->Play();
    plain->Open("rtsp://192.0.2.11/main", "admin", "secret");
    Streams()->ReleaseStream(kAddress);
    // The refused Play and the http Open do not reach the inner stream; the Stop comes from
    // ReleaseStream, and the free follows it.
    EXPECT_EQ((std::vector<std::string>{"made", "Open(" + kAddress + ", admin, secret)", "SetPlayWindow(7)", "Play()",
                                        "Stop()", "freed"}),
              g_innerCalls);
    EXPECT_EQ((std::vector<std::string>{"CreateStreamInterface()", "Play()", "Open(http://192.0.2.10/main, admin, ***)",
                                        "Open(" + kAddress + ", admin, ***)", "SetPlayWindow(7)", "Play()", "Stop()",
                                        "ReleaseStreamInterface()"}),
              StreamOps("stream2"));
    const size_t seen = g_innerCalls.size();
    // The new stream gets no inner stream after Reset, so the record does not grow.
    Reset(); // forgets the layer
    ASSERT_NE(nullptr, Streams()->CreateStream(kAddress));
    EXPECT_EQ(seen, g_innerCalls.size());
}

} // namespace
} // namespace fakesdk::test
