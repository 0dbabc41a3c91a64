/*
 * Loads the graphics of three ground effects and runs them as pool objects. One table row per kind
 * drives a shared set of callbacks: an add function fills a context on its stack, the init
 * callback copies it into the effect's work and makes the actor, update steps a small state
 * machine, and draw hands the effect's position to the actor. The effect removes itself once its
 * map object is no longer the one it was made for or has left the tile. A second, simpler set of
 * callbacks plays one animation at a given tile, without a map object, and raises a done flag for
 * its creator to poll. The kind must be loaded before an add can succeed.
 */
#include "game/field_effects/kinds/grass_effects.h"

#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/graphics/scene3d/actor3d.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr s32 kOne = FX_ONE;
constexpr s32 kTile = 16 * kOne;
constexpr u32 kKeepFile = 1;
constexpr u32 kRadarPriority = 255;

// The states run in this order and never go back. AT_END lasts no longer than one update, which
// sets the held frame and goes straight on to HOLDING.
enum TileEffectState : u32 {
    TILE_EFFECT_ANIMATING = 0,
    TILE_EFFECT_AT_END = 1,
    TILE_EFFECT_HOLDING = 2,
};

struct KeyMember {
    u32 key;
    u32 member;
};

// Joins a model, a texture animation and a texture into one actor resource. The three keys are
// those the set's KeyMember tables load under, not archive members.
struct ActorRow {
    u32 id;
    u32 modelKey;
    u32 texAnimKey;
    u32 textureKey;
    const Actor3DAnimRange *range;
};

// All that one kind loads. LoadSet and FreeSet walk the same tables, so a row added here is both
// loaded and freed.
struct KindSet {
    const KeyMember *models;
    u32 modelCount;
    const KeyMember *texAnims;
    u32 texAnimCount;
    const KeyMember *textures;
    u32 textureCount;
    const ActorRow *actors;
    u32 actorCount;
};

constexpr Actor3DAnimRange kRustle[] = { { 0, 12, 0 } };
constexpr Actor3DAnimRange kRadarLong[] = { { 0, 40, 1 } };
constexpr Actor3DAnimRange kRadarShort[] = { { 0, 24, 1 } };
constexpr Actor3DAnimRange kSinkLoop[] = { { 0, 2, 0 } };

// Keys and actor ids do not repeat between the three sets. They share one manager and FreeSet
// frees by key, so a key used in two sets would be lost to both when either is freed.
constexpr KeyMember kGrassModels[] = { { 0, 83 }, { 5, 84 } };
constexpr KeyMember kGrassTexAnims[] = { { 0, 170 }, { 3, 171 }, { 4, 172 }, { 5, 173 } };
constexpr KeyMember kGrassTextures[] = { { 0, 0 }, { 4, 1 }, { 5, 2 }, { 6, 3 } };
// Actor 6, for example, takes model key 5 (member 84), texture animation key 4 (member 172) and
// texture key 5 (member 2). Actor 0 is the grass underfoot; 5, 6 and 7 are the radar variants.
constexpr ActorRow kGrassActors[] = { { 0, 0, 0, 0, kRustle }, { 5, 5, 3, 4, kRadarLong },
    { 6, 5, 4, 5, kRadarShort }, { 7, 5, 5, 6, kRadarLong } };

constexpr KeyMember kTallModels[] = { { 7, 89 } };
constexpr KeyMember kTallTexAnims[] = { { 7, 176 } };
constexpr KeyMember kTallTextures[] = { { 8, 8 } };
constexpr ActorRow kTallActors[] = { { 9, 7, 7, 8, kRustle } };

constexpr KeyMember kSinkModels[] = { { 8, 90 } };
constexpr KeyMember kSinkTexAnims[] = { { 8, 177 } };
constexpr KeyMember kSinkTextures[] = { { 9, 9 } };
constexpr ActorRow kSinkActors[] = { { 10, 8, 8, 9, kSinkLoop } };

// The length comes from the array's type at compile time; passing a pointer does not compile.
template <typename T, u32 N> constexpr u32 CountOf(const T (&)[N])
{
    return N;
}

constexpr KindSet kGrassSet { kGrassModels, CountOf(kGrassModels), kGrassTexAnims, CountOf(kGrassTexAnims),
    kGrassTextures, CountOf(kGrassTextures), kGrassActors, CountOf(kGrassActors) };
