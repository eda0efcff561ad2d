#pragma once

#include <memory>

#include "DecoderBase.h"
#include "components/H265Decoder.h"

namespace decohub {

// H.265 Annex B packets to 4:2:0 pictures; the decoder component is made on the first packet.
class HiSiH265VideoDecoder final : public DecoderBase {
public:
    bool Decode(const EncodedPacket* packet) override;

    bool HasDecoder() const { return decoder_ != nullptr; }

private:
    std::unique_ptr<H265Decoder> decoder_;
};

} // namespace decohub
