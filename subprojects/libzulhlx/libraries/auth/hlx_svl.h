#pragma once
// The service locator request: asks the authentication service (the URL
// of hlx_auth.h) where the service of a four-character code lives and for
// a token to present there ("SVCLOC"). One work area at a time holds the
// request; the caller starts it, polls it and frees the area. The result
// record is written only while the caller polls after the worker ended.
//
// Caller's thread; the request's worker fills the reply.
//
// Sources: src/hlx_svl.cpp.
#include "auth/hlx_auth_http.h"
#include "zul/types.h"

inline constexpr u32 HLX_SVL_HOST_LENGTH = 64;
inline constexpr u32 HLX_SVL_TOKEN_LENGTH = 300;
inline constexpr u32 HLX_SVL_PRIORITY = 104; // taken as the OS layer's lowest, 31

struct HlxSvlResult {
    s32 status; // 1 when the reply's statusdata is "Y"
    char host[HLX_SVL_HOST_LENGTH + 1];
    char token[HLX_SVL_TOKEN_LENGTH + 3];
};
static_assert(sizeof(HlxSvlResult) == 372);

enum HlxSvlPoll : u32 {
    HLX_SVL_NO_WORK_AREA = 0,
    HLX_SVL_NOT_STARTED = 1,
    HLX_SVL_RUNNING = 2,
    HLX_SVL_DONE = 3,
    HLX_SVL_FAILED = 4,
    HLX_SVL_ABORTED = 5,
};

// 1, or 0 when a work area exists already or is not granted.
u32 HLXi_SvlInit(HlxHttpAllocFn allocate, HlxHttpFreeFn free);
// 1 when the request's worker runs; 0 (the request cleaned up) otherwise.
u32 HLXi_SvlStart(const char *serviceCode, HlxSvlResult *result);
u32 HLXi_SvlPoll();
// 0 without a work area or worker; non-zero when the worker has ended.
u32 HLXi_SvlAbort();
void HLXi_SvlFree();
