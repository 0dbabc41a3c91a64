/*
 * Checks the two counters behind rematches as the player walks: a charge that grows while the item
 * is in the bag, and a period that runs out after a set number of steps. The fixture writes item
 * data first, because putting the item in the bag comes before any charging. Each test then sets a
 * counter just below its limit and steps across it.
 */
#include "game/field_effects/progress/rematch_steps.h"

#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "support/game_data_builder.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr u32 kItemArchive = 15;

class RematchStepsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        u32 members = 0;
        // The archive needs a member for the highest index the item table names, hence the largest
        // value plus one. Each member gets the same record, with pocket 0.
        for (u32 item = 0; item < ITEM_COUNT; item++) {
            members = std::max(members, ItemTable_GetValue(item, ITEM_TABLE_DATA_MEMBER) + 1);
        }
        test::WriteGameArchive(kItemArchive, std::vector<test::Bytes>(members,
            test::ItemRecord({ { ITEM_PARAM_POCKET, 0 } })));
        save_ = test::StartSaveContainer();
        ASSERT_NE(save_, nullptr);
        // Bag_TryAddItem is handed this heap, so it must exist before the first test body runs.
        Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x4000);
        vars_ = SaveData_GetVarsFlags(save_);
        std::memset(&field_, 0, sizeof(field_));
        field_.saveData = save_;
    }

    test::TempDir dir_;
    SaveData *save_ = nullptr;
    VarsFlags *vars_ = nullptr;
    FieldSystem field_;
};

TEST_F(RematchStepsTest, TheItemChargesOnlyWhileInTheBagAndStopsAtFull)
{
    // Without the item a step leaves the charge at 0.
    FieldSystem_StepCounters(&field_);
    EXPECT_EQ(SystemVars_GetRematchCharge(vars_), 0u);
    ASSERT_NE(Bag_TryAddItem(SaveData_GetBag(save_), REMATCH_ITEM, 1, HEAP_ID_FIELD_MAP), 0u);
    SystemVars_SetRematchCharge(vars_, 98);
    // From 98 the charge goes to 99 and 100, and the remaining three steps leave it there.
    for (int i = 0; i < 5; i++) {
        EXPECT_EQ(FieldSystem_StepCounters(&field_), 0);
    }
    EXPECT_EQ(SystemVars_GetRematchCharge(vars_), 100u);
}

TEST_F(RematchStepsTest, ThePeriodCountsOnlyWhileActiveAndEndsOnItsHundredthStep)
{
    SystemVars_SetRematchActiveSteps(vars_, 40);
    Rematch_OnStep(&field_);
    EXPECT_EQ(SystemVars_GetRematchActiveSteps(vars_), 40u) << "no period runs";
    SystemFlags_SetRematchActive(vars_);
    SystemVars_SetRematchActiveSteps(vars_, 98);
    Rematch_OnStep(&field_);
    EXPECT_EQ(SystemVars_GetRematchActiveSteps(vars_), 99u);
    EXPECT_TRUE(SystemFlags_IsRematchActive(vars_));
    // The step that would make 100 ends the period: the flag falls and the counter returns to 0,
    // so 100 is never seen.
    Rematch_OnStep(&field_);
    EXPECT_FALSE(SystemFlags_IsRematchActive(vars_));
    EXPECT_EQ(SystemVars_GetRematchActiveSteps(vars_), 0u);
    Rematch_OnStep(nullptr);
}

} // namespace
