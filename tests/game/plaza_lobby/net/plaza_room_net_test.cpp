// Three players, each a lobby application of its own over the link's lobby
// (the sub-application manager running the plaza room): each steps on the
// ball toss entrance and chooses to join; A's step opens the recruit, B's
// and C's join it. The link's match forms, the entries trade their lobby
// user ids over the sync points, every room ends with ball toss's exit
// code and the manager starts ball toss, whose whole cycle the three play
// over the link's matched room. Back in the plaza the arrival from a
// minigame lets the link go before the player, in front of the entrance,
// moves again. A fourth player, D, comes to the desk after the owner closed
// the recruit and is turned away as full.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/plaza/plaza_control_calls.h"
#include "game/plaza_lobby/plaza/plaza_event_slots.h"
#include "game/plaza_lobby/plaza/plaza_map.h"
#include "game/plaza_lobby/plaza/plaza_people.h"
#include "game/plaza_lobby/plaza/plaza_room.h"
#include "game/plaza_games/plaza_games.h"
#include "game/plaza_lobby/subapps/lobby_subapp_manager.h"
#include "game/plaza_lobby/system/lobby_system.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "reg/reg_input.h"

#include "support/archive_builder.h"
#include "support/online_service.h"
#include "support/plaza_players.h"
#include "support/plaza_players_online.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <string>

#define CHECK(cond)                                                                                           \
    do {                                                                                                      \
        if (!(cond)) {                                                                                        \
            std::printf("failed at line %d: %s (link state %d, match state %u, peers %u, joined %u)\n",        \
                __LINE__, #cond, static_cast<int>(CommState_GetState()), OnlineMatch_GetState(),              \
                OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(0));                           \
            std::fflush(stdout);                                                                              \
            return 1;                                                                                         \
        }                                                                                                     \
    } while (0)

namespace {

constexpr u32 kBallToss = 0;
constexpr u32 kJoined = 0; // board slot: 1 once the player's entry asked for the match
constexpr u32 kStep = 1;   // board slot: the last step the player reached
const s32 kUsers[4] = { 730, 731, 732, 733 };
constexpr u16 kColumn = 12;
constexpr u16 kRow = 7;

u32 Cell(u32 attribute)
{
    return attribute << 1;
}

// The three who play.
bool AllReached(test::PlazaPlayer &p, s32 step, int limitMs = 60000)
{
    for (u32 i = 0; i < 3; i++) {
        if (!p.WaitFor(i, kStep, step, limitMs)) {
            return false;
        }
    }
    return true;
}

LobbySubAppManager *sManager = nullptr;

// The plaza room while the manager runs it.
PlazaRoomWork *Room(test::PlazaPlayer &)
{
    if (sManager == nullptr || sManager->process == nullptr || sManager->current != LOBBY_SUBAPP_PLAZA) {
        return nullptr;
    }
    return static_cast<PlazaRoomWork *>(Process_GetData(sManager->process));
}

PlazaPerson *Own(test::PlazaPlayer &p)
{
    PlazaRoomWork *room = Room(p);
    return room != nullptr ? PlazaPeople_GetPlayer(PlazaRoom_GetPeople(room)) : nullptr;
}

u32 Row(test::PlazaPlayer &p)
{
    PlazaPerson *own = Own(p);
    return own != nullptr ? PlazaPerson_GetParam(own, GRID_PARAM_Y) / 16 : 999;
}

bool HasControl(test::PlazaPlayer &p)
{
    PlazaRoomWork *room = Room(p);
    if (room == nullptr) {
        return false;
    }
    const s32 own = PlazaRoom_GetOwnSlot(room);
    PlazaEventSlots *slots = PlazaRoom_GetEventSlots(room);
    return own >= 0 && PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaPlayerControl
        && PlazaEventSlots_HasSaved(slots, static_cast<u32>(own)) == 0;
}

// The plaza's map: the player comes back at (12, 7) facing up; the ball
// toss entrance lies one step up.
void WriteMap()
{
    std::vector<u8> bytes(PLAZA_MAP_WIDTH * PLAZA_MAP_HEIGHT * 4, 0);
    test::PutU32(bytes, (6 * PLAZA_MAP_WIDTH + kColumn) * 4, Cell(30));
    test::WriteDataFile(Archive_GetPath(PLAZA_MAP_ARCHIVE), test::BuildArchive({ bytes }));
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
}


// The road to the match, for a failure's output: link state, match state,
// peers, joined, recruit state, each time one changes.
std::string sTrail;
u32 sLast[9] = { 999, 999, 999, 999, 999, 999, 999, 999, 999 };
void Watch(test::PlazaPlayer &p)
{
    const u32 now[9] = { static_cast<u32>(CommState_GetState()), OnlineMatch_GetState(),
        OnlineMatch_GetConnectionCount(), LobbyClient_GetRecruitJoined(kBallToss),
        LobbyClient_GetRecruitState(kBallToss), CommTiming_IsSyncReached(17), CommTiming_IsSyncReached(14),
        CommInfo_CountAcceptedPlayers(), Comm_GetConnectedCount() };
    if (std::memcmp(now, sLast, sizeof now) != 0) {
        std::memcpy(sLast, now, sizeof now);
        sTrail += " [" + std::to_string(p.frame) + ":";
        for (u32 v : now) {
            sTrail += " " + std::to_string(v);
        }
        sTrail += "]";
    }
}

void PrintTrail(test::PlazaPlayer &p)
{
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    std::string messages;
    for (u32 i = 0; i < count; i++) {
        messages += " " + std::to_string(shown[i].bank) + ":" + std::to_string(shown[i].entry);
    }
    std::printf("player %d: trail%s\nmessages%s\n", p.userId, sTrail.c_str(), messages.c_str());
    std::fflush(stdout);
}

// Once the link's lobby is ready: the lobby application's manager with
// ball toss registered, the plaza started with the player below the
// entrance. Null when it could not start.
PlazaRoomArgs *OpenLobbyApp(test::PlazaPlayer &p)
{
    if (!p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000)) {
        return nullptr;
    }
    WriteMap();
    static s64 entryTime = 0;
    sManager = LobbySubAppManager_Create(1, p.save, &entryTime, p.lobby, HEAP_ID_APPLICATION);
    if (sManager == nullptr) {
        return nullptr;
    }
    static const LobbyAttractionTemplates kGames { nullptr, &BallToss_ProcessTemplate, nullptr, nullptr };
    LobbySubAppManager_SetAttractions(&kGames);
    auto *plaza = static_cast<PlazaRoomArgs *>(sManager->args[LOBBY_SUBAPP_PLAZA]);
    plaza->exitCode = 77;
    plaza->entry = { kColumn, kRow, GRID_DIR_UP, 3, 0 };
    LobbySubAppManager_Start(sManager, LOBBY_SUBAPP_PLAZA);
    return plaza;
}

