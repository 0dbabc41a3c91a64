/*
 * Posts one encoded form at a time and turns the reply into a client error, a server code and data
 * in the caller's memory. A request function allocates a Request record, BuildRequest claims the
 * busy flag and adds the shared fields, and SendRequest hands both to the HTTP layer. OnReply
 * later classifies the reply, frees the record, clears the flag and notifies. They share sClient:
 * HLXi_DlInit must fill its hooks and strings before the first request, and LayerEnded frees the
 * allocated strings once the HTTP layer has ended.
 */
#include "download/hlx_download_client.h"

#include "base/hlx_text.h"
#include "nhttp/nhttp.h"
#include "nhttp/nhttp_download.h"
#include "os/os_system.h"
#include "soc/cps_ssl.h"

#include <atomic>
#include <cstdio>
#include <cstring>

namespace {

// Encoded texts: 4 x ceil(n / 3) characters and a terminator.
constexpr u32 kGameCodeMax = 4;
constexpr u32 kPasswordMax = 16;
// 10 characters make 4 groups of 4, so 16 and the terminator.
constexpr u32 kEncodedAttr = 17;
// Room for up to 12 bytes of text: 16 characters and the terminator.
constexpr u32 kEncodedNumber = 17;
// 32 characters make 11 groups of 4, so 44 and the terminator.
constexpr u32 kEncodedName = 45;
constexpr u32 kCountBuffer = 128;
// A full six-column line fits: name 32, encoded text 136, three attributes 30, size 8, five tabs
// and "\r\n" come to 213 bytes.
constexpr u32 kListBytesPerRecord = 256;
constexpr u32 kTextBytes = HLX_DOWNLOAD_TEXT_UNITS * 2;

// The actions are stored in encoded form because BuildRequest puts them into the form as they are.
const char kActionCount[] = "Y291bnQ*";
const char kActionList[] = "bGlzdA**";
const char kActionContents[] = "Y29udGVudHM*";
// A character's position is its six-bit value: 'A' is 0, '.' is 62, '-' is 63.
const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789.-";

// Kinds share the numbers of the callback's reasons, so OnReply can pass the kind on unchanged.
enum RequestKind : u32 {
    KIND_COUNT = HLX_DOWNLOAD_REASON_COUNT,
    KIND_LIST = HLX_DOWNLOAD_REASON_LIST,
    KIND_CONTENTS = HLX_DOWNLOAD_REASON_CONTENTS,
};

// One request from its build to its reply. The form's values point into
// it, so it also keeps the attributes as they were when it was built.
struct Request {
    s32 id;
    u32 kind;
    HlxDownloadCallback notify;
    void *output; // count: the caller's count; list: the caller's records
    u32 number;   // list: records asked for; contents: expected size
    // Owned by the record and freed with it; null for count and contents requests.
    char *listBuffer;
    char offsetText[kEncodedNumber];
    char numberText[kEncodedNumber];
    char nameText[kEncodedName];
    char attributes[3][kEncodedAttr];
};

struct Client {
    // Atomic because the caller's thread and the HTTP layer's thread both store it.
    std::atomic<s32> lastError { 0 };
    std::atomic<u32> initialised { 0 };
    HlxDlAllocate allocate = nullptr;
    HlxDlFree release = nullptr;
    // Kept encoded; written and copied under the client lock, except in HLXi_DlInit, where the
    // lock does not exist yet.
    char attributes[3][kEncodedAttr] = {};
    char *token = nullptr;
    char *url = nullptr;
    s32 currentId = -1;
    HlxDownloadCallback notify = nullptr;
    // 4 characters encode to 8, 16 to 24, and the 12 hex digits of the MAC address to 16, each
    // with a terminator.
    char gameCode[9] = {};
    char password[25] = {};
    char userAgent[33] = {};
    char mac[17] = {};
    char empty[1] = {};
    // One shared buffer is enough, since the busy flag admits a single request at a time.
    char countBuffer[kCountBuffer] = {};
    HlxDownloadEndCallback end = nullptr;
};

Client sClient;

// Returns 0 so that a caller can record the error and refuse in one statement.
s32 Fail(s32 error)
{
    sClient.lastError.store(error);
    return 0;
}

// The block comes from the caller's allocate hook and has to go back through Release; null when
// the hook refuses.
char *CopyText(const char *text)
{
    u32 n = static_cast<u32>(std::strlen(text)) + 1;
    auto *copy = static_cast<char *>(sClient.allocate(n, 4));
    if (copy != nullptr) {
        std::memcpy(copy, text, n);
    }
    return copy;
}

void Release(void *block)
{
    if (block != nullptr) {
        sClient.release(block);
    }
}

// The terminator is ruled out first: strchr would find the alphabet's own end and give 64 instead
// of -1.
s32 DecodeValue(char c)
{
    const char *at = c != '\0' ? std::strchr(kAlphabet, c) : nullptr;
    return at != nullptr ? static_cast<s32>(at - kAlphabet) : -1;
}

// Leaves the error code alone and returns 0, so a request function can end with it after
// BuildRequest has already set the error.
s32 FreeRequest(Request *request)
{
    Release(request->listBuffer);
    sClient.release(request);
    return 0;
}

// Creates the HTTP request with the form every action shares; null with
// the client error set.
NHTTPRequest *BuildRequest(Request *request, const char *action, void *buffer, u32 size);

// No text reads as an empty one.
s32 CheckText(const char *text, u32 max)
{
    // strnlen looks at no more than max + 1 characters, so with a maximum of 10 a text of 11 fails
    // without being read to its end.
    return text == nullptr || strnlen(text, max + 1) <= max ? 1 : 0;
}

// The status must have exactly three characters; -1 otherwise, which Classify treats like an
// unexpected status.
s32 ReadStatus(NHTTPResponse *response)
{
    char *value = nullptr;
    if (NHTTP_HeaderValueOf(response, "HTTPSTATUSCODE", &value) != 3) {
        return -1;
    }
    return HLXi_DlParseInt(value, 3);
}

s32 ReadCount(Request *request, const char *body, s32 length)
{
    if (length <= 0) {
        return HLX_DOWNLOAD_ERROR_HTTP;
    }
    // The caller's count is written before the check, so after a failed parse it can hold a
    // negative number; an empty body leaves it untouched.
    s32 value = HLXi_DlParseInt(body, static_cast<u32>(length));
    *static_cast<s32 *>(request->output) = value;
    return value >= 0 ? HLX_DOWNLOAD_OK : HLX_DOWNLOAD_ERROR_HTTP;
}

s32 ReadList(Request *request, NHTTPResponse *response, const char *body, s32 length)
{
    auto *records = static_cast<HlxDownloadFileInfo *>(request->output);
    // Zeroed before any return, so an empty page or a failed reply does not leave old records
    // behind.
    std::memset(records, 0, sizeof(HlxDownloadFileInfo) * request->number);
    char *value = nullptr;
    // A declared length of 0 is a valid empty page; an empty body without that header is an HTTP
    // error.
    if (NHTTP_HeaderValueOf(response, "Content-Length", &value) == 1 && value[0] == '0') {
        return HLX_DOWNLOAD_OK;
    }
    if (length <= 0) {
        return HLX_DOWNLOAD_ERROR_HTTP;
    }
    return HLXi_DlParseList(body, length, records, request->number) != 0 ? HLX_DOWNLOAD_OK : HLX_DOWNLOAD_ERROR_HTTP;
}

// A reply that came back whole: the client error; the server code when a
// 302 carried one.
s32 Classify(Request *request, NHTTPResponse *response, s32 *serverCode)
{
    s32 status = ReadStatus(response);
    char *body = nullptr;
    s32 length = NHTTP_BodyOf(response, &body);
    // A 302 is not followed as a redirect: its body is searched for the return code, and one that
    // cannot be read counts as an HTTP error.
    if (status == 302) {
        *serverCode = length > 0 ? HLXi_DlParseReturnCode(body, length) : -1;
        return *serverCode >= 0 ? HLX_DOWNLOAD_ERROR_SERVER : HLX_DOWNLOAD_ERROR_HTTP;
    }
    if (status != 200) {
        return HLX_DOWNLOAD_ERROR_HTTP;
    }
    switch (request->kind) {
    case KIND_COUNT:
        return ReadCount(request, body, length);
    case KIND_LIST:
        return ReadList(request, response, body, length);
    // Contents went straight into the caller's buffer, so only the length is left to check: 999
    // bytes for a record of 1000 is an error.
    default:
        return length > 0 && static_cast<u32>(length) == request->number ? HLX_DOWNLOAD_OK : HLX_DOWNLOAD_ERROR_HTTP;
    }
}

// Ends the request whatever its outcome. The server code stays -1 unless a 302 carried one.
s32 OnReply(s32 code, NHTTPResponse *response, void *parameter)
{
    auto *request = static_cast<Request *>(parameter);
    s32 serverCode = -1;
    s32 error = HLX_DOWNLOAD_ERROR_HTTP;
    if (code == NHTTP_ERROR_NONE) {
        error = Classify(request, response, &serverCode);
    } else if (code == NHTTP_ERROR_BUFFULL) {
        error = HLX_DOWNLOAD_ERROR_BUFFER;
    } else if (code == NHTTP_ERROR_CANCELED) {
        error = HLX_DOWNLOAD_ERROR_CANCELLED;
    }
    HLXi_DlLock();
    sClient.currentId = -1;
    HLXi_DlUnlock();
    NHTTP_FreeResponse(response);
    // Kind and callback are copied out first, because FreeRequest takes the record away before
    // notify runs.
    s32 kind = static_cast<s32>(request->kind);
    HlxDownloadCallback notify = request->notify;
    FreeRequest(request);
    // Cleared before notify, so a request started from the callback is not refused as busy.
    HLXi_DlClearBusy();
    // A success keeps the earlier error code; HLXi_DlInit is what sets it back to OK.
    if (error != HLX_DOWNLOAD_OK) {
        sClient.lastError.store(error);
    }
    if (notify != nullptr) {
        notify(kind, error, serverCode);
    }
    return 0;
}

// On success the busy flag stays held until OnReply, DropRequest or a failed SendRequest clears
// it. On null the flag is released again if it was taken here, and the caller still has to free
// the record.
NHTTPRequest *BuildRequest(Request *request, const char *action, void *buffer, u32 size)
{
    if (!HLXi_DlTryBusy()) {
        sClient.lastError.store(HLX_DOWNLOAD_ERROR_BUSY);
        return nullptr;
    }
    NHTTPRequest *http = NHTTP_NewRequest(sClient.url, NHTTP_METHOD_POST, buffer, size, OnReply, request);
    if (http == nullptr) {
        HLXi_DlClearBusy();
        sClient.lastError.store(HLX_DOWNLOAD_ERROR_HTTP);
        return nullptr;
    }
    s32 count = 0;
    SslRootCa **roots = CPS_SslConfiguredAnchors(&count);
    NHTTP_UseRootCerts(http, roots, count);
    // The attributes are copied under the lock, so a later HLXi_DlSetAttributes cannot change a
    // form that is being sent.
    HLXi_DlLock();
    std::memcpy(request->attributes, sClient.attributes, sizeof request->attributes);
    HLXi_DlUnlock();
    const struct {
        const char *label;
        const char *value;
    } fields[] = {
        { "gamecd", sClient.gameCode },
        { "rhgamecd", sClient.empty },
        { "passwd", sClient.password },
        { "token", sClient.token },
        { "userid", sClient.empty },
        { "macadr", sClient.mac },
        { "action", action },
        { "attr1", request->attributes[0] },
        { "attr2", request->attributes[1] },
        { "attr3", request->attributes[2] },
    };
    // The first refused field makes ok false and the remaining ones are skipped, so a partly
    // filled form is never sent.
    bool ok = NHTTP_PutHeader(http, "User-Agent", sClient.userAgent) != 0;
    for (const auto &f : fields) {
        ok = ok && NHTTP_PutFormText(http, f.label, f.value) != 0;
    }
    if (!ok) {
        NHTTP_FreeRequest(http);
        HLXi_DlClearBusy();
        sClient.lastError.store(HLX_DOWNLOAD_ERROR_MEMORY);
        return nullptr;
    }
    return http;
}

Request *NewRequest(u32 kind, void *output, u32 number)
{
    // Checked before allocating, as the hooks are set only by HLXi_DlInit.
    if (sClient.initialised.load() == 0) {
        sClient.lastError.store(HLX_DOWNLOAD_ERROR_START);
        return nullptr;
    }
    auto *request = static_cast<Request *>(sClient.allocate(sizeof(Request), 4));
    if (request == nullptr) {
        sClient.lastError.store(HLX_DOWNLOAD_ERROR_MEMORY);
        return nullptr;
    }
    // Zeroing leaves listBuffer null, so FreeRequest works on the record from here on, at any
    // stage of the build.
    std::memset(request, 0, sizeof *request);
    request->id = -1;
    request->kind = kind;
    request->notify = sClient.notify;
    request->output = output;
    request->number = number;
    return request;
}

// Drops a built request whose own fields were refused.
s32 DropRequest(NHTTPRequest *http, Request *request)
{
    // The HTTP request goes first, since its form points into the record.
    NHTTP_FreeRequest(http);
    HLXi_DlClearBusy();
    FreeRequest(request);
    return Fail(HLX_DOWNLOAD_ERROR_MEMORY);
}

// Returns 1 once the layer has accepted the request; from then on the record belongs to OnReply
// and must not be touched here. A refused request is cleaned up on the spot, as no reply will come
// for it.
s32 SendRequest(NHTTPRequest *http, Request *request)
{
    // The reply may come and free the record before NHTTP_Submit returns;
    // it waits for the lock to clear the current id after this one set it.
    HLXi_DlLock();
    s32 id = NHTTP_Submit(http);
    if (id >= 0) {
        sClient.currentId = id;
    }
    HLXi_DlUnlock();
    if (id < 0) {
        NHTTP_FreeRequest(http);
        HLXi_DlClearBusy();
        FreeRequest(request);
        return Fail(HLX_DOWNLOAD_ERROR_HTTP);
    }
    return 1;
}

s32 EncodeNumber(char *out, s32 value)
{
    // The longest value, "-2147483648", has 11 characters and a terminator.
    char text[12];
    HLXi_DlFormatInt(text, value);
    return HLXi_Base64Encode(out, kEncodedNumber, text, sizeof text);
}

// Runs after the HTTP layer has ended, because requests use the URL and the token until then.
void LayerEnded()
{
    Release(sClient.token);
    Release(sClient.url);
    sClient.token = nullptr;
    sClient.url = nullptr;
    HlxDownloadEndCallback end = sClient.end;
    if (end != nullptr) {
        end();
    }
}

} // namespace

