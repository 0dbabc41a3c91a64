// The index's module machinery on modules of the test's making that log
// each step with its frame: the boot switch's timing, the choice between
// two request bits, requests while a switch runs, what a switch all leaves
// idle, the frame between ending and starting, the quit's order, and the
// switches left out because a module they name is not built.
#include "game/creature_index/index_app.h"
#include "game/creature_index/index_modules.h"
#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr u32 kHeap = HEAP_ID_APPLICATION;

// Step raises this before it runs the frame, so the first frame logs as 1. Boot leaves it at 4,
// and a test that compares frame numbers after Boot sets it back to 0 first.
int sFrame = 0;
std::vector<std::string> sLog;

// Each module's logic data is its name.
struct Fake {
    char name[8];
};

// Builds entries such as "4 list logic init". The cast is unchecked, so the data given to a module
// with these callbacks must be a Fake.
void Record(void *data, const char *step)
{
    sLog.push_back(std::to_string(sFrame) + " " + static_cast<Fake *>(data)->name + " " + step);
}

s32 LogicInit(IndexLogicContext *, void *data)
{
    Record(data, "logic init");
    return 1;
}

// Ends as soon as an end is requested. It logs nothing because it runs in ordinary frames too, and
// its entries would swamp the inits and exits that the tests compare.
s32 LogicMain(IndexLogicContext *context, void *)
{
    return context->endRequested != 0 ? 1 : 0;
}

s32 LogicExit(IndexLogicContext *, void *data)
{
    Record(data, "logic exit");
    return 1;
}

s32 DisplayInit(void *, IndexDisplayContext *, void *data, IndexLogicContext *)
{
    Record(data, "display init");
    return 1;
}

s32 DisplayMain(void *, IndexDisplayContext *, void *, IndexLogicContext *)
{
    return 0;
}

s32 DisplayExit(void *, IndexDisplayContext *, void *data, IndexLogicContext *)
{
    Record(data, "display exit");
    return 1;
}

// The assignment of {} wipes the whole module, so request rows have to be set after this call. The
// name may hold seven characters; a longer one is cut and still terminated.
void MakeFake(IndexModule *module, const char *name)
{
    auto *fake = static_cast<Fake *>(Heap_AllocFromHead(kHeap, sizeof(Fake)));
    std::strncpy(fake->name, name, sizeof(fake->name) - 1);
    fake->name[sizeof(fake->name) - 1] = 0;
    *module = {};
    module->logicData = fake;
    module->logicInit = LogicInit;
    module->logicMain = LogicMain;
    module->logicExit = LogicExit;
    module->displayInit = DisplayInit;
    module->displayMain = DisplayMain;
    module->displayExit = DisplayExit;
}

class IndexModulesTest : public testing::Test {
protected:
    void SetUp() override
    {
        test::ResetGameHeaps();
        sFrame = 0;
        sLog.clear();
        app_ = static_cast<IndexApp *>(Heap_AllocFromHead(kHeap, sizeof(IndexApp)));
        // Modules that get no MakeFake below stay all zero, and that is how they count as not
        // built. The row to cry depends on it.
        std::memset(app_, 0, sizeof(IndexApp));
        app_->heapId = kHeap;
        for (u32 i = 0; i < INDEX_RUNNER_COUNT; i++) {
            app_->dispatchers[i] = IndexRequestDispatcher_New(kHeap);
            app_->runners[i] = IndexModuleRunner_New(kHeap);
        }
        // The list page and its panel, the search page and its panel, the
        // text page, the tab controller and the tab bar.
        MakeFake(&app_->logicModules[0], "list");
        MakeFake(&app_->displayModules[0], "dial");
        MakeFake(&app_->logicModules[1], "search");
        MakeFake(&app_->displayModules[1], "panel");
        MakeFake(&app_->logicModules[2], "text");
        MakeFake(&app_->displayModules[2], "lang");
        MakeFake(&app_->logicModules[5], "tabs");
        MakeFake(&app_->displayModules[3], "bar");
        // The modules keep a pointer to these rows, hence static: the table must outlive SetUp.
        // Row order matters, since the first matching row wins when a word holds two bits.
        static const IndexRequestRow kList[] = {
            { 1, IndexRequest_InitToSearch },
            { 2, IndexRequest_InitToEntry },
            { 4, IndexRequest_InitQuit },
            { 8, IndexRequest_InitRestartList },
            { 16, IndexRequest_InitToList },
            { 32, IndexRequest_InitToCry },
        };
        static const IndexRequestRow kTabs[] = { { 2, IndexRequest_InitToList } };
        app_->logicModules[0].requestRows = kList;
        // Kept by hand, so it has to change with kList. It counts the rows offered, not the five
        // that survive the build.
        app_->logicModules[0].requestRowCount = 6;
        app_->logicModules[5].requestRows = kTabs;
        app_->logicModules[5].requestRowCount = 1;
        // Has to follow the MakeFake calls, because a row is dropped at this point if a module it
        // names is not built.
        for (IndexModule &module : app_->logicModules) {
            IndexModule_BuildRequests(&module, app_, kHeap);
        }
        // Until the list starts, dispatcher 0 knows this one entry, with mask 1. The word set to 1
        // below makes the first Step take it without a test posting anything.
        IndexRequest_InitBoot(&app_->bootEntry, 1, app_, kHeap);
        IndexRequestDispatcher_Bind(app_->dispatchers[0], &app_->bootEntry, 1);
        app_->requestWords[0] = 1;
    }

