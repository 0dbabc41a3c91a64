#pragma once
// The wireless firmware service: start-up completes at once; termination
// completes at once and queues one command word that nothing answers.
#include "zul/types.h"

inline constexpr u32 WVR_PXI_TAG = 15;

enum WvrResult : s32 {
    WVR_RESULT_OPERATING = 1,
    WVR_RESULT_FIFO_ERROR = 4,
    WVR_RESULT_ILLEGAL_STATUS = 5,
};

using WvrCallback = void (*)(void *argument, s32 result);

s32 WVR_StartUpAsync(u32 bank, WvrCallback callback);
s32 WVR_TerminateAsync(WvrCallback callback, void *argument);
void WVR_PxiCallback(u32 tag, u64 data, u32 word);