s32 HLXi_Base64Encode(char *out, u32 capacity, const char *text, u32 count)
{
    u32 n = 0;
    while (n < count && text[n] != '\0') {
        n++;
    }
    // One byte is held back for the terminator; a capacity of 0 is refused before the subtraction
    // can wrap.
    s32 written = capacity > 0 ? HLX_Base64Encode(text, n, out, capacity - 1) : -1;
    if (written < 0) {
        return -1;
    }
    out[written] = '\0';
    return written;
}

// Reads groups of four characters into 24 bits and writes their bytes from the top. "QUJD" has the
// values 16, 20, 9 and 3, which make 0x414243, the bytes "ABC".
s32 HLXi_Base64Decode(void *out, u32 capacity, const char *text, u32 length)
{
    auto *bytes = static_cast<u8 *>(out);
    u32 written = 0;
    for (u32 at = 0; at < length && text[at] != '\0';) {
        u32 word = 0;
        u32 taken = 0;
        bool bad = false;
        for (; taken < 4 && at < length && text[at] != '\0'; at++) {
            s32 value = DecodeValue(text[at]);
            if (value < 0) {
                // The characters gathered before the bad one still count, and decoding ends after
                // this group. Padding such as '*' ends a text this way.
                bad = true;
                break;
            }
            word |= static_cast<u32>(value) << (18 - 6 * taken);
            taken++;
        }
        // Two characters give one byte, three give two and four give three; a lone character holds
        // too few bits for a byte.
        u32 n = taken > 0 ? taken - 1 : 0;
        // Checked before the group is written, so out is never overrun; bytes of earlier groups
        // stay in it.
        if (written + n > capacity) {
            return -1;
        }
        for (u32 i = 0; i < n; i++) {
            bytes[written++] = static_cast<u8>(word >> (16 - 8 * i));
        }
        if (bad) {
            break;
        }
    }
    return static_cast<s32>(written);
}

