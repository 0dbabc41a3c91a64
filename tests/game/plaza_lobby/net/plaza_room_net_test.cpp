// Three players, each a lobby application of its own over the link's lobby
// (the sub-application manager running the plaza room): each steps on the
// ball toss entrance and chooses to join; A's step opens the recruit, B's
// and C's join it. The link's match forms, the entries trade their lobby
// user ids over the sync points, every room ends with ball toss's exit
// code and the manager starts ball toss, whose whole cycle the three play
// over the link's matched room. Back in the plaza the arrival from a
// minigame lets the link go before the player, in front of the entrance,
// moves again. A fourth player, D, comes to the desk after the owner closed
// the recruit and is turned away as full. Every screen's ball toss booth
// and counter follow the recruit, and the owner's news reach the others.
// The entrance's other ends across processes: a member gone once matched,
// the minigames turned off by the service's timetable, a recruit closed by
// its owner, two recruits opened in one frame, B after the last call.
// And the news board: B, who joined A's recruit, reads its recruit and its
// start on the board's ticker.
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_timing.h"
#include "game/online/online_match.h"
#include "game/plaza_lobby/client/lobby_client.h"
#include "game/plaza_lobby/attractions/news_board.h"
#include "game/plaza_lobby/client/lobby_recruits.h"
#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_calls.h"
#include "game/plaza_lobby/minigame_entry/plaza_minigame_entry.h"
#include "game/plaza_lobby/news/lobby_news.h"
#include "game/plaza_lobby/plaza3d/plaza_map3d.h"
#include "game/plaza_lobby/plaza3d/plaza_scene3d.h"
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
#include "game/system/text/font.h"
#include "game/system/text/string.h"
#include "reg/reg_input.h"
#include "sim/g3/sim_renderer.h"
#include "sim/sim_host.h"

#include "support/archive_builder.h"
#include "support/game_frame.h"
#include "support/geometry_fixture.h"
#include "support/golden_screenshot.h"
#include "support/message_bank_builder.h"
#include "support/news_board_data.h"
#include "support/online_service.h"
#include "support/plaza3d_data.h"
#include "support/plaza_players.h"
#include "support/plaza_players_online.h"
#include "support/temp_dir.h"

#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <initializer_list>
#include <map>
#include <set>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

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

// The plaza's map: the player comes back at (12, 8) facing up and walks on
// to (12, 7); the ball toss entrance lies one step up. Ball toss's booth and counter stand off
// the way, over the 3D plaza's synthetic scene.
constexpr u32 kBoothColumn = 20;
constexpr u32 kBoothRow = 20;
// The news board's entrance, right of where the arrival stops (its cases).
constexpr u16 kNewsBoardColumn = kColumn + 1;
bool sNewsBoardEntrance = false;
void WriteMap()
{
    test::PlazaGrid grid;
    if (sNewsBoardEntrance) {
        grid.cells[kRow * PLAZA_MAP_WIDTH + kNewsBoardColumn] = Cell(26);
        // The board's art and letters (no font is loaded: the news name
        // nobody, as names are kept only when a font prints them).
        test::WriteNewsBoardArchive();
        test::WriteDemoFontArchive();
        test::WriteDataFile(SPRITE_DEFAULT_ANIM_PATH, test::StillAnimFile());
    }
    // Further entrance cells to the left, for players that start apart.
    for (u32 i = 0; i < 3; i++) {
        grid.cells[6 * PLAZA_MAP_WIDTH + kColumn - 2 * i] = Cell(30);
    }
    grid.Mark(kBoothColumn, kBoothRow, 70);
    grid.Mark(kBoothColumn + 2, kBoothRow, 73);
    std::map<u32, std::vector<u32>> lists;
    for (u32 member = 1; member <= 25; member++) {
        lists[member] = test::PlazaResourceList();
    }
    test::WritePlazaMapArchive(grid, lists);
    test::WritePlazaSceneArchive();
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_PASSPHRASES), test::BuildArchive({ std::vector<u8>(400, 0) }));
}

