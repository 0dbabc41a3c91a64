#pragma once
// Stands in for overworld bookkeeping still to come, which the overworld
// replaces, and for two later subsystems' calls that wait here: the
// underground record (game/underground) and the journal application
// (game/menu_screens).
//
// What the map changes ask of overworld modules that come later: the map
// bookkeeping (forwarded to map_entry_hooks.h under the names the map
// change knows), the fly bookkeeping,
// the player's spin (each ends at once), the underground record and the
// journal application. Each has its final name and arguments and does the
// least. These modules cannot reach the field system from their own
// folders yet, so they wait here.
//
// Sources: overworld_stand_ins.cpp.
#include "game/field_effects/progress/system_flags.h"
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct SaveData;
struct VarsFlags;

inline constexpr u16 FLAG_CATCHING_ZONE_VISIT = 2407;

void FieldSystem_OnMapWarped(FieldSystem *fieldSystem);
void FieldSystem_OnMapCrossed(FieldSystem *fieldSystem);
// Flag 2407 cleared and the roaming creatures moved.
void FieldSystem_OnFlyArrival(FieldSystem *fieldSystem);

// Out (1) blacks both screens, in (0) brings them back; done at once.
void FieldSystem_StartSpinAnimation(FieldSystem *fieldSystem, u32 out, u32 *done);

void UndergroundRecord_OnContinue(SaveData *save);
void UndergroundRecord_MarkEntered(SaveData *save);
void FieldSystem_StartJournalApp(FieldSystem *fieldSystem);
void LinkRoom_New(FieldSystem *fieldSystem);
void LinkRoom_Free(FieldSystem *fieldSystem);
