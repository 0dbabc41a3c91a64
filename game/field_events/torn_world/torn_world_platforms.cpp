/*
 * Defines the platforms of each map and the rides that link them, and keeps the live ones in
 * system->platforms, each pairing an invisible map object with a pooled model. Entries are built
 * from the tables, or rebuilt from map objects when the save state is valid; the object's data
 * words carry what the rebuild needs. The model has its own position, so movement code changes it
 * directly through TornWorld_GetPlatformModelPosition. The last function slides a platform, with
 * or without the player, as a state machine called repeatedly until it returns 2.
 */
#include "game/field_events/torn_world/torn_world.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/model3d.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u16 kPrevious = TORN_WORLD_RIDE_PREVIOUS;
constexpr u16 kNext = TORN_WORLD_RIDE_NEXT;
constexpr u16 kFixed = TORN_WORLD_RIDE_FIXED;
constexpr u32 kAlways = TORN_WORLD_ALWAYS_EXISTS;
constexpr u16 kFadeInFlag = 2423;
constexpr u16 kFadeInSound = 1484;
constexpr u32 kFadeInMap = 580;
constexpr u16 kFadeInId = 1;
constexpr u8 kOpaque = 31;

// An entry's id must equal its position in its list, because TornWorld_GetPlatformDef indexes by
// the id saved in the map object. Rides join lists: this entry uses move 0, which travels -32, and
// 289 - 32 = 257 is the height of entry 0 in map 574.
constexpr TornWorldPlatformDef kMap573[] = { { 0, 40, 289, 54, 0, kNext, 0, 0, 2, kAlways } };
constexpr TornWorldPlatformDef kMap574[] = {
    { 0, 40, 257, 54, 1, kPrevious, 0, 0, 2, 0 },
    { 1, 33, 257, 45, 2, kNext, 0, 0, 3, kAlways },
};
constexpr TornWorldPlatformDef kMap575[] = {
    { 0, 33, 225, 45, 3, kPrevious, 1, 0, 3, 1 },
    { 1, 33, 225, 38, 0, kFixed, 0, 0, 5, kAlways },
    { 2, 33, 225, 23, 0, kFixed, 0, 0, 5, kAlways },
    { 3, 33, 225, 8, 0, kFixed, 0, 0, 5, kAlways },
    { 4, 49, 225, 8, 0, kFixed, 0, 0, 5, kAlways },
    { 5, 56, 225, 8, 0, kFixed, 0, 0, 5, kAlways },
    { 6, 49, 225, 31, 0, kFixed, 0, 0, 5, kAlways },
    { 7, 65, 225, 31, 4, kNext, 0, 0, 4, kAlways },
    { 8, 56, 225, 52, 0, kFixed, 0, 0, 5, kAlways },
    { 9, 33, 233, 15, 0, kFixed, 1, 0, 6, kAlways },
    { 10, 49, 233, 15, 0, kFixed, 1, 0, 6, kAlways },
    { 11, 65, 233, 15, 0, kFixed, 1, 0, 6, kAlways },
    { 12, 65, 233, 45, 0, kFixed, 1, 0, 6, kAlways },
    { 13, 65, 233, 52, 0, kFixed, 1, 0, 6, kAlways },
    { 14, 41, 233, 52, 0, kFixed, 1, 0, 6, kAlways },
    { 15, 49, 233, 45, 0, kFixed, 1, 0, 6, kAlways },
    { 16, 26, 233, 38, 0, kFixed, 1, 0, 6, kAlways },
    { 17, 49, 233, 38, 0, kFixed, 1, 0, 6, kAlways },
};
// The seventh value is the partner's index in the linked map's list. Entry 0 has 7 here, and entry
// 7 of map 575 stands at the same x and z, 32 higher in y.
constexpr TornWorldPlatformDef kMap576[] = {
    { 0, 65, 193, 31, 5, kPrevious, 7, 0, 4, 2 },
    { 1, 79, 193, 62, 6, kNext, 0, 0, 9, 6 },
    { 2, 95, 193, 70, 7, kNext, 1, 0, 9, kAlways },
    { 3, 96, 193, 43, 8, kNext, 2, 0, 8, kAlways },
};
constexpr TornWorldPlatformDef kMap577[] = {
    { 0, 79, 161, 62, 10, kPrevious, 1, 0, 9, 3 },
    { 1, 95, 161, 70, 11, kPrevious, 2, 0, 9, 4 },
    { 2, 78, 161, 77, 12, kNext, 0, 0, 16, 8 },
};
// The last value is the flag an entry needs in order to exist. Entry 2 needs flag 5, which move 8
// sets and move 15 clears.
constexpr TornWorldPlatformDef kMap579[] = {
    { 0, 78, 129, 77, 13, kPrevious, 2, 0, 16, 7 },
    { 1, 87, 129, 67, 14, kNext, 0, 0, 18, kAlways },
    { 2, 96, 129, 43, 15, kPrevious, 3, 0, 8, 5 },
};
constexpr TornWorldPlatformDef kMap580[] = {
    { 0, 87, 115, 67, 17, kPrevious, 1, 0, 18, 9 },
    { 1, 85, 115, 86, 18, kNext, 0, 0, 19, kAlways },
};
constexpr TornWorldPlatformDef kMap581[] = { { 0, 85, 65, 86, 19, kPrevious, 1, 0, 19, 10 } };

