// Two processes go down to the underground over the emulated radio: they
// find each other and form a group, each radar shows the other's marker
// and each ticker announces the other by name; the one who leaves goes
// cleanly and the other searches again, and a partner killed outright
// brings no error screen, only a new search. A guest that goes down by the
// trip in its own window shows the host's marker and news on its lower
// screen. A neighbour's strikes reach a wall within 9 tiles, not at 10.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/save/save_data.h"
#include "game/graphics/bg/bg_config.h"
#include "game/system/frame/clock.h"
#include "game/system/save/save_data.h"
#include "game/data/underground/underground_block.h"
#include "game/system/text/string.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/underground_dig_data.h"
#include "support/link_room_harness.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("failed at line %d: %s (cycle %u link %u)\n", __LINE__, #cond,                                 \
                static_cast<unsigned>(UndergroundCycle_GetState()), static_cast<unsigned>(CommState_GetState()));     \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

using Cycle = UndergroundCycleState;

// The field behind the door: flag 2450 set, the own figure's tile, the
// radar pointer.
struct Field {
    s32 x = 0;
    s32 z = 0;
    void *radar = nullptr;
    s32 facing = 0;
    // The dig's tests: a save behind the door and a land of wall columns
    // (every x a multiple of 4) on a 16 x 16 matrix.
    SaveData *save = nullptr;
    bool walls = false;
    // The layers the offer's question prints on (the dig's tests).
    BgConfig *layers = nullptr;
};
Field sField;

const UndergroundFieldAccess kDoor {
    [](FieldSystem *, void *radar) { sField.radar = radar; },
    [](FieldSystem *) { return sField.radar; },
    [](FieldSystem *) -> SaveData * { return sField.save; },
    [](FieldSystem *) -> BgConfig * { return sField.layers; },
    [](FieldSystem *, u32 flag) { return flag == UNDERGROUND_FEATURE_FLAG; },
    [](FieldSystem *, u32) {},
    [](FieldSystem *) { return false; },
    [](FieldSystem *, s32 *x, s32 *z, s32 *facing) {
        *x = sField.x;
        *z = sField.z;
        *facing = sField.facing;
        return true;
    },
    [](FieldSystem *, s32 x, s32) { return sField.walls && x % 4 == 0; },
    [](FieldSystem *, u32 *width, u32 *height) {
        *width = sField.walls ? 16 : 0;
        *height = sField.walls ? 16 : 0;
        return sField.walls;
    },
};

std::vector<std::pair<u32, u32>> sTrace;

void LinkFrame()
{
    Input_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    const u32 state = static_cast<u32>(CommState_GetState());
    if (sTrace.size() < 60 && (sTrace.empty() || sTrace.back().first != state)) {
        sTrace.push_back({ state, static_cast<u32>(UndergroundCycle_GetState()) });
    }
}

void PrintTrace()
{
    for (auto [link, cycle] : sTrace) {
        std::printf("[%u %u]", link, cycle);
    }
    std::printf("\n");
}

bool Until(test::LinkRoomHarness &room, const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            return false;
        }
        room.Frame();
    }
    return true;
}

// A console in the real field keeps its radar there.
FieldSystem *sWindowField = nullptr;

UndergroundRadar *Radar()
{
    return static_cast<UndergroundRadar *>(sWindowField != nullptr ? sWindowField->undergroundState : sField.radar);
}

bool Connected()
{
    return UndergroundCycle_GetState() == Cycle::ParentConnected
        || UndergroundCycle_GetState() == Cycle::ChildConnected;
}

// A line of the radar's news that holds the other player's name, after the
// given words.
bool TickerNamed(u32 other, const std::string &before = "")
{
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(other);
    if (Radar() == nullptr || profile == nullptr) {
        return false;
    }
    std::vector<u16> name = test::GameChars(before);
    for (u32 i = 0; i < TRAINER_NAME_LENGTH && profile->name[i] != 0xFFFF; i++) {
        name.push_back(profile->name[i]);
    }
    for (String *line : Radar()->log.lines) {
        const u16 *chars = String_GetChars(line);
        const std::vector<u16> text(chars, chars + String_GetLength(line));
        if (name.size() > before.size() && std::search(text.begin(), text.end(), name.begin(), name.end()) != text.end()) {
            return true;
        }
    }
    return false;
}

