#pragma once
// Map events: the current map's signs and hidden items (bg events), placed
// people and objects (object events), doors (warps) and step triggers
// (coord events), read from its member of archive 32 into one record with
// the map's init-script table (archive 10) and encounter data (archive
// 161). A zone event member is four counted runs of fixed-size records; one
// of 2,048 bytes or more, or whose counts run past its bytes, is refused
// (reported; the events left empty), as is an init-script member of 256
// bytes or more (the table left zero). Encounter data keeps its first 424
// bytes. The arrays point into the record's copy of the member, so setters
// change what later object creation and warps use until the next load.
//
// Sources: map_events.cpp.
#include "zul/types.h"

struct FieldSystem;
struct Location;
struct VarsFlags;

inline constexpr u32 MAP_EVENTS_IMAGE_SIZE = 2048;
inline constexpr u32 MAP_EVENTS_INIT_SCRIPTS_SIZE = 256;
inline constexpr u32 MAP_EVENTS_ENCOUNTER_SIZE = 424;
inline constexpr u32 ARCHIVE_ID_SCRIPTS = 10;
inline constexpr u32 ARCHIVE_ID_ZONE_EVENTS = 32;
inline constexpr u32 ARCHIVE_ID_ENCOUNTERS = 161;
inline constexpr u16 WARP_TO_SPECIAL_LOCATION = 256;
inline constexpr u16 WARP_SPECIAL_MAP = 4095;

enum BgEventKind : u16 {
    BG_EVENT_NORMAL = 0,
    BG_EVENT_FACING_UP = 1, // also found by the facing-up search
    BG_EVENT_HIDDEN_ITEM = 2,
};

enum BgEventFacing : u16 {
    BG_FACING_UP = 0,
    BG_FACING_RIGHT = 1,
    BG_FACING_LEFT = 2,
    BG_FACING_DOWN = 3,
    BG_FACING_ANY = 4,
    BG_FACING_LEFT_RIGHT = 5,
    BG_FACING_UP_DOWN = 6,
};

struct BgEvent {
    u16 scriptId;
    u16 kind;
    s32 x;
    s32 z;
    s32 height;
    u16 facing;
    u8 unused[2];
};
static_assert(sizeof(BgEvent) == 20);

struct ObjectEvent {
    u16 localId;
    u16 graphicsId;
    u16 movementType;
    u16 trainerType;
    u16 flag; // a reference event's map id
    u16 scriptId; // 0xFFFF: a reference event
    s16 direction;
    u16 data[3];
    s16 rangeX;
    s16 rangeZ;
    u16 x;
    u16 z;
    s32 height;
};
static_assert(sizeof(ObjectEvent) == 32);

struct WarpEvent {
    u16 x;
    u16 z;
    u16 destMapId;
    u16 destWarpId;
    u8 unused[4];
};
static_assert(sizeof(WarpEvent) == 12);

struct CoordEvent {
    u16 scriptId;
    u16 x;
    u16 z;
    u16 width;
    u16 depth;
    u16 unused;
    u16 value;
    u16 varId;
};
static_assert(sizeof(CoordEvent) == 16);

struct MapEvents {
    u32 bgCount;
    u32 objectCount;
    u32 warpCount;
    u32 coordCount;
    BgEvent *bgEvents;
    ObjectEvent *objectEvents;
    WarpEvent *warps;
    CoordEvent *coordEvents;
    alignas(4) u8 image[MAP_EVENTS_IMAGE_SIZE];
    u8 initScripts[MAP_EVENTS_INIT_SCRIPTS_SIZE];
    alignas(4) u8 encounterData[MAP_EVENTS_ENCOUNTER_SIZE];
};

// Into fieldSystem->mapEvents; one already there is reported and kept.
void MapEvents_New(FieldSystem *fieldSystem, u32 heapId);
void MapEvents_Free(FieldSystem *fieldSystem);
void MapEvents_Load(FieldSystem *fieldSystem, u32 mapId);
void MapEvents_LoadEventData(MapEvents *events, u32 mapId);
// Points the arrays into the image of size bytes; false (and nothing
// pointed) when the counts run past them.
bool MapEvents_Parse(MapEvents *events, u32 size);
void MapEvents_LoadEncounterData(MapEvents *events, u32 mapId);
void MapEvents_LoadInitScripts(MapEvents *events, u32 mapId);
// Hands the object events to the map object manager; nothing without any.
void MapEvents_CreateMapObjects(FieldSystem *fieldSystem);
// Before the new map's objects: drops the objects it does not keep.
void MapEvents_RemoveObjectsForMapChange(FieldSystem *fieldSystem);

