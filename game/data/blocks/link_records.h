#pragma once
// The save's list of link records (save block 9): 16 records of 136 bytes,
// one per player met over the link. A record holds its owner's name (eight
// 16-bit characters), id, language, game version and gender, then the ids
// of 16 players the owner met with three bytes each (language, version,
// gender).
//
// Sources: link_records.cpp.
#include "zul/types.h"

inline constexpr u32 LINK_RECORD_SIZE = 136;
inline constexpr u32 LINK_RECORD_COUNT = 16;
inline constexpr u32 LINK_RECORD_ID = 16;
inline constexpr u32 LINK_RECORD_LANGUAGE = 20;
inline constexpr u32 LINK_RECORD_VERSION = 21;
inline constexpr u32 LINK_RECORD_GENDER = 22;
inline constexpr u32 LINK_RECORD_MET_IDS = 24;
inline constexpr u32 LINK_RECORD_MET_BYTES = 88;

// Merges records into the list: a record of a known owner (same id and
// name) replaces it; a new one goes to the front and the last drops out.
void LinkRecords_Add(u8 *list, const u8 *records, u32 count);
