// Two players at footprint board A, each in a process of its own with its
// own lobby client, over tools/online-service's chat: both come into the
// plaza's room, enter board A's sub-room and start the board; each presses
// one stamp, and each board ends up with both stamps, both players on its
// plates and the other's last stamp on the other's plate. Then a mover of
// player 0's drags eleven settling stamps of both players into its chain:
// both boards flash and play the chain's board effect.
#include "game/plaza_footprint/footprint_board.h"

#include "game/data/storage/party.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/system/lobby_profile.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "subprojects/libzulhlx/libraries/lobby/lobby_fixture.h"

#include "chat/chat_client.h"
#include "lobby/chat/lobby_chat.h"
#include "lobby/lobby.h"
#include "lobby/lobby_internal.h"
#include "lobby/lobby_web_storage.h"
#include "sim/sim_boot.h"
#include "sim/sim_options.h"
#include "soc/soc.h"
#include "soc/wcm.h"
#include "support/creature_builder.h"
#include "support/footprint_board_archive.h"
#include "support/fork_run.h"
#include "support/game_heaps.h"
#include "support/host_clock.h"
#include "support/input_registers.h"
#include "support/online_service.h"
#include "support/pxi_channel.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"
#include "tp/tp.h"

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

constexpr u16 kChat = 29601;
constexpr u16 kWeb = 29602;
constexpr u16 kDns = 29603;
constexpr s32 kPlayers[2] = { 500, 501 };
constexpr s64 kBaseTime = 1'900'000'000;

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
Process *gBoard = nullptr;
bool gTouch = false;
u16 gTouchX = 0;
u16 gTouchY = 0;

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

// One frame in the main loop's order: the pen, the lobby client (which
// delivers the others' messages), the board, the tasks, the V-blank.
bool Frame()
{
    for (u32 i = 0; i < 4; i++) {
        test::SetTouch(gTouchX, gTouchY, gTouch ? 1 : 0);
        TP_PxiCallback(TP_PXI_TAG, 0, 0);
    }
    Input_Update();
    LobbyClient_Update();
    const bool running = gBoard == nullptr || Process_Run(gBoard) == 0;
    ScreenWipe_Update();
    SysTask_RunList(SysTask_GetMainList());
    VBlank_RunCallback();
    gClientMs += 17;
    if (++gFrame % 25 == 0) {
        gClock->Set(++gNow);
    }
    // Frames at about the handheld's pace, so that a message takes the
    // other board a few frames, as it would.
    std::this_thread::sleep_for(std::chrono::milliseconds(16));
    return running;
}

// Whether this board has flashed and which effect ran since the chain began.
bool gFlashed = false;
u32 gEffect = 0;

void Watch()
{
    const FootprintBoard *b = FootprintBoard_GetRunning();
    if (b != nullptr) {
        gFlashed = gFlashed || b->field.flash.level != 0;
        gEffect = b->field.runningEffect != 0 ? b->field.runningEffect : gEffect;
    }
}

bool FramesUntil(const std::function<bool()> &done, int limitMs = 20000)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= end || !Frame()) {
            return false;
        }
        Watch();
    }
    return true;
}

FootprintBoard *Board()
{
    return FootprintBoard_GetRunning();
}

// Player 0's stamps zigzag right once settled (nature 6), player 1's grow
// where they stand (nature 8).
void AddParty(SaveData *save, u32 kind, u32 personality)
{
    Party *party = SaveData_GetParty(save);
    Party_InitWithCapacity(party, PARTY_CAPACITY);
    test::PlainCreature creature;
    creature.personality = personality;
    creature.Put(test::PLAIN_A, 0, 2, kind);
    const CreatureRecord record = test::EncodeCreature(creature);
    Party_AddCreature(party, &record);
}

