// The surf crossings between layers: a surfing player carried 42 tiles down
// (map 577 to 579) or up (579 to 577) along a straight path, the mount
// turning under the rider, the camera swinging, the layer transition
// started halfway. Each is one command of the event runner.
#include "game/field_events/torn_world/torn_world_events.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/alt_water_mount.h"
#include "game/sound/sound.h"
#include "game/system/frame/debug_assert.h"

#include <cstring>

namespace {

constexpr s32 kOne = 4096;
constexpr s32 kTileUnits = 16 * kOne;
constexpr u32 kSurfSound = 1488;
constexpr u32 kMountCarried = ALT_WATER_MOUNT_KEEP_ROTATION | ALT_WATER_MOUNT_KEEP_ANGLE
    | ALT_WATER_MOUNT_CUSTOM_OFFSET | ALT_WATER_MOUNT_CUSTOM_CENTRE; // 0x74
constexpr u32 kDropEventObject = 7;
constexpr u32 kDropPlatformMap = 579;
constexpr u32 kLeft = 2;
constexpr u32 kRight = 3;

// One block serves all five steps. Start clears it, which also puts cueStage, turnCounter and
// actionIndex at 0. The path itself is in motion, while the other values turn the mount, shift the
// rider on it and sway the player sideways.
struct SurfWork {
    s16 frames;
    s16 actionIndex;
    s16 cueStage;
    s16 turnCounter;
    // The first counts the frames left of the drop's sinking and the second those of its recovery,
    // where -1 means not yet begun.
    s16 stageCounters[2];
    s32 angles[3]; // degrees, 20.12
    s32 angleSpeeds[3];
    s32 riderSpeeds[3];
    s32 yaw;
    s32 yawSpeed;
    s32 sway;
    s32 swaySpeed;
    TornWorldJumpMotion motion;
};
static_assert(sizeof(SurfWork) <= TORN_WORLD_EVENT_WORK_SIZE);

struct Vec {
    s32 x, y, z;
};

// The numbers that tell the drop from the rise.
struct SurfScene {
    u32 workSize;
    s32 direction;
    u32 startPlane; // the mount's orientation while carried
    s16 startFrames;
    // Rolls are whole degrees, as TornWorld_StartRotation takes them, and so is endYaw; the yaw at
    // the start and all the speeds are 20.12.
    s32 startRoll;
    Vec startAngleSpeeds;
    s32 startYaw;
    s32 startYawSpeed;
    Vec startRider;
    Vec startRiderSpeeds;
    s32 pulseStep;
    Vec fullSpeedRider;
    Vec fullSpeedRiderSpeeds;
    s16 lastTileFrames;
    s32 lastTileRoll;
    Vec lastTileAngleSpeeds;
    Vec lastTileRiderSpeeds;
    s32 lastTileYawSpeed;
    u32 endPlane;
    u32 endFixedHeight;
    s32 endYaw;
    u32 actions[3];
    u32 actionCount;
};

// Speeds, frame counts and end values have to agree. The launch turns the yaw by 32 times -8960,
// or -70 degrees, from 90 to 20; the last tile adds 16 times -28160, or -110, ending at -90, which
// is the endYaw of 270. The rider likewise goes from 6 by 32 steps of 1/8 to the 10 set at full
// speed. Changing one number alone leaves a jump at the next stage.
constexpr SurfScene kDrop = {
    TORN_WORLD_EVENT_WORK_SIZE, kLeft, 5, 32, 90, { -11520, 23040, 0 }, 90 * kOne, -8960, { 0, 0, 6 * kOne },
    { 0, 0, kOne / 8 }, kOne / 4, { 0, 0, 10 * kOne }, { 0, 0, -65536 / 70 }, 16, 90, { -23040, 0, 0 },
    { 0, 0, -1792 }, -28160, 1, 0, 270, { 10, 6, 0 }, 2,
};

// The same balance in fewer frames: the yaw goes from 270 by 4 times 112640, or 110 degrees, to
// 20, and then by 2 times 143360, or 70, to the endYaw of 90.
constexpr SurfScene kRise = {
    sizeof(SurfWork), kRight, 1, 4, -90, { -92160, 184320, 0 }, 270 * kOne, 112640, { 0, 0, -7 * kOne }, { 0, 0, 0 },
    kOne / 8, { 0, 0, -7 * kOne }, { 0, 0, 4352 }, 2, -90, { 45 * kOne, 0, 0 }, { 0, 0, -2 * kOne }, 143360, 5, 1,
    90, { 151, 147, 115 }, 3,
};

constexpr s32 kPulseMaximum = 4 * kOne;
// Integer division gives -234 here and 546 for the recovery. Over 70 and 30 frames these make
// -16380 and 16380, so the sway ends at exactly 0 again.
constexpr s32 kDropSwayFall = -16384 / 70;
constexpr s16 kDropFallFrames = 70;
constexpr s16 kDropRecoverFrames = 30;
constexpr s32 kDropRecoverRider = 24576 / 30;
constexpr s32 kDropRecoverSway = 16384 / 30;
// The rider rises from -7 units by 4352 a frame; after 16 steps it stands at 40960, or 10 units,
// the first value above this limit, and stops.
constexpr s32 kRiseRiderLimit = 0x9FFF;

void SetVec(s32 *out, const Vec &v)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
}