s32 HLXi_DlMakeUrl(char *url, const char *host, u32 hostLength)
{
    if (hostLength + 17 > HLXi_DL_URL_MAX) {
        return 0;
    }
    std::snprintf(url, HLXi_DL_URL_MAX + 1, "https://%.*s/download", static_cast<int>(hostLength), host);
    return 1;
}

s32 HLXi_DlInit(HlxDlAllocate allocate, HlxDlFree release, const char *url, const char *encodedToken,
    const char *gameCode, const char *password, HlxDownloadCallback notify)
{
    if (sClient.initialised.load() != 0 || allocate == nullptr || release == nullptr || url == nullptr ||
        encodedToken == nullptr || gameCode == nullptr || password == nullptr) {
        return Fail(HLX_DOWNLOAD_ERROR_START);
    }
    sClient.notify = notify;
    sClient.lastError.store(HLX_DOWNLOAD_OK);
    std::memset(sClient.attributes, 0, sizeof sClient.attributes);
    sClient.currentId = -1;
    // The hooks must be in place before CopyText and Release use them below.
    sClient.allocate = allocate;
    sClient.release = release;
    u8 mac[6] = {};
    OS_GetMacAddress(mac);
    char macText[13];
    std::snprintf(macText, sizeof macText, "%02x%02x%02x%02x%02x%02x", mac[0], mac[1], mac[2], mac[3], mac[4], mac[5]);
    HLXi_Base64Encode(sClient.mac, sizeof sClient.mac, macText, 12);
    std::snprintf(sClient.userAgent, sizeof sClient.userAgent, "Zulan WiFi SDK/%d.%d", 2, 2);
    sClient.url = CopyText(url);
    sClient.token = CopyText(encodedToken);
    // Either copy may have succeeded alone; Release skips the null one.
    if (sClient.url == nullptr || sClient.token == nullptr) {
        Release(sClient.url);
        Release(sClient.token);
        sClient.url = sClient.token = nullptr;
        return Fail(HLX_DOWNLOAD_ERROR_MEMORY);
    }
    // Longer codes and passwords are cut at 4 and 16 characters, not refused.
    HLXi_Base64Encode(sClient.gameCode, sizeof sClient.gameCode, gameCode, kGameCodeMax);
    HLXi_Base64Encode(sClient.password, sizeof sClient.password, password, kPasswordMax);
    HLXi_DlCreateBusyLock();
    HLXi_DlCreateLock();
    if (NHTTP_Begin(allocate, release, 10) == 0) {
        // Freed here because HLXi_DlShutdown does not start the layer's cleanup for a client that
        // never became initialised.
        Release(sClient.url);
        Release(sClient.token);
        sClient.url = sClient.token = nullptr;
        return Fail(HLX_DOWNLOAD_ERROR_START);
    }
    // Set last, so a request that sees the flag finds the strings, the locks and the HTTP layer
    // ready.
    sClient.initialised.store(1);
    return 1;
}

