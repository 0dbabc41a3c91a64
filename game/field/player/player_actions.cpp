/*
 * Carries out the player's special moves on the field, such as pushing, riding water, climbing,
 * sinking and spinning. Most moves are a field task with a zeroed ActionEnv whose state picks the
 * step for the current call: a task returns 0 to be called again and normally ends through Finish,
 * which frees the env. The Try functions first test whether a move applies and then start it as a
 * top task, while the FieldTask_Call functions run one as the child of a task already going. The
 * spin warp is different: it is a system task with a block of its own, and it reports its end
 * through a word that its starter hands over.
 */
#include "game/field/player/player_actions.h"

#include "game/data/records/game_records.h"
#include "game/data/storage/party.h"
#include "game/data/world/map_gimmick_state.h"
#include "game/field/map/map_gimmick.h"
#include "game/field/map/tile_behavior.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/input_stand_ins.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_map.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/kinds/field_effect_manager.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/battles/battle_start.h"
#include "game/field_events/encounters/wild_encounter_check.h"
#include "game/field_events/scenes/hidden_move_effects.h"
#include "game/field_events/tasks/field_music.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/torn_world/torn_world_extra_objects.h"
#include "game/field_events/torn_world/torn_world_hooks.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <iterator>

namespace {

// Stands for "no direction". IsDirection refuses it, since the valid values are 0 to 3.
constexpr s32 kNone = -1;
// A row is no action by itself: MovementAction_ForDirection combines it with a direction to get
// the action to start.
constexpr u32 kRowWalkSlow = 8;
constexpr u32 kRowWalk = 12;
constexpr u32 kRowWalkFast = 16;
constexpr u32 kRowInPlace = 32;
constexpr u32 kRowInPlaceQuick = 40;
constexpr u32 kRowHop = 48;
constexpr u32 kRowJump = 52;
// Indexed by the avatar's orientation: 0 to 2 share row 52, the same as kRowJump, while 3, 4 and 5
// have rows of their own.
constexpr u32 kJumpByOrientation[6] = { 52, 52, 52, 133, 137, 141 };
constexpr u32 kDeepGroundTurns = 5;
constexpr u32 kSpinTileFrames = 7;
constexpr u32 kSpinWarpCounts = 20;
constexpr u32 kSpinWarpPriority = 100;
constexpr u32 kAltBlobCarrying = ALT_WATER_MOUNT_ACTIVE;
constexpr u16 kScriptEnd = 254;

// One block type serves all the field tasks here, and each uses only the fields it needs. A
// running task owns its block.
struct ActionEnv {
    u32 state;
    // Counts down the frames of a spin tile, but counts up the frames of a waterfall ride and the
    // turns made in deep ground.
    u32 counter;
    s32 direction;
    FieldSystem *fieldSystem;
    PlayerAvatar *avatar;
    MapObject *player;
    MapObject *target;
    PoolObject *effect;
    FieldCutInRequest cutIn;
    void *models;
    SysTask *script;
    TornWorldBoulderDrop *drop;
    // 1 rides up the waterfall and 0 rides down, so a freshly zeroed env means a ride down.
    u32 up;
    FixedVec3 position;
    FixedVec3 goal;
    s32 stepY;
    s32 stepZ;
    // The tile the waterfall ride ends on; goal holds the same place as a world position.
    s32 goalX, goalY, goalZ;
};

// Gives null when there is no player object or no memory, but asserts only for the latter. The
// caller owns the block until it passes it to StartTop or CallChild.
ActionEnv *NewEnv(FieldSystem *fieldSystem, s32 direction)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    MapObject *player = avatar != nullptr ? avatar->mapObject : nullptr;
    if (player == nullptr) {
        return nullptr;
    }
    auto *env = static_cast<ActionEnv *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(ActionEnv)));
    if (env == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    // The tasks rely on this: it gives state 0, a cut-in that is not requested, and null handles.
    std::memset(env, 0, sizeof(ActionEnv));
    env->direction = direction;
    env->fieldSystem = fieldSystem;
    env->avatar = avatar;
    env->player = player;
    return env;
}

ActionEnv *EnvOf(FieldTask *task)
{
    return static_cast<ActionEnv *>(FieldTask_GetEnv(task));
}

// Must be the last use of env. The 1 it returns tells the task runner that the task is over.
s32 Finish(ActionEnv *env)
{
    Heap_Free(env);
    return 1;
}

bool IsDirection(s32 direction)
{
    return direction >= 0 && direction <= 3;
}

bool IsAltWorld(const ActionEnv *env)
{
    return PlayerAvatar_IsInAlternateWorld(env->avatar);
}

u32 GimmickKind(const FieldSystem *fieldSystem)
{
    return FieldSystem_GetMapGimmickKind(fieldSystem);
}

// Up to left, left to down, down to right, right to up.
s32 NextTurn(s32 direction)
{
    // Indexed by the current direction: 0 gives 2, 2 gives 1, 1 gives 3 and 3 gives 0, so four
    // turns come back to the start.
    constexpr s32 kNext[4] = { 2, 3, 1, 0 };
    return IsDirection(direction) ? kNext[direction] : 0;
}

