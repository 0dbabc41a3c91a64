/*
 * Runs groups of particle effects that belong to no script. A list owns heap records, and each
 * record owns a particle system until its emitters are done. Adding an entry loads its resource;
 * starting it later makes the emitters and hands the record to a watching task. That task, a stop
 * or a failed start frees the system, but the record stays until the list is freed, so its active
 * flag can still be polled.
 */
#include "game/move_animation/particles/particle_list.h"

#include "game/graphics/particles/particle_system.h"
#include "game/move_animation/move_anim.h"
#include "game/move_animation/particles/move_anim_particles.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

constexpr u32 kFirstMember = 5;
// Indexed by member minus 5: member 6 gives 11, and member 26 is the last with a count. The
// elements are bytes, so sizeof is also the number of entries.
constexpr u8 kEmitterCounts[22] = { 5, 11, 6, 7, 2, 1, 2, 1, 1, 4, 3, 3, 2, 9, 1, 1, 1, 2, 1, 1, 1, 1 };

void NoSetUp(ParticleEmitter *) {}

void FreeSystem(ParticleListEntry *entry)
{
    if (entry->particles != nullptr) {
        MoveAnimParticle_Free(entry->particles);
        entry->particles = nullptr;
    }
}

// An entry without a system counts as finished on the first run.
void WatchEntry(SysTask *task, void *data)
{
    auto *entry = static_cast<ParticleListEntry *>(data);
    if (entry->particles != nullptr && ParticleSystem_GetActiveEmitterCount(entry->particles) != 0) {
        return;
    }
    // Active and task are both cleared here, or a later stop would remove the same task again.
    entry->active = 0;
    FreeSystem(entry);
    entry->task = nullptr;
    SysTask_Remove(task);
}

} // namespace

ParticleEffectList *ParticleList_New(u32 heapId, const u32 *callerValue)
{
    MoveAnim_ResetBlend();
    auto *list = static_cast<ParticleEffectList *>(Heap_AllocFromHead(heapId, sizeof(ParticleEffectList)));
    if (list == nullptr) {
        return nullptr;
    }
    std::memset(list, 0, sizeof *list);
    list->heapId = heapId;
    list->callerValue = callerValue != nullptr ? *callerValue : 0;
    return list;
}

// A finished entry keeps its place, so a list takes 16 additions in its lifetime, not 16 at a
// time.
ParticleListEntry *ParticleList_Add(ParticleEffectList *list, const ParticleListSpec *spec)
{
    if (list == nullptr || spec == nullptr) {
        return nullptr;
    }
    for (u32 i = 0; i < PARTICLE_LIST_ENTRIES; i++) {
        if (list->entries[i] != nullptr) {
            continue;
        }
        auto *entry = static_cast<ParticleListEntry *>(Heap_AllocFromHead(list->heapId, sizeof(ParticleListEntry)));
        if (entry == nullptr) {
            return nullptr;
        }
        std::memset(entry, 0, sizeof *entry);
        entry->slot = i;
        entry->heapId = list->heapId;
        entry->member = spec->member;
        entry->projection = spec->projection;
        entry->emitterCount = ParticleList_GetEmitterCount(spec->member);
        // May be null; the entry is listed all the same and ends on its task's first run.
        entry->particles = MoveAnimParticle_New(list->heapId, spec->member, MOVE_ANIM_LOAD_AT_ONCE);
        list->entries[i] = entry;
        return entry;
    }
    return nullptr;
}

void ParticleListEntry_Start(ParticleListEntry *entry)
{
    if (entry == nullptr || entry->active != 0) {
        return;
    }
    entry->active = 1;
    if (entry->particles != nullptr) {
        // A member with fewer emitters than its count makes only those.
        u32 count = entry->emitterCount;
        u32 have = MoveAnimParticle_GetEmitterDefinitionCount(entry->particles);
        for (u32 i = 0; i < count && i < have; i++) {
            ParticleSystem_CreateEmitterWithCallback(entry->particles, i, NoSetUp, nullptr);
        }
        ParticleSystem_SetCameraProjection(entry->particles, static_cast<u8>(entry->projection));
    }
    entry->task = SysTask_Create(WatchEntry, entry, PARTICLE_LIST_TASK_PRIORITY);
    // Without the task nothing would notice the last emitter ending, so the start is undone at
    // once.
    if (entry->task == nullptr) {
        entry->active = 0;
        FreeSystem(entry);
    }
}

u32 ParticleListEntry_IsActive(const ParticleListEntry *entry)
{
    return entry != nullptr ? entry->active : 0;
}

void ParticleList_StopAll(ParticleEffectList *list)
{
    if (list == nullptr) {
        return;
    }
    for (ParticleListEntry *entry : list->entries) {
        if (entry == nullptr) {
            continue;
        }
        FreeSystem(entry);
        if (entry->active != 0 && entry->task != nullptr) {
            SysTask_Remove(entry->task);
        }
        entry->task = nullptr;
        entry->active = 0;
    }
}

void ParticleList_Free(ParticleEffectList *list)
{
    if (list == nullptr) {
        return;
    }
    ParticleList_StopAll(list);
    // Taken by reference so that the null lands in the list's own slot.
    for (ParticleListEntry *&entry : list->entries) {
        if (entry != nullptr) {
            Heap_Free(entry);
            entry = nullptr;
        }
    }
    Heap_Free(list);
}

u32 ParticleList_GetEmitterCount(u32 member)
{
    if (member < kFirstMember || member >= kFirstMember + sizeof kEmitterCounts) {
        return 0;
    }
    return kEmitterCounts[member - kFirstMember];
}
