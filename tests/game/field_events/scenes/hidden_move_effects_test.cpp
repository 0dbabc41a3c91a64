// Hidden-move effects as frame traces on a field of objects with the
// player: the script effects playing once and the watcher's variable, the
// climb's two stages, the trail's spawns and its sixteen instances, and
// archives with members missing.
#include "game/field_events/scenes/hidden_move_effects.h"

#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/map_tasks.h"
#include "game/field_events/tasks/field_task.h"
#include "support/assert_counter.h"
#include "support/hidden_move_effect_archive.h"
#include "support/object_world.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

// Plays the hidden-move effects on a small field: script effects with their watcher, the two-stage
// climb and the trail. Each effect is a map task, and the tests advance it with world_.Frame() and
// read its work struct for stage, position and visibility. Script effects report through a result
// variable that a separate watcher sets to 1 once the effect is done, while the others are removed
// by hand. Sounds are logged at file scope by an observer and serve to count starts and spawns.
// Every test must leave the heap's block count as it found it.
constexpr s32 kTile = 16 * FX_ONE;
constexpr s32 kUp = 0;
constexpr s32 kLeft = 2;

std::vector<u32> sSounds;

// Middle of a tile in fixed point: tile 6 gives 6 * 16 + 8 = 104 units.
s32 Centre(s32 tile)
{
    return tile * kTile + kTile / 2;
}

// The fixture builds the world, its heap, the task table and a player at tile 6, 9 facing up, in
// that order, since each later part uses the earlier ones.
class HiddenMoveEffectsTest : public testing::Test {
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
        // Map tasks run only while a map process is there; nothing here calls it.
        world_.block.mapProcess = reinterpret_cast<Process *>(&fakeProcess_);
        ASSERT_NE(world_.AddPlayer(6, 9, kUp), nullptr);
        // The log is shared by all tests in the file, so counts would include earlier ones without
        // this.
        sSounds.clear();
        FieldSound_SetObserver([](u32 effect) { sSounds.push_back(effect); });
        // Counted once everything of the fixture's own exists, so a higher count in TearDown is
        // memory an effect kept.
        baseBlocks_ = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    }
    void TearDown() override
    {
        FieldSound_SetObserver(nullptr);
        // Has to come before the task table is freed, because the table's blocks are part of the
        // base count.
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), baseBlocks_) << "every effect gave heap 4 back";
        FieldMapTasks_Free(tasks_);
        world_.field.mapContext = nullptr;
        world_.Free();
        Heap_Destroy(HEAP_ID_FIELD_MAP);
    }
    // The cast is unchecked, so the caller must name the work type that belongs to this kind of
    // task.
    template <typename Work>
    Work *WorkOf(FieldMapTask *task)
    {
        return static_cast<Work *>(FieldMapTasks_GetWork(task));
    }
    static FixedVec3 PositionOf(const Model3DObject &object)
    {
        FixedVec3 p;
        Model3D_GetObjectPosition(&object, &p.x, &p.y, &p.z);
        return p;
    }
    u32 Count(u32 sound) const { return static_cast<u32>(std::count(sSounds.begin(), sSounds.end(), sound)); }

    test::TempDir dir_;
    test::ObjectWorld world_;
    FieldMapContext context_ {};
    FieldMapTasks *tasks_ = nullptr;
    u32 baseBlocks_ = 0;
    alignas(16) u8 fakeProcess_[64] {};
};

TEST_F(HiddenMoveEffectsTest, AScriptEffectPlaysOnceAndTheWatcherReportsAfterIt)
{
    // Each pair is a member and its animation length. With 4, 7 and 5 frames, the effect must wait
    // for the longest and not the first to end.
    test::WriteHiddenMoveEffectArchive({ { 0, 4 }, { 1, 7 }, { 2, 5 } });
    // Neither 0 nor 1, so the 0 expected right after the start has to have been written by it.
    u16 result = 0xBEEF;
    ASSERT_TRUE(HiddenMoveEffect_StartScriptEffect(&world_.field, &result, 0, HEAP_ID_FIELD_TASK));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(sSounds, std::vector<u32> { 1611 });
    ASSERT_EQ(HiddenMoveEffect_CountWatchers(), 1u);
    int doneFrame = -1;
    int resultFrame = -1;
    for (int frame = 1; frame <= 20; ++frame) {
        world_.Frame();
        if (result == 1 && resultFrame < 0) {
            resultFrame = frame;
        }
        // The done flag is looked for only until the result turns 1, and only its first frame is
        // kept.
        if (doneFrame < 0 && result == 0) {
            // Read the effect's done flag through the one live map task.
            for (s32 i = 0; i < tasks_->slotCount; ++i) {
                FieldMapTask *task = &tasks_->slots[i];
                // A slot without an update task is free, so it is passed over before its work is
                // read.
                if (task->updateTask != nullptr && HiddenMoveEffect_IsDone(task)) {
                    doneFrame = frame;
                    EXPECT_FALSE(Model3D_GetObjectVisible(&WorkOf<HiddenMoveScriptWork>(task)->effect.object))
                        << "hidden once played";
                    const FixedVec3 p = PositionOf(WorkOf<HiddenMoveScriptWork>(task)->effect.object);
                    EXPECT_EQ(p.x, Centre(6));
                    EXPECT_EQ(p.z, Centre(8)) << "the tile in front of the player, who faces up";
                }
            }
        }
    }
    EXPECT_EQ(doneFrame, 7) << "the longest animation, 7 frames";
    // The watcher runs before the map tasks: it sees the flag a frame later and reports in the next.
    EXPECT_EQ(resultFrame, 9);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(HiddenMoveEffect_CountWatchers(), 0u);
}

