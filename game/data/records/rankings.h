#pragma once
// The saved rankings (save block 28, 3,744 bytes): two pages of 13 ranking
// lists of six entries; page 0 holds entries of every player met through
// record mixing, page 1 those of the player's own group. An entry is valid
// while its name is not empty; a new game has every name 0xFFFF. The block
// is read through its CRC check.
// Sources: rankings.cpp.
#include "zul/types.h"

struct SaveData;
struct String;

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

inline constexpr u32 RANKING_TYPES = 3;

// Entries read out of a list, or the player's own values of a type's
// records; names are strings of the given heap.
struct RankingEntryList {
    u32 count;
    struct {
        u32 groupId;
        u32 value;
        String *name;
    } entries[RANKING_ENTRIES];
};

// Types 0-2: records 0-5, 6-9 and 10-12; another type gives 0 and 0.
u32 Rankings_GetFirstRecord(u32 type);
u32 Rankings_GetRecordCount(u32 type);
// List is page x 13 + record (0-25). The later entries move up, the last
// is cleared, and the block's CRC is stored again. A list above 25 or an
// entry above 5 is a failed check that changes nothing.
void Rankings_DeleteEntry(Rankings *block, u32 list, u32 entry);
// The named entries of a list, in order; null when out of memory or the
// list is above 25.
RankingEntryList *Rankings_NewListEntries(Rankings *block, u32 list, u32 heapId);
// One entry per record of the type: the player's trainer id, own value
// and name. Null for a type above 2 or when out of memory.
RankingEntryList *Rankings_NewOwnEntries(SaveData *save, u32 type, u32 heapId);
void Rankings_FreeEntries(RankingEntryList *list);

// Record mixing. The export is 13 entries {group id of group slot 1, own
// value, name}, one per record, allocated from the heap's tail (null when
// out of memory). The merge rebuilds each record's list over all players
// and, with a group id of slot 1 other than 0, its own-group list from the
// exports of the other present link ids (received[n], null when absent)
// and the stored entries: the six highest stay, a stored entry with the
// group id and name of a received one gives way to it.
inline constexpr u32 RANKING_EXPORT_SIZE = RANKING_LISTS * sizeof(RankingEntry);
RankingEntry *Rankings_Export(SaveData *save, u32 heapId);
void Rankings_Merge(SaveData *save, u32 ownId, u32 slotCount, const RankingEntry *const *received, u32 heapId);
