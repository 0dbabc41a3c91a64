/*
 * Keeps callbacks in rings ordered by priority and runs each ring from the lowest number to the
 * highest. Records come from a fixed pool behind the list: AllocRecord and FreeRecord work its
 * stack, Insert and Unlink its ring. SysTask_RunList walks the ring with cursor and savedNext, and
 * Insert and Unlink correct savedNext as they go, so callbacks can add and remove tasks in
 * mid-run. Until SysTask_InitSystemLists has made the system lists, creating a task on one gives
 * null.
 */
#include "game/system/memory/sys_task.h"

#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

struct SysTask {
    SysTaskList *list;
    SysTask *previous;
    SysTask *next;
    u32 priority;
    void *data;
    SysTaskFunc function;
    u32 skip; // 1: the next visit of a run only clears it
};

struct SysTaskList {
    u16 capacity;
    // Records handed out, and also the index of the next free entry in freeStack.
    u16 used;
    SysTask head; // closes the ring; its function stays null
    SysTask **freeStack;
    SysTask *records;
    u32 busy;
    SysTask *cursor;    // the task being run, the head when no run is under way
    SysTask *savedNext; // the task the run visits next
};

namespace {

SysTaskList *sMainList;
SysTaskList *sIrqList;
SysTaskList *sVBlankList;
SysTaskList *sPrintList;
u32 sSystemListsGeneration;

void InitTask(SysTaskList *list, SysTask *task)
{
    task->list = list;
    // Both links point at the head, which does not point back at this record; IsLinked reads that
    // as not in the ring.
    task->previous = &list->head;
    task->next = &list->head;
    task->priority = 0;
    task->data = nullptr;
    task->function = nullptr;
    task->skip = 0;
}

void ResetPool(SysTaskList *list)
{
    for (u16 i = 0; i < list->capacity; i++) {
        InitTask(list, &list->records[i]);
        list->freeStack[i] = &list->records[i];
    }
    list->used = 0;
}

SysTask *AllocRecord(SysTaskList *list)
{
    if (list->used == list->capacity) {
        return nullptr;
    }
    // With used at 2, entry 2 is handed out and used becomes 3; freeing a record then writes it to
    // entry 2, so the last one freed is the next one given.
    return list->freeStack[list->used++];
}

void FreeRecord(SysTaskList *list, SysTask *task)
{
    if (list->used == 0) {
        return;
    }
    InitTask(list, task);
    list->freeStack[--list->used] = task;
}

void Unlink(SysTask *task)
{
    SysTaskList *list = task->list;
    // The run's next stop is leaving, so the run goes to the one after it instead of a freed
    // record.
    if (task == list->savedNext) {
        list->savedNext = task->next;
    }
    task->previous->next = task->next;
    task->next->previous = task->previous;
    // Comes after the relinking, because it overwrites the task's links.
    FreeRecord(list, task);
}

// A freed record still names its list but is no longer in the ring; removing
// it again would cut the ring short.
bool IsLinked(const SysTask *task)
{
    return task->list != nullptr && task->previous->next == task && task->next->previous == task &&
        task != &task->list->head;
}

void LinkBefore(SysTask *position, SysTask *task)
{
    task->previous = position->previous;
    task->next = position;
    position->previous->next = task;
    position->previous = task;
}

// A task that lands behind the running one would be reached by the same run, so it gets skip. With
// the cursor still listed at priority 5, a new 5 or 7 is passed over once, while a 3 lies in front
// and waits for the next run anyway.
SysTask *Insert(SysTaskList *list, SysTaskFunc function, void *data, u32 priority)
{
    SysTask *task = AllocRecord(list);
    if (task == nullptr) {
        return nullptr;
    }
    // Read before the record is filled: a task that removed itself and
    // creates another gets its own record back, and it is the cursor.
    u32 skip = list->cursor->function != nullptr && priority >= list->cursor->priority ? 1 : 0;
    task->priority = priority;
    task->data = data;
    task->function = function;
    task->skip = skip;
    for (SysTask *other = list->head.next; other != &list->head; other = other->next) {
        // Strictly greater, so the new task goes behind those of equal priority.
        if (other->priority > priority) {
            LinkBefore(other, task);
            // The run must visit the new task too, if only to clear its skip; otherwise the next
            // run would spend the task's first turn on that.
            if (other == list->savedNext) {
                list->savedNext = task;
            }
            return task;
        }
    }
    LinkBefore(&list->head, task);
    if (list->savedNext == &list->head) {
        list->savedNext = task;
    }
    return task;
}

SysTask *AddTo(SysTaskList *list, SysTaskFunc function, void *data, u32 priority)
{
    if (list == nullptr) {
        return nullptr;
    }
    return SysTask_Add(list, function, data, priority);
}

} // namespace

u32 SysTask_GetListSize(u16 capacity)
{
    // One block holds the list, the free stack and the records, in that order. With 8-byte
    // pointers, 4 tasks take 104 + 4 * (8 + 56) = 360 bytes.
    return static_cast<u32>(sizeof(SysTaskList) + capacity * (sizeof(SysTask *) + sizeof(SysTask)));
}

