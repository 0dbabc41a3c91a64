#pragma once
// The online library's HTTP wrapper over the kit's client (kit/ghttp.h):
// non-blocking GET and form POST requests. Users are counted: each
// HLX_InitHttp is matched by one HLX_ProcessHttp, and the last one frees
// every running request. HLX_StepHttp, once per frame, does the work and
// runs the callbacks; it does nothing while a library error is held. Every
// failure becomes a library error (hlx_error.h) and reaches the completion
// callback with no buffer.
//
// Reply buffers: with release rule 1 the buffer is released once the
// completion callback returns; with rule 0 a successful reply's buffer is
// the caller's (an own buffer freed with HLX_Free(HLX_ALLOC_INTERNAL, ...),
// a kit buffer with ghttpFreeBuffer).
//
// Caller's thread, no locks. Sources: hlx_http.cpp.
#include "kit/ghttp.h"
#include "zul/types.h"

inline constexpr s32 HLX_HTTP_ERROR_SET = -8;
inline constexpr s32 HLX_HTTP_NO_MEMORY = -5;

using HlxHttpCompletedFn = void (*)(char *buffer, s32 length, s32 result, void *param);
using HlxHttpProgressFn = void (*)(s32 state, const char *buffer, s32 length, s32 received, s32 total,
    void *param);

struct HlxHttpRequest {
    void *param;
    HlxHttpCompletedFn completed;
    HlxHttpProgressFn progress;
    u32 releaseRule;
    char *ownBuffer;
    s32 requestId;
    HlxHttpRequest *next;
};

s32 HLX_InitHttp(const char *gameName);
s32 HLX_ProcessHttp();
s32 HLX_StepHttp();
s32 HLX_GetHttp(const char *url, HlxHttpCompletedFn completed, void *param);
s32 HLX_PostHttp(const char *url, GHTTPPost post, HlxHttpCompletedFn completed, void *param);
s32 HLX_GetHttpToBuffer(const char *url, u32 bufferSize, u32 releaseRule, HlxHttpProgressFn progress,
    HlxHttpCompletedFn completed, void *param);
s32 HLX_GetHttpToBufferWithPost(const char *url, u32 bufferSize, u32 releaseRule, GHTTPPost post,
    HlxHttpProgressFn progress, HlxHttpCompletedFn completed, void *param);
void HLX_CancelHttp(s32 requestId);
s32 HLX_GetHttpState(s32 requestId);
void HLX_NewHttpPost(GHTTPPost *post);
s32 HLX_AddHttpPostString(GHTTPPost post, const char *name, const char *value);
s32 HLX_AddHttpPostFile(GHTTPPost post, const char *name, const char *buffer, u32 length, const char *fileName,
    const char *contentType);

// Sets the library error for a kit result (0 sets nothing); returns it.
s32 HLXi_SetHttpError(s32 result);
// The running records, newest first, and the user count (tests).
const HlxHttpRequest *HLXi_HttpRequests();
s32 HLXi_HttpUsers();
