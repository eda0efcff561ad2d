#include <cstddef>
#include <cstdint>

#include "MdnsRecords.h"

// Any datagram, as it would come off the search socket.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > 9000)
        return 0; // the socket never hands over more
    DnsMessage message;
    if (!ParseDnsMessage(data, size, &message))
        return 0;
    static const DnsName service = DnsName::FromDotted(kZeroscanServiceType);
    for (const MdnsCamera& cam : CamerasInResponse(message, service)) {
        // Every field is a copy of bytes of the message: none can be longer.
        if (cam.mac.empty() || cam.model.empty() || cam.mac.size() > size || cam.model.size() > size ||
            cam.xaddrs.size() > size || cam.instance.size() > 63)
            __builtin_trap();
    }
    return 0;
}