// Faces the object even while its direction is locked.
void Face(MapObject *object, s32 direction)
{
    // The old lock is remembered so that it is put back only where it was set; an object that was
    // not locked stays unlocked.
    const bool locked = MapObject_HasStatus(object, MAP_OBJECT_DIRECTION_LOCKED);
    MapObject_ClearStatus(object, MAP_OBJECT_DIRECTION_LOCKED);
    MapObject_SetDirection(object, direction);
    if (locked) {
        MapObject_SetStatus(object, MAP_OBJECT_DIRECTION_LOCKED);
    }
}

void UseAppearance(ActionEnv *env, u32 type)
{
    PlayerAvatar_ChangeGraphics(env->avatar, PlayerAppearance_GetGraphicsId(type, PlayerAvatar_GetGender(env->avatar)));
}

u32 JumpRow(const ActionEnv *env)
{
    const u32 orientation = PlayerAvatar_GetOrientation(env->avatar);
    // An orientation of 6 or more would read past the table, so it takes the first row.
    return kJumpByOrientation[orientation < 6 ? orientation : 0];
}

void Start(MapObject *object, s32 direction, u32 row)
{
    MapObject_StartMovementAction(object, MovementAction_ForDirection(direction, row));
}

// Leaves requested at 0 when there is no save, no party or no creature in that slot; the move then
// runs without a cut-in.
void FillCutIn(ActionEnv *env, u32 partySlot)
{
    SaveData *save = env->fieldSystem->saveData;
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    if (party == nullptr || partySlot >= Party_GetCount(party)) {
        return;
    }
    env->cutIn.requested = 1;
    env->cutIn.gender = PlayerAvatar_GetGender(env->avatar);
    env->cutIn.creature = Party_GetCreature(party, partySlot);
}

// False means there is nothing to wait for, so the tasks skip their waiting state.
bool StartCutIn(ActionEnv *env)
{
    if (env->cutIn.requested == 0) {
        return false;
    }
    env->cutIn.running = FieldCutIn_Start(env->fieldSystem, 0, env->cutIn.creature, env->cutIn.gender);
    return true;
}

// A cut-in that could not start left running null and counts as done, so the task does not wait
// for it forever.
bool CutInDone(ActionEnv *env)
{
    if (env->cutIn.running != nullptr && !FieldCutIn_IsDone(env->cutIn.running)) {
        return false;
    }
    FieldCutIn_End(env->cutIn.running);
    env->cutIn.running = nullptr;
    return true;
}

// Takes env over whatever happens: on failure it is freed here, so a caller that gets null must
// not touch it again.
FieldTask *StartTop(FieldSystem *fieldSystem, FieldTaskFunc function, ActionEnv *env)
{
    FieldTask *task = FieldTask_Start(fieldSystem, function, env);
    if (task == nullptr) {
        Heap_Free(env);
    }
    return task;
}

// Frees env when the child cannot start. The caller gets no sign of this, and its own task goes on
// without the move.
void CallChild(FieldTask *task, FieldTaskFunc function, ActionEnv *env)
{
    if (FieldTask_Call(task, function, env) == nullptr) {
        Heap_Free(env);
    }
}

// Push.

s32 PushTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        // Both must be ready before either starts, so that the boulder and the player begin in the
        // same frame.
        if (MapObject_CanStartMovementAction(env->target) && PlayerAvatar_IsFree(env->avatar)) {
            Start(env->target, env->direction, kRowWalkSlow);
            Start(env->player, env->direction, kRowInPlace);
            FieldSound_PlayEffect(SOUND_PUSH);
            env->state = 1;
        }
        return 0;
    case 1:
        if (!MapObject_IsMovementActionDone(env->target) || !MapObject_IsMovementActionDone(env->player)) {
            return 0;
        }
        // The hole is tested after the step, when the boulder stands on its new tile. If no drop
        // starts, the push ends like a plain one.
        if (GimmickKind(env->fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD && TornWorld_IsOnBoulderHole(env->target)) {
            env->drop = TornWorld_StartBoulderDrop(env->fieldSystem, task, env->target);
            if (env->drop != nullptr) {
                env->state = 3;
                return 0;
            }
        }
        MapObject_EndMovementAction(env->target);
        MapObject_EndMovementAction(env->player);
        return Finish(env);
    case 3:
        if (TornWorld_RunBoulderDrop(env->drop) == 1) {
            env->drop = nullptr;
            // A boulder that sank is no map object any more.
            if (MapObject_HasStatus(env->target, MAP_OBJECT_ACTIVE)) {
                MapObject_EndMovementAction(env->target);
            }
            MapObject_EndMovementAction(env->player);
            // There is no case for state 4: the next call lands in default, which frees env and
            // ends the task.
            env->state = 4;
        }
        return 0;
    default:
        return Finish(env);
    }
}

