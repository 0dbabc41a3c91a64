// Two processes go down to the underground over the emulated radio: they
// find each other and form a group, each radar shows the other's marker
// and each ticker announces the other by name; the one who leaves goes
// cleanly and the other searches again, and a partner killed outright
// brings no error screen, only a new search. A guest that goes down by the
// trip in its own window shows the host's marker and news on its lower
// screen. A neighbour's strikes reach a wall within 9 tiles, not at 10.
// A player caught in the other's trap is seen by both and freed by the
// other; a caught player killed outright is let go by the host. Two
// players facing each other talk: the question game and goodbye, and in a
// guest's window its talk menu and a question to answer. A flag is stolen,
// taken back by its owner, and another delivered home.
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/menus/underground_base_pc_menu.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/data/blocks/block_access.h"
#include "game/underground/dig_sites.h"
#include "game/underground/dig_wall.h"
#include "game/data/underground/underground_block.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_base_pc.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_flags.h"
#include "game/data/underground/base_layout.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"
#include "sim/sim_net.h"
#include "support/field_effect_archive.h"
#include "support/fork_run.h"
#include "support/input_registers.h"
#include "support/message_bank_builder.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/link_room_harness.h"
#include "support/link_scene_window.h"
#include "support/net_console.h"
#include "support/sound_layer.h"
#include "support/temp_dir.h"
#include "support/underground_dig_data.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_talk_data.h"
#include "support/underground_seam.h"
#include "support/underground_trip_tree.h"
#include "support/underground_window_trip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <functional>
#include <map>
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

// The field behind the door: flag 2450 set, the own figure's tile (the
// harness's figure once it walks), the radar pointer, the save when a test
// gives one and its count of one's own traps sprung.
struct Field {
    s32 x = 0;
    s32 z = 0;
    void *radar = nullptr;
    SaveData *save = nullptr;
    s32 facing = 0;
    // The dig's tests: a land of wall columns (every x a multiple of 4) on a
    // 16 x 16 matrix, and the layers the offer's question prints on.
    bool walls = false;
    BgConfig *layers = nullptr;
    // A base warp moves the own figure, as the field's warp task would.
    bool warps = false;
};
Field sField;
constexpr u16 kTrapHitsVar = 0x4048;

const UndergroundFieldAccess kDoor {
    [](FieldSystem *, void *radar) { sField.radar = radar; },
    [](FieldSystem *) { return sField.radar; },
    [](FieldSystem *) -> SaveData * { return sField.save; },
    [](FieldSystem *) -> BgConfig * { return sField.layers; },
    [](FieldSystem *, u32 flag) { return flag == UNDERGROUND_FEATURE_FLAG; },
    [](FieldSystem *, u32) {},
    [](FieldSystem *) { return false; },
    [](FieldSystem *, s32 *x, s32 *z, s32 *facing) {
        test::LinkRoomHarness *room = test::LinkRoomHarness::Current();
        *x = room != nullptr ? room->Own().x : sField.x;
        *z = room != nullptr ? room->Own().z : sField.z;
        *facing = room != nullptr ? room->Own().direction : sField.facing;
        return true;
    },
    [](FieldSystem *, s32 x, s32) { return sField.walls && x % 4 == 0; },
    [](FieldSystem *, u32 *width, u32 *height) {
        *width = sField.walls ? 16 : 0;
        *height = sField.walls ? 16 : 0;
        return sField.walls;
    },
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    nullptr,
    [](FieldSystem *) {
        if (sField.save != nullptr) {
            ++*VarsFlags_GetVarAddress(SaveData_GetVarsFlags(sField.save), kTrapHitsVar);
        }
    },
    nullptr,
    // Moved at once; false lets the warp end as without a map.
    [](FieldSystem *, s32 x, s32 z, s32 facing) {
        test::LinkRoomHarness *room = test::LinkRoomHarness::Current();
        if (sField.warps && room != nullptr) {
            room->Own().x = static_cast<u16>(x);
            room->Own().z = static_cast<u16>(z);
            room->Own().direction = static_cast<u8>(facing);
        }
        return false;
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

// Bank 634 with the arrival and the traps' texts (names in slots 0 and 1),
// bank 630 with the trap names.
void WriteTrapBanks()
{
    auto text = [](const std::string &words, std::initializer_list<u32> slots) {
        test::Codes codes = test::GameChars(words);
        for (u32 slot : slots) {
            const test::Codes placeholder = test::Placeholder(slot);
            codes.insert(codes.end(), placeholder.begin(), placeholder.end());
            codes.push_back(test::GameChars(" ")[0]);
        }
        codes.push_back(0xFFFF);
        return codes;
    };
    std::vector<test::Codes> bank(140, test::GameText("x"));
    bank[UNDERGROUND_MSG_ARRIVED] = text("HELLO ", { 1 });
    bank[TRAP_MSG_CAUGHT] = text("CAUGHT IN A ", { 0 });
    bank[TRAP_MSG_FREED] = text("FREED ", { 0 });
    bank[TRAP_MSG_SET] = text("SET A ", { 0 });
    bank[TRAP_NEWS_CAUGHT_BY] = text("TRAPPED: ", { 0, 1 });
    bank[TRAP_NEWS_RESCUE] = text("RESCUE: ", { 0, 1 });
    std::vector<test::Codes> names(40, test::GameText("TRAP"));
    names[11] = test::GameText("SINK TRAP");
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(bank, 0x1234) }, { 630, test::BuildMessageBank(names, 0x3456) },
            { 631, test::BuildMessageBank(names, 0x4567) } });
}

// Down as the trip does it: the link and the record, the visit, the radar.
// A save behind the door (the dig's tests): made in the console's folder
// before the visit reads it; prepare edits it first.
std::function<void(SaveData *)> sPrepareSave;

std::unique_ptr<test::LinkRoomHarness> GoDown(const std::string &dir, const char *name, int index, const char *role,
    s32 x, s32 z, bool withSave = false, u8 direction = 0)
{
    test::StartGameNetConsole(dir, name, "98e2550184", index, role);
    SaveData *save = nullptr;
    if (withSave) {
        // The traps keep their records, lists and bag in the save.
        Clock_Init();
        save = SaveData_Init();
        UndergroundBlock_Get(save)->flags = 0;
        WriteTrapBanks();
    } else {
        test::WriteUndergroundArrivalBank();
    }
    // The figures on the map are the harness's records.
    auto room = std::make_unique<test::LinkRoomHarness>([] { LinkFrame(); }, static_cast<u16>(x), static_cast<u16>(z),
        direction);
    room->SetMapTiles(512);
    sField = { x, z, nullptr, save, 0, false, nullptr };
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
    sWindowField = scene.field;
    u32 frame = 0;
    // A every other frame answers the question and the save.
    CHECK(test::GoUndergroundInWindow(scene, frame));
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

// A line of the radar's news that begins with the marker and holds both
// players' names.
bool TickerTells(const char *marker, u32 first, u32 second)
{
    if (Radar() == nullptr) {
        return false;
    }
    auto chars = [](u32 id) {
        std::vector<u16> name;
        const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
        for (u32 i = 0; profile != nullptr && i < TRAINER_NAME_LENGTH && profile->name[i] != 0xFFFF; i++) {
            name.push_back(profile->name[i]);
        }
        return name;
    };
    const std::vector<u16> a = chars(first);
    const std::vector<u16> b = chars(second);
    const test::Codes start = test::GameChars(marker);
    for (String *line : Radar()->log.lines) {
        const u16 *c = String_GetChars(line);
        const std::vector<u16> text(c, c + String_GetLength(line));
        auto has = [&](const std::vector<u16> &part) {
            return !part.empty() && std::search(text.begin(), text.end(), part.begin(), part.end()) != text.end();
        };
        if (has(std::vector<u16>(start.begin(), start.end())) && has(a) && has(b)) {
            return true;
        }
    }
    return false;
}

UndergroundBlock *OwnBlock()
{
    return UndergroundBlock_Get(sField.save);
}

// Walks the own figure to the tile, rows first, as the held keys move it.
bool WalkTo(test::LinkRoomHarness &room, u16 x, u16 z, const std::function<bool()> &stop, int milliseconds)
{
    return Until(room, [&] {
        if (stop()) {
            test::ReleaseAllInput();
            return true;
        }
        const test::RoomFigure &own = room.Own();
        const SimButton key = own.z > z ? SIM_BUTTON_UP : own.z < z ? SIM_BUTTON_DOWN : own.x > x ? SIM_BUTTON_LEFT
            : SIM_BUTTON_RIGHT;
        test::HoldButtons({ key });
        return false;
    }, milliseconds);
}

// The id that met as the child sets a sink trap in front of itself; the
// parent walks onto it.
bool SinkSet(test::LinkRoomHarness &room, u16 *x, u16 *z)
{
    TrapManager *traps = TrapManager_Get();
    OwnBlock()->trapBag[0] = 11;
    // As the trap list's action will.
    TrapManager_RequestPlace(11);
    if (!Until(room, [&] { return traps->ownTraps[0].kind == 11; }, 10000)) {
        return false;
    }
    *x = traps->ownTraps[0].x;
    *z = traps->ownTraps[0].z;
    std::printf("child set a sink at %+d %+d, bag %u\n", *x - room.Own().x, *z - room.Own().z, OwnBlock()->trapBag[0]);
    return true;
}

// The child: its trap springs on the parent; its ticker tells who was
// caught in whose trap, its records count it, it sees the parent spin; A
// towards him frees him.
int ChildFreesTheParent(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    TrapManager *traps = TrapManager_Get();
    CHECK(traps != nullptr);
    const u32 own = Comm_GetCurrentNetId();
    u16 x = 0;
    u16 z = 0;
    CHECK(SinkSet(room, &x, &z));
    test::Touch(at("trap_set"));
    CHECK(Until(room, [&] { return traps->spin[0].active != 0; }, 30000));
    std::set<s32> facings;
    for (int frame = 0; frame < 40; frame++) {
        facings.insert(CommPlayer_GetDirection(0));
        room.Frame();
    }
    CHECK(Until(room, [&] { return TickerTells("TRAPPED", 0, own); }, 20000));
    UndergroundBlock *block = OwnBlock();
    std::printf("child saw the parent spin through %zu facings; hit others %u, var %u, own traps %u\n", facings.size(),
        UndergroundBlock_GetRecord(block, 7), *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(sField.save), kTrapHitsVar),
        traps->ownTraps[0].kind);
    UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
    // The set message closes on A; A then asks for the action towards him.
    int frame = 0;
    CHECK(Until(room, [&] {
        if (UndergroundBlock_GetRecord(block, 9) != 0) {
            test::ReleaseAllInput();
            return true;
        }
        ++frame;
        if (UndergroundMessageBox_IsOpen(box) != 0) {
            if (frame % 10 == 0) {
                test::HoldButtons({ SIM_BUTTON_A });
            } else {
                test::ReleaseAllInput();
            }
        } else if (frame % 20 == 0) {
            UndergroundVisit_SendActionRequest(0);
        }
        return false;
    }, 20000));
    std::printf("child freed the parent: message %u, rescues %u\n", UndergroundMessageBox_GetLastEntry(box),
        UndergroundBlock_GetRecord(block, 9));
    CHECK(Until(room, [&] { return TickerTells("RESCUE", own, 0); }, 20000));
    CHECK(Until(room, [&] { return traps->spin[0].active == 0; }, 5000));
    std::printf("child's ticker tells the rescue\n");
    std::fflush(stdout);
    return 0;
}