int Player(u32 index)
{
    const s32 own = kPlayers[index];
    const s32 other = kPlayers[1 - index];
    const u16 kind = index == 0 ? 25 : 133;
    test::TempDir dir;
    CHECK(StartStack() == 0);
    SaveData *save = test::StartSaveContainer();
    CHECK(save != nullptr);
    AddParty(save, kind, index == 0 ? 6 : 8);
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES), { { 650, test::FootprintBoardBank() } });
    SysTask_InitSystemLists();
    test::StartPxiChannel();
    test::ReleaseAllInput();
    Input_Init();
    System_InitVram();
    CHECK(Heap_Create(HEAP_ID_APPLICATION, LOBBY_SYSTEM_HEAP_ID, LOBBY_SYSTEM_HEAP_SIZE) != 0);
    LobbySystem *lobby = LobbySystem_Create(save, LOBBY_SYSTEM_HEAP_ID);
    CHECK(lobby != nullptr);
    LobbyClient_SetUserIdForTests(own);
    std::vector<u8> profile(LOBBY_PROFILE_SIZE, 0);
    std::memcpy(profile.data(), LobbySystem_GetOwnProfile(lobby), LOBBY_PROFILE_SIZE);
    // The second comes once the first has made the room, so both meet in it.
    if (index == 1) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    }
    CHECK(LobbyClient_Start(profile.data()) == 1);
    const bool met = FramesUntil([other] {
        return LobbyClient_GetState() == LOBBY_CLIENT_ERROR
            || (LobbyClient_IsConnected() != 0 && LobbyClient_FindUserInRoom(other) >= 0);
    });
    std::printf("player %d: state %u connected %u other at %d\n", own, LobbyClient_GetState(),
        LobbyClient_IsConnected(), LobbyClient_FindUserInRoom(other));
    CHECK(met && LobbyClient_IsConnected() != 0);
    std::printf("player %d: in the room with %d\n", own, other);
    // Board A is sub-room 0.
    CHECK(LobbyClient_EnterSubRoom(0) == 1);
    CHECK(FramesUntil([] { return LobbyClient_GetSubRoomEnterResult() != LOBBY_SUBROOM_WAITING; }));
    CHECK(FramesUntil([other] { return LobbyClient_FindUserInSubRoom(other) >= 0; }));
    std::printf("player %d: at board A with %d\n", own, other);

    FootprintBoardArgs args { lobby, 0 };
    gBoard = Process_Create(&FootprintBoard_ProcessTemplate, &args, HEAP_ID_APPLICATION);
    CHECK(gBoard != nullptr);
    CHECK(FramesUntil([] { return Board() != nullptr && Board()->state == FOOTPRINT_STATE_PLAY; }));
    CHECK(Board()->ownUserId == own);
    // The plates list both players from the first refresh.
    CHECK(FramesUntil([other] {
        const FootprintBoard *b = Board();
        bool seen = false;
        for (s32 user : b->slotUsers) {
            seen = seen || user == other;
        }
        return seen && b->ownMarkerSlot >= 0;
    }));
    // The other's board takes messages once it runs: a moment for it.
    const auto settle = std::chrono::steady_clock::now() + std::chrono::milliseconds(2000);
    FramesUntil([settle] { return std::chrono::steady_clock::now() >= settle; }, 4000);
    // One stamp each, at a place of each player's own.
    gTouch = true;
    gTouchX = static_cast<u16>(index == 0 ? 60 : 180);
    gTouchY = 80;
    Frame();
    gTouch = false;
    CHECK(FootprintBoard_CountStamps(&Board()->field) >= 1);
    const s32 otherSlot = LobbyClient_FindUserInSubRoom(other);
    CHECK(otherSlot >= 0 && otherSlot < 8);
    CHECK(FramesUntil([otherSlot] { return Board()->stampShown[otherSlot] != 0; }));
    const s32 ownSlot = LobbyClient_FindUserInSubRoom(own);
    CHECK(ownSlot >= 0 && ownSlot < 8);
    const FootprintBoard *b = Board();
    std::printf("player %d: stamps %u, own plate %d kind %u, other's plate %d kind %u shown %u, players %u\n", own,
        FootprintBoard_CountStamps(&b->field), ownSlot, b->lastKind[ownSlot], otherSlot, b->lastKind[otherSlot],
        b->stampShown[otherSlot], b->field.playerCount);
    std::fflush(stdout);
    // Stay a while so the other board takes this one's stamp too.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    FramesUntil([until] { return std::chrono::steady_clock::now() >= until; }, 3000);

    // A chain of ten on both boards: player 0's mover, then eleven stamps
    // just right of it on its way (five of player 0's, six of player 1's
    // once the mover has come), all still settling when it sets off.
    if (index == 1) {
        CHECK(FramesUntil([] {
            for (const FootprintStamp *stamp : Board()->field.stamps) {
                if (stamp != nullptr && stamp->record.x == 30 && stamp->record.y == 140) {
                    return true;
                }
            }
            return false;
        }));
    }
    for (u32 n = 0; n < 6; n++) {
        gTouch = true;
        gTouchX = static_cast<u16>(index == 0 && n == 0 ? 30 : 44);
        gTouchY = 140;
        Frame();
        gTouch = false;
        Frame();
    }
    FramesUntil([] { return gFlashed && gEffect != 0; }, 15000);
    std::printf("player %d: chain flash %u effect %u\n", own, gFlashed ? 1u : 0u, gEffect);
    std::fflush(stdout);
    FramesUntil([] { return Board()->field.runningEffect == 0; }, 10000);
    Board()->state = FOOTPRINT_STATE_END;
    for (int i = 0; i < 4 && gBoard != nullptr; i++) {
        if (!Frame()) {
            Process_Free(gBoard);
            gBoard = nullptr;
        }
    }
    CHECK(gBoard == nullptr);
    LobbyClient_LeaveSubRoom();
    LobbyClient_Shutdown();
    FramesUntil([] { return LobbyClient_GetState() != LOBBY_CLIENT_CONNECTED; }, 2000);
    return 0;
}

