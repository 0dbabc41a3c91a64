/*
 * Runs a start and stop handshake between a caller and a system task through two flags in one heap
 * block. A stop request only clears one flag; the task answers by setting the other, which the
 * caller polls before going on. Loading belongs before starting, because it clears the running
 * flag too.
 */
#include "game/field_events/facilities/creature_view.h"

#include "game/data/kinds/base_stats.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/random.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 0;

void ViewTask(SysTask *task, void *data)
{
    auto *view = static_cast<CreatureView *>(data);
    if (view->running != 0) {
        return;
    }
    view->stopped = 1;
    // Clearing the pointer keeps a later release from removing this task a second time and lets a
    // later start create a new one.
    view->task = nullptr;
    SysTask_Remove(task);
}

} // namespace

CreatureView *CreatureView_New(u32 heapId)
{
    auto *view = static_cast<CreatureView *>(Heap_AllocFromTail(heapId, sizeof(CreatureView)));
    if (view != nullptr) {
        // Zeroing leaves a view that was never started reading as not stopped.
        std::memset(view, 0, sizeof(*view));
    }
    return view;
}

void CreatureView_Free(CreatureView *view)
{
    if (view == nullptr) {
        return;
    }
    // The task holds a pointer to the view, so it has to be gone before the memory is.
    CreatureView_Release(view);
    Heap_Free(view);
}

void CreatureView_Load(CreatureView *view, u32 species)
{
    const u32 ratio = Species_GetValue(species, SPECIES_VALUE_GENDER_RATIO);
    if (ratio == SPECIES_GENDER_RATIO_NONE) {
        view->gender = 2;
    } else if (ratio == SPECIES_GENDER_RATIO_MALE) {
        view->gender = 0;
    } else if (ratio == SPECIES_GENDER_RATIO_FEMALE) {
        view->gender = 1;
    } else {
        // An even draw gives 1 and an odd one 0. The fixed ratios above take no draw.
        view->gender = ~static_cast<u32>(Random_Next()) & 1;
    }
    view->species = species;
    view->running = 0;
}

void CreatureView_Start(CreatureView *view)
{
    view->running = 1;
    view->stopped = 0;
    // A start that comes before the task has seen a stop request reuses that task and cancels the
    // request.
    if (view->task == nullptr) {
        view->task = SysTask_Create(ViewTask, view, kTaskPriority);
    }
    // With no task to end it, a view that cannot run counts as stopped.
    if (view->task == nullptr) {
        view->running = 0;
        view->stopped = 1;
    }
}

void CreatureView_Stop(CreatureView *view)
{
    view->running = 0;
}

bool CreatureView_IsStopped(const CreatureView *view)
{
    return view->stopped != 0;
}

void CreatureView_Release(CreatureView *view)
{
    if (view->task != nullptr) {
        SysTask_Remove(view->task);
        view->task = nullptr;
    }
    view->running = 0;
    view->stopped = 1;
}
