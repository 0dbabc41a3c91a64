#pragma once
// What the content download's tests share: each case runs in a forked
// child (the front, the client, the HTTP layer and the socket layer are one
// per process) over a counting allocator, with a service locator that
// answers as the case scripts it. Outcomes are waited for, never slept on.
#include "download/hlx_download.h"
#include "download/hlx_download_client.h"
#include "download/hlx_download_settings.h"

#include "base/hlx_error.h"
#include "base/hlx_memory.h"
#include "base/hlx_service_locator.h"

#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/dns_test_port.h"
#include "support/fork_run.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace dltest {

constexpr u16 kBackend = 43661;
constexpr u16 kSecure = 43662;

inline std::atomic<s64> gBlocks { 0 };

inline void *Allocate(u32, u32 size, u32)
{
    gBlocks++;
    return std::malloc(size);
}

inline void Release(u32, void *block, u32)
{
    gBlocks--;
    std::free(block);
}

// The locator's script: polls that answer "running" before the final state.
struct LocatorScript {
    std::atomic<s32> runningPolls { 0 };
    std::atomic<s32> finalState { HLX_SVL_STATE_RECEIVED };
    std::atomic<s32> polls { 0 };
    char service[5] = {};
    HlxSvlResult answer {};
};

inline LocatorScript gLocator;

inline s32 Answer(const char *service, HlxSvlResult *result, s32 *error)
{
    gLocator.polls++;
    std::memcpy(gLocator.service, service, 4);
    if (gLocator.runningPolls.load() != 0) {
        if (gLocator.runningPolls.load() > 0) {
            gLocator.runningPolls--;
        }
        return HLX_SVL_STATE_RUNNING;
    }
    *error = 0;
    if (gLocator.finalState.load() == HLX_SVL_STATE_RECEIVED) {
        std::memcpy(result, &gLocator.answer, sizeof *result);
    }
    return gLocator.finalState.load();
}

inline void Locate(const std::string &host, const std::string &token)
{
    std::memset(&gLocator.answer, 0, sizeof gLocator.answer);
    gLocator.answer.status = 1;
    std::memcpy(gLocator.answer.host, host.data(), std::min<size_t>(host.size(), HLX_SVL_HOST_SIZE));
    std::memcpy(gLocator.answer.token, token.data(), std::min<size_t>(token.size(), HLX_SVL_TOKEN_SIZE));
    HLXi_SetServiceLocatorAnswerer(Answer);
}

// The user callback's outcomes, one per reason.
struct Outcome {
    std::atomic<s32> calls { 0 };
    std::atomic<s32> error { -100 };
    std::atomic<s32> serverCode { -100 };
};

inline Outcome gOutcomes[4];
inline std::atomic<bool> gEnded { false };

inline void OnOutcome(s32 reason, s32 error, s32 serverCode)
{
    if (reason < 0 || reason > 3) {
        return;
    }
    gOutcomes[reason].error.store(error);
    gOutcomes[reason].serverCode.store(serverCode);
    gOutcomes[reason].calls++;
}

inline void OnEnd()
{
    gEnded.store(true);
}

// Waits for the next outcome of a reason; false on a time-out.
inline bool Await(s32 reason, s32 *calls, s32 ms = 20000)
{
    s32 want = ++*calls;
    return test::WaitUntil([reason, want] { return gOutcomes[reason].calls.load() >= want; }, ms);
}

inline void Prepare()
{
    HLXi_ResetErrorForTests();
    HLX_SetAllocator(Allocate, Release);
}

alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

// The socket layer as the game starts it, with the tests' name servers.
inline int StartSockets()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = [](u32 size) { return std::malloc(size); };
    config.release = [](void *block) { std::free(block); };
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    return 0;
}

// Starts the front and waits for its start-up outcome.
inline int StartDownload(s32 *startCalls, s32 expectError = HLX_DOWNLOAD_OK)
{
    CHECK(HLX_DownloadStart(OnOutcome, HLX_DownloadGameCode, HLX_DownloadPassword) == 1);
    CHECK(Await(HLX_DOWNLOAD_REASON_START, startCalls));
    CHECK(gOutcomes[HLX_DOWNLOAD_REASON_START].error.load() == expectError);
    return 0;
}

// Ends the front and checks that every block went back.
inline int EndDownload()
{
    gEnded.store(false);
    CHECK(HLX_DownloadEnd(OnEnd) == 1);
    CHECK(test::WaitUntil([] { return gEnded.load(); }, 20000));
    CHECK(gBlocks.load() == 0);
    return 0;
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace dltest
