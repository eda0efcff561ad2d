#pragma once

#include <cstdint>
#include <vector>

#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

// The largest picture side accepted; beyond it a frame is refused.
constexpr int kMaxFrameSide = 8192;

// Whether a video frame's sizes, strides and plane pointers allow a copy:
// luma `height` rows of strideY >= width, chroma (height + 1) / 2 rows of a
// stride >= (width + 1) / 2.
bool IsCopyableVideoFrame(const MediaFrame& frame);

// A renderer's own copy of the latest frame; the plane buffers are its own and
// are reallocated only when their size changes.
class FrameCopy {
public:
    FrameCopy();
    // Copies a frame that passed IsCopyableVideoFrame.
    void Assign(const MediaFrame& frame);
    const MediaFrame& Frame() const { return frame_; }
    int Width() const { return frame_.width; }
    int Height() const { return frame_.height; }
    bool HasPicture() const { return frame_.width > 0 && frame_.height > 0; }

private:
    MediaFrame frame_;
    std::vector<uint8_t> y_, u_, v_;
};

} // namespace ORVAVPLAY
