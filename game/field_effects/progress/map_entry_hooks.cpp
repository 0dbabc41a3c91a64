/*
 * Brings the save up to date when the player reaches another map, by a seamless crossing or by a
 * warp. Both paths log to the journal, reset flags and call ResetForNewMap; the warp path goes on
 * to the saved player form and the town map trail. Logging must come before ResetForNewMap, which
 * marks the arrival that FieldSystem_LogFirstArrival tests for. The smaller functions clear single
 * flags or move the roamers for flights, special warps and continuing.
 */
#include "game/field_effects/progress/map_entry_hooks.h"

#include "game/data/blocks/block_access.h"
#include "game/data/records/journal.h"
#include "game/data/world/encounter_block.h"
#include "game/field/map/heal_spot.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/roaming_creatures.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/encounters/encounter_hooks.h"
#include "game/field_events/warps/map_entry.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/debug_assert.h"

namespace {

constexpr u32 kFormCycling = 1;
constexpr u32 kFormSurfing = 2;

// Only the value 1 suppresses; any other value leaves the hooks on.
u32 sHooksSuppressed;

// Like State and Encounters below, this reads saveData untested, so callers run Usable or an equal
// test first.
VarsFlags *Vars(FieldSystem *fieldSystem)
{
    return SaveData_GetVarsFlags(fieldSystem->saveData);
}

FieldSaveState *State(FieldSystem *fieldSystem)
{
    return SaveData_GetFieldSaveState(fieldSystem->saveData);
}

SpecialEncounters *Encounters(FieldSystem *fieldSystem)
{
    return SaveData_GetSpecialEncounters(fieldSystem->saveData);
}

u32 NewMap(const FieldSystem *fieldSystem)
{
    return static_cast<u32>(fieldSystem->location->mapId);
}

// Location is part of the test because NewMap reads the map id through it.
bool Usable(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->saveData != nullptr && fieldSystem->location != nullptr;
}

// Steps the two entry paths share after the journal.
void ResetForNewMap(FieldSystem *fieldSystem)
{
    HealSpot_MarkArrival(fieldSystem, NewMap(fieldSystem));
    SpecialEncounters_SetEncounterMode(Encounters(fieldSystem), 0);
    fieldSystem->encounterStepCount = 0;
}

} // namespace

u32 FieldSystem_LogFirstArrival(FieldSystem *fieldSystem)
{
    const u32 spot = HealSpot_FindByExitMap(NewMap(fieldSystem));
    // No entry is made when the map belongs to no spot, the spot does not mark arrivals, it was
    // reached before, or there is no journal page.
    if (spot == 0 || !HealSpot_MarksArrival(spot) || HealSpot_HasArrived(fieldSystem, spot)
        || fieldSystem->journalPage == nullptr) {
        return 0;
    }
    Journal_AddAction(static_cast<JournalPage *>(fieldSystem->journalPage), MAP_ENTRY_JOURNAL_ARRIVAL, 0,
        NewMap(fieldSystem), HEAP_ID_FIELD_TASKS);
    return 1;
}

void FieldSystem_LogLocationChange(FieldSystem *fieldSystem)
{
    const u32 previous = static_cast<u32>(FieldSaveState_GetPreviousLocation(State(fieldSystem))->mapId);
    if (previous != NewMap(fieldSystem)) {
        // Only the low ten bits of the previous map go into the entry, so ids 0 to 1023 pass
        // unchanged and 1030 would become 6.
        Journal_AddAction(static_cast<JournalPage *>(fieldSystem->journalPage), MAP_ENTRY_JOURNAL_MOVE,
            previous & 0x3FF, NewMap(fieldSystem), HEAP_ID_FIELD_TASKS);
    }
}

void FieldSystem_OnSeamlessMapEntry(FieldSystem *fieldSystem)
{
    if (!Usable(fieldSystem)) {
        return;
    }
    VarsFlags *vars = Vars(fieldSystem);
    // The result is dropped: a crossing can log a first arrival but no move entry.
    FieldSystem_LogFirstArrival(fieldSystem);
    SystemFlags_FieldMoveEffect2Op(vars, 0);
    SystemFlags_FieldMoveEffectOp(vars, 0);
    ResetForNewMap(fieldSystem);
    // In the catching zone a crossing neither notes the map for the roamers nor steps them.
    if (!SystemFlags_IsInCatchingZone(vars)) {
        Roamers_NotePlayerMap(Encounters(fieldSystem), NewMap(fieldSystem));
        Roamers_StepAll(Encounters(fieldSystem));
    }
}

