#pragma once
// The signed web request: one at a time, module-level, driven once a frame
// by its caller over the online library's HTTP wrapper. A first GET sends
// "?pid=" and gets a 32-character token; the second repeats the URL with
// "&hash=" (SHA-1 of salt + token, 40 hex digits) and "&data=" (the body:
// a big-endian check value, then the pid and the payload XORed with a
// keystream, in URL-safe base64). The reply is the body, or one of six
// 22-character error lines (codes 26-31).
//
// Calling order: WebRequest_Init, WebRequest_Start, WebRequest_Process each
// frame until it returns 7 (reply stored) or 1 (error), read the error and
// the reply length, WebRequest_Shutdown. The payload is not copied: it must
// live until the request ends. Replies are copied only within the caller's
// buffer (longer ones give error 32).
//
// Main thread. Sources: web_request.cpp.
#include "zul/types.h"

enum WebRequestState : s32 {
    WEB_REQUEST_UNINITIALISED = 0,
    WEB_REQUEST_ERROR = 1,
    WEB_REQUEST_READY = 2,
    WEB_REQUEST_SEND_TOKEN = 3,
    WEB_REQUEST_WAIT_TOKEN = 4,
    WEB_REQUEST_SEND_SIGNED = 5,
    WEB_REQUEST_WAIT_REPLY = 6,
    WEB_REQUEST_DONE = 7,
};

inline constexpr s32 WEB_REQUEST_TOKEN_LENGTH = 32;
inline constexpr s32 WEB_REQUEST_ERROR_LINE_LENGTH = 22;
inline constexpr s32 WEB_REQUEST_ERROR_REPLY_TOO_LONG = 32;

// The values the service shares: a salt of exactly 20 characters, the
// keystream's multiplier and addend and the check mask.
struct WebRequestKeys {
    char salt[21];
    u32 multiplier;
    u32 addend;
    u32 checkMask;
};

// Replaces the built-in keys (the online library's service settings); a
// salt that is not 20 characters long is refused (0) and nothing changes.
s32 WebRequest_SetKeys(const WebRequestKeys *keys);
void WebRequest_GetKeys(WebRequestKeys *keys);

void WebRequest_Init();
// 0 started; 1 when the state is not 2 (nothing changes); 2 when the URL
// buffer cannot be had (the state stays 2).
s32 WebRequest_Start(const char *baseUrl, s32 pid, const void *payload, s32 payloadLength, void *response,
    s32 responseSize);
s32 WebRequest_Process();
s32 WebRequest_GetError();
s32 WebRequest_GetResponseLength();
s32 WebRequest_GetState();
void WebRequest_Shutdown();

// 4 x ceil(n / 3).
s32 WebRequest_Base64Length(s32 length);
// 0 done, 1 no work buffer, 2 out too small.
s32 WebRequest_EncodePayload(s32 pid, const void *payload, s32 length, char *out, s32 capacity);
