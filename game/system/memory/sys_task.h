#pragma once
// System tasks: per-frame callbacks on four fixed lists (main, V-blank,
// end-of-frame, printer). Each list is a fixed pool of records with a free
// stack and a ring ordered by ascending priority; equal priorities keep
// their creation order. A task created during a run first runs on the next
// run; a task may remove itself, or any task not yet run, during a run.
#include "zul/types.h"

struct SysTask;
struct SysTaskList;

using SysTaskFunc = void (*)(SysTask *task, void *data);

inline constexpr u16 SYSTASK_MAIN_CAPACITY = 160;
inline constexpr u16 SYSTASK_IRQ_CAPACITY = 64;
inline constexpr u16 SYSTASK_VBLANK_CAPACITY = 32;
inline constexpr u16 SYSTASK_PRINT_CAPACITY = 4;

u32 SysTask_GetListSize(u16 capacity);
// Null (after Debug_AssertFailed) for a null block.
SysTaskList *SysTask_InitList(u16 capacity, void *block);
void SysTask_InitListHead(SysTaskList *list);
// The system start-up's four lists, each block from the low end of arena 0.
void SysTask_InitSystemLists();
// Counts the makings of the system lists: a task made before the latest
// is gone with the old lists, and whoever kept its handle must forget it.
u32 SysTask_GetSystemListsGeneration();
SysTaskList *SysTask_GetMainList();
SysTaskList *SysTask_GetIrqList();
SysTaskList *SysTask_GetVBlankList();
SysTaskList *SysTask_GetPrintList();

// Null when the list's pool is used up.
SysTask *SysTask_Add(SysTaskList *list, SysTaskFunc function, void *data, u32 priority);
SysTask *SysTask_Create(SysTaskFunc function, void *data, u32 priority);
SysTask *SysTask_CreateOnIrqList(SysTaskFunc function, void *data, u32 priority);
SysTask *SysTask_CreateOnVBlankList(SysTaskFunc function, void *data, u32 priority);
SysTask *SysTask_CreateOnPrintList(SysTaskFunc function, void *data, u32 priority);
// The data block is cleared and comes from the head of the heap.
SysTask *SysTask_CreateWithData(SysTaskFunc function, u32 dataSize, u32 priority, u32 heapId);

void SysTask_Remove(SysTask *task);
void SysTask_RemoveWithData(SysTask *task);
void SysTask_RunList(SysTaskList *list);
void SysTask_SetCallback(SysTask *task, SysTaskFunc function);
void *SysTask_GetData(SysTask *task);
u32 SysTask_GetPriority(SysTask *task);
u16 SysTask_GetUsedCount(const SysTaskList *list);
