#include "SoapContext.h"

#include "wsseapi.h"

#include <sys/socket.h>

#include <cstring>

extern SOAP_NMAC struct Namespace namespaces[];

namespace orv::soap {

void InitClientContext(struct soap* ctx)
{
    soap_set_namespaces(ctx, namespaces);
    ctx->socket_flags = MSG_NOSIGNAL;
}

void PrepareRequest(struct soap* ctx, const char*& endpointSlot, const char* endpoint,
                    int connectTimeout, int sendTimeout, int receiveTimeout,
                    const std::string& userName, const std::string& password)
{
    endpointSlot = endpoint ? soap_strdup(ctx, endpoint) : nullptr;
    ctx->connect_timeout = connectTimeout;
    ctx->send_timeout = sendTimeout;
    ctx->recv_timeout = receiveTimeout;
    ctx->header = nullptr;
    if (!userName.empty())
        soap_wsse_add_UsernameTokenDigest(ctx, "1", userName.c_str(), password.c_str());
}

void CopyBounded(char* buffer, size_t bufferSize, const char* text)
{
    if (!buffer || bufferSize == 0 || !text)
        return;
    size_t n = std::strlen(text);
    if (n >= bufferSize)
        n = bufferSize - 1;
    std::memcpy(buffer, text, n);
    buffer[n] = '\0';
}

} // namespace orv::soap
