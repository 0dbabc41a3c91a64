#pragma once
// The record the town map is opened with (320 bytes from the opener's
// heap): the player's position in tiles, the appearance, the trail of
// recent blocks, one condition byte per block record (bits 0-1 text A is
// conditional, 2-3 its result; 4-5 and 6-7 the same for text B), the
// visited value of each place marker, the mode (0 the item, 1 the flight,
// 2 the script command; above 2 read as 0) and the feature bits. The
// town map writes the chosen destination back in mode 1.
#include "zul/types.h"

inline constexpr u32 TOWN_MAP_ARGS_SIZE = 320;
inline constexpr u32 TOWN_MAP_TRAIL_LENGTH = 5;
inline constexpr u32 TOWN_MAP_CONDITION_ROOM = 200;
inline constexpr u32 TOWN_MAP_ARRIVALS = 20;

struct TownMapTrailStop {
    s32 blockX;
    s32 blockZ;
    u16 kind;
    u16 valid;
};

struct TownMapArgs {
    s32 playerX;
    s32 playerZ;
    u32 unused;
    u32 gender;
    TownMapTrailStop trail[TOWN_MAP_TRAIL_LENGTH];
    u8 conditions[TOWN_MAP_CONDITION_ROOM];
    u8 arrivals[TOWN_MAP_ARRIVALS];
    u8 mode;
    u8 conditionCount;
    u16 unlockMask;
    // Written back by the town map in fly mode: the chosen block and map.
    u8 flyChosen;
    u8 pad;
    u16 flyMap;
    s32 flyBlockX;
    s32 flyBlockZ;
};
static_assert(sizeof(TownMapArgs) <= TOWN_MAP_ARGS_SIZE);
