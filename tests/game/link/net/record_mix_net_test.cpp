// Linked processes mix their records over the emulated wireless: a host
// opens a link of the mixing service, the children join it one after the
// other, all open the corner; the host mixes; each console sends its
// block, merges the others' and all save together. After the processes
// ended, each save.bin holds what the merge rules give.
#include "game/data/goods/dress_up_data.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/records/game_records.h"
#include "game/data/records/rankings.h"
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

#include <algorithm>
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
constexpr u32 kMaxPlayers = 3;
const char *const kNames[kMaxPlayers] = { "host", "a", "b" };
u32 sPlayers = 2;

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
// every info, a child sends its own until it came back and it knows every
// connected player (one joining a relaying link may come in amid the
// relayed list: its own info again brings the list again).
void FieldDuties()
{
    if (CommState_IsLinkRunning() == 0) {
        return;
    }
    const u32 own = Comm_GetCurrentNetId();
    if (own == 0) {
        CommInfo_RelayAll();
    } else if ((CommInfo_GetState(own) != COMM_INFO_FINAL || RecordMix_CountProfiles() < Comm_GetConnectedCount())
        && sConsole.polls++ % 60 == 0) {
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

// Ranking list 7 (page 0) holds six stored entries, 100 down to 50; the
// player's own value of that record (game record 9) is 75, 85 or 95.
constexpr u32 kRankedRecord = 7;
constexpr u32 kRankedGameRecord = 9;
constexpr u32 kSaveBlockRankings = 28;

u32 StoredRankValue(u32 i)
{
    return 100 - 10 * i;
}

u32 OwnRankValue(u32 id)
{
    return 75 + 10 * id;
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
    GameRecords_Set(SaveData_GetGameRecords(save), kRankedGameRecord, OwnRankValue(id));
    RankingEntry *list = SaveData_GetRankings(save)->entries[0][kRankedRecord];
    for (u32 i = 0; i < RANKING_ENTRIES; i++) {
        std::fill(std::begin(list[i].name), std::end(list[i].name), u16 { 0xFFFF });
        list[i].name[0] = static_cast<u16>(0x200 + i);
        list[i].groupId = 3;
        list[i].value = StoredRankValue(i);
    }
    SaveData_UpdateBlockCrc(kSaveBlockRankings);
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
    const std::string dir = base + "/" + kNames[id];
    StartConsole(dir, kNames[id], static_cast<int>(id), id == 0 ? "--net-host" : "--net-client");
    SaveData *save = SyntheticSave(id);
    CHECK(save != nullptr);
    // The link reads the name from the save it is started with: a nameless
    // info is relayed but never makes its player known to a late joiner.
    if (id == 0) {
        CommState_StartParent(save, kService, 0, nullptr);
        test::Touch(base + "/host_up");
    } else {
        CommState_StartChild(save, kService, 0, nullptr);
        CHECK(FramesUntil([] { return CommWireless_CountFoundParents() != 0; }, 30000));
        RecordMixComm_SetTable(nullptr);
        CommState_ConnectToParent(CommWireless_GetFoundParentSlot(0));
    }
    CHECK(FramesUntil([] { return CommState_IsLinkRunning() != 0 && CommInfo_Exists() != 0; }, 30000));
    CommInfo_SendOwnInfo();
    test::Touch(dir + "_linked");
    CHECK(FramesUntil([] { return RecordMix_CountProfiles() == sPlayers; }, 60000));
    OpenCorner(save);
    CHECK(FramesUntil(Idle, 30000));
    test::Touch(dir + "_idle");
    if (id == 0) {
        for (u32 child = 1; child < sPlayers; child++) {
            CHECK(WaitMark(base + "/" + kNames[child] + "_idle") == 0);
        }
        // The counts settle (a late joiner's announcement) before the mix.
        CHECK(FramesUntil([] { return Idle() && Work()->expectedCount == sPlayers && Work()->leaveBitmap == 0; },
            20000));
        Press(SIM_BUTTON_A);
        CHECK(FramesUntil([] { return Work()->state == RECORD_MIX_MIX_ANSWER; }, 20000));
        Press(SIM_BUTTON_A);
    }
    CHECK(FramesUntil([] { return sConsole.sawExchange != 0; }, 30000));
    CHECK(FramesUntil([] { return Work() != nullptr && Work()->saved != 0; }, 60000));
    CHECK(FramesUntil([] { return sConsole.ended; }, 30000));
    test::Touch(dir + "_done");
    for (u32 other = 0; other < sPlayers; other++) {
        CHECK(WaitMark(base + "/" + kNames[other] + "_done") == 0);
    }
    Process_Free(sConsole.process);
    sConsole.process = nullptr;
    CommState_End();
    FramesUntil([] { return CommState_Exists() == 0; }, 10000);
    SIM_Net_Shutdown();
    return 0;
}

TEST(RecordMixNet, LinkedPlayersMixAndEachSaveHoldsWhatTheRulesGive)
{
    // The walk's order per player: with three, 0 takes 1's then 2's, 1
    // takes 2's then 0's, 2 takes 1's then 0's.
    struct Case {
        u32 players;
        std::vector<std::vector<u32>> walk;
    };
    // With three, the last child joins a link already relaying: it knows
    // the others only from the parent's relayed infos.
    const Case cases[] = { { 2, { { 1 }, { 0 } } }, { 3, { { 1, 2 }, { 2, 0 }, { 1, 0 } } } };
    for (const Case &c : cases) {
        sPlayers = c.players;
        test::TempDir root;
        const std::string base = root.path();
        std::vector<std::function<int()>> bodies;
        bodies.push_back([&] { return Body(base, 0); });
        for (u32 id = 1; id < c.players; id++) {
            bodies.push_back([&, id]() -> int {
                const std::string previous = id == 1 ? "/host_up" : "/" + std::string(kNames[id - 1]) + "_linked";
                if (!test::WaitUntil([&] { return test::PathExists(base + previous); }, 60000)) {
                    return 2;
                }
                return Body(base, id);
            });
        }
        const std::vector<test::ChildResult> results = test::ForkRunSideBySide(bodies, 300);
        ASSERT_EQ(results.size(), c.players);
        bool all = true;
        for (const test::ChildResult &result : results) {
            EXPECT_TRUE(result.exited && result.exitCode == 0) << result.signal << "\n" << result.output;
            all = all && result.exited && result.exitCode == 0;
        }
        ASSERT_TRUE(all) << c.players;
        for (u32 id = 0; id < c.players; id++) {
            const std::string name = std::to_string(c.players) + " players, " + kNames[id];
            std::vector<u32> others;
            for (u32 other = 0; other < c.players; other++) {
                if (other != id) {
                    others.push_back(other);
                }
            }
            ASSERT_EQ(chdir((base + "/" + kNames[id]).c_str()), 0);
            SaveData *save = test::StartSaveContainer();
            ASSERT_NE(save, nullptr) << name;
            EXPECT_EQ(SaveData_GetLoadFlags(save), 0u) << name;
            // The others' groups from slot 2 on, the higher link id newest;
            // the founded one kept.
            TrainerGroups *groups = SaveData_GetTrainerGroups(save);
            EXPECT_EQ(groups->groups[1].groupName[0], 0x150 + 0x10 * id) << name;
            for (u32 k = 0; k < others.size(); k++) {
                EXPECT_EQ(groups->groups[2 + k].groupName[0], 0x150 + 0x10 * others[others.size() - 1 - k]) << name;
            }
            // The others' four topics each, in the walk's order; the own
            // ones cleared.
            for (u32 w = 0; w < c.walk[id].size(); w++) {
                for (u32 k = 0; k < 4; k++) {
                    u32 tag = 0;
                    std::memcpy(&tag, ReceivedTopic(save, 4 * w + k)->trainerId, 4);
                    EXPECT_EQ(tag, Tag(c.walk[id][w])) << name << " record " << 4 * w + k;
                    EXPECT_EQ(ReceivedTopic(save, 4 * w + k)->record.payload[0], k) << name;
                }
            }
            EXPECT_EQ(ReceivedTopic(save, 4 * static_cast<u32>(c.walk[id].size()))->record.topicId, 0) << name;
            for (u32 k = 0; k < 4; k++) {
                EXPECT_EQ(OwnTopic(save, k)->topicId, 0) << "own topics cleared, " << name;
            }
            // Photo 0 stays, the others' follow in link-id order, the old
            // photo 1 moved down past them.
            const DressUpData *dressUp = SaveData_GetDressUpData(save);
            std::vector<DressUpPhoto> expected { test::MakeTakenPhoto(static_cast<u8>(40 * (id + 1))) };
            for (u32 other : others) {
                expected.push_back(test::MakeTakenPhoto(static_cast<u8>(40 * (other + 1))));
            }
            expected.push_back(test::MakeTakenPhoto(static_cast<u8>(200 + id)));
            for (u32 p = 0; p < expected.size(); p++) {
                EXPECT_EQ(std::memcmp(&dressUp->photos[p], &expected[p], sizeof expected[p]), 0) << name << " photo " << p;
            }
            // The six highest of the stored entries and the others' values,
            // each of the others under its own name.
            struct Rank {
                u32 value;
                u16 name;
            };
            std::vector<Rank> ranks;
            for (u32 i = 0; i < RANKING_ENTRIES; i++) {
                ranks.push_back({ StoredRankValue(i), static_cast<u16>(0x200 + i) });
            }
            for (u32 other : others) {
                ranks.push_back({ OwnRankValue(other), static_cast<u16>('H' + other) });
            }
            std::sort(ranks.begin(), ranks.end(), [](const Rank &a, const Rank &b) { return a.value > b.value; });
            const RankingEntry *list = SaveData_GetRankings(save)->entries[0][kRankedRecord];
            for (u32 i = 0; i < RANKING_ENTRIES; i++) {
                EXPECT_EQ(list[i].value, ranks[i].value) << name << " rank " << i;
                EXPECT_EQ(list[i].name[0], ranks[i].name) << name << " rank " << i;
            }
            EXPECT_TRUE(SaveData_CheckBlockCrc(kSaveBlockRankings)) << name;
        }
    }
}

} // namespace
