#include "FrameCopy.h"

#include <cstring>

namespace ORVAVPLAY {
namespace {

size_t ChromaRows(int height) { return static_cast<size_t>(height + 1) / 2; }

// Sizes the buffer for bytes and the margin; a new size starts all zero.
uint8_t* Reserve(std::vector<uint8_t>& buf, size_t bytes)
{
    if (buf.size() != bytes + FrameCopy::kTailBytes)
        buf.assign(bytes + FrameCopy::kTailBytes, 0);
    return buf.data();
}

// rows of stride bytes, as they are.
void CopyPlane(std::vector<uint8_t>& buf, const uint8_t* src, size_t rows, int stride)
{
    const size_t bytes = rows * static_cast<size_t>(stride);
    std::memcpy(Reserve(buf, bytes), src, bytes);
}

// rows of width bytes read with stride (< width) into rows of width: each row
// ends in a repeat of its last sample, or neutral grey when it has none.
void WidenPlane(std::vector<uint8_t>& buf, const uint8_t* src, size_t rows, int stride, int width)
{
    uint8_t* dst = Reserve(buf, rows * static_cast<size_t>(width));
    for (size_t row = 0; row < rows; ++row) {
        uint8_t* out = dst + row * static_cast<size_t>(width);
        const uint8_t* in = src + row * static_cast<size_t>(stride);
        if (stride > 0)
            std::memcpy(out, in, static_cast<size_t>(stride));
        std::memset(out + stride, stride > 0 ? in[stride - 1] : 128, static_cast<size_t>(width - stride));
    }
}

} // namespace

bool IsCopyableVideoFrame(const MediaFrame& f)
{
    if (f.kind != 0)
        return false;
    if (f.width <= 0 || f.height <= 0 || f.width > kMaxFrameSide || f.height > kMaxFrameSide)
        return false;
    if (!f.planeY || !f.planeU || !f.planeV)
        return false;
    const int chromaWidth = f.width / 2;
    if (f.strideY < f.width || f.strideU < chromaWidth || f.strideV < chromaWidth)
        return false;
    // Strides beyond a sane row length would make the copy huge.
    const int maxStride = 4 * kMaxFrameSide;
    return f.strideY <= maxStride && f.strideU <= maxStride && f.strideV <= maxStride;
}

FrameCopy::FrameCopy() { std::memset(&frame_, 0, sizeof frame_); }

void FrameCopy::Assign(const MediaFrame& f)
{
    frame_ = f;
    CopyPlane(y_, f.planeY, static_cast<size_t>(f.height), f.strideY);
    const size_t chromaRows = ChromaRows(f.height);
    const int readWidth = (f.width + 1) / 2; // what a 4:2:0 reader takes of a row
    std::vector<uint8_t>* planes[2] = {&u_, &v_};
    const uint8_t* sources[2] = {f.planeU, f.planeV};
    int32_t* strides[2] = {&frame_.strideU, &frame_.strideV};
    for (int p = 0; p < 2; ++p) {
        if (*strides[p] >= readWidth) {
            CopyPlane(*planes[p], sources[p], chromaRows, *strides[p]);
        } else {
            WidenPlane(*planes[p], sources[p], chromaRows, *strides[p], readWidth);
            *strides[p] = readWidth;
        }
    }
    frame_.planeY = y_.data();
    frame_.planeU = u_.data();
    frame_.planeV = v_.data();
    frame_.plane3 = nullptr; // never copied, so never handed on
    frame_.pcmData = nullptr;
    frame_.pcmBytes = 0;
}

} // namespace ORVAVPLAY
