#pragma once
// The trade tests' shared pieces: tools/online-service's trade service on a
// port of 43820-43829 with the tests' own keys, the online stack and the
// library's memory hook in a forked child, and a frame loop.
#include "game/online/trade/trade_entry_screen.h"
#include "game/online/trade/trade_exchange_client.h"
#include "game/online/trade/web_request.h"

#include "auth/hlx_account.h"
#include "auth/hlx_internet.h"
#include "base/hlx_error.h"
#include "base/hlx_memory.h"

#include "support/fork_run.h"
#include "support/online_service.h"
#include "support/online_stack.h"
#include "support/wait_until.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace tradetest {

// The tests' own shared values; the service gets the same.
inline constexpr const char *kSalt = "test-salt-0123456789";
inline constexpr u32 kMultiplier = 0x41C6'4E6D;
inline constexpr u32 kAddend = 0x6073;
inline constexpr u32 kMask = 0x1234'5678;
inline constexpr s32 kPid = 0x0102'0304;

inline std::string BaseUrl(u16 port)
{
    return "http://127.0.0.1:" + std::to_string(port);
}

inline std::vector<std::string> ServiceArgs(u16 port, std::vector<std::string> more = {})
{
    std::vector<std::string> args { "--exchange", std::to_string(port), "--exchange-keys",
        std::string(kSalt) + "," + std::to_string(kMultiplier) + "," + std::to_string(kAddend) + ","
            + std::to_string(kMask) };
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// Live signed-request blocks; allocations past sBudget fail.
inline s32 sLive = 0;
inline s32 sBudget = 1 << 30;

inline void *Allocate(u32 category, u32 size, u32)
{
    if (category == HLX_ALLOC_SIGNED_REQUEST) {
        if (sBudget-- <= 0) {
            return nullptr;
        }
        sLive++;
    }
    return std::malloc(size);
}

inline void Release(u32 category, void *block, u32)
{
    if (category == HLX_ALLOC_SIGNED_REQUEST) {
        sLive--;
    }
    std::free(block);
}

inline int StartStack()
{
    CHECK(test::StartOnlineStack());
    HLX_SetAllocator(Allocate, Release);
    WebRequestKeys keys {};
    std::strcpy(keys.salt, kSalt);
    keys.multiplier = kMultiplier;
    keys.addend = kAddend;
    keys.checkMask = kMask;
    CHECK(WebRequest_SetKeys(&keys) == 1);
    return 0;
}

// Processes the web request a frame at a time until it ends.
inline s32 RunRequest()
{
    s32 state = 0;
    test::WaitUntil(
        [&] {
            state = WebRequest_Process();
            return state == WEB_REQUEST_DONE || state == WEB_REQUEST_ERROR;
        },
        15000);
    return state;
}

// Polls the client until it is idle; its result.
inline s32 RunClient()
{
    test::WaitUntil(
        [&] {
            TradeExchangeClient_Poll();
            return TradeExchangeClient_IsIdle() == 1;
        },
        15000);
    return TradeExchangeClient_GetResult();
}

// The entry as on a host network already online (no access point to
// join) with the sign-in taken as done; the launcher asks to start
// connected, so no question is asked.
inline u32 SignInStarted()
{
    return 1;
}

inline u32 SignedIn()
{
    return HLX_ACCOUNT_SUCCEEDED;
}

inline void HaltNot(s32) {}

inline const TradeEntryLibrary kSignedInLibrary = { HLX_InitInternetConnect, HLX_SelectAuthServer,
    HLX_ConnectInternetAsync, HLX_IsInternetConnectDone, HLX_GetInternetConnectStatus, HLX_CleanupInternetConnect,
    SignInStarted, SignedIn, HLX_GetLastError, HLX_ClearError, HaltNot };

inline void EnterSignedIn(TradeExchangeArgs *args)
{
    HLXi_SetInternetConnectStatus(HLX_INTERNET_CONNECTED);
    TradeEntryScreen_SetLibraryForTests(&kSignedInLibrary);
    args->launchValue = 1;
}

inline void ExpectClean(const test::ChildResult &r)
{
    EXPECT_TRUE(r.exited) << "signal " << r.signal << "\n" << r.output;
    EXPECT_EQ(r.exitCode, 0) << r.output;
}

} // namespace tradetest
