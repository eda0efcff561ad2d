// Transport failures: refused, silent, late, truncated, HTTP errors.
#include "OnvifDeviceClient.h"
#include "SimCamera.h"

#include <chrono>

using namespace sdk_soap_test;
using Clock = std::chrono::steady_clock;

TEST_F(SimCameraTest, RefusedConnection)
{
    StartCamera();
    OnvifDeviceClient c;
    Login(c);
    ServiceAddresses a;
    // The camera namespace's own address has no web server.
    EXPECT_EQ(c.GetCapabilities("http://192.0.2.2/onvif/device_service", &a), SOAP_TCP_ERROR);
    // gSOAP 2.8.124 puts the system's text in the fault string
    EXPECT_STREQ(*soap_faultstring(c.proxy()), "Connection refused");
}

TEST_F(SimCameraTest, SilentCameraGivesUpAfterReceiveTimeout)
{
    StartCamera({{"scripts", {{"GetCapabilities", {{"silent", true}}}}}});
    OnvifDeviceClient c;
    Login(c);
    ServiceAddresses a;
    auto t0 = Clock::now();
    EXPECT_EQ(c.GetCapabilities(DeviceUrl().c_str(), &a), SOAP_EOF);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    EXPECT_GT(s, 4.5);
    EXPECT_LT(s, 7.0);
}

TEST_F(SimCameraTest, LateButInTimeAnswerAndBrokenAnswers)
{
    struct Case {
        json script;
        int rc;
    };
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: 0\r\n\r\n";
    const std::vector<Case> cases = {
        {{{"delay_ms", 1500}}, 0},      {{{"truncate", 150}}, SOAP_EOF},
        {{{"truncate", 30}}, SOAP_EOF}, {{{"status", 404}}, 404},
        {{{"raw", ok}}, 200},           {{{"raw", "garbage\r\n\r\n"}}, -1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script.dump());
        StartCamera({{"scripts", {{"GetDeviceInformation", c.script}}}});
        OnvifDeviceClient client;
        Login(client);
        DeviceIdentity id;
        int rc = client.GetDeviceInformation(DeviceUrl().c_str(), &id);
        if (c.rc == -1)
            EXPECT_NE(rc, 0);
        else
            EXPECT_EQ(rc, c.rc);
    }
}

TEST_F(SimCameraTest, EmptyBodyIsNoAnswer)
{
    // Every response element: an empty Body, or another element, is a failure.
    StartCamera({{"scripts",
                  {{"SystemReboot", {{"body", ""}}},
                   {"SetHostname", {{"body", ""}}},
                   {"GetHostname", {{"body", "<tds:Other/>"}}}}}});
    OnvifDeviceClient c;
    Login(c);
    char name[16] = "kept";
    EXPECT_EQ(c.SystemReboot(DeviceUrl().c_str()), SOAP_NO_TAG);
    EXPECT_EQ(c.SetHostname(DeviceUrl().c_str(), "x"), SOAP_NO_TAG);
    // Another element: gSOAP 2.8.124 ends the call with the HTTP status.
    EXPECT_EQ(c.GetHostname(DeviceUrl().c_str(), name, sizeof name), 200);
    EXPECT_STREQ(name, "kept");
}

TEST_F(SimCameraTest, CompressedAnswersReadLikePlainOnes)
{
    StartCamera({{"scripts", {{"GetHostname", {{"gzip", true}}}, {"SystemReboot", {{"gzip", true}, {"body", ""}}}}}});
    OnvifDeviceClient c;
    Login(c);
    char name[16] = "";
    EXPECT_EQ(c.GetHostname(DeviceUrl().c_str(), name, sizeof name), 0);
    EXPECT_STREQ(name, "Camera");
    EXPECT_EQ(c.SystemReboot(DeviceUrl().c_str()), SOAP_NO_TAG);
}
