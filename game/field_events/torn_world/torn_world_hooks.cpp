/*
 * Checks the player's tile, direction and map at several moments of movement and starts the
 * matching event: a gravity turn, a surf command list, a platform ride, a trigger or a map script.
 * Each check stops at the first event it starts and answers 1. The two script spots are tested
 * both after a step, using the avatar's facing, and from the bump and held-direction checks, using
 * the direction passed in.
 */
#include "game/field_events/torn_world/torn_world_hooks.h"

#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field_events/torn_world/torn_world_events.h"
#include "game/scripts/engine/script_manager.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/save/save_data.h"

namespace {

constexpr u16 kStageVar = 0x4055;

constexpr u32 kSurfDropMap = 577;
constexpr u32 kSurfRiseMap = 579;
constexpr s32 kSurfX = 104;
constexpr s32 kSurfDropY = 170;
constexpr s32 kSurfRiseY = 128;
constexpr s32 kSurfFirstZ = 76;
constexpr s32 kSurfLastZ = 79;
constexpr s32 kRight = 3;

// The two spots whose map scripts start when the player arrives facing the
// blocked tile ahead.
constexpr u32 kUpperSpotMap = 581;
constexpr u16 kUpperSpotScript = 2;
constexpr u16 kUpperSpotStage = 10;
constexpr u32 kLowerSpotMap = 582;
constexpr u16 kLowerSpotScript = 4;
constexpr s32 kUp = 0;
constexpr s32 kDown = 1;

// A missing save or variable reads as 0, which is below kUpperSpotStage and so keeps the upper
// spot closed.
u16 StageVar(const TornWorldSystem *system)
{
    const FieldSystem *fieldSystem = system->fieldSystem;
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    const u16 *var = VarsFlags_GetVarAddress(SaveData_GetVarsFlags(fieldSystem->saveData), kStageVar);
    return var != nullptr ? *var : 0;
}

// Without an avatar the answer is -1, which matches neither kUp nor kDown.
s32 Facing(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    return avatar != nullptr ? PlayerAvatar_GetDirection(avatar) : -1;
}

// The spot test shared by the ended-action and held-direction checks: only
// the spots' last tiles count, facing the blocked tile ahead.
u32 CheckSpots(FieldSystem *fieldSystem, s32 direction)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system == nullptr) {
        return 0;
    }
    const u32 mapId = TornWorld_GetMapId(system);
    s32 x, y, z;
    TornWorld_GetPlayerTile(system, &x, &y, &z);
    // The upper spot needs stage 10 or later; the lower one has no stage condition here.
    if (mapId == kUpperSpotMap && direction == kUp && StageVar(system) >= kUpperSpotStage && x == 89 && y == 65
        && z == 57) {
        ScriptManager_Start(fieldSystem, kUpperSpotScript, nullptr);
        return 1;
    }
    if (mapId == kLowerSpotMap && direction == kDown && x == 15 && y == 1 && z == 25) {
        ScriptManager_Start(fieldSystem, kLowerSpotScript, nullptr);
        return 1;
    }
    return 0;
}

} // namespace

u32 TornWorld_AllowsMoveEvents(FieldSystem *fieldSystem)
{
    return TornWorld_Get(fieldSystem) != nullptr ? 1 : 0;
}

// The flag boxes and the camera trigger act even when the answer is 0; only a gravity turn or a
// surf list counts as a started event.
u32 TornWorld_CheckMoveEvents(FieldSystem *fieldSystem, s32 direction)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    // The range is checked before direction is cast to unsigned below, where -1 would become a
    // huge value.
    if (system == nullptr || avatar == nullptr || direction < 0 || direction > 3) {
        return 0;
    }
    const u32 kind = PlayerAvatar_GetMoveInputFor(avatar, direction);
    s32 x, y, z;
    TornWorld_GetPlayerTile(system, &x, &y, &z);
    const u32 d = static_cast<u32>(direction);
    // Flag boxes apply only when the move will be a real step, while the camera and gravity checks
    // also see blocked moves.
    if (kind == PLAYER_MOVE_STEP) {
        TornWorld_ApplyFlagBoxes(system, x, y, z, d);
    }
    TornWorld_CheckCameraTrigger(system, x, y, z, d);
    if (TornWorld_TryStartGravityTurn(system, x, y, z, d) != 0) {
        return 1;
    }
    // Both surf spots share this edge: facing right at x 104, z 76 to 79. On map 577 at y 170, for
    // example, pressing right at z 77 starts the drop list.
    if (direction != kRight || x != kSurfX || z < kSurfFirstZ || z > kSurfLastZ) {
        return 0;
    }
    const u32 mapId = TornWorld_GetMapId(system);
    if (mapId == kSurfDropMap && y == kSurfDropY) {
        TornWorld_StartEventCommands(system, kTornWorldSurfDropList);
        return 1;
    }
    if (mapId == kSurfRiseMap && y == kSurfRiseY) {
        TornWorld_StartEventCommands(system, kTornWorldSurfRiseList);
        return 1;
    }
    return 0;
}

// The order decides which event wins when several share a tile: platform first, then triggers,
// then the script spots.
u32 TornWorld_CheckStepEvents(FieldSystem *fieldSystem)
{
    TornWorldSystem *system = TornWorld_Get(fieldSystem);
    if (system == nullptr) {
        return 0;
    }
    const s32 facing = Facing(fieldSystem);
    const u32 mapId = TornWorld_GetMapId(system);
    s32 x, y, z;
    TornWorld_GetPlayerTile(system, &x, &y, &z);
    TornWorldPlatform *platform = TornWorld_FindPlatformAt(system, x, y, z, mapId);
    // A platform with any other ride direction starts nothing, and the later checks still run.
    if (platform != nullptr
        && (platform->def.rideDirection == TORN_WORLD_RIDE_PREVIOUS
            || platform->def.rideDirection == TORN_WORLD_RIDE_NEXT)) {
        TornWorld_StartPlatformRide(system, platform);
        return 1;
    }
    if (TornWorld_CheckEventTriggers(system, x, y, z) != 0) {
        return 1;
    }
    // Accepts z 56 as well as 57, one tile more than CheckSpots, so stepping onto either tile
    // while facing up starts the script.
    if (mapId == kUpperSpotMap && facing == kUp && StageVar(system) >= kUpperSpotStage && x == 89 && y == 65
        && (z == 56 || z == 57)) {
        ScriptManager_Start(fieldSystem, kUpperSpotScript, nullptr);
        return 1;
    }
    // Likewise takes z 25 or 26, where CheckSpots takes only 25.
    if (mapId == kLowerSpotMap && facing == kDown && x == 15 && y == 1 && (z == 25 || z == 26)) {
        ScriptManager_Start(fieldSystem, kLowerSpotScript, nullptr);
        return 1;
    }
    return 0;
}

u32 TornWorld_CheckBumpEvents(FieldSystem *fieldSystem, s32 direction)
{
    return CheckSpots(fieldSystem, direction);
}

// Same test as for a bump, so a player already standing on a spot's last tile can start the script
// by holding the direction.
u32 TornWorld_CheckHeldDirectionEvents(FieldSystem *fieldSystem, s32 direction)
{
    return CheckSpots(fieldSystem, direction);
}
