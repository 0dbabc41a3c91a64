// A visit to another player's base between two processes over the
// emulated radio: each has a base, the bases are exchanged and each knows
// the other's door; the guest at the host's door gets the door dialog,
// says yes, is let into region 0 with the host's goods and the host's news
// names the visit; back on the door spot inside, the exit dialog sends the
// guest out in front of the door. The same in both consoles' own windows:
// each shows the other's door marker, the guest the door dialog and the
// inside of the host's base with its goods.
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/news_log.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_radar.h"
#include "game/underground/underground_visit.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/link_room_harness.h"
#include "support/link_scene_window.h"
#include "support/message_bank_builder.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/underground_base_tree.h"
#include "support/underground_dig_data.h"
#include "support/underground_effect_archive.h"
#include "support/underground_radar_data.h"
#include "support/underground_seam.h"
#include "support/underground_window_trip.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

#define CHECK(cond)                                                                                                    \
    do {                                                                                                               \
        if (!(cond)) {                                                                                                 \
            std::printf("failed at line %d: %s (cycle %u)\n", __LINE__, #cond,                                         \
                static_cast<unsigned>(UndergroundCycle_GetState()));                                                   \
            std::fflush(stdout);                                                                                       \
            return 1;                                                                                                  \
        }                                                                                                              \
    } while (0)

struct Field {
    s32 x = 0;
    s32 z = 0;
};
Field sField;

const UndergroundFieldAccess kDoor {
    nullptr,
    nullptr,
    [](FieldSystem *) -> SaveData * { return nullptr; },
    [](FieldSystem *) -> BgConfig * { return nullptr; },
    [](FieldSystem *, u32 flag) { return flag == UNDERGROUND_FEATURE_FLAG; },
    [](FieldSystem *, u32) {},
    [](FieldSystem *) { return false; },
    [](FieldSystem *, s32 *x, s32 *z, s32 *facing) {
        *x = sField.x;
        *z = sField.z;
        *facing = 0;
        return true;
    },
};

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

bool Connected()
{
    return UndergroundCycle_GetState() == UndergroundCycleState::ParentConnected
        || UndergroundCycle_GetState() == UndergroundCycleState::ChildConnected;
}

// Bank 634: the arrival (91) and the visit news (104: "VISIT" and both
// names); every other entry "x".
void WriteBank()
{
    std::vector<test::Codes> bank(120, test::GameText("x"));
    const auto with = [](const std::string &head, std::initializer_list<u16> slots) {
        test::Codes text = test::GameChars(head);
        for (u16 slot : slots) {
            const test::Codes p = test::Placeholder(slot);
            text.insert(text.end(), p.begin(), p.end());
        }
        text.push_back(0xFFFF);
        return text;
    };
    bank[UNDERGROUND_MSG_ARRIVED] = with("HELLO ", { 1 });
    bank[104] = with("VISIT ", { 0, 1 });
    test::WriteMessageArchive(Archive_GetPath(ARCHIVE_ID_MESSAGES),
        { { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(bank, 0x1234) } });
}

// This console has no save: the own base a save would give back to the
// visit each time it is loaded (a new group clears every base first).
u16 sDoorX = 0;

void KeepOwnBase()
{
    UndergroundBases *bases = UndergroundBases_Get();
    if (bases == nullptr || sDoorX == 0) {
        return;
    }
    UndergroundBaseRecord &own = bases->entries[UNDERGROUND_BASE_OWN_SLOT].record;
    if (UndergroundBaseRecord_Exists(&own) == 0) {
        UndergroundBaseRecord_SetDoor(&own, sDoorX, 199, 1);
        UndergroundBaseRecord_SetGoods(&own, 1, 56, 5, 5);
    }
}