bool TryPush(FieldSystem *fieldSystem, PlayerAvatar *avatar, s32 direction, u32 moveInput)
{
    // Only a full step pushes; any other move input, such as a turn on the spot, leaves the
    // boulder alone.
    if (moveInput != PLAYER_MOVE_STEP) {
        return false;
    }
    MapObject *object = PlayerAvatar_GetObjectInDirection(avatar, direction);
    if (object == nullptr || object->graphicsId != PLAYER_GRAPHICS_BOULDER) {
        return false;
    }
    // Results below MAP_OBJECT_COLLISION_TERRAIN count as a free way. A hole in the alternate
    // world is asked about separately, because the boulder may go there even when the collision
    // check refuses.
    const bool free = MapObject_CheckCollisionInDirection(object, direction) < MAP_OBJECT_COLLISION_TERRAIN;
    const bool altWorld = GimmickKind(fieldSystem) == MAP_GIMMICK_ALTERNATE_WORLD
        && TornWorld_IsBoulderHoleAhead(object, direction);
    if (!free && !altWorld) {
        return false;
    }
    ActionEnv *env = NewEnv(fieldSystem, direction);
    if (env == nullptr) {
        return false;
    }
    env->target = object;
    if (StartTop(fieldSystem, PushTask, env) == nullptr) {
        return false;
    }
    // Counted only once the task has started, so a refused push never reaches the records.
    if (fieldSystem->saveData != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), GAME_RECORD_PUSHES);
    }
    return true;
}

// Getting onto and off the water.

s32 SurfStartTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        // In the alternate world the music is left as it is.
        if (!IsAltWorld(env)) {
            FieldMusic_SetOverride(env->fieldSystem, 0);
            FieldMusic_Change(env->fieldSystem, MUSIC_SURF, 1);
        }
        env->state = StartCutIn(env) ? 1 : 2;
        return 0;
    case 1:
        if (CutInDone(env)) {
            env->state = 2;
        }
        return 0;
    case 2: {
        // The mount is made on the tile ahead, not under the player, who jumps onto it afterwards.
        // The alternate world needs all three coordinates and the orientation to find that tile.
        PoolObject *blob = nullptr;
        if (IsAltWorld(env)) {
            s32 x = 0;
            s32 y = 0;
            s32 z = 0;
            PlayerAvatar_GetFacingTile3D(env->avatar, &x, &y, &z);
            blob = AltWaterMount_Create(env->avatar, x, y, z, env->direction, 0,
                PlayerAvatar_GetOrientation(env->avatar));
        } else {
            blob = FieldEffect_AddMount(env->player, env->player->x + Direction_GetDeltaX(env->direction),
                env->player->z + Direction_GetDeltaZ(env->direction), env->direction, 0);
        }
        // The removal has to come first; after the set it would take away the new mount instead of
        // an older one.
        PlayerAvatar_RemoveSurfBlob(env->avatar);
        PlayerAvatar_SetSurfBlob(env->avatar, blob);
        PlayerAvatar_SetForm(env->avatar, PLAYER_FORM_SURFING);
        env->state = 3;
        return 0;
    }
    // Lets one more call pass between making the mount and starting the jump.
    case 3:
        env->state = 4;
        return 0;
    case 4:
        if (MapObject_CanStartMovementAction(env->player)) {
            Start(env->player, env->direction, JumpRow(env));
            env->state = 5;
        }
        return 0;
    default: {
        if (!MapObject_IsMovementActionDone(env->player)) {
            return 0;
        }
        MapObject_EndMovementAction(env->player);
        // The mount is tied to the player only after the landing. Tied sooner, it would move along
        // with the jump instead of waiting on its tile.
        auto *blob = static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(env->avatar));
        if (IsAltWorld(env)) {
            AltWaterMount_SetFlags(blob, kAltBlobCarrying);
            UseAppearance(env, 25);
        } else {
            FieldEffect_SetMountAttached(blob, 1);
            UseAppearance(env, 2);
        }
        return Finish(env);
    }
    }
}

s32 SurfDismountTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    if (env->state == 0) {
        if (!MapObject_CanStartMovementAction(env->player)) {
            return 0;
        }
        // The mirror of SurfStartTask: the mount is untied before the jump so that it stays behind
        // on its tile, and is removed only after the landing.
        auto *blob = static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(env->avatar));
        if (IsAltWorld(env)) {
            AltWaterMount_ClearFlags(blob, kAltBlobCarrying);
            UseAppearance(env, 24);
        } else {
            FieldEffect_SetMountAttached(blob, 0);
            UseAppearance(env, 0);
        }
        Start(env->player, env->direction, JumpRow(env));
        env->state = 1;
        return 0;
    }
    if (!MapObject_IsMovementActionDone(env->player)) {
        return 0;
    }
    MapObject_EndMovementAction(env->player);
    PlayerAvatar_RemoveSurfBlob(env->avatar);
    PlayerAvatar_SetForm(env->avatar, PLAYER_FORM_WALKING);
    // Without a location, the music of map 0 is asked for.
    const u32 mapId = env->fieldSystem->location != nullptr ? static_cast<u32>(env->fieldSystem->location->mapId) : 0;
    FieldMusic_Change(env->fieldSystem, FieldMusic_GetMapDefault(env->fieldSystem, mapId), 1);
    return Finish(env);
}

