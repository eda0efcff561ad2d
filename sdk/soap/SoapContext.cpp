#include "SoapContext.h"

#include "wsseapi.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>

extern SOAP_NMAC struct Namespace namespaces[];

namespace orv::soap {

namespace {

// Enough to hold the envelope start, a security header and the Body's start.
constexpr size_t kCaptureLimit = 64 * 1024;

int CaptureAnswer(struct soap* ctx, const char* data, size_t len)
{
    auto* capture = static_cast<AnswerCapture*>(ctx->user);
    if (capture && capture->data.size() < kCaptureLimit)
        capture->data.append(data, std::min(len, kCaptureLimit - capture->data.size()));
    return SOAP_OK;
}

// Position just after the start tag of the SOAP Body, or npos.
size_t AfterBodyStart(const std::string& xml)
{
    size_t pos = 0;
    while ((pos = xml.find("Body", pos)) != std::string::npos) {
        size_t lt = pos;
        while (lt > 0 && xml[lt - 1] != '<' && xml[lt - 1] != '>' && xml[lt - 1] != ' ' && xml[lt - 1] != '/')
            --lt;
        bool startTag = lt > 0 && xml[lt - 1] == '<';
        char next = pos + 4 < xml.size() ? xml[pos + 4] : '\0';
        pos += 4;
        if (!startTag || (next != '>' && next != ' ' && next != '/' && next != '\t' && next != '\r' && next != '\n'))
            continue;
        size_t gt = xml.find('>', pos);
        if (gt == std::string::npos)
            return std::string::npos;
        if (xml[gt - 1] == '/')
            return gt; // <Body/>: nothing inside
        return gt + 1;
    }
    return std::string::npos;
}

// True when the Body holds an element: skips blanks and comments.
bool BodyHasElement(const std::string& xml)
{
    size_t p = AfterBodyStart(xml);
    if (p == std::string::npos)
        return true; // no Body seen (not captured): leave the verdict to gSOAP
    while (p < xml.size()) {
        char c = xml[p];
        if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
            ++p;
        } else if (xml.compare(p, 4, "<!--") == 0) {
            size_t end = xml.find("-->", p + 4);
            if (end == std::string::npos)
                return false;
            p = end + 3;
        } else {
            return c == '<' && p + 1 < xml.size() && xml[p + 1] != '/';
        }
    }
    return false;
}

} // namespace

void InitClientContext(struct soap* ctx, AnswerCapture* capture)
{
    soap_set_namespaces(ctx, namespaces);
    ctx->socket_flags = MSG_NOSIGNAL;
    ctx->user = capture;
    ctx->fpreparerecv = CaptureAnswer;
}

int CheckAnswer(struct soap* ctx, int rc)
{
    auto* capture = static_cast<AnswerCapture*>(ctx->user);
    if (rc != SOAP_OK || !capture || BodyHasElement(capture->data))
        return rc;
    ctx->error = SOAP_NO_TAG;
    return SOAP_NO_TAG;
}

void PrepareRequest(struct soap* ctx, const char*& endpointSlot, const char* endpoint, int connectTimeout,
                    int sendTimeout, int receiveTimeout, const std::string& userName, const std::string& password)
{
    endpointSlot = endpoint ? soap_strdup(ctx, endpoint) : nullptr;
    ctx->connect_timeout = connectTimeout;
    ctx->send_timeout = sendTimeout;
    ctx->recv_timeout = receiveTimeout;
    ctx->header = nullptr;
    if (auto* capture = static_cast<AnswerCapture*>(ctx->user))
        capture->data.clear();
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
