// A camera's public-key answer: the prefix check, the key text and the key itself.
#include <cstddef>
#include <cstdint>
#include <string>

#include "AssignMessage.h"
#include "RsaBlocks.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    using namespace orv::multicast;
    std::string key;
    if (!KeyTextOfReply(reinterpret_cast<const char*>(data), size, "0012aabbcc01", "5254000A0B0C", &key))
        return 0;
    const unsigned char plain[] = "<assignAddressParameters/>";
    unsigned char out[kCipherBufferSize];
    RsaEncryptInBlocks(plain, sizeof plain - 1, key, out, sizeof out);
    return 0;
}
