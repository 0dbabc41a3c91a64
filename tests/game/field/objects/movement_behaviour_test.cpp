/*
 * Runs map objects in a small test world and compares their facing, tile and work bytes with what
 * each movement type should give. The tests add objects through the fixture's world, usually step
 * them with world_.Frame(), and then read the object's fields directly. The random generator is
 * shared state: tests that predict a wait or a turn read the coming values with NextValues, then
 * set the same seed again before adding the object. Several walking tests record tile changes, and
 * a walker's tile changes when a step begins, not when it ends.
 */
#include "game/field/objects/movement_behaviour.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/system/numbers/random.h"
#include "support/assert_counter.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

namespace {

// Values for avatar->lastAction. With 90 a watching trainer turns toward the player, while with 14
// at the same offset it must not, so only running is noticed.
constexpr u32 kRunLeft = 90;
constexpr u32 kWalkLeft = 14;
// The same numbers are stored in facingDirection and movementDirection, so they can be compared
// and written directly.
constexpr s32 kUp = 0, kDown = 1, kLeft = 2, kRight = 3;

// Gives each test a world of its own. A failed ASSERT in SetUp makes GoogleTest skip the test
// body, so the bodies use world_ without checking it again.
class MovementBehaviourTest : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(world_.Make()); }
    void TearDown() override { world_.Free(); }

    // Facing after each of the frames.
    std::vector<s32> FacingTrace(MapObject *object, int frames)
    {
        std::vector<s32> trace;
        for (int n = 0; n < frames; n++) {
            // The frame runs before the reading, so entry 0 is the facing after the first frame.
            world_.Frame();
            trace.push_back(object->facingDirection);
        }
        return trace;
    }

    // Declared before world_ and so destroyed after it: the directory outlasts the world.
    test::TempDir dir_;
    test::ObjectWorld world_;
};

// The generator's next values without disturbing a run started from seed.
std::vector<u16> NextValues(u32 seed, int count)
{
    // The current seed is put back after the draws, so looking ahead does not move the generator.
    // A caller still has to set its own seed before the object that draws these values is added.
    const u32 saved = Random_GetSeed();
    Random_SetSeed(seed);
    std::vector<u16> values;
    for (int n = 0; n < count; n++) {
        values.push_back(Random_Next());
    }
    Random_SetSeed(saved);
    return values;
}

TEST_F(MovementBehaviourTest, LookingAroundTurnsAfterARandomWaitToARandomEntryOfItsSet)
{
    constexpr u32 kSeed = 0x1234;
    // One value for the first wait and two for each turn, so nine cover four turns. A longer
    // trace, or a seed with shorter waits, needs a larger count.
    const std::vector<u16> r = NextValues(kSeed, 9);
    const s32 waits[4] = { 16, 32, 48, 64 };
    const s32 set7[3] = { 0, 2, 3 }; // type 12 looks up, left or right

    Random_SetSeed(kSeed);
    MapObject *object = world_.Add({ .movementType = 12 });
    ASSERT_NE(object, nullptr);

    std::vector<s32> expected;
    s32 facing = kDown;
    s32 timer = waits[r[0] % 4];
    u32 next = 1;
    for (int frame = 0; frame < 200; frame++) {
        // The count drops before the test, so a first wait of 16 gives fifteen frames facing down
        // and the new facing on the sixteenth.
        if (--timer <= 0) {
            // The next wait is drawn before the new facing. Swapping the two would use each random
            // value for the other purpose and the traces would part.
            timer = waits[r[next] % 4];
            facing = set7[r[next + 1] % 3];
            next += 2;
        }
        expected.push_back(facing);
    }
    EXPECT_EQ(FacingTrace(object, 200), expected);
    // The index starts at 1 and grows by 2 for each turn, so 5 means two turns happened and the
    // comparison covered more than the opening wait.
    EXPECT_GE(next, 5u) << "the trace saw at least two turns";
}

// One placement of the player relative to an object on tile (10, 10). The offsets are in tiles,
// and an expected value of -1 means that the object finds no direction to look in.
struct LookCase {
    const char *what;
    u16 movementType;
    u16 trainerType;
    u32 lastAction;
    s32 playerDx, playerDz;
    s32 expected;
};