// Down as the trip does it: the link and the record, the visit, the radar.
// A save behind the door (the dig's tests): made in the console's folder
// before the visit reads it; prepare edits it first.
std::function<void(SaveData *)> sPrepareSave;

std::unique_ptr<test::LinkRoomHarness> GoDown(const std::string &dir, const char *name, int index, const char *role,
    s32 x, s32 z, s32 facing = 0)
{
    test::StartGameNetConsole(dir, name, "98e2550184", index, role);
    test::WriteUndergroundArrivalBank();
    // The figures on the map are the harness's records.
    auto room = std::make_unique<test::LinkRoomHarness>([] { LinkFrame(); }, static_cast<u16>(x), static_cast<u16>(z),
        static_cast<u8>(facing));
    room->SetMapTiles(512);
    sField = { x, z, nullptr, facing, nullptr, false, nullptr };
    if (sPrepareSave) {
        Clock_Init();
        sField.save = SaveData_Init();
        sField.walls = true;
        sPrepareSave(sField.save);
        // The question's words and a text layer to print them on; the
        // printers never run here, so a question stays open until answered.
        std::vector<test::Codes> words = test::UndergroundTripNews();
        test::AddDigWords(words);
        // The news of a player who starts digging: the name in slot 0.
        words[105] = test::GameChars("DIGGING ");
        const test::Codes slot = test::Placeholder(0);
        words[105].insert(words[105].end(), slot.begin(), slot.end());
        words[105].push_back(0xFFFF);
        test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {},
            { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) } });
        // The field's heaps the box and the question take from.
        for (u32 heap : { 4u, HEAP_ID_FIELD }) {
            if (!Heap_Exists(heap)) {
                Heap_Create(HEAP_ID_APPLICATION, heap, 0x20000);
            }
        }
        sField.layers = Bg_NewConfig(4);
        BgTemplate layer {};
        layer.bufferSize = 0x800;
        layer.screenSize = BG_SCREEN_SIZE_32x32;
        layer.screenBase = 31;
        Bg_InitLayer(sField.layers, 3, &layer, BG_TYPE_TEXT);
    }
    Underground_RegisterFieldAccess(&kDoor);
    UndergroundLink_Set(nullptr);
    Underground_StartLink(test::SeamFieldSystem());
    // The player's name, as a save would give it, once the link has its
    // player infos.
    for (int i = 0; i < 600 && CommInfo_Exists() == 0; i++) {
        LinkFrame();
    }
    static TrainerInfo profile;
    TrainerInfo_Init(&profile);
    TrainerInfo_SetNameChars(&profile, test::GameText(name).data());
    CommInfo_SetOwnProfile(&profile);
    Underground_Enter();
    sField.radar = UndergroundRadar_New(test::SeamFieldSystem());
    return room;
}

// Both in one group, each radar with the other's marker, each ticker with
// the other's name; prints its side.
int MeetTheOther(test::LinkRoomHarness &room, s32 otherX, s32 otherZ)
{
    if (!Until(room, Connected, 40000)) {
        PrintTrace();
    }
    CHECK(Connected());
    const u32 own = Comm_GetCurrentNetId();
    const u32 other = own == 0 ? 1 : 0;
    std::printf("%s as id %u\n", UndergroundCycle_GetState() == Cycle::ParentConnected ? "parent" : "child", own);
    // Entry 0 is the own player; with two, the other's is entry 1.
    if (!Until(room, [] { return Radar() != nullptr && Radar()->players[1].countdown > 0; }, 30000)) {
        for (u32 i = 0; i < 2; i++) {
            std::printf("player %u at %d %d, radar %d %d, connected %u\n", i, CommPlayer_GetX(i), CommPlayer_GetZ(i),
                Radar() != nullptr ? Radar()->positionX[i] : -1, Radar() != nullptr ? Radar()->positionZ[i] : -1,
                Comm_IsPlayerConnected(i));
        }
    }
    CHECK(Radar() != nullptr && Radar()->players[1].countdown > 0);
    CHECK(Until(room, [&] { return TickerNamed(other); }, 30000));
    std::printf("radar shows the other at %d %d, ticker names it\n", Radar()->players[1].x, Radar()->players[1].z);
    // Standing still for three seconds, every figure stays on its own
    // player's tile: shown on both sides, ruled on the parent; the radar's
    // entry 0 is the own player.
    for (int frame = 0; frame < 180; frame++) {
        room.Frame();
    }
    const s32 tiles[2][2] = { { sField.x, sField.z }, { otherX, otherZ } };
    for (u32 entry = 0; entry < 2; entry++) {
        const u32 id = entry == 0 ? own : other;
        std::printf("id %u shown %u %u ruled %u %u radar %d %d\n", id, CommPlayer_GetX(id), CommPlayer_GetZ(id),
            CommPlayer_GetRulingX(id), CommPlayer_GetRulingZ(id), Radar()->positionX[entry], Radar()->positionZ[entry]);
        CHECK(CommPlayer_GetX(id) == tiles[entry][0] && CommPlayer_GetZ(id) == tiles[entry][1]);
        CHECK(own != 0 || (CommPlayer_GetRulingX(id) == tiles[entry][0] && CommPlayer_GetRulingZ(id) == tiles[entry][1]));
        CHECK(Radar()->positionX[entry] == tiles[entry][0] && Radar()->positionZ[entry] == tiles[entry][1]);
    }
    std::fflush(stdout);
    return 0;
}

