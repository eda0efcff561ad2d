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
    // The login succeeds, but the call below goes to an address with no listener, so the TCP
    // connect itself fails.
    ServiceAddresses a;
    // The camera namespace's own address has no web server.
    EXPECT_EQ(c.GetCapabilities("http://192.0.2.2/onvif/device_service", &a), SOAP_TCP_ERROR);
    // gSOAP 2.8.124 puts the system's text in the fault string
    EXPECT_STREQ(*soap_faultstring(c.proxy()), "Connection refused");
}

TEST_F(SimCameraTest, SilentCameraGivesUpAfterReceiveTimeout)
{
    // The scripted camera accepts the request and never answers.
    StartCamera({{"scripts", {{"GetCapabilities", {{"silent", true}}}}}});
    OnvifDeviceClient c;
    Login(c);
    ServiceAddresses a;
    auto t0 = Clock::now();
    EXPECT_EQ(c.GetCapabilities(DeviceUrl().c_str(), &a), SOAP_EOF);
    double s = std::chrono::duration<double>(Clock::now() - t0).count();
    // The bounds bracket the client's receive timeout: an immediate failure or an endless wait
    // both break the test.
    EXPECT_GT(s, 4.5);
    EXPECT_LT(s, 7.0);
}

TEST_F(SimCameraTest, LateButInTimeAnswerAndBrokenAnswers)
{
    struct Case {
        json script;
        int rc;
    };
    // A 200 status with Content-Length 0 carries no envelope. The call returns that HTTP status
    // rather than 0.
    const std::string ok = "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: 0\r\n\r\n";
    // A 1.5 s delay is still answered in time (0). Truncation at 150 or 30 bytes gives SOAP_EOF,
    // and a 404 comes back as 404.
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
        // -1 is not a real code but a marker meaning any non-zero return, used for the garbage
        // answer.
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
    // The preset must survive the failed call, showing that no partial write reaches the caller's
    // buffer.
    char name[16] = "kept";
    EXPECT_EQ(c.SystemReboot(DeviceUrl().c_str()), SOAP_NO_TAG);
    EXPECT_EQ(c.SetHostname(DeviceUrl().c_str(), "x"), SOAP_NO_TAG);
    // Another element: gSOAP 2.8.124 ends the call with the HTTP status.
    EXPECT_EQ(c.GetHostname(DeviceUrl().c_str(), name, sizeof name), 200);
    EXPECT_STREQ(name, "kept");
}

TEST_F(SimCameraTest, CompressedAnswersReadLikePlainOnes)
{
    // Both answers are gzip-compressed. A compressed empty body must still fail with SOAP_NO_TAG,
    // so decompression cannot hide an empty answer.
    StartCamera({{"scripts", {{"GetHostname", {{"gzip", true}}}, {"SystemReboot", {{"gzip", true}, {"body", ""}}}}}});
    OnvifDeviceClient c;
    Login(c);
    char name[16] = "";
    EXPECT_EQ(c.GetHostname(DeviceUrl().c_str(), name, sizeof name), 0);
    EXPECT_STREQ(name, "Camera");
    EXPECT_EQ(c.SystemReboot(DeviceUrl().c_str()), SOAP_NO_TAG);
}

