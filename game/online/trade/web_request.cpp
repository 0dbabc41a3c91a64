/*
 * Runs one signed web request as a state machine over a single module-level record.
 * WebRequest_Start builds the URL buffer, and WebRequest_Process runs the step kSteps holds for
 * the state: it starts a GET or drives the HTTP wrapper. Completions come back through OnHttpDone,
 * where the token completes the URL in place and the later reply is copied to the caller's buffer.
 * Failures end in WEB_REQUEST_ERROR, which ignores later completions; WebRequest_Init makes the
 * module ready again.
 */
#include "game/online/trade/web_request.h"

#include "base/hlx_http.h"
#include "base/hlx_memory.h"
#include "base/hlx_service_settings.h"
#include "kit/kit_base64.h"
#include "math/math_sha1.h"

#include <cstdio>
#include <cstring>

namespace {

// The 11 characters cover the longest s32, -2147483648 with its sign.
constexpr s32 kSignedTail = 69; // "?pid=", 11 digits, "&hash=", 40, "&data=", NUL
constexpr s32 kHashDigits = 40;

// The one request. The URL buffer is owned and freed by Shutdown; payload and response belong to
// the caller and are only pointed to.
struct WebRequest {
    s32 state = WEB_REQUEST_UNINITIALISED;
    s32 requestId = -1;
    s32 error = 0;
    s32 responseLength = 0;
    s32 pid = 0;
    const u8 *payload = nullptr;
    s32 payloadLength = 0;
    u8 *response = nullptr;
    s32 responseSize = 0;
    char *url = nullptr;
    s32 urlSize = 0;
    // hashAt and dataAt point into url, at the first hash digit and the first data character, and
    // are valid only as long as that buffer.
    char *hashAt = nullptr;
    char *dataAt = nullptr;
    s32 dataCapacity = 0;
    bool httpHeld = false; // one user of the HTTP wrapper, from Init to Shutdown
};

WebRequest sRequest;
u32 sKeystream = 0;

WebRequestKeys BuiltInKeys()
{
    // Zeroed first, so the byte after the 20 salt characters ends the string.
    WebRequestKeys keys {};
    std::memcpy(keys.salt, HLX_WebSalt, HLX_WEB_SALT_LENGTH);
    keys.multiplier = HLX_WebKeystreamMultiplier;
    keys.addend = HLX_WebKeystreamAddend;
    keys.checkMask = HLX_WebCheckMask;
    return keys;
}

WebRequestKeys sKeys = BuiltInKeys();

// Padded to 22 characters for comparison as whole lines. The order gives the error code: the first
// line is 26, the last 31.
const char *const kErrorLines[] = {
    "error: check sum      ",
    "error: pid            ",
    "error: data length    ",
    "error: token not found",
    "error: token expired  ",
    "error: incorrect hash ",
};
constexpr s32 kFirstLineError = 26;

// Puts the sum into both halves of the state: 0x0123 gives 0x01230123.
void SeedKeystream(u32 sum)
{
    sKeystream = sum | (sum << 16);
}

// The state keeps 31 bits and the top 15 are returned; the encoder uses the low byte of those.
// Every call advances the state, so bytes must be encoded in their sending order.
u32 NextKeystream()
{
    sKeystream = (sKeystream * sKeys.multiplier + sKeys.addend) & 0x7FFF'FFFFu;
    return sKeystream >> 16;
}

// The start of a GET: -6..-1 give 1-6; a running request clears the code.
void SetLibraryError(s32 started)
{
    if (started >= 0) {
        sRequest.error = 0;
    } else if (started >= -6) {
        sRequest.error = started + 7;
    } else {
        // Results below -6 have no code of their own. SendGet still ends in the error state, so an
        // error with code 0 is possible.
        sRequest.error = 0;
    }
}

// The completion result's code; false for results that keep the code.
bool CompletionError(s32 result, s32 *code)
{
    // 1 becomes 8 and 12 becomes 19.
    if (result >= 1 && result <= 12) {
        *code = result + 7;
    } else if (result == 15) {
        *code = 22;
    } else if (result == 16) {
        *code = 23;
    } else if (result == 19) {
        *code = 25;
    } else {
        // The request fails all the same; just the code stays as it was.
        return false;
    }
    return true;
}

void OnHttpDone(char *body, s32 length, s32 result, void *);

// Serves both GETs with the same URL buffer. The state on entry tells which one it is and so which
// wait follows.
void SendGet()
{
    const s32 waitIn = sRequest.state == WEB_REQUEST_SEND_TOKEN ? WEB_REQUEST_WAIT_TOKEN : WEB_REQUEST_WAIT_REPLY;
    const s32 id = HLX_GetHttp(sRequest.url, OnHttpDone, &sRequest.state);
    // A refused start may already have called back; the id decides.
    sRequest.requestId = id;
    SetLibraryError(id);
    if (id >= 0) {
        sRequest.state = waitIn;
    } else {
        sRequest.state = WEB_REQUEST_ERROR;
    }
}

void StepHttp()
{
    if (HLX_StepHttp() == 0) {
        sRequest.state = WEB_REQUEST_ERROR;
    }
}

void Idle() {}

using StepFn = void (*)();
// Indexed by WebRequestState, one entry per state in the enum's order.
const StepFn kSteps[] = {
    Idle,     // never initialised
    Idle,     // error or shut down
    Idle,     // ready
    SendGet,  // token GET
    StepHttp, // waiting for the token
    SendGet,  // signed GET
    StepHttp, // waiting for the reply
    Idle,     // reply stored
};

// Completes the URL for the second GET: hash of salt and token, then the encoded payload. A token
// that isn't exactly 32 bytes ends the request.
void OnToken(const char *body, s32 length)
{
    if (length != WEB_REQUEST_TOKEN_LENGTH || body == nullptr) {
        sRequest.state = WEB_REQUEST_ERROR;
        return;
    }
    char signedText[HLX_WEB_SALT_LENGTH + WEB_REQUEST_TOKEN_LENGTH + 1] = {};
    std::memcpy(signedText, sKeys.salt, HLX_WEB_SALT_LENGTH);
    std::memcpy(signedText + HLX_WEB_SALT_LENGTH, body, WEB_REQUEST_TOKEN_LENGTH);
    // The array's spare zero byte ends the text. The length is measured, so a token with a zero
    // byte in it is hashed just up to there.
    const u32 textLength = static_cast<u32>(std::strlen(signedText));
    // Overwrites the terminator Start left after the pid. Until now the buffer read as the short
    // URL, which is what the first GET sent.
    std::memcpy(sRequest.hashAt - 6, "&hash=", 6);
    u8 digest[SHA1_DIGEST_SIZE];
    Sha1_Digest(digest, signedText, textLength);
    static const char kHex[] = "0123456789abcdef";
    for (u32 i = 0; i < SHA1_DIGEST_SIZE; i++) {
        // High digit first: byte 0xA3 gives "a3".
        sRequest.hashAt[i * 2] = kHex[digest[i] >> 4];
        sRequest.hashAt[i * 2 + 1] = kHex[digest[i] & 15];
    }
    std::memcpy(sRequest.hashAt + kHashDigits, "&data=", 6);
    const s32 encoded = WebRequest_EncodePayload(sRequest.pid, sRequest.payload, sRequest.payloadLength,
        sRequest.dataAt, sRequest.dataCapacity);
    sRequest.state = encoded == 0 ? WEB_REQUEST_SEND_SIGNED : WEB_REQUEST_ERROR;
}

void OnReply(const char *body, s32 length)
{
    // A missing body counts as an empty reply, so the comparisons and copies below don't touch it.
    if (body == nullptr || length < 0) {
        length = 0;
    }
    // A reply of this length that matches no error line is ordinary data and is stored below.
    if (length == WEB_REQUEST_ERROR_LINE_LENGTH) {
        for (s32 i = 0; i < 6; i++) {
            if (std::memcmp(body, kErrorLines[i], WEB_REQUEST_ERROR_LINE_LENGTH) == 0) {
                sRequest.state = WEB_REQUEST_ERROR;
                sRequest.error = kFirstLineError + i;
                sRequest.responseLength = length;
                return;
            }
        }
    }
    sRequest.responseLength = length;
    // The buffer is filled as far as it goes and the full length is still reported: 100 bytes for
    // a 64-byte buffer copy 64, give length 100 and error 32.
    if (length > sRequest.responseSize) {
        if (sRequest.responseSize > 0 && sRequest.response != nullptr) {
            std::memcpy(sRequest.response, body, static_cast<size_t>(sRequest.responseSize));
        }
        sRequest.state = WEB_REQUEST_ERROR;
        sRequest.error = WEB_REQUEST_ERROR_REPLY_TOO_LONG;
        return;
    }
    if (length > 0) {
        std::memcpy(sRequest.response, body, static_cast<size_t>(length));
    }
    sRequest.state = WEB_REQUEST_DONE;
}

void OnHttpDone(char *body, s32 length, s32 result, void *)
{
    sRequest.requestId = -1;
    if (sRequest.state == WEB_REQUEST_ERROR) {
        return; // late completions are ignored
    }
    if (result != 0) {
        s32 code = 0;
        if (CompletionError(result, &code)) {
            sRequest.error = code;
        }
        sRequest.state = WEB_REQUEST_ERROR;
        return;
    }
    if (sRequest.state == WEB_REQUEST_WAIT_TOKEN) {
        OnToken(body, length);
    } else if (sRequest.state == WEB_REQUEST_WAIT_REPLY) {
        OnReply(body, length);
    }
}

} // namespace

