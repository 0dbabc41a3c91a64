#pragma once
// The saved rankings (save block 28, 3,744 bytes): two pages of 13 ranking
// lists of six entries; page 0 holds entries of every player met through
// record mixing, page 1 those of the player's own group. An entry is valid
// while its name is not empty; a new game has every name 0xFFFF. The block
// is read through its CRC check.
// Sources: rankings.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 RANKING_PAGES = 2;
inline constexpr u32 RANKING_LISTS = 13;
inline constexpr u32 RANKING_ENTRIES = 6;
inline constexpr u32 RANKING_NAME_LENGTH = 8;

struct RankingEntry {
    u32 groupId;
    u32 value;
    u16 name[RANKING_NAME_LENGTH];
};
static_assert(sizeof(RankingEntry) == 24);

struct Rankings {
    RankingEntry entries[RANKING_PAGES][RANKING_LISTS][RANKING_ENTRIES];
};
static_assert(sizeof(Rankings) == 3'744);

u32 Rankings_GetSize();
void Rankings_Init(void *block);
// A CRC mismatch is a failed check; the block is given anyway.
Rankings *SaveData_GetRankings(SaveData *save);
