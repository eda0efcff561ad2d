#pragma once

#include <string>

// "uuid:" and a fresh random UUID: 41 characters.
std::string BuildMessageId();

// The WS-Discovery Probe for ONVIF network video transmitters around one
// message identifier; 803 bytes with a 41-byte identifier.
std::string BuildProbeMessage(const std::string& messageId);
