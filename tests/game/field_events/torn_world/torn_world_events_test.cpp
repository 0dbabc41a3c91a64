// The alternate world's command lists on a running walk field with kind 9
// set up, frame by frame: which trigger row of a tile starts, how long a
// script of the map's own file holds its list, the simple commands that
// follow it in the same frame, a step that moves on at once, and what the
// runner refuses or cuts short.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_event_tables.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"
#include "support/assert_counter.h"
#include "support/gimmick_field.h"
#include "support/map_data_builder.h"
#include "support/script_builder.h"
#include "support/temp_dir.h"
#include "support/torn_home.h"
#include "support/torn_world_builder.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr u32 kHome = 415;
constexpr u16 kStoryVar = 0x4055;
constexpr u16 kScriptFrames = 6;

using test::ScriptOp;
using Value = TornWorldEventValueArgs;

// Home's script file, which every map without a file of its own shares:
// scripts 4 and 7 wait their frames, the others end at once.
std::vector<u8> MapScripts()
{
    test::ScriptBuilder b;
    for (int id = 1; id <= 8; ++id) {
        b.Script();
        if (id == 4 || id == 7) {
            b.Op(ScriptOp::WaitFrames).U16(kScriptFrames).Var(0x8000);
        }
        b.Op(ScriptOp::End);
    }
    return b.Build();
}

class TornWorldEventsTest : public testing::Test {
protected:
    test::TempDir dir;
    test::GimmickField walk;
    TornWorldSystem *system = nullptr;
    u32 map = kHome;

    void SetUp() override
    {
        test::FieldDataTree tree = test::WalkFieldDataTree();
        tree.scripts[0] = MapScripts();
        ASSERT_TRUE(walk.Start(tree));
        walk.RunUntilOpen(60);
        system = test::ReopenHomeAsTornWorld(walk);
        ASSERT_NE(system, nullptr);
    }
    void TearDown() override
    {
        walk.field->location->mapId = static_cast<s32>(kHome);
        walk.Close();
    }

    // The field names the map by the player's cell after each step: a map
    // given here is put back before every frame.
    void SetMap(u32 mapId)
    {
        map = mapId;
        walk.field->location->mapId = static_cast<s32>(mapId);
    }
    void Frame()
    {
        walk.field->location->mapId = static_cast<s32>(map);
        walk.Frame();
    }
    u16 &Var(u16 id) { return *VarsFlags_GetVarAddress(SaveData_GetVarsFlags(walk.save), id); }
    VarsFlags *Flags() { return SaveData_GetVarsFlags(walk.save); }
    bool ScriptRuns() { return ScriptManager_GetCurrent(walk.field) != nullptr; }
    bool ListRuns() { return FieldSystem_HasTask(walk.field); }

