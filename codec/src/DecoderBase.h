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
    static bool HasPayload(const EncodedPacket* packet)
    {
        return packet && packet->data && packet->size > 0;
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

}  // namespace decohub
