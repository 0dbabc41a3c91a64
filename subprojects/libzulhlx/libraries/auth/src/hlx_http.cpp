#include "auth/hlx_auth_http.h"

#include "os/os_system.h"
#include "os/os_tick.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

const char kThreadName[] = "HLXi_Http_Thread";
const char kSourceName[] = "subprojects/libzulhlx/libraries/auth/src/hlx_http";
constexpr u32 kLowestPriority = 31;
constexpr u32 kRequestSlack = 1020;
constexpr u32 kAbortPauseMs = 10;

s32 Load(const s32 &value)
{
    return std::atomic_ref<s32>(const_cast<s32 &>(value)).load();
}

void Store(s32 &value, s32 v)
{
    std::atomic_ref<s32>(value).store(v);
}

u64 NowMs()
{
    return OS_TicksToMilliseconds(OS_GetTick());
}

// The first place of needle in text[from, to), or -1; the texts may hold
// zero bytes.
s64 Find(const char *text, u32 from, u32 to, const char *needle)
{
    const u32 n = static_cast<u32>(std::strlen(needle));
    for (u32 i = from; i + n <= to; ++i) {
        if (std::memcmp(text + i, needle, n) == 0) {
            return i;
        }
    }
    return -1;
}

s64 FindByte(const char *text, u32 from, u32 to, char c)
{
    for (u32 i = from; i < to; ++i) {
        if (text[i] == c) {
            return i;
        }
    }
    return -1;
}

void *Take(HlxHttpRequest *r, const char *tag, u32 size)
{
    return r->allocate != nullptr ? r->allocate(tag, size) : nullptr;
}

void Give(HlxHttpRequest *r, const char *tag, void *block, u32 size)
{
    if (block != nullptr && r->free != nullptr) {
        r->free(tag, block, size);
    }
}

// Room for extra more bytes and a terminating zero; grows by exactly the
// missing bytes.
bool Reserve(HlxHttpRequest *r, HlxHttpBuffer *b, u32 extra)
{
    const u64 wanted = static_cast<u64>(b->length) + extra + 1;
    if (wanted <= b->capacity) {
        return true;
    }
    if (wanted > 0x7FFF'FFFF) {
        return false;
    }
    char *grown = static_cast<char *>(Take(r, "ALLOC newptr", static_cast<u32>(wanted)));
    if (grown == nullptr) {
        return false;
    }
    if (b->start != nullptr) {
        std::memcpy(grown, b->start, b->length + 1);
    }
    Give(r, "FREE buf->buffer", b->start, b->capacity);
    b->start = grown;
    b->capacity = static_cast<u32>(wanted);
    return true;
}

void Append(HlxHttpBuffer *b, const char *text, u32 length)
{
    std::memcpy(b->start + b->length, text, length);
    b->length += length;
    b->start[b->length] = '\0';
}

u32 BeginRequest(HlxHttpRequest *r)
{
    static const char kGet[] = "GET /%s HTTP/1.0\r\nHost: %s\r\n\r\n";
    static const char kPost[] =
        "POST /%s HTTP/1.0\r\nContent-type: application/x-www-form-urlencoded\r\nHost: %s\r\n\r\n";
    const char *format = r->method == HLX_HTTP_GET ? kGet : kPost;
    const u32 capacity =
        static_cast<u32>(std::strlen(r->path) + std::strlen(r->host) + std::strlen(format)) + kRequestSlack;
    r->request.start = static_cast<char *>(Take(r, "ALLOC buf->buffer", capacity));
    if (r->request.start == nullptr) {
        return 0;
    }
    r->request.capacity = capacity;
    const int n = std::snprintf(r->request.start, capacity, format, r->path, r->host);
    if (n < 0 || static_cast<u32>(n) >= capacity) {
        return 0;
    }
    r->request.length = static_cast<u32>(n);
    return 1;
}

