// The fallback search the online library starts after a connection error
// (hlx_ap.h). Its candidates would come from a service this system does not
// have, so the search answers "nothing found" at its first step.
#include "auth/hlx_ap.h"

#include <cstring>

namespace {

constexpr u32 kFallbackWorkSize = 1936;
constexpr u32 kFallbackCategory = 1;

struct FallbackWork {
    HlxApRelease release;
    HlxApFallbackOutput *out;
    u64 timer;
};
static_assert(sizeof(FallbackWork) <= kFallbackWorkSize);

FallbackWork *sWork;

} // namespace

s32 HLXi_StartFallbackScan(const HlxApConfig *config, HlxApFallbackOutput *out)
{
    if (sWork != nullptr || config == nullptr || config->allocate == nullptr || config->release == nullptr
        || out == nullptr) {
        return 0;
    }
    auto *work = static_cast<FallbackWork *>(config->allocate(kFallbackCategory, kFallbackWorkSize));
    if (work == nullptr) {
        return 0;
    }
    std::memset(work, 0, kFallbackWorkSize);
    work->release = config->release;
    work->out = out;
    sWork = work;
    return 1;
}

s32 HLXi_StepFallbackScan()
{
    return 3;
}

void HLXi_ReleaseFallbackScan()
{
    if (sWork == nullptr) {
        return;
    }
    FallbackWork *work = sWork;
    sWork = nullptr;
    work->release(kFallbackCategory, work, kFallbackWorkSize);
}
