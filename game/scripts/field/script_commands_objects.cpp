// People in a scene: movement lists played on map objects and watched
// until they end, the locks that freeze the map's objects, turning and
// reading positions. Each movement's watcher belongs to the run that
// started it: it counts down that run's movementCount, and the run's end
// ends the movements still playing.
#include "game/field/battles/trainer_sight.h"
#include "game/field/map/land_data.h"
#include "game/field/map/map_events.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/field_input.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/graphics/scene3d/camera.h"
#include "game/scripts/engine/script_commands.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kHeapWatcher = 4;
constexpr u32 kWatcherPriority = 0;
constexpr u16 kCameraObjectId = 241;
constexpr u16 kPartnerObjectId = 242;
constexpr u32 kPartnerMovementType = 48;
constexpr u8 kMovementLimit = 255;
constexpr u32 kWalkListEntries = 64;
constexpr u32 kCameraMovementType = 0;
constexpr u32 kPartnerRestartId = 254;
constexpr s32 kFixedOne = 4096;

enum LockBit : u8 {
    LOCK_PLAYER = 1,
    LOCK_PARTNER = 2,
    LOCK_TARGET = 4,
    LOCK_PAIR = 8,
};

enum WalkAction : u16 {
    WALK_UP = 12,
    WALK_DOWN = 13,
    WALK_LEFT = 14,
    WALK_RIGHT = 15,
    WALK_END = 254,
};

struct MovementWatcher {
    ScriptManager *manager;
    MapObject *object;
    SysTask *movement;
    SysTask *task;
    MovementScriptCommand *list; // owned when the command built it
    MovementWatcher *next;
};

MovementWatcher *sWatchers;
u8 sLockSet;

template <typename T> T *Field(ScriptContext *context, u32 id)
{
    return static_cast<T *>(ScriptManager_GetFieldAddress(ScriptContext_GetManager(context), id));
}

MapObjectManager *Objects(ScriptContext *context)
{
    return context->fieldSystem != nullptr ? static_cast<MapObjectManager *>(context->fieldSystem->mapObjectManager)
                                           : nullptr;
}

MapObject *PlayerObject(ScriptContext *context)
{
    const PlayerAvatar *avatar = context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem)
                                                                 : nullptr;
    return avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
}

MapObject *Target(ScriptContext *context)
{
    MapObject **target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    return target != nullptr ? *target : nullptr;
}

MapObject *Partner(ScriptContext *context)
{
    MapObjectManager *objects = Objects(context);
    return objects != nullptr ? MapObjectManager_FindByMovementType(objects, kPartnerMovementType) : nullptr;
}

bool PartnerFollows(ScriptContext *context)
{
    VarsFlags *vars = ScriptContext_GetSaveBlock(context, SaveData_GetVarsFlags);
    return vars != nullptr && VarsFlags_CheckFlag(vars, FLAG_PARTNER_FOLLOWS);
}

MapObject *PairPartner(MapObject *target)
{
    return target != nullptr ? MapObject_FindTrainerPartner(target) : nullptr;
}

// The object a command's local id names; 241 and 242 only where asked.
MapObject *FindObject(ScriptContext *context, u16 localId, bool reserved)
{
    if (reserved && localId == kCameraObjectId) {
        MapObject **camera = Field<MapObject *>(context, SCRIPT_FIELD_CAMERA_OBJECT);
        return camera != nullptr ? *camera : nullptr;
    }
    if (reserved && localId == kPartnerObjectId) {
        return Partner(context);
    }
    MapObjectManager *objects = Objects(context);
    return objects != nullptr ? MapObjectManager_FindByLocalId(objects, localId) : nullptr;
}

void Unlink(MovementWatcher *watcher)
{
    for (MovementWatcher **at = &sWatchers; *at != nullptr; at = &(*at)->next) {
        if (*at == watcher) {
            *at = watcher->next;
            return;
        }
    }
}

void FreeWatcher(MovementWatcher *watcher)
{
    Unlink(watcher);
    MovementScript_End(watcher->movement);
    SysTask_Remove(watcher->task);
    if (watcher->list != nullptr) {
        Heap_Free(watcher->list);
    }
    Heap_Free(watcher);
}

