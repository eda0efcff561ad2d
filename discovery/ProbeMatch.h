#pragma once

#include <string>
#include <string_view>

// What one ProbeMatches answer tells of its first device.
struct ProbeMatchFields {
    std::string mac;
    std::string model;
    std::string name;
    std::string xaddrs; // as announced, less addresses on unusable hosts (UsableXAddrs)
};

// Reads the first ProbeMatch of a datagram. Fields that are not found stay
// empty; an answer counts only when Accepted().
void ParseProbeMatch(std::string_view datagram, ProbeMatchFields* out);

inline bool Accepted(const ProbeMatchFields& f) { return !f.mac.empty() && !f.model.empty(); }
