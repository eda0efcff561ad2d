#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ORVAVPlayer.h"

namespace ORVAVPLAY {

// The largest picture side accepted; beyond it a frame is refused.
constexpr int kMaxFrameSide = 8192;

// Whether a video frame's sizes, strides and plane pointers allow a copy:
// luma `height` rows of strideY >= width, chroma (height + 1) / 2 rows of a
// stride >= width / 2 (the chroma planes are width / 2 wide).
bool IsCopyableVideoFrame(const MediaFrame& frame);

// A renderer's own copy of the latest frame; the plane buffers are its own and
// are reallocated only when their size changes.
//
// The copy is safe to hand to libswscale, which reads (width + 1) / 2 chroma
// samples a row and, in its vector loops, a little past the last row: a
// chroma plane of an odd width that is given exactly width / 2 wide is
// widened by one sample (a repeat of the row's last one, as the renderer
// draws it), and every plane buffer ends in a zeroed margin.
class FrameCopy {
public:
    FrameCopy();
    // Copies a frame that passed IsCopyableVideoFrame.
    void Assign(const MediaFrame& frame);
    const MediaFrame& Frame() const { return frame_; }
    int Width() const { return frame_.width; }
    int Height() const { return frame_.height; }
    bool HasPicture() const { return frame_.width > 0 && frame_.height > 0; }

    // Bytes of the zeroed margin behind each plane.
    static constexpr size_t kTailBytes = 64;

private:
    MediaFrame frame_;
    std::vector<uint8_t> y_, u_, v_;
};

} // namespace ORVAVPLAY
