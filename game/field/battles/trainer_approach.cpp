// The approach task: a trainer who saw the player turns, shows its icon or
// pops out of the ground, walks up next to the player, and the player
// turns to face it.
#include "game/data/world/map_gimmick_state.h"
#include "game/field/battles/trainer_sight.h"
#include "game/field/objects/map_object.h"
#include "game/field/objects/map_object_draw.h"
#include "game/field/objects/map_object_step.h"
#include "game/field/objects/movement_action.h"
#include "game/field/player/player_avatar.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/kinds/field_effects.h"
#include "game/graphics/object_pool.h"
#include "game/field_events/gimmicks/random_exit.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/records/misc_data.h"

#include <cstring>

namespace {

// Passed to SysTask_Create as the task's priority.
constexpr u32 kApproachPriority = 255;
constexpr u32 kPauseFrames = 30;
constexpr u32 kTurnWaitFrames = 7;
constexpr u32 kStateCount = 18;
// Upper bound on the handlers run in one call of the task, so that a chain of handlers answering 1
// can't hold up the frame without end.
constexpr u32 kHandOvers = 32;

// The task's whole working state. TrainerApproach_Start allocates and zero-fills it, so state 0
// and a null emote are the starting values; TrainerApproach_End frees it. The map objects and the
// avatar are only pointed to and must outlive the task.
struct Approach {
    // Index into kSteps, so the numbers the handlers assign must match the order of that table.
    u32 state;
    u32 done;
    s32 direction;
    // Tiles still between trainer and player, counted down after each walked tile; 1 means they
    // stand next to each other.
    s32 distance;
    u32 encounterKind;
    u32 recordIndex;
    // Counter shared by Pause and WaitBeforeTurn. Each sets it back to 0 on leaving, which the
    // next user relies on.
    u32 frames;
    // Set by ShowEmote and null again once WaitEmote has removed the icon, so a non-null value
    // means the object still has to be released.
    PoolObject *emote;
    MapObject *trainer;
    PlayerAvatar *avatar;
    FieldSystem *fieldSystem;
};

MapObject *PlayerOf(const Approach *approach)
{
    return approach->avatar->mapObject;
}

bool IsHiddenInGround(const MapObject *object)
{
    return object->movementType >= 51 && object->movementType <= 54;
}

// Each handler answers 1 to go on to the new state in the same frame.
int ResumeStep(Approach *approach)
{
    // A trainer caught in the middle of a step is unpaused so that the step can end. Without this,
    // TurnTrainer could wait for ever on the moving status of a paused object.
    if (MapObject_HasStatus(approach->trainer, MAP_OBJECT_MOVING)) {
        MapObject_UnpauseMovement(approach->trainer);
    }
    approach->state = 1;
    return 1;
}

int TurnTrainer(Approach *approach)
{
    // The turn waits for the end of the step; after it the trainer is paused again, so its own
    // movement doesn't carry on during the approach.
    if (MapObject_HasStatus(approach->trainer, MAP_OBJECT_MOVING)) {
        return 0;
    }
    MapObject_FaceAndRedraw(approach->trainer, approach->direction);
    MapObject_PauseMovement(approach->trainer);
    approach->state = 2;
    return 1;
}

int WaitForPlayer(Approach *approach)
{
    if (!MapObject_IsMovementActionDone(PlayerOf(approach))) {
        return 0;
    }
    // The trainer acts only when the player's current action is over. Movement types 51 to 54 go
    // straight to the reveal in state 7 and so get neither the facing action nor the icon.
    approach->state = IsHiddenInGround(approach->trainer) ? 7 : 3;
    return 1;
}

int StartFacing(Approach *approach)
{
    if (!MapObject_CanStartMovementAction(approach->trainer)) {
        return 0;
    }
    // A direction outside 0 to 3 has no facing action, so facing and icon are skipped and the
    // approach goes on with the pause.
    if (approach->direction < 0 || approach->direction > 3) {
        Debug_AssertFailed();
        approach->state = 9;
        return 0;
    }
    MapObject_StartMovementAction(approach->trainer,
        MovementAction_ForDirection(approach->direction, MOVEMENT_ACTION_FACE_UP));
    approach->state = 4;
    return 0;
}

int WaitFacing(Approach *approach)
{
    if (!MapObject_IsMovementActionDone(approach->trainer)) {
        return 0;
    }
    approach->state = 5;
    return 1;
}

int ShowEmote(Approach *approach)
{
    approach->emote = FieldEffect_AddEmote(approach->trainer, 0, 0, 0);
    approach->state = 6;
    return 0;
}

int WaitEmote(Approach *approach)
{
    // A null icon counts as finished, so a failed creation delays nothing. The pointer is cleared
    // after the removal to keep TrainerApproach_End from removing the same object again.
    if (approach->emote != nullptr && !FieldEffect_IsEmoteDone(approach->emote)) {
        return 0;
    }
    if (approach->emote != nullptr) {
        ObjectPool_RemoveObject(approach->emote);
        approach->emote = nullptr;
    }
    approach->state = 9;
    return 0;
}

int StartReveal(Approach *approach)
{
    MapObject_StartMovementAction(approach->trainer, MOVEMENT_ACTION_REVEAL);
    approach->state = 8;
    return 0;
}

int WaitReveal(Approach *approach)
{
    if (MapObject_IsMovementActionDone(approach->trainer)) {
        approach->state = 9;
    }
    return 0;
}

int Pause(Approach *approach)
{
    // Runs 30 times, once per frame since it answers 0, before the distance is looked at.
    approach->frames++;
    if (approach->frames >= kPauseFrames) {
        approach->frames = 0;
        approach->state = 10;
    }
    return 0;
}

int CheckDistance(Approach *approach)
{
    // The walk loops through states 10, 11 and 12 one tile at a time. From a distance of 4 the
    // trainer walks three tiles (4, 3, 2) and stops at 1, next to the player; a distance of 1
    // needs no walk.
    approach->state = approach->distance > 1 ? 11 : 13;
    return 1;
}

int StartWalk(Approach *approach)
{
    if (MapObject_CanStartMovementAction(approach->trainer)) {
        MapObject_StartMovementAction(approach->trainer,
            MovementAction_ForDirection(approach->direction, MOVEMENT_ACTION_WALK_NORMAL_UP));
        approach->state = 12;
    }
    return 0;
}

int WaitWalk(Approach *approach)
{
    if (!MapObject_IsMovementActionDone(approach->trainer)) {
        return 0;
    }
    // Counted only when the step is complete. Answering 1 here lets CheckDistance and StartWalk
    // run in the same frame, so no idle frame falls between two tiles.
    approach->distance--;
    approach->state = 10;
    return 1;
}

int WaitBeforeTurn(Approach *approach)
{
    approach->frames++;
    // The first seven runs only count; the eighth goes on to the turn.
    if (approach->frames <= kTurnWaitFrames) {
        return 0;
    }
    approach->frames = 0;
    approach->state = 14;
    return 1;
}

int TurnPlayer(Approach *approach)
{
    MapObject *player = PlayerOf(approach);
    const MapObject *trainer = approach->trainer;
    const s32 direction = Direction_FromTo(player->x, player->z, trainer->x, trainer->z);
    // No turn is needed when the player already faces the trainer. Record 1 of an encounter that
    // isn't two separate trainers also leaves the player alone, so in a pair only record 0 turns
    // the player.
    if (direction == player->facingDirection
        || (approach->recordIndex == 1 && approach->encounterKind != TRAINER_ENCOUNTER_TWO_TRAINERS)) {
        approach->state = 16;
        return 0;
    }
    // While the player can't take a new action the state stays at 14 and the test is repeated next
    // frame.
    if (MapObject_CanStartMovementAction(player)) {
        MapObject_ClearStatus(player, MAP_OBJECT_DIRECTION_LOCKED);
        MapObject_StartMovementAction(player, MovementAction_ForDirection(direction, MOVEMENT_ACTION_FACE_UP));
        approach->state = 15;
    }
    return 0;
}

int WaitPlayerTurn(Approach *approach)
{
    if (!MapObject_IsMovementActionDone(PlayerOf(approach))) {
        return 0;
    }
    MapObject_EndMovementAction(PlayerOf(approach));
    approach->state = 16;
    return 1;
}

int Settle(Approach *approach)
{
    MapObject *trainer = approach->trainer;
    MapObject_EndMovementAction(trainer);
    // An answer of 0 means the trainer's movement wasn't reset there, and it then gets movement
    // type 0.
    if (RandomExit_ResetTrainerMovement(approach->fieldSystem, trainer) == 0) {
        MapObject_SetMovementType(trainer, 0);
    }
    approach->state = 17;
    return 1;
}

int Finish(Approach *approach)
{
    // The state stays at 17, so this repeats each frame until the owner calls TrainerApproach_End;
    // the task doesn't remove itself.
    approach->done = 1;
    return 0;
}

using ApproachStep = int (*)(Approach *approach);

// The position in this table is the state number: ResumeStep is 0, Pause 9, CheckDistance 10 and
// Finish 17. Inserting a handler shifts every later number, including those written in the
// handlers.
const ApproachStep kSteps[kStateCount] = { ResumeStep, TurnTrainer, WaitForPlayer, StartFacing, WaitFacing,
    ShowEmote, WaitEmote, StartReveal, WaitReveal, Pause, CheckDistance, StartWalk, WaitWalk, WaitBeforeTurn,
    TurnPlayer, WaitPlayerTurn, Settle, Finish };

void ApproachTask(SysTask *, void *data)
{
    auto *approach = static_cast<Approach *>(data);
    // The state is tested before each lookup, so a number past the table ends the run instead of
    // reading outside it.
    for (u32 handOver = 0; handOver < kHandOvers && approach->state < kStateCount; handOver++) {
        if (kSteps[approach->state](approach) == 0) {
            return;
        }
    }
}

} // namespace

