/*
 * Keeps the map's objects in a fixed array of slots and runs each active one through its own task.
 * An object is built from an event: it takes a free slot, is given movement callbacks by movement
 * type and draw callbacks by graphics id, and from then on its task calls MapObject_RunFrame. The
 * status bits tie the parts together: the active bit marks a slot as used, and the draw-ready bit
 * says that the draw callbacks may be called. Drawing also depends on a manager flag, so an object
 * made while drawing is off gets its callbacks when drawing resumes. On a map change, objects that
 * the new map's events refer to stay alive and are relabelled instead of being made again.
 */
#include "game/field/objects/map_object.h"

#include "game/field/map/map_events.h"
#include "game/field/objects/berry_patch_object.h"
#include "game/field/objects/map_object_graphics.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_behaviour.h"
#include "game/field/process/field_system.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

// Positions are 20.12 fixed point, so a tile is 16 units wide (16 * 4096 = 0x10000). Tile y counts
// in steps of kHalfTile instead.
constexpr s32 kTile = 0x10000;
constexpr s32 kHalfTile = 0x8000;
constexpr u32 kFirstVariableGraphics = 101;
constexpr u32 kLastVariableGraphics = 116;
constexpr u16 kFirstTempVariable = 0x4020;

void DoNothing(MapObject *)
{
}

// Every entry can be called, so code that runs a draw callback needs no null test once this table
// is installed.
constexpr ObjectDrawCallbacks kNoDraw = { DoNothing, DoNothing, DoNothing, DoNothing, DoNothing };

void InvisibleInit(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_HIDDEN | MAP_OBJECT_SHADOW_HIDDEN);
}

constexpr ObjectDrawCallbacks kInvisibleDraw = { InvisibleInit, DoNothing, DoNothing, DoNothing, DoNothing };

// True only when all the given bits are set, so a mask of two bits asks for both of them.
bool Is(const MapObject *object, u32 bits)
{
    return (object->status & bits) == bits;
}

bool IsActive(const MapObject *object)
{
    return (object->status & MAP_OBJECT_ACTIVE) != 0;
}

// The task holds a bare pointer to the slot. That works because the array is never moved, and it
// requires the task to be removed before the array is freed.
void ObjectTask(SysTask *, void *data)
{
    MapObject_RunFrame(static_cast<MapObject *>(data));
}

// Followers run after the others, so that they see this frame's steps.
void CreateTask(MapObject *object)
{
    // With a manager priority of 5, movement types 48 and 50 get 7 and the others 5.
    const u32 late = object->movementType == 48 || object->movementType == 50 ? 2 : 0;
    object->task = SysTask_Create(ObjectTask, object, object->manager->taskPriority + late);
    // The object stays active and counted without a task: it is found by searches but does not
    // run. MapObject_Delete copes with the null task.
    if (object->task == nullptr) {
        Debug_AssertFailed();
    }
}

// Fills in the callbacks but does not run init, so that new objects and restored ones can share
// it. The type is written back as 0 when no behaviour exists for it, which keeps movementType in
// step with the callbacks.
void InstallMovement(MapObject *object)
{
    const MovementBehaviour *behaviour = MovementBehaviour_Get(object->movementType);
    if (behaviour == nullptr) {
        object->movementType = 0;
        behaviour = MovementBehaviour_Get(0);
    }
    object->movement = { behaviour->init, behaviour->tick, behaviour->remove };
}

// Tile coordinates are 16 bits: one past 32767 (a tile left of or above the
// map, as some mechanisms place their helpers) wraps as on the handheld.
s32 TileCentre(u16 tile)
{
    // The sum is done unsigned, so it wraps instead of overflowing. Tile 2 gives 0x28000; tile
    // 65535 gives 0xFFFF8000, which is -0x8000, the centre of the tile just left of 0.
    return static_cast<s32>(static_cast<u32>(tile) * kTile + kHalfTile);
}

