/*
 * Reads a map's events, init scripts and encounter data into one record on the field system and
 * answers tile lookups on them. MapEvents_New must put the record in place first; loading copies a
 * member into its image, and parsing lays typed arrays over that copy, so counts, pointers and
 * image belong together. Object events go on to the map object manager. Bg and coord events are
 * searched by tile for a script id, and warps are turned into a Location.
 */
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"

#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kHiddenItemFlagBase = 7270;

// Counts and pointers are dropped together with the image they refer to, so no array is left over
// stale records. Encounter data and init scripts are untouched.
void ClearEvents(MapEvents *events)
{
    events->bgCount = events->objectCount = events->warpCount = events->coordCount = 0;
    events->bgEvents = nullptr;
    events->objectEvents = nullptr;
    events->warps = nullptr;
    events->coordEvents = nullptr;
    std::memset(events->image, 0, sizeof events->image);
}

u32 GetU32(const u8 *bytes)
{
    // Little-endian: bytes 04 01 00 00 give 260. The top byte is cast before shifting because a
    // value of 0x80 or more would otherwise reach the sign bit of an int.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<u32>(bytes[3]) << 24;
}

// One counted run at *offset: its count and where its records start, the
// offset moved past them; false when they do not fit in size bytes.
bool TakeRun(const u8 *image, u32 size, u32 *offset, u32 recordSize, u32 *count, u32 *start)
{
    // The first test must come before the subtraction, which is unsigned and would wrap for an
    // offset past size.
    if (*offset > size || size - *offset < 4) {
        return false;
    }
    const u64 n = GetU32(image + *offset);
    // Done in 64 bits because the count comes from file data: 0x10000000 records of 32 bytes would
    // wrap to 0 in 32 bits and pass the test. With offset 0, a count of 2 and 20-byte records, end
    // is 44 and the records start at 4.
    const u64 end = static_cast<u64>(*offset) + 4 + n * recordSize;
    if (end > size) {
        return false;
    }
    *count = static_cast<u32>(n);
    *start = *offset + 4;
    *offset = static_cast<u32>(end);
    return true;
}

template <typename T>
T *RecordsAt(MapEvents *events, u32 count, u32 start)
{
    // The cast relies on alignment: image is aligned to 4, and the counts and record sizes are
    // multiples of 4, so each run starts on such a boundary. An empty run gives null.
    return count != 0 ? reinterpret_cast<T *>(events->image + start) : nullptr;
}

MapEvents *EventsOf(const FieldSystem *fieldSystem)
{
    return fieldSystem->mapEvents;
}