TEST_F(MovementBehaviourTest, OnlyWatchingTrainersTurnTowardARunningPlayer)
{
    const LookCase cases[] = {
        { "trainer type 1 turns left before up", 2, 1, kRunLeft, -2, -1, kLeft },
        { "trainer type 2 too", 2, 2, kRunLeft, -2, -1, kLeft },
        { "trainer type 0 never turns", 2, 0, kRunLeft, -2, -1, -1 },
        { "type 4 watches only as a walk hook", 2, 4, kRunLeft, -2, -1, -1 },
        { "a walking player is not seen", 2, 1, kWalkLeft, -2, -1, -1 },
        { "out of its square", 2, 1, kRunLeft, -4, 0, -1 },
        { "type 6 (up, left) with the player below", 6, 1, kRunLeft, 0, 2, -1 },
        { "type 6 (up, left) with the player up and left: left", 6, 1, kRunLeft, -1, -2, kLeft },
        { "type 11 (up, down, right) has no left: up", 11, 1, kRunLeft, -2, -1, kUp },
        { "type 9 (down, right) has neither: none", 9, 1, kRunLeft, -2, -1, -1 },
        { "a spinner watches", 18, 1, kRunLeft, 3, 0, kRight },
        { "a random walker does not", 3, 1, kRunLeft, -2, -1, -1 },
    };
    // One player serves all the cases: each case writes its tile directly, and no frame runs in
    // between that could move it.
    world_.AddPlayer(0, 0, kDown);
    for (const LookCase &c : cases) {
        // The first data entry is the look distance: with 3, an offset of -2 is inside the square
        // and -4 is outside.
        MapObject *object = world_.Add({ .x = 10, .z = 10, .movementType = c.movementType, .trainerType = c.trainerType,
            .data = { 3, 0, 0 } });
        ASSERT_NE(object, nullptr);
        MapObject *player = world_.PlayerObject();
        player->x = 10 + c.playerDx;
        player->z = 10 + c.playerDz;
        world_.avatar->lastAction = c.lastAction;
        // The direction set follows from the movement type: type 6 uses set 1, type 9 set 4 and
        // type 11 set 6, while types 2 and 18 are named on their own.
        const u32 set = c.movementType == 18 ? DIRECTION_SET_ALL_AROUND : c.movementType == 2 ? 0 : c.movementType - 5;
        EXPECT_EQ(MapObject_GetLookDirectionToPlayer(object, set, DIRECTION_SET_END), c.expected) << c.what;
        // Each case puts its object on the same tile, so the last one has to go first.
        MapObject_Delete(object);
    }
}

TEST_F(MovementBehaviourTest, ALookingTrainerFacesTheRunningPlayerAtOnce)
{
    // The player is two tiles left of and one tile above the trainer, the same offset as the first
    // look case, so left must win over up. The trainer starts facing down, which makes the turn
    // visible after one frame.
    world_.AddPlayer(8, 10, kDown);
    world_.avatar->lastAction = kRunLeft;
    MapObject *object = world_.Add({ .x = 10, .z = 11, .direction = kDown, .movementType = 2, .trainerType = 1,
        .data = { 3, 0, 0 } });
    world_.Frame();
    EXPECT_EQ(object->facingDirection, kLeft);
    EXPECT_EQ(object->previousX, object->x) << "the tick keeps the previous tile";
}

TEST_F(MovementBehaviourTest, ARandomWalkerOfModeZeroNeverEntersAnotherObjectAndStaysInRange)
{
    Random_SetSeed(77);
    MapObject *walker = world_.Add({ .localId = 1, .x = 10, .z = 10, .movementType = 3, .rangeX = 1, .rangeZ = 1 });
    // The blocker stands inside the walker's range of one tile, so range alone would not keep the
    // walker off (11, 10).
    MapObject *blocker = world_.Add({ .localId = 2, .x = 11, .z = 10 });
    int steps = 0;
    s32 lastX = walker->x, lastZ = walker->z;
    for (int frame = 0; frame < 3000; frame++) {
        world_.Frame();
        ASSERT_FALSE(walker->x == blocker->x && walker->z == blocker->z) << frame;
        ASSERT_LE(std::abs(walker->x - 10), 1);
        ASSERT_LE(std::abs(walker->z - 10), 1);
        // Counts changes of tile rather than frames, since the tile stays the same for several
        // frames of one step.
        if (walker->x != lastX || walker->z != lastZ) {
            steps++;
            lastX = walker->x;
            lastZ = walker->z;
        }
    }
    // Without this a walker that never moved would pass the three checks in the loop.
    EXPECT_GT(steps, 10) << "it did walk";
}

