// The watering walk: the player waters the patch ahead, then may step left
// or right along the row while the tile above the step holds a patch.
#include "game/field_events/berries/berry_patches.h"

#include "game/field/objects/map_object.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_forms.h"
#include "game/field/process/field_system.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/tasks/terrain_ops.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"

#include <cstring>

namespace {

constexpr u32 kWateringPose = 0x10;
constexpr u32 kIdleFrames = 90;
constexpr s32 kFaceUp = 0;
constexpr s32 kFaceDown = 1;
constexpr u16 kStepLeft = 10;
constexpr u16 kStepRight = 11;
constexpr u16 kEndMark = 0xFE;

// kStart leads to kWater and kWait; a step goes through kStepping back to kWater or on to kEnd.
// kStart must stay 0, because the zeroed work block relies on it.
enum WateringState : u32 {
    kStart,
    kWater,
    kWait,
    kStepping,
    kEnd,
};

// Heap block owned by the task. The step commands live here so that the pointers given to
// MovementScript_Start outlast TryStep.
struct Watering {
    u32 state;
    u32 facing;
    u32 frames;
    SysTask *movement;
    MovementScriptCommand step[2];
};

MapObjectManager *ObjectsOf(FieldSystem *fieldSystem)
{
    return static_cast<MapObjectManager *>(fieldSystem->mapObjectManager);
}

MapObject *ObjectAt(FieldSystem *fieldSystem, s32 x, s32 z)
{
    MapObjectManager *objects = ObjectsOf(fieldSystem);
    return objects != nullptr ? MapObjectManager_FindAtTile(objects, x, z, false) : nullptr;
}

s32 AheadZ(const Watering *work, s32 z)
{
    // Up is towards smaller z: from z 10 the tile ahead is 9 facing up and 11 facing down.
    return work->facing == kFaceUp ? z - 1 : z + 1;
}

MapObject *PatchAhead(FieldSystem *fieldSystem, const Watering *work, const PlayerAvatar *avatar)
{
    MapObject *object = ObjectAt(fieldSystem, PlayerAvatar_GetX(avatar), AheadZ(work, PlayerAvatar_GetZ(avatar)));
    return BerryPatch_IsPatch(object) ? object : nullptr;
}

void Face(const Watering *work, PlayerAvatar *avatar)
{
    MapObject_SetDirection(PlayerAvatar_GetMapObject(avatar), static_cast<s32>(work->facing));
}

// 1 when the step was started, 0 when the side is blocked, -1 when the row
// above the step holds no patch (the walk ends).
s32 TryStep(FieldSystem *fieldSystem, Watering *work, PlayerAvatar *avatar, s32 dx, u16 action)
{
    const s32 x = PlayerAvatar_GetX(avatar) + dx;
    const s32 z = PlayerAvatar_GetZ(avatar);
    // Tested before blocking, so running out of patches ends the walk even when the side tile is
    // also blocked.
    if (!BerryPatch_IsPatch(ObjectAt(fieldSystem, x, z - 1))) {
        return -1;
    }
    if (TerrainAttributes_IsBlocked(fieldSystem, x, z) || ObjectAt(fieldSystem, x, z) != nullptr) {
        return 0;
    }
    work->step[0] = { action, 0 };
    // The script is a single action and its end mark; the end pointer passed below lies just past
    // both.
    work->step[1] = { kEndMark, 0 };
    work->movement = MovementScript_Start(PlayerAvatar_GetMapObject(avatar), work->step, work->step + 2);
    // A movement that fails to start counts as a blocked side, so the player keeps waiting.
    return work->movement != nullptr ? 1 : 0;
}

void RunWait(FieldSystem *fieldSystem, Watering *work, PlayerAvatar *avatar)
{
    const u32 held = Input_HeldKeys();
    s32 step = 0;
    // Left wins over right, and either hides up and down. Holding the direction opposite to the
    // facing ends the walk.
    if (held & INPUT_KEY_LEFT) {
        step = TryStep(fieldSystem, work, avatar, -1, kStepLeft);
    } else if (held & INPUT_KEY_RIGHT) {
        step = TryStep(fieldSystem, work, avatar, 1, kStepRight);
    } else if (((held & INPUT_KEY_UP) && work->facing == kFaceDown)
        || ((held & INPUT_KEY_DOWN) && work->facing == kFaceUp)) {
        step = -1;
    }
    if (step < 0) {
        work->state = kEnd;
        return;
    }
    if (step > 0) {
        work->state = kStepping;
        return;
    }
    // A blocked step counts as idle time too. The counter is raised before the comparison, so the
    // walk ends on the 91st pass without a step.
    if (++work->frames > kIdleFrames) {
        Face(work, avatar);
        work->state = kEnd;
    }
}

// Runs one state per call. It returns 1 only after freeing the work block, which must not be used
// afterwards.
s32 BerryWatering_Task(FieldTask *task)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    auto *work = static_cast<Watering *>(FieldTask_GetEnv(task));
    PlayerAvatar *avatar = FieldSystem_GetPlayerAvatar(fieldSystem);
    if (work == nullptr || avatar == nullptr) {
        Heap_Free(work);
        return 1;
    }
    switch (work->state) {
    case kStart:
        PlayerAvatar_RequestState(avatar, kWateringPose);
        PlayerAvatar_ApplyStateRequests(avatar);
        // The closing state pauses the movement again.
        MapObject_UnpauseMovement(PlayerAvatar_GetMapObject(avatar));
        work->state = kWater;
        break;
    case kWater:
        if (MapObject *patch = PatchAhead(fieldSystem, work, avatar)) {
            BerryPatch_Water(fieldSystem, patch);
        }
        // Each watering restarts the idle count, so every completed step to a new patch allows a
        // full wait.
        work->frames = 0;
        work->state = kWait;
        break;
    case kWait:
        RunWait(fieldSystem, work, avatar);
        break;
    case kStepping:
        if (!MovementScript_IsDone(work->movement)) {
            break;
        }
        // The movement is ended and its pointer dropped before the state changes, so no step is
        // still running when kEnd frees the block.
        MovementScript_End(work->movement);
        work->movement = nullptr;
        // The new tile ahead decides: a patch is watered next, anything else closes the walk.
        if (PatchAhead(fieldSystem, work, avatar) != nullptr) {
            work->state = kWater;
        } else {
            Face(work, avatar);
            work->state = kEnd;
        }
        break;
    default:
        Face(work, avatar);
        MapObject_PauseMovement(PlayerAvatar_GetMapObject(avatar));
        Heap_Free(work);
        return 1;
    }
    return 0;
}

} // namespace

