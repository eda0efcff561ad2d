#pragma once

#include <memory>

#include "DecoderBase.h"
#include "components/H265Kit.h"

namespace decohub {

// H.265 Annex B packets to 4:2:0 pictures; the kit is made on the first packet.
class HiSiH265VideoDecoder final : public DecoderBase {
public:
    bool Decode(const EncodedPacket* packet) override;

    bool HasKit() const { return kit_ != nullptr; }

private:
    std::unique_ptr<H265Kit> kit_;
};

} // namespace decohub