void CountDown(ScriptManager *manager)
{
    u8 *count = static_cast<u8 *>(ScriptManager_GetFieldAddress(manager, SCRIPT_FIELD_MOVEMENT_COUNT));
    if (count == nullptr) {
        return;
    }
    if (*count == 0) {
        Debug_AssertFailed();
        return;
    }
    --*count;
}

void WatchMovement(SysTask *, void *data)
{
    auto *watcher = static_cast<MovementWatcher *>(data);
    if (!MovementScript_IsDone(watcher->movement)) {
        return;
    }
    ScriptManager *manager = watcher->manager;
    FreeWatcher(watcher);
    CountDown(manager);
}

// Starts the list on the object with a watcher that owns `list` (or not,
// when null). Nothing starts, and an owned list is freed, when the run
// already has 255 movements or a task or record cannot be had.
void StartMovement(ScriptContext *context, MapObject *object, const void *commands, const void *end,
    MovementScriptCommand *list)
{
    u8 *count = Field<u8>(context, SCRIPT_FIELD_MOVEMENT_COUNT);
    ScriptManager *manager = ScriptContext_GetManager(context);
    auto *watcher = count != nullptr && *count < kMovementLimit
        ? static_cast<MovementWatcher *>(Heap_AllocFromHead(kHeapWatcher, sizeof(MovementWatcher)))
        : nullptr;
    if (watcher == nullptr) {
        Script_Log("script %u: no movement started (%s)", context->scriptId,
            count != nullptr && *count >= kMovementLimit ? "255 already run" : "no room for its watcher");
        if (list != nullptr) {
            Heap_Free(list);
        }
        return;
    }
    *watcher = MovementWatcher { manager, object, MovementScript_Start(object, commands, end), nullptr, list,
        sWatchers };
    watcher->task = watcher->movement != nullptr ? SysTask_Create(WatchMovement, watcher, kWatcherPriority) : nullptr;
    if (watcher->task == nullptr) {
        if (watcher->movement != nullptr) {
            MovementScript_End(watcher->movement);
        }
        if (list != nullptr) {
            Heap_Free(list);
        }
        Heap_Free(watcher);
        Script_Log("script %u: no movement started (no task)", context->scriptId);
        return;
    }
    sWatchers = watcher;
    ++*count;
}

s32 WaitForMovements(ScriptContext *context)
{
    const u8 *count = Field<u8>(context, SCRIPT_FIELD_MOVEMENT_COUNT);
    return count == nullptr || *count == 0 ? 1 : 0;
}

bool Moving(const MapObject *object)
{
    return MapObject_HasStatus(object, MAP_OBJECT_MOVING);
}

// Lets a tracked object finish what it is doing, then pauses it.
void HoldUntilStopped(MapObject *object, LockBit bit, bool stopped)
{
    if ((sLockSet & bit) != 0 && (object == nullptr || stopped)) {
        if (object != nullptr) {
            MapObject_PauseMovement(object);
        }
        sLockSet = static_cast<u8>(sLockSet & ~bit);
    }
}

s32 WaitForLock(ScriptContext *context)
{
    MapObject *player = PlayerObject(context);
    MapObject *target = Target(context);
    MapObject *partner = Partner(context);
    HoldUntilStopped(player, LOCK_PLAYER, player == nullptr || MapObject_IsMovementActionDone(player));
    HoldUntilStopped(target, LOCK_TARGET, target == nullptr || !Moving(target));
    HoldUntilStopped(partner, LOCK_PARTNER, partner == nullptr || !Moving(partner));
    MapObject *pair = PairPartner(target);
    HoldUntilStopped(pair, LOCK_PAIR, pair == nullptr || !Moving(pair));
    return sLockSet == 0 ? 1 : 0;
}

void Track(MapObject *object, LockBit bit, bool busy)
{
    if (object != nullptr && busy) {
        MapObject_UnpauseMovement(object);
        sLockSet = static_cast<u8>(sLockSet | bit);
    }
}

} // namespace

