/*
 * Plays lists of movement commands on one map object and checks when each walk starts, when the
 * list is done and what ending it leaves behind. MovementScript_Start takes the list with a
 * pointer past its end and returns a task, the field's frames drive it, MovementScript_IsDone
 * tells when the list is finished, and MovementScript_End removes the task. A normal walk takes 8
 * frames, and one more frame reads the end of the list, which is where the frame counts in the
 * tests come from.
 */
#include "game/field/objects/movement_script.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/system/memory/sys_task.h"
#include "support/assert_counter.h"
#include "support/object_field.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

constexpr s32 kX = 10;
constexpr s32 kZ = 5;
constexpr u16 kWalkDown = MOVEMENT_ACTION_WALK_NORMAL_UP + 1;

// Opens a field with one object on tile (10, 5) for each test and remembers how many main tasks
// exist, so a test can tell whether its script's task was added and removed.
class MovementScriptTest : public testing::Test {
protected:
    void SetUp() override
    {
        field_.Open();
        object_ = field_.Add(kX, kZ);
        ASSERT_NE(object_, nullptr);
        // Runs before the count is taken, so tasks that appear in the object's first frame belong
        // to the baseline.
        field_.Frame();
        tasksBefore_ = SysTask_GetUsedCount(SysTask_GetMainList());
    }
    void TearDown() override { field_.Close(); }

    test::ObjectField field_;
    MapObject *object_ = nullptr;
    u16 tasksBefore_ = 0;
};

TEST_F(MovementScriptTest, ThreeWalksDownOneAfterAnotherThenDone)
{
    const MovementScriptCommand script[] = { { kWalkDown, 3 }, { MOVEMENT_ACTION_END, 0 } };
    SysTask *task = MovementScript_Start(object_, script, script + 2);
    ASSERT_NE(task, nullptr);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore_ + 1);
    std::vector<int> tileFrames;
    std::vector<int> finishedFrames;
    int doneFrame = 0;
    s32 lastZ = object_->z;
    bool wasDone = false;
    for (int frame = 1; frame <= 40 && doneFrame == 0; frame++) {
        field_.Frame();
        // The tile changes in the first frame of a walk, so this records starts, while the done
        // status below records ends.
        if (object_->z != lastZ) {
            tileFrames.push_back(frame);
            lastZ = object_->z;
        }
        const bool done = MapObject_HasStatus(object_, MAP_OBJECT_ACTION_DONE);
        // The done status can stay set over several frames, so only the change from clear to set
        // is recorded.
        if (done && !wasDone) {
            finishedFrames.push_back(frame);
        }
        wasDone = done;
        if (MovementScript_IsDone(task)) {
            doneFrame = frame;
        }
    }
    EXPECT_EQ(object_->z, kZ + 3);
    EXPECT_EQ(object_->x, kX);
    EXPECT_EQ(object_->position.z, (kZ + 3) * 0x10000 + 0x8000);
    // Each walk starts in the frame after the previous one finished.
    EXPECT_EQ(tileFrames, (std::vector<int> { 1, 9, 17 }));
    EXPECT_EQ(finishedFrames, (std::vector<int> { 8, 16, 24 }));
    // The third walk finishes in frame 24, and the end command is reached one frame later.
    EXPECT_EQ(doneFrame, 25);
    // Created only now, so it counts what ending the script reports and nothing from the run.
    test::AssertCounter asserts;
    MovementScript_End(task);
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_FALSE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_ACTIVE));
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore_);
}

TEST_F(MovementScriptTest, EndingWhileTheActionRunsIsReportedAndTheActionGoesOn)
{
    const MovementScriptCommand script[] = { { kWalkDown, 0 }, { MOVEMENT_ACTION_END, 0 } };
    SysTask *task = MovementScript_Start(object_, script, script + 2);
    // Three of the walk's eight frames. The five run after the task is gone complete it, which
    // shows that the action does not depend on the script's task.
    field_.Frames(3);
    test::AssertCounter asserts;
    MovementScript_End(task);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore_);
    EXPECT_TRUE(MapObject_HasStatus(object_, MAP_OBJECT_ACTION_ACTIVE));
    field_.Frames(5);
    EXPECT_EQ(object_->z, kZ + 1);
    EXPECT_EQ(object_->position.z, (kZ + 1) * 0x10000 + 0x8000);
    EXPECT_TRUE(MapObject_IsMovementActionDone(object_));
}

