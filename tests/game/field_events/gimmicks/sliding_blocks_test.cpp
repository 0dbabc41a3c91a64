// Kind 4 on a synthetic map: the blocks and obstacles the first set-up
// makes and the scene pieces standing for them, how far each block slides
// each way, pushes that slide, bump or break an obstacle (and the pieces'
// animations), the camera following long slides, and objects or tiles out
// of range.
#include "game/field_events/gimmicks/sliding_blocks.h"

#include "game/field/map/map_gimmick.h"
#include "game/field/objects/map_object.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/field_effects/kinds/scene_effects.h"
#include "support/assert_counter.h"
#include "support/building_builder.h"
#include "support/field_effect_archive.h"
#include "support/field_overlay.h"
#include "support/gimmick_builder.h"
#include "support/gimmick_field.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// The observer is a lambda without captures, so the sounds go to this file-level list. PushBlock
// empties it before each push, so it holds the sounds of the latest push in the order they were
// played.
std::vector<u32> sSounds;

// The fixture opens a map of kind 4 with the field effect archive loaded, so that the scene pieces
// can be made. PushBlock drives a push from the player's place to the end of its task, and the
// tests then compare three views of each block: its entry in the work, its map object and its
// scene piece.
class SlidingBlocksTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::FieldDataTree tree = test::WalkWithBuildingsTree();
        tree.fieldEffects = test::FieldEffectArchiveMembers();
        ASSERT_TRUE(walk.Start(tree));
        walk.RunUntilOpen(60);
        walk.ReopenWith(4);
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
    }
    void TearDown() override
    {
        // The observer is not tied to the walk, so it is removed before the walk closes and no
        // later sound reaches the list.
        FieldSound_SetObserver(nullptr);
        walk.Close();
    }
    // The work is fetched from the map context at each call, because a teardown and set-up replace
    // it.
    SlidingBlocksWork *Work() { return static_cast<SlidingBlocksWork *>(walk.field->mapContext->gimmickData); }
    MapObjectManager *Manager() { return static_cast<MapObjectManager *>(walk.field->mapObjectManager); }
    FieldEffectManager *Effects() { return FieldSystem_GetFieldEffects(walk.field); }
    ScenePieceResource *Pieces()
    {
        return static_cast<ScenePieceResource *>(
            FieldEffectManager_GetKindResource(Effects(), FIELD_EFFECT_KIND_SCENE_PIECES));
    }
    // Slots are counted one by one because a removed piece leaves a gap: counts gives the size of
    // the group, not how many pieces stand.
    u32 FilledSlots(int group)
    {
        u32 n = 0;
        for (s32 slot = 0; slot < Pieces()->counts[group]; ++slot) {
            n += Pieces()->slots[group][slot] != nullptr ? 1 : 0;
        }
        return n;
    }
    static FixedVec3 At(PoolObject *piece)
    {
        FixedVec3 at {};
        ObjectPool_GetObjectPosition(piece, &at);
        return at;
    }
    u32 CountLocal253()
    {
        u32 n = 0;
        u32 index = 0;
        // index is the search's cursor, moved on by each call, and null ends the walk. Only active
        // objects are visited, so a broken obstacle drops out of the count.
        while (MapObject *object = MapObjectManager_NextWithFlags(Manager(), &index, MAP_OBJECT_ACTIVE)) {
            n += object->localId == SLIDING_LOCAL_ID ? 1 : 0;
        }
        return n;
    }
    // started is the answer of the push check, frames the length of its task, and walker whether
    // the camera's extra object stood in any of those frames.
    struct Push {
        int started;
        int frames;
        bool walker;
    };
    bool WalkerStands()
    {
        u32 index = 0;
        while (MapObject *object = MapObjectManager_NextWithFlags(Manager(), &index, MAP_OBJECT_ACTIVE)) {
            // The object the camera follows has the same graphics id as the blocks and obstacles,
            // so only its local id tells it from them.
            if (object->graphicsId == 8192 && object->localId != SLIDING_LOCAL_ID) {
                return true;
            }
        }
        return false;
    }
    // The player beside block i, facing it, pushes; each frame runs the watch.
    Push PushBlock(u32 i, s32 direction, const std::function<void()> &watch = {})
    {
        // The directions are 0 up, 1 down, 2 left and 3 right, and z grows downward.
        static constexpr s32 kDx[4] = { 0, 0, -1, 1 };
        static constexpr s32 kDz[4] = { -1, 1, 0, 0 };
        const SlideEntry &block = Work()->blocks[i];
        // The player stands one tile behind the block, seen along the push. For block 0 at (3, 21)
        // pushed up that is (3, 22), facing up.
        walk.PutPlayer(block.x - kDx[direction], block.z - kDz[direction], direction);
        sSounds.clear();
        Push push { SlidingBlocks_CheckPush(walk.field), 0, false };
        // The limit stops a push whose task never ends, so a test that finds 400 frames knows it
        // did not finish.
        for (; push.frames < 400 && FieldSystem_HasTask(walk.field); ++push.frames) {
            walk.Frame();
            // The walker exists only during the slide, so it is looked for after each frame and
            // remembered once seen.
            push.walker = push.walker || WalkerStands();
            if (watch) {
                watch();
            }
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
    std::memcpy(&created, walk.Data(), 4);
    EXPECT_EQ(created, 1u);
    // Nine blocks and eleven obstacles make the twenty.
    EXPECT_EQ(CountLocal253(), 20u);
    EXPECT_EQ(Work()->blocks[0].x, 3);
    EXPECT_EQ(Work()->blocks[0].z, 21);
    // data[0] tells the two sorts apart, 1 for a block and 0 for an obstacle; a later set-up has
    // only the objects to go by.
    EXPECT_EQ(Work()->blocks[0].object->data[0], 1);
    EXPECT_EQ(Work()->obstacles[9].x, 0);
    // Two tiles up from row 0 leaves the 32 rows of the map. The check takes a negative z as well
    // as one that wrapped to a large value.
    EXPECT_TRUE(Work()->obstacles[9].z < 0 || Work()->obstacles[9].z >= 32) << "the rows at (0, 0) stand outside";
    EXPECT_EQ(Work()->obstacles[0].object->data[0], 0);
    for (const SlideEntry &entry : Work()->blocks) {
        EXPECT_EQ(entry.object->graphicsId, 8192u);
    }
    // Obstacles are group 0 (11 slots), blocks group 1 (9), each on its tile's centre 6.0 up.
    ASSERT_NE(Pieces(), nullptr);
    EXPECT_EQ(Pieces()->counts[0], 11);
    EXPECT_EQ(Pieces()->counts[1], 9);
    EXPECT_EQ(FilledSlots(0), 11u);
    EXPECT_EQ(FilledSlots(1), 9u);
    for (u32 i = 0; i < SLIDING_BLOCKS; ++i) {
        // Slot i of a group holds the piece of entry i, so the pieces were made in the order of
        // the entries with none left out.
        EXPECT_EQ(Pieces()->slots[1][i], Work()->blocks[i].effect) << i;
    }
    for (u32 i = 0; i < SLIDING_OBSTACLES; ++i) {
        EXPECT_EQ(Pieces()->slots[0][i], Work()->obstacles[i].effect) << i;
    }
    const FixedVec3 block = At(Work()->blocks[0].effect);
    // A tile is 65536 wide in fixed point, so tile 3 has its centre at 196608 + 32768 = 229376.
    EXPECT_EQ(block.x, 3 * 65536 + 32768);
    EXPECT_EQ(block.z, 21 * 65536 + 32768);
    // The query gets a copy, so the block's position stays as it was read for the comparison
    // below.
    FixedVec3 ground = block;
    s32 height = 0;
    u8 kind = 0;
    ASSERT_NE(Manager()->heightQuery, nullptr);
    ASSERT_NE(Manager()->heightQuery(walk.field, &ground, &height, &kind), 0);
    EXPECT_EQ(block.y, height + 6 * 4096) << "6.0 over the ground";
    EXPECT_EQ(ScenePiece_GetAnimIndex(Work()->blocks[0].effect), -1) << "standing still";
    EXPECT_EQ(FieldEffect_IsScenePieceBDone(Work()->blocks[0].effect), 0);
    EXPECT_EQ(FieldEffect_IsScenePieceADone(Work()->obstacles[0].effect), 0);
}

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
        // Measuring moves nothing, so each block is measured with the others still at their first
        // places.
        const SlideEntry &block = Work()->blocks[i];
        for (s32 d = 0; d < 4; ++d) {
            // No expected length is 99, so the call must write the length even when the block
            // cannot move.
            u32 length = 99;
            EXPECT_EQ(SlidingBlocks_MeasureSlide(Work(), block.x, block.z, d, &length), expected[i][d].code)
                << i << " " << d;
            EXPECT_EQ(length, expected[i][d].length) << i << " " << d;
        }
    }
}

