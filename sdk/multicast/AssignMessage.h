#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// Texts of the maker's address-assignment protocol (UDP to 226.0.0.1:4096):
// what the SDK sends and how it reads what a camera answers.
namespace orv::multicast {

constexpr char kGroup[] = "226.0.0.1";
constexpr uint16_t kPort = 4096;
constexpr size_t kMessageBufferSize = 6000; // whole assignment datagram
constexpr size_t kKeyReplyBufferSize = 4096;
constexpr size_t kReplyBufferSize = 6000;
constexpr size_t kCipherBufferSize = 4096; // 16 blocks of 256 bytes
constexpr size_t kPlainBlockSize = 200;
constexpr size_t kCipherBlockSize = 256;                                                    // a 2048-bit key
constexpr size_t kMaxEncryptedXml = kCipherBufferSize / kCipherBlockSize * kPlainBlockSize; // 3200

// The new network settings as they go into the XML text.
struct AssignValues {
    std::string devMac; // the camera's MAC exactly as the search found it
    std::string ip;     // empty when the camera is to use DHCP
    std::string userName;
    std::string password;
    bool dhcp = false;
    std::string mask;
    std::string gateway;
};

// "GetPubKey_<devMac>_<localMac>"
std::string KeyRequestText(const std::string& devMac, const std::string& localMac);
// "SET_<devMac>_<localMac>_", which the XML text or its ciphertext follows.
std::string MessagePrefix(const std::string& devMac, const std::string& localMac);
// The XML text, every value escaped as XML character data ('&', '<', '>').
std::string AssignXml(const AssignValues& v);
// text with '&', '<' and '>' written as "&amp;", "&lt;" and "&gt;".
std::string XmlEscaped(const std::string& text);

// True when the values keep the datagram's framing: both MACs are non-empty
// and hold no '_' (the separator of the prefix) and no control character, and
// no value holds a NUL byte (a camera reading C strings would stop there).
// Anything else is sent: a MAC with dashes or colons as it was found, other
// characters escaped in the XML text.
bool ValuesKeepFraming(const AssignValues& v, const std::string& localMac);

// Parsers of received datagrams; they never read past len.
// The key text of a public-key reply: only a datagram that begins with
// "GetPubKeyResponse_<devMac>_<localMac>_" carries one (the MACs in either
// case), and the key is the rest.
bool KeyTextOfReply(const char* data, size_t len, const std::string& devMac, const std::string& localMac,
                    std::string* key);
// An assignment reply confirms when it holds both "SUCCESS" and devMac (in
// either case).
bool ReplyConfirms(const char* data, size_t len, const std::string& devMac);

} // namespace orv::multicast
