/*
 * Runs the ship departure as a field task that steps a heap record through numbered states.
 * ShipDeparture_Start fills the record and calls the task; states 0 and 1 move the ship, 2 starts
 * the wipe and the music fade, and 3 waits for both before closing the map. State 4 plays the ship
 * scene through a second task with its own record, 5 changes the map, 6 opens it, and the next
 * call frees the departure record. While the ship sails the camera tracks a point inside that
 * record, so tracking has to end before the record goes.
 */
#include "game/field_effects/scenes/ship_departure.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field/render/field_render_state.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/scene3d/camera.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/scenes/demos/ship_scenes.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

// At 0.25 a frame for 24 frames the ship covers 6 units, then 1.25 a frame. Kind 3 so passes 224
// after about 199 frames and 400 after about 340, which leaves its animations some 140 frames to
// end their loops; kind 2 covers 192 in about 173.
constexpr s32 kKind3Travel = 400 * FX_ONE;
constexpr s32 kKind3StopAnims = 224 * FX_ONE;
constexpr s32 kKind2Travel = 192 * FX_ONE;
constexpr u32 kWipeDivisions = 6;
constexpr u32 kWipeFrames = 1;
constexpr s32 kMusicFadeFrames = 6;
constexpr s32 kAnimLoops = 255; // until stopped

// The lighting travels as raw bytes from FieldRenderState through sceneParams into FieldLighting,
// so the sizes must agree or the copies would overrun or leave a part unset.
static_assert(sizeof(FieldRenderState) == SHIP_SCENE_PARAMS_SIZE && sizeof(FieldLighting) == SHIP_SCENE_PARAMS_SIZE);

// The record of one SceneTask. args points at the lighting in the same block, so the block must
// stay in place for as long as the scene process runs.
struct SceneRun {
    u32 state;
    FieldLighting lighting;
    ShipCutsceneArgs args;
    const ProcessTemplate *scene;
};

// The scene is lit as the map it leaves; the map's own state goes with it.
void KeepLighting(const FieldSystem *fieldSystem, u8 *params)
{
    // Without a render state params keep what they held, which is the zeroes ShipDeparture_Start
    // wrote.
    if (fieldSystem->renderState != nullptr) {
        std::memcpy(params, fieldSystem->renderState, SHIP_SCENE_PARAMS_SIZE);
    }
}

bool MapOpen(const FieldSystem *fieldSystem)
{
    return fieldSystem->processBlock != nullptr && FieldSystem_IsMapProcessRunning(fieldSystem);
}

// A prop of the loaded blocks, else one the field placed itself.
MapProp *FindProp(FieldSystem *fieldSystem, u32 buildingId)
{
    MapProp *prop = nullptr;
    if (FieldSystem_FindPropByModel(fieldSystem, buildingId, &prop, nullptr)) {
        return prop;
    }
    return fieldSystem->mapProps != nullptr
        ? MapProp_FindByModelId(static_cast<MapProp *>(fieldSystem->mapProps), buildingId)
        : nullptr;
}

BuildingAnimationSet *SetOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

BuildingAnimationGroups *GroupsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationGroups *>(fieldSystem->buildingAnimationGroups);
}

// Missing groups count as done, since waiting for them would hold Sail in state 1 for good.
// Otherwise one unfinished slot is enough to answer false.
bool AnimsDone(FieldSystem *fieldSystem)
{
    BuildingAnimationGroups *groups = GroupsOf(fieldSystem);
    if (groups == nullptr) {
        return true;
    }
    for (u8 slot : SHIP_ANIM_SLOTS) {
        if (!BuildingAnimationGroup_IsDone(groups, slot)) {
            return false;
        }
    }
    return true;
}

void StopAnims(FieldSystem *fieldSystem)
{
    BuildingAnimationGroups *groups = GroupsOf(fieldSystem);
    if (groups == nullptr) {
        return;
    }
    // Lowers the limit instead of cutting the animation short: with 12 loops done it drops from
    // 255 to 13. A slot with no current animation is passed over.
    for (u8 slot : SHIP_ANIM_SLOTS) {
        BuildingAnimation *current = BuildingAnimationGroup_GetCurrent(groups, slot);
        if (current != nullptr) {
            // Ends at the end of the loop it is in.
            BuildingAnimation_SetLoopLimit(current, current->loopsDone + 1);
        }
    }
}

void RemoveAnims(FieldSystem *fieldSystem)
{
    if (GroupsOf(fieldSystem) == nullptr) {
        return;
    }
    for (u8 slot : SHIP_ANIM_SLOTS) {
        BuildingAnimationGroup_Delete(SetOf(fieldSystem), GroupsOf(fieldSystem), slot);
    }
}

