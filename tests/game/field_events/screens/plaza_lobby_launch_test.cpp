// The script's lobby launch: a child task runs the lobby as the field's
// child application, hands it its arguments and frees its work after.
#include "game/field_events/screens/plaza_lobby_launch.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/plaza_lobby/plaza_lobby.h"
#include "support/assert_counter.h"
#include "support/field_frame.h"

#include <gtest/gtest.h>

namespace {

int sParentSteps;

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

class PlazaLobbyLaunch : public test::FieldFrameFixture {};

TEST_F(PlazaLobbyLaunch, TheLobbyRunsAsTheFieldsChildAndTheTaskEndsAfterIt)
{
    test::AssertCounter asserts;
    sParentSteps = 0;
    const u32 fieldHeap = Heap_GetFreeSize(HEAP_ID_FIELD);
    const u32 tasksHeap = Heap_GetFreeSize(HEAP_ID_FIELD_TASKS);
    FieldTask_Start(&fieldSystem_, LaunchingParent, nullptr);
    bool sawLobby = false;
    for (int frame = 0; frame < 30 && FieldSystem_HasTask(&fieldSystem_); ++frame) {
        Frame();
        sawLobby = sawLobby || FieldSystem_IsChildProcessRunning(&fieldSystem_);
    }
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    EXPECT_TRUE(sawLobby);
    EXPECT_EQ(sParentSteps, 2); // resumed once the launch had ended
    const PlazaLobbyArgs args = PlazaLobby_GetLastArgs();
    EXPECT_EQ(args.plazaArgs, &fieldSystem_.plazaResult);
    EXPECT_EQ(args.saveData, fieldSystem_.saveData);
    EXPECT_EQ(args.value, 0x1234u);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldHeap);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_TASKS), tasksHeap);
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