TEST_F(MovementBehaviourTest, ARandomWalkerOfModeTwoWalksThroughObjectsButNotOutOfRange)
{
    Random_SetSeed(5);
    MapObject *walker = world_.Add({ .localId = 1, .x = 10, .z = 10, .movementType = 67, .rangeX = 1, .rangeZ = 0 });
    world_.Add({ .localId = 2, .x = 11, .z = 10 });
    // Blocked ground lies on one side and an object on the other. With a vertical range of 0 the
    // walker has only x 9, 10 and 11, so it must enter both to show that nothing but range stops
    // it.
    world_.ground.SetBlocked(9, 10);
    bool enteredObject = false;
    bool enteredTree = false;
    for (int frame = 0; frame < 3000; frame++) {
        world_.Frame();
        ASSERT_LE(std::abs(walker->x - 10), 1);
        ASSERT_EQ(walker->z, 10);
        enteredObject = enteredObject || walker->x == 11;
        enteredTree = enteredTree || walker->x == 9;
    }
    EXPECT_TRUE(enteredObject);
    EXPECT_TRUE(enteredTree);
}

TEST_F(MovementBehaviourTest, ARandomWalkerWaitsOneOfTheFourWaitsBetweenSteps)
{
    constexpr u32 kSeed = 1; // waits 48 then walks right
    const std::vector<u16> r = NextValues(kSeed, 2);
    const s32 waits[4] = { 16, 32, 48, 64 };
    Random_SetSeed(kSeed);
    MapObject *walker = world_.Add({ .x = 10, .z = 10, .movementType = 5, .rangeX = 3, .rangeZ = 3 }); // left, right
    // Frame 1 faces; frame 2 finishes the turn, draws the wait and counts
    // its first frame; the walk starts in the frame the wait runs out.
    int frame = 0;
    // The tile changes in the frame the step begins, so leaving x 10 marks the end of the wait.
    // The limit of 200 keeps a walker that never moves from hanging the test.
    while (walker->x == 10 && frame < 200) {
        world_.Frame();
        frame++;
    }
    // For this seed the wait is 48. Frame 2 counts the first of it and frame 49 the last, so the
    // walk begins in frame 49, which is 1 + 48.
    EXPECT_EQ(frame, 1 + waits[r[0] % 4]);
    EXPECT_EQ(walker->movementDirection, (r[1] % 2) == 0 ? kLeft : kRight);
}

TEST_F(MovementBehaviourTest, SpinnersTurnAQuarterEveryTwentyFourFrames)
{
    MapObject *counter = world_.Add({ .localId = 1, .x = 4, .direction = kUp, .movementType = 18 });
    MapObject *clockwise = world_.Add({ .localId = 2, .x = 6, .direction = kUp, .movementType = 19 });
    std::vector<s32> left, right;
    for (int frame = 1; frame <= 24 * 4; frame++) {
        world_.Frame();
        // Readings fall on frames 24, 48, 72 and 96, so the turn of each period must already show
        // in its last frame.
        if (frame % 24 == 0) {
            left.push_back(counter->facingDirection);
            right.push_back(clockwise->facingDirection);
        }
    }
    EXPECT_EQ(left, (std::vector<s32> { kLeft, kDown, kRight, kUp }));
    EXPECT_EQ(right, (std::vector<s32> { kRight, kDown, kLeft, kUp }));
}

TEST_F(MovementBehaviourTest, TheAlternatingSpinSweepsBackAtItsInitialDirection)
{
    MapObject *object = world_.Add({ .direction = kUp, .movementType = 49 });
    std::vector<s32> turns;
    s32 last = object->facingDirection;
    // Nine turns take 216 frames. The five extra frames allow for a late start but are too few for
    // a tenth turn.
    for (int frame = 0; frame < 24 * 9 + 5; frame++) {
        world_.Frame();
        if (object->facingDirection != last) {
            last = object->facingDirection;
            turns.push_back(last);
        }
    }
    // The object goes round clockwise until it faces up again, its initial direction, then goes
    // round the other way, and swaps again at the next up.
    EXPECT_EQ(turns, (std::vector<s32> { kRight, kDown, kLeft, kUp, kLeft, kDown, kRight, kUp, kRight }));
}

