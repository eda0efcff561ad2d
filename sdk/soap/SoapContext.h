#pragma once

#include "stdsoap2.h"

#include <string>

namespace orv::soap {

// Time-outs of every request the SDK sends, in seconds.
constexpr int kConnectTimeout = 2;
constexpr int kSendTimeout = 2;
constexpr int kReceiveTimeout = 5;

// The start of the last answer as received (after any decompression), kept
// to tell an answer without a response element from a real one.
struct AnswerCapture {
    std::string data;
};

// Settings every client context gets once, right after the proxy is made: the
// shared namespace table, MSG_NOSIGNAL so that a peer closing its end can not
// raise SIGPIPE, and the capture of each answer's start.
void InitClientContext(struct soap* ctx, AnswerCapture* capture);

// Before each request: endpoint (copied into the context), time-outs, and a
// fresh WS-Security user-name token with password digest (wsu:Id "1") when a
// user name is given. Headers received with an earlier answer are dropped, so
// only our own token goes out.
void PrepareRequest(struct soap* ctx, const char*& endpointSlot, const char* endpoint, int connectTimeout,
                    int sendTimeout, int receiveTimeout, const std::string& userName, const std::string& password);

// gSOAP 2.8 takes an answer whose SOAP Body is empty for a successful call.
// With no response element there is no answer: SOAP_NO_TAG then, else rc.
int CheckAnswer(struct soap* ctx, int rc);

// Copies text into a fixed buffer of bufferSize bytes, always terminated, cut
// when too long. Null text leaves the buffer alone.
void CopyBounded(char* buffer, size_t bufferSize, const char* text);

// Owner of one proxy (one gSOAP context) and the credentials for its requests.
template <class Proxy>
class ClientBase {
public:
    ClientBase() : m_proxy(new Proxy()) { InitClientContext(m_proxy, &m_capture); }
    ~ClientBase() { delete m_proxy; }
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;

    void SetUserName(std::string userName) { m_userName = std::move(userName); }
    void SetPassword(std::string password) { m_password = std::move(password); }

    void Prepare(const char* endpoint, int connectTimeout, int sendTimeout, int receiveTimeout)
    {
        PrepareRequest(m_proxy, m_proxy->soap_endpoint, endpoint, connectTimeout, sendTimeout, receiveTimeout,
                       m_userName, m_password);
    }

    // The context, for reading the last fault.
    Proxy* proxy() { return m_proxy; }

protected:
    void PrepareDefault(const char* endpoint) { Prepare(endpoint, kConnectTimeout, kSendTimeout, kReceiveTimeout); }
    int Checked(int rc) { return CheckAnswer(m_proxy, rc); }

    AnswerCapture m_capture;
    Proxy* m_proxy;
    std::string m_userName;
    std::string m_password;
};

} // namespace orv::soap
