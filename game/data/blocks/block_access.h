#pragma once
// Typed getters of the save blocks whose rules arrive with their features:
// the journal (block 18), the special ribbons (24), the special encounters
// (25), the globe (30, read through its CRC check) and the underground (12)
// with its base and records views. Each names the block's record; the
// feature that owns the block gives the record its fields.
// Sources: block_access.cpp.
#include "zul/types.h"

struct SaveData;
struct GlobeData;
struct SpecialEncounters;
struct UndergroundData;
struct UndergroundBase;

inline constexpr u32 JOURNAL_PAGE_COUNT = 10;
inline constexpr u32 JOURNAL_PAGE_SIZE = 112;
inline constexpr u32 SPECIAL_RIBBON_COUNT = 14;
inline constexpr u32 UNDERGROUND_RECORDS_OFFSET = 80;
inline constexpr u32 UNDERGROUND_RECORD_WORDS = 15;

// Ten day pages, page 0 the newest.
struct Journal {
    u8 pages[JOURNAL_PAGE_COUNT][JOURNAL_PAGE_SIZE];
};
static_assert(sizeof(Journal) == 1'120);

// One byte per event ribbon.
struct SpecialRibbons {
    u8 ribbons[SPECIAL_RIBBON_COUNT];
};
static_assert(sizeof(SpecialRibbons) == 14);

// Words whose low 20 bits are counters.
struct UndergroundRecords {
    u32 words[UNDERGROUND_RECORD_WORDS];
};
static_assert(sizeof(UndergroundRecords) == 60);

Journal *SaveData_GetJournal(SaveData *save);
SpecialRibbons *SaveData_GetSpecialRibbons(SaveData *save);
SpecialEncounters *SaveData_GetSpecialEncounters(SaveData *save);
GlobeData *SaveData_GetGlobeData(SaveData *save);
UndergroundData *SaveData_GetUnderground(SaveData *save);
UndergroundBase *SaveData_GetUndergroundBase(SaveData *save);
UndergroundRecords *SaveData_GetUndergroundRecords(SaveData *save);
