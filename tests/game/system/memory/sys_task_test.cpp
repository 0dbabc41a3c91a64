/*
 * Checks the task lists, in which callbacks run by priority, lowest number first, out of a fixed
 * number of records. Most tests use one list built in the fixture's own memory and compare the
 * names logged by the callbacks with the expected order. The delicate cases are tasks added or
 * removed while a run is under way. The later tests cover the system's own lists and tasks that
 * own a heap block.
 */
#include "game/system/memory/sys_task.h"

#include "game/system/memory/heap.h"
#include "support/game_heaps.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> sRuns;

// What a task's data points to. The last two fields matter only to Spawn.
struct Tag {
    const char *name;
    u32 childPriority = 0;
    bool removeSelf = false;
};

void Record(SysTask *task, void *data)
{
    sRuns.push_back(static_cast<Tag *>(data)->name);
}

struct SysTaskTest : testing::Test {
    // The memory the list is built in, so it has to stay alive and unmoved while the list is used.
    std::vector<u8> block;
    SysTaskList *list = nullptr;
    void SetUp() override
    {
        sRuns.clear();
        block.assign(SysTask_GetListSize(SYSTASK_MAIN_CAPACITY), 0);
        list = SysTask_InitList(SYSTASK_MAIN_CAPACITY, block.data());
    }
    // Runs the list once and returns the names from that run alone.
    std::vector<std::string> Run()
    {
        sRuns.clear();
        SysTask_RunList(list);
        return sRuns;
    }
};

using Names = std::vector<std::string>;

TEST_F(SysTaskTest, PriorityOrderKeepsCreationOrderAmongEquals)
{
    Tag first { "5a" };
    Tag low { "3" };
    Tag second { "5b" };
    SysTask_Add(list, Record, &first, 5);
    SysTask_Add(list, Record, &low, 3);
    SysTask_Add(list, Record, &second, 5);
    // Both tasks of priority 5 keep the order they were added in, and a second run gives the same
    // result, so running does not reorder the list.
    EXPECT_EQ(Run(), (Names { "3", "5a", "5b" }));
    EXPECT_EQ(Run(), (Names { "3", "5a", "5b" }));
}

// A callback receives its task and data but no list, so Spawn finds the list here.
SysTaskList *sList;
Tag sChild { "child" };

// Adds one child to the list that is being run. With removeSelf the task is removed before the
// child is added, and is not touched after that; otherwise it stays and turns into a plain
// recorder, so that it does not add a child on every run.
void Spawn(SysTask *task, void *data)
{
    auto *tag = static_cast<Tag *>(data);
    sRuns.push_back(tag->name);
    if (tag->removeSelf) {
        SysTask_Remove(task);
    }
    SysTask_Add(sList, Record, &sChild, tag->childPriority);
    // Later runs only record it.
    if (!tag->removeSelf) {
        SysTask_SetCallback(task, Record);
    }
}

TEST_F(SysTaskTest, TasksCreatedDuringARunStartOnTheNextRun)
{
    struct Case {
        u32 childPriority;
        Names second;
    };
    // Priority 10 equals the parent's, so the child comes after it by age; priority 2 puts it in
    // front. In both cases the first run leaves it out, even where its place lies ahead of the
    // run.
    for (Case c : { Case { 10, { "parent", "child", "tail" } }, Case { 2, { "child", "parent", "tail" } } }) {
        // Gives each case an empty list, as the tasks of the case before would otherwise still
        // run.
        SetUp();
        sList = list;
        Tag parent { "parent", c.childPriority };
        Tag tail { "tail" };
        SysTask_Add(list, Spawn, &parent, 10);
        SysTask_Add(list, Record, &tail, 20);
        EXPECT_EQ(Run(), (Names { "parent", "tail" })) << c.childPriority;
        EXPECT_EQ(Run(), c.second) << c.childPriority;
    }
}

TEST_F(SysTaskTest, ATaskThatRemovesItselfAndCreatesOneRunsTheNewOneAtOnce)
{
    sList = list;
    Tag parent { "parent", 15, true };
    Tag tail { "tail" };
    SysTask_Add(list, Spawn, &parent, 10);
    SysTask_Add(list, Record, &tail, 20);
    // The child's priority of 15 lies between 10 and 20, so it runs within the same run, before
    // the tail. The next run no longer has the parent.
    EXPECT_EQ(Run(), (Names { "parent", "child", "tail" }));
    EXPECT_EQ(Run(), (Names { "child", "tail" }));
}