constexpr KindSet kTallSet { kTallModels, 1, kTallTexAnims, 1, kTallTextures, 1, kTallActors, 1 };
constexpr KindSet kSinkSet { kSinkModels, 1, kSinkTexAnims, 1, kSinkTextures, 1, kSinkActors, 1 };

// What tells the three tile effects apart.
struct TileKind {
    u32 kind;
    u32 actorId;
    // In whole frames; TileUpdate multiplies it by kOne before comparing it with the actor's
    // fixed-point frame.
    s32 heldFrame;
    // Measured from the tile's corner in x and z and from the ground height in y.
    FixedVec3 offset;
    u32 refreshHeld;    // advance by 0 on the held frame to refresh the pattern
    u32 drawIgnoresGfx; // the draw's identity test skips the graphics id
};

// The add functions pick rows by position (0 grass, 1 tall grass, 2 sink), so the order must stay
// as it is. The actor ids must match those in the sets above.
constexpr TileKind kTileKinds[] = {
    { FIELD_EFFECT_KIND_GRASS, 0, 12, { 8 * kOne, 0, 18 * kOne }, 0, 0 },
    { FIELD_EFFECT_KIND_TALL_GRASS, 9, 12, { 8 * kOne, 0, 18 * kOne }, 1, 0 },
    { FIELD_EFFECT_KIND_SINK, 10, 2, { 7 * kOne + kOne / 2, -8 * kOne, 13 * kOne }, 1, 1 },
};

// A local of AddTileEffect, so TileInit copies each field and the later callbacks read only
// TileWork.
struct TileContext {
    s32 tileX, tileY, tileZ;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    GrassResource *resource;
    MapObject *object;
    const TileKind *kind;
};

// Holds the ids the object had at creation, to be compared with its present ones on later frames.
// TileInit sets state and heightFound only in some cases and relies on the work starting out
// zeroed.
struct TileWork {
    u32 state;
    u32 graphicsId;
    u32 localId;
    u32 mapId;
    u32 heightFound;
    s32 tileX, tileY, tileZ;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    GrassResource *resource;
    MapObject *object;
    Actor3D *actor;
    const TileKind *kind;
};

struct AtTileContext {
    s32 tileX, tileZ;
    s32 variant;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    GrassResource *resource;
};

struct AtTileWork {
    u32 state;
    u32 done;
    s32 variant;
    s32 tileX, tileZ;
    FieldSystem *fieldSystem;
    FieldEffectManager *manager;
    GrassResource *resource;
    Actor3D *actor;
};

// Returns the small block that marks the kind as set up and remembers the manager for FreeSet. If
// that block cannot be allocated, nothing is loaded and the result is null.
void *LoadSet(FieldEffectManager *manager, const KindSet &set)
{
    auto *resource =
        static_cast<GrassResource *>(FieldEffectManager_AllocFilled(manager, sizeof(GrassResource), 0, 0));
    if (resource == nullptr) {
        return nullptr;
    }
    resource->manager = manager;
    for (u32 n = 0; n < set.modelCount; n++) {
        FieldEffectManager_LoadModel(manager, set.models[n].key, set.models[n].member);
    }
    for (u32 n = 0; n < set.texAnimCount; n++) {
        FieldEffectManager_LoadTexAnim(manager, set.texAnims[n].key, set.texAnims[n].member);
    }
    for (u32 n = 0; n < set.textureCount; n++) {
        FieldEffectManager_LoadTextureIfPresent(manager, set.textures[n].key, set.textures[n].member, kKeepFile);
    }
    // Actor resources come last because they are built from the models, animations and textures
    // loaded above.
    for (u32 n = 0; n < set.actorCount; n++) {
        const ActorRow &row = set.actors[n];
        FieldEffectManager_CreateActorResourceIfLoaded(manager, row.id, row.modelKey, row.texAnimKey, row.textureKey, 0,
            row.range);
    }
    return resource;
}

// Undoes LoadSet by key. The "IfLoaded" calls let it run on a set of which only a part was loaded,
// and a null block is ignored.
void FreeSet(void *data, const KindSet &set)
{
    auto *resource = static_cast<GrassResource *>(data);
    if (resource == nullptr) {
        return;
    }
    // Read first, since the block that holds it is freed at the end.
    FieldEffectManager *manager = resource->manager;
    for (u32 n = 0; n < set.modelCount; n++) {
        FieldEffectManager_FreeModelIfLoaded(manager, set.models[n].key);
    }
    for (u32 n = 0; n < set.texAnimCount; n++) {
        FieldEffectManager_FreeTexAnimIfLoaded(manager, set.texAnims[n].key);
    }
    for (u32 n = 0; n < set.textureCount; n++) {
        FieldEffectManager_FreeTextureIfLoaded(manager, set.textures[n].key);
    }
    for (u32 n = 0; n < set.actorCount; n++) {
        FieldEffectManager_ReleaseActorResourceIfLoaded(manager, set.actors[n].id);
    }
    FieldEffectManager_FreeBlock(resource);
}

