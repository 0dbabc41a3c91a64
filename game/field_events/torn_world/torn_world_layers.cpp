/*
 * Keeps two map layers in memory, the current one and the next, and shifts them when the player
 * changes layer. Each slot owns its file, while the object references and the selected plane only
 * point into it, so they are dropped before the file is freed. TornWorld_LoadLayers fills both
 * slots at the start; the two swap functions then free the slot no longer needed, move the other
 * across with its objects and load one new layer.
 */
#include "game/field_events/torn_world/torn_world_layers.h"

#include "game/field/process/field_map.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kSectionHeaderSize = 12;
constexpr u32 kObjectEntrySize = 12;
constexpr u32 kFlagBoxSize = 20;

// Reads little-endian bytes one at a time, so the section may lie at any alignment. Bytes 12, 1,
// 0, 0 give 268.
u32 ReadU32(const u8 *p)
{
    return static_cast<u32>(p[0]) | (static_cast<u32>(p[1]) << 8) | (static_cast<u32>(p[2]) << 16)
        | (static_cast<u32>(p[3]) << 24);
}

// The directory entry without the report of a miss (the callers report).
const TornWorldDirectoryEntry *FindQuietly(const TornWorldSystem *system, u32 mapId)
{
    for (s32 i = 0; i < system->directoryCount; ++i) {
        if (system->directory[i].mapId == mapId) {
            return &system->directory[i];
        }
    }
    return nullptr;
}

// A slot's contents handed whole to an empty slot.
bool MoveSlot(TornWorldLayer *from, TornWorldLayer *to)
{
    if (!TornWorld_IsLayerSlotEmpty(to)) {
        Debug_AssertFailed();
        return false;
    }
    *to = *from;
    // Cleared and not freed, since the file now belongs to the target slot.
    TornWorldLayerData_Clear(from);
    return true;
}

// The references stay valid after a slot move, because the file they point into keeps its address.
void MoveRefs(TornWorldObjectRefs *from, TornWorldObjectRefs *to)
{
    *to = *from;
    TornWorld_ClearObjectRefs(from);
}

// The planes and triggers of the current slot are used where they lie: a
// new current layer only needs no plane selected (and saved so).
void TakePlanes(TornWorldSystem *system)
{
    TornWorld_ClearPlane(system);
}

} // namespace

const TornWorldDirectoryEntry *TornWorld_FindMapDirectoryEntry(const TornWorldSystem *system, u32 mapId)
{
    return TornWorld_FindDirectoryEntry(system, mapId);
}

// Directory numbers are shifted by one, so layerMember 0 is archive member 1, and 0 is left to
// mean that the map has no entry.
u32 TornWorld_GetLayerFileMember(const TornWorldSystem *system, u32 mapId)
{
    const TornWorldDirectoryEntry *entry = TornWorld_FindMapDirectoryEntry(system, mapId);
    return entry != nullptr ? static_cast<u32>(entry->layerMember) + 1 : 0;
}

// The outputs are zeroed first, so a map without an entry gives 0, 0, 0 along with false.
bool TornWorld_GetMapOrigin(const TornWorldSystem *system, u32 mapId, s32 *x, s32 *y, s32 *z)
{
    *x = *y = *z = 0;
    const TornWorldDirectoryEntry *entry = TornWorld_FindMapDirectoryEntry(system, mapId);
    if (entry == nullptr) {
        return false;
    }
    *x = entry->originX;
    *y = entry->originY;
    *z = entry->originZ;
    return true;
}

bool TornWorld_HasLayerFile(const TornWorldSystem *system, u32 mapId)
{
    const TornWorldDirectoryEntry *entry = FindQuietly(system, mapId);
    return entry != nullptr && system->archives[0] != nullptr
        && static_cast<u32>(entry->layerMember) + 1 < Archive_GetMemberCount(system->archives[0]);
}

