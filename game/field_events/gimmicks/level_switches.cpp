/*
 * Keeps a platform prop, height area 0 and three switch animations in step with a level from 0 to
 * 2 held in the gimmick data. The set-up puts them straight into the stored state. A press looks
 * for a switch under the player, calls the task of its level as a child of the running task and
 * stores the new level. That task plays the switches, waits for them to stop, moves the platform a
 * little per run and moves the height area last. The collision check needs only the tile's
 * behaviour and the height it is given.
 */
#include "game/field_events/gimmicks/level_switches.h"

#include "game/field/map/area_data.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/map_props.h"
#include "game/field/map/terrain_heights.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

namespace {

constexpr u32 kKind = 1;
constexpr s32 kOne = 4096;
constexpr s32 kHeights[LEVEL_SWITCHES_LEVELS] = { 0, 0x20000, 0x40000 };
// The switches in set-up order and the level each selects.
constexpr u32 kSwitches[LEVEL_SWITCHES_LEVELS] = { 239, 240, 241 };
// Parallel to kSwitches: prop 239 selects level 2, prop 240 level 1 and prop 241 level 0.
constexpr u32 kSwitchLevel[LEVEL_SWITCHES_LEVELS] = { 2, 1, 0 };
// Keys given to the animation slots in the set-up, by which later code finds them again. They must
// stay equal to 3 - level, since TagOfLevel computes the key instead of reading this table.
constexpr u32 kSwitchTag[LEVEL_SWITCHES_LEVELS] = { 1, 2, 3 };
// Behaviours 0x56-0x58 open only at the heights of levels 0-2.
constexpr u32 kFirstLevelTile = 0x56;
constexpr s32 kPlatformXZ = 256 * kOne;

// Zeroed by the press. A direction of 0 means that none has been chosen yet; the first moving run
// picks one and keeps it until arrival.
struct LevelTask {
    u32 state;
    s32 direction; // the middle task: +1 up, -1 down
};

BuildingAnimationSet *AnimationsOf(FieldSystem *fieldSystem)
{
    return static_cast<BuildingAnimationSet *>(fieldSystem->buildingAnimations);
}

// Looked up again on each use, so no prop pointer is kept between runs of the task. Null without a
// prop list.
MapProp *Platform(FieldSystem *fieldSystem)
{
    return fieldSystem->mapProps != nullptr
        ? MapProp_FindByModelId(static_cast<MapProp *>(fieldSystem->mapProps), LEVEL_SWITCHES_PLATFORM)
        : nullptr;
}

// Copies the whole position first, so x and z stay as they are. The platform must not be null.
void SetPlatformHeight(MapProp *platform, s32 y)
{
    FixedVec3 position = *MapProp_GetPosition(platform);
    position.y = y;
    MapProp_SetPosition(platform, &position);
}

// Level 2 gives tag 1, level 1 tag 2 and level 0 tag 3. The level must be below 3.
u32 TagOfLevel(u32 level)
{
    return LEVEL_SWITCHES_LEVELS - level;
}

// A missing set or slot counts as stopped; otherwise the level task would wait for an animation
// that cannot end.
bool AnimationsDone(FieldSystem *fieldSystem)
{
    BuildingAnimationSet *set = AnimationsOf(fieldSystem);
    if (set == nullptr) {
        return true;
    }
    for (u32 tag : kSwitchTag) {
        const BuildingAnimation *slot = BuildingAnimation_FindByKey(tag, set);
        if (slot != nullptr && !BuildingAnimation_IsStopped(slot)) {
            return false;
        }
    }
    return true;
}

// One frame of movement towards the target; true once it is there.
bool MovePlatform(MapProp *platform, s32 target, s32 direction)
{
    // One unit per call: from level 0 to level 1 the platform covers 0x20000 / 4096 = 32 units in
    // 32 calls. Both tests include equality, as y > target - 1 means y >= target for integers, and
    // the result is set to the target so that later exact comparisons hold.
    s32 y = MapProp_GetPosition(platform)->y + direction * kOne;
    const bool arrived = direction > 0 ? y > target - 1 : y <= target;
    if (arrived) {
        y = target;
    }
    SetPlatformHeight(platform, y);
    return arrived;
}

// Ends the ride. The height area is moved only here, so it keeps the old height while the platform
// travels. Frees the environment allocated by the press.
s32 Finish(FieldTask *task, u32 level)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    HeightAreas_SetHeight(0, kHeights[level], static_cast<HeightAreas *>(fieldSystem->heightAreas));
    Sound_StopEffect(LEVEL_SWITCHES_SOUND, 0);
    Heap_Free(FieldTask_GetEnv(task));
    return 1;
}