TEST_F(MovementBehaviourTest, BackAndForthShuttlesBetweenItsTileAndTheRangeLimit)
{
    MapObject *object = world_.Add({ .x = 10, .z = 10, .direction = kRight, .movementType = 20, .rangeX = 2, .rangeZ = 0 });
    std::vector<s32> xs;
    s32 lastX = object->x;
    // Stops after eight tile changes, which are two full trips out to 12 and back to 10.
    for (int frame = 0; frame < 200 && xs.size() < 8; frame++) {
        world_.Frame();
        if (object->x != lastX) {
            lastX = object->x;
            xs.push_back(lastX);
        }
    }
    EXPECT_EQ(xs, (std::vector<s32> { 11, 12, 11, 10, 11, 12, 11, 10 }));
}

TEST_F(MovementBehaviourTest, ARouteSkipsAFirstLegOfRangeZeroInTheSameFrame)
{
    // Type 21 walks route 14: up, right, left, down.
    MapObject *object = world_.Add({ .x = 10, .z = 10, .direction = kDown, .movementType = 21, .rangeX = 2, .rangeZ = 0 });
    // The vertical range is 0, so the first leg, up, cannot take a single step. One frame must
    // both drop that leg and begin the next.
    world_.Frame();
    EXPECT_EQ(object->movementDirection, kRight);
    EXPECT_EQ(object->x, 11) << "the walk to the right began in the first frame";
    EXPECT_EQ(object->movementWork[1], 1) << "leg 1";
    // The first step has already begun, so the list starts with its tile and the loop adds eight
    // more.
    std::vector<s32> xs = { object->x };
    for (int frame = 0; frame < 200 && xs.size() < 9; frame++) {
        world_.Frame();
        if (object->x != xs.back()) {
            xs.push_back(object->x);
        }
    }
    // Back on the start line the third leg is over and the fourth (down)
    // is out of range at once: the route comes back the same way.
    EXPECT_EQ(xs, (std::vector<s32> { 11, 12, 11, 10, 11, 12, 11, 10, 11 }));
}

TEST_F(MovementBehaviourTest, ARouteLegStaysWithinItsFourLegs)
{
    // Type 22 walks route 15: right, left, down, up; the fourth leg can end
    // at the range limit away from the start.
    MapObject *object = world_.Add({ .x = 10, .z = 10, .movementType = 22, .rangeX = 1, .rangeZ = 1 });
    for (int frame = 0; frame < 2000; frame++) {
        world_.Frame();
        ASSERT_LE(object->movementWork[1], 3) << frame;
        ASSERT_LE(std::abs(object->x - 10), 1);
        ASSERT_LE(std::abs(object->z - 10), 1);
    }
    // Overwrites the leg with 200 and the byte before it with 77 while the route is running. Forty
    // frames must bring the leg back into 0 to 3.
    object->movementWork[1] = 200;
    object->movementWork[0] = 77;
    world_.Frames(40);
    EXPECT_LE(object->movementWork[1], 3) << "a saved leg past the route is brought back";
}

TEST_F(MovementBehaviourTest, ASpinWalkerTurnsAQuarterOnEveryStepItWalks)
{
    // A vertical range of 4 leaves room for four steps up, one for each quarter turn, before the
    // walker would have to go back.
    MapObject *object = world_.Add({ .x = 10, .z = 10, .direction = kUp, .movementType = 20, .trainerType = 7,
        .rangeX = 0, .rangeZ = 4 });
    std::vector<s32> facings;
    s32 lastZ = object->z;
    int standingFrames = 0;
    for (int frame = 0; frame < 100 && facings.size() < 4; frame++) {
        world_.Frame();
        if (object->z != lastZ) {
            lastZ = object->z;
            facings.push_back(object->facingDirection);
            EXPECT_EQ(object->movementDirection, kUp);
            EXPECT_TRUE(MapObject_HasStatus(object, MAP_OBJECT_DIRECTION_LOCKED)) << "the step cannot turn it";
        }
        // Outside a step the lock must be off, or the next quarter turn could not change the
        // facing.
        if (!MapObject_HasStatus(object, MAP_OBJECT_MOVING)) {
            standingFrames++;
            EXPECT_FALSE(MapObject_HasStatus(object, MAP_OBJECT_DIRECTION_LOCKED)) << "unlocked after each step";
        }
    }
    EXPECT_EQ(facings, (std::vector<s32> { kLeft, kDown, kRight, kUp }));
    // Proves that the unlocked check above ran at least once.
    EXPECT_GT(standingFrames, 0);
}