// A fault code is a qualified name: any prefix bound to the envelope's
// namespace gives what SOAP-ENV gives. Cameras write env:, s:, soap: ...
TEST_F(SimCameraTest, FaultCodeWhateverItsPrefix)
{
    // The SOAP 1.2 and 1.1 envelope namespaces. A fault code is judged by the namespace its prefix
    // is bound to.
    const std::string soap12 = "http://www.w3.org/2003/05/soap-envelope";
    const std::string soap11 = "http://schemas.xmlsoap.org/soap/envelope/";
    // A SOAP 1.2 fault written with envelope prefix env and the code's own
    // prefix p bound to ns on the Fault element.
    auto fault12 = [&](const std::string& env, const std::string& p, const std::string& ns, const std::string& local) {
        // When p equals env, the prefix is already bound on Envelope and nothing is added.
        // Otherwise Fault declares it: for example, fault12("env", "e2", soap12, "Sender") adds
        // xmlns:e2 bound to soap12 and writes e2:Sender.
        const std::string decl = p == env ? "" : " xmlns:" + p + "=\"" + ns + "\"";
        return "<" + env + ":Envelope xmlns:" + env + "=\"" + soap12 + "\"><" + env + ":Body><" + env + ":Fault" +
               decl + "><" + env + ":Code><" + env + ":Value>" + p + ":" + local + "</" + env + ":Value></" + env +
               ":Code><" + env + ":Reason><" + env + ":Text xml:lang=\"en\">no</" + env + ":Text></" + env +
               ":Reason></" + env + ":Fault></" + env + ":Body></" + env + ":Envelope>";
    };
    auto fault11 = [&](const std::string& env, const std::string& local) {
        // In SOAP 1.1, faultcode and faultstring are unqualified children of Fault, and only the
        // code's value carries the envelope prefix.
        return "<" + env + ":Envelope xmlns:" + env + "=\"" + soap11 + "\"><" + env + ":Body><" + env +
               ":Fault><faultcode>" + env + ":" + local + "</faultcode><faultstring>no</faultstring></" + env +
               ":Fault></" + env + ":Body></" + env + ":Envelope>";
    };
    struct Case {
        std::string what, envelope;
        int rc;
    };
    // Sender and Client map to SOAP_CLI_FAULT, Receiver and Server to SOAP_SVR_FAULT.
    // MustUnderstand and VersionMismatch have their own codes. DataEncodingUnknown, and a Sender
    // whose prefix is bound to another namespace, fall back to SOAP_FAULT.
    const std::vector<Case> cases = {
        {"SOAP-ENV:Sender", fault12("SOAP-ENV", "SOAP-ENV", soap12, "Sender"), SOAP_CLI_FAULT},
        {"env:Sender", fault12("env", "env", soap12, "Sender"), SOAP_CLI_FAULT},
        {"s:Sender", fault12("s", "s", soap12, "Sender"), SOAP_CLI_FAULT},
        {"soap:Sender", fault12("soap", "soap", soap12, "Sender"), SOAP_CLI_FAULT},
        {"code prefix of its own", fault12("env", "e2", soap12, "Sender"), SOAP_CLI_FAULT},
        {"env:Receiver", fault12("env", "env", soap12, "Receiver"), SOAP_SVR_FAULT},
        {"env:MustUnderstand", fault12("env", "env", soap12, "MustUnderstand"), SOAP_MUSTUNDERSTAND},
        {"env:VersionMismatch", fault12("env", "env", soap12, "VersionMismatch"), SOAP_VERSIONMISMATCH},
        {"env:DataEncodingUnknown", fault12("env", "env", soap12, "DataEncodingUnknown"), SOAP_FAULT},
        {"Sender of another namespace", fault12("env", "x", "urn:other", "Sender"), SOAP_FAULT},
        {"SOAP 1.1 SOAP-ENV:Client", fault11("SOAP-ENV", "Client"), SOAP_CLI_FAULT},
        {"SOAP 1.1 soap:Client", fault11("soap", "Client"), SOAP_CLI_FAULT},
        {"SOAP 1.1 s:Server", fault11("s", "Server"), SOAP_SVR_FAULT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Client faults come with 400 and all others with 500. Content-Length is the envelope's
        // byte count.
        const std::string raw = "HTTP/1.1 " + std::string(c.rc == SOAP_CLI_FAULT ? "400 Bad Request" : "500 Error") +
                                "\r\nContent-Type: application/soap+xml; charset=utf-8\r\nContent-Length: " +
                                std::to_string(c.envelope.size()) + "\r\nConnection: close\r\n\r\n" + c.envelope;
        // Both operations get the same raw answer and must report the same code, for a request
        // with a body and one without.
        StartCamera({{"scripts", {{"SetHostname", {{"raw", raw}}}, {"GetHostname", {{"raw", raw}}}}}});
        OnvifDeviceClient client;
        Login(client);
        EXPECT_EQ(client.SetHostname(DeviceUrl().c_str(), "x"), c.rc);
        char name[16] = "";
        EXPECT_EQ(client.GetHostname(DeviceUrl().c_str(), name, sizeof name), c.rc);
    }
}