s32 WebRequest_SetKeys(const WebRequestKeys *keys)
{
    // The bounded length also refuses a salt without a terminator, which would count 21.
    if (keys == nullptr || strnlen(keys->salt, sizeof keys->salt) != HLX_WEB_SALT_LENGTH) {
        return 0;
    }
    sKeys = *keys;
    return 1;
}

void WebRequest_GetKeys(WebRequestKeys *keys)
{
    *keys = sKeys;
}

void WebRequest_Init()
{
    sRequest.state = WEB_REQUEST_READY;
    sRequest.requestId = -1;
    // A repeated Init doesn't take the wrapper a second time, so one Shutdown is enough to release
    // it.
    if (!sRequest.httpHeld) {
        if (HLX_InitHttp("trade") == 0) {
            sRequest.state = WEB_REQUEST_ERROR;
            return;
        }
        sRequest.httpHeld = true;
    }
}

s32 WebRequest_Start(const char *baseUrl, s32 pid, const void *payload, s32 payloadLength, void *response,
    s32 responseSize)
{
    if (sRequest.state != WEB_REQUEST_READY) {
        return 1;
    }
    if (baseUrl == nullptr || payloadLength < 0 || (payloadLength > 0 && payload == nullptr) || responseSize < 0
        || (responseSize > 0 && response == nullptr)) {
        return 2; // nothing a caller of the game passes; refused like a failed allocation
    }
    const s32 baseLength = static_cast<s32>(std::strlen(baseUrl));
    // For a 30-character base URL and 10 payload bytes: 18 bytes make 24 base64 characters, and 30
    // + 24 + 69 = 123.
    const s32 size = baseLength + WebRequest_Base64Length(payloadLength + 8) + kSignedTail;
    char *url = static_cast<char *>(HLX_Alloc(HLX_ALLOC_SIGNED_REQUEST, static_cast<u32>(size)));
    if (url == nullptr) {
        return 2;
    }
    sRequest.pid = pid;
    sRequest.payload = static_cast<const u8 *>(payload);
    sRequest.payloadLength = payloadLength;
    sRequest.response = static_cast<u8 *>(response);
    sRequest.responseSize = responseSize;
    sRequest.responseLength = 0;
    sRequest.error = 0;
    sRequest.url = url;
    sRequest.urlSize = size;
    // Writes the short URL. The hash digits begin 6 characters after it, past "&hash=", and the
    // data 46 after that, past 40 digits and "&data=".
    const int first = std::snprintf(url, static_cast<size_t>(size), "%s?pid=%d", baseUrl, pid);
    sRequest.hashAt = url + first + 6;
    sRequest.dataAt = sRequest.hashAt + kHashDigits + 6;
    sRequest.dataCapacity = WebRequest_Base64Length(payloadLength + 8) + 1;
    sRequest.state = WEB_REQUEST_SEND_TOKEN;
    return 0;
}