TEST_F(HiddenMoveEffectsTest, KindTwoGoesInFrontOfObjectZeroOrElseThePlayer)
{
    test::WriteHiddenMoveEffectArchive();
    test::ObjectPlacement person;
    person.localId = 0;
    person.x = 12;
    person.z = 4;
    // Facing left from tile 12, 4, the tile in front is 11, 4.
    person.direction = kLeft;
    MapObject *object = world_.Add(person);
    ASSERT_NE(object, nullptr);
    FieldMapTask *task = HiddenMoveEffect_AddKind2(&world_.field);
    ASSERT_NE(task, nullptr);
    FixedVec3 p = PositionOf(WorkOf<HiddenMoveScriptWork>(task)->effect.object);
    EXPECT_EQ(p.x, Centre(11));
    EXPECT_EQ(p.z, Centre(4));
    EXPECT_EQ(sSounds, std::vector<u32> { 1610 });
    // Started directly and not by a script, so no watcher removes this effect; the test has to.
    HiddenMoveEffect_Remove(task);

    // With object 0 gone the effect falls back to the player at 6, 9, who faces up, so it lands on
    // tile 6, 8.
    MapObject_Delete(object);
    task = HiddenMoveEffect_AddKind2(&world_.field);
    ASSERT_NE(task, nullptr);
    p = PositionOf(WorkOf<HiddenMoveScriptWork>(task)->effect.object);
    EXPECT_EQ(p.x, Centre(6));
    EXPECT_EQ(p.z, Centre(8)) << "without object 0, in front of the player";
    HiddenMoveEffect_Remove(task);
}

TEST_F(HiddenMoveEffectsTest, KindAboveTwoOrNoMapStartsNothingAndNeverHangsTheScript)
{
    test::WriteHiddenMoveEffectArchive();
    test::AssertCounter asserts;
    u16 result = 0xBEEF;
    // Kind 3 is the first one out of range: it is reported, leaves the result at 0 and starts no
    // watcher.
    EXPECT_FALSE(HiddenMoveEffect_StartScriptEffect(&world_.field, &result, 3, HEAP_ID_FIELD_TASK));
    EXPECT_EQ(result, 0);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(HiddenMoveEffect_CountWatchers(), 0u);

    // Without a map context nothing can play, so the result becomes 1 at once and a script waiting
    // for it goes on.
    world_.field.mapContext = nullptr;
    EXPECT_FALSE(HiddenMoveEffect_StartScriptEffect(&world_.field, &result, 1, HEAP_ID_FIELD_TASK));
    EXPECT_EQ(result, 1) << "a poll for the end ends";
    world_.field.mapContext = &context_;
    EXPECT_TRUE(sSounds.empty());
}

TEST_F(HiddenMoveEffectsTest, AMapClosingUnderTheWatcherEndsItsWait)
{
    test::WriteHiddenMoveEffectArchive();
    u16 result = 0xBEEF;
    ASSERT_TRUE(HiddenMoveEffect_StartScriptEffect(&world_.field, &result, 1, HEAP_ID_FIELD_TASK));
    // Brings the effect into mid-play, so the table is freed while the watcher still waits for it.
    world_.Frames(2);
    FieldMapTasks_Free(tasks_);
    // A new table of the same size takes the old one's place. The watcher must not wait for a task
    // that went with the old table, and TearDown needs the block count back at its base.
    tasks_ = FieldMapTasks_New(&world_.field, HEAP_ID_FIELD_MAP, 8);
    ASSERT_NE(tasks_, nullptr);
    context_.mapTasks = tasks_;
    world_.Frames(2);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(HiddenMoveEffect_CountWatchers(), 0u);
}

