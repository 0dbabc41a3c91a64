// The facility's script tasks on a field system without a map, against the
// party menu and summary screen stepped by keys, the stand-in online room
// (it ends with the result it is given) and a fake link partner.
#include "game/field_effects/facilities/facility_tasks.h"

#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/link/comm_command.h"
#include "game/online/facility_room/battle_room_app.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/link/friend_roster.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/scripts/tower/battle_tower.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "support/online_user_record_data.h"
#include "support/creature_builder.h"
#include "support/link_seam.h"
#include "support/game_data_builder.h"
#include "support/mapless_field.h"
#include "support/party_menu_data.h"
#include "support/party_menu_keys.h"
#include "support/summary_keys.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

// Script variable that the tasks under test write their result to.
constexpr u16 kVar = 0x4020;

using StartFunc = std::function<void(FieldSystem *)>;
// StartStep is a plain function and can't capture anything, so the start function reaches it
// through this variable.
StartFunc sStart;

// The first call launches the task under test and returns 0 to stay alive; the next call returns 1
// and ends. Both must be over before FieldSystem_HasTask turns false, which is what Run waits for.
s32 StartStep(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    if (*state == 0) {
        *state = 1;
        sStart(FieldTask_GetFieldSystem(task));
        return 0;
    }
    return 1;
}

class FacilityTasksTest : public test::MaplessFieldFixture {
protected:
    void SetUp() override
    {
        // A fatal failure inside the base SetUp would only leave that function; this macro stops
        // here as well, before save_ is used.
        ASSERT_NO_FATAL_FAILURE(MaplessFieldFixture::SetUp());
        Party *party = SaveData_GetParty(save_);
        Party_Init(party);
        for (u32 species : { 25u, 26u, 27u, 28u }) {
            CreatureRecord creature = test::MakeCreature({ .species = species });
            Party_AddCreature(party, &creature);
        }
    }

    void TearDown() override
    {
        MaplessFieldFixture::TearDown();
        // Cleared after the base teardown, since the stored function may refer to locals of a
        // finished test.
        sStart = nullptr;
    }

    // Runs the started task to its end (at most limit frames), calling
    // onScreen once for each screen before it runs; the frames run.
    int Run(StartFunc start, const std::function<void(Process *)> &onScreen = {}, int limit = 60)
    {
        sStart = std::move(start);
        FieldTask_Start(&fieldSystem_, StartStep, nullptr);
        bool seen = false;
        int frames = 0;
        for (; frames < limit && FieldSystem_HasTask(&fieldSystem_); ++frames) {
            FieldSystem_RunFrame(&fieldSystem_);
            Process *child = processBlock_.childProcess;
            if (child == nullptr) {
                // A frame without a child rearms the flag, so the same process is reported once
                // and the next screen counts as new. Two screens with no empty frame between them
                // would be reported as one.
                seen = false;
            } else if (!seen) {
                seen = true;
                if (onScreen) {
                    onScreen(child);
                }
            }
            // Runs after the field's frame and after onScreen, so keys queued for a new screen can
            // already be used here.
            onFrame_(frames);
        }
        return frames;
    }

    // Gives a reference into the save's variables, so a test can both preset a result and read
    // what the task wrote.
    u16 &Var(u16 id) { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(save_), id); }

    std::function<void(int)> onFrame_ = [](int) {};
};

