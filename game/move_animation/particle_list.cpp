/*
 * Keeps particle effects in a fixed array inside one heap block and counts what was added and
 * started in a log shared by all lists. Effects are handed out as pointers into their list, so
 * they die with it, while the log lives on until it is reset.
 */
#include "game/move_animation/particle_list.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

MoveAnimParticleLog sParticleLog;

} // namespace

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
    // The added counter keeps rising after the eighth effect, so it can exceed the number of
    // stored resources; bound reads by 8.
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