void FreeEntries(HlxHttpRequest *r)
{
    for (u32 i = 0; i < r->entryCount; ++i) {
        HlxHttpEntry &e = r->entries[i];
        Give(r, "FREE result->entry[i].label", e.label, e.labelSize);
        Give(r, "FREE result->entry[i].value", e.value, e.valueSize);
        e = {};
    }
    r->entryCount = 0;
}

char *CopyText(HlxHttpRequest *r, const char *tag, const char *text, u32 length)
{
    char *block = static_cast<char *>(Take(r, tag, length + 1));
    if (block != nullptr) {
        std::memcpy(block, text, length);
        block[length] = '\0';
    }
    return block;
}

bool AddEntry(HlxHttpRequest *r, const char *label, u32 labelLength, const char *value, u32 valueLength)
{
    if (r->entryCount >= HLX_HTTP_RESULT_ENTRIES) {
        return false;
    }
    char *l = CopyText(r, "ALLOC result->entry[i].label", label, labelLength);
    char *v = CopyText(r, "ALLOC result->entry[i].value", value, valueLength);
    if (l == nullptr || v == nullptr) {
        Give(r, "FREE result->entry[i].label", l, labelLength + 1);
        Give(r, "FREE result->entry[i].value", v, valueLength + 1);
        return false;
    }
    r->entries[r->entryCount++] = { l, v, labelLength + 1, valueLength + 1 };
    return true;
}

// Reads the decimal behind "Content-Length: " in the header block; no
// digits leave the length unknown.
void ReadContentLength(HlxHttpRequest *r, u32 headerEnd)
{
    const char *text = r->reply.start;
    const s64 at = Find(text, 0, headerEnd, "Content-Length: ");
    if (at < 0) {
        return;
    }
    u32 i = static_cast<u32>(at) + 16;
    s64 value = -1;
    while (i < headerEnd && text[i] >= '0' && text[i] <= '9') {
        value = (value < 0 ? 0 : value) * 10 + (text[i] - '0');
        if (value > 0x7FFF'FFFF) {
            value = 0x7FFF'FFFF;
        }
        ++i;
    }
    if (value >= 0) {
        Store(r->contentLength, static_cast<s32>(value));
    }
}

// 1 when the loop goes on, 0 on an abort.
u32 AbortCheck(HlxHttpRequest *r)
{
    if (r->secure) {
        u32 words[OS_LOW_ENTROPY_WORDS];
        OS_GetLowEntropyData(words);
        CPS_SslAddEntropy(words, sizeof words);
    }
    if (std::atomic_ref<u32>(r->abortFlag).load() != 0) {
        return 0;
    }
    OS_Sleep(kAbortPauseMs);
    return 1;
}

// Takes one peeked block into the reply; false when the buffer had no room
// for all of it.
bool TakeBytes(HlxHttpRequest *r, const u8 *data, u32 count)
{
    HlxHttpBuffer &b = r->reply;
    const u32 room = b.capacity - 1 - b.length;
    const u32 take = count < room ? count : room;
    std::memcpy(b.start + b.length, data, take);
    b.length += take;
    b.start[b.length] = '\0';
    if (Load(r->bodyReceived) < 0) {
        const s64 blank = Find(b.start, 0, b.length, "\r\n\r\n");
        if (blank >= 0) {
            const u32 headerEnd = static_cast<u32>(blank) + 4;
            ReadContentLength(r, headerEnd);
            Store(r->bodyReceived, static_cast<s32>(b.length - headerEnd));
        }
    } else {
        Store(r->bodyReceived, Load(r->bodyReceived) + static_cast<s32>(take));
    }
    return take == count;
}