bool TryDismount(FieldSystem *fieldSystem, PlayerAvatar *avatar, s32 direction, u32 moveInput)
{
    if (moveInput != PLAYER_MOVE_STEP || PlayerAvatar_GetForm(avatar) != PLAYER_FORM_SURFING) {
        return false;
    }
    // The alternate world keeps no collision of its own yet: its tiles
    // refuse every landing.
    const u32 flags = PlayerAvatar_IsOrientationTurned(avatar)
        ? PLAYER_COLLISION_BLOCKED
        : PlayerAvatar_GetCollisionFlags(avatar, avatar->mapObject, direction);
    // Any collision flag at all keeps the player on the mount, so the tile ahead must be entirely
    // free.
    if (flags != 0) {
        return false;
    }
    ActionEnv *env = NewEnv(fieldSystem, direction);
    return env != nullptr && StartTop(fieldSystem, SurfDismountTask, env) != nullptr;
}

// Waterfall.

s32 Toward(s32 value, s32 step, s32 goal)
{
    // The step never carries the value past the goal: 10 with step 4 and goal 12 gives 12, and 10
    // with step -4 and goal 8 gives 8.
    const s32 next = value + step;
    if (step >= 0) {
        return next > goal ? goal : next;
    }
    return next < goal ? goal : next;
}

// Fixes the whole ride in advance from the player's present tile: the end lies two rows away, with
// its height taken from the terrain there.
void AimWaterfall(ActionEnv *env)
{
    const s32 rows = env->up != 0 ? -2 : 2;
    env->position = env->player->position;
    Position_SetTileCenterXZ(env->player->x, env->player->z + rows, &env->goal);
    // A starting value for the lookup below. If that finds no height and leaves this one, the goal
    // is neither higher nor lower than the player and the check below asserts.
    env->goal.y = env->position.y;
    Terrain_TryGetHeight(env->fieldSystem, &env->goal);
    env->goalX = env->player->x;
    env->goalZ = env->player->z + rows;
    // One tile level is 8 units high and a unit is 4096, so a height of 65536 becomes 8192 after
    // the shift and level 2 after the division.
    env->goalY = (env->goal.y >> 3) / 4096;
    const bool higher = env->goal.y > env->position.y && env->goal.z < env->position.z;
    const bool lower = env->goal.y < env->position.y && env->goal.z > env->position.z;
    if (env->up != 0 ? !higher : !lower) {
        Debug_AssertFailed();
    }
    // Each frame covers a 64th of the way. The division drops the remainder: a distance of 100
    // gives a step of 1, which covers just 64 in 64 frames.
    env->stepY = (env->goal.y - env->position.y) / 64;
    env->stepZ = (env->goal.z - env->position.z) / 64;
    env->models = WaterfallRide_StartModels(env->fieldSystem);
}

// The two axes do not start together. Going up, the height changes from the first frame and z
// joins after WATERFALL_RISE_FRAMES; going down, z leads and the height joins later. Toward holds
// whichever axis arrives first at its goal.
void RideFrame(ActionEnv *env)
{
    const bool first = env->counter < WATERFALL_RISE_FRAMES;
    if (env->up != 0 || !first) {
        env->position.y = Toward(env->position.y, env->stepY, env->goal.y);
    }
    if (env->up == 0 || !first) {
        env->position.z = Toward(env->position.z, env->stepZ, env->goal.z);
    }
    env->player->position = env->position;
    env->counter++;
}

s32 WaterfallTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        // Without a cut-in the state becomes 2 and control falls into the next case, which then
        // skips both the wait and the sound and aims the ride in this same call.
        env->state = StartCutIn(env) ? 1 : 2;
        if (env->state == 1) {
            return 0;
        }
        [[fallthrough]];
    case 1:
        if (env->state == 1) {
            if (!CutInDone(env)) {
                return 0;
            }
            FieldSound_PlayEffect(SOUND_WATERFALL);
        }
        AimWaterfall(env);
        env->state = 3;
        return 0;
    default:
        break;
    }
    RideFrame(env);
    if (env->counter < WATERFALL_RISE_FRAMES + WATERFALL_CLIMB_FRAMES) {
        return 0;
    }
    if (env->position.y != env->goal.y || env->position.z != env->goal.z) {
        Debug_AssertFailed();
    }
    // The frames of the ride moved only the world position, so the tile coordinates still name the
    // starting tile and are set here in one go. The previous tile is updated after them because it
    // has to follow the new values.
    env->player->position = env->goal;
    env->player->x = env->goalX;
    env->player->y = env->goalY;
    env->player->z = env->goalZ;
    MapObject_UpdatePreviousTile(env->player);
    WaterfallRide_EndModels(env->models);
    return Finish(env);
}

bool TryWaterfallDown(FieldSystem *fieldSystem, PlayerAvatar *avatar, s32 direction, u32 moveInput)
{
    if (direction != DIRECTION_DOWN || moveInput != PLAYER_MOVE_STEP
        || PlayerAvatar_GetForm(avatar) != PLAYER_FORM_SURFING
        || !TileBehavior_Is13(PlayerAvatar_GetBehaviorInDirection(avatar, direction))) {
        return false;
    }
    // The zeroed env is already right for this ride: up is 0 and no cut-in is requested.
    ActionEnv *env = NewEnv(fieldSystem, direction);
    return env != nullptr && StartTop(fieldSystem, WaterfallTask, env) != nullptr;
}

