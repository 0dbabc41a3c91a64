/*
 * Keeps a fixed table of small tasks for the running map and gives each one an update and a draw
 * callback. FieldMapTasks_Add ties a slot to two system tasks: the update goes into the system's
 * own list, the draw into a private list that runs only when FieldMapTasks_RunDraw is called. Both
 * pass through RunIfActive, which holds them back while the map is not active. Apart from that,
 * the code loads move-model id lists from an archive and starts the map's brightness fades.
 */
#include "game/field/process/map_tasks.h"

#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

void RunIfActive(FieldMapTask *task, FieldMapTaskFunc function)
{
    FieldSystem *fieldSystem = task->manager->fieldSystem;
    // A task added while the map is still being built has its init run at once, but its update and
    // draw wait until the map is active. They stop again as soon as the map is asked to end.
    if (function != nullptr && fieldSystem != nullptr && FieldSystem_IsMapActive(fieldSystem)) {
        function(task, fieldSystem, task->work);
    }
}

void UpdateTask(SysTask *, void *data)
{
    auto *task = static_cast<FieldMapTask *>(data);
    RunIfActive(task, task->taskTemplate->update);
}

void DrawTask(SysTask *, void *data)
{
    auto *task = static_cast<FieldMapTask *>(data);
    RunIfActive(task, task->taskTemplate->draw);
}

} // namespace

FieldMapTasks *FieldMapTasks_New(FieldSystem *fieldSystem, u32 heapId, u32 slotCount)
{
    auto *tasks = static_cast<FieldMapTasks *>(Heap_AllocFromHead(heapId, sizeof(FieldMapTasks)));
    if (tasks == nullptr) {
        return nullptr;
    }
    tasks->fieldSystem = fieldSystem;
    tasks->heapId = static_cast<s32>(heapId);
    tasks->slotCount = static_cast<s32>(slotCount);
    tasks->slots = static_cast<FieldMapTask *>(Heap_AllocFromHead(heapId, sizeof(FieldMapTask) * slotCount));
    void *listBlock = Heap_AllocFromHead(heapId, SysTask_GetListSize(static_cast<u16>(slotCount)));
    // Either allocation may have failed alone, so whichever succeeded is released before the
    // manager itself.
    if (tasks->slots == nullptr || listBlock == nullptr) {
        if (tasks->slots != nullptr) {
            Heap_Free(tasks->slots);
        }
        if (listBlock != nullptr) {
            Heap_Free(listBlock);
        }
        Heap_Free(tasks);
        return nullptr;
    }
    // A null updateTask marks a free slot, so the table must be zeroed before the first
    // FieldMapTasks_Add searches it.
    std::memset(tasks->slots, 0, sizeof(FieldMapTask) * slotCount);
    tasks->drawList = SysTask_InitList(static_cast<u16>(slotCount), listBlock);
    return tasks;
}

void FieldMapTasks_Free(FieldMapTasks *tasks)
{
    if (tasks == nullptr) {
        return;
    }
    // Must come before the draw list is freed, because removing a task also takes it out of that
    // list. Free slots are passed over by FieldMapTasks_Remove.
    for (s32 i = 0; i < tasks->slotCount; ++i) {
        FieldMapTasks_Remove(&tasks->slots[i]);
    }
    Heap_Free(tasks->slots);
    // The list was set up inside the block allocated for it, so this releases that block.
    Heap_Free(tasks->drawList);
    Heap_Free(tasks);
}

void FieldMapTasks_RunDraw(FieldMapTasks *tasks)
{
    if (tasks != nullptr) {
        SysTask_RunList(tasks->drawList);
    }
}

