#pragma once
// Map objects: every figure standing on the map, the player included, is a
// MapObject in the field's MapObjectManager, a fixed array (the field uses
// 64) made once per field. Objects come from the map's object events or
// from explicit parameters, each runs one task on the main list, and they
// survive a walk into a neighbouring map when that map refers to them.
// Each object's task runs its movement step (map_object_step.h: terrain,
// tile reactions, then its movement action or the tick of its movement
// callbacks, chosen by movement type 0-67, a higher type taken as 0) and
// then its draw callbacks (chosen by graphics id).
//
// Bounds: a full array gives no object and changes nothing; work-area
// requests above 16 bytes (32 for the draw work) are reported and give
// null; searches see only active objects.
//
// Sources: map_object.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldSystem;
struct MapObject;
struct MapObjectManager;
struct ObjectEvent;
struct SysTask;

enum MapObjectStatus : u32 {
    MAP_OBJECT_ACTIVE = 0x1,
    MAP_OBJECT_MOVING = 0x2,
    MAP_OBJECT_STEP_BEGUN = 0x4,
    MAP_OBJECT_STEP_ENDED = 0x8,
    MAP_OBJECT_ACTION_ACTIVE = 0x10,
    MAP_OBJECT_ACTION_DONE = 0x20,
    MAP_OBJECT_MOVEMENT_PAUSED = 0x40,
    MAP_OBJECT_DIRECTION_LOCKED = 0x80,
    MAP_OBJECT_ANIMATION_PAUSED = 0x100,
    MAP_OBJECT_HIDDEN = 0x200,
    MAP_OBJECT_KEEP_ON_MAP_CHANGE = 0x400,
    MAP_OBJECT_TILE_UNKNOWN = 0x800,
    MAP_OBJECT_HEIGHT_UNKNOWN = 0x1000,
    MAP_OBJECT_SHOW_WITHOUT_HEIGHT = 0x2000,
    MAP_OBJECT_DRAW_READY = 0x4000,
    MAP_OBJECT_SHADOW_MADE = 0x8000,
    MAP_OBJECT_JUMP_BEGUN = 0x10000,
    MAP_OBJECT_JUMP_ENDED = 0x20000,
    MAP_OBJECT_PASS_THROUGH = 0x40000,
    MAP_OBJECT_TALK_DISABLED = 0x80000,
    MAP_OBJECT_SHADOW_HIDDEN = 0x100000,
    MAP_OBJECT_DRAW_SUSPENDED = 0x200000,
    MAP_OBJECT_GRAPHICS_PENDING = 0x400000,
    MAP_OBJECT_NO_TERRAIN_HEIGHT = 0x800000,
    MAP_OBJECT_REFLECTION_MADE = 0x1000000,
    MAP_OBJECT_ADOPTED = 0x2000000,
    MAP_OBJECT_TILE_EFFECT_MADE = 0x4000000,
    MAP_OBJECT_NO_SINK_OFFSET = 0x8000000,
    MAP_OBJECT_ON_BRIDGE = 0x10000000,
    MAP_OBJECT_HEIGHT_LAYER_TWO = 0x20000000,
};
inline constexpr u32 MAP_OBJECT_EFFECT_RESET_MASK = 0x5108000;

enum MapObjectManagerFlag : u32 {
    MAP_OBJECT_MANAGER_DRAWING = 0x1,
    MAP_OBJECT_MANAGER_NO_MOVEMENT = 0x2,
    MAP_OBJECT_MANAGER_NO_DRAW_TICKS = 0x4,
    MAP_OBJECT_MANAGER_NO_SHADOWS = 0x8,
};

inline constexpr u32 MAP_OBJECT_COUNT_FIELD = 64;
inline constexpr u32 MAP_OBJECT_TASK_PRIORITY_FIELD = 5;
inline constexpr u32 MAP_OBJECT_LOCAL_ID_PLAYER = 255;
inline constexpr u32 MAP_OBJECT_MOVEMENT_TYPE_COUNT = 68;
inline constexpr u32 MAP_OBJECT_MOVEMENT_PLAYER = 1;
inline constexpr u32 MAP_OBJECT_GRAPHICS_DYNAMIC = 100;
inline constexpr u32 MAP_OBJECT_GRAPHICS_INVISIBLE = 8192;
inline constexpr u32 MAP_OBJECT_GRAPHICS_NONE = 0xFFFF;
inline constexpr u16 MAP_OBJECT_SCRIPT_REFERENCE = 0xFFFF;
inline constexpr u32 MAP_OBJECT_ACTION_NONE = 255;
inline constexpr u32 MAP_OBJECT_WORK_SIZE = 16;
inline constexpr u32 MAP_OBJECT_DRAW_WORK_SIZE = 32;

using MapObjectCallback = void (*)(MapObject *object);

