// Test driver: builds one device from a discovery record given on the command
// line and calls IDevice operations on it by name, in order, printing one JSON
// line per call with its result and outputs.
//
//   CAMVANE_PASSWORD=P device_driver --ip A [--mac M] [--model X] [--xaddrs TEXT]
//                 [--user U] [--supports-pubkey] [--own-model]
//                 OPERATION [ARG...] [+ OPERATION [ARG...]]...
//
// The password comes from the environment, never from the command line, where
// every user of the machine could read it in the process list.
//
// Booleans are 0 or 1. Extra steps: Sleep MS; WaitCapabilities MS (repeats
// RefreshCapabilities every 100 ms until it gives 0 or MS have passed).
#include "OnvifDeviceFactory.h"
#include "IDevice.h"
#include "SandboxGuard.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using nlohmann::json;
using Args = std::vector<std::string>;

// UTF-8 text to wide characters (UTF-32 here); bytes that are no UTF-8 are
// taken one by one.
std::wstring Widen(const std::string& text)
{
    std::wstring out;
    size_t i = 0;
    while (i < text.size()) {
        auto b = static_cast<unsigned char>(text[i]);
        // The lead byte sets how many continuation bytes follow: 0xF0 and up 3, 0xE0 and up 2,
        // 0xC0 and up 1; ASCII and stray bytes 0x80 to 0xBF get 0 and are copied as they are.
        size_t extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : 0;
        // A sequence whose last continuation byte would lie past the end (i + extra reaches the
        // size) is not decoded; its lead byte is copied alone and the rest are then taken one by
        // one.
        if (extra == 0 || i + extra >= text.size()) {
            out += static_cast<wchar_t>(b);
            ++i;
            continue;
        }
        // 0x3F >> extra keeps the payload bits of the lead byte (0x1F, 0x0F or 0x07), and each
        // following byte adds its low six bits; for C3 A9 this gives 0x03, then (0x03 << 6) | 0x29
        // = 0xE9.
        unsigned long c = b & (0x3F >> extra);
        for (size_t k = 1; k <= extra; ++k)
            c = (c << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        out += static_cast<wchar_t>(c);
        i += extra + 1;
    }
    return out;
}

// Only "1" and "true" are true; every other text, such as "0", "TRUE" or "yes", reads as false.
bool Flag(const std::string& s) { return s == "1" || s == "true"; }

// argc is the exact number of words that must follow the operation's name, checked for every call
// before any call runs; run returns the JSON fields of that call's output line.
struct Operation {
    size_t argc;
    std::function<json(IDevice*, const Args&)> run;
};

std::map<std::string, Operation> Operations()
{
    // Wrap zero-argument members through pointers to member: getters report under "value" and
    // status-returning calls under "result", so each table entry below stays one line.
    auto text = [](std::string (IDevice::*get)()) {
        return Operation{0, [get](IDevice* d, const Args&) { return json{{"value", (d->*get)()}}; }};
    };
    auto flag = [](bool (IDevice::*get)()) {
        return Operation{0, [get](IDevice* d, const Args&) { return json{{"value", (d->*get)()}}; }};
    };
    auto code = [](int (IDevice::*call)()) {
        return Operation{0, [call](IDevice* d, const Args&) { return json{{"result", (d->*call)()}}; }};
    };
    std::map<std::string, Operation> ops;
    ops["Login"] = code(&IDevice::Login);
    ops["RefreshAll"] = code(&IDevice::RefreshAll);
    ops["RefreshCapabilities"] = code(&IDevice::RefreshCapabilities);
    ops["GetConnectState"] = code(&IDevice::GetConnectState);
    ops["IsLoggedIn"] = flag(&IDevice::IsLoggedIn);
    ops["GetMulticastMode"] = flag(&IDevice::GetMulticastMode);
    ops["IsChanged"] = flag(&IDevice::IsChanged);
    ops["IsOwnModel"] = flag(&IDevice::IsOwnModel);
    ops["IsDiffSegment"] = flag(&IDevice::IsDiffSegment);
    ops["GetIP"] = text(&IDevice::GetIP);
    ops["GetMAC"] = text(&IDevice::GetMAC);
    ops["GetModel"] = text(&IDevice::GetModel);
    ops["GetFirmwareVersion"] = text(&IDevice::GetFirmwareVersion);
    // This refresh returns the version text itself rather than a status code, so it goes through
    // the text wrapper.
    ops["RefreshFirmwareVersion"] = text(&IDevice::RefreshFirmwareVersion);
    ops["GetHostname"] = text(&IDevice::GetHostname);
    ops["GetPort"] = text(&IDevice::GetPort);
    // Setters that return nothing print an empty object, so their line carries only the "op" field
    // added in main.
    ops["SetDeviceServiceUrl"] = {1, [](IDevice* d, const Args& a) {
                                      d->SetDeviceServiceUrl(a[0]);
                                      return json::object();
                                  }};
    ops["SetHostname"] = {1, [](IDevice* d, const Args& a) { return json{{"result", d->SetHostname(a[0])}}; }};
    ops["SetUserName"] = {1, [](IDevice* d, const Args& a) {
                              d->SetUserName(a[0]);
                              return json::object();
                          }};
    ops["SetPassword"] = {1, [](IDevice* d, const Args& a) {
                              d->SetPassword(a[0]);
                              return json::object();
                          }};
    ops["GetUserName"] = {0, [](IDevice* d, const Args&) {
                              std::string s;
                              d->GetUserName(s);
                              return json{{"value", s}};
                          }};
    // The password itself is never printed.
    ops["GetPassword"] = {0, [](IDevice* d, const Args&) {
                              std::string s;
                              d->GetPassword(s);
                              return json{{"length", s.size()}};
                          }};
    ops["UpgradeFirmware"] = {1, [](IDevice* d, const Args& a) {
                                  // UpgradeFirmware takes a wide path, so the UTF-8 command-line
                                  // argument goes through Widen.
                                  return json{{"result", d->UpgradeFirmware(Widen(a[0]))}};
                              }};
    ops["GetNetworkInfo"] = {
        0, [](IDevice* d, const Args&) {
            // The outputs start false and empty, and whatever the device leaves in them is printed
            // next to the result code, including on failure.
            bool dhcp = false;
            std::string ip, mask, gateway;
            int rc = d->GetNetworkInfo(&dhcp, &ip, &mask, &gateway);
            return json{{"result", rc}, {"dhcp", dhcp}, {"ip", ip}, {"mask", mask}, {"gateway", gateway}};
        }};
    ops["SetNetwork"] = {5, [](IDevice* d, const Args& a) {
                             bool reboot = false;
                             // The five words are passed in order, the second through Flag; the
                             // reboot flag comes back as "rebootNeeded".
                             int rc = d->SetNetwork(a[0], Flag(a[1]), a[2], a[3], a[4], &reboot);
                             return json{{"result", rc}, {"rebootNeeded", reboot}};
                         }};
    ops["GetDNS"] = {0, [](IDevice* d, const Args&) {
                         bool fromDhcp = false;
                         std::string dns1, dns2;
                         int rc = d->GetDNS(&fromDhcp, &dns1, &dns2);
                         return json{{"result", rc}, {"fromDhcp", fromDhcp}, {"dns1", dns1}, {"dns2", dns2}};
                     }};
    ops["SetDNS"] = {3, [](IDevice* d, const Args& a) { return json{{"result", d->SetDNS(Flag(a[0]), a[1], a[2])}}; }};
    ops["GetStreamUri"] = {1, [](IDevice* d, const Args& a) {
                               std::string uri;
                               // The profile index is parsed with std::stoi, which throws on a
                               // word that does not start with a number; nothing in this driver
                               // catches it.
                               int rc = d->GetStreamUri(std::stoi(a[0]), &uri);
                               return json{{"result", rc}, {"uri", uri}};
                           }};
    ops["SetVideoFormat"] = {1, [](IDevice* d, const Args& a) {
                                 return json{{"result", d->SetVideoFormat(std::stoi(a[0]))}};
                             }};
    ops["GetVideoFormat"] = {0, [](IDevice* d, const Args&) {
                                 int format = 0;
                                 int rc = d->GetVideoFormat(&format);
                                 return json{{"result", rc}, {"format", format}};
                             }};
    ops["SetTimeSettings"] = {3, [](IDevice* d, const Args& a) {
                                  return json{{"result", d->SetTimeSettings(a[0], std::stoi(a[1]), Flag(a[2]))}};
                              }};
    ops["SetNTP"] = {2, [](IDevice* d, const Args& a) {
                         // c_str() points into the Args vector, which outlives the call.
                         return json{{"result", d->SetNTP(Flag(a[0]), a[1].c_str())}};
                     }};
    ops["EnableDHCP"] = {2, [](IDevice* d, const Args& a) {
                             return json{{"result", d->EnableDHCP(Flag(a[0]), a[1])}};
                         }};
    ops["GetBasicInfo"] = {0, [](IDevice* d, const Args&) {
                               // Prints three fields of the record the device returns, without
                               // sending anything of its own.
                               const DeviceBasicInfo* b = d->GetBasicInfo();
                               return json{{"hostname", b->hostname},
                                           {"firmwareVersion", b->firmwareVersion},
                                           {"videoFormat", b->videoFormat}};
                           }};
    ops["GetNetworkSettings"] = {0, [](IDevice* d, const Args&) {
                                     const DeviceNetworkSettings* n = d->GetNetworkSettings();
                                     return json{{"dhcp", n->dhcp}, {"dnsFromDhcp", n->dnsFromDhcp}, {"ip", n->ip},
                                                 {"mask", n->mask}, {"gateway", n->gateway},         {"dns1", n->dns1},
                                                 {"dns2", n->dns2}};
                                 }};
    ops["SetMulticastMode"] = {1, [](IDevice* d, const Args& a) {
                                   d->SetMulticastMode(Flag(a[0]));
                                   return json::object();
                               }};
    ops["SetConnectState"] = {1, [](IDevice* d, const Args& a) {
                                  d->SetConnectState(std::stoi(a[0]));
                                  return json::object();
                              }};
    ops["SetChanged"] = {1, [](IDevice* d, const Args& a) {
                             d->SetChanged(Flag(a[0]));
                             return json::object();
                         }};
    // Ignores the device, so tests can space out calls by a number of milliseconds.
    ops["Sleep"] = {1, [](IDevice*, const Args& a) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(a[0])));
                        return json::object();
                    }};
    ops["WaitCapabilities"] = {
        1, [](IDevice* d, const Args& a) {
            // The deadline is fixed once, and RefreshCapabilities always runs at least once; the
            // loop ends at the first 0 or at the first failure found past the deadline.
            auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::stoi(a[0]));
            int tries = 0, rc;
            while ((rc = d->RefreshCapabilities()) != 0 && std::chrono::steady_clock::now() < deadline) {
                // failedTries counts only failures that were followed by a sleep; with MS 250 and
                // every call failing, the calls near 0, 100 and 200 ms count, the one near 300 ms
                // ends the loop, giving 3; a first success gives 0.
                ++tries;
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
            }
            return json{{"result", rc}, {"failedTries", tries}};
        }};
    return ops;
}