FieldMapTask *FieldMapTasks_Add(FieldMapTasks *tasks, const FieldMapTaskTemplate *taskTemplate)
{
    if (tasks == nullptr || taskTemplate == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    for (s32 i = 0; i < tasks->slotCount; ++i) {
        FieldMapTask *task = &tasks->slots[i];
        // The first free slot wins: with slots 0 and 2 taken, the new task gets slot 1.
        if (task->updateTask != nullptr) {
            continue;
        }
        const u32 priority = static_cast<u32>(taskTemplate->priority);
        task->manager = tasks;
        task->taskTemplate = taskTemplate;
        task->updateTask = SysTask_Create(UpdateTask, task, priority);
        task->drawTask = SysTask_Add(tasks->drawList, DrawTask, task, priority);
        // A work size of 0 is valid and leaves work null, which is why the check below treats null
        // as a failure only for a nonzero size.
        task->work = taskTemplate->workSize == 0 ? nullptr : Heap_AllocFromHead(static_cast<u32>(tasks->heapId), taskTemplate->workSize);
        if (task->updateTask == nullptr || task->drawTask == nullptr || (taskTemplate->workSize != 0 && task->work == nullptr)) {
            Debug_AssertFailed();
            // Undoes just the parts that were made. The template's destroy is not called, since
            // its init has not run; clearing the slot makes it free again.
            if (task->updateTask != nullptr) {
                SysTask_Remove(task->updateTask);
            }
            if (task->drawTask != nullptr) {
                SysTask_Remove(task->drawTask);
            }
            if (task->work != nullptr) {
                Heap_Free(task->work);
            }
            *task = FieldMapTask {};
            return nullptr;
        }
        if (task->work != nullptr) {
            // Cleared before init, so init starts from zeroed work.
            std::memset(task->work, 0, taskTemplate->workSize);
        }
        if (taskTemplate->init != nullptr) {
            taskTemplate->init(task, tasks->fieldSystem, task->work);
        }
        return task;
    }
    Debug_AssertFailed();
    return nullptr;
}

// Calling it again on an emptied slot does nothing. Do not keep the pointer after removal, as the
// next FieldMapTasks_Add may reuse the slot for another task.
void FieldMapTasks_Remove(FieldMapTask *task)
{
    if (task == nullptr || task->updateTask == nullptr) {
        return;
    }
    // destroy still receives the work block, so it has to run before that block is freed.
    if (task->taskTemplate->destroy != nullptr) {
        task->taskTemplate->destroy(task, task->manager->fieldSystem, task->work);
    }
    if (task->work != nullptr) {
        Heap_Free(task->work);
    }
    SysTask_Remove(task->updateTask);
    SysTask_Remove(task->drawTask);
    *task = FieldMapTask {};
}

void *FieldMapTasks_GetWork(FieldMapTask *task)
{
    return task == nullptr ? nullptr : task->work;
}

MoveModelList *MoveModelList_Load(u32 heapId, u32 listId)
{
    auto *list = static_cast<MoveModelList *>(Heap_AllocFromHead(heapId, sizeof(MoveModelList)));
    if (list == nullptr) {
        return nullptr;
    }
    list->count = 0;
    // Every slot starts as MOVE_MODEL_NONE, so those past the loaded ids read as empty.
    for (u32 &id : list->ids) {
        id = MOVE_MODEL_NONE;
    }
    u16 member[MOVE_MODEL_LIST_SLOTS] {};
    const u32 size = Archive_ReadMemberUpToById(member, ARCHIVE_ID_MOVE_MODEL_LISTS, listId, sizeof member);
    // Two bytes make one id, and an odd last byte is dropped: 7 bytes give 3 ids.
    const u32 available = size / 2;
    u32 n = 0;
    for (; n < available; ++n) {
        // Puts the id together low byte first, whatever the byte order of the machine: 0x34
        // followed by 0x12 gives 0x1234.
        const u16 id = static_cast<u16>(reinterpret_cast<const u8 *>(member)[2 * n] | reinterpret_cast<const u8 *>(member)[2 * n + 1] << 8);
        list->ids[n] = id;
        // The end mark is stored but not counted: two ids and the mark give a count of 2. Without
        // a mark, all the ids read are counted.
        if (id == MOVE_MODEL_NONE) {
            break;
        }
    }
    list->count = static_cast<u16>(n);
    return list;
}

const u32 *MoveModelList_GetIds(const MoveModelList *list)
{
    // Points into the list itself, so it is valid only until MoveModelList_Free.
    return list->ids;
}

u32 MoveModelList_GetCount(const MoveModelList *list)
{
    return list->count;
}

void MoveModelList_Free(MoveModelList *list)
{
    if (list != nullptr) {
        Heap_Free(list);
    }
}

void FieldMap_StartFade(u32 fadeIn)
{
    if (fadeIn > 1) {
        Debug_AssertFailed();
        return;
    }
    const u32 type = fadeIn ? SCREEN_WIPE_TYPE_BRIGHTNESS_IN : SCREEN_WIPE_TYPE_BRIGHTNESS_OUT;
    // The wipe is given the map's heap 4, so a fade may be started only while that heap exists.
    ScreenWipe_Start(0, type, type, SCREEN_WIPE_BLACK, 6, 1, HEAP_ID_FIELD_MAP);
}