SysTask *TrainerApproach_Start(FieldSystem *fieldSystem, MapObject *trainer, PlayerAvatar *avatar, s32 direction,
    s32 distance, s32, u32 encounterKind, u32 recordIndex)
{
    if (trainer == nullptr || avatar == nullptr || avatar->mapObject == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    auto *approach = static_cast<Approach *>(Heap_AllocFromTail(HEAP_ID_FIELD, sizeof(Approach)));
    if (approach == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(approach, 0, sizeof(Approach));
    approach->direction = direction;
    approach->distance = distance;
    approach->encounterKind = encounterKind;
    approach->recordIndex = recordIndex;
    approach->trainer = trainer;
    approach->avatar = avatar;
    approach->fieldSystem = fieldSystem;
    SysTask *task = SysTask_Create(ApproachTask, approach, kApproachPriority);
    // No task means nobody would ever free the record, so it is released here and the caller gets
    // null.
    if (task == nullptr) {
        Debug_AssertFailed();
        Heap_Free(approach);
    }
    return task;
}

bool TrainerApproach_IsDone(SysTask *task)
{
    // Null, the result of a failed start, counts as done so that a caller waiting for the approach
    // isn't stuck.
    if (task == nullptr) {
        Debug_AssertFailed();
        return true;
    }
    return static_cast<Approach *>(SysTask_GetData(task))->done != 0;
}

void TrainerApproach_End(SysTask *task)
{
    if (task == nullptr) {
        return;
    }
    Approach *approach = static_cast<Approach *>(SysTask_GetData(task));
    // An approach ended while its icon is still showing has to remove it here. The record is read
    // through the task, so the task is removed last.
    if (approach->emote != nullptr) {
        ObjectPool_RemoveObject(approach->emote);
    }
    Heap_Free(approach);
    SysTask_Remove(task);
}
