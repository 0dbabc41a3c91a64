/*
 * Checks the map's task manager, the loading of move model lists and the field fade. A manager
 * holds a fixed number of tasks made from templates: adding one runs its init, the main task list
 * drives the updates, FieldMapTasks_RunDraw the draws, and freeing the manager runs the exits that
 * are left. The callbacks write letters into a shared log, so one string comparison checks both
 * which of them ran and in what order. Most tests end by comparing the map heap's block count with
 * the one taken in SetUp.
 */
#include "game/field/process/map_tasks.h"

#include "game/field/map/area_data.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/process.h"
#include "game/system/memory/sys_task.h"
#include "support/archive_builder.h"
#include "support/assert_counter.h"
#include "support/display_hardware.h"
#include "support/game_heaps.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Global because the templates hold plain function pointers, and a lambda with captures would not
// convert to one. SetUp clears it for each test.
std::string gLog;

// Also counts the calls in the first work byte, which shows that the callback was given the task's
// own memory.
void Log(FieldMapTask *, FieldSystem *, void *work, const char *what)
{
    gLog += what;
    if (work != nullptr) {
        ++*static_cast<u8 *>(work);
    }
}

// Priority 2 with four bytes of work. The callbacks stand in the order init, exit, update, draw,
// so exit comes before the two that run each frame.
const FieldMapTaskTemplate kLogged {
    2,
    4,
    [](FieldMapTask *t, FieldSystem *f, void *w) { Log(t, f, w, "i"); },
    [](FieldMapTask *t, FieldSystem *f, void *w) { Log(t, f, w, "x"); },
    [](FieldMapTask *t, FieldSystem *f, void *w) { Log(t, f, w, "u"); },
    [](FieldMapTask *t, FieldSystem *f, void *w) { Log(t, f, w, "d"); },
};

// Priority 1 runs ahead of 2. A work size of 0 gives a null work pointer, and the null init and
// exit show that a template may leave them out.
const FieldMapTaskTemplate kFirst { 1, 0, nullptr, nullptr, [](FieldMapTask *, FieldSystem *, void *w) {
                                       EXPECT_EQ(w, nullptr);
                                       gLog += "U";
                                   },
    [](FieldMapTask *, FieldSystem *, void *) { gLog += "D"; } };

class MapTasksTest : public testing::Test {
protected:
    FieldSystem fieldSystem {};
    FieldProcessBlock block {};
    u32 blocks = 0;

    void SetUp() override
    {
        fieldSystem.processBlock = &block;
        test::ResetDisplayHardware();
        test::ResetGameHeaps();
        SysTask_InitSystemLists();
        ASSERT_NE(Heap_Create(HEAP_ID_APPLICATION, HEAP_ID_FIELD_MAP, 0x10000), 0);
        // Counted once the heap is made and before any test allocates from it, so an equal count
        // later means that every block was given back.
        blocks = Heap_GetBlockCount(HEAP_ID_FIELD_MAP);
        gLog.clear();
    }
};

TEST_F(MapTasksTest, TasksRunOnlyWhileTheMapIsActiveAndInPriorityOrder)
{
    FieldMapTasks *tasks = FieldMapTasks_New(&fieldSystem, HEAP_ID_FIELD_MAP, 8);
    ASSERT_NE(tasks, nullptr);
    // Added against the priority order, 2 before 1, so that the order of adding cannot produce the
    // expected log by chance.
    FieldMapTask *logged = FieldMapTasks_Add(tasks, &kLogged);
    FieldMapTask *first = FieldMapTasks_Add(tasks, &kFirst);
    ASSERT_NE(logged, nullptr);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(gLog, "i");
    EXPECT_EQ(*static_cast<u8 *>(FieldMapTasks_GetWork(logged)), 1u); // zeroed, then init
    EXPECT_EQ(FieldMapTasks_GetWork(first), nullptr);

    // Not active yet: neither update nor draw runs.
    SysTask_RunList(SysTask_GetMainList());
    FieldMapTasks_RunDraw(tasks);
    EXPECT_EQ(gLog, "i");

    // The test sets up both signs of a running map, a map process in the block and the active
    // flag, before it expects any callback.
    Process mapProcess {};
    block.mapProcess = &mapProcess;
    fieldSystem.mapActive = 1;
    SysTask_RunList(SysTask_GetMainList());
    FieldMapTasks_RunDraw(tasks);
    // One pass of updates gives "Uu" and one of draws "Dd": both go by priority, though the task
    // with priority 2 was added first.
    EXPECT_EQ(gLog, "iUuDd");

    FieldMapTasks_Remove(first);
    FieldMapTasks_Remove(first); // a free slot: nothing
    gLog.clear();
    SysTask_RunList(SysTask_GetMainList());
    FieldMapTasks_RunDraw(tasks);
    EXPECT_EQ(gLog, "ud");
    gLog.clear();
    // The task with an exit callback is still in the manager, so freeing the manager has to run
    // it, and exactly once. The manager's own entry in the main task list goes too.
    FieldMapTasks_Free(tasks);
    EXPECT_EQ(gLog, "x");
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
    EXPECT_EQ(SysTask_GetUsedCount(SysTask_GetMainList()), 0u);
}

