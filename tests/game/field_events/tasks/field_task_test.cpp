/*
 * Drives the field task chain with logging step functions and checks the order in which parents
 * and children run. Later tests use the fixture's frame loop to follow the common steps, such as
 * opening the map, fading and running a child process, which a flow calls one state at a time.
 * Step functions are plain functions, so flows and applications reach them through file-level
 * pointers that a test must set before starting the task. Heap levels and assertion counts show
 * whether tasks were freed and misuse was reported.
 */
#include "game/field_events/tasks/field_task.h"

#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "support/assert_counter.h"
#include "support/field_frame.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Step functions log "<name>:<state>" on every call; the env names the task.
struct Probe {
    std::string name;
    std::vector<std::string> *log;
    int finishAfter; // calls before returning 1; -1: call a child first
    FieldTaskFunc child;
    Probe *childProbe;
    int calls;
};

s32 ProbeStep(FieldTask *task)
{
    auto *probe = static_cast<Probe *>(FieldTask_GetEnv(task));
    u32 *state = FieldTask_GetState(task);
    probe->log->push_back(probe->name + ":" + std::to_string(*state));
    ++probe->calls;
    // A child is called only in state 0 and only if one is given. State 1 is set before returning,
    // so the resumed parent goes on to the finish test and does not call again.
    if (*state == 0 && probe->child != nullptr) {
        FieldTask_Call(task, probe->child, probe->childProbe);
        *state = 1;
        return 0;
    }
    // The call was counted above, so finishAfter 0 ends on the first call. A parent with 1 uses
    // its first call to start the child and ends on its second.
    if (probe->calls > probe->finishAfter) {
        return 1;
    }
    ++*state;
    return 0;
}

class FieldTasks : public test::FieldFrameFixture {
protected:
    std::vector<std::string> log_;
};

TEST_F(FieldTasks, NoTaskRunsNothing)
{
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 0);
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
}

TEST_F(FieldTasks, AChildRunsFromTheNextFrameAndItsParentResumesBehindIt)
{
    Probe child { "child", &log_, 0, nullptr, nullptr, 0 };
    Probe parent { "parent", &log_, 1, ProbeStep, &child, 0 };
    const u32 heapBefore = Heap_GetFreeSize(HEAP_ID_FIELD_TASKS);
    FieldTask *top = FieldTask_Start(&fieldSystem_, ProbeStep, &parent);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(FieldTask_GetExtraWord(top), 0u);

    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 0); // frame N: parent calls the child
    EXPECT_EQ(log_, (std::vector<std::string> { "parent:0" }));
    // The child takes the field's slot at once but has logged nothing yet; it first runs in the
    // next frame.
    EXPECT_NE(fieldSystem_.task, top);
    EXPECT_EQ(fieldSystem_.task->parent, top);

    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 1); // frame N+1: child done, parent done
    EXPECT_EQ(log_, (std::vector<std::string> { "parent:0", "child:0", "parent:1" }));
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
    // The free size is back where it was before the start, so both tasks have been released.
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_TASKS), heapBefore);
}

TEST_F(FieldTasks, NestedTasksUnwindInOneFrameInnermostFirst)
{
    Probe c { "c", &log_, 0, nullptr, nullptr, 0 };
    Probe b { "b", &log_, 1, ProbeStep, &c, 0 };
    Probe a { "a", &log_, 1, ProbeStep, &b, 0 };
    FieldTask_Start(&fieldSystem_, ProbeStep, &a);
    // The first run logs a:0 and calls b, the second logs b:0 and calls c. The third then ends c,
    // b and a in turn.
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 0);
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 0);
    log_.clear();
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 1);
    EXPECT_EQ(log_, (std::vector<std::string> { "c:0", "b:1", "a:1" }));
    EXPECT_EQ(fieldSystem_.task, nullptr);
}

s32 ChangeToOther(FieldTask *task);

// The task's env already holds the probe being replaced, so the new one is passed through this
// pointer.
Probe *sChangeTarget;

s32 ChangeToOther(FieldTask *task)
{
    auto *probe = static_cast<Probe *>(FieldTask_GetEnv(task));
    probe->log->push_back("before:" + std::to_string(*FieldTask_GetState(task)));
    // Work memory and state 5 are set on purpose, so that the change has something to release and
    // reset.
    task->work = Heap_AllocFromTail(HEAP_ID_FIELD_TASKS, 64);
    task->workSize = 64;
    *FieldTask_GetState(task) = 5;
    FieldTask_Change(task, ProbeStep, sChangeTarget);
    // Returning 0 keeps the task in the chain. The new function first runs in the next frame.
    return 0;
}