TEST_F(HiddenMoveEffectsTest, MissingMembersEndAtOnceAndDrawNothing)
{
    // The archive itself opens, so each effect is created and only its model and animations are
    // lacking.
    test::WriteGameArchive(141, std::vector<test::Bytes>(15)); // every member empty
    u16 result = 0;
    ASSERT_TRUE(HiddenMoveEffect_StartScriptEffect(&world_.field, &result, 1, HEAP_ID_FIELD_TASK));
    // Three frames are enough: the effect is done in the first, the watcher sees the flag in the
    // second and reports in the third.
    world_.Frames(3);
    EXPECT_EQ(result, 1);
    FieldMapTask *climb = ClimbEffect_Add(&world_.field);
    FieldMapTask *trail = TrailEffect_Add(&world_.field);
    ASSERT_NE(climb, nullptr);
    ASSERT_NE(trail, nullptr);
    world_.Frames(12);
    FieldMapTasks_RunDraw(tasks_);
    // The climb's first stage has no animation to wait for, and must still hand over to the loop.
    EXPECT_EQ(WorkOf<ClimbEffectWork>(climb)->stage, CLIMB_LOOP);
    ClimbEffect_Remove(climb);
    TrailEffect_Remove(trail);
}

// A damaged trail animation and climb model are each named on one line;
// the trail still spawns and the climb still runs its stages.
TEST_F(HiddenMoveEffectsTest, DamagedMembersAreNamedAndTheEffectsPlayWithoutThem)
{
    std::vector<test::Bytes> members(15);
    // Members 3, 8, 11 and 14 hold models and the other eleven hold 3-frame animations, so apart
    // from the two damaged below the archive is complete.
    for (u32 member : { 3u, 8u, 11u, 14u }) {
        members[member] = test::HiddenMoveEffectModel();
    }
    for (u32 member : { 0u, 1u, 2u, 4u, 5u, 6u, 7u, 9u, 10u, 12u, 13u }) {
        members[member] = test::HiddenMoveEffectAnim(3);
    }
    test::WriteU32(members[5], 16, 0x7FFFFF); // their blocks past the member
    test::WriteU32(members[11], 16, 0x7FFFFF);
    test::WriteGameArchive(141, members);
    // Capture starts before the effects are added, because a member may be refused as soon as it
    // is read.
    testing::internal::CaptureStdout();
    FieldMapTask *trail = TrailEffect_Add(&world_.field);
    FieldMapTask *climb = ClimbEffect_Add(&world_.field);
    std::vector<u32> stages;
    // The null checks sit in the loop condition and the assertions come later, so the captured
    // output is always collected before the test can return early.
    for (int frame = 0; frame < 12 && trail != nullptr && climb != nullptr; ++frame) {
        world_.Frame();
        FieldMapTasks_RunDraw(tasks_);
        stages.push_back(WorkOf<ClimbEffectWork>(climb)->stage);
    }
    const std::string said = testing::internal::GetCapturedStdout();
    ASSERT_NE(trail, nullptr);
    ASSERT_NE(climb, nullptr);
    // The climb reads its second stage's model when that stage begins.
    EXPECT_EQ(said,
        test::RefusedMemberLine(141, 5, "the trail plays without it")
            + test::RefusedMemberLine(141, 11, "the scene draws without it"));
    EXPECT_EQ(Count(TRAIL_EFFECT_SOUND), 3u) << "spawns at frames 1, 6 and 11";
    EXPECT_EQ(stages.back(), CLIMB_LOOP);
    ClimbEffect_Remove(climb);
    TrailEffect_Remove(trail);
}

TEST_F(HiddenMoveEffectsTest, TheClimbFollowsThePlayerAndItsSecondStageLoops)
{
    // Members 12 and 13 belong to the first stage, with 3 and 6 frames, and 9 and 10 to the
    // second, with 4 each.
    test::WriteHiddenMoveEffectArchive({ { 12, 3 }, { 13, 6 }, { 9, 4 }, { 10, 4 } });
    FieldMapTask *task = ClimbEffect_Add(&world_.field);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(FieldActionEffects_CountLive(), 1u);
    EXPECT_EQ(sSounds, std::vector<u32> { CLIMB_EFFECT_SOUND });
    ClimbEffectWork *work = WorkOf<ClimbEffectWork>(task);
    MapObject *player = world_.PlayerObject();
    std::vector<u32> stages;
    for (int frame = 0; frame < 40; ++frame) {
        // The player moves before every frame, so an effect placed once or updated a frame late
        // would fail the position checks.
        player->position.z -= FX_ONE;
        player->position.y += FX_ONE / 2;
        world_.Frame();
        stages.push_back(work->stage);
        // Each stage has its own model, and only the one now playing is expected to be visible and
        // at the player's position.
        const HiddenMoveEffect &shown = work->stage == CLIMB_LOOP ? work->second : work->first;
        EXPECT_TRUE(Model3D_GetObjectVisible(&shown.object));
        const FixedVec3 p = PositionOf(shown.object);
        EXPECT_EQ(p.z, player->position.z) << frame;
        EXPECT_EQ(p.y, player->position.y) << frame;
    }
    EXPECT_EQ(stages[4], CLIMB_FIRST);
    // Index 5 is the sixth frame, as the list starts at 0.
    EXPECT_EQ(stages[5], CLIMB_LOOP) << "the first stage's longer animation ends on the 6th update";
    EXPECT_FALSE(Model3D_GetObjectVisible(&work->first.object));
    // The second stage has run for 40 - 6 = 34 updates, and 34 mod 4 leaves it on frame 2.
    EXPECT_EQ(Model3D_GetAnimFrame(&work->second.anims[0]), ((40 - 6) % 4) * FX_ONE) << "looping";
    ClimbEffect_Remove(task);
    EXPECT_EQ(FieldActionEffects_CountLive(), 0u);
}