struct PlatformList {
    u32 mapId;
    const TornWorldPlatformDef *defs;
    u32 count;
};

// The count is deduced from the array, so adding a row to a table needs no second edit.
template <size_t N>
constexpr PlatformList ListOf(u32 mapId, const TornWorldPlatformDef (&defs)[N])
{
    return { mapId, defs, static_cast<u32>(N) };
}

// A map without a row here, such as 578, simply has no platforms.
constexpr PlatformList kLists[] = {
    ListOf(573, kMap573),
    ListOf(574, kMap574),
    ListOf(575, kMap575),
    ListOf(576, kMap576),
    ListOf(577, kMap577),
    ListOf(579, kMap579),
    ListOf(580, kMap580),
    ListOf(581, kMap581),
};

// Stands for no flag in the set and clear columns; the flags used by the tables run from 0 to 10.
constexpr u16 kNone = 11;

// Every travel and switch point lies on the y axis; speeds are 4.0 units.
constexpr TornWorldRideMove RideY(u16 id, u16 next, s16 travel, s16 switchY, s32 speed, u16 set, u16 clear)
{
    return { id, next, { 0, travel, 0 }, { 0, switchY, 0 }, { 0, speed * 4096, 0 }, set, clear };
}

// The second value names the move that follows. Move 8 leads to 9, so two legs of -32 take the
// platform from y 193 in map 576 to y 129 in map 579. No move has id 22, which ends a chain, and
// looking it up would assert.
constexpr TornWorldRideMove kRideMoves[] = {
    RideY(0, 22, -32, -16, -4, 0, kNone),
    RideY(1, 22, 32, 18, 4, kNone, 0),
    RideY(2, 22, -32, -28, -4, 1, kNone),
    RideY(3, 22, 32, 18, 4, kNone, 1),
    RideY(4, 22, -32, -14, -4, 2, kNone),
    RideY(5, 22, 32, 18, 4, kNone, 2),
    RideY(6, 22, -32, -18, -4, 3, 6),
    RideY(7, 22, -32, -14, -4, 4, kNone),
    RideY(8, 9, -32, -18, -4, 5, kNone),
    RideY(9, 22, -32, -14, -4, kNone, kNone),
    RideY(10, 22, 32, 18, 4, 6, 3),
    RideY(11, 22, 32, 18, 4, kNone, 4),
    RideY(12, 22, -32, -14, -4, 7, 8),
    RideY(13, 22, 32, 18, 4, 8, 7),
    RideY(14, 22, -14, -12, -4, 9, kNone),
    RideY(15, 16, 32, 18, 4, kNone, 5),
    RideY(16, 22, 32, 10, 4, kNone, kNone),
    RideY(17, 22, 14, 1, 4, kNone, 9),
    RideY(18, 22, -50, -17, -4, 10, kNone),
    RideY(19, 22, 50, 18, 4, kNone, 10),
};