// Deep ground.

s32 DeepGroundTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        FieldSound_PlayEffect(SOUND_DEEP_GROUND);
        env->state = 1;
        return 0;
    case 1:
        if (!PlayerAvatar_IsFree(env->avatar)) {
            return 0;
        }
        // The avatar is free again here, so the hop of the fifth turn has ended before the player
        // is let go.
        if (env->counter >= kDeepGroundTurns) {
            FieldSound_PlayEffect(SOUND_DEEP_GROUND_FREE);
            // TryDeepGround refuses while this bit is set; without it the player would be caught
            // again on the same tile.
            PlayerAvatar_SetStateBits(env->avatar, PLAYER_STATE_SINK_SUSPENDED);
            return Finish(env);
        }
        env->state = 2;
        return 0;
    default:
        break;
    }
    const s32 direction = PlayerAvatar_DirectionFromKeys(env->avatar, static_cast<u16>(Input_NewKeys()),
        static_cast<u16>(Input_HeldKeys()));
    // Only a direction other than the one faced counts, so holding a single key never frees the
    // player.
    if (!IsDirection(direction) || direction == PlayerAvatar_GetDirection(env->avatar)) {
        return 0;
    }
    // The encounter check comes before the turn is counted, and only on tiles where
    // TileBehavior_IsA7 holds; on the other kind the player can struggle undisturbed.
    if (TileBehavior_IsA7(PlayerAvatar_GetCurrentBehavior(env->avatar))) {
        BattleSetup *setup = nullptr;
        if (WildEncounter_CheckAndBuild(env->fieldSystem, &setup) != 0) {
            PlayerAvatar_SetStateBits(env->avatar, PLAYER_STATE_SINK_SUSPENDED);
            // Copied out because env is freed before the change to the battle. The 0 keeps the
            // task alive in its new role, and nothing may read env from here on.
            FieldSystem *fieldSystem = env->fieldSystem;
            Heap_Free(env);
            FieldTask_ChangeToWildBattle(fieldSystem, task, setup);
            return 0;
        }
    }
    env->counter++;
    // Turns 1 to 4 are quick moves in place and turn 5 is the hop out. Either way state 1 then
    // waits for the action to end.
    if (env->counter == kDeepGroundTurns) {
        PlayerAvatar_StartActionWithClass(env->avatar, MovementAction_ForDirection(direction, kRowHop), 1);
        MapObject_SetStatus(env->player, MAP_OBJECT_NO_SINK_OFFSET);
    } else {
        PlayerAvatar_StartActionWithClass(env->avatar, MovementAction_ForDirection(direction, kRowInPlaceQuick), 1);
    }
    env->state = 1;
    return 0;
}

bool TryDeepGround(FieldSystem *fieldSystem, PlayerAvatar *avatar)
{
    // Needs no key: standing on such a tile is enough, as the caller gets here even without a
    // direction.
    const u32 here = PlayerAvatar_GetCurrentBehavior(avatar);
    if (PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_SINK_SUSPENDED)
        || !(TileBehavior_IsA5(here) || TileBehavior_IsA7(here))) {
        return false;
    }
    ActionEnv *env = NewEnv(fieldSystem, kNone);
    if (env == nullptr || StartTop(fieldSystem, DeepGroundTask, env) == nullptr) {
        return false;
    }
    if (fieldSystem->saveData != nullptr) {
        GameRecords_Increment(SaveData_GetGameRecords(fieldSystem->saveData), GAME_RECORD_DEEP_GROUND);
    }
    return true;
}

// Wall climb.

s32 WallClimbTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    const s32 d = env->direction;
    // A break leaves only the switch, so the next state runs in this same call; a return of 0
    // waits for the next one.
    for (;;) {
        switch (env->state) {
        case 0:
            env->state = StartCutIn(env) ? 1 : 2;
            break;
        case 1:
            if (!CutInDone(env)) {
                return 0;
            }
            env->state = 2;
            break;
        case 2:
            env->effect = FieldEffect_AddMountStill(env->player, env->player->x + Direction_GetDeltaX(d),
                env->player->z + Direction_GetDeltaZ(d), d, 0);
            env->models = WallClimb_StartModels(env->fieldSystem);
            FieldSound_PlayEffect(SOUND_PUSH);
            env->state = 3;
            break;
        case 3:
            if (!MapObject_CanStartMovementAction(env->player)) {
                return 0;
            }
            Start(env->player, d, kRowJump);
            env->state = 4;
            return 0;
        case 4:
            if (!MapObject_IsMovementActionDone(env->player)) {
                return 0;
            }
            // The mount was made on the first wall tile and is tied to the player only now that
            // the jump onto it is over.
            FieldEffect_SetMountStillAttached(env->effect, 1);
            env->state = 5;
            break;
        case 5:
            if (!MapObject_CanStartMovementAction(env->player)) {
                return 0;
            }
            Start(env->player, d, kRowWalkFast);
            env->state = 6;
            return 0;
        case 6: {
            if (!MapObject_IsMovementActionDone(env->player)) {
                return 0;
            }
            // Wall ahead leads back to state 5 within this call, so the next fast step can follow
            // without a lost frame. The first tile that is not wall starts the final jump instead,
            // with the mount untied so that it stays behind.
            const s32 moving = PlayerAvatar_GetMovementDirection(env->avatar);
            if (TileBehavior_IsClimbWallFacing(PlayerAvatar_GetBehaviorInDirection(env->avatar, moving), moving)) {
                env->state = 5;
                break;
            }
            Start(env->player, d, kRowJump);
            FieldEffect_SetMountStillAttached(env->effect, 0);
            WallClimb_EndModels(env->models);
            env->models = nullptr;
            env->state = 7;
            return 0;
        }
        default:
            if (!MapObject_IsMovementActionDone(env->player)) {
                return 0;
            }
            MapObject_EndMovementAction(env->player);
            if (env->effect != nullptr) {
                FieldEffectManager_RemoveObject(env->effect);
                env->effect = nullptr;
            }
            return Finish(env);
        }
    }
}

