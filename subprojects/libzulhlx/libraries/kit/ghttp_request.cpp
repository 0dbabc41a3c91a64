#include "kit/ghttp.h"

#include "os/os_tick.h"
#include "soc/soc.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr s32 kPending = -1;
constexpr u32 kMaxRedirects = 4;
constexpr u32 kHostLimit = 128;
constexpr u32 kReadsPerStep = 16;
constexpr u32 kSendPiece = 4096;

struct Url {
    bool secure;
    u16 port;
    char host[kHostLimit];
    char path[GHTTP_URL_LIMIT];
};

enum ChunkPhase : u8 { CHUNK_SIZE, CHUNK_DATA, CHUNK_DATA_END, CHUNK_TRAILER };

struct Request {
    GHTTPRequest id;
    GHTTPState state;
    Url url;
    char *headers; // the caller's extra lines, or null
    GHTTPPost post;
    char *postBody;
    char *postType;
    u32 postLength;
    bool sendBody; // false once a redirect turned the post into a GET
    u32 redirects;
    s32 socket;
    char *out;
    u32 outLength;
    u32 outSent;
    char *ownBuffer;
    u32 ownSize;
    char *kitBuffer;
    u32 kitCapacity;
    u32 bodyLength;
    s32 total; // -1 unknown
    bool chunked;
    bool untilClose;
    ChunkPhase chunkPhase;
    u32 chunkLeft;
    u64 lastProgressMs;
    GHTTPState reportedState;
    u32 reportedBytes;
    bool inCallback;
    bool cancelled;
    GHTTPProgressCallback progress;
    GHTTPCompletedCallback completed;
    void *param;
    u32 pendingLength;
    char pending[GHTTP_HEADER_LIMIT];
};

void *(*sAllocate)(u32 size);
void (*sRelease)(void *block);
s32 sStarts;
GHTTPRequest sNextId;
u32 sTimeoutMs = GHTTP_DEFAULT_TIMEOUT_MS;
Request *sRequests[GHTTP_MAX_REQUESTS];

u64 NowMs()
{
    return OS_TicksToMilliseconds(OS_GetTick());
}

bool SameText(const char *a, const char *b, size_t n)
{
    for (size_t i = 0; i < n; i++) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) {
            return false;
        }
    }
    return true;
}

// "http://host[:port][/path]"; 0, or the refusal.
s32 ParseUrl(const char *text, Url *url)
{
    size_t length = std::strlen(text);
    if (length >= GHTTP_URL_LIMIT) {
        return GHTTP_INVALID_URL;
    }
    const char *colon = std::strstr(text, "://");
    if (colon == nullptr || colon == text) {
        return GHTTP_INVALID_URL;
    }
    size_t scheme = static_cast<size_t>(colon - text);
    if (scheme == 4 && SameText(text, "http", 4)) {
        url->secure = false;
        url->port = 80;
    } else if (scheme == 5 && SameText(text, "https", 5)) {
        url->secure = true;
        url->port = 443;
    } else {
        return GHTTP_UNSUPPORTED_SCHEME;
    }
    const char *p = colon + 3;
    size_t hostLength = 0;
    while (p[hostLength] != '\0' && p[hostLength] != ':' && p[hostLength] != '/') {
        char c = p[hostLength];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-') {
            return GHTTP_INVALID_URL;
        }
        hostLength++;
    }
    if (hostLength == 0 || hostLength >= kHostLimit) {
        return GHTTP_INVALID_URL;
    }
    std::memcpy(url->host, p, hostLength);
    url->host[hostLength] = '\0';
    p += hostLength;
    if (*p == ':') {
        p++;
        u32 port = 0;
        size_t digits = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) && digits < 6) {
            port = port * 10 + static_cast<u32>(*p - '0');
            p++;
            digits++;
        }
        if (digits == 0 || port == 0 || port > 65535 || (*p != '\0' && *p != '/')) {
            return GHTTP_INVALID_URL;
        }
        url->port = static_cast<u16>(port);
    }
    if (*p == '\0') {
        std::strcpy(url->path, "/");
        return 0;
    }
    for (const char *c = p; *c != '\0'; c++) {
        if (static_cast<unsigned char>(*c) <= ' ' || *c == 0x7F) {
            return GHTTP_INVALID_URL;
        }
    }
    std::strcpy(url->path, p);
    return 0;
}