int Leave(test::LinkRoomHarness &room)
{
    Underground_Leave();
    CHECK(Until(room, [] { return FieldComm_GetMan() == nullptr && UndergroundVisit_Get() == nullptr; }, 20000));
    UndergroundRadar_RequestEnd(Radar());
    CHECK(Until(room, [] { return sField.radar == nullptr && CommState_Exists() == 0; }, 20000));
    return 0;
}

void ExpectAllExited(const std::vector<test::ChildResult> &results)
{
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << " signal " << results[i].signal << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
    }
}

// The one who stays sees the group break, searches again and starts over
// 30 frames after the search; no error screen on the way.
int SearchAgain(test::LinkRoomHarness &room)
{
    std::set<Cycle> seen;
    int restartFrames = 0;
    CHECK(Until(room, [&] {
        seen.insert(UndergroundCycle_GetState());
        restartFrames += UndergroundCycle_GetState() == Cycle::Restart ? 1 : 0;
        return UndergroundCycle_GetState() == Cycle::Start && seen.size() > 1;
    }, 60000));
    const bool parentPath = seen.count(Cycle::WaitSearching) != 0 && seen.count(Cycle::Restart) != 0;
    const bool childPath = seen.count(Cycle::RestartAfterLeave) != 0;
    CHECK(parentPath || childPath);
    CHECK(!parentPath || restartFrames >= UNDERGROUND_RESTART_FRAMES);
    CHECK(CommState_GetErrorKind() == 0);
    // Alone again, whatever id it had: its own figure is id 0's, on its
    // own tile, and the other's is gone. Two seconds of the search, so that
    // the leave below comes in a parent phase as often as not.
    for (int frame = 0; frame < 120; frame++) {
        room.Frame();
    }
    std::printf("alone: id 0 shown %u %u ruled %u %u, id 1 shown %u %u\n", CommPlayer_GetX(0), CommPlayer_GetZ(0),
        CommPlayer_GetRulingX(0), CommPlayer_GetRulingZ(0), CommPlayer_GetX(1), CommPlayer_GetZ(1));
    CHECK(room.Own().x == sField.x && room.Own().z == sField.z);
    CHECK(CommPlayer_GetX(0) == sField.x && CommPlayer_GetZ(0) == sField.z);
    CHECK(CommPlayer_GetRulingX(0) == sField.x && CommPlayer_GetRulingZ(0) == sField.z);
    CHECK(CommPlayer_GetX(1) == COMM_PLAYER_NO_TILE);
    std::printf("searched again (%s), no error\n", parentPath ? "rehosted" : "left");
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, TwoPlayersMeetSeeEachOtherAndOneLeavesCleanly)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200);
        test::Touch(at("host_up"));
        CHECK(MeetTheOther(*room, 120, 210) == 0);
        test::Touch(at("host_met"));
        // Watched from here: the whole way back to the search happens while
        // the guest is still ending its side.
        CHECK(SearchAgain(*room) == 0);
        CHECK(Until(*room, [&] { return test::PathExists(at("guest_left")); }, 60000));
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        auto room = GoDown(at("guest"), "Ann", 1, "--net-client", 120, 210);
        CHECK(MeetTheOther(*room, 100, 200) == 0);
        CHECK(Until(*room, [&] { return test::PathExists(at("host_met")); }, 60000));
        CHECK(Leave(*room) == 0);
        std::printf("left: record %d visit %d link %d\n", FieldComm_GetMan() == nullptr ? 0 : 1,
            UndergroundVisit_Get() == nullptr ? 0 : 1, Comm_IsLinkActive() ? 1 : 0);
        test::Touch(at("guest_left"));
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    for (const test::ChildResult &r : results) {
        EXPECT_NE(r.output.find("radar shows the other at"), std::string::npos) << r.output;
    }
    EXPECT_NE(results[0].output.find("searched again"), std::string::npos) << results[0].output;
    EXPECT_NE(results[1].output.find("left: record 0 visit 0 link 0\n"), std::string::npos) << results[1].output;
}

