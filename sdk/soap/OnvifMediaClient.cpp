/*
 * Reads a camera's media profiles and a profile's stream URI through the generated media proxy,
 * turning the answers into MediaProfile records and a string. Each call hands the endpoint to
 * PrepareDefault, sends one request and checks the result with Checked.
 */
#include "OnvifMediaClient.h"

#include "RequestText.h"
#include "soapMediaBindingProxy.h"

namespace {

MediaProfile ReadProfile(struct soap* ctx, const tt__Profile& profile)
{
    MediaProfile out;
    out.token = profile.token ? profile.token : "";
    // Tells whether the token may be sent back unchanged; a null token gives false.
    out.tokenAsSent = orv::soap::TextAsSent(ctx, profile.token);
    if (const tt__VideoEncoderConfiguration* encoder = profile.VideoEncoderConfiguration)
        out.videoEncoding = soap_tt__VideoEncoding2s(ctx, encoder->Encoding);
    return out;
}

} // namespace

OnvifMediaClient::OnvifMediaClient() = default;
OnvifMediaClient::~OnvifMediaClient() = default;

int OnvifMediaClient::GetProfiles(const char* endpoint, std::vector<MediaProfile>* profiles)
{
    // Emptied first, so any failure leaves no profiles.
    profiles->clear();
    PrepareDefault(endpoint);
    _trt__GetProfiles request;
    _trt__GetProfilesResponse response;
    int rc = Checked(m_proxy->GetProfiles(&request, response));
    if (rc != SOAP_OK)
        return rc;
    // A null array or null entries are skipped, so fewer records than __sizeProfiles may come
    // back.
    for (int i = 0; response.Profiles && i < response.__sizeProfiles; ++i) {
        if (response.Profiles[i])
            profiles->push_back(ReadProfile(m_proxy, *response.Profiles[i]));
    }
    return 0;
}

int OnvifMediaClient::GetStreamUri(const char* endpoint, const char* profileToken, std::string* uri)
{
    PrepareDefault(endpoint);
    tt__Transport transport;
    transport.Protocol = tt__TransportProtocol__RTSP;
    tt__StreamSetup setup;
    setup.Stream = tt__StreamType__RTP_Unicast;
    setup.Transport = &transport;
    _trt__GetStreamUri request;
    request.StreamSetup = &setup;
    // The token is copied into the context; a null one is sent as "".
    request.ProfileToken = orv::soap::RequestText(m_proxy, profileToken);
    _trt__GetStreamUriResponse response;
    int rc = Checked(m_proxy->GetStreamUri(&request, response));
    if (rc != SOAP_OK)
        return rc;
    if (!response.MediaUri || !response.MediaUri->Uri)
        return -2;
    *uri = response.MediaUri->Uri;
    return 0;
}