// An adopted object is identified by its flag field instead of its map id. TileInit stores this
// value for MapObject_MatchesIds to test later.
u32 MapIdOf(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_ADOPTED) ? object->flag : object->mapId;
}

// The pointer alone proves nothing after creation, as its record may by then describe another
// object; the ids settle it.
bool SameIds(const TileWork *work)
{
    return work->object != nullptr && MapObject_MatchesIds(work->object, work->localId, work->mapId);
}

// Stricter than SameIds: a change of the object's graphics also ends the effect.
bool SameObject(const TileWork *work)
{
    return SameIds(work) && MapObject_GetEffectiveGraphicsId(work->object) == work->graphicsId;
}

// False means that no height is known, either because there is no query to ask or because the
// query found none. Callers then keep the y they already had.
bool FindHeight(FieldSystem *fieldSystem, const MapObject *object, const FixedVec3 &at, s32 *height)
{
    const MapObjectManager *objects = object != nullptr ? object->manager : nullptr;
    if (objects == nullptr || objects->heightQuery == nullptr) {
        return false;
    }
    u8 kind = 0;
    return objects->heightQuery(fieldSystem, &at, height, &kind) != 0;
}

int TileInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<TileWork *>(workData);
    const auto *context = static_cast<const TileContext *>(ObjectPool_GetObjectContext(effect));
    work->tileX = context->tileX;
    work->tileY = context->tileY;
    work->tileZ = context->tileZ;
    work->fieldSystem = context->fieldSystem;
    work->manager = context->manager;
    work->resource = context->resource;
    work->object = context->object;
    work->kind = context->kind;
    work->graphicsId = MapObject_GetEffectiveGraphicsId(work->object);
    work->localId = work->object->localId;
    work->mapId = MapIdOf(work->object);
    // The ground is probed at the tile's corner, with the object's own y as the starting height.
    // The kind's offset is added only afterwards, so it does not shift the probe.
    FixedVec3 at { work->tileX * kTile, work->object->position.y, work->tileZ * kTile };
    s32 height = 0;
    if (FindHeight(work->fieldSystem, work->object, at, &height)) {
        work->heightFound = 1;
        at.y = height;
    }
    // For grass on tile (3, 2) this gives x = 48 + 8 = 56 and z = 32 + 18 = 50, in whole units.
    at.x += work->kind->offset.x;
    at.y += work->kind->offset.y;
    at.z += work->kind->offset.z;
    ObjectPool_SetObjectPosition(effect, &at);
    work->actor = FieldEffectManager_AddActorIfLoaded(work->manager, work->kind->actorId, &at);
    // Parameter 0 means placed, not stepped into: the rustle is skipped and the first update sets
    // the held frame.
    if (ObjectPool_GetObjectParameter(effect) == 0) {
        work->state = TILE_EFFECT_AT_END;
    }
    return 1;
}

void TileDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<TileWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
}

// Makes up for a height that TileInit could not get. Only y is replaced; x and z already carry the
// kind's offset. The actor follows at the next TileDraw.
void SnapToGround(PoolObject *effect, TileWork *work)
{
    const FixedVec3 probe { work->tileX * kTile, work->object->position.y, work->tileZ * kTile };
    s32 height = 0;
    if (!FindHeight(work->fieldSystem, work->object, probe, &height)) {
        return;
    }
    work->heightFound = 1;
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    at.y = height + work->kind->offset.y;
    ObjectPool_SetObjectPosition(effect, &at);
}

