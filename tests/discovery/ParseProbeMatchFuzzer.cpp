#include <cstddef>
#include <cstdint>
#include <string_view>

#include "ProbeMatch.h"

// Any datagram, as it would come off the probe socket.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 9000)
        return 0; // the socket never hands over more
    ProbeMatchFields fields;
    ParseProbeMatch(std::string_view(reinterpret_cast<const char*>(data), size), &fields);
    if (Accepted(fields) && (fields.mac.size() > size || fields.model.size() > size))
        __builtin_trap();
    return 0;
}
