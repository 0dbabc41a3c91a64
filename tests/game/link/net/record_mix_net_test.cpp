// Two processes mix their records over the emulated wireless: a host
// opens a link of the mixing service, a child joins it, both open the
// corner; the host mixes; each console sends its block, merges the
// other's and both save together. After the processes ended, each
// save.bin holds what the merge rules give.
#include "game/data/goods/dress_up_data.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/records/game_records.h"
#include "game/data/world/tv_data.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm.h"
#include "game/link/comm_command.h"
#include "game/link/comm_info.h"
#include "game/link/comm_state.h"
#include "game/link/comm_system.h"
#include "game/link/comm_wireless.h"
#include "game/link/mixing/record_mix_corner.h"
#include "game/link/union/union_room_visitors.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/main_loop.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"
#include "sim/sim_net.h"
#include "support/fork_run.h"
#include "support/game_net_console.h"
#include "support/input_registers.h"
#include "support/record_mix_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

#define CHECK(cond)                                                                                  \
    do {                                                                                             \
        if (!(cond)) {                                                                               \
            std::printf("failed at line %d: %s (corner state %u)\n", __LINE__, #cond, CornerState()); \
            std::fflush(stdout);                                                                     \
            return 1;                                                                                \
        }                                                                                            \
    } while (0)

constexpr u32 kService = 7;
constexpr u32 kCategory = 2;
constexpr u32 kPlayers = 2;

struct Console {
    Process *process = nullptr;
    bool ended = false;
    UnionRoomVisitors visitors {};
    RecordMixArgs args {};
    u32 polls = 0;
    u32 sawExchange = 0;
};

Console sConsole;

RecordMixWork *Work()
{
    return sConsole.process != nullptr && !sConsole.ended
        ? static_cast<RecordMixWork *>(Process_GetData(sConsole.process))
        : nullptr;
}

u32 CornerState()
{
    return Work() != nullptr ? Work()->state : 0xFFFF;
}

// What the union room's idle cycle does for the link: the parent relays
// every info, a child sends its own until it came back.
void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        if (Comm_GetConnectedCount() < kPlayers && sConsole.process == nullptr) {
            return;
        }
        CommInfo_RelayAll();
    } else if (CommInfo_GetState(own) != COMM_INFO_FINAL && sConsole.polls++ % 60 == 0) {
        CommInfo_SendOwnInfo();
    }
}

void Frame(const std::vector<SimButton> &held = {})
{
    test::HoldButtons(held);
    Input_Update();
    if (sConsole.process != nullptr && !sConsole.ended) {
        sConsole.ended = Process_Run(sConsole.process) != 0;
    }
    SysTask_RunList(SysTask_GetMainList());
    SysTask_RunList(SysTask_GetPrintList());
    ScreenWipe_Update();
    Main_WaitFrame();
    SysTask_RunList(SysTask_GetVBlankList());
    FieldDuties();
    if (Work() != nullptr && Work()->exchange != 0) {
        sConsole.sawExchange = 1;
    }
}

bool FramesUntil(const std::function<bool()> &done, int milliseconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) {
            std::printf("own %u connected %u profiles %u state %u mode %u\n", Comm_GetCurrentNetId(),
                Comm_GetConnectedCount(), RecordMix_CountProfiles(), static_cast<u32>(CommState_GetState()),
                Comm_GetTransferMode());
            return false;
        }
        Frame();
    }
    return true;
}

int WaitMark(const std::string &mark, int milliseconds = 60000)
{
    CHECK(FramesUntil([&] { return test::PathExists(mark); }, milliseconds));
    return 0;
}

void StartConsole(const std::string &dir, const char *name, int index, const char *role)
{
    test::StartGameNetConsole(dir, name, "98e2557002", index, role);
    test::ReleaseAllInput();
    Input_Init();
}

TvTopicRecord *OwnTopic(SaveData *save, u32 index)
{
    auto *tv = static_cast<u8 *>(SaveData_GetTvData(save));
    return reinterpret_cast<TvTopicRecord *>(tv + TvData_OwnOffset(kCategory)) + index;
}

TvReceivedRecord *ReceivedTopic(SaveData *save, u32 index)
{
    auto *tv = static_cast<u8 *>(SaveData_GetTvData(save));
    return reinterpret_cast<TvReceivedRecord *>(tv + TvData_ReceivedOffset(kCategory)) + index;
}

u32 Tag(u32 id)
{
    return 0x50 + id;
}

// The player's own records: a founded group, a photo, four topics, all
// recognisable by the link id.
SaveData *SyntheticSave(u32 id)
{
    Clock_Init();
    SaveData *save = SaveData_Init();
    if (save == nullptr) {
        return nullptr;
    }
    TrainerInfo *info = SaveData_GetTrainerInfo(save);
    info->name[0] = static_cast<u16>('H' + id);
    info->name[1] = CHAR_END;
    info->id = Tag(id);
    info->gameVersion = TV_TOPIC_EXCHANGE_VERSION;
    TrainerGroups *groups = SaveData_GetTrainerGroups(save);
    for (TrainerGroup &group : groups->groups) {
        group = test::EmptyTrainerGroup();
    }
    groups->groups[1] = test::MakeTrainerGroup(static_cast<u16>(0x150 + 0x10 * id), 10 + id);
    SaveData_GetDressUpData(save)->photos[0] = test::MakeTakenPhoto(static_cast<u8>(40 * (id + 1)));
    SaveData_GetDressUpData(save)->photos[1] = test::MakeTakenPhoto(static_cast<u8>(200 + id));
    for (u32 k = 0; k < 4; k++) {
        TvTopicRecord *topic = OwnTopic(save, k);
        topic->topicId = static_cast<u8>(1 + k);
        topic->payload[0] = static_cast<u8>(k);
    }
    CommInfo_SetOwnProfile(info);
    return save;
}