TEST(UndergroundNet, APartnerKilledOutrightBringsOnlyANewSearch)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200);
        test::Touch(at("host_up"));
        CHECK(MeetTheOther(*room, 120, 210) == 0);
        test::Touch(at("host_met"));
        CHECK(SearchAgain(*room) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        auto room = GoDown(at("guest"), "Ann", 1, "--net-client", 120, 210);
        CHECK(MeetTheOther(*room, 100, 200) == 0);
        CHECK(Until(*room, [&] { return test::PathExists(at("host_met")); }, 60000));
        std::fflush(stdout);
        raise(SIGKILL);
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    EXPECT_TRUE(results[0].exited) << results[0].output;
    EXPECT_EQ(results[0].exitCode, 0) << results[0].output;
    EXPECT_NE(results[0].output.find("searched again"), std::string::npos) << results[0].output;
    EXPECT_EQ(results[1].signal, SIGKILL) << results[1].output;
}

// The guest in the real field and its own window: down by the trip (the
// save-and-enter answered yes) with flag 2450 set, over the link it meets
// the host; once the ticker has printed the host's arrival, its screens
// against the golden, then the trip back up.
int GuestInTheWindow(const std::string &dir)
{
    test::StartGameNetConsole(dir, "Ann", "98e2550184", 1, "--net-client");
    test::LinkSceneWindow scene;
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, test::UndergroundTripBanks());
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    scene.answerReception = false;
    scene.prepare = [](SaveData *save) { VarsFlags_SetFlag(SaveData_GetVarsFlags(save), UNDERGROUND_FEATURE_FLAG); };
    if (!scene.OpenLinked(test::UndergroundTripTree(), "ANN", 2)) {
        return 90;
    }
    const std::function<void()> host = scene.afterFrame;
    scene.afterFrame = [host] {
        Sound_Update();
        BlendFade_Update();
        host();
    };
    sWindowField = scene.field;
    UndergroundLink_Set(nullptr);
    MapObject *player = PlayerAvatar_GetMapObject(scene.Avatar());
    player->x = 40;
    player->z = 200;
    FieldSystem_StartUndergroundTransfer(scene.field);
    u32 frame = 0;
    // A every other frame answers the question and the save.
    scene.held = {};
    scene.watch = [&] { scene.held = ++frame % 2 == 0 ? std::vector<SimButton> { SIM_BUTTON_A } : std::vector<SimButton> {}; };
    CHECK(scene.Until([&] { return !FieldSystem_HasTask(scene.field) && Radar() != nullptr
        && Radar()->state == UNDERGROUND_RADAR_RUNNING; }, 30000));
    scene.watch = nullptr;
    scene.held = {};
    std::printf("down: mode %d map %d\n", scene.field->locationMode, scene.field->location->mapId);
    CHECK(scene.Until(Connected, 40000));
    const u32 other = Comm_GetCurrentNetId() == 0 ? 1 : 0;
    // The host's marker and its arrival printed, nothing more to print.
    CHECK(scene.Until([&] {
        return Radar()->players[1].countdown > 0 && TickerNamed(other) && Radar()->tickerState == 2
            && NewsLog_IsEmpty(&Radar()->log) != 0;
    }, 30000));
    for (int i = 0; i < 30; i++) {
        scene.Frame();
    }
    std::printf("guest met the host as %s\n", Comm_GetCurrentNetId() == 0 ? "parent" : "child");
    const int failures = scene.Compare(__FILE__, "underground_net_guest_radar.png") != 0 ? 1 : 0;
    FieldSystem_StartUndergroundTransfer(scene.field);
    CHECK(scene.Until([&] { return !FieldSystem_HasTask(scene.field) && scene.field->locationMode == 0; }, 30000));
    std::printf("up: mode %d map %d, radar %d, link %d\n", scene.field->locationMode, scene.field->location->mapId,
        Radar() != nullptr ? 1 : 0, Comm_IsLinkActive() ? 1 : 0);
    std::printf("guest failures %d\n", failures);
    std::fflush(stdout);
    sWindowField = nullptr;
    scene.CloseWindowScene();
    SIM_Net_Shutdown();
    return failures;
}