SurfWork *WorkOf(TornWorldSystem *system)
{
    return static_cast<SurfWork *>(TornWorld_GetEventWork(system));
}

// Null while the player rides without one: the mount's steps are skipped.
PoolObject *MountOf(const TornWorldSystem *system)
{
    PlayerAvatar *avatar = TornWorld_GetPlayerAvatar(system);
    return avatar != nullptr ? static_cast<PoolObject *>(PlayerAvatar_GetSurfBlob(avatar)) : nullptr;
}

// An axis without velocity counts as arrived however far its end is, so it cannot hold up the
// others.
bool AxisArrived(s32 progress, s32 target, s32 velocity)
{
    if (progress == target || velocity == 0) {
        return true;
    }
    return velocity > 0 ? progress > target : progress < target;
}

bool SwitchReached(s32 progress, s32 target, s32 velocity)
{
    if (velocity == 0) {
        return true;
    }
    return velocity > 0 ? progress >= target : progress <= target;
}

bool AllArrived(const TornWorldJumpMotion *motion)
{
    for (int n = 0; n < 3; ++n) {
        if (!AxisArrived(motion->progress[n], motion->end[n], motion->velocity[n])) {
            return false;
        }
    }
    return true;
}

// The value swings between 1 unit and the maximum, turning round at either bound. With the drop's
// step of 1/4 and maximum of 4, it takes 12 frames up and 12 down.
void Pulse(TornWorldJumpMotion *motion)
{
    if (motion->pulseComponent > 2) {
        return;
    }
    s32 &value = motion->wobble[motion->pulseComponent];
    value += motion->pulseStep;
    if (value >= motion->pulseMaximum) {
        value = motion->pulseMaximum;
        motion->pulseStep = -motion->pulseStep;
    } else if (value <= kOne) {
        value = kOne;
        motion->pulseStep = -motion->pulseStep;
    }
}

void Follow(TornWorldSystem *system, const SurfWork *work)
{
    if (MapObject *player = TornWorld_GetPlayerObject(system)) {
        const FixedVec3 at { work->motion.position[0], work->motion.position[1], work->motion.position[2] };
        TornWorld_SetObjectPositionAndActor(player, &at);
    }
}

void SetExtraOffset(MapObject *player, const s32 *wobble, s32 swayX)
{
    player->movementOffset = { wobble[0] + swayX, wobble[1], wobble[2] };
}

void SetMountOffset(TornWorldSystem *system, const s32 *wobble)
{
    if (FixedVec3 *offset = AltWaterMount_GetCustomOffset(MountOf(system))) {
        *offset = { wobble[0], wobble[1], wobble[2] };
    }
}

void AdvanceRider(TornWorldSystem *system, const SurfWork *work)
{
    if (FixedVec3 *rider = AltWaterMount_GetCustomCentre(MountOf(system))) {
        rider->x += work->riderSpeeds[0];
        rider->y += work->riderSpeeds[1];
        rider->z += work->riderSpeeds[2];
    }
}