TEST_F(FacilityTasksTest, PartyChoiceLoopsMenuAndSummaryKeepingTheOrderAndLeavesTheMenusRecordAtItsEnd)
{
    // Kind data, without which the summary closes before it takes a key.
    test::TempDir dir;
    test::WriteGameArchive(2, std::vector<test::Bytes>(30, test::SpeciesRecord(test::SpeciesFields {})));
    test::WritePartyMenuData();
    // The same path is walked twice, differing only in the last menu's keys, so both ways out are
    // checked for order, result code and freed memory.
    for (u8 ending : { FACILITY_PARTY_CONFIRMED, FACILITY_PARTY_LEFT }) {
        // Taken before the task starts. Once the test frees the record left in the slot, the free
        // size must be back to this value.
        const u32 heapFree = Heap_GetFreeSize(FACILITY_TASK_HEAP);
        // The task keeps the address of this variable and stores the open screen's record through
        // it, so it has to live until Run returns.
        void *slot = nullptr;
        std::vector<std::string> screens;
        std::vector<std::vector<u8>> orders;
        std::vector<u8> entrySlots;
        std::vector<u8> summarySlots;
        PartyMenuArgs *left = nullptr;
        // Menu: adds slot 2 then asks for its summary; the summary leaves
        // the cursor on 1; menu: adds slot 0, asks for slot 3's; summary on
        // 0; menu: adds slot 3 (the cursor jumps to confirm), the ending.
        const SimButton kA = SIM_BUTTON_A;
        const SimButton kDown = SIM_BUTTON_DOWN;
        // The four creatures stand in two columns, so Down moves by 2 and Left or Right by 1. In
        // the first menu Down reaches slot 2, two presses of A add it, and A, Down, A asks for its
        // summary. The second starts on 1: Left goes to 0 for the next pick, then Right and Down
        // reach 3.
        const std::vector<SimButton> menuKeys[] = {
            { kDown, kA, kA, kA, kDown, kA },
            { SIM_BUTTON_LEFT, kA, kA, SIM_BUTTON_RIGHT, kDown, kA, kDown, kA },
            ending == FACILITY_PARTY_CONFIRMED ? std::vector<SimButton> { SIM_BUTTON_RIGHT, kDown, kA, kA, kA }
                                               : std::vector<SimButton> { SIM_BUTTON_RIGHT, kDown, kA, kA, kDown, kA },
        };
        // The summaries are stepped by keys: Up from 2 to 1, Up thrice from 3 to 0.
        const std::vector<SimButton> summaryKeys[] = { { SIM_BUTTON_UP }, { SIM_BUTTON_UP, SIM_BUTTON_UP, SIM_BUTTON_UP } };
        test::SummaryKeys keys;
        test::PartyMenuKeys menuDriver;
        // Both drivers are stepped every frame with the current child; onScreen gives keys to the
        // one whose screen has just opened.
        onFrame_ = [&](int) {
            keys.Frame(processBlock_.childProcess);
            menuDriver.Frame(processBlock_.childProcess);
        };
        Run([&](FieldSystem *fieldSystem) { FacilityPartySelect_Start(fieldSystem, &slot, 17, 0, 3, 3, 100, 0); },
            [&](Process *child) {
                void *args = Process_GetArgs(child);
                EXPECT_EQ(slot, args) << "the open screen's record is in the slot";
                // Menu and summary share one slot, so the process's main step tells which type the
                // record has before the cast.
                if (child->steps.main == PartyMenu_ProcessTemplate.main) {
                    auto *menu = static_cast<PartyMenuArgs *>(args);
                    // Menus and summaries alternate, so the menus come at sizes 0, 2 and 4 and
                    // take key lists 0, 1 and 2.
                    const size_t n = screens.size() / 2;
                    screens.push_back("menu");
                    EXPECT_EQ(menu->mode, 17u);
                    EXPECT_EQ(menu->byte, 0u);
                    // The two counts of 3 share one byte, one in each half: 0x33.
                    EXPECT_EQ(menu->pickCounts, 0x33u);
                    EXPECT_EQ(menu->levelValue, 100u);
                    EXPECT_EQ(menu->party, SaveData_GetParty(save_));
                    entrySlots.push_back(menu->slot);
                    // Copied as the menu opens, before its keys run, so it shows the order carried
                    // over from the menu before.
                    orders.emplace_back(menu->selection, menu->selection + PARTY_MENU_SELECTION_LENGTH);
                    menuDriver.SetKeys(menuKeys[n]);
                    // Overwritten at each menu, so after Run it points to the last one's record,
                    // which is the one the slot must still hold.
                    left = menu;
                } else {
                    ASSERT_EQ(child->steps.main, SummaryScreen_ProcessTemplate.main);
                    auto *summary = static_cast<SummaryScreenArgs *>(args);
                    screens.push_back("summary");
                    EXPECT_EQ(summary->mode, 1u);
                    EXPECT_EQ(summary->count, 4u);
                    EXPECT_EQ(summary->creatures, SaveData_GetParty(save_));
                    EXPECT_EQ(summary->pageMask, 0x8F) << "pages 0, 1, 2, 3 and 7";
                    EXPECT_EQ(summary->contestPages, 0u);
                    summarySlots.push_back(summary->index);
                    // The slot was pushed just above, so size minus 1 is the index of this
                    // summary's keys.
                    keys.SetKeys(summaryKeys[summarySlots.size() - 1]);
                }
            },
            1200);
        onFrame_ = [](int) {};
        EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
        EXPECT_EQ(screens, (std::vector<std::string> { "menu", "summary", "menu", "summary", "menu" }));
        EXPECT_EQ(summarySlots, (std::vector<u8> { 2, 3 })) << "the slot the menu asked for";
        EXPECT_EQ(entrySlots, (std::vector<u8> { 0, 1, 0 })) << "the summary's last slot";
        ASSERT_EQ(orders.size(), 3u);
        EXPECT_EQ(orders[0], (std::vector<u8> { 0, 0, 0, 0, 0, 0 }));
        // The order holds slot numbers plus 1, with 0 for an empty place: slot 2 is stored as 3,
        // and slot 0, picked next, as 1.
        EXPECT_EQ(orders[1], (std::vector<u8> { 3, 0, 0, 0, 0, 0 })) << "the order survives the summary";
        EXPECT_EQ(orders[2], (std::vector<u8> { 3, 1, 0, 0, 0, 0 }));
        ASSERT_NE(slot, nullptr) << "exit " << int(ending) << " leaves the record for the script";
        EXPECT_EQ(slot, left);
        // At the end the slot field no longer names a creature; it carries the code of how the
        // menu was left.
        EXPECT_EQ(left->slot, ending);
        // The third pick, slot 3, was made in the last menu, so it shows only in the record that
        // remains.
        EXPECT_EQ(left->selection[2], 4u);
        // The record belongs to the caller once the task has ended, so the test frees it itself.
        Heap_Free(slot);
        EXPECT_EQ(Heap_GetFreeSize(FACILITY_TASK_HEAP), heapFree) << "every other record freed";
    }
}

