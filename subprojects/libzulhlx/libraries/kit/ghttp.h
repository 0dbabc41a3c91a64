#pragma once
// The online middleware kit's HTTP/1.1 client over the socket interface
// (soc.h): non-blocking GET and multipart form POST requests, every bit of
// work done inside ghttpThink on the caller's thread, which also runs the
// callbacks. Start-up and clean-up are counted; the last clean-up cancels
// every request. Redirects (301, 302, 303, 307, 308) are followed up to
// four times; a reply goes to the caller's buffer or to a kit buffer that
// grows up to GHTTP_REPLY_LIMIT bytes. https requests go over the socket
// layer's SSL 3.0 client (ghttp_secure.cpp), checked against the anchors
// of [Online] Anchors and the URL's host; a handshake or certificate that
// fails ends the request with GHTTP_SECURE_FAILED.
//
// Results: 0 success, 1-19 a request's outcome (GHTTPResult), -1..-7 a
// refusal to start one (GHTTPRequestError). The numbers stay as they are:
// the online library maps each to its own error.
//
// One caller thread, no locks. Sources: ghttp_request.cpp (the requests,
// their step machine and reply parsing), ghttp_post.cpp (post objects and
// the multipart body), ghttp_secure.cpp (the secure socket seam).
#include "zul/types.h"

enum GHTTPResult : s32 {
    GHTTP_SUCCESS = 0,
    GHTTP_OUT_OF_MEMORY = 1,
    GHTTP_BUFFER_OVERFLOW = 2,    // the reply does not fit the caller's buffer
    GHTTP_BAD_REDIRECT = 3,       // a redirect without a usable address, or too many
    GHTTP_HOST_LOOKUP_FAILED = 4,
    GHTTP_SOCKET_FAILED = 5,
    GHTTP_CONNECT_FAILED = 6,     // refused, unreachable, or no secure socket
    GHTTP_BAD_RESPONSE = 7,       // not an HTTP reply, or malformed framing
    GHTTP_REQUEST_REJECTED = 8,   // a 4xx status other than those below
    GHTTP_UNAUTHORIZED = 9,       // 401, 403
    GHTTP_FILE_NOT_FOUND = 10,    // 404, 410
    GHTTP_CONNECTION_LOST = 11,   // the link failed before a reply began
    GHTTP_TIMED_OUT = 12,         // no progress for the kit's timeout
    GHTTP_SERVER_ERROR = 13,      // a 5xx status
    GHTTP_UNEXPECTED_STATUS = 14, // 1xx, 3xx not followed, or out of range
    GHTTP_FILE_INCOMPLETE = 15,   // the body stopped early
    GHTTP_REPLY_TOO_LARGE = 16,   // headers past their limit, or a body past GHTTP_REPLY_LIMIT
    GHTTP_SECURE_FAILED = 17,
    GHTTP_REQUEST_CANCELLED = 18,
    GHTTP_INTERNAL_ERROR = 19,
};

enum GHTTPRequestError : s32 {
    GHTTP_NOT_STARTED = -1,
    GHTTP_INVALID_URL = -2,
    GHTTP_UNSUPPORTED_SCHEME = -3,
    GHTTP_INVALID_ARGUMENT = -4,
    GHTTP_NO_MEMORY = -5,
    GHTTP_TOO_MANY_REQUESTS = -6,
    GHTTP_POST_IN_USE = -7, // a post object already given to a request
};

enum GHTTPState : s32 {
    GHTTP_STATE_NONE = -1, // no such request
    GHTTP_STATE_HOST_LOOKUP = 0,
    GHTTP_STATE_CONNECTING = 1,
    GHTTP_STATE_SECURING = 2,
    GHTTP_STATE_SENDING = 3,
    GHTTP_STATE_WAITING = 4,
    GHTTP_STATE_RECEIVING_HEADERS = 5,
    GHTTP_STATE_RECEIVING_FILE = 6,
};

inline constexpr s32 GHTTP_MAX_REQUESTS = 16;
inline constexpr u32 GHTTP_HEADER_LIMIT = 8192;
inline constexpr u32 GHTTP_REPLY_LIMIT = 1u << 20;
// Signed web requests carry their scrambled bodies in the query.
inline constexpr u32 GHTTP_URL_LIMIT = 1024;
inline constexpr u32 GHTTP_DEFAULT_TIMEOUT_MS = 30'000;