// The parent walks onto the child's trap: caught, sunk, his ticker names
// both; freed by the child.
int ParentIsCaught(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    TrapManager *traps = TrapManager_Get();
    CHECK(traps != nullptr);
    CHECK(Until(room, [&] { return test::PathExists(at("trap_set")); }, 30000));
    const u16 x = CommPlayer_GetRulingX(1);
    const u16 z = static_cast<u16>(CommPlayer_GetRulingZ(1) - 1);
    CHECK(Until(room, [&] { return TrapManager_HasTrapAt(x, z) != 0; }, 10000));
    CHECK(WalkTo(room, x, z, [&] { return traps->ownKind != 0; }, 30000));
    std::printf("parent caught at the trap %d, kind %u, trap left %u\n", room.Own().x == x && room.Own().z == z ? 1 : 0,
        traps->ownKind, TrapManager_HasTrapAt(x, z));
    CHECK(Until(room, [&] { return TickerTells("TRAPPED", 0, 1); }, 20000));
    CHECK(Until(room, [&] { return traps->effectRunning != 0 && traps->effect.state == 7; }, 10000));
    std::printf("parent sunk, hold %u\n", traps->caughtKind[0]);
    CHECK(Until(room, [&] { return traps->ownKind == 0 && traps->caughtKind[0] == 0; }, 30000));
    CHECK(Until(room, [&] { return TickerTells("RESCUE", 1, 0); }, 20000));
    std::printf("parent freed by the child\n");
    // Where he now stands is his tile from here on.
    sField.x = room.Own().x;
    sField.z = room.Own().z;
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, APlayerCaughtInTheOthersTrapIsSeenByBothAndFreedByTheOther)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    std::vector<std::function<int()>> bodies;
    const s32 tiles[2][2] = { { 100, 200 }, { 102, 201 } };
    for (int side = 0; side < 2; side++) {
        bodies.push_back([&, side]() -> int {
            if (side == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            auto room = GoDown(at(side == 0 ? "host" : "guest"), side == 0 ? "Host" : "Ann", side,
                side == 0 ? "--net-host" : "--net-client", tiles[side][0], tiles[side][1], true);
            if (side == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(MeetTheOther(*room, tiles[1 - side][0], tiles[1 - side][1]) == 0);
            if (Comm_GetCurrentNetId() == 0) {
                CHECK(ParentIsCaught(*room, file) == 0);
                CHECK(Until(*room, [&] { return test::PathExists(at("child_done")); }, 60000));
                CHECK(SearchAgain(*room) == 0);
                CHECK(Until(*room, [&] { return test::PathExists(at("child_left")); }, 60000));
            } else {
                CHECK(ChildFreesTheParent(*room, file) == 0);
                test::Touch(at("child_done"));
            }
            CHECK(Leave(*room) == 0);
            if (Comm_GetCurrentNetId() != 0 || !test::PathExists(at("child_left"))) {
                test::Touch(at("child_left"));
            }
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string both = results[0].output + results[1].output;
    EXPECT_NE(both.find("child set a sink at +0 -1, bag 0\n"), std::string::npos) << both;
    EXPECT_NE(both.find("parent caught at the trap 1, kind 11, trap left 0\n"), std::string::npos) << both;
    EXPECT_NE(both.find("parent sunk, hold 11\n"), std::string::npos) << both;
    EXPECT_NE(both.find("child saw the parent spin through 4 facings; hit others 1, var 1, own traps 0\n"),
        std::string::npos)
        << both;
    EXPECT_NE(both.find("child freed the parent: message 71, rescues 1\n"), std::string::npos) << both;
    EXPECT_NE(both.find("child's ticker tells the rescue\n"), std::string::npos) << both;
    EXPECT_NE(both.find("parent freed by the child\n"), std::string::npos) << both;
}

// A child caught in the parent's trap is killed outright: the host drops
// the traps of its group and lets it go.
TEST(UndergroundNet, ACaughtPlayerKilledOutrightIsLetGoWithHisGroupsTraps)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    const s32 tiles[2][2] = { { 100, 200 }, { 102, 201 } };
    for (int side = 0; side < 2; side++) {
        bodies.push_back([&, side]() -> int {
            if (side == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            auto room = GoDown(at(side == 0 ? "host" : "guest"), side == 0 ? "Host" : "Ann", side,
                side == 0 ? "--net-host" : "--net-client", tiles[side][0], tiles[side][1], true);
            // A trap of one's own from an earlier visit, far off: the group's
            // list carries it to the host.
            UndergroundBlock *block = OwnBlock();
            block->ownTrapKinds[0] = 13;
            const u16 savedX = static_cast<u16>(150 + 10 * side);
            UndergroundBlock_PackPosition(block->ownTrapPositions, savedX, 250);
            if (side == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(MeetTheOther(*room, tiles[1 - side][0], tiles[1 - side][1]) == 0);
            TrapManager *traps = TrapManager_Get();
            CHECK(traps != nullptr);
            if (Comm_GetCurrentNetId() == 0) {
                const u16 childTrapX = static_cast<u16>(savedX == 150 ? 160 : 150);
                CHECK(Until(*room, [&] { return TrapManager_HasTrapAt(childTrapX, 250) != 0; }, 20000));
                OwnBlock()->trapBag[0] = 11;
                TrapManager_RequestPlace(11);
                CHECK(Until(*room, [&] { return traps->ownTraps[1].kind == 11; }, 10000));
                test::Touch(at("trap_set"));
                CHECK(Until(*room, [&] { return traps->caughtKind[1] == 11; }, 30000));
                std::printf("host holds the child: kind %u, its trap %u\n", traps->caughtKind[1],
                    TrapManager_HasTrapAt(childTrapX, 250));
                CHECK(Until(*room, [&] { return traps->caughtKind[1] == 0; }, 30000));
                std::printf("host let the killed child go: its trap %u, own trap %u\n",
                    TrapManager_HasTrapAt(childTrapX, 250), TrapManager_HasTrapAt(savedX, 250));
                CHECK(SearchAgain(*room) == 0);
                CHECK(Leave(*room) == 0);
                room.reset();
                SIM_Net_Shutdown();
                return 0;
            }
            CHECK(Until(*room, [&] { return test::PathExists(at("trap_set")); }, 30000));
            // The parent's trap is in front of him; a child knows his shown tile.
            const u16 x = CommPlayer_GetX(0);
            const u16 z = static_cast<u16>(CommPlayer_GetZ(0) - 1);
            // The field's input starts as it would once the player may walk.
            CommPlayer_RestartInput();
            CHECK(WalkTo(*room, x, z, [&] { return traps->ownKind != 0; }, 30000));
            std::printf("child caught, kind %u\n", traps->ownKind);
            std::fflush(stdout);
            raise(SIGKILL);
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    std::string both;
    u32 killed = 0;
    for (const test::ChildResult &r : results) {
        both += r.output;
        if (r.signal == SIGKILL) {
            killed++;
        } else {
            EXPECT_TRUE(r.exited) << r.output;
            EXPECT_EQ(r.exitCode, 0) << r.output;
        }
    }
    EXPECT_EQ(killed, 1u) << both;
    EXPECT_NE(both.find("child caught, kind 11\n"), std::string::npos) << both;
    EXPECT_NE(both.find("host holds the child: kind 11, its trap 1\n"), std::string::npos) << both;
    EXPECT_NE(both.find("host let the killed child go: its trap 0, own trap 1\n"), std::string::npos) << both;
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

// Two players talk. The child stands below the parent facing him and
// presses A: the host answers with the talk, the child's main menu opens
// and the parent follows. The child asks a question picked from four
// different ones, the parent answers with the first word, the child picks
// the same: 141 on his side, 148 on the parent's; then goodbye ends both.

// What the own box was asked to show, in order.
struct TalkWatch {
    u32 asked = 0;
    std::vector<u32> messages;
    void Note()
    {
        UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
        if (UndergroundMessageBox_GetAskedCount(box) != asked) {
            asked = UndergroundMessageBox_GetAskedCount(box);
            messages.push_back(UndergroundMessageBox_GetLastEntry(box));
        }
    }
    // From the next message on.
    void Restart()
    {
        asked = UndergroundMessageBox_GetAskedCount(UndergroundVisit_Get()->boxes[0]);
        messages.clear();
    }
    std::string Text() const
    {
        std::string out;
        for (u32 m : messages) {
            out += (out.empty() ? "" : " ") + std::to_string(m);
        }
        return out;
    }
};

bool TalkUntil(test::LinkRoomHarness &room, TalkWatch &watch, const std::function<bool()> &done, int milliseconds)
{
    return Until(room, [&] {
        watch.Note();
        return done();
    }, milliseconds);
}

void TalkPress(test::LinkRoomHarness &room, TalkWatch &watch, SimButton button)
{
    test::HoldButtons({ button });
    room.Frame();
    watch.Note();
    test::ReleaseAllInput();
    room.Frame();
    watch.Note();
}

int TalkAsInitiator(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    TalkWatch watch;
    CHECK(Until(room, [&] { return test::PathExists(at("receiver_ready")); }, 30000));
    int frame = 0;
    CHECK(TalkUntil(room, watch, [&] {
        if (UndergroundTalk_GetInitiatorState() != 0) {
            return true;
        }
        if (++frame % 20 == 0) {
            UndergroundVisit_SendActionRequest(0);
        }
        return false;
    }, 20000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 2; }, 10000));
    std::printf("initiator's menu:");
    for (u32 i = 0; i < UndergroundTalk_GetMenuCount(0); i++) {
        std::printf(" %d", static_cast<int>(UndergroundTalk_GetMenuValue(0, i)));
    }
    std::printf("\n");
    TalkPress(room, watch, SIM_BUTTON_DOWN);
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 29; }, 10000));
    std::set<intptr_t> questions;
    for (u32 i = 0; i < UndergroundTalk_GetMenuCount(0); i++) {
        questions.insert(UndergroundTalk_GetMenuValue(0, i));
    }
    std::printf("questions offered %zu different, first %d\n", questions.size(),
        static_cast<int>(UndergroundTalk_GetMenuValue(0, 0)));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 35; }, 20000));
    std::printf("the partner answered word %u of question %u\n", UndergroundTalk_GetPartnerAnswer(0),
        UndergroundTalk_GetQuestion(0));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 37; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 2; }, 20000));
    test::Touch(at("game_done"));
    for (int i = 0; i < 3; i++) {
        TalkPress(room, watch, SIM_BUTTON_DOWN);
    }
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 7; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 0; }, 10000));
    std::printf("initiator said: %s\n", watch.Text().c_str());
    std::printf("initiator free again %u\n", CommPlayer_GetOwnInputState());
    std::fflush(stdout);
    return 0;
}

