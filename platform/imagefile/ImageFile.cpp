/*
 * Encodes a top-row-first 32-bit BGRA image as an uncompressed bottom-up BMP, or as a JPEG through
 * libjpeg-turbo, and writes it to a file. Both writers refuse a null image or a side outside
 * 1..kMaxSide before doing any work, and both finish in WriteAll, which removes a partly written
 * file.
 */
#include "ImageFile.h"

#include <turbojpeg.h>

#include <cstdio>
#include <vector>

namespace imagefile {
namespace {

// 16384 x 16384 x 4 bytes is 2^30, so the BMP size fields (54 plus the pixel bytes) stay within
// uint32_t.
constexpr int kMaxSide = 16384;

// Little-endian, the order BMP fields use: 0x1234 appends 0x34, then 0x12.
void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(v & 0xFF);
    b.push_back((v >> 8) & 0xFF);
}
void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

bool SizeOk(const uint8_t* p, int w, int h) { return p && w > 0 && h > 0 && w <= kMaxSide && h <= kMaxSide; }

// Writes everything or nothing useful: a short write or a failed close is an
// error, and the partial file is removed.
bool WriteAll(const std::string& path, const uint8_t* head, size_t headLen, const uint8_t* body, size_t bodyLen)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(head, 1, headLen, f) == headLen;
    // A zero-length body is skipped, which lets WriteJpeg pass a null body.
    if (ok && bodyLen)
        ok = std::fwrite(body, 1, bodyLen, f) == bodyLen;
    // fclose flushes buffered data, so a failure here can mean bytes never reached the file.
    if (std::fclose(f) != 0)
        ok = false;
    if (!ok)
        std::remove(path.c_str());
    return ok;
}

} // namespace

bool WriteBmp(const std::string& path, const uint8_t* bgra, int width, int height)
{
    if (!SizeOk(bgra, width, height))
        return false;
    // A 32-bit row is a multiple of four bytes, so no row padding is needed; width 3 gives 12
    // bytes.
    const uint32_t rowBytes = static_cast<uint32_t>(width) * 4;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    std::vector<uint8_t> head;
    head.push_back('B');
    head.push_back('M');
    // 54 is the 14-byte file header plus the 40-byte info header, the offset where the pixels
    // start.
    Put32(head, 54 + imageBytes);
    Put32(head, 0);
    Put32(head, 54);
    Put32(head, 40); // info header
    Put32(head, static_cast<uint32_t>(width));
    Put32(head, static_cast<uint32_t>(height)); // positive: rows stored bottom-up
    Put16(head, 1);
    Put16(head, 32);
    Put32(head, 0); // no compression
    Put32(head, imageBytes);
    Put32(head, 2835); // 72 dpi
    Put32(head, 2835);
    Put32(head, 0);
    Put32(head, 0);
    std::vector<uint8_t> body(imageBytes);
    for (int y = 0; y < height; ++y) {
        // File row y takes input row height-1-y: with height 3, the file's first row is the
        // image's bottom row 2.
        const uint8_t* src = bgra + static_cast<size_t>(height - 1 - y) * rowBytes;
        std::copy(src, src + rowBytes, body.begin() + static_cast<size_t>(y) * rowBytes);
    }
    return WriteAll(path, head.data(), head.size(), body.data(), body.size());
}

bool WriteJpeg(const std::string& path, const uint8_t* bgra, int width, int height, int quality)
{
    if (!SizeOk(bgra, width, height))
        return false;
    tjhandle tj = tjInitCompress();
    if (!tj)
        return false;
    unsigned char* out = nullptr;
    unsigned long outLen = 0;
    // The pitch width * 4 fits an int for any side SizeOk allows.
    int rc = tjCompress2(tj, bgra, width, width * 4, height, TJPF_BGRA, &out, &outLen, TJSAMP_420, quality,
                         TJFLAG_ACCURATEDCT);
    bool ok = rc == 0 && out && outLen > 0 && WriteAll(path, out, outLen, nullptr, 0);
    tjFree(out);
    tjDestroy(tj);
    return ok;
}

} // namespace imagefile