void FillFromEvent(MapObject *object, FieldSystem *fieldSystem, const ObjectEvent *event)
{
    object->localId = event->localId;
    // A variable graphics id is resolved here, once, so the object stores the variable's value and
    // not the id of the variable.
    object->graphicsId = MapObject_EvaluateGraphicsId(fieldSystem, event->graphicsId);
    object->movementType = event->movementType;
    object->trainerType = event->trainerType;
    object->flag = event->flag;
    object->scriptId = event->scriptId;
    object->initialDirection = event->direction;
    for (u32 n = 0; n < 3; n++) {
        object->data[n] = event->data[n];
    }
    object->rangeX = event->rangeX;
    object->rangeZ = event->rangeZ;
    const s32 tileY = MapObject_TileYOfHeight(event->height);
    // Previous and current tile start out equal, so the object does not count as leaving another
    // tile.
    object->initialX = object->previousX = object->x = event->x;
    object->initialY = object->previousY = object->y = tileY;
    object->initialZ = object->previousZ = object->z = event->z;
    object->position = { TileCentre(event->x), event->height, TileCentre(event->z) };
}

// Hands out the fixed area inside the object, so nothing has to be freed. A second request returns
// the same bytes cleared, which ends the use of the first. A size that is too large leaves the
// area untouched.
void *RequestWork(u8 *area, u32 capacity, u32 size)
{
    if (size > capacity) {
        Debug_AssertFailed();
        return nullptr;
    }
    // Clears the whole capacity, not just the requested size, so no bytes of an earlier user
    // remain.
    std::memset(area, 0, capacity);
    return area;
}

// Whether an event of the new map keeps the object over the map change.
bool IsKeptByEvents(const MapObject *object, u32 newMapId, u32 eventCount, const ObjectEvent *events)
{
    // An adopted object is one that lives on a map other than its home; its flag field then holds
    // the home map's id in place of an event flag.
    const bool adopted = Is(object, MAP_OBJECT_ADOPTED);
    for (u32 n = 0; n < eventCount; n++) {
        const ObjectEvent &event = events[n];
        if (event.localId != object->localId) {
            continue;
        }
        if (event.scriptId == MAP_OBJECT_SCRIPT_REFERENCE) {
            // The new map refers to an object of the map it is on now: AddFromEvent will adopt it.
            if (!adopted && event.flag == object->mapId) {
                return true;
            }
            // Already adopted, and the new map refers to the same home map, so it is passed on
            // from one neighbour to the next.
            if (adopted && event.flag == object->flag) {
                return true;
            }
        } else if (adopted && object->flag == newMapId) {
            return true;
        }
    }
    return false;
}

} // namespace

MapObjectManager *MapObjectManager_New(FieldSystem *fieldSystem, u32 maxObjects, u32 taskPriority)
{
    auto *manager = static_cast<MapObjectManager *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(MapObjectManager)));
    if (manager == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    *manager = MapObjectManager {};
    manager->objects = static_cast<MapObject *>(Heap_AllocFromHead(HEAP_ID_FIELD, sizeof(MapObject) * maxObjects));
    if (manager->objects == nullptr) {
        Debug_AssertFailed();
        Heap_Free(manager);
        return nullptr;
    }
    // Clears the active bit of every slot, which is what makes FindFreeSlot see them as free. The
    // manager's own flags are zero too, so drawing is off until something sets
    // MAP_OBJECT_MANAGER_DRAWING.
    std::memset(manager->objects, 0, sizeof(MapObject) * maxObjects);
    manager->maxObjects = maxObjects;
    manager->taskPriority = taskPriority;
    manager->fieldSystem = fieldSystem;
    return manager;
}

// Only memory is released here. The objects' tasks and draw state must be gone first, through
// MapObjectManager_DeleteAll, because the tasks point into the array.
void MapObjectManager_Free(MapObjectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    Heap_Free(manager->objects);
    Heap_Free(manager);
}

void MapObjectManager_SetHeightQuery(MapObjectManager *manager, MapObjectHeightQuery query)
{
    manager->heightQuery = query;
}

void MapObjectManager_SetTerrainQueries(MapObjectManager *manager, MapObjectBehaviorQuery behavior,
    MapObjectTerrainBlockQuery blocked)
{
    manager->behaviorQuery = behavior;
    manager->terrainBlockQuery = blocked;
}