// What ball toss's booth and counter showed on this screen, in order, each
// change as "recruit state:joined:booth loop:counter frame" (the frame in
// whole animation frames; the dark half of the recruiting blink left out).
std::vector<std::string> sDesk;
// The minigame news the store held: "game:count:start".
std::set<std::string> sNews;
void WatchDeskAndNews(test::PlazaPlayer &p)
{
    PlazaRoomWork *room = Room(p);
    if (room != nullptr) {
        PlazaMap3D *map = PlazaRoom_GetMap3D(room);
        const PlazaObject3D *booth = PlazaMap3D_GetBooth(map, kBallToss);
        const PlazaObject3D *counter = PlazaMap3D_GetCounter(map, kBallToss);
        const u32 state = LobbyClient_GetRecruitState(kBallToss);
        const s32 frame = counter != nullptr ? PlazaObject3D_GetAnimFrame(counter, 0) / FX_ONE : -1;
        const std::string now = booth == nullptr || counter == nullptr ? std::string("no desk")
            : std::to_string(state) + ":" + std::to_string(LobbyClient_GetRecruitJoined(kBallToss)) + ":"
                + std::to_string(PlazaObject3D_GetAnimAttached(booth, 1)) + ":" + std::to_string(frame);
        const bool dark = state == LOBBY_RECRUIT_STATE_OPEN && frame == 0;
        if (!dark && (sDesk.empty() || sDesk.back() != now)) {
            sDesk.push_back(now);
        }
    }
    const LobbyNews *news = LobbySystem_GetNews(p.lobby);
    for (const LobbyNewsItem *item = news != nullptr ? news->head.next : nullptr;
         item != nullptr && item != &news->head; item = item->next) {
        if (item->type == LOBBY_NEWS_MINIGAME) {
            sNews.insert(std::to_string(item->valueA) + ":" + std::to_string(item->valueB) + ":"
                + std::to_string(item->valueC));
        }
    }
}

void PrintDeskAndNews(test::PlazaPlayer &p)
{
    std::string desk;
    for (const std::string &s : sDesk) {
        desk += " " + s;
    }
    std::string news;
    for (const std::string &s : sNews) {
        news += " " + s;
    }
    std::printf("player %d: desk [%s ]\nplayer %d: news [%s ]\n", p.userId, desk.c_str(), p.userId, news.c_str());
    std::fflush(stdout);
}

// The road to the match, for a failure's output: link state, match state,
// peers, joined, recruit state, each time one changes.
std::string sTrail;
u32 sLast[9] = { 999, 999, 999, 999, 999, 999, 999, 999, 999 };
u32 sEntryFrame = 0;
u32 sEntryRow = 0;
std::string sMoves;
u32 sLastRow = 999;
void Watch(test::PlazaPlayer &p)
{
    WatchDeskAndNews(p);
    if (Room(p) != nullptr && Row(p) != sLastRow) {
        sMoves += " " + std::to_string(p.frame) + ":" + std::to_string(Row(p)) + (p.keys != 0 ? "k" : "")
            + (HasControl(p) ? "c" : "");
        sLastRow = Row(p);
    }
    if (sEntryFrame == 0 && Room(p) != nullptr && PlazaRoom_GetOwnSlot(Room(p)) >= 0
        && PlazaEventSlots_GetRoutine(PlazaRoom_GetEventSlots(Room(p)), static_cast<u32>(PlazaRoom_GetOwnSlot(Room(p))))
            == &PlazaMinigameEntry) {
        sEntryFrame = p.frame;
        sEntryRow = Row(p);
    }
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
    std::printf("player %d: trail%s\nmessages%s\nrows%s\n", p.userId, sTrail.c_str(), messages.c_str(), sMoves.c_str());
    std::fflush(stdout);
}

// Once the link's lobby is ready: the lobby application's manager with
// ball toss registered, the plaza started with the player below the
// entrance: two cells below it, as the arrival from a sub-room walks one
// step on (apart: each below an entrance cell of its own, two columns left
// of the one before). Null when it could not start.
// Without games the minigame's screen ends at once, as one not registered.
PlazaRoomArgs *OpenLobbyApp(test::PlazaPlayer &p, bool apart = false, bool games = true)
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
    LobbySubAppManager_SetAttractions(games ? &kGames : nullptr);
    auto *plaza = static_cast<PlazaRoomArgs *>(sManager->args[LOBBY_SUBAPP_PLAZA]);
    plaza->exitCode = 77;
    // The arrival from a sub-room walks one step on as the record faces.
    plaza->entry = { static_cast<u16>(apart ? kColumn - 2 * p.index : kColumn), static_cast<u16>(kRow + 1), GRID_DIR_UP,
        3, 0 };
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
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == nullptr ? "none"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaMinigameEntry ? "entry"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaExit_Minigame ? "exit"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaMinigameSign ? "sign"
                : PlazaEventSlots_GetRoutine(slots, static_cast<u32>(own)) == &PlazaLinkRelease ? "release"
                : "other",
            slots != nullptr && own >= 0 ? PlazaEventSlots_HasSaved(slots, static_cast<u32>(own)) : 9u);
        std::printf("player %d: at row %u, entry first seen at frame %u on row %u\n", p.userId, Row(p), sEntryFrame,
            sEntryRow);
        PrintTrail(p);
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
    PrintDeskAndNews(p);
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
    PrintDeskAndNews(p);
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
    // Static: the harness runs frames after a failed check returns.
    static u32 lastCallAt = 0;
    // B after the last call, pressed every 20 frames while the recruit
    // runs, is ignored: no question, the time-out as before.
    static u32 bPresses = 0;
    static u32 questions = 0;
    p.onFrame = [&p] {
        LobbySubAppManager_Update(sManager);
        if (lastCallAt == 0 && LobbyClient_HasRecruit(kBallToss) != 0
            && LobbyClient_GetRecruitTimeLeft(kBallToss) <= PLAZA_MINIGAME_LAST_CALL_FRAMES) {
            lastCallAt = LobbyClient_GetRecruitTimeLeft(kBallToss);
        }
        questions += PlazaCalls_IsYesNoOpen();
        const bool press = lastCallAt != 0 && LobbyClient_HasRecruit(kBallToss) != 0 && p.frame % 20 == 0;
        bPresses += press ? 1 : 0;
        if (lastCallAt != 0) {
            p.keys = press ? SIM_KEY_B : 0;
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
    std::printf("player %d: B pressed %u times after the last call, questions %u\n", p.userId, bPresses, questions);
    std::fflush(stdout);
    // The recruit's 1,800 frames, give or take the server clock's second.
    CHECK(frames >= 1'740 && frames <= 1'860);
    CloseLobbyApp(p);
    return 0;
}

// Up onto the entrance and A at the join menu: the entry opens or joins
// the recruit.
bool JoinAtTheDesk(test::PlazaPlayer &p)
{
    if (!ToTheMenu(p)) {
        return false;
    }
    Press(p, SIM_KEY_A);
    return p.FramesUntil([] { return CommState_GetLobbyRoomStep() != 0; }, 5000);
}

// Back at the foot of the entrance, walking, the link's lobby kept: what the
// player was told and where it stands.
int SteppedBack(test::PlazaPlayer &p, const char *what)
{
    CHECK(p.FramesUntil([&p] { return HasControl(p) && Row(p) == kRow; }, 60000) || (PrintTrail(p), false));
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000)
        || (PrintTrail(p), false));
    std::printf("player %d: %s: messages [%s], row %u, link step %u, active %u\n", p.userId, what,
        NewMessages().c_str(), Row(p), CommState_GetLobbyRoomStep(), LobbyClient_GetActiveRecruit());
    std::fflush(stdout);
    return 0;
}