// The request's text; false when out of memory.
bool BuildOut(Request *r)
{
    GHTTPi_Free(r->out);
    r->out = nullptr;
    bool post = r->sendBody && r->postBody != nullptr;
    const char *extra = r->headers != nullptr ? r->headers : "";
    size_t size = std::strlen(r->url.path) + std::strlen(r->url.host) + std::strlen(extra) + 256
        + (post ? std::strlen(r->postType) + r->postLength : 0);
    r->out = static_cast<char *>(GHTTPi_Alloc(static_cast<u32>(size)));
    if (r->out == nullptr) {
        return false;
    }
    bool defaultPort = r->url.port == (r->url.secure ? 443 : 80);
    char port[8] = "";
    if (!defaultPort) {
        std::snprintf(port, sizeof port, ":%u", r->url.port);
    }
    int n = std::snprintf(r->out, size,
        "%s %s HTTP/1.1\r\nHost: %s%s\r\nUser-Agent: zul-kit/1\r\nConnection: close\r\n%s",
        post ? "POST" : "GET", r->url.path, r->url.host, port, extra);
    if (post) {
        n += std::snprintf(r->out + n, size - static_cast<size_t>(n), "Content-Type: %s\r\nContent-Length: %u\r\n",
            r->postType, r->postLength);
    }
    n += std::snprintf(r->out + n, size - static_cast<size_t>(n), "\r\n");
    r->outLength = static_cast<u32>(n);
    if (post) {
        std::memcpy(r->out + r->outLength, r->postBody, r->postLength);
        r->outLength += r->postLength;
    }
    r->outSent = 0;
    return true;
}

void CloseSocket(Request *r)
{
    if (r->socket > 0) {
        SOC_Close(r->socket);
        // Unconditional: a redirect may have changed the scheme already.
        GHTTPi_SecureSocketClosed(r->socket);
    }
    r->socket = 0;
}

void Destroy(Request *r)
{
    CloseSocket(r);
    GHTTPi_Free(r->headers);
    ghttpFreePost(r->post);
    GHTTPi_Free(r->postBody);
    GHTTPi_Free(r->postType);
    GHTTPi_Free(r->out);
    GHTTPi_Free(r->kitBuffer);
    GHTTPi_Free(r);
}

void ResetReply(Request *r)
{
    GHTTPi_Free(r->kitBuffer);
    r->kitBuffer = nullptr;
    r->kitCapacity = 0;
    r->bodyLength = 0;
    r->total = -1;
    r->chunked = false;
    r->untilClose = false;
    r->chunkPhase = CHUNK_SIZE;
    r->chunkLeft = 0;
    r->pendingLength = 0;
}

// Consumes n bytes from the front of the pending bytes.
void Consume(Request *r, u32 n)
{
    std::memmove(r->pending, r->pending + n, r->pendingLength - n);
    r->pendingLength -= n;
}

