/*
 * Runs the approach of a trainer towards the player frame by frame in a small object world and
 * checks turning, icon, pause, walk and the state left behind. Each test places a trainer near the
 * player at (10, 10), starts the task with a direction and a distance, and advances the world
 * until the task is done. The trainer walks distance - 1 tiles and so stops beside the player. The
 * fixture keeps the task and ends it after the test.
 */
#include "game/field/battles/trainer_sight.h"

#include "game/data/world/map_gimmick_state.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_behaviour.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/system/records/misc_data.h"
#include "support/assert_counter.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

namespace {

// Direction 3, used below as a bare number, is the remaining one: a player at x 10 faces a trainer
// at x 11 with it.
constexpr s32 kUp = 0, kDown = 1, kLeft = 2;

class TrainerApproachTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make());
        // The effect log is counted by the tests, so entries of an earlier test must be gone.
        FieldEffect_ResetAll();
        world_.AddPlayer(10, 10, kLeft);
    }
    void TearDown() override
    {
        // Ended before the world is freed, because the task works on the world's objects.
        if (task_ != nullptr) {
            TrainerApproach_End(task_);
        }
        world_.Free();
    }

    // Frames until the task is done (at most limit); the count run.
    int RunUntilDone(int limit)
    {
        int frames = 0;
        // The limit keeps a task that never finishes from hanging the test. A result equal to the
        // limit may mean that it was not done, so callers ask for less.
        while (!TrainerApproach_IsDone(task_) && frames < limit) {
            world_.Frame();
            frames++;
        }
        return frames;
    }

    u32 EmotesMade()
    {
        u32 count = 0;
        for (u32 n = 0; n < FieldEffect_GetLogCount(); n++) {
            count += FieldEffect_GetLogEntry(n)->kind == FIELD_EFFECT_EMOTE ? 1 : 0;
        }
        return count;
    }

    test::TempDir dir_;
    test::ObjectWorld world_;
    SysTask *task_ = nullptr;
};

TEST_F(TrainerApproachTest, TheTrainerTurnsShowsItsIconWalksUpAndThePlayerTurnsToIt)
{
    // From z 7 to the player's z 10 is distance 3, so the trainer must stop at z 9 after two
    // steps.
    MapObject *trainer = world_.Add({ .x = 10, .z = 7, .direction = kLeft, .movementType = 3, .trainerType = 1,
        .rangeX = 2, .rangeZ = 2 });
    world_.Frame();
    task_ = TrainerApproach_Start(&world_.field, trainer, world_.avatar, kDown, 3, 0, TRAINER_ENCOUNTER_SINGLE, 0);
    ASSERT_NE(task_, nullptr);

    // Frame by frame: 1 turned at once and paused, the face action started;
    // 2 the icon; 3 the icon done; 4-33 the pause; 34 the first step
    // started, walked from 35 (8 frames each); 50 the second step done and
    // the wait of 8 frames; 58 the player turns and the task is done.
    int frame = 0;
    // Takes a frame number counted from the start, not a number of frames to add, so the calls
    // have to go upwards; one for a frame already passed does nothing.
    auto runTo = [&](int last) {
        while (frame < last) {
            world_.Frame();
            frame++;
        }
    };
    runTo(1);
    EXPECT_EQ(trainer->facingDirection, kDown);
    EXPECT_TRUE(MapObject_HasStatus(trainer, MAP_OBJECT_MOVEMENT_PAUSED));
    EXPECT_EQ(EmotesMade(), 0u);
    runTo(2);
    EXPECT_EQ(EmotesMade(), 1u);
    runTo(34);
    // The tile coordinate changes when a step begins, not when it ends: z is 8 from frame 35, and
    // 9 from 35 + 8 = 43.
    EXPECT_EQ(trainer->z, 7);
    runTo(35);
    EXPECT_EQ(trainer->z, 8) << "the first step began after the icon and the pause of 30";
    runTo(42);
    EXPECT_EQ(trainer->z, 8);
    runTo(43);
    EXPECT_EQ(trainer->z, 9) << "the second step right after the first";
    runTo(57);
    EXPECT_EQ(trainer->z, 9) << "distance 3 walks two tiles";
    EXPECT_EQ(world_.PlayerObject()->facingDirection, kLeft);
    EXPECT_FALSE(TrainerApproach_IsDone(task_));
    runTo(58);
    EXPECT_TRUE(TrainerApproach_IsDone(task_));
    EXPECT_EQ(world_.PlayerObject()->facingDirection, kUp);
    EXPECT_EQ(trainer->movementType, 0u) << "it stands still from now on";
    // Positions count 0x10000 to a tile, and the extra 0x8000 is half a tile, so the trainer
    // stands in the middle of tile 9.
    EXPECT_EQ(trainer->position.z, 9 * 0x10000 + 0x8000);
    EXPECT_TRUE(MapObject_IsMovementActionDone(world_.PlayerObject()));
    EXPECT_FALSE(MapObject_HasStatus(world_.PlayerObject(), MAP_OBJECT_ACTION_ACTIVE)) << "the player's action ended";
}

