// Media and extension clients against the cameras' answers.
#include "OnvifExtensionClient.h"
#include "OnvifMediaClient.h"
#include "SimCamera.h"

using namespace sdk_soap_test;

TEST_F(SimCameraTest, ProfilesAndStreamUri)
{
    // Each script array applies its entries to successive calls of that operation, with an empty
    // object meaning the camera's normal answer. GetStreamUri answers normally, then with an empty
    // MediaUri, then with an empty response, and GetProfiles answers normally, then with HTTP 500.
    StartCamera({{"profiles", {"main", "sub", "third"}},
                 {"scripts",
                  {{"GetStreamUri",
                    json::array({json::object(), {{"response", "<trt:MediaUri></trt:MediaUri>"}}, {{"response", ""}}})},
                   {"GetProfiles", json::array({json::object(), {{"status", 500}}})}}}});
    OnvifMediaClient m;
    Login(m);
    // profiles starts with one element, and three come back, so GetProfiles replaces the vector's
    // contents rather than appending to them.
    std::vector<MediaProfile> profiles(1);
    ASSERT_EQ(m.GetProfiles(MediaUrl().c_str(), &profiles), 0);
    ASSERT_EQ(profiles.size(), 3u);
    EXPECT_EQ(profiles[0].token, "main");
    EXPECT_EQ(profiles[2].token, "third");
    EXPECT_EQ(profiles[0].videoEncoding, "H264");

    std::string uri;
    EXPECT_EQ(m.GetStreamUri(MediaUrl().c_str(), "sub", &uri), 0);
    EXPECT_EQ(uri, "rtsp://" + kCameraIp + ":554/sub");
    // Both malformed answers give -2, whether MediaUri is empty or missing entirely.
    EXPECT_EQ(m.GetStreamUri(MediaUrl().c_str(), "sub", &uri), -2); // no tt:Uri
    EXPECT_EQ(m.GetStreamUri(MediaUrl().c_str(), "sub", &uri), -2); // no trt:MediaUri
    // On HTTP 500, GetProfiles returns the status itself and leaves the vector empty.
    EXPECT_EQ(m.GetProfiles(MediaUrl().c_str(), &profiles), 500);
    EXPECT_TRUE(profiles.empty());
}

// GetH265 returns true only when the first H265Status reads exactly "ON". "OFF", "7", lower-case
// "on", an empty response, a fault, a 401 and an empty body all give false. A SOAP 1.1 envelope is
// still read.
TEST_F(SimCameraTest, H265Status)
{
    struct Case {
        json script;
        bool on;
    };
    const std::vector<Case> cases = {
        {json::object(), true}, // state "ON" below
        {{{"response", "<ns1:H265Status>OFF</ns1:H265Status>"}}, false},
        {{{"response", "<ns1:H265Status>7</ns1:H265Status>"}}, false},
        {{{"response", "<ns1:H265Status>on</ns1:H265Status>"}}, false},
        {{{"response", "<ns1:H265Status>ON</ns1:H265Status><ns1:H265Status>OFF</ns1:H265Status>"}}, true},
        {{{"response", "<ns1:H265Status>OFF</ns1:H265Status><ns1:H265Status>ON</ns1:H265Status>"}}, false},
        {{{"response", ""}}, false},
        {{{"fault", {{"code", "Receiver"}}}}, false},
        {{{"status", 401}}, false},
        {{{"body", ""}}, false},
        {{{"soap11", true}}, true},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script.dump());
        // With "auth" false the camera needs no token, and the check below shows that GetH265
        // sends none.
        StartCamera({{"h265", "ON"}, {"auth", false}, {"scripts", {{"GetH265", c.script}}}});
        OnvifExtensionClient e; // the stream-address query sends no token
        EXPECT_EQ(e.GetH265(ExtensionUrl().c_str()), c.on);
        EXPECT_EQ(Requests().at(0)["token"], nullptr);
    }
    // Nobody listening at that address.
    OnvifExtensionClient e;
    // When nobody is listening, the answer is false rather than an error code.
    EXPECT_FALSE(e.GetH265("http://192.0.2.2/onvif/extension_service"));
}

