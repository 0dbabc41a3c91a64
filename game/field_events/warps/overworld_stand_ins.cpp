/*
 * Gives the map changes the calls they need with the least behind them: the two entry calls pass
 * straight on to the map entry hooks, and the spin is replaced by an instant change of brightness.
 */
#include "game/field_events/warps/overworld_stand_ins.h"

#include "game/field_effects/progress/map_entry_hooks.h"

#include "game/field/map/map_matrix.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_events/encounters/encounter_hooks.h"
#include "game/field_events/warps/map_entry.h"
#include "game/graphics/screen_wipe.h"
#include "game/scripts/vars/event_codes.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"

void FieldSystem_OnMapWarped(FieldSystem *fieldSystem)
{
    FieldSystem_OnWarpMapEntry(fieldSystem);
}

void FieldSystem_OnMapCrossed(FieldSystem *fieldSystem)
{
    FieldSystem_OnSeamlessMapEntry(fieldSystem);
}

void FieldSystem_OnFlyArrival(FieldSystem *fieldSystem)
{
    FieldSystem_ClearFlag(fieldSystem, FLAG_CATCHING_ZONE_VISIT);
    Roamers_MoveAll(fieldSystem);
}

// Finishes before it returns, so a caller that waits for the done flag goes on at its first look.
// A call with out set leaves both screens black until a call with 0 resets them; done may be null.
void FieldSystem_StartSpinAnimation(FieldSystem *, u32 out, u32 *done)
{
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
