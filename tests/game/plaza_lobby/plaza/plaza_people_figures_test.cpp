// The figures' poses from their grid objects' statuses and the scripted
// motions, without a loaded model.
#include "game/plaza_lobby/plaza/plaza_people_figures.h"

#include "game/plaza_lobby/grid_world/grid_world.h"
#include "game/system/memory/heap.h"
#include "support/assert_counter.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Each test starts with a set of capacity two that holds one figure bound to `object`. A test
// writes the object's fields, calls PlazaPeopleModels_Update and reads the pose back from
// `figure`; no grid world advances the object. A fatal failure in SetUp keeps gtest from running
// the test body, so the tests use `figure` without checking it.
class PlazaFiguresTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        set = PlazaPeopleModels_Create(2, 0, kHeap, kHeap);
        ASSERT_NE(set, nullptr);
        object = GridObject {};
        object.active = 1;
        object.x = object.prevX = 32;
        object.y = object.prevY = 48;
        object.appearance = 3;
        object.direction = GRID_DIR_DOWN;
        // The figure keeps following this object: later updates pass only the set, so `object`
        // must stay in place while the set lives.
        figure = PlazaPeopleModels_AddFigure(set, &object);
        ASSERT_NE(figure, nullptr);
    }
    void TearDown() override
    {
        PlazaPeopleModels_Delete(set);
    }

    void Frame(u8 status, u8 direction, u16 elapsed, u16 duration)
    {
        object.status = status;
        object.direction = direction;
        object.elapsed = elapsed;
        object.duration = duration;
        PlazaPeopleModels_Update(set);
    }

    // Plays one step from elapsed 0 to duration - 1 and returns the frame shown at each point. The
    // closing standing frame is not in the result; it lets the next call begin from rest.
    std::vector<u32> Walk(u8 status, u8 direction, u16 duration)
    {
        std::vector<u32> frames;
        for (u16 e = 0; e < duration; e++) {
            Frame(status, direction, e, duration);
            // Run cycles sit four above the walk cycles, so a direction numbered 3 is anim 3
            // walking and 7 running.
            EXPECT_EQ(figure->anim, status == GRID_STATUS_RUN ? direction + 4u : direction);
            frames.push_back(PlazaFigure_GetWholeFrame(figure));
        }
        Frame(GRID_STATUS_STAND, direction, 0, 0);
        return frames;
    }

    PlazaPeopleModels *set = nullptr;
    GridObject object {};
    PlazaFigure *figure = nullptr;
};

TEST_F(PlazaFiguresTest, TheLookTableHoldsTwentyLooksAndOnlyThePlayersStream)
{
    struct Case {
        u32 look, found, texture, streamed;
    };
    // Looks 1 and 96 lie next to the valid 0 and 97 and are still refused, so a look must match an
    // entry exactly.
    const Case cases[] = {
        { 0, 1, 90, 1 }, { 97, 1, 91, 1 }, { 3, 1, 2, 0 }, { 235, 1, 398, 0 }, { 234, 1, 397, 0 },
        { 63, 1, 61, 0 }, { 1, 0, 0, 0 }, { 96, 0, 0, 0 }, { 65535, 0, 0, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.look);
        // Zeroed for each case because the rows that find nothing expect 0 in both outputs.
        u32 texture = 0;
        u32 streamed = 0;
        EXPECT_EQ(PlazaLook_Find(c.look, &texture, &streamed), c.found);
        EXPECT_EQ(texture, c.texture);
        EXPECT_EQ(streamed, c.streamed);
    }
}

TEST_F(PlazaFiguresTest, AFigureOfALookOutsideTheTableOrAFullSetIsNotMade)
{
    GridObject stranger = object;
    stranger.appearance = 1;
    test::AssertCounter asserts;
    EXPECT_EQ(PlazaPeopleModels_AddFigure(set, &stranger), nullptr);
    EXPECT_EQ(asserts.count(), 1);
    GridObject second = object;
    GridObject third = object;
    // The refused stranger took no slot: the fixture's figure and this one together fill the
    // capacity of two.
    EXPECT_NE(PlazaPeopleModels_AddFigure(set, &second), nullptr);
    EXPECT_EQ(PlazaPeopleModels_AddFigure(set, &third), nullptr);
    EXPECT_EQ(asserts.count(), 2);
}

TEST_F(PlazaFiguresTest, ATurnShowsTheOldCycleMidStrideThenStandsInTheNewDirection)
{
    Frame(GRID_STATUS_STAND, GRID_DIR_DOWN, 0, 0);
    EXPECT_EQ(figure->anim, GRID_DIR_DOWN);
    // For a turn of duration 5, elapsed 0 to 3 hold frame 4 of the old direction; only the last
    // frame, elapsed 4, shows the new one.
    for (u16 e = 0; e <= 3; e++) {
        Frame(GRID_STATUS_TURN, GRID_DIR_LEFT, e, 5);
        EXPECT_EQ(figure->anim, GRID_DIR_DOWN);
        EXPECT_EQ(PlazaFigure_GetWholeFrame(figure), 4u);
    }
    Frame(GRID_STATUS_TURN, GRID_DIR_LEFT, 4, 5);
    EXPECT_EQ(figure->anim, GRID_DIR_LEFT);
    EXPECT_EQ(PlazaFigure_GetWholeFrame(figure), 0u);
}