// Carries the start values from AddModel to PlatformModel_Init, which copies them into the work,
// so the model does not depend on AddModel's local variable later.
struct PlatformModelContext {
    u16 x, y, z, kind;
    s32 fadeIn;
    TornWorldSystem *system;
};

// The model's own state. Init writes fading and hidden only for the fade-in case and does not
// write counter, so the work has to arrive zeroed.
struct PlatformModelWork {
    u8 fading;
    u8 hidden;
    u8 alpha;
    u8 counter;
    FixedVec3 position;
    PlatformModelContext context;
    TornWorldRenderSlot *slot;
};

const PlatformList *FindList(u32 mapId)
{
    for (const PlatformList &list : kLists) {
        if (list.mapId == mapId) {
            return &list;
        }
    }
    return nullptr;
}

MapObjectManager *Objects(TornWorldSystem *system)
{
    return system->fieldSystem != nullptr ? static_cast<MapObjectManager *>(system->fieldSystem->mapObjectManager)
                                          : nullptr;
}

// Without save data the answer is false, so a model waiting for the flag stays hidden.
bool FadeFlagSet(TornWorldSystem *system)
{
    SaveData *save = system->fieldSystem != nullptr ? system->fieldSystem->saveData : nullptr;
    return save != nullptr && VarsFlags_CheckFlag(SaveData_GetVarsFlags(save), kFadeInFlag);
}

int PlatformModel_Init(PoolObject *object, void *data)
{
    auto *work = static_cast<PlatformModelWork *>(data);
    work->context = *static_cast<const PlatformModelContext *>(ObjectPool_GetObjectContext(object));
    TornWorldSystem *system = work->context.system;
    u32 found = 0;
    // Render slots are shared by kind. Only the first user sets up the render object; a later one
    // gets found set and must not build it again.
    work->slot = TornWorld_AcquireRenderSlot(system, work->context.kind, &found);
    if (work->slot != nullptr && !found) {
        TornWorld_InitRenderObjectOfKind(system, work->context.kind, work->slot);
    }
    Position_SetTileCenterXZ(work->context.x, work->context.z, &work->position);
    // Height is the middle of a 16-unit tile in fixed point: y 2 gives (2 * 16 + 8) * 4096 =
    // 163840. The kind's placement offset is added on top.
    work->position.y = (static_cast<s32>(work->context.y) * 16 + 8) * 4096;
    FixedVec3 offset;
    TornWorld_GetPlacementOffset(work->context.kind, &offset);
    work->position.x += offset.x;
    work->position.y += offset.y;
    work->position.z += offset.z;
    work->alpha = kOpaque;
    // If the flag is already set, the platform appears opaque at once; otherwise it stays hidden
    // until PlatformModel_Update sees the flag.
    if (work->context.fadeIn == 1 && !FadeFlagSet(system)) {
        work->alpha = 0;
        work->fading = 1;
        work->hidden = 1;
    }
    return 1;
}

void PlatformModel_Delete(PoolObject *, void *data)
{
    auto *work = static_cast<PlatformModelWork *>(data);
    if (work->slot != nullptr) {
        // Gives back the share taken in Init. A model that got no slot has nothing to release.
        TornWorld_ReleaseRenderSlot(work->context.system, work->slot);
        work->slot = nullptr;
    }
}

void PlatformModel_Update(PoolObject *, void *data)
{
    auto *work = static_cast<PlatformModelWork *>(data);
    if (!work->fading || !FadeFlagSet(work->context.system)) {
        return;
    }
    work->hidden = 0;
    // Alpha is still 0 on the first two updates, so the sound is requested twice and the call has
    // to tolerate a repeat.
    if (work->alpha == 0) {
        TornWorld_PlaySoundOnce(kFadeInSound);
    }
    // Alpha gains one every second update. At counter 62 it reaches 31 and the fade ends, well
    // before the 8-bit counter could wrap.
    work->counter++;
    work->alpha = static_cast<u8>(work->counter / 2);
    if (work->alpha > 30) {
        work->alpha = kOpaque;
        work->fading = 0;
    }
}

