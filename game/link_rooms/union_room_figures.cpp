#include "game/link_rooms/union_room_figures.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/battles/trainer_appearance.h"
#include "game/field_events/tasks/field_task.h"

namespace {

constexpr u32 kWanderType = 3;
constexpr s32 kFacingDown = 1;

MapObject *ObjectOf(void *object)
{
    return static_cast<MapObject *>(object);
}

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

void Show(void *object, bool shown)
{
    MapObject_SetHidden(ObjectOf(object), shown ? 0 : 1);
    MapObject_SetSolid(ObjectOf(object), shown ? 1 : 0);
}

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

void PlaceAtStart(void *object, s32 *x, s32 *z)
{
    MapObject *o = ObjectOf(object);
    InitialTile(object, x, z);
    MapObject_SetTilePositionAndDirection(o, o->initialX, o->initialY, o->initialZ, kFacingDown);
    MapObject_SetDirection(o, kFacingDown);
}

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

// No balloon or mark effect and no met-players list exist yet: the
// figures show neither, and nobody counts as met.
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
    nullptr,
    nullptr,
    FieldSound_PlayEffect,
    IsFieldTaskRunning,
    nullptr,
};

} // namespace

const UnionVisitorMapOps *UnionRoomFigures_GetMapOps()
{
    return &kOps;
}