TEST_F(MovementScriptTest, TheListIsCopiedAndEndsWhereItsCallerSays)
{
    // A command is 4 bytes, so 8 bytes hold two of them and 7 hold one whole command and a
    // remainder that is not played. The tiles field is the number of walks that must happen.
    const struct {
        const char *name;
        std::vector<MovementScriptCommand> commands;
        size_t bytes;
        s32 tiles;
    } cases[] = {
        { "no end command", { { kWalkDown, 0 }, { kWalkDown, 0 } }, 8, 2 },
        { "the end before the end command", { { kWalkDown, 0 }, { kWalkDown, 0 }, { MOVEMENT_ACTION_END, 0 } }, 4,
            1 },
        { "a command cut short", { { kWalkDown, 0 }, { kWalkDown, 0 } }, 7, 1 },
        { "nothing", { { kWalkDown, 0 } }, 0, 0 },
        { "only the end command", { { MOVEMENT_ACTION_END, 0 } }, 4, 0 },
        { "count 0 plays once", { { kWalkDown, 0 }, { MOVEMENT_ACTION_END, 0 } }, 8, 1 },
        { "count 1 plays once", { { kWalkDown, 1 }, { MOVEMENT_ACTION_END, 0 } }, 8, 1 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the same tile, so the distance walked is its own.
        MapObject_SetTilePositionAndDirection(object_, kX, 0, kZ, 1);
        std::vector<MovementScriptCommand> commands = c.commands;
        const u8 *start = reinterpret_cast<const u8 *>(commands.data());
        SysTask *task = MovementScript_Start(object_, start, start + c.bytes);
        ASSERT_NE(task, nullptr);
        // Changing the caller's list now changes nothing.
        for (MovementScriptCommand &command : commands) {
            // Written after the start but before the first frame. A script that still read this
            // list would walk up and give a negative distance.
            command = { MOVEMENT_ACTION_WALK_NORMAL_UP, 9 };
        }
        int frames = 0;
        while (!MovementScript_IsDone(task) && frames < 100) {
            field_.Frame();
            frames++;
        }
        EXPECT_TRUE(MovementScript_IsDone(task));
        EXPECT_EQ(object_->z - kZ, c.tiles);
        MovementScript_End(task);
        EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), tasksBefore_);
    }
}

TEST_F(MovementScriptTest, CommandsReadLittleEndianFromAnyByte)
{
    // A script file's operand need not be aligned.
    const u8 file[] = { 0xEE, kWalkDown, 0, 2, 0, 0xFE, 0, 0, 0 };
    SysTask *task = MovementScript_Start(object_, file + 1, file + sizeof file);
    ASSERT_NE(task, nullptr);
    // Two walks of 8 frames and the frame that reads the end command.
    field_.Frames(17);
    EXPECT_TRUE(MovementScript_IsDone(task));
    EXPECT_EQ(object_->z, kZ + 2);
    MovementScript_End(task);
}

TEST_F(MovementScriptTest, AnActionPastTheTableIsRefusedAndTheScriptGoesOn)
{
    const MovementScriptCommand script[] = { { 200, 0 }, { kWalkDown, 0 }, { MOVEMENT_ACTION_END, 0 } };
    test::AssertCounter asserts;
    SysTask *task = MovementScript_Start(object_, script, script + 3);
    field_.Frames(1);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(object_->z, kZ);
    // Long enough for the remaining walk of 8 frames and the end command after it.
    field_.Frames(10);
    EXPECT_TRUE(MovementScript_IsDone(task));
    EXPECT_EQ(object_->z, kZ + 1);
    MovementScript_End(task);
    EXPECT_EQ(asserts.count(), 1);
}

} // namespace