void PlatformModel_Draw(PoolObject *, void *data)
{
    auto *work = static_cast<PlatformModelWork *>(data);
    if (work->hidden || work->slot == nullptr || work->slot->renderObject.model == nullptr) {
        return;
    }
    TornWorldSystem *system = work->context.system;
    if (!work->fading) {
        Model3D_DrawAt(&work->slot->renderObject, &work->position);
        return;
    }
    // Alpha belongs to the kind, not to this model. It must be restored after the draw, or other
    // platforms of the same kind would be drawn translucent as well.
    TornWorld_SetKindAlphaAndPolygonId(system, work->context.kind, work->alpha, 1);
    Model3D_DrawAt(&work->slot->renderObject, &work->position);
    TornWorld_SetKindAlphaAndPolygonId(system, work->context.kind, kOpaque, 0);
}

constexpr ObjectPoolTemplate kPlatformModel = ObjectPool_MakeTemplate<PlatformModelWork>(PlatformModel_Init,
    PlatformModel_Delete, PlatformModel_Update, PlatformModel_Draw);

// Used for both new and restored objects, so a rebuilt platform behaves like a fresh one. The
// objects survive a map change and must therefore be deleted explicitly, as FreePlatform does.
void SetObjectSettings(MapObject *object)
{
    MapObject_SetStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE | MAP_OBJECT_NO_TERRAIN_HEIGHT);
    MapObject_SetSolid(object, 0);
    object->flags2 |= MAP_OBJECT_FLAGS2_IGNORE_TILES;
}

PoolObject *AddModel(TornWorldSystem *system, const TornWorldPlatform &platform)
{
    FieldEffectManager *effects = system->fieldSystem != nullptr ? FieldSystem_GetFieldEffects(system->fieldSystem)
                                                                 : nullptr;
    // Without an effect manager the platform exists but has no model, so users of platform->model
    // have to check for null.
    if (effects == nullptr) {
        return nullptr;
    }
    PlatformModelContext context {};
    context.x = static_cast<u16>(platform.def.x);
    context.y = static_cast<u16>(platform.def.y);
    context.z = static_cast<u16>(platform.def.z);
    context.kind = static_cast<u16>(platform.def.modelKind);
    // Of all definitions, only entry 1 of map 580 fades in.
    context.fadeIn = platform.mapId == kFadeInMap && platform.def.id == kFadeInId ? 1 : 0;
    context.system = system;
    return FieldEffectManager_AddObject(effects, &kPlatformModel, nullptr, 0, &context, 0);
}

