/*
 * The parent writes a scenario, starts the service and forks; the child runs the stack, the
 * library and the checks, and hands back an exit code and printed text. In the child StartStack
 * has to come before Start, since every step moves a clock that StartStack sets up. Step drives
 * the library and both test clocks, and the library answers through kCallbacks, which turn events
 * into lines of gHeard. The query helpers then find those lines by text, count or position.
 */
#pragma once
// What the lobby library's tests share: each case runs in a forked child
// (the IP stack and the library's context are one per process) that starts
// the socket layer as the game does and talks to tools/online-service's
// chat and lobby web services, whose host names its name servers resolve
// to 127.0.0.1. The host clock is pinned and moved one second every few
// frames, so the library's timers (whole seconds) run quickly.
#include "../lobby_fixture.h"

#include "base/hlx_error.h"
#include "base/hlx_text.h"
#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "lobby/lobby_web_storage.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/fork_run.h"
#include "support/host_clock.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Returns 1 from the enclosing function, so it fits only functions and lambdas whose result can be
// an int. A gtest assertion would record its failure in the child's memory, which the parent does
// not see; the printed line reaches it through the child's output.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace lobbylib {

constexpr u16 kChat = 26451;
constexpr u16 kWeb = 26452;
constexpr const char *kGame = "plaza";
constexpr const char *kSecret = "s3cr3t";
// Repeats the text of kGame, so the two have to change together. "M!" and a room name follow it,
// as in "#GSP!plaza!R!M!room1".
constexpr const char *kPrefix = "#GSP!plaza!R!";
constexpr s64 kBaseTime = 1'900'000'000;
constexpr u32 kProfileSize = 152;

inline void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
inline void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) inline u8 gManagerWork[WCM_WORK_SIZE];

inline u64 gMilliseconds = 5;
// Each reading moves the time on by 7, so the readings are 5, 12, 19 and no two are equal.
inline u64 NameClock()
{
    u64 now = gMilliseconds;
    gMilliseconds += 7;
    return now;
}

inline u64 gClientMs = 1'000'000;
inline u64 ClientClock()
{
    return gClientMs;
}

// The pinned host clock of the child, in seconds since 1970.
inline test::HostClock *gClock = nullptr;
inline s64 gNow = kBaseTime;
// Tests set this to choose how fast library time runs: at 1 a minute passes in 60 frames, at 25 in
// 1,500.
inline int gFramesPerSecond = 5;
inline int gFrame = 0;

inline u64 gClientStep = 17; // the chat client's milliseconds a frame

// Moves the two clocks at different rates: with the defaults, five frames add 85 ms to the chat
// client's clock but a whole second to the host clock. gClock is null until StartStack has run.
inline void Tick()
{
    gClientMs += gClientStep;
    if (++gFrame % gFramesPerSecond == 0) {
        gNow++;
        gClock->Set(gNow);
    }
}

inline int StartStack()
{
    // Static, because gClock still points to it after this function returns.
    static test::HostClock clock;
    gClock = &clock;
    gNow = kBaseTime;
    gClock->Set(gNow);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = test::DnsTestPort();
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    lobbytest::InstallHeap();
    // With kGame in front this is plaza.chat.test, one of the names StartService registers with
    // --dns; lobby.test below is the other. A name has to change in both places.
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    LobbyWebStorage_SetBaseAddress(0, ("http://lobby.test:" + std::to_string(kWeb) + "/").c_str());
    LobbyWebStorage_SetBaseAddress(1, ("http://lobby.test:" + std::to_string(kWeb) + "/games/").c_str());
    return 0;
}