// The fractions are kept in the work block and only whole degrees go to the mount. Turning the
// mount's own angles directly would lose them: the drop's yaw moves 2.1875 degrees a frame during
// the launch.
void TurnMount(TornWorldSystem *system, SurfWork *work)
{
    PoolObject *mount = MountOf(system);
    for (int n = 0; n < 3; ++n) {
        work->angles[n] = TornWorld_AddAngleDegrees(work->angles[n], work->angleSpeeds[n]);
    }
    if (u16 *angles = AltWaterMount_GetRotation(mount)) {
        for (int n = 0; n < 3; ++n) {
            angles[n] = static_cast<u16>(work->angles[n] / kOne);
        }
    }
    work->yaw = TornWorld_AddAngleDegrees(work->yaw, work->yawSpeed);
    AltWaterMount_SetAngle(mount, static_cast<u16>(work->yaw / kOne));
    AdvanceRider(system, work);
}

void StartCue(TornWorldSystem *system, s16 x, s16 y, s16 z, s32 frames)
{
    TornWorldCameraTrigger cue {};
    cue.angleX = x;
    cue.angleY = y;
    cue.angleZ = z;
    cue.frames = frames;
    TornWorld_StartCameraMove(system, &cue);
}

// Counts along the vertical axis, rounded toward zero: -319 units is still -19 tiles, -320 is -20.
s32 TilesTravelled(const SurfWork *work)
{
    return work->motion.progress[1] / kTileUnits;
}

// Stage 0 waits for the 20th tile, stage 1 for the 36th, and stage 2 is the end, so each cue
// starts once. The roll given at the first cue is taken back at the second: -32, then 32 degrees.
void DropCues(TornWorldSystem *system, SurfWork *work)
{
    MapObject *player = TornWorld_GetPlayerObject(system);
    const s32 h = TilesTravelled(work);
    if (work->cueStage == 0) {
        if (h <= -20) {
            StartCue(system, 245, 239, 0, 72);
            TornWorld_StartRotation(system, player, -32, 72);
            work->cueStage = 1;
        }
        return;
    }
    if (work->cueStage != 1) {
        return;
    }
    // Counts once a frame from the frame after the first cue; the player changes direction at 32
    // and the counter then stays there, so it happens once.
    if (work->turnCounter < 32 && ++work->turnCounter == 32) {
        MapObject_SetDirection(player, 0);
    }
    if (h <= -36) {
        MapObject_SetDirection(player, kLeft);
        StartCue(system, 0, 0, 0, 32);
        TornWorld_StartRotation(system, player, 32, 31);
        work->cueStage = 2;
    }
}

void RiseCues(TornWorldSystem *system, SurfWork *work)
{
    if (work->cueStage == 0 && TilesTravelled(work) >= 20) {
        StartCue(system, 55, 240, 0, 16);
        work->cueStage = 1;
    }
}

void Cues(const SurfScene &scene, TornWorldSystem *system, SurfWork *work)
{
    // The scene is told by its address, which is why scenes are passed by reference throughout; a
    // copy of kDrop would be handled as the rise.
    if (&scene == &kDrop) {
        DropCues(system, work);
    } else {
        RiseCues(system, work);
    }
}

// The drop's rider offset and sway sink over the first camera swing and come
// back over the second.
void DropCrossingExtras(TornWorldSystem *system, SurfWork *work)
{
    if (work->cueStage == 1 && work->stageCounters[0] > 0) {
        --work->stageCounters[0];
        AdvanceRider(system, work);
        work->sway += work->swaySpeed;
    } else if (work->cueStage == 2) {
        // Launch leaves -1 here. The first frame of stage 2 turns it into 30 and sets the recovery
        // speeds; it then runs down to 0 and not below, so the recovery is not started again.
        if (work->stageCounters[1] < 0) {
            work->stageCounters[1] = kDropRecoverFrames;
            SetVec(work->riderSpeeds, { 0, 0, kDropRecoverRider });
            work->swaySpeed = kDropRecoverSway;
        }
        if (work->stageCounters[1] > 0) {
            --work->stageCounters[1];
            AdvanceRider(system, work);
            work->sway += work->swaySpeed;
        }
    }
}

