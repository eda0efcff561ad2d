#pragma once

// The H.265 decoder component: made from its init params, decodes one packet
// per call, reports whether a picture came out, and frees itself on delete.

#include <cstdint>
#include <functional>
#include <memory>

namespace decohub {

class AvPictureDecoder;

struct H265InitParams {
    uint32_t userData = 0;
    int32_t maxWidth = 1920;
    int32_t maxHeight = 1920;
    int32_t maxRefNum = 15;
    int32_t threadType = 0;  // 0: decode on the caller's thread
    int32_t outputOrder = 0; // 0: display order
};

struct H265InArgs {
    const uint8_t* data = nullptr;
    int32_t size = 0;
    uint64_t timeStamp = 0;
};

// A decoded picture: 8-bit 4:2:0, valid only inside the sink it is given to.
struct H265Picture {
    uint64_t timeStamp = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t strideY = 0;
    int32_t strideUV = 0;
    uint8_t* planeY = nullptr;
    uint8_t* planeU = nullptr;
    uint8_t* planeV = nullptr;
};

class H265Decoder {
public:
    using PictureSink = std::function<void(const H265Picture&)>;

    // 0 and *decoder set on success.
    static int Create(std::unique_ptr<H265Decoder>* decoder, const H265InitParams& params);
    ~H265Decoder();

    // 0 when the packet was taken. Each picture the packet completes goes to
    // sink before Decode returns; a packet that completes none (parameter
    // sets, or a picture held back for display order) calls it not at all.
    int Decode(const H265InArgs& in, const PictureSink& sink);

private:
    H265Decoder() = default;

    std::unique_ptr<AvPictureDecoder> decoder_;
};

} // namespace decohub
