// The library's exports: the factory and the release operations.

#include "Decohub.h"

#include <new>

#include "HiSiAudioDecoder.h"
#include "HiSiAudioEncoder.h"
#include "HiSiH265VideoDecoder.h"
#include "HiSiMJPEGDecoder.h"

namespace {

bool IsVoice(CodecType type) { return type == CODEC_TYPE_VOICE1 || type == CODEC_TYPE_VOICE2; }

bool IsKnown(CodecType type) { return type == CODEC_TYPE_MJPEG || type == CODEC_TYPE_H265 || IsVoice(type); }

} // namespace

// Returns nullptr for an unknown type and also when allocation fails, since nothrow new is used.
IDecoder* Decohub::CreateDecoder(CodecType type)
{
    switch (type) {
    case CODEC_TYPE_MJPEG: return new (std::nothrow) decohub::HiSiMJPEGDecoder;
    case CODEC_TYPE_H265: return new (std::nothrow) decohub::HiSiH265VideoDecoder;
    case CODEC_TYPE_VOICE1:
    case CODEC_TYPE_VOICE2: return new (std::nothrow) decohub::HiSiAudioDecoder(type);
    }
    return nullptr;
}

void Decohub::ReleaseDecoder(IDecoder* decoder, CodecType type)
{
    // A null decoder or an unknown type leaves the object untouched, so nothing is deleted through
    // a cast that may not fit.
    if (!decoder || !IsKnown(type))
        return;
    // The object's own destructor runs, whatever type the caller named.
    delete static_cast<decohub::DecoderBase*>(decoder);
}

IAudioEncoder* Decohub::CreateAudioEncoder(CodecType type)
{
    if (!IsVoice(type))
        return nullptr;
    return new (std::nothrow) decohub::HiSiAudioEncoder(type);
}

// The type is ignored here. Deleting a null pointer does nothing, so a failed create can be
// released safely.
void Decohub::ReleaseAudioEncoder(IAudioEncoder* encoder, CodecType)
{
    delete static_cast<decohub::HiSiAudioEncoder*>(encoder);
}