s32 ReceiveReply(HlxHttpRequest *r, u64 timeoutMs)
{
    u64 last = NowMs();
    for (;;) {
        if (CPS_GetLocalAddress() == 0) {
            return HLX_HTTP_SEND_FAILED;
        }
        const s32 pending = CPS_SocPending();
        if (pending < 0) {
            return HLX_HTTP_COMPLETE;
        }
        if (pending > 0) {
            last = NowMs();
            u32 count = 0;
            const u8 *data = CPS_SocPeek(&count);
            if (data == nullptr || count == 0) {
                return HLX_HTTP_COMPLETE;
            }
            const bool whole = TakeBytes(r, data, count);
            CPS_SocDiscard(count);
            if (!whole) {
                return HLX_HTTP_COMPLETE;
            }
        }
        const s32 length = Load(r->contentLength);
        if (length >= 0 && Load(r->bodyReceived) >= length) {
            return HLX_HTTP_COMPLETE;
        }
        if (NowMs() - last >= timeoutMs) {
            return HLX_HTTP_ABORTED;
        }
        if (AbortCheck(r) == 0) {
            return HLX_HTTP_ABORTED;
        }
    }
}

void CloseSocket()
{
    CPS_SocShutdown();
    CPS_SocClose();
    CPS_SocUnbindHost();
    CPS_SocDetach();
}

void Worker(void *argument)
{
    auto *r = static_cast<HlxHttpRequest *>(argument);
    const u64 timeoutMs = r->timeoutMs > 0 ? static_cast<u64>(r->timeoutMs) : HLX_HTTP_DEFAULT_TIMEOUT_MS;
    std::memset(static_cast<void *>(&r->socket), 0, sizeof r->socket);
    r->socket.hostDescriptor = CPS_NO_DESCRIPTOR;
    r->socket.receiveBuffer = r->receiveBuffer;
    r->socket.receiveCapacity = HLX_HTTP_RECEIVE_SIZE;
    r->socket.sendBuffer = r->sendBuffer;
    r->socket.sendCapacity = HLX_HTTP_SEND_SIZE;
    CPS_SocAttach(&r->socket);

    r->hostAddress = r->host[0] != '\0' ? CPS_ResolveHost(r->host) : 0;
    if (r->hostAddress == 0) {
        CPS_SocDetach();
        Store(r->status, HLX_HTTP_NOT_RESOLVED);
        return;
    }
    CPS_SocReset();
    if (r->secure) {
        std::memset(static_cast<void *>(&r->ssl), 0, sizeof r->ssl);
        r->ssl.hostName = r->host;
        r->socket.ssl = &r->ssl;
        s32 count = 0;
        SslRootCa **roots = CPS_SslConfiguredAnchors(&count);
        CPS_SocSetRootCaList(roots, count);
        CPS_SocSetSslFlag(1);
    }
    CPS_SocBindHost(0, r->port, r->hostAddress);
    if (CPS_SocConnect() != 0) {
        CPS_SocUnbindHost();
        CPS_SocDetach();
        Store(r->status, HLX_HTTP_CONNECT_FAILED);
        return;
    }
    s32 status = HLX_HTTP_SEND_FAILED;
    if (CPS_SocSend(r->request.start, r->request.length) != 0) {
        CPS_SocFlushPending();
        status = AbortCheck(r) == 0 ? HLX_HTTP_ABORTED : ReceiveReply(r, timeoutMs);
    }
    CloseSocket();
    Store(r->status, status);
}

} // namespace