using GHTTPRequest = s32;
struct GHTTPPostRecord;
using GHTTPPost = GHTTPPostRecord *;

// Returns 1 to have the kit release its reply buffer, 0 to keep it (the
// caller then frees it with ghttpFreeBuffer). A caller's own buffer is
// never released by the kit. buffer is null unless the result is 0; a kit
// buffer holds a 0 byte after the reply.
using GHTTPCompletedCallback = s32 (*)(GHTTPRequest request, GHTTPResult result, char *buffer, u32 length,
    void *param);
// totalSize is -1 while the reply's length is unknown.
using GHTTPProgressCallback = void (*)(GHTTPRequest request, GHTTPState state, const char *buffer, u32 length,
    u32 received, s32 totalSize, void *param);

// The kit's blocks; null hooks restore the C library's.
void ghttpSetMemoryHooks(void *(*allocate)(u32 size), void (*release)(void *block));
void ghttpStartup();
void ghttpCleanup();
void ghttpThink();
// Milliseconds without progress before a request ends with 12.
void ghttpSetTimeout(u32 milliseconds);

// blocking must be 0 (the kit never blocks); throttle is ignored.
GHTTPRequest ghttpGetA(const char *url, s32 blocking, GHTTPCompletedCallback completed, void *param);
// buffer of bufferSize bytes, or null for a kit buffer; post may be null
// (then a GET). Extra headers are whole "Name: value" lines.
GHTTPRequest ghttpGetExA(const char *url, const char *headers, char *buffer, u32 bufferSize, GHTTPPost post,
    s32 throttle, s32 blocking, GHTTPProgressCallback progress, GHTTPCompletedCallback completed, void *param);
GHTTPRequest ghttpPostExA(const char *url, const char *headers, GHTTPPost post, s32 throttle, s32 blocking,
    GHTTPProgressCallback progress, GHTTPCompletedCallback completed, void *param);
// No callback follows a cancel.
void ghttpCancelRequest(GHTTPRequest request);
GHTTPState ghttpGetState(GHTTPRequest request);
void ghttpFreeBuffer(char *buffer);

// What the newest secure connection's handshake gave: its suite (0 unless
// established) and the certificate check's flags as the chain check ended
// (-1 before any certificate; 0 accepted, else SslCertFlag bits).
struct GHTTPSecureSummary {
    u16 suite;
    s32 chainFlags;
    bool resumed; // from the session cache, with no certificate sent
};
GHTTPSecureSummary ghttpLastSecureSummary();

// A request that starts takes its post object and frees it when it ends;
// a post never sent (or refused at start) is freed with ghttpFreePost.
// Names and values are copied.
GHTTPPost ghttpNewPost();
void ghttpFreePost(GHTTPPost post);
s32 ghttpPostAddStringA(GHTTPPost post, const char *name, const char *value);
s32 ghttpPostAddFileFromMemoryA(GHTTPPost post, const char *name, const char *data, u32 length,
    const char *reportedFileName, const char *contentType);

// Inside the kit (ghttp_post.cpp, ghttp_secure.cpp).
void *GHTTPi_Alloc(u32 size);
void GHTTPi_Free(void *block);
// The form body with its boundary; false when out of memory. The body and
// the content type are kit blocks the caller frees.
bool GHTTPi_BuildPostBody(GHTTPPost post, char **body, u32 *length, char **contentType);
bool GHTTPi_PostInUse(GHTTPPost post);
void GHTTPi_MarkPostInUse(GHTTPPost post);
// Switches a stream socket to the secure kind before it connects, checked
// against the configured anchors and the host name; false when it cannot.
bool GHTTPi_SecureSocket(s32 socket, const char *host);
// After a secure socket's connect ended: GHTTP_SUCCESS when its handshake
// holds, GHTTP_SECURE_FAILED when it failed, else GHTTP_CONNECT_FAILED (no
// handshake began).
GHTTPResult GHTTPi_SecureOutcome(s32 socket);
// After SOC_Close of a secure socket: its record goes once the close ran.
void GHTTPi_SecureSocketClosed(s32 socket);
// Frees the records of sockets whose close ran; last: the final clean-up.
void GHTTPi_SecureSweep(bool last);