void HLXi_DlShutdown(HlxDownloadEndCallback end)
{
    // Stored before NHTTP_EndAsync, whose cleanup thread reads it in LayerEnded.
    sClient.end = end;
    // Clearing the flag first makes new requests fail with the start error while the layer winds
    // down.
    if (sClient.initialised.exchange(0) == 0) {
        if (end != nullptr) {
            end();
        }
        return;
    }
    NHTTP_EndAsync(LayerEnded);
}

s32 HLXi_DlGetError()
{
    return sClient.lastError.load();
}

// All three are set or none: an 11-character attr2 also clears an attr1 that was already encoded.
// A null text leaves its attribute empty.
s32 HLXi_DlSetAttributes(const char *attr1, const char *attr2, const char *attr3)
{
    const char *texts[3] = { attr1, attr2, attr3 };
    HLXi_DlLock();
    std::memset(sClient.attributes, 0, sizeof sClient.attributes);
    for (u32 i = 0; i < 3; i++) {
        if (!CheckText(texts[i], HLX_DOWNLOAD_ATTR_MAX)) {
            std::memset(sClient.attributes, 0, sizeof sClient.attributes);
            HLXi_DlUnlock();
            return Fail(HLX_DOWNLOAD_ERROR_ARGUMENT);
        }
        if (texts[i] != nullptr) {
            HLXi_Base64Encode(sClient.attributes[i], kEncodedAttr, texts[i], HLX_DOWNLOAD_ATTR_MAX);
        }
    }
    HLXi_DlUnlock();
    return 1;
}

