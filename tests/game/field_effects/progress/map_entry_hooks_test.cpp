/*
 * Checks what entering a map does to the save and the field state, both by warp and across a
 * border. The fixture points a zeroed FieldSystem at a fresh save, with the live location inside
 * the save's field state and the journal page in the fixture itself. A test prepares flags,
 * roamers or the player's form, moves the location, calls a hook and reads the same memory back.
 * The last two tests turn to the special warp, relocation and partner hooks and to the daily wear
 * of badge shine.
 */
#include "game/field_effects/progress/map_entry_hooks.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/data/records/signature_block.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/clock/field_clock.h"
#include "game/field_events/warps/map_entry.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Known header rows: map 3 a town that allows cycling (heal spot 6's outside
// map, arrival flag 2487), map 4 a building without cycling, map 588 a dungeon.
constexpr s32 kTown = 3;
constexpr s32 kBuilding = 4;
constexpr s32 kDungeon = 588;
// Flag 2480 + 7: the arrival band starts at 2480, as system_flags_test.cpp shows with its index 0.
constexpr u32 kTownArrivalFlag = 2487;

class MapEntryHooksTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        MapHeader_SetTables(nullptr, nullptr);
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_TASKS, 0x1000);
        vars_ = SaveData_GetVarsFlags(save_);
        state_ = SaveData_GetFieldSaveState(save_);
        // field_ has no initialiser of its own, so without this the members not set below would
        // hold garbage.
        std::memset(&field_, 0, sizeof(field_));
        field_.saveData = save_;
        // An alias, not a copy: what Location_Set writes to state_->current is at once what a hook
        // reads through field_.location.
        field_.location = &state_->current;
        std::memset(&page_, 0, sizeof(page_));
        field_.journalPage = &page_;
        Random_SetSeed(99);
    }
    // Runs after a failed ASSERT too, so suppression is lifted however a test ends.
    void TearDown() override { FieldSystem_SetMapEntryHookSuppressed(&field_, 0); }

    // Saves current as previous before overwriting it. In the other order both would name the new
    // map, and a move entry in the journal would lose its origin.
    void EnterByWarp(s32 map, s32 x = 40, s32 z = 70)
    {
        state_->previous = state_->current;
        Location_Set(&state_->current, map, -1, x, z, 0);
        FieldSystem_OnWarpMapEntry(&field_);
    }
    // Gives the values an entry may clear a non-zero start, so that clearing and keeping can be
    // told apart.
    void SetMapFlags()
    {
        for (u32 flag : { 2402u, 2452u, 2454u, 2426u, 2427u }) {
            SystemFlags_Set(vars_, flag);
        }
        field_.encounterStepCount = 9;
    }
    // Activates a slot by hand. A roamer's place is held twice, as a route index in the block and
    // as a map id in its record, and both are written here so that they agree.
    RoamerRecord *Roam(u32 slot, u32 route)
    {
        SpecialEncounters *block = SaveData_GetSpecialEncounters(save_);
        RoamerRecord *record = SpecialEncounters_GetRoamer(block, slot);
        record->species = 481;
        record->active = 1;
        block->roamerRoutes[slot] = static_cast<u8>(route);
        record->mapId = Roamer_GetMapId(route);
        return record;
    }
    // The page is zeroed in SetUp, so 0 means that nothing was logged at n.
    u32 Action(u32 n) const { return page_.actions[n]; }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    FieldSaveState *state_ = nullptr;
    FieldSystem field_;
    JournalPage page_;
};