int TalkAsReceiver(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    TalkWatch watch;
    watch.Restart();
    test::Touch(at("receiver_ready"));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() != 0; }, 30000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 25; }, 30000));
    std::printf("receiver asked question %u, %u answers\n", UndergroundTalk_GetQuestion(1),
        UndergroundTalk_GetMenuCount(1));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [&] { return test::PathExists(at("game_done")); }, 30000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 9; }, 20000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 0; }, 10000));
    std::printf("receiver said: %s\n", watch.Text().c_str());
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, TwoPlayersTalkPlayTheQuestionGameAndSayGoodbye)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    std::vector<std::function<int()>> bodies;
    const s32 tiles[2][2] = { { 100, 200 }, { 100, 201 } };
    for (int side = 0; side < 2; side++) {
        bodies.push_back([&, side]() -> int {
            if (side == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            auto room = GoDown(at(side == 0 ? "host" : "guest"), side == 0 ? "Host" : "Ann", side,
                side == 0 ? "--net-host" : "--net-client", tiles[side][0], tiles[side][1]);
            if (side == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(MeetTheOther(*room, tiles[1 - side][0], tiles[1 - side][1]) == 0);
            // The one below faces up, at the other.
            if (room->Own().z == 201) {
                CHECK(TalkAsInitiator(*room, file) == 0);
                test::Touch(at("talk_done"));
            } else {
                CHECK(TalkAsReceiver(*room, file) == 0);
                CHECK(Until(*room, [&] { return test::PathExists(at("talk_done")); }, 30000));
            }
            CHECK(Leave(*room) == 0);
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_NE(guest.find("initiator's menu: 0 1 2 3\n"), std::string::npos) << guest;
    EXPECT_NE(guest.find("questions offered 4 different"), std::string::npos) << guest;
    EXPECT_NE(host.find(", 5 answers\n"), std::string::npos) << host;
    // The initiator's messages: the start, the question, the answer, the
    // comparison (141: equal), back, goodbye.
    EXPECT_NE(guest.find("initiator said: 0 136 137 138 141 142 150 10 15\n"), std::string::npos) << guest;
    EXPECT_NE(host.find("receiver said: 22 143 144 146 148 149 150 27 15\n"), std::string::npos) << host;
    EXPECT_NE(guest.find("initiator free again 1\n"), std::string::npos) << guest;
}

// Two talks with the guest in its own window, the host a figure on the
// map. The host stands in front of the guest; the guest presses A: its
// main menu (golden), then goodbye. The host, turned to face the guest by
// the talk, presses A in his turn and asks a question: the guest's screen
// with the question and its answers (golden); both pick the first answer
// and say goodbye. Then the host takes the guest's flag: the field makes
// the mark's effect over his figure.
struct WindowTalk {
    test::LinkSceneWindow &scene;
    TalkWatch watch;
    void Press(SimButton button)
    {
        scene.held = { button };
        scene.Frame(scene.held);
        scene.held = {};
        scene.Frame(scene.held);
        watch.Note();
    }
    bool Until(const std::function<bool()> &done, int milliseconds = 20000)
    {
        scene.watch = [&] { watch.Note(); };
        const bool met = scene.Until(done, milliseconds);
        scene.watch = nullptr;
        return met;
    }
    // The box has printed its message.
    bool Printed()
    {
        return UndergroundMessageBox_IsPrinting(UndergroundVisit_Get()->boxes[0]) == 0;
    }
};

// A linked player's figure has walked to the tile the link shows him on.
bool FigureOnItsTile(u32 id)
{
    CommPlayerMan *man = CommPlayer_GetMan();
    if (man == nullptr || id >= UNDERGROUND_PLAYERS || man->avatars[id] == nullptr) {
        return false;
    }
    const MapObject *figure = PlayerAvatar_GetMapObject(man->avatars[id]);
    return figure->x == CommPlayer_GetX(id) && figure->z == CommPlayer_GetZ(id);
}

// The guest's way into its first talk in the window: linked, the host's
// marker shown, where it stands and faces written for the host to come in
// front, then A every 20 frames until the host answers and the initiator's
// menu is printed. 0, or 1 after the line that failed.
int StartTalkWithTheHost(test::LinkSceneWindow &scene, WindowTalk &talk,
    const std::function<std::string(const char *)> &at, u32 &frame)
{
    CHECK(scene.Until(Connected, 40000));
    CHECK(scene.Until([&] { return Radar()->players[1].countdown > 0 && Radar()->tickerState == 2
        && NewsLog_IsEmpty(&Radar()->log) != 0; }, 30000));
    const u32 own = Comm_GetCurrentNetId();
    const std::string where = std::to_string(CommPlayer_GetX(own)) + " " + std::to_string(CommPlayer_GetZ(own)) + " "
        + std::to_string(CommPlayer_GetDirection(own));
    test::WriteFile(at("guest_where"), where);
    test::Touch(at("guest_down"));
    CHECK(scene.Until([&] { return test::PathExists(at("host_in_front")); }, 60000));
    CHECK(talk.Until([&] {
        if (UndergroundTalk_GetInitiatorState() != 0) {
            return true;
        }
        if (++frame % 20 == 0) {
            talk.Press(SIM_BUTTON_A);
        }
        return false;
    }));
    CHECK(talk.Until([&] { return UndergroundTalk_GetInitiatorState() == 2 && talk.Printed(); }));
    return 0;
}

int GuestTalksInTheWindow(const std::string &dir, const std::function<std::string(const char *)> &at)
{
    test::StartGameNetConsole(dir, "Ann", "98e2550184", 1, "--net-client");
    test::LinkSceneWindow scene;
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, test::UndergroundTalkBanks());
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    scene.answerReception = false;
    scene.prepare = [](SaveData *save) { VarsFlags_SetFlag(SaveData_GetVarsFlags(save), UNDERGROUND_FEATURE_FLAG); };
    // The carrier's mark: a yellow square high over the figure.
    test::FieldDataTree tree = test::UndergroundTripTree();
    tree.fieldEffects = test::FieldEffectArchiveMembers();
    tree.fieldEffects[22] = test::ColouredSquareModel(6, 24 * 4096, 0x03FF);
    if (!scene.OpenLinked(tree, "ANN", 2)) {
        return 90;
    }
    sWindowField = scene.field;
    u32 frame = 0;
    // A every other frame answers the question and the save.
    CHECK(test::GoUndergroundInWindow(scene, frame));
    WindowTalk talk { scene, {} };
    CHECK(StartTalkWithTheHost(scene, talk, at, frame) == 0);
    const u32 own = Comm_GetCurrentNetId();
    int failures = 0;
    CHECK(talk.Until([&] { return FigureOnItsTile(own == 0 ? 1 : 0); }, 30000));
    for (int i = 0; i < 10; i++) {
        scene.Frame(scene.held);
    }
    failures += scene.Compare(__FILE__, "underground_talk_initiator_menu.png") != 0 ? 1 : 0;
    for (int i = 0; i < 3; i++) {
        talk.Press(SIM_BUTTON_DOWN);
    }
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([&] { return UndergroundTalk_GetInitiatorState() == 7 && talk.Printed(); }));
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundTalk_GetInitiatorState() == 0; }));
    std::printf("guest's own talk said: %s\n", talk.watch.Text().c_str());
    test::Touch(at("first_done"));
    // The second talk, the host's: the guest answers.
    talk.watch.Restart();
    CHECK(talk.Until([] { return UndergroundTalk_GetReceiverState() == 25 && UndergroundTalk_GetMenuCount(1) == 5; },
        60000));
    CHECK(talk.Until([&] { return talk.Printed(); }));
    for (int i = 0; i < 10; i++) {
        scene.Frame(scene.held);
    }
    failures += scene.Compare(__FILE__, "underground_talk_receiver_answers.png") != 0 ? 1 : 0;
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundTalk_GetReceiverState() == 9; }, 60000));
    CHECK(talk.Until([&] { return talk.Printed(); }));
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundTalk_GetReceiverState() == 0; }));
    std::printf("guest as receiver said: %s\n", talk.watch.Text().c_str());
    test::Touch(at("second_done"));
    // As the base PC will: the host takes the guest's flag; his figure
    // carries the mark.
    const u32 hostId = own == 0 ? 1 : 0;
    CHECK(UndergroundFlags_Give(hostId, own) == 1);
    CHECK(scene.Until([&] { return UndergroundPlayers_GetMarkObject(hostId) != nullptr; }, 10000));
    for (int i = 0; i < 30; i++) {
        scene.Frame(scene.held);
    }
    std::printf("the host's mark %u, its effect made\n", UndergroundFlags_GetMark(hostId));
    std::printf("guest failures %d\n", failures);
    std::fflush(stdout);
    test::Touch(at("mark_done"));
    for (int i = 0; i < 30; i++) {
        scene.Frame(scene.held);
    }
    sWindowField = nullptr;
    scene.CloseWindowScene();
    SIM_Net_Shutdown();
    return failures;
}

