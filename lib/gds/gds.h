#pragma once
// The data-server client: carries the data station's requests to the
// online service's data server, one at a time, each over a fresh TCP
// connection made by a worker thread. The game polls GDS_GetState every
// frame and reads the response in state 8. Before its first request the
// worker asks the registered service locator for a token and keeps it in
// the identification block, which every request carries.
//
// Bounds: a response never exceeds its code's capacity (a length word
// beyond it fails the request, error 9); the caller's response buffer holds
// at least GDS_GetResponseBufferSize(code) bytes. A request while the
// worker runs is refused (0) with the state untouched; reset and finish
// cancel the worker and wait for it, so no buffer is freed under it.
//
// Main thread; the worker runs the steps. Sources: src/gds_client.cpp (the
// operations and the worker), src/gds_builders.cpp (the requests by code),
// src/gds_frame.cpp (gds_frame.h); the key table and default host are the
// online services' shared settings (base/hlx_service_settings.h).
#include "lib/gds/gds_frame.h"
#include "zul/types.h"

inline constexpr u16 GDS_DEFAULT_PORT = 12400;
inline constexpr u32 GDS_HOST_SIZE = 256;

enum GdsState : s32 {
    GDS_STATE_NOT_STARTED = 0,
    GDS_STATE_READY = 1,
    GDS_STATE_TOKEN = 2,
    GDS_STATE_ADDRESS = 3,
    GDS_STATE_CONNECTING = 4,
    GDS_STATE_SENDING = 5,
    GDS_STATE_RECEIVING = 6,
    GDS_STATE_CANCELLED = 7,
    GDS_STATE_RESPONSE_READY = 8,
    GDS_STATE_FAILED = 9,
};

enum GdsError : s32 {
    GDS_ERROR_NONE = 0,
    GDS_ERROR_NOT_READY = 1,
    GDS_ERROR_UNKNOWN_CODE = 2,
    GDS_ERROR_SOCKET = 3,
    GDS_ERROR_NON_BLOCKING = 4,
    GDS_ERROR_HOST = 5,
    GDS_ERROR_WORKER = 6,
    GDS_ERROR_CONNECT = 7,
    GDS_ERROR_RECEIVE = 9,
    GDS_ERROR_CONNECT_TIMEOUT = 10,
    GDS_ERROR_SEND = 11,
    GDS_ERROR_RECEIVE_TIMEOUT = 12,
    GDS_ERROR_CANCELLED = 13,
    GDS_ERROR_TOKEN = 14,
};

// The service locator the worker asks for a token; port/ registers the
// online library's. Called from the worker thread.
struct GdsLocator {
    // 1 when started for the service code ("" asks for the default one).
    s32 (*start)(const char *serviceCode);
    // 0 none, 1-2 running, 3 received (GDS_TOKEN_SIZE bytes of token text
    // written to token), 4 failed, 5 failed otherwise.
    s32 (*poll)(char *token);
};

// Null leaves none: a request then fails with error 14. The one before.
// Set while no request runs.
const GdsLocator *GDS_SetLocator(const GdsLocator *locator);
// The clock of the time-outs, in OS ticks; null restores OS_GetTick.
void GDS_SetTickSource(u64 (*tick)());

// GDS_StartWithHost(the default host, 12400, block).
s32 GDS_Start(const u8 *identBlock);
// 1. The block (GDS_IDENT_BLOCK_SIZE bytes, when given) is copied and
// needs a new token; host and port are kept; then GDS_Reset.
s32 GDS_StartWithHost(const char *host, u16 port, const u8 *identBlock);
// GDS_Reset, then block, token, host and port are cleared (state 1).
void GDS_Finish();
// Cancels and joins a running worker, closes the socket, frees the request;
// time-outs 15/30/30 s; state 1, error 0.
void GDS_Reset();

// body of bodyLength bytes, or of the code's body size when bodyLength is
// -1. 1 when the worker was started, else 0.
s32 GDS_SendRequest(s32 code, const void *body, void *response, s32 bodyLength);

// The requests by code; record is the caller's record, response its buffer.
s32 GDS_Request20000(const void *record, void *response);
s32 GDS_Request20001(u32 value, void *response);
s32 GDS_Request21000(u64 value, const void *record, void *response);
s32 GDS_Request21001(u32 value, void *response);
s32 GDS_Request22000(void *response);
s32 GDS_Request22001(const void *record, void *response);
s32 GDS_Request23000(const void *record, void *response);
s32 GDS_Request23001(const void *record, void *response);
s32 GDS_Request23001Form1(u32 value, void *response);
s32 GDS_Request23001Form2(u32 value, void *response);
s32 GDS_Request23002(u64 id, u32 value, void *response);
s32 GDS_Request23003(u64 id, void *response);

s32 GDS_GetState();
// The error in state 9 (13 in state 7), else 0.
s32 GDS_GetError();
// The payload (behind the length word) in state 8, else null.
const u8 *GDS_GetResponse();
// The payload's length in state 8, else -1.
s32 GDS_GetResponseLength();
// The code's capacity, -1 for a code without sizes; for -1 the size that
// fits every code but 0.
s32 GDS_GetResponseBufferSize(s32 code);
