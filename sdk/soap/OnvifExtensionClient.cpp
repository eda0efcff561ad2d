#include "OnvifExtensionClient.h"

bool OnvifExtensionClient::GetH265(const char* endpoint)
{
    PrepareDefault(endpoint);
    _ns1__GetH265 request;
    _ns1__GetH265Response response;
    int rc = Checked(m_proxy->GetH265(&request, response));
    return rc == SOAP_OK && response.H265Status == ns2__H265StatusMode__ON;
}

int OnvifExtensionClient::GetVideoFormat(const char* endpoint, _ns1__GetVideoFormatResponse& response)
{
    PrepareDefault(endpoint);
    _ns1__GetVideoFormat request;
    return Checked(m_proxy->GetVideoFormat(&request, response));
}

int OnvifExtensionClient::SetVideoFormat(const char* endpoint, _ns1__SetVideoFormat& request)
{
    PrepareDefault(endpoint);
    _ns1__SetVideoFormatResponse response;
    return Checked(m_proxy->SetVideoFormat(&request, response));
}