u32 HLXi_HttpParseUrl(HlxHttpRequest *r, const char *url)
{
    const size_t length = std::strlen(url);
    if (length >= HLX_HTTP_URL_SIZE) {
        return 0;
    }
    std::memcpy(r->urlCopy, url, length + 1);
    static char kEmpty[] = "";
    if (length == 0) {
        // No service configured: a request to nobody, which ends unresolved.
        r->host = kEmpty;
        r->path = kEmpty;
        r->port = 0;
        r->secure = 0;
        return 1;
    }
    char *rest = nullptr;
    if (std::strncmp(r->urlCopy, "http://", 7) == 0) {
        r->port = 80;
        r->secure = 0;
        rest = r->urlCopy + 7;
    } else if (std::strncmp(r->urlCopy, "https://", 8) == 0) {
        r->port = 443;
        r->secure = 1;
        rest = r->urlCopy + 8;
    } else {
        return 0;
    }
    r->host = rest;
    char *end = rest + std::strcspn(rest, ":/");
    if (end == rest) {
        return 0;
    }
    r->path = kEmpty;
    if (*end == ':') {
        *end++ = '\0';
        u32 port = 0;
        u32 digits = 0;
        while (*end >= '0' && *end <= '9') {
            port = port * 10 + static_cast<u32>(*end++ - '0');
            // A port past 16 bits is refused, not wrapped.
            if (++digits > 5 || port > 65535) {
                return 0;
            }
        }
        if (digits == 0 || port == 0 || (*end != '\0' && *end != '/')) {
            return 0;
        }
        r->port = static_cast<u16>(port);
    }
    if (*end == '/') {
        *end = '\0';
        r->path = end + 1;
    }
    return 1;
}

u32 HLXi_HttpPrepare(HlxHttpRequest *r, const HlxHttpParams *params)
{
    std::memset(static_cast<void *>(r), 0, sizeof *r);
    r->contentLength = -1;
    r->bodyReceived = -1;
    r->status = HLX_HTTP_PREPARE_FAILED;
    if (params == nullptr || params->url == nullptr || params->allocate == nullptr || params->free == nullptr
        || params->replySize < 2) {
        return 1;
    }
    r->url = params->url;
    r->method = params->method;
    r->replySize = params->replySize;
    r->allocate = params->allocate;
    r->free = params->free;
    r->notRelease = params->notRelease;
    r->timeoutMs = params->timeoutMs;
    r->receiveBuffer = static_cast<u8 *>(Take(r, "ALLOC http->lowrecvbuf", HLX_HTTP_RECEIVE_SIZE));
    r->sendBuffer = static_cast<u8 *>(Take(r, "ALLOC http->lowsendbuf", HLX_HTTP_SEND_SIZE));
    r->reply.start = static_cast<char *>(Take(r, "ALLOC buf->buffer", r->replySize));
    if (r->receiveBuffer == nullptr || r->sendBuffer == nullptr || r->reply.start == nullptr) {
        return 1;
    }
    r->reply.capacity = r->replySize;
    r->reply.start[0] = '\0';
    if (HLXi_HttpParseUrl(r, params->url) == 0 || BeginRequest(r) == 0) {
        return 1;
    }
    r->status = HLX_HTTP_RUNNING;
    r->prepared = HLX_HTTP_PREPARED;
    return 0;
}

u32 HLXi_HttpAddField(HlxHttpRequest *r, const char *name, const void *value, u32 length)
{
    if (r->request.start == nullptr) {
        return 1;
    }
    const s32 encoded = HLX_EncodeValue(value, length, nullptr, 0);
    if (encoded < 0) {
        return 1;
    }
    const u32 nameLength = static_cast<u32>(std::strlen(name));
    const u32 extra = (r->fieldCount != 0 ? 1 : 0) + nameLength + 1 + static_cast<u32>(encoded);
    if (!Reserve(r, &r->request, extra)) {
        return 1;
    }
    if (r->fieldCount != 0) {
        Append(&r->request, "&", 1);
    }
    Append(&r->request, name, nameLength);
    Append(&r->request, "=", 1);
    char *out = r->request.start + r->request.length;
    if (HLX_EncodeValue(value, length, out, static_cast<u32>(encoded)) != encoded) {
        r->request.start[r->request.length] = '\0';
        return 1;
    }
    r->request.length += static_cast<u32>(encoded);
    r->request.start[r->request.length] = '\0';
    ++r->fieldCount;
    return 0;
}

