#pragma once
// Map tasks: per-map update and draw callbacks that other modules add while
// a map runs. Updates ride on the main system task list, draws on the
// manager's own list (run in the map's draw step); both call their function
// only while the map is active. Also the move-model list and the field fade.
//
// Sources: map_tasks.cpp.
#include "zul/types.h"

struct FieldSystem;
struct SysTask;
struct SysTaskList;
struct FieldMapTask;

using FieldMapTaskFunc = void (*)(FieldMapTask *task, FieldSystem *fieldSystem, void *work);

struct FieldMapTaskTemplate {
    s32 priority;
    u16 workSize; // 0: no work area
    FieldMapTaskFunc init;
    FieldMapTaskFunc destroy;
    FieldMapTaskFunc update;
    FieldMapTaskFunc draw;
};

struct FieldMapTasks;

struct FieldMapTask {
    FieldMapTasks *manager;
    SysTask *updateTask;
    SysTask *drawTask;
    const FieldMapTaskTemplate *taskTemplate;
    void *work;
};

struct FieldMapTasks {
    FieldSystem *fieldSystem;
    s32 heapId;
    s32 slotCount;
    FieldMapTask *slots;
    SysTaskList *drawList;
};

// Null on a failed allocation.
FieldMapTasks *FieldMapTasks_New(FieldSystem *fieldSystem, u32 heapId, u32 slotCount);
void FieldMapTasks_Free(FieldMapTasks *tasks);
void FieldMapTasks_RunDraw(FieldMapTasks *tasks);
// Null (after the failed check) when every slot is taken or a task cannot be made.
FieldMapTask *FieldMapTasks_Add(FieldMapTasks *tasks, const FieldMapTaskTemplate *taskTemplate);
void FieldMapTasks_Remove(FieldMapTask *task);
void *FieldMapTasks_GetWork(FieldMapTask *task);

inline constexpr u32 ARCHIVE_ID_MOVE_MODEL_LISTS = 96;
inline constexpr u32 MOVE_MODEL_LIST_SLOTS = 24;
inline constexpr u32 MOVE_MODEL_NONE = 0xFFFF;

struct MoveModelList {
    u16 count;
    u32 ids[MOVE_MODEL_LIST_SLOTS];
};

// The graphics ids of a member of archive 96 up to its 0xFFFF, at most 24.
MoveModelList *MoveModelList_Load(u32 heapId, u32 listId);
const u32 *MoveModelList_GetIds(const MoveModelList *list);
u32 MoveModelList_GetCount(const MoveModelList *list);
void MoveModelList_Free(MoveModelList *list);

// Both screens from or to black in 6 steps of a frame; anything but 0 or 1
// is reported and starts nothing.
void FieldMap_StartFade(u32 fadeIn);