TEST(UndergroundNet, AGuestDownByTheTripShowsTheHostOnItsLowerScreen)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200);
        test::Touch(at("host_up"));
        CHECK(Until(*room, Connected, 60000));
        CHECK(Until(*room, [&] { return test::PathExists(at("guest_up")); }, 120000));
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        const int result = GuestInTheWindow(at("guest"));
        test::Touch(at("guest_up"));
        return result;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    EXPECT_NE(results[1].output.find("down: mode 1 map 2\n"), std::string::npos) << results[1].output;
    EXPECT_NE(results[1].output.find("guest met the host as"), std::string::npos) << results[1].output;
    EXPECT_NE(results[1].output.find("up: mode 0 map 415, radar 0, link 0\n"), std::string::npos) << results[1].output;
}

// A strike as the dig screen sends it (command 68, the touch's point).
void Strike(u8 x, u8 y)
{
    const u8 point[2] = { x, y };
    UndergroundLink_Get().send(UNDERGROUND_CMD_DIG_STRIKE, point, sizeof point);
}

// The own figure walks to x along its row, the pad held as a player holds
// it (the parent rules each step); the door tells the same tile.
bool WalkOwnTo(test::LinkRoomHarness &room, s32 x)
{
    if (room.Own().x != x) {
        test::HoldButtons({ room.Own().x < x ? SIM_BUTTON_RIGHT : SIM_BUTTON_LEFT });
    }
    const bool there = room.Own().x == x || Until(room, [&] { return room.Own().x == x; }, 30000);
    test::ReleaseAllInput();
    sField.x = room.Own().x;
    return there;
}

// The play frame of a digging player applies the strikes passed on to it.
bool UntilStruck(test::LinkRoomHarness &room, const std::function<bool()> &done, int milliseconds)
{
    return Until(room, [&] {
        UndergroundDig_ApplyRemoteStrikes();
        return done();
    }, milliseconds);
}

// Both consoles run this, 9 tiles apart on one row. The group's parent
// strikes and walks (its steps are its own to rule); the other digs: its
// wall (every cell 2 layers) takes the first strike at once, the light
// tool's pattern, without its gauge moving; the second, struck from 10
// tiles away, only once the striker is back within 9.
int NeighbourStrikes(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at, s32 otherX)
{
    const bool striker = Comm_GetCurrentNetId() == 0;
    const u32 other = striker ? 1 : 0;
    const s32 wallX = striker ? otherX : sField.x;
    const s32 side = (striker ? sField.x - otherX : otherX - sField.x) > 0 ? 1 : -1;
    auto wait = [&](const char *name) { return Until(room, [&] { return test::PathExists(at(name)); }, 60000); };
    if (striker) {
        CHECK(wait("wall"));
        // (40, 80): column 2, row 3.
        Strike(40, 80);
        CHECK(wait("near"));
        CHECK(WalkOwnTo(room, wallX + 10 * side));
        CHECK(wait("seen far"));
        // (120, 120): column 7, row 5.
        Strike(120, 120);
        test::Touch(at("far struck"));
        CHECK(wait("far"));
        CHECK(WalkOwnTo(room, wallX + 9 * side));
        CHECK(wait("done"));
        return 0;
    }
    DigWall *wall = UndergroundDig_GetWall();
    CHECK(wall != nullptr);
    DigWall_Reset(wall);
    test::Touch(at("wall"));
    CHECK(UntilStruck(room, [&] { return wall->layerGrid[3][2] == 0; }, 20000));
    std::printf("near: cell %u sides %u %u %u %u corner %u gauge %u\n", wall->layerGrid[3][2], wall->layerGrid[2][2],
        wall->layerGrid[4][2], wall->layerGrid[3][1], wall->layerGrid[3][3], wall->layerGrid[2][1], wall->gauge);
    test::Touch(at("near"));
    CHECK(Until(room, [&] { return CommPlayer_GetX(other) == wallX + 10 * side; }, 30000));
    test::Touch(at("seen far"));
    CHECK(wait("far struck"));
    // Two seconds of play frames for the strike to come and stay.
    for (int frame = 0; frame < 120; frame++) {
        UndergroundDig_ApplyRemoteStrikes();
        room.Frame();
    }
    std::printf("far: cell %u\n", wall->layerGrid[5][7]);
    test::Touch(at("far"));
    CHECK(UntilStruck(room, [&] { return wall->layerGrid[5][7] == 0; }, 30000));
    std::printf("near again: cell %u gauge %u, %d tiles away\n", wall->layerGrid[5][7], wall->gauge,
        std::abs(static_cast<s32>(CommPlayer_GetX(other)) - wallX));
    test::Touch(at("done"));
    return 0;
}

