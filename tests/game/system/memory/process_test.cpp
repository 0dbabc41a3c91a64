/*
 * Checks processes, which go through an init, a main and an exit step, one call per frame, until
 * the last reports that it is done. The steps used here log their name and sub-state, so a test
 * can compare the exact order of calls. The main slot is tested on top of that: it creates a
 * queued process, runs it, frees it and then takes the next. The call log and the slot are shared,
 * so the fixture clears them along with the heaps.
 */
#include "game/system/memory/process.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/overlay.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sCalls;
int sExitFrames;

s32 InitAtOnce(Process *process, u32 *subState)
{
    sCalls.push_back("init");
    return 1;
}

// Logs the sub-state before raising it. The first call logs main0 and returns 0, the second logs
// main1, reaches 2 and returns 1 to end the phase.
s32 MainTwoFrames(Process *process, u32 *subState)
{
    sCalls.push_back("main" + std::to_string(*subState));
    return ++*subState == 2 ? 1 : 0;
}

s32 ExitThreeFrames(Process *process, u32 *subState)
{
    sCalls.push_back("exit" + std::to_string(*subState));
    sExitFrames++;
    return ++*subState == 3 ? 1 : 0;
}

// The last field is an overlay id; with -1 the process runs without one, so no overlay services
// are needed.
const ProcessTemplate kApp = { InitAtOnce, MainTwoFrames, ExitThreeFrames, -1 };
const ProcessTemplate kOther = { InitAtOnce, MainTwoFrames, ExitThreeFrames, -1 };

struct ProcessTest : testing::Test {
    void SetUp() override
    {
        test::ResetGameHeaps();
        // A test may end with a process still in the slot. Its memory went with the old heaps, so
        // the slot has to be cleared before it is run again.
        Main_ResetProcessSlots();
        sCalls.clear();
        sExitFrames = 0;
    }
};

TEST_F(ProcessTest, PhasesRunOneStepPerCallWithFreshSubStates)
{
    int args = 0;
    Process *process = Process_Create(&kApp, &args, HEAP_ID_APPLICATION);
    ASSERT_NE(process, nullptr);
    EXPECT_EQ(Process_GetArgs(process), &args);
    EXPECT_EQ(Process_GetData(process), nullptr);
    std::vector<s32> results;
    // One init call, two main calls and three exit calls make six frames, and only the sixth
    // reports the end. The sub-state is back at 0 when the exit begins, hence exit0 after main1.
    for (int frame = 0; frame < 6; frame++) {
        results.push_back(Process_Run(process));
    }
    EXPECT_EQ(sCalls, (std::vector<std::string> { "init", "main0", "main1", "exit0", "exit1", "exit2" }));
    EXPECT_EQ(results, (std::vector<s32> { 0, 0, 0, 0, 0, 1 }));
    EXPECT_NE(Process_AllocData(process, 32, HEAP_ID_APPLICATION), nullptr);
    Process_FreeData(process);
    EXPECT_EQ(Process_GetData(process), nullptr);
    Process_Free(process);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), 0u);
}