void ScriptMovement_EndAll(ScriptManager *manager)
{
    MovementWatcher **at = &sWatchers;
    while (*at != nullptr) {
        MovementWatcher *watcher = *at;
        if (watcher->manager != manager) {
            at = &watcher->next;
            continue;
        }
        FreeWatcher(watcher);
        CountDown(manager);
    }
}

s32 ScriptCmd_ApplyMovement(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const s64 target = ScriptContext_ReadTarget(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MapObject *object = FindObject(context, localId, true);
    if (object == nullptr || target < 0 || target >= context->scriptSize) {
        Debug_AssertFailed();
        Script_Log("script %u: movement for object %u not started", context->scriptId, localId);
        return 0;
    }
    // The list may not be read past the script file's end.
    StartMovement(context, object, context->scriptFile + target, context->scriptFile + context->scriptSize, nullptr);
    return 0;
}

s32 ScriptCmd_WalkObjectByTileDifference(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MapObject *object = FindObject(context, localId, false);
    auto *list = object != nullptr
        ? static_cast<MovementScriptCommand *>(Heap_AllocFromHead(kHeapWatcher, kWalkListEntries * sizeof(MovementScriptCommand)))
        : nullptr;
    if (list == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: no walk for object %u", context->scriptId, localId);
        return 0;
    }
    u32 n = 0;
    const s32 cx = object->x;
    const s32 cz = object->z;
    if (cx != x) {
        list[n++] = { cx < x ? WALK_RIGHT : WALK_LEFT, static_cast<u16>(cx < x ? x - cx : cx - x) };
    }
    // The z entry walks away from z (up while cz < z), which data scripts
    // rely on: the object ends on (x, 2 cz - z).
    if (cz != z) {
        list[n++] = { cz < z ? WALK_UP : WALK_DOWN, static_cast<u16>(cz < z ? z - cz : cz - z) };
    }
    list[n++] = { WALK_END, 0 };
    StartMovement(context, object, list, list + n, list);
    return 0;
}

s32 ScriptCmd_WaitMovement(ScriptContext *context)
{
    ScriptContext_WaitFor(context, WaitForMovements);
    return 1;
}

namespace {

// Pauses every object, then lets the ones involved finish their step; the
// script waits for them when any is still moving.
void Lock(ScriptContext *context, MapObject *target)
{
    MapObject *partner = Partner(context);
    sLockSet = 0;
    MapObjectManager_PauseAll(Objects(context));
    MapObject *player = PlayerObject(context);
    if (target != nullptr) {
        Track(player, LOCK_PLAYER, player != nullptr && !MapObject_IsMovementActionDone(player));
        Track(target, LOCK_TARGET, Moving(target));
    }
    Track(partner, LOCK_PARTNER, partner != nullptr && PartnerFollows(context) && Moving(partner));
    if (target != nullptr) {
        MapObject *pair = PairPartner(target);
        Track(pair, LOCK_PAIR, pair != nullptr && Moving(pair));
    }
    if (sLockSet != 0) {
        ScriptContext_WaitFor(context, WaitForLock);
    }
}

// The run's watchers on the object end with it, so that no movement plays
// on a freed slot.
void EndMovementsOf(ScriptManager *manager, const MapObject *object)
{
    MovementWatcher **at = &sWatchers;
    while (*at != nullptr) {
        MovementWatcher *watcher = *at;
        if (watcher->manager != manager || watcher->object != object) {
            at = &watcher->next;
            continue;
        }
        FreeWatcher(watcher);
        CountDown(manager);
    }
}

void DeleteObject(ScriptContext *context, MapObject *object)
{
    EndMovementsOf(ScriptContext_GetManager(context), object);
    MapObject **target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    if (target != nullptr && *target == object) {
        *target = nullptr;
    }
    MapObject_Delete(object);
}

MapObject *AddCameraObject(ScriptContext *context, u16 x, u16 z)
{
    MapObject **camera = Field<MapObject *>(context, SCRIPT_FIELD_CAMERA_OBJECT);
    MapObjectManager *objects = Objects(context);
    if (camera == nullptr || objects == nullptr || context->fieldSystem->location == nullptr) {
        return nullptr;
    }
    // One camera object at a time: a second one replaces the first.
    if (*camera != nullptr) {
        DeleteObject(context, *camera);
        *camera = nullptr;
    }
    *camera = MapObjectManager_AddObject(objects, x, z, 0, MAP_OBJECT_GRAPHICS_INVISIBLE, kCameraMovementType,
        static_cast<u32>(context->fieldSystem->location->mapId));
    if (*camera == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: no room for the camera object", context->scriptId);
        return nullptr;
    }
    MapObject_SnapToTerrainHeight(*camera);
    MapObject_SetHidden(*camera, 1);
    MapObject_SetSolid(*camera, 0);
    return *camera;
}

void RemoveCameraObject(ScriptContext *context)
{
    MapObject **camera = Field<MapObject *>(context, SCRIPT_FIELD_CAMERA_OBJECT);
    if (camera != nullptr && *camera != nullptr) {
        DeleteObject(context, *camera);
        *camera = nullptr;
    }
}

void FollowPosition(ScriptContext *context, const FixedVec3 *position)
{
    FieldSystem *fieldSystem = context->fieldSystem;
    if (position == nullptr) {
        return;
    }
    if (fieldSystem->landDataLoader != nullptr) {
        LandDataLoader_TrackPosition(fieldSystem->landDataLoader, position);
    }
    if (fieldSystem->camera != nullptr) {
        Camera_SetTrackTarget(position, fieldSystem->camera);
    }
}

} // namespace

s32 ScriptCmd_LockAll(ScriptContext *context)
{
    Lock(context, Target(context));
    return 1;
}

s32 ScriptCmd_LockAllWithTarget(ScriptContext *context)
{
    MapObject *target = Target(context);
    if (target == nullptr) {
        // The form needs a target; without one it is the plain lock.
        Debug_AssertFailed();
    }
    Lock(context, target);
    return 1;
}

s32 ScriptCmd_AddObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    FieldSystem *fieldSystem = context->fieldSystem;
    MapObjectManager *objects = Objects(context);
    if (ScriptContext_HasEnded(context) || objects == nullptr || fieldSystem->location == nullptr) {
        return 0;
    }
    if (MapObjectManager_AddFromEventById(objects, localId, MapEvents_GetObjectEventCount(fieldSystem),
            static_cast<u32>(fieldSystem->location->mapId), MapEvents_GetObjectEvents(fieldSystem))
        == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: object %u not added", context->scriptId, localId);
    }
    return 0;
}

