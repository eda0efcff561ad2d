#pragma once

// Decohub: turns encoded camera media (H.265, MJPEG, G.711 voice) into raw
// frames and encodes voice. Objects are made and destroyed only through the
// static operations of the class Decohub.

#include <cstdint>

#include "ExportMacros.h"

enum CodecType : int32_t {
    CODEC_TYPE_MJPEG = 1,
    CODEC_TYPE_H265 = 2,
    CODEC_TYPE_VOICE1 = 3, // G.711 A-law
    CODEC_TYPE_VOICE2 = 4, // G.711 mu-law
};

// One encoded packet. H.265 packets carry Annex B NAL units (parameter sets,
// or the slices of one picture); MJPEG packets one JPEG picture; voice
// packets the G.711 bytes of one frame, without the engine's frame header.
struct EncodedPacket {
    const uint8_t* data;
    int32_t size;
    uint32_t timeStamp; // handed to the video decoders, ignored for voice
};

// What a decoder hands to its callback. Video (kind 0) is planar YUV 4:2:0:
// chroma planes of half the luma width (width / 2 for MJPEG, whose planes are
// packed: strides width and width / 2) and (height + 1) / 2 rows. Audio
// (kind 1) is signed 16-bit PCM. The record and its buffers are valid only
// during the callback.
struct DecodedFrame {
    int32_t kind; // 0 video, 1 audio
    uint8_t* planeY;
    uint8_t* planeU;
    uint8_t* planeV;
    int32_t strideY;
    int32_t strideU;
    int32_t strideV;
    int32_t width;
    int32_t height;
    int16_t* pcmData;
    int32_t pcmBytes;
};

using DecodeCallback = void (*)(const DecodedFrame* frame, void* user);

class IDecoder {
public:
    // False when the packet is refused or does not decode; true otherwise,
    // with the callback called for each picture or audio block it completed.
    virtual bool Decode(const EncodedPacket* packet) = 0;
    virtual void SetCallback(DecodeCallback callback, void* user) = 0;

protected:
    ~IDecoder() = default;
};

class IAudioEncoder {
public:
    // Encodes byteCount / 2 samples (at most 960; more is refused) into one
    // voice frame: 0x00 0x01, the payload length in 16-bit words as a
    // little-endian 16-bit value, then one byte per sample (an odd last
    // sample is left out). So output needs at most 964 bytes.
    virtual bool Encode(const int16_t* samples, int32_t byteCount, uint8_t* output) = 0;

protected:
    ~IAudioEncoder() = default;
};

class CAMVANE_EXPORT Decohub {
public:
    static IDecoder* CreateDecoder(CodecType type);
    static void ReleaseDecoder(IDecoder* decoder, CodecType type);
    static IAudioEncoder* CreateAudioEncoder(CodecType type);
    static void ReleaseAudioEncoder(IAudioEncoder* encoder, CodecType type);
};