TEST_F(MapEntryHooksTest, AWarpClearsTheMapFlagsMarksTheArrivalAndLogsIt)
{
    // Becomes the previous map once EnterByWarp copies it, which gives the warp a known origin.
    Location_Set(&state_->current, kBuilding, -1, 1, 1, 0);
    SetMapFlags();
    EnterByWarp(kTown);
    for (u32 flag : { 2402u, 2452u, 2454u, 2426u, 2427u }) {
        EXPECT_FALSE(SystemFlags_Check(vars_, flag)) << flag;
    }
    EXPECT_TRUE(SystemFlags_Check(vars_, kTownArrivalFlag));
    EXPECT_EQ(field_.encounterStepCount, 0);
    EXPECT_EQ(Action(0), MAP_ENTRY_JOURNAL_ARRIVAL | u32 { kTown } << 16) << "first arrival, no move entry";
    EXPECT_EQ(Action(1), 0u);

    // Again: the arrival is known, so the move from the building is logged.
    EnterByWarp(kBuilding);
    // The origin sits from bit 6 and the destination from bit 16: 3 << 6 = 192 and 4 << 16 =
    // 262144, joined to the entry type in the low bits.
    EXPECT_EQ(Action(1), MAP_ENTRY_JOURNAL_MOVE | u32 { kTown } << 6 | u32 { kBuilding } << 16);
    EnterByWarp(kTown);
    EXPECT_EQ(Action(2), MAP_ENTRY_JOURNAL_MOVE | u32 { kBuilding } << 6 | u32 { kTown } << 16);
}

TEST_F(MapEntryHooksTest, ADungeonKeepsDarknessAndFogAndFormsFollowTheMap)
{
    SetMapFlags();
    EnterByWarp(kDungeon);
    EXPECT_TRUE(SystemFlags_Check(vars_, 2426));
    EXPECT_TRUE(SystemFlags_Check(vars_, 2427));
    EXPECT_FALSE(SystemFlags_Check(vars_, 2402));

    struct Form {
        s32 map;
        u32 before;
        u32 after;
    };
    // Form 1 survives in the town, where cycling is allowed, and falls to 0 in the building. Form
    // 2 falls to 0 on both maps tried, and form 3 is left alone.
    for (const Form &f : { Form { kTown, 1, 1 }, Form { kBuilding, 1, 0 }, Form { kTown, 2, 0 },
             Form { kDungeon, 2, 0 }, Form { kBuilding, 3, 3 } }) {
        state_->player.form = f.before;
        EnterByWarp(f.map);
        EXPECT_EQ(state_->player.form, f.after) << f.map << " " << f.before;
    }
}

TEST_F(MapEntryHooksTest, WarpsWithinOneWorldBlockAddOneTrailEntry)
{
    if (!MapHeader_UsesWorldMatrix(kTown)) {
        GTEST_SKIP() << "the known town row is not on the world matrix";
    }
    TownMapTrail *ring = FieldSaveState_GetTownMapTrail(state_);
    RecentBlocks_Init(ring);
    // The warp lands in block 1, so a last block of 255 cannot match it and the entry counts as a
    // new one.
    ring->lastBlockX = 0xFF;
    EnterByWarp(kTown, 40, 70);
    EXPECT_EQ(ring->nextIndex, 1u);
    EXPECT_EQ(ring->entries[0].blockX, 1);
    EXPECT_EQ(ring->entries[0].blockZ, 2);
    EXPECT_EQ(ring->entries[0].marker, 255);
    EnterByWarp(kBuilding, 40, 70);
    EXPECT_EQ(ring->nextIndex, 1u) << "a building is off the world matrix";
}

TEST_F(MapEntryHooksTest, SuppressedWarpsTouchNothing)
{
    Location_Set(&state_->current, kBuilding, -1, 1, 1, 0);
    SetMapFlags();
    FieldSystem_SetMapEntryHookSuppressed(&field_, 1);
    EnterByWarp(kTown);
    for (u32 flag : { 2402u, 2452u, 2454u, 2426u, 2427u }) {
        EXPECT_TRUE(SystemFlags_Check(vars_, flag)) << flag;
    }
    EXPECT_FALSE(SystemFlags_Check(vars_, kTownArrivalFlag));
    EXPECT_EQ(Action(0), 0u);
    EXPECT_EQ(field_.encounterStepCount, 9);
    // The town is still unvisited because the suppressed warp marked nothing, so the next warp can
    // set its arrival flag.
    FieldSystem_SetMapEntryHookSuppressed(&field_, 0);
    EnterByWarp(kTown);
    EXPECT_TRUE(SystemFlags_Check(vars_, kTownArrivalFlag));
}