// Finds an entry without claiming it: the caller must set inUse before asking again. A full table
// asserts and gives null, and callers then skip that platform.
TornWorldPlatform *FreeEntry(TornWorldSystem *system)
{
    for (TornWorldPlatform &platform : system->platforms) {
        if (!platform.inUse) {
            return &platform;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

void FillPlatform(TornWorldSystem *system, TornWorldPlatform *platform, const TornWorldPlatformDef &def, u32 mapId)
{
    // Clearing first leaves object null if no object manager exists or the object cannot be added.
    std::memset(platform, 0, sizeof *platform);
    platform->inUse = 1;
    platform->mapId = static_cast<u16>(mapId);
    platform->def = def;
    if (MapObjectManager *objects = Objects(system)) {
        // The object is registered under the current map even when the platform belongs to the
        // next one; the platform's own map is kept in data[1].
        MapObject *object = MapObjectManager_AddObject(objects, def.x, def.z, 0, MAP_OBJECT_GRAPHICS_INVISIBLE, 0,
            TornWorld_GetMapId(system));
        if (object != nullptr) {
            object->y = def.y;
            // This id and the three words below are what AttachPlatform needs to recognise and
            // rebuild the platform, so they must change together with the entry.
            object->localId = TORN_WORLD_PLATFORM_LOCAL_ID;
            object->data[0] = def.id;
            object->data[1] = static_cast<s32>(mapId);
            object->data[2] = def.rideMove;
            SetObjectSettings(object);
        }
        platform->object = object;
    }
    platform->model = AddModel(system, *platform);
}

bool HasPlatform(const TornWorldSystem *system, u32 mapId, u32 id)
{
    for (const TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && platform.mapId == mapId && platform.def.id == id) {
            return true;
        }
    }
    return false;
}

// Drops the model and the entry but leaves the map object in place; FreePlatform removes that too.
void FreeModel(TornWorldPlatform *platform)
{
    if (platform->model != nullptr) {
        ObjectPool_RemoveObject(platform->model);
    }
    std::memset(platform, 0, sizeof *platform);
}

void FreePlatform(TornWorldPlatform *platform)
{
    if (platform->object != nullptr) {
        MapObject_Delete(platform->object);
    }
    FreeModel(platform);
}

// A saved object whose words name no definition of its map stays a plain
// object rather than reading past a list.
void AttachPlatform(TornWorldSystem *system, MapObject *object)
{
    const u32 id = static_cast<u32>(object->data[0]);
    const u32 mapId = static_cast<u32>(object->data[1]);
    const TornWorldPlatformDef *def = TornWorld_GetPlatformDef(mapId, id);
    if (def == nullptr || TornWorld_GetRideMove(static_cast<u32>(object->data[2])) == nullptr) {
        return;
    }
    TornWorldPlatform *platform = FreeEntry(system);
    if (platform == nullptr) {
        return;
    }
    std::memset(platform, 0, sizeof *platform);
    platform->inUse = 1;
    platform->mapId = static_cast<u16>(mapId);
    platform->def = *def;
    // The object's position and ride replace the table's, since the platform may have been moved
    // from its starting place before the save.
    platform->def.x = static_cast<s16>(object->x);
    platform->def.y = static_cast<s16>(object->y);
    platform->def.z = static_cast<s16>(object->z);
    platform->def.rideMove = static_cast<u16>(object->data[2]);
    platform->object = object;
    platform->model = AddModel(system, *platform);
    SetObjectSettings(object);
}

// An unknown kind needs no slot, so it never counts as a user.
bool KindNeeds(u32 kind, u32 slot, bool animation)
{
    const TornWorldModelKind *row = TornWorld_GetModelKind(kind);
    return row != nullptr && (animation ? row->animationSlot : row->modelSlot) == slot;
}

} // namespace

const TornWorldPlatformDef *TornWorld_GetPlatformList(u32 mapId, u32 *count)
{
    const PlatformList *list = FindList(mapId);
    if (count != nullptr) {
        *count = list != nullptr ? list->count : 0;
    }
    return list != nullptr ? list->defs : nullptr;
}

// Takes a list index and checks it against the count, so an unknown map or an index past the end
// gives null without an assert.
const TornWorldPlatformDef *TornWorld_GetPlatformDef(u32 mapId, u32 n)
{
    const PlatformList *list = FindList(mapId);
    return list != nullptr && n < list->count ? &list->defs[n] : nullptr;
}

// Looks up by id, not by position. An unknown id asserts, so the end-of-chain value has to be
// recognised before calling.
const TornWorldRideMove *TornWorld_GetRideMove(u32 id)
{
    for (const TornWorldRideMove &move : kRideMoves) {
        if (move.id == id) {
            return &move;
        }
    }
    Debug_AssertFailed();
    return nullptr;
}

void TornWorld_ClearPlatforms(TornWorldSystem *system)
{
    std::memset(system->platforms, 0, sizeof system->platforms);
}

void TornWorld_CreatePlatforms(TornWorldSystem *system)
{
    // With no valid save state, platforms come from the tables for the current map and the one its
    // link names as next, so those on the far side of a descent are there already.
    if (!TornWorld_IsSaveStateValid(system)) {
        const u32 mapId = TornWorld_GetMapId(system);
        TornWorld_CreatePlatformsOfMap(system, mapId);
        const u32 next = TornWorld_GetMapLink(mapId).next;
        if (next != TORN_WORLD_NO_MAP) {
            TornWorld_CreatePlatformsOfMap(system, next);
        }
        return;
    }
    MapObjectManager *objects = Objects(system);
    if (objects == nullptr) {
        return;
    }
    // With a valid state the map objects are the source and the tables are not used to add more,
    // which avoids placing a second object on a platform already restored.
    u32 index = 0;
    while (MapObject *object = MapObjectManager_NextWithFlags(objects, &index, MAP_OBJECT_ACTIVE)) {
        if (object->localId == TORN_WORLD_PLATFORM_LOCAL_ID) {
            AttachPlatform(system, object);
        }
    }
}

void TornWorld_CreatePlatformsOfMap(TornWorldSystem *system, u32 mapId)
{
    u32 count = 0;
    const TornWorldPlatformDef *defs = TornWorld_GetPlatformList(mapId, &count);
    for (u32 n = 0; n < count; ++n) {
        const TornWorldPlatformDef &def = defs[n];
        const bool exists = def.existenceFlag == kAlways || TornWorld_CheckEventObjectFlag(system, def.existenceFlag);
        // Skipping platforms that are already live makes repeated calls harmless, including when
        // one has been carried in from another map.
        if (!exists || HasPlatform(system, mapId, def.id)) {
            continue;
        }
        if (TornWorldPlatform *platform = FreeEntry(system)) {
            FillPlatform(system, platform, def, mapId);
        }
    }
}

// Unlike TornWorld_CreatePlatformsOfMap, this ignores the existence flag, so the caller decides
// whether the platform belongs there.
void TornWorld_CreatePlatform(TornWorldSystem *system, u32 mapId, u32 n)
{
    const TornWorldPlatformDef *def = TornWorld_GetPlatformDef(mapId, n);
    if (def == nullptr) {
        Debug_AssertFailed();
        return;
    }
    if (HasPlatform(system, mapId, def->id)) {
        return;
    }
    if (TornWorldPlatform *platform = FreeEntry(system)) {
        FillPlatform(system, platform, *def, mapId);
    }
}

void TornWorld_FreePlatformsOfMap(TornWorldSystem *system, u32 mapId)
{
    for (TornWorldPlatform &platform : system->platforms) {
        // A platform marked as carrying outlives its map, so a ride can cross from one map to the
        // next without losing what the player stands on.
        if (platform.inUse && platform.mapId == mapId && !platform.carrying) {
            FreePlatform(&platform);
        }
    }
}

// Models go but map objects remain, still holding the words from which AttachPlatform can rebuild
// the entries.
void TornWorld_FreeAllPlatforms(TornWorldSystem *system)
{
    for (TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse) {
            FreeModel(&platform);
        }
    }
}