SysTaskList *SysTask_InitList(u16 capacity, void *block)
{
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *bytes = static_cast<u8 *>(block);
    auto *list = reinterpret_cast<SysTaskList *>(bytes);
    list->freeStack = reinterpret_cast<SysTask **>(bytes + sizeof(SysTaskList));
    list->records = reinterpret_cast<SysTask *>(bytes + sizeof(SysTaskList) + capacity * sizeof(SysTask *));
    list->capacity = capacity;
    list->used = 0;
    list->busy = 0;
    // Needs the capacity and both pointers set above, as it fills the pool through them.
    SysTask_InitListHead(list);
    return list;
}

// Drops every task of the list at once; their data blocks are not freed.
void SysTask_InitListHead(SysTaskList *list)
{
    ResetPool(list);
    SysTask *head = &list->head;
    head->list = list;
    head->previous = head;
    head->next = head;
    head->priority = 0;
    head->data = nullptr;
    head->function = nullptr;
    head->skip = 0;
    list->cursor = head;
    list->savedNext = head;
}

void SysTask_InitSystemLists()
{
    SysTaskList **lists[] = { &sMainList, &sIrqList, &sVBlankList, &sPrintList };
    const u16 capacities[] = { SYSTASK_MAIN_CAPACITY, SYSTASK_IRQ_CAPACITY, SYSTASK_VBLANK_CAPACITY,
        SYSTASK_PRINT_CAPACITY };
    for (int i = 0; i < 4; i++) {
        void *block = Heap_AllocFromArena0(SysTask_GetListSize(capacities[i]), alignof(SysTaskList));
        *lists[i] = SysTask_InitList(capacities[i], block);
    }
    sSystemListsGeneration++;
}

u32 SysTask_GetSystemListsGeneration()
{
    return sSystemListsGeneration;
}

SysTaskList *SysTask_GetMainList()
{
    return sMainList;
}

SysTaskList *SysTask_GetIrqList()
{
    return sIrqList;
}

SysTaskList *SysTask_GetVBlankList()
{
    return sVBlankList;
}

SysTaskList *SysTask_GetPrintList()
{
    return sPrintList;
}

SysTask *SysTask_Add(SysTaskList *list, SysTaskFunc function, void *data, u32 priority)
{
    // While busy is set, SysTask_RunList returns at once for this list, so no run starts on a
    // half-linked ring. A run does not set it, which lets callbacks add tasks.
    list->busy = 1;
    SysTask *task = Insert(list, function, data, priority);
    list->busy = 0;
    return task;
}

SysTask *SysTask_Create(SysTaskFunc function, void *data, u32 priority)
{
    return AddTo(sMainList, function, data, priority);
}

SysTask *SysTask_CreateOnIrqList(SysTaskFunc function, void *data, u32 priority)
{
    return AddTo(sIrqList, function, data, priority);
}

SysTask *SysTask_CreateOnVBlankList(SysTaskFunc function, void *data, u32 priority)
{
    return AddTo(sVBlankList, function, data, priority);
}

SysTask *SysTask_CreateOnPrintList(SysTaskFunc function, void *data, u32 priority)
{
    return AddTo(sPrintList, function, data, priority);
}

SysTask *SysTask_CreateWithData(SysTaskFunc function, u32 dataSize, u32 priority, u32 heapId)
{
    void *data = nullptr;
    if (dataSize != 0) {
        data = Heap_AllocFromHead(heapId, dataSize);
        if (data == nullptr) {
            return nullptr;
        }
        std::memset(data, 0, dataSize);
    }
    SysTask *task = SysTask_Create(function, data, priority);
    // No task will own the block, so it is given back here.
    if (task == nullptr && data != nullptr) {
        Heap_Free(data);
    }
    return task;
}

void SysTask_Remove(SysTask *task)
{
    if (task == nullptr || !IsLinked(task)) {
        Debug_AssertFailed();
        return;
    }
    Unlink(task);
}

void SysTask_RemoveWithData(SysTask *task)
{
    if (task == nullptr || !IsLinked(task)) {
        Debug_AssertFailed();
        return;
    }
    // Read before Unlink, which clears the data pointer. The data must be a game heap block.
    if (task->data != nullptr) {
        Heap_Free(task->data);
    }
    Unlink(task);
}

void SysTask_RunList(SysTaskList *list)
{
    if (list == nullptr || list->busy) {
        return;
    }
    SysTask *head = &list->head;
    list->cursor = head->next;
    while (list->cursor != head) {
        SysTask *task = list->cursor;
        // Read before the call, as the callback may remove its own task and so reset its links.
        list->savedNext = task->next;
        if (task->skip) {
            task->skip = 0;
        } else if (task->function != nullptr) {
            task->function(task, task->data);
        }
        list->cursor = list->savedNext;
    }
    head->function = nullptr;
    list->savedNext = head;
}

// Takes effect at the next visit; with null the task stays listed and is passed over.
void SysTask_SetCallback(SysTask *task, SysTaskFunc function)
{
    task->function = function;
}

void *SysTask_GetData(SysTask *task)
{
    return task->data;
}

u32 SysTask_GetPriority(SysTask *task)
{
    return task->priority;
}

u16 SysTask_GetUsedCount(const SysTaskList *list)
{
    return list->used;
}
