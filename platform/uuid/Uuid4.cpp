#include "Uuid4.h"

#include <sys/random.h>

#include <cerrno>
#include <cstdint>
#include <random>

namespace camvane {
namespace {

void RandomBytes(uint8_t* out, size_t size)
{
    size_t got = 0;
    while (got < size) {
        ssize_t n = getrandom(out + got, size - got, 0);
        if (n > 0) {
            got += static_cast<size_t>(n);
        } else if (n < 0 && errno != EINTR) {
            // Without getrandom (very old kernels) fall back to random_device,
            // which reads the same kernel source through /dev/urandom.
            std::random_device rd;
            for (; got < size; ++got)
                out[got] = static_cast<uint8_t>(rd());
        }
    }
}

} // namespace

std::string NewUuid4Text()
{
    uint8_t b[16];
    RandomBytes(b, sizeof b);
    b[6] = static_cast<uint8_t>((b[6] & 0x0F) | 0x40); // version 4
    b[8] = static_cast<uint8_t>((b[8] & 0x3F) | 0x80); // RFC 4122 variant
    static const char kHex[] = "0123456789abcdef";
    std::string text;
    text.reserve(36);
    for (int i = 0; i < 16; ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10)
            text += '-';
        text += kHex[b[i] >> 4];
        text += kHex[b[i] & 0x0F];
    }
    return text;
}

} // namespace camvane