TEST_F(MapEntryHooksTest, ABorderCrossingStepsTheRoamersUnlessInTheCatchingZone)
{
    SpecialEncounters *block = SaveData_GetSpecialEncounters(save_);
    Roam(0, 5);
    SetMapFlags();
    SystemFlags_SetInCatchingZone(vars_);
    Location_Set(&state_->current, kTown, -1, 1, 1, 0);
    // Called directly instead of through EnterByWarp. A crossing resets fewer flags than a warp
    // does, but the step count goes back to 0 in both.
    FieldSystem_OnSeamlessMapEntry(&field_);
    EXPECT_EQ(SpecialEncounters_GetRouteIndex(block, 0), 5u);
    EXPECT_FALSE(SystemFlags_Check(vars_, 2402));
    EXPECT_FALSE(SystemFlags_Check(vars_, 2454));
    EXPECT_TRUE(SystemFlags_Check(vars_, 2452)) << "only a warp clears it";
    EXPECT_TRUE(SystemFlags_Check(vars_, 2426)) << "only a warp clears it";
    EXPECT_EQ(field_.encounterStepCount, 0);

    // The same call now moves the roamer, so the catching zone flag alone was holding it on route
    // 5.
    SystemFlags_ClearInCatchingZone(vars_);
    FieldSystem_OnSeamlessMapEntry(&field_);
    EXPECT_NE(SpecialEncounters_GetRouteIndex(block, 0), 5u);
    EXPECT_EQ(block->playerMap, static_cast<u16>(kTown));
}

TEST_F(MapEntryHooksTest, WarpFlowHooks)
{
    test::AssertCounter asserts;
    SystemFlags_SetInCatchingZone(vars_);
    FieldSystem_OnSpecialWarp(&field_, 1);
    EXPECT_FALSE(SystemFlags_IsInCatchingZone(vars_));
    SystemFlags_SetInCatchingZone(vars_);
    // Kind 2 raises an assert but still ends the catching zone. The count of one also proves that
    // kind 1 raised none.
    FieldSystem_OnSpecialWarp(&field_, 2);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_FALSE(SystemFlags_IsInCatchingZone(vars_));

    SystemFlags_SetInCatchingZone(vars_);
    Roam(1, 7);
    FieldSystem_OnWarpRelocateRoamers(&field_);
    EXPECT_FALSE(SystemFlags_IsInCatchingZone(vars_));

    SystemFlags_SetPartnerFollowing(vars_);
    SystemVars_SetPartnerTrainer(vars_, 321);
    // Ending the partnership must reset two places, the following flag and the stored trainer
    // number.
    FieldSystem_EndPartner(&field_);
    EXPECT_FALSE(SystemFlags_IsPartnerFollowing(vars_));
    EXPECT_EQ(SystemVars_GetPartnerTrainer(vars_), 0u);

    // A null field system must be tolerated; these calls pass by returning.
    FieldSystem_OnWarpMapEntry(nullptr);
    FieldSystem_OnSeamlessMapEntry(nullptr);
    FieldSystem_EndPartner(nullptr);
}

TEST_F(MapEntryHooksTest, BadgeShineWearsTenADayForOwnedBadges)
{
    SignatureBlock *block = SaveData_GetSignatureBlock(save_);
    TrainerInfo_SetBadge(SaveData_GetTrainerInfo(save_), 0);
    SignatureBlock_SetBadgeValue(block, 0, 25);
    SignatureBlock_SetBadgeValue(block, 1, 25);
    Badges_DailyShineDecay(save_, 0);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(block, 0), 25u);
    // Ten points a day: 25 - 2 * 10 = 5. Badge 1 was never given to the trainer and stays at 25.
    Badges_DailyShineDecay(save_, 2);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(block, 0), 5u);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(block, 1), 25u) << "a badge not owned keeps its shine";
    SignatureBlock_SetBadgeValue(block, 0, 25);
    // Three days would take 30 from 25; the value stops at 0 instead of wrapping around.
    Badges_DailyShineDecay(save_, 3);
    EXPECT_EQ(SignatureBlock_GetBadgeValue(block, 0), 0u);
}

} // namespace
