// A visit to another player's base between two processes over the
// emulated radio: each has a base, the bases are exchanged and each knows
// the other's door; the guest at the host's door gets the door dialog,
// says yes, is let into region 0 with the host's goods and the host's news
// names the visit; back on the door spot inside, the exit dialog sends the
// guest out in front of the door.
#include "game/data/underground/base_layout.h"
#include "game/data/underground/underground_goods_table.h"
#include "game/link/comm.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/room/comm_player.h"
#include "game/link/room/field_comm.h"
#include "game/system/files/archive.h"
#include "game/system/frame/main_loop.h"
#include "game/system/input/input.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/string.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_cycle.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/link_room_harness.h"
#include "support/message_bank_builder.h"
#include "support/net_console.h"
#include "support/temp_dir.h"
#include "support/underground_seam.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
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

} // namespace