// Starts the scene process on its first call and polls on the later ones, returning 1 when the
// scene is over so that the departure task can go on.
s32 SceneTask(FieldTask *task)
{
    auto *run = static_cast<SceneRun *>(FieldTask_GetEnv(task));
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    if (run->state == 0) {
        FieldSystem_StartChildProcess(fieldSystem, run->scene, &run->args);
        run->state = 1;
        return 0;
    }
    if (FieldSystem_IsAnyProcessRunning(fieldSystem)) {
        return 0;
    }
    // The process was given a pointer into run, so the block is freed only once no process is
    // running.
    Heap_Free(run);
    return 1;
}

// One frame of sailing, which moves on to state 2 by itself. State 0, used by kind 2, ends as soon
// as the distance is covered. State 1, used by kind 3, must first pass the stop distance and then
// needs both the full distance and finished animations; entered with SHIP_NO_STOP_DISTANCE it
// would never end.
void Sail(FieldSystem *fieldSystem, ShipDeparture *ship)
{
    ShipDeparture_ShiftCamera(ship);
    const bool covered = ShipDeparture_MoveShip(ship) != 0;
    if (ship->state == 0) {
        if (covered) {
            ship->state = 2;
        }
        return;
    }
    if (ship->stopped == 0) {
        // The sentinel is -1, which the distance comparison alone would accept on the first frame.
        // Setting stopped makes the sound and the new loop limit happen once.
        if (ship->stopDistance != SHIP_NO_STOP_DISTANCE && ship->travelled >= ship->stopDistance) {
            ship->stopped = 1;
            StopAnims(fieldSystem);
            Sound_PlayEffect(SHIP_SOUND_STOP);
        }
        return;
    }
    if (covered && AnimsDone(fieldSystem)) {
        ship->state = 2;
    }
}

} // namespace

void ShipDeparture_StartPropAnims(FieldSystem *fieldSystem)
{
    if (GroupsOf(fieldSystem) == nullptr) {
        return;
    }
    // The two arrays run in parallel: prop i plays in slot i, and a prop that is not found is
    // skipped without holding back the other.
    for (int i = 0; i < 2; i++) {
        MapProp *prop = FindProp(fieldSystem, SHIP_ANIM_PROPS[i]);
        if (prop == nullptr) {
            continue;
        }
        BuildingAnimationGroup_Create(SetOf(fieldSystem), GroupsOf(fieldSystem), SHIP_ANIM_SLOTS[i],
            SHIP_ANIM_PROPS[i], MapProp_GetRenderObject(prop), MapProp_GetModel(prop),
            AreaData_GetBuildingTextures(fieldSystem->areaData), 1, kAnimLoops, 0);
        BuildingAnimationGroup_Play(GroupsOf(fieldSystem), SHIP_ANIM_SLOTS[i], 0);
    }
}

// Calls SceneTask on top of the given task. If the allocation fails no scene is called, and the
// departure task simply goes on to the map change.
void ShipDeparture_StartScene(FieldTask *task, u8 kind, const u8 *params)
{
    auto *run = static_cast<SceneRun *>(Heap_AllocFromHead(SHIP_DEPARTURE_HEAP, sizeof(SceneRun)));
    if (run == nullptr) {
        Debug_AssertFailed();
        return;
    }
    std::memset(run, 0, sizeof(*run));
    std::memcpy(&run->lighting, params, SHIP_SCENE_PARAMS_SIZE);
    // Points at the copy in run rather than at params, so the scene does not depend on the
    // caller's buffer.
    run->args = { kind, &run->lighting };
    run->scene = (kind == 1 || kind == 2) ? &ShipScene_SecondProcessTemplate : &ShipScene_FirstProcessTemplate;
    FieldTask_Call(task, SceneTask, run);
}

