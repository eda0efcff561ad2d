/*
 * Decodes MJPEG through an AvPictureDecoder and repacks the first picture of each packet into
 * tightly packed 4:2:0 planes. DecodeFrame keeps a reference to that picture in held_ and any
 * copied planes in planes_, so the pointers in MjpegOutput can point into either and stay valid
 * until the next call drops them. PackPlanar420 decides plane by plane whether to hand out the
 * frame's own buffer or make a packed copy, and calls RepackChroma for chroma sampled finer or
 * coarser than 4:2:0.
 */
#include "MjpegLibrary.h"

#include <cstring>
#include <new>

#include "AvPictureDecoder.h"
#include "ChromaRepack.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

namespace decohub {

std::unique_ptr<MjpegLibrary> MjpegLibrary::Create(const MjpegConfig& config)
{
    if (config.maxWidth <= 0 || config.maxHeight <= 0)
        return nullptr;
    std::unique_ptr<MjpegLibrary> library(new (std::nothrow) MjpegLibrary);
    if (!library)
        return nullptr;
    library->decoder_ = AvPictureDecoder::Open(AV_CODEC_ID_MJPEG, config.maxWidth, config.maxHeight);
    library->held_ = av_frame_alloc();
    if (!library->decoder_ || !library->held_)
        return nullptr;
    return library;
}

MjpegLibrary::~MjpegLibrary() { av_frame_free(&held_); }

int MjpegLibrary::DecodeFrame(const uint8_t* data, int32_t size, uint32_t timeStamp, MjpegOutput* out)
{
    if (!out)
        return -1;
    // The previous picture is released here, so planes handed out by the last call stop being
    // valid.
    av_frame_unref(held_);
    bool gotPicture = false;
    const int result = decoder_->Decode(data, size, timeStamp, [&](const AVFrame& frame) {
        if (gotPicture)
            return 0; // only the first picture of a packet counts
        // The frame is valid only inside this callback, while out may point into its planes, so
        // held_ keeps a reference to it.
        const int referenced = av_frame_ref(held_, &frame);
        if (referenced < 0)
            return referenced;
        if (!PackPlanar420(*held_, &planes_, out))
            return AVERROR_PATCHWELCOME;
        gotPicture = true;
        return 0;
    });
    if (result != 0)
        return result;
    // A packet that was accepted but completed no picture still gives -1.
    return gotPicture ? 0 : -1;
}

bool PackPlanar420(const AVFrame& frame, std::vector<uint8_t>* planes, MjpegOutput* out)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(frame.format));
    if (!desc || frame.width <= 0 || frame.height <= 0)
        return false;
    // Rejecting RGB, palette, bit-packed, hardware and float formats leaves only planar YUV or
    // grey.
    if (desc->flags & (AV_PIX_FMT_FLAG_RGB | AV_PIX_FMT_FLAG_PAL | AV_PIX_FMT_FLAG_BITSTREAM | AV_PIX_FMT_FLAG_HWACCEL |
                       AV_PIX_FMT_FLAG_FLOAT))
        return false;
    // Grey formats have one component, or two when alpha is included; in both cases only component
    // 0 is checked.
    const bool grey = desc->nb_components == 1 || desc->nb_components == 2;
    const int colourComponents = grey ? 1 : 3;
    for (int c = 0; c < colourComponents; ++c) {
        const AVComponentDescriptor& comp = desc->comp[c];
        // Each colour component must be 8 bits, sit alone in plane c and take one byte per sample.
        if (comp.depth != 8 || comp.step != 1 || comp.shift != 0 || comp.plane != c)
            return false;
    }
    // These limits match the shifts of 0 to 2 that RepackChroma handles.
    if (!grey && (desc->log2_chroma_w > 2 || desc->log2_chroma_h > 2))
        return false;

    const int width = frame.width;
    const int height = frame.height;
    // Chroma width rounds down and chroma height rounds up: 641 x 481 gives 320 x 241.
    const int chromaWidth = width / 2;
    const int chromaHeight = (height + 1) / 2;
    const int shiftX = grey ? 1 : desc->log2_chroma_w;
    const int shiftY = grey ? 1 : desc->log2_chroma_h;
    // Planes already in the promised layout are handed out as they are.
    const bool lumaInPlace = frame.linesize[0] == width;
    const bool chromaInPlace =
        !grey && shiftX == 1 && shiftY == 1 && frame.linesize[1] == chromaWidth && frame.linesize[2] == chromaWidth;
    // Only planes that need a copy take room in planes_. With in-place luma and repacked chroma,
    // for example, the buffer is just 2 * chromaBytes.
    const size_t lumaBytes = lumaInPlace ? 0 : static_cast<size_t>(width) * height;
    const size_t chromaBytes = chromaInPlace ? 0 : static_cast<size_t>(chromaWidth) * chromaHeight;
    planes->resize(lumaBytes + 2 * chromaBytes);
    uint8_t* y = planes->data();
    uint8_t* u = y + lumaBytes;
    uint8_t* v = u + chromaBytes;

    if (lumaInPlace) {
        y = frame.data[0];
    } else {
        for (int row = 0; row < height; ++row)
            std::memcpy(y + static_cast<size_t>(row) * width,
                        frame.data[0] + static_cast<ptrdiff_t>(row) * frame.linesize[0], static_cast<size_t>(width));
    }
    if (chromaInPlace) {
        u = frame.data[1];
        v = frame.data[2];
    } else if (grey) {
        // The two chroma planes sit next to each other, so one memset fills both with the neutral
        // value 128.
        std::memset(u, 128, 2 * chromaBytes);
    } else {
        // Source chroma rows are the height rounded up by shiftY: a height of 481 with shiftY 2
        // gives 121. RowsOf clamps to this count.
        const int srcHeight = AV_CEIL_RSHIFT(height, shiftY);
        RepackChroma({frame.data[1], frame.linesize[1], srcHeight, shiftX, shiftY}, u, chromaWidth, chromaHeight);
        RepackChroma({frame.data[2], frame.linesize[2], srcHeight, shiftX, shiftY}, v, chromaWidth, chromaHeight);
    }
    out->planeY = y;
    out->planeU = u;
    out->planeV = v;
    out->width = width;
    out->height = height;
    return true;
}

} // namespace decohub