// Down with a base whose door is at (doorX, 199) facing down, goods 56 at
// (5, 5) of the room.
std::unique_ptr<test::LinkRoomHarness> GoDown(const std::string &dir, const char *name, int index, const char *role,
    s32 x, s32 z, u16 doorX)
{
    test::StartGameNetConsole(dir, name, "98e2550184", index, role);
    WriteBank();
    // The goods' footprints from the rows the game is known by.
    UndergroundGoods_UseKnownRows();
    auto room = std::make_unique<test::LinkRoomHarness>([] {
        Input_Update();
        Main_WaitFrame();
        SysTask_RunList(SysTask_GetVBlankList());
        KeepOwnBase();
    }, static_cast<u16>(x), static_cast<u16>(z), 0);
    room->SetMapTiles(512);
    sField = { x, z };
    Underground_RegisterFieldAccess(&kDoor);
    UndergroundLink_Set(nullptr);
    Underground_StartLink(test::SeamFieldSystem());
    for (int i = 0; i < 600 && CommInfo_Exists() == 0; i++) {
        room->Frame();
    }
    static TrainerInfo profile;
    TrainerInfo_Init(&profile);
    TrainerInfo_SetNameChars(&profile, test::GameText(name).data());
    CommInfo_SetOwnProfile(&profile);
    sDoorX = doorX;
    Underground_Enter();
    return room;
}

int Leave(test::LinkRoomHarness &room)
{
    Underground_Leave();
    CHECK(Until(room, [] { return FieldComm_GetMan() == nullptr && UndergroundVisit_Get() == nullptr; }, 20000));
    CHECK(Until(room, [] { return CommState_Exists() == 0; }, 20000));
    return 0;
}

// The host's ticker text that names the visit.
bool VisitNews(u32 guest)
{
    String *out = String_New(100, 0);
    bool found = false;
    const TrainerInfo *profile = CommInfo_GetPlayerProfile(guest);
    if (out != nullptr && profile != nullptr && UndergroundBases_PollTicker(out) != 0) {
        const std::vector<u16> text(String_GetChars(out), String_GetChars(out) + String_GetLength(out));
        const std::vector<u16> head = test::GameChars("VISIT ");
        found = text.size() > head.size() && std::equal(head.begin(), head.end(), text.begin());
    }
    if (out != nullptr) {
        String_Free(out);
    }
    return found;
}