const BgEvent *MapEvents_GetBgEvents(const FieldSystem *fieldSystem);
u32 MapEvents_GetBgEventCount(const FieldSystem *fieldSystem);
const ObjectEvent *MapEvents_GetObjectEvents(const FieldSystem *fieldSystem);
u32 MapEvents_GetObjectEventCount(const FieldSystem *fieldSystem);
const CoordEvent *MapEvents_GetCoordEvents(const FieldSystem *fieldSystem);
u32 MapEvents_GetCoordEventCount(const FieldSystem *fieldSystem);
// Null when n is at or past the warp count.
const WarpEvent *MapEvents_GetWarp(const FieldSystem *fieldSystem, u32 n);
s32 MapEvents_FindWarpAt(const FieldSystem *fieldSystem, s32 x, s32 z);
u32 MapEvents_IsTileWithoutObjectEvent(const FieldSystem *fieldSystem, s32 x, s32 z);
// 1 when a record has the local id; else reported and 0.
u32 MapEvents_SetObjectEventPosition(FieldSystem *fieldSystem, u16 localId, u16 x, u16 z);
u32 MapEvents_SetObjectEventDirection(FieldSystem *fieldSystem, u16 localId, s16 direction);
u32 MapEvents_SetObjectEventMovementType(FieldSystem *fieldSystem, u16 localId, u16 movementType);
// An index at or past the count is reported and changes nothing (0).
u32 MapEvents_SetWarpPosition(FieldSystem *fieldSystem, u32 n, u16 x, u16 z);
u32 MapEvents_SetWarpDestMap(FieldSystem *fieldSystem, u32 n, u16 mapId);
u32 MapEvents_SetWarpDestWarp(FieldSystem *fieldSystem, u32 n, u16 warpId);
u32 MapEvents_SetBgEventPosition(FieldSystem *fieldSystem, u32 n, s32 x, s32 z);
u8 *MapEvents_GetEncounterData(FieldSystem *fieldSystem);
const u8 *MapEvents_GetInitScripts(const FieldSystem *fieldSystem);

// The facing rule accepts a player facing that way (0 up, 1 down, 2 left,
// 3 right).
bool BgEvent_FacingAccepts(u16 facing, s32 direction);
// The script of the first bg event on (x, z) that accepts the player: a
// hidden item while its flag (script id - 7270) is clear, another kind by
// its facing rule; -1 when none.
s32 MapEvents_FindBgEventAt(const BgEvent *events, u32 count, s32 x, s32 z, s32 direction, VarsFlags *varsFlags);
// The facing-up search: the first kind 1 record on (x, z); -1 when none.
s32 MapEvents_FindFacingUpBgEventAt(const BgEvent *events, u32 count, s32 x, s32 z);
// The event's area (x, z, width, depth) holds the tile; one of width or
// depth 0 holds none.
bool CoordEvent_Contains(const CoordEvent *event, s32 x, s32 z);
// The script of the first coord event whose area holds (x, z) and whose
// variable holds its value, read as scripts read it (FieldSystem_GetVarValue:
// a special variable from the running script, a saved one from the save,
// an id that names no variable as a plain value); -1 when none.
s32 MapEvents_FindCoordEventAt(FieldSystem *fieldSystem, const CoordEvent *events, u32 count, s32 x, s32 z);
// Where warp n leads: the special location for destination warp 256 (its
// map must be 4095: another map is reported and refused), else the map and
// warp, with the warp's own tile and direction 1 (a map past the header
// table is reported and refused). False and out untouched for no such warp,
// a refused one or a field without save data.
bool MapEvents_GetWarpDestination(FieldSystem *fieldSystem, u32 n, Location *out);
