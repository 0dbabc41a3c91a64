/*
 * Allocates a small record on the caller's heap, stores every argument in it except the options,
 * and hands it back; the heap id also goes into a file-wide variable that outlives the record.
 */
#include "game/scenes/evolution_scene.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

u32 sLastHeapId = 0;

} // namespace

EvolutionScene *EvolutionScene_New(Party *party, CreatureRecord *creature, u32 targetSpecies, const Options *,
    u32 levelKind, u32 heapId)
{
    auto *scene = static_cast<EvolutionScene *>(Heap_AllocFromHead(heapId, sizeof(EvolutionScene)));
    if (scene == nullptr) {
        return nullptr;
    }
    scene->party = party;
    scene->creature = creature;
    scene->targetSpecies = targetSpecies;
    scene->levelKind = levelKind;
    scene->heapId = heapId;
    // Reached only after the null test, so a failed allocation keeps the earlier id.
    sLastHeapId = heapId;
    return scene;
}

bool EvolutionScene_IsDone(const EvolutionScene *)
{
    return true;
}

void EvolutionScene_Free(EvolutionScene *scene)
{
    if (scene != nullptr) {
        Heap_Free(scene);
    }
}

u32 EvolutionScene_GetLastHeapId()
{
    return sLastHeapId;
}
