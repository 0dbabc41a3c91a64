/*
 * Completes wireless start-up and termination by running the caller's callback inside the request
 * call itself, so it fires before WVR_RESULT_OPERATING is returned.
 */
#include "wvr/wvr.h"

#include "pxi/pxi_fifo.h"
#include "sim/sim_pxi.h"

namespace {

constexpr u32 kTerminateWord = 0x00020000;
constexpr u32 kStartUpReply = 0x00010007;

WvrCallback sCallback;
void *sArgument;

void DefaultCallback(void *argument, s32 result)
{
}

} // namespace

s32 WVR_StartUpAsync(u32 bank, WvrCallback callback)
{
    PXI_Init();
    if (callback != nullptr) {
        callback(nullptr, 0);
    }
    return WVR_RESULT_OPERATING;
}

s32 WVR_TerminateAsync(WvrCallback callback, void *argument)
{
    PXI_Init();
    if (sCallback != nullptr) {
        return WVR_RESULT_ILLEGAL_STATUS;
    }
    if (!PXI_IsCallbackReady(WVR_PXI_TAG, 0)) {
        PXI_SetMainCallback(WVR_PXI_TAG, WVR_PxiCallback);
    }
    // Never null from here, so the completion below can call it unchecked.
    sCallback = callback != nullptr ? callback : DefaultCallback;
    sArgument = argument;
    // Nothing would answer the request, so it completes here.
    WvrCallback pending = sCallback;
    // Cleared before the call, so a callback may itself call WVR_TerminateAsync without getting
    // WVR_RESULT_ILLEGAL_STATUS.
    sCallback = nullptr;
    pending(sArgument, 0);
    if (PXI_SendToSecondary(WVR_PXI_TAG, kTerminateWord, 0) != 0) {
        sCallback = nullptr;
        return WVR_RESULT_FIFO_ERROR;
    }
    return WVR_RESULT_OPERATING;
}

void WVR_PxiCallback(u32 tag, u64 data, u32 word)
{
    u32 reply = static_cast<u32>(data);
    if (reply != kStartUpReply && reply != kTerminateWord) {
        return;
    }
    if (reply == kTerminateWord) {
        PXI_SetMainCallback(WVR_PXI_TAG, nullptr);
    }
    // Null when no termination is pending; the reply then reaches no callback.
    WvrCallback pending = sCallback;
    sCallback = nullptr;
    if (pending != nullptr) {
        // The reply's low byte is the result: 0x00010007 gives 7, 0x00020000 gives 0.
        pending(sArgument, static_cast<s32>(reply & 0xFF));
    }
}