// Spin tiles.

s32 SpinDirection(u32 behavior)
{
    if (TileBehavior_IsSpinRight(behavior)) {
        return DIRECTION_RIGHT;
    }
    if (TileBehavior_IsSpinLeft(behavior)) {
        return DIRECTION_LEFT;
    }
    if (TileBehavior_IsSpinUp(behavior)) {
        return DIRECTION_UP;
    }
    if (TileBehavior_IsSpinDown(behavior)) {
        return DIRECTION_DOWN;
    }
    return kNone;
}

s32 SpinTileTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        // Set once for the whole slide, however many tiles it crosses, and cleared only where the
        // slide ends.
        MapObject_SetStatus(env->player, MAP_OBJECT_ANIMATION_PAUSED);
        env->state = 1;
        [[fallthrough]];
    case 1:
        if (!MapObject_CanStartMovementAction(env->player)) {
            return 0;
        }
        PlayerAvatar_StartActionWithClass(env->avatar, MovementAction_ForDirection(env->direction, kRowWalk), 1);
        // Facing starts out as the direction of travel; the quarter turns below count from it.
        Face(env->player, env->direction);
        env->counter = kSpinTileFrames;
        env->state = 2;
        return 0;
    default:
        break;
    }
    // The counter is 7 on the first call after the step starts, so the turns fall on the second,
    // fourth and sixth calls and the seventh chooses the way on.
    if (env->counter == 6 || env->counter == 4 || env->counter == 2) {
        Face(env->player, NextTurn(env->player->facingDirection));
    }
    if (--env->counter != 0) {
        return 0;
    }
    const s32 next = SpinDirection(PlayerAvatar_GetCurrentBehavior(env->avatar));
    // Off a spin tile the slide goes straight on: three quarter turns have been made, and a fourth
    // comes back to the direction of travel. Moving right (3), the player has faced 0, 2 and 1,
    // and the next turn gives 3 again.
    env->direction = next != kNone ? next : NextTurn(env->player->facingDirection);
    if (PlayerAvatar_GetCollisionFlags(env->avatar, env->player, env->direction) != 0) {
        // The lock must go before the direction is set, since the plain setter is used here and
        // not Face.
        MapObject_ClearStatus(env->player, MAP_OBJECT_DIRECTION_LOCKED | MAP_OBJECT_ANIMATION_PAUSED);
        MapObject_SetDirection(env->player, env->direction);
        Sound_StopEffect(SOUND_SPIN_TILE, 0);
        return Finish(env);
    }
    env->state = 1;
    return 0;
}

// Spin pose.

constexpr MovementScriptCommand kSpinPoseFirst[] = {
    { 1, 1 }, { 60, 2 }, { 2, 1 }, { 60, 2 }, { 0, 1 }, { 60, 2 }, { 3, 1 }, { 60, 2 }, { 1, 1 }, { 60, 1 },
    { 2, 1 }, { 60, 1 }, { 0, 1 }, { 60, 1 }, { 3, 1 }, { 60, 1 }, { 1, 1 }, { 2, 1 }, { 0, 1 }, { 3, 1 },
    { 1, 1 }, { 2, 1 }, { 0, 1 }, { 3, 1 }, { kScriptEnd, 0 },
};
// The reverse in tempo of the first table: there the counts beside 60 go from 2 to 1 and then the
// entries vanish, while here they are absent at first, return with 1 and grow to 5.
constexpr MovementScriptCommand kSpinPoseSecond[] = {
    { 1, 1 }, { 2, 1 }, { 0, 1 }, { 3, 1 }, { 1, 1 }, { 2, 1 }, { 0, 1 }, { 3, 1 }, { 1, 1 }, { 60, 1 },
    { 2, 1 }, { 60, 1 }, { 0, 1 }, { 60, 1 }, { 3, 1 }, { 60, 1 }, { 1, 1 }, { 60, 2 }, { 2, 1 }, { 60, 3 },
    { 0, 1 }, { 60, 4 }, { 3, 1 }, { 60, 5 }, { 1, 1 }, { kScriptEnd, 0 },
};

