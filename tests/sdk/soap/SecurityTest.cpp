// The WS-Security token as the cameras see it.
#include "OnvifDeviceClient.h"
#include "OnvifExtensionClient.h"
#include "SimCamera.h"

using namespace sdk_soap_test;

// With no user name set, the client sends no WS-Security header at all. A camera with
// "strict_auth" then answers GetCapabilities with a Sender fault, and the client passes that on as
// SOAP_CLI_FAULT.
TEST_F(SimCameraTest, NoUserNameSendsNoSecurityHeader)
{
    // A camera strict about its capabilities wants a token: ONVIF's
    // NotAuthorized fault, a Sender fault.
    StartCamera({{"strict_auth", true}});
    OnvifDeviceClient c;
    ServiceAddresses a;
    EXPECT_EQ(c.GetCapabilities(DeviceUrl().c_str(), &a), SOAP_CLI_FAULT);
    json r = Requests().at(0);
    EXPECT_EQ(r["auth"], "missing");
    // The whole raw body of the first logged request is searched for "Security", so this checks
    // that no header element was sent, not only that no token was.
    EXPECT_EQ(r["body"].get<std::string>().find("Security"), std::string::npos);
    ASSERT_NE(c.proxy()->fault, nullptr);
    // soap_faultsubcode reads the subcode of the fault held in the proxy's context, and the ASSERT
    // above makes sure that fault exists before it is dereferenced.
    EXPECT_NE(std::string(*soap_faultsubcode(c.proxy())).find("NotAuthorized"), std::string::npos);
}

// Without "strict_auth" the camera answers an unauthenticated GetCapabilities, and the media
// address is built from the camera's IP.
TEST_F(SimCameraTest, CapabilitiesComeWithoutAToken)
{
    StartCamera();
    OnvifDeviceClient c;
    ServiceAddresses a;
    EXPECT_EQ(c.GetCapabilities(DeviceUrl().c_str(), &a), 0);
    EXPECT_EQ(a.mediaXAddr, "http://" + kCameraIp + "/onvif/media_service");
    EXPECT_EQ(Requests().at(0)["auth"], "missing");
}

TEST_F(SimCameraTest, DigestTokensAcceptedEachWithItsOwnNonce)
{
    StartCamera({{"reboot_needed", true}});
    OnvifDeviceClient c;
    Login(c);
    bool reboot = false;
    // With "reboot_needed" set, this one call makes four requests, and each of them carries its
    // own token.
    ASSERT_EQ(
        c.SetStaticAddress(DeviceUrl().c_str(), kCameraIp, false, "192.0.2.10", "255.255.255.0", "192.0.2.1", &reboot),
        0);
    json log = Requests();
    ASSERT_EQ(log.size(), 4u); // interfaces, gateway, interface change, reboot
    std::set<std::string> nonces;
    for (auto& r : log) {
        EXPECT_EQ(r["auth"], "ok");
        EXPECT_EQ(r["token"]["id"], "1");
        EXPECT_EQ(r["token"]["username"], "admin");
        // 20 random bytes in Base64
        EXPECT_EQ(r["token"]["nonce"].get<std::string>().size(), 28u);
        EXPECT_EQ(r["token"]["created"].get<std::string>().size(), 20u) << r["token"]["created"];
        nonces.insert(r["token"]["nonce"].get<std::string>());
    }
    // The set is as large as the log only if no nonce was used twice in the four requests.
    EXPECT_EQ(nonces.size(), log.size());
}

// The camera's password is empty. A token built from "not-empty" is logged as "bad" and returns
// SOAP_CLI_FAULT, while a token built from the empty password is accepted.
TEST_F(SimCameraTest, WrongPasswordRejectedEmptyPasswordDigested)
{
    StartCamera({{"password", ""}});
    {
        OnvifExtensionClient e;
        Login(e, "admin", "not-empty");
        AnalogVideoMode mode;
        EXPECT_EQ(e.GetVideoFormat(ExtensionUrl().c_str(), &mode), SOAP_CLI_FAULT);
    }
    {
        OnvifExtensionClient e;
        Login(e, "admin", "");
        AnalogVideoMode mode;
        EXPECT_EQ(e.GetVideoFormat(ExtensionUrl().c_str(), &mode), 0);
    }
    json log = Requests();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0]["auth"], "bad");
    EXPECT_EQ(log[1]["auth"], "ok");
    // Even for an empty password, the token's password field is not empty, because a digest is
    // still computed and sent.
    EXPECT_FALSE(log[1]["token"]["password"].get<std::string>().empty());
}