// One side of the visit, whichever the group made it: the parent rules the
// other's steps into its door and back onto the door spot inside; the
// child answers each question yes.
int Visit(test::LinkRoomHarness &room, const std::function<std::string(const char *)> &at, u16 ownDoor)
{
    UndergroundBases *bases = UndergroundBases_Get();
    CHECK(Until(room, Connected, 60000));
    const u32 own = Comm_GetCurrentNetId();
    const u32 other = own == 0 ? 1 : 0;
    if (own == 0) {
        CHECK(Until(room, [&] { return bases->own[other].x != UNDERGROUND_BASE_NO_POSITION; }, 60000));
        std::printf("parent knows door %u at %u %u\n", other, bases->own[other].x, bases->own[other].z);
        CHECK(Until(room, [&] { return test::PathExists(at("child_ready")); }, 60000));
        // The child's step into the parent's door, as the movement step
        // rules it.
        CHECK(UndergroundBases_CheckDoor(other, ownDoor, 199) == 1);
        CHECK(Until(room, [&] {
            return bases->insideBaseOf[other] == 0 && bases->enteringSlot[other] == UNDERGROUND_BASE_NONE;
        }, 30000));
        std::printf("parent let the child in, its target %u %u\n", CommPlayer_GetRulingX(other),
            CommPlayer_GetRulingZ(other));
        CHECK(Until(room, [&] { return VisitNews(other); }, 5000));
        std::printf("parent's news names the visit\n");
        // Back on the door spot inside.
        CHECK(Until(room, [&] { return test::PathExists(at("child_inside")); }, 30000));
        CHECK(UndergroundBases_CheckDoor(other, 47, 24) == 1);
        CHECK(Until(room, [&] {
            return bases->insideBaseOf[other] == UNDERGROUND_BASE_NONE
                && bases->enteringSlot[other] == UNDERGROUND_BASE_NONE;
        }, 30000));
        CHECK(Until(room, [&] { return test::PathExists(at("child_out")); }, 30000));
        test::Touch(at("parent_done"));
        return 0;
    }
    CHECK(Until(room, [&] { return bases->received[0].x != UNDERGROUND_BASE_NO_POSITION; }, 60000));
    const u16 parentDoor = bases->received[0].x;
    std::printf("child has the parent's door at %u %u, marker %u\n", parentDoor, bases->received[0].z,
        bases->markers[0].kind);
    CHECK(bases->markers[0].kind == 1 && parentDoor != ownDoor);
    test::Touch(at("child_ready"));
    UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
    bool asked = false;
    const auto answering = [&](const std::function<bool()> &done) {
        return [&, done] {
            if (UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG) {
                asked = asked || UndergroundMessageBox_GetLastEntry(box) == UNDERGROUND_MSG_OTHER_DOOR;
                UndergroundBases_StepDialog(INPUT_KEY_A);
            }
            return done();
        };
    };
    CHECK(Until(room, answering([&] { return UndergroundBases_GetVisitedRecord() != nullptr; }), 30000));
    CHECK(asked);
    const UndergroundBaseRecord *inside = UndergroundBases_GetVisitedRecord();
    std::printf("child inside base %u, goods %u, warped to %u %u\n", UndergroundBases_GetVisitedRegionX(),
        UndergroundBaseRecord_GetGoodsId(inside, 1), bases->warp.x, bases->warp.z);
    CHECK(UndergroundBaseRecord_GetDoorX(inside) == parentDoor && UndergroundBases_GetVisitedRegionX() == 1);
    test::Touch(at("child_inside"));
    CHECK(Until(room, answering([&] { return UndergroundBases_GetVisitedRecord() == nullptr; }), 30000));
    std::printf("child out %s facing %u\n",
        bases->warp.x == parentDoor && bases->warp.z == 200 ? "in front of the door" : "elsewhere", bases->warp.facing);
    CHECK(bases->insideBase == 0);
    test::Touch(at("child_out"));
    CHECK(Until(room, [&] { return test::PathExists(at("parent_done")); }, 30000));
    return 0;
}

TEST(UndergroundBasesNet, AChildVisitsTheParentsBaseAndIsSentOutInFrontOfItsDoor)
{
    test::TempDir root;
    const std::string base = root.path();
    const std::function<std::string(const char *)> at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        auto room = GoDown(at("host"), "Host", 0, "--net-host", 100, 200, 110);
        test::Touch(at("host_up"));
        CHECK(Visit(*room, at, 110) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        auto room = GoDown(at("guest"), "Ann", 1, "--net-client", 120, 210, 130);
        CHECK(Visit(*room, at, 130) == 0);
        CHECK(Leave(*room) == 0);
        room.reset();
        SIM_Net_Shutdown();
        return 0;
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    std::string all;
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
        all += results[i].output;
    }
    EXPECT_NE(all.find("parent's news names the visit"), std::string::npos) << all;
    EXPECT_NE(all.find("child inside base 1, goods 56, warped to 47 23"), std::string::npos) << all;
    EXPECT_NE(all.find("child out in front of the door facing 1"), std::string::npos) << all;
}