// Exit code 2 marks a usage error; the message goes to stderr, so stdout holds only JSON lines.
int Usage(const char* why)
{
    std::fprintf(stderr, "device_driver: %s\n", why);
    return 2;
}

} // namespace

int main(int argc, char** argv)
{
    camvane::test::RequirePrivateNetns();
    DiscoverDeviceInfo record;
    std::string user, password;
    int i = 1;
    for (; i < argc; ++i) {
        std::string a = argv[i];
        // A prefix test: options are read while words start with "--", and the first other word
        // ends them and starts the first call.
        if (a.rfind("--", 0) != 0)
            break;
        // Takes the following word as the value; as the last word an option gets "" without
        // advancing, so a trailing --ip fails the required-IP check.
        auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
        if (a == "--ip")
            record.ip = value();
        else if (a == "--mac")
            record.mac = value();
        else if (a == "--model")
            record.model = value();
        else if (a == "--xaddrs")
            record.xaddrs = value();
        else if (a == "--user")
            user = value();
        else if (a == "--supports-pubkey")
            record.supportsPubKey = true;
        else if (a == "--own-model")
            record.ownModel = true;
        else
            return Usage(("unknown option " + a).c_str());
    }
    if (record.ip.empty())
        return Usage("--ip is required");
    // An unset variable leaves the password empty, and then SetPassword is never called.
    if (const char* secret = std::getenv("CAMVANE_PASSWORD"))
        password = secret;
    if (record.mac.empty())
        record.mac = "001200000000";

    // Split the rest into calls at "+".
    std::vector<Args> calls(1);
    // Calls starts with one empty call, and each "+" opens another, so "Login + GetIP" gives
    // [Login] and [GetIP]; a leading, trailing or doubled "+", or no operation at all, leaves an
    // empty call that is rejected below.
    for (; i < argc; ++i) {
        if (std::string(argv[i]) == "+")
            calls.emplace_back();
        else
            calls.back().push_back(argv[i]);
    }
    const auto ops = Operations();
    // The whole command line is checked before the device is made, so a bad later call means no
    // call runs at all.
    for (const Args& call : calls) {
        if (call.empty())
            return Usage("empty call");
        auto it = ops.find(call[0]);
        if (it == ops.end())
            return Usage(("unknown operation " + call[0]).c_str());
        // Call is non-empty here, so size() - 1 cannot wrap.
        if (call.size() - 1 != it->second.argc)
            return Usage(("wrong number of arguments for " + call[0]).c_str());
    }

    IDevice* device = CreateOnvifDevice(record);
    // A name or password is applied only when given, otherwise the device keeps what it was
    // created with.
    if (!user.empty())
        device->SetUserName(user);
    if (!password.empty())
        device->SetPassword(password);
    for (const Args& call : calls) {
        // Each call gets the words after its name; "op" is set after run, so it overrides any "op"
        // field a result might carry.
        json line = ops.at(call[0]).run(device, Args(call.begin() + 1, call.end()));
        line["op"] = call[0];
        // A camera's name need not be UTF-8: such bytes print as U+FFFD.
        std::cout << line.dump(-1, ' ', false, json::error_handler_t::replace) << std::endl;
    }
    // Reached only after every call has run; usage errors return before the device exists, so
    // there is nothing to destroy on those paths.
    DestroyOnvifDevice(device);
    return 0;
}