TEST(UndergroundNet, ANeighboursStrikesReachTheWallWithinNineTilesAndNotAtTen)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200);
        test::Touch(at("host_up"));
        CHECK(MeetTheOther(*room, 109, 200) == 0);
        CHECK(NeighbourStrikes(*room, at, 109) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        auto room = GoDown(at("guest"), "Ann", 1, "--net-client", 109, 200);
        CHECK(MeetTheOther(*room, 100, 200) == 0);
        CHECK(NeighbourStrikes(*room, at, 100) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    // The one who dug (either console) printed its wall.
    const std::string out = results[0].output + results[1].output;
    EXPECT_NE(out.find("near: cell 0 sides 1 1 1 1 corner 2 gauge 196\n"), std::string::npos) << out;
    EXPECT_NE(out.find("far: cell 2\n"), std::string::npos) << out;
    EXPECT_NE(out.find("near again: cell 0 gauge 196, 9 tiles away\n"), std::string::npos) << out;
}

// The site of the table nearest to (x, z).
std::pair<s32, s32> NearestSite(s32 x, s32 z)
{
    std::pair<s32, s32> best { -1, -1 };
    for (u32 i = 0; i < DIG_SITE_COUNT; i++) {
        const DigSite *site = UndergroundDig_GetSite(i);
        if (site != nullptr && site->x != -1
            && (best.first < 0 || std::abs(site->x - x) + std::abs(site->z - z) < std::abs(best.first - x) + std::abs(best.second - z))) {
            best = { site->x, site->z };
        }
    }
    return best;
}

// Both ask at the site between them (the host from its left, the guest
// from its right), both hold the question open until the other has it
// too, and both say yes: the host gives the site to one of them, whose dig
// screen starts; the other's yes only clears its digging flag, and that
// player, told by the news who digs, walks on.
int AskAndAnswer(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at, const char *own,
    const char *other, std::pair<s32, s32> site)
{
    const u32 id = Comm_GetCurrentNetId();
    const u32 otherId = id == 0 ? 1 : 0;
    std::printf("%s as id %u at %d %d facing %d, site %d %d there %u\n", own, id, sField.x, sField.z, sField.facing,
        site.first, site.second, UndergroundDig_HasSiteAt(static_cast<u16>(site.first), static_cast<u16>(site.second)));
    test::Touch(at((std::string(own) + "_ready").c_str()));
    CHECK(Until(room, [&] { return test::PathExists(at((std::string(other) + "_ready").c_str())); }, 60000));
    UndergroundVisit_SendActionRequest(0);
    CHECK(Until(room, [] { return UndergroundDig_IsOfferOpen() != 0; }, 20000));
    test::Touch(at((std::string(own) + "_offered").c_str()));
    CHECK(Until(room, [&] { return test::PathExists(at((std::string(other) + "_offered").c_str())); }, 60000));
    CHECK(UndergroundDig_IsOfferOpen() != 0);
    UndergroundDig_AnswerOffer(1);
    test::Touch(at((std::string(own) + "_answered").c_str()));
    CHECK(Until(room, [&] { return test::PathExists(at((std::string(other) + "_answered").c_str())); }, 60000));
    // Two seconds for the host's judgement to come back to both.
    for (int frame = 0; frame < 120; frame++) {
        room.Frame();
    }
    std::printf("%s digs %u\n", own, UndergroundDig_IsDigging());
    if (id == 0) {
        // The judge's side: who digs, and the site gone.
        std::printf("judge: own digs %u, other digs %u, site there %u\n", UndergroundDig_IsPlayerDigging(id),
            UndergroundDig_IsPlayerDigging(otherId),
            UndergroundDig_HasSiteAt(static_cast<u16>(site.first), static_cast<u16>(site.second)));
    }
    if (UndergroundDig_IsDigging() == 0) {
        // Told who digs, and free again: it walks two tiles away from the
        // site, each step ruled by the parent.
        CHECK(Until(room, [&] { return TickerNamed(otherId, "DIGGING "); }, 20000));
        const s32 away = sField.x + (sField.facing == 3 ? -2 : 2);
        CHECK(WalkOwnTo(room, away));
        std::printf("%s walked on %d tiles\n", own, std::abs(room.Own().x - site.first));
    }
    std::fflush(stdout);
    test::Touch(at((std::string(own) + "_judged").c_str()));
    CHECK(Until(room, [&] { return test::PathExists(at((std::string(other) + "_judged").c_str())); }, 60000));
    return 0;
}

// Up again, whether the radar went with a dig screen or not.
int LeaveAfterTheDig(test::LinkRoomHarness &room)
{
    Underground_Leave();
    CHECK(Until(room, [] { return FieldComm_GetMan() == nullptr && UndergroundVisit_Get() == nullptr; }, 20000));
    if (Radar() != nullptr) {
        UndergroundRadar_RequestEnd(Radar());
    }
    CHECK(Until(room, [] { return sField.radar == nullptr && CommState_Exists() == 0; }, 20000));
    return 0;
}

TEST(UndergroundNet, TwoPlayersFacingOneSiteBothSayYesOnlyOneDigsAndTheOtherWalksOn)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    sPrepareSave = [](SaveData *save) {
        UndergroundBlock *block = UndergroundBlock_Get(save);
        block->flags = 1;
        block->seed = 99;
    };
    std::vector<std::function<int()>> bodies;
    // Both make the same sites from the same save; each takes its place by
    // the one nearest (100, 200) as it comes down, before the two meet: the
    // host on its left facing right, the guest on its right facing left.
    auto place = [](test::LinkRoomHarness &room, bool left) {
        const std::pair<s32, s32> site = NearestSite(100, 200);
        room.Block(static_cast<u16>(site.first), static_cast<u16>(site.second));
        room.Own().x = static_cast<u16>(site.first + (left ? -1 : 1));
        room.Own().z = static_cast<u16>(site.second);
        room.Own().direction = left ? 3 : 2;
        sField.x = room.Own().x;
        sField.z = room.Own().z;
        sField.facing = room.Own().direction;
        return site;
    };
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200);
        const std::pair<s32, s32> site = place(*room, true);
        CHECK(site.first > 0);
        test::Touch(at("host_up"));
        CHECK(MeetTheOther(*room, site.first + 1, site.second) == 0);
        CHECK(AskAndAnswer(*room, at, "host", "guest", site) == 0);
        CHECK(LeaveAfterTheDig(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        auto room = GoDown(at("guest"), "Ann", 1, "--net-client", 110, 210);
        const std::pair<s32, s32> site = place(*room, false);
        CHECK(site.first > 0);
        CHECK(MeetTheOther(*room, site.first - 1, site.second) == 0);
        CHECK(AskAndAnswer(*room, at, "guest", "host", site) == 0);
        CHECK(LeaveAfterTheDig(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    sPrepareSave = nullptr;
    ExpectAllExited(results);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    const bool hostDigs = host.find("host digs 1\n") != std::string::npos;
    const bool guestDigs = guest.find("guest digs 1\n") != std::string::npos;
    EXPECT_NE(hostDigs, guestDigs) << host << "\n" << guest;
    EXPECT_NE(host.find(hostDigs ? "host digs 1\n" : "host digs 0\n"), std::string::npos) << host;
    EXPECT_NE(guest.find(guestDigs ? "guest digs 1\n" : "guest digs 0\n"), std::string::npos) << guest;
    const std::string &other = hostDigs ? guest : host;
    EXPECT_NE(other.find(hostDigs ? "guest walked on 3 tiles\n" : "host walked on 3 tiles\n"), std::string::npos)
        << other;
    // The parent judged: the digger's flag set, the other's clear.
    const bool hostJudged = host.find("judge: ") != std::string::npos;
    const std::string &judge = hostJudged ? host : guest;
    const bool judgeDigs = hostJudged ? hostDigs : guestDigs;
    EXPECT_NE(judge.find(judgeDigs ? "judge: own digs 1, other digs 0, site there 0\n"
                                   : "judge: own digs 0, other digs 1, site there 0\n"),
        std::string::npos) << judge;
}

} // namespace
