// Kind 4 on a synthetic map: the blocks and obstacles the first set-up
// makes, how far each block slides each way, pushes that slide, bump or
// break an obstacle, the camera following long slides, and objects or
// tiles out of range.
#include "game/field_events/sliding_blocks.h"

#include "game/field/field_map.h"
#include "game/field/map_gimmick.h"
#include "game/field/map_object.h"
#include "game/field/player_avatar.h"
#include "game/field/player_step.h"
#include "game/field_effects/gimmick_effects_stand_ins.h"
#include "support/assert_counter.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Sounds heard since the last push. It stands at file level because the observer lambda captures
// nothing, and PushBlock clears it, so each push is judged on its own sounds.
std::vector<u32> sSounds;

class SlidingBlocksTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(walk.Start(test::WalkWithBuildingsTree()));
        walk.RunUntilOpen(60);
        // The field first opens normally and is then reopened with map kind 4, which runs the
        // set-up that Work() relies on.
        walk.ReopenWith(4);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        walk.Close();
    }
    // Reads the pointer afresh on each call, since a teardown and new set-up may put the work
    // elsewhere. The cast holds only while kind 4 is the map's kind.
    SlidingBlocksWork *Work() { return static_cast<SlidingBlocksWork *>(walk.field->mapContext->gimmickData); }
    MapObjectManager *Manager() { return static_cast<MapObjectManager *>(walk.field->mapObjectManager); }
    u32 CountLocal253()
    {
        u32 n = 0;
        u32 index = 0;
        while (MapObject *object = MapObjectManager_NextWithFlags(Manager(), &index, MAP_OBJECT_ACTIVE)) {
            n += object->localId == SLIDING_LOCAL_ID ? 1 : 0;
        }
        return n;
    }
    // What one push did: the answer of the push check, the frames until the task ended (400 means
    // it did not end in time), and whether the camera's walker was seen.
    struct Push {
        int started;
        int frames;
        bool walker;
    };
    bool WalkerStands()
    {
        u32 index = 0;
        while (MapObject *object = MapObjectManager_NextWithFlags(Manager(), &index, MAP_OBJECT_ACTIVE)) {
            // The walker uses the same graphics id as the blocks and obstacles, so only its local
            // id tells it apart.
            if (object->graphicsId == 8192 && object->localId != SLIDING_LOCAL_ID) {
                return true;
            }
        }
        return false;
    }
    // The player beside block i, facing it, pushes.
    Push PushBlock(u32 i, s32 direction)
    {
        // Directions run up, down, left, right. Subtracting the step puts the player on the side
        // opposite to the push: for block 0 at (3, 21) pushed up, that is (3, 22), facing it.
        static constexpr s32 kDx[4] = { 0, 0, -1, 1 };
        static constexpr s32 kDz[4] = { -1, 1, 0, 0 };
        const SlideEntry &block = Work()->blocks[i];
        walk.PutPlayer(block.x - kDx[direction], block.z - kDz[direction], direction);
        sSounds.clear();
        Push push { SlidingBlocks_CheckPush(walk.field), 0, false };
        for (; push.frames < 400 && FieldSystem_HasTask(walk.field); ++push.frames) {
            walk.Frame();
            // Sampled after each frame because the walker is removed before the task ends and
            // could not be found afterwards.
            push.walker = push.walker || WalkerStands();
        }
        return push;
    }

    test::TempDir dir;
    test::FieldOverlayScope overlays;
    test::GimmickField walk;
};

TEST_F(SlidingBlocksTest, TheFirstSetUpMakesTwentyObjectsTwoTilesUpAndStoresItsFlag)
{
    ASSERT_NE(Work(), nullptr);
    u32 created = 0;
    // The first four bytes of the kind's saved data hold the flag that the objects have been made.
    std::memcpy(&created, walk.Data(), 4);
    EXPECT_EQ(created, 1u);
    EXPECT_EQ(CountLocal253(), 20u);
    EXPECT_EQ(Work()->blocks[0].x, 3);
    EXPECT_EQ(Work()->blocks[0].z, 21);
    // data[0] tells the two sorts apart: 1 for a block, 0 for an obstacle.
    EXPECT_EQ(Work()->blocks[0].object->data[0], 1);
    EXPECT_EQ(Work()->obstacles[9].x, 0);
    EXPECT_TRUE(Work()->obstacles[9].z < 0 || Work()->obstacles[9].z >= 32) << "the rows at (0, 0) stand outside";
    EXPECT_EQ(Work()->obstacles[0].object->data[0], 0);
    EXPECT_EQ(SlideBlockEffect_CountInUse(), 20u);
    for (const SlideEntry &entry : Work()->blocks) {
        EXPECT_EQ(entry.object->graphicsId, 8192u);
    }
}