s32 ScriptCmd_RemoveObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    if (object == nullptr) {
        Debug_AssertFailed();
        Script_Log("script %u: no object %u to remove", context->scriptId, localId);
        return 0;
    }
    EndMovementsOf(ScriptContext_GetManager(context), object);
    MapObject **target = Field<MapObject *>(context, SCRIPT_FIELD_TARGET_OBJECT);
    if (target != nullptr && *target == object) {
        *target = nullptr;
    }
    MapObject_DeleteAndSetFlag(object);
    return 0;
}

s32 ScriptCmd_AddCameraObject(ScriptContext *context)
{
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    MapObject *camera = ScriptContext_HasEnded(context) ? nullptr : AddCameraObject(context, x, z);
    if (camera != nullptr) {
        FollowPosition(context, &camera->position);
    }
    return 0;
}

s32 ScriptCmd_AddCameraObjectOnly(ScriptContext *context)
{
    const u16 x = ScriptContext_ReadValue(context);
    const u16 z = ScriptContext_ReadValue(context);
    if (!ScriptContext_HasEnded(context)) {
        AddCameraObject(context, x, z);
    }
    return 0;
}

s32 ScriptCmd_RemoveCameraObject(ScriptContext *context)
{
    RemoveCameraObject(context);
    MapObject *player = FindObject(context, MAP_OBJECT_LOCAL_ID_PLAYER, false);
    if (player != nullptr) {
        FollowPosition(context, &player->position);
    }
    return 0;
}

s32 ScriptCmd_RemoveCameraObjectOnly(ScriptContext *context)
{
    RemoveCameraObject(context);
    return 0;
}

