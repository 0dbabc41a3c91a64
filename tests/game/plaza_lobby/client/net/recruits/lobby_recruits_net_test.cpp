// The minigame recruits over the lobby service: bot members of the chat
// service publish and end recruit records (one naming a minigame that does
// not exist, one with an impossible joined count), the player opens its
// own recruit through the real lobby library, which the room hears, and a
// member's earlier recruit for the same minigame overtakes it. The client
// runs in a forked child against tools/online-service.
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/system/memory/heap.h"
#include "subprojects/libzulhlx/libraries/lobby/lobby_fixture.h"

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
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/online_service.h"
#include "support/temp_dir.h"

#include <arpa/inet.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <thread>
#include <vector>

// Needs a function that returns int. In the child the returned 1 ends up as the exit code, which
// the parent checks along with the printed text.
#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

// Used both in the service's arguments and in StartStack, so the two sides stay in step only
// through these constants.
constexpr u16 kChat = 28951;
constexpr u16 kWeb = 28952;
constexpr u16 kDns = 28953;
constexpr u32 kHeap = 104;
constexpr u32 kProfileSize = 152;
constexpr s32 kOwnId = 500;
constexpr s64 kBaseTime = 1'900'000'000;
constexpr s64 kEpoch2000 = 946'684'800;
// The base time in seconds since 2000, 953'315'200. Entry times and recruit start times in the
// scenario are set against it.
constexpr s64 kServerNow = kBaseTime - kEpoch2000;
const std::string kChannel = std::string("#GSP!") + LOBBY_GAME_NAME + "!R!M!plaza7";

void *SocAllocate(u32 size)
{
    return std::malloc(size);
}
void SocRelease(void *block)
{
    std::free(block);
}
alignas(32) u8 gManagerWork[WCM_WORK_SIZE];

u64 gNameMs = 5;
u64 NameClock()
{
    // Each reading is 7 higher than the last, so no two successive ones are equal.
    return gNameMs += 7;
}
u64 gClientMs = 1'000'000;
u64 ClientClock()
{
    return gClientMs;
}
// Points to the clock inside StartStack; Frame uses it without a test for null.
test::HostClock *gClock = nullptr;
s64 gNow = kBaseTime;
int gFrame = 0;

