#pragma once

// Collects what a decoder hands to its callback, copied while it is valid.

#include <cstdint>
#include <vector>

#include "ClipTools.h"
#include "Decohub.h"

namespace decohub::test {

class FrameRecorder {
public:
    // Chroma planes of H.265 pictures are as wide as the decoder made them
    // (rounded up); MJPEG ones are width / 2.
    explicit FrameRecorder(bool chromaWidthRoundsUp = false) : roundUp_(chromaWidthRoundsUp) {}

    void Attach(IDecoder* decoder) { decoder->SetCallback(&FrameRecorder::OnFrame, this); }

    std::vector<DecodedFrame> frames; // as handed over (pointers stale afterwards)
    std::vector<Picture> pictures;    // video planes, copied
    std::vector<std::vector<int16_t>> pcm;

private:
    static void OnFrame(const DecodedFrame* frame, void* user)
    {
        auto* self = static_cast<FrameRecorder*>(user);
        self->frames.push_back(*frame);
        if (frame->kind == 0) {
            const int chromaWidth = self->roundUp_ ? (frame->width + 1) / 2 : frame->width / 2;
            self->pictures.push_back(CopyPlanes(frame->planeY, frame->strideY, frame->planeU, frame->strideU,
                                                frame->planeV, frame->strideV, frame->width, frame->height, chromaWidth,
                                                (frame->height + 1) / 2));
        } else {
            self->pcm.emplace_back(frame->pcmData, frame->pcmData + frame->pcmBytes / 2);
        }
    }

    bool roundUp_;
};

// Decoders released through the factory at the end of a scope.
struct DecoderHandle {
    explicit DecoderHandle(CodecType t) : type(t), decoder(Decohub::CreateDecoder(t)) {}
    ~DecoderHandle() { Decohub::ReleaseDecoder(decoder, type); }
    DecoderHandle(const DecoderHandle&) = delete;
    DecoderHandle& operator=(const DecoderHandle&) = delete;

    bool Decode(const Bytes& bytes, uint32_t timeStamp = 0) const
    {
        const EncodedPacket packet{bytes.data(), static_cast<int32_t>(bytes.size()), timeStamp};
        return decoder->Decode(&packet);
    }

    CodecType type;
    IDecoder* decoder;
};

} // namespace decohub::test