void RiseCrossingExtras(TornWorldSystem *system, SurfWork *work)
{
    const FixedVec3 *rider = AltWaterMount_GetCustomCentre(MountOf(system));
    if (work->cueStage == 1 && rider != nullptr && rider->z <= kRiseRiderLimit) {
        AdvanceRider(system, work);
    }
}

u32 Start(const SurfScene &scene, TornWorldSystem *system, u16 *step, const void *args)
{
    MapObject *player = TornWorld_GetPlayerObject(system);
    const auto *params = static_cast<const TornWorldJumpParams *>(args);
    if (player == nullptr || params == nullptr) {
        Debug_AssertFailed();
        return TORN_WORLD_STEP_DONE;
    }
    auto *work = static_cast<SurfWork *>(TornWorld_ClearEventWork(system, scene.workSize));
    MapObject_SetDirection(player, scene.direction);
    // Carried along the path, the height must not snap to the terrain.
    MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    // The motion begins at the player's present position. Its velocity is halved for the launch
    // and doubled again by Launch, so an odd velocity would come back one short.
    TornWorld_InitJumpMotion(&work->motion, params, &player->position);
    for (s32 &v : work->motion.velocity) {
        v /= 2;
    }
    work->frames = scene.startFrames;
    TornWorld_StartRotation(system, player, scene.startRoll, scene.startFrames);
    const FixedVec3 none {};
    MapObject_SetSpriteOffset(player, &none);
    PoolObject *mount = MountOf(system);
    AltWaterMount_SetRotation(mount, scene.direction, scene.startPlane);
    AltWaterMount_SetFlags(mount, kMountCarried);
    // The rotation just set is read back, so that TurnMount goes on from the pose of the start
    // plane.
    if (const u16 *angles = AltWaterMount_GetRotation(mount)) {
        for (int n = 0; n < 3; ++n) {
            work->angles[n] = angles[n] * kOne;
        }
    }
    SetVec(work->angleSpeeds, scene.startAngleSpeeds);
    work->yaw = scene.startYaw;
    work->yawSpeed = scene.startYawSpeed;
    if (FixedVec3 *rider = AltWaterMount_GetCustomCentre(mount)) {
        *rider = { scene.startRider.x, scene.startRider.y, scene.startRider.z };
    }
    SetVec(work->riderSpeeds, scene.startRiderSpeeds);
    Sound_PlayEffect(kSurfSound);
    *step = 1;
    return TORN_WORLD_STEP_WAIT;
}

// Half speed while the mount turns into the fall, then full speed.
u32 Launch(const SurfScene &scene, TornWorldSystem *system, u16 *step)
{
    SurfWork *work = WorkOf(system);
    TornWorld_StepJumpMotion(system, &work->motion);
    Follow(system, work);
    Cues(scene, system, work);
    TurnMount(system, work);
    // For the drop, 32 frames at half a unit cover 16 units, one tile, before the full speed is
    // restored; the rise does it in 4 frames at 4 units.
    if (--work->frames > 0) {
        return TORN_WORLD_STEP_WAIT;
    }
    for (s32 &v : work->motion.velocity) {
        v *= 2;
    }
    TornWorld_StartJumpPulse(&work->motion, 0, scene.pulseStep, kPulseMaximum);
    if (FixedVec3 *rider = AltWaterMount_GetCustomCentre(MountOf(system))) {
        *rider = { scene.fullSpeedRider.x, scene.fullSpeedRider.y, scene.fullSpeedRider.z };
    }
    SetVec(work->riderSpeeds, scene.fullSpeedRiderSpeeds);
    if (&scene == &kDrop) {
        work->stageCounters[0] = kDropFallFrames;
        work->stageCounters[1] = -1;
        work->swaySpeed = kDropSwayFall;
    }
    *step = 2;
    return TORN_WORLD_STEP_WAIT;
}

