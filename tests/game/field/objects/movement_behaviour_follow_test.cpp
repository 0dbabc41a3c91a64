/*
 * Drives map objects of movement types 47 to 65 through a simulated object world and checks the
 * tile, action, status flags and work bytes they end up with. A test adds objects, changes the
 * player, the ground or a berry plot, runs whole frames and then reads the result, since the
 * behaviours act in the frame tick. The ground and avatar belong to the world made for each test,
 * while field effects and berry plots are global and are reset before the test body. Several
 * checks read movementWork directly, so they depend on its layout for each movement type.
 */
#include "game/field/objects/movement_behaviour.h"

#include "game/field/objects/berry_patch_object.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/kinds/wall_walk.h"
#include "game/field_events/berries/berry_patches.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <utility>
#include <vector>

namespace {

// Used both as facing values and as offsets into an action family: the family's _UP entry plus 1
// is the same action facing down.
constexpr s32 kUp = 0, kDown = 1, kLeft = 2, kRight = 3;
constexpr u32 kJumpTwoDown = MOVEMENT_ACTION_JUMP_TWO_UP + 1;

// The hidden trainer's cover: its tile model, kept in the movement work.
PoolObject *CoverOf(const MapObject *object)
{
    // The link is stored as raw bytes in the work area, so it is copied out rather than read
    // through a cast, which could break alignment or aliasing rules. A link to an object that is
    // no longer active counts as no cover, so callers can compare with nullptr even if old bytes
    // remain.
    PoolObject *cover = nullptr;
    std::memcpy(&cover, object->movementWork + TILE_MODEL_LINK_OFFSET, sizeof cover);
    return cover != nullptr && ObjectPool_IsObjectActive(cover) ? cover : nullptr;
}

class FollowBehaviourTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs, so Free is also
        // called after a Make that failed.
        ASSERT_TRUE(world_.Make(true));
        FieldEffect_ResetAll();
        BerryPatches_Clear();
    }
    void TearDown() override { world_.Free(); }

    test::TempDir dir_;
    test::ObjectWorld world_;
};

TEST_F(FollowBehaviourTest, AFollowerJumpsAfterThePlayerTowardTheTileItLeft)
{
    world_.AddPlayer(10, 10, kDown);
    MapObject *follower = world_.Add({ .x = 10, .z = 9, .movementType = 48 });
    world_.Frames(2);
    EXPECT_EQ(follower->x, 10);
    EXPECT_EQ(follower->z, 9) << "it waits while the player stands";

    MapObject *player = world_.PlayerObject();
    MapObject_StartMovementAction(player, kJumpTwoDown);
    // The jump is started on the object directly, so the avatar's record of its last action is set
    // by hand; the follower picks its kind of step from that record. The direction comes from the
    // tile left behind: from (10, 9) to (10, 10) is down.
    world_.avatar->lastAction = kJumpTwoDown;
    world_.Frame();
    EXPECT_EQ(player->z, 11);
    EXPECT_EQ(follower->movementAction, kJumpTwoDown) << "the same kind of step, toward (10, 10)";
    EXPECT_TRUE(MapObject_HasStatus(follower, MAP_OBJECT_MOVING));
    // Starts at 1 because the frame run above was already the first of the jump. The limit of 40
    // ends the loop if the moving status never clears, and the count then fails the check for 16.
    int frames = 1;
    while (MapObject_HasStatus(follower, MAP_OBJECT_MOVING) && frames < 40) {
        world_.Frame();
        frames++;
    }
    EXPECT_EQ(frames, 16) << "the 16 frames of the two-tile jump";
    EXPECT_EQ(follower->z, 11) << "it lands two tiles on";
}

TEST_F(FollowBehaviourTest, AFollowerNeverBlocksThePlayer)
{
    world_.AddPlayer(10, 10, kDown);
    // Placed on the very tile the player faces, so an ordinary object would be reported there. The
    // collision result is a set of bits, and only the object bit is tested.
    MapObject *follower = world_.Add({ .x = 10, .z = 11, .movementType = 48 });
    world_.Frame();
    EXPECT_TRUE(MapObject_HasStatus(follower, MAP_OBJECT_PASS_THROUGH));
    EXPECT_EQ(MapObject_CheckCollisionInDirection(world_.PlayerObject(), kDown) & MAP_OBJECT_COLLISION_OBJECT, 0u);
}

TEST_F(FollowBehaviourTest, ARunningPlayerIsFollowedAtTheFastWalk)
{
    world_.AddPlayer(10, 10, kDown);
    MapObject *follower = world_.Add({ .x = 10, .z = 9, .movementType = 48 });
    world_.Frame();
    world_.StepPlayer(kDown);
    // Set after StepPlayer so that this is the action the follower sees on its next tick. It
    // answers a bike walk with the fast walk, not with the bike action itself.
    world_.avatar->lastAction = MOVEMENT_ACTION_WALK_ON_BIKE_UP + 1;
    world_.Frame();
    EXPECT_EQ(follower->movementAction, MOVEMENT_ACTION_WALK_FAST_UP + 1);
}

