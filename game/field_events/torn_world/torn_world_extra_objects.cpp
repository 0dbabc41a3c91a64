/*
 * Keeps per-map tables of conditional object definitions and turns them into live map objects
 * tracked in the system's slot array. Placement looks up a map's definitions, takes a free slot,
 * then creates the object or adopts one already standing under the same local id and map. A
 * map-wide pass places the current map and the next one, while commands and scripts add or remove
 * single objects by id. The slot array is the shared record of which objects belong here, and a
 * slot counts as taken only while its object is active, so a pointer in it must pass that test
 * before use.
 */
#include "game/field_events/torn_world/torn_world_extra_objects.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/vars/field_vars.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>
#include <iterator>

namespace {

// Objects with ids 135 to 143, both ends included, are made non-solid when they are added by id on
// map 580.
constexpr u32 kPassableMap = 580;
constexpr u32 kFirstPassable = 135;
constexpr u32 kLastPassable = 143;
// One tile is 16 units, so in 20.12 it is 16 * 4096 = 65536.
constexpr s32 kTile = 16 * 4096;

// The type decides how the second number is read: a value to compare for types 3, 4, 5 and 8, a
// flag number for type 2. Types 0 and 6 are given a plain 0 here.
constexpr TornWorldCondition kForced { 6, 0 };
constexpr TornWorldCondition kAlways { 0, 0 };

constexpr TornWorldCondition StoryIs(u16 value)
{
    return { 3, value };
}

constexpr TornWorldCondition StoryAtMost(u16 value)
{
    return { 4, value };
}

constexpr TornWorldCondition StoryAtLeast(u16 value)
{
    return { 5, value };
}

constexpr TornWorldCondition SecondStoryIs(u16 value)
{
    return { 8, value };
}

constexpr TornWorldCondition ProgressSet(u16 n)
{
    return { 2, n };
}

// y in whole tiles; the stored event holds it as 20.12 units.
constexpr TornWorldExtraObjectDef Def(TornWorldCondition condition, u16 localId, u16 graphicsId, u16 movementType,
    u16 flag, u16 scriptId, s16 direction, u16 x, s32 y, u16 z, u16 angle = 0, u16 rotation = 0)
{
    // The last two parameters are stored in swapped order, the flag before the angle: the rows of
    // map 575 pass 90, 1 and end up with rotationFlag 1 and rotationAngle 90. Height is y * 65536,
    // so y 2 gives 131072; x and z stay whole tiles.
    return { condition, rotation, angle,
        { localId, graphicsId, movementType, 0, flag, scriptId, direction, { 0, 0, 0 }, 0, 0, x, z, y * kTile } };
}

constexpr TornWorldExtraObjectDef kDefs573[] = {
    Def(kForced, 128, 138, 0, 0, 0, 1, 55, 289, 40),
    Def(StoryAtMost(2), 129, 138, 0, 0, 5, 3, 39, 289, 52),
};

constexpr TornWorldExtraObjectDef kDefs574[] = {
    Def(kForced, 129, 264, 0, 0, 0, 0, 12, 257, 57),
};

// Both rows use local id 128, one for each story value, so the map holds at most one of them: once
// it exists, the local id lookup finds it and no second object is created.
constexpr TornWorldExtraObjectDef kDefs575[] = {
    Def(StoryIs(4), 128, 138, 0, 0, 2, 1, 30, 233, 20, 90, 1),
    Def(StoryIs(5), 128, 138, 0, 0, 2, 0, 30, 232, 20, 90, 1),
};

constexpr TornWorldExtraObjectDef kDefs576[] = {
    Def(kForced, 128, 120, 0, 0, 0, 0, 65, 193, 49),
};

constexpr TornWorldExtraObjectDef kDefs577[] = {
    Def(SecondStoryIs(0), 134, 120, 67, 0, 0, 2, 89, 161, 64),
};

// Ids 128 to 130 appear while progress flags 0 to 2 are set. Map 580 has the same ids at the same
// x and z, 14 tiles lower, under flags 3 to 5.
constexpr TornWorldExtraObjectDef kDefs579[] = {
    Def(ProgressSet(0), 128, 84, 0, 0, 10002, 0, 75, 129, 68),
    Def(ProgressSet(1), 129, 84, 0, 0, 10002, 0, 98, 129, 67),
    Def(ProgressSet(2), 130, 84, 0, 0, 10002, 0, 86, 129, 56),
    Def(kForced, 131, 151, 0, 0, 0, 0, 86, 113, 58),
    Def(kForced, 132, 153, 0, 0, 0, 0, 96, 117, 67),
    Def(kForced, 133, 152, 0, 0, 0, 0, 77, 121, 68),
};

constexpr TornWorldExtraObjectDef kDefs580[] = {
    Def(ProgressSet(3), 128, 84, 0, 0, 10002, 0, 75, 115, 68),
    Def(ProgressSet(4), 129, 84, 0, 0, 10002, 0, 98, 115, 67),
    Def(ProgressSet(5), 130, 84, 0, 0, 10002, 0, 86, 115, 56),
    Def(ProgressSet(15), 131, 266, 0, 0, 0, 0, 68, 115, 64),
    Def(ProgressSet(13), 132, 265, 0, 0, 0, 0, 82, 115, 60),
    Def(ProgressSet(14), 133, 267, 0, 0, 0, 0, 96, 115, 71),
    Def(StoryIs(6), 134, 138, 0, 0, 2, 0, 85, 115, 80),
    Def(StoryIs(7), 134, 138, 0, 0, 2, 3, 84, 115, 84),
    Def(kAlways, 135, 8192, 0, 0, 8, 0, 68, 115, 67),
    Def(kAlways, 136, 8192, 0, 0, 8, 0, 75, 115, 67),
    Def(kAlways, 137, 8192, 0, 0, 8, 0, 79, 115, 67),
    Def(kAlways, 138, 8192, 0, 0, 8, 0, 85, 115, 52),
    Def(kAlways, 139, 8192, 0, 0, 8, 0, 85, 115, 56),
    Def(kAlways, 140, 8192, 0, 0, 8, 0, 85, 115, 60),
    Def(kAlways, 141, 8192, 0, 0, 8, 0, 96, 115, 68),
    Def(kAlways, 142, 8192, 0, 0, 8, 0, 100, 115, 68),
    Def(kAlways, 143, 8192, 0, 0, 8, 0, 105, 115, 68),
    Def(ProgressSet(6), 144, 84, 0, 0, 0, 0, 68, 113, 66),
    Def(ProgressSet(7), 145, 84, 0, 0, 0, 0, 96, 113, 69),
    Def(ProgressSet(8), 146, 84, 0, 0, 0, 0, 84, 113, 60),
};

// At story value 8, ids 128 and 129 both appear, at z 74 and z 70. At 9 they stand side by side at
// x 84 and x 85. From 10 on only id 128 is left, at x 89, and below 8 only id 129.
constexpr TornWorldExtraObjectDef kDefs581[] = {
    Def(StoryIs(8), 128, 138, 0, 0, 6, 0, 85, 65, 74),
    Def(StoryIs(9), 128, 138, 0, 0, 6, 3, 84, 65, 74),
    Def(StoryAtLeast(10), 128, 138, 0, 0, 6, 0, 89, 65, 69),
    Def(StoryAtMost(8), 129, 120, 0, 0, 5, 1, 85, 65, 70),
    Def(StoryIs(9), 129, 120, 0, 0, 5, 2, 85, 65, 74),
};

constexpr TornWorldExtraObjectDef kDefs582[] = {
    Def(StoryIs(13), 128, 230, 0, 0, 5, 0, 15, 1, 13),
    Def(kForced, 129, 138, 0, 0, 0, 0, 15, 1, 23),
    Def(kForced, 130, 120, 0, 0, 0, 0, 15, 1, 23),
    Def(StoryIs(14), 131, 8192, 0, 0, 3, 0, 15, 1, 13),
    Def(StoryIs(14), 132, 8192, 0, 0, 6, 0, 15, 1, 15),
};

// The second row names event flag 1336: while that flag is set the object is not created, although
// its condition is the unconditional one.
constexpr TornWorldExtraObjectDef kDefs583[] = {
    Def(kAlways, 128, 8192, 0, 0, 2, 0, 116, 65, 74),
    Def(kAlways, 129, 87, 0, 1336, 7321, 0, 89, 65, 55),
};

// The maps' lists of definition pointers, each ended by null.
template <size_t N>
struct DefList {
    const TornWorldExtraObjectDef *entries[N + 1];
};

// The table is taken by reference because the list stores the addresses of its elements, so it
// must have static storage. The extra entry holds the null that ends the walk in the create and
// add calls.
template <size_t N>
constexpr DefList<N> ListOf(const TornWorldExtraObjectDef (&defs)[N])
{
    DefList<N> out {};
    for (size_t i = 0; i < N; ++i) {
        out.entries[i] = &defs[i];
    }
    out.entries[N] = nullptr;
    return out;
}

constexpr auto kList573 = ListOf(kDefs573);
constexpr auto kList574 = ListOf(kDefs574);
constexpr auto kList575 = ListOf(kDefs575);
constexpr auto kList576 = ListOf(kDefs576);
constexpr auto kList577 = ListOf(kDefs577);
constexpr auto kList579 = ListOf(kDefs579);
constexpr auto kList580 = ListOf(kDefs580);
constexpr auto kList581 = ListOf(kDefs581);
constexpr auto kList582 = ListOf(kDefs582);
constexpr auto kList583 = ListOf(kDefs583);

struct ExtraObjectRow {
    u32 mapId;
    const TornWorldExtraObjectDef *const *defs;
};

// A map may be left out, as 578 is; the lookup then gives null and nothing is placed. A new row
// must go before the end marker to be found.
constexpr ExtraObjectRow kRows[] = {
    { 573, kList573.entries },
    { 574, kList574.entries },
    { 575, kList575.entries },
    { 576, kList576.entries },
    { 577, kList577.entries },
    { 579, kList579.entries },
    { 580, kList580.entries },
    { 581, kList581.entries },
    { 582, kList582.entries },
    { 583, kList583.entries },
    { TORN_WORLD_NO_MAP, nullptr },
};

MapObjectManager *Objects(const TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? static_cast<MapObjectManager *>(system->fieldSystem->mapObjectManager)
                                          : nullptr;
}

// A slot holds its object only while the object is active: a slot whose
// object was deleted by someone else counts as free.
bool Holds(MapObject *slot)
{
    return slot != nullptr && MapObject_HasStatus(slot, MAP_OBJECT_ACTIVE);
}

MapObject **SlotOf(TornWorldSystem *system, const MapObject *object)
{
    // The loop variable is a reference to the pointer so that the returned address is the slot
    // inside the system, which the caller can then clear.
    for (MapObject *&slot : system->extraObjects) {
        if (slot == object && Holds(slot)) {
            return &slot;
        }
    }
    return nullptr;
}

void SetPlacedSettings(TornWorldSystem *system, MapObject *object, const TornWorldExtraObjectDef *def)
{
    // Runs for adopted objects as well as new ones, so both end up with the same flags and, if the
    // definition asks for it, a rotation entry.
    if (def->rotationFlag == 1) {
        TornWorld_AddRotation(system, object, static_cast<s16>(def->rotationAngle));
    }
    object->flags2 |= MAP_OBJECT_FLAGS2_IGNORE_TILES;
    MapObject_SetStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_NO_TERRAIN_HEIGHT
            | MAP_OBJECT_SHOW_WITHOUT_HEIGHT);
}

} // namespace

