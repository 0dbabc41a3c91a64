#pragma once
// The online library's HTTP/1.1 client: GET, POST and HEAD requests over the
// socket layer, "https://" URLs through its SSL switch, URL-encoded or
// multipart form bodies and the caller's header fields. One worker thread
// serves the submitted requests in submission order, keeps connections
// alive when the reply allows it, and reads each reply (Content-Length,
// chunked, or up to the close) into the caller's body buffer; then it calls
// the request's completion callback on its own thread with the code, the
// response and the user parameter. The caller owns the response from then
// on and frees it with NHTTP_FreeResponse.
//
// Bounds: reply headers up to 65,536 bytes (code 7 past it), the first
// 1,024 held inline and the rest in 512-byte blocks; a body never grows past
// the caller's buffer. Labels, values and the body buffer stay the caller's
// and must live until the request has completed or been freed.
//
// Sources: src/nhttp_bgnend.cpp (start, end, queue, worker),
// src/nhttp_request.cpp (URL reading, fields, request writing),
// src/nhttp_reply.cpp (reply header and body reading),
// src/nhttp_response.cpp (the reply store and field lookup),
// src/nhttp_os_zulan.cpp (threads, lock and socket adapter).
#include "zul/types.h"

struct NHTTPRequest;
struct NHTTPResponse;
struct SslRootCa;

enum NHTTPMethod : s32 {
    NHTTP_METHOD_GET = 0,
    NHTTP_METHOD_POST = 1,
    NHTTP_METHOD_HEAD = 2,
};

enum NHTTPError : s32 {
    NHTTP_ERROR_NONE = 0,
    NHTTP_ERROR_ALLOC = 1,
    NHTTP_ERROR_DNS = 4,
    NHTTP_ERROR_CONNECT = 5,
    NHTTP_ERROR_BUFFULL = 6,
    NHTTP_ERROR_HTTPPROTOCOL = 7,
    NHTTP_ERROR_CANCELED = 8,
    NHTTP_ERROR_SDK = 9,
    NHTTP_ERROR_NETWORK = 10,
    NHTTP_ERROR_UNKNOWN = 11,
};

using NHTTPAllocate = void *(*)(u32 size, s32 alignment);
using NHTTPRelease = void (*)(void *block);
using NHTTPCompletion = s32 (*)(s32 code, NHTTPResponse *response, void *parameter);
using NHTTPEndDone = void (*)();

s32 NHTTP_Begin(NHTTPAllocate allocate, NHTTPRelease release, u32 priority);
void NHTTP_EndAsync(NHTTPEndDone done);
s32 NHTTP_LastError();

NHTTPRequest *NHTTP_NewRequest(const char *url, s32 method, void *body, u64 capacity, NHTTPCompletion completion,
    void *parameter);
void NHTTP_FreeRequest(NHTTPRequest *request);
s32 NHTTP_PutHeader(NHTTPRequest *request, const char *name, const char *value);
s32 NHTTP_PutFormText(NHTTPRequest *request, const char *label, const char *text);
s32 NHTTP_PutFormBytes(NHTTPRequest *request, const char *label, const void *data, u64 length);
s32 NHTTP_UseRootCerts(NHTTPRequest *request, SslRootCa **list, s32 count);

// The request's id (0 or more), or -1 with last error 11 or 1.
s32 NHTTP_Submit(NHTTPRequest *request);
// 1 when a queued request had that id (its callback has then run here with
// code 8); 0 otherwise, also for the request being served.
s32 NHTTP_Withdraw(s32 id);
void NHTTP_WithdrawAll();
// 1 when busy with a known total; both outputs 0 when nothing is known.
s32 NHTTP_QueryProgress(u32 *received, u32 *total);
s32 NHTTP_Sync();

void NHTTP_FreeResponse(NHTTPResponse *response);
// Each -1 on a failed response.
s32 NHTTP_BodyOf(NHTTPResponse *response, char **body);
s32 NHTTP_RawHeaderOf(NHTTPResponse *response, char **header);
// The value text stays valid until the next call on the same response.
// "HTTPSTATUSCODE" gives the status line's code.
s32 NHTTP_HeaderValueOf(NHTTPResponse *response, const char *name, char **value);
