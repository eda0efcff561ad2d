#pragma once

#include "Utf8Repair.h"
#include "stdsoap2.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

namespace orv::soap {

// Time-outs of every request the SDK sends, in seconds (what they mean for
// callers: include/THREADS.md).
constexpr int kConnectTimeout = 2;
constexpr int kSendTimeout = 2;
constexpr int kReceiveTimeout = 5;

// Bounds on every answer, far above what a camera really sends (its largest
// answer is a few tens of kilobytes): the whole answer in bytes, counted after
// any decompression; element nesting; entries of one repeated element.
constexpr uint64_t kMaxAnswerBytes = 1024 * 1024;
constexpr unsigned kMaxAnswerDepth = 100;
constexpr size_t kMaxOccurrences = 1000;

// What the SDK keeps per context besides gSOAP's own state.
struct ContextState {
    // The last answer as received (after any decompression), whole within
    // the answer bound: kept to tell an answer without a response element
    // from a real one, and to judge the texts read from it (TextAsSent).
    std::string answerStart;
    // The end of the current exchange: its start plus the sum of its time-outs.
    std::chrono::steady_clock::time_point deadline;
    bool hasDeadline = false;
    // The per-stall time-outs of the current exchange, in seconds.
    int sendTimeout = 0;
    int receiveTimeout = 0;
    // Asked after the connect, before the first byte of a request goes out:
    // true fails the request with nothing sent. Empty: never asked.
    std::function<bool()> stopAsked;
    // Whether the current request has begun to go out.
    bool begunSending = false;
    // gSOAP's own socket send and receive, which the deadline wraps.
    int (*send)(struct soap*, const char*, size_t) = nullptr;
    size_t (*recv)(struct soap*, char*, size_t) = nullptr;
    // gSOAP's HTTP header parser, after which the answer's text is repaired
    // to valid UTF-8 before gSOAP's XML reader sees it.
    int (*parseHeader)(struct soap*) = nullptr;
    bool inBody = false;
    // Body bytes not yet taken into the text for gSOAP, from pendingAt on.
    std::string pending;
    size_t pendingAt = 0;
    // The body is read as gSOAP reads it: as Latin-1 while gSOAP's mode says
    // so, else repaired. gSOAP changes its mode only on reading a '?' (the
    // end of an XML declaration), so the body is taken piece by piece, each
    // up to and with the next '?', and each piece read as gSOAP reads when it
    // asks for it.
    bool pieceOpen = false;    // the last piece has not reached its '?'
    bool latin1 = false;       // how the last piece was read
    bool readLatin1 = false;   // some of the body was read as Latin-1
    bool readingShared = true; // gSOAP never changed its reading inside a piece
    Utf8Repair repair;
    // Text not yet handed to gSOAP.
    std::string ready;
    // HTTP chunks: raw bytes that lay behind the last repaired piece in
    // gSOAP's buffer. gSOAP empties that buffer before each call of the
    // filter and would then look for the next chunk at its start: they are
    // put back there before it reads on.
    bool chunked = false;
    std::string chunkRest;
    // What TextAsSent asks of the captured answer, found once per answer.
    bool factsKnown = false;
    bool capturedWhole = false; // not cut at the capture limit
    bool capturedClean = false; // no NUL, as a byte or a character reference, and no reference to no character
};

// Settings every client context gets once, right after the proxy is made:
// strings as UTF-8 both ways, the shared namespace table, MSG_NOSIGNAL so that a peer closing its end can not
// raise SIGPIPE, the answer bounds, the capture of each answer, the
// exchange deadline around gSOAP's socket send and receive, and the repair of
// each answer's body to valid UTF-8 wherever gSOAP reads it as UTF-8 (gSOAP's
// reader takes the bytes after any byte of 0xC0 or more as its continuation,
// whatever they are, so a name that is not UTF-8 could swallow the '<' of its
// end tag); where gSOAP reads it as Latin-1 the body is left as it came.
void InitClientContext(struct soap* ctx, ContextState* state);

// Before each request: endpoint (copied into the context), time-outs, a
// deadline for the whole exchange (connect + send + receive time-out from now),
// and a fresh WS-Security user-name token with password digest (wsu:Id "1")
// when a user name is given. Headers received with an earlier answer are
// dropped, so only our own token goes out.
void PrepareRequest(struct soap* ctx, const char*& endpointSlot, const char* endpoint, int connectTimeout,
                    int sendTimeout, int receiveTimeout, const std::string& userName, const std::string& password);

// gSOAP 2.8 takes an answer whose SOAP Body is empty for a successful call.
// With no response element there is no answer: SOAP_NO_TAG then. A SOAP
// Fault gets the result of its code whatever prefix the camera bound to the
// envelope namespace (Sender and Client SOAP_CLI_FAULT, and so on). Else rc.
int CheckAnswer(struct soap* ctx, int rc);

// Whether a text read from the last answer is the camera's own, so that it
// may go back to the camera: the answer was captured whole and names no NUL,
// neither as a byte nor as a character reference, and no value that is no
// character (gSOAP ends a string at a NUL, so any text may have been cut);
// the SDK and gSOAP read the answer alike throughout; the text is the
// camera's own bytes (ASCII, which every reading keeps, or read from a body
// read as UTF-8 and, where the repair changed that body, holding no U+FFFD
// the repair may have put there; a text read as Latin-1 with a byte above
// 0x7F is not, and which characters the camera meant by it gSOAP does not
// tell); and XML 1.0 can carry each of its characters (no control character
// but tab, line feed and carriage return).
bool TextAsSent(struct soap* ctx, const char* text);

// The same for a text of the schema's token type (a name, a search domain),
// which must also come with its white space as reading it collapses it.
bool TokenAsSent(struct soap* ctx, const char* text);

// Text with its white space collapsed as the schema's token type wants it:
// tabs, line feeds and carriage returns as spaces, runs of spaces as one,
// none at either end.
std::string CollapseWhiteSpace(const char* text);

// Copies text into a fixed buffer of bufferSize bytes, always terminated, cut
// when too long. Null text leaves the buffer alone.
void CopyBounded(char* buffer, size_t bufferSize, const char* text);

// Owner of one proxy (one gSOAP context) and the credentials for its requests.
template <class Proxy>
class ClientBase {
public:
    ClientBase() : m_proxy(new Proxy()) { InitClientContext(m_proxy, &m_state); }
    ~ClientBase() { delete m_proxy; }
    ClientBase(const ClientBase&) = delete;
    ClientBase& operator=(const ClientBase&) = delete;

    void SetUserName(std::string userName) { m_userName = std::move(userName); }
    void SetPassword(std::string password) { m_password = std::move(password); }
    // A request whose connect outlasts a stop must not reach the camera: the
    // check is asked on the calling thread once connected, before each
    // request's first byte.
    void SetStopCheck(std::function<bool()> stopAsked) { m_state.stopAsked = std::move(stopAsked); }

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

    ContextState m_state;
    Proxy* m_proxy;
    std::string m_userName;
    std::string m_password;
};

} // namespace orv::soap
