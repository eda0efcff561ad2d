#pragma once

#include <cstdint>

#include "SoftRender.h"

namespace ORVAVPLAY {

// The YUV-to-RGB program of a device: the conversion itself is the CPU code
// in softrender; this holds what the program needs from the device (pixel
// program level 2.0 or better) and its one constant, `transparent`.
class CPixelShader {
public:
    virtual ~CPixelShader() = default;
};

class CShaderYUV420 : public CPixelShader {
public:
    // E_FAIL when the device's pixel program level is below 2.0.
    int32_t Create(const softrender::SoftDevice& device);
    int Variant() const { return variant_; } // 2 or 3
    void SetTransparent(float value) { transparent_ = value; }
    uint8_t Alpha() const;

private:
    int variant_ = 0;
    float transparent_ = 1.0f;
};

} // namespace ORVAVPLAY