TEST_F(HiddenMoveEffectsTest, TheTrailSpawnsEveryFifthFrameAndSkipsWhileAllSixteenAreBusy)
{
    // 100 frames: more than 16 spawns (80 frames) keep every instance busy.
    test::WriteHiddenMoveEffectArchive({ { 4, 100 }, { 5, 30 }, { 6, 30 }, { 7, 30 } });
    FieldMapTask *task = TrailEffect_Add(&world_.field);
    ASSERT_NE(task, nullptr);
    TrailEffectWork *work = WorkOf<TrailEffectWork>(task);
    // Counted after the trail exists, so its instances are included and a spawn has to reuse them
    // without allocating.
    const u32 blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
    test::AssertCounter asserts;
    std::vector<int> spawnFrames;
    for (int frame = 1; frame <= 90; ++frame) {
        const u32 before = Count(TRAIL_EFFECT_SOUND);
        world_.Frame();
        // A spawn that finds no free instance plays no sound, so the sound count marks only the
        // successful ones.
        if (Count(TRAIL_EFFECT_SOUND) != before) {
            spawnFrames.push_back(frame);
        }
        EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks) << "no allocation at frame " << frame;
    }
    ASSERT_EQ(spawnFrames.size(), 16u);
    for (size_t i = 0; i < spawnFrames.size(); ++i) {
        // The sixteen spawns fall on frames 1, 6, 11 and so on up to 76, which uses every
        // instance.
        EXPECT_EQ(spawnFrames[i], 1 + 5 * static_cast<int>(i));
    }
    EXPECT_EQ(asserts.count(), 2) << "the spawns at frames 81 and 86 found no free instance";
    // The first instance ends after 100 updates (frame 100); the try at frame 101 uses it again.
    world_.Frames(11);
    EXPECT_EQ(Count(TRAIL_EFFECT_SOUND), 17u);
    EXPECT_EQ(asserts.count(), 4) << "frames 91 and 96 still found none";
    (void)work;
    TrailEffect_Remove(task);
}

TEST_F(HiddenMoveEffectsTest, TheTrailOffsetFollowsTheSlopeDirection)
{
    // Animations of 3 frames are over before the next spawn five frames later, so the first
    // instance is free each time.
    test::WriteHiddenMoveEffectArchive({ { 4, 3 }, { 5, 3 }, { 6, 3 }, { 7, 3 } });
    MapObject *player = world_.PlayerObject();
    FieldMapTask *task = TrailEffect_Add(&world_.field);
    ASSERT_NE(task, nullptr);
    TrailEffectWork *work = WorkOf<TrailEffectWork>(task);
    world_.Frame(); // standing still: up and on
    FixedVec3 p = PositionOf(work->instances[0].object);
    // With no movement the offset is 32 units up and 16 units on in z.
    EXPECT_EQ(p.y, player->position.y + 2 * kTile);
    EXPECT_EQ(p.z, player->position.z + kTile);
    // Down by 8 units and on by 8 in z, which the trail must read as a slope going down towards
    // +z.
    player->position.y -= 8 * FX_ONE;
    player->position.z += 8 * FX_ONE;
    // Five more frames reach frame 6, where the second spawn is due. The player does not move
    // during them, so the slope must come from the step made beforehand.
    world_.Frames(5); // downhill towards +z: two tiles on, same height
    p = PositionOf(work->instances[0].object);
    EXPECT_TRUE(Model3D_GetObjectVisible(&work->instances[0].object));
    EXPECT_EQ(p.y, player->position.y);
    EXPECT_EQ(p.z, player->position.z + 2 * kTile);
    // The second spawn went into instance 0 again, so instance 1 was not needed.
    EXPECT_FALSE(work->instances[1].active != 0) << "the 3-frame instance was free again";
    TrailEffect_Remove(task);
}

} // namespace