int HostTalksWithTheWindow(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    CHECK(Until(room, Connected, 60000));
    CHECK(Until(room, [&] { return test::PathExists(at("guest_down")); }, 120000));
    // The tile in front of the guest, reached with a last step towards him.
    s32 gx = 0;
    s32 gz = 0;
    s32 facing = 0;
    CHECK(std::sscanf(test::ReadFile(at("guest_where")).c_str(), "%d %d %d", &gx, &gz, &facing) == 3);
    static constexpr s32 kDx[4] = { 0, 0, -1, 1 };
    static constexpr s32 kDz[4] = { -1, 1, 0, 0 };
    const u16 fx = static_cast<u16>(gx + kDx[facing & 3]);
    const u16 fz = static_cast<u16>(gz + kDz[facing & 3]);
    CHECK(WalkTo(room, static_cast<u16>(fx + kDx[facing & 3]), static_cast<u16>(fz + kDz[facing & 3]),
        [&] { return room.Own().x == fx + kDx[facing & 3] && room.Own().z == fz + kDz[facing & 3]; }, 30000));
    CHECK(WalkTo(room, fx, fz, [&] { return room.Own().x == fx && room.Own().z == fz; }, 30000));
    for (int i = 0; i < 30; i++) {
        room.Frame();
    }
    std::printf("guest at %d %d facing %d, host in front at %u %u facing %u\n", gx, gz, facing, room.Own().x,
        room.Own().z, room.Own().direction);
    test::Touch(at("host_in_front"));
    TalkWatch watch;
    // The guest's talk: the host follows and says goodbye with him.
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() != 0; }, 60000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 9; }, 60000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 0; }, 10000));
    CHECK(Until(room, [&] { return test::PathExists(at("first_done")); }, 30000));
    std::printf("host as receiver said: %s\n", watch.Text().c_str());
    std::printf("host faces %u after the talk\n", room.Own().direction);
    watch.Restart();
    // The host's own talk.
    int frame = 0;
    CHECK(TalkUntil(room, watch, [&] {
        if (UndergroundTalk_GetInitiatorState() != 0) {
            return true;
        }
        if (++frame % 20 == 0) {
            UndergroundVisit_SendActionRequest(0);
        }
        return false;
    }, 20000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 2; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_DOWN);
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 29; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 35; }, 60000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 37; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 2; }, 30000));
    for (int i = 0; i < 3; i++) {
        TalkPress(room, watch, SIM_BUTTON_DOWN);
    }
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 7; }, 10000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetInitiatorState() == 0; }, 10000));
    std::printf("host said: %s\n", watch.Text().c_str());
    std::fflush(stdout);
    CHECK(Until(room, [&] { return test::PathExists(at("second_done")); }, 60000));
    CHECK(UndergroundFlags_Give(Comm_GetCurrentNetId(), 1 - Comm_GetCurrentNetId()) == 1);
    CHECK(Until(room, [&] { return test::PathExists(at("mark_done")); }, 60000));
    return 0;
}

TEST(UndergroundNet, TheGuestsWindowShowsItsTalkMenuAndAQuestionToAnswer)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        // Near the guest's arrival tile: his window's figure of the host
        // has only a few steps to walk.
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 44, 108);
        test::Touch(at("host_up"));
        CHECK(HostTalksWithTheWindow(*room, file) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        return GuestTalksInTheWindow(at("guest"), file);
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    EXPECT_NE(guest.find("guest's own talk said: 0 15\n"), std::string::npos) << guest;
    EXPECT_NE(guest.find("guest as receiver said: 22 143 144 146 148 149 150 27 15\n"), std::string::npos) << guest;
    EXPECT_NE(host.find("host as receiver said: 22 15\n"), std::string::npos) << host;
    EXPECT_NE(host.find("host said: 0 136 137 138 141 142 150 10 15\n"), std::string::npos) << host;
    EXPECT_NE(guest.find("the host's mark 1, its effect made\n"), std::string::npos) << guest;
    EXPECT_NE(guest.find("guest failures 0\n"), std::string::npos) << guest;
}

// Two players face each other on one column: B at the top facing down,
// A below him facing up. B carries his own flag (the link holds no third
// profile to own one); A robs him of it (12 for A, 10 for B); B, the owner, takes it back (13 for B, 11 for A);
// then B, given A's flag, with two flags captured before, delivers it at
// home: 7, then 15 for the new level, the PC becomes model 318 and the
// save counts 3.
struct FlagWatch {
    u32 asked = 0;
    std::vector<u32> messages;
    void Note()
    {
        UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[1];
        if (UndergroundMessageBox_GetAskedCount(box) != asked) {
            asked = UndergroundMessageBox_GetAskedCount(box);
            messages.push_back(UndergroundMessageBox_GetLastEntry(box));
        }
    }
    std::string Text() const
    {
        std::string out;
        for (u32 m : messages) {
            out += (out.empty() ? "" : " ") + std::to_string(m);
        }
        return out;
    }
};

constexpr s32 kFlagColumnX = 100;
constexpr s32 kFlagTopZ = 200;

u32 IdAt(s32 z)
{
    for (u32 id = 0; id < 2; id++) {
        if (CommPlayer_GetX(id) == kFlagColumnX && CommPlayer_GetZ(id) == z) {
            return id;
        }
    }
    return 255;
}

