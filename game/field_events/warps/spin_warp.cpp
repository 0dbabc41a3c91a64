/*
 * Plays the player's spin before and after a warp, as two step machines over one SpinWarp block.
 * The task looks up the current step in a table; a step returns 1 to let the next run in the same
 * call and 0 to wait for the next call. The departure ends by turning its own task into the spin
 * warp, and the arrival runs as a child task with a block of its own. The kind picks sound, wipe
 * colour and destination, and each task frees its block when it ends.
 */
#include "game/field_events/warps/spin_warp.h"

#include "game/data/records/journal.h"
#include "game/field/map/heal_spot.h"
#include "game/field/objects/movement_script.h"
#include "game/field/player/player_avatar.h"
#include "game/field/player/player_step.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/scenes/field_camera_zoom.h"
#include "game/field_effects/scenes/field_cut_in.h"
#include "game/field_events/tasks/field_task.h"
#include "game/field_events/warps/map_change.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kCameraHeap = 4;
constexpr u32 kWipeHeap = 4;
constexpr u32 kArrivalHeap = 4;
constexpr u32 kSpinsBeforeWipe = 8;
// Counts ended fast spins: the first three ends start another one, the fourth starts the
// wind-down.
constexpr s32 kSpinsBeforeWindDown = 4;

enum : u16 { UP = 0, DOWN = 1, LEFT = 2, RIGHT = 3, WAIT = 60, END = 254 };

// Four turns that gather speed: a wait of 2 after each direction, then of 1, then two turns with
// none.
constexpr MovementScriptCommand kWindUp[] = { { DOWN, 0 }, { WAIT, 2 }, { LEFT, 0 }, { WAIT, 2 }, { UP, 0 },
    { WAIT, 2 }, { RIGHT, 0 }, { WAIT, 2 }, { DOWN, 0 }, { WAIT, 1 }, { LEFT, 0 }, { WAIT, 1 }, { UP, 0 },
    { WAIT, 1 }, { RIGHT, 0 }, { WAIT, 1 }, { DOWN, 0 }, { LEFT, 0 }, { UP, 0 }, { RIGHT, 0 }, { DOWN, 0 },
    { LEFT, 0 }, { UP, 0 }, { RIGHT, 0 }, { END, 0 } };
constexpr MovementScriptCommand kFastSpin[] = { { UP, 0 }, { RIGHT, 0 }, { DOWN, 0 }, { LEFT, 0 }, { END, 0 } };
// The reverse: two turns without waits, one with waits of 1, then waits of 2, 3, 4 and 5. The last
// command leaves the player facing down.
constexpr MovementScriptCommand kWindDown[] = { { DOWN, 0 }, { LEFT, 0 }, { UP, 0 }, { RIGHT, 0 }, { DOWN, 0 },
    { LEFT, 0 }, { UP, 0 }, { RIGHT, 0 }, { DOWN, 0 }, { WAIT, 1 }, { LEFT, 0 }, { WAIT, 1 }, { UP, 0 },
    { WAIT, 1 }, { RIGHT, 0 }, { WAIT, 1 }, { DOWN, 0 }, { WAIT, 2 }, { LEFT, 0 }, { WAIT, 3 }, { UP, 0 },
    { WAIT, 4 }, { RIGHT, 0 }, { WAIT, 5 }, { DOWN, 0 }, { END, 0 } };

// Overwrites the movement handle, so a list still held must go through EndList first. Without a
// player nothing starts and ListDone is true at once, which lets the steps run on instead of
// hanging.
template <size_t N>
void StartList(SpinWarp *w, const MovementScriptCommand (&list)[N])
{
    w->movement = w->player != nullptr ? MovementScript_Start(w->player, list, list + N) : nullptr;
}

bool ListDone(const SpinWarp *w)
{
    return w->movement == nullptr || MovementScript_IsDone(w->movement);
}

void EndList(SpinWarp *w)
{
    if (w->movement != nullptr) {
        MovementScript_End(w->movement);
        w->movement = nullptr;
    }
}

void EndCamera(SpinWarp *w)
{
    FieldCameraZoom_Free(w->camera);
    w->camera = nullptr;
}

// Both the wipe out and the wipe in ask here, so the same kind on both sides gives one colour
// throughout.
u16 WipeColour(const SpinWarp *w)
{
    return w->kind == 2 ? SCREEN_WIPE_BLACK : SCREEN_WIPE_WHITE;
}