// The count is written from OnReply, so the pointer has to stay valid until the callback arrives.
s32 HLXi_DlRequestCount(s32 *count)
{
    if (count == nullptr) {
        return Fail(HLX_DOWNLOAD_ERROR_ARGUMENT);
    }
    Request *request = NewRequest(KIND_COUNT, count, 0);
    if (request == nullptr) {
        return 0;
    }
    NHTTPRequest *http = BuildRequest(request, kActionCount, sClient.countBuffer, kCountBuffer);
    if (http == nullptr) {
        return FreeRequest(request);
    }
    return SendRequest(http, request);
}

s32 HLXi_DlRequestList(HlxDownloadFileInfo *records, s32 offset, s32 number)
{
    if (records == nullptr || offset < 0 || number < 1 || number > HLX_DOWNLOAD_LIST_MAX) {
        return Fail(HLX_DOWNLOAD_ERROR_ARGUMENT);
    }
    Request *request = NewRequest(KIND_LIST, records, static_cast<u32>(number));
    if (request == nullptr) {
        return 0;
    }
    // At the largest page, 0x10000 records, this is 0x1000000 bytes, well within 32 bits.
    u32 size = kListBytesPerRecord * static_cast<u32>(number);
    size = size < kCountBuffer ? kCountBuffer : size;
    request->listBuffer = static_cast<char *>(sClient.allocate(size, 4));
    if (request->listBuffer == nullptr) {
        FreeRequest(request);
        return Fail(HLX_DOWNLOAD_ERROR_MEMORY);
    }
    EncodeNumber(request->offsetText, offset);
    EncodeNumber(request->numberText, number);
    NHTTPRequest *http = BuildRequest(request, kActionList, request->listBuffer, size);
    if (http == nullptr) {
        return FreeRequest(request);
    }
    if (NHTTP_PutFormText(http, "offset", request->offsetText) == 0 ||
        NHTTP_PutFormText(http, "num", request->numberText) == 0) {
        return DropRequest(http, request);
    }
    return SendRequest(http, request);
}