std::string Encode(const void *bytes, u32 size)
{
    // Room for the padded text and its terminator; an encoder result of zero or less gives an
    // empty string.
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

std::string Nick(s32 id)
{
    return "N_" + std::to_string(id) + "_1";
}

std::string Member(s32 id)
{
    ZVQ_LobbyUserSystemRecord system;
    system.channelKind = 5;
    // Puts all three in the room before the player: 601 entered 399 seconds before the base time,
    // 602 398 and 603 397.
    system.entryTime = kServerNow - 1000 + id;
    system.entered = 1;
    u8 bytes[24];
    ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
    std::vector<u8> profile(kProfileSize, static_cast<u8>(id));
    return "start join " + kChannel + " " + Nick(id) + "\nstart key " + kChannel + " " + Nick(id)
        + " b_lib_u_system " + Encode(bytes, 24) + "\nstart key " + kChannel + " " + Nick(id) + " b_lib_u_user "
        + Encode(profile.data(), kProfileSize) + "\n";
}

// The library's own message (application 0) of type 1 (a recruit record)
// or 2 (its end) on the main channel.
std::string Recruit(const std::string &trigger, s32 id, u32 type, u32 minigame, s64 start, u32 joined)
{
    // The same record is sent for an opening and for an end; only the type in the message line
    // tells them apart.
    u8 record[LOBBY_RECRUIT_RECORD_SIZE] {};
    LobbyRecruitRecord r {};
    r.minigame = minigame;
    r.peerLimit = 4;
    r.joined = joined;
    r.startTime = start;
    std::snprintf(r.matchKey, sizeof r.matchKey, "M%d_1", id);
    LobbyRecruitRecord_Write(&r, record);
    // Set again after the record is written, so that byte 8 carries the raw count. This is how the
    // impossible 255 gets into the message.
    record[8] = static_cast<u8>(joined);
    // The type stands in the line as text, the record as Base64 at its end.
    return trigger + " utm " + kChannel + " " + Nick(id) + " 0 6 B S " + std::to_string(type) + " _  "
        + Encode(record, sizeof record) + "\n";
}

// Messages played at the start reach no one: the members answer the
// player's first word on the channel (its own recruit record) and a word
// to member 601.
std::string Scenario()
{
    std::string lines = Member(601) + Member(602) + Member(603);
    const std::string first = "utm " + kChannel;
    // Minigame 0 with 2 of 4 places taken, opened ten seconds before the base time.
    lines += Recruit(first, 601, 1, 0, kServerNow - 10, 2);
    // The minigame that doesn't exist comes ahead of the same member's good record for minigame 2.
    // A client that has taken the second has therefore already dealt with the first.
    lines += Recruit(first, 602, 1, 7, kServerNow, 1);
    lines += Recruit(first, 602, 1, 2, kServerNow, 255);
    // Starts 20 seconds before the base time and so before the player's recruit for the same
    // minigame, which is opened at the base time or later. The earlier start is what lets it win.
    lines += Recruit(first, 603, 1, 1, kServerNow - 20, 1);
    // Waits for a message to 601 himself, so his recruit stays open until the test has looked at
    // it.
    lines += Recruit("utm " + Nick(601), 601, 2, 0, kServerNow - 10, 2);
    return lines;
}

void Nothing(s32, const u8 *, void *, u32) {}
void NothingLeft(s32, void *) {}
void NothingProfile(s32, const u8 *, void *) {}
void NothingEvent(u32, void *) {}
void NothingApproved(const u8 *, u32, void *) {}
// The callbacks do nothing, as this test reads its results from the client's recruit functions.
const LobbySystemCallbacks kSystem { Nothing, NothingLeft, NothingProfile, NothingEvent, NothingApproved };
void NoMessage(s32, const void *, u32, void *) {}
const LobbyMessageKind kKinds[] = { { NoMessage, 4 } };

int StartStack()
{
    // Has to outlive this function, since Frame goes on setting the clock through gClock.
    static test::HostClock clock;
    gClock = &clock;
    gClock->Set(gNow);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
    // Loopback addresses in network byte order, as the resolver fields need them.
    config.release = SocRelease;
    config.resolver1 = htonl(0x7F000002);
    config.resolver2 = htonl(0x7F000003);
    CHECK(SOC_Startup(&config) == 0);
    lobbytest::InstallHeap();
    ZVQ_LobbyChatSetDomain("chat.test");
    ChatClient_SetServerPort(kChat);
    ZVQi_LobbySetMillisecondsForTests(NameClock);
    ChatClient_SetClockForTests(ClientClock);
    const std::string web = "http://lobby.test:" + std::to_string(kWeb) + "/";
    LobbyWebStorage_SetBaseAddress(0, web.c_str());
    LobbyWebStorage_SetBaseAddress(1, (web + "games/").c_str());
    return 0;
}

void Frame()
{
    LobbyClient_Update();
    gClientMs += 17;
    // One console second every 25 frames, which makes the recruits age while the test waits.
    if (++gFrame % 25 == 0) {
        gClock->Set(++gNow);
    }
}

bool FramesUntil(const std::function<bool()> &done, int limitMs = 20000)
{
    // Measured in real time, so the limit holds whatever the test clocks do.
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Frame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return true;
}

TEST(LobbyRecruitsNet, PeersRecordsArriveCheckedTheOwnGoesOutAndAnEarlierOneOvertakesIt)
{
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    const std::string scenario = dir.file("scenario.txt");
    // Written before the service starts, which gets the file's path as an argument.
    test::WriteFile(scenario, Scenario());
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario",
        scenario, "--lobby-web", std::to_string(kWeb) });
    ASSERT_TRUE(service.Ready());
    const test::ChildResult r = test::ForkRun(
        []() -> int {
            CHECK(StartStack() == 0);
            test::ResetGameHeaps();
            CHECK(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000) != 0);
            CHECK(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr) != nullptr);
            LobbyClient_SetRoomMessageKinds(kKinds, 1, nullptr);
            LobbyClient_SetUserIdForTests(kOwnId);
            std::vector<u8> own(kProfileSize, 0x55);
            CHECK(LobbyClient_Start(own.data()) == 1);
            CHECK(FramesUntil([] { return LobbyClient_IsConnected() != 0; }));
            // The own recruit for minigame 1 goes out; the members answer.
            CHECK(LobbyClient_StartRecruit(1, 4) == 1);
            // Matching begins with the call itself: no frame has run yet, and the player is
            // already the recruit's owner.
            CHECK(LobbyClient_IsMatching() == 1);
            CHECK(LobbyClient_GetRecruitOwner() == kOwnId);
            // Waits for both records, since the checks below read minigames 0 and 2 and the
            // replies may arrive in different frames.
            CHECK(FramesUntil([] { return LobbyClient_HasRecruit(0) != 0 && LobbyClient_HasRecruit(2) != 0; }));
            // Member 601's recruit, 10 seconds old by the server clock.
            CHECK(LobbyClient_GetRecruitJoined(0) == 2);
            // The limit of 4 less the 2 who joined.
            CHECK(LobbyClient_GetRecruitFree(0) == 2);
            // Only an upper bound, because the clock moves on during the wait. Compared with the
            // bound of 1'200 for the recruit that is ten seconds older, the time left falls by 30
            // a second.
            CHECK(LobbyClient_GetRecruitTimeLeft(0) <= 1'500);
            CHECK(LobbyClient_GetRecruitState(0) == LOBBY_RECRUIT_STATE_OPEN);
            // 255 joined reads as full; minigame 7 was dropped.
            CHECK(LobbyClient_GetRecruitJoined(2) == 4);
            // The count of 255 is cut to the limit of 4, which leaves no place free.
            CHECK(LobbyClient_GetRecruitState(2) == LOBBY_RECRUIT_STATE_FULL);
            // Member 603 opened minigame 1 earlier: the own recruit ended.
            CHECK(FramesUntil([] { return LobbyClient_IsMatchEnded() != 0; }));
            CHECK(LobbyClient_IsMatching() == 0);
            // The recruit for minigame 1 still exists but now belongs to the member who was
            // earlier.
            CHECK(LobbyClient_GetRecruitOwner() == 603);
            CHECK(LobbyClient_GetRecruitTimeLeft(1) <= 1'200);
            // Clears the ended match before the player joins the recruit that overtook his own.
            LobbyClient_ResetMatch();
            CHECK(LobbyClient_JoinRecruit(1) == 1);
            CHECK(LobbyClient_GetActiveRecruit() == 1);
            // Gives up the joined recruit again, so the last step concerns only that of 601.
            LobbyClient_ResetMatch();
            // 601 ends his recruit.
            u8 ping[4] = { 1, 2, 3, 4 };
            // The content doesn't matter; a message to 601 is what makes the service play the end
            // of his recruit.
            CHECK(LobbyClient_SendToUser(0, 601, ping, 4) == 1);
            CHECK(FramesUntil([] { return LobbyClient_HasRecruit(0) == 0; }));

            LobbyClient_Shutdown();
            // The client needs more frames to close its connections, so deletion waits for the
            // idle state.
            CHECK(FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_NONE; }, 30000));
            LobbyClient_Delete();
            return 0;
        },
        90);
    // A failed check in the child shows here as a nonzero exit code, with its printed line as the
    // message.
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

} // namespace