// Returns null when the heap is full; both tasks take a null environment as a reason to end at
// once. The zeroed block starts at step 0 with no list, camera or cut-in held.
SpinWarp *NewWork(FieldSystem *fieldSystem, u32 heapId, u32 kind)
{
    auto *w = static_cast<SpinWarp *>(Heap_AllocFromTail(heapId, sizeof(SpinWarp)));
    if (w == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    std::memset(w, 0, sizeof(*w));
    if (kind > 2) {
        Debug_AssertFailed();
        kind = 0;
    }
    w->kind = static_cast<s32>(kind);
    w->fieldSystem = fieldSystem;
    w->heapId = heapId;
    PlayerAvatar *avatar = fieldSystem != nullptr ? FieldSystem_GetPlayerAvatar(fieldSystem) : nullptr;
    w->player = avatar != nullptr ? PlayerAvatar_GetMapObject(avatar) : nullptr;
    return w;
}

// --- departure ---

s32 StartCutIn(SpinWarp *w)
{
    u32 gender = 0;
    if (SaveData *save = w->fieldSystem->saveData) {
        gender = TrainerInfo_GetGender(SaveData_GetTrainerInfo(save));
    }
    w->cutIn = FieldCutIn_Start(w->fieldSystem, 0, w->creature, gender);
    w->step++;
    return 0;
}

s32 WaitCutIn(SpinWarp *w)
{
    if (!FieldCutIn_IsDone(w->cutIn)) {
        return 0;
    }
    FieldCutIn_End(w->cutIn);
    w->cutIn = nullptr;
    w->step++;
    return 1;
}

s32 WindUp(SpinWarp *w)
{
    w->camera = FieldCameraZoom_Start(w->fieldSystem, kCameraHeap);
    FieldCameraZoom_Set(w->camera, CAMERA_DISTANCE_TWEEN_BY_DELTA, SPIN_WARP_CAMERA_DELTA, 15);
    StartList(w, kWindUp);
    FieldSound_PlayEffect(w->kind == 2 ? SPIN_WARP_SOUND_HEAL_SPOT : SPIN_WARP_SOUND);
    w->step++;
    return 0;
}

s32 SpinUp(SpinWarp *w)
{
    if (!ListDone(w)) {
        return 0;
    }
    EndList(w);
    StartList(w, kFastSpin);
    // The end of the wind-up counts as the first, so the wipe starts together with the eighth fast
    // spin, after seven full ones.
    if (++w->spinCount >= static_cast<s32>(kSpinsBeforeWipe)) {
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, 0, 0, WipeColour(w), 6, 1, kWipeHeap);
        w->step++;
    }
    return 0;
}

s32 SpinWhileWiping(SpinWarp *w)
{
    if (ListDone(w)) {
        EndList(w);
        StartList(w, kFastSpin);
    }
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // List and camera are given up before the warp, which frees the player and the objects they
    // work on.
    EndList(w);
    EndCamera(w);
    w->step++;
    return 1;
}

s32 Leave(SpinWarp *w, FieldTask *task)
{
    Location destination {};
    FieldSaveState *state = SaveData_GetFieldSaveState(w->fieldSystem->saveData);
    if (w->kind == 2) {
        HealSpot_GetLocation(FieldSaveState_GetHealSpot(state), &destination);
    } else {
        destination = *FieldSaveState_GetEscapeLocation(state);
    }
    // The new environment is made while this block is still allocated, so the two addresses cannot
    // be equal and the comparison below is a sure test. The block may be freed only after it.
    FieldTask_ChangeToSpinWarp(task, &destination, static_cast<u32>(w->kind));
    // Without room for the warp the task is still ours: it ends here.
    const bool handedOver = FieldTask_GetEnv(task) != w;
    Heap_Free(w);
    // After a handover the task belongs to the warp, and returning 1 would end it.
    return handedOver ? 0 : 1;
}

using DepartureStep = s32 (*)(SpinWarp *);
constexpr DepartureStep kDeparture[] = { StartCutIn, WaitCutIn, WindUp, SpinUp, SpinWhileWiping };
constexpr s32 kLeaveStep = static_cast<s32>(std::size(kDeparture));

s32 RunDeparture(FieldTask *task)
{
    auto *w = static_cast<SpinWarp *>(FieldTask_GetEnv(task));
    // Save data is required up front because Leave reads the destination from it.
    if (w == nullptr || w->fieldSystem == nullptr || w->fieldSystem->saveData == nullptr) {
        if (w != nullptr) {
            Heap_Free(w);
        }
        return 1;
    }
    // Six rounds at most, enough for all five steps and Leave in one call.
    for (u32 guard = 0; guard <= std::size(kDeparture); guard++) {
        if (w->step >= kLeaveStep) {
            return Leave(w, task);
        }
        if (kDeparture[w->step](w) == 0) {
            break;
        }
    }
    return 0;
}

// --- arrival ---

s32 WipeIn(SpinWarp *w)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, 1, 1, WipeColour(w), 6, 1, kWipeHeap);
    w->camera = FieldCameraZoom_Start(w->fieldSystem, kCameraHeap);
    FieldCameraZoom_Set(w->camera, CAMERA_DISTANCE_TWEEN_BY_DELTA, SPIN_WARP_CAMERA_DELTA, 1);
    StartList(w, kFastSpin);
    w->step++;
    return 0;
}