u32 Cross(const SurfScene &scene, TornWorldSystem *system, u16 *step)
{
    SurfWork *work = WorkOf(system);
    MapObject *player = TornWorld_GetPlayerObject(system);
    if (player == nullptr) {
        return TORN_WORLD_STEP_DONE;
    }
    const u32 result = TornWorld_StepJumpMotion(system, &work->motion);
    Follow(system, work);
    SetExtraOffset(player, work->motion.wobble, &scene == &kDrop ? work->sway : 0);
    // Cues run before the extras, which read cueStage: the sinking starts on the very frame the
    // cue does.
    Cues(scene, system, work);
    SetMountOffset(system, work->motion.wobble);
    if (&scene == &kDrop) {
        DropCrossingExtras(system, work);
    } else {
        RiseCrossingExtras(system, work);
    }
    if (result == TORN_WORLD_JUMP_ARRIVED) {
        Debug_AssertFailed(); // the end before the last tile: land all the same
    } else if (result != TORN_WORLD_JUMP_ONE_TILE_LEFT) {
        return TORN_WORLD_STEP_WAIT;
    }
    // The last tile's 16 frames at 1 unit, or 2 frames at 8 units, cover the 16 units left, so the
    // turns finish as the motion arrives.
    work->frames = scene.lastTileFrames;
    TornWorld_StartRotation(system, player, scene.lastTileRoll, scene.lastTileFrames);
    SetVec(work->angleSpeeds, scene.lastTileAngleSpeeds);
    SetVec(work->riderSpeeds, scene.lastTileRiderSpeeds);
    work->yawSpeed = scene.lastTileYawSpeed;
    // From here on SetMountOffset is not called any more, so the mount is taken off the custom
    // offset instead of keeping the last wobble.
    AltWaterMount_ClearFlags(MountOf(system), ALT_WATER_MOUNT_CUSTOM_OFFSET);
    *step = 3;
    return TORN_WORLD_STEP_WAIT;
}

void LandOnTheOtherLayer(const SurfScene &scene, TornWorldSystem *system, MapObject *player)
{
    // Expects the player's tile to be the new one already; previous and current are made equal, so
    // no step from the old layer remains.
    player->previousX = player->x;
    player->previousY = player->y;
    player->previousZ = player->z;
    MapObject_SetDirection(player, scene.direction);
    MapObject_SetMovementDirection(player, scene.direction);
    const FixedVec3 none {};
    player->movementOffset = none;
    MapObject_SetSpriteOffset(player, &none);
    // The player's y counts half tiles, hence the halving here and the doubling in Arrive: a
    // change of -42 tiles takes 84 off y.
    TornWorld_SelectPlaneAt(system, player->x, player->y / 2, player->z, TORN_WORLD_ANY_KIND);
    PlayerAvatar_SetOrientation(TornWorld_GetPlayerAvatar(system), scene.endPlane);
    if (scene.endFixedHeight) {
        MapObject_SetStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    } else {
        MapObject_ClearStatus(player, MAP_OBJECT_NO_TERRAIN_HEIGHT);
    }
    PoolObject *mount = MountOf(system);
    if (FixedVec3 *rider = AltWaterMount_GetCustomCentre(mount)) {
        *rider = none;
    }
    if (FixedVec3 *offset = AltWaterMount_GetCustomOffset(mount)) {
        *offset = none;
    }
    AltWaterMount_SetAngle(mount, static_cast<u16>(scene.endYaw));
    AltWaterMount_SetRotation(mount, scene.direction, scene.endPlane);
    // Dropped only after the centre, offset, angle and rotation have their landing values, so that
    // no carried pose is left behind once the flags no longer apply.
    AltWaterMount_ClearFlags(mount, kMountCarried);
    Sound_StopEffect(kSurfSound, 0);
}

u32 Arrive(const SurfScene &scene, TornWorldSystem *system, u16 *step, const void *args)
{
    SurfWork *work = WorkOf(system);
    MapObject *player = TornWorld_GetPlayerObject(system);
    if (player == nullptr) {
        return TORN_WORLD_STEP_DONE;
    }
    const u32 result = TornWorld_StepJumpMotion(system, &work->motion);
    Follow(system, work);
    SetExtraOffset(player, work->motion.wobble, 0);
    Cues(scene, system, work);
    TurnMount(system, work);
    if (result != TORN_WORLD_JUMP_ARRIVED) {
        return TORN_WORLD_STEP_WAIT;
    }
    // The tiles move even when the layer code refused the transition.
    const auto *params = static_cast<const TornWorldJumpParams *>(args);
    // The motion moved only the position; the tile coordinates change here in one go, before
    // LandOnTheOtherLayer reads them.
    player->x += params->tileChange[0];
    player->y += 2 * params->tileChange[1];
    player->z += params->tileChange[2];
    LandOnTheOtherLayer(scene, system, player);
    if (&scene == &kDrop) {
        TornWorld_SetEventObjectFlag(system, kDropEventObject);
        TornWorld_CreatePlatform(system, kDropPlatformMap, 0);
    }
    *step = 4;
    return TORN_WORLD_STEP_WAIT;
}

