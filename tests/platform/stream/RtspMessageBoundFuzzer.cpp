// What an RTSP server sends is outside input. The bound's verdict must not
// depend on how the bytes arrive: input is fed whole and in pieces whose
// sizes the first byte picks.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "RtspMessageBound.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const size_t piece = 1 + data[0] % 17;
    const char* text = reinterpret_cast<const char*>(data + 1);
    const size_t length = size - 1;
    orvstream::RtspMessageBound whole, pieces;
    const bool wholeOk = whole.Take(text, length);
    bool piecesOk = true;
    for (size_t at = 0; at < length; at += piece)
        piecesOk = pieces.Take(text + at, length - at < piece ? length - at : piece) && piecesOk;
    if (wholeOk != piecesOk)
        std::abort();
    return 0;
}