void CloseLobbyApp(test::PlazaPlayer &p)
{
    p.onFrame = nullptr;
    LobbySubAppManager_Delete(sManager);
    sManager = nullptr;
    LobbySubAppManager_SetAttractions(nullptr);
}

// Up onto the entrance until the join menu is open.
bool ToTheMenu(test::PlazaPlayer &p)
{
    if (!p.FramesUntil([&p] { return HasControl(p); }, 20000)) {
        PlazaRoomWork *room = Room(p);
        const s32 own = room != nullptr ? PlazaRoom_GetOwnSlot(room) : -9;
        const PlazaEventSlots *slots = room != nullptr ? PlazaRoom_GetEventSlots(room) : nullptr;
        std::printf("player %d: no control: screen %u, room %d, own slot %d, routine %s, saved %u\n", p.userId,
            sManager != nullptr ? sManager->current : 99u, room != nullptr ? 1 : 0, own,
            slots == nullptr || own < 0 ? "-"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaPlayerControl ? "control"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == nullptr ? "none" : "other",
            slots != nullptr && own >= 0 ? PlazaEventSlots_HasSaved(slots, static_cast<u32>(own)) : 9u);
        return false;
    }
    p.keys = SIM_KEY_UP;
    const bool up = p.FramesUntil([&p] { return Row(p) == 6; }, 5000);
    p.keys = 0;
    const bool menu = up && p.FramesUntil([] { return PlazaCalls_IsMenuOpen() != 0; }, 5000);
    if (!menu) {
        PlazaPerson *own = Own(p);
        std::printf("player %d: not at the menu: up %d, at (%u, %u), control %d\n", p.userId, up ? 1 : 0,
            own != nullptr ? PlazaPerson_GetParam(own, GRID_PARAM_X) / 16 : 999, Row(p), HasControl(p) ? 1 : 0);
    }
    return menu;
}

void Press(test::PlazaPlayer &p, u16 key)
{
    p.keys = key;
    p.Frame();
    p.keys = 0;
    p.Frame();
}