// Tries to take over a living object before making a new one. Say object 3 lives on map 10 and map
// 11 has a reference event with id 3 and flag 10: the object becomes adopted, with flag 10 and map
// 11. When map 10 is loaded again, its ordinary event 3 finds the adopted object by home map 10
// and gives it back its script and flag. Position, movement and task carry on untouched both ways.
// Null means that the array is full.
MapObject *MapObjectManager_AddFromEvent(MapObjectManager *manager, const ObjectEvent *event, u32 mapId)
{
    if (event->scriptId == MAP_OBJECT_SCRIPT_REFERENCE) {
        for (u32 n = 0; n < manager->maxObjects; n++) {
            MapObject *object = &manager->objects[n];
            // In a reference event the flag field is the id of the home map, so it is compared
            // with the map the object is on.
            if (IsActive(object) && object->localId == event->localId && object->mapId == event->flag) {
                MapObject_SetStatus(object, MAP_OBJECT_ADOPTED);
                object->scriptId = event->scriptId;
                object->flag = event->flag;
                object->mapId = mapId;
                return object;
            }
        }
    } else {
        // The object's flag still holds its home map id at this point; the lines below replace it
        // with the event's real flag.
        MapObject *object = MapObjectManager_FindAdopted(manager, event->localId, mapId);
        if (object != nullptr) {
            MapObject_ClearStatus(object, MAP_OBJECT_ADOPTED);
            object->mapId = mapId;
            object->scriptId = event->scriptId;
            object->flag = event->flag;
            return object;
        }
    }
    // A reference event whose object is not alive also gets here and makes a fresh object.
    MapObject *object = MapObjectManager_FindFreeSlot(manager);
    if (object == nullptr) {
        return nullptr;
    }
    *object = MapObject {};
    FillFromEvent(object, manager->fieldSystem, event);
    object->status |= MAP_OBJECT_ACTIVE | MAP_OBJECT_TILE_UNKNOWN | MAP_OBJECT_HEIGHT_UNKNOWN;
    // Script id 0xFFFF is -1 as a signed 16-bit value, so an object made from a reference event
    // starts out adopted, with the home map id in its flag.
    if (static_cast<s16>(event->scriptId) == -1) {
        object->status |= MAP_OBJECT_ADOPTED;
    }
    // Must come before InitDraw and CreateTask, which both read the manager through the object.
    object->manager = manager;
    object->facingDirection = object->movementDirection = object->initialDirection;
    MapObject_ResetMovementAction(object);
    object->mapId = mapId;
    InstallMovement(object);
    MapObject_InitBehaviour(object);
    MapObject_InitDraw(object);
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    CreateTask(object);
    manager->objectCount++;
    return object;
}

// The caller must have filled the slot, active bit included, since that bit is not set here. The
// draw-ready bit must be clear: with it set, InitDraw returns before it fills in the draw
// callbacks.
void MapObjectManager_StartRestoredObject(MapObjectManager *manager, MapObject *object)
{
    object->manager = manager;
    InstallMovement(object);
    MapObject_ResetMovementAction(object);
    MapObject_InitDraw(object);
    CreateTask(object);
    MapObject_RestoreBehaviour(object);
    manager->objectCount++;
}

MapObject *MapObjectManager_AddObject(MapObjectManager *manager, s32 tileX, s32 tileZ, s32 direction,
    u32 graphicsId, u32 movementType, u32 mapId)
{
    // The fields not set below stay zero, so the object has local id 0, event flag 0 and script id
    // 0, and starts at height 0.
    ObjectEvent event {};
    event.graphicsId = static_cast<u16>(graphicsId);
    event.movementType = static_cast<u16>(movementType);
    event.direction = static_cast<s16>(direction);
    event.x = static_cast<u16>(tileX);
    event.z = static_cast<u16>(tileZ);
    return MapObjectManager_AddFromEvent(manager, &event, mapId);
}

// Null has three causes: no ordinary event has the id, the event's flag is set, or the array is
// full. A set flag ends the search, even if a later event has the same id.
MapObject *MapObjectManager_AddFromEventById(MapObjectManager *manager, u32 localId, u32 eventCount, u32 mapId,
    const ObjectEvent *events)
{
    for (u32 n = 0; n < eventCount; n++) {
        const ObjectEvent &event = events[n];
        if (event.localId != localId || event.scriptId == MAP_OBJECT_SCRIPT_REFERENCE) {
            continue;
        }
        FieldSystem *fieldSystem = manager->fieldSystem;
        VarsFlags *varsFlags = fieldSystem != nullptr && fieldSystem->saveData != nullptr
            ? SaveData_GetVarsFlags(fieldSystem->saveData)
            : nullptr;
        if (varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, event.flag)) {
            return nullptr;
        }
        return MapObjectManager_AddFromEvent(manager, &event, mapId);
    }
    return nullptr;
}