TEST_F(FollowBehaviourTest, APartnerTrainerFollowsIntoTheTileItsPartnerLeft)
{
    MapObject *leader = world_.Add({ .localId = 1, .x = 10, .z = 10, .trainerType = 1, .scriptId = 3001 });
    MapObject *follower = world_.Add({ .localId = 2, .x = 10, .z = 9, .movementType = 50, .scriptId = 5001 });
    world_.Frames(2);
    // The link must exist before the leader moves, hence the two frames above. After the walk the
    // pair has shifted by one tile, leader 10 to 11 and follower 9 to 10, so the gap between them
    // is kept.
    EXPECT_EQ(follower->movementWork[1], 1) << "partner known";
    MapObject_StartMovementAction(leader, MOVEMENT_ACTION_WALK_NORMAL_UP + 1);
    world_.Frames(9);
    EXPECT_EQ(leader->z, 11);
    EXPECT_EQ(follower->z, 10);
    EXPECT_EQ(follower->x, 10);
}

TEST_F(FollowBehaviourTest, CopiersRepeatThePlayersMoveInModeZeroAndOnlyOntoBehaviourThreeInModeOne)
{
    world_.AddPlayer(2, 2, kRight);
    world_.avatar->lastActionClass = 4; // a walk of 8 frames
    world_.ground.SetBehavior(11, 10, 3);
    struct Case {
        u16 movementType;
        u16 x;
        s32 expectedX;
    };
    // Type 55 steps from 20 to 21 on plain ground. Type 59 steps from 10 to 11 because (11, 10)
    // was given behaviour 3, but stays at 20 because (21, 10) was not. It still turns right when
    // it cannot step.
    const Case cases[] = { { 55, 20, 21 }, { 59, 10, 11 }, { 59, 20, 20 } };
    for (const Case &c : cases) {
        MapObject *copier = world_.Add({ .x = c.x, .z = 10, .movementType = c.movementType });
        world_.Frame();
        EXPECT_EQ(copier->facingDirection, kRight) << c.movementType << " " << c.x;
        EXPECT_EQ(copier->x, c.expectedX) << c.movementType << " " << c.x;
        // The first copier ends on (21, 10), the tile the third one faces. Left in place, it could
        // hold the third back and hide whether the behaviour check did so.
        MapObject_Delete(copier);
    }
    world_.avatar->lastActionClass = 0;
    world_.PlayerObject()->facingDirection = kUp;
    MapObject *turner = world_.Add({ .x = 20, .z = 10, .movementType = 56 });
    world_.Frame();
    EXPECT_EQ(turner->facingDirection, kUp) << "a turn of the player is copied as a turn";
    EXPECT_EQ(turner->z, 10);
}

TEST_F(FollowBehaviourTest, AHiddenTrainerLiesUnderItsCoverUntilRevealed)
{
    MapObject *hidden = world_.Add({ .x = 10, .z = 10, .movementType = 52, .trainerType = 1 });
    // No frame has run yet, so adding the object is enough to lower it and hide its shadow.
    EXPECT_EQ(hidden->movementOffset.y, -32 * 0x1000);
    EXPECT_TRUE(MapObject_HasStatus(hidden, MAP_OBJECT_SHADOW_HIDDEN));
    world_.Frames(3);
    ASSERT_NE(CoverOf(hidden), nullptr);
    EXPECT_EQ(hidden->movementWork[1], 1) << "cover kind 1";
    EXPECT_EQ(TileModelEffect_GetModel(CoverOf(hidden)), 1) << "its model";

    MapObject_StartMovementAction(hidden, MOVEMENT_ACTION_REVEAL);
    for (int frame = 0; frame < 20 && !MapObject_IsMovementActionDone(hidden); frame++) {
        world_.Frame();
    }
    EXPECT_TRUE(MapObject_IsRevealed(hidden));
    EXPECT_EQ(CoverOf(hidden), nullptr);
    EXPECT_EQ(hidden->movementOffset.y, 0);
    EXPECT_FALSE(MapObject_HasStatus(hidden, MAP_OBJECT_SHADOW_HIDDEN));
    MapObject_EndMovementAction(hidden);
    // Gives the movement type three frames after the action has ended, in which a tick that
    // ignored the revealed state would lay a new cover.
    world_.Frames(3);
    EXPECT_EQ(CoverOf(hidden), nullptr) << "no cover comes back";
}