// Bank 634 for the windows: the arrival, the door and exit questions and
// the visit news; the kit's question (221) for the trip down.
std::map<u32, std::vector<u8>> WindowBanks()
{
    std::vector<test::Codes> question(125, test::GameText("x"));
    question[124] = test::GameText("GO DOWN");
    std::vector<test::Codes> words(140, test::GameText("x"));
    const auto with = [](const std::string &head, std::initializer_list<u16> slots) {
        test::Codes text = test::GameChars(head);
        for (u16 slot : slots) {
            const test::Codes p = test::Placeholder(slot);
            text.insert(text.end(), p.begin(), p.end());
        }
        text.push_back(0xFFFF);
        return text;
    };
    words[UNDERGROUND_MSG_ARRIVED] = with("HELLO ", { 1 });
    words[UNDERGROUND_MSG_OTHER_DOOR] = with("ENTER THE BASE?", {});
    words[UNDERGROUND_MSG_EXIT] = with("GO OUT?", {});
    words[104] = with("VISIT ", { 0, 1 });
    return { { 221, test::BuildMessageBank(question, 0x2345) },
        { UNDERGROUND_MESSAGE_BANK, test::BuildMessageBank(words, 0x1234) } };
}

FieldSystem *sWindowField = nullptr;

UndergroundRadar *WindowRadar()
{
    return sWindowField != nullptr ? static_cast<UndergroundRadar *>(sWindowField->undergroundState) : nullptr;
}

constexpr s32 kHostDoorX = 36;
constexpr s32 kGuestDoorX = 44;
constexpr s32 kDoorZ = 100;