// Forgets the slot's pointers without freeing them. Use it on a slot whose contents have moved or
// were never loaded, and TornWorldLayerData_Free on one that owns a file.
void TornWorldLayerData_Clear(TornWorldLayer *slot)
{
    std::memset(slot, 0, sizeof(*slot));
    slot->mapId = TORN_WORLD_NO_MAP;
}

void TornWorldLayerData_Free(TornWorldLayer *slot)
{
    TornWorld_FreeLayer(slot);
}

bool TornWorld_IsLayerSlotEmpty(const TornWorldLayer *slot)
{
    // The map id alone is not enough: a slot that still holds a pointer counts as occupied.
    return slot->mapId == TORN_WORLD_NO_MAP && slot->file == nullptr && slot->planes == nullptr
        && slot->turnTriggers == nullptr && slot->cameraTriggers == nullptr;
}

// The slot's old file must have been freed already. Asking for no map succeeds and leaves the slot
// without a layer; false means that a wanted layer could not be loaded.
bool TornWorld_LoadLayerData(TornWorldSystem *system, TornWorldLayer *slot, u32 mapId)
{
    if (slot->file != nullptr) {
        Debug_AssertFailed(); // the slot's file would be lost
        return false;
    }
    TornWorld_FreeLayer(slot);
    if (mapId == TORN_WORLD_NO_MAP) {
        return true;
    }
    const u32 member = TornWorld_GetLayerFileMember(system, mapId);
    if (member == 0 || system->archives[0] == nullptr) {
        return false;
    }
    if (member >= Archive_GetMemberCount(system->archives[0])) {
        Debug_AssertFailed(); // a directory entry past the archive
        return false;
    }
    const u32 size = Archive_GetMemberSize(system->archives[0], member);
    void *file = Archive_LoadMember(system->archives[0], member, HEAP_ID_FIELD_MAP);
    // A failed load is still decoded, as a null file of size 0, and only then reported as false.
    TornWorld_DecodeLayer(slot, mapId, file, file != nullptr ? size : 0);
    return file != nullptr;
}

bool TornWorld_MoveCurrentLayerToNext(TornWorldSystem *system)
{
    return MoveSlot(&system->layer, &system->nextLayer);
}

bool TornWorld_MoveNextLayerToCurrent(TornWorldSystem *system)
{
    return MoveSlot(&system->nextLayer, &system->layer);
}

void TornWorld_ClearObjectRefs(TornWorldObjectRefs *refs)
{
    *refs = {};
}

// Splits a section into header, 12-byte entries and 20-byte flag boxes. With 3 entries and 2 boxes
// the entries start at byte 12, the boxes at 48, and 88 bytes are needed. The pointers are
// borrowed and last only as long as the slot's file.
bool TornWorld_TakeObjectSection(const TornWorldLayer *slot, TornWorldObjectRefs *refs)
{
    if (refs->header != nullptr || refs->entries != nullptr || refs->flagBoxes != nullptr) {
        Debug_AssertFailed();
        return false;
    }
    const u8 *section = slot->objectSection;
    if (section == nullptr || slot->objectSectionSize < kSectionHeaderSize) {
        return false;
    }
    // Held in 64 bits so that huge counts cannot wrap around and pass the size test below.
    const u64 count = ReadU32(section);
    const u64 boxes = ReadU32(section + 4);
    // The section's counts must fit its bytes, as the object lists check.
    if (count == 0 || kSectionHeaderSize + count * kObjectEntrySize + boxes * kFlagBoxSize > slot->objectSectionSize) {
        return false;
    }
    refs->header = section;
    refs->entries = section + kSectionHeaderSize;
    refs->flagBoxes = section + kSectionHeaderSize + count * kObjectEntrySize;
    return true;
}

bool TornWorld_TakeCurrentObjectSection(TornWorldSystem *system)
{
    return system->layer.objectSection != nullptr
        && TornWorld_TakeObjectSection(&system->layer, &system->objectRefs[0]);
}