std::string NewMessages();

// D comes to the desk once the three are matched and the owner closed the
// recruit: the desk turns it away as full (1: message 5) and D steps back.
int LateAtTheDesk(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p) != nullptr);
    p.onFrame = [&p] {
        LobbySubAppManager_Update(sManager);
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitState(kBallToss) == LOBBY_RECRUIT_STATE_CLOSED; }, 120000)
        || (PrintTrail(p), false));
    // What the plaza tells D meanwhile (the game's start) is read with A.
    NewMessages();
    u32 waited = 0;
    CHECK(p.FramesUntil([&] {
        if (++waited % 30 == 0) {
            p.keys = p.keys == 0 ? SIM_KEY_A : 0;
        }
        return HasControl(p) && waited > 60;
    }, 30000));
    p.keys = 0;
    std::printf("player %d: told meanwhile: [%s]\n", p.userId, NewMessages().c_str());
    CHECK(ToTheMenu(p));
    Press(p, SIM_KEY_A);
    CHECK(p.FramesUntil([&p] { return HasControl(p) && Row(p) == kRow; }, 20000));
    std::printf("player %d: late: messages [%s], row %u, link step %u, recruit %u\n", p.userId, NewMessages().c_str(),
        Row(p), CommState_GetLobbyRoomStep(), LobbyClient_GetActiveRecruit());
    std::fflush(stdout);
    p.Publish(kStep, 1);
    // Nobody leaves the lobby before the three are back.
    CHECK(AllReached(p, 1, 200000));
    CloseLobbyApp(p);
    return 0;
}