// One console in its own window: down by the trip with its own base (door
// at (doorX, 100) facing down, goods 56 and 10), linked with the other;
// the guest walks into the host's door, says yes, is let in and walks back
// onto the door spot inside, says yes again and is out in front of it.
int BaseVisitInTheWindow(const std::string &dir, const std::function<std::string(const char *)> &at, bool host)
{
    test::StartGameNetConsole(dir, host ? "Host" : "Ann", "98e2550194", host ? 0 : 1,
        host ? "--net-host" : "--net-client");
    test::LinkSceneWindow scene;
    UndergroundGoods_UseKnownRows();
    test::WriteSceneData(test::PersonScene(), test::SceneTexts(), {}, WindowBanks());
    test::WriteUndergroundRadarGraphics();
    test::WriteUndergroundEffectArchive();
    test::WriteUndergroundWindowPalette();
    scene.answerReception = false;
    static s32 sDoor = 0;
    sDoor = host ? kHostDoorX : kGuestDoorX;
    scene.prepare = [](SaveData *save) {
        VarsFlags_SetFlag(SaveData_GetVarsFlags(save), UNDERGROUND_FEATURE_FLAG);
        UndergroundBaseRecord *own = UndergroundBaseRecord_Get(save);
        UndergroundBaseRecord_Clear(own);
        UndergroundBaseRecord_SetDoor(own, static_cast<u32>(sDoor), kDoorZ, 1);
        UndergroundBaseRecord_SetGoods(own, 1, test::kBaseGoodsTrap, 12, 20);
        UndergroundBaseRecord_SetGoods(own, 2, test::kBaseGoodsPlain, 20, 18);
    };
    if (!scene.OpenLinked(test::UndergroundBaseTree(), host ? "HOST" : "ANN", host ? 1 : 2)) {
        return 90;
    }
    sWindowField = scene.field;
    u32 frame = 0;
    CHECK(test::GoUndergroundInWindow(scene, frame));
    CHECK(scene.Until(Connected, 60000));
    const u32 own = Comm_GetCurrentNetId();
    const u32 other = own == 0 ? 1 : 0;
    UndergroundBases *bases = UndergroundBases_Get();
    // The other's door marker placed and the ticker quiet.
    CHECK(scene.Until([&] {
        return bases->markers[other].kind != UNDERGROUND_BASE_NONE && bases->markers[other].prop != UNDERGROUND_BASE_NONE
            && WindowRadar()->tickerState == 2 && NewsLog_IsEmpty(&WindowRadar()->log) != 0;
    }, 60000));
    for (int i = 0; i < 30; i++) {
        scene.Frame();
    }
    std::printf("%s sees the other's door at %u %u\n", own == 0 ? "parent" : "child", bases->markers[other].x,
        bases->markers[other].z);
    std::fflush(stdout);
    // The group decides who is parent: the pictures are the console's own
    // (its name in the other's news), the visit's those of the console
    // that visits.
    const std::string console = host ? "host" : "guest";
    const auto golden = [&](const char *what) { return "underground_bases_net_" + console + "_" + what + ".png"; };
    int failures = scene.Compare(__FILE__, golden("marker").c_str()) != 0 ? 1 : 0;
    test::Touch(at(own == 0 ? "parent_marker" : "child_marker"));
    CHECK(scene.Until([&] { return test::PathExists(at(own == 0 ? "child_marker" : "parent_marker")); }, 60000));
    if (own == 0) {
        // The guest's visit is the host's to rule; its news names it.
        CHECK(scene.Until([&] { return bases->insideBaseOf[other] == 0; }, 120000));
        CHECK(scene.Until([&] { return VisitNews(other); }, 10000));
        std::printf("parent's news names the visit\n");
        CHECK(scene.Until([&] { return test::PathExists(at("child_out")); }, 120000));
        std::printf("parent failures %d\n", failures);
        return scene.EndRun("parent", at("parent_done"), at("child_done"), failures);
    }
    scene.diagnose = [&] {
        std::printf("own at %d %d, ruled %u %u, entering %u dialog %u\n", PlayerAvatar_GetX(scene.Avatar()),
            PlayerAvatar_GetZ(scene.Avatar()), CommPlayer_GetRulingX(own), CommPlayer_GetRulingZ(own),
            bases->enteringSlot[own], UndergroundBases_GetDialogState());
    };
    // One step at a time, the key held until the figure is on its way, then
    // left to stand: a key held on would walk on past the tile.
    const auto ruled = [&] {
        return static_cast<u32>(PlayerAvatar_GetX(scene.Avatar())) << 16
            | static_cast<u32>(PlayerAvatar_GetZ(scene.Avatar()));
    };
    auto step = [&](SimButton button) {
        const u32 from = ruled();
        scene.held = { button };
        const bool moved = scene.Until([&] {
            return ruled() != from || UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG;
        }, 5000);
        scene.held = {};
        for (int still = 0; still < 20;) {
            const u32 before = ruled();
            scene.Frame();
            still = ruled() == before ? still + 1 : 0;
        }
        return moved;
    };
    auto dialogOpen = [] { return UndergroundBases_GetDialogState() != UNDERGROUND_BASE_NO_DIALOG; };
    // Steps towards (x, z); then into the tile beyond in `into` until a
    // dialog opens.
    auto walkTo = [&](s32 x, s32 z, SimButton into) {
        for (int n = 0; n < 40 && !dialogOpen(); n++) {
            const s32 rx = PlayerAvatar_GetX(scene.Avatar());
            const s32 rz = PlayerAvatar_GetZ(scene.Avatar());
            if (rx != x) {
                step(rx > x ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT);
            } else if (rz != z) {
                step(rz > z ? SIM_BUTTON_UP : SIM_BUTTON_DOWN);
            } else {
                step(into);
            }
        }
        return dialogOpen();
    };
    const s32 doorX = bases->markers[other].x;
    const s32 doorZ = bases->markers[other].z;
    CHECK(walkTo(doorX, doorZ + 1, SIM_BUTTON_UP));
    UndergroundMessageBox *box = UndergroundVisit_Get()->boxes[0];
    CHECK(scene.Until([&] { return UndergroundBases_GetDialogState() == 2 && !UndergroundMessageBox_IsPrinting(box); }));
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    std::printf("child asked: message %u at %d %d\n", UndergroundMessageBox_GetLastEntry(box),
        PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()));
    failures += scene.Compare(__FILE__, golden("visits_door_dialog").c_str()) != 0 ? 1 : 0;
    const auto otherShown = [&] { return CommPlayer_GetMan() != nullptr && CommPlayer_GetMan()->avatars[other] != nullptr; };
    const bool shownBefore = otherShown();
    scene.Frame({ SIM_BUTTON_A });
    scene.Frame();
    // While the warp runs (past its first frames, in which the cycle takes
    // its pause) the host's figure is hidden and the link not ready.
    u32 warpFrames = 0;
    u32 shownDuring = 0;
    u32 notReady = 0;
    CHECK(scene.Until([&] {
        if (FieldSystem_HasTask(scene.field)) {
            ++warpFrames;
            shownDuring += warpFrames > 3 && otherShown() ? 1 : 0;
            notReady += Comm_IsReady() == 0 ? 1 : 0;
        }
        return UndergroundBases_GetVisitedRecord() != nullptr && bases->warpsDone != 0
            && !FieldSystem_HasTask(scene.field);
    }));
    for (int i = 0; i < 30; i++) {
        scene.Frame();
    }
    std::printf("warp: host shown before %u, during %u, after %u; not ready %s, ready after %u\n", shownBefore ? 1 : 0,
        shownDuring, otherShown() ? 1 : 0, notReady > 0 ? "for a while" : "never", Comm_IsReady());
    std::printf("child inside region %u at %d %d goods %u\n", UndergroundBases_GetVisitedRegionX(),
        PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()),
        UndergroundBaseRecord_GetGoodsId(UndergroundBases_GetVisitedRecord(), 1));
    failures += scene.Compare(__FILE__, golden("visits_inside").c_str()) != 0 ? 1 : 0;
    // The host's goods 56 at (12, 20) of region 1: a sink without a trap
    // record catches the visitor stepping onto them; turning about frees
    // him, and he steps off.
    const s32 insideX = PlayerAvatar_GetX(scene.Avatar());
    const s32 insideZ = PlayerAvatar_GetZ(scene.Avatar());
    const s32 sinkX = 32 + 12;
    const s32 sinkZ = 20;
    TrapManager *traps = TrapManager_Get();
    const auto caught = [&] { return traps->effectRunning != 0 && traps->ownKind != 0; };
    for (int n = 0; n < 20 && !caught(); n++) {
        const s32 rx = PlayerAvatar_GetX(scene.Avatar());
        const s32 rz = PlayerAvatar_GetZ(scene.Avatar());
        if (rx != sinkX) {
            step(rx > sinkX ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT);
        } else if (rz != sinkZ) {
            step(rz > sinkZ ? SIM_BUTTON_UP : SIM_BUTTON_DOWN);
        } else {
            break;
        }
    }
    CHECK(scene.Until([&] { return caught() && traps->effect.state == 7; }, 10000));
    for (int i = 0; i < 4; i++) {
        scene.Frame();
    }
    std::printf("child sunk: kind %u at %d %d\n", traps->ownKind, PlayerAvatar_GetX(scene.Avatar()),
        PlayerAvatar_GetZ(scene.Avatar()));
    failures += scene.Compare(__FILE__, golden("visits_sunk").c_str()) != 0 ? 1 : 0;
    u32 turnFrames = 0;
    CHECK(scene.Until([&] {
        scene.held = { (++turnFrames / 12) % 2 == 0 ? SIM_BUTTON_LEFT : SIM_BUTTON_RIGHT };
        return traps->effectRunning == 0 && traps->ownKind == 0;
    }, 30000));
    scene.held = {};
    for (int i = 0; i < 20; i++) {
        scene.Frame();
    }
    const s32 freedX = PlayerAvatar_GetX(scene.Avatar());
    const s32 freedZ = PlayerAvatar_GetZ(scene.Avatar());
    step(SIM_BUTTON_DOWN);
    // The turning keys are still held on the frame he comes free, so he
    // may take one step sideways along the row before they are let go.
    std::printf("child freed %s, stepped off %s, caught %u\n",
        freedZ == sinkZ && freedX >= sinkX - 1 && freedX <= sinkX + 1 ? "on the sink's row" : "elsewhere",
        PlayerAvatar_GetX(scene.Avatar()) == freedX && PlayerAvatar_GetZ(scene.Avatar()) == freedZ + 1
            ? "one tile down" : "elsewhere", caught() ? 1 : 0);
    std::printf("child freed at %d %d, stepped off to %d %d\n", freedX, freedZ, PlayerAvatar_GetX(scene.Avatar()),
        PlayerAvatar_GetZ(scene.Avatar()));
    // Back onto the door spot inside: the exit dialog, yes.
    const u32 warps = bases->warpsDone;
    CHECK(walkTo(insideX, insideZ, SIM_BUTTON_DOWN));
    CHECK(scene.Until([&] { return UndergroundBases_GetDialogState() == 2 && !UndergroundMessageBox_IsPrinting(box); }));
    const u32 exitMessage = UndergroundMessageBox_GetLastEntry(box);
    scene.Frame({ SIM_BUTTON_A });
    scene.Frame();
    CHECK(scene.Until([&] { return bases->warpsDone != warps && !FieldSystem_HasTask(scene.field); }));
    std::printf("child exit message %u, out at %d %d (door %d %d) inside %u\n", exitMessage,
        PlayerAvatar_GetX(scene.Avatar()), PlayerAvatar_GetZ(scene.Avatar()), doorX, doorZ,
        bases->insideBase);
    test::Touch(at("child_out"));
    sWindowField = nullptr;
    return scene.EndRun("child", at("child_done"), at("parent_done"), failures);
}