ObjectEvent *FindObject(FieldSystem *fieldSystem, u16 localId)
{
    MapEvents *events = EventsOf(fieldSystem);
    for (u32 i = 0; i < events->objectCount; i++) {
        // With duplicate local ids the first record wins. The pointer leads into the image, so a
        // write through it changes the loaded record.
        if (events->objectEvents[i].localId == localId) {
            return &events->objectEvents[i];
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

WarpEvent *WarpAt(FieldSystem *fieldSystem, u32 n)
{
    MapEvents *events = EventsOf(fieldSystem);
    if (n >= events->warpCount) {
        Debug_AssertFailed();
        return nullptr;
    }
    return &events->warps[n];
}

} // namespace

void MapEvents_New(FieldSystem *fieldSystem, u32 heapId)
{
    if (fieldSystem->mapEvents != nullptr) {
        Debug_AssertFailed();
        return;
    }
    auto *events = static_cast<MapEvents *>(Heap_AllocFromHead(heapId, sizeof(MapEvents)));
    if (events == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(events, 0, sizeof *events);
    fieldSystem->mapEvents = events;
}

void MapEvents_Free(FieldSystem *fieldSystem)
{
    if (fieldSystem->mapEvents == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The arrays point inside this block, so one free releases them too; pointers handed out by
    // the getters end with it.
    Heap_Free(fieldSystem->mapEvents);
    fieldSystem->mapEvents = nullptr;
}

void MapEvents_Load(FieldSystem *fieldSystem, u32 mapId)
{
    MapEvents *events = EventsOf(fieldSystem);
    if (events == nullptr) {
        Debug_AssertFailed();
        return;
    }
    MapEvents_LoadEventData(events, mapId);
    MapEvents_LoadEncounterData(events, mapId);
    MapEvents_LoadInitScripts(events, mapId);
}

void MapEvents_LoadEventData(MapEvents *events, u32 mapId)
{
    // Clearing first means a refused member leaves an empty map, not the previous map's events.
    ClearEvents(events);
    const u32 member = MapHeader_GetEventDataId(mapId);
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_ZONE_EVENTS, member);
    if (size >= MAP_EVENTS_IMAGE_SIZE) {
        Debug_AssertFailed();
        return;
    }
    const u32 read = Archive_ReadMemberUpToById(events->image, ARCHIVE_ID_ZONE_EVENTS, member, size);
    // Parsing is bounded by the bytes actually read, not by the size asked for.
    if (!MapEvents_Parse(events, read)) {
        Debug_AssertFailed();
        ClearEvents(events);
    }
}

bool MapEvents_Parse(MapEvents *events, u32 size)
{
    if (size > MAP_EVENTS_IMAGE_SIZE) {
        return false;
    }
    u32 offset = 0;
    u32 counts[4] = {};
    u32 starts[4] = {};
    constexpr u32 kRecordSizes[4] = { sizeof(BgEvent), sizeof(ObjectEvent), sizeof(WarpEvent), sizeof(CoordEvent) };
    // The offset carries from run to run. Counts of 1, 1, 2 and 0 put the starts at 4, 28, 64 and
    // 92, so that member needs 92 bytes; bytes after the last run are ignored. Nothing is written
    // to events until all four runs fit.
    for (u32 run = 0; run < 4; run++) {
        if (!TakeRun(events->image, size, &offset, kRecordSizes[run], &counts[run], &starts[run])) {
            return false;
        }
    }
    events->bgCount = counts[0];
    events->objectCount = counts[1];
    events->warpCount = counts[2];
    events->coordCount = counts[3];
    events->bgEvents = RecordsAt<BgEvent>(events, counts[0], starts[0]);
    events->objectEvents = RecordsAt<ObjectEvent>(events, counts[1], starts[1]);
    events->warps = RecordsAt<WarpEvent>(events, counts[2], starts[2]);
    events->coordEvents = RecordsAt<CoordEvent>(events, counts[3], starts[3]);
    return true;
}

void MapEvents_LoadEncounterData(MapEvents *events, u32 mapId)
{
    // Zeroed even for a map without encounters, so the last map's data does not linger.
    std::memset(events->encounterData, 0, sizeof events->encounterData);
    if (MapHeader_HasEncounterData(mapId)) {
        Archive_ReadMemberUpToById(events->encounterData, ARCHIVE_ID_ENCOUNTERS, MapHeader_GetEncounterDataId(mapId),
            MAP_EVENTS_ENCOUNTER_SIZE);
    }
}

void MapEvents_LoadInitScripts(MapEvents *events, u32 mapId)
{
    std::memset(events->initScripts, 0, sizeof events->initScripts);
    const u32 member = MapHeader_GetInitScriptFileId(mapId);
    const u32 size = Archive_GetMemberSizeById(ARCHIVE_ID_SCRIPTS, member);
    // The largest accepted member is 255 bytes, so the table, zeroed above, keeps at least one
    // zero byte at its end.
    if (size >= MAP_EVENTS_INIT_SCRIPTS_SIZE) {
        Debug_AssertFailed();
        return;
    }
    Archive_ReadMemberUpToById(events->initScripts, ARCHIVE_ID_SCRIPTS, member, size);
}

void MapEvents_CreateMapObjects(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    const MapEvents *events = EventsOf(fieldSystem);
    if (manager == nullptr || events == nullptr || events->objectCount == 0 || fieldSystem->location == nullptr) {
        return;
    }
    MapObjectManager_AddFromEvents(manager, static_cast<u32>(fieldSystem->location->mapId), events->objectCount,
        events->objectEvents);
}

void MapEvents_RemoveObjectsForMapChange(FieldSystem *fieldSystem)
{
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    const MapEvents *events = EventsOf(fieldSystem);
    // A count of 0 is no reason to return here, unlike in MapEvents_CreateMapObjects: old objects
    // still have to go when the new map has none.
    if (manager == nullptr || events == nullptr || fieldSystem->location == nullptr) {
        return;
    }
    const u32 mapId = static_cast<u32>(fieldSystem->location->mapId);
    MapObjectManager_RemoveForMapChange(manager, mapId, mapId, events->objectCount, events->objectEvents);
}

// Null when the map has no such records. The next load overwrites what the pointer leads to.
const BgEvent *MapEvents_GetBgEvents(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->bgEvents;
}

u32 MapEvents_GetBgEventCount(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->bgCount;
}

const ObjectEvent *MapEvents_GetObjectEvents(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->objectEvents;
}

u32 MapEvents_GetObjectEventCount(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->objectCount;
}

const CoordEvent *MapEvents_GetCoordEvents(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->coordEvents;
}

u32 MapEvents_GetCoordEventCount(const FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->coordCount;
}

const WarpEvent *MapEvents_GetWarp(const FieldSystem *fieldSystem, u32 n)
{
    const MapEvents *events = EventsOf(fieldSystem);
    return n < events->warpCount ? &events->warps[n] : nullptr;
}

s32 MapEvents_FindWarpAt(const FieldSystem *fieldSystem, s32 x, s32 z)
{
    const MapEvents *events = EventsOf(fieldSystem);
    for (u32 i = 0; i < events->warpCount; i++) {
        // The first match wins. Passed on as a u32, the -1 for none is past the count, and
        // MapEvents_GetWarp answers null.
        if (events->warps[i].x == x && events->warps[i].z == z) {
            return static_cast<s32>(i);
        }
    }
    return -1;
}

// Tests the loaded records, not live objects, so an object that has walked off still counts on its
// recorded tile.
u32 MapEvents_IsTileWithoutObjectEvent(const FieldSystem *fieldSystem, s32 x, s32 z)
{
    const MapEvents *events = EventsOf(fieldSystem);
    for (u32 i = 0; i < events->objectCount; i++) {
        if (events->objectEvents[i].x == x && events->objectEvents[i].z == z) {
            return 0;
        }
    }
    return 1;
}

u32 MapEvents_SetObjectEventPosition(FieldSystem *fieldSystem, u16 localId, u16 x, u16 z)
{
    ObjectEvent *object = FindObject(fieldSystem, localId);
    if (object == nullptr) {
        return 0;
    }
    object->x = x;
    object->z = z;
    return 1;
}

u32 MapEvents_SetObjectEventDirection(FieldSystem *fieldSystem, u16 localId, s16 direction)
{
    ObjectEvent *object = FindObject(fieldSystem, localId);
    if (object == nullptr) {
        return 0;
    }
    object->direction = direction;
    return 1;
}

u32 MapEvents_SetObjectEventMovementType(FieldSystem *fieldSystem, u16 localId, u16 movementType)
{
    ObjectEvent *object = FindObject(fieldSystem, localId);
    if (object == nullptr) {
        return 0;
    }
    object->movementType = movementType;
    return 1;
}

u32 MapEvents_SetWarpPosition(FieldSystem *fieldSystem, u32 n, u16 x, u16 z)
{
    WarpEvent *warp = WarpAt(fieldSystem, n);
    if (warp == nullptr) {
        return 0;
    }
    warp->x = x;
    warp->z = z;
    return 1;
}

u32 MapEvents_SetWarpDestMap(FieldSystem *fieldSystem, u32 n, u16 mapId)
{
    WarpEvent *warp = WarpAt(fieldSystem, n);
    if (warp == nullptr) {
        return 0;
    }
    warp->destMapId = mapId;
    return 1;
}

u32 MapEvents_SetWarpDestWarp(FieldSystem *fieldSystem, u32 n, u16 warpId)
{
    WarpEvent *warp = WarpAt(fieldSystem, n);
    if (warp == nullptr) {
        return 0;
    }
    // Storing WARP_TO_SPECIAL_LOCATION also needs WARP_SPECIAL_MAP as the destination map, or the
    // warp is refused when used.
    warp->destWarpId = warpId;
    return 1;
}

u32 MapEvents_SetBgEventPosition(FieldSystem *fieldSystem, u32 n, s32 x, s32 z)
{
    MapEvents *events = EventsOf(fieldSystem);
    if (n >= events->bgCount) {
        Debug_AssertFailed();
        return 0;
    }
    events->bgEvents[n].x = x;
    events->bgEvents[n].z = z;
    return 1;
}

u8 *MapEvents_GetEncounterData(FieldSystem *fieldSystem)
{
    return EventsOf(fieldSystem)->encounterData;
}

const u8 *MapEvents_GetInitScripts(const FieldSystem *fieldSystem)
{
    const MapEvents *events = EventsOf(fieldSystem);
    if (events == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return events->initScripts;
}

bool BgEvent_FacingAccepts(u16 facing, s32 direction)
{
    // The two numberings differ: right and down are 1 and 3 as a facing but 3 and 1 as a
    // direction, so the values cannot be compared directly. A facing of 3 accepts direction 1. An
    // unknown facing accepts no direction.
    switch (facing) {
    case BG_FACING_UP:
        return direction == 0;
    case BG_FACING_RIGHT:
        return direction == 3;
    case BG_FACING_LEFT:
        return direction == 2;
    case BG_FACING_DOWN:
        return direction == 1;
    case BG_FACING_ANY:
        return true;
    case BG_FACING_LEFT_RIGHT:
        return direction == 2 || direction == 3;
    case BG_FACING_UP_DOWN:
        return direction == 0 || direction == 1;
    default:
        return false;
    }
}

s32 MapEvents_FindBgEventAt(const BgEvent *events, u32 count, s32 x, s32 z, s32 direction, VarsFlags *varsFlags)
{
    for (u32 i = 0; i < count; i++) {
        const BgEvent &event = events[i];
        if (event.x != x || event.z != z) {
            continue;
        }
        if (event.kind == BG_EVENT_HIDDEN_ITEM) {
            // A hidden item ignores direction. Script 7305 tests flag 35; once that is set the
            // loop goes on, so another event on the same tile can still answer.
            if (!VarsFlags_CheckFlag(varsFlags, event.scriptId - kHiddenItemFlagBase)) {
                return event.scriptId;
            }
        } else if (BgEvent_FacingAccepts(event.facing, direction)) {
            return event.scriptId;
        }
    }
    return -1;
}

s32 MapEvents_FindFacingUpBgEventAt(const BgEvent *events, u32 count, s32 x, s32 z)
{
    for (u32 i = 0; i < count; i++) {
        if (events[i].kind == BG_EVENT_FACING_UP && events[i].x == x && events[i].z == z) {
            return events[i].scriptId;
        }
    }
    return -1;
}

bool CoordEvent_Contains(const CoordEvent *event, s32 x, s32 z)
{
    // Lower edges are inside, upper edges outside: x 10 with width 3 covers 10, 11 and 12. The u16
    // fields add up as int, so the sum cannot wrap.
    return x >= event->x && x < event->x + event->width && z >= event->z && z < event->z + event->depth;
}

s32 MapEvents_FindCoordEventAt(FieldSystem *fieldSystem, const CoordEvent *events, u32 count, s32 x, s32 z)
{
    for (u32 i = 0; events != nullptr && i < count; i++) {
        // The variable is read as scripts read it: a special variable is the
        // current run's, a saved one without save data reads 0.
        const CoordEvent &event = events[i];
        // The variable is read only for events under the tile. A wrong value does not end the
        // search, so events with different values can share a tile.
        if (CoordEvent_Contains(&event, x, z) && FieldSystem_GetVarValue(fieldSystem, event.varId) == event.value) {
            return event.scriptId;
        }
    }
    return -1;
}

bool MapEvents_GetWarpDestination(FieldSystem *fieldSystem, u32 n, Location *out)
{
    const WarpEvent *warp = MapEvents_GetWarp(fieldSystem, n);
    if (warp == nullptr || fieldSystem->saveData == nullptr) {
        return false;
    }
    // The special case returns before the table check below, so map 4095 is not measured against
    // the header count.
    if (warp->destWarpId == WARP_TO_SPECIAL_LOCATION) {
        if (warp->destMapId != WARP_SPECIAL_MAP) {
            Debug_AssertFailed();
            return false;
        }
        *out = *FieldSaveState_GetSpecialLocation(SaveData_GetFieldSaveState(fieldSystem->saveData));
        return true;
    }
    // Every lookup for a map past the table would read another map's row.
    if (warp->destMapId >= MAP_HEADER_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    Location_Set(out, warp->destMapId, warp->destWarpId, warp->x, warp->z, 1);
    return true;
}
