/*
 * Supplies the table of operations through which the union room's visitor logic acts on map
 * objects, without knowing their types. Objects cross this border as untyped pointers, which Find
 * hands out and the other operations cast back. Effects cross it as pointers into a fixed array of
 * handles, filled by AddEffect and cleared by RemoveEffect. Before a handle's effect is touched,
 * IsLive compares it with the field's current effect pool, because the effect may have gone while
 * the handle was still held.
 */
#include "game/link_rooms/union_room_figures.h"

#include "game/data/blocks/link_records.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/shadow_effects.h"
#include "game/field_effects/kinds/splash_effects.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/field_task.h"
#include "game/system/save/save_data.h"

#include <cstdint>

namespace {

// The movement type that SetWandering gives a wandering figure; 0 is given to one that stands.
constexpr u32 kWanderType = 3;
constexpr s32 kFacingDown = 1;
constexpr u32 kBalloonEffect = 0;
// A balloon and a mark per entry.
constexpr u32 kEffectHandles = 2 * UNION_VISITOR_ENTRIES;

// The entries keep their effects across a map change, which frees the
// map's pool, and a pool slot is taken again by the next add. A handle
// names the effect it made by pool, slot and a serial in the object's user
// word, so that removing it never touches a freed pool or another effect.
struct FigureEffect {
    // Kept so that IsLive can ask for the pool in use now; it must stay valid as long as the
    // handle is held.
    FieldSystem *fieldSystem;
    ObjectPool *pool;
    // Null marks a free handle. It may point into freed memory, so it is dereferenced only after
    // IsLive has checked its address.
    PoolObject *object;
    u32 serial;
};

FigureEffect sEffects[kEffectHandles];
u32 sLastSerial;

MapObject *ObjectOf(void *object)
{
    return static_cast<MapObject *>(object);
}

// Null means that the field, the avatar, the object manager or the object is not there. Callers
// must test for it, since the movement and display operations pass the object on unchecked.
void *Find(FieldSystem *fieldSystem, u32 localId)
{
    if (fieldSystem == nullptr) {
        return nullptr;
    }
    if (localId == 0) {
        const PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
        return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    }
    auto *manager = static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
    return manager != nullptr ? MapObjectManager_FindByLocalId(manager, localId) : nullptr;
}

bool CanAct(void *object)
{
    return MapObject_CanStartMovementAction(ObjectOf(object));
}

void StartAction(void *object, u32 action)
{
    MapObject_StartMovementAction(ObjectOf(object), action);
}

void EndAction(void *object)
{
    MapObject_EndMovementAction(ObjectOf(object));
}

// Visibility and solidity change together, so a hidden figure does not block the way and a shown
// one does.
void Show(void *object, bool shown)
{
    MapObject_SetHidden(ObjectOf(object), shown ? 0 : 1);
    MapObject_SetSolid(ObjectOf(object), shown ? 1 : 0);
}

// Changes only the status flag; unlike Show it leaves solidity as it is.
void SetHiddenFlag(void *object, bool set)
{
    if (set) {
        MapObject_SetStatus(ObjectOf(object), UNION_VISITOR_HIDDEN_FLAG);
    } else {
        MapObject_ClearStatus(ObjectOf(object), UNION_VISITOR_HIDDEN_FLAG);
    }
}

void SetGraphics(void *object, u32 appearance)
{
    MapObject_SetGraphicsId(ObjectOf(object), TrainerAppearance_Check(appearance));
}

void InitialTile(void *object, s32 *x, s32 *z)
{
    *x = ObjectOf(object)->initialX;
    *z = ObjectOf(object)->initialZ;
}

// Puts the figure back on its initial tile, facing down, and reports that tile through x and z.
// The height comes from the object's initial position too, but is not reported.
void PlaceAtStart(void *object, s32 *x, s32 *z)
{
    MapObject *o = ObjectOf(object);
    InitialTile(object, x, z);
    MapObject_SetTilePositionAndDirection(o, o->initialX, o->initialY, o->initialZ, kFacingDown);
    MapObject_SetDirection(o, kFacingDown);
}

// On false x and z are left unwritten, so the caller must not read them.
bool OwnTile(FieldSystem *fieldSystem, s32 *x, s32 *z)
{
    const PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    if (avatar == nullptr) {
        return false;
    }
    *x = PlayerAvatar_GetX(avatar);
    *z = PlayerAvatar_GetZ(avatar);
    return true;
}

// The range of one tile on each axis is set only when wandering starts; stopping changes the type
// and leaves the range.
void SetWandering(void *object, bool wandering)
{
    MapObject *o = ObjectOf(object);
    MapObject_SetMovementType(o, wandering ? kWanderType : 0);
    if (wandering) {
        o->rangeX = 1;
        o->rangeZ = 1;
    }
}

bool IsFieldTaskRunning(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && FieldSystem_HasTask(fieldSystem);
}

ObjectPool *PoolOf(FieldSystem *fieldSystem)
{
    const FieldEffectManager *manager = fieldSystem != nullptr ? FieldSystem_GetFieldEffects(fieldSystem) : nullptr;
    return manager != nullptr ? manager->pool : nullptr;
}

// An effect is live when the field still uses the same pool, the address falls exactly on one of
// its slots, the slot is active and the serial matches. The serial catches a slot that was reused:
// an effect made with serial 7 is gone if its slot now holds 9.
bool IsLive(const FigureEffect &effect)
{
    const ObjectPool *pool = PoolOf(effect.fieldSystem);
    if (pool == nullptr || pool != effect.pool || pool->slots == nullptr) {
        return false;
    }
    // Compared as addresses: the object may lie in a pool freed since.
    const auto at = reinterpret_cast<std::uintptr_t>(effect.object);
    const auto first = reinterpret_cast<std::uintptr_t>(pool->slots);
    const auto end = first + static_cast<std::uintptr_t>(pool->capacity) * sizeof(PoolObject);
    // The order matters: the address tests come first, so the object is read only when it lies in
    // the current pool. With slots at 0x1000, a size of 0x40 and 4 slots, 0x1080 is slot 2, while
    // 0x1090 and 0x1100 are rejected.
    return at >= first && at < end && (at - first) % sizeof(PoolObject) == 0 && ObjectPool_IsObjectActive(effect.object)
        && ObjectPool_GetObjectUserWord(effect.object) == effect.serial;
}

// Kind 0 the balloon (effect 22 above the figure); 1 and 2 the
// acquaintance mark, shadow models 1 and 2 under it.
void *AddEffect(FieldSystem *fieldSystem, void *object, u32 kind)
{
    // A handle is looked for before the effect is made, so no effect can exist that nobody is able
    // to remove. An entry whose effect has already vanished stays taken until RemoveEffect is
    // called on it.
    FigureEffect *handle = nullptr;
    for (FigureEffect &effect : sEffects) {
        if (effect.object == nullptr) {
            handle = &effect;
            break;
        }
    }
    ObjectPool *pool = PoolOf(fieldSystem);
    if (handle == nullptr || pool == nullptr || object == nullptr || kind >= SHADOW_MODEL_COUNT) {
        return nullptr;
    }
    PoolObject *made = kind == kBalloonEffect ? FieldEffect_AddObjectMark(ObjectOf(object))
                                              : FieldEffect_AddShadowModel(ObjectOf(object), kind);
    if (made == nullptr) {
        return nullptr;
    }
    // Serial 0 is what a fresh object holds.
    sLastSerial = sLastSerial + 1 != 0 ? sLastSerial + 1 : 1;
    // The serial is written to both the object and the handle; IsLive relies on the two being
    // equal. After 0xFFFFFFFF the count goes on at 1, skipping 0.
    ObjectPool_SetObjectUserWord(made, sLastSerial);
    *handle = FigureEffect { fieldSystem, pool, made, sLastSerial };
    return handle;
}

void RemoveEffect(void *effect)
{
    auto *handle = static_cast<FigureEffect *>(effect);
    // Only pointers into the handle array are accepted; null or anything else is ignored.
    if (handle == nullptr || handle < sEffects || handle >= sEffects + kEffectHandles) {
        return;
    }
    // Only a live effect is taken out of the pool, but the handle is cleared either way and can be
    // used again.
    if (handle->object != nullptr && IsLive(*handle)) {
        ObjectPool_RemoveObject(handle->object);
    }
    *handle = FigureEffect {};
}

// Without a field or a save the answer is 0.
u32 AcquaintanceOf(FieldSystem *fieldSystem, u32 trainerId)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    return MetPlayers_Find(SaveData_GetLinkRecords(fieldSystem->saveData), trainerId);
}

// The entries are matched by position, so their order must follow the members of
// UnionVisitorMapOps.
const UnionVisitorMapOps kOps = {
    Find,
    CanAct,
    StartAction,
    EndAction,
    Show,
    SetHiddenFlag,
    SetGraphics,
    PlaceAtStart,
    InitialTile,
    OwnTile,
    SetWandering,
    AddEffect,
    RemoveEffect,
    FieldSound_PlayEffect,
    IsFieldTaskRunning,
    AcquaintanceOf,
};

} // namespace

const UnionVisitorMapOps *UnionRoomFigures_GetMapOps()
{
    return &kOps;
}

// Only looks: a handle whose effect is gone yields null but stays taken until it is removed.
PoolObject *UnionRoomFigures_GetEffectObject(void *effect)
{
    auto *handle = static_cast<FigureEffect *>(effect);
    if (handle == nullptr || handle < sEffects || handle >= sEffects + kEffectHandles || handle->object == nullptr) {
        return nullptr;
    }
    return IsLive(*handle) ? handle->object : nullptr;
}
