// Through the shared library's two exports only, as the SDK uses them.
#include <gtest/gtest.h>

#include "StreamerFactory.h"

TEST(StreamerFactory, CreateOpenStopRelease)
{
    IOrvStream* stream = StreamerFactory::CreateStreamInterface();
    ASSERT_NE(stream, nullptr);
    IOrvStream* other = StreamerFactory::CreateStreamInterface();
    EXPECT_NE(other, stream);
    EXPECT_EQ(stream->Open("file:///etc/passwd", "admin", "secret"), ORV_STREAM_E_ADDRESS);
    EXPECT_EQ(stream->Play(), ORV_STREAM_E_NOT_OPEN);
    EXPECT_EQ(stream->SetPlayWindow(0), ORV_STREAM_OK);
    EXPECT_EQ(stream->Stop(), ORV_STREAM_OK);
    EXPECT_EQ(stream->Stop(), ORV_STREAM_OK);
    StreamerFactory::ReleaseStreamInterface(stream);
    StreamerFactory::ReleaseStreamInterface(other);
    StreamerFactory::ReleaseStreamInterface(nullptr);
}
