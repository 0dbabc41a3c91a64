#pragma once
// The bookkeeping each map entry owes the saved blocks: the flags that last
// only until the next map, the arrival flags of the twenty destinations, the
// journal's arrival and move entries, the roaming creatures and the town
// map's trail. A walk across the world matrix (seamless) and a warp or full
// load (warp) differ as the functions say. The warp's hooks can be switched
// off for a scripted tour; the switch is process-wide, as only one field
// system runs. Main thread only.
//
// Sources: map_entry_hooks.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 MAP_ENTRY_JOURNAL_ARRIVAL = 13;
inline constexpr u32 MAP_ENTRY_JOURNAL_MOVE = 19;

void FieldSystem_OnSeamlessMapEntry(FieldSystem *fieldSystem);
void FieldSystem_OnWarpMapEntry(FieldSystem *fieldSystem);
// The same under the names the map change calls them by.
inline void FieldSystem_OnMapCrossed(FieldSystem *fieldSystem)
{
    FieldSystem_OnSeamlessMapEntry(fieldSystem);
}
inline void FieldSystem_OnMapWarped(FieldSystem *fieldSystem)
{
    FieldSystem_OnWarpMapEntry(fieldSystem);
}
// After a flight: the catching-zone flag (2407) cleared and the roaming
// creatures moved.
void FieldSystem_OnFlyArrival(FieldSystem *fieldSystem);
void FieldSystem_SetMapEntryHookSuppressed(FieldSystem *fieldSystem, u32 value);
bool FieldSystem_IsMapEntryHookSuppressed();

// 1 when the new map is a destination first reached now and the journal
// took its arrival entry; else 0.
u32 FieldSystem_LogFirstArrival(FieldSystem *fieldSystem);
// The move entry when the previous location's map differs from the new one.
void FieldSystem_LogLocationChange(FieldSystem *fieldSystem);

void FieldSystem_OnWarpRelocateRoamers(FieldSystem *fieldSystem);
void FieldSystem_OnSpecialWarpRelocateRoamers(FieldSystem *fieldSystem);
// Kinds 0 and 1; another kind asserts and clears the flag all the same.
void FieldSystem_OnSpecialWarp(FieldSystem *fieldSystem, u32 kind);
void FieldSystem_EndPartner(FieldSystem *fieldSystem);
void FieldSystem_OnContinueRelocateRoamers(FieldSystem *fieldSystem);