TEST_F(FollowBehaviourTest, DeletingAHiddenTrainerTakesItsCover)
{
    MapObject *hidden = world_.Add({ .x = 10, .z = 10, .movementType = 51 });
    world_.Frame();
    ASSERT_NE(CoverOf(hidden), nullptr);
    // Counted once the cover exists. The object cannot be asked for its cover after deletion, so a
    // drop of exactly one stands for the cover's removal.
    const s32 live = world_.effects.LiveCount();
    MapObject_Delete(hidden);
    EXPECT_EQ(world_.effects.LiveCount(), live - 1);
}

TEST_F(FollowBehaviourTest, BerryPatchGraphicsFollowKindAndStage)
{
    struct Case {
        u32 kind, stage, graphicsId;
    };
    // Stages 3 to 5 follow 4097 + 3 * (kind - 1) + (stage - 3): kind 3 at stage 4 gives 4097 + 6 +
    // 1 = 4104. Kind 7 at stage 2 gives 4096, just below that block. Stages 0, 1 and 6 and kinds 0
    // and 65 give 0xFFFF, no graphic.
    const Case cases[] = { { 1, 0, 0xFFFF }, { 1, 1, 0xFFFF }, { 7, 2, 4096 }, { 1, 3, 4097 }, { 3, 4, 4104 },
        { 64, 5, 4097 + 3 * 63 + 2 }, { 0, 3, 0xFFFF }, { 65, 3, 0xFFFF }, { 1, 6, 0xFFFF } };
    for (const Case &c : cases) {
        EXPECT_EQ(BerryPatch_GetGraphicsId(c.kind, c.stage), c.graphicsId) << c.kind << " " << c.stage;
    }
    BerryPatches_SetPlot(5, 3, 4);
    MapObject *patch = world_.Add({ .x = 4, .z = 4, .movementType = 47, .graphicsId = 100, .data = { 5, 0, 0 } });
    world_.Frame();
    s16 stage = 0;
    std::memcpy(&stage, patch->movementWork, sizeof stage);
    EXPECT_EQ(stage, 4) << "the tick reads its plot's stage";
    EXPECT_EQ(MapObject_GetBerryPatchGraphicsId(patch), 0xFFFFu) << "not drawn";
    // data[0] is the plot index and is read again on each tick, so the change shows after one
    // frame.
    patch->data[0] = 500;
    world_.Frame();
    std::memcpy(&stage, patch->movementWork, sizeof stage);
    EXPECT_EQ(stage, 0) << "a plot index past the plots reads empty";
}

TEST_F(FollowBehaviourTest, AWallWalkerKeepsItsHandOnTheWall)
{
    // Builds a closed corridor: x 8 to 12 is open at z 10, with walls above, below and at both
    // ends. The walker may turn and go back and forth but can never leave that row.
    for (s32 x = 8; x <= 12; x++) {
        world_.ground.SetBlocked(x, 9);
        world_.ground.SetBlocked(x, 11);
    }
    world_.ground.SetBlocked(7, 10);
    world_.ground.SetBlocked(13, 10);
    MapObject *walker = world_.Add({ .x = 10, .z = 10, .direction = kUp, .movementType = 63 });
    for (int frame = 0; frame < 300; frame++) {
        world_.Frame();
        ASSERT_EQ(walker->z, 10);
        ASSERT_GE(walker->x, 8);
        ASSERT_LE(walker->x, 12);
    }
    world_.ground.SetBlocked(walker->x - 1, 10);
    world_.ground.SetBlocked(walker->x + 1, 10);
    // Lets a step already under way finish before x is sampled; the next 40 frames must then leave
    // it unchanged.
    world_.Frames(20);
    const s32 x = walker->x;
    world_.Frames(40);
    EXPECT_EQ(walker->x, x) << "boxed in, it walks in place";
}