TEST_F(FacilityTasksTest, PartyChoiceWithoutAProcessBlockOpensNothingAndEnds)
{
    fieldSystem_.processBlock = nullptr;
    void *slot = nullptr;
    const u32 heapFree = Heap_GetFreeSize(FACILITY_TASK_HEAP);
    // RunFrame needs a block; run the tasks alone.
    sStart = [&](FieldSystem *fieldSystem) { FacilityPartySelect_Start(fieldSystem, &slot, 17, 0, 3, 3, 100, 0); };
    FieldTask_Start(&fieldSystem_, StartStep, nullptr);
    int frames = 0;
    for (; frames < 10 && FieldSystem_HasTask(&fieldSystem_); ++frames) {
        FieldSystem_RunTasks(&fieldSystem_);
    }
    EXPECT_LT(frames, 10);
    EXPECT_EQ(slot, nullptr);
    EXPECT_EQ(Heap_GetFreeSize(FACILITY_TASK_HEAP), heapFree);
    // The block is put back before TearDown runs.
    fieldSystem_.processBlock = &processBlock_;
}

// The room itself is replaced by a step that leaves the result the case
// names: what is checked is what the overworld gives and reads back.
u32 sRoomResult;
s32 RoomStepDone(Process *, u32 *)
{
    return 1;
}
s32 RoomLeaveResult(Process *process, u32 *)
{
    // Writes to the room's arguments, where the overworld task looks for the result after the room
    // closes.
    static_cast<BattleRoomArgs *>(Process_GetArgs(process))->resultFlag = sRoomResult;
    return 1;
}
// Each step returns 1 on its first call, so the room opens, leaves its result and closes without
// any input.
const ProcessTemplate kRoomInPlace = { RoomStepDone, RoomLeaveResult, RoomStepDone, -1 };

