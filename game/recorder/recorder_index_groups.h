#pragma once
// The creature index's order list cut into nine species groups, as the
// recorder's online screens offer them (video search, photo browsing): a
// group can be opened when the player has seen one of its species, and
// opening it lists those seen species in index order.
//
// The order list is member 13 of archive 75; a short or missing member
// leaves every group empty rather than reading past it.
#include "game/system/records/index_order_groups.h"
#include "zul/types.h"

struct SaveData;

inline constexpr u32 RECORDER_SPECIES_GROUPS = INDEX_ORDER_GROUPS;
inline constexpr u32 RECORDER_INDEX_ARCHIVE = INDEX_ORDER_ARCHIVE;
inline constexpr u32 RECORDER_INDEX_ORDER_MEMBER = INDEX_ORDER_MEMBER;
// The groups' labels are these entries of the recorder's bank, one a group.
inline constexpr u32 RECORDER_SPECIES_GROUP_LABEL = 68;

// Positions [begin, end) in the index order list.
struct RecorderSpeciesGroup {
    u16 begin;
    u16 end;
};

// The group's range; a group past the last reads as an empty range.
RecorderSpeciesGroup RecorderApp_GetSpeciesGroup(u32 group);

// The whole order list from the heap (its length in 16-bit entries in
// count), or null with count 0 when the member is absent or empty.
u16 *RecorderApp_LoadIndexData(u32 heapId, u32 unused, u32 *count);

// Whether a species of the group's range is seen in the save's index.
bool RecorderApp_GroupHasSeenSpecies(SaveData *save, u32 group, u32 heapId);

// The group's seen species in index order, allocated from the heap, their
// number in count; null with count 0 when none is seen.
u16 *RecorderApp_LoadSeenSpeciesOfGroup(SaveData *save, u32 group, u32 heapId, u32 *count);
