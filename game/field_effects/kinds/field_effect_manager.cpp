/*
 * Owns what the field effects of one field system share: the object pool, the loaded kinds, the
 * graphics resources and the open archive. FieldSystem_CreateFieldEffects builds these in order
 * and then loads the kinds listed for the location mode, each through its create function in the
 * kind table. Effects later fetch their kind's resource by number and add objects to the pool.
 * Teardown runs the other way, because pool objects use kind resources and kind resources use the
 * shared graphics. The allocation and archive helpers serve the kinds, using the manager's heap
 * and archive.
 */
#include "game/field_effects/kinds/field_effect_manager.h"

#include "game/field/objects/map_object.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/alt_water_mount.h"
#include "game/field_effects/kinds/emote_effects.h"
#include "game/field_effects/kinds/grass_effects.h"
#include "game/field_effects/kinds/mount_effects.h"
#include "game/field_effects/kinds/object_models.h"
#include "game/field_effects/kinds/scene_effects.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_effects/kinds/track_effects.h"
#include "game/field_effects/kinds/underground_effects.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// The preload lists are loaded from left to right and must end with FIELD_EFFECT_KIND_NONE. A kind
// may appear only once in a list, as LoadKind reports a repeat. Kinds 14, 20 and 29 are in all
// three lists, while 30, 31 and 32 are in none and need a LoadKind call of their own.
constexpr u32 kUndergroundKinds[] = { 29, 2, 3, 4, 5, 6, 7, 14, 8, 9, 10, 20, FIELD_EFFECT_KIND_NONE };
constexpr u32 kAltWorldKinds[] = { 29, 20, 33, 23, 14, FIELD_EFFECT_KIND_NONE };
constexpr u32 kOverworldKinds[] = { 29, 0, 11, 12, 14, 15, 16, 26, 13, 17, 18, 19, 20, 21, 22, 23, 24, 25, 27, 1, 28,
    FIELD_EFFECT_KIND_NONE };

// Asking for FIELD_EFFECT_KIND_NONE gives the first free slot, which is how LoadKind finds room;
// null then means that the slots are full.
FieldEffectKindSlot *FindSlot(const FieldEffectManager *manager, u32 kind)
{
    for (s32 n = 0; n < manager->kindSlotCount; n++) {
        if (manager->kindSlots[n].kind == kind) {
            return &manager->kindSlots[n];
        }
    }
    return nullptr;
}

} // namespace

// Row n must describe kind n: LoadKind searches by number, but FieldEffectManager_Free uses the
// kind as an index. Several kinds share a destroy function, for example 14 and 15 or 17 and 18, so
// a change to one of those has to suit each kind that names it.
const FieldEffectKindInfo FieldEffectManager_KindTable[FIELD_EFFECT_KIND_COUNT + 1] = {
    { 0, ShadowResource_New, ShadowResource_Free },
    { 1, ReflectionResource_New, ReflectionResource_Free },
    { 2, UgModelAResource_New, UgModelResource_Free },
    { 3, UgScaledModelResource_New, UgScaledModelResource_Free },
    { 4, UgModelBResource_New, UgModelResource_Free },
    { 5, UgMarkAResource_New, UgModelResource_Free },
    { 6, UgMarkBResource_New, UgModelResource_Free },
    { 7, UgMarkCResource_New, UgModelResource_Free },
    { 8, UgBurstResource_New, UgAnimResource_Free },
    { 9, UgTileAnimResource_New, UgAnimResource_Free },
    { 10, UgFrontAnimResource_New, UgAnimResource_Free },
    { 11, TrackResource_New, TrackResource_Free },
    { 12, PatchResource_New, PatchResource_Free },
    { 13, ObjectAnimResource_New, ObjectAnimResource_Free },
    { 14, CurrentArrowResource_New, MountResource_Free },
    { 15, MountResource_New, MountResource_Free },
    { 16, MountStillResource_New, MountStillResource_Free },
    { 17, SplashResource_New, SplashResource_Free },
    { 18, DeepSplashResource_New, SplashResource_Free },
    { 19, GrassResource_New, GrassResource_Free },
    { 20, EmoteResource_New, EmoteResource_Free },
    { 21, TileLoopResource_New, TileLoopResource_Free },
    { 22, ObjectMarkResource_New, ObjectMarkResource_Free },
    { 23, LandingResource_New, LandingResource_Free },
    { 24, TallGrassResource_New, TallGrassResource_Free },
    { 25, SinkResource_New, SinkResource_Free },
    { 26, TileModelResource_New, TileModelResource_Free },
    { 27, ActionAnimResource_New, ActionAnimResource_Free },
    { 28, PatchChangeResource_New, PatchChangeResource_Free },
    { 29, ObjectModelResource_New, ObjectModelResource_Free },
    { 30, SceneRowResource_New, SceneRowResource_Free },
    { 31, ScenePieceResource_New, ScenePieceResource_Free },
    { 32, SceneBeamResource_New, SceneBeamResource_Free },
    { 33, AltWaterMountResource_New, AltWaterMountResource_Free },
    { FIELD_EFFECT_KIND_NONE, nullptr, nullptr },
};