TornWorldPlatform *TornWorld_FindPlatform(TornWorldSystem *system, u32 id, u32 mapId)
{
    for (TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && platform.def.id == id && platform.mapId == mapId) {
            return &platform;
        }
    }
    return nullptr;
}

// Compares the coordinates in the entry's definition, not the model's position, so a platform in
// the middle of a slide is still found where it started.
TornWorldPlatform *TornWorld_FindPlatformAt(TornWorldSystem *system, s32 x, s32 y, s32 z, u32 mapId)
{
    for (TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && platform.mapId == mapId && platform.def.y == y && platform.def.z == z
            && platform.def.x == x) {
            return &platform;
        }
    }
    return nullptr;
}

// Turns a platform into its partner in the other map. Entry 0 of map 573 becomes entry 0 of map
// 574: y goes from 289 to 257 and the ride from move 0 to move 1, so the next ride leads back. The
// model's position is not touched here.
void TornWorld_MovePlatformToMap(TornWorldSystem *, TornWorldPlatform *platform, u32 mapId)
{
    const TornWorldPlatformDef *partner = TornWorld_GetPlatformDef(mapId, platform->def.partner);
    if (partner == nullptr) {
        Debug_AssertFailed();
        return;
    }
    platform->mapId = static_cast<u16>(mapId);
    platform->def = *partner;
    if (MapObject *object = platform->object) {
        object->x = partner->x;
        object->y = partner->y;
        object->z = partner->z;
        // The words follow the new definition; otherwise a later restore would rebuild the
        // platform under its old map and ride.
        object->data[0] = partner->id;
        object->data[1] = static_cast<s32>(mapId);
        object->data[2] = partner->rideMove;
    }
}