void TileUpdate(PoolObject *effect, void *workData)
{
    auto *work = static_cast<TileWork *>(workData);
    if (!SameObject(work)) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    // Tried on each update until a height is found once, then no more: a later change of the
    // ground is not followed.
    if (work->heightFound == 0) {
        SnapToGround(effect, work);
    }
    const s32 held = work->kind->heldFrame * kOne;
    switch (work->state) {
    case TILE_EFFECT_ANIMATING:
        Actor3D_AdvanceAnim(work->actor, kOne);
        // Without an actor there is no animation to wait for, so the state moves on at once.
        // Otherwise grass waits for frame 12 and sink for frame 2.
        if (work->actor == nullptr || static_cast<s32>(Actor3D_GetAnimRelativeFrame(work->actor)) >= held) {
            work->state = TILE_EFFECT_AT_END;
        }
        // Returning here skips the test for leaving the tile, so a rustle plays to its end even
        // when the object has already walked on.
        return;
    case TILE_EFFECT_AT_END:
        Actor3D_SetAnimFrame(work->actor, static_cast<u32>(held));
        if (work->kind->refreshHeld != 0) {
            Actor3D_AdvanceAnim(work->actor, 0);
        }
        work->state = TILE_EFFECT_HOLDING;
        // The tile is tested in this same update, so an effect whose object left during the rustle
        // ends as soon as its held frame is set.
        [[fallthrough]];
    default:
        // Only x and z count; a change of the object's y alone does not end the effect.
        if (work->object->x != work->tileX || work->object->z != work->tileZ) {
            ObjectPool_RemoveObject(effect);
        }
        return;
    }
}

void TileDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<TileWork *>(workData);
    // Tested again because the object can change between update and draw. Sink compares only the
    // ids here, so a graphics change ends it at its next update instead.
    if (!(work->kind->drawIgnoresGfx != 0 ? SameIds(work) : SameObject(work))) {
        ObjectPool_RemoveObject(effect);
        return;
    }
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Actor3D_SetPosition(work->actor, &at);
}

constexpr ObjectPoolTemplate kTileTemplate =
    ObjectPool_MakeTemplate<TileWork>(TileInit, TileDelete, TileUpdate, TileDraw);

// The work keeps a pointer to the kind, so the argument must outlive the effect; the rows of
// kTileKinds do. Null means the manager or the kind is not there, or the pool gave no object.
PoolObject *AddTileEffect(MapObject *object, s32 steppedIn, const TileKind &kind)
{
    FieldEffectManager *manager = FieldEffectManager_FromMapObject(object);
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, kind.kind)) {
        return nullptr;
    }
    TileContext context { object->x, object->y, object->z, MapObject_GetFieldSystem(object), manager,
        static_cast<GrassResource *>(FieldEffectManager_GetKindResource(manager, kind.kind)), object, &kind };
    return FieldEffectManager_AddObject(manager, &kTileTemplate, &object->position, steppedIn, &context,
        MapObject_TaskPriority(object, 2));
}

// Variants 0, 1 and 2 give actors 5, 6 and 7 of kGrassActors; any other value, -1 for instance,
// also gives 7.
u32 RadarActorOf(s32 variant)
{
    return variant == 0 ? 5 : variant == 1 ? 6 : 7;
}

int AtTileInit(PoolObject *effect, void *workData)
{
    auto *work = static_cast<AtTileWork *>(workData);
    const auto *context = static_cast<const AtTileContext *>(ObjectPool_GetObjectContext(effect));
    work->tileX = context->tileX;
    work->tileZ = context->tileZ;
    work->variant = context->variant;
    work->fieldSystem = context->fieldSystem;
    work->manager = context->manager;
    work->resource = context->resource;
    // Unlike TileInit, this adds the offset before the height query, so the ground is probed under
    // the patch itself. Tile (3, 2) gives x = 56 and z = 41. Without a height, y stays 0.
    FixedVec3 at { work->tileX * kTile + 8 * kOne, 0, work->tileZ * kTile + 9 * kOne };
    const auto *objects = work->fieldSystem != nullptr
        ? static_cast<const MapObjectManager *>(work->fieldSystem->mapObjectManager)
        : nullptr;
    s32 height = 0;
    u8 kind = 0;
    if (objects != nullptr && objects->heightQuery != nullptr
        && objects->heightQuery(work->fieldSystem, &at, &height, &kind) != 0) {
        at.y = height;
    }
    // Lifts the patch one unit above the ground found, or above 0.
    at.y += kOne;
    ObjectPool_SetObjectPosition(effect, &at);
    work->actor = FieldEffectManager_AddActorIfLoaded(work->manager, RadarActorOf(work->variant), &at);
    // A patch without an actor is done from the start, so a caller waiting for it goes on, and
    // state 1 keeps AtTileUpdate from advancing a null actor.
    if (work->actor == nullptr) {
        work->done = 1;
        work->state = 1;
    }
    return 1;
}