struct MapObjectMovementCallbacks {
    MapObjectCallback init;
    MapObjectCallback tick;
    MapObjectCallback remove;
};

struct ObjectDrawCallbacks {
    MapObjectCallback init;
    MapObjectCallback tick;
    MapObjectCallback remove;
    MapObjectCallback suspend;
    MapObjectCallback resume;
};

struct MapObject {
    u32 status;
    u32 flags2;
    u32 localId;
    u32 mapId;
    u32 graphicsId;
    u32 movementType;
    u32 trainerType;
    u32 flag;
    u32 scriptId;
    s32 initialDirection;
    s32 facingDirection;
    s32 movementDirection;
    s32 previousFacingDirection;
    s32 previousMovementDirection;
    s32 data[3];
    s32 rangeX;
    s32 rangeZ;
    s32 initialX, initialY, initialZ;
    s32 previousX, previousY, previousZ;
    s32 x, y, z;
    FixedVec3 position;
    FixedVec3 movementOffset;
    FixedVec3 spriteOffset;
    FixedVec3 sinkOffset;
    u32 animationCode;
    u32 movementAction;
    u32 movementActionStep;
    u16 tileBehavior;
    u16 previousTileBehavior;
    SysTask *task;
    MapObjectManager *manager;
    MapObjectMovementCallbacks movement;
    ObjectDrawCallbacks draw;
    alignas(8) u8 movementWork[MAP_OBJECT_WORK_SIZE];
    alignas(8) u8 subMovementWork[MAP_OBJECT_WORK_SIZE];
    alignas(8) u8 actionWork[MAP_OBJECT_WORK_SIZE];
    alignas(8) u8 drawWork[MAP_OBJECT_DRAW_WORK_SIZE];
};

// Terrain height lookup the per-frame step and draw init use: 1 with the
// height (and its kind, 2 for the second kind) or 0. Null: none known.
using MapObjectHeightQuery = int (*)(FieldSystem *fieldSystem, const FixedVec3 *position, s32 *height, u8 *kind);
// The behaviour byte of a tile, 0xFFFFFFFF without its data. Null: no data.
using MapObjectBehaviorQuery = u32 (*)(FieldSystem *fieldSystem, s32 tileX, s32 tileZ);
// 1 when the terrain refuses a step from the position onto the tile (flag
// non-zero when the height difference is why). Null: nothing is refused.
using MapObjectTerrainBlockQuery = int (*)(FieldSystem *fieldSystem, const FixedVec3 *position, s32 tileX, s32 tileZ,
    s8 *heightFlag);

struct MapObjectManager {
    u32 flags;
    u32 maxObjects;
    u32 objectCount;
    u32 taskPriority;
    void *modelArchive;
    void *drawState;
    MapObject *objects;
    FieldSystem *fieldSystem;
    MapObjectHeightQuery heightQuery;
    MapObjectBehaviorQuery behaviorQuery;
    MapObjectTerrainBlockQuery terrainBlockQuery;
};

// From the head of heap 11; null (reported) when it has no room.
MapObjectManager *MapObjectManager_New(FieldSystem *fieldSystem, u32 maxObjects, u32 taskPriority);
void MapObjectManager_Free(MapObjectManager *manager);
void MapObjectManager_SetHeightQuery(MapObjectManager *manager, MapObjectHeightQuery query);
void MapObjectManager_SetTerrainQueries(MapObjectManager *manager, MapObjectBehaviorQuery behavior,
    MapObjectTerrainBlockQuery blocked);

MapObject *MapObjectManager_AddFromEvent(MapObjectManager *manager, const ObjectEvent *event, u32 mapId);
MapObject *MapObjectManager_AddObject(MapObjectManager *manager, s32 tileX, s32 tileZ, s32 direction,
    u32 graphicsId, u32 movementType, u32 mapId);
MapObject *MapObjectManager_AddFromEventById(MapObjectManager *manager, u32 localId, u32 eventCount, u32 mapId,
    const ObjectEvent *events);
// Events whose flag is set are skipped (reference events never are); a full
// array is reported and ends the list.
void MapObjectManager_AddFromEvents(MapObjectManager *manager, u32 mapId, u32 eventCount, const ObjectEvent *events);
void MapObjectManager_RemoveForMapChange(MapObjectManager *manager, u32 oldMapId, u32 newMapId, u32 eventCount,
    const ObjectEvent *events);