void TornWorld_SetPlatformCarrying(TornWorldPlatform *platform, u8 value)
{
    platform->carrying = value;
}

// The pointer leads into the model's work, so writing through it moves what the next draw shows.
// It is valid only as long as the model exists.
FixedVec3 *TornWorld_GetPlatformModelPosition(PoolObject *model)
{
    return &static_cast<PlatformModelWork *>(ObjectPool_GetObjectWork(model))->position;
}

// Pass null for hidden when only the alpha matters.
u32 TornWorld_GetPlatformModelAlpha(PoolObject *model, u32 *hidden)
{
    const auto *work = static_cast<const PlatformModelWork *>(ObjectPool_GetObjectWork(model));
    if (hidden != nullptr) {
        *hidden = work->hidden;
    }
    return work->alpha;
}

u32 TornWorld_IsKindUsedByPlatforms(const TornWorldSystem *system, u32 kind)
{
    for (const TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && platform.def.modelKind == kind) {
            return 1;
        }
    }
    return 0;
}

// Goes through each platform's kind to the slot that kind uses, so different kinds sharing one
// model slot count alike.
u32 TornWorld_IsModelSlotUsedByPlatforms(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_MODEL_SLOT) {
        Debug_AssertFailed();
    }
    for (const TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && KindNeeds(platform.def.modelKind, slot, false)) {
            return 1;
        }
    }
    return 0;
}

// Same test for animations, using the kind's animationSlot.
u32 TornWorld_IsAnimationUsedByPlatforms(const TornWorldSystem *system, u32 slot)
{
    if (slot >= TORN_WORLD_NO_ANIMATION) {
        Debug_AssertFailed();
    }
    for (const TornWorldPlatform &platform : system->platforms) {
        if (platform.inUse && KindNeeds(platform.def.modelKind, slot, true)) {
            return 1;
        }
    }
    return 0;
}