bool TornWorld_TakeNextObjectSection(TornWorldSystem *system)
{
    return system->nextLayer.mapId != TORN_WORLD_NO_MAP && system->nextLayer.objectSection != nullptr
        && TornWorld_TakeObjectSection(&system->nextLayer, &system->objectRefs[1]);
}

// The load results are not checked here: a slot left without an object section simply yields no
// references.
void TornWorld_LoadLayers(TornWorldSystem *system)
{
    const u32 mapId = TornWorld_GetMapId(system);
    TornWorld_LoadLayerData(system, &system->layer, mapId);
    TornWorld_LoadLayerData(system, &system->nextLayer, TornWorld_GetMapLink(mapId).next);
    TornWorld_TakeCurrentObjectSection(system);
    TornWorld_TakeNextObjectSection(system);
}

void TornWorld_FreeLayers(TornWorldSystem *system)
{
    // Planes and references go first because they point into the files freed below.
    TornWorld_FreePlanes(system);
    TornWorld_ClearObjectRefs(&system->objectRefs[0]);
    TornWorld_ClearObjectRefs(&system->objectRefs[1]);
    TornWorldLayerData_Free(&system->layer);
    TornWorldLayerData_Free(&system->nextLayer);
}

// With A current and B next, going back to P frees B, moves A to next and loads P as current. The
// next slot must be emptied first, or the move would be refused.
void TornWorld_SwapToPreviousLayer(TornWorldSystem *system, u32 newCurrentMap)
{
    TornWorld_ClearObjectRefs(&system->objectRefs[1]);
    TornWorldLayerData_Free(&system->nextLayer);
    // Has to happen while the old current layer is still in its slot, since the selected plane
    // lies in that layer's data.
    TornWorld_FreePlanes(system);

    // The old current layer's objects live on in the next list with their flags.
    TornWorld_MoveCurrentLayerToNext(system);
    MoveRefs(&system->objectRefs[0], &system->objectRefs[1]);
    // Leftover objects would be overwritten by the move, so they are reported and freed first.
    if (system->objectLists[1].count != 0 || system->objectLists[1].objects != nullptr) {
        Debug_AssertFailed();
        TornWorld_FreeNextObjects(system);
    }
    TornWorld_MoveCurrentObjectsToNext(system);
    TornWorld_ClearCurrentObjects(system);

    TornWorld_LoadLayerData(system, &system->layer, newCurrentMap);
    TakePlanes(system);
    TornWorld_TakeCurrentObjectSection(system);
}

// The mirror of the step back: the old current layer is freed, the next one takes its place, and
// newNextMap is loaded behind it.
void TornWorld_SwapToNextLayer(TornWorldSystem *system, u32 newNextMap)
{
    TornWorld_FreePlanes(system);
    TornWorld_ClearObjectRefs(&system->objectRefs[0]);
    TornWorldLayerData_Free(&system->layer);

    TornWorld_MoveNextLayerToCurrent(system);
    MoveRefs(&system->objectRefs[1], &system->objectRefs[0]);
    if (system->objectLists[0].count != 0 || system->objectLists[0].objects != nullptr) {
        Debug_AssertFailed();
        TornWorld_FreeCurrentObjects(system);
    }
    TornWorld_MoveNextObjectsToCurrent(system);
    // Must follow the move, so that it works on the objects that have just become current.
    TornWorld_SaveCurrentObjectFlags(system);
    TornWorld_ClearNextObjects(system);
    system->objectLists[1].flags = 0;

    TakePlanes(system);
    // At the last layer there is nothing more to load, and the next slot stays empty as the move
    // left it.
    if (newNextMap != TORN_WORLD_NO_MAP) {
        TornWorld_LoadLayerData(system, &system->nextLayer, newNextMap);
        TornWorld_TakeNextObjectSection(system);
    }
}