// Each pair is the reason for stopping and the number of free tiles before it. Block 0 goes up 4
// and meets a wall, { 1, 4 }; block 6 goes left 2 and meets an obstacle, { 2, 2 }. Length 0 means
// the block cannot move that way. Measuring moves nothing, so each case starts from the same
// layout.
TEST_F(SlidingBlocksTest, EachOfTheNineBlocksSlidesAsTheSlideMapSaysInEachDirection)
{
    struct Measure {
        u32 code;
        u32 length;
    };
    // Up, down, left, right.
    const Measure expected[SLIDING_BLOCKS][4] = {
        { { 1, 4 }, { 1, 0 }, { 1, 0 }, { 1, 1 } },
        { { 1, 0 }, { 1, 0 }, { 1, 0 }, { 4, 5 } },
        { { 1, 0 }, { 1, 0 }, { 1, 4 }, { 1, 0 } },
        { { 1, 0 }, { 1, 0 }, { 1, 5 }, { 1, 0 } },
        { { 1, 0 }, { 1, 0 }, { 4, 1 }, { 1, 9 } },
        { { 1, 0 }, { 1, 0 }, { 1, 3 }, { 4, 1 } },
        { { 1, 0 }, { 1, 0 }, { 2, 2 }, { 1, 0 } },
        { { 1, 0 }, { 2, 5 }, { 1, 0 }, { 1, 0 } },
        { { 1, 0 }, { 1, 0 }, { 2, 4 }, { 1, 0 } },
    };
    for (u32 i = 0; i < SLIDING_BLOCKS; ++i) {
        const SlideEntry &block = Work()->blocks[i];
        for (s32 d = 0; d < 4; ++d) {
            // Starts at a value no case expects, so a length that was not written fails even where
            // 0 is right.
            u32 length = 99;
            EXPECT_EQ(SlidingBlocks_MeasureSlide(Work(), block.x, block.z, d, &length), expected[i][d].code)
                << i << " " << d;
            EXPECT_EQ(length, expected[i][d].length) << i << " " << d;
        }
    }
}

TEST_F(SlidingBlocksTest, TilesOffTheSlideMapAreWalls)
{
    for (s32 x : { -1, 32, 1000 }) {
        EXPECT_EQ(SlidingBlocks_GetSlideTile(x, 7), 1);
        EXPECT_EQ(SlidingBlocks_GetSlideTile(7, x), 1);
    }
    u32 length = 0;
    EXPECT_EQ(SlidingBlocks_TestTile(Work(), 0, 7, 2), SLIDE_STOP_WALL);
    EXPECT_EQ(SlidingBlocks_MeasureSlide(Work(), -5, -5, 0, &length), SLIDE_STOP_WALL);
    EXPECT_EQ(length, 0u);
    EXPECT_EQ(SlidingBlocks_TestTile(Work(), 11, 7, 3), SLIDE_STOP_HOLD) << "a kind-4 tile";
    EXPECT_EQ(SlidingBlocks_TestTile(Work(), 4, 12, 2), SLIDE_STOP_WALL) << "kind 5 stops a block moving left";
    // The same tile lets a block through to the right, so the answer depends on the direction as
    // well as the tile. 0 means nothing stops it.
    EXPECT_EQ(SlidingBlocks_TestTile(Work(), 4, 12, 3), 0u);
}

TEST_F(SlidingBlocksTest, APushSlidesTheBlockToItsStopAndALongUpSlideMakesTheCameraFollow)
{
    // Block 0 slides four tiles up (longer than up's limit of 3).
    const Push up = PushBlock(0, 0);
    EXPECT_EQ(up.started, 1);
    EXPECT_LT(up.frames, 400);
    // Block 0 started at z 21, and 21 - 4 = 17. The entry, the map object and the drawn effect
    // must all agree on the new place.
    EXPECT_EQ(Work()->blocks[0].z, 17);
    EXPECT_EQ(Work()->blocks[0].object->z, 17);
    // Positions have 65536 units to a tile, and 32768 more is the middle of tile 17.
    EXPECT_EQ(Work()->blocks[0].effect->position.z, 17 * 65536 + 32768);
    EXPECT_EQ(Work()->blocks[0].effect->pushes, 1u);
    // Stops the test before the entries below are read from too short a list.
    ASSERT_GE(sSounds.size(), 4u);
    EXPECT_EQ(sSounds[0], 1367u);
    EXPECT_EQ(sSounds[1], 1356u);
    EXPECT_TRUE(up.walker) << "four up is longer than up's limit of 3";
    EXPECT_FALSE(WalkerStands()) << "the walker is gone";
    // Left: four tiles (block 2) keep the camera on the player, five (block 3) do not.
    const Push four = PushBlock(2, 2);
    EXPECT_EQ(four.started, 1);
    EXPECT_EQ(Work()->blocks[2].x, 4);
    EXPECT_FALSE(four.walker);
    const Push five = PushBlock(3, 2);
    EXPECT_EQ(five.started, 1);
    EXPECT_EQ(Work()->blocks[3].x, 3);
    EXPECT_TRUE(five.walker);
    EXPECT_EQ(walk.field->camera != nullptr, true);
}