// A nonzero result from the advance marks the end of the animation. The effect does not remove
// itself then; it stays in the pool with done set, so that its creator can still read the flag.
void AtTileUpdate(PoolObject *, void *workData)
{
    auto *work = static_cast<AtTileWork *>(workData);
    if (work->state == 0 && Actor3D_AdvanceAnim(work->actor, kOne) != 0) {
        work->done = 1;
        work->state = 1;
    }
}

void AtTileDraw(PoolObject *effect, void *workData)
{
    auto *work = static_cast<AtTileWork *>(workData);
    FixedVec3 at {};
    ObjectPool_GetObjectPosition(effect, &at);
    Actor3D_SetPosition(work->actor, &at);
}

void AtTileDelete(PoolObject *, void *workData)
{
    auto *work = static_cast<AtTileWork *>(workData);
    if (work->actor != nullptr) {
        Actor3D_Remove(work->actor);
        work->actor = nullptr;
    }
}

constexpr ObjectPoolTemplate kAtTileTemplate =
    ObjectPool_MakeTemplate<AtTileWork>(AtTileInit, AtTileDelete, AtTileUpdate, AtTileDraw);

} // namespace

// Each New function pairs with the Free function that names the same set; mixing them would free
// another kind's keys.
void *GrassResource_New(FieldEffectManager *manager)
{
    return LoadSet(manager, kGrassSet);
}

void *TallGrassResource_New(FieldEffectManager *manager)
{
    return LoadSet(manager, kTallSet);
}

void *SinkResource_New(FieldEffectManager *manager)
{
    return LoadSet(manager, kSinkSet);
}

void GrassResource_Free(void *resource)
{
    FreeSet(resource, kGrassSet);
}

void TallGrassResource_Free(void *resource)
{
    FreeSet(resource, kTallSet);
}

void SinkResource_Free(void *resource)
{
    FreeSet(resource, kSinkSet);
}

PoolObject *FieldEffect_AddGrass(MapObject *object, s32 steppedIn)
{
    FieldEffect_Log(FIELD_EFFECT_GRASS, object, steppedIn, 0);
    return object != nullptr ? AddTileEffect(object, steppedIn, kTileKinds[0]) : nullptr;
}

PoolObject *FieldEffect_AddTallGrass(MapObject *object, s32 steppedIn)
{
    FieldEffect_Log(FIELD_EFFECT_TALL_GRASS, object, steppedIn, 0);
    return object != nullptr ? AddTileEffect(object, steppedIn, kTileKinds[1]) : nullptr;
}

PoolObject *FieldEffect_AddSink(MapObject *object, s32 steppedIn)
{
    FieldEffect_Log(FIELD_EFFECT_SINK, object, steppedIn, 0);
    return object != nullptr ? AddTileEffect(object, steppedIn, kTileKinds[2]) : nullptr;
}

PoolObject *FieldEffect_AddGrassAtTile(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 variant)
{
    FieldEffect_Log(FIELD_EFFECT_RADAR_PATCH, nullptr, 0, variant, tileX, 0, tileZ);
    FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    if (manager == nullptr || !FieldEffectManager_IsKindLoaded(manager, FIELD_EFFECT_KIND_GRASS)) {
        return nullptr;
    }
    AtTileContext context { tileX, tileZ, variant, fieldSystem, manager,
        static_cast<GrassResource *>(FieldEffectManager_GetKindResource(manager, FIELD_EFFECT_KIND_GRASS)) };
    // Only a placeholder: AtTileInit works out the real position from the tile.
    const FixedVec3 origin {};
    return FieldEffectManager_AddObject(manager, &kAtTileTemplate, &origin, 0, &context, kRadarPriority);
}

int FieldEffect_IsGrassAtTileDone(PoolObject *effect)
{
    // The work is read only while the effect is active; one that has ended counts as done.
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return 1;
    }
    return static_cast<const AtTileWork *>(ObjectPool_GetObjectWork(effect))->done != 0 ? 1 : 0;
}

s32 GrassEffect_GetState(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return -1;
    }
    return static_cast<s32>(static_cast<const TileWork *>(ObjectPool_GetObjectWork(effect))->state);
}

// Reads the work as TileWork, so it takes only effects from the three adds that follow an object.
// A patch from FieldEffect_AddGrassAtTile has AtTileWork, which keeps its actor elsewhere.
Actor3D *GrassEffect_GetActor(PoolObject *effect)
{
    if (effect == nullptr || !ObjectPool_IsObjectActive(effect)) {
        return nullptr;
    }
    return static_cast<const TileWork *>(ObjectPool_GetObjectWork(effect))->actor;
}