void MapObjectManager_AddFromEvents(MapObjectManager *manager, u32 mapId, u32 eventCount, const ObjectEvent *events)
{
    if (eventCount == 0 || events == nullptr) {
        return;
    }
    FieldSystem *fieldSystem = manager->fieldSystem;
    VarsFlags *varsFlags = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetVarsFlags(fieldSystem->saveData)
        : nullptr;
    for (u32 n = 0; n < eventCount; n++) {
        const ObjectEvent &event = events[n];
        // The flag of a reference event is a map id, so looking it up among the save's flags would
        // test an unrelated one.
        const bool reference = event.scriptId == MAP_OBJECT_SCRIPT_REFERENCE;
        if (!reference && varsFlags != nullptr && VarsFlags_CheckFlag(varsFlags, event.flag)) {
            continue;
        }
        if (MapObjectManager_AddFromEvent(manager, &event, mapId) == nullptr) {
            Debug_AssertFailed();
            return;
        }
    }
}

// Must run before the new map's events are added, while the objects still carry their old map ids
// and flags. An object goes only if no event keeps it, it is not on the new map already and it
// lacks the keep bit.
void MapObjectManager_RemoveForMapChange(MapObjectManager *manager, u32, u32 newMapId, u32 eventCount,
    const ObjectEvent *events)
{
    for (u32 n = 0; n < manager->maxObjects; n++) {
        MapObject *object = &manager->objects[n];
        if (!IsActive(object) || IsKeptByEvents(object, newMapId, eventCount, events)) {
            continue;
        }
        if (object->mapId != newMapId && !Is(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE)) {
            MapObject_Delete(object);
        }
    }
    // Comes after the loop, so that the objects just deleted are no longer in the array.
    MapObjectDrawState_ReleaseUnused(manager);
}

void MapObjectManager_DeleteAll(MapObjectManager *manager)
{
    for (u32 n = 0; n < manager->maxObjects; n++) {
        if (IsActive(&manager->objects[n])) {
            MapObject_Delete(&manager->objects[n]);
        }
    }
}

MapObject *MapObjectManager_FindFreeSlot(MapObjectManager *manager)
{
    for (u32 n = 0; n < manager->maxObjects; n++) {
        if (!IsActive(&manager->objects[n])) {
            return &manager->objects[n];
        }
    }
    return nullptr;
}

MapObject *MapObjectManager_NextWithFlags(MapObjectManager *manager, u32 *index, u32 status)
{
    while (*index < manager->maxObjects) {
        // The index moves on before the test, so the next call starts after the object returned.
        // The caller may therefore delete that object and go on searching.
        MapObject *object = &manager->objects[(*index)++];
        if (IsActive(object) && Is(object, status)) {
            return object;
        }
    }
    return nullptr;
}

MapObject *MapObjectManager_FindByLocalId(MapObjectManager *manager, u32 localId)
{
    if (manager == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        // Adopted objects are passed over because their ids belong to another map and may equal an
        // id of this one.
        if (object->localId == localId && !Is(object, MAP_OBJECT_ADOPTED)) {
            return object;
        }
    }
    return nullptr;
}

MapObject *MapObjectManager_FindByLocalIdAndMap(MapObjectManager *manager, u32 localId, u32 mapId)
{
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (object->localId == localId && object->mapId == mapId) {
            return object;
        }
    }
    return nullptr;
}

MapObject *MapObjectManager_FindByMovementType(MapObjectManager *manager, u32 movementType)
{
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (object->movementType == movementType) {
            return object;
        }
    }
    return nullptr;
}

// Here the flag is compared as a home map id, which it is only while the adopted bit is set; the
// search mask ensures that.
MapObject *MapObjectManager_FindAdopted(MapObjectManager *manager, u32 localId, u32 homeMapId)
{
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE | MAP_OBJECT_ADOPTED)) {
        if (object->localId == localId && object->flag == homeMapId) {
            return object;
        }
    }
    return nullptr;
}