namespace {

constexpr u16 kSlideSound = 1482;
constexpr s32 kShake = 0x3000;
constexpr s32 kShakeStep = 4096;
constexpr s32 kShakeCycles = 4;

// Values of the caller's step variable. It has to begin at kSlideStart, the step that fills the
// work the others rely on.
enum SlideStep : u16 { kSlideStart, kSlideShake, kSlideMove, kSlideLand };

MapObject *Player(TornWorldSystem *system)
{
    PlayerAvatar *avatar = system->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(system->fieldSystem) : nullptr;
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

s32 Abs(s32 value)
{
    return value < 0 ? -value : value;
}

// Offsets are applied to the saved base heights rather than to the present ones, so shaking does
// not drift and an offset of 0 restores both exactly.
void SetShake(TornWorldSlideWork *work, MapObject *player, s32 offset)
{
    TornWorld_GetPlatformModelPosition(work->platform->model)->y = work->modelBaseY + offset;
    if (player != nullptr) {
        player->spriteOffset.y = work->playerBaseY + offset;
    }
}

void LandPlayer(TornWorldSystem *system, const TornWorldSlideArgs *args, MapObject *player)
{
    player->x += args->distance[0];
    // The player's y counts half tiles, so a y distance of 1 moves it by 2, and halving it below
    // gives the unit in which planes are searched.
    player->y += 2 * args->distance[1];
    player->z += args->distance[2];
    player->previousX = player->x;
    player->previousY = player->y;
    player->previousZ = player->z;
    const s32 y = player->y / 2;
    // Needs the final tile coordinates, so it comes after the move. If no plane holds the point,
    // the avatar goes back to plane 1 and terrain height applies again; on a plane the status set
    // at the start stays.
    TornWorld_SelectPlaneAt(system, player->x, y, player->z, TORN_WORLD_ANY_KIND);
    const u32 plane = TornWorld_PlaneKindToAvatarPlane(TornWorld_GetPlaneKindAt(system, player->x, y, player->z));
    PlayerAvatar_SetOrientation(FieldSystem_GetPlayerAvatar(system->fieldSystem), plane);
    if (plane == 1) {
        MapObject_ClearStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    }
}

} // namespace

u32 TornWorld_RunSlidePlatform(TornWorldSystem *system, u16 *step, const TornWorldSlideArgs *args,
    TornWorldSlideWork *work)
{
    // Null when the slide carries nobody, and also when there is no avatar; the platform then
    // moves alone.
    MapObject *player = args->carry == 1 ? Player(system) : nullptr;
    switch (*step) {
    case kSlideStart: {
        std::memset(work, 0, sizeof *work);
        work->platform = TornWorld_FindPlatform(system, args->platformId, TornWorld_GetMapId(system));
        // Failure returns 2, the same as a finished slide, so the caller does not wait forever.
        if (work->platform == nullptr || work->platform->model == nullptr) {
            Debug_AssertFailed();
            return 2;
        }
        for (int axis = 0; axis < 3; ++axis) {
            // Targets are in position units, 65536 per tile. The speed takes its sign from the
            // distance, so the sign given in the arguments has no effect.
            work->target[axis] = args->distance[axis] * 16 * 4096;
            work->speed[axis] = args->distance[axis] < 0 ? -Abs(args->speed[axis]) : Abs(args->speed[axis]);
        }
        work->amplitude = kShake;
        // Base heights must be taken before the first shake changes them.
        work->modelBaseY = TornWorld_GetPlatformModelPosition(work->platform->model)->y;
        if (player != nullptr) {
            MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
            work->playerBaseY = player->spriteOffset.y;
        }
        Sound_PlayEffect(kSlideSound);
        *step = kSlideShake;
        return 0;
    }
    case kSlideShake:
        SetShake(work, player, work->amplitude);
        work->amplitude = -work->amplitude;
        // A negative value means only the upward half of a swing was shown; the amplitude shrinks
        // after both halves.
        if (work->amplitude < 0) {
            return 0;
        }
        // The swing goes 12288, 8192, 4096, then stays at 4096 until four cycles are counted. At
        // two calls per swing, that makes twelve calls before the movement starts.
        if (work->amplitude > kShakeStep) {
            work->amplitude -= kShakeStep;
        } else if (++work->cycles >= kShakeCycles) {
            work->amplitude = 0;
        }
        if (work->amplitude != 0) {
            return 0;
        }
        // Puts platform and player back on their base heights, so the slide starts from the
        // unshaken position.
        SetShake(work, player, 0);
        *step = kSlideMove;
        return 0;
    case kSlideMove: {
        FixedVec3 *position = TornWorld_GetPlatformModelPosition(work->platform->model);
        s32 moved[3] = { 0, 0, 0 };
        bool arrived = true;
        for (int axis = 0; axis < 3; ++axis) {
            const s32 left = work->target[axis] - work->progress[axis];
            // An axis with no distance, or already at its target, does not hold up arrival. If all
            // distances are 0, the first call arrives.
            if (left == 0) {
                continue;
            }
            // Never past the target, and never stuck on a zero speed.
            s32 delta = work->speed[axis] != 0 ? work->speed[axis] : left;
            // Cutting the last step to the remaining distance makes progress land exactly on the
            // target, which the equality test below depends on.
            if (Abs(delta) >= Abs(left)) {
                delta = left;
            }
            work->progress[axis] += delta;
            moved[axis] = delta;
            arrived = arrived && work->progress[axis] == work->target[axis];
        }
        position->x += moved[0];
        position->y += moved[1];
        position->z += moved[2];
        if (player != nullptr) {
            // The player gets the same deltas as the platform, so the two stay together. Its tile
            // coordinates are brought up to date only by LandPlayer.
            FixedVec3 at = player->position;
            at.x += moved[0];
            at.y += moved[1];
            at.z += moved[2];
            TornWorld_SetObjectPositionAndActor(player, &at);
        }
        if (arrived) {
            *step = kSlideLand;
        }
        return 0;
    }
    default:
        if (player != nullptr) {
            LandPlayer(system, args, player);
        }
        // The sound begun in the first step is stopped here, so a slide has to be run through to
        // this step.
        Sound_StopEffect(kSlideSound, 0);
        return 2;
    }
}