u32 PlayActions(const SurfScene &scene, TornWorldSystem *system)
{
    SurfWork *work = WorkOf(system);
    MapObject *player = TornWorld_GetPlayerObject(system);
    if (player == nullptr) {
        return TORN_WORLD_STEP_DONE;
    }
    // The same test guards the start of each action and the final end, so the last action plays
    // out before the command is done. The drop plays two, the rise three.
    if (!MapObject_CanStartMovementAction(player)) {
        return TORN_WORLD_STEP_WAIT;
    }
    if (static_cast<u32>(work->actionIndex) < scene.actionCount) {
        MapObject_StartMovementAction(player, scene.actions[work->actionIndex++]);
        return TORN_WORLD_STEP_WAIT;
    }
    // Ended, so that the player's own movement takes over again.
    MapObject_EndMovementAction(player);
    return TORN_WORLD_STEP_DONE;
}

// An event step has no argument for the scene, so it is bound as a template argument, giving each
// scene its own set of functions.
template <const SurfScene &scene>
u32 StartStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *args)
{
    return Start(scene, system, step, args);
}

template <const SurfScene &scene>
u32 LaunchStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    return Launch(scene, system, step);
}

template <const SurfScene &scene>
u32 CrossStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *)
{
    return Cross(scene, system, step);
}

template <const SurfScene &scene>
u32 ArriveStep(TornWorldSystem *system, FieldTask *, u16 *step, const void *args)
{
    return Arrive(scene, system, step, args);
}

template <const SurfScene &scene>
u32 ActionsStep(TornWorldSystem *system, FieldTask *, u16 *, const void *)
{
    return PlayActions(scene, system);
}

// The order is fixed by the numbers the steps write: Start sets 1, Launch 2, Cross 3 and Arrive 4,
// each an index into this array.
constexpr TornWorldEventStep kDropSteps[] = { StartStep<kDrop>, LaunchStep<kDrop>, CrossStep<kDrop>,
    ArriveStep<kDrop>, ActionsStep<kDrop> };
constexpr TornWorldEventStep kRiseSteps[] = { StartStep<kRise>, LaunchStep<kRise>, CrossStep<kRise>,
    ArriveStep<kRise>, ActionsStep<kRise> };

} // namespace

// The end lies 664 units away, or 41.5 tiles, though the tile coordinates change by 42. The switch
// point is in whole tiles and the velocity in 20.12 units a frame: -1 unit here, 8 units for the
// rise.
const TornWorldJumpParams kTornWorldSurfDropParams = { 1, 1, { 0, -42, 0 }, { 0, -664, 0 }, { 0, -21, 0 },
    { 0, -kOne, 0 } };
const TornWorldJumpParams kTornWorldSurfRiseParams = { 1, 0, { 0, 42, 0 }, { 0, 664, 0 }, { 0, 20, 0 },
    { 0, 8 * kOne, 0 } };

const TornWorldEventSteps kTornWorldSurfDropSteps = { kDropSteps, sizeof(kDropSteps) / sizeof(kDropSteps[0]) };
const TornWorldEventSteps kTornWorldSurfRiseSteps = { kRiseSteps, sizeof(kRiseSteps) / sizeof(kRiseSteps[0]) };

const TornWorldEventCommand kTornWorldSurfDropList[] = {
    { TORN_WORLD_CMD_SURF_DROP, &kTornWorldSurfDropParams },
    { TORN_WORLD_CMD_END, nullptr },
};
const TornWorldEventCommand kTornWorldSurfRiseList[] = {
    { TORN_WORLD_CMD_SURF_RISE, &kTornWorldSurfRiseParams },
    { TORN_WORLD_CMD_END, nullptr },
};