s32 SpinPoseTask(FieldTask *task)
{
    ActionEnv *env = EnvOf(task);
    switch (env->state) {
    case 0:
        env->script = MovementScript_Start(env->player, kSpinPoseFirst, kSpinPoseFirst + std::size(kSpinPoseFirst));
        env->state = 1;
        return 0;
    case 1:
        // A script that could not start is null and counts as finished, so the pose still runs to
        // its end.
        if (env->script != nullptr && !MovementScript_IsDone(env->script)) {
            return 0;
        }
        if (env->script != nullptr) {
            MovementScript_End(env->script);
        }
        // The appearance changes between the two scripts, where neither has 60 entries, so the
        // switch falls into the quickest part of the turning.
        UseAppearance(env, 18);
        env->script = MovementScript_Start(env->player, kSpinPoseSecond,
            kSpinPoseSecond + std::size(kSpinPoseSecond));
        env->state = 2;
        return 0;
    default:
        if (env->script != nullptr && !MovementScript_IsDone(env->script)) {
            return 0;
        }
        if (env->script != nullptr) {
            MovementScript_End(env->script);
        }
        return Finish(env);
    }
}

// Spin warp.

struct SpinWarp {
    PlayerAvatar *avatar;
    MapObject *player;
    u32 rise;
    u32 count;
    s32 facing;
    // Belongs to the starter and may be null. It must stay valid until the task has written to it.
    u32 *done;
};

void SetSpinHeight(MapObject *player, s32 k)
{
    // Only the drawn sprite is lifted; the object's tile and position do not change.
    const FixedVec3 offset = { 0, SpinWarp_GetHeight(k), 0 };
    MapObject_SetSpriteOffset(player, &offset);
}

void EndSpinAtOnce(u32 *done)
{
    if (done != nullptr) {
        *done = 1;
    }
}

void SpinWarpTask(SysTask *task, void *data)
{
    auto *spin = static_cast<SpinWarp *>(data);
    if (spin->count < kSpinWarpCounts) {
        // Odd counts turn the player, which makes 10 quarter turns in 20 steps.
        if (spin->count % 2 == 1) {
            Face(spin->player, NextTurn(spin->player->facingDirection));
        }
        // A rise goes through k 0 to 19, and a fall through 20 down to 1, so both use the same
        // height curve.
        const s32 k = spin->rise != 0 ? static_cast<s32>(spin->count) : static_cast<s32>(kSpinWarpCounts - spin->count);
        SetSpinHeight(spin->player, k);
        spin->count++;
        // A rise starts its wipe on the last step, once the player is up; a fall starts it on the
        // second, so that the player comes down while the wipe runs.
        if (spin->rise != 0 && spin->count == kSpinWarpCounts) {
            ScreenWipe_Start(2, 0, 0, 0, 6, 1, HEAP_ID_FIELD_MAP);
        } else if (spin->rise == 0 && spin->count == 2) {
            ScreenWipe_Start(1, 1, 1, 0, 6, 1, HEAP_ID_FIELD_MAP);
        }
        return;
    }
    // All steps are done by now, and later runs only wait for the wipe. The starter's word is set
    // after that, so the warp never goes on in the middle of a wipe.
    if (!ScreenWipe_IsDone()) {
        return;
    }
    if (spin->rise == 0) {
        Face(spin->player, DIRECTION_DOWN);
    }
    if (spin->done != nullptr) {
        *spin->done = 1;
    }
    Heap_Free(spin);
    SysTask_Remove(task);
}

} // namespace

// Returns 1 when a task or event was started, which means the caller should not also step the
// player. The order of the tests decides which move wins when several would fit.
int PlayerAvatar_TryFieldAction(FieldSystem *fieldSystem, PlayerAvatar *avatar, s32 direction, u32 flags)
{
    MapObject *player = avatar != nullptr ? avatar->mapObject : nullptr;
    if (player == nullptr) {
        return 0;
    }
    // A forced move never starts an action. It can only break an object in its way, found by the
    // direction of movement because the keys do not steer here, and it needs some speed to do so.
    // The 0 lets the movement itself go on.
    if (PlayerAvatar_HasStateBits(avatar, PLAYER_STATE_FORCED_MOVE)) {
        if (MapObject_CanStartMovementAction(player) && PlayerAvatar_GetSpeed(avatar) > 0) {
            MapObject *object = PlayerAvatar_GetObjectInDirection(avatar, player->movementDirection);
            if (object != nullptr && object->graphicsId == PLAYER_GRAPHICS_BREAKABLE) {
                MapObject_EndAttachedEffect(object);
                MapObject_Delete(object);
                FieldSound_PlayEffect(SOUND_BREAK);
            }
        }
        return 0;
    }
    // An invalid direction is not an error: it skips the moves that need one, while deep ground is
    // still tested.
    if (!IsDirection(direction)) {
        direction = kNone;
    }
    if (!PlayerAvatar_CanAct(avatar, direction)) {
        return 0;
    }
    if (direction != kNone) {
        const u32 moveInput = PlayerAvatar_GetMoveInputFor(avatar, direction);
        if ((flags & PLAYER_ACTION_ALT_WORLD_STEP) && TornWorld_CheckMoveEvents(fieldSystem, direction) != 0) {
            return 1;
        }
        if ((flags & PLAYER_ACTION_PUSH) && TryPush(fieldSystem, avatar, direction, moveInput)) {
            return 1;
        }
        if ((flags & PLAYER_ACTION_WATERFALL_DOWN) && TryWaterfallDown(fieldSystem, avatar, direction, moveInput)) {
            return 1;
        }
        // Unlike the moves above, this needs no flag from the caller, because the surfing form
        // already limits it.
        if (TryDismount(fieldSystem, avatar, direction, moveInput)) {
            return 1;
        }
    }
    return TryDeepGround(fieldSystem, avatar) ? 1 : 0;
}

