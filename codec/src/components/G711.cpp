#include "G711.h"

namespace decohub {

// A-law codes are sent with every other bit inverted; the top bit is then
// set for positive values. Segment 0 and 1 share a step of 2 in 13-bit units,
// each further segment doubles it.
int16_t AlawToLinear(uint8_t code)
{
    const unsigned a = code ^ 0x55u;
    const unsigned segment = (a >> 4) & 0x7u;
    const unsigned mantissa = a & 0xFu;
    unsigned magnitude13 = segment == 0 ? (mantissa << 1) + 1 : ((mantissa << 1) + 33) << (segment - 1);
    const int value = static_cast<int>(magnitude13 << 3);
    return static_cast<int16_t>((a & 0x80u) ? value : -value);
}

// mu-law codes are sent inverted; magnitudes carry a bias of 33 (14-bit
// units) so that every segment is a power of two wide.
int16_t MulawToLinear(uint8_t code)
{
    const unsigned u = ~code & 0xFFu;
    const unsigned segment = (u >> 4) & 0x7u;
    const unsigned mantissa = u & 0xFu;
    const int magnitude14 = static_cast<int>(((mantissa << 1) + 33) << segment) - 33;
    const int value = magnitude14 << 2;
    return static_cast<int16_t>((u & 0x80u) ? -value : value);
}

namespace {

// Index of the highest set bit; value must be non-zero.
unsigned HighestBit(unsigned value)
{
    unsigned bit = 0;
    while (value >>= 1)
        ++bit;
    return bit;
}

} // namespace

// Each code stands for the middle of its interval, so picking the interval
// that holds the sample picks the nearest code. Negative samples use the
// one's complement so that both halves of the scale mirror each other.
uint8_t LinearToAlaw(int16_t sample)
{
    int pcm13 = sample >> 3;
    unsigned sign = 0x80u;
    if (pcm13 < 0) {
        pcm13 = ~pcm13;
        sign = 0;
    }
    const unsigned magnitude = static_cast<unsigned>(pcm13); // 0..4095
    unsigned code;
    if (magnitude < 32) {
        code = magnitude >> 1;
    } else {
        const unsigned segment = HighestBit(magnitude) - 4; // 1..7
        code = (segment << 4) | ((magnitude >> segment) & 0xFu);
    }
    return static_cast<uint8_t>((sign | code) ^ 0x55u);
}

uint8_t LinearToMulaw(int16_t sample)
{
    constexpr int kClip = 8158; // largest 14-bit magnitude the scale holds
    int pcm14 = sample >> 2;
    unsigned sign = 0;
    if (pcm14 < 0) {
        pcm14 = ~pcm14;
        sign = 0x80u;
    }
    if (pcm14 > kClip)
        pcm14 = kClip;
    const unsigned biased = static_cast<unsigned>(pcm14) + 33; // 33..8191
    const unsigned segment = HighestBit(biased) - 5;           // 0..7
    const unsigned code = sign | (segment << 4) | ((biased >> (segment + 1)) & 0xFu);
    return static_cast<uint8_t>(~code & 0xFFu);
}

} // namespace decohub