// Makes a manager with empty slots and the archive opened, but without a pool or graphics
// resources; those come from the two init calls. Gives null when there would be no slots or when
// memory runs out, and leaves nothing allocated in the latter case.
FieldEffectManager *FieldEffectManager_New(FieldSystem *fieldSystem, s32 kindSlotCount, u32 heapId)
{
    if (kindSlotCount < 1) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *manager = static_cast<FieldEffectManager *>(Heap_AllocFromHead(heapId, sizeof(FieldEffectManager)));
    if (manager == nullptr) {
        return nullptr;
    }
    std::memset(manager, 0, sizeof *manager);
    const u32 slotBytes = static_cast<u32>(sizeof(FieldEffectKindSlot)) * static_cast<u32>(kindSlotCount);
    manager->kindSlots = static_cast<FieldEffectKindSlot *>(Heap_AllocFromHead(heapId, slotBytes));
    if (manager->kindSlots == nullptr) {
        Heap_Free(manager);
        return nullptr;
    }
    manager->heapId = heapId;
    manager->kindSlotCount = kindSlotCount;
    manager->fieldSystem = fieldSystem;
    for (s32 n = 0; n < kindSlotCount; n++) {
        // Empty slots need this explicit mark because 0 is itself a kind.
        manager->kindSlots[n] = { FIELD_EFFECT_KIND_NONE, nullptr };
    }
    // A null archive is not refused here: FieldEffectManager_GetMemberSize reports size 0 for it,
    // so member loads give null.
    manager->archive = Archive_Open(FIELD_EFFECT_ARCHIVE, heapId);
    return manager;
}

void FieldEffectManager_InitPool(FieldEffectManager *manager, s32 capacity)
{
    // A second call is refused, as it would drop the first pool along with the objects in it.
    if (manager == nullptr || manager->pool != nullptr) {
        Debug_AssertFailed();
        return;
    }
    manager->poolCapacity = capacity;
    manager->pool = ObjectPool_New(manager->heapId, capacity);
}