// Shared body of the three level tasks. State 0 starts the animations, state 1 waits and then
// moves the platform, and the last state cleans up. A return of 0 asks for another run, 1 ends the
// task.
s32 RunLevelTask(FieldTask *task, u32 level)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *env = static_cast<LevelTask *>(FieldTask_GetEnv(task));
    switch (env->state) {
    case 0:
        LevelSwitches_PlaySwitchAnims(level, AnimationsOf(fieldSystem));
        env->state = 1;
        return 0;
    case 1: {
        if (!AnimationsDone(fieldSystem)) {
            return 0;
        }
        MapProp *platform = Platform(fieldSystem);
        const s32 target = kHeights[level];
        // Without a platform the task still goes on to the end, so the height area gets its new
        // level and the sound is stopped.
        if (platform == nullptr) {
            env->state = 2;
            return 0;
        }
        if (env->direction == 0) {
            const s32 y = MapProp_GetPosition(platform)->y;
            // Pressing the switch of the current level ends here: the animations play again but
            // nothing moves.
            if (y == target) {
                env->state = 2;
                return 0;
            }
            // The middle level is expected to be reached from exactly the ground or the top. Any
            // other start is reported, and the direction still comes from the comparison below.
            if (level == 1 && y != kHeights[0] && y != kHeights[2]) {
                Debug_AssertFailed();
            }
            env->direction = y < target ? 1 : -1;
        }
        if (MovePlatform(platform, target, env->direction)) {
            env->state = 2;
        }
        return 0;
    }
    default:
        return Finish(task, level);
    }
}

s32 LevelSwitches_LowerTask(FieldTask *task)
{
    return RunLevelTask(task, 0);
}

s32 LevelSwitches_MiddleTask(FieldTask *task)
{
    return RunLevelTask(task, 1);
}

s32 LevelSwitches_RaiseTask(FieldTask *task)
{
    return RunLevelTask(task, 2);
}

// Indexed by level, so the order must be lower, middle, raise.
constexpr FieldTaskFunc kLevelTasks[LEVEL_SWITCHES_LEVELS] = { LevelSwitches_LowerTask, LevelSwitches_MiddleTask,
    LevelSwitches_RaiseTask };

} // namespace

s32 LevelSwitches_GetHeight(u32 level)
{
    if (level >= LEVEL_SWITCHES_LEVELS) {
        Debug_AssertFailed();
        return kHeights[0];
    }
    return kHeights[level];
}

void LevelSwitches_Setup(FieldSystem *fieldSystem)
{
    const u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind);
    u32 level = data != nullptr ? data[0] : 0;
    // The stored byte indexes kHeights below, so it is brought into range first.
    if (level >= LEVEL_SWITCHES_LEVELS) {
        Debug_AssertFailed();
        level = 0;
    }
    BuildingAnimationSet *set = AnimationsOf(fieldSystem);
    if (fieldSystem->mapProps != nullptr) {
        const FixedVec3 position = { kPlatformXZ, 0, kPlatformXZ };
        const FixedVec3 rotation = { 0, 0, 0 };
        MapProp_Add(static_cast<MapProp *>(fieldSystem->mapProps), fieldSystem->areaData, LEVEL_SWITCHES_PLATFORM,
            &position, &rotation, set);
    }
    auto *areas = static_cast<HeightAreas *>(fieldSystem->heightAreas);
    HeightAreas_Set(0, 1, 2, 25, 38, 0, areas);
    // The platform was added at height 0 and is lifted to the stored level here, together with the
    // height area, without any ride.
    if (MapProp *platform = Platform(fieldSystem)) {
        SetPlatformHeight(platform, kHeights[level]);
    }
    HeightAreas_SetHeight(0, kHeights[level], areas);
    if (set == nullptr) {
        return;
    }
    for (u32 i = 0; i < LEVEL_SWITCHES_LEVELS; ++i) {
        BuildingAnimation *slot = BuildingAnimation_Find(kSwitches[i], 0, set);
        if (slot == nullptr) {
            continue;
        }
        // From here on the slot is found by this key, no longer by the model of its switch.
        BuildingAnimation_SetKey(slot, kSwitchTag[i]);
        // Uses the same rule as a press: forward for the selected switch, reversed for the others.
        // Set to the end and paused, they show the result of an earlier press without playing it.
        BuildingAnimation_SetReverse(slot, kSwitchLevel[i] != level);
        BuildingAnimation_SetLoopLimit(slot, 1);
        BuildingAnimation_SetPaused(slot, 1);
        BuildingAnimation_SetToEnd(slot);
    }
}