int FlagsChangeHands(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at, int index)
{
    CHECK(Until(room, Connected, 60000));
    CHECK(Until(room, [] { return IdAt(kFlagTopZ) < 2 && IdAt(kFlagTopZ + 1) < 2; }, 60000));
    const u32 b = IdAt(kFlagTopZ);
    const u32 a = IdAt(kFlagTopZ + 1);
    const u32 own = Comm_GetCurrentNetId();
    const char role = own == a ? 'A' : 'B';
    FlagWatch watch;
    const auto wait = [&](const std::function<bool()> &done, int ms) {
        return Until(room, [&] {
            watch.Note();
            return done();
        }, ms);
    };
    const auto both = [&](const std::string &step) {
        test::Touch(at((step + std::to_string(index)).c_str()));
        return wait([&] {
            return test::PathExists(at((step + "0").c_str())) && test::PathExists(at((step + "1").c_str()));
        }, 60000);
    };
    const auto ask = [&](const std::function<bool()> &done) {
        int frame = 0;
        return wait([&] {
            if (done()) {
                return true;
            }
            if (++frame % 20 == 0) {
                UndergroundVisit_SendActionRequest(0);
            }
            return false;
        }, 30000);
    };
    const auto owner = [](u32 carrier) -> char {
        const TrainerInfo *flag = UndergroundFlags_GetFlag(carrier);
        for (u32 id = 0; id < 2 && flag != nullptr; id++) {
            const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
            if (profile != nullptr && TrainerInfo_IsSamePlayer(flag, profile) != 0) {
                return id == IdAt(kFlagTopZ) ? 'B' : 'A';
            }
        }
        return '?';
    };
    const auto settle = [&] {
        for (int i = 0; i < 10; i++) {
            room.Frame();
            watch.Note();
        }
    };
    CHECK(both("met"));
    // As the base PC will: B takes a flag, his own.
    CHECK(UndergroundFlags_Give(b, b) == 1);
    CHECK(both("given"));
    std::printf("%c: B carries %c's flag, mark %u\n", role, owner(b), UndergroundFlags_GetMark(b));
    if (role == 'A') {
        CHECK(ask([&] { return UndergroundFlags_IsCarrying(a) != 0; }));
        settle();
        std::printf("A robbed B: messages %s\n", watch.Text().c_str());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(a) != 0 && UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(both("robbed"));
    if (role == 'B') {
        settle();
        std::printf("B was robbed: messages %s\n", watch.Text().c_str());
    }
    std::printf("%c: A carries %c's flag\n", role, owner(a));
    watch.messages.clear();
    if (role == 'B') {
        // The robbery watch lets him act again after a second.
        CHECK(ask([&] { return UndergroundFlags_IsCarrying(a) == 0; }));
        settle();
        std::printf("B took it back: messages %s\n", watch.Text().c_str());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(a) == 0 && UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(both("retaken"));
    if (role == 'A') {
        settle();
        std::printf("A lost it to its owner: messages %s\n", watch.Text().c_str());
    }
    // B takes A's flag and brings it home.
    CHECK(UndergroundFlags_Give(b, a) == 1);
    CHECK(both("again"));
    if (role == 'B') {
        watch.messages.clear();
        const u8 deliver = UNDERGROUND_FLAG_EVENT_DELIVER;
        UndergroundLink_Get().send(UNDERGROUND_CMD_FLAG_REQUEST, &deliver, 1);
        CHECK(wait([&] { return watch.messages.size() == 1; }, 30000));
        for (int press = 0; press < 2; press++) {
            test::HoldButtons({ SIM_BUTTON_A });
            room.Frame();
            test::ReleaseAllInput();
            room.Frame();
            watch.Note();
        }
        CHECK(wait([] { return UndergroundFlags_GetPcModel() != 0; }, 10000));
        std::printf("B delivered: messages %s, model %u, captured %u, this visit %u, carrying %u\n",
            watch.Text().c_str(), UndergroundFlags_GetPcModel(), UndergroundFlags_GetCapturedCount(),
            UndergroundFlags_GetDeliveredThisVisit(), UndergroundFlags_IsCarrying(b));
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(both("delivered"));
    std::printf("%c: nobody carries a flag\n", role);
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, AFlagIsStolenTakenBackByItsOwnerAndAnotherDelivered)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    std::vector<std::function<int()>> bodies;
    sPrepareSave = nullptr;
    for (int index = 0; index < 2; index++) {
        bodies.push_back([&, index]() -> int {
            if (index == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            auto room = GoDown(at(index == 0 ? "host" : "guest"), index == 0 ? "Host" : "Ann", index,
                index == 0 ? "--net-host" : "--net-client", kFlagColumnX, kFlagTopZ + index, true,
                index == 0 ? 1 : 0);
            // Two flags captured before this visit.
            UndergroundBaseRecord *home = UndergroundBaseRecord_Get(sField.save);
            UndergroundBaseRecord_AddToWord(home, BASE_RECORD_WORD_FLAGS_DELIVERED);
            UndergroundBaseRecord_AddToWord(home, BASE_RECORD_WORD_FLAGS_DELIVERED);
            if (index == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(FlagsChangeHands(*room, file, index) == 0);
            if (index == 0) {
                CHECK(Until(*room, [&] { return test::PathExists(at("guest_left")); }, 60000));
            }
            CHECK(Leave(*room) == 0);
            if (index == 1) {
                test::Touch(at("guest_left"));
            }
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string all = results[0].output + results[1].output;
    for (const char role : { 'A', 'B' }) {
        EXPECT_NE(all.find(std::string(1, role) + ": B carries B's flag, mark 1\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": A carries B's flag\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": nobody carries a flag\n"), std::string::npos) << all;
    }
    EXPECT_NE(all.find("A robbed B: messages 12\n"), std::string::npos) << all;
    EXPECT_NE(all.find("B was robbed: messages 10\n"), std::string::npos) << all;
    EXPECT_NE(all.find("B took it back: messages 13\n"), std::string::npos) << all;
    EXPECT_NE(all.find("A lost it to its owner: messages 11\n"), std::string::npos) << all;
    EXPECT_NE(all.find("B delivered: messages 7 15, model 318, captured 3, this visit 1, carrying 0\n"),
        std::string::npos) << all;
}

// The child opens its trap radar: the host feeds it, one point a frame, the
// child's own traps and the natural ones, never the host's own; the radar
// reads them in mode 4.
TEST(UndergroundNet, TheHostFeedsTheChildsTrapRadarItsOwnAndTheNaturalTrapsOnly)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    const s32 tiles[2][2] = { { 100, 200 }, { 102, 201 } };
    for (int side = 0; side < 2; side++) {
        bodies.push_back([&, side]() -> int {
            if (side == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            auto room = GoDown(at(side == 0 ? "host" : "guest"), side == 0 ? "Host" : "Ann", side,
                side == 0 ? "--net-host" : "--net-client", tiles[side][0], tiles[side][1], true);
            // One own trap each from an earlier visit (the host's at x 150,
            // the guest's at 160).
            UndergroundBlock *block = OwnBlock();
            block->ownTrapKinds[0] = 13;
            UndergroundBlock_PackPosition(block->ownTrapPositions, static_cast<u16>(150 + 10 * side), 250);
            if (side == 0) {
                test::Touch(at("host_up"));
            }
            CHECK(MeetTheOther(*room, tiles[1 - side][0], tiles[1 - side][1]) == 0);
            TrapManager *traps = TrapManager_Get();
            CHECK(traps != nullptr);
            if (Comm_GetCurrentNetId() == 0) {
                const u16 childX = traps->ownTraps[0].x == 150 ? 160 : 150;
                CHECK(Until(*room, [&] { return TrapManager_HasTrapAt(childX, 250) != 0; }, 20000));
                // Two natural traps beside them (the sites' generation
                // places its own where it likes).
                TrapManager_ClearNaturalTraps();
                CHECK(TrapManager_AddRecord(170, 250, TRAP_NATURAL_GROUP, 19) != nullptr);
                CHECK(TrapManager_AddRecord(180, 250, TRAP_NATURAL_GROUP + 1, 19) != nullptr);
                test::Touch(at("lists_in"));
                // The feed runs one entry further each frame, then stops.
                u32 feeding = 0;
                u32 steps = 0;
                u16 last = 0;
                CHECK(Until(*room, [&] {
                    const u16 cursor = traps->radarCursor[1];
                    feeding += cursor != 0 ? 1 : 0;
                    steps += cursor != 0 && cursor != last ? 1 : 0;
                    last = cursor;
                    return test::PathExists(at("radar_done"));
                }, 60000));
                std::printf("host fed the child in %u frames, %u steps, cursor %u\n", feeding, steps, traps->radarCursor[1]);
            } else {
                CHECK(Until(*room, [&] { return test::PathExists(at("lists_in")); }, 30000));
                TrapManager_StartRadar();
                UndergroundVisit_SetRadarMode(4);
                CHECK(traps->radarList != nullptr);
                // Over a whole cycle of 161 frames the 16 shown slide
                // through all 80 entries.
                u32 frames = 0;
                std::set<u32> shown;
                CHECK(Until(*room, [&] {
                    if (frames > 80) {
                        for (u32 n = 0; n < 16; n++) {
                            shown.insert(UndergroundVisit_GetRadarPointX(n));
                        }
                    }
                    return ++frames > 80 + 161;
                }, 30000));
                std::set<std::pair<u32, u32>> points;
                for (u32 n = 0; n < 80; n++) {
                    if (traps->radarList->points[n].x != 0) {
                        points.insert({ traps->radarList->points[n].x, traps->radarList->points[n].z });
                    }
                }
                const u32 ownX = traps->ownTraps[0].x;
                const u32 hostX = ownX == 150 ? 160 : 150;
                std::printf("child's radar: %u points:", traps->radarList->writeIndex);
                for (const auto &[x, z] : points) {
                    std::printf(" %s,%u", x == ownX ? "own" : x == hostX ? "host's" : std::to_string(x).c_str(), z);
                }
                std::printf("; mode 4 shows own %zu 170 %zu 180 %zu host's %zu\n", shown.count(ownX), shown.count(170),
                    shown.count(180), shown.count(hostX));
                TrapManager_StopRadar();
                test::Touch(at("radar_done"));
            }
            std::fflush(stdout);
            for (int frame = 0; frame < 30; frame++) {
                room->Frame();
            }
            CHECK(Leave(*room) == 0);
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string both = results[0].output + results[1].output;
    EXPECT_NE(both.find("child's radar: 3 points: own,250 170,250 180,250; mode 4 shows own 1 170 1 180 1 host's 0\n"),
        std::string::npos)
        << both;
    EXPECT_NE(both.find("host fed the child in 3 frames, 3 steps, cursor 0\n"), std::string::npos) << both;
}


// Linked with both others: its own id and theirs connected, their names in
// its player infos.
bool InGroupOfThree()
{
    if (!Connected() || Comm_GetConnectedCount() != 3) {
        return false;
    }
    for (u32 id = 0; id < 3; id++) {
        if (Comm_IsPlayerConnected(id) == 0 || CommInfo_GetPlayerProfile(id) == nullptr) {
            return false;
        }
    }
    return true;
}

// Three consoles, the guests down one after the other: the third joins the
// group the first two made, each sees the two others; then the last to
// join leaves and the other two stay linked.
TEST(UndergroundNet, AThirdPlayerJoinsTheGroupAndTheOtherTwoStayWhenHeLeaves)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const char *const names[3] = { "Host", "Ann", "Bob" };
    const s32 tiles[3][2] = { { 100, 200 }, { 120, 210 }, { 110, 190 } };
    std::vector<std::function<int()>> bodies;
    for (int index = 0; index < 3; index++) {
        bodies.push_back([&, index]() -> int {
            // The guests come down one at a time: Bob once Host and Ann
            // are one group.
            if (index == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            if (index == 2 && !test::WaitUntil([&] {
                    return test::PathExists(at("paired0")) && test::PathExists(at("paired1"));
                }, 90000)) {
                return 2;
            }
            auto room = GoDown(at(names[index]), names[index], index, index == 0 ? "--net-host" : "--net-client",
                tiles[index][0], tiles[index][1]);
            if (index == 0) {
                test::Touch(at("host_up"));
            }
            if (index < 2) {
                CHECK(Until(*room, Connected, 40000));
                test::Touch(at(index == 0 ? "paired0" : "paired1"));
            }
            if (!Until(*room, InGroupOfThree, 60000)) {
                std::printf("state %u, connected %u\n", static_cast<u32>(UndergroundCycle_GetState()),
                    Comm_GetConnectedCount());
                PrintTrace();
            }
            CHECK(InGroupOfThree());
            const u32 own = Comm_GetCurrentNetId();
            std::printf("%s: %s as id %u\n", names[index],
                UndergroundCycle_GetState() == Cycle::ParentConnected ? "parent" : "child", own);
            // Each sees both others on their tiles and by name.
            for (u32 id = 0; id < 3; id++) {
                if (id == own) {
                    continue;
                }
                const TrainerInfo *profile = CommInfo_GetPlayerProfile(id);
                const std::vector<u16> name(profile->name, profile->name + 3);
                int who = -1;
                for (int i = 0; i < 3; i++) {
                    const test::Codes chars = test::GameText(names[i]);
                    if (std::equal(name.begin(), name.end(), chars.begin())) {
                        who = i;
                    }
                }
                CHECK(who >= 0 && who != index);
                CHECK(Until(*room, [&] {
                    return CommPlayer_GetX(id) == tiles[who][0] && CommPlayer_GetZ(id) == tiles[who][1];
                }, 30000));
                std::printf("%s sees %s\n", names[index], names[who]);
            }
            std::fflush(stdout);
            test::Touch(at((std::string("three") + std::to_string(index)).c_str()));
            CHECK(Until(*room, [&] {
                return test::PathExists(at("three0")) && test::PathExists(at("three1")) && test::PathExists(at("three2"));
            }, 60000));
            if (index == 2) {
                CHECK(Leave(*room) == 0);
                test::Touch(at("bob_left"));
            } else {
                CHECK(Until(*room, [&] { return test::PathExists(at("bob_left")); }, 60000));
                // The two who stay keep their group and see each other.
                CHECK(Until(*room, [] { return Comm_GetConnectedCount() == 2; }, 30000));
                for (int frame = 0; frame < 120; frame++) {
                    room->Frame();
                }
                CHECK(Connected() && Comm_GetConnectedCount() == 2);
                u32 linked = 0;
                for (u32 id = 0; id < 8; id++) {
                    linked += Comm_IsPlayerConnected(id) != 0 ? 1 : 0;
                }
                CHECK(linked == 2);
                std::printf("%s still linked with one other\n", names[index]);
                std::fflush(stdout);
                test::Touch(at(index == 0 ? "done0" : "done1"));
                CHECK(Until(*room, [&] { return test::PathExists(at("done0")) && test::PathExists(at("done1")); }, 60000));
                CHECK(Leave(*room) == 0);
            }
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    ExpectAllExited(results);
    const std::string all = results[0].output + results[1].output + results[2].output;
    for (const char *seen : { "Host sees Ann", "Host sees Bob", "Ann sees Host", "Ann sees Bob", "Bob sees Host",
             "Bob sees Ann", "Host still linked with one other", "Ann still linked with one other" }) {
        EXPECT_NE(all.find(std::string(seen) + "\n"), std::string::npos) << seen << "\n" << all;
    }
}

// Three players in a corner: B at the top facing down, A below him facing
// up, C beside A facing him. B carries C's flag (its mark over B's figure
// on every process); A robs B of it (12 and the carrier's music for A, 10
// for B); C, its owner, takes it back from A (13 for C, 11 for A); then B,
// given A's flag, with two flags captured before, delivers it at home: 7,
// then 15 for the new level, the PC becomes model 318 and the save counts 3.
constexpr s32 kCornerTiles[3][2] = { { 100, 200 }, { 100, 201 }, { 101, 201 } };
constexpr u8 kCornerFacing[3] = { 1, 0, 2 };
constexpr char kCornerRoles[3] = { 'B', 'A', 'C' };

// The net id shown on a tile (255 none).
u32 IdOnTile(s32 x, s32 z)
{
    for (u32 id = 0; id < UNDERGROUND_PLAYERS; id++) {
        if (Comm_IsPlayerConnected(id) != 0 && CommPlayer_GetX(id) == x && CommPlayer_GetZ(id) == z) {
            return id;
        }
    }
    return 255;
}

int FlagsChangeHandsAmongThree(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at,
    int index)
{
    CHECK(Until(room, InGroupOfThree, 90000));
    u32 ids[3] = { 255, 255, 255 };
    CHECK(Until(room, [&] {
        for (int r = 0; r < 3; r++) {
            ids[r] = IdOnTile(kCornerTiles[r][0], kCornerTiles[r][1]);
        }
        return ids[0] < 8 && ids[1] < 8 && ids[2] < 8;
    }, 60000));
    const u32 b = ids[0];
    const u32 a = ids[1];
    const u32 c = ids[2];
    const char role = kCornerRoles[index];
    FlagWatch watch;
    const auto wait = [&](const std::function<bool()> &done, int ms) {
        return Until(room, [&] {
            watch.Note();
            return done();
        }, ms);
    };
    const auto all = [&](const std::string &step) {
        test::Touch(at((step + std::to_string(index)).c_str()));
        return wait([&] {
            for (int i = 0; i < 3; i++) {
                if (!test::PathExists(at((step + std::to_string(i)).c_str()))) {
                    return false;
                }
            }
            return true;
        }, 60000);
    };
    const auto ask = [&](const std::function<bool()> &done) {
        int frame = 0;
        return wait([&] {
            if (done()) {
                return true;
            }
            if (++frame % 20 == 0) {
                UndergroundVisit_SendActionRequest(0);
            }
            return false;
        }, 30000);
    };
    const auto owner = [&](u32 carrier) -> char {
        const TrainerInfo *flag = UndergroundFlags_GetFlag(carrier);
        for (int r = 0; r < 3 && flag != nullptr; r++) {
            const TrainerInfo *profile = CommInfo_GetPlayerProfile(ids[r]);
            if (profile != nullptr && TrainerInfo_IsSamePlayer(flag, profile) != 0) {
                return kCornerRoles[r];
            }
        }
        return '?';
    };
    const auto settle = [&] {
        for (int i = 0; i < 10; i++) {
            room.Frame();
            watch.Note();
        }
    };
    CHECK(all("met"));
    // As the base PC's command will on every process: B takes C's flag.
    CHECK(UndergroundFlags_Give(b, c) == 1);
    CHECK(all("given"));
    std::printf("%c: B carries %c's flag, mark %u\n", role, owner(b), UndergroundFlags_GetMark(b));
    if (role == 'A') {
        CHECK(ask([&] { return UndergroundFlags_IsCarrying(a) != 0; }));
        settle();
        std::printf("A robbed B: messages %s, music %u\n", watch.Text().c_str(), Sound_GetCurrentBgm());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(a) != 0 && UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(all("robbed"));
    if (role == 'B') {
        settle();
        std::printf("B was robbed: messages %s\n", watch.Text().c_str());
    }
    std::printf("%c: A carries %c's flag\n", role, owner(a));
    watch.messages.clear();
    if (role == 'C') {
        CHECK(ask([&] { return UndergroundFlags_IsCarrying(a) == 0; }));
        settle();
        std::printf("C took it back: messages %s\n", watch.Text().c_str());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(a) == 0 && UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(all("retaken"));
    if (role == 'A') {
        settle();
        std::printf("A lost it to its owner: messages %s\n", watch.Text().c_str());
    }
    if (role == 'B') {
        std::printf("B saw it go home: messages %s\n", watch.Text().c_str());
    }
    // B takes A's flag and brings it home.
    CHECK(UndergroundFlags_Give(b, a) == 1);
    CHECK(all("again"));
    if (role == 'B') {
        watch.messages.clear();
        const u8 deliver = UNDERGROUND_FLAG_EVENT_DELIVER;
        UndergroundLink_Get().send(UNDERGROUND_CMD_FLAG_REQUEST, &deliver, 1);
        CHECK(wait([&] { return watch.messages.size() == 1; }, 30000));
        for (int press = 0; press < 2; press++) {
            test::HoldButtons({ SIM_BUTTON_A });
            room.Frame();
            test::ReleaseAllInput();
            room.Frame();
            watch.Note();
        }
        CHECK(wait([] { return UndergroundFlags_GetPcModel() != 0; }, 10000));
        std::printf("B delivered: messages %s, model %u, captured %u, this visit %u, carrying %u\n",
            watch.Text().c_str(), UndergroundFlags_GetPcModel(), UndergroundFlags_GetCapturedCount(),
            UndergroundFlags_GetDeliveredThisVisit(), UndergroundFlags_IsCarrying(b));
        // The save keeps the flag's owner, and the flag count in counter 14.
        TrainerInfo newest;
        const bool kept = UndergroundBlock_GetCapturedFlag(UndergroundBlock_Get(sField.save), 0, &newest) != 0;
        std::printf("B's save: newest captured flag %s, counter 14 = %u\n",
            kept && TrainerInfo_IsSamePlayer(&newest, CommInfo_GetPlayerProfile(a)) != 0 ? "A's" : "none",
            SaveData_GetUndergroundRecords(sField.save)->words[UNDERGROUND_RECORD_FLAGS_CAPTURED] & 0xFFFFF);
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(b) == 0; }, 30000));
    CHECK(all("delivered"));
    std::printf("%c: nobody carries a flag\n", role);
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, AmongThreeAFlagIsStolenFromOneRetakenByItsOwnerAndAnotherDelivered)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    const char *const names[3] = { "Bob", "Ann", "Cid" };
    std::vector<std::function<int()>> bodies;
    sPrepareSave = nullptr;
    for (int index = 0; index < 3; index++) {
        bodies.push_back([&, index]() -> int {
            if (index == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            if (index == 2 && !test::WaitUntil([&] {
                    return test::PathExists(at("paired0")) && test::PathExists(at("paired1"));
                }, 90000)) {
                return 2;
            }
            auto room = GoDown(at(names[index]), names[index], index, index == 0 ? "--net-host" : "--net-client",
                kCornerTiles[index][0], kCornerTiles[index][1], true, kCornerFacing[index]);
            // Two flags captured before this visit.
            UndergroundBaseRecord *home = UndergroundBaseRecord_Get(sField.save);
            UndergroundBaseRecord_AddToWord(home, BASE_RECORD_WORD_FLAGS_DELIVERED);
            UndergroundBaseRecord_AddToWord(home, BASE_RECORD_WORD_FLAGS_DELIVERED);
            // The thief's music needs its sequence to start.
            std::unique_ptr<test::SoundLayer> sound;
            if (kCornerRoles[index] == 'A') {
                test::SoundArchiveDesc sounds = test::SparseSoundArchive(1100);
                for (u32 music : { 1060u, 1061u }) {
                    sounds.sequences[music] = test::TimedSequence(0, 0);
                }
                sound = std::make_unique<test::SoundLayer>(sounds);
            }
            if (index == 0) {
                test::Touch(at("host_up"));
            }
            if (index < 2) {
                CHECK(Until(*room, Connected, 40000));
                test::Touch(at(index == 0 ? "paired0" : "paired1"));
            }
            CHECK(FlagsChangeHandsAmongThree(*room, file, index) == 0);
            test::Touch(at((std::string("leaving") + std::to_string(index)).c_str()));
            // The host goes last so that no child sees its group break mid-step.
            if (index == 0) {
                CHECK(Until(*room, [&] {
                    return test::PathExists(at("left1")) && test::PathExists(at("left2"));
                }, 60000));
            }
            CHECK(Leave(*room) == 0);
            test::Touch(at((std::string("left") + std::to_string(index)).c_str()));
            sound.reset();
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    ExpectAllExited(results);
    const std::string all = results[0].output + results[1].output + results[2].output;
    for (const char role : { 'A', 'B', 'C' }) {
        EXPECT_NE(all.find(std::string(1, role) + ": B carries C's flag, mark 1\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": A carries C's flag\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": nobody carries a flag\n"), std::string::npos) << all;
    }
    EXPECT_NE(all.find("A robbed B: messages 12, music 1061\n"), std::string::npos) << all;
    EXPECT_NE(all.find("B was robbed: messages 10\n"), std::string::npos) << all;
    EXPECT_NE(all.find("C took it back: messages 13\n"), std::string::npos) << all;
    EXPECT_NE(all.find("A lost it to its owner: messages 11\n"), std::string::npos) << all;
    // The carrier robbed before sees nothing of the retaking.
    EXPECT_NE(all.find("B saw it go home: messages \n"), std::string::npos) << all;
    EXPECT_NE(all.find("B's save: newest captured flag A's, counter 14 = 3\n"), std::string::npos) << all;
    EXPECT_NE(all.find("B delivered: messages 7 15, model 318, captured 3, this visit 1, carrying 0\n"),
        std::string::npos) << all;
}

// At the PCs, among three: the owner O (the group's parent, so its base is
// slot 0 with its PC on (47, 12) and (48, 12)), a visitor V and a third T. V walks
// into O's door, says yes and is let in, walks up below O's PC, checks it
// and says yes to the question: 89 to the host, 90 back, V's notice 8 and
// the carrier's music. O, given T's flag, comes in by its own door, checks
// its own PC and hands it in (85 code 3) without the PC menu opening.
// Roles go by link id, as only id 0's PC lies on (47, 12) and (48, 12): O
// is id 0, V id 1, T id 2.
constexpr s32 kPcTiles[3][2] = { { 50, 72 }, { 51, 72 }, { 52, 72 } };
constexpr char kPcRoles[3] = { 'O', 'V', 'T' };
constexpr u16 kBelowPcZ = 13;
// Each one's door, facing down, walked into from the tile below it; the
// group decides whose is O's.
constexpr u16 kDoorZ = 100;

// The layers and heaps the take question and its yes/no print on.
void OpenQuestionLayers()
{
    for (u32 heap : { 4u, HEAP_ID_FIELD, 33u }) {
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

// In front of the door, one step into it, yes to the door's question; true
// once the warp has put the own figure inside the base, on the tile the
// host gave.
bool EnterByTheDoor(test::LinkRoomHarness &room, const std::function<bool(const std::function<bool()> &, int)> &wait,
    u16 doorX, u16 doorZ)
{
    const auto dialog = [] { return UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG; };
    if (!WalkTo(room, doorX, doorZ + 1, [&] { return room.Own().x == doorX && room.Own().z == doorZ + 1u; }, 60000)
        || !WalkTo(room, doorX, doorZ, [&] { return dialog() || room.Own().z == doorZ; }, 10000)) {
        std::printf("stopped at %u %u\n", room.Own().x, room.Own().z);
        return false;
    }
    test::ReleaseAllInput();
    UndergroundBases *bases = UndergroundBases_Get();
    const u32 warps = bases->warpsDone;
    bool asked = false;
    int frame = 0;
    // A now and then while the dialog asks: yes to each of its questions.
    const bool inside = wait([&] {
        test::ReleaseAllInput();
        if (dialog()) {
            asked = asked || UndergroundMessageBox_GetLastEntry(UndergroundVisit_Get()->boxes[0])
                == UNDERGROUND_MSG_OTHER_DOOR;
            if (++frame % 20 == 0) {
                test::HoldButtons({ SIM_BUTTON_A });
            }
        }
        return UndergroundBases_GetVisitedRecord() != nullptr && bases->warpsDone != warps && bases->warp.pending == 0
            && !dialog();
    }, 30000);
    std::printf("%s by the door at %u %u: asked %u, inside %u at %u %u\n", inside ? "in" : "not in", doorX, doorZ,
        asked ? 1 : 0, bases->insideBase, room.Own().x, room.Own().z);
    return inside;
}

int FlagsAtThePcsAmongThree(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at,
    int index)
{
    CHECK(Until(room, InGroupOfThree, 90000));
    const u32 o = 0;
    const u32 v = 1;
    const u32 t = 2;
    const u32 ids[3] = { o, v, t };
    const char role = kPcRoles[Comm_GetCurrentNetId() % 3];
    FlagWatch watch;
    const std::function<bool(const std::function<bool()> &, int)> wait = [&](const std::function<bool()> &done,
                                                                             int ms) {
        return Until(room, [&] {
            watch.Note();
            return done();
        }, ms);
    };
    const auto all = [&](const std::string &step) {
        test::Touch(at((step + std::to_string(index)).c_str()));
        return wait([&] {
            for (int i = 0; i < 3; i++) {
                if (!test::PathExists(at((step + std::to_string(i)).c_str()))) {
                    return false;
                }
            }
            return true;
        }, 60000);
    };
    const auto check = [&](const std::function<bool()> &done) {
        int frame = 0;
        return wait([&] {
            if (done()) {
                return true;
            }
            if (++frame % 30 == 0) {
                UndergroundVisit_SendActionRequest(0);
            }
            return false;
        }, 30000);
    };
    const auto press = [&](SimButton button) {
        test::HoldButtons({ button });
        room.Frame();
        test::ReleaseAllInput();
        room.Frame();
        watch.Note();
    };
    const auto owner = [&](u32 carrier) -> char {
        const TrainerInfo *flag = UndergroundFlags_GetFlag(carrier);
        for (int r = 0; r < 3 && flag != nullptr; r++) {
            const TrainerInfo *profile = CommInfo_GetPlayerProfile(ids[r]);
            if (profile != nullptr && TrainerInfo_IsSamePlayer(flag, profile) != 0) {
                return kPcRoles[r];
            }
        }
        return '-';
    };
    const auto settle = [&] {
        for (int i = 0; i < 20; i++) {
            room.Frame();
            watch.Note();
        }
    };
    // Along the row it came in on, then up its column to below the PC.
    const auto toThePc = [&](u16 x) {
        const u16 inZ = room.Own().z;
        return WalkTo(room, x, inZ, [&] { return room.Own().x == x; }, 30000)
            && WalkTo(room, x, kBelowPcZ, [&] { return room.Own().z == kBelowPcZ; }, 30000);
    };
    CHECK(all("met"));
    // Everyone knows O's door before V sets off.
    UndergroundBases *bases = UndergroundBases_Get();
    CHECK(wait([&] { return bases->received[0].x != UNDERGROUND_BASE_NO_POSITION; }, 60000));
    const u16 doorX = bases->received[0].x;
    const u16 doorZ = bases->received[0].z;
    CHECK(all("doors"));
    if (role == 'V') {
        CHECK(EnterByTheDoor(room, wait, doorX, doorZ));
        settle();
        CHECK(toThePc(47) || (std::printf("%c stopped at %u %u\n", role, room.Own().x, room.Own().z), false));
        settle();
        std::printf("V below O's PC at %u %u facing %u, slot %u\n", room.Own().x, room.Own().z, room.Own().direction,
            UndergroundBasePc_GetSlotAtTile(room.Own().x, room.Own().z - 1u, 0));
        CHECK(check([] { return UndergroundFlag_IsAsking() != 0; }));
        UndergroundMessageBox *menuBox = Underground_GetMenuMessageBox();
        std::printf("V is asked: entry %u\n", UndergroundMessageBox_GetLastEntry(menuBox));
        // Yes once the yes/no stands.
        int frame = 0;
        CHECK(wait([&] {
            if (UndergroundFlags_IsCarrying(v) != 0) {
                return true;
            }
            if (UndergroundFlag_IsAsking() != 0 && ++frame % 20 == 0) {
                test::HoldButtons({ SIM_BUTTON_A });
                room.Frame();
                test::ReleaseAllInput();
            }
            return false;
        }, 30000));
        CHECK(wait([&] { return !watch.messages.empty() && Sound_GetCurrentBgm() == UNDERGROUND_MUSIC_FLAG_TAKEN; },
            10000) || (std::printf("V's notices %s, music %u\n", watch.Text().c_str(), Sound_GetCurrentBgm()), false));
        settle();
        std::printf("V took O's flag: notices %s, music %u, asking %u\n", watch.Text().c_str(), Sound_GetCurrentBgm(),
            UndergroundFlag_IsAsking());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(v) != 0; }, 60000));
    CHECK(all("taken"));
    std::printf("%c: V carries %c's flag\n", role, owner(v));
    // As a take at T's PC would on every process: O carries T's flag.
    CHECK(UndergroundFlags_Give(o, t) == 1);
    CHECK(all("given"));
    std::printf("%c: O carries %c's flag\n", role, owner(o));
    watch.messages.clear();
    if (role == 'O') {
        CHECK(EnterByTheDoor(room, wait, doorX, doorZ));
        settle();
        CHECK(toThePc(48) || (std::printf("%c stopped at %u %u\n", role, room.Own().x, room.Own().z), false));
        settle();
        watch.messages.clear();
        CHECK(check([&] { return watch.messages.size() == 1; }));
        for (int i = 0; i < 2; i++) {
            press(SIM_BUTTON_A);
        }
        CHECK(wait([&] { return UndergroundFlags_IsCarrying(o) == 0; }, 10000));
        settle();
        std::printf("O handed it in: messages %s, PC menu %u, captured %u, this visit %u\n", watch.Text().c_str(),
            UndergroundBasePc_IsOpen(), UndergroundFlags_GetCapturedCount(), UndergroundFlags_GetDeliveredThisVisit());
    }
    CHECK(wait([&] { return UndergroundFlags_IsCarrying(o) == 0; }, 60000));
    CHECK(all("handed"));
    std::printf("%c: O carries %c's flag, V carries %c's\n", role, owner(o), owner(v));
    std::fflush(stdout);
    return 0;
}

TEST(UndergroundNet, AmongThreeAVisitorTakesTheFlagAtTheOwnersPcAndTheOwnerHandsOneInAtHis)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    const char *const names[3] = { "Bob", "Ann", "Cid" };
    std::vector<std::function<int()>> bodies;
    sPrepareSave = nullptr;
    for (int index = 0; index < 3; index++) {
        bodies.push_back([&, index]() -> int {
            if (index == 1 && !test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
                return 2;
            }
            if (index == 2 && !test::WaitUntil([&] {
                    return test::PathExists(at("paired0")) && test::PathExists(at("paired1"));
                }, 90000)) {
                return 2;
            }
            auto room = GoDown(at(names[index]), names[index], index, index == 0 ? "--net-host" : "--net-client",
                kPcTiles[index][0], kPcTiles[index][1], true, 0);
            sField.warps = true;
            OpenQuestionLayers();
            UndergroundBaseRecord *home = UndergroundBaseRecord_Get(sField.save);
            UndergroundBaseRecord_Clear(home);
            UndergroundBaseRecord_SetDoor(home, 56 + 4 * index, kDoorZ, 1);
            UndergroundBases_LoadOwnBase();
            // Any of them may be the taker; the music on the music player.
            std::unique_ptr<test::SoundLayer> sound;
            {
                test::SoundArchiveDesc sounds = test::SparseSoundArchive(1100);
                for (u32 music : { 1060u, 1061u }) {
                    sounds.sequences[music] = test::TimedSequence(0, 1);
                }
                sound = std::make_unique<test::SoundLayer>(sounds);
            }
            if (index == 0) {
                test::Touch(at("host_up"));
            }
            if (index < 2) {
                CHECK(Until(*room, Connected, 40000));
                test::Touch(at(index == 0 ? "paired0" : "paired1"));
            }
            CHECK(FlagsAtThePcsAmongThree(*room, file, index) == 0);
            test::Touch(at((std::string("leaving") + std::to_string(index)).c_str()));
            if (index == 0) {
                CHECK(Until(*room, [&] {
                    return test::PathExists(at("left1")) && test::PathExists(at("left2"));
                }, 60000));
            }
            CHECK(Leave(*room) == 0);
            test::Touch(at((std::string("left") + std::to_string(index)).c_str()));
            sound.reset();
            room.reset();
            SIM_Net_Shutdown();
            return 0;
        });
    }
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    ExpectAllExited(results);
    const std::string all = results[0].output + results[1].output + results[2].output;
    // V at O's door is asked 45; O at its own is asked another; both come
    // in one tile north of slot 0's door spot (47, 24).
    EXPECT_NE(all.find(": asked 1, inside 1 at 47 23\n"), std::string::npos) << all;
    EXPECT_NE(all.find(": asked 0, inside 1 at 47 23\n"), std::string::npos) << all;
    EXPECT_NE(all.find("V below O's PC at 47 13 facing 0, slot 0\n"), std::string::npos) << all;
    EXPECT_NE(all.find("V is asked: entry 67\n"), std::string::npos) << all;
    EXPECT_NE(all.find("V took O's flag: notices 8, music 1061, asking 0\n"), std::string::npos) << all;
    for (const char role : { 'O', 'V', 'T' }) {
        EXPECT_NE(all.find(std::string(1, role) + ": V carries O's flag\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": O carries T's flag\n"), std::string::npos) << all;
        EXPECT_NE(all.find(std::string(1, role) + ": O carries -'s flag, V carries O's\n"), std::string::npos) << all;
    }
    // Handed in: 7, then 14 for the first level; no PC menu.
    EXPECT_NE(all.find("O handed it in: messages 7 14, PC menu 0, captured 1, this visit 1\n"), std::string::npos)
        << all;
}

// After a talk each sees the other's records. The guest, in its own
// window, presses A facing the host and picks the records; the host says
// yes; each card shows the other's counters (the guest's screen: golden)
// and closes on A; then goodbye.
constexpr u32 kHostSpheres = 12;
constexpr u32 kHostFlags = 3;
constexpr u32 kGuestSpheres = 7;

std::string ShownCounters()
{
    std::string out;
    for (u32 row = 0; row < UNDERGROUND_PROFILE_ROWS; row++) {
        out += (row == 0 ? "" : " ") + std::to_string(UndergroundRecords_GetShownCounter(row));
    }
    return out + ", rank entry " + std::to_string(UndergroundRecords_GetShownRankEntry());
}

int GuestSwapsRecordsInTheWindow(const std::string &dir, const std::function<std::string(const char *)> &at)
{
    test::StartGameNetConsole(dir, "Ann", "98e2550184", 1, "--net-client");
    test::LinkSceneWindow scene;
    std::map<u32, std::vector<u8>> banks = test::UndergroundTalkBanks();
    banks[UNDERGROUND_BANK_RECORDS] = test::UndergroundRecordsBank();
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, banks);
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    scene.answerReception = false;
    scene.prepare = [](SaveData *save) {
        VarsFlags_SetFlag(SaveData_GetVarsFlags(save), UNDERGROUND_FEATURE_FLAG);
        SaveData_GetUndergroundRecords(save)->words[UNDERGROUND_RECORD_SPHERES_DUG] = kGuestSpheres;
    };
    // The carrier's mark: a yellow square high over the figure.
    test::FieldDataTree tree = test::UndergroundTripTree();
    tree.fieldEffects = test::FieldEffectArchiveMembers();
    tree.fieldEffects[22] = test::ColouredSquareModel(6, 24 * 4096, 0x03FF);
    if (!scene.OpenLinked(tree, "ANN", 2)) {
        return 90;
    }
    sWindowField = scene.field;
    u32 frame = 0;
    // A every other frame answers the question and the save.
    CHECK(test::GoUndergroundInWindow(scene, frame));
    WindowTalk talk { scene, {} };
    CHECK(StartTalkWithTheHost(scene, talk, at, frame) == 0);
    const u32 own = Comm_GetCurrentNetId();
    int failures = 0;
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundRecords_IsWindowOpen() != 0; }, 60000));
    const u32 hostId = own == 0 ? 1 : 0;
    CHECK(talk.Until([&] { return FigureOnItsTile(hostId); }, 30000));
    for (int i = 0; i < 10; i++) {
        scene.Frame(scene.held);
    }
    std::printf("the guest sees the host's records: %s\n", ShownCounters().c_str());
    failures += scene.Compare(__FILE__, "underground_talk_partner_records.png") != 0 ? 1 : 0;
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundRecords_IsWindowOpen() == 0; }));
    CHECK(talk.Until([&] { return UndergroundTalk_GetInitiatorState() == 2 && talk.Printed(); }, 60000));
    for (int i = 0; i < 3; i++) {
        talk.Press(SIM_BUTTON_DOWN);
    }
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([&] { return UndergroundTalk_GetInitiatorState() == 7 && talk.Printed(); }));
    talk.Press(SIM_BUTTON_A);
    CHECK(talk.Until([] { return UndergroundTalk_GetInitiatorState() == 0; }));
    std::printf("guest said: %s\n", talk.watch.Text().c_str());
    test::Touch(at("guest_done"));
    // As the base PC will on both sides: the host takes the guest's flag,
    // and its mark stands over his figure in front of the guest.
    CHECK(scene.Until([&] { return test::PathExists(at("host_done")); }, 60000));
    CHECK(UndergroundFlags_Give(hostId, own) == 1);
    CHECK(scene.Until([&] { return UndergroundPlayers_GetMarkObject(hostId) != nullptr && FigureOnItsTile(hostId); },
        10000));
    for (int i = 0; i < 30; i++) {
        scene.Frame(scene.held);
    }
    failures += scene.Compare(__FILE__, "underground_flag_mark_over_carrier.png") != 0 ? 1 : 0;
    std::printf("the host's mark %u over his figure at %u %u\n", UndergroundFlags_GetMark(hostId),
        CommPlayer_GetX(hostId), CommPlayer_GetZ(hostId));
    std::printf("guest failures %d\n", failures);
    std::fflush(stdout);
    test::Touch(at("mark_done"));
    sWindowField = nullptr;
    scene.CloseWindowScene();
    SIM_Net_Shutdown();
    return failures;
}

int HostSwapsRecordsWithTheWindow(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at)
{
    CHECK(Until(room, Connected, 60000));
    CHECK(Until(room, [&] { return test::PathExists(at("guest_down")); }, 120000));
    s32 gx = 0;
    s32 gz = 0;
    s32 facing = 0;
    CHECK(std::sscanf(test::ReadFile(at("guest_where")).c_str(), "%d %d %d", &gx, &gz, &facing) == 3);
    static constexpr s32 kDx[4] = { 0, 0, -1, 1 };
    static constexpr s32 kDz[4] = { -1, 1, 0, 0 };
    const u16 fx = static_cast<u16>(gx + kDx[facing & 3]);
    const u16 fz = static_cast<u16>(gz + kDz[facing & 3]);
    CHECK(WalkTo(room, static_cast<u16>(fx + kDx[facing & 3]), static_cast<u16>(fz + kDz[facing & 3]),
        [&] { return room.Own().x == fx + kDx[facing & 3] && room.Own().z == fz + kDz[facing & 3]; }, 30000));
    CHECK(WalkTo(room, fx, fz, [&] { return room.Own().x == fx && room.Own().z == fz; }, 30000));
    for (int i = 0; i < 30; i++) {
        room.Frame();
    }
    test::Touch(at("host_in_front"));
    TalkWatch watch;
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() != 0; }, 60000));
    // Asked for the records: yes.
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 7; }, 60000));
    for (int i = 0; i < 10; i++) {
        room.Frame();
        watch.Note();
    }
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundRecords_IsWindowOpen() != 0; }, 60000));
    std::printf("the host sees the guest's records: %s\n", ShownCounters().c_str());
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundRecords_IsWindowOpen() == 0; }, 10000));
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 9; }, 60000));
    TalkPress(room, watch, SIM_BUTTON_A);
    CHECK(TalkUntil(room, watch, [] { return UndergroundTalk_GetReceiverState() == 0; }, 10000));
    std::printf("host said: %s\n", watch.Text().c_str());
    std::fflush(stdout);
    CHECK(Until(room, [&] { return test::PathExists(at("guest_done")); }, 60000));
    CHECK(UndergroundFlags_Give(Comm_GetCurrentNetId(), 1 - Comm_GetCurrentNetId()) == 1);
    test::Touch(at("host_done"));
    CHECK(Until(room, [&] { return test::PathExists(at("mark_done")); }, 60000));
    return 0;
}

