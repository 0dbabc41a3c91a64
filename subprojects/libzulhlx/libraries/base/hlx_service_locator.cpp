/*
 * Runs one locator request at a time as a polled state machine. A start clears the caller's record
 * and keeps its address, so the record must outlive the request; each poll passes it to the
 * answerer. A start stores the state last, so a polling thread that sees the request started also
 * sees its code and record.
 */
#include "base/hlx_service_locator.h"

#include <atomic>
#include <cstring>

namespace {

struct Locator {
    std::atomic<HlxSvlAnswerer> answerer { nullptr };
    std::atomic<s32> state { HLX_SVL_STATE_NONE };
    std::atomic<s32> error { 0 };
    char service[5] = {};
    HlxSvlResult *result = nullptr;
};

Locator sLocator;

} // namespace

void HLXi_SetServiceLocatorAnswerer(HlxSvlAnswerer answerer)
{
    sLocator.answerer.store(answerer);
}

s32 HLX_StartServiceLocator(const char *service, HlxSvlResult *result)
{
    s32 state = sLocator.state.load();
    if (sLocator.answerer.load() == nullptr || result == nullptr || service == nullptr ||
        state == HLX_SVL_STATE_STARTED || state == HLX_SVL_STATE_RUNNING) {
        return 0;
    }
    const char *code = service[0] != '\0' ? service : "0000";
    std::memset(sLocator.service, 0, sizeof sLocator.service);
    // At most four characters go into five zeroed bytes, so the code stays terminated.
    std::memcpy(sLocator.service, code, strnlen(code, 4));
    std::memset(result, 0, sizeof *result);
    sLocator.result = result;
    sLocator.error.store(0);
    sLocator.state.store(HLX_SVL_STATE_STARTED);
    return 1;
}

s32 HLX_ProcessServiceLocator()
{
    s32 state = sLocator.state.load();
    if (state != HLX_SVL_STATE_STARTED && state != HLX_SVL_STATE_RUNNING) {
        return state;
    }
    HlxSvlAnswerer answerer = sLocator.answerer.load();
    s32 error = 0;
    state = answerer != nullptr ? answerer(sLocator.service, sLocator.result, &error) : HLX_SVL_STATE_FAILED;
    // An answerer may only report 2 to 5; 0, 1 or a value out of range counts as failed.
    if (state < HLX_SVL_STATE_RUNNING || state > HLX_SVL_STATE_ABORTED) {
        state = HLX_SVL_STATE_FAILED;
    }
    sLocator.error.store(error);
    // An ended request leaves nothing behind: the next start may come.
    sLocator.state.store(state == HLX_SVL_STATE_RUNNING ? HLX_SVL_STATE_RUNNING : HLX_SVL_STATE_NONE);
    // Just this poll returns the end state; the next one finds HLX_SVL_STATE_NONE unless a new
    // request was started.
    return state;
}

s32 HLX_GetServiceLocatorError()
{
    return sLocator.error.load();
}

void HLX_CancelServiceLocator()
{
    sLocator.state.store(HLX_SVL_STATE_NONE);
}
