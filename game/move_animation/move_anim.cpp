#include "game/move_animation/move_anim.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

MoveAnimParticleLog sParticleLog;

} // namespace

MoveAnimSystem *MoveAnim_Create(u32 heapId)
{
    auto *system = static_cast<MoveAnimSystem *>(Heap_AllocFromHead(heapId, sizeof(MoveAnimSystem)));
    if (system != nullptr) {
        *system = { heapId, 0 };
    }
    return system;
}

void MoveAnim_UpdateParticles(MoveAnimSystem *system)
{
    if (system != nullptr) {
        system->particleFrames++;
    }
}

void MoveAnim_Delete(MoveAnimSystem *system)
{
    if (system != nullptr) {
        Heap_Free(system);
    }
}

MoveAnimParticleList *MoveAnim_CreateParticleList(u32 heapId)
{
    auto *list = static_cast<MoveAnimParticleList *>(Heap_AllocFromHead(heapId, sizeof(MoveAnimParticleList)));
    if (list != nullptr) {
        std::memset(list, 0, sizeof *list);
        list->heapId = heapId;
    }
    return list;
}

MoveAnimParticleEffect *MoveAnim_AddParticleEffect(MoveAnimParticleList *list, u32 resource, u32 count)
{
    if (list == nullptr || list->count >= MOVE_ANIM_PARTICLE_EFFECTS) {
        return nullptr;
    }
    MoveAnimParticleEffect *effect = &list->effects[list->count++];
    *effect = { resource, count, 0 };
    if (sParticleLog.added < 8) {
        sParticleLog.resources[sParticleLog.added] = resource;
    }
    sParticleLog.added++;
    return effect;
}

void MoveAnim_StartParticleEffect(MoveAnimParticleEffect *effect)
{
    if (effect != nullptr) {
        effect->started = 1;
        sParticleLog.started++;
    }
}

bool MoveAnim_IsParticleEffectRunning(const MoveAnimParticleEffect *)
{
    return false;
}

void MoveAnim_FreeParticleList(MoveAnimParticleList *list)
{
    if (list != nullptr) {
        Heap_Free(list);
    }
}

const MoveAnimParticleLog *MoveAnim_GetParticleLog()
{
    return &sParticleLog;
}

void MoveAnim_ResetParticleLog()
{
    sParticleLog = {};
}
