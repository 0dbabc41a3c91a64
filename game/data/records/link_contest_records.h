#pragma once
// The linked-contest results (save block 33, 40 bytes): for each of the 5
// contest categories and 4 placings a 16-bit count that stops at 9,999. A
// category above 4 or a placing above 3 is a failed check: it counts
// nothing and reads as 0.
// Sources: link_contest_records.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 LINK_CONTEST_CATEGORIES = 5;
inline constexpr u32 LINK_CONTEST_PLACINGS = 4;
inline constexpr u32 LINK_CONTEST_COUNT_MAX = 9'999;

struct LinkContestRecords {
    u16 counts[LINK_CONTEST_CATEGORIES * LINK_CONTEST_PLACINGS];
};
static_assert(sizeof(LinkContestRecords) == 40);

u32 LinkContestRecords_GetSize();
void LinkContestRecords_Init(void *block);
LinkContestRecords *SaveData_GetLinkContestRecords(SaveData *save);
void LinkContestRecords_Increment(SaveData *save, u32 category, u32 placing);
u32 LinkContestRecords_Get(SaveData *save, u32 category, u32 placing);
