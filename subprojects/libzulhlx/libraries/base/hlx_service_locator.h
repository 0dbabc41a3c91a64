#pragma once
// The online library's front of the service locator: where the service of
// a four-character code lives and the token to show there. A start fills
// the caller's result record; polls then give the locator's state (0 none,
// 1 and 2 running, 3 host and token received, 4 failed, 5 failed in the
// locator's second way: aborted or timed out); 3-5 end the request.
//
// Until the sign-in library's locator request is linked in here, the
// request is answered by the answerer installed with
// HLXi_SetServiceLocatorAnswerer; without one every start is refused.
//
// Start on one thread; polls from one thread at a time (the download's
// token wait polls from its own). Sources: hlx_service_locator.cpp.
#include "zul/types.h"

inline constexpr u32 HLX_SVL_HOST_SIZE = 65;
inline constexpr u32 HLX_SVL_TOKEN_SIZE = 303;

// The caller's result record, cleared when a request starts.
struct HlxSvlResult {
    u32 status; // 1 when the reply's status data was "Y"
    char host[HLX_SVL_HOST_SIZE];
    char token[HLX_SVL_TOKEN_SIZE];
};
static_assert(sizeof(HlxSvlResult) == 372);

enum : s32 {
    HLX_SVL_STATE_NONE = 0,
    HLX_SVL_STATE_STARTED = 1,
    HLX_SVL_STATE_RUNNING = 2,
    HLX_SVL_STATE_RECEIVED = 3,
    HLX_SVL_STATE_FAILED = 4,
    HLX_SVL_STATE_ABORTED = 5,
};

// 1 when the request runs; 0 when it could not start (nothing to clean up).
// An empty code asks for "0000".
s32 HLX_StartServiceLocator(const char *service, HlxSvlResult *result);
s32 HLX_ProcessServiceLocator();
s32 HLX_GetServiceLocatorError();
// Stops a running request and releases it; nothing without one.
void HLX_CancelServiceLocator();

// One poll of the running request for a service: fills the record when it
// answers 3 and returns the state (2 while it is still running); the error
// value is what HLX_GetServiceLocatorError reports.
using HlxSvlAnswerer = s32 (*)(const char *service, HlxSvlResult *result, s32 *error);
void HLXi_SetServiceLocatorAnswerer(HlxSvlAnswerer answerer);
