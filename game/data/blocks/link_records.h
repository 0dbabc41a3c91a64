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
inline constexpr u32 LINK_RECORD_MET_COUNT = 16;
inline constexpr u32 LINK_RECORD_MET_BYTES = 88;
static_assert(LINK_RECORD_MET_IDS + 4 * LINK_RECORD_MET_COUNT <= LINK_RECORD_SIZE);

struct SaveData;

// The list in the save.
u8 *SaveData_GetLinkRecords(SaveData *save);

// Merges records into the list: a record of a known owner (same id and
// name) replaces it; a new one goes to the front and the last drops out.
void LinkRecords_Add(u8 *list, const u8 *records, u32 count);

// The acquaintance of a trainer id: 1 when it owns a record, r + 2 when
// record r lists it among the players its owner met, 0 otherwise. Id 0
// names nobody (a new game's list and unused met slots hold it), and an
// empty record (first character 0xFFFF) lists nobody.
u32 MetPlayers_Find(const u8 *list, u32 id);
// Record r's owner name: at most 8 characters, ended by 0xFFFF (out holds
// 9); an empty name for a record beyond the list.
void MetPlayers_GetName(const u8 *list, u32 record, u16 *out);
u32 MetPlayers_GetGender(const u8 *list, u32 record);