// Three at the entrance: A opens, B and C join. C's process ends the frame
// its match forms, before any sync point: A and B end with the failure
// (4: message 17) and step back.
int OneDropsOnceMatched(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p, true) != nullptr);
    p.onFrame = [&p] {
        if (p.index == 2 && PlazaMinigame_GetCalls()->matchPhase() == 2) {
            std::printf("player %d: gone once matched\n", p.userId);
            std::fflush(stdout);
            _exit(0);
        }
        LobbySubAppManager_Update(sManager);
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    if (p.index != 0) {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        if (p.index == 2) {
            CHECK(p.WaitFor(1, kJoined, 1));
        }
    }
    NewMessages();
    CHECK(JoinAtTheDesk(p));
    p.Publish(kJoined, 1);
    CHECK(p.FramesUntil([] { return PlazaMinigame_GetCalls()->matchPhase() == 2; }, 120000) || (PrintTrail(p), false));
    CHECK(SteppedBack(p, "left by one") == 0);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(0, kStep, 1, 60000) && p.WaitFor(1, kStep, 1, 60000));
    CloseLobbyApp(p);
    return 0;
}

// The service's timetable turns the minigames off two seconds in: every
// player stepping on the entrance is refused (2: message 6 with the game's
// name) without a menu, and the booth and counter stop on every screen.
int RefusedWhileMinigamesAreOff(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p, true) != nullptr);
    // Static: the harness runs frames after a failed check returns.
    static u32 menus = 0;
    p.onFrame = [&p] {
        LobbySubAppManager_Update(sManager);
        menus += PlazaCalls_IsMenuOpen();
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return LobbySystem_GetEvent15State(p.lobby) != 0 && HasControl(p); }, 30000));
    // A frame of the room with the minigames off.
    p.Frame();
    NewMessages();
    p.keys = SIM_KEY_UP;
    CHECK(p.FramesUntil([&p] { return Row(p) == 6; }, 5000));
    p.keys = 0;
    CHECK(SteppedBack(p, "minigames off") == 0);
    PlazaMap3D *map = PlazaRoom_GetMap3D(Room(p));
    std::printf("player %d: desk stopped: booth %u, counter %u, menus %u\n", p.userId,
        PlazaObject3D_GetAnimAttached(PlazaMap3D_GetBooth(map, kBallToss), 0),
        PlazaObject3D_GetAnimAttached(PlazaMap3D_GetCounter(map, kBallToss), 0), menus);
    std::fflush(stdout);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(0, kStep, 1, 60000) && p.WaitFor(1, kStep, 1, 60000));
    CloseLobbyApp(p);
    return 0;
}

