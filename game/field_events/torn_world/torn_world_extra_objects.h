#pragma once
// The alternate world's extra map objects and boulder holes. People,
// boulders and creatures of the mode come from per-map tables of ordinary
// object events, each with a condition, and are kept in the 19 slots of
// TornWorldSystem; the calls other parts of the mode make are declared in
// torn_world_events.h. A boulder pushed onto a hole tile falls to the layer
// below, fills the hole or sinks and returns to its first place; the
// progress flags record where each of the three boulders is. A missing
// row, definition, object or free slot is reported and the steps that would
// use it are skipped. Main thread only.
//
// Sources: torn_world_extra_objects.cpp, torn_world_boulders.cpp.
#include "game/field/map/map_events.h"
#include "game/field_events/torn_world/torn_world.h"
#include "zul/types.h"

struct FieldTask;

inline constexpr u32 TORN_WORLD_EXTRA_OBJECT_SLOTS = 19;
static_assert(sizeof(TornWorldSystem::extraObjects) / sizeof(MapObject *) == TORN_WORLD_EXTRA_OBJECT_SLOTS);

struct TornWorldExtraObjectDef {
    TornWorldCondition condition; // type 6 holds only when a command adds the object
    u16 rotationFlag;             // 1: the object gets a rotation entry of the next angle
    u16 rotationAngle;
    ObjectEvent event; // height as 20.12 units
};

// The map's definitions ended by null; null for a map without a row.
const TornWorldExtraObjectDef *const *TornWorld_GetExtraObjectDefs(u32 mapId);
// The first free slot; none is reported and gives null.
MapObject **TornWorld_FindFreeExtraSlot(TornWorldSystem *system);
// 1 when an object was created or adopted into the slot.
u32 TornWorld_PlaceExtraObject(TornWorldSystem *system, MapObject **slot, const TornWorldExtraObjectDef *def,
    u32 mapId, u32 forced);
// Lets go of every slot; the objects stay with the field's map objects.
void TornWorld_ReleaseExtraObjectSlots(TornWorldSystem *system);

struct TornWorldBoulderHole {
    u16 mapId;
    u16 zero;
    u16 x, z;
    s32 value; // 17 falls to the layer below, 6-8 a hole to fill, others sink
};

enum TornWorldBoulderDropKind : u16 {
    TORN_WORLD_BOULDER_FALL = 0,
    TORN_WORLD_BOULDER_FILL = 1,
    TORN_WORLD_BOULDER_SINK = 2,
};

// One drop, from the tail of heap 4, living inside the push's field task.
struct TornWorldBoulderDrop {
    TornWorldSystem *system;
    FieldSystem *fieldSystem;
    FieldTask *pushTask;
    MapObject *boulder;
    u16 kind;
    u16 step;
    s32 holeValue;
    s32 frames;
    s32 baseOffsetY; // 20.12
    s32 amplitude;   // 20.12
};

// 1 with the value of the first hole of the map on the tile.
u32 TornWorld_FindBoulderHole(u32 mapId, s32 x, s32 z, s32 *value);
// The tile next to the boulder in the direction, on the current map.
u32 TornWorld_IsBoulderHoleAhead(MapObject *boulder, s32 direction);
u32 TornWorld_GetBoulderHoleAt(MapObject *boulder, s32 *value);
u32 TornWorld_IsOnBoulderHole(MapObject *boulder);
// Null (nothing to run) without the mode or when the boulder is on no hole.
TornWorldBoulderDrop *TornWorld_StartBoulderDrop(FieldSystem *fieldSystem, FieldTask *pushTask, MapObject *boulder);
// One frame; 1 when the drop has ended and its work is freed.
u32 TornWorld_RunBoulderDrop(TornWorldBoulderDrop *drop);