void MapObjectManager_DeleteAll(MapObjectManager *manager);
// A slot filled from a saved record: linked, its movement type installed
// without init, its drawing and task made, its restore callback run.
void MapObjectManager_StartRestoredObject(MapObjectManager *manager, MapObject *object);
MapObject *MapObjectManager_FindFreeSlot(MapObjectManager *manager);
// From *index on, the next object holding all the bits; *index passes every
// slot examined. Null at the array's end.
MapObject *MapObjectManager_NextWithFlags(MapObjectManager *manager, u32 *index, u32 status);
// Not adopted, any map.
MapObject *MapObjectManager_FindByLocalId(MapObjectManager *manager, u32 localId);
MapObject *MapObjectManager_FindByLocalIdAndMap(MapObjectManager *manager, u32 localId, u32 mapId);
MapObject *MapObjectManager_FindByMovementType(MapObjectManager *manager, u32 movementType);
MapObject *MapObjectManager_FindAdopted(MapObjectManager *manager, u32 localId, u32 homeMapId);
// The first object on (x, z); with alsoLeaving also one walking off it.
MapObject *MapObjectManager_FindAtTile(MapObjectManager *manager, s32 x, s32 z, bool alsoLeaving);
void MapObjectManager_SetFrozen(MapObjectManager *manager);
void MapObjectManager_SetUnfrozen(MapObjectManager *manager);
void MapObjectManager_SetShadowsEnabled(MapObjectManager *manager, u32 enabled);
// Same switch: the standard (shadow) effect of the objects' steps.
void MapObjectManager_SetEffectsEnabled(MapObjectManager *manager, u32 enabled);
void MapObjectManager_SuspendDrawing(MapObjectManager *manager);
void MapObjectManager_ResumeDrawing(MapObjectManager *manager);
u32 MapObjectManager_GetCount(const MapObjectManager *manager);

void MapObject_Delete(MapObject *object);
// The task's work: the movement step, then the draw step.
void MapObject_RunFrame(MapObject *object);
void MapObject_InitDraw(MapObject *object);
void MapObject_ClearDrawCallbacks(MapObject *object);
void MapObject_TickDraw(MapObject *object);
// Graphics ids 101-116 are the temporary variables 0x4020-0x402F.
u32 MapObject_EvaluateGraphicsId(FieldSystem *fieldSystem, u32 graphicsId);
u32 MapObject_GetEffectiveGraphicsId(const MapObject *object);
bool MapObject_IsDrawReady(const MapObject *object);
bool MapObject_MatchesIds(const MapObject *object, u32 localId, u32 mapId);
u32 MapObject_GetHomeMapId(const MapObject *object);
u32 MapObject_TaskPriority(const MapObject *object, u32 offset);
FieldSystem *MapObject_GetFieldSystem(const MapObject *object);
void MapObject_SetGraphicsId(MapObject *object, u32 graphicsId);
void MapObject_SetGraphicsAndInitDraw(MapObject *object, u32 graphicsId);
// A type above 67 is reported and taken as 0.
void MapObject_SetMovementType(MapObject *object, u32 movementType);

// The draw callbacks of a graphics id (map_object_draw.cpp); null when the
// draw table lacks it.
const ObjectDrawCallbacks *ObjectDraw_GetCallbacks(u32 graphicsId);

bool MapObject_HasStatus(const MapObject *object, u32 bits);
void MapObject_SetStatus(MapObject *object, u32 bits);
void MapObject_ClearStatus(MapObject *object, u32 bits);
void MapObject_SetDirection(MapObject *object, s32 direction);
void MapObject_SetMovementDirection(MapObject *object, s32 direction);
void MapObject_SetDirectionAndMovement(MapObject *object, s32 direction);
void MapObject_SetPositionAndDirection(MapObject *object, const FixedVec3 *position, s32 direction);
void MapObject_SetTilePositionAndDirection(MapObject *object, s32 x, s32 y, s32 z, s32 direction);
void MapObject_ResetMovementAction(MapObject *object);
void MapObject_GetDrawPosition(const MapObject *object, FixedVec3 *out);
void MapObject_PauseMovement(MapObject *object);
void MapObject_UnpauseMovement(MapObject *object);
void MapObject_SetHidden(MapObject *object, u32 hidden);
void MapObject_SetSolid(MapObject *object, u32 solid);
void MapObject_SetLocalIdAndRestart(MapObject *object, u32 localId);
// Drawn this far from its position (20.12 fixed point).
void MapObject_SetSpriteOffset(MapObject *object, const FixedVec3 *offset);
// Sets the object's event flag, so that the map makes it no more, then
// deletes it.
void MapObject_DeleteAndSetFlag(MapObject *object);

// Clear the area and return it; null (reported) above its size.
void *MapObject_RequestMovementWork(MapObject *object, u32 size);
void *MapObject_RequestSubMovementWork(MapObject *object, u32 size);
void *MapObject_RequestActionWork(MapObject *object, u32 size);
void *MapObject_RequestDrawWork(MapObject *object, u32 size);

// The tile y of a 20.12 height (half tiles, toward zero).
s32 MapObject_TileYOfHeight(s32 height);
