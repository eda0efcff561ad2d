/*
 * Checks the device's pixel program level and turns the transparency constant into an 8-bit alpha.
 */
#include "ShaderYuv420.h"

namespace ORVAVPLAY {

int32_t CShaderYUV420::Create(const softrender::SoftDevice& device)
{
    const softrender::AdapterCaps caps = device.Caps();
    if (caps.pixelShaderMajor < 2)
        return softrender::kFail;
    variant_ = caps.pixelShaderMajor < 3 ? 2 : 3;
    transparent_ = 1.0f;
    return softrender::kOk;
}

uint8_t CShaderYUV420::Alpha() const
{
    float a = transparent_ < 0.f ? 0.f : (transparent_ > 1.f ? 1.f : transparent_);
    // The value is clamped to 0..1 and then rounded: 0.5 gives 128 and -1 gives 0.
    return static_cast<uint8_t>(a * 255.f + 0.5f);
}

} // namespace ORVAVPLAY