// Walkers of hand 0 facing up, each in its own corner of the ground.
TEST_F(FollowBehaviourTest, WallWalkerStepsByTheWallsAroundIt)
{
    struct Case {
        const char *name;
        u16 movementType;
        std::vector<std::pair<s32, s32>> walls; // relative to the walker
        s32 direction;                          // of the walk; -1 faces in place
    };
    // Offsets are for a walker facing up: (-1, 0) is its left, (0, -1) ahead and (-1, 1) behind on
    // the left. In the second case the left tile is open but the one behind it is blocked, so the
    // walker turns left to stay with the wall. In the last case it stays put although the tile
    // behind it is open.
    const Case cases[] = {
        { "a wall on its left, open ahead", 63, { { -1, 0 }, { -1, 1 }, { -1, -1 } }, kUp },
        { "the wall just ended: round the outer corner", 63, { { -1, 1 } }, kLeft },
        { "no wall beside or behind", 63, {}, -1 },
        { "a wall ahead turns it away", 63, { { -1, 0 }, { 0, -1 } }, kRight },
        { "walled in ahead and on the right", 63, { { -1, 0 }, { 0, -1 }, { 1, 0 }, { 1, -1 } }, -1 },
    };
    s32 baseX = 4;
    for (const Case &c : cases) {
        const s32 x = baseX, z = 10;
        // Walkers and walls stay in the world between cases. Walls reach one tile to either side,
        // so columns 4, 10, 16, 22 and 28 keep the corners apart, and the advanced baseX also
        // gives each walker its own localId.
        baseX += 6;
        for (const auto &[dx, dz] : c.walls) {
            world_.ground.SetBlocked(x + dx, z + dz);
        }
        MapObject *walker = world_.Add({ .localId = static_cast<u16>(baseX), .x = static_cast<u16>(x),
            .z = static_cast<u16>(z), .direction = kUp, .movementType = c.movementType });
        world_.Frame();
        if (c.direction < 0) {
            EXPECT_EQ(walker->movementAction, MovementAction_ForDirection(kUp, MOVEMENT_ACTION_WALK_IN_PLACE_SLOW_UP))
                << c.name;
            EXPECT_FALSE(MapObject_HasStatus(walker, MAP_OBJECT_MOVING)) << c.name;
            world_.Frames(20);
            EXPECT_EQ(walker->x, x) << c.name;
            EXPECT_EQ(walker->z, z) << c.name;
        } else {
            EXPECT_EQ(walker->movementAction, MovementAction_ForDirection(c.direction, MOVEMENT_ACTION_WALK_NORMAL_UP))
                << c.name;
            EXPECT_TRUE(MapObject_HasStatus(walker, MAP_OBJECT_MOVING)) << c.name;
        }
    }
}

TEST_F(FollowBehaviourTest, OnlyAKindTwoWalkerTurnsBackAtTheEndOfItsRange)
{
    for (s32 x : { 4, 10 }) {
        for (s32 z = 8; z <= 12; z++) {
            world_.ground.SetBlocked(x - 1, z);
        }
    }
    // Both stand at the top of their range: a step up leaves it.
    MapObject *turning = world_.Add({ .localId = 1, .x = 4, .z = 10, .direction = kUp, .movementType = 65,
        .rangeX = 1, .rangeZ = 1 });
    MapObject *kindZero = world_.Add({ .localId = 2, .x = 10, .z = 10, .direction = kUp, .movementType = 63,
        .rangeX = 1, .rangeZ = 1 });
    for (MapObject *walker : { turning, kindZero }) {
        // Moves the centre of the range to z 11. With rangeZ 1 it covers 10 to 12, so a step up to
        // 9 leaves it and a step down to 11 does not.
        walker->initialZ = walker->z + 1;
    }
    world_.Frame();
    const auto *data = reinterpret_cast<const WallFollowData *>(turning->movementWork);
    EXPECT_EQ(turning->movementAction, MovementAction_ForDirection(kDown, MOVEMENT_ACTION_WALK_NORMAL_UP));
    // The wall is at x - 1, on the left when facing up and on the right when facing down. The hand
    // must flip from 0 to 1 with the turn, or the walker would lose its wall.
    EXPECT_EQ(data->hand, 1u) << "the wall is now on its right";
    EXPECT_EQ(kindZero->movementAction, MovementAction_ForDirection(kUp, MOVEMENT_ACTION_WALK_IN_PLACE_SLOW_UP));
    EXPECT_EQ(reinterpret_cast<const WallFollowData *>(kindZero->movementWork)->hand, 0u);
    world_.Frames(40);
    EXPECT_GT(turning->z, 10) << "it walked back into its range";
    EXPECT_EQ(kindZero->z, 10);
}

TEST_F(FollowBehaviourTest, ADamagedSavedWalkerActsAsKindZeroAndHandOne)
{
    for (s32 z = 8; z <= 12; z++) {
        // The wall stands on the right, the side that hand 1 follows.
        world_.ground.SetBlocked(11, z);
    }
    MapObject *walker = world_.Add({ .x = 10, .z = 10, .direction = kUp, .movementType = 65, .rangeX = 1,
        .rangeZ = 1 });
    walker->initialZ = walker->z + 1;
    auto *data = reinterpret_cast<WallFollowData *>(walker->movementWork);
    // Overwrites the work after the object is added and before its first tick, as a damaged save
    // would. That tick must bring kind 9 to 0 and hand 200 to 1. An undamaged type 65 walker turns
    // back at the range's end, so walking in place shows that the corrected kind is the one used.
    data->step = 7;
    data->kind = 9;
    data->hand = 200;
    world_.Frame();
    EXPECT_EQ(data->kind, 0u);
    EXPECT_EQ(data->hand, 1u);
    EXPECT_EQ(walker->movementAction, MovementAction_ForDirection(kUp, MOVEMENT_ACTION_WALK_IN_PLACE_SLOW_UP))
        << "kind 0 does not turn back at the range's end";
}

} // namespace
