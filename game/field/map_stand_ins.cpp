/*
 * Makes the sign board and special encounter records zero-filled on the heap the caller names and
 * frees them again, through one allocating and one freeing helper that both record types share.
 */
#include "game/field/map_stand_ins.h"

#include "game/system/memory/heap.h"

#include <cstring>

namespace {

template <typename Record>
Record *NewRecord(u32 heapId)
{
    auto *record = static_cast<Record *>(Heap_AllocFromHead(heapId, sizeof(Record)));
    // When the heap gives no block, the clearing is skipped and the caller gets null.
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

void GrassRadar_Reset(FieldSystem *)
{
}