u32 HLXi_HttpAddHeader(HlxHttpRequest *r, const char *name, const char *value)
{
    if (r->request.start == nullptr) {
        return 1;
    }
    const u32 n = static_cast<u32>(std::strlen(name) + std::strlen(value)) + 4;
    if (!Reserve(r, &r->request, n)) {
        return 1;
    }
    HlxHttpBuffer &b = r->request;
    const s64 blank = Find(b.start, 0, b.length, "\r\n\r\n");
    if (blank < 0) {
        return 1;
    }
    const u32 at = static_cast<u32>(blank) + 2;
    std::memmove(b.start + at + n, b.start + at, b.length - at + 1);
    std::snprintf(b.start + at, n + 1, "%s: %s\r\n", name, value);
    b.start[at + n] = '\r'; // snprintf's terminator sat on the blank line
    b.length += n;
    return 0;
}

u32 HLXi_HttpAppendBody(HlxHttpRequest *r, const char *text)
{
    const u32 n = static_cast<u32>(std::strlen(text));
    if (r->request.start == nullptr || !Reserve(r, &r->request, n)) {
        return 1;
    }
    Append(&r->request, text, n);
    return 0;
}

u32 HLXi_HttpFinishRequest(HlxHttpRequest *r)
{
    if (HLXi_HttpAddHeader(r, "Connection", "close") != 0) {
        return 1;
    }
    const s64 blank = Find(r->request.start, 0, r->request.length, "\r\n\r\n");
    const u32 body = r->request.length - static_cast<u32>(blank) - 4;
    if (body == 0) {
        return 0;
    }
    char digits[12];
    std::snprintf(digits, sizeof digits, "%u", body);
    return HLXi_HttpAddHeader(r, "Content-Length", digits);
}

u32 HLXi_HttpIsRunning(const HlxHttpRequest *r)
{
    return r->threadMade != 0 && OS_IsThreadTerminated(&r->thread) == 0 ? 1 : 0;
}

void HLXi_HttpStart(HlxHttpRequest *r, u32 priority)
{
    std::atomic_ref<u32>(r->abortFlag).store(0);
    if (r->prepared != HLX_HTTP_PREPARED || HLXi_HttpIsRunning(r) != 0) {
        return;
    }
    if (r->threadMade != 0) {
        OS_JoinThread(&r->thread);
    }
    OS_CreateNamedThread(&r->thread, Worker, r, r->stack + HLX_HTTP_STACK_SIZE, HLX_HTTP_STACK_SIZE,
        priority > kLowestPriority ? kLowestPriority : priority, kThreadName, kSourceName, __LINE__);
    r->threadMade = 1;
    OS_WakeupThreadAndWait(&r->thread);
}

u32 HLXi_HttpAbort(HlxHttpRequest *r)
{
    if (r->prepared != HLX_HTTP_PREPARED) {
        return r->prepared;
    }
    std::atomic_ref<u32>(r->abortFlag).store(1);
    return 0;
}

void HLXi_HttpJoin(HlxHttpRequest *r)
{
    if (r->threadMade != 0) {
        OS_JoinThread(&r->thread);
    }
}

s32 HLXi_HttpGetStatus(const HlxHttpRequest *r)
{
    return Load(r->status);
}