// A opens the recruit at the entrance and B joins it; once A sees B, A's
// desk closes it through the lobby library and holds its room a while (its
// lobby client still running), so B's entry meets the closed recruit
// before A's ends it: B ends closed by the owner (0: message 4 with the
// game's name) and steps back; then A's own entry meets it too.
int ClosedByTheOwner(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p, true) != nullptr);
    static u32 held = 0;
    p.onFrame = [&p] {
        if (held > 0) {
            held--;
        } else {
            LobbySubAppManager_Update(sManager);
        }
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    if (p.index == 1) {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
    }
    NewMessages();
    CHECK(JoinAtTheDesk(p));
    if (p.index == 0) {
        CHECK(p.FramesUntil([] { return LobbyClient_GetRecruitJoined(kBallToss) == 2; }, 30000)
            || (PrintTrail(p), false));
        LobbyClient_CloseRecruit();
        held = 150;
        CHECK(p.FramesUntil([] { return held == 0; }, 10000));
    }
    CHECK(SteppedBack(p, "closed") == 0);
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(0, kStep, 1, 60000) && p.WaitFor(1, kStep, 1, 60000));
    CloseLobbyApp(p);
    return 0;
}

// The start time (server seconds) of ball toss's recruit as this player
// holds it, -1 for none.
s64 RecruitStart()
{
    LobbyClientWork *w = LobbyClient_GetWork();
    LobbyRecruitRecord r {};
    if (w == nullptr || LobbyClient_HasRecruit(kBallToss) == 0
        || LobbyRecruitRecord_Read(w->recruits[kBallToss].record, &r) == 0) {
        return -1;
    }
    return r.startTime;
}

// A and B at entrances of their own, each with the join menu open, choose
// to join in the same frame: neither has seen the other's recruit, so each
// opens one. The earlier start wins; the later one, or both at an equal
// start, end their own (4: message 17). One still recruiting cancels at
// the owner's question.
int TwoOpenTogether(test::PlazaPlayer &p)
{
    CHECK(OpenLobbyApp(p, true) != nullptr);
    p.onFrame = [&p] {
        LobbySubAppManager_Update(sManager);
        Watch(p);
    };
    CHECK(ToTheMenu(p));
    NewMessages();
    p.Publish(kJoined, 1);
    CHECK(p.WaitFor(0, kJoined, 1) && p.WaitFor(1, kJoined, 1));
    Press(p, SIM_KEY_A);
    CHECK(p.FramesUntil([] { return CommState_GetLobbyRoomStep() != 0; }, 5000));
    const u32 opened = LobbyClient_IsMatching();
    const s64 ownStart = RecruitStart();
    // Each sees the other's record within a few seconds.
    u32 waited = 0;
    CHECK(p.FramesUntil([&] { return (HasControl(p) && Row(p) == kRow) || ++waited > 300; }, 60000));
    const bool ended = HasControl(p) && Row(p) == kRow;
    const std::string told = NewMessages();
    if (!ended) {
        Press(p, SIM_KEY_B);
        CHECK(p.FramesUntil([] { return PlazaCalls_IsYesNoOpen() != 0; }, 10000));
        Press(p, SIM_KEY_UP);
        Press(p, SIM_KEY_A);
    }
    CHECK(SteppedBack(p, "after") == 0);
    std::printf("player %d: together: opened %u, start %lld, ended %d, told [%s]\n", p.userId, opened,
        static_cast<long long>(ownStart), ended ? 1 : 0, told.c_str());
    std::fflush(stdout);
    p.Publish(kJoined, 2);
    CHECK(p.WaitFor(0, kJoined, 2, 60000) && p.WaitFor(1, kJoined, 2, 60000));
    CloseLobbyApp(p);
    return 0;
}