TEST_F(SlidingBlocksTest, TilesOffTheSlideMapAreWalls)
{
    // The slide map is 32 by 32, so -1 and 32 are the first tiles past its edges; each value is
    // tried as x and then as z.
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
    // The same tile lets a block through to the right: 0 means nothing stops it, so kind 5 works
    // one way only.
    EXPECT_EQ(SlidingBlocks_TestTile(Work(), 4, 12, 3), 0u);
}

TEST_F(SlidingBlocksTest, APushSlidesTheBlockToItsStopAndALongUpSlideMakesTheCameraFollow)
{
    // Block 0 slides four tiles up (longer than up's limit of 3), its piece
    // playing the push animation of the way it came from (down, 1 + 4).
    PoolObject *piece = Work()->blocks[0].effect;
    int playing = 0;
    s32 highestZ = 0;
    const Push up = PushBlock(0, 0, [&] {
        playing += FieldEffect_IsScenePieceBDone(piece) == 0 ? 1 : 0;
        // Up lowers z, so the start less the present z is the distance covered. The largest value
        // is kept, which would show a piece that overshoots and comes back.
        highestZ = std::max(highestZ, 21 * 65536 + 32768 - At(piece).z);
    });
    EXPECT_EQ(up.started, 1);
    EXPECT_LT(up.frames, 400);
    EXPECT_EQ(Work()->blocks[0].z, 17);
    EXPECT_EQ(Work()->blocks[0].object->z, 17);
    EXPECT_EQ(At(piece).z, 17 * 65536 + 32768);
    EXPECT_EQ(At(piece).x, 3 * 65536 + 32768);
    EXPECT_EQ(highestZ, 4 * 65536) << "the piece never passes its stop";
    EXPECT_EQ(ScenePiece_GetAnimIndex(piece), 5);
    EXPECT_EQ(FieldEffect_IsScenePieceBDone(piece), 1);
    EXPECT_GE(playing, 8) << "the push animation plays out its eight frames";
    ASSERT_GE(sSounds.size(), 4u);
    // Sound 1367 comes first in every push checked here. 1356 follows when the block slides; the
    // bump of block 1 below has 1367 alone.
    EXPECT_EQ(sSounds[0], 1367u);
    EXPECT_EQ(sSounds[1], 1356u);
    EXPECT_TRUE(up.walker) << "four up is longer than up's limit of 3";
    EXPECT_FALSE(WalkerStands()) << "the walker is gone";
    // Left: four tiles (block 2) keep the camera on the player, five (block 3) do not.
    const Push four = PushBlock(2, 2);
    // Block 2 goes from x 8 to 4 and block 3 from 8 to 3. A slide must be longer than its limit to
    // bring the walker, so left's limit is 4.
    EXPECT_EQ(four.started, 1);
    EXPECT_EQ(Work()->blocks[2].x, 4);
    EXPECT_EQ(ScenePiece_GetAnimIndex(Work()->blocks[2].effect), 3 + 4) << "pushed left: from the right";
    EXPECT_FALSE(four.walker);
    const Push five = PushBlock(3, 2);
    EXPECT_EQ(five.started, 1);
    EXPECT_EQ(Work()->blocks[3].x, 3);
    EXPECT_TRUE(five.walker);
    EXPECT_EQ(walk.field->camera != nullptr, true);
}

