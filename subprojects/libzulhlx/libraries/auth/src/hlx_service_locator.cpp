/*
 * Wraps the single lookup behind HLXi_SvlInit in start, poll and cancel calls, supplying the
 * library's internal allocator and freeing the work area once the lookup fails to start, ends or
 * is cancelled, so that another can begin.
 */
#include "auth/hlx_service_locator.h"

#include "base/hlx_memory.h"

namespace {

void *Allocate(const char *, u32 size)
{
    return HLX_Alloc(HLX_ALLOC_INTERNAL, size);
}

void Release(const char *, void *block, u32)
{
    HLX_Free(HLX_ALLOC_INTERNAL, block);
}

} // namespace

s32 HLX_StartServiceLocator(const char *service, HlxSvlResult *result)
{
    if (service == nullptr || result == nullptr || HLXi_SvlInit(Allocate, Release) == 0) {
        return 0;
    }
    if (HLXi_SvlStart(service[0] != '\0' ? service : "0000", result) == 0) {
        HLXi_SvlFree();
        return 0;
    }
    return 1;
}

s32 HLX_ProcessServiceLocator()
{
    // Read before the free, which would lose the state; a final state is therefore returned once,
    // and later polls report no work area.
    u32 state = HLXi_SvlPoll();
    if (state == HLX_SVL_DONE || state == HLX_SVL_FAILED || state == HLX_SVL_ABORTED) {
        HLXi_SvlFree();
    }
    return static_cast<s32>(state);
}

void HLX_CancelServiceLocator()
{
    // The abort ends the worker within its next step; freeing joins it.
    HLXi_SvlAbort();
    HLXi_SvlFree();
}