TEST_F(FacilityTasksTest, OnlineRoomOpensOnlyWithAProfileAndWritesItsResult)
{
    SystemData *system = SaveData_GetSystemData(save_);
    const struct {
        u32 profile;
        u32 roomResult;
        bool opens;
        // Without a profile the room must not open, so its result of 5 must never reach the
        // variable. With profile 77, both results have to arrive unchanged.
        u16 expected;
    } cases[] = { { 0, 5, false, FACILITY_ONLINE_NO_PROFILE }, { 77, 1, true, 1 }, { 77, 0, true, 0 } };
    for (const auto &c : cases) {
        // The profile id is set in the system data and through the online profile helper, so the
        // two agree in each case.
        SystemData_SetFirstProfileId(system, c.profile);
        test::SetOnlineProfile(save_, static_cast<s32>(c.profile));
        const u32 heapFree = Heap_GetFreeSize(FACILITY_TASK_HEAP);
        // A value that no case expects, so a result of 0 can be told from a variable nobody wrote.
        Var(kVar) = 0x7777;
        bool opened = false;
        sRoomResult = c.roomResult;
        OnlineBattleRoom_SetTemplateForTests(&kRoomInPlace);
        Run([](FieldSystem *fieldSystem) { OnlineBattleRoom_Start(fieldSystem, 2, kVar, 1); },
            [&](Process *child) {
                auto *room = static_cast<BattleRoomArgs *>(Process_GetArgs(child));
                opened = true;
                EXPECT_EQ(room->mode, 2u);
                EXPECT_EQ(room->startConnected, 1u);
                // The flag is 1 on entry, so the case that ends in 0 proves the room's own value
                // was read back.
                EXPECT_EQ(room->resultFlag, 1u);
                EXPECT_EQ(room->profileId,
                    static_cast<u32>(FriendRoster_GetOwnKeyValue(SaveData_GetFriendRoster(save_))));
                EXPECT_EQ(room->save, save_);
                EXPECT_EQ(room->systemData, system);
                EXPECT_EQ(room->facilityDownloads, SaveData_GetFacilityDownloads(save_));
                EXPECT_NE(room->facilityPlayer, nullptr);
            });
        // The replacement would stay in force for later tests, so it is taken out after each case.
        OnlineBattleRoom_SetTemplateForTests(nullptr);
        EXPECT_EQ(opened, c.opens) << c.profile;
        EXPECT_EQ(Var(kVar), c.expected) << c.profile;
        EXPECT_EQ(Heap_GetFreeSize(FACILITY_TASK_HEAP), heapFree);
    }
}

// The partner's shared block as the tower sends partner info: gender, two
// species, the counter.
std::vector<u8> PartnerInfo(u16 gender, u16 first, u16 second, u16 counter)
{
    // The block has its full size and starts as zeros; only the first 8 bytes are filled, each
    // word with its low byte first.
    std::vector<u8> block(COMM_SHARED_BLOCK_SIZE);
    const u16 words[] = { gender, first, second, counter };
    for (u32 i = 0; i < 4; ++i) {
        block[2 * i] = static_cast<u8>(words[i]);
        block[2 * i + 1] = static_cast<u8>(words[i] >> 8);
    }
    return block;
}

class PartnerDataWaitTest : public FacilityTasksTest {
protected:
    void SetUp() override
    {
        FacilityTasksTest::SetUp();
        // The fixture owns the tower record, and the field system only points to it. Own species
        // 30 and 31 are what the partner's species are compared with.
        tower_ = std::make_unique<BattleTower>();
        tower_->magic = BATTLE_TOWER_MAGIC;
        tower_->mode = TOWER_MODE_LINK_MULTI;
        tower_->partySize = 2;
        tower_->species[0] = 30;
        tower_->species[1] = 31;
        fieldSystem_.facilityCommandData = tower_.get();
    }

    void TearDown() override
    {
        // The pointer is dropped before the base teardown, so nothing there can reach the record.
        fieldSystem_.facilityCommandData = nullptr;
        FacilityTasksTest::TearDown();
    }

    std::unique_ptr<BattleTower> tower_;
};