// Height is ignored, so an object on a bridge and one below it both match, and the lower slot
// wins.
MapObject *MapObjectManager_FindAtTile(MapObjectManager *manager, s32 x, s32 z, bool alsoLeaving)
{
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (object->x == x && object->z == z) {
            return object;
        }
        if (alsoLeaving && object->previousX == x && object->previousZ == z) {
            return object;
        }
    }
    return nullptr;
}

// The tasks keep running; MapObject_TickDraw returns early while its flag is set. Calls do not
// nest: one SetUnfrozen undoes any number of these.
void MapObjectManager_SetFrozen(MapObjectManager *manager)
{
    manager->flags |= MAP_OBJECT_MANAGER_NO_MOVEMENT | MAP_OBJECT_MANAGER_NO_DRAW_TICKS;
}

void MapObjectManager_SetUnfrozen(MapObjectManager *manager)
{
    manager->flags &= ~(MAP_OBJECT_MANAGER_NO_MOVEMENT | MAP_OBJECT_MANAGER_NO_DRAW_TICKS);
}

void MapObjectManager_SetShadowsEnabled(MapObjectManager *manager, u32 enabled)
{
    if (enabled == 0) {
        manager->flags |= MAP_OBJECT_MANAGER_NO_SHADOWS;
    } else {
        manager->flags &= ~MAP_OBJECT_MANAGER_NO_SHADOWS;
    }
}

void MapObjectManager_SetEffectsEnabled(MapObjectManager *manager, u32 enabled)
{
    MapObjectManager_SetShadowsEnabled(manager, enabled);
}

void MapObjectManager_SuspendDrawing(MapObjectManager *manager)
{
    if ((manager->flags & MAP_OBJECT_MANAGER_DRAWING) == 0) {
        Debug_AssertFailed();
        return;
    }
    u32 index = 0;
    // Objects that are not draw-ready are left out, as their suspend callback may still be null.
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE | MAP_OBJECT_DRAW_READY)) {
        object->draw.suspend(object);
    }
}

void MapObjectManager_ResumeDrawing(MapObjectManager *manager)
{
    if ((manager->flags & MAP_OBJECT_MANAGER_DRAWING) == 0) {
        Debug_AssertFailed();
        return;
    }
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(manager, &index, MAP_OBJECT_ACTIVE)) {
        if (Is(object, MAP_OBJECT_DRAW_READY)) {
            object->draw.resume(object);
        } else {
            // Made while drawing was off, when InitDraw returned without doing anything, so its
            // drawing is set up now.
            MapObject_InitDraw(object);
        }
        // Forgets the shadow, reflection and tile effect made earlier, and the begun step set
        // below marks the object as having just entered its tile.
        MapObject_ClearStatus(object, MAP_OBJECT_EFFECT_RESET_MASK);
        MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
        // These types get one movement tick at once, outside their task and whatever the manager's
        // movement flag says.
        if (object->movementType >= 51 && object->movementType <= 54) {
            object->movement.tick(object);
        }
    }
}

u32 MapObjectManager_GetCount(const MapObjectManager *manager)
{
    return manager->objectCount;
}

// Takes the object apart while its fields are still valid, then zeroes the slot. That clears the
// active bit and frees the slot for the next object, so a pointer kept by a caller may later refer
// to a different object.
void MapObject_Delete(MapObject *object)
{
    MapObjectManager *manager = object->manager;
    // With drawing off the draw callbacks are not called, and in an object whose drawing was never
    // set up they are null.
    if (manager != nullptr && (manager->flags & MAP_OBJECT_MANAGER_DRAWING) != 0 && object->draw.remove != nullptr) {
        object->draw.remove(object);
    }
    if (object->movement.remove != nullptr) {
        object->movement.remove(object);
    }
    if (object->task != nullptr) {
        SysTask_Remove(object->task);
    }
    if (manager != nullptr && manager->objectCount > 0) {
        manager->objectCount--;
    }
    *object = MapObject {};
}

void MapObject_RunFrame(MapObject *object)
{
    MapObject_UpdateMovement(object);
    // The movement step can delete the object, which zeroes its manager pointer. Testing the
    // active bit first keeps the null manager from being read.
    if (IsActive(object) && (object->manager->flags & MAP_OBJECT_MANAGER_DRAWING) != 0) {
        MapObject_TickDraw(object);
    }
}

