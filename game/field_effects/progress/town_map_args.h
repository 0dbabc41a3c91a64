#pragma once
// What the town map is told before it opens: the player's world position
// in tiles, the gender, the last five places of the trail, the unlocked
// areas, the arrivals, the per-location conditions of the condition file
// and the caller's mode (0 the item, 1 the flight, 2 the script command).
//
// Bounds: the condition file's count is kept to 0-200 records; a file cut
// short ends at its last whole record (the count says how many were read);
// a missing file is reported and leaves every condition 0.
//
// Sources: town_map_args.cpp.
#include "game/menu_screens/town_map/town_map_args.h"
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 TOWNMAP_COND_ARRIVAL = 1;
inline constexpr u32 TOWNMAP_COND_EVENT_FLAG = 2;
inline constexpr const char *TOWN_MAP_CONDITION_FILE = "data/tmap_flags.dat";

void TownMapArgs_ClearBuffer(void *buffer, u32 size);
void TownMapArgs_Fill(FieldSystem *fieldSystem, TownMapArgs *args, u32 mode);
// False (reported) when the file cannot be opened.
bool TownMapArgs_ReadConditionFile(FieldSystem *fieldSystem, TownMapArgs *args, const char *path);
// 320 bytes from the heap, filled; null without room.
TownMapArgs *TownMapArgs_New(FieldSystem *fieldSystem, u32 heapId, u32 mode);