    void TearDown() override
    {
        // Step clears app_ once the index has ended itself, so the quit test arrives here with
        // nothing left to end.
        if (app_ != nullptr) {
            app_->endFlag = 1;
            IndexApp_Step(app_);
        }
    }

    // One frame; the frame's log entries.
    std::vector<std::string> Step(u32 word = 0, u32 bits = 0)
    {
        ++sFrame;
        // The log keeps growing over the frames; its old length marks where this frame's entries
        // begin.
        const size_t before = sLog.size();
        if (bits != 0) {
            // Bits are added to those already in the word, such as the boot bit from SetUp. The
            // pointer must still be set here, so no bits may be posted after the index has ended.
            app_->requestWords[word] |= bits;
        }
        // A result of 1 means the index is deleted, and the null pointer is how tests and TearDown
        // learn of it.
        if (IndexApp_Step(app_) == 1) {
            app_ = nullptr;
        }
        return std::vector<std::string>(sLog.begin() + static_cast<long>(before), sLog.end());
    }

    // Four frames, because the first inits run in the fourth. Clearing the log keeps the boot's
    // entries out of later comparisons.
    void Boot()
    {
        for (int i = 0; i < 4; i++) {
            Step();
        }
        sLog.clear();
    }

    IndexApp *app_ = nullptr;
};

using Log = std::vector<std::string>;

TEST_F(IndexModulesTest, TheListAndItsPanelFirstRunTheirInitsInTheFourthFrame)
{
    EXPECT_EQ(Step(), Log {}) << "the boot entry asks the idle runners to end";
    EXPECT_EQ(Step(), Log {}) << "they are idle";
    EXPECT_EQ(Step(), Log {}) << "the modules start after this frame's steps";
    EXPECT_EQ(Step(), (Log { "4 list logic init", "4 dial logic init", "4 list display init", "4 dial display init" }));
    EXPECT_TRUE(IndexModuleRunner_IsRunning(app_->runners[0]));
    EXPECT_TRUE(IndexModuleRunner_IsRunning(app_->runners[1]));
    EXPECT_FALSE(IndexRequestDispatcher_IsBusy(app_->dispatchers[0]));
}

TEST_F(IndexModulesTest, AWordWithTwoBitsTakesTheFirstEntryInTableOrder)
{
    Boot();
    // The word becomes 3, which matches both the row with mask 1 and the row with mask 2.
    Step(0, 2 | 1);
    EXPECT_TRUE(IndexRequestDispatcher_IsBusy(app_->dispatchers[0]));
    EXPECT_EQ(app_->dispatchers[0]->active->mask, 1u) << "to search before to entry";
    for (int i = 0; i < 4; i++) {
        Step();
    }
    EXPECT_EQ(app_->runners[0]->logicData, app_->logicModules[1].logicData);
    // A switch to entry would have started the tabs on runner 2, so an idle runner shows that bit
    // 2 was not kept for later.
    EXPECT_TRUE(IndexModuleRunner_IsIdle(app_->runners[2])) << "the other bit was dropped";
}

TEST_F(IndexModulesTest, ARequestPostedWhileASwitchRunsIsDropped)
{
    Boot();
    Step(0, 8); // restart the list
    EXPECT_EQ(app_->runners[0]->logicContext.switchBusy, 0) << "written before the switch was taken";
    Step(1, 1);
    // The flag trails by a frame: 0 in the frame that takes the request, 1 in the next. Runner 1
    // sees it although the switch came through word 0.
    EXPECT_EQ(app_->runners[1]->logicContext.switchBusy, 1);
    for (int i = 0; i < 4; i++) {
        Step();
    }
    EXPECT_FALSE(IndexRequestDispatcher_IsBusy(app_->dispatchers[0]));
    EXPECT_FALSE(IndexRequestDispatcher_IsBusy(app_->dispatchers[1]));
    EXPECT_EQ(app_->requestWords[1], 0u) << "cleared at the end of each frame";
}