// Does nothing while drawing is off and leaves the draw-ready bit clear, which is how
// ResumeDrawing recognises the objects still to be set up.
void MapObject_InitDraw(MapObject *object)
{
    if ((object->manager->flags & MAP_OBJECT_MANAGER_DRAWING) == 0) {
        return;
    }
    // The height is settled before the draw init runs, so that init sees the final position.
    if (Is(object, MAP_OBJECT_HEIGHT_UNKNOWN)) {
        MapObject_SnapToTerrainHeight(object);
    }
    object->animationCode = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_GRAPHICS_PENDING);
    // A second call on a ready object only resets the animation code and the pending bit; the
    // callbacks are kept and init is not run twice.
    if (Is(object, MAP_OBJECT_DRAW_READY)) {
        return;
    }
    if (object->graphicsId == MAP_OBJECT_GRAPHICS_INVISIBLE) {
        object->draw = kInvisibleDraw;
    } else {
        // An id the draw table lacks is drawn as nothing rather than
        // through a missing callback.
        const ObjectDrawCallbacks *callbacks = ObjectDraw_GetCallbacks(object->graphicsId);
        if (callbacks == nullptr) {
            if (object->graphicsId != MAP_OBJECT_GRAPHICS_NONE) {
                Debug_AssertFailed();
            }
            object->graphicsId = MAP_OBJECT_GRAPHICS_NONE;
            callbacks = &kNoDraw;
        }
        object->draw = *callbacks;
    }
    object->draw.init(object);
    MapObject_SetStatus(object, MAP_OBJECT_DRAW_READY);
}

// Leaves the object alive but drawn as nothing. The old remove callback has to run before the
// table is replaced, or it could no longer be reached.
void MapObject_ClearDrawCallbacks(MapObject *object)
{
    if (MapObject_IsDrawReady(object)) {
        object->draw.remove(object);
    }
    MapObject_ClearStatus(object, MAP_OBJECT_DRAW_READY);
    object->graphicsId = MAP_OBJECT_GRAPHICS_NONE;
    object->draw = kNoDraw;
}

void MapObject_TickDraw(MapObject *object)
{
    if ((object->manager->flags & MAP_OBJECT_MANAGER_NO_DRAW_TICKS) != 0 || !Is(object, MAP_OBJECT_DRAW_READY)) {
        return;
    }
    // A paused object stops animating too, unless a movement action is running, which still has to
    // be shown.
    if (Is(object, MAP_OBJECT_MOVEMENT_PAUSED) && !Is(object, MAP_OBJECT_ACTION_ACTIVE)) {
        return;
    }
    object->draw.tick(object);
}

// Ids outside 101-116 come back unchanged. Id 105 reads variable 0x4024 (0x4020 + 105 - 101).
// Without save data there is no variable to read, and the object is drawn as nothing.
u32 MapObject_EvaluateGraphicsId(FieldSystem *fieldSystem, u32 graphicsId)
{
    if (graphicsId < kFirstVariableGraphics || graphicsId > kLastVariableGraphics) {
        return graphicsId;
    }
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return MAP_OBJECT_GRAPHICS_NONE;
    }
    const u16 varId = static_cast<u16>(kFirstTempVariable + graphicsId - kFirstVariableGraphics);
    const u16 *value = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), varId);
    return value != nullptr ? *value : MAP_OBJECT_GRAPHICS_NONE;
}

u32 MapObject_GetEffectiveGraphicsId(const MapObject *object)
{
    if (object->graphicsId != MAP_OBJECT_GRAPHICS_DYNAMIC) {
        return object->graphicsId;
    }
    return MapObject_GetBerryPatchGraphicsId(object);
}

bool MapObject_IsDrawReady(const MapObject *object)
{
    return object->manager != nullptr && (object->manager->flags & MAP_OBJECT_MANAGER_DRAWING) != 0
        && Is(object, MAP_OBJECT_DRAW_READY);
}

// An adopted object answers to two maps, the one it is on and its home. With map 11 and home 10,
// both ids match.
bool MapObject_MatchesIds(const MapObject *object, u32 localId, u32 mapId)
{
    if (!IsActive(object) || object->localId != localId) {
        return false;
    }
    return object->mapId == mapId || (Is(object, MAP_OBJECT_ADOPTED) && object->flag == mapId);
}