TEST(UndergroundNet, AfterATalkEachSeesTheOthersRecords)
{
    test::TempDir root;
    const std::string base = root.path();
    auto at = [&](const char *name) { return base + "/" + name; };
    const std::function<std::string(const char *)> file = at;
    std::vector<std::function<int()>> bodies;
    sPrepareSave = nullptr;
    bodies.push_back([&]() -> int {
        // Near the tile the guest's trip brings him to (40, 104): his
        // window's figure of the host has only a few steps to walk.
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 44, 108, true);
        UndergroundRecords *records = SaveData_GetUndergroundRecords(sField.save);
        records->words[UNDERGROUND_RECORD_SPHERES_DUG] = kHostSpheres;
        records->words[UNDERGROUND_RECORD_FLAGS_CAPTURED] = kHostFlags;
        test::Touch(at("host_up"));
        CHECK(HostSwapsRecordsWithTheWindow(*room, file) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        return GuestSwapsRecordsInTheWindow(at("guest"), file);
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ExpectAllExited(results);
    const std::string &host = results[0].output;
    const std::string &guest = results[1].output;
    // The first seven counters of the table (words 0, 1, 2, 14, 4, 5, 7);
    // three flags are rank 2 (entry 22), none rank 0. The guest, who began
    // the talk, has talked to one player.
    EXPECT_NE(guest.find("the guest sees the host's records: 0 12 0 3 0 0 0, rank entry 22\n"), std::string::npos)
        << guest;
    EXPECT_NE(host.find("the host sees the guest's records: 0 7 0 0 1 0 0, rank entry 20\n"), std::string::npos)
        << host;
    EXPECT_NE(host.find("host said: 22 24 26 27 15\n"), std::string::npos) << host;
    EXPECT_NE(guest.find("the host's mark 1 over his figure at "), std::string::npos) << guest;
    EXPECT_NE(guest.find("guest failures 0\n"), std::string::npos) << guest;
}

} // namespace