s32 ScriptCmd_OffsetPlayerAndCamera(ScriptContext *context)
{
    const s16 x = static_cast<s16>(ScriptContext_ReadValue(context));
    const s16 y = static_cast<s16>(ScriptContext_ReadValue(context));
    const s16 z = static_cast<s16>(ScriptContext_ReadValue(context));
    MapObject *player = PlayerObject(context);
    if (ScriptContext_HasEnded(context) || player == nullptr) {
        return 0;
    }
    const FixedVec3 offset { x * kFixedOne, y * kFixedOne, z * kFixedOne };
    MapObject_SetSpriteOffset(player, &offset);
    if (context->fieldSystem->camera != nullptr) {
        Camera_Move(&offset, context->fieldSystem->camera);
    }
    return 0;
}

s32 ScriptCmd_RestartPartner(ScriptContext *context)
{
    MapObject *partner = Partner(context);
    if (partner != nullptr) {
        MapObject_SetLocalIdAndRestart(partner, kPartnerRestartId);
    }
    return 0;
}

s32 ScriptCmd_ReleaseAll(ScriptContext *context)
{
    MapObjectManager_UnpauseAll(Objects(context));
    return 1;
}

s32 ScriptCmd_LockObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadU16(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (object != nullptr) {
        MapObject_PauseMovement(object);
    }
    return 0;
}

s32 ScriptCmd_ReleaseObject(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadU16(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (object != nullptr) {
        MapObject_UnpauseMovement(object);
    }
    return 0;
}

s32 ScriptCmd_FaceTargetToPlayer(ScriptContext *context)
{
    MapObject *target = Target(context);
    const PlayerAvatar *avatar = context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem)
                                                                 : nullptr;
    if (target != nullptr && avatar != nullptr) {
        // Directions pair up as 0/1 and 2/3: the opposite flips bit 0.
        MapObject_FaceAndRedraw(target, PlayerAvatar_GetDirection(avatar) ^ 1);
    }
    return 0;
}

s32 ScriptCmd_GetPlayerPosition(ScriptContext *context)
{
    u16 *x = ScriptContext_ReadVarPointer(context);
    u16 *z = ScriptContext_ReadVarPointer(context);
    const PlayerAvatar *avatar = context->fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(context->fieldSystem)
                                                                 : nullptr;
    if (!ScriptContext_HasEnded(context) && avatar != nullptr) {
        ScriptVar_Store(x, static_cast<u32>(PlayerAvatar_GetX(avatar)));
        ScriptVar_Store(z, static_cast<u32>(PlayerAvatar_GetZ(avatar)));
    }
    return 0;
}

s32 ScriptCmd_GetObjectPosition(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    u16 *x = ScriptContext_ReadVarPointer(context);
    u16 *z = ScriptContext_ReadVarPointer(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (object != nullptr) {
        ScriptVar_Store(x, static_cast<u32>(object->x));
        ScriptVar_Store(z, static_cast<u32>(object->z));
    }
    return 0;
}

s32 ScriptCmd_SetObjectKeepOnMapChange(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u8 flag = ScriptContext_ReadByte(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (object != nullptr) {
        if (flag == 1) {
            MapObject_SetStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE);
        } else {
            MapObject_ClearStatus(object, MAP_OBJECT_KEEP_ON_MAP_CHANGE);
        }
    }
    return 0;
}

s32 ScriptCmd_SetObjectMovementType(ScriptContext *context)
{
    const u16 localId = ScriptContext_ReadValue(context);
    const u16 movementType = ScriptContext_ReadU16(context);
    MapObject *object = ScriptContext_HasEnded(context) ? nullptr : FindObject(context, localId, false);
    if (object != nullptr) {
        MapObject_SetMovementType(object, movementType);
    }
    return 0;
}

s32 ScriptCmd_GetObjectMovementType(ScriptContext *context)
{
    u16 *result = ScriptContext_ReadVarPointer(context);
    const u16 localId = ScriptContext_ReadValue(context);
    if (ScriptContext_HasEnded(context)) {
        return 0;
    }
    MapObject *object = FindObject(context, localId, false);
    ScriptVar_Store(result, object != nullptr ? object->movementType : 0);
    return 0;
}
