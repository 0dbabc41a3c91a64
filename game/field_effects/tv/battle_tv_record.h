#pragma once
// What a battle tells the TV about itself: the battle engine fills it at the
// end of the battle and the overworld turns it into an event topic.
// Sources: battle_tv_record.cpp.
#include "game/data/creature/creature_queries.h"
#include "zul/types.h"

struct CreatureRecord;

inline constexpr u32 BATTLE_TV_NICKNAME_LENGTH = 11;

struct BattleTvRecord {
    u32 battleResult;
    u16 counter;
    CreatureTvSummary summary;
    u8 nicknamed;
    u16 nickname[BATTLE_TV_NICKNAME_LENGTH]; // cleared unless nicknamed
    u16 ballItem;
};
static_assert(sizeof(BattleTvRecord) == 40, "a TV topic's data holds at most 40 bytes");

// Cleared; null when the heap is out of room.
BattleTvRecord *BattleTvRecord_New(u32 heapId);
void BattleTvRecord_Free(BattleTvRecord *record);
// Overwrites every field; a ball item of 0 fails the check but is kept.
void BattleTvRecord_Fill(BattleTvRecord *record, const CreatureRecord *creature, u32 battleResult, u32 counter,
    u32 heapId);