TEST_F(SlidingBlocksTest, ABlockAgainstAWallBumpsAndAnObstacleInTheWayBreaks)
{
    const Push bump = PushBlock(1, 0);
    EXPECT_EQ(bump.started, 1);
    EXPECT_EQ(Work()->blocks[1].z, 10);
    // A bump counts as a move but not as a push, and it plays only the first of the sounds a slide
    // plays.
    EXPECT_EQ(Work()->blocks[1].effect->moves, 1u);
    EXPECT_EQ(Work()->blocks[1].effect->pushes, 0u);
    EXPECT_EQ(sSounds, std::vector<u32>({ 1367 }));
    // Block 6 slides left two tiles into obstacle 5 at (16, 10).
    MapObject *obstacle = Work()->obstacles[5].object;
    ASSERT_EQ(Work()->obstacles[5].x, 16);
    const Push hit = PushBlock(6, 2);
    EXPECT_EQ(hit.started, 1);
    // The block stops on the tile before the obstacle's 16; the broken obstacle does not let it
    // slide on.
    EXPECT_EQ(Work()->blocks[6].x, 17);
    EXPECT_EQ(Work()->obstacles[5].inUse, 0u);
    // The object pointer was taken before the push, because the entry is released when the
    // obstacle breaks.
    EXPECT_FALSE(MapObject_HasStatus(obstacle, MAP_OBJECT_ACTIVE));
    EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), 1578u), sSounds.end());
    EXPECT_EQ(CountLocal253(), 19u);
    u32 created = 0;
    std::memcpy(&created, walk.Data(), 4);
    // The flag stays set, so a later set-up collects what still stands and does not make the
    // broken obstacle again.
    EXPECT_EQ(created, 1u);
}

TEST_F(SlidingBlocksTest, OnlyBlocksAnswerAPushAndALaterSetUpCollectsTheObjects)
{
    const SlideEntry &obstacle = Work()->obstacles[0];
    // The player stands right below the obstacle and faces up, so the refusal is due to what is
    // there and not to the position.
    walk.PutPlayer(obstacle.x, obstacle.z + 1, 0);
    EXPECT_EQ(SlidingBlocks_CheckPush(walk.field), 0);
    walk.PutPlayer(30, 30, 0);
    EXPECT_EQ(SlidingBlocks_CheckPush(walk.field), 0);
    // Set up again with the objects standing: all twenty are taken, more ignored.
    for (int i = 0; i < 3; ++i) {
        MapObject *extra = MapObjectManager_AddObject(Manager(), 28, 20 + i, 0, 8192, 0, 415);
        extra->localId = SLIDING_LOCAL_ID;
        extra->data[0] = 1;
    }
    SlidingBlocks_Teardown(walk.field);
    // Counting starts after the teardown, so the single assert belongs to the set-up.
    test::AssertCounter asserts;
    SlidingBlocks_Setup(walk.field);
    EXPECT_EQ(asserts.count(), 1) << "more than 21 objects";
    u32 blocks = 0;
    u32 obstacles = 0;
    for (const SlideEntry &entry : Work()->blocks) {
        blocks += entry.inUse;
    }
    for (const SlideEntry &entry : Work()->obstacles) {
        obstacles += entry.inUse;
    }
    // The three extra objects are marked as blocks too, yet the counts stay at those of the first
    // set-up: the surplus is left out and not written past the arrays.
    EXPECT_EQ(blocks, SLIDING_BLOCKS);
    EXPECT_EQ(obstacles, SLIDING_OBSTACLES);
    // 20 objects from the first set-up and the 3 extras; both the teardown and the new set-up
    // leave them standing.
    EXPECT_EQ(CountLocal253(), 23u) << "nothing new was made";
}

} // namespace
