/*
 * Hands out a zeroed block as the entry task's environment and takes it back when that task first
 * runs, so the entry starts and ends without moving the player.
 */
#include "game/field_events/warps/underground_entry_stand_in.h"

#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kTargetSize = 88;

} // namespace

void *FieldSystem_NewUndergroundTarget(FieldSystem *)
{
    void *block = Heap_AllocFromTail(HEAP_ID_FIELD, kTargetSize);
    if (block == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(block, 0, kTargetSize);
    return block;
}

s32 UndergroundEntry_Run(FieldTask *task)
{
    // A null environment just ends the task.
    if (void *env = FieldTask_GetEnv(task)) {
        Heap_Free(env);
    }
    return 1;
}
