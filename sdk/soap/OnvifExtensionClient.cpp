/*
 * Reads and sets two settings of the maker's extension service through its generated proxy. Each
 * call hands the endpoint to PrepareDefault, sends one request and passes the proxy's result
 * through Checked; outputs are written only when that result is SOAP_OK.
 */
#include "OnvifExtensionClient.h"

#include "soapExtensionBindingProxy.h"

OnvifExtensionClient::OnvifExtensionClient() = default;
OnvifExtensionClient::~OnvifExtensionClient() = default;

bool OnvifExtensionClient::GetH265(const char* endpoint)
{
    PrepareDefault(endpoint);
    _ns1__GetH265 request;
    _ns1__GetH265Response response;
    int rc = Checked(m_proxy->GetH265(&request, response));
    // A failed call and an answered "OFF" both give false, so a caller cannot tell them apart.
    return rc == SOAP_OK && response.H265Status == ns2__H265StatusMode__ON;
}

int OnvifExtensionClient::GetVideoFormat(const char* endpoint, AnalogVideoMode* mode)
{
    PrepareDefault(endpoint);
    _ns1__GetVideoFormat request;
    _ns1__GetVideoFormatResponse response;
    int rc = Checked(m_proxy->GetVideoFormat(&request, response));
    // The camera's code is cast unchecked: a value other than Ntsc or Pal still reaches the
    // caller.
    if (rc == SOAP_OK)
        *mode = static_cast<AnalogVideoMode>(response.Mode);
    return rc;
}

int OnvifExtensionClient::SetVideoFormat(const char* endpoint, AnalogVideoMode mode)
{
    PrepareDefault(endpoint);
    _ns1__SetVideoFormat request;
    request.Mode = static_cast<ns2__VideoAnalogMode>(mode);
    _ns1__SetVideoFormatResponse response;
    return Checked(m_proxy->SetVideoFormat(&request, response));
}