int ToTheEntrance(test::PlazaPlayer &p)
{
    if (p.index == 3) {
        return LateAtTheDesk(p);
    }
    PlazaRoomArgs *plaza = OpenLobbyApp(p);
    CHECK(plaza != nullptr);
    // The lobby application's frame: the manager runs the screen.
    bool ended = false;
    u32 gameFrames = 0;
    // The link's room steps seen while the game ran (bit per step).
    u32 gameRoomSteps = 0;
    p.onFrame = [&] {
        ended = ended || LobbySubAppManager_Update(sManager) != 0;
        if (sManager->current == LOBBY_SUBAPP_BALL_TOSS) {
            gameFrames++;
            gameRoomSteps |= 1u << CommState_GetLobbyRoomStep();
            // The game keeps the handheld's pace; only the recruit's wait
            // had to keep time with the match's.
            p.frameMs = 16;
        }
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    if (p.index != 0) {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        if (p.index == 2) {
            CHECK(p.WaitFor(1, kJoined, 1));
        }
    }
    // Up onto the entrance; the join menu comes.
    p.keys = SIM_KEY_UP;
    CHECK(p.FramesUntil([&p] { return Row(p) == 6; }, 5000));
    p.keys = 0;
    CHECK(p.FramesUntil([] { return PlazaCalls_IsMenuOpen() != 0; }, 5000));
    p.keys = SIM_KEY_A;
    p.Frame();
    p.keys = 0;
    CHECK(p.FramesUntil([] { return CommState_GetLobbyRoomStep() != 0; }, 5000));
    CHECK(LobbyClient_GetActiveRecruit() == kBallToss);
    CHECK(LobbyClient_IsMatching() == (p.index == 0 ? 1u : 0u));
    std::printf("player %d: asked for the match at the entrance\n", p.userId);
    std::fflush(stdout);
    p.Publish(kJoined, 1);
    // Three of four places: the match forms once its least wait is over;
    // the entries then trade their ids, the rooms end with ball toss's
    // code and the minigame runs.
    CHECK(p.FramesUntil([&] { return gameFrames != 0; }, 120000) || (PrintTrail(p), false));
    const u32 code = plaza->exitCode;
    const PlazaEntryRecord back = plaza->entry;
    u8 members[LOBBY_MINIGAME_POSITIONS] {};
    LobbySystem_GetMinigameMembers(p.lobby, members);
    std::printf("player %d: ball toss starts\n", p.userId);
    std::fflush(stdout);
    CHECK(p.FramesUntil([&] { return sManager->current != LOBBY_SUBAPP_BALL_TOSS; }, 150000) || (PrintTrail(p), false));
    const auto *game = static_cast<const LobbyMinigameArgs *>(sManager->args[LOBBY_SUBAPP_BALL_TOSS]);
    std::printf("player %d: ball toss ran %u frames, link broken %d, room steps 0x%x\n", p.userId, gameFrames,
        game->result, gameRoomSteps);
    std::fflush(stdout);
    // Back in the plaza: the link is let go before the player moves.
    CHECK(p.FramesUntil([&] { return HasControl(p); }, 30000) || (PrintTrail(p), false));
    const u32 linkBack = static_cast<u32>(CommState_GetState());
    PrintTrail(p);
    std::printf("player %d: the room ended with %u, back at (%u, %u) facing %u kind %u game %u, members %u %u %u %u\n",
        p.userId, code, back.column, back.row, back.direction, back.entryKind, back.attraction, members[0], members[1],
        members[2], members[3]);
    std::printf("player %d: back with control at row %u, link %u, recruit %u\n", p.userId, Row(p), linkBack,
        LobbyClient_GetActiveRecruit());
    std::fflush(stdout);
    CHECK(code == 3);
    CHECK(!ended);
    // The arrival walks the player off the entrance, one step down.
    CHECK(Row(p) == kRow);
    CHECK(CommState_GetState() == CommStateId::LobbyReady);
    p.Publish(kStep, 1);
    CHECK(AllReached(p, 1));
    CloseLobbyApp(p);
    return 0;
}

// The shown messages of bank 672 since the last call, in order.
std::string NewMessages()
{
    static u32 seen = 0;
    PlazaShownMessage shown[PLAZA_SHOWN_MESSAGES_KEPT];
    const u32 count = PlazaCalls_GetShownMessages(shown, PLAZA_SHOWN_MESSAGES_KEPT);
    std::string out;
    for (u32 i = seen; i < count; i++) {
        out += (out.empty() ? "" : " ") + std::to_string(shown[i].entry);
    }
    seen = count;
    return out;
}

// Alone in the plaza: declining at the desk (5, nothing said), opening a
// recruit and cancelling it at the owner's question (6: message 29), then
// stepping on again within the cool-down (7: message 7). Each ends with the
// step back and no recruit left behind.
int DeclineCancelAndCoolDown(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p) != nullptr);
    p.onFrame = [&p] {
        LobbySubAppManager_Update(sManager);
        Watch(p);
    };
    NewMessages();
    CHECK(ToTheMenu(p));
    Press(p, SIM_KEY_B);
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 10000));
    std::printf("player %d: declined: messages [%s], row %u, link step %u\n", p.userId, NewMessages().c_str(), Row(p),
        CommState_GetLobbyRoomStep());

    CHECK(ToTheMenu(p));
    Press(p, SIM_KEY_A);
    CHECK(p.FramesUntil([] { return LobbyClient_IsMatching() != 0; }, 5000));
    // A while into the recruit, the owner asks to cancel and says yes.
    for (u32 i = 0; i < 60; i++) {
        p.Frame();
    }
    Press(p, SIM_KEY_B);
    CHECK(p.FramesUntil([] { return PlazaCalls_IsYesNoOpen() != 0; }, 10000));
    // The question opens on "no".
    Press(p, SIM_KEY_UP);
    Press(p, SIM_KEY_A);
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000) || (PrintTrail(p), false));
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 20000));
    std::printf("player %d: cancelled: messages [%s], row %u, recruit %u, cool-down %u\n", p.userId,
        NewMessages().c_str(), Row(p), LobbyClient_HasRecruit(kBallToss), LobbySystem_IsCooldownRunning(p.lobby));

    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    p.keys = SIM_KEY_UP;
    CHECK(p.FramesUntil([&p] { return Row(p) == 6; }, 5000));
    p.keys = 0;
    CHECK(p.FramesUntil([&p] { return HasControl(p) && Row(p) == kRow; }, 20000));
    std::printf("player %d: held back: messages [%s], row %u, recruit %u, link step %u\n", p.userId,
        NewMessages().c_str(), Row(p), LobbyClient_HasRecruit(kBallToss), CommState_GetLobbyRoomStep());
    std::fflush(stdout);
    CloseLobbyApp(p);
    return 0;
}

