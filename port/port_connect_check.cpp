/*
 * Takes the online library through a whole connection: access point, account sign-in, then service
 * locator, with the outcome in one line. Each stage is started and then polled once a frame by
 * PollFrames, with its own limit of about 30 s. A failed stage ends the sequence, and its error is
 * put into the line before the error state is cleared. The connection, the error and the allocator
 * are reset on the way out in every case.
 */
#include "port/port_connect_check.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "auth/hlx_netcheck.h"
#include "auth/hlx_service_locator.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "os/os_thread.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr u32 kFrameMs = 16;
constexpr u32 kFrames = 30000 / kFrameMs;

void *Allocate(u32, u32 size, u32 alignment)
{
    // Rounds the size up to a multiple of the alignment, as aligned_alloc expects: 100 bytes at
    // alignment 32 become 128.
    return std::aligned_alloc(alignment, (size + alignment - 1) / alignment * alignment);
}

void Release(u32, void *block, u32)
{
    std::free(block);
}

// Polls once a frame until the poll leaves its running values.
template <typename Poll> u32 PollFrames(Poll poll)
{
    // Zero stands for still running, so callers map their running values to 0, and a returned 0
    // means that the time ran out.
    u32 result = 0;
    for (u32 i = 0; i < kFrames; i++) {
        if ((result = poll()) != 0) {
            return result;
        }
        OS_Sleep(kFrameMs);
    }
    return 0;
}

std::string Failure(const char *stage)
{
    // Reads the library's last error, so it has to be called before HLX_ClearError.
    s32 code = 0;
    const u32 errorClass = HLX_GetLastErrorClass(&code);
    char text[96];
    std::snprintf(text, sizeof text, "%s failed, class %u, code %d", stage, errorClass, code);
    return text;
}

std::string SignInAndLocate()
{
    if (HLX_StartAccountAuth() == 0) {
        return Failure("sign-in");
    }
    const u32 account = PollFrames([] {
        const u32 r = HLX_ProcessAccountAuth();
        return r == HLX_ACCOUNT_RUNNING ? 0u : r;
    });
    if (account != HLX_ACCOUNT_SUCCEEDED) {
        // Zero is a timeout here: the sign-in is aborted, then polled for up to another 30 s until
        // it is no longer running.
        if (account == 0) {
            HLX_AbortAccountAuth();
            PollFrames([] { return HLX_ProcessAccountAuth() == HLX_ACCOUNT_RUNNING ? 0u : 1u; });
        }
        return Failure("sign-in");
    }
    std::string line = ", account " + std::to_string(HLX_GetAccountAuthCode());
    // Static, so the address given to the locator stays valid after this function returns, even
    // when the wait ended in a cancel.
    static HlxSvlResult located;
    if (HLX_StartServiceLocator("", &located) == 0) {
        return line + ", locator not started";
    }
    const u32 state = PollFrames([] {
        const s32 s = HLX_ProcessServiceLocator();
        // Values above HLX_SVL_RUNNING are final; the rest count as still running.
        return s > static_cast<s32>(HLX_SVL_RUNNING) ? static_cast<u32>(s) : 0u;
    });
    if (state == 0) {
        HLX_CancelServiceLocator();
    }
    // The host is used only when the locator is done; a timeout shows as state 0.
    return line + (state == HLX_SVL_DONE ? ", locator " + std::string(located.host)
                                         : ", locator state " + std::to_string(state));
}

} // namespace

std::string PortConnectCheck_Run()
{
    HLX_SetAllocator(Allocate, Release);
    HLX_ClearError();
    HLXi_NetcheckSetUrl(SIM_GetOptions()->onlineConnTestUrl);
    static HlxInternetConnect context;
    HLX_InitInternetConnect(&context, HLX_CONNECT_GAME_MODE, 0, HLX_CONNECT_PRIORITY);
    HLX_SelectAuthServer(HLX_AUTH_SERVER_RELEASE);
    HLX_ConnectInternetAsync();
    PollFrames([] {
        // Done is tested before the step, so a finished connection is not stepped again. A timeout
        // needs no handling of its own, since the status check below covers it.
        if (HLX_IsInternetConnectDone() != 0) {
            return 1u;
        }
        HLX_ProcessInternetConnect();
        return 0u;
    });
    std::string line;
    if (HLX_GetInternetConnectStatus() != HLX_INTERNET_CONNECTED) {
        line = "Connect: " + Failure("access point");
    } else {
        HlxApInfoRecord record {};
        HLX_GetApInfo(&record);
        line = "Connect: " + std::string(record.ssid) + " kind " + std::to_string(record.kind) + " level "
            + std::to_string(HLX_GetLinkLevel()) + ", test passed" + SignInAndLocate();
    }
    HLX_CleanupInternetConnect();
    // The panel's checks are not the game's: nothing of them stays behind.
    HLX_ClearError();
    // Removed last, so the cleanup above still runs with the allocator that was in place during
    // the connection.
    HLX_SetAllocator(nullptr, nullptr);
    return line;
}
