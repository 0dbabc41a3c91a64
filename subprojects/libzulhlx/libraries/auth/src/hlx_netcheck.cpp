// The connection test (hlx_netcheck.h). Until the HTTP client exists it
// runs the test's thread and ends as the test does without a reachable
// service: host not resolved.
#include "auth/hlx_netcheck.h"

#include "os/os_thread.h"

#include <atomic>
#include <cstring>
#include <mutex>
#include <string>

namespace {

constexpr u32 kContextSize = 5136;
constexpr u32 kStackSize = 4096;
constexpr u32 kPriority = 16;
constexpr u32 kCategory = 8;

struct NetcheckContext {
    u8 stack[kStackSize];
    std::atomic<s32> result;
    std::atomic<s32> detail;
    HlxNetcheckHooks hooks;
    OsThread thread;
    bool threadCreated;
};
static_assert(sizeof(NetcheckContext) <= kContextSize);

NetcheckContext *sContext;
std::string sUrl;
u32 sAcceptHotspot;

void NetcheckThread(void *argument)
{
    auto *c = static_cast<NetcheckContext *>(argument);
    c->detail.store(HLX_NETCHECK_DETAIL_TESTING);
    c->detail.store(HLX_NETCHECK_DETAIL_UNRESOLVED);
    c->result.store(HLX_NETCHECK_TRANSPORT_FAILED);
}

} // namespace

s32 HLXi_NetcheckStart(const HlxNetcheckHooks *hooks)
{
    if (sContext != nullptr || hooks == nullptr || hooks->allocate == nullptr || hooks->release == nullptr) {
        return 4;
    }
    void *block = hooks->allocate(kCategory, kContextSize);
    if (block == nullptr) {
        return 4;
    }
    std::memset(block, 0, kContextSize);
    auto *c = new (block) NetcheckContext {};
    c->hooks = *hooks;
    c->result.store(HLX_NETCHECK_RUNNING);
    c->detail.store(HLX_NETCHECK_DETAIL_NOT_RUN);
    sContext = c;
    OS_CreateNamedThread(&c->thread, NetcheckThread, c, c->stack + kStackSize, kStackSize, kPriority,
        "HLXi_Netcheck_Thread", __FILE__, __LINE__);
    c->threadCreated = true;
    return 0;
}

s32 HLXi_NetcheckGetResult()
{
    return sContext != nullptr ? sContext->result.load() : HLX_NETCHECK_RUNNING;
}

s32 HLXi_NetcheckGetDetail()
{
    return sContext != nullptr ? sContext->detail.load() : HLX_NETCHECK_DETAIL_NOT_RUN;
}

void HLXi_NetcheckAbort()
{
    if (sContext == nullptr) {
        return;
    }
    if (sContext->threadCreated) {
        OS_JoinThread(&sContext->thread);
    }
    sContext->detail.store(HLX_NETCHECK_DETAIL_ABORTED);
}

void HLXi_NetcheckCleanup()
{
    if (sContext == nullptr) {
        return;
    }
    NetcheckContext *c = sContext;
    if (c->threadCreated) {
        OS_JoinThread(&c->thread);
    }
    sContext = nullptr;
    const HlxNetcheckHooks hooks = c->hooks;
    c->~NetcheckContext();
    hooks.release(kCategory, c, kContextSize);
}

void HLXi_NetcheckSetUrl(const char *url)
{
    sUrl = url != nullptr ? url : "";
}

void HLXi_NetcheckSetAcceptHotspot(u32 flag)
{
    sAcceptHotspot = flag;
}