TEST_F(SimCameraTest, ExtensionResponseReading)
{
    struct Case {
        json script;
        int rc;
        // Enumeration values read through the proxy: 1 for ON, and 0 when the element is missing.
        int code; // H265Status read when rc is 0
    };
    const std::string other =
        "<x:GetH265Response xmlns:x=\"urn:other\"><x:H265Status>ON</x:H265Status></x:GetH265Response>";
    const std::vector<Case> cases = {
        // gSOAP 2.8.124 takes no number for an enumeration value outside its list
        {{{"response", "<ns1:H265Status>7</ns1:H265Status>"}}, SOAP_TYPE, -1},
        {{{"response", ""}}, 0, 0},
        {{{"response", "<ns1:H265Status>on</ns1:H265Status>"}}, SOAP_TYPE, -1},
        // gSOAP 2.8.124 ends such a call with the HTTP status, here 200
        {{{"body", other}}, 200, -1},
        {{{"fault", {{"code", "Receiver"}}}}, SOAP_SVR_FAULT, -1},
        {{{"fault", {{"code", "Sender"}}}}, SOAP_CLI_FAULT, -1},
        {{{"fault", {{"code", "MustUnderstand"}}}}, SOAP_MUSTUNDERSTAND, -1},
        {{{"fault", {{"code", "VersionMismatch"}}}}, SOAP_VERSIONMISMATCH, -1},
        {{{"status", 401}}, 401, -1},
        {{{"soap11", true}, {"response", "<ns1:H265Status>ON</ns1:H265Status>"}}, 0, 1},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.script.dump());
        StartCamera({{"scripts", {{"GetH265", c.script}}}});
        OnvifExtensionClient e;
        Login(e);
        // Each direct proxy call in these tests is preceded by Prepare with the address.
        e.Prepare(ExtensionUrl().c_str(), 2, 2, 5);
        _ns1__GetH265 rq; // straight through the proxy: gSOAP's own result
        _ns1__GetH265Response rs;
        EXPECT_EQ(e.proxy()->GetH265(&rq, rs), c.rc);
        if (c.rc == 0) {
            // The value is read only when the call succeeded, since rs is not filled in otherwise.
            EXPECT_EQ(static_cast<int>(rs.H265Status), c.code);
        }
    }
}

TEST_F(SimCameraTest, VideoFormatAndRepeatedChildren)
{
    StartCamera({{"video_format", "NTSC"},
                 {"vmd_regions", 5},
                 {"scripts",
                  {{"GetVideoFormat", json::array({json::object(), {{"response", ""}}})},
                   {"SetVideoFormat", json::array({json::object(), {{"body", ""}}})}}}});
    OnvifExtensionClient e;
    Login(e);
    // mode is set to Pal before each call, so Ntsc can only come from the call. A missing Mode
    // reads as code 0, which the client gives back as Ntsc.
    AnalogVideoMode mode = AnalogVideoMode::Pal;
    ASSERT_EQ(e.GetVideoFormat(ExtensionUrl().c_str(), &mode), 0);
    EXPECT_EQ(mode, AnalogVideoMode::Ntsc);
    mode = AnalogVideoMode::Pal;
    ASSERT_EQ(e.GetVideoFormat(ExtensionUrl().c_str(), &mode), 0); // no Mode: code 0
    EXPECT_EQ(mode, AnalogVideoMode::Ntsc);

    // The simulator's state shows "PAL" after the set. On the second script, with an empty Body,
    // the call returns SOAP_NO_TAG.
    EXPECT_EQ(e.SetVideoFormat(ExtensionUrl().c_str(), AnalogVideoMode::Pal), 0);
    EXPECT_EQ(State()["video_format"], "PAL");
    EXPECT_EQ(e.SetVideoFormat(ExtensionUrl().c_str(), AnalogVideoMode::Pal), SOAP_NO_TAG); // empty Body: no answer

    e.Prepare(ExtensionUrl().c_str(), 2, 2, 5);
    _ns1__GetVMDRegions rq;
    _ns1__GetVMDRegionsResponse rs;
    ASSERT_EQ(e.proxy()->GetVMDRegions(&rq, rs), 0);
    // Five repeated children come back as a count in __sizeVMDRegionParams plus an array of
    // pointers. Each AreaX equals its index, and the last token is "R4".
    ASSERT_EQ(rs.__sizeVMDRegionParams, 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(rs.VMDRegionParams[i]->AreaX, i);
    EXPECT_STREQ(rs.VMDRegionParams[4]->token, "R4");
}
