#include "SoapContext.h"

#include "Utf8Text.h"
#include "wsseapi.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string_view>

extern SOAP_NMAC struct Namespace namespaces[];

namespace orv::soap {

namespace {

// The whole answer: one byte more than an answer may have tells one cut.
constexpr size_t kCaptureLimit = kMaxAnswerBytes + 1;

ContextState* StateOf(struct soap* ctx) { return static_cast<ContextState*>(ctx->user); }

int CaptureAnswer(struct soap* ctx, const char* data, size_t len)
{
    std::string& start = StateOf(ctx)->answerStart;
    if (start.size() < kCaptureLimit)
        start.append(data, std::min(len, kCaptureLimit - start.size()));
    return SOAP_OK;
}

// The wait that one socket operation may take, as a gSOAP time-out: its stall
// time-out, but never past the deadline (then in microseconds, gSOAP's
// negative form). False when the deadline has passed.
bool StallLimit(const ContextState& state, int stallSeconds, int* timeout)
{
    *timeout = stallSeconds;
    if (!state.hasDeadline)
        return true;
    using namespace std::chrono;
    int64_t left = duration_cast<microseconds>(state.deadline - steady_clock::now()).count();
    if (left <= 0)
        return false;
    if (left < int64_t(stallSeconds) * 1000000)
        *timeout = -static_cast<int>(left);
    return true;
}

// gSOAP's receive, never waiting past the deadline. A camera that sends one
// byte just before each receive time-out would otherwise hold the request for
// as long as it likes. Returning no bytes ends the call with SOAP_EOF, as an
// elapsed receive time-out does.
size_t DeadlineRecv(struct soap* ctx, char* buffer, size_t length)
{
    ContextState* state = StateOf(ctx);
    int timeout = 0;
    if (!StallLimit(*state, state->receiveTimeout, &timeout))
        return 0;
    ctx->recv_timeout = timeout;
    size_t n = state->recv(ctx, buffer, length);
    ctx->recv_timeout = state->receiveTimeout;
    return n;
}

// gSOAP's send, under the same deadline. Every byte of a request goes out
// through it, the first only once the connect is done.
int DeadlineSend(struct soap* ctx, const char* data, size_t length)
{
    ContextState* state = StateOf(ctx);
    if (!state->begunSending) {
        if (state->stopAsked && state->stopAsked())
            return SOAP_USER_ERROR;
        state->begunSending = true;
    }
    int timeout = 0;
    if (!StallLimit(*state, state->sendTimeout, &timeout))
        return SOAP_EOF;
    ctx->send_timeout = timeout;
    int rc = state->send(ctx, data, length);
    ctx->send_timeout = state->sendTimeout;
    return rc;
}

// Whether gSOAP reads the body's bytes as Latin-1 now: its own decision,
// which it takes on reading an XML declaration.
bool ReadsLatin1(const struct soap* ctx) { return (ctx->mode & SOAP_ENC_LATIN) != 0; }

// Holds bytes of the body until gSOAP asks for them.
void HoldBody(ContextState* state, const char* data, size_t size) { state->pending.append(data, size); }

// Takes the next piece of the held body into the text for gSOAP, once gSOAP
// has read all it was given: up to and with the next '?' (after which gSOAP
// may read on otherwise), or all that is held. It is read as gSOAP reads
// now: as it came under Latin-1, else repaired. last: the body has ended.
void TakeNextPiece(struct soap* ctx, ContextState* state, bool last)
{
    if (!state->ready.empty())
        return;
    const bool latin1 = ReadsLatin1(ctx);
    if (latin1 != state->latin1) {
        // gSOAP changes its reading only after a '?': inside a piece, the
        // SDK has read part of it otherwise.
        if (state->pieceOpen)
            state->readingShared = false;
        if (!state->latin1)
            state->repair.Finish(&state->ready);
        state->latin1 = latin1;
    }
    const std::string& held = state->pending;
    size_t end = held.find('?', state->pendingAt);
    state->pieceOpen = end == std::string::npos;
    end = state->pieceOpen ? held.size() : end + 1;
    const char* piece = held.data() + state->pendingAt;
    const size_t size = end - state->pendingAt;
    if (size != 0 && latin1) {
        state->ready.append(piece, size);
        state->readLatin1 = true;
    } else if (size != 0) {
        state->repair.Feed(piece, size, &state->ready);
    }
    state->pendingAt = end;
    if (state->pendingAt == held.size()) {
        state->pending.clear();
        state->pendingAt = 0;
        if (last && !latin1)
            state->repair.Finish(&state->ready);
    }
}

// Moves up to room bytes of the text for gSOAP to buffer.
void HandOver(ContextState* state, char* buffer, size_t* length, size_t room)
{
    const size_t n = std::min(room, state->ready.size());
    std::memcpy(buffer, state->ready.data(), n);
    state->ready.erase(0, n);
    *length = n;
}

// Puts the raw bytes of the next HTTP chunks at the start of gSOAP's buffer,
// where its chunk reader looks for them once the filter gave no text.
void RestoreChunkRest(struct soap* ctx, ContextState* state)
{
    std::memcpy(ctx->buf, state->chunkRest.data(), state->chunkRest.size());
    ctx->chunkbuflen = state->chunkRest.size();
    state->chunkRest.clear();
}

// gSOAP's filter of received text, called after HTTP chunks are joined and
// the body is inflated: with the bytes just read (length of them at buffer),
// or with none to ask for text still held back (then also after the last
// read, gSOAP's recverror set). The text for gSOAP can be longer than what
// came: what does not fit where the read lay waits for the next call. A read
// that gives no text (a sequence or a declaration still open) leaves gSOAP to
// read on at once, its chunk reader put back as a call without bytes does.
int RepairReceived(struct soap* ctx, char* buffer, size_t* length, size_t room)
{
    ContextState* state = StateOf(ctx);
    const bool inflating = (ctx->mode & SOAP_ENC_ZLIB) != 0;
    // The HTTP header, and a compressed body until gSOAP inflates it (it
    // reads the gzip header first), pass as they came.
    const bool body = state->inBody && (ctx->zlib_in == SOAP_ZLIB_NONE || inflating);
    // Chunks not yet inflated are joined in gSOAP's own buffer.
    const bool rawChunks = state->chunked && !inflating;
    if (*length != 0) {
        // More bytes may lie behind the read (the next HTTP chunk): only the
        // read's own place is ours.
        const size_t end = static_cast<size_t>(buffer - ctx->buf) + *length;
        if (rawChunks)
            state->chunkRest.assign(ctx->buf + std::min(end, ctx->chunkbuflen),
                                    ctx->chunkbuflen - std::min(end, ctx->chunkbuflen));
        if (body) {
            HoldBody(state, buffer, *length);
            TakeNextPiece(ctx, state, false);
            HandOver(state, buffer, length, *length);
        }
        if (rawChunks && *length == 0 && ctx->chunkbuflen != 0)
            RestoreChunkRest(ctx, state);
        return SOAP_OK;
    }
    if (body) {
        TakeNextPiece(ctx, state, ctx->recverror != SOAP_OK);
        HandOver(state, buffer, length, room);
    }
    if (*length == 0 && rawChunks && ctx->recverror == SOAP_OK)
        RestoreChunkRest(ctx, state);
    return SOAP_OK;
}

// gSOAP's HTTP header parser, then the start of the body. Body bytes that
// came with the header are repaired where they lie (the rest of the buffer is
// free then), unless gSOAP has yet to join chunks or inflate them: then they
// come back through the filter.
int ParseHeader(struct soap* ctx)
{
    ContextState* state = StateOf(ctx);
    const int rc = state->parseHeader(ctx);
    state->inBody = true;
    state->chunked = (ctx->imode & SOAP_IO) == SOAP_IO_CHUNK;
    if (state->chunked && ctx->buflen > ctx->bufidx)
        state->chunkRest.assign(ctx->buf + ctx->bufidx, ctx->buflen - ctx->bufidx);
    // A compressed or chunked body that came with the header is not yet the
    // text: the capture takes the body again as gSOAP inflates or joins it.
    if ((state->chunked || ctx->zlib_in != SOAP_ZLIB_NONE) && state->answerStart.size() < kCaptureLimit)
        state->answerStart.resize(state->answerStart.size() -
                                  std::min(state->answerStart.size(), ctx->buflen - ctx->bufidx));
    const bool plain = !state->chunked && ctx->zlib_in == SOAP_ZLIB_NONE;
    if (plain && ctx->buflen > ctx->bufidx) {
        HoldBody(state, ctx->buf + ctx->bufidx, ctx->buflen - ctx->bufidx);
        TakeNextPiece(ctx, state, false);
        size_t length = 0;
        HandOver(state, ctx->buf + ctx->bufidx, &length, sizeof(ctx->buf) - ctx->bufidx);
        ctx->buflen = ctx->bufidx + length;
    }
    return rc;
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

// The value of the character reference that starts at xml[at] ("&#"), or
// nothing when it is not one.
std::optional<uint32_t> CharacterReference(const std::string& xml, size_t at)
{
    size_t p = at + 2;
    const bool hex = p < xml.size() && (xml[p] == 'x' || xml[p] == 'X');
    if (hex)
        ++p;
    uint64_t value = 0;
    size_t digits = 0;
    for (; p < xml.size() && xml[p] != ';'; ++p, ++digits) {
        const char c = xml[p];
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (hex && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (hex && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = std::min<uint64_t>(value * (hex ? 16 : 10) + static_cast<uint64_t>(digit), 0x110000);
    }
    if (p >= xml.size() || digits == 0)
        return std::nullopt;
    return static_cast<uint32_t>(value);
}

// gSOAP's result for a SOAP Fault of the envelope's code local, given as it
// holds the code: a qualified name whose prefix is our table's name for the
// envelope namespace, whatever prefix the camera bound to it. 0 for a code
// gSOAP has no result of its own for.
int EnvelopeFaultResult(const char* code)
{
    static const struct {
        const char* code;
        int result;
    } kCodes[] = {
        {"SOAP-ENV:Sender", SOAP_CLI_FAULT},
        {"SOAP-ENV:Client", SOAP_CLI_FAULT},
        {"SOAP-ENV:Receiver", SOAP_SVR_FAULT},
        {"SOAP-ENV:Server", SOAP_SVR_FAULT},
        {"SOAP-ENV:MustUnderstand", SOAP_MUSTUNDERSTAND},
        {"SOAP-ENV:VersionMismatch", SOAP_VERSIONMISMATCH},
    };
    for (const auto& entry : kCodes)
        if (code && std::strcmp(code, entry.code) == 0)
            return entry.result;
    return 0;
}

// What TextAsSent asks of the captured answer, found once: whether it was
// captured whole, and whether it names no NUL and no value that is no
// character.
void FindFacts(ContextState* state)
{
    const std::string& xml = state->answerStart;
    state->factsKnown = true;
    state->capturedWhole = xml.size() < kCaptureLimit;
    state->capturedClean = xml.find('\0') == std::string::npos;
    for (size_t at = xml.find("&#"); state->capturedClean && at != std::string::npos; at = xml.find("&#", at + 2)) {
        const std::optional<uint32_t> c = CharacterReference(xml, at);
        if (c && (*c == 0 || !camvane::IsScalarValue(*c)))
            state->capturedClean = false;
    }
}

} // namespace

bool TextAsSent(struct soap* ctx, const char* text)
{
    ContextState* state = StateOf(ctx);
    if (!state || !text)
        return false;
    if (!state->factsKnown)
        FindFacts(state);
    if (!state->capturedWhole || !state->capturedClean)
        return false;
    // gSOAP may have changed its reading after the last piece was taken.
    if (!state->readingShared || (state->pieceOpen && ReadsLatin1(ctx) != state->latin1))
        return false;
    const std::string_view value(text);
    constexpr std::string_view kReplacement = "\xEF\xBF\xBD";
    const bool ascii = std::all_of(value.begin(), value.end(), [](char c) { return (c & 0x80) == 0; });
    if (!ascii &&
        (state->readLatin1 || (state->repair.Replaced() && value.find(kReplacement) != std::string_view::npos)))
        return false;
    // gSOAP's strings are UTF-8: XML 1.0 leaves out the C0 controls but
    // three, and U+FFFE and U+FFFF.
    for (size_t i = 0; i < value.size(); ++i) {
        const auto b = static_cast<unsigned char>(value[i]);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r')
            return false;
        if (b == 0xEF && value.compare(i, 2, "\xEF\xBF") == 0 && i + 2 < value.size() &&
            (value[i + 2] == '\xBE' || value[i + 2] == '\xBF'))
            return false;
    }
    return true;
}

bool TokenAsSent(struct soap* ctx, const char* text)
{
    return text && CollapseWhiteSpace(text) == text && TextAsSent(ctx, text);
}

void InitClientContext(struct soap* ctx, ContextState* state)
{
    // Without it gSOAP keeps only the low byte of each character it reads and
    // sends every byte above 0x7F as a Latin-1 character of its own.
    soap_set_mode(ctx, SOAP_C_UTFSTRING);
    soap_set_namespaces(ctx, namespaces);
    ctx->socket_flags = MSG_NOSIGNAL;
    // gSOAP's defaults let one answer take 2 GB, 10000 levels and 100000
    // entries per array; its inflation guard only looks at the ratio.
    ctx->recv_maxlength = kMaxAnswerBytes;
    ctx->maxlevel = kMaxAnswerDepth;
    ctx->maxoccurs = kMaxOccurrences;
    ctx->user = state;
    ctx->fpreparerecv = CaptureAnswer;
    state->send = ctx->fsend;
    state->recv = ctx->frecv;
    ctx->fsend = DeadlineSend;
    ctx->frecv = DeadlineRecv;
    state->parseHeader = ctx->fparse;
    ctx->fparse = ParseHeader;
    ctx->ffilterrecv = RepairReceived;
}

int CheckAnswer(struct soap* ctx, int rc)
{
    if (rc == SOAP_FAULT) {
        // gSOAP reads the fault code as a qualified name, but then compares
        // it with the prefix bound in the answer: a camera that writes
        // env:Sender or s:Sender, with no SOAP-ENV prefix of its own, gets
        // the plain fault result instead of the one SOAP-ENV:Sender gets.
        const char** code = soap_faultcode(ctx);
        if (int result = EnvelopeFaultResult(code ? *code : nullptr))
            return ctx->error = result;
        return rc;
    }
    ContextState* state = StateOf(ctx);
    if (rc != SOAP_OK || !state || BodyHasElement(state->answerStart))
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
    // No exchange outlives the sum of its time-outs (all in seconds; one that
    // is not positive leaves the exchange unbounded). gSOAP's own limit for the
    // whole transfer reads the clock in whole seconds and only between reads;
    // the wrapped send and receive hold the exact deadline.
    bool bounded = connectTimeout > 0 && sendTimeout > 0 && receiveTimeout > 0;
    int exchange = bounded ? connectTimeout + sendTimeout + receiveTimeout : 0;
    ctx->transfer_timeout = exchange;
    ctx->header = nullptr;
    // gSOAP drops its receive filter at the end of every answer.
    ctx->ffilterrecv = RepairReceived;
    if (ContextState* state = StateOf(ctx)) {
        state->answerStart.clear();
        state->inBody = false;
        state->pending.clear();
        state->pendingAt = 0;
        state->pieceOpen = false;
        state->latin1 = false;
        state->readLatin1 = false;
        state->readingShared = true;
        state->repair.Reset();
        state->ready.clear();
        state->factsKnown = false;
        state->chunked = false;
        state->chunkRest.clear();
        state->begunSending = false;
        state->sendTimeout = sendTimeout;
        state->receiveTimeout = receiveTimeout;
        state->hasDeadline = bounded;
        state->deadline = std::chrono::steady_clock::now() + std::chrono::seconds(exchange);
    }
    if (!userName.empty())
        soap_wsse_add_UsernameTokenDigest(ctx, "1", userName.c_str(), password.c_str());
}

std::string CollapseWhiteSpace(const char* text)
{
    std::string out;
    bool space = false;
    for (const char* p = text; p && *p; ++p) {
        if (*p == ' ' || *p == '\t' || *p == '\n' || *p == '\r') {
            space = !out.empty();
            continue;
        }
        if (space)
            out += ' ';
        space = false;
        out += *p;
    }
    return out;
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
