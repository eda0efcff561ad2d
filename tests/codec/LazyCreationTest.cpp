// The video decoders make their component on the first packet that reaches
// it, and a decoder that never got one holds none.

#include <gtest/gtest.h>

#include "ClipTools.h"
#include "HiSiH265VideoDecoder.h"
#include "HiSiMJPEGDecoder.h"

namespace decohub {
namespace {

TEST(DecohubLazyCreation, ComponentsAreMadeOnTheFirstPacketThatReachesThem)
{
    HiSiMJPEGDecoder mjpeg;
    HiSiH265VideoDecoder h265;
    EXPECT_FALSE(mjpeg.HasLibrary());
    EXPECT_FALSE(h265.HasDecoder());

    const uint8_t byte = 0;
    const EncodedPacket empty{&byte, 0, 0};
    EXPECT_FALSE(mjpeg.Decode(&empty));
    EXPECT_FALSE(h265.Decode(&empty));
    EXPECT_FALSE(mjpeg.HasLibrary()) << "a refused packet made the library";
    EXPECT_FALSE(h265.HasDecoder()) << "a refused packet made the decoder component";

    const test::Bytes junk(64, 0x11);
    const EncodedPacket packet{junk.data(), static_cast<int32_t>(junk.size()), 0};
    EXPECT_FALSE(mjpeg.Decode(&packet));
    EXPECT_FALSE(h265.Decode(&packet));
    EXPECT_TRUE(mjpeg.HasLibrary());
    EXPECT_TRUE(h265.HasDecoder());
}

} // namespace
} // namespace decohub
