#pragma once

// A gSOAP context with no network: connecting, sending and closing succeed at
// once, and what it reads is the answer set here, handed over in reads of at
// most readSize bytes (0: as much as gSOAP asks for). One answer per process,
// as the callbacks are plain functions.

#include "stdsoap2.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>

namespace sdk_soap_test {

struct OfflineAnswer {
    std::string_view bytes; // the caller keeps them while the context reads
    size_t pos = 0;
    size_t readSize = 0;
};

inline OfflineAnswer g_offlineAnswer;

namespace offline_detail {

inline SOAP_SOCKET Open(struct soap*, const char*, const char*, int) { return 3; }
inline int Close(struct soap*) { return SOAP_OK; }
inline int CloseSocket(struct soap*, SOAP_SOCKET) { return SOAP_OK; }
inline int Shutdown(struct soap*, SOAP_SOCKET, int) { return SOAP_OK; }
inline int Send(struct soap*, const char*, size_t) { return SOAP_OK; }

inline size_t Recv(struct soap*, char* buffer, size_t length)
{
    OfflineAnswer& a = g_offlineAnswer;
    size_t n = std::min(length, a.bytes.size() - a.pos);
    if (a.readSize != 0)
        n = std::min(n, a.readSize);
    if (n != 0)
        std::memcpy(buffer, a.bytes.data() + a.pos, n);
    a.pos += n;
    return n;
}

} // namespace offline_detail

// Replaces the context's transport; call it after the client has set up its
// context.
inline void UseOfflineTransport(struct soap* ctx)
{
    ctx->fopen = offline_detail::Open;
    ctx->fclose = offline_detail::Close;
    ctx->fclosesocket = offline_detail::CloseSocket;
    ctx->fshutdownsocket = offline_detail::Shutdown;
    ctx->fsend = offline_detail::Send;
    ctx->frecv = offline_detail::Recv;
}

} // namespace sdk_soap_test
