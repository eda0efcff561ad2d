// A camera's answer to an assignment: does it confirm?
#include <cstddef>
#include <cstdint>

#include "AssignMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    orv::multicast::ReplyConfirms(reinterpret_cast<const char*>(data), size, "0012aabbcc01");
    return 0;
}