// The record is not kept: its name is encoded and its size copied, so it may change after the
// return. The buffer must last until the callback.
s32 HLXi_DlRequestContents(const HlxDownloadFileInfo *record, void *buffer, u32 size)
{
    // The name has 33 bytes; strnlen gives 33 when no terminator is among them, and such a name is
    // refused.
    if (record == nullptr || buffer == nullptr || size < record->size ||
        strnlen(record->name, sizeof record->name) > HLX_DOWNLOAD_NAME_MAX) {
        return Fail(HLX_DOWNLOAD_ERROR_ARGUMENT);
    }
    Request *request = NewRequest(KIND_CONTENTS, nullptr, record->size);
    if (request == nullptr) {
        return 0;
    }
    HLXi_Base64Encode(request->nameText, kEncodedName, record->name, HLX_DOWNLOAD_NAME_MAX);
    // The layer is offered record->size bytes even when the buffer is larger, so a longer reply
    // cannot write past the expected file.
    NHTTPRequest *http = BuildRequest(request, kActionContents, buffer, record->size);
    if (http == nullptr) {
        return FreeRequest(request);
    }
    if (request->nameText[0] != '\0' && NHTTP_PutFormText(http, "contents", request->nameText) == 0) {
        return DropRequest(http, request);
    }
    return SendRequest(http, request);
}