TEST_F(TrainerApproachTest, AtDistanceOneTheTrainerDoesNotWalk)
{
    MapObject *trainer = world_.Add({ .x = 11, .z = 10, .direction = kDown, .trainerType = 2 });
    world_.PlayerObject()->facingDirection = kDown;
    task_ = TrainerApproach_Start(&world_.field, trainer, world_.avatar, kLeft, 1, 0, TRAINER_ENCOUNTER_SINGLE, 0);
    const int frames = RunUntilDone(100);
    // 3 frames to turn and show the icon, 30 of pause, 8 of waiting and 1 for the player's turn
    // make 42. That is the 58 of the walk above without its two steps of 8.
    EXPECT_EQ(frames, 3 + 30 + 8 + 1);
    EXPECT_EQ(trainer->x, 11);
    EXPECT_EQ(trainer->facingDirection, kLeft);
    EXPECT_EQ(world_.PlayerObject()->facingDirection, 3) << "the player faces the trainer";
}

TEST_F(TrainerApproachTest, AHiddenTrainerPopsOutInsteadOfShowingAnIcon)
{
    // Movement type 52 makes this trainer a hidden one; the approach has to replace it with 0, or
    // it would not stay out.
    MapObject *trainer = world_.Add({ .x = 10, .z = 8, .direction = kDown, .movementType = 52, .trainerType = 1 });
    world_.Frames(2);
    task_ = TrainerApproach_Start(&world_.field, trainer, world_.avatar, kDown, 2, 0, TRAINER_ENCOUNTER_SINGLE, 0);
    EXPECT_LT(RunUntilDone(200), 200);
    EXPECT_EQ(EmotesMade(), 0u);
    u32 popOuts = 0;
    for (u32 n = 0; n < FieldEffect_GetLogCount(); n++) {
        popOuts += FieldEffect_GetLogEntry(n)->kind == FIELD_EFFECT_POP_OUT ? 1 : 0;
    }
    EXPECT_EQ(popOuts, 1u);
    EXPECT_EQ(trainer->z, 9);
    // No height offset may be left from the jump, and the shadow must show again.
    EXPECT_EQ(trainer->movementOffset.y, 0);
    EXPECT_FALSE(MapObject_HasStatus(trainer, MAP_OBJECT_SHADOW_HIDDEN));
    EXPECT_EQ(trainer->movementType, 0u) << "out of the ground for good";
}

TEST_F(TrainerApproachTest, TheSecondOfAPairDoesNotTurnThePlayer)
{
    MapObject *trainer = world_.Add({ .x = 11, .z = 10, .direction = kLeft, .trainerType = 1 });
    world_.PlayerObject()->facingDirection = kDown;
    // The last argument is 1 here and 0 in the other tests. The player looks down with the trainer
    // beside it, so any turn would change the direction.
    task_ = TrainerApproach_Start(&world_.field, trainer, world_.avatar, kLeft, 1, 0, TRAINER_ENCOUNTER_DOUBLE_PAIR, 1);
    EXPECT_LT(RunUntilDone(100), 100);
    EXPECT_EQ(world_.PlayerObject()->facingDirection, kDown);
}

TEST_F(TrainerApproachTest, UnderTheWanderingGimmickTheTrainerWandersFromWhereItStopped)
{
    // The gimmick has to be set before the approach, whose end state depends on it: movement type
    // 3 instead of the usual 0.
    MapGimmickState_InitKind(SaveData_GetMapGimmickState(world_.save), 2);
    MapObject *trainer = world_.Add({ .x = 10, .z = 6, .direction = kDown, .trainerType = 1 });
    task_ = TrainerApproach_Start(&world_.field, trainer, world_.avatar, kDown, 4, 0, TRAINER_ENCOUNTER_SINGLE, 0);
    EXPECT_LT(RunUntilDone(200), 200);
    EXPECT_EQ(trainer->z, 9);
    EXPECT_EQ(trainer->movementType, 3u);
    // Distance 4 walks three tiles from z 6 to z 9. The start position moves there too, so that
    // the range of 2 is measured from the new place and not from the old one.
    EXPECT_EQ(trainer->initialZ, 9);
    EXPECT_EQ(trainer->rangeX, 2);
    EXPECT_EQ(trainer->rangeZ, 2);
}

TEST_F(TrainerApproachTest, AMissingTaskOrTrainerIsReported)
{
    test::AssertCounter asserts;
    // A missing task counts as done, so a loop waiting for it ends.
    EXPECT_TRUE(TrainerApproach_IsDone(nullptr));
    EXPECT_EQ(TrainerApproach_Start(&world_.field, nullptr, world_.avatar, kDown, 2, 0, 0, 0), nullptr);
    // One report for each of the two calls. task_ stays null, so TearDown has nothing to end.
    EXPECT_EQ(asserts.count(), 2);
}

} // namespace
