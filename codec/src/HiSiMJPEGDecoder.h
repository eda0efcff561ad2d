#pragma once

#include <memory>

#include "DecoderBase.h"
#include "components/MjpegLibrary.h"

namespace decohub {

// One JPEG per packet to packed 4:2:0; the library is made on the first packet.
class HiSiMJPEGDecoder final : public DecoderBase {
public:
    bool Decode(const EncodedPacket* packet) override;

    bool HasLibrary() const { return library_ != nullptr; }

private:
    std::unique_ptr<MjpegLibrary> library_;
};

} // namespace decohub