// The timetable reply of the lobby web: the lock a second in, then event
// kind 15 (minigames off) at two seconds and the close an hour later.
std::string MinigamesOffSchedule()
{
    std::string reply(4, '\0');
    std::string image(16, '\0');
    image[0] = 1;
    image[14] = 2;
    for (u32 v : { 2u, 15u, 3600u, 19u }) {
        for (int i = 0; i < 4; i++) {
            image.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    return reply + image;
}

// A child's line beginning with head ("" when it has none).
std::string LineOf(const test::ChildResult &r, const std::string &head)
{
    const size_t at = r.output.find(head);
    return at == std::string::npos ? std::string() : r.output.substr(at, r.output.find('\n', at) - at);
}

// Bank 653 for the ticker: the board's headers and the minigame news, each
// naming the game, the owner and the places left, or the game and its
// players; bank 651 names the games.
test::Codes NewsText(std::initializer_list<test::Codes> runs)
{
    test::Codes text;
    for (const test::Codes &run : runs) {
        text.insert(text.end(), run.begin(), run.end());
    }
    text.push_back(0xFFFF);
    return text;
}

std::map<u32, std::vector<u8>> TickerBanks()
{
    using test::GameChars;
    using test::Placeholder;
    std::vector<test::Codes> texts;
    for (u32 i = 0; i < 40; i++) {
        texts.push_back(test::GameText("NEWS " + std::to_string(i)));
    }
    texts[0] = test::GameText("PLAZA NEWS");
    texts[1] = test::GameText("Time");
    texts[2] = test::GameText("Room");
    texts[3] = test::GameText("The latest news");
    texts[5] = NewsText({ Placeholder(0), GameChars(" wanted by "), Placeholder(1), GameChars(" "), Placeholder(2),
        GameChars(" to go") });
    texts[19] = NewsText({ Placeholder(0), GameChars(" on with "), Placeholder(1), GameChars(" and "),
        Placeholder(2) });
    texts[18] = NewsText({ Placeholder(0), GameChars(" on with three") });
    texts[6] = NewsText({ Placeholder(0), GameChars(" on with four") });
    return { { LOBBY_NEWS_BANK, test::BuildMessageBank(texts, LOBBY_NEWS_BANK) },
        { 651, test::BuildMessageBank({ test::GameText("TOSS"), test::GameText("BOUNCE"), test::GameText("BALLOONS") },
                   0x651) } };
}

// A ticker line's letters (other codes as '?').
std::string LineText(const String *string)
{
    std::string text;
    for (const u16 *c = string != nullptr ? String_GetChars(string) : nullptr; c != nullptr && *c != 0xFFFF; c++) {
        if (*c >= 299 && *c < 325) {
            text += static_cast<char>('A' + (*c - 299));
        } else if (*c >= 325 && *c < 351) {
            text += static_cast<char>('a' + (*c - 325));
        } else if (*c >= 289 && *c < 299) {
            text += static_cast<char>('0' + (*c - 289));
        } else {
            text += *c == 478 ? ' ' : '?';
        }
    }
    return text;
}

// The timetable reply of the lobby web for the board's case: the lock a
// second in and the close an hour later, so the lobby's own frame keeps the
// plaza open.
std::string OpenForAnHourSchedule()
{
    std::string reply(4, '\0');
    std::string image(16, '\0');
    image[0] = 1;
    image[14] = 1;
    for (u32 v : { 3600u, 19u }) {
        for (int i = 0; i < 4; i++) {
            image.push_back(static_cast<char>(v >> (8 * i)));
        }
    }
    return reply + image;
}

// The board's line 0 and line 1, each text as it entered the line with the
// board frame it entered at.
u32 sBoardFrames = 0;
std::vector<std::string> sLine0;
std::vector<std::string> sLine1;
void WatchTicker()
{
    NewsBoardView view {};
    if (NewsBoard_GetView(&view) == 0) {
        return;
    }
    sBoardFrames++;
    // A line starts at counter 0.
    for (u32 n = 0; n < 2; n++) {
        if (view.lineActive[n] != 0 && view.lineCounter[n] == 0) {
            (n == 0 ? sLine0 : sLine1).push_back(std::to_string(sBoardFrames) + ":" + LineText(view.lineText[n]));
        }
    }
}

bool Shown(const std::vector<std::string> &line, const char *what)
{
    for (const std::string &s : line) {
        if (s.find(what) != std::string::npos) {
            return true;
        }
    }
    return false;
}

// From in front of the ball toss entrance, right onto the news board's
// entrance; the ticker is watched until what appears on line 0 and line 1
// took it on, or a bounded count of board frames (each item holds line 0
// for 336); then B leaves the board and the player is back in front of its
// entrance. Prints the lines.
int ReadTheBoard(test::PlazaPlayer &p, const char *visit, const char *what, const char *golden = nullptr)
{
    sBoardFrames = 0;
    sLine0.clear();
    sLine1.clear();
    p.keys = SIM_KEY_RIGHT;
    CHECK(p.FramesUntil([] { return sManager->current == LOBBY_SUBAPP_NEWS_BOARD; }, 15000) || (PrintTrail(p), false));
    p.keys = 0;
    // The board keeps no wall-clock pace of its own.
    p.frameMs = 16;
    if (golden != nullptr) {
        // The item whole on line 0, some 200 frames in.
        CHECK(p.FramesUntil([what] {
            NewsBoardView v {};
            return NewsBoard_GetView(&v) != 0 && v.lineActive[0] != 0 && v.lineCounter[0] >= 200
                && LineText(v.lineText[0]).find(what) != std::string::npos;
        }, 30000));
        const int failures = test::CompareEachCompositorWithGolden([&p] {
            LobbyClient_Update();
            test::RunGameFrameWith([] {
                LobbySubAppManager_Update(sManager);
                return 0;
            });
            p.Pace();
        }, __FILE__, golden);
        std::printf("player %d: %s: golden failures %d\n", p.userId, visit, failures);
        CHECK(failures == 0);
    }
    CHECK(p.FramesUntil([what] { return Shown(sLine1, what) || sBoardFrames > 3 * 336 + 60; }, 60000));
    p.frameMs = 0;
    std::string line0;
    for (const std::string &s : sLine0) {
        line0 += " [" + s + "]";
    }
    std::string line1;
    for (const std::string &s : sLine1) {
        line1 += " [" + s + "]";
    }
    std::printf("player %d: %s: ticker line 0%s\nplayer %d: %s: ticker line 1%s\n", p.userId, visit, line0.c_str(),
        p.userId, visit, line1.c_str());
    Press(p, SIM_KEY_B);
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000) || (PrintTrail(p), false));
    PlazaPerson *own = Own(p);
    std::printf("player %d: %s: back from the board at (%u, %u)\n", p.userId, visit,
        own != nullptr ? PlazaPerson_GetParam(own, GRID_PARAM_X) / 16 : 999, Row(p));
    std::fflush(stdout);
    return 0;
}