s32 SpinUntilShown(SpinWarp *w)
{
    if (ListDone(w)) {
        EndList(w);
        StartList(w, kFastSpin);
    }
    if (!ScreenWipe_IsDone()) {
        return 0;
    }
    // The camera starts back only once the picture is fully shown; until then it holds the offset
    // set in WipeIn.
    FieldCameraZoom_Set(w->camera, CAMERA_DISTANCE_TWEEN_BACK, 0, 60);
    w->step++;
    return 1;
}

s32 SpinDown(SpinWarp *w)
{
    if (!ListDone(w)) {
        return 0;
    }
    EndList(w);
    if (++w->spinCount >= kSpinsBeforeWindDown) {
        StartList(w, kWindDown);
        w->step++;
    } else {
        StartList(w, kFastSpin);
    }
    return 0;
}

using ArrivalStep = s32 (*)(SpinWarp *);
constexpr ArrivalStep kArrival[] = { WipeIn, SpinUntilShown, SpinDown };
constexpr s32 kStopStep = static_cast<s32>(std::size(kArrival));

} // namespace

SpinWarp *SpinWarp_NewDeparture(FieldSystem *fieldSystem, u32 heapId)
{
    SpinWarp *w = NewWork(fieldSystem, heapId, 0);
    if (w != nullptr) {
        // The index of WindUp in kDeparture; it has to follow any change in that table's order.
        // Kind 0 leaves for the escape location, as kind 1 does.
        w->step = 2; // no cut-in
    }
    return w;
}

// The creature pointer is kept as it is and must stay valid until StartCutIn hands it on.
SpinWarp *SpinWarp_NewCutInDeparture(FieldSystem *fieldSystem, const void *creature, u32 heapId, u32 kind)
{
    if (kind != 1 && kind != 2) {
        Debug_AssertFailed();
        kind = 1;
    }
    // Written before leaving, while the location is still the map being escaped from. Kind 2
    // writes its entry at the end of the arrival, with the map reached.
    if (kind == 1 && fieldSystem != nullptr && fieldSystem->location != nullptr) {
        Journal_AddAction(static_cast<JournalPage *>(fieldSystem->journalPage), SPIN_WARP_JOURNAL_ESCAPE, 0,
            static_cast<u32>(fieldSystem->location->mapId), HEAP_ID_FIELD);
    }
    SpinWarp *w = NewWork(fieldSystem, heapId, kind);
    if (w != nullptr) {
        w->creature = creature;
    }
    return w;
}

s32 SpinWarp_DepartureTask(FieldTask *task)
{
    return RunDeparture(task);
}

s32 SpinWarp_CutInDepartureTask(FieldTask *task)
{
    return RunDeparture(task);
}

SpinWarp *SpinWarp_NewArrival(FieldSystem *fieldSystem, u32 heapId, u32 kind)
{
    // The warp task has reported a bad kind already.
    return NewWork(fieldSystem, heapId, kind > 2 ? 0 : kind);
}

s32 SpinWarp_ArrivalTask(FieldTask *task)
{
    auto *w = static_cast<SpinWarp *>(FieldTask_GetEnv(task));
    if (w == nullptr || w->fieldSystem == nullptr) {
        if (w != nullptr) {
            Heap_Free(w);
        }
        return 1;
    }
    for (u32 guard = 0; guard <= std::size(kArrival) && w->step < kStopStep; guard++) {
        if (kArrival[w->step](w) == 0) {
            return 0;
        }
    }
    // SpinDown moves past the last step as it starts the wind-down, so later calls come straight
    // here and wait for the slower of list and camera.
    if (w->step < kStopStep || !ListDone(w) || !FieldCameraZoom_IsDone(w->camera)) {
        return 0;
    }
    EndCamera(w);
    EndList(w);
    if (w->kind == 2 && w->fieldSystem->location != nullptr) {
        Journal_AddAction(static_cast<JournalPage *>(w->fieldSystem->journalPage), SPIN_WARP_JOURNAL_HEAL_SPOT, 0,
            static_cast<u32>(w->fieldSystem->location->mapId), HEAP_ID_FIELD);
    }
    Heap_Free(w);
    return 1;
}

// Needs a running map process; otherwise it is reported and no child starts. If the block cannot
// be allocated, the child is called with null and ends on its first run, so the caller is not held
// up.
void SpinWarp_CallArrival(FieldTask *task, u32 kind)
{
    FieldSystem *fieldSystem = FieldTask_GetFieldSystem(task);
    if (fieldSystem == nullptr || !FieldSystem_IsMapProcessRunning(fieldSystem)) {
        Debug_AssertFailed();
        return;
    }
    FieldTask_Call(task, SpinWarp_ArrivalTask, SpinWarp_NewArrival(fieldSystem, kArrivalHeap, kind));
}
