// The rematch stage a waiting trainer offers: stages passed over when
// skipped or beaten, a row's early end, and a stage not yet unlocked.
#include "game/field_events/battles/rematch.h"

#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"

#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "support/save_fixture.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// This mark and 0 mean different things in a row: a skipped stage is stepped over and the search
// goes on, while a 0 ends the row.
constexpr u16 kSkip = REMATCH_STAGE_SKIPPED;

// The two lists count differently: beaten holds trainer ids, unlocked holds stage numbers, which
// are also the columns of the row. The asked id is looked up in column 0, and an expected 0 stands
// for no answer.
struct StageCase {
    const char *name;
    RematchRow row;
    std::vector<u16> beaten;
    std::vector<u32> unlocked; // stages 1-5
    u16 asked;
    u16 expected;
};

// With row 100, 101, 102 and 101 beaten, stage 1 is passed over and 102 is chosen if stage 2 is
// unlocked. If only stage 1 is unlocked, the choice steps back to 101 although it is beaten. With
// 100, skip, 102 and nothing unlocked, the step back from 102 finds no trainer in column 1 and
// goes on to 100.
const StageCase kCases[] = {
    { "NoRowGivesZero", { { 100, 101, 102, 0, 0, 0 } }, {}, { 1, 2 }, 99, 0 },
    { "TheFirstUnbeatenStage", { { 100, 101, 102, 0, 0, 0 } }, {}, { 1, 2 }, 100, 101 },
    { "ABeatenStageIsPassedOver", { { 100, 101, 102, 0, 0, 0 } }, { 101 }, { 1, 2 }, 100, 102 },
    { "ALockedStageFallsBackToTheOneBefore", { { 100, 101, 102, 0, 0, 0 } }, { 101 }, { 1 }, 100, 101 },
    { "AStageNotUnlockedFallsBackToStageZero", { { 100, 101, 102, 0, 0, 0 } }, {}, {}, 100, 100 },
    { "TheRowsEndRepeatsTheLastStage", { { 100, 101, 102, 0, 0, 0 } }, { 101, 102 }, { 1, 2 }, 100, 102 },
    { "ASkippedStageIsPassedOver", { { 100, kSkip, 102, 103, 0, 0 } }, {}, { 2 }, 100, 102 },
    { "TheFallBackStepsOverSkippedStages", { { 100, kSkip, 102, 103, 0, 0 } }, {}, {}, 100, 100 },
    { "AllFiveBeatenChoosesStageFive", { { 100, 101, 102, 103, 104, 105 } }, { 101, 102, 103, 104, 105 },
        { 1, 2, 3, 4, 5 }, 100, 105 },
    { "AnEndAfterASkippedStageNeverGivesFFFF", { { 100, kSkip, 0, 0, 0, 0 } }, {}, { 1, 2 }, 100, 100 },
};

class RematchStageTest : public testing::TestWithParam<StageCase> {};

TEST_P(RematchStageTest, TheStageTrainerFollowsFlagsAndUnlocks)
{
    const StageCase &c = GetParam();
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    for (u16 trainer : c.beaten) {
        VarsFlags_SetFlag(vars, TRAINER_FLAG_FIRST + trainer);
    }
    for (u32 stage : c.unlocked) {
        VarsFlags_SetFlag(vars, REMATCH_UNLOCK_FLAG_BASE + stage);
    }
    // The row in front has other ids, so the search has to go past index 0 to reach the case's
    // row. 99 is in neither row.
    const RematchRow rows[] = { { { 50, 51, 0, 0, 0, 0 } }, c.row };
    EXPECT_EQ(Rematch_FindStageTrainer(rows, 2, vars, c.asked), c.expected);
    // The flags set above still stand, so the 0 here comes from the empty table alone.
    EXPECT_EQ(Rematch_FindStageTrainer(nullptr, 0, vars, c.asked), 0) << "no rows";
}

// The case name becomes part of the test name. GoogleTest takes only letters, digits and
// underscores there and needs the names to differ, so keep new case names unique and free of
// spaces.
INSTANTIATE_TEST_SUITE_P(Table, RematchStageTest, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<StageCase> &info) { return std::string(info.param.name); });

} // namespace

namespace {

TEST(RematchKnownRows, RowsOneAndThreeFallBackAsTheirUnlocksSay)
{
    test::TempDir dir;
    SaveData *save = test::StartSaveContainer();
    ASSERT_NE(save, nullptr);
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    FieldSystem field {};
    field.saveData = save;
    MapObject object {};
    object.movementType = REMATCH_MOVEMENT_WISH;
    // Without a table the lookup uses its built-in known rows, so a table set by an earlier test
    // can't decide the results here.
    Rematch_SetTable(nullptr);

    // Row 1 {21, 627, 628, skip, 629}: 627 beaten, stage 2 locked: 627 again.
    VarsFlags_SetFlag(vars, TRAINER_FLAG_FIRST + 627);
    VarsFlags_SetFlag(vars, REMATCH_UNLOCK_FLAG_BASE + 1);
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 21), 627);
    VarsFlags_SetFlag(vars, REMATCH_UNLOCK_FLAG_BASE + 2);
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 21), 628);

    // Row 3 {45, skip, 630, 631, skip, 632}: stage 2 while unlocked, else 45.
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 45), 630);
    // Stage 1 is still unlocked, but its column is skipped, so the step back from locked 630
    // passes it and ends at column 0.
    VarsFlags_ClearFlag(vars, REMATCH_UNLOCK_FLAG_BASE + 2);
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 45), 45);

    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 14), 14);
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 99), 0) << "no known row";
    // Only the movement type changes. The same id gave 628 above, so the 0 comes from this check
    // and not from the row.
    object.movementType = 2;
    EXPECT_EQ(Rematch_GetTrainerForStage(&field, &object, 21), 0) << "not waiting";
}

} // namespace