// A opens ball toss's recruit. B, in the room, reads it on the news board's
// ticker first, comes back and joins it; once the recruit's minute is out
// the two start it, the game's screen ends at once and both come back in
// front of the entrance with the link let go. B reads the board again: the
// recruit's news have aged out of the queue (900 frames) and the start
// names the game and both players. The lobby's own frame runs after the
// screen's, as in the lobby application.
int ToTheNewsBoard(test::PlazaPlayer &p)
{
    sNewsBoardEntrance = true;
    PlazaRoomArgs *plaza = OpenLobbyApp(p, false, false);
    CHECK(plaza != nullptr);
    static u32 exitCode = 77;
    p.onFrame = [&p, plaza] {
        LobbySubAppManager_Update(sManager);
        LobbySystem_Update(p.lobby);
        // The room's end at the ball toss entrance (the board's is 2).
        if (plaza->exitCode == 3) {
            exitCode = plaza->exitCode;
        }
        WatchTicker();
        Watch(p);
    };
    CHECK(p.FramesUntil([&p] { return HasControl(p); }, 20000));
    if (p.index == 1) {
        CHECK(p.FramesUntil([] { return LobbyClient_HasRecruit(kBallToss) != 0; }));
        CHECK(ReadTheBoard(p, "recruit", " wanted by ") == 0);
        CHECK(p.FramesUntil([&p] { return HasControl(p) && Row(p) == kRow; }, 20000));
    }
    CHECK(JoinAtTheDesk(p));
    CHECK(p.FramesUntil([] { return exitCode != 77; }, 120000) || (PrintTrail(p), false));
    CHECK(p.FramesUntil([&p] { return HasControl(p) && Row(p) == kRow; }, 30000) || (PrintTrail(p), false));
    CHECK(p.FramesUntil([] { return CommState_GetState() == CommStateId::LobbyReady; }, 30000));
    std::printf("player %d: the room ended with %u, back at row %u, link %u\n", p.userId, exitCode, Row(p),
        static_cast<u32>(CommState_GetState()));
    std::fflush(stdout);
    if (p.index == 1) {
        PrintDeskAndNews(p);
        // Past the desk's menus: the board's letters from here on.
        if (!Font_IsLoaded(1)) {
            Font_InitManager();
            Font_Load(0, HEAP_ID_APPLICATION);
            Font_Load(1, HEAP_ID_APPLICATION);
        }
        CHECK(ReadTheBoard(p, "start", " on with ", "plaza_news_board_start.png") == 0);
    }
    p.Publish(kStep, 1);
    CHECK(p.WaitFor(0, kStep, 1, 60000) && p.WaitFor(1, kStep, 1, 60000));
    CloseLobbyApp(p);
    return 0;
}

// The service beside the match's and one process per user, each running
// the body (the first players of kUsers unless the users are given).
std::vector<s32> FirstUsers(u32 count)
{
    return std::vector<s32>(kUsers, kUsers + count);
}

std::vector<test::ChildResult> RunAtTheEntrance(const test::PlazaPlayersPorts &ports, std::vector<s32> users,
    int (*body)(test::PlazaPlayer &), std::vector<std::string> extra = {})
{
    std::vector<std::string> args = test::PlazaMatchServiceArgs();
    args.insert(args.end(), extra.begin(), extra.end());
    test::OnlineService service(test::PlazaServiceArgs(ports, args));
    if (!service.Ready()) {
        return {};
    }
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = std::move(users);
    config.online = test::PlazaLinkOnline();
    config.timeoutSeconds = 280;
    config.frameMs = 33;
    config.framesPerSecond = 30;
    return test::RunPlazaPlayers(config, body);
}

TEST(PlazaGatheringMatchNet, APlayerGoneOnceMatchedEndsTheOthersWithAFailureAndAStepBack)
{
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30430, 30431, 30432 }, FirstUsers(3), OneDropsOnceMatched);
    ASSERT_EQ(players.size(), 3u);
    EXPECT_NE(players[2].output.find("player 732: gone once matched"), std::string::npos) << players[2].output;
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        const std::string line = LineOf(r, "player " + std::to_string(kUsers[i]) + ": left by one: messages [");
        std::printf("%s\n", line.c_str());
        // The wait, the match's word ("connected"), then the failure; the
        // recruit let go.
        EXPECT_NE(line.find(" 18 17], row 7, link step 0, active 3"), std::string::npos) << r.output;
    }
}