void TornWorld_InitJumpMotion(TornWorldJumpMotion *motion, const TornWorldJumpParams *params, const FixedVec3 *start)
{
    std::memset(motion, 0, sizeof(*motion));
    const u32 axis = params->axis <= 2 ? params->axis : 1;
    motion->flags = static_cast<u8>((params->layerDirection == 1 ? TORN_WORLD_JUMP_NEXT_LAYER : 0)
        | (axis << TORN_WORLD_JUMP_AXIS_SHIFT));
    for (int n = 0; n < 3; ++n) {
        motion->end[n] = params->endOffset[n] * kOne;
        motion->switchPoint[n] = params->switchPoint[n] * kTileUnits;
        motion->velocity[n] = params->velocity[n];
    }
    motion->position[0] = start->x;
    motion->position[1] = start->y;
    motion->position[2] = start->z;
}

// Moves each axis one step and says where the glide stands. The call that reaches the switch point
// still answers first half, so an arrival is reported on a later call at the earliest. For the
// drop the transition starts at 336 units, the one-tile answer comes at 648 and the arrival at
// 664.
u32 TornWorld_StepJumpMotion(TornWorldSystem *system, TornWorldJumpMotion *motion)
{
    for (int n = 0; n < 3; ++n) {
        if (AxisArrived(motion->progress[n], motion->end[n], motion->velocity[n])) {
            continue;
        }
        s32 move = motion->velocity[n];
        const s32 left = motion->end[n] - motion->progress[n];
        // The last step stops on the end instead of passing it.
        if ((move > 0 && move > left) || (move < 0 && move < left)) {
            move = left;
        }
        motion->progress[n] += move;
        motion->position[n] += move;
    }
    if (motion->flags & TORN_WORLD_JUMP_PULSING) {
        Pulse(motion);
    }
    if ((motion->flags & TORN_WORLD_JUMP_SECOND_HALF) == 0) {
        bool reached = true;
        for (int n = 0; n < 3; ++n) {
            reached = reached && SwitchReached(motion->progress[n], motion->switchPoint[n], motion->velocity[n]);
        }
        // A switch point past the end is taken at the end.
        if (reached || AllArrived(motion)) {
            if (system != nullptr) {
                TornWorld_StartLayerTransition(system, nullptr, (motion->flags & TORN_WORLD_JUMP_NEXT_LAYER) ? 2 : 1);
            }
            // Set even without a system, so the transition is asked for at most once per motion.
            motion->flags |= TORN_WORLD_JUMP_SECOND_HALF;
        }
        return TORN_WORLD_JUMP_FIRST_HALF;
    }
    // Arrival is tested before the one-tile answer, so a glide that goes from more than a tile
    // away to its end in one step skips that answer; Cross allows for it.
    if (AllArrived(motion)) {
        return TORN_WORLD_JUMP_ARRIVED;
    }
    u32 axis = (motion->flags >> TORN_WORLD_JUMP_AXIS_SHIFT) & 3;
    axis = axis <= 2 ? axis : 1;
    const s32 left = motion->end[axis] - motion->progress[axis];
    if ((motion->flags & TORN_WORLD_JUMP_ONE_TILE_GIVEN) == 0 && left <= 16 * kOne && left >= -16 * kOne) {
        motion->flags |= TORN_WORLD_JUMP_ONE_TILE_GIVEN;
        return TORN_WORLD_JUMP_ONE_TILE_LEFT;
    }
    return TORN_WORLD_JUMP_GLIDING;
}

void TornWorld_StartJumpPulse(TornWorldJumpMotion *motion, u32 component, s32 step, s32 maximum)
{
    if (component > 2) {
        Debug_AssertFailed();
        return;
    }
    motion->pulseComponent = component;
    motion->pulseStep = step;
    motion->pulseMaximum = maximum;
    // Starts at the lower bound, so a positive step first takes the value up; Pulse runs only once
    // the flag below is set.
    motion->wobble[component] = kOne;
    motion->flags |= TORN_WORLD_JUMP_PULSING;
}