u32 MapObject_GetHomeMapId(const MapObject *object)
{
    if (!Is(object, MAP_OBJECT_ADOPTED)) {
        Debug_AssertFailed();
    }
    // For an object that is not adopted this is its event flag and not a map; the call is reported
    // but still returns it.
    return object->flag;
}

u32 MapObject_TaskPriority(const MapObject *object, u32 offset)
{
    return object->manager->taskPriority + offset;
}

FieldSystem *MapObject_GetFieldSystem(const MapObject *object)
{
    return object->manager->fieldSystem;
}

// Removes the old graphics before setting the new. The id is used as given: the variable ids
// 101-116 are not resolved here.
void MapObject_SetGraphicsId(MapObject *object, u32 graphicsId)
{
    if (MapObject_IsDrawReady(object)) {
        MapObject_ClearDrawCallbacks(object);
    }
    MapObject_SetGraphicsAndInitDraw(object, graphicsId);
}

void MapObject_SetGraphicsAndInitDraw(MapObject *object, u32 graphicsId)
{
    object->graphicsId = graphicsId;
    // The draw-ready bit is dropped without running the old remove callback, so a drawn object
    // should go through MapObject_SetGraphicsId. Clearing comes before InitDraw because the mask
    // includes the hidden-shadow bit, which the invisible graphics' init sets.
    MapObject_ClearStatus(object, MAP_OBJECT_EFFECT_RESET_MASK | MAP_OBJECT_DRAW_READY);
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    MapObject_InitDraw(object);
}

void MapObject_SetMovementType(MapObject *object, u32 movementType)
{
    // Called without a null test, so movement callbacks must already be installed. It runs first
    // because InstallMovement overwrites the pointer.
    object->movement.remove(object);
    object->movementType = movementType;
    InstallMovement(object);
    MapObject_InitBehaviour(object);
}

bool MapObject_HasStatus(const MapObject *object, u32 bits)
{
    return Is(object, bits);
}

void MapObject_SetStatus(MapObject *object, u32 bits)
{
    object->status |= bits;
}

void MapObject_ClearStatus(MapObject *object, u32 bits)
{
    object->status &= ~bits;
}

void MapObject_SetDirection(MapObject *object, s32 direction)
{
    if (Is(object, MAP_OBJECT_DIRECTION_LOCKED)) {
        return;
    }
    object->previousFacingDirection = object->facingDirection;
    object->facingDirection = direction;
}

void MapObject_SetMovementDirection(MapObject *object, s32 direction)
{
    object->previousMovementDirection = object->movementDirection;
    object->movementDirection = direction;
}

// A direction lock holds back only the facing half, so a locked object can move one way while it
// faces another.
void MapObject_SetDirectionAndMovement(MapObject *object, s32 direction)
{
    MapObject_SetDirection(object, direction);
    MapObject_SetMovementDirection(object, direction);
}

namespace {

// Ends whatever step or action was under way. The facing direction is written directly, so a
// direction lock does not stop it, and the movement direction is left as it was.
void FinishTeleport(MapObject *object, s32 direction)
{
    // With the previous tile equal to the new one, FindAtTile no longer finds the object on the
    // tile it left.
    object->previousX = object->x;
    object->previousY = object->y;
    object->previousZ = object->z;
    object->previousFacingDirection = object->facingDirection;
    object->facingDirection = direction;
    MapObject_ResetMovementAction(object);
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
    MapObject_ClearStatus(object, MAP_OBJECT_MOVING | MAP_OBJECT_STEP_ENDED);
}

} // namespace

void MapObject_SetPositionAndDirection(MapObject *object, const FixedVec3 *position, s32 direction)
{
    // Shifting by 4 and dividing by 4096 divides by a tile: x 0x28000 gives 0x2800, then 2. For y
    // the shift is 3, for half tiles: 0x18000 gives 0x3000, then 3.
    object->x = (position->x >> 4) / 4096;
    object->y = (position->y >> 3) / 4096;
    object->z = (position->z >> 4) / 4096;
    object->position = *position;
    FinishTeleport(object, direction);
}