TEST_F(FieldTasks, AChangedTaskRestartsAtStateZeroInItsPlace)
{
    Probe other { "other", &log_, 0, nullptr, nullptr, 0 };
    Probe first { "first", &log_, 0, nullptr, nullptr, 0 };
    Probe parent { "parent", &log_, 1, ChangeToOther, &first, 0 };
    sChangeTarget = &other;
    const u32 heapBefore = Heap_GetFreeSize(HEAP_ID_FIELD_TASKS);
    FieldTask_Start(&fieldSystem_, ProbeStep, &parent);
    FieldSystem_RunTasks(&fieldSystem_);
    FieldTask *changed = fieldSystem_.task;
    FieldSystem_RunTasks(&fieldSystem_); // the child changes itself
    // The change reuses the same task object, so its parent link still holds and the parent can
    // resume behind the new function.
    EXPECT_EQ(fieldSystem_.task, changed);
    EXPECT_EQ(changed->state, 0u);
    EXPECT_EQ(changed->work, nullptr);
    EXPECT_EQ(changed->workSize, 0);
    EXPECT_EQ(FieldTask_GetEnv(changed), &other);
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 1);
    EXPECT_EQ(log_, (std::vector<std::string> { "parent:0", "before:0", "other:0", "parent:1" }));
    // The 64 bytes of work came from this heap as well, so the level returns only if the change
    // released them.
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_TASKS), heapBefore);
}

TEST_F(FieldTasks, StartingOverARunningChainIsReportedAndTakesTheSlot)
{
    test::AssertCounter asserts;
    Probe a { "a", &log_, 5, nullptr, nullptr, 0 };
    Probe b { "b", &log_, 0, nullptr, nullptr, 0 };
    FieldTask_Start(&fieldSystem_, ProbeStep, &a);
    FieldTask *second = FieldTask_Start(&fieldSystem_, ProbeStep, &b);
    // The counter lets the test go on past the assertion. The second start is reported but not
    // refused, and its task becomes the current one.
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_EQ(fieldSystem_.task, second);
}

// A flow: open the map, fade out, close the map, run the step under test.
struct Flow {
    std::vector<std::string> marks;
    int frame;
};

Flow *sFlow;