void FieldSystem_OnWarpMapEntry(FieldSystem *fieldSystem)
{
    // Suppression stops this path alone; a seamless crossing does not look at it.
    if (sHooksSuppressed == 1 || !Usable(fieldSystem)) {
        return;
    }
    VarsFlags *vars = Vars(fieldSystem);
    // A first arrival takes the place of the move entry, so one warp does not log both.
    if (FieldSystem_LogFirstArrival(fieldSystem) == 0) {
        FieldSystem_LogLocationChange(fieldSystem);
    }
    SystemFlags_FieldMoveEffect2Op(vars, 0);
    SystemFlags_ClearMapChangeCleared(vars);
    SystemFlags_FieldMoveEffectOp(vars, 0);
    ResetForNewMap(fieldSystem);
    const u32 map = NewMap(fieldSystem);
    Roamers_NotePlayerMap(Encounters(fieldSystem), map);
    // Skipped when the new map is a dungeon, so both flags carry over from one dungeon map to the
    // next.
    if (!MapHeader_IsDungeon(map)) {
        SystemFlags_DarknessLiftedOp(vars, 0);
        SystemFlags_FogClearedOp(vars, 0);
    }
    FieldSaveState *state = State(fieldSystem);
    PlayerSaveState *player = &state->player;
    // Cycling survives a warp where the new map allows it; surfing is ended by every warp that
    // gets this far. This changes the saved form, not the avatar.
    if ((player->form == kFormCycling && !MapHeader_IsCyclingAllowed(map)) || player->form == kFormSurfing) {
        player->form = 0;
    }
    // Maps off the world matrix add nothing to the trail.
    if (MapHeader_UsesWorldMatrix(map)) {
        RecentBlocks_AddPosition(FieldSaveState_GetTownMapTrail(state), fieldSystem->location->x,
            fieldSystem->location->z);
    }
}

// The value holds until the next call, as the entry hooks do not reset it. Whoever sets 1 has to
// set another value afterwards.
void FieldSystem_SetMapEntryHookSuppressed(FieldSystem *, u32 value)
{
    sHooksSuppressed = value;
}

bool FieldSystem_IsMapEntryHookSuppressed()
{
    return sHooksSuppressed == 1;
}

void FieldSystem_OnWarpRelocateRoamers(FieldSystem *fieldSystem)
{
    if (!Usable(fieldSystem)) {
        return;
    }
    SystemFlags_ClearInCatchingZone(Vars(fieldSystem));
    Roamers_RelocateAll(Encounters(fieldSystem));
}

void FieldSystem_OnSpecialWarpRelocateRoamers(FieldSystem *fieldSystem)
{
    FieldSystem_OnWarpRelocateRoamers(fieldSystem);
}

// Clears the catching-zone flag but leaves the roamers alone, unlike
// FieldSystem_OnWarpRelocateRoamers.
void FieldSystem_OnSpecialWarp(FieldSystem *fieldSystem, u32 kind)
{
    if (kind > 1) {
        Debug_AssertFailed();
    }
    if (Usable(fieldSystem)) {
        SystemFlags_ClearInCatchingZone(Vars(fieldSystem));
    }
}

void FieldSystem_EndPartner(FieldSystem *fieldSystem)
{
    if (Usable(fieldSystem)) {
        SystemFlags_ClearPartnerFollowing(Vars(fieldSystem));
        // Cleared together with the flag, so no trainer number remains once nobody follows.
        SystemVars_SetPartnerTrainer(Vars(fieldSystem), 0);
    }
}

// Leaves the catching-zone flag as saved, so continuing a game inside the zone does not end it.
void FieldSystem_OnContinueRelocateRoamers(FieldSystem *fieldSystem)
{
    if (Usable(fieldSystem)) {
        Roamers_RelocateAll(Encounters(fieldSystem));
    }
}

void FieldSystem_OnFlyArrival(FieldSystem *fieldSystem)
{
    // Asks for less than Usable: a missing location does not stop this hook.
    if (fieldSystem != nullptr && fieldSystem->saveData != nullptr) {
        SystemFlags_ClearInCatchingZone(Vars(fieldSystem));
        Roamers_MoveAll(fieldSystem);
    }
}
