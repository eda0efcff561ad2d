#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

// Changes the address of a camera that SOAP cannot reach (typically one on a
// link-local address seen from a routable interface) with the maker's UDP
// multicast protocol. The device object calls it for SetNetwork and EnableDHCP
// in multicast mode; no login is needed.
namespace orv::multicast {

// The device fields the assignment reads and writes. The caller copies them in
// and takes userName, password and ip back afterwards.
struct DeviceFields {
    std::string mac;             // read: 12 hexadecimal digits, as the search found it
    std::string userName;        // read; set to "admin" when empty
    std::string password;        // read; set to the built-in default when empty
    bool supportsPubKey = false; // read: fetch the camera's RSA key and encrypt
    std::string ip;              // written: the new address after a success
};

enum AssignResult {
    ASSIGN_OK = 0,              // sent, and the answer (if any) confirmed it
    ASSIGN_NO_ADAPTER = -1,     // the host has no adapter MAC: nothing sent
    ASSIGN_NO_SOCKET = -2,      // no socket for the assignment message
    ASSIGN_NOT_CONFIRMED = -3,  // an answer came that lacks "SUCCESS" or the MAC
    ASSIGN_NO_KEY = -4,         // no public-key answer
    ASSIGN_NO_KEY_SOCKET = -5,  // no socket for the public-key request
    ASSIGN_ENCRYPT_FAILED = -6, // the received key could not encrypt the text
    ASSIGN_VALUES_REFUSED = -7, // a value that breaks the framing, or too long: nothing sent
    ASSIGN_STOPPED = -8,        // the stop came before the assignment message: it was not sent
};

constexpr char kDefaultUserName[] = "admin";

// How long the exchange waits. The defaults are the protocol's; tests pass
// shorter key waits so that a silent camera does not cost 90 s.
struct AssignWaits {
    int keyAttempts = 20;
    int keyReceiveTimeoutMs = 4500;
    int keyPauseMs = 10;
    int replyTimeoutMs = 4500;
};

// The host's adapter MACs in interface order; tests stand in for the host's.
using LocalMacSource = std::function<std::vector<std::string>()>;

class MulticastAddressAssigner {
public:
    explicit MulticastAddressAssigner(AssignWaits waits = AssignWaits(), LocalMacSource localMacs = nullptr)
        : m_waits(waits),
          m_localMacs(std::move(localMacs))
    {
    }

    // localIp: the address of the local interface to send from. ip, mask and
    // gateway are empty for DHCP. On success *rebootNeeded (when given) is set
    // and device.ip becomes ip (also when empty). Returns an AssignResult.
    // stopAsked (when given, asked on the calling thread) is asked before the
    // key request, through the wait for the key (every 50 ms, kStopCheckMs) and
    // before the assignment message; once it returns true nothing more is
    // sent and the result is ASSIGN_STOPPED. The wait for the reply to a
    // message already sent is not cut short: the reply tells whether the
    // camera took it.
    int Assign(DeviceFields& device, const std::string& localIp, bool dhcp, std::string ip, std::string mask,
               std::string gateway, bool* rebootNeeded, const std::function<bool()>& stopAsked = {}) const;

private:
    int FetchPublicKey(const std::string& localIp, const std::string& devMac, const std::string& localMac,
                       std::string* keyText, const std::function<bool()>& stopAsked) const;

    AssignWaits m_waits;
    LocalMacSource m_localMacs;
};

// The assignment with the protocol's own waits.
int AssignAddressByMulticast(DeviceFields& device, const std::string& localIp, bool dhcp, std::string ip,
                             std::string mask, std::string gateway, bool* rebootNeeded,
                             const std::function<bool()>& stopAsked = {});

// Empty credentials become "admin" and the built-in default password.
void TakeDefaultCredentials(DeviceFields& device);
// The local MAC the camera is told: the second adapter's when there are two or
// more, else the first; empty when there is none.
std::string ChooseLocalMac(const std::vector<std::string>& macs);

} // namespace orv::multicast
