#pragma once
// The small overworld rules on the special-encounter block: the roaming
// creatures after a wild battle and after a fly, warp or continue, the
// date's nudge of the wild encounter chance, and the step counter of the
// step-limited items, which starts script 2032 when it runs out.
//
// Sources: encounter_hooks.cpp. The route moves: roaming_creatures.h.
#include "zul/types.h"

struct BattleSetup;
struct FieldSystem;
struct SaveData;

// The met roamer keeps its HP and status, or leaves (defeated: its story
// variable 2, caught: 1); roamers on the player's map move away (after a
// battle with no roamer, 30 times in 100).
void FieldSystem_UpdateRoamersAfterBattle(FieldSystem *fieldSystem, const BattleSetup *setup);
// Every active roamer jumps, avoiding the player's previous map.
void Roamers_MoveAll(FieldSystem *fieldSystem);
// The story variable of a roamer species; 0 for a species with none.
u16 Roamer_GetStoryVar(u32 species);
// Unchanged when suppressed or 0; else the day's change of the date table
// (a negative sum is 1). A month outside 1-12 is a failed check and leaves
// the chance as it is.
u32 Encounter_AdjustRateForDate(u32 chance, u32 suppressed);
// Per walking step: 1 when the counter ran out here and script 2032 was
// started.
u32 FieldSystem_CountItemSteps(SaveData *save, FieldSystem *fieldSystem);
inline u32 SpecialEncounters_RepelStep(SaveData *save, FieldSystem *fieldSystem)
{
    return FieldSystem_CountItemSteps(save, fieldSystem);
}
