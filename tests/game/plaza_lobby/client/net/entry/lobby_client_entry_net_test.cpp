// The game's lobby client entering the plaza's main channel over
// tools/online-service's chat and lobby web services, as a visit from the
// program meets them: no bots unless a case adds them, the room's mode set
// by its first player, the lobby web's timetable giving variant and layout.
// The library's timers (the own records, the room's mode and time) count
// the console clock's seconds, so a clock that stands still never lets the
// entry finish: the case with the stopped clock pins that, which is why a
// play-through on a pinned clock moves it while it meets the services.
// Each case runs in a forked child (one IP stack and library a process).
#include "game/plaza_lobby/client/lobby_client.h"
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

#define CHECK(cond)                                                              \
    do {                                                                         \
        if (!(cond)) {                                                           \
            std::printf("failed at line %d: %s\n", __LINE__, #cond);             \
            std::fflush(stdout);                                                 \
            return 1;                                                            \
        }                                                                        \
    } while (0)

namespace {

constexpr u16 kChat = 30101;
constexpr u16 kWeb = 30102;
constexpr u16 kDns = 30103;
constexpr u32 kHeap = 104;
constexpr u32 kProfileSize = 152;
constexpr s32 kOwnId = 700;
constexpr s32 kBotId = 701;
constexpr u8 kVariant = 2;
constexpr u8 kLayout = 1;
constexpr s64 kBaseTime = 1'900'000'000;
constexpr s64 kEpoch2000 = 946'684'800;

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
    return gNameMs += 7;
}
u64 gClientMs = 1'000'000;
u64 ClientClock()
{
    return gClientMs;
}
test::HostClock *gClock = nullptr;
s64 gNow = kBaseTime;
int gFrame = 0;
bool gClockMoves = true;

std::string Encode(const void *bytes, u32 size)
{
    std::string text((size + 2) / 3 * 4 + 1, '\0');
    const s32 n = HLX_Base64Encode(bytes, size, text.data(), static_cast<u32>(text.size()));
    text.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return text;
}

// A member already in the room with his records out.
std::string BotLines(const std::string &channel, s32 id)
{
    const std::string nick = "N_" + std::to_string(id) + "_1";
    ZVQ_LobbyUserSystemRecord system;
    system.channelKind = 5;
    system.entryTime = kBaseTime - kEpoch2000 - 100;
    system.entered = 1;
    u8 bytes[24];
    ZVQ_LobbyUserSystemRecord_ToBytes(system, bytes);
    const std::vector<u8> profile(kProfileSize, 0x21);
    return "start join " + channel + " " + nick + "\n" + "start key " + channel + " " + nick + " b_lib_u_system "
        + Encode(bytes, 24) + "\n" + "start key " + channel + " " + nick + " b_lib_u_user "
        + Encode(profile.data(), kProfileSize) + "\n";
}

// The lobby web's timetable reply: result word, then the 16-byte header
// (the lock long after the case) with variant and layout in bytes 12, 13.
std::string ScheduleReply()
{
    std::string image(4 + 16, '\0');
    image[4] = 0x08;
    image[5] = 0x07;
    image[4 + 12] = static_cast<char>(kVariant);
    image[4 + 13] = static_cast<char>(kLayout);
    return image;
}

std::vector<s32> gEntered;
std::vector<u32> gOwnFlags;

void OnEntered(s32 id, const u8 *, void *, u32 own)
{
    gEntered.push_back(id);
    gOwnFlags.push_back(own);
}
void OnLeft(s32, void *) {}
void OnProfile(s32, const u8 *, void *) {}
void OnEvent(u32, void *) {}
void OnApproved(const u8 *, u32, void *) {}
const LobbySystemCallbacks kSystem { OnEntered, OnLeft, OnProfile, OnEvent, OnApproved };

int StartStack()
{
    static test::HostClock clock;
    gClock = &clock;
    gClock->Set(gNow);
    std::strcpy(SIM_GetOptions()->onlineLocalAddress, "127.0.0.1");
    SIM_GetOptions()->onlineDnsPort = kDns;
    CHECK(WCM_Init(gManagerWork, sizeof gManagerWork) == WCM_RESULT_DONE);
    SocStartConfig config {};
    config.allocate = SocAllocate;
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

// One frame at the console's pace: the client's step, then the clocks.
void Frame()
{
    LobbyClient_Update();
    gClientMs += 17;
    if (++gFrame % 60 == 0 && gClockMoves) {
        gClock->Set(++gNow);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

bool FramesUntil(const std::function<bool()> &done, int limitMs)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end) {
            return false;
        }
        Frame();
    }
    return true;
}

struct EntryCase {
    const char *name;
    bool clockMoves;
    bool bot;
    bool enters;
};

class LobbyClientEntry : public testing::TestWithParam<EntryCase> {};

TEST_P(LobbyClientEntry, TheMainChannelIsEnteredOnlyWhileTheClockMoves)
{
    const EntryCase c = GetParam();
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    const std::string schedule = dir.file("schedule.bin");
    test::WriteFile(schedule, ScheduleReply());
    const std::string channel = std::string("#GSP!") + LOBBY_GAME_NAME + "!R!M!plaza3";
    const std::string scenario = dir.file("scenario.txt");
    test::WriteFile(scenario, c.bot ? BotLines(channel, kBotId) : std::string());
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--chat-scenario",
        scenario, "--lobby-web", std::to_string(kWeb), "--lobby-web-reply", "getSchedule=" + schedule });
    ASSERT_TRUE(service.Ready());
    const test::ChildResult r = test::ForkRun(
        [c]() -> int {
            gClockMoves = c.clockMoves;
            CHECK(StartStack() == 0);
            test::ResetGameHeaps();
            CHECK(Heap_Create(HEAP_ID_APPLICATION, kHeap, 0x20000) != 0);
            CHECK(LobbyClient_Create(kHeap, nullptr, kProfileSize, &kSystem, nullptr) != nullptr);
            LobbyClient_SetUserIdForTests(kOwnId);
            std::vector<u8> own(kProfileSize, 0x55);
            CHECK(LobbyClient_Start(own.data()) == 1);
            // Eight seconds of the console's clock cover every timer of the
            // entry twice over.
            const bool left = FramesUntil([] { return LobbyClient_GetState() != LOBBY_CLIENT_CONNECTING; },
                c.enters ? 20000 : 8 * 1000);
            if (!c.enters) {
                CHECK(!left);
                CHECK(LobbyClient_GetState() == LOBBY_CLIENT_CONNECTING);
                // Entering: the channel is joined, the own entry reported.
                CHECK(ZVQ_LobbyGetContext() != nullptr
                    && ZVQ_LobbyGetContext()->state == ZVQ_LOBBY_STATE_ENTERING);
                CHECK(gEntered == std::vector<s32> { kOwnId });
            } else {
                CHECK(left);
                CHECK(LobbyClient_GetState() == LOBBY_CLIENT_CONNECTED);
                CHECK(LobbyClient_GetError() == 0);
                // The player in slot 0, a member after him; the timetable's
                // variant and layout as the plaza reads them.
                CHECK(LobbyClient_GetRoomUser(0) == kOwnId);
                CHECK(!gOwnFlags.empty() && gOwnFlags.front() == 1);
                LobbyUserList users {};
                LobbyClient_GetRoomUsers(&users);
                CHECK(users.count == (c.bot ? 2 : 1));
                CHECK(!c.bot || LobbyClient_FindUserInRoom(kBotId) == 1);
                CHECK(LobbyClient_GetScheduleValue(2) == kVariant);
                CHECK(LobbyClient_GetScheduleValue(3) == kLayout);
                s64 now = 0;
                LobbyClient_GetServerTime(&now);
                CHECK(now >= kBaseTime - kEpoch2000);
            }
            LobbyClient_Shutdown();
            gClockMoves = true;
            CHECK(FramesUntil([] { return LobbyClient_GetState() == LOBBY_CLIENT_NONE; }, 30000));
            LobbyClient_Delete();
            return 0;
        },
        90);
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
}

INSTANTIATE_TEST_SUITE_P(Rooms, LobbyClientEntry,
    testing::Values(EntryCase { "FirstPlayerOfANewRoom", true, false, true },
        EntryCase { "SecondPlayerOfARoom", true, true, true },
        EntryCase { "FirstPlayerWithTheClockStopped", false, false, false }),
    [](const testing::TestParamInfo<EntryCase> &info) { return std::string(info.param.name); });

} // namespace