TEST(PlazaGatheringMatchNet, WithTheMinigamesOffEveryEntranceRefusesAndTheBoothsStop)
{
    test::TempDir dir;
    const std::string reply = dir.file("schedule.bin");
    test::WriteFile(reply, MinigamesOffSchedule());
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30433, 30434, 30435 }, FirstUsers(2),
        RefusedWhileMinigamesAreOff, { "--lobby-web-reply", "getSchedule=" + reply });
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find(own + ": minigames off: messages [6], row 7, link step 0, active 3"), std::string::npos)
            << r.output;
        EXPECT_NE(r.output.find(own + ": desk stopped: booth 0, counter 0, menus 0"), std::string::npos) << r.output;
    }
}

TEST(PlazaGatheringMatchNet, ARecruitClosedByItsOwnerEndsTheJoinedPlayersEntry)
{
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30436, 30437, 30438 }, FirstUsers(2), ClosedByTheOwner);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        const std::string own = "player " + std::to_string(kUsers[i]);
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        const std::string line = LineOf(r, own + ": closed: messages [");
        std::printf("%s\n", line.c_str());
        EXPECT_NE(line.find(" 4], row 7, link step 0, active 3"), std::string::npos) << r.output;
    }
}

TEST(PlazaGatheringMatchNet, TwoRecruitsOpenedTogetherTheLaterOrBothAtAnEqualStartEndTheirOwn)
{
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30439, 30440, 30441 }, FirstUsers(2), TwoOpenTogether);
    ASSERT_EQ(players.size(), 2u);
    long long start[2] = { -1, -1 };
    int ended[2] = { -1, -1 };
    unsigned opened[2] = { 0, 0 };
    char told[2][64] = {};
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        const std::string line = LineOf(r, "player " + std::to_string(kUsers[i]) + ": together: ");
        std::printf("%s\n", line.c_str());
        EXPECT_EQ(std::sscanf(line.c_str(), "player %*d: together: opened %u, start %lld, ended %d, told [%63[^]]",
                      &opened[i], &start[i], &ended[i], told[i]),
            4)
            << r.output;
        EXPECT_EQ(opened[i], 1u) << "each opened its own";
    }
    if (start[0] == start[1]) {
        EXPECT_EQ(ended[0] + ended[1], 2) << "an equal start ends both";
    } else {
        const u32 later = start[1] > start[0] ? 1 : 0;
        EXPECT_EQ(ended[later], 1);
        EXPECT_EQ(ended[1 - later], 0) << "the earlier recruit stays";
    }
    for (u32 i = 0; i < 2; i++) {
        if (ended[i] == 1) {
            EXPECT_NE(std::string(told[i]).find("17"), std::string::npos) << told[i];
        }
    }
}

TEST(PlazaGatheringMatchNet, TheNewsBoardsTickerShowsTheRecruitAndTheStartToAPlayerWhoJoined)
{
    test::TempDir dir;
    const std::string reply = dir.file("schedule.bin");
    test::WriteFile(reply, OpenForAnHourSchedule());
    const test::PlazaPlayersPorts ports { 30442, 30443, 30444 };
    std::vector<std::string> args = test::PlazaMatchServiceArgs();
    args.insert(args.end(), { "--lobby-web-reply", "getSchedule=" + reply });
    test::OnlineService service(test::PlazaServiceArgs(ports, args));
    ASSERT_TRUE(service.Ready());
    test::PlazaPlayersConfig config;
    config.ports = ports;
    config.userIds = { kUsers[0], kUsers[1] };
    config.banks = TickerBanks();
    config.prepare = [](u32 index) {
        if (index == 1) {
            test::ResetGeometry();
            test::OpenCaptureWindow();
            SIM_SetUpRenderer(SIM_GetRenderProgram());
        }
    };
    config.online = test::PlazaLinkOnline();
    config.timeoutSeconds = 280;
    config.frameMs = 33;
    config.framesPerSecond = 30;
    const std::vector<test::ChildResult> players = test::RunPlazaPlayers(config, ToTheNewsBoard);
    ASSERT_EQ(players.size(), 2u);
    for (u32 i = 0; i < 2; i++) {
        const test::ChildResult &r = players[i];
        EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
        EXPECT_NE(r.output.find("player " + std::to_string(kUsers[i]) + ": the room ended with 3, back at row 7, link 75"),
            std::string::npos) << r.output;
    }
    const test::ChildResult &b = players[1];
    for (const char *line : { "player 731: news", "player 731: recruit: ticker line 0", "player 731: recruit: ticker line 1",
             "player 731: start: ticker line 0", "player 731: start: ticker line 1" }) {
        std::printf("%s\n", LineOf(b, line).c_str());
    }
    // The recruit as it opened: ball toss and three places to go, on line 0
    // as the board opens and handed down to line 1 after 336 frames. (The
    // harness loads no font, so the news keep no names.)
    EXPECT_NE(LineOf(b, "player 731: recruit: ticker line 0").find(":TOSS wanted by  3 to go]"), std::string::npos)
        << b.output;
    EXPECT_NE(LineOf(b, "player 731: recruit: ticker line 1").find(":TOSS wanted by  3 to go]"),
        std::string::npos) << b.output;
    // After the start only the start is left: ball toss with two (entry 19
    // of the news bank is the start of two).
    EXPECT_NE(LineOf(b, "player 731: start: ticker line 0").find(":TOSS on with  and ]"), std::string::npos)
        << b.output;
    EXPECT_EQ(LineOf(b, "player 731: start: ticker line 0").find(" wanted by "), std::string::npos) << b.output;
    EXPECT_NE(LineOf(b, "player 731: start: ticker line 1").find(":TOSS on with  and ]"), std::string::npos)
        << b.output;
    for (const char *visit : { "recruit", "start" }) {
        EXPECT_NE(b.output.find(std::string("player 731: ") + visit + ": back from the board at (12, 7)"),
            std::string::npos) << b.output;
    }
}

