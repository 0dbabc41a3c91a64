#pragma once
// The library's records and the calls its files share; the worker alone
// touches the current request between its take and its callback.
//
// Sources: nhttp_bgnend.cpp, nhttp_request.cpp, nhttp_reply.cpp,
// nhttp_response.cpp, nhttp_os_zulan.cpp.
#include "nhttp/nhttp.h"

#include "soc/cps_ssl.h"

#include <atomic>

inline constexpr u32 NHTTPi_IO_BUFFER_SIZE = 1024;
inline constexpr u32 NHTTPi_INLINE_HEADER = 1024;
inline constexpr u32 NHTTPi_HEADER_BLOCK = 512;
inline constexpr s32 NHTTPi_HEADER_CAP = 65536;
inline constexpr u32 NHTTPi_WORKER_STACK = 8192;
inline constexpr s32 NHTTPi_SOCKET_FAILED = -1001;
inline constexpr u32 NHTTPi_BOUNDARY_LENGTH = 20;

struct NHTTPField {
    NHTTPField *previous;
    NHTTPField *next;
    const char *label;
    const char *value;
    u64 length;
    u8 bytes;
};

struct NHTTPQueueEntry {
    NHTTPQueueEntry *previous;
    NHTTPQueueEntry *next;
    s32 id;
    NHTTPRequest *request;
};

struct NHTTPHeaderBlock {
    NHTTPHeaderBlock *next;
    char bytes[NHTTPi_HEADER_BLOCK];
};

struct NHTTPResponse {
    s32 headerLength;
    s32 bodyLength; // written by the worker, read by progress queries
    s32 success;
    u64 bodyCapacity;
    char *headerCopy;
    char *valueCopy;
    char *body;
    NHTTPHeaderBlock *blocks;
    char inlineHeader[NHTTPi_INLINE_HEADER];
};

struct NHTTPRequest {
    u8 sent;
    u8 secure;
    s32 hostEnd;
    s32 pathStart;
    s32 contentLength; // written by the worker, read by progress queries
    s32 rootCount;
    SslRootCa **roots;
    SslConnection *ssl;
    char *url;
    u16 port;
    void *parameter;
    NHTTPResponse *response;
    NHTTPField *headers;
    NHTTPField *forms;
    NHTTPCompletion completion;
    s32 method;
    char boundary[NHTTPi_BOUNDARY_LENGTH];
};

// Library state and its helpers (nhttp_bgnend.cpp).
void *NHTTPi_Alloc(u32 size, s32 alignment);
void NHTTPi_Free(void *block);
void NHTTPi_SetError(s32 code);
void NHTTPi_Trace(const char *text);
u8 *NHTTPi_IoBuffer();
void NHTTPi_CommThreadProc(void *argument);
void NHTTPi_CleanupThreadProc(void *argument);
bool NHTTPi_StopRequested();
void NHTTPi_DestroyRequest(NHTTPRequest *request);
void NHTTPi_SetBodyLength(NHTTPResponse *response, s32 length);
void NHTTPi_SetContentLength(NHTTPRequest *request, s32 length);
// The id of the request being served, or -1.
s32 NHTTPi_CurrentId();

// Request writing (nhttp_request.cpp): the result of the last send, or 1.
// A secure request's SSL record with its server name, or null.
SslConnection *NHTTPi_NewSsl(const NHTTPRequest *request);
s32 NHTTPi_WriteRequest(NHTTPRequest *request, s32 socket);
bool NHTTPi_SameText(const char *a, const char *b, u32 count);

// Reply reading (nhttp_reply.cpp): a completion code; keep is set when
// the connection may stay open, stale when the peer closed before sending
// a byte.
s32 NHTTPi_ReadReply(NHTTPRequest *request, s32 socket, bool *keep, bool *stale);

// Reply store (nhttp_response.cpp).
NHTTPResponse *NHTTPi_NewResponse(void *body, u64 capacity);
// Appends one header byte; false when a block could not be allocated.
bool NHTTPi_StoreHeaderByte(NHTTPResponse *response, s32 position, char byte);
s32 NHTTPi_CopyOut(const NHTTPResponse *response, void *destination, s32 position, s32 count);
s32 NHTTPi_FindLineEnd(const NHTTPResponse *response, s32 from);
s32 NHTTPi_FindField(const NHTTPResponse *response, const char *name, s32 *valueAt);

// Adapter (nhttp_os_zulan.cpp).
s32 NHTTPi_StartWorker(u32 priority, void *stack);
void NHTTPi_StopWorker();
void NHTTPi_StartEndThread(NHTTPEndDone done);
void NHTTPi_JoinEndThread();
void NHTTPi_CreateLock();
void NHTTPi_Lock();
void NHTTPi_Unlock();
void NHTTPi_PostWakeup();
void NHTTPi_WaitWakeup();
u32 NHTTPi_ResolveHost(NHTTPRequest *request);
s32 NHTTPi_SocOpen(NHTTPRequest *request);
s32 NHTTPi_SocConnect(NHTTPRequest *request, s32 socket, u32 address, u16 port);
s32 NHTTPi_SocRecv(NHTTPRequest *request, s32 socket, void *buffer, s32 count, s32 flags);
s32 NHTTPi_SocSend(NHTTPRequest *request, s32 socket, const void *bytes, s32 count, s32 flags);
s32 NHTTPi_SocClose(NHTTPRequest *request, s32 socket);
s32 NHTTPi_SocCloseWait(s32 socket);
s32 NHTTPi_SocShutdown(s32 fallback, s32 socket);
s32 NHTTPi_SslVerifyHook(s32 flags, SslConnection *connection, s32 index);
// The socket layer's close call, replaceable so that a close that stays in
// progress can be shown.
using NHTTPiCloseCall = s32 (*)(s32 socket);
void NHTTPi_SetCloseCall(NHTTPiCloseCall call);