u32 HLXi_HttpParseResult(HlxHttpRequest *r, u32 hotspot)
{
    (void)hotspot;
    FreeEntries(r);
    const char *text = r->reply.start;
    const u32 end = r->reply.length;
    if (text == nullptr) {
        return 0;
    }
    const s64 blank = Find(text, 0, end, "\r\n\r\n");
    if (blank < 0) {
        return 0;
    }
    const u32 headerEnd = static_cast<u32>(blank);
    const s64 firstLineEnd = Find(text, 0, headerEnd + 2, "\r\n");
    const s64 space = FindByte(text, 0, static_cast<u32>(firstLineEnd), ' ');
    u32 codeAt = space >= 0 ? static_cast<u32>(space) + 1 : static_cast<u32>(firstLineEnd);
    u32 codeLength = static_cast<u32>(firstLineEnd) - codeAt;
    codeLength = codeLength > 3 ? 3 : codeLength;
    if (!AddEntry(r, "httpresult", 10, text + codeAt, codeLength)) {
        return 0;
    }
    // Header lines from the line break behind the status code.
    s64 lineBreak = Find(text, codeAt + codeLength, headerEnd + 2, "\r\n");
    while (lineBreak >= 0 && static_cast<u32>(lineBreak) < headerEnd) {
        const u32 line = static_cast<u32>(lineBreak) + 2;
        const s64 next = Find(text, line, headerEnd + 2, "\r\n");
        const s64 colon = next >= 0 ? Find(text, line, static_cast<u32>(next), ": ") : -1;
        if (colon < 0) {
            break;
        }
        const u32 valueAt = static_cast<u32>(colon) + 2;
        if (!AddEntry(r, text + line, static_cast<u32>(colon) - line, text + valueAt,
                static_cast<u32>(next) - valueAt)) {
            return 0;
        }
        lineBreak = next;
    }
    // Body: label=value pairs split at '&' (or a line break).
    u32 cursor = headerEnd + 4;
    while (cursor < end) {
        const s64 equals = FindByte(text, cursor, end, '=');
        if (equals < 0) {
            break;
        }
        const u32 valueAt = static_cast<u32>(equals) + 1;
        s64 amp = FindByte(text, valueAt, end, '&');
        s64 crlf = Find(text, valueAt, amp >= 0 ? static_cast<u32>(amp) : end, "\r\n");
        u32 valueEnd = crlf >= 0 ? static_cast<u32>(crlf) : amp >= 0 ? static_cast<u32>(amp) : end;
        if (!AddEntry(r, text + cursor, static_cast<u32>(equals) - cursor, text + valueAt, valueEnd - valueAt)) {
            return 0;
        }
        cursor = crlf >= 0 ? valueEnd + 2 : amp >= 0 ? valueEnd + 1 : end;
    }
    return 1;
}

const char *HLXi_HttpGetResult(const HlxHttpRequest *r, const char *label)
{
    for (u32 i = 0; i < r->entryCount; ++i) {
        if (std::strcmp(r->entries[i].label, label) == 0) {
            return r->entries[i].value;
        }
    }
    return nullptr;
}

s32 HLXi_HttpGetDecodedResult(const HlxHttpRequest *r, const char *label, char *buffer, u32 size)
{
    const char *value = HLXi_HttpGetResult(r, label);
    if (value == nullptr) {
        return 0;
    }
    const u32 length = static_cast<u32>(std::strlen(value));
    const s32 decoded = HLX_DecodeValue(value, length, nullptr, 0);
    if (decoded < 0 || buffer == nullptr) {
        return decoded;
    }
    // Its callers read the buffer as text: a value that leaves no room for
    // the terminator does not fit.
    if (static_cast<u32>(decoded) >= size) {
        return -1;
    }
    HLX_DecodeValue(value, length, buffer, size);
    buffer[decoded] = '\0';
    return decoded;
}

const char *HLXi_HttpRequestText(const HlxHttpRequest *r, u32 *length)
{
    *length = r->request.length;
    return r->request.start;
}

const char *HLXi_HttpReplyText(const HlxHttpRequest *r, u32 *length)
{
    *length = r->reply.length;
    return r->reply.start;
}

void HLXi_HttpCleanup(HlxHttpRequest *r)
{
    // The worker's record and buffers must outlive it.
    HLXi_HttpJoin(r);
    FreeEntries(r);
    Give(r, "FREE buf->buffer", r->reply.start, r->reply.capacity);
    Give(r, "FREE buf->buffer", r->request.start, r->request.capacity);
    Give(r, "FREE http->lowrecvbuf", r->receiveBuffer, HLX_HTTP_RECEIVE_SIZE);
    Give(r, "FREE http->lowsendbuf", r->sendBuffer, HLX_HTTP_SEND_SIZE);
    std::memset(static_cast<void *>(r), 0, sizeof *r);
}
