#pragma once

#include <cstdint>

#include "ORVAVPlayer.h"
#include "ShaderYuv420.h"
#include "SoftRender.h"

namespace ORVAVPLAY {

// The picture quad: three 8-bit planes (Y of W x H, U and V of W/2 x H/2) that
// the conversion reads and writes over the whole target.
class YuvQuad {
public:
    struct Plane {
        const uint8_t* data = nullptr;
        int pitch = 0;
        int width = 0, height = 0;
    };

    int32_t Restore(softrender::SoftDevice* device, int width, int height);
    void Release();
    bool Restored() const { return device_ != nullptr; }
    // Takes the planes of the frame copy (read in place, stepping each by its stride).
    void Upload(const MediaFrame& frame);
    // Converts into a target of the quad's size; nothing without uploaded planes.
    void Draw(const CShaderYUV420& shader, uint32_t* target, int pitch) const;
    const Plane& Y() const { return y_; }
    const Plane& U() const { return u_; }
    const Plane& V() const { return v_; }

private:
    softrender::SoftDevice* device_ = nullptr;
    int width_ = 0, height_ = 0;
    Plane y_, u_, v_;
};

} // namespace ORVAVPLAY
