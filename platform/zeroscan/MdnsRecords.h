#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "DnsMessage.h"

// The service type our cameras announce, and the one question we ask.
constexpr const char* kZeroscanServiceType = "_orvandel-cam._tcp.local";

// One camera as an answer describes it.
struct MdnsCamera {
    std::string instance;            // the instance label, e.g. "Front Door"
    std::string mac;                 // TXT mac=, separators ':' and '-' removed
    std::string model;               // TXT model=
    std::string xaddrs;              // TXT xaddrs=, may be empty
    bool pubkey = false;             // TXT pubkey=1
    std::vector<uint32_t> addresses; // A records of the SRV target, network order
};

// A one-question PTR query for the service. With unicastResponse the question
// carries the QU bit: responders answer straight to the asking socket.
std::string BuildMdnsQuery(const DnsName& service, bool unicastResponse);

// Fills mac, model, xaddrs and pubkey from TXT strings (keys case-insensitive,
// the first occurrence of a key counts). False when mac or model is missing.
bool ReadCameraTxt(const std::vector<std::string>& strings, MdnsCamera* cam);

// Every camera that a response announces for the service: a PTR from the
// service to an instance, that instance's TXT with mac and model, and the
// addresses of its SRV target when the answer has them. Records are taken from
// the answer and additional sections. Queries, responses with an error code,
// goodbye records (TTL 0) and records of other classes give nothing.
std::vector<MdnsCamera> CamerasInResponse(const DnsMessage& message, const DnsName& service);

// The address to report for a camera: the sender's, when it is a unicast
// address that is neither loopback nor unspecified and the camera's A records
// list it (or there are none); else 0, and the camera is not reported. An
// answer that names another address, this host's above all, would send the
// login with the fleet's password there.
uint32_t ChooseCameraAddress(const MdnsCamera& cam, uint32_t senderAddress);