// Without a running client both values are 0 and so is the result; either pointer may be null.
s32 HLXi_DlGetProgress(u32 *received, u32 *expected)
{
    u32 got = 0;
    u32 total = 0;
    s32 busy = sClient.initialised.load() != 0 ? NHTTP_QueryProgress(&got, &total) : 0;
    if (received != nullptr) {
        *received = got;
    }
    if (expected != nullptr) {
        *expected = total;
    }
    return busy;
}

// Walks "name=value" pairs separated by '&'. In "a=1&returncd=MTIz" the first pair ends at 3, the
// second starts at 4, and its value decodes to "123", giving 123.
s32 HLXi_DlParseReturnCode(const char *body, s32 length)
{
    static const char kName[] = "returncd";
    for (s32 at = 0; at < length;) {
        s32 nameEnd = at;
        while (nameEnd < length && body[nameEnd] != '=' && body[nameEnd] != '&') {
            nameEnd++;
        }
        // A name without '=' gets a value start equal to its end, which the test below uses to
        // pass over a bare "returncd".
        s32 valueStart = nameEnd < length && body[nameEnd] == '=' ? nameEnd + 1 : nameEnd;
        s32 valueEnd = valueStart;
        while (valueEnd < length && body[valueEnd] != '&' && body[valueEnd] != '\r') {
            valueEnd++;
        }
        if (nameEnd - at == 8 && std::memcmp(body + at, kName, 8) == 0 && valueStart > nameEnd) {
            u8 decoded[3];
            // Four characters must give exactly three bytes. The first "returncd" with a value
            // decides: if it does not read, later pairs are not tried.
            if (valueEnd - valueStart != 4 || HLXi_Base64Decode(decoded, 3, body + valueStart, 4) != 3) {
                return -1;
            }
            return HLXi_DlParseInt(reinterpret_cast<const char *>(decoded), 3);
        }
        // A value cut by '\r' goes on to the next '&'.
        while (valueEnd < length && body[valueEnd] != '&') {
            valueEnd++;
        }
        at = valueEnd + 1;
    }
    return -1;
}

namespace {

// One list line's columns, read within the body.
struct LineReader {
    HlxDownloadFileInfo *record;
    // Tabs seen so far, which is also the index of the column being read.
    u32 tabs = 0;
    bool failed = false;