TEST_F(MovementBehaviourTest, TrainerWalkHooksHoldAWalkerAfterItsStepsAndLookAround)
{
    struct Case {
        u16 trainerType;
        std::vector<s32> turns; // walking right: 4 looks up and down, 5 and 6 spin
    };
    const Case cases[] = {
        { 4, { kUp, kDown, kUp, kDown, kRight } },
        { 5, { kUp, kLeft, kDown, kRight } },
        { 6, { kDown, kLeft, kUp, kRight } },
    };
    for (const Case &c : cases) {
        // The second data entry is the step limit, here 2. The walker is nevertheless held on 13,
        // three tiles on, because the third step begins in the frame the limit is reached.
        MapObject *object = world_.Add({ .x = 10, .z = 10, .direction = kRight, .movementType = 20,
            .trainerType = c.trainerType, .rangeX = 4, .rangeZ = 0, .data = { 0, 2, 0 } });
        std::vector<s32> turns;
        s32 last = object->facingDirection;
        int standing = 0;
        int longestStand = 0;
        s32 heldAt = -1;
        // Three steps of 8 frames, four looks of 8 frames, and two frames in which the walker sets
        // off for tile 14.
        for (int frame = 0; frame < 24 + 4 * 8 + 2; frame++) {
            const s32 before = object->x;
            world_.Frame();
            if (object->facingDirection != last) {
                last = object->facingDirection;
                turns.push_back(last);
            }
            // Counts frames since the tile last changed, so it also rises during a step, but only
            // to 7. Above 8 the walker is really held, and its position must be the tile's centre.
            standing = object->x == before ? standing + 1 : 0;
            if (standing > longestStand) {
                longestStand = standing;
                heldAt = object->x;
            }
            if (standing > 8) {
                EXPECT_EQ(object->x * 0x10000 + 0x8000, object->position.x) << "held on a tile's centre";
            }
        }
        // Cuts off turns recorded after the expected ones. If too few were recorded, the shorter
        // list stays as it is and the comparison fails.
        turns.resize(std::min(turns.size(), c.turns.size()));
        EXPECT_EQ(turns, c.turns) << c.trainerType;
        // Steps are counted where the walker stands, so the step begun in
        // the frame the limit is reached is the last one.
        EXPECT_EQ(heldAt, 13) << c.trainerType;
        EXPECT_GE(longestStand, 4 * 8) << "four looks of 8 frames";
        EXPECT_EQ(object->x, 14) << "walks on after the looks";
        EXPECT_EQ(object->subMovementWork[2], 0) << "the hook counts its steps again";
        MapObject_Delete(object);
    }
}

TEST_F(MovementBehaviourTest, HostileWorkAreasAndTypesGiveDefinedObjects)
{
    test::AssertCounter asserts;
    MapObject *walker = world_.Add({ .localId = 1, .x = 10, .z = 10, .movementType = 3, .trainerType = 200,
        .rangeX = 2, .rangeZ = 2 });
    world_.Frames(5);
    // Both writes go through wider views of the byte array: the state is the first 16 bits, and
    // the set id is the 32-bit value at byte 12. Neither number is a valid one, yet the walker
    // must still keep to its range.
    reinterpret_cast<u16 *>(walker->movementWork)[0] = 900; // state
    reinterpret_cast<s32 *>(walker->movementWork)[3] = 1000; // set id
    world_.Frames(200);
    EXPECT_LE(std::abs(walker->x - 10), 2);
    // The ids 68 and 39 must give null instead of an entry. The last valid movement type is 67.
    EXPECT_EQ(MovementBehaviour_Get(68), nullptr);
    EXPECT_EQ(DirectionSet_Get(39), nullptr);
    MapObject *odd = world_.Add({ .localId = 2, .x = 4, .movementType = 90 });
    EXPECT_EQ(odd->movementType, 0u) << "a type above 67 is taken as 0";
    // Only asks that something was reported, so it does not fix which of the bad values raised an
    // assert or how often.
    EXPECT_GT(asserts.count(), 0);
}

} // namespace