TEST(PlazaGatheringMatchNet, AloneAtTheTimeOutTheRecruitEndsAfterTheLastCall)
{
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30242, 30243, 30244 }, { 741 }, AloneUntilTheTimeOut);
    ASSERT_EQ(players.size(), 1u);
    const test::ChildResult &r = players[0];
    EXPECT_TRUE(r.exited && r.exitCode == 0) << r.output;
    EXPECT_NE(r.output.find("player 741: alone: messages [10 11 19] after"), std::string::npos) << r.output;
    EXPECT_NE(r.output.find(", last call at 330, row 7"), std::string::npos) << r.output;
    const size_t at = r.output.find("player 741: B pressed ");
    ASSERT_NE(at, std::string::npos) << r.output;
    u32 presses = 0;
    u32 questions = 99;
    EXPECT_EQ(std::sscanf(r.output.c_str() + at, "player 741: B pressed %u times after the last call, questions %u",
        &presses, &questions), 2);
    // About 330 frames of the last call, a press every 20.
    EXPECT_GE(presses, 10u);
    EXPECT_EQ(questions, 0u);
}

TEST(PlazaGatheringMatchNet, AloneAPlayerDeclinesCancelsAndIsHeldBackByTheCoolDown)
{
    const std::vector<test::ChildResult> players
        = RunAtTheEntrance({ 30239, 30240, 30241 }, { 740 }, DeclineCancelAndCoolDown);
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
    const std::vector<test::ChildResult> players = RunAtTheEntrance({ 30236, 30237, 30238 }, FirstUsers(4), ToTheEntrance);
    ASSERT_EQ(players.size(), 4u);
    EXPECT_TRUE(players[3].exited && players[3].exitCode == 0) << players[3].output;
    EXPECT_NE(players[3].output.find("player 733: late: messages [0 5], row 7, link step 0, recruit 3"),
        std::string::npos) << players[3].output;
    for (const char *line : { "player 733: told meanwhile", "player 733: late", "player 733: desk", "player 733: news" }) {
        const size_t at = players[3].output.find(line);
        if (at != std::string::npos) {
            std::printf("%s\n", players[3].output.substr(at, players[3].output.find('\n', at) - at).c_str());
        }
    }
    // Every screen, the late one's too: ball toss's booth loops and its
    // counter shows the joined count while the recruit is open (the
    // others' at least 1 and 3), the closed count (3 + 4) once the owner
    // closed it, and both are back at rest when it ends. The owner's
    // announcements reach the other players' news (the sender's own store
    // gets none back): the recruit with 1, 2 and 3 joined, then the start.
    for (u32 i = 0; i < 4; i++) {
        const std::string &out = players[i].output;
        const std::string own = "player " + std::to_string(kUsers[i]);
        const std::string desk = LineOf(players[i], own + ": desk [");
        ASSERT_GE(desk.size(), 10u) << out;
        size_t from = 0;
        for (const char *shown : { " 1:1:1:4 ", " 1:3:1:12 ", " 3:3:1:28 " }) {
            from = desk.find(shown, from);
            EXPECT_NE(from, std::string::npos) << shown << " in order in " << desk;
        }
        EXPECT_EQ(desk.substr(desk.size() - 10), " 0:0:0:0 ]") << desk;
        EXPECT_NE(out.find(own + (i == 0 ? ": news [ ]" : ": news [ 0:1:0 0:2:0 0:3:0 0:3:1 ]")), std::string::npos)
            << out;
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
        for (const char *line : { ": the room ended", ": ball toss ran", ": back with", ": desk", ": news" }) {
            const size_t at = r.output.find(own + line);
            if (at != std::string::npos) {
                std::printf("%s\n", r.output.substr(at, r.output.find('\n', at) - at).c_str());
            }
        }
    }
}

} // namespace
