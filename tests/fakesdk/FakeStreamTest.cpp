// The real stream manager over the fake stream layer.
#include "FakeSdkTestSupport.h"
#include "IOrvStream.h"

namespace fakesdk::test {
namespace {

const std::string kAddress = "rtsp://192.0.2.10/main";

class FakeStreams : public FakeSdkTest {
protected:
    IStreamManager* Streams() { return OrvandelCameraSDKFactory::GetOrvCameraSDK()->GetStreamManager(); }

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
    EXPECT_EQ(stream, Streams()->CreateStream(kAddress));
    EXPECT_EQ(stream, Streams()->GetStream(kAddress));
    EXPECT_EQ(ORV_STREAM_OK, stream->Open(kAddress, "admin", "secret"));
    EXPECT_EQ(ORV_STREAM_OK, stream->SetPlayWindow(0x2a00007));
    EXPECT_EQ(ORV_STREAM_OK, stream->Play());
    EXPECT_EQ(ORV_STREAM_OK, stream->Stop());
    Streams()->ReleaseStream(kAddress);

    EXPECT_EQ(
        (std::vector<std::string>{"CreateStreamInterface()", "Open(" + kAddress + ", admin, ***)",
                                  "SetPlayWindow(44040199)", "Play()", "Stop()", "Stop()", "ReleaseStreamInterface()"}),
        StreamOps("stream1"));
    EXPECT_EQ(0, StreamsAlive());
    EXPECT_EQ(nullptr, Streams()->GetStream(kAddress));
    ASSERT_NE(nullptr, Streams()->CreateStream(kAddress));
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

} // namespace
} // namespace fakesdk::test