// Takes a free slot and runs the kind's create function. A kind that is already loaded, out of
// range or without a create function is reported and changes nothing, and so is a load with no
// slot left.
void FieldEffectManager_LoadKind(FieldEffectManager *manager, u32 kind)
{
    if (manager == nullptr || FindSlot(manager, kind) != nullptr || kind >= FIELD_EFFECT_KIND_NONE) {
        Debug_AssertFailed();
        return;
    }
    const FieldEffectKindInfo *info = nullptr;
    for (const FieldEffectKindInfo &row : FieldEffectManager_KindTable) {
        if (row.kind == kind) {
            info = &row;
            break;
        }
    }
    FieldEffectKindSlot *slot = FindSlot(manager, FIELD_EFFECT_KIND_NONE);
    if (info == nullptr || info->create == nullptr || slot == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // The slot is claimed first: a create that asks whether its own kind is
    // loaded sees it.
    slot->kind = kind;
    // A create that fails leaves null here while the kind still counts as loaded. Users of the
    // resource therefore check it for null, as FieldEffect_AddEmote does, and the destroy function
    // has to accept null.
    slot->resource = info->create(manager);
}

void FieldEffectManager_LoadKinds(FieldEffectManager *manager, const u32 *kinds)
{
    if (kinds == nullptr) {
        return;
    }
    // The count limit stops the walk even if a list lacks its end mark.
    for (u32 n = 0; n < FIELD_EFFECT_KIND_COUNT && kinds[n] != FIELD_EFFECT_KIND_NONE; n++) {
        FieldEffectManager_LoadKind(manager, kinds[n]);
    }
}

int FieldEffectManager_IsKindLoaded(const FieldEffectManager *manager, u32 kind)
{
    return manager != nullptr && kind < FIELD_EFFECT_KIND_NONE && FindSlot(manager, kind) != nullptr ? 1 : 0;
}

// Can be called repeatedly, unlike LoadKind, which reports a kind that is already loaded. The
// underground list is the one without kind 23, so there this call really loads it.
void FieldEffectManager_LoadKind23(FieldEffectManager *manager)
{
    if (manager != nullptr && !FieldEffectManager_IsKindLoaded(manager, 23)) {
        FieldEffectManager_LoadKind(manager, 23);
    }
}

// Asking for a kind that is not loaded is reported, so callers that are unsure ask
// FieldEffectManager_IsKindLoaded first.
void *FieldEffectManager_GetKindResource(const FieldEffectManager *manager, u32 kind)
{
    const FieldEffectKindSlot *slot =
        manager != nullptr && kind < FIELD_EFFECT_KIND_NONE ? FindSlot(manager, kind) : nullptr;
    if (slot == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    return slot->resource;
}

// A missing manager or pool gives null quietly, while a pool that cannot take the object is also
// reported. Callers must expect null in both cases.
PoolObject *FieldEffectManager_AddObject(FieldEffectManager *manager, const ObjectPoolTemplate *tmpl,
    const FixedVec3 *position, s32 parameter, void *context, u32 priority)
{
    if (manager == nullptr || manager->pool == nullptr) {
        return nullptr;
    }
    PoolObject *object = ObjectPool_AddObject(manager->pool, tmpl, position, parameter, context, priority);
    if (object == nullptr) {
        Debug_AssertFailed();
    }
    return object;
}

void FieldEffectManager_RemoveObject(PoolObject *object)
{
    ObjectPool_RemoveObject(object);
}

void FieldEffectManager_Draw(FieldEffectManager *manager)
{
    if (manager != nullptr && manager->pool != nullptr) {
        ObjectPool_DrawAll(manager->pool);
    }
}

// Does not touch the field system's pointer to the manager; FieldSystem_FreeFieldEffects clears
// that afterwards.
void FieldEffectManager_Free(FieldEffectManager *manager)
{
    if (manager == nullptr) {
        return;
    }
    // The pool goes first, while the kind resources still exist: an emote's delete function, for
    // one, lowers a count inside its EmoteResource.
    if (manager->pool != nullptr) {
        ObjectPool_Free(manager->pool);
        manager->pool = nullptr;
    }
    for (s32 n = 0; n < manager->kindSlotCount; n++) {
        FieldEffectKindSlot &slot = manager->kindSlots[n];
        if (slot.kind >= FIELD_EFFECT_KIND_NONE) {
            continue;
        }
        const FieldEffectKindInfo &row = FieldEffectManager_KindTable[slot.kind];
        if (row.destroy != nullptr) {
            // Runs before the shared graphics resources are freed, since a destroy function may
            // still release models and textures from them, as EmoteResource_Free does. The slot is
            // emptied only afterwards, so the kind counts as loaded during its own destroy.
            row.destroy(slot.resource);
        }
        slot = { FIELD_EFFECT_KIND_NONE, nullptr };
    }
    FieldEffectResources_Free(manager->resources);
    manager->resources = nullptr;
    if (manager->archive != nullptr) {
        Archive_Close(manager->archive);
    }
    Heap_Free(manager->kindSlots);
    Heap_Free(manager);
}

// Only a fromEnd of exactly 1 allocates from the tail of the heap; other values use the head.
void *FieldEffectManager_Alloc(FieldEffectManager *manager, u32 size, int fromEnd)
{
    if (manager == nullptr) {
        return nullptr;
    }
    return fromEnd == 1 ? Heap_AllocFromTail(manager->heapId, size) : Heap_AllocFromHead(manager->heapId, size);
}

void *FieldEffectManager_AllocFilled(FieldEffectManager *manager, u32 size, int fromEnd, u8 fill)
{
    void *block = FieldEffectManager_Alloc(manager, size, fromEnd);
    if (block != nullptr) {
        std::memset(block, fill, size);
    }
    return block;
}

void FieldEffectManager_FreeBlock(void *block)
{
    if (block != nullptr) {
        Heap_Free(block);
    }
}

// A size of 0 stands for a missing manager, archive or member as well as an empty one, so the read
// functions below need just this one check.
u32 FieldEffectManager_GetMemberSize(FieldEffectManager *manager, u32 member)
{
    // A member past the count is absent, as an empty one.
    if (manager == nullptr || manager->archive == nullptr || member >= Archive_GetMemberCount(manager->archive)) {
        return 0;
    }
    return Archive_GetMemberSize(manager->archive, member);
}

// The buffer must hold at least the size FieldEffectManager_GetMemberSize gives, as no length is
// passed in. For an absent or empty member the buffer keeps its old contents, and the caller is
// not told.
void FieldEffectManager_ReadMember(FieldEffectManager *manager, u32 member, void *buffer)
{
    if (buffer != nullptr && FieldEffectManager_GetMemberSize(manager, member) != 0) {
        Archive_ReadMember(manager->archive, member, buffer);
    }
}

// The caller owns the block and returns it with FieldEffectManager_FreeBlock.
void *FieldEffectManager_LoadMember(FieldEffectManager *manager, u32 member, int fromEnd)
{
    const u32 size = FieldEffectManager_GetMemberSize(manager, member);
    if (size == 0) {
        return nullptr;
    }
    void *block = FieldEffectManager_Alloc(manager, size, fromEnd);
    // A read that falls short frees the block, so the caller gets either the whole member or null.
    if (block != nullptr && Archive_ReadMember(manager->archive, member, block) != size) {
        Heap_Free(block);
        return nullptr;
    }
    return block;
}

FieldSystem *FieldEffectManager_GetFieldSystem(const FieldEffectManager *manager)
{
    return manager != nullptr ? manager->fieldSystem : nullptr;
}

u32 FieldEffectManager_GetHeapId(const FieldEffectManager *manager)
{
    return manager != nullptr ? manager->heapId : 0;
}

FieldEffectManager *FieldEffectManager_FromMapObject(const MapObject *object)
{
    // An object without an object manager is turned away before its field system is looked up.
    if (object == nullptr || object->manager == nullptr) {
        return nullptr;
    }
    return FieldSystem_GetFieldEffects(MapObject_GetFieldSystem(object));
}

FieldEffectManager *FieldSystem_GetFieldEffects(const FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? static_cast<FieldEffectManager *>(fieldSystem->fieldEffects) : nullptr;
}

// Modes other than underground and the alternate world get the overworld list, so the result is
// never null.
const u32 *FieldEffectManager_GetPreloadList(s32 locationMode)
{
    if (locationMode == LOCATION_MODE_UNDERGROUND) {
        return kUndergroundKinds;
    }
    if (locationMode == LOCATION_MODE_ALTERNATE_WORLD) {
        return kAltWorldKinds;
    }
    return kOverworldKinds;
}

void FieldSystem_CreateFieldEffects(FieldSystem *fieldSystem)
{
    // A field system that already has a manager keeps it; overwriting the pointer would leak the
    // old one.
    if (fieldSystem == nullptr || fieldSystem->fieldEffects != nullptr) {
        Debug_AssertFailed();
        return;
    }
    FieldEffectManager *manager =
        FieldEffectManager_New(fieldSystem, static_cast<s32>(FIELD_EFFECT_KIND_COUNT), FIELD_EFFECT_HEAP_ID);
    if (manager == nullptr) {
        return;
    }
    // Stored before the kinds load, so that a create function looking for the manager through the
    // field system finds it.
    fieldSystem->fieldEffects = manager;
    const bool altWorld = fieldSystem->locationMode == LOCATION_MODE_ALTERNATE_WORLD;
    FieldEffectManager_InitPool(manager, altWorld ? FIELD_EFFECT_POOL_CAPACITY_ALT_WORLD : FIELD_EFFECT_POOL_CAPACITY);
    // Must come before LoadKinds, so that the graphics stores exist when a create function loads
    // into them.
    FieldEffectManager_InitResources(manager, FIELD_EFFECT_HEAP_ID, FIELD_EFFECT_RESOURCE_COUNT,
        FIELD_EFFECT_RESOURCE_COUNT, FIELD_EFFECT_RESOURCE_COUNT, FIELD_EFFECT_RESOURCE_COUNT,
        FIELD_EFFECT_MODEL_HEAP_SIZE, FIELD_EFFECT_TEX_ANIM_HEAP_SIZE);
    FieldEffectManager_LoadKinds(manager, FieldEffectManager_GetPreloadList(fieldSystem->locationMode));
    FieldEffect_InitObjectModels(manager);
}

void FieldSystem_FreeFieldEffects(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->fieldEffects == nullptr) {
        return;
    }
    FieldEffectManager_Free(static_cast<FieldEffectManager *>(fieldSystem->fieldEffects));
    // Cleared only after the free, so lookups through the field system still reach the manager
    // during teardown. With the pointer null, a second call does nothing and a new manager can be
    // created.
    fieldSystem->fieldEffects = nullptr;
}
