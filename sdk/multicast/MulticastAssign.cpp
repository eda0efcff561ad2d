/*
 * Sends new network settings to one camera over the multicast assignment protocol: default
 * credentials are filled in, a local adapter MAC is chosen, the values are checked and written as
 * XML, and when the camera supports it the XML is encrypted with a public key fetched first in its
 * own request-and-reply exchange. One datagram carries the settings, and a single reply, or none,
 * decides the result; the stop callback is consulted before each send and while waiting for the
 * key.
 */
#include "MulticastAssign.h"

#include "AdapterMacs.h"
#include "AssignMessage.h"
#include "MulticastSocket.h"
#include "RsaBlocks.h"
#include "camvane_settings.h"

#include <openssl/crypto.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

namespace orv::multicast {
namespace {

// The XML text holds the password: wipe it before its memory is given back.
struct WipedString {
    std::string text;
    // OPENSSL_cleanse overwrites the bytes in a way the optimizer keeps; an empty string has no
    // bytes to wipe.
    ~WipedString()
    {
        if (!text.empty())
            OPENSSL_cleanse(&text[0], text.size());
    }
};

} // namespace

void TakeDefaultCredentials(DeviceFields& device)
{
    // Only empty fields are filled, and the caller's DeviceFields keeps them even when the
    // assignment later fails.
    if (device.userName.empty())
        device.userName = kDefaultUserName;
    if (device.password.empty())
        device.password = CAMVANE_DEFAULT_DEVICE_PASSWORD;
}

std::string ChooseLocalMac(const std::vector<std::string>& macs)
{
    if (macs.empty())
        return std::string();
    // With two or more adapters the second is taken, so {"m0","m1","m2"} gives "m1"; a single
    // adapter gives its own MAC.
    return macs.size() >= 2 ? macs[1] : macs[0];
}

int MulticastAddressAssigner::FetchPublicKey(const std::string& localIp, const std::string& devMac,
                                             const std::string& localMac, std::string* keyText,
                                             const std::function<bool()>& stopAsked) const
{
    if (stopAsked && stopAsked())
        return ASSIGN_STOPPED;
    const std::string request = KeyRequestText(devMac, localMac);
    int sock = -1;
    if (SendMulticastDatagram(localIp, kGroup, kPort, request.data(), request.size(), &sock) != 0)
        return ASSIGN_NO_KEY_SOCKET;
    std::vector<char> buffer(kKeyReplyBufferSize);
    bool found = false;
    bool stopped = false;
    // One request, then up to keyAttempts receives on the same socket, so foreign datagrams are
    // read past; zero attempts end in ASSIGN_NO_KEY.
    for (int attempt = 0; attempt < m_waits.keyAttempts && !found && !stopped; ++attempt) {
        std::fill(buffer.begin(), buffer.end(), 0);
        int n =
            ReceiveDatagramUnlessStopped(sock, buffer.data(), buffer.size(), m_waits.keyReceiveTimeoutMs, stopAsked);
        stopped = n == kReceiveStopped;
        // Anything but this camera's answer to this host is ignored.
        found = n > 0 && KeyTextOfReply(buffer.data(), static_cast<size_t>(n), devMac, localMac, keyText);
        // No pause after the last attempt or once a stop is seen.
        if (!found && !stopped && attempt + 1 < m_waits.keyAttempts)
            std::this_thread::sleep_for(std::chrono::milliseconds(m_waits.keyPauseMs));
    }
    close(sock);
    // A stop outranks a found key, and the socket is closed before any result is returned.
    if (stopped)
        return ASSIGN_STOPPED;
    return found ? ASSIGN_OK : ASSIGN_NO_KEY;
}

int MulticastAddressAssigner::Assign(DeviceFields& device, const std::string& localIp, bool dhcp, std::string ip,
                                     std::string mask, std::string gateway, bool* rebootNeeded,
                                     const std::function<bool()>& stopAsked) const
{
    TakeDefaultCredentials(device);

    std::vector<std::string> macs;
    if (m_localMacs)
        macs = m_localMacs();
    else
        camvane::GetLocalMacAddresses(macs);
    const std::string localMac = ChooseLocalMac(macs);
    if (localMac.empty())
        return ASSIGN_NO_ADAPTER;

    AssignValues values;
    values.devMac = device.mac;
    values.ip = ip;
    values.userName = device.userName;
    values.password = device.password;
    values.dhcp = dhcp;
    values.mask = mask;
    values.gateway = gateway;
    // Refused before any traffic, the key request included.
    if (!ValuesKeepFraming(values, localMac))
        return ASSIGN_VALUES_REFUSED;
    WipedString xml{AssignXml(values)};

    WipedString message{MessagePrefix(device.mac, localMac)};
    if (device.supportsPubKey) {
        // Checked before anything is sent; the text never goes out in clear.
        if (xml.text.size() > kMaxEncryptedXml)
            return ASSIGN_VALUES_REFUSED;
        std::string keyText;
        int r = FetchPublicKey(localIp, device.mac, localMac, &keyText, stopAsked);
        if (r != ASSIGN_OK)
            return r;
        std::vector<unsigned char> cipher(kCipherBufferSize);
        // A negative n is failure; otherwise the first n bytes of cipher are appended raw after
        // the text prefix.
        int n = RsaEncryptInBlocks(reinterpret_cast<const unsigned char*>(xml.text.data()), xml.text.size(), keyText,
                                   cipher.data(), cipher.size());
        if (n < 0)
            return ASSIGN_ENCRYPT_FAILED;
        message.text.append(reinterpret_cast<const char*>(cipher.data()), static_cast<size_t>(n));
    } else {
        message.text += xml.text;
        // The plain limit covers prefix and XML together, while the encrypted path limits the XML
        // alone.
        if (message.text.size() > kMessageBufferSize)
            return ASSIGN_VALUES_REFUSED;
    }

    // Also after a key that came just before the stop.
    if (stopAsked && stopAsked())
        return ASSIGN_STOPPED;
    int sock = -1;
    if (SendMulticastDatagram(localIp, kGroup, kPort, message.text.data(), message.text.size(), &sock) != 0)
        return ASSIGN_NO_SOCKET;
    std::vector<char> reply(kReplyBufferSize);
    // One receive with no retry, unlike the key exchange.
    int n = ReceiveDatagram(sock, reply.data(), reply.size(), m_waits.replyTimeoutMs);
    close(sock);
    // Silence (or an empty datagram) means the camera took the change.
    if (n > 0 && !ReplyConfirms(reply.data(), static_cast<size_t>(n), device.mac))
        return ASSIGN_NOT_CONFIRMED;

    // device.ip takes ip as given, without regard to whether dhcp was set.
    if (rebootNeeded)
        *rebootNeeded = true;
    device.ip = ip;
    return ASSIGN_OK;
}

int AssignAddressByMulticast(DeviceFields& device, const std::string& localIp, bool dhcp, std::string ip,
                             std::string mask, std::string gateway, bool* rebootNeeded,
                             const std::function<bool()>& stopAsked)
{
    // A default-constructed assigner, so its adapter list and waits are whatever that constructor
    // gives.
    return MulticastAddressAssigner().Assign(device, localIp, dhcp, std::move(ip), std::move(mask), std::move(gateway),
                                             rebootNeeded, stopAsked);
}

} // namespace orv::multicast
