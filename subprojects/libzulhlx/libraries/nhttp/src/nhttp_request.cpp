/*
 * Builds an HTTP request, holds its header and form fields, and writes it to a socket.
 * NHTTP_NewRequest splits the URL into host, port and path; the put calls then add to two circular
 * lists, and NHTTPi_WriteRequest sends request line, headers and body through a Gather. One bytes
 * field turns the whole form body into multipart. Labels and values are kept as pointers, so the
 * caller's memory must last until the request is written. Once sent is set, the put calls and
 * NHTTP_FreeRequest leave the request alone.
 */
#include "nhttp_internal.h"

#include "nhttp/nhttp_download.h"

#include <cctype>
#include <cstring>

namespace {

// The delimiter with its leading "--"; the Content-Type header names it without those two
// characters. It is copied into a request without its NUL, so its users pass the length along.
constexpr char kBoundary[] = "--t9Sf4yfjf1RtvDu3AA";
static_assert(sizeof kBoundary - 1 == NHTTPi_BOUNDARY_LENGTH);

s32 HexDigit(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    c = static_cast<char>(std::tolower(static_cast<u8>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes the host part's escapes into out (room for the whole URL); the
// rest is copied unchanged. False when an escape is bad or the host holds
// a byte outside 0x21-0x7F.
bool DecodeUrl(const char *url, size_t prefix, char *out)
{
    size_t length = std::strlen(url);
    size_t from = prefix;
    size_t to = prefix;
    std::memcpy(out, url, prefix);
    bool host = true;
    while (from < length) {
        char c = url[from];
        if (host && c == '/') {
            host = false;
        }
        if (!host) {
            out[to++] = url[from++];
            continue;
        }
        if (c == '%') {
            // Both digits must lie before the URL's end and before the next slash, so an escape
            // cut short is refused and nothing past the NUL is read.
            s32 high = from + 1 < length && url[from + 1] != '/' ? HexDigit(url[from + 1]) : -1;
            s32 low = from + 2 < length && url[from + 2] != '/' ? HexDigit(url[from + 2]) : -1;
            if (high < 0 || low < 0) {
                return false;
            }
            c = static_cast<char>(high * 16 + low);
            from += 3;
        } else {
            from++;
        }
        if (static_cast<u8>(c) >= 0x80 || static_cast<u8>(c) < 0x21) {
            return false;
        }
        if (c == '/') {
            host = false;
        }
        out[to++] = c;
    }
    out[to] = '\0';
    return true;
}

// Ignores case and lets a space end both labels, so "Host x" equals "host y". A label that ends
// while the other goes on differs.
bool LabelsEqual(const char *a, const char *b)
{
    for (;; a++, b++) {
        if (*a == '\0' || *b == '\0') {
            return *a == *b;
        }
        if (*a == ' ' && *b == ' ') {
            return true;
        }
        if (std::tolower(static_cast<u8>(*a)) != std::tolower(static_cast<u8>(*b))) {
            return false;
        }
    }
}

bool Contains(const char *haystack, u64 length, const char *needle, u64 needleLength)
{
    for (u64 i = 0; i + needleLength <= length; i++) {
        if (std::memcmp(haystack + i, needle, needleLength) == 0) {
            return true;
        }
    }
    return false;
}

char NextBoundaryChar(char c)
{
    if (c == '9') {
        return 'A';
    }
    if (c == 'Z') {
        return 'a';
    }
    if (c == 'z') {
        return '0';
    }
    return static_cast<char>(c + 1);
}

// Sixty-two characters in the cycle: after that every variant occurs.
void MakeBoundaryUnique(NHTTPRequest *request, const char *value, u64 length)
{
    // Looks for the boundary without its "--" in this value and, while it is found, changes the
    // last character: from the initial A to B, then C.
    for (s32 turn = 0; turn < 62 && Contains(value, length, request->boundary + 2, NHTTPi_BOUNDARY_LENGTH - 2);
        turn++) {
        char &last = request->boundary[NHTTPi_BOUNDARY_LENGTH - 1];
        last = NextBoundaryChar(last);
    }
}

// Adds a field to the circular list or, when the label is already there, gives the old entry the
// new value in its old place. Length and bytes are left for the form calls to set, which matters
// on a replaced entry: it still holds the old ones. Null means refused or out of memory.
NHTTPField *PutField(NHTTPRequest *request, NHTTPField **list, const char *label, const char *value)
{
    if (request == nullptr || request->sent) {
        return nullptr;
    }
    if (*list != nullptr) {
        NHTTPField *f = *list;
        do {
            if (LabelsEqual(f->label, label)) {
                f->value = value;
                return f;
            }
            f = f->next;
        } while (f != *list);
    }
    auto *f = static_cast<NHTTPField *>(NHTTPi_Alloc(sizeof(NHTTPField), 4));
    if (f == nullptr) {
        NHTTPi_SetError(NHTTP_ERROR_ALLOC);
        return nullptr;
    }
    std::memset(f, 0, sizeof *f);
    f->label = label;
    f->value = value;
    if (*list == nullptr) {
        f->previous = f->next = f;
        *list = f;
    } else {
        // The head's previous is the tail, so appending needs no walk and fields go out in the
        // order they were added.
        NHTTPField *tail = (*list)->previous;
        f->previous = tail;
        f->next = *list;
        tail->next = f;
        (*list)->previous = f;
    }
    return f;
}

void FreeFields(NHTTPField *list)
{
    if (list == nullptr) {
        return;
    }
    NHTTPField *f = list;
    do {
        // Read before the node is freed. Labels and values belong to the caller and stay.
        NHTTPField *next = f->next;
        NHTTPi_Free(f);
        f = next;
    } while (f != list);
}

bool Unreserved(u8 c)
{
    return std::isalnum(c) != 0;
}

// Must count as PutEncoded writes: one byte for a letter, digit or space (sent as +), three for an
// escape such as %26.
u64 EncodedLength(const char *text)
{
    u64 n = 0;
    for (const u8 *c = reinterpret_cast<const u8 *>(text); *c != 0; c++) {
        n += *c == ' ' || Unreserved(*c) ? 1 : 3;
    }
    return n;
}

bool AnyBytes(const NHTTPRequest *request)
{
    if (request->forms == nullptr) {
        return false;
    }
    const NHTTPField *f = request->forms;
    do {
        if (f->bytes) {
            return true;
        }
        f = f->next;
    } while (f != request->forms);
    return false;
}

// Has to equal what WriteBody sends, since it becomes Content-Length. Text fields a="x y" and
// b="1&2" give 5 + 8 = 13 for "a=x+y&b=1%262"; a single bytes field "f" holding 10 bytes gives 24
// + 1 + 10 + 67 + 75 = 177.
u64 BodyLength(const NHTTPRequest *request)
{
    bool multipart = AnyBytes(request);
    // The closing boundary: 20 characters, then "--" and CR LF.
    u64 n = multipart ? 24 : 0;
    const NHTTPField *f = request->forms;
    bool first = true;
    do {
        if (multipart) {
            // 67 is the boundary's 20, then 40 up to and including the opening quote of the name,
            // 3 to close it and its line, and two CR LF pairs; 75 is the two extra lines of a
            // bytes field. A change to the texts in WriteBody has to change these.
            n += std::strlen(f->label) + f->length + 67 + (f->bytes ? 75 : 0);
        } else {
            n += EncodedLength(f->label) + 1 + EncodedLength(f->value) + (first ? 0 : 1);
        }
        first = false;
        f = f->next;
    } while (f != request->forms);
    return n;
}

// Gathers outgoing bytes into the I/O buffer; a full buffer is sent.
struct Gather {
    NHTTPRequest *request;
    s32 socket;
    u8 *buffer;
    u32 used = 0;
    // Stays 1 until a send fails, then keeps that send's return value, zero or negative, and later
    // Put calls do nothing.
    s32 result = 1;

    // Repeats until the buffer is empty, because a send may take only part: 30 of 100 bytes sent
    // moves the other 70 to the front.
    bool Flush()
    {
        while (used != 0) {
            s32 sent = NHTTPi_SocSend(request, socket, buffer, static_cast<s32>(used), 0);
            if (sent <= 0) {
                result = sent;
                return false;
            }
            u32 n = static_cast<u32>(sent) < used ? static_cast<u32>(sent) : used;
            std::memmove(buffer, buffer + n, used - n);
            used -= n;
        }
        return true;
    }

    void Put(const void *data, u64 length)
    {
        const u8 *bytes = static_cast<const u8 *>(data);
        while (result > 0 && length != 0) {
            u32 room = NHTTPi_IO_BUFFER_SIZE - used;
            u32 n = length < room ? static_cast<u32>(length) : room;
            std::memcpy(buffer + used, bytes, n);
            used += n;
            bytes += n;
            length -= n;
            // Flushing as soon as the buffer is full leaves room above zero for the next turn;
            // after a failure the loop ends through result.
            if (used == NHTTPi_IO_BUFFER_SIZE) {
                Flush();
            }
        }
    }

    void Put(const char *text) { Put(text, std::strlen(text)); }

    void PutEncoded(const char *text)
    {
        static const char kHex[] = "0123456789ABCDEF";
        for (const u8 *c = reinterpret_cast<const u8 *>(text); *c != 0 && result > 0; c++) {
            if (*c == ' ') {
                Put("+", 1);
            } else if (Unreserved(*c)) {
                Put(c, 1);
            } else {
                const char escape[3] = { '%', kHex[*c >> 4], kHex[*c & 15] };
                Put(escape, 3);
            }
        }
    }
};

void WriteBody(NHTTPRequest *request, Gather &g)
{
    bool multipart = AnyBytes(request);
    const NHTTPField *f = request->forms;
    bool first = true;
    do {
        if (multipart) {
            g.Put(request->boundary, NHTTPi_BOUNDARY_LENGTH);
            g.Put("\r\nContent-Disposition: form-data; name=\"");
            g.Put(f->label);
            g.Put("\"\r\n");
            if (f->bytes) {
                g.Put("Content-Type: application/octet-stream\r\nContent-Transfer-Encoding: binary\r\n");
            }
            g.Put("\r\n");
            g.Put(f->value, f->length);
            g.Put("\r\n");
        } else {
            if (!first) {
                g.Put("&");
            }
            g.PutEncoded(f->label);
            g.Put("=");
            g.PutEncoded(f->value);
        }
        first = false;
        f = f->next;
    } while (f != request->forms);
    if (multipart) {
        g.Put(request->boundary, NHTTPi_BOUNDARY_LENGTH);
        g.Put("--\r\n");
    }
}

} // namespace

// Stops at a NUL both share, so neither text is read beyond its end. A count that includes the NUL
// demands equal length; a smaller one compares a prefix.
bool NHTTPi_SameText(const char *a, const char *b, u32 count)
{
    for (u32 i = 0; i < count; i++) {
        if (std::tolower(static_cast<u8>(a[i])) != std::tolower(static_cast<u8>(b[i]))) {
            return false;
        }
        if (a[i] == '\0') {
            return true;
        }
    }
    return true;
}

// Each failure sets an error and returns null with its allocations released. The body buffer stays
// the caller's; only its address and capacity go into the response.
NHTTPRequest *NHTTP_NewRequest(const char *url, s32 method, void *body, u64 capacity, NHTTPCompletion completion,
    void *parameter)
{
    if (method < NHTTP_METHOD_GET || method > NHTTP_METHOD_HEAD || capacity == 0 || url == nullptr) {
        NHTTPi_SetError(NHTTP_ERROR_UNKNOWN);
        return nullptr;
    }
    size_t length = std::strlen(url);
    size_t prefix = 0;
    u8 secure = 0;
    u16 port = 80;
    if (length > 7 && NHTTPi_SameText(url, "http://", 7)) {
        prefix = 7;
    } else if (length > 8 && NHTTPi_SameText(url, "https://", 8)) {
        prefix = 8;
        secure = 1;
        port = 443;
    }
    if (prefix == 0 || url[prefix] == '/' || url[prefix] == ':') {
        NHTTPi_SetError(NHTTP_ERROR_DNS);
        return nullptr;
    }
    auto *request = static_cast<NHTTPRequest *>(NHTTPi_Alloc(sizeof(NHTTPRequest), 4));
    NHTTPResponse *response = NHTTPi_NewResponse(body, capacity);
    // Room for the URL undecoded: a bad escape is found only after the bytes
    // before it are written.
    auto *decoded = static_cast<char *>(NHTTPi_Alloc(static_cast<u32>(length + 1), 4));
    if (request == nullptr || response == nullptr || decoded == nullptr) {
        NHTTPi_Free(request);
        NHTTPi_Free(response);
        NHTTPi_Free(decoded);
        NHTTPi_SetError(NHTTP_ERROR_ALLOC);
        return nullptr;
    }
    // Zeroed before the first use of NHTTPi_DestroyRequest, which frees by these pointers. That
    // call leaves the response alone, so each failure path below frees it separately.
    std::memset(request, 0, sizeof *request);
    request->response = response;
    request->url = decoded;
    request->secure = secure;
    if (!DecodeUrl(url, prefix, decoded)) {
        NHTTPi_DestroyRequest(request);
        NHTTPi_Free(response);
        NHTTPi_SetError(NHTTP_ERROR_DNS);
        return nullptr;
    }
    s32 end = static_cast<s32>(std::strlen(decoded));
    s32 hostEnd = static_cast<s32>(prefix);
    while (hostEnd < end && decoded[hostEnd] != '/' && decoded[hostEnd] != ':') {
        hostEnd++;
    }
    s32 pathStart = hostEnd;
    if (hostEnd < end && decoded[hostEnd] == ':') {
        while (pathStart < end && decoded[pathStart] != '/') {
            pathStart++;
        }
        s64 value = 0;
        s32 digits = 0;
        for (s32 i = hostEnd + 1; i < pathStart; i++) {
            if (decoded[i] >= '0' && decoded[i] <= '9') {
                value = value * 10 + (decoded[i] - '0');
                digits++;
            }
            if (digits > 9) {
                break;
            }
        }
        if (digits >= 1 && digits <= 9) {
            if (value > 65535) {
                NHTTPi_DestroyRequest(request);
                NHTTPi_Free(response);
                NHTTPi_SetError(NHTTP_ERROR_DNS);
                return nullptr;
            }
            port = static_cast<u16>(value);
        }
    }
    if (hostEnd == static_cast<s32>(prefix)) {
        NHTTPi_DestroyRequest(request);
        NHTTPi_Free(response);
        NHTTPi_SetError(NHTTP_ERROR_DNS);
        return nullptr;
    }
    // Both offsets index the decoded URL. NHTTPi_NewSsl reads hostEnd, so it must be set before
    // that call.
    request->hostEnd = hostEnd;
    request->pathStart = pathStart;
    request->port = port;
    if (secure && (request->ssl = NHTTPi_NewSsl(request)) == nullptr) {
        NHTTPi_DestroyRequest(request);
        NHTTPi_Free(response);
        NHTTPi_SetError(NHTTP_ERROR_ALLOC);
        return nullptr;
    }
    std::memcpy(request->boundary, kBoundary, NHTTPi_BOUNDARY_LENGTH);
    request->method = method;
    request->completion = completion;
    request->parameter = parameter;
    return request;
}

SslConnection *NHTTPi_NewSsl(const NHTTPRequest *request)
{
    u32 nameLength = static_cast<u32>(request->hostEnd) - 8;
    auto *ssl = static_cast<SslConnection *>(NHTTPi_Alloc(sizeof(SslConnection), 4));
    char *name = static_cast<char *>(NHTTPi_Alloc(nameLength + 1, 4));
    if (ssl == nullptr || name == nullptr) {
        NHTTPi_Free(ssl);
        NHTTPi_Free(name);
        return nullptr;
    }
    std::memset(ssl, 0, sizeof *ssl);
    std::memcpy(name, request->url + 8, nameLength);
    name[nameLength] = '\0';
    ssl->hostName = name;
    return ssl;
}

// Frees the response along with a request not yet sent; for a sent one it does nothing.
void NHTTP_FreeRequest(NHTTPRequest *request)
{
    if (request == nullptr || request->sent) {
        return;
    }
    NHTTPi_Free(request->response);
    NHTTPi_DestroyRequest(request);
}

void NHTTPi_DestroyRequest(NHTTPRequest *request)
{
    FreeFields(request->headers);
    FreeFields(request->forms);
    if (request->ssl != nullptr) {
        NHTTPi_Free(const_cast<char *>(request->ssl->hostName));
        NHTTPi_Free(request->ssl);
    }
    NHTTPi_Free(request->url);
    NHTTPi_Free(request);
}

s32 NHTTP_PutHeader(NHTTPRequest *request, const char *name, const char *value)
{
    return PutField(request, &request->headers, name, value) != nullptr ? 1 : 0;
}

s32 NHTTP_PutFormText(NHTTPRequest *request, const char *label, const char *text)
{
    if (request == nullptr || request->sent) {
        return 0;
    }
    u64 length = std::strlen(text);
    MakeBoundaryUnique(request, text, length);
    NHTTPField *f = PutField(request, &request->forms, label, text);
    if (f == nullptr) {
        return 0;
    }
    // Set on each call, since the entry may be an old bytes field being replaced: bytes = 0 makes
    // it text again.
    f->length = length;
    f->bytes = 0;
    return 1;
}

s32 NHTTP_PutFormBytes(NHTTPRequest *request, const char *label, const void *data, u64 length)
{
    if (request == nullptr || request->sent) {
        return 0;
    }
    const char *value = static_cast<const char *>(data);
    MakeBoundaryUnique(request, value, length);
    NHTTPField *f = PutField(request, &request->forms, label, value);
    if (f == nullptr) {
        return 0;
    }
    f->length = length;
    f->bytes = 1;
    return 1;
}

s32 NHTTP_UseRootCerts(NHTTPRequest *request, SslRootCa **list, s32 count)
{
    if (request == nullptr || request->sent || count <= 0) {
        return 0;
    }
    // Only the address is kept, so the list must stay valid as long as the request uses it.
    request->roots = list;
    request->rootCount = count;
    return 1;
}

// Returns 1 when everything was sent, else the return value of the send that failed.
s32 NHTTPi_WriteRequest(NHTTPRequest *request, s32 socket)
{
    // Indexed by request->method, so the order must follow the method constants; NHTTP_NewRequest
    // has checked the range.
    static const char *const kMethods[] = { "GET ", "POST ", "HEAD " };
    Gather g { request, socket, NHTTPi_IoBuffer() };
    const char *url = request->url;
    s32 end = static_cast<s32>(std::strlen(url));
    s32 prefix = request->secure ? 8 : 7;
    g.Put(kMethods[request->method]);
    if (request->pathStart == end) {
        g.Put("/");
    } else {
        g.Put(url + request->pathStart, static_cast<u64>(end - request->pathStart));
    }
    g.Put(" HTTP/1.1\r\nHost: ");
    g.Put(url + prefix, static_cast<u64>(request->hostEnd - prefix));
    g.Put("\r\n");
    if (request->headers != nullptr) {
        const NHTTPField *f = request->headers;
        do {
            g.Put(f->label != nullptr ? f->label : "");
            g.Put(": ");
            g.Put(f->value != nullptr ? f->value : "");
            g.Put("\r\n");
            f = f->next;
        } while (f != request->headers);
    }
    if (request->method == NHTTP_METHOD_POST) {
        if (AnyBytes(request)) {
            g.Put("Content-Type: multipart/form-data; boundary=");
            g.Put(request->boundary + 2, NHTTPi_BOUNDARY_LENGTH - 2);
            g.Put("\r\n");
        } else {
            g.Put("Content-Type: application/x-www-form-urlencoded\r\n");
        }
        char number[24];
        u64 length = BodyLength(request);
        u32 digits = 0;
        char reversed[24];
        // Digits come out last first: 177 gives "771", turned round below. The do loop still
        // yields "0" for zero, and a u64 needs 20 digits at most.
        do {
            reversed[digits++] = static_cast<char>('0' + length % 10);
            length /= 10;
        } while (length != 0);
        for (u32 i = 0; i < digits; i++) {
            number[i] = reversed[digits - 1 - i];
        }
        g.Put("Content-Length: ");
        g.Put(number, digits);
        g.Put("\r\n");
    }
    g.Put("\r\n");
    if (request->method == NHTTP_METHOD_POST) {
        WriteBody(request, g);
    }
    // Sends what remains in a buffer that never filled up; without it a short request would not
    // leave at all.
    if (g.result > 0) {
        g.Flush();
    }
    return g.result;
}
