#pragma once
// The evolution scene as its callers see it: made for one creature and a
// target species on a heap of the caller's, stepped until done, freed. The
// scene is not built yet: it is done at once and changes nothing; the
// heap it was made on is kept for the caller's checks.
//
// Sources: evolution_scene.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct Options;
struct Party;

struct EvolutionScene {
    Party *party;
    CreatureRecord *creature;
    u32 targetSpecies;
    u32 levelKind; // 1 for the level kind, 0 for the item kind
    u32 heapId;
};

// Null when the heap is full.
EvolutionScene *EvolutionScene_New(Party *party, CreatureRecord *creature, u32 targetSpecies, const Options *options,
    u32 levelKind, u32 heapId);
bool EvolutionScene_IsDone(const EvolutionScene *scene);
void EvolutionScene_Free(EvolutionScene *scene);
// The heap of the last scene made, 0 before any.
u32 EvolutionScene_GetLastHeapId();