TEST_F(SlidingBlocksTest, ABlockAgainstAWallBumpsAndAnObstacleInTheWayBreaks)
{
    PoolObject *bumped = Work()->blocks[1].effect;
    const Push bump = PushBlock(1, 0);
    EXPECT_EQ(bump.started, 1);
    EXPECT_EQ(Work()->blocks[1].z, 10);
    EXPECT_EQ(At(bumped).z, 10 * 65536 + 32768);
    // The animation index is the direction the push came from, plus 4 when the block slides. Up
    // comes from below, so the bump is 1 and the slide of block 0 is 5.
    EXPECT_EQ(ScenePiece_GetAnimIndex(bumped), 1) << "the bump of a block pushed up";
    EXPECT_EQ(FieldEffect_IsScenePieceBDone(bumped), 1);
    EXPECT_EQ(sSounds, std::vector<u32>({ 1367 }));
    // Block 6 slides left two tiles into obstacle 5 at (16, 10).
    MapObject *obstacle = Work()->obstacles[5].object;
    PoolObject *broken = Work()->obstacles[5].effect;
    ASSERT_EQ(Work()->obstacles[5].x, 16);
    int breaking = 0;
    const Push hit = PushBlock(6, 2, [&] {
        // A standing obstacle also reports its animation as not done, so only frames after the
        // break's sound, 1578, are counted. The active check comes first, so the piece is not
        // asked about its animation once it has been removed.
        if (ObjectPool_IsObjectActive(broken) && FieldEffect_IsScenePieceADone(broken) == 0
            && std::find(sSounds.begin(), sSounds.end(), 1578u) != sSounds.end()) {
            ++breaking;
        }
    });
    EXPECT_EQ(hit.started, 1);
    // The block stops beside the obstacle at 16 and does not move on into the tile that the break
    // frees.
    EXPECT_EQ(Work()->blocks[6].x, 17);
    EXPECT_GE(breaking, 7) << "the break plays out before the obstacle goes";
    EXPECT_EQ(Work()->obstacles[5].inUse, 0u);
    EXPECT_EQ(Work()->obstacles[5].effect, nullptr);
    EXPECT_FALSE(ObjectPool_IsObjectActive(broken));
    EXPECT_EQ(FilledSlots(0), 10u) << "its slot is free";
    EXPECT_FALSE(MapObject_HasStatus(obstacle, MAP_OBJECT_ACTIVE));
    EXPECT_NE(std::find(sSounds.begin(), sSounds.end(), 1578u), sSounds.end());
    EXPECT_EQ(CountLocal253(), 19u);
    u32 created = 0;
    std::memcpy(&created, walk.Data(), 4);
    // The flag stays set, so a later set-up collects the nineteen objects left and does not make
    // the broken one again.
    EXPECT_EQ(created, 1u);
}

