#include "game/move_animation/move_anim.h"

#include "game/system/memory/heap.h"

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