TEST_F(PartnerDataWaitTest, WaitsForThePartnersBlockThenWritesTheOperationsAnswer)
{
    // Runs from both ends of the link, so neither id may be taken for granted as the partner's.
    for (u32 ownId : { 0u, 1u }) {
        auto partner = std::make_unique<test::LinkSeam>(ownId, 1);
        partner->Start();
        // Removes the block from the previous pass, which could otherwise end the wait before this
        // pass sends its own.
        CommTiming_ClearSharedData();
        const std::vector<u8> block = PartnerInfo(1, 25, 30, 5);
        // A block under the own id is no partner's and is not taken.
        CommTiming_ReceiveSharedData(ownId, block.data());
        onFrame_ = [&](int frame) {
            partner->Frame();
            // Frames count from 0, so a block delivered after frame 4 means at least 5 frames have
            // run when the task ends.
            if (frame == 4) {
                CommTiming_ReceiveSharedData(partner->PartnerId(), block.data());
            }
        };
        Var(kVar) = 0x7777;
        const int frames = Run([](FieldSystem *fieldSystem) { PartnerDataWait_Start(fieldSystem, 0, kVar); });
        EXPECT_GE(frames, 5) << "it waited for the block";
        EXPECT_LT(frames, 60);
        // The block carries species 25 and 30, and the own first species is 30, so one match is
        // enough for the answer 1. The counter 5 is copied to the tower record too.
        EXPECT_EQ(Var(kVar), 1u) << "own first species is the partner's second";
        EXPECT_EQ(tower_->partnerCounter, 5u);
        // The old handler refers to the partner, so it is replaced before the partner is
        // destroyed.
        onFrame_ = [](int) {};
        partner.reset();
    }
}

TEST_F(PartnerDataWaitTest, EndsWritingZeroWhenThePartnerIsLostOrTheOperationUnknown)
{
    const u32 heapFree = Heap_GetFreeSize(FACILITY_TASK_HEAP);
    auto partner = std::make_unique<test::LinkSeam>(0, 1);
    partner->Start();
    onFrame_ = [&](int frame) {
        partner->Frame();
        // The partner leaves after frame 6 without having sent a block, so the task has to run for
        // at least 7 frames and then give up.
        if (frame == 6) {
            partner->Leave(1);
        }
    };
    Var(kVar) = 0x7777;
    const int frames = Run([](FieldSystem *fieldSystem) { PartnerDataWait_Start(fieldSystem, 0, kVar); });
    EXPECT_GE(frames, 7) << "it waited while the partner was there";
    EXPECT_LT(frames, 60) << "and not for ever once it left";
    EXPECT_EQ(Var(kVar), 0u);
    EXPECT_EQ(Heap_GetFreeSize(FACILITY_TASK_HEAP), heapFree);

    // The first link is gone before the second starts. The handler still refers to it, but no
    // frame runs until it is replaced below.
    partner.reset();
    test::LinkSeam present(0, 1);
    present.Start();
    onFrame_ = [&](int) { present.Frame(); };
    // The block is there before the task starts, so the zeros below come from the operation and
    // not from a lost partner.
    CommTiming_ReceiveSharedData(present.PartnerId(), PartnerInfo(1, 30, 0, 5).data());
    for (u16 operation : { u16 { 3 }, u16 { 0xFFFF } }) {
        Var(kVar) = 0x7777;
        EXPECT_LT(Run([operation](FieldSystem *fieldSystem) { PartnerDataWait_Start(fieldSystem, operation, kVar); }),
            60);
        EXPECT_EQ(Var(kVar), 0u) << operation;
    }
    // Even with a partner and a block present, the task ends and writes 0 if the field system has
    // no tower record.
    fieldSystem_.facilityCommandData = nullptr;
    Var(kVar) = 0x7777;
    EXPECT_LT(Run([](FieldSystem *fieldSystem) { PartnerDataWait_Start(fieldSystem, 0, kVar); }), 60);
    EXPECT_EQ(Var(kVar), 0u) << "no facility record";
    // The handler refers to a local link that ends with this test, so it must not stay set for
    // teardown.
    onFrame_ = [](int) {};
}

} // namespace