TEST_F(PlazaFiguresTest, ConsecutiveStepsContinueOneCycleAndANewDirectionStartsAgain)
{
    // The cycle has 16 frames and elapsed 0 already shows frame 1. A second 8-frame step goes on
    // at 9 and wraps to 0 at its end, although the standing frame between the steps shows 0.
    const std::vector<u32> first { 1, 2, 3, 4, 5, 6, 7, 8 };
    const std::vector<u32> second { 9, 10, 11, 12, 13, 14, 15, 0 };
    EXPECT_EQ(Walk(GRID_STATUS_WALK, GRID_DIR_RIGHT, 8), first);
    EXPECT_EQ(figure->anim, GRID_DIR_RIGHT);
    EXPECT_EQ(PlazaFigure_GetWholeFrame(figure), 0u) << "standing";
    EXPECT_EQ(Walk(GRID_STATUS_WALK, GRID_DIR_RIGHT, 8), second);
    EXPECT_EQ(Walk(GRID_STATUS_WALK, GRID_DIR_UP, 8), first);
    // A run of 4 frames advances 4 frames of the run cycle.
    EXPECT_EQ(Walk(GRID_STATUS_RUN, GRID_DIR_UP, 4), (std::vector<u32> { 1, 2, 3, 4 }));
    // The run before this one began at 1, not 9, although the figure had just walked up: changing
    // from walk to run restarts the cycle as a new direction does.
    EXPECT_EQ(Walk(GRID_STATUS_RUN, GRID_DIR_UP, 4), (std::vector<u32> { 5, 6, 7, 8 }));
}

TEST_F(PlazaFiguresTest, TheFigureFollowsTheDrawPositionWithTheShadowBehind)
{
    Frame(GRID_STATUS_STAND, GRID_DIR_DOWN, 0, 0);
    EXPECT_EQ(figure->position.x, 32 * FX_ONE);
    EXPECT_EQ(figure->position.y, 0);
    // The object's y becomes the figure's z, 16 units further on: 48 gives 64. The shadow lies at
    // 56, 8 units less, and 2 units up.
    EXPECT_EQ(figure->position.z, (48 + 16) * FX_ONE);
    EXPECT_EQ(figure->shadowPosition.y, 2 * FX_ONE);
    EXPECT_EQ(figure->shadowPosition.z, (48 + 8) * FX_ONE);
}

TEST_F(PlazaFiguresTest, ScriptedMotionsRunInAnimationModeZeroWhileTheObjectMoves)
{
    PlazaFigure_SetAnimMode(figure, 0);
    const FixedVec3 placed { 5 * FX_ONE, 7 * FX_ONE, 9 * FX_ONE };
    PlazaFigure_SetPos(figure, &placed);

    struct Case {
        const char *what;
        PlazaFigureMotion kind;
        u8 step;
        std::vector<u32> anims; // anim * 100 + whole frame
    };
    // With step 1 a spin holds each direction for four frames, so the 17th frame is back at the
    // first; step 2 halves that to two. Walking in place swaps frames 4 and 12 every four updates.
    const Case cases[] = {
        { "spin", PLAZA_MOTION_SPIN, 1,
            { 100, 100, 100, 100, 200, 200, 200, 200, 0, 0, 0, 0, 300, 300, 300, 300, 100 } },
        { "fast spin", PLAZA_MOTION_SPIN, 2, { 100, 100, 200, 200, 0, 0, 300, 300, 100 } },
        { "stride pose", PLAZA_MOTION_STRIDE_POSE, 1, { 304, 304, 304 } },
        { "walk in place", PLAZA_MOTION_WALK_IN_PLACE, 1, { 304, 304, 304, 304, 312, 312, 312, 312, 304 } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The cases share one figure, so each must be put back to the same pose before its motion
        // starts.
        PlazaFigure_ShowDirectionPose(figure, GRID_DIR_RIGHT);
        PlazaFigure_SetMotion(figure, c.kind, 1);
        PlazaFigure_SetMotionStep(figure, c.step);
        std::vector<u32> seen;
        for (size_t i = 0; i < c.anims.size(); i++) {
            object.direction = GRID_DIR_RIGHT;
            // Moves the object one cell per update. In mode 0 the figure must ignore this and stay
            // at `placed`.
            object.x = static_cast<u16>(object.x + 16);
            PlazaPeopleModels_Update(set);
            seen.push_back(figure->anim * 100u + PlazaFigure_GetWholeFrame(figure));
        }
        EXPECT_EQ(seen, c.anims);
        EXPECT_EQ(figure->position.x, placed.x);
        EXPECT_EQ(figure->position.z, placed.z);
    }
    // Switched off, the pose holds.
    PlazaFigure_SetMotion(figure, PLAZA_MOTION_WALK_IN_PLACE, 0);
    const u32 held = figure->anim * 100u + PlazaFigure_GetWholeFrame(figure);
    // Five updates outlast the four for which walking in place holds a pose, so a motion still
    // running would show.
    for (int i = 0; i < 5; i++) {
        PlazaPeopleModels_Update(set);
    }
    EXPECT_EQ(figure->anim * 100u + PlazaFigure_GetWholeFrame(figure), held);
}

TEST_F(PlazaFiguresTest, DisplayModeAndShadowAlphaAreKeptInRange)
{
    EXPECT_EQ(PlazaFigure_GetVisibility(figure), 1u);
    PlazaFigure_SetVisibility(figure, 7);
    EXPECT_EQ(PlazaFigure_GetVisibility(figure), 3u);
    EXPECT_EQ(PlazaFigure_GetAnimMode(figure), 1u);
    EXPECT_EQ(PlazaFigure_GetCullState(figure), 0u);
    // 200 must end at the top value 31; keeping just its low five bits would give 8.
    PlazaPeopleModels_SetShadowAlpha(set, 200);
    EXPECT_EQ(PlazaPeopleModels_GetShadowAlpha(set), 31u);
}

} // namespace