    static bool CopyColumn(char *field, u32 max, const char *text, s32 length)
    {
        // A text longer than the field fails the list instead of being cut; the field has one byte
        // more than max for the terminator.
        if (length > static_cast<s32>(max)) {
            return false;
        }
        std::memcpy(field, text, static_cast<size_t>(length));
        field[length] = '\0';
        return true;
    }

    static bool ReadSize(u32 *size, const char *text, s32 length)
    {
        // Eight digits reach 99999999 at most, which fits an s32.
        if (length > 8) {
            return false;
        }
        s32 value = HLXi_DlParseInt(text, static_cast<u32>(length));
        *size = value >= 0 ? static_cast<u32>(value) : 0;
        return value >= 0;
    }

    bool Column(u32 index, const char *text, s32 length)
    {
        switch (index) {
        case 0:
            return CopyColumn(record->name, HLX_DOWNLOAD_NAME_MAX, text, length);
        case 1: {
            // Decoded into the field's bytes; the last unit stays the end.
            u8 bytes[kTextBytes] = {};
            // The bytes start as zero, so a short text is followed by zeros; one that decodes to
            // more than 102 bytes fails.
            if (HLXi_Base64Decode(bytes, kTextBytes, text, static_cast<u32>(length)) < 0) {
                return false;
            }
            std::memcpy(record->text, bytes, kTextBytes);
            record->text[HLX_DOWNLOAD_TEXT_UNITS - 1] = 0;
            return true;
        }
        case 2:
            return CopyColumn(record->attr1, HLX_DOWNLOAD_ATTR_MAX, text, length);
        case 3:
            return CopyColumn(record->attr2, HLX_DOWNLOAD_ATTR_MAX, text, length);
        case 4:
            return CopyColumn(record->attr3, HLX_DOWNLOAD_ATTR_MAX, text, length);
        case 5:
            return ReadSize(&record->size, text, length);
        // Columns after the sixth are ignored.
        default:
            return true;
        }
    }
};

} // namespace

// Splits the body into lines at "\r\n" and each line into columns at tabs, one line per record. In
// "a\t\t\t\t\t12\r\n" the fifth tab is at 5, so the size column starts at 6 and ends at 8, and the
// next line starts at 10.
s32 HLXi_DlParseList(const char *body, s32 length, HlxDownloadFileInfo *records, u32 number)
{
    if (body == nullptr || length <= 0 || records == nullptr) {
        return 0;
    }
    std::memset(records, 0, sizeof(HlxDownloadFileInfo) * number);
    s32 at = 0;
    bool complete = false;
    for (u32 i = 0; i < number; i++) {
        if (at >= length) {
            // Fewer lines than records is a success; the records left over stay zero.
            return 1;
        }
        LineReader line { &records[i] };
        s32 columnStart = at;
        bool armed = false;
        s32 lineEnd = length;
        s32 next = length;
        for (s32 p = at; p < length; p++) {
            char c = body[p];
            // A line ends only where '\n' directly follows '\r', which armed remembers; lineEnd
            // then points at the '\r' and keeps it out of the last column.
            if (armed && c == '\n') {
                lineEnd = p - 1;
                next = p + 1;
                break;
            }
            if (c == '\t' && !armed) {
                if (!line.Column(line.tabs, body + columnStart, p - columnStart)) {
                    return 0;
                }
                // A tab closes the column before it. With exactly five tabs the size column has
                // none after it and is read after the loop, up to lineEnd.
                line.tabs++;
                columnStart = p + 1;
            }
            armed = c == '\r';
        }
        // A line the body ends without "\r\n" ends with the body.
        if (line.tabs == 5 && !line.Column(5, body + columnStart, lineEnd - columnStart)) {
            return 0;
        }
        complete = line.tabs >= 5;
        at = next;
    }
    return complete ? 1 : 0;
}
