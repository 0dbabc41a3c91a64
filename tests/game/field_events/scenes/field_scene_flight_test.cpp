// The creature flight of scene actions 4-6 as a frame trace: three flights,
// each ending in white and back, the third turning the people and showing
// object 1 while white, the early end, and the model freed with the scene.
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/scenes/field_scenes.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"
#include "support/object_world.h"
#include "support/scene_graphics_archive.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Drives the flight through FieldScene_Control on a small field with a player and two persons, one
// frame at a time. It judges the flight from outside, by the master brightness register, the
// sounds played, person 0's facing and person 1's hidden status. The start action makes the
// current scene, Frame() carries it through its phases, and the end poll returns 0 until the done
// phase, then 1 as it removes the scene. The sound observer is a lambda without captures, so its
// log has to live at file scope.
std::vector<u32> sSounds;

class FieldSceneFlightTest : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(world_.Make());
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x40000), 0);
        tasks_ = FieldMapTasks_New(&world_.field, HEAP_ID_FIELD_MAP, 8);
        ASSERT_NE(tasks_, nullptr);
        context_.mapTasks = tasks_;
        world_.field.mapContext = &context_;
        world_.field.mapActive = 1;
        // Map tasks run only while a map process is set, so zeroed bytes stand in for one.
        world_.block.mapProcess = reinterpret_cast<Process *>(&fakeProcess_);
        ASSERT_NE(world_.AddPlayer(6, 9, 0), nullptr);
        test::ObjectPlacement person;
        person.localId = 0;
        person.x = 8;
        person.z = 8;
        person0_ = world_.Add(person);
        person.localId = 1;
        person.x = 10;
        person1_ = world_.Add(person);
        ASSERT_NE(person0_, nullptr);
        ASSERT_NE(person1_, nullptr);
        // Person 1 starts hidden, so a frame without that status can only come from the scene
        // showing it.
        MapObject_SetHidden(person1_, 1);
        test::WriteSceneGraphicsArchive();
        // The log outlives each test and would otherwise carry sounds over.
        sSounds.clear();
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        // Taken last, so the fixture's own tasks, player and persons are in the count and a
        // surplus belongs to the scene.
        baseBlocks_ = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        // Compared before the task table is freed, because that table is part of baseBlocks_.
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_) << "the scene gave heap 4 back";
        FieldMapTasks_Free(tasks_);
        world_.field.mapContext = nullptr;
        world_.Free();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
    static s32 Brightness() { return GX_DecodeMasterBrightness(&DisplayRegisters.main.master_bright); }
    u16 Control(u32 action) { return FieldScene_Control(&world_.field, action); }

    test::TempDir dir_;
    test::ObjectWorld world_;
    FieldMapContext context_ {};
    FieldMapTasks *tasks_ = nullptr;
    MapObject *person0_ = nullptr;
    MapObject *person1_ = nullptr;
    u32 baseBlocks_ = 0;
    alignas(16) u8 fakeProcess_[64] {};
};

TEST_F(FieldSceneFlightTest, ThreeFlightsEachEndInWhiteAndTheSceneThenEnds)
{
    EXPECT_EQ(Control(FIELD_SCENE_START_FLIGHT), 0);
    ASSERT_NE(FieldScene_GetCurrent(), nullptr);
    int whites = 0;
    bool white = false;
    bool shownWhileWhite = false;
    std::vector<s32> facings;
    int frames = 0;
    // The 6000 only keeps a stuck scene from hanging the test; the assertion after the loop turns
    // reaching it into a failure.
    for (; frames < 6000 && FieldScene_GetPhase(FieldScene_GetCurrent()) != FIELD_SCENE_FLIGHT_DONE; ++frames) {
        EXPECT_EQ(Control(FIELD_SCENE_END_FLIGHT), 0);
        world_.Frame();
        const s32 level = Brightness();
        EXPECT_GE(level, 0);
        EXPECT_LE(level, 16);
        // Counts entries into white, not white frames: levels 15, 16, 16, 15 add one.
        if (level == 16 && !white) {
            whites++;
        }
        white = level == 16;
        if (!MapObject_HasStatus(person1_, MAP_OBJECT_HIDDEN)) {
            shownWhileWhite |= level > 15;
        }
        // Keeps changes only, so facings 1, 1, 2, 2 are stored as 1, 2.
        if (facings.empty() || facings.back() != person0_->facingDirection) {
            facings.push_back(person0_->facingDirection);
        }
    }
    ASSERT_LT(frames, 6000);
    EXPECT_GE(whites, 3) << "white at the end of every flight";
    EXPECT_EQ(std::count(sSounds.begin(), sSounds.end(), 1750u), 3);
    EXPECT_EQ(Brightness(), 0) << "back to normal at the end";
    EXPECT_TRUE(shownWhileWhite);
    EXPECT_TRUE(MapObject_HasStatus(person1_, MAP_OBJECT_HIDDEN)) << "hidden again";
    EXPECT_EQ(facings, (std::vector<s32> { 1, 2, 1, 2, 0 })) << "the person follows the third creature";
    // This poll also removes the scene, which the block count in TearDown depends on.
    EXPECT_EQ(Control(FIELD_SCENE_END_FLIGHT), 1);
    EXPECT_EQ(FieldScene_GetCurrent(), nullptr);
}

TEST_F(FieldSceneFlightTest, AnEarlyEndFadesDownAndTheModelInFlightGoesWithTheScene)
{
    Control(FIELD_SCENE_START_FLIGHT);
    // Into the first flight, just after its flash has begun.
    for (int i = 0; i < 300 && Brightness() < 4; ++i) {
        world_.Frame();
    }
    const s32 from = Brightness();
    // The wait stops at the first level of 4 or more, so exactly 4 also shows that no level was
    // skipped on the way up.
    ASSERT_EQ(from, 4);
    ASSERT_TRUE(sSounds.empty()) << "the first creature has not left";
    Control(FIELD_SCENE_END_FLIGHT_EARLY);
    EXPECT_EQ(FieldScene_GetPhase(FieldScene_GetCurrent()), FIELD_SCENE_FLIGHT_ENDING);
    s32 last = from;
    int frames = 0;
    while (FieldScene_GetPhase(FieldScene_GetCurrent()) != FIELD_SCENE_FLIGHT_DONE && frames < 200) {
        world_.Frame();
        EXPECT_LE(Brightness(), last) << "only falls";
        last = Brightness();
        ++frames;
    }
    EXPECT_EQ(Brightness(), 0);
    EXPECT_GT(frames, 4);
    EXPECT_LE(frames, 30 + 4 + 1) << "what is left of its time, the fall from 4 and the step to the end";
    EXPECT_TRUE(sSounds.empty()) << "the creature never left, nor did the others come";
    // A finished scene keeps its model until the poll below removes it; TearDown then finds the
    // count back at its base.
    EXPECT_GT(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_) << "the creature's model is still there";
    EXPECT_EQ(Control(FIELD_SCENE_END_FLIGHT), 1);
}

} // namespace