// Kinds 2 and 3 need their ship prop near the player and sail first; other kinds go straight to
// the wipe in state 2. False means that no departure task was called and no record is left
// allocated.
bool ShipDeparture_Start(FieldSystem *fieldSystem, u8 kind, u8 direction, s32 map, s32 x, s32 z)
{
    // The departure closes the open map and waits on its wipe: without a
    // running map process it could never end.
    if (fieldSystem == nullptr || fieldSystem->task == nullptr || !MapOpen(fieldSystem)) {
        Debug_AssertFailed();
        return false;
    }
    auto *ship = static_cast<ShipDeparture *>(Heap_AllocFromHead(SHIP_DEPARTURE_HEAP, sizeof(ShipDeparture)));
    if (ship == nullptr) {
        Debug_AssertFailed();
        return false;
    }
    // The zeroes are relied on: state 0 is kind 2's sailing state, and a null ship tells state 3
    // that the camera was never redirected.
    std::memset(ship, 0, sizeof(*ship));
    ship->kind = kind;
    ship->direction = direction;
    ship->map = map;
    ship->x = x;
    ship->z = z;
    ship->stopDistance = SHIP_NO_STOP_DISTANCE;
    Sound_SetSceneAndPlayBgm(SHIP_SOUND_SCENE, 0, 0);

    auto *avatar = static_cast<PlayerAvatar *>(fieldSystem->playerAvatar);
    if (kind == 2 || kind == 3) {
        MapPropRect rect {};
        // Tile 0 for a missing avatar only lets the rectangle be built; the check after it refuses
        // to sail without an avatar.
        const s32 tileX = avatar != nullptr ? PlayerAvatar_GetX(avatar) : 0;
        const s32 tileZ = avatar != nullptr ? PlayerAvatar_GetZ(avatar) : 0;
        if (kind == 3) {
            MapProp_MakeSearchRect(tileX, tileZ, 1, -3, 3, 6, &rect);
            ship->travelDistance = kKind3Travel;
            ship->stopDistance = kKind3StopAnims;
        } else {
            MapProp_MakeSearchRect(tileX, tileZ, -2, 2, 6, 3, &rect);
            ship->travelDistance = kKind2Travel;
        }
        const u32 propId = kind == 3 ? SHIP_KIND3_PROP : SHIP_KIND2_PROP;
        if (avatar == nullptr || !MapProp_FindInRect(fieldSystem, propId, &rect, &ship->ship)) {
            Debug_AssertFailed();
            Heap_Free(ship);
            return false;
        }
        ship->speed = SHIP_START_SPEED;
        // The camera follows this copy of the player's position, which can be moved with the ship
        // while the player's own position stays as it is.
        PlayerAvatar_GetPosition(avatar, &ship->cameraTarget);
        if (fieldSystem->camera != nullptr) {
            Camera_ClearTrackTarget(fieldSystem->camera);
            Camera_SetTrackTarget(&ship->cameraTarget, fieldSystem->camera);
        }
        if (kind == 3) {
            ShipDeparture_StartPropAnims(fieldSystem);
            Sound_PlayEffect(SHIP_SOUND_HORN);
            ship->state = 1;
        }
    } else {
        ship->state = 2;
    }
    FieldTask_Call(fieldSystem->task, ShipDeparture_Task, ship);
    return true;
}

// States 0 and 1 return early because Sail chooses the next state. The later ones break and
// advance by one, and state 3 holds by returning 0 until its waits are over.
s32 ShipDeparture_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *ship = static_cast<ShipDeparture *>(FieldTask_GetEnv(task));
    switch (ship->state) {
    case 0:
    case 1:
        Sail(fieldSystem, ship);
        return 0;
    case 2:
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, kWipeDivisions, kWipeFrames, SHIP_DEPARTURE_HEAP);
        Sound_StartBgmFadeOut(0, kMusicFadeFrames);
        break;
    case 3:
        if (!ScreenWipe_IsDone() || Sound_GetFadeCounter() != 0) {
            return 0;
        }
        // Only kind 3 started prop animations, and they are removed while the map is still open.
        if (ship->kind == 3) {
            RemoveAnims(fieldSystem);
        }
        if (fieldSystem->camera != nullptr && ship->ship != nullptr) {
            // The target lives in this record.
            Camera_ClearTrackTarget(fieldSystem->camera);
        }
        // The copy has to come before the close, because the render state does not outlive the
        // map.
        if (MapOpen(fieldSystem)) {
            KeepLighting(fieldSystem, ship->sceneParams);
            FieldTask_CloseMap(task);
        }
        break;
    case 4:
        ShipDeparture_StartScene(task, ship->kind, ship->sceneParams);
        break;
    case 5:
        FieldTask_ChangeMapTo(task, ship->map, -1, ship->x, ship->z, ship->direction);
        break;
    case 6:
        FieldMusic_PlayForMap(fieldSystem, ship->map);
        FieldTask_OpenMapAndFadeIn(task);
        break;
    default:
        // State 7, reached after 6. Nothing points into the record any more, and returning 1 ends
        // the task.
        Heap_Free(ship);
        return 1;
    }
    ship->state++;
    return 0;
}
