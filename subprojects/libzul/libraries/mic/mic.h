#pragma once
// The microphone service: one sample, or a buffer filled at a rate. The
// requests go out on the inter-processor channel under tag 9 and nothing
// answers them on this host, so no output, buffer or callback is ever
// written or called, and the first accepted request leaves the service busy
// for good. The command words stay on the channel so that a capture source
// could answer them later.
#include "zul/types.h"

inline constexpr u32 MIC_PXI_TAG = 9;
inline constexpr u32 MIC_MIN_RATE = 1024;

enum MicResult : u32 {
    MIC_RESULT_OK = 0,
    MIC_RESULT_BUSY = 1,
    MIC_RESULT_INVALID = 2,
    MIC_RESULT_NOT_QUEUED = 3,
};

using MicCallback = void (*)(MicResult result, void *argument);

struct MicAutoParams {
    u32 type; // 0-5
    void *buffer;
    u32 size; // bytes
    u32 rate;
    u32 loop;
    MicCallback fullCallback;
    void *fullArgument;
};

void MIC_Init();
MicResult MIC_SampleAsync(u32 type, u16 *output, MicCallback callback, void *argument);
MicResult MIC_Sample(u32 type, u16 *output);
// The buffer address and size must be multiples of 32, the size not 0, the
// rate at least MIC_MIN_RATE and the type 0-5.
MicResult MIC_StartAutoSamplingAsync(const MicAutoParams *params, MicCallback callback, void *argument);
MicResult MIC_StartAutoSampling(const MicAutoParams *params);
MicResult MIC_StopAutoSamplingAsync(MicCallback callback, void *argument);
MicResult MIC_StopAutoSampling();
MicResult MIC_AdjustRateAsync(u32 rate, MicCallback callback, void *argument);
MicResult MIC_AdjustRate(u32 rate);
// The shared word where the sampler would note its last sample; 0 here.
u32 MIC_GetLastSampleAddress();
// A reply of the sampler; none comes on this host.
void MIC_PxiCallback(u32 tag, u64 data, u32 extra);