TEST_F(IndexModulesTest, SwitchesEndAndStartTheirSlotsWithAFrameBetween)
{
    // Frame 1 takes the request, 2 runs the display exits, 3 the logic
    // exits, 4 starts the modules and 5 runs their inits (runners 2, 3,
    // 0, 1 in turn).
    struct Case {
        const char *name;
        u32 bits;
        Log log;
        bool tabsRun;
    };
    // Restarting the list touches one runner. The dial has neither exit nor init in that log
    // because it keeps running throughout.
    const Case cases[] = {
        { "to entry", 2,
            { "2 list display exit", "2 dial display exit", "3 list logic exit", "3 dial logic exit",
                "5 tabs logic init", "5 bar logic init", "5 text logic init", "5 lang logic init",
                "5 tabs display init", "5 bar display init", "5 text display init", "5 lang display init" },
            true },
        { "restart list", 8, { "2 list display exit", "3 list logic exit", "5 list logic init", "5 list display init" },
            false },
    };
    for (const Case &c : cases) {
        SetUp();
        Boot();
        sFrame = 0;
        for (int i = 0; i < 5; i++) {
            Step(0, i == 0 ? c.bits : 0);
        }
        EXPECT_EQ(sLog, c.log) << c.name;
        EXPECT_EQ(IndexModuleRunner_IsRunning(app_->runners[2]), c.tabsRun) << c.name;
        TearDown();
    }
}

TEST_F(IndexModulesTest, BackToTheListLeavesRunnersTwoAndThreeIdle)
{
    Boot();
    for (int i = 0; i < 5; i++) {
        Step(0, i == 0 ? 2 : 0);
    }
    // Guards the checks at the end: runner 3 being idle proves something only if it ran before.
    ASSERT_TRUE(IndexModuleRunner_IsRunning(app_->runners[3]));
    for (int i = 0; i < 5; i++) {
        // This is bit 2 of word 2, read against the tabs' own table, where it means back to the
        // list. The same bit in word 0 means to entry.
        Step(2, i == 0 ? 2 : 0);
    }
    EXPECT_TRUE(IndexModuleRunner_IsRunning(app_->runners[0]));
    EXPECT_EQ(app_->runners[0]->logicData, app_->logicModules[0].logicData);
    EXPECT_TRUE(IndexModuleRunner_IsIdle(app_->runners[2]));
    EXPECT_TRUE(IndexModuleRunner_IsIdle(app_->runners[3]));
    EXPECT_EQ(app_->dispatchers[2]->count, 1) << "the tab controller's table stays bound";
}

TEST_F(IndexModulesTest, QuitSetsTheEndFlagOnlyAfterEveryExit)
{
    Boot();
    sFrame = 0;
    EXPECT_EQ(Step(0, 4), Log {});
    EXPECT_EQ(app_->endFlag, 0);
    EXPECT_EQ(Step(), (Log { "2 list display exit", "2 dial display exit" }));
    // The next Step uses the pointer, so the test must stop here if the index ended a frame early.
    ASSERT_NE(app_, nullptr);
    EXPECT_EQ(Step(), (Log { "3 list logic exit", "3 dial logic exit" }));
    EXPECT_EQ(app_, nullptr) << "the flag was set once every runner was idle, and that frame deleted the index";
}

TEST_F(IndexModulesTest, ASwitchToAModuleNotBuiltIsLeftOutOfTheTable)
{
    // To cry names logic module 7 and display module 5: not built.
    EXPECT_EQ(app_->logicModules[0].requestCount, 5);
    // Mask 16 sits in the fifth row and 32 in the sixth, so only the last row was lost.
    EXPECT_TRUE(IndexModule_HasRequest(&app_->logicModules[0], 16));
    EXPECT_FALSE(IndexModule_HasRequest(&app_->logicModules[0], 32));
    Boot();
    Step(0, 32);
    // With its row gone, bit 32 matches no entry, so no switch begins and the list runs on.
    EXPECT_FALSE(IndexRequestDispatcher_IsBusy(app_->dispatchers[0]));
    EXPECT_TRUE(IndexModuleRunner_IsRunning(app_->runners[0]));
}

TEST(IndexModuleRunner, StartingABusyRunnerOrAnEmptyModuleChangesNothing)
{
    test::ResetGameHeaps();
    IndexModuleRunner *runner = IndexModuleRunner_New(kHeap);
    IndexRequestDispatcher *dispatcher = IndexRequestDispatcher_New(kHeap);
    IndexModule empty {};
    // Neither an empty module nor a null one may claim the runner or bind a table, so both are
    // tried before anything real starts.
    IndexModule_Start(&empty, dispatcher, runner);
    IndexModule_Start(nullptr, dispatcher, runner);
    EXPECT_TRUE(IndexModuleRunner_IsIdle(runner));
    EXPECT_EQ(dispatcher->entries, nullptr);
    IndexModule a {};
    MakeFake(&a, "a");
    IndexModule b {};
    MakeFake(&b, "b");
    IndexModuleRunner_Start(runner, &a);
    IndexModuleRunner_Start(runner, &b);
    EXPECT_EQ(runner->logicData, a.logicData) << "a running module keeps its runner";
    // Forced by hand to a value the runner must refuse. The steps then answer 0, while a null
    // runner answers 1.
    runner->phase = 9;
    EXPECT_EQ(IndexModuleRunner_StepLogic(runner), 0) << "a phase out of range does nothing";
    EXPECT_EQ(IndexModuleRunner_StepDisplay(runner), 0);
    EXPECT_EQ(IndexModuleRunner_StepLogic(nullptr), 1);
    EXPECT_EQ(IndexRequestDispatcher_Run(nullptr, 1), nullptr);
}

} // namespace