void MapObject_SetTilePositionAndDirection(MapObject *object, s32 x, s32 y, s32 z, s32 direction)
{
    object->x = x;
    object->y = y;
    object->z = z;
    // x and z go to the middle of the tile, while y is the exact height: tile (2, 3, 2) becomes
    // 0x28000, 0x18000, 0x28000.
    object->position = { x * kTile + kHalfTile, y * kHalfTile, z * kTile + kHalfTile };
    FinishTeleport(object, direction);
}

void MapObject_ResetMovementAction(MapObject *object)
{
    object->movementAction = MAP_OBJECT_ACTION_NONE;
    object->movementActionStep = 0;
    MapObject_ClearStatus(object, MAP_OBJECT_ACTION_ACTIVE);
    // No action counts as a finished one, so code that waits for the done bit does not hang on an
    // idle object.
    MapObject_SetStatus(object, MAP_OBJECT_ACTION_DONE);
}

// The offsets move only the picture; the position and the tile used by searches stay the same.
void MapObject_GetDrawPosition(const MapObject *object, FixedVec3 *out)
{
    out->x = object->position.x + object->movementOffset.x + object->spriteOffset.x + object->sinkOffset.x;
    out->y = object->position.y + object->movementOffset.y + object->spriteOffset.y + object->sinkOffset.y;
    out->z = object->position.z + object->movementOffset.z + object->spriteOffset.z + object->sinkOffset.z;
}

void MapObject_PauseMovement(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_MOVEMENT_PAUSED);
}

void MapObject_UnpauseMovement(MapObject *object)
{
    MapObject_ClearStatus(object, MAP_OBJECT_MOVEMENT_PAUSED);
}

void MapObject_SetHidden(MapObject *object, u32 hidden)
{
    // Only the value 1 hides; any other value, not just 0, shows the object.
    if (hidden == 1) {
        MapObject_SetStatus(object, MAP_OBJECT_HIDDEN);
    } else {
        MapObject_ClearStatus(object, MAP_OBJECT_HIDDEN);
    }
}

void MapObject_SetSolid(MapObject *object, u32 solid)
{
    // The status bit has the opposite sense: solid 0 sets pass-through, and any other value clears
    // it.
    if (solid == 0) {
        MapObject_SetStatus(object, MAP_OBJECT_PASS_THROUGH);
    } else {
        MapObject_ClearStatus(object, MAP_OBJECT_PASS_THROUGH);
    }
}

void MapObject_SetLocalIdAndRestart(MapObject *object, u32 localId)
{
    object->localId = localId;
    MapObject_ClearStatus(object, MAP_OBJECT_EFFECT_RESET_MASK);
    MapObject_SetStatus(object, MAP_OBJECT_STEP_BEGUN);
}

void MapObject_SetSpriteOffset(MapObject *object, const FixedVec3 *offset)
{
    object->spriteOffset = *offset;
}

void MapObject_DeleteAndSetFlag(MapObject *object)
{
    FieldSystem *fieldSystem = MapObject_GetFieldSystem(object);
    VarsFlags *varsFlags = fieldSystem != nullptr && fieldSystem->saveData != nullptr
        ? SaveData_GetVarsFlags(fieldSystem->saveData)
        : nullptr;
    if (varsFlags != nullptr) {
        // Must come before the delete, which zeroes the object and its flag field with it.
        VarsFlags_SetFlag(varsFlags, object->flag);
    }
    MapObject_Delete(object);
}

void *MapObject_RequestMovementWork(MapObject *object, u32 size)
{
    return RequestWork(object->movementWork, MAP_OBJECT_WORK_SIZE, size);
}

void *MapObject_RequestSubMovementWork(MapObject *object, u32 size)
{
    return RequestWork(object->subMovementWork, MAP_OBJECT_WORK_SIZE, size);
}

void *MapObject_RequestActionWork(MapObject *object, u32 size)
{
    return RequestWork(object->actionWork, MAP_OBJECT_WORK_SIZE, size);
}

void *MapObject_RequestDrawWork(MapObject *object, u32 size)
{
    return RequestWork(object->drawWork, MAP_OBJECT_DRAW_WORK_SIZE, size);
}

s32 MapObject_TileYOfHeight(s32 height)
{
    // The division rounds toward zero, unlike a single shift by 15: -0xC000 becomes -0x1800, then
    // -1, where the shift would give -2.
    return (height >> 3) / 4096;
}
