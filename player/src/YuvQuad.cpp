/*
 * Keeps a frame's three YUV planes by pointer and converts them to BGRA using the shader's alpha.
 * Restore sets the size and must come before Upload, which ignores frames of any other size. Draw
 * then reads the planes in place, so the frame's memory must stay valid until drawing is done.
 */
#include "YuvQuad.h"

#include "YuvToBgra.h"

namespace ORVAVPLAY {

int32_t YuvQuad::Restore(softrender::SoftDevice* device, int width, int height)
{
    Release();
    if (!device || width <= 0 || height <= 0)
        return softrender::kInvalidCall;
    device_ = device;
    width_ = width;
    height_ = height;
    y_ = Plane{nullptr, 0, width, height};
    // Chroma sizes round down, so a width of 1921 gives 960.
    u_ = Plane{nullptr, 0, width / 2, height / 2};
    v_ = u_;
    return softrender::kOk;
}

void YuvQuad::Release()
{
    device_ = nullptr;
    width_ = height_ = 0;
    y_ = u_ = v_ = Plane{};
}

void YuvQuad::Upload(const MediaFrame& f)
{
    if (!device_ || f.width != width_ || f.height != height_)
        return; // a plane that cannot be taken is skipped
    y_.data = f.planeY;
    y_.pitch = f.strideY;
    u_.data = f.planeU;
    u_.pitch = f.strideU;
    v_.data = f.planeV;
    v_.pitch = f.strideV;
}

void YuvQuad::Draw(const CShaderYUV420& shader, uint32_t* target, int pitch) const
{
    if (!device_ || !y_.data)
        return;
    softrender::YuvPlanes p;
    p.y = y_.data;
    p.u = u_.data;
    p.v = v_.data;
    p.yPitch = y_.pitch;
    p.uPitch = u_.pitch;
    p.vPitch = v_.pitch;
    p.width = width_;
    p.height = height_;
    p.chromaWidth = u_.width;
    p.chromaHeight = u_.height;
    softrender::ConvertYuvToBgra(p, target, pitch, shader.Alpha());
}

} // namespace ORVAVPLAY
