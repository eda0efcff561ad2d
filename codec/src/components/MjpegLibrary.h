#pragma once

// The MJPEG decoder component: decodes one JPEG per call into planar 4:2:0
// with tightly packed planes (luma rows of width bytes, chroma rows of
// width / 2 bytes, (height + 1) / 2 chroma rows), whatever chroma layout the
// JPEG itself uses.

#include <cstdint>
#include <memory>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

namespace decohub {

class AvPictureDecoder;

struct MjpegConfig {
    int32_t maxWidth = 1920;
    int32_t maxHeight = 1080;
};

// Planes owned by the library, valid until the next DecodeFrame.
struct MjpegOutput {
    uint8_t* planeY = nullptr;
    uint8_t* planeU = nullptr;
    uint8_t* planeV = nullptr;
    int32_t width = 0;
    int32_t height = 0;
};

class MjpegLibrary {
public:
    // Null on failure.
    static std::unique_ptr<MjpegLibrary> Create(const MjpegConfig& config);
    ~MjpegLibrary();

    // 0 when the packet gave a picture, filled into *out.
    int DecodeFrame(const uint8_t* data, int32_t size, uint32_t timeStamp, MjpegOutput* out);

private:
    MjpegLibrary() = default;

    std::unique_ptr<AvPictureDecoder> decoder_;
    AVFrame* held_ = nullptr; // the last picture, whose planes may be handed out
    std::vector<uint8_t> planes_;
};

// Repacks an 8-bit planar YUV or grey picture into the packed 4:2:0 layout
// above; chroma that is finer than 4:2:0 is averaged (rounding half up), grey
// gets neutral chroma. Planes of the frame that already have that layout are
// handed out as they are, so out may point into frame. False for any other
// pixel format.
bool PackPlanar420(const AVFrame& frame, std::vector<uint8_t>* planes, MjpegOutput* out);

} // namespace decohub