TEST(UndergroundBasesNet, InTheirOwnWindowsEachSeesTheOthersDoorAndTheChildVisitsTheParentsBase)
{
    test::TempDir root;
    const std::string base = root.path();
    const std::function<std::string(const char *)> at = [&](const char *name) { return base + "/" + name; };
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&]() -> int {
        test::Touch(at("host_up"));
        return BaseVisitInTheWindow(at("host"), at, true);
    });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(at("host_up")); }, 60000)) {
            return 2;
        }
        return BaseVisitInTheWindow(at("guest"), at, false);
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 400);
    std::string all;
    for (size_t i = 0; i < results.size(); i++) {
        EXPECT_TRUE(results[i].exited) << i << "\n" << results[i].output;
        EXPECT_EQ(results[i].exitCode, 0) << i << "\n" << results[i].output;
        all += results[i].output;
    }
    EXPECT_NE(all.find("parent sees the other's door at "), std::string::npos) << all;
    EXPECT_NE(all.find("child sees the other's door at "), std::string::npos) << all;
    EXPECT_NE(all.find("parent's news names the visit"), std::string::npos) << all;
    // Message 45 one step in front of the parent's door, facing it.
    EXPECT_TRUE(all.find("child asked: message 45 at 36 101\n") != std::string::npos
        || all.find("child asked: message 45 at 44 101\n") != std::string::npos) << all;
    EXPECT_NE(all.find("warp: host shown before 1, during 0, after 1; not ready for a while, ready after 1\n"),
        std::string::npos) << all;
    // Slot 0's region, one tile north of its door spot (47, 24).
    EXPECT_NE(all.find("child inside region 1 at 47 23 goods 56\n"), std::string::npos) << all;
    // The host's goods 56 catch the visitor on their tile, who turns free
    // and steps off.
    EXPECT_NE(all.find("child sunk: kind 11 at 44 20\n"), std::string::npos) << all;
    EXPECT_NE(all.find("child freed on the sink's row, stepped off one tile down, caught 0\n"), std::string::npos)
        << all;
    const bool hostOut = all.find("child exit message 50, out at 36 101 (door 36 100) inside 0\n") != std::string::npos;
    const bool guestOut = all.find("child exit message 50, out at 44 101 (door 44 100) inside 0\n") != std::string::npos;
    EXPECT_TRUE(hostOut || guestOut) << "out in front of the parent's door\n" << all;
}

} // namespace
