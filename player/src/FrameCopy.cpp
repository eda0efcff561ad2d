#include "FrameCopy.h"

#include <cstring>

namespace ORVAVPLAY {
namespace {

size_t ChromaRows(int height) { return static_cast<size_t>(height + 1) / 2; }

void CopyPlane(std::vector<uint8_t>& buf, const uint8_t* src, size_t bytes)
{
    if (buf.size() != bytes)
        buf.assign(bytes, 0);
    std::memcpy(buf.data(), src, bytes);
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
    const int chromaWidth = (f.width + 1) / 2;
    if (f.strideY < f.width || f.strideU < chromaWidth || f.strideV < chromaWidth)
        return false;
    // Strides beyond a sane row length would make the copy huge.
    const int maxStride = 4 * kMaxFrameSide;
    return f.strideY <= maxStride && f.strideU <= maxStride && f.strideV <= maxStride;
}

FrameCopy::FrameCopy() { std::memset(&frame_, 0, sizeof frame_); }

void FrameCopy::Assign(const MediaFrame& f)
{
    const size_t rows = static_cast<size_t>(f.height);
    CopyPlane(y_, f.planeY, rows * static_cast<size_t>(f.strideY));
    CopyPlane(u_, f.planeU, ChromaRows(f.height) * static_cast<size_t>(f.strideU));
    CopyPlane(v_, f.planeV, ChromaRows(f.height) * static_cast<size_t>(f.strideV));
    frame_ = f;
    frame_.planeY = y_.data();
    frame_.planeU = u_.data();
    frame_.planeV = v_.data();
    frame_.plane3 = nullptr; // never copied, so never handed on
    frame_.pcmData = nullptr;
    frame_.pcmBytes = 0;
}

} // namespace ORVAVPLAY
