// The script's lobby launch: a child task runs the lobby as the field's
// child application, hands it its arguments and frees its work after.
#include "game/field_events/screens/plaza_lobby_launch.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/plaza_lobby/system/lobby_app.h"
#include "support/assert_counter.h"
#include "support/field_frame.h"

#include <gtest/gtest.h>

namespace {

int sParentSteps;
LobbyAppArgs sArgs;
FieldSystem *sField;
int sFramesWithMap;

// The lobby as far as the launch sees it: it keeps its arguments and, as
// its entry screen does, notes the entry time.
s32 KeepArgs(Process *process, u32 *)
{
    if (auto *args = static_cast<LobbyAppArgs *>(Process_GetArgs(process))) {
        sArgs = *args;
        if (args->entryTimeStore != nullptr) {
            *args->entryTimeStore = 4321;
        }
    }
    return 1;
}

s32 Done(Process *, u32 *)
{
    return 1;
}

// A few frames of the lobby, counting those that found a map running.
s32 RunFrames(Process *, u32 *state)
{
    sFramesWithMap += sField != nullptr && FieldSystem_IsMapProcessRunning(sField) ? 1 : 0;
    return ++*state == 4 ? 1 : 0;
}

const ProcessTemplate kLobby = { KeepArgs, Done, Done, -1 };
const ProcessTemplate kLobbyWithFrames = { KeepArgs, RunFrames, Done, -1 };

s32 LaunchingParent(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    ++sParentSteps;
    if (*state == 0) {
        ++*state;
        FieldTask_RunPlazaLobby(FieldTask_GetFieldSystem(task), 0x1234);
        return 0;
    }
    return 1;
}

class PlazaLobbyLaunch : public test::FieldFrameFixture {
protected:
    void SetUp() override
    {
        test::FieldFrameFixture::SetUp();
        sArgs = {};
        FieldTask_SetPlazaLobbyTemplateForTests(&kLobby);
    }
    void TearDown() override
    {
        FieldTask_SetPlazaLobbyTemplateForTests(nullptr);
        test::FieldFrameFixture::TearDown();
    }
};

TEST_F(PlazaLobbyLaunch, TheLobbyRunsAsTheFieldsChildAndTheTaskEndsAfterIt)
{
    test::AssertCounter asserts;
    sParentSteps = 0;
    const u32 fieldHeap = Heap_GetFreeSize(HEAP_ID_FIELD);
    const u32 tasksHeap = Heap_GetFreeSize(HEAP_ID_FIELD_TASKS);
    fieldSystem_.plazaLeftSeconds = 7;
    FieldTask_Start(&fieldSystem_, LaunchingParent, nullptr);
    bool sawLobby = false;
    for (int frame = 0; frame < 30 && FieldSystem_HasTask(&fieldSystem_); ++frame) {
        Frame();
        sawLobby = sawLobby || FieldSystem_IsChildProcessRunning(&fieldSystem_);
    }
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    EXPECT_TRUE(sawLobby);
    EXPECT_EQ(sParentSteps, 2); // resumed once the launch had ended
    EXPECT_EQ(sArgs.entryTimeStore, &fieldSystem_.plazaLeftSeconds) << "the 64-bit store, not a 32-bit word";
    EXPECT_EQ(sArgs.save, fieldSystem_.saveData);
    EXPECT_EQ(sArgs.skipQuestion, 0x1234u);
    EXPECT_EQ(fieldSystem_.plazaLeftSeconds, 4321) << "only the lobby writes the entry time, not the launch at its end";
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldHeap);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_TASKS), tasksHeap);
    EXPECT_EQ(asserts.count(), 0);
}

// From the overworld: the open map is closed while the lobby runs and is
// open again once it has ended, before the script goes on.
TEST_F(PlazaLobbyLaunch, AnOpenMapIsClosedForTheLobbyAndOpenAgainAfter)
{
    test::AssertCounter asserts;
    FieldTask_SetPlazaLobbyTemplateForTests(&kLobbyWithFrames);
    sField = &fieldSystem_;
    sFramesWithMap = 0;
    sParentSteps = 0;
    FieldSystem_StartMapProcess(&fieldSystem_);
    ASSERT_LT(RunUntilMapActive(600), 600);
    FieldTask_Start(&fieldSystem_, LaunchingParent, nullptr);
    bool sawLobby = false;
    bool resumedWithoutMap = false;
    for (int frame = 0; frame < 1200 && FieldSystem_HasTask(&fieldSystem_); ++frame) {
        Frame();
        sawLobby = sawLobby || FieldSystem_IsChildProcessRunning(&fieldSystem_);
        resumedWithoutMap = resumedWithoutMap || (sParentSteps == 2 && !FieldSystem_IsMapActive(&fieldSystem_));
    }
    sField = nullptr;
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    EXPECT_TRUE(sawLobby);
    EXPECT_EQ(sFramesWithMap, 0) << "the lobby ran over the map";
    EXPECT_EQ(sParentSteps, 2);
    EXPECT_FALSE(resumedWithoutMap) << "the script went on before the map was back";
    EXPECT_TRUE(FieldSystem_IsMapActive(&fieldSystem_)) << "the player is back on the field";
    EXPECT_FALSE(FieldSystem_IsChildProcessRunning(&fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
}

TEST_F(PlazaLobbyLaunch, WithoutARunningTaskNothingStarts)
{
    test::AssertCounter asserts;
    const u32 fieldHeap = Heap_GetFreeSize(HEAP_ID_FIELD);
    FieldTask_RunPlazaLobby(&fieldSystem_, 1);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldHeap);
}

} // namespace
