/*
 * Turns microphone requests into command words on the inter-processor channel and takes in the
 * replies. A request is checked, claims the one busy flag, stores its callback and then sends its
 * words; MIC_PxiCallback releases the flag and calls back. One request can therefore be
 * outstanding at a time. The forms without a callback pass one that does nothing and return the
 * queuing result, not the sampler's.
 */
#include "mic/mic.h"

#include "pxi/pxi_fifo.h"
#include "sim/sim_pxi.h"

#include <atomic>
#include <cstdint>

namespace {

constexpr u32 kSingleSample = 0x03004000;
constexpr u32 kStartAuto = 0x02004100;
constexpr u32 kStopAuto = 0x03004200;
constexpr u32 kAdjustRate = 0x02004300;
// The start request's mode per sampling type; 0x10 more when looping.
constexpr u32 kAutoModes[] = { 0, 1, 2, 3, 5, 7 };
constexpr u32 kLoopMode = 0x10;
constexpr u32 kReplyResults = 7;

// The plain fields of a request are written only after busy has been claimed, so a refused request
// leaves those of the outstanding one alone.
struct Microphone {
    std::atomic<bool> initialised;
    std::atomic<bool> busy;
    MicCallback callback;
    void *argument;
    u16 *output;
    // Kept apart from callback, which each reply clears, so that later buffer-full notices still
    // find it.
    MicCallback fullCallback;
    void *fullArgument;
    std::atomic<u32> lastSampleAddress;
};

Microphone sMic;

bool Send(u32 word)
{
    return PXI_SendToSecondary(MIC_PXI_TAG, word, 0) == 0;
}

// The 16-bit halves of a value, as the numbered argument words carry them.
bool SendHalves(u32 first, u32 value, bool last)
{
    // The halves are numbered first and first + 1, and the final word of a request also carries
    // 0x01000000. With first 5, value 0x00012345 and last set, the words are 0x00050001 and
    // 0x01062345.
    u32 high = first << 16 | value >> 16;
    u32 low = (last ? 0x01000000u : 0u) | (first + 1) << 16 | (value & 0xFFFF);
    return Send(high) && Send(low);
}

MicResult Begin(MicCallback callback, void *argument)
{
    // Testing and claiming in one exchange keeps two threads from both getting the service.
    if (sMic.busy.exchange(true)) {
        return MIC_RESULT_BUSY;
    }
    sMic.callback = callback;
    sMic.argument = argument;
    return MIC_RESULT_OK;
}

MicResult Queued(bool sent)
{
    return sent ? MIC_RESULT_OK : MIC_RESULT_NOT_QUEUED;
}

void IgnoreResult(MicResult, void *)
{
}

} // namespace

void MIC_Init()
{
    if (sMic.initialised.exchange(true)) {
        return;
    }
    sMic.busy = false;
    sMic.callback = nullptr;
    PXI_Init();
    sMic.lastSampleAddress = 0;
    // Registered last, so a reply cannot arrive before the state is reset.
    PXI_SetMainCallback(MIC_PXI_TAG, MIC_PxiCallback);
}

MicResult MIC_SampleAsync(u32 type, u16 *output, MicCallback callback, void *argument)
{
    // Checked before Begin, so an invalid request does not take the busy flag.
    if (type > 3) {
        return MIC_RESULT_INVALID;
    }
    MicResult result = Begin(callback, argument);
    if (result != MIC_RESULT_OK) {
        return result;
    }
    sMic.output = output;
    return Queued(Send(kSingleSample | type));
}

MicResult MIC_Sample(u32 type, u16 *output)
{
    // The wait for the reply returns at once: nothing answers.
    return MIC_SampleAsync(type, output, IgnoreResult, nullptr);
}

MicResult MIC_StartAutoSamplingAsync(const MicAutoParams *params, MicCallback callback, void *argument)
{
    if (params == nullptr) {
        return MIC_RESULT_INVALID;
    }
    auto address = static_cast<u32>(reinterpret_cast<uintptr_t>(params->buffer));
    // The type limit also keeps the index into kAutoModes in range.
    if (address % 32 != 0 || params->size % 32 != 0 || params->size == 0 || params->rate < MIC_MIN_RATE
        || params->type > 5) {
        return MIC_RESULT_INVALID;
    }
    MicResult result = Begin(callback, argument);
    if (result != MIC_RESULT_OK) {
        return result;
    }
    sMic.fullCallback = params->fullCallback;
    sMic.fullArgument = params->fullArgument;
    // Type 4 with looping gives 5 | 0x10 = 0x15, so the start word is 0x02004115.
    u32 mode = kAutoModes[params->type] | (params->loop != 0 ? kLoopMode : 0);
    // Seven words in a fixed order: the command, then address, size and rate as arguments 1 to 6.
    // The first failed send stops the rest.
    bool sent = Send(kStartAuto | mode) && SendHalves(1, address, false) && SendHalves(3, params->size, false)
        && SendHalves(5, params->rate, true);
    return Queued(sent);
}

MicResult MIC_StartAutoSampling(const MicAutoParams *params)
{
    return MIC_StartAutoSamplingAsync(params, IgnoreResult, nullptr);
}

MicResult MIC_StopAutoSamplingAsync(MicCallback callback, void *argument)
{
    MicResult result = Begin(callback, argument);
    if (result != MIC_RESULT_OK) {
        return result;
    }
    return Queued(Send(kStopAuto));
}

MicResult MIC_StopAutoSampling()
{
    return MIC_StopAutoSamplingAsync(IgnoreResult, nullptr);
}

MicResult MIC_AdjustRateAsync(u32 rate, MicCallback callback, void *argument)
{
    if (rate < MIC_MIN_RATE) {
        return MIC_RESULT_INVALID;
    }
    MicResult result = Begin(callback, argument);
    if (result != MIC_RESULT_OK) {
        return result;
    }
    return Queued(Send(kAdjustRate) && SendHalves(1, rate, true));
}

MicResult MIC_AdjustRate(u32 rate)
{
    return MIC_AdjustRateAsync(rate, IgnoreResult, nullptr);
}

u32 MIC_GetLastSampleAddress()
{
    return sMic.lastSampleAddress;
}

void MIC_PxiCallback(u32, u64 data, u32)
{
    // A sampler's reply: result code in bits 8-15, a single sample in the
    // high half; a buffer-full notice has bit 7 set.
    auto code = static_cast<u32>((data >> 8) & 0xFF);
    // Codes of 7 and up become 6; codes 4 to 6 pass through although MicResult has no names for
    // them. Data 0x12340200 gives code 2 and sample 0x1234.
    auto result = static_cast<MicResult>(code < kReplyResults ? code : kReplyResults - 1);
    if ((data & 0x80) != 0) {
        if (sMic.fullCallback != nullptr) {
            sMic.fullCallback(result, sMic.fullArgument);
        }
        // A buffer-full notice answers no request, so busy and the request's callback stay as they
        // are.
        return;
    }
    if (sMic.output != nullptr) {
        *sMic.output = static_cast<u16>(data >> 16);
    }
    // Released before the callback runs, so that the callback can start the next request.
    sMic.busy = false;
    MicCallback callback = sMic.callback;
    // Cleared before the call; clearing it afterwards would wipe the callback of a request started
    // from inside it.
    sMic.callback = nullptr;
    if (callback != nullptr) {
        callback(result, sMic.argument);
    }
}