const TornWorldExtraObjectDef *const *TornWorld_GetExtraObjectDefs(u32 mapId)
{
    for (const ExtraObjectRow &row : kRows) {
        // The end marker is tested before the id, so asking for TORN_WORLD_NO_MAP itself also
        // gives null.
        if (row.mapId == TORN_WORLD_NO_MAP) {
            break;
        }
        if (row.mapId == mapId) {
            return row.defs;
        }
    }
    return nullptr;
}

MapObject **TornWorld_FindFreeExtraSlot(TornWorldSystem *system)
{
    for (MapObject *&slot : system->extraObjects) {
        if (!Holds(slot)) {
            // A stale pointer is dropped here, so the returned slot holds null until a placement
            // succeeds and callers need not clear it.
            slot = nullptr;
            return &slot;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

// The slot is written only on success; 0 leaves it free for the next definition. 0 covers bad
// arguments, an object that already has a slot, a failed condition, a set event flag and a full
// object manager.
u32 TornWorld_PlaceExtraObject(TornWorldSystem *system, MapObject **slot, const TornWorldExtraObjectDef *def,
    u32 mapId, u32 forced)
{
    MapObjectManager *objects = Objects(system);
    if (slot == nullptr || def == nullptr || objects == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    const ObjectEvent &event = def->event;
    // The lookup comes before the condition, so an object already on the map is adopted without
    // testing the condition or the flag again.
    MapObject *object = MapObjectManager_FindByLocalIdAndMap(objects, event.localId, mapId);
    const bool created = object == nullptr;
    if (!created) {
        if (object->graphicsId != event.graphicsId) {
            Debug_AssertFailed(); // adopted all the same, where it stands
        }
        if (SlotOf(system, object) != nullptr) {
            return 0;
        }
    } else {
        if (!TornWorld_CheckCondition(system, &def->condition, forced)
            || FieldSystem_CheckFlag(system->fieldSystem, event.flag)) {
            return 0;
        }
        object = MapObjectManager_AddFromEvent(objects, &event, mapId);
        if (object == nullptr) {
            Debug_AssertFailed(); // no room among the map objects: nothing placed
            return 0;
        }
    }
    *slot = object;
    // Hidden while its flags and position change, and shown again only once both are final.
    MapObject_SetHidden(object, 1);
    SetPlacedSettings(system, object, def);
    // Only a new object is moved to the event's tile and height; an adopted one may have walked or
    // been pushed since and keeps its place. The position is set after the status flags that turn
    // terrain height off. The drawing actor is updated at once if there is one.
    if (created) {
        MapObject_SetTilePositionAndDirection(object, event.x, MapObject_TileYOfHeight(event.height), event.z,
            event.direction);
        if (Actor3D *actor = MapObject_GetDrawActor(object)) {
            MapObject_UpdateActorPosition(object, actor);
        }
    }
    MapObject_SetHidden(object, 0);
    return 1;
}

void TornWorld_ReleaseExtraObjectSlots(TornWorldSystem *system)
{
    // Nothing is deleted, so a later create pass for the same map finds these objects by local id
    // and adopts them again.
    std::memset(system->extraObjects, 0, sizeof system->extraObjects);
}

void TornWorld_CreateExtraObjects(TornWorldSystem *system)
{
    const u32 mapId = TornWorld_GetMapId(system);
    // The current map goes first, so its objects get slots before those of the next layer if the
    // 19 run short.
    TornWorld_CreateExtraObjectsOfMap(system, mapId);
    const u32 next = TornWorld_GetMapLink(mapId).next;
    if (next != TORN_WORLD_NO_MAP) {
        TornWorld_CreateExtraObjectsOfMap(system, next);
    }
}

void TornWorld_CreateExtraObjectsOfMap(TornWorldSystem *system, u32 mapId)
{
    const TornWorldExtraObjectDef *const *defs = TornWorld_GetExtraObjectDefs(mapId);
    if (defs == nullptr || Objects(system) == nullptr) {
        return; // a field without map objects has nothing to place them among
    }
    for (; *defs != nullptr; ++defs) {
        MapObject **slot = TornWorld_FindFreeExtraSlot(system);
        if (slot == nullptr) {
            return; // all slots taken: the rest of the map's objects are not placed
        }
        // The result is ignored on purpose: after a 0 the slot is still free and the next round
        // picks it up again. Passing 0 for forced keeps out the definitions meant only for
        // commands.
        TornWorld_PlaceExtraObject(system, slot, *defs, mapId, 0);
    }
}

void TornWorld_RemoveExtraObjectsOfMap(TornWorldSystem *system, u32 mapId)
{
    for (MapObject *&slot : system->extraObjects) {
        if (Holds(slot) && slot->mapId == mapId) {
            MapObject_Delete(slot);
        }
        // Tested again after the deletion, so this clears both the slots just emptied and any
        // whose object had already gone, whatever its map.
        if (!Holds(slot)) {
            slot = nullptr;
        }
    }
}

MapObject *TornWorld_AddExtraObject(TornWorldSystem *system, u32 mapId, u32 localId)
{
    const TornWorldExtraObjectDef *const *defs = TornWorld_GetExtraObjectDefs(mapId);
    const TornWorldExtraObjectDef *def = nullptr;
    for (; defs != nullptr && *defs != nullptr; ++defs) {
        // The search stops at the first definition with the id, so where a map lists an id twice
        // the later row is not tried by this call.
        if ((*defs)->event.localId == localId) {
            def = *defs;
            break;
        }
    }
    if (def == nullptr) {
        Debug_AssertFailed(); // no row for the map, or no definition of the id
        return nullptr;
    }
    MapObject **slot = TornWorld_FindFreeExtraSlot(system);
    // Forced is 1 here, which lets type 6 definitions through. Null also comes back when the
    // object already has a slot, so it does not prove that the object is absent.
    if (slot == nullptr || TornWorld_PlaceExtraObject(system, slot, def, mapId, 1) == 0) {
        return nullptr;
    }
    MapObject *object = *slot;
    if (mapId == kPassableMap && localId >= kFirstPassable && localId <= kLastPassable) {
        MapObject_SetSolid(object, 0);
    }
    return object;
}

MapObject *TornWorld_AddExtraObjectById(FieldSystem *fieldSystem, u32 localId)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return TornWorld_AddExtraObject(system, TornWorld_GetMapId(system), localId);
}

void TornWorld_RemoveExtraObjectById(FieldSystem *fieldSystem, u32 localId)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    MapObjectManager *objects = system != nullptr ? Objects(system) : nullptr;
    // Only the current map is searched. Local ids repeat between maps, 128 for example, so an
    // object of the next layer is not removed by mistake. A missing system or manager ends in the
    // same report as a missing object.
    MapObject *object = objects != nullptr
        ? MapObjectManager_FindByLocalIdAndMap(objects, localId, TornWorld_GetMapId(system))
        : nullptr;
    if (object == nullptr) {
        Debug_AssertFailed();
        return;
    }
    TornWorld_RemoveExtraObject(system, object);
}

void TornWorld_RemoveExtraObject(TornWorldSystem *system, MapObject *object)
{
    // The slot has to be found before the deletion, because the search accepts only objects that
    // are still active.
    MapObject **slot = object != nullptr ? SlotOf(system, object) : nullptr;
    if (slot == nullptr) {
        Debug_AssertFailed(); // not one of the mode's objects: left alone
        return;
    }
    MapObject_Delete(object);
    *slot = nullptr;
}

u32 TornWorld_IsExtraObject(const TornWorldSystem *system, const MapObject *object)
{
    if (object == nullptr) {
        Debug_AssertFailed();
        return 0;
    }
    // Inactive slots do not match, so the answer is 0 for an object that was deleted but whose
    // pointer is still stored.
    for (MapObject *slot : system->extraObjects) {
        if (slot == object && Holds(slot)) {
            return 1;
        }
    }
    return 0;
}