// Alone at the desk until the recruit's 60 s are out: the last call comes
// with 11 s left, then the time-out ends it alone (3: message 19), the
// match let go and the player stepped back.
int AloneUntilTheTimeOut(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p) != nullptr);
    u32 lastCallAt = 0;
    p.onFrame = [&p, &lastCallAt] {
        LobbySubAppManager_Update(sManager);
        if (lastCallAt == 0 && LobbyClient_HasRecruit(kBallToss) != 0
            && LobbyClient_GetRecruitTimeLeft(kBallToss) <= PLAZA_MINIGAME_LAST_CALL_FRAMES) {
            lastCallAt = LobbyClient_GetRecruitTimeLeft(kBallToss);
        }
    };
    CHECK(ToTheMenu(p));
    NewMessages();
    Press(p, SIM_KEY_A);
    CHECK(p.FramesUntil([] { return LobbyClient_IsMatching() != 0; }, 5000));
    const u32 start = p.frame;
    CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) == 0; }, 90000));
    const u32 frames = p.frame - start;
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 20000));
    std::printf("player %d: alone: messages [%s] after %u frames, last call at %u, row %u\n", p.userId,
        NewMessages().c_str(), frames, lastCallAt, Row(p));
    std::fflush(stdout);
    // The recruit's 1,800 frames, give or take the server clock's second.
    CHECK(frames >= 1'740 && frames <= 1'860);
    CloseLobbyApp(p);
    return 0;
}

TEST(PlazaGatheringMatchNet, AloneAtTheTimeOutTheRecruitEndsAfterTheLastCall)
{
    const test::PlazaPlayersPorts ports { 30242, 30243, 30244 };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { 741 };
    config.online = test::PlazaLinkOnline();
    config.frameMs = 33;
    config.framesPerSecond = 30;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, AloneUntilTheTimeOut);
    ASSERT_EQ(players.size(), 1u);
    const test::ChildResult &r = players[0];
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    EXPECT_NE(r.output.find("player 741: alone: messages [10 11 19] after"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(", last call at 330, row 7"), std::string::npos) << r.output;
}

TEST(PlazaGatheringMatchNet, AloneAPlayerDeclinesCancelsAndIsHeldBackByTheCoolDown)
{
    const test::PlazaPlayersPorts ports { 30239, 30240, 30241 };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { 740 };
    config.online = test::PlazaLinkOnline();
    config.frameMs = 33;
    config.framesPerSecond = 30;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, DeclineCancelAndCoolDown);
    ASSERT_EQ(players.size(), 1u);
    const test::ChildResult &r = players[0];
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    EXPECT_NE(r.output.find("player 740: declined: messages [0], row 7, link step 0"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find("player 740: cancelled: messages [0 10 26 29], row 7, recruit 0, cool-down 1"),
        std::string::npos) << r.output;
    EXPECT_NE(r.output.find("player 740: held back: messages [7], row 7, recruit 0, link step 0"), std::string::npos)
        << r.output;
}

TEST(PlazaGatheringMatchNet, ThreeRoomsGatherAtTheBallTossEntranceAndComeBackInFrontOfIt)
{
    const test::PlazaPlayersPorts ports { 30236, 30237, 30238 };
    test::OnlineService service(test::PlazaServiceArgs(ports, test::PlazaMatchServiceArgs()));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1], kUsers[2], kUsers[3] };
    config.online = test::PlazaLinkOnline();
    config.timeoutSeconds = 280;
    config.frameMs = 33;
    config.framesPerSecond = 30;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, ToTheEntrance);
    ASSERT_EQ(players.size(), 4u);
    EXPECT_TRUE(players[3].exited && players[3].exitCode == 0) << players[3].output;
    EXPECT_NE(players[3].output.find("player 733: late: messages [0 5], row 7, link step 0, recruit 3"),
        std::string::npos) << players[3].output;
    for (const char *line : { "player 733: told meanwhile", "player 733: late" }) {
        const size_t at = players[3].output.find(line);
        if (at != std::string::npos) {
            std::printf("%s\n", players[3].output.substr(at, players[3].output.find('\n', at) - at).c_str());
        }
    }
    for (u32 i = 0; i < 3; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": the room ended with 3, back at (12, 6) facing 1 kind 2 game 0"),
            std::string::npos) << r.output;
        // The whole game in the matched room, none of it broken.
        EXPECT_NE(r.output.find("link broken 0, room steps 0x4"), std::string::npos) << r.output;
        EXPECT_NE(r.output.find(own + ": back with control at row 7, link 75, recruit 3"), std::string::npos)
            << r.output;
        for (const char *line : { ": the room ended", ": ball toss ran", ": back with" }) {
            const size_t at = r.output.find(own + line);
            if (at != std::string::npos) {
                std::printf("%s\n", r.output.substr(at, r.output.find('\n', at) - at).c_str());
            }
        }
    }
}

} // namespace
