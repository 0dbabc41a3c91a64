#pragma once
// The kit's persistent storage client: key/value data per profile on the
// storage service, kind 1 private (own profile only), 3 public. It shares
// the presence server's address (gp.h) and its line protocol:
//   client: slogin TOKEN RESPONSE | save OP PROFILE KIND TEXT
//           | load OP PROFILE KIND KEYS
//   server: slogin PROFILE SUCCESS | saved OP SUCCESS
//           | loaded OP SUCCESS SIZE DATA
// A load reply whose data is not SIZE bytes long, or a line that does not
// parse, is a failed load or ends the service as failed; completions only
// come from inside gstatsStep.
//
// One user thread. Sources: gstats.cpp.
#include "zul/types.h"

enum GstatsInitResult : s32 {
    GSTATS_INIT_OK = 0,
    GSTATS_INIT_MEMORY = 1,
    GSTATS_INIT_BUSY = 2, // try again
    GSTATS_INIT_NETWORK = 3,
    GSTATS_INIT_HOST = 5,
    GSTATS_INIT_REFUSED = 7,
};

inline constexpr u32 GSTATS_RESPONSE_SIZE = 33;
inline constexpr u32 GSTATS_DATA_LIMIT = 512;

using GstatsLoginFn = void (*)(u32 localFailure, s32 profile, u32 success, void *param);
using GstatsSaveFn = void (*)(u32 success, s32 kind, void *param);
using GstatsLoadFn = void (*)(u32 success, s32 profile, const char *data, u32 size, void *param);

GstatsInitResult gstatsInitialize();
// 32 hexadecimal digits of the challenge's MD5 and a terminator.
void gstatsComputeResponse(const char *challenge, char *response);
u32 gstatsLoginPreAuthenticated(const char *token, const char *response, GstatsLoginFn callback, void *param);
u32 gstatsSave(s32 profile, s32 kind, const char *text, GstatsSaveFn callback, void *param);
u32 gstatsLoad(s32 profile, s32 kind, const char *keys, GstatsLoadFn callback, void *param);
void gstatsStep();
void gstatsShutdown();
u32 gstatsIsRunning();