// A process its host ends early: from any phase, the init runs out, the
// main is skipped and the exit runs to its end within the call; a step
// that never ends is cut off after PROCESS_END_STEPS calls.
TEST_F(ProcessTest, EndRunsTheRestOfTheInitThenTheWholeExitAtOnce)
{
    // The expected calls include those made by the runs before the end, as the log is cleared only
    // at the start of a case.
    struct Case {
        const char *name;
        int runsBefore;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        { "not started", 0, { "init", "exit0", "exit1", "exit2" } },
        { "in its main", 2, { "init", "main0", "exit0", "exit1", "exit2" } },
        { "in its exit", 4, { "init", "main0", "main1", "exit0", "exit1", "exit2" } },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        sCalls.clear();
        Process *process = Process_Create(&kApp, nullptr, HEAP_ID_APPLICATION);
        for (int run = 0; run < k.runsBefore; run++) {
            Process_Run(process);
        }
        // Ending in the main after main0 gives exit0 next, not exit1: the exit begins with a fresh
        // sub-state. Ending within the exit carries on from where it was, here with exit1.
        EXPECT_EQ(Process_End(process), 1);
        EXPECT_EQ(sCalls, k.calls);
        Process_Free(process);
    }
    EXPECT_EQ(Process_End(nullptr), 0);
    // An exit that never reports its end makes Process_End give up and return 0. The process still
    // exists then, and the caller has to free it.
    const ProcessTemplate endless = { InitAtOnce, MainTwoFrames,
        [](Process *, u32 *) -> s32 { return 0; }, -1 };
    Process *stuck = Process_Create(&endless, nullptr, HEAP_ID_APPLICATION);
    EXPECT_EQ(Process_End(stuck), 0);
    Process_Free(stuck);
}

TEST_F(ProcessTest, TheSlotCreatesRunsFreesAndThenTakesTheQueuedSuccessor)
{
    int mainArgs = 0;
    Main_SetProcessArgs(&mainArgs);
    EXPECT_EQ(Main_RunProcess(), 0); // nothing queued
    Main_SetNextProcess(-1, &kApp);
    Main_RunProcess(); // created, init
    ASSERT_NE(Main_GetCurrentProcess(), nullptr);
    EXPECT_EQ(Process_GetArgs(Main_GetCurrentProcess()), &mainArgs);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 1u);
    Main_RunProcess();
    Main_RunProcess();
    // Queued while the first process is in the slot, the successor waits: the calls below still
    // belong to the first one's exit.
    Main_SetNextProcess(-1, &kOther);
    Main_RunProcess();
    Main_RunProcess();
    EXPECT_EQ(Main_RunProcess(), 1); // third exit frame frees it in the same call
    EXPECT_EQ(Main_GetCurrentProcess(), nullptr);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_SYSTEM), 0u);
    EXPECT_EQ(sExitFrames, 3);
    sCalls.clear();
    // Freeing and creating fall in separate calls, so the successor's init runs only now.
    Main_RunProcess();
    EXPECT_EQ(sCalls, (std::vector<std::string> { "init" }));
    EXPECT_EQ(Main_GetCurrentProcess()->steps.init, kOther.init);
}

TEST_F(ProcessTest, ASecondQueuedTemplateReplacesTheFirst)
{
    // Static, so that the lambdas can reach it without a capture, which would keep them from
    // converting to function pointers.
    static int which;
    // Main and exit can be null here because a single run gets no further than the init.
    static const ProcessTemplate kFirst = { [](Process *, u32 *) -> s32 { which = 1; return 1; }, nullptr, nullptr, -1 };
    static const ProcessTemplate kSecond = { [](Process *, u32 *) -> s32 { which = 2; return 1; }, nullptr, nullptr, -1 };
    Main_SetNextProcess(-1, &kFirst);
    Main_SetNextProcess(-1, &kSecond);
    Main_RunProcess();
    EXPECT_EQ(which, 2);
}

TEST_F(ProcessTest, AnExhaustedSystemHeapLeavesTheSlotEmpty)
{
    // Blocks of 1024 bytes take the bulk of the heap, then blocks of 8 use up what is left, so no
    // room remains for the process.
    while (Heap_AllocFromHead(HEAP_ID_SYSTEM, 1024) != nullptr) {
    }
    while (Heap_AllocFromHead(HEAP_ID_SYSTEM, 8) != nullptr) {
    }
    Main_SetNextProcess(-1, &kApp);
    EXPECT_EQ(Main_RunProcess(), 0);
    EXPECT_EQ(Main_GetCurrentProcess(), nullptr);
    // A further call after the failure also returns 0 and does not run a missing process.
    EXPECT_EQ(Main_RunProcess(), 0);
}

} // namespace