void OpenCorner(SaveData *save)
{
    sConsole.args = RecordMixArgs { save, &sConsole.visitors, nullptr, SaveData_GetGameRecords(save), nullptr };
    sConsole.process = Process_Create(&RecordMix_ProcessTemplate, &sConsole.args, HEAP_ID_APPLICATION);
}

bool Idle()
{
    return Work() != nullptr && Work()->phase == RECORD_MIX_PHASE_RUN && Work()->state == RECORD_MIX_IDLE;
}

// A key held for a frame, then released.
void Press(SimButton button)
{
    Frame({ button });
    Frame();
}

int Body(const std::string &base, u32 id)
{
    const char *names[kPlayers] = { "host", "a" };
    const std::string dir = base + "/" + names[id];
    StartConsole(dir, names[id], static_cast<int>(id), id == 0 ? "--net-host" : "--net-client");
    SaveData *save = SyntheticSave(id);
    CHECK(save != nullptr);
    if (id == 0) {
        CommState_StartParent(nullptr, kService, 0, nullptr);
        test::Touch(base + "/host_up");
    } else {
        CommState_StartChild(nullptr, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        RecordMixComm_SetTable(nullptr);
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    CommInfo_SendOwnInfo();
    test::Touch(dir + "_linked");
    CHECK(FramesUntil([] { return RecordMix_CountProfiles() == kPlayers; }, 60000));
    OpenCorner(save);
    CHECK(FramesUntil(Idle, 30000));
    test::Touch(dir + "_idle");
    if (id == 0) {
        CHECK(WaitMark(base + "/a_idle") == 0);
        CHECK(FramesUntil([] { return Idle() && Work()->expectedCount == kPlayers && Work()->leaveBitmap == 0; },
            20000));
        Press(SIM_BUTTON_A);
        CHECK(FramesUntil([] { return Work()->state == RECORD_MIX_MIX_ANSWER; }, 20000));
        Press(SIM_BUTTON_A);
    }
    CHECK(FramesUntil([] { return sConsole.sawExchange != 0; }, 30000));
    CHECK(FramesUntil([] { return Work() != nullptr && Work()->saved != 0; }, 60000));
    CHECK(FramesUntil([] { return sConsole.ended; }, 30000));
    test::Touch(dir + "_done");
    for (const char *other : names) {
        CHECK(WaitMark(base + "/" + other + "_done") == 0);
    }
    Process_Free(sConsole.process);
    sConsole.process = nullptr;
    CommState_End();
    FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    SIM_Net_Shutdown();
    return 0;
}

TEST(RecordMixNet, TwoPlayersMixAndEachSaveHoldsWhatTheRulesGive)
{
    test::TempDir root;
    const std::string base = root.path();
    std::vector<std::function<int()>> bodies;
    bodies.push_back([&] { return Body(base, 0); });
    bodies.push_back([&]() -> int {
        if (!test::WaitUntil([&] { return test::PathExists(base + "/host_up"); }, 60000)) {
            return 2;
        }
        return Body(base, 1);
    });
    const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
    ASSERT_EQ(results.size(), kPlayers);
    bool all = true;
    for (const test::ChildResult &result : results) {
        EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
        all = all && result.exited && result.exitCode == 0;
    }
    ASSERT_TRUE(all);
    const char *dirs[kPlayers] = { "host", "a" };
    for (u32 id = 0; id < kPlayers; id++) {
        const u32 other = 1 - id;
        ASSERT_EQ(chdir((base + "/" + dirs[id]).c_str()), 0);
        SaveData *save = test::StartSaveContainer();
        ASSERT_NE(save, nullptr) << dirs[id];
        EXPECT_EQ(SaveData_GetLoadFlags(save), 0u) << dirs[id];
        // The other's group at slot 2, the founded one kept.
        TrainerGroups *groups = SaveData_GetTrainerGroups(save);
        EXPECT_EQ(groups->groups[1].groupName[0], 0x150 + 0x10 * id) << dirs[id];
        EXPECT_EQ(groups->groups[2].groupName[0], 0x150 + 0x10 * other) << dirs[id];
        // The other's four topics in order; the own ones cleared.
        for (u32 k = 0; k < 4; k++) {
            u32 tag = 0;
            std::memcpy(&tag, ReceivedTopic(save, k)->trainerId, 4);
            EXPECT_EQ(tag, Tag(other)) << dirs[id] << " record " << k;
            EXPECT_EQ(ReceivedTopic(save, k)->record.payload[0], k) << dirs[id];
            EXPECT_EQ(OwnTopic(save, k)->topicId, 0) << "own topics cleared, " << dirs[id];
        }
        EXPECT_EQ(ReceivedTopic(save, 4)->record.topicId, 0) << dirs[id];
        // Photo 0 stays, the other's is photo 1, the old photo 1 moved down.
        const DressUpData *dressUp = SaveData_GetDressUpData(save);
        const DressUpPhoto expected[3] = { test::MakeTakenPhoto(static_cast<u8>(40 * (id + 1))),
            test::MakeTakenPhoto(static_cast<u8>(40 * (other + 1))), test::MakeTakenPhoto(static_cast<u8>(200 + id)) };
        for (u32 p = 0; p < 3; p++) {
            EXPECT_EQ(std::memcmp(&dressUp->photos[p], &expected[p], sizeof expected[p]), 0) << dirs[id] << " photo " << p;
        }
    }
}

} // namespace
