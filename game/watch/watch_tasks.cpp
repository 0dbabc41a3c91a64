/*
 * Runs table-driven commands as system tasks and records the id of each running command in a slot
 * list its owner can query. Starting one allocates the task, takes a slot, creates the system task
 * and calls the row's function once; later calls come from the system task. The function tracks
 * its progress with the step counter and finishes through WatchDisplayTask_End, which gives back
 * slot, system task and memory. WatchTaskSlots_Init must come first, since the other slot calls
 * check the magic it writes.
 */
#include "game/watch/watch_tasks.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <algorithm>
#include <iterator>

namespace {

bool SlotsSound(const WatchTaskSlots *slots)
{
    if (slots == nullptr || slots->magic != WATCH_TASK_SLOTS_MAGIC || slots->count > WATCH_TASK_SLOTS_MAX) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// The function may free the task it is given, so nothing here reads it after the call.
void RunTask(SysTask *, void *data)
{
    auto *task = static_cast<WatchDisplayTask *>(data);
    task->function(task);
}

const WatchDisplayCommand *FindRow(const WatchDisplayCommand *table, s32 command)
{
    for (const WatchDisplayCommand *row = table; row != nullptr && row->id != WATCH_TASK_TABLE_END; ++row) {
        if (row->id == command) {
            return row;
        }
    }
    return nullptr;
}

} // namespace

void WatchTaskSlots_Init(WatchTaskSlots *slots, u32 count)
{
    slots->count = std::min(count, WATCH_TASK_SLOTS_MAX);
    slots->magic = WATCH_TASK_SLOTS_MAGIC;
    std::fill(std::begin(slots->ids), std::end(slots->ids), -1);
}

// Ids are not checked for duplicates: a command started twice holds two slots and is done only
// once both are removed.
u32 WatchTaskSlots_Add(WatchTaskSlots *slots, s32 id)
{
    if (!SlotsSound(slots)) {
        return 0;
    }
    for (u32 i = 0; i < slots->count; ++i) {
        if (slots->ids[i] == -1) {
            slots->ids[i] = id;
            return 1;
        }
    }
    return 0;
}

void WatchTaskSlots_Remove(WatchTaskSlots *slots, s32 id)
{
    if (!SlotsSound(slots)) {
        return;
    }
    for (u32 i = 0; i < slots->count; ++i) {
        if (slots->ids[i] == id) {
            slots->ids[i] = -1;
            return;
        }
    }
    Debug_AssertFailed();
}

u32 WatchTaskSlots_IsDone(const WatchTaskSlots *slots, s32 id)
{
    if (!SlotsSound(slots)) {
        // Counting as done lets an owner's wait loop finish instead of hanging on a broken list.
        return 1;
    }
    return std::none_of(slots->ids, slots->ids + slots->count, [id](s32 held) { return held == id; }) ? 1 : 0;
}

u32 WatchTaskSlots_IsEmpty(const WatchTaskSlots *slots)
{
    if (!SlotsSound(slots)) {
        return 1;
    }
    return std::all_of(slots->ids, slots->ids + slots->count, [](s32 held) { return held == -1; }) ? 1 : 0;
}

u32 WatchDisplayTask_Start(const WatchDisplayCommand *table, s32 command, void *work, const void *arg,
    WatchTaskSlots *slots, u32 priority, u32 heapId)
{
    const WatchDisplayCommand *row = FindRow(table, command);
    if (row == nullptr || row->function == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // One block holds the task and, right behind it at task + 1, its local bytes, so a single free
    // releases both.
    auto *task = static_cast<WatchDisplayTask *>(Heap_AllocFromHead(heapId, sizeof(WatchDisplayTask) + row->localSize));
    if (task == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // The slot is taken before the function first runs, because that run may already end the task
    // and remove the id.
    if (WatchTaskSlots_Add(slots, command) == 0) {
        Heap_Free(task);
        return 0;
    }
    *task = { command, 0, work, row->localSize != 0 ? task + 1 : nullptr, arg, nullptr, row->function };
    task->task = SysTask_Create(RunTask, task, priority);
    if (task->task == nullptr) {
        WatchTaskSlots_Remove(slots, command);
        Heap_Free(task);
        return 0;
    }
    // The task may already be freed when this returns, so it is not read again.
    row->function(task);
    return 1;
}

// The task and its local bytes are gone afterwards, so the calling function must not use them
// again.
void WatchDisplayTask_End(WatchTaskSlots *slots, WatchDisplayTask *task)
{
    WatchTaskSlots_Remove(slots, task->command);
    SysTask_Remove(task->task);
    Heap_Free(task);
}

void *WatchDisplayTask_GetWork(const WatchDisplayTask *task)
{
    return task->work;
}

const void *WatchDisplayTask_GetArg(const WatchDisplayTask *task)
{
    return task->arg;
}

void *WatchDisplayTask_GetLocal(const WatchDisplayTask *task)
{
    return task->local;
}

u32 WatchDisplayTask_GetStep(const WatchDisplayTask *task)
{
    return task->step;
}

void WatchDisplayTask_NextStep(WatchDisplayTask *task)
{
    task->step++;
}
