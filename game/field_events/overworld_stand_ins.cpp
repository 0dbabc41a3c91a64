/*
 * Answers the field's hooks for warps, fly arrivals, unlock checks and spin transitions. Hooks
 * that would take time finish at once and report done on the first poll, so a caller that waits on
 * them moves straight on.
 */
#include "game/field_events/overworld_stand_ins.h"

#include "game/field/field_save_state.h"
#include "game/field/field_system.h"
#include "game/field/map_matrix.h"
#include "game/field_events/map_entry.h"
#include "game/field_events/encounter_hooks.h"
#include "game/graphics/screen_wipe.h"
#include "game/scripts/event_codes.h"
#include "game/scripts/field_vars.h"
#include "game/scripts/vars_flags.h"

namespace {

constexpr u16 kWorldMatrix = 0;
// Any non-null handle: the arrival has nothing to hold yet.
u32 sFlightArrival;

} // namespace

void FieldSystem_OnMapWarped(FieldSystem *fieldSystem)
{
    // Only positions in matrix 0 enter the trail. The null checks come first because the id is
    // read through the matrix pointer.
    if (fieldSystem->saveData == nullptr || fieldSystem->mapMatrix == nullptr
        || MapMatrix_GetId(fieldSystem->mapMatrix) != kWorldMatrix) {
        return;
    }
    const Location *current = fieldSystem->location;
    RecentBlocks_AddPosition(FieldSaveState_GetTownMapTrail(SaveData_GetFieldSaveState(fieldSystem->saveData)),
        current->x, current->z);
}

void FieldSystem_OnMapCrossed(FieldSystem *) {}

void FieldSystem_OnFlyArrival(FieldSystem *fieldSystem)
{
    FieldSystem_ClearFlag(fieldSystem, FLAG_CATCHING_ZONE_VISIT);
    Roamers_MoveAll(fieldSystem);
}

bool SystemVars_IsUnlockSet(VarsFlags *varsFlags, u32 index)
{
    const EventCode *unlock = EventCode_Unlock(index);
    if (varsFlags == nullptr || unlock == nullptr) {
        return false;
    }
    // The variable must hold the exact code; another non-zero value still counts as locked.
    const u16 *value = VarsFlags_GetVarAddress(varsFlags, unlock->variable);
    return value != nullptr && *value == unlock->code;
}

void *FlightArrival_Start(FieldSystem *, u32)
{
    // The address is only a token: FlightArrival_End releases nothing, so the same one can be
    // handed out again.
    return &sFlightArrival;
}

bool FlightArrival_IsDone(void *)
{
    return true;
}

void FlightArrival_End(void *) {}

void SpinWarp_CallArrival(FieldTask *, u32) {}

void FieldSystem_StartSpinAnimation(FieldSystem *, u32 out, u32 *done)
{
    // A cut takes the place of the animation: non-zero blackens both screens, zero resets both.
    // The done flag is written before the return, so its pointer is not kept.
    if (out != 0) {
        ScreenWipe_SetBothBrightnessToColor(SCREEN_WIPE_BLACK);
    } else {
        ScreenWipe_ResetBrightness(SCREEN_WIPE_MAIN);
        ScreenWipe_ResetBrightness(SCREEN_WIPE_SUB);
    }
    if (done != nullptr) {
        *done = 1;
    }
}

void UndergroundRecord_OnContinue(SaveData *) {}

void UndergroundRecord_MarkEntered(SaveData *) {}

void FieldSystem_StartJournalApp(FieldSystem *) {}

void LinkRoom_New(FieldSystem *) {}

void LinkRoom_Free(FieldSystem *) {}