TEST(FootprintBoardNet, TwoPlayersAtBoardASeeBothStampsBothPlatesAndTheChainsFlash)
{
    setenv("ZUL_DNS_TEST_PORT", std::to_string(kDns).c_str(), 1);
    test::TempDir dir;
    test::OnlineService service({ "--chat", std::to_string(kChat), "--chat-game",
        std::string(LOBBY_GAME_NAME) + "=" + LOBBY_DEFAULT_KEY, "--dns",
        std::string(LOBBY_GAME_NAME) + ".chat.test=127.0.0.1", "--dns", "lobby.test=127.0.0.1", "--lobby-web",
        std::to_string(kWeb) });
    ASSERT_TRUE(service.Ready());
    const std::vector<test::ChildResult> players
        = test::ForkRunSideBySide({ [] { return Player(0); }, [] { return Player(1); } }, 120);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        EXPECT_TRUE(r.exited) << r.output;
        EXPECT_EQ(r.exitCode, 0) << r.output;
        const std::string own = std::to_string(kPlayers[i]);
        const std::string kinds = i == 0 ? "kind 25, other's plate" : "kind 133, other's plate";
        EXPECT_NE(r.output.find("player " + own + ": at board A"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find("player " + own + ": stamps 2"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(kinds), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(std::string("kind ") + (i == 0 ? "133" : "25") + " shown 1, players 2"),
            std::string::npos) << r.output;
        // The flash and then an effect (1-10) on each board.
        const size_t chain = r.output.find("player " + own + ": chain flash 1 effect ");
        EXPECT_NE(chain, std::string::npos) << r.output;
        if (chain == std::string::npos) {
            continue;
        }
        const int effect = std::atoi(r.output.c_str() + chain + ("player " + own + ": chain flash 1 effect ").size());
        EXPECT_GE(effect, 1) << r.output;
        EXPECT_LE(effect, 10) << r.output;
    }
}

} // namespace