inline std::string Encode(const void *bytes, u32 size)
{
    // Each started group of 3 bytes becomes 4 characters, with one to spare: 24 bytes need 8 * 4 +
    // 1 = 33. The resize cuts to the reported length, and a result of 0 or less gives an empty
    // string.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// The bytes count up from the seed and wrap at 256, so the first byte tells whose profile came
// back.
inline std::vector<u8> Profile(u8 seed)
{
    std::vector<u8> p(kProfileSize);
    for (u32 i = 0; i < kProfileSize; i++) {
        p[i] = static_cast<u8>(seed + i);
    }
    return p;
}

// Scenario lines for a bot of the room that has published its records
// (entered when asked).
inline std::string BotLines(const std::string &room, s32 id, bool entered = true, bool records = true)
{
    // With records false the bot joins but publishes no keys, which leaves a member the library
    // cannot enter.
    const std::string channel = std::string(kPrefix) + "M!" + room;
    const std::string nick = "N_" + std::to_string(id) + "_1";
    std::string lines = "start join " + channel + " " + nick + "\n";
    if (records) {
        ZVQ_LobbyUserSystemRecord system;
        system.channelKind = 5;
        // Comes to 953,315,100, which is 100 seconds before the child's clock starts, on a scale
        // that begins 946,684,800 seconds after 1970.
        system.entryTime = kBaseTime - 946'684'800 - 100;
        system.entered = entered ? 1 : 0;
        u8 bytes[24];
        ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
        const std::vector<u8> profile = Profile(static_cast<u8>(id));
        lines += "start key " + channel + " " + nick + " b_lib_u_system " + Encode(bytes, 24) + "\n";
        lines += "start key " + channel + " " + nick + " b_lib_u_user " + Encode(profile.data(), kProfileSize) + "\n";
    }
    return lines;
}

// The chat service with a scenario, the lobby web service, extra options.
inline std::unique_ptr<test::OnlineService> StartService(const test::TempDir &dir, const std::string &scenario,
    std::vector<std::string> extra = {})
{
    // The service gets only the path, so the text has to be on disk before it starts.
    const std::string path = dir.file("scenario.txt");
    test::WriteFile(path, scenario);
    std::vector<std::string> args { "--chat", std::to_string(kChat), "--chat-game", std::string(kGame) + "=" + kSecret,
        "--dns", "plaza.chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario", path,
        "--lobby-web", std::to_string(kWeb) };
    args.insert(args.end(), extra.begin(), extra.end());
    return std::make_unique<test::OnlineService>(args);
}

// Passes only on an ordinary exit with code 0. What the body does to globals stays in the child's
// copy, so a changed gFramesPerSecond or a filled gHeard does not carry over to the next case.
inline void ExpectChild(const std::function<int()> &body, int timeout = 60)
{
    test::ChildResult r = test::ForkRun(body, timeout);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

// What the game heard, one line an event.
struct Heard {
    std::vector<std::string> log;
    // Results of Step with repeats in a row left out: an entry means a state was reached, not how
    // long it lasted.
    std::vector<int> states;
    // What the schedule callback returns. Start sets it back to 1, so another answer has to be set
    // after Start.
    int scheduleAnswer = 1;
};
inline Heard gHeard;

inline void Log(const std::string &line)
{
    gHeard.log.push_back(line);
}

inline bool Logged(const std::string &line)
{
    for (const std::string &l : gHeard.log) {
        if (l == line) {
            return true;
        }
    }
    return false;
}

// A prefix can take in more than one event: "recruit" also counts "recruitEnded", and
// "questionnaire" also counts "questionnaireSent".
inline int Count(const std::string &prefix)
{
    int n = 0;
    for (const std::string &l : gHeard.log) {
        n += l.rfind(prefix, 0) == 0 ? 1 : 0;
    }
    return n;
}

inline int IndexOf(const std::string &line)
{
    for (size_t i = 0; i < gHeard.log.size(); i++) {
        if (gHeard.log[i] == line) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The entries go by position, so their order has to follow the fields of ZVQ_LobbyCallbacks. No
// lambda captures anything; what they hear goes through the global gHeard, in the exact wording
// the tests compare with.
inline const ZVQ_LobbyCallbacks kCallbacks {
    [](int success, int kind) { Log("channelEntered " + std::to_string(success) + " " + std::to_string(kind)); },
    [](int id, const ZVQ_LobbySystemInfo *info, const u8 *, u32 size) {
        Log("userEntered " + std::to_string(id) + " " + std::to_string(info->channelKind) + " " + std::to_string(size));
    },
    [](int id) { Log("userLeft " + std::to_string(id)); },
    [](int id, int kind, int type, const char *text) {
        Log("text " + std::to_string(id) + " " + std::to_string(kind) + " " + std::to_string(type) + " " + text);
    },
    [](int id, int kind, int type, const u8 *, u32 size) {
        Log("binary " + std::to_string(id) + " " + std::to_string(kind) + " " + std::to_string(type) + " " +
            std::to_string(size));
    },
    [](int success, int broadcast, int kind, int id, const char *key, const u8 *bytes, u32 size, void *) {
        Log("data " + std::to_string(success) + " " + std::to_string(broadcast) + " " + std::to_string(kind) + " " +
            std::to_string(id) + " " + key + " " + std::string(reinterpret_cast<const char *>(bytes), size));
    },
    [](int id, const ZVQ_LobbySystemInfo *info) {
        Log("systemInfo " + std::to_string(id) + " " + std::to_string(info->channelKind));
    },
    [](int id, const u8 *, u32 size) { Log("profile " + std::to_string(id) + " " + std::to_string(size)); },
    [](int id, const u8 *record) {
        Log("recruit " + std::to_string(id) + " " + std::string(reinterpret_cast<const char *>(record + 48)));
    },
    [](int id, const u8 *) { Log("recruitEnded " + std::to_string(id)); },
    [](int event) { Log("event " + std::to_string(event)); },
    [](int status, const u8 *, u32 size) { Log("profileChecked " + std::to_string(status) + " " + std::to_string(size)); },
    [](int status, const u8 *) {
        Log("scheduleReceived " + std::to_string(status));
        return gHeard.scheduleAnswer;
    },
    [](int status, const u8 *, u32 count) { Log("vip " + std::to_string(status) + " " + std::to_string(count)); },
    [](int status, const u8 *) { Log("questionnaire " + std::to_string(status)); },
    [](int result) { Log("questionnaireSent " + std::to_string(result)); },
    [](int number) { Log("flood " + std::to_string(number)); },
};

// One frame: the library's step (its state kept when it changed), then the
// clock.
inline int Step()
{
    const int state = ZVQ_LobbyProcess();
    if (gHeard.states.empty() || gHeard.states.back() != state) {
        gHeard.states.push_back(state);
    }
    Tick();
    return state;
}

// The limit is real time, not the pinned clock. The condition is asked first, so one already met
// costs no step. At 5 frames a second, 30 library seconds are 150 frames, which the 2 ms pauses
// stretch to at least 0.3 s.
inline bool StepUntil(const std::function<bool()> &done, int limitMs = 15000)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

// For showing that something does not happen, where there is no condition to wait for.
inline void StepFor(int ms)
{
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (std::chrono::steady_clock::now() < end) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

inline s32 Start(s32 userId, const std::vector<u8> &profile)
{
    // Cleared before the call, so that nothing heard during it is lost. A refused start clears it
    // as well.
    gHeard = {};
    return ZVQ_LobbyStartWithUserId(kGame, kSecret, 0, &kCallbacks, userId, profile.data(),
        static_cast<u32>(profile.size()));
}

// Reads the state without stepping. It is 0 without a context, even while ZVQ_LobbyProcess still
// answers 9 for a request that has outlived the context.
inline s32 State()
{
    const ZVQ_LobbyContext *c = ZVQ_LobbyGetContext();
    return c != nullptr ? c->state : 0;
}

// Shuts down and steps until the context is gone and no request polls.
inline bool ShutDown()
{
    ZVQ_LobbyShutdown();
    // While the context exists the && stops before ZVQ_LobbyProcess and Step does the work; after
    // that the condition itself steps the library too.
    return StepUntil([] { return ZVQ_LobbyGetContext() == nullptr && ZVQ_LobbyProcess() == 0; }, 60000);
}

} // namespace lobbylib