TEST_F(MapTasksTest, AFullManagerRefusesAnotherTask)
{
    // Room for two, filled with the same template twice: a template may be in use by several tasks
    // at once. A third task and a null manager each give null and one assert.
    FieldMapTasks *tasks = FieldMapTasks_New(&fieldSystem, HEAP_ID_FIELD_MAP, 2);
    ASSERT_NE(FieldMapTasks_Add(tasks, &kFirst), nullptr);
    ASSERT_NE(FieldMapTasks_Add(tasks, &kFirst), nullptr);
    test::AssertCounter asserts;
    EXPECT_EQ(FieldMapTasks_Add(tasks, &kFirst), nullptr);
    EXPECT_EQ(FieldMapTasks_Add(nullptr, &kFirst), nullptr);
    EXPECT_EQ(asserts.count(), 2);
    FieldMapTasks_Free(tasks);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

// Writes each id low byte first, as the archive member holds it: 100 becomes 0x64, 0x00.
std::vector<u8> Ids(const std::vector<u16> &ids)
{
    std::vector<u8> bytes;
    for (u16 id : ids) {
        bytes.push_back(static_cast<u8>(id));
        bytes.push_back(static_cast<u8>(id >> 8));
    }
    return bytes;
}

TEST_F(MapTasksTest, MoveModelListsStopAtTheTerminatorOrTwentyFour)
{
    test::TempDir dir;
    std::vector<u16> many;
    for (u16 i = 0; i < 30; ++i) {
        many.push_back(static_cast<u16>(100 + i));
    }
    // Four members for four ways to end: a terminator with an id behind it, 30 ids without a
    // terminator, a terminator at once, and no data at all.
    test::WriteDataFile(Archive_GetPath(ARCHIVE_ID_MOVE_MODEL_LISTS),
        test::BuildArchive({ Ids({ 5, 9, 0xFFFF, 7 }), Ids(many), Ids({ 0xFFFF }), {} }));
    struct Case {
        u32 member;
        u32 count;
        std::vector<u32> firstIds;
    };
    // Entries past the count read 0xFFFF. In member 0 the fourth one does so although the file
    // holds 7 there, so nothing behind the terminator gets through.
    const Case cases[] = {
        { 0, 2, { 5, 9, 0xFFFF, 0xFFFF } },
        { 1, 24, { 100, 101, 102, 103 } },
        { 2, 0, { 0xFFFF, 0xFFFF } },
        { 3, 0, { 0xFFFF } },
    };
    for (const Case &c : cases) {
        MoveModelList *list = MoveModelList_Load(HEAP_ID_FIELD_MAP, c.member);
        ASSERT_NE(list, nullptr);
        EXPECT_EQ(MoveModelList_GetCount(list), c.count) << c.member;
        for (size_t i = 0; i < c.firstIds.size(); ++i) {
            EXPECT_EQ(MoveModelList_GetIds(list)[i], c.firstIds[i]) << c.member << " id " << i;
        }
        if (c.member == 1) {
            // Index 23 is the last of the 24 kept ids, 100 + 23 = 123; the ids 124 to 129 are
            // dropped.
            EXPECT_EQ(MoveModelList_GetIds(list)[23], 123u);
        }
        MoveModelList_Free(list);
    }
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_FIELD_MAP), blocks);
}

TEST_F(MapTasksTest, FieldFadeTakesSevenFramesAndRefusesOtherArguments)
{
    FieldMap_StartFade(0);
    int frames = 0;
    // The limit of 20 lies well above the 8 rounds allowed below, so a slow fade fails on its
    // count and a stuck one still leaves the loop.
    while (!ScreenWipe_IsDone() && frames < 20) {
        ScreenWipe_Update();
        SysTask_RunList(SysTask_GetVBlankList());
        ++frames;
    }
    EXPECT_TRUE(ScreenWipe_IsDone());
    EXPECT_LE(frames, 8);
    test::AssertCounter asserts;
    // The refused argument must not start a wipe: the state stays done, as the first fade left it.
    FieldMap_StartFade(2);
    EXPECT_EQ(asserts.count(), 1);
    EXPECT_TRUE(ScreenWipe_IsDone());
}

} // namespace
