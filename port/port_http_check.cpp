/*
 * Runs one HTTP GET to its end on the calling thread and turns the outcome into a line of text. It
 * first brings up the socket manager, the socket library and, if a probe allocation fails, an
 * allocator, then polls until Completed has filled the Reply or 15 s have passed. Two flags
 * remember what this call started and decide what is undone at the end.
 */
#include "port/port_http_check.h"

#include "base/hlx_error.h"
#include "base/hlx_http.h"
#include "base/hlx_memory.h"
#include "kit/ghttp.h"
#include "os/os_thread.h"
#include "os/os_tick.h"
#include "soc/soc.h"
#include "soc/wcm.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Reply {
    bool done = false;
    s32 result = 0;
    s32 length = 0;
};

// param is the Reply whose address went to HLX_GetHttp, and the polling loop watches its done
// flag.
void Completed(char *, s32 length, s32 result, void *param)
{
    auto *reply = static_cast<Reply *>(param);
    reply->done = true;
    reply->result = result;
    reply->length = length;
}

void *Allocate(u32, u32 size, u32 alignment)
{
    // aligned_alloc wants a size that is a multiple of the alignment, so the size is rounded up:
    // 33 bytes at alignment 32 become 64.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void Release(u32, void *block, u32)
{
    std::free(block);
}

} // namespace

std::string PortHttpCheck_Run(const std::string &url)
{
    alignas(32) static u8 managerWork[WCM_WORK_SIZE];
    bool ownManager = WCM_Init(managerWork, sizeof managerWork) == WCM_RESULT_DONE;
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.addressMode = 1;
    SOC_Startup(&config);
    // The check needs blocks even before the online features set the hook.
    void *probe = HLX_Alloc(HLX_ALLOC_INTERNAL, 1);
    bool ownAllocator = probe == nullptr;
    HLX_Free(HLX_ALLOC_INTERNAL, probe);
    if (ownAllocator) {
        HLX_SetAllocator(Allocate, Release);
    }

    HLX_InitHttp("check");
    Reply reply;
    s32 id = HLX_GetHttp(url.c_str(), Completed, &reply);
    u64 start = OS_TicksToMilliseconds(OS_GetTick());
    // The loop is skipped for a negative id, as there is no request to wait for.
    while (id >= 0 && !reply.done && OS_TicksToMilliseconds(OS_GetTick()) - start < 15'000) {
        HLX_StepHttp();
        OS_Sleep(1);
    }
    if (!reply.done) {
        HLX_CancelHttp(id);
    }
    HLX_ProcessHttp();

    char text[96];
    s32 code = 0;
    if (id == HLX_HTTP_ERROR_SET) {
        std::snprintf(text, sizeof text, "a library error is held");
    } else if (!reply.done) {
        std::snprintf(text, sizeof text, "no answer");
    } else if (reply.result == 0) {
        std::snprintf(text, sizeof text, "OK, %d bytes", reply.length);
    } else {
        // The code is read before HLX_ClearError wipes it.
        HLX_GetLastErrorClass(&code);
        std::snprintf(text, sizeof text, "failed with %d (error %d)", reply.result, code);
        HLX_ClearError();
    }
    std::string secure;
    // rfind with position 0 matches at the start alone, which makes it a prefix test.
    if (reply.done && url.rfind("https:", 0) == 0) {
        // What the secure socket's handshake and certificate check gave.
        GHTTPSecureSummary summary = ghttpLastSecureSummary();
        char more[64];
        // Negative chainFlags print as "not checked 0x0000".
        std::snprintf(more, sizeof more, ", suite 0x%04X, chain %s0x%04X", summary.suite,
            summary.chainFlags < 0 ? "not checked " : "", summary.chainFlags < 0 ? 0u : u32(summary.chainFlags));
        secure = more;
    }
    if (ownAllocator) {
        HLX_SetAllocator(nullptr, nullptr);
    }
    if (ownManager) {
        SOC_Cleanup();
        WCM_Finish();
    }
    return "HTTP: " + url + ": " + text + secure;
}
