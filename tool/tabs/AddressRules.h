#pragma once

#include <QString>

#include <optional>

// The rules a typed static addressing must meet before any camera is sent
// it. One camera's address is a range of one address, so the single-camera
// tabs and the batch tab refuse the same texts.

// The first rule a range breaks, in the order the fields are checked.
enum class RangeFault {
    None,
    Start,      // not a host address, or the subnet's own or broadcast address
    End,        // likewise
    Mask,       // not a contiguous mask of a subnet with room for hosts
    TwoSubnets, // the two ends lie on different subnets
    Gateway,    // not another host of the range's subnet
    HoldsGateway,
    HoldsLocal, // holds this computer's address
};

// `localAddress` is this computer's address on the chosen interface; a text
// that is not an address (none chosen yet) holds nothing. No gateway: the
// cameras keep the one they have.
RangeFault CheckAddressRange(const QString& start, const QString& end, const QString& mask,
                             const std::optional<QString>& gateway, const QString& localAddress);

// The field at fault for one camera's address, mask and gateway.
enum class AddressFault { None, Address, Mask, Gateway };

AddressFault CheckHostAddressing(const QString& address, const QString& mask, const std::optional<QString>& gateway,
                                 const QString& localAddress);