// Each step puts a child in front of this task, so the next state is reached only after that child
// has ended. The marks record the state and the frame it was entered, such as 1@20.
s32 OpenFadeCloseFlow(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    sFlow->marks.push_back(std::to_string(*state) + "@" + std::to_string(sFlow->frame));
    switch (*state) {
    case 0:
        FieldTask_OpenMapAndFadeIn(task);
        break;
    case 1:
        FieldTask_FadeOut(task);
        break;
    case 2:
        FieldTask_CloseMap(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

TEST_F(FieldTasks, CommonStepsWaitForTheMapAndTheWipe)
{
    test::AssertCounter asserts;
    Flow flow {};
    sFlow = &flow;
    FieldTask_Start(&fieldSystem_, OpenFadeCloseFlow, nullptr);
    while (FieldSystem_HasTask(&fieldSystem_) && flow.frame < 100) {
        ++flow.frame;
        Frame();
        // Two marks mean that the fade-out has been called and has not finished, and the map must
        // stay active during that time.
        if (flow.marks.size() == 2) {
            EXPECT_TRUE(FieldSystem_IsMapActive(&fieldSystem_));
        }
    }
    EXPECT_EQ(asserts.count(), 0);
    ASSERT_EQ(flow.marks.size(), 4u);
    EXPECT_EQ(flow.marks[0], "0@1");
    // The fade out: six divisions of one frame, then the frame in which
    // the waiting child first sees the wipe done.
    const int fadeStart = std::stoi(flow.marks[1].substr(2));
    const int fadeEnd = std::stoi(flow.marks[2].substr(2));
    EXPECT_EQ(fadeEnd - fadeStart, 7) << flow.marks[1] << " " << flow.marks[2];
    EXPECT_FALSE(FieldSystem_IsMapProcessRunning(&fieldSystem_));
    EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_));
}

// Calls the same kind of steps while no map is open, so that each one meets a state it cannot work
// in.
s32 StepsWithoutAMap(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    sFlow->marks.push_back(std::to_string(*state));
    switch (*state) {
    case 0:
        FieldTask_CloseMap(task);
        break;
    case 1:
        FieldTask_FadeOut(task);
        break;
    case 2:
        FieldTask_FadeIn(task);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

TEST_F(FieldTasks, AFailedPreconditionStartsNothingAndTheFlowGoesOn)
{
    test::AssertCounter asserts;
    Flow flow {};
    sFlow = &flow;
    FieldTask *top = FieldTask_Start(&fieldSystem_, StepsWithoutAMap, nullptr);
    for (int i = 0; i < 3; ++i) {
        FieldSystem_RunTasks(&fieldSystem_);
        // With no child in front, the flow runs again in the very next frame. Three steps give
        // three assertions, and the fourth run ends the task.
        EXPECT_EQ(fieldSystem_.task, top) << i; // no child
    }
    EXPECT_EQ(asserts.count(), 3);
    EXPECT_TRUE(ScreenWipe_IsDone());
    EXPECT_EQ(FieldSystem_RunTasks(&fieldSystem_), 1);
    EXPECT_EQ(flow.marks, (std::vector<std::string> { "0", "1", "2", "3" }));
}

struct App {
    int mainFrames;
    int framesSeenWithMap;
    FieldSystem *fieldSystem;
};

s32 AppInit(Process *process, u32 *)
{
    return 1;
}

s32 AppMain(Process *process, u32 *)
{
    auto *app = static_cast<App *>(Process_GetArgs(process));
    if (FieldSystem_IsMapProcessRunning(app->fieldSystem)) {
        ++app->framesSeenWithMap;
    }
    // The count goes up before the comparison, so the third call is the one that ends the process.
    return ++app->mainFrames == 3 ? 1 : 0;
}

s32 AppExit(Process *process, u32 *)
{
    return 1;
}

const ProcessTemplate kApp = { AppInit, AppMain, AppExit, -1 };
App *sApp;

s32 OpenThenRunApp(FieldTask *task)
{
    u32 *state = FieldTask_GetState(task);
    switch (*state) {
    case 0:
        FieldTask_OpenMap(task);
        break;
    case 1:
        FieldTask_RunChildProcess(task, &kApp, sApp);
        break;
    default:
        return 1;
    }
    ++*state;
    return 0;
}

TEST_F(FieldTasks, AChildApplicationRunsAfterTheMapHasEndedAndTheMapStaysClosed)
{
    test::AssertCounter asserts;
    App app { 0, 0, &fieldSystem_ };
    sApp = &app;
    // The end is asked for before anything starts, so the loop also shows that the field waits for
    // its tasks and processes first.
    processBlock_.endRequested = 1;
    const u32 tasksHeap = Heap_GetFreeSize(HEAP_ID_FIELD_TASKS);
    const u32 fieldHeap = Heap_GetFreeSize(HEAP_ID_FIELD);
    FieldTask_Start(&fieldSystem_, OpenThenRunApp, nullptr);
    int frames = 0;
    bool ended = false;
    while (!ended && frames < 50) {
        // This is read before the frame and the result after it. If something was still running on
        // entry and the field ends in that frame, nothing may be left afterwards.
        const bool anything = FieldSystem_HasTask(&fieldSystem_) || FieldSystem_IsAnyProcessRunning(&fieldSystem_);
        ended = Frame();
        // The field may end only once nothing ran into this frame.
        if (anything && ended) {
            EXPECT_FALSE(FieldSystem_HasTask(&fieldSystem_) || FieldSystem_IsAnyProcessRunning(&fieldSystem_));
        }
        // The two processes may exist at the same time while the map shuts down, but the map must
        // no longer be active then.
        if (FieldSystem_IsChildProcessRunning(&fieldSystem_) && FieldSystem_IsMapProcessRunning(&fieldSystem_)) {
            EXPECT_FALSE(FieldSystem_IsMapActive(&fieldSystem_));
        }
        ++frames;
    }
    EXPECT_TRUE(ended);
    EXPECT_EQ(app.mainFrames, 3);
    // The application counts its own main calls made while the map process runs; 0 means that the
    // map had gone before the first one.
    EXPECT_EQ(app.framesSeenWithMap, 0);
    EXPECT_FALSE(FieldSystem_IsMapProcessRunning(&fieldSystem_));
    EXPECT_EQ(asserts.count(), 0);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD_TASKS), tasksHeap);
    // The player and the objects outlive the map; only the field frees them.
    EXPECT_NE(fieldSystem_.playerAvatar, nullptr);
    // The field heap reaches its earlier level only after this call, because closing the map
    // leaves the player and objects allocated.
    FieldSystem_FreePlayerAndObjects(&fieldSystem_);
    EXPECT_EQ(Heap_GetFreeSize(HEAP_ID_FIELD), fieldHeap);
}

TEST_F(FieldTasks, SecondProcessesAreReported)
{
    test::AssertCounter asserts;
    App app { 0, 0, &fieldSystem_ };
    FieldSystem_CreateMapProcess(&fieldSystem_);
    Process *map = processBlock_.mapProcess;
    FieldSystem_CreateMapProcess(&fieldSystem_);
    EXPECT_EQ(asserts.count(), 1);
    // The second request is reported and the first process kept, unlike a second task start, which
    // takes the slot.
    EXPECT_EQ(processBlock_.mapProcess, map);
    FieldSystem_StartChildProcess(&fieldSystem_, &kApp, &app);
    Process *child = processBlock_.childProcess;
    FieldSystem_StartChildProcess(&fieldSystem_, &kApp, &app);
    EXPECT_EQ(asserts.count(), 2);
    EXPECT_EQ(processBlock_.childProcess, child);
    EXPECT_FALSE(Frame()); // map ends first; the child has not run
    EXPECT_EQ(app.mainFrames, 0);
    // Both run to their end while the child's arguments live, so nothing of
    // theirs (the map's 3D tables) is left claimed for the next test.
    RunUntilMapActive(600);
    FieldSystem_RequestMapEnd(&fieldSystem_);
    RunUntilMapGone(600);
    // The child gets its turn only after the map has gone. It must end here because its arguments
    // are a local variable of this test.
    for (int i = 0; i < 10 && FieldSystem_IsChildProcessRunning(&fieldSystem_); ++i) {
        Frame();
    }
    EXPECT_FALSE(FieldSystem_IsChildProcessRunning(&fieldSystem_));
    EXPECT_EQ(app.mainFrames, 3);
}

} // namespace