// Its data is the task to remove, not a Tag as in the other callbacks.
void RemoveNext(SysTask *task, void *data)
{
    sRuns.push_back("remover");
    SysTask_Remove(static_cast<SysTask *>(data));
}

TEST_F(SysTaskTest, RemovingATaskNotYetRunSkipsIt)
{
    Tag victim { "victim" };
    Tag after { "after" };
    SysTask *doomed = SysTask_Add(list, Record, &victim, 2);
    SysTask_Add(list, Record, &after, 3);
    // Priority 1 runs ahead of the victim's 2, so the victim is removed before its turn, and the
    // run has to go on to the task behind it.
    SysTask *remover = SysTask_Add(list, RemoveNext, doomed, 1);
    EXPECT_EQ(Run(), (Names { "remover", "after" }));
    SysTask_Remove(remover);
    EXPECT_EQ(SysTask_GetUsedCount(list), 1);
    EXPECT_EQ(Run(), (Names { "after" }));
}

TEST_F(SysTaskTest, CapacityRefusesThe161stTaskAndReusesFreedRecords)
{
    std::vector<SysTask *> tasks;
    for (int i = 0; i < SYSTASK_MAIN_CAPACITY; i++) {
        // A null callback does no harm here because the list is never run.
        tasks.push_back(SysTask_Add(list, nullptr, nullptr, 1));
        ASSERT_NE(tasks.back(), nullptr);
    }
    EXPECT_EQ(SysTask_Add(list, nullptr, nullptr, 1), nullptr);
    SysTask_Remove(tasks[40]);
    // The only free record is the one just given up, so the same pointer comes back.
    EXPECT_EQ(SysTask_Add(list, nullptr, nullptr, 1), tasks[40]);
    // Removing a freed record again must not cut the ring.
    SysTask_Remove(tasks[40]);
    SysTask_Remove(tasks[40]);
    // The double removal is counted once, leaving 159 tasks in use.
    EXPECT_EQ(SysTask_GetUsedCount(list), SYSTASK_MAIN_CAPACITY - 1);
}

TEST_F(SysTaskTest, SystemListsHaveTheirCapacities)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    struct Case {
        SysTask *(*create)(SysTaskFunc, void *, u32);
        SysTaskList *list;
        int capacity;
    };
    // Each pair is filled to its capacity through its own create function, and the next task is
    // refused without changing the used count.
    for (Case c : { Case { SysTask_Create, SysTask_GetMainList(), 160 },
             Case { SysTask_CreateOnIrqList, SysTask_GetIrqList(), 64 },
             Case { SysTask_CreateOnVBlankList, SysTask_GetVBlankList(), 32 },
             Case { SysTask_CreateOnPrintList, SysTask_GetPrintList(), 4 } }) {
        for (int i = 0; i < c.capacity; i++) {
            ASSERT_NE(c.create(nullptr, nullptr, 0), nullptr) << c.capacity;
        }
        EXPECT_EQ(c.create(nullptr, nullptr, 0), nullptr) << c.capacity;
        EXPECT_EQ(SysTask_GetUsedCount(c.list), c.capacity);
    }
    SysTask_InitSystemLists();
}

TEST_F(SysTaskTest, DataTasksOwnAClearedBlock)
{
    test::ResetGameHeaps();
    SysTask_InitSystemLists();
    u32 before = Heap_GetBlockCount(HEAP_ID_APPLICATION);
    SysTask *task = SysTask_CreateWithData(nullptr, 64, 0, HEAP_ID_APPLICATION);
    ASSERT_NE(task, nullptr);
    auto *data = static_cast<u8 *>(SysTask_GetData(task));
    for (int i = 0; i < 64; i++) {
        EXPECT_EQ(data[i], 0);
    }
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), before + 1);
    // Frees the block together with the task, so the heap's count falls back to where it began.
    SysTask_RemoveWithData(task);
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), before);
    // A full list gives the block back.
    for (int i = 0; i < SYSTASK_MAIN_CAPACITY; i++) {
        SysTask_Create(nullptr, nullptr, 0);
    }
    EXPECT_EQ(SysTask_CreateWithData(nullptr, 64, 0, HEAP_ID_APPLICATION), nullptr);
    // The refused creation must not leave its data block behind in the heap.
    EXPECT_EQ(Heap_GetBlockCount(HEAP_ID_APPLICATION), before);
    SysTask_InitSystemLists();
}

TEST_F(SysTaskTest, NullBlockIsRefused)
{
    EXPECT_EQ(SysTask_InitList(4, nullptr), nullptr);
}

} // namespace
