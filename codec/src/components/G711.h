#pragma once

// G.711 sample conversion (ITU-T G.711, A-law and mu-law) between 16-bit
// linear PCM and one byte per sample.

#include <cstdint>

namespace decohub {

int16_t AlawToLinear(uint8_t code);
int16_t MulawToLinear(uint8_t code);
uint8_t LinearToAlaw(int16_t sample);
uint8_t LinearToMulaw(int16_t sample);

} // namespace decohub