TEST_F(SlidingBlocksTest, OnlyBlocksAnswerAPushAndALaterSetUpCollectsTheObjects)
{
    const SlideEntry &obstacle = Work()->obstacles[0];
    // The player stands below the obstacle facing up, just as for a block, so only the sort of
    // object makes the answer 0.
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
    // The pool also holds objects of other effects, so the pieces are counted as a difference from
    // this number.
    const s32 live = ObjectPool_GetActiveCount(Effects()->pool);
    SlidingBlocks_Teardown(walk.field);
    EXPECT_EQ(ObjectPool_GetActiveCount(Effects()->pool), live - 20) << "the teardown takes its pieces";
    // The counter starts after the teardown, so the one assert comes from the set-up.
    test::AssertCounter asserts;
    SlidingBlocks_Setup(walk.field);
    EXPECT_EQ(asserts.count(), 1) << "more than 21 objects";
    EXPECT_EQ(ObjectPool_GetActiveCount(Effects()->pool), live) << "twenty pieces again, not forty";
    EXPECT_EQ(FilledSlots(0), 11u);
    EXPECT_EQ(FilledSlots(1), 9u);
    u32 blocks = 0;
    u32 obstacles = 0;
    for (const SlideEntry &entry : Work()->blocks) {
        blocks += entry.inUse;
    }
    for (const SlideEntry &entry : Work()->obstacles) {
        obstacles += entry.inUse;
    }
    EXPECT_EQ(blocks, SLIDING_BLOCKS);
    EXPECT_EQ(obstacles, SLIDING_OBSTACLES);
    EXPECT_EQ(CountLocal253(), 23u) << "nothing new was made";
}

TEST_F(SlidingBlocksTest, PushesAndBreaksEndWhenAPieceIsMissing)
{
    // Pieces that could not be made: the tasks must not wait for them.
    struct Case {
        u32 block;
        s32 direction;
        s32 x, z;
    };
    for (SlideEntry &entry : Work()->blocks) {
        // Each piece is removed through the manager and its entry cleared at once, so the tasks
        // find null and not a pointer to a removed piece.
        FieldEffectManager_RemoveObject(entry.effect);
        entry.effect = nullptr;
    }
    FieldEffectManager_RemoveObject(Work()->obstacles[5].effect);
    Work()->obstacles[5].effect = nullptr;
    // The cases take the three ways a push can go: block 1 bumps and stays, block 0 slides from z
    // 21 to 17, and block 6 slides into obstacle 5 and breaks it.
    for (const Case c : { Case { 1, 0, 8, 10 }, Case { 0, 0, 3, 17 }, Case { 6, 2, 17, 10 } }) {
        SCOPED_TRACE(c.block);
        const Push push = PushBlock(c.block, c.direction);
        EXPECT_EQ(push.started, 1);
        // Fewer than 400 frames means the task ended by itself and was not cut off by PushBlock's
        // limit.
        EXPECT_LT(push.frames, 400);
        EXPECT_FALSE(FieldSystem_HasTask(walk.field));
        EXPECT_EQ(Work()->blocks[c.block].x, c.x);
        EXPECT_EQ(Work()->blocks[c.block].z, c.z);
    }
    EXPECT_EQ(Work()->obstacles[5].inUse, 0u) << "broken all the same";
}

} // namespace