// Where "\r\n" starts in the pending bytes, or -1.
s32 FindLineEnd(const Request *r)
{
    for (u32 i = 0; i + 1 < r->pendingLength; i++) {
        if (r->pending[i] == '\r' && r->pending[i + 1] == '\n') {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

s32 Append(Request *r, const char *data, u32 n)
{
    if (n == 0) {
        return kPending;
    }
    if (r->ownBuffer != nullptr) {
        if (n > r->ownSize - r->bodyLength) {
            return GHTTP_BUFFER_OVERFLOW;
        }
        std::memcpy(r->ownBuffer + r->bodyLength, data, n);
        r->bodyLength += n;
        return kPending;
    }
    if (n > GHTTP_REPLY_LIMIT - r->bodyLength) {
        return GHTTP_REPLY_TOO_LARGE;
    }
    u32 need = r->bodyLength + n + 1;
    if (need > r->kitCapacity) {
        u32 capacity = r->kitCapacity < 1024 ? 1024 : r->kitCapacity;
        while (capacity < need) {
            capacity *= 2;
        }
        auto *grown = static_cast<char *>(GHTTPi_Alloc(capacity));
        if (grown == nullptr) {
            return GHTTP_OUT_OF_MEMORY;
        }
        if (r->kitBuffer != nullptr) {
            std::memcpy(grown, r->kitBuffer, r->bodyLength);
        }
        GHTTPi_Free(r->kitBuffer);
        r->kitBuffer = grown;
        r->kitCapacity = capacity;
    }
    std::memcpy(r->kitBuffer + r->bodyLength, data, n);
    r->bodyLength += n;
    return kPending;
}

// Hex digits and an optional extension; false for anything else or a size
// beyond 32 bits.
bool ParseChunkSize(const char *line, u32 length, u32 *size)
{
    u32 value = 0;
    u32 digits = 0;
    while (digits < length && std::isxdigit(static_cast<unsigned char>(line[digits]))) {
        if (digits == 8) {
            return false;
        }
        char c = static_cast<char>(std::tolower(static_cast<unsigned char>(line[digits])));
        value = value * 16 + static_cast<u32>(c <= '9' ? c - '0' : c - 'a' + 10);
        digits++;
    }
    if (digits == 0 || (digits < length && line[digits] != ';' && line[digits] != ' ')) {
        return false;
    }
    *size = value;
    return true;
}

// The pending body bytes into the reply: kPending, or the request's end.
s32 FeedChunked(Request *r)
{
    while (r->pendingLength != 0) {
        if (r->chunkPhase == CHUNK_DATA) {
            u32 n = r->pendingLength < r->chunkLeft ? r->pendingLength : r->chunkLeft;
            s32 result = Append(r, r->pending, n);
            if (result != kPending) {
                return result;
            }
            Consume(r, n);
            r->chunkLeft -= n;
            if (r->chunkLeft == 0) {
                r->chunkPhase = CHUNK_DATA_END;
            }
            continue;
        }
        if (r->chunkPhase == CHUNK_DATA_END) {
            if (r->pendingLength < 2) {
                return kPending;
            }
            if (r->pending[0] != '\r' || r->pending[1] != '\n') {
                return GHTTP_BAD_RESPONSE;
            }
            Consume(r, 2);
            r->chunkPhase = CHUNK_SIZE;
            continue;
        }
        s32 end = FindLineEnd(r);
        if (end < 0) {
            return r->pendingLength == sizeof r->pending ? GHTTP_BAD_RESPONSE : kPending;
        }
        if (r->chunkPhase == CHUNK_TRAILER) {
            Consume(r, static_cast<u32>(end) + 2);
            if (end == 0) {
                return GHTTP_SUCCESS;
            }
            continue;
        }
        u32 size = 0;
        if (!ParseChunkSize(r->pending, static_cast<u32>(end), &size)) {
            return GHTTP_BAD_RESPONSE;
        }
        Consume(r, static_cast<u32>(end) + 2);
        if (size == 0) {
            r->chunkPhase = CHUNK_TRAILER;
        } else if (r->ownBuffer != nullptr && size > r->ownSize - r->bodyLength) {
            return GHTTP_BUFFER_OVERFLOW;
        } else {
            r->chunkLeft = size;
            r->chunkPhase = CHUNK_DATA;
        }
    }
    return kPending;
}

s32 Feed(Request *r)
{
    if (r->chunked) {
        return FeedChunked(r);
    }
    u32 n = r->pendingLength;
    if (!r->untilClose) {
        u32 left = static_cast<u32>(r->total) - r->bodyLength;
        n = n < left ? n : left;
    }
    s32 result = Append(r, r->pending, n);
    if (result != kPending) {
        return result;
    }
    // Bytes past the stated length are not the reply's.
    r->pendingLength = 0;
    return !r->untilClose && r->bodyLength == static_cast<u32>(r->total) ? GHTTP_SUCCESS : kPending;
}

// A header's value when the line is "name: value", else null.
const char *HeaderValue(const char *line, u32 length, const char *name, u32 *valueLength)
{
    size_t n = std::strlen(name);
    if (length <= n || line[n] != ':' || !SameText(line, name, n)) {
        return nullptr;
    }
    const char *v = line + n + 1;
    const char *end = line + length;
    while (v < end && (*v == ' ' || *v == '\t')) {
        v++;
    }
    while (end > v && (end[-1] == ' ' || end[-1] == '\t')) {
        end--;
    }
    *valueLength = static_cast<u32>(end - v);
    return v;
}

s32 FollowRedirect(Request *r, const char *location, u32 length)
{
    if (location == nullptr || length == 0 || length >= GHTTP_URL_LIMIT || ++r->redirects > kMaxRedirects) {
        return GHTTP_BAD_REDIRECT;
    }
    char text[GHTTP_URL_LIMIT + kHostLimit + 16];
    Url next = r->url;
    if (location[0] == '/') {
        std::snprintf(text, sizeof text, "%s://%s:%u%.*s", r->url.secure ? "https" : "http", r->url.host,
            r->url.port, static_cast<int>(length), location);
    } else {
        std::snprintf(text, sizeof text, "%.*s", static_cast<int>(length), location);
    }
    if (ParseUrl(text, &next) != 0) {
        return GHTTP_BAD_REDIRECT;
    }
    r->url = next;
    CloseSocket(r);
    ResetReply(r);
    if (!BuildOut(r)) {
        return GHTTP_OUT_OF_MEMORY;
    }
    r->state = GHTTP_STATE_HOST_LOOKUP;
    return kPending;
}

s32 StatusResult(u32 status)
{
    if (status >= 200 && status < 300) {
        return GHTTP_SUCCESS;
    }
    if (status == 401 || status == 403) {
        return GHTTP_UNAUTHORIZED;
    }
    if (status == 404 || status == 410) {
        return GHTTP_FILE_NOT_FOUND;
    }
    if (status >= 400 && status < 500) {
        return GHTTP_REQUEST_REJECTED;
    }
    if (status >= 500 && status < 600) {
        return GHTTP_SERVER_ERROR;
    }
    return GHTTP_UNEXPECTED_STATUS;
}

// The header block is pending up to end (its blank line).
s32 ParseHeaders(Request *r, u32 end)
{
    const char *p = r->pending;
    if (end < 12 || std::memcmp(p, "HTTP/1.", 7) != 0 || !std::isdigit(static_cast<unsigned char>(p[7]))
        || p[8] != ' ' || !std::isdigit(static_cast<unsigned char>(p[9]))
        || !std::isdigit(static_cast<unsigned char>(p[10])) || !std::isdigit(static_cast<unsigned char>(p[11]))
        || (p[12] != ' ' && p[12] != '\r')) {
        return GHTTP_BAD_RESPONSE;
    }
    u32 status = static_cast<u32>((p[9] - '0') * 100 + (p[10] - '0') * 10 + (p[11] - '0'));
    const char *location = nullptr;
    u32 locationLength = 0;
    s64 length = -1;
    bool chunked = false;
    u32 at = 0;
    while (at < end) {
        const char *line = p + at;
        const char *stop = static_cast<const char *>(std::memchr(line, '\r', end - at));
        u32 lineLength = stop != nullptr ? static_cast<u32>(stop - line) : end - at;
        at += lineLength + 2;
        u32 n = 0;
        if (const char *v = HeaderValue(line, lineLength, "content-length", &n)) {
            s64 value = 0;
            for (u32 i = 0; i < n; i++) {
                if (!std::isdigit(static_cast<unsigned char>(v[i])) || value > 0xFFFF'FFFFLL) {
                    return GHTTP_BAD_RESPONSE;
                }
                value = value * 10 + (v[i] - '0');
            }
            if (n == 0 || (length >= 0 && length != value)) {
                return GHTTP_BAD_RESPONSE;
            }
            length = value;
        } else if (const char *t = HeaderValue(line, lineLength, "transfer-encoding", &n)) {
            chunked = n >= 7 && SameText(t + n - 7, "chunked", 7);
        } else if (const char *l = HeaderValue(line, lineLength, "location", &n)) {
            location = l;
            locationLength = n;
        }
    }
    if (status == 301 || status == 302 || status == 303 || status == 307 || status == 308) {
        char target[GHTTP_URL_LIMIT];
        u32 copied = locationLength < sizeof target ? locationLength : 0;
        std::memcpy(target, location != nullptr ? location : "", copied);
        if (status != 307 && status != 308) {
            r->sendBody = false;
        }
        return FollowRedirect(r, location != nullptr ? target : nullptr, locationLength);
    }
    s32 result = StatusResult(status);
    if (result != GHTTP_SUCCESS) {
        return result;
    }
    Consume(r, end + 4);
    r->chunked = chunked;
    r->untilClose = !chunked && length < 0;
    if (status == 204 || (!chunked && length == 0)) {
        return GHTTP_SUCCESS;
    }
    if (!chunked && length > 0) {
        if (r->ownBuffer != nullptr && length > r->ownSize) {
            return GHTTP_BUFFER_OVERFLOW;
        }
        if (r->ownBuffer == nullptr && length > GHTTP_REPLY_LIMIT) {
            return GHTTP_REPLY_TOO_LARGE;
        }
        r->total = static_cast<s32>(length);
    }
    r->state = GHTTP_STATE_RECEIVING_FILE;
    return Feed(r);
}

bool TimedOut(const Request *r)
{
    return NowMs() - r->lastProgressMs > sTimeoutMs;
}

s32 LookUpHost(Request *r)
{
    u32 address = 0;
    if (SOC_InetAtoN(r->url.host, &address) == 0) {
        SocHostEntry *entry = SOC_GetHostByName(r->url.host);
        if (entry == nullptr || entry->addresses == nullptr || entry->addresses[0] == nullptr) {
            return GHTTP_HOST_LOOKUP_FAILED;
        }
        std::memcpy(&address, entry->addresses[0], 4);
    }
    r->socket = SOC_Socket(SOC_AF_INET, SOC_SOCK_STREAM, 0);
    if (r->socket <= 0) {
        r->socket = 0;
        return GHTTP_SOCKET_FAILED;
    }
    SOC_Fcntl(r->socket, SOC_F_SETFL, SOC_O_NONBLOCK);
    if (r->url.secure && !GHTTPi_SecureSocket(r->socket, r->url.host)) {
        return GHTTP_CONNECT_FAILED;
    }
    SocAddress to {};
    to.length = sizeof to;
    to.family = SOC_AF_INET;
    to.port = static_cast<u16>((r->url.port >> 8) | (r->url.port << 8)); // network order
    to.address = address;
    s32 result = SOC_Connect(r->socket, &to);
    if (result != 0 && result != SOC_EINPROGRESS && result != SOC_EALREADY) {
        return GHTTP_CONNECT_FAILED;
    }
    r->state = GHTTP_STATE_CONNECTING;
    r->lastProgressMs = NowMs();
    return kPending;
}

s32 Connect(Request *r)
{
    SocAddress none {};
    s32 result = SOC_Connect(r->socket, &none);
    if (result == SOC_EINPROGRESS || result == SOC_EALREADY) {
        return TimedOut(r) ? GHTTP_TIMED_OUT : kPending;
    }
    s32 secure = r->url.secure ? GHTTPi_SecureOutcome(r->socket) : GHTTP_SUCCESS;
    if (result != 0 && result != SOC_EISCONN) {
        return secure == GHTTP_SECURE_FAILED ? GHTTP_SECURE_FAILED : GHTTP_CONNECT_FAILED;
    }
    if (secure != GHTTP_SUCCESS) {
        return GHTTP_SECURE_FAILED;
    }
    r->state = GHTTP_STATE_SENDING;
    r->lastProgressMs = NowMs();
    return kPending;
}

s32 Send(Request *r)
{
    while (r->outSent < r->outLength) {
        u32 n = r->outLength - r->outSent;
        s32 sent = SOC_Send(r->socket, r->out + r->outSent, static_cast<s32>(n < kSendPiece ? n : kSendPiece),
            SOC_MSG_DONTWAIT);
        if (sent == SOC_EWOULDBLOCK) {
            return TimedOut(r) ? GHTTP_TIMED_OUT : kPending;
        }
        if (sent <= 0) {
            return GHTTP_CONNECTION_LOST;
        }
        r->outSent += static_cast<u32>(sent);
        r->lastProgressMs = NowMs();
    }
    r->state = GHTTP_STATE_WAITING;
    return kPending;
}

// One read into the pending bytes: >0 bytes, 0 closed, kPending nothing yet,
// or a negative socket error.
s32 ReadMore(Request *r)
{
    u32 room = static_cast<u32>(sizeof r->pending) - r->pendingLength;
    if (room == 0) {
        return kPending;
    }
    s32 n = SOC_Recv(r->socket, r->pending + r->pendingLength, static_cast<s32>(room), SOC_MSG_DONTWAIT);
    if (n == SOC_EWOULDBLOCK) {
        return kPending;
    }
    if (n > 0) {
        r->pendingLength += static_cast<u32>(n);
        r->lastProgressMs = NowMs();
    }
    return n == kPending ? SOC_ECONNRESET : n;
}

s32 ReceiveHeaders(Request *r)
{
    for (u32 i = 0; i < kReadsPerStep; i++) {
        s32 n = ReadMore(r);
        if (n == kPending) {
            if (r->pendingLength == sizeof r->pending) {
                return GHTTP_REPLY_TOO_LARGE;
            }
            return TimedOut(r) ? GHTTP_TIMED_OUT : kPending;
        }
        if (n <= 0) {
            return r->pendingLength == 0 ? GHTTP_CONNECTION_LOST : GHTTP_BAD_RESPONSE;
        }
        r->state = GHTTP_STATE_RECEIVING_HEADERS;
        for (u32 at = 0; at + 3 < r->pendingLength; at++) {
            if (std::memcmp(r->pending + at, "\r\n\r\n", 4) == 0) {
                return ParseHeaders(r, at);
            }
        }
    }
    return kPending;
}

s32 ReceiveFile(Request *r)
{
    for (u32 i = 0; i < kReadsPerStep; i++) {
        s32 n = ReadMore(r);
        if (n == kPending) {
            return TimedOut(r) ? GHTTP_TIMED_OUT : kPending;
        }
        if (n <= 0) {
            bool whole = r->untilClose && n == 0;
            bool trailerOnly = r->chunked && r->chunkPhase == CHUNK_TRAILER;
            return whole || trailerOnly ? GHTTP_SUCCESS : GHTTP_FILE_INCOMPLETE;
        }
        s32 result = Feed(r);
        if (result != kPending) {
            return result;
        }
    }
    return kPending;
}

using StepHandler = s32 (*)(Request *r);

// By GHTTPState; securing is the socket's own work once it is secure.
const StepHandler kStepHandlers[] = {
    LookUpHost, Connect, Connect, Send, ReceiveHeaders, ReceiveHeaders, ReceiveFile,
};

void Complete(s32 slot, s32 result)
{
    Request *r = sRequests[slot];
    // Out of the table first: the callback may start, cancel or end requests.
    sRequests[slot] = nullptr;
    CloseSocket(r);
    char *buffer = nullptr;
    u32 length = 0;
    if (result == GHTTP_SUCCESS && r->ownBuffer != nullptr) {
        buffer = r->ownBuffer;
        length = r->bodyLength;
        if (length < r->ownSize) {
            buffer[length] = '\0';
        }
    } else if (result == GHTTP_SUCCESS) {
        if (r->kitBuffer == nullptr) {
            r->kitBuffer = static_cast<char *>(GHTTPi_Alloc(1));
            result = r->kitBuffer != nullptr ? GHTTP_SUCCESS : GHTTP_OUT_OF_MEMORY;
        }
        if (r->kitBuffer != nullptr) {
            r->kitBuffer[r->bodyLength] = '\0';
            buffer = result == GHTTP_SUCCESS ? r->kitBuffer : nullptr;
            length = r->bodyLength;
        }
    }
    if (buffer == nullptr) {
        length = 0;
    }
    s32 release = 1;
    if (r->completed != nullptr) {
        release = r->completed(r->id, static_cast<GHTTPResult>(result), buffer, length, r->param);
    }
    if (release == 0 && buffer != nullptr && buffer == r->kitBuffer) {
        r->kitBuffer = nullptr; // the caller's now
    }
    Destroy(r);
}

void ReportProgress(Request *r)
{
    if (r->progress == nullptr || (r->state == r->reportedState && r->bodyLength == r->reportedBytes)) {
        return;
    }
    r->reportedState = r->state;
    r->reportedBytes = r->bodyLength;
    const char *buffer = r->ownBuffer != nullptr ? r->ownBuffer : r->kitBuffer;
    r->inCallback = true;
    r->progress(r->id, r->state, buffer, r->bodyLength, r->bodyLength, r->total, r->param);
    r->inCallback = false;
}

s32 FindSlot(GHTTPRequest id)
{
    for (s32 i = 0; i < GHTTP_MAX_REQUESTS; i++) {
        if (sRequests[i] != nullptr && sRequests[i]->id == id) {
            return i;
        }
    }
    return -1;
}

GHTTPRequest Start(const char *url, const char *headers, char *buffer, u32 bufferSize, GHTTPPost post,
    bool needPost, s32 blocking, GHTTPProgressCallback progress, GHTTPCompletedCallback completed, void *param)
{
    if (sStarts <= 0) {
        return GHTTP_NOT_STARTED;
    }
    if (url == nullptr || blocking != 0 || (buffer != nullptr && bufferSize == 0)) {
        return GHTTP_INVALID_ARGUMENT;
    }
    if (needPost && post == nullptr) {
        return GHTTP_INVALID_ARGUMENT;
    }
    if (post != nullptr && GHTTPi_PostInUse(post)) {
        return GHTTP_POST_IN_USE;
    }
    if (headers != nullptr && std::strlen(headers) > GHTTP_HEADER_LIMIT / 2) {
        return GHTTP_INVALID_ARGUMENT;
    }
    Url parsed {};
    if (s32 refused = ParseUrl(url, &parsed)) {
        return refused;
    }
    s32 slot = -1;
    for (s32 i = 0; i < GHTTP_MAX_REQUESTS && slot < 0; i++) {
        if (sRequests[i] == nullptr) {
            slot = i;
        }
    }
    if (slot < 0) {
        return GHTTP_TOO_MANY_REQUESTS;
    }
    auto *r = static_cast<Request *>(GHTTPi_Alloc(sizeof(Request)));
    if (r == nullptr) {
        return GHTTP_NO_MEMORY;
    }
    std::memset(static_cast<void *>(r), 0, sizeof(Request));
    r->url = parsed;
    r->ownBuffer = buffer;
    r->ownSize = buffer != nullptr ? bufferSize : 0;
    r->total = -1;
    r->reportedState = GHTTP_STATE_NONE;
    r->progress = progress;
    r->completed = completed;
    r->param = param;
    r->sendBody = post != nullptr;
    bool ok = true;
    if (headers != nullptr && headers[0] != '\0') {
        size_t n = std::strlen(headers);
        bool ends = n >= 2 && headers[n - 2] == '\r' && headers[n - 1] == '\n';
        r->headers = static_cast<char *>(GHTTPi_Alloc(static_cast<u32>(n + 3)));
        ok = r->headers != nullptr;
        if (ok) {
            std::snprintf(r->headers, n + 3, "%s%s", headers, ends ? "" : "\r\n");
        }
    }
    if (ok && post != nullptr) {
        ok = GHTTPi_BuildPostBody(post, &r->postBody, &r->postLength, &r->postType);
    }
    if (!ok || !BuildOut(r)) {
        Destroy(r);
        return GHTTP_NO_MEMORY;
    }
    if (post != nullptr) {
        GHTTPi_MarkPostInUse(post);
        r->post = post;
    }
    r->id = sNextId;
    sNextId = sNextId == 0x7FFF'FFFF ? 0 : sNextId + 1;
    r->lastProgressMs = NowMs();
    sRequests[slot] = r;
    return r->id;
}

void CancelAll()
{
    for (Request *&r : sRequests) {
        if (r == nullptr) {
            continue;
        }
        if (r->inCallback) {
            r->cancelled = true;
        } else {
            Destroy(r);
            r = nullptr;
        }
    }
}

} // namespace

void *GHTTPi_Alloc(u32 size)
{
    return sAllocate != nullptr ? sAllocate(size) : std::malloc(size);
}

void GHTTPi_Free(void *block)
{
    if (block == nullptr) {
        return;
    }
    if (sRelease != nullptr) {
        sRelease(block);
    } else {
        std::free(block);
    }
}

void ghttpSetMemoryHooks(void *(*allocate)(u32 size), void (*release)(void *block))
{
    bool both = allocate != nullptr && release != nullptr;
    sAllocate = both ? allocate : nullptr;
    sRelease = both ? release : nullptr;
}

void ghttpStartup()
{
    sStarts++;
}

void ghttpCleanup()
{
    if (sStarts <= 0) {
        return;
    }
    if (--sStarts == 0) {
        CancelAll();
        GHTTPi_SecureSweep(true);
    }
}

void ghttpSetTimeout(u32 milliseconds)
{
    sTimeoutMs = milliseconds;
}

void ghttpThink()
{
    GHTTPi_SecureSweep(false);
    for (s32 i = 0; i < GHTTP_MAX_REQUESTS; i++) {
        Request *r = sRequests[i];
        if (r == nullptr) {
            continue;
        }
        s32 result = kStepHandlers[r->state](r);
        if (result != kPending) {
            Complete(i, result);
            continue;
        }
        ReportProgress(r);
        if (r->cancelled) {
            sRequests[i] = nullptr;
            Destroy(r);
        }
    }
}

GHTTPRequest ghttpGetA(const char *url, s32 blocking, GHTTPCompletedCallback completed, void *param)
{
    return Start(url, nullptr, nullptr, 0, nullptr, false, blocking, nullptr, completed, param);
}

GHTTPRequest ghttpGetExA(const char *url, const char *headers, char *buffer, u32 bufferSize, GHTTPPost post,
    s32, s32 blocking, GHTTPProgressCallback progress, GHTTPCompletedCallback completed, void *param)
{
    return Start(url, headers, buffer, bufferSize, post, false, blocking, progress, completed, param);
}

GHTTPRequest ghttpPostExA(const char *url, const char *headers, GHTTPPost post, s32, s32 blocking,
    GHTTPProgressCallback progress, GHTTPCompletedCallback completed, void *param)
{
    return Start(url, headers, nullptr, 0, post, true, blocking, progress, completed, param);
}

void ghttpCancelRequest(GHTTPRequest request)
{
    s32 slot = FindSlot(request);
    if (slot < 0) {
        return;
    }
    Request *r = sRequests[slot];
    if (r->inCallback) {
        r->cancelled = true;
        return;
    }
    sRequests[slot] = nullptr;
    Destroy(r);
}

GHTTPState ghttpGetState(GHTTPRequest request)
{
    s32 slot = FindSlot(request);
    return slot < 0 ? GHTTP_STATE_NONE : sRequests[slot]->state;
}

void ghttpFreeBuffer(char *buffer)
{
    GHTTPi_Free(buffer);
}