void BerryWatering_Start(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    // The walk is called from the field's running task, so without one nothing is allocated or
    // started.
    if (avatar == nullptr || fieldSystem->task == nullptr) {
        return;
    }
    auto *work = static_cast<Watering *>(Heap_AllocFromHead(HEAP_ID_FIELD_TASK, sizeof(Watering)));
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, sizeof *work);
    const s32 facing = PlayerAvatar_GetDirection(avatar);
    if (facing != kFaceUp && facing != kFaceDown) {
        Debug_AssertFailed();
    }
    // Stores only up or down, the two values AheadZ distinguishes; a sideways facing is stored as
    // up.
    work->facing = facing == kFaceDown ? kFaceDown : kFaceUp;
    // From here the task owns the block and frees it.
    FieldTask_Call(fieldSystem->task, BerryWatering_Task, work);
}

void BerryWatering_End(FieldSystem *fieldSystem)
{
    PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    if (avatar == nullptr) {
        return;
    }
    // The task leaves the watering pose in place, and this call replaces it. Forms up to surfing
    // request the bit of their own number, so form 2 asks for 1 << 2 = 4; later forms fall back to
    // walking.
    const u32 form = PlayerAvatar_GetForm(avatar);
    PlayerAvatar_RequestState(avatar, form <= PLAYER_FORM_SURFING ? 1u << form : PLAYER_REQUEST_WALK);
    PlayerAvatar_ApplyStateRequests(avatar);
}
