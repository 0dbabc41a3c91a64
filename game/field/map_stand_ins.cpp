#include "game/field/map_stand_ins.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

template <typename Record>
Record *NewRecord(u32 heapId)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(heapId, sizeof(Record)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof(Record));
    }
    return record;
}

void FreeRecord(void *record)
{
    if (record != nullptr) {
        Heap_Free(record);
    }
}

} // namespace

MapProps *MapProps_New(u32 heapId)
{
    return NewRecord<MapProps>(heapId);
}

void MapProps_Free(MapProps *props)
{
    FreeRecord(props);
}

void MapProps_Draw(MapProps *, const AreaData *)
{
}

BuildingAnimationSet *BuildingAnimationSet_New(u32 heapId)
{
    return NewRecord<BuildingAnimationSet>(heapId);
}

void BuildingAnimationSet_Update(BuildingAnimationSet *)
{
}

void BuildingAnimationSet_FreeAll(BuildingAnimationSet *set)
{
    if (set != nullptr) {
        set->count = 0;
    }
}

void BuildingAnimationSet_Free(BuildingAnimationSet *set)
{
    FreeRecord(set);
}

BuildingAnimationGroups *BuildingAnimationGroups_New(u32 heapId)
{
    return NewRecord<BuildingAnimationGroups>(heapId);
}

void BuildingAnimationGroups_Free(BuildingAnimationGroups *groups)
{
    FreeRecord(groups);
}

FieldHBlank *FieldHBlank_New(u32 heapId)
{
    return NewRecord<FieldHBlank>(heapId);
}

void FieldHBlank_Start(FieldHBlank *hblank)
{
    if (hblank != nullptr) {
        hblank->running = 1;
    }
}

void FieldHBlank_Stop(FieldHBlank *hblank)
{
    if (hblank != nullptr) {
        hblank->running = 0;
    }
}

void FieldHBlank_Free(FieldHBlank *hblank)
{
    FreeRecord(hblank);
}

PoisonWobble *PoisonWobble_New(FieldHBlank *hblank, u32 heapId)
{
    PoisonWobble *wobble = NewRecord<PoisonWobble>(heapId);
    if (wobble != nullptr) {
        wobble->hblank = hblank;
    }
    return wobble;
}

void PoisonWobble_Free(PoisonWobble *wobble)
{
    FreeRecord(wobble);
}

SignBoard *SignBoard_New(u32 heapId)
{
    return NewRecord<SignBoard>(heapId);
}

void SignBoard_Free(SignBoard *board)
{
    FreeRecord(board);
}

void FieldSystem_RunSignBoardCommand(FieldSystem *)
{
}

SpecialEncounterSlots *SpecialEncounterSlots_New(u32 heapId)
{
    return NewRecord<SpecialEncounterSlots>(heapId);
}

void SpecialEncounterSlots_Free(SpecialEncounterSlots *slots)
{
    FreeRecord(slots);
}

void SpecialTree_OnBlockLoaded(void *, s32, MapProp *)
{
}

void GrassRadar_Update(FieldSystem *)
{
}