// Behaviour 0x57 gives index 1, so the tile blocks unless the height is exactly 0x20000. Other
// behaviours return 0 with blocked cleared.
int LevelSwitches_CheckCollision(FieldSystem *fieldSystem, s32 tileX, s32 tileZ, s32 height, int *blocked)
{
    const u32 behavior = TerrainAttributes_GetBehavior(fieldSystem, tileX, tileZ);
    if (behavior >= kFirstLevelTile && behavior < kFirstLevelTile + LEVEL_SWITCHES_LEVELS
        && height != kHeights[behavior - kFirstLevelTile]) {
        *blocked = 1;
        return 1;
    }
    *blocked = 0;
    return 0;
}

void LevelSwitches_PlaySwitchAnims(u32 level, BuildingAnimationSet *animations)
{
    if (level >= LEVEL_SWITCHES_LEVELS) {
        Debug_AssertFailed();
        return;
    }
    if (animations != nullptr) {
        const u32 pressed = TagOfLevel(level);
        for (u32 tag : kSwitchTag) {
            BuildingAnimation *slot = BuildingAnimation_FindByKey(tag, animations);
            if (slot == nullptr) {
                continue;
            }
            // The pressed switch plays forward and both others backwards, whichever of them was
            // down before.
            BuildingAnimation_SetReverse(slot, tag != pressed);
            BuildingAnimation_Rewind(slot);
            BuildingAnimation_SetPaused(slot, 0);
            BuildingAnimation_Start(slot);
        }
    }
    // Played even without an animation set. The level task stops it again in Finish.
    FieldSound_PlayEffect(LEVEL_SWITCHES_SOUND);
}

// Needs a running field task, because the level task is called as its child.
bool LevelSwitches_Press(FieldSystem *fieldSystem)
{
    const MapObject *player = PlayerAvatar_GetMapObject(FieldSystem_GetPlayerAvatar(fieldSystem));
    if (player == nullptr || fieldSystem->task == nullptr) {
        return false;
    }
    MapPropRect rect;
    MapProp_MakeSearchRect(PlayerAvatar_GetX(FieldSystem_GetPlayerAvatar(fieldSystem)),
        PlayerAvatar_GetZ(FieldSystem_GetPlayerAvatar(fieldSystem)), 0, 0, 1, 1, &rect);
    u32 found = 0;
    if (!MapProp_FindAnyInRect(fieldSystem, kSwitches, LEVEL_SWITCHES_LEVELS, &rect, nullptr, &found)) {
        return false;
    }
    u32 level = 0;
    for (u32 i = 0; i < LEVEL_SWITCHES_LEVELS; ++i) {
        if (kSwitches[i] == found) {
            level = kSwitchLevel[i];
        }
    }
    auto *env = static_cast<LevelTask *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(LevelTask)));
    if (env == nullptr) {
        return false;
    }
    *env = {};
    // If the call fails the environment still belongs to this function and is freed here;
    // otherwise the task frees it at its end.
    if (FieldTask_Call(fieldSystem->task, kLevelTasks[level], env) == nullptr) {
        Heap_Free(env);
        return false;
    }
    // Stored once the task exists but before the platform has moved, so a set-up during the ride
    // would already show the new level.
    if (u8 *data = FieldSystem_GetGimmickData(fieldSystem, kKind)) {
        data[0] = static_cast<u8>(level);
    }
    return true;
}
