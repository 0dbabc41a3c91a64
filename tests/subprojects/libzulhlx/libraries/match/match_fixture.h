#pragma once
// What the online control's tests share: each case runs in a forked child
// (the IP stack and the library's state are one per process) that starts
// the socket layer as the game does, signs in through a scripted stand-in
// of the account sign-in, moves a clock of its own, and talks to
// tools/online-service's presence service.
#include "base/hlx_error.h"
#include "base/hlx_friend.h"
#include "base/hlx_identity.h"
#include "base/hlx_memory.h"
#include "base/hlx_user_record.h"
#include "match/hlx_friends_match.h"
#include "auth/hlx_internet.h"
#include "match/hlx_storage.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/online_service.h"
#include "kit/qr2.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace matchtest {

// The presence service answers one above the program's own port.
inline u16 PresencePort()
{
    const char *net = std::getenv("ZUL_NET_PORT");
    const int port = net != nullptr ? std::atoi(net) : 0;
    return static_cast<u16>(port > 0 && port < 65535 ? port + 1 : 43731);
}
inline const u16 kPresence = PresencePort();
// The master service, when a case starts one, eight above the presence
// service; its address is numeric so that no login waits for a name lookup.
inline const u16 kMasterPort = static_cast<u16>(kPresence + 8);
constexpr u32 kGameCode = 0x41424344; // "ABCD"

// The scripted sign-in: each start takes the next token; a state other than
// done fails every attempt.
struct FakeAuth {
    std::vector<std::string> tokens { "tok-a" };
    s32 state = HLX_AUTH_DONE;
    s32 code = -20109;
    u32 starts = 0;
    std::vector<std::string> gsbrcds;
};
inline FakeAuth gAuth;

inline u32 FakeStart(const HlxAuthParams *params, void *)
{
    gAuth.gsbrcds.emplace_back(params->gsbrcd);
    gAuth.starts++;
    return 0;
}
inline s32 FakeState()
{
    return gAuth.state;
}
inline void FakeResult(HlxAuthResult *r)
{
    *r = {};
    r->code = gAuth.state == HLX_AUTH_DONE ? 20001 : gAuth.code;
    const std::string &t = gAuth.tokens[std::min<size_t>(gAuth.starts, gAuth.tokens.size()) - 1];
    std::snprintf(r->token, sizeof r->token, "%s", t.c_str());
    std::snprintf(r->challenge, sizeof r->challenge, "CH000001");
}
inline void FakeCleanup()
{
}
inline const HlxLoginAuthOps kFakeAuth { FakeStart, FakeState, FakeResult, FakeCleanup };

inline std::atomic<u64> gSkewMs { 0 };
inline u64 TestClock()
{
    using namespace std::chrono;
    return static_cast<u64>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count()) + gSkewMs;
}

inline void *Allocate(u32, u32 size, u32)
{
    return std::aligned_alloc(32, (size + 31) / 32 * 32);
}
inline void Release(u32, void *block, u32)
{
    std::free(block);
}
inline void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
inline void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

inline int StartStack()
{
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    HLX_SetAllocator(Allocate, Release);
    gpSetServerAddress("127.0.0.1", kPresence);
    qr2SetMasterAddress("127.0.0.1", kMasterPort);
    HLXi_SetInternetConnectStatus(HLX_INTERNET_CONNECTED);
    HLXi_SetLoginAuthOps(&kFakeAuth);
    HLXi_SetClockForTests(TestClock);
    return 0;
}

struct Outcome {
    bool called = false;
    u32 errorClass = 99;
    s32 profile = -1;
    s32 code = 0;
};

inline void OnLogin(u32 errorClass, s32 profile, void *param)
{
    auto *o = static_cast<Outcome *>(param);
    o->called = true;
    o->errorClass = errorClass;
    o->profile = profile;
    HLX_GetLastErrorClass(&o->code);
}

inline const u16 kName[] = { 'M', 'i', 'r', 'a', 0 };

struct Session {
    HlxFriendsMatchControl control {};
    Outcome outcome;
    std::vector<u32> loginStates; // every login state seen, without repeats
};

// Steps until the login callback or the limit; records the login states.
inline Outcome LogIn(Session *s, u8 *record, int limitMs = 10000, std::function<void()> eachStep = {},
    u8 *friends = nullptr, s32 friendCount = 0)
{
    HLX_SetupFriendsMatch(&s->control, record, HLX_PRODUCT_ID, HLX_GAME_NAME, "ab12cd", 0, 0, friends, friendCount);
    s->outcome = {};
    if (HLX_BeginLogin(kName, nullptr, OnLogin, &s->outcome) != 1) {
        return s->outcome;
    }
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!s->outcome.called && std::chrono::steady_clock::now() < end) {
        HLX_StepFriendsMatch();
        u32 state = HLXi_GetLoginState();
        if (s->loginStates.empty() || s->loginStates.back() != state) {
            s->loginStates.push_back(state);
        }
        if (eachStep) {
            eachStep();
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return s->outcome;
}

// Steps the online control for a while (presence paced every 300 ms).
inline void StepFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

inline bool Contains(const std::vector<u32> &v, u32 x)
{
    return std::find(v.begin(), v.end(), x) != v.end();
}

inline std::unique_ptr<test::OnlineService> StartService(std::vector<std::string> extra)
{
    std::vector<std::string> args { "--presence", std::to_string(kPresence), "--presence-token", "tok-a=account-a",
        "--presence-token", "tok-b=account-b", "--presence-token", "tok-c=account-c" };
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<test::OnlineService>(args);
}

inline void ExpectChild(const std::function<int()> &body)
{
    test::ChildResult r = test::ForkRun(body, 60);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// A record whose pseudo login id carries this console's user id and the
// given player id, so that two processes know each other's unique nick.
inline void MakeRecord(u8 *record, u32 playerId)
{
    HLX_CreateUserRecord(record, kGameCode);
    HLXi_CreateLoginIdEntry(record + HLX_USER_RECORD_PSEUDO_LOGIN_AT, HLXi_GetConsoleUserId(), playerId);
    const u32 crc = HLXi_UserRecordCrc(record, HLX_USER_RECORD_CRC_AT);
    for (u32 i = 0; i < 4; i++) {
        record[HLX_USER_RECORD_CRC_AT + i] = static_cast<u8>(crc >> (8 * i));
    }
}

inline void LoginIdEntry(u8 *entry, u32 playerId)
{
    HLXi_CreateLoginIdEntry(entry, HLXi_GetConsoleUserId(), playerId);
}

// Steps until done() or the limit; false at the limit.
inline bool StepUntil(const std::function<bool()> &done, int limitMs)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        HLX_StepFriendsMatch();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

} // namespace matchtest