    // Frames until the list's task has ended (at most limit).
    int RunList(int limit = 400)
    {
        int frames = 0;
        while (ListRuns() && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
};

// A row whose condition fails does not stop the walk: the next row of the
// same tile may start. Each case names the first command of the list that
// started, or none.
TEST_F(TornWorldEventsTest, TheFirstRowOfTheTileWhoseConditionHoldsStarts)
{
    struct Case {
        u32 map;
        s32 x, y, z;
        u16 story;
        bool progress16;
        bool eventFlag1; // 2479
        u32 kind;        // TORN_WORLD_CMD_END: nothing starts
        s32 value;       // the first command's script id or story value, when it has one
    };
    const Case cases[] = {
        { 582, 15, 1, 24, 10, false, false, TORN_WORLD_CMD_RUN_SCRIPT, 7 },
        { 582, 15, 1, 24, 10, true, false, TORN_WORLD_CMD_HIDE_LAYER_OBJECTS, 0 },
        { 582, 15, 1, 24, 9, false, false, TORN_WORLD_CMD_END, 0 },
        { 582, 15, 1, 23, 0, false, false, TORN_WORLD_CMD_SHOW_LAYER_OBJECTS, 0 },
        { 582, 15, 1, 23, 0, true, false, TORN_WORLD_CMD_END, 0 },
        { 582, 15, 1, 14, 12, false, false, TORN_WORLD_CMD_SET_STORY_VAR, 13 },
        { 576, 65, 193, 41, 5, false, false, TORN_WORLD_CMD_RUN_SCRIPT, 2 },
        { 576, 65, 193, 41, 6, false, false, TORN_WORLD_CMD_END, 0 },
        { 577, 98, 161, 57, 0, false, false, TORN_WORLD_CMD_SHOW_FLYBY, 0 },
        { 577, 98, 161, 57, 0, false, true, TORN_WORLD_CMD_END, 0 },
        { 573, 40, 289, 52, 1, false, false, TORN_WORLD_CMD_RUN_SCRIPT, 4 },
        { 573, 40, 288, 52, 1, false, false, TORN_WORLD_CMD_END, 0 },
        { 581, 86, 65, 76, 8, false, false, TORN_WORLD_CMD_RUN_SCRIPT, 4 },
        { 578, 40, 289, 52, 1, false, false, TORN_WORLD_CMD_END, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << c.map << " (" << c.x << ", " << c.y << ", " << c.z << ")");
        SetMap(c.map);
        Var(kStoryVar) = c.story;
        c.progress16 ? TornWorld_SetProgressFlag(system, 16) : TornWorld_ClearProgressFlag(system, 16);
        c.eventFlag1 ? VarsFlags_SetFlag(Flags(), 2479) : VarsFlags_ClearFlag(Flags(), 2479);
        const u32 started = TornWorld_CheckEventTriggers(system, c.x, c.y, c.z);
        ASSERT_EQ(started, c.kind != TORN_WORLD_CMD_END ? 1u : 0u);
        EXPECT_EQ(ListRuns(), started == 1);
        if (started == 0) {
            EXPECT_EQ(system->eventRunner.active, 0u);
            continue;
        }
        const TornWorldEventCommand &first = system->eventRunner.list[0];
        EXPECT_EQ(first.kind, c.kind);
        if (c.kind == TORN_WORLD_CMD_RUN_SCRIPT || c.kind == TORN_WORLD_CMD_SET_STORY_VAR) {
            EXPECT_EQ(static_cast<const Value *>(first.args)->value, c.value);
        }
        RunList();
        EXPECT_FALSE(ListRuns());
        EXPECT_EQ(system->eventRunner.active, 0u);
    }
}

// Map 582's third row at (15, 1, 24): script 7, then flyby C for its 48
// frames, then the story value 11 in the frame the flyby is done.
TEST_F(TornWorldEventsTest, TheThirdRowRunsItsScriptThenTheFlybyThenSetsTheStory)
{
    SetMap(582);
    Var(kStoryVar) = 10;
    ASSERT_EQ(TornWorld_CheckEventTriggers(system, 15, 1, 24), 1u);
    int frames = 0;
    while ((ScriptRuns() || frames == 0) && frames < 100) {
        Frame();
        ++frames;
    }
    ASSERT_FALSE(ScriptRuns());
    ASSERT_NE(system->flyby.model, nullptr) << "started in the frame the script ended";
    int flybyFrames = 0;
    while (Var(kStoryVar) == 10 && flybyFrames < 100) {
        EXPECT_NE(system->flyby.model, nullptr);
        Frame();
        ++flybyFrames;
    }
    // It makes its first move in the frame it starts and is done after its
    // 48th; the list sees that in the next frame.
    EXPECT_EQ(flybyFrames, 48);
    EXPECT_EQ(Var(kStoryVar), 11);
    EXPECT_EQ(system->flyby.model, nullptr);
    EXPECT_EQ(system->flyby.active, 0u);
    EXPECT_FALSE(ListRuns());
}

// The list waits for exactly as long as the script's task runs: in every
// frame but the last the script runs and nothing after it has happened; in
// the frame it ends every simple command after it runs and the list ends.
TEST_F(TornWorldEventsTest, SimpleCommandsAfterAScriptRunToTheEndInTheFrameTheScriptEnds)
{
    static constexpr Value kScript { 4 }, kStory { 21 }, kFlag { 3 }, kSet { 15 }, kClear { 2 };
    static constexpr TornWorldEventCommand kList[] = {
        { TORN_WORLD_CMD_RUN_SCRIPT, &kScript },
        { TORN_WORLD_CMD_SET_STORY_VAR, &kStory },
        { TORN_WORLD_CMD_SET_EVENT_FLAG, &kFlag },
        { TORN_WORLD_CMD_SET_PROGRESS_FLAG, &kSet },
        { TORN_WORLD_CMD_CLEAR_PROGRESS_FLAG, &kClear },
        { TORN_WORLD_CMD_END, nullptr },
    };
    TornWorld_SetProgressFlag(system, 2);
    TornWorld_ClearProgressFlag(system, 15);
    Var(kStoryVar) = 0;
    TornWorld_StartEventCommands(system, kList);
    ASSERT_TRUE(ListRuns());
    Frame();
    ASSERT_TRUE(ScriptRuns()) << "the script is the event task's child from the first frame";
    int frames = 1;
    while (ScriptRuns() && frames < 100) {
        EXPECT_EQ(Var(kStoryVar), 0) << frames;
        EXPECT_EQ(system->eventRunner.commandIndex, 0u) << frames;
        Frame();
        ++frames;
    }
    EXPECT_GT(frames, static_cast<int>(kScriptFrames));
    EXPECT_EQ(Var(kStoryVar), 21);
    EXPECT_TRUE(VarsFlags_CheckFlag(Flags(), 2478 + 3));
    EXPECT_TRUE(TornWorld_CheckProgressFlag(system, 15));
    EXPECT_FALSE(TornWorld_CheckProgressFlag(system, 2));
    EXPECT_EQ(system->eventRunner.active, 0u);
    EXPECT_FALSE(ListRuns()) << "the list ended in the same frame";
}

TEST_F(TornWorldEventsTest, StoryConditionsCompareAsUnsignedValues)
{
    struct Case {
        u16 value;
        u32 atMost9, atLeast14;
    };
    const Case cases[] = { { 0, 1, 0 }, { 9, 1, 0 }, { 10, 0, 0 }, { 13, 0, 0 }, { 14, 0, 1 }, { 0xFFFF, 0, 1 } };
    const TornWorldCondition atMost9 { 4, 9 }, atLeast14 { 5, 14 };
    for (const Case &c : cases) {
        Var(kStoryVar) = c.value;
        EXPECT_EQ(TornWorld_CheckCondition(system, &atMost9, 0), c.atMost9) << c.value;
        EXPECT_EQ(TornWorld_CheckCondition(system, &atLeast14, 0), c.atLeast14) << c.value;
    }
}

// MoveAction's first step clears its work and moves on at once, so the
// player's action starts in the list's first frame; the list ends in the
// frame the action is over.
TEST_F(TornWorldEventsTest, AStepThatMovesOnAtOnceRunsTheNextStepInTheSameFrame)
{
    static constexpr TornWorldMoveActionArgs kMove { MAP_OBJECT_LOCAL_ID_PLAYER, MOVEMENT_ACTION_FACE_UP };
    static constexpr Value kStory { 5 };
    static constexpr TornWorldEventCommand kList[] = {
        { TORN_WORLD_CMD_MOVE_ACTION, &kMove },
        { TORN_WORLD_CMD_SET_STORY_VAR, &kStory },
        { TORN_WORLD_CMD_END, nullptr },
    };
    walk.PutPlayer(4, 4, 1);
    std::memset(system->eventRunner.work, 0xAB, sizeof system->eventRunner.work);
    TornWorld_StartEventCommands(system, kList);
    Frame();
    EXPECT_EQ(system->eventRunner.stepIndex, 2u) << "step 0 and step 1 in one frame";
    EXPECT_EQ(walk.Player()->movementAction, MOVEMENT_ACTION_FACE_UP);
    const u8 *work = system->eventRunner.work;
    EXPECT_EQ(work[0] | work[1] | work[2] | work[3], 0);
    EXPECT_EQ(work[4], 0xAB) << "only its 4 bytes";
    const int frames = RunList(60);
    EXPECT_LT(frames, 20);
    EXPECT_EQ(walk.Player()->facingDirection, 0);
    EXPECT_EQ(Var(kStoryVar), 5);
}

// Mends. A second list never replaces the running one, and a null list
// starts nothing.
TEST_F(TornWorldEventsTest, ArmingARunningRunnerOrANullListIsRefused)
{
    static constexpr Value kScript { 4 }, kFirst { 31 }, kSecond { 32 };
    static constexpr TornWorldEventCommand kRunning[] = {
        { TORN_WORLD_CMD_RUN_SCRIPT, &kScript },
        { TORN_WORLD_CMD_SET_STORY_VAR, &kFirst },
        { TORN_WORLD_CMD_END, nullptr },
    };
    static constexpr TornWorldEventCommand kOther[] = {
        { TORN_WORLD_CMD_SET_STORY_VAR, &kSecond },
        { TORN_WORLD_CMD_END, nullptr },
    };
    test::AssertCounter asserts;
    TornWorld_StartEventCommands(system, nullptr);
    TornWorld_SetEventCommands(system, nullptr);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(system->eventRunner.active, 0u);
    EXPECT_FALSE(ListRuns());

    TornWorld_StartEventCommands(system, kRunning);
    Frame();
    Frame();
    ASSERT_TRUE(ScriptRuns());
    TornWorld_StartEventCommands(system, kOther);
    TornWorld_SetEventCommands(system, kOther);
    EXPECT_EQ(asserts.count(), 4);
    EXPECT_EQ(system->eventRunner.list, kRunning);
    EXPECT_TRUE(ScriptRuns()) << "the running chain is not replaced";
    RunList();
    EXPECT_EQ(Var(kStoryVar), 31);
    EXPECT_EQ(asserts.count(), 4);

    // A trigger on a tile while a list runs starts nothing either.
    SetMap(582);
    Var(kStoryVar) = 10;
    TornWorld_StartEventCommands(system, kRunning);
    EXPECT_EQ(TornWorld_CheckEventTriggers(system, 15, 1, 24), 0u);
    EXPECT_EQ(system->eventRunner.list, kRunning);
    RunList();
}

// A request above the 160 bytes clears the whole work and nothing after it.
TEST_F(TornWorldEventsTest, ClearingMoreWorkThanThereIsClearsTheWorkOnly)
{
    test::AssertCounter asserts;
    TornWorldEventRunner &runner = system->eventRunner;
    const u32 after = system->scratchWord;
    for (u32 n : { 4u, 160u, 161u, 0xFFFFFFFFu }) {
        std::memset(runner.work, 0xCD, sizeof runner.work);
        system->scratchWord = 0x5A5A5A5A;
        u8 *work = static_cast<u8 *>(TornWorld_ClearEventWork(system, n));
        ASSERT_EQ(work, runner.work) << n;
        const u32 cleared = n < TORN_WORLD_EVENT_WORK_SIZE ? n : TORN_WORLD_EVENT_WORK_SIZE;
        for (u32 i = 0; i < TORN_WORLD_EVENT_WORK_SIZE; ++i) {
            ASSERT_EQ(work[i], i < cleared ? 0 : 0xCD) << n << " byte " << i;
        }
        EXPECT_EQ(system->scratchWord, 0x5A5A5A5Au) << n;
    }
    EXPECT_EQ(asserts.count(), 2);
    system->scratchWord = after;
}

// A kind past the table ends its list there, in the frame it is reached.
TEST_F(TornWorldEventsTest, AnUnknownKindEndsTheList)
{
    static constexpr Value kBefore { 41 }, kAfter { 42 };
    for (u32 kind : { 19u, 0xFFFFFFFFu }) {
        const TornWorldEventCommand list[] = {
            { TORN_WORLD_CMD_SET_STORY_VAR, &kBefore },
            { kind, nullptr },
            { TORN_WORLD_CMD_SET_STORY_VAR, &kAfter },
            { TORN_WORLD_CMD_END, nullptr },
        };
        test::AssertCounter asserts;
        Var(kStoryVar) = 0;
        TornWorld_StartEventCommands(system, list);
        Frame();
        EXPECT_EQ(asserts.count(), 1) << kind;
        EXPECT_EQ(Var(kStoryVar), 41) << kind;
        EXPECT_EQ(system->eventRunner.active, 0u) << kind;
        EXPECT_EQ(system->eventRunner.commandIndex, 0u) << kind;
        EXPECT_FALSE(ListRuns()) << kind;
    }
}

// A MoveAction whose object is missing waits for it (reported once), but
// not for ever: after 60 frames the list goes on and the field is free.
TEST_F(TornWorldEventsTest, AMoveActionWithoutItsObjectWaitsSixtyFramesThenTheListGoesOn)
{
    static constexpr TornWorldMoveActionArgs kMove { 77, MOVEMENT_ACTION_FACE_UP };
    static constexpr Value kStory { 51 };
    static constexpr TornWorldEventCommand kList[] = {
        { TORN_WORLD_CMD_MOVE_ACTION, &kMove },
        { TORN_WORLD_CMD_SET_STORY_VAR, &kStory },
        { TORN_WORLD_CMD_END, nullptr },
    };
    test::AssertCounter asserts;
    Var(kStoryVar) = 0;
    TornWorld_StartEventCommands(system, kList);
    for (int frame = 1; frame < 60; ++frame) {
        Frame();
        ASSERT_TRUE(ListRuns()) << frame;
    }
    EXPECT_EQ(Var(kStoryVar), 0);
    Frame();
    EXPECT_FALSE(ListRuns());
    EXPECT_EQ(Var(kStoryVar), 51);
    EXPECT_EQ(asserts.count(), 1);
}

// A runner without a list ends at once; an event task whose record is gone
// or idle ends without stepping.
TEST_F(TornWorldEventsTest, ARunnerWithoutAListOrATaskWithoutItsRecordEnds)
{
    test::AssertCounter asserts;
    TornWorldEventRunner &runner = system->eventRunner;
    runner.active = 1;
    runner.list = nullptr;
    EXPECT_EQ(TornWorld_StepEventRunner(system, nullptr), 1u);
    EXPECT_EQ(runner.active, 0u);

    FieldTask task {};
    task.fieldSystem = walk.field;
    task.env = system;
    EXPECT_EQ(TornWorld_RunEventTask(&task), 1) << "idle";
    TornWorldSystem stale {};
    stale.eventRunner.active = 1;
    task.env = &stale;
    EXPECT_EQ(TornWorld_RunEventTask(&task), 1) << "not the field's record";
    EXPECT_EQ(asserts.count(), 3);
}

// Map 575's rows slide a platform, let the player act, and slide it back
// the opposite way; one of the two slides carries the player.
TEST_F(TornWorldEventsTest, MapFiveSevenFiveSlidesBackTheOppositeWay)
{
    const TornWorldEventTrigger *rows = TornWorld_GetEventTriggers(575);
    ASSERT_NE(rows, nullptr);
    int count = 0;
    for (const TornWorldEventTrigger *row = rows; row->list != nullptr; ++row) {
        ++count;
        const TornWorldEventCommand *list = row->list;
        ASSERT_EQ(list[0].kind, TORN_WORLD_CMD_SLIDE_PLATFORM);
        ASSERT_EQ(list[1].kind, TORN_WORLD_CMD_MOVE_ACTION);
        ASSERT_EQ(list[2].kind, TORN_WORLD_CMD_SLIDE_PLATFORM);
        ASSERT_EQ(list[3].kind, TORN_WORLD_CMD_END);
        const auto *first = static_cast<const TornWorldSlideArgs *>(list[0].args);
        const auto *back = static_cast<const TornWorldSlideArgs *>(list[2].args);
        EXPECT_EQ(first->platformId, back->platformId);
        EXPECT_EQ(first->carry + back->carry, 1);
        for (int axis = 0; axis < 3; ++axis) {
            EXPECT_EQ(first->distance[axis], -back->distance[axis]);
            EXPECT_EQ(first->speed[axis], -back->speed[axis]);
        }
        EXPECT_EQ(static_cast<const TornWorldMoveActionArgs *>(list[1].args)->localId, 255);
    }
    EXPECT_EQ(count, 24);
    const TornWorldEventTrigger &last = rows[23];
    EXPECT_EQ(last.x, 31);
    EXPECT_EQ(last.y, 225);
    EXPECT_EQ(last.z, 38);
    const auto *carried = static_cast<const TornWorldSlideArgs *>(last.list[2].args);
    EXPECT_EQ(carried->platformId, 16);
    EXPECT_EQ(carried->carry, 1);
    EXPECT_EQ(carried->distance[1], 8);
    EXPECT_EQ(carried->speed[1], -2 * 4096);
    EXPECT_EQ(static_cast<const TornWorldMoveActionArgs *>(last.list[1].args)->action, 119);
    for (u32 map : { 578u, 580u, 583u, 593u }) {
        EXPECT_EQ(TornWorld_GetEventTriggers(map), nullptr) << map;
    }
}

} // namespace

namespace {

// A row of map 575 end to end: the first slide takes platform 1 away alone,
// the player takes the row's action, the return slide brings the platform
// and the player back by the opposite distance.
TEST_F(TornWorldEventsTest, ASlideRowMovesThePlatformAwayAndCarriesThePlayerBack)
{
    SetMap(575);
    TornWorld_CreatePlatform(system, 575, 1);
    TornWorldPlatform *platform = TornWorld_FindPlatform(system, 1, 575);
    ASSERT_NE(platform, nullptr);
    const FixedVec3 start = *TornWorld_GetPlatformModelPosition(platform->model);
    const s32 playerZ = walk.Player()->z;
    test::AssertCounter asserts;
    ASSERT_EQ(TornWorld_CheckEventTriggers(system, 33, 225, 25), 1u);
    int frames = 0;
    while (system->eventRunner.commandIndex == 0 && frames < 200) {
        EXPECT_EQ(walk.Player()->z, playerZ) << "the first slide does not carry";
        Frame();
        ++frames;
    }
    // One start frame, 12 shaking, 32 moving 4 units a frame, the landing.
    EXPECT_EQ(frames, 1 + 12 + 32 + 1);
    EXPECT_EQ(TornWorld_GetPlatformModelPosition(platform->model)->z - start.z, -8 * 16 * 4096);
    EXPECT_EQ(walk.Player()->movementAction, 118u) << "the action starts in the frame the slide lands";
    EXPECT_EQ(asserts.count(), 0);
    while (system->eventRunner.commandIndex == 1 && frames < 300) {
        Frame();
        ++frames;
    }
    const s32 actedZ = walk.Player()->z;
    // The walk itself crosses tiles of a map whose layer this field lacks.
    asserts.reset();
    RunList(300);
    EXPECT_FALSE(ListRuns());
    const FixedVec3 end = *TornWorld_GetPlatformModelPosition(platform->model);
    EXPECT_EQ(end.x, start.x);
    EXPECT_EQ(end.y, start.y);
    EXPECT_EQ(end.z, start.z);
    EXPECT_EQ(walk.Player()->z - actedZ, 8);
    EXPECT_EQ(asserts.count(), 0);
}

} // namespace
