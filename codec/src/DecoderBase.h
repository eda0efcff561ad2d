#pragma once

// What every decoder shares: the callback, the packet check, and a virtual
// destructor so that the factory destroys each object as what it is.

#include "Decohub.h"

namespace decohub {

class DecoderBase : public IDecoder {
public:
    virtual ~DecoderBase() = default;

    void SetCallback(DecodeCallback callback, void* user) override
    {
        callback_ = callback;
        user_ = user;
    }

protected:
    // A packet without bytes never reaches a decoder: libavcodec would take
    // an empty one as the end of the stream and decode nothing more.
    static bool HasPayload(const EncodedPacket* packet) { return packet && packet->data && packet->size > 0; }

    static DecodedFrame VideoFrame(uint8_t* y, uint8_t* u, uint8_t* v, int32_t strideY, int32_t strideUV, int32_t width,
                                   int32_t height)
    {
        DecodedFrame frame{};
        frame.kind = 0;
        frame.planeY = y;
        frame.planeU = u;
        frame.planeV = v;
        frame.strideY = strideY;
        frame.strideU = strideUV;
        frame.strideV = strideUV;
        frame.width = width;
        frame.height = height;
        return frame;
    }

    // Without a callback the frame is dropped; decoding still succeeded.
    void Deliver(const DecodedFrame& frame) const
    {
        if (callback_)
            callback_(&frame, user_);
    }

private:
    DecodeCallback callback_ = nullptr;
    void* user_ = nullptr;
};

} // namespace decohub