int PlayerAvatar_TrySpinTile(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr || avatar->mapObject == nullptr) {
        return 0;
    }
    const s32 direction = SpinDirection(PlayerAvatar_GetCurrentBehavior(avatar));
    if (direction == kNone) {
        return 0;
    }
    ActionEnv *env = NewEnv(fieldSystem, direction);
    if (env == nullptr) {
        return 0;
    }
    // Played once for the whole slide; SpinTileTask stops it when the way ahead is blocked.
    FieldSound_PlayEffect(SOUND_SPIN_TILE);
    return StartTop(fieldSystem, SpinTileTask, env) != nullptr ? 1 : 0;
}

void FieldTask_CallSurfStart(FieldTask *task, s32 direction, u32 partySlot)
{
    // A bad direction becomes 0, because the task uses it for the tile ahead and for the jump.
    ActionEnv *env = NewEnv(FieldTask_GetFieldSystem(task), IsDirection(direction) ? direction : 0);
    if (env == nullptr) {
        return;
    }
    FillCutIn(env, partySlot);
    CallChild(task, SurfStartTask, env);
}

void FieldTask_CallWallClimb(FieldTask *task, s32 direction, u32 partySlot)
{
    ActionEnv *env = NewEnv(FieldTask_GetFieldSystem(task), IsDirection(direction) ? direction : 0);
    if (env == nullptr) {
        return;
    }
    FillCutIn(env, partySlot);
    CallChild(task, WallClimbTask, env);
}

void FieldTask_CallWaterfall(FieldTask *task, s32 direction, u32 partySlot)
{
    ActionEnv *env = NewEnv(FieldTask_GetFieldSystem(task), direction);
    if (env == nullptr) {
        return;
    }
    // Any direction other than up means a ride down, so no range check is needed here.
    env->up = direction == DIRECTION_UP ? 1 : 0;
    FillCutIn(env, partySlot);
    CallChild(task, WaterfallTask, env);
}

void FieldTask_CallSpinPose(FieldTask *task)
{
    ActionEnv *env = NewEnv(FieldTask_GetFieldSystem(task), kNone);
    if (env != nullptr) {
        CallChild(task, SpinPoseTask, env);
    }
}

s32 SpinWarp_GetHeight(s32 k)
{
    // 9011.2 kept exact in tenths.
    const s64 tenths = static_cast<s64>(k) * (static_cast<s64>(k) * 20480 + 90112);
    // For k = 1 the tenths are 110592, which gives 11059; for k = 20 they are 9994240, which gives
    // 999424. The division drops the fraction, and the 64-bit product leaves room for a large k.
    return static_cast<s32>(tenths / 10);
}

void SpinWarp_StartTask(FieldSystem *fieldSystem, u32 rise, u32 *done)
{
    // A spin that cannot run is done at once, so the warp waiting on it
    // goes on.
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (avatar == nullptr || avatar->mapObject == nullptr) {
        EndSpinAtOnce(done);
        return;
    }
    auto *spin = static_cast<SpinWarp *>(Heap_AllocFromTail(HEAP_ID_FIELD_MAP, sizeof(SpinWarp)));
    if (spin == nullptr) {
        Debug_AssertFailed();
        EndSpinAtOnce(done);
        return;
    }
    *spin = SpinWarp { avatar, avatar->mapObject, rise != 0 ? 1u : 0u, 0, avatar->mapObject->facingDirection, done };
    // If the task cannot be made, nothing else would ever free the block or set the starter's
    // word, so both happen here.
    if (SysTask_Create(SpinWarpTask, spin, kSpinWarpPriority) == nullptr) {
        Debug_AssertFailed();
        Heap_Free(spin);
        EndSpinAtOnce(done);
        return;
    }
    // A fall begins at the top, k = 20. The height is set and drawn at once, since otherwise the
    // player could be seen on the ground before the task first runs.
    if (rise == 0) {
        MapObject_UnpauseMovement(spin->player);
        SetSpinHeight(spin->player, static_cast<s32>(kSpinWarpCounts));
        MapObject_TickDraw(spin->player);
    }
    FieldSound_PlayEffect(SOUND_SPIN_WARP);
}