s32 WebRequest_Process()
{
    kSteps[sRequest.state]();
    return sRequest.state;
}

s32 WebRequest_GetError()
{
    return sRequest.error;
}

s32 WebRequest_GetResponseLength()
{
    return sRequest.responseLength;
}

s32 WebRequest_GetState()
{
    return sRequest.state;
}

// Leaves the state at error, so Start refuses until Init has run again.
void WebRequest_Shutdown()
{
    if (sRequest.url != nullptr) {
        HLX_Free(HLX_ALLOC_SIGNED_REQUEST, sRequest.url);
        sRequest.url = nullptr;
    }
    if (sRequest.httpHeld) {
        // The last user's end cancels a GET still running, so no late
        // completion writes into a buffer its owner has let go.
        HLX_ProcessHttp();
        sRequest.httpHeld = false;
    }
    sRequest.requestId = -1;
    sRequest.state = WEB_REQUEST_ERROR;
}

s32 WebRequest_Base64Length(s32 length)
{
    return static_cast<s32>(KitBase64_EncodedLength(static_cast<u32>(length)));
}

// Lays out 4 check bytes, 4 pid bytes and the payload, then encodes them all as base64.
s32 WebRequest_EncodePayload(s32 pid, const void *payload, s32 length, char *out, s32 capacity)
{
    // Equal is already too small, as the terminator needs a character too.
    if (WebRequest_Base64Length(length + 8) >= capacity) {
        return 2;
    }
    u8 *plain = static_cast<u8 *>(HLX_Alloc(HLX_ALLOC_SIGNED_REQUEST, static_cast<u32>(length + 8)));
    if (plain == nullptr) {
        return 1;
    }
    const u8 *bytes = static_cast<const u8 *>(payload);
    const u32 id = static_cast<u32>(pid);
    // Sums the plain bytes, pid included: pid 0x0102 with the single payload byte 5 gives 2 + 1 +
    // 5 = 8. The same sum seeds the keystream, so it must be complete before a byte is encoded.
    u32 sum = 0;
    for (u32 i = 0; i < 4; i++) {
        sum += (id >> (i * 8)) & 0xFF;
    }
    for (s32 i = 0; i < length; i++) {
        sum += bytes[i];
    }
    SeedKeystream(sum);
    for (u32 i = 0; i < 4; i++) {
        plain[4 + i] = static_cast<u8>(((id >> (i * 8)) & 0xFF) ^ NextKeystream());
    }
    for (s32 i = 0; i < length; i++) {
        plain[8 + i] = static_cast<u8>(bytes[i] ^ NextKeystream());
    }
    // Stored high byte first and outside the keystream, while the pid goes in low byte first.
    const u32 check = sum ^ sKeys.checkMask;
    plain[0] = static_cast<u8>(check >> 24);
    plain[1] = static_cast<u8>(check >> 16);
    plain[2] = static_cast<u8>(check >> 8);
    plain[3] = static_cast<u8>(check);
    KitBase64_EncodeUrl(plain, static_cast<u32>(length + 8), out, static_cast<u32>(capacity));
    HLX_Free(HLX_ALLOC_SIGNED_REQUEST, plain);
    return 0;
}
