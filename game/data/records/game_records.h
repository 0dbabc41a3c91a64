#pragma once
// The game records (save block 20, 444 bytes): 71 counters of 32 bits at
// 4 x id (ids 0-70) and 77 of 16 bits from byte 284 (ids 71-147), stored
// plain. Every counter stops at its cap: the trainer score (id 1) at
// 99,999,999, every other one at the largest value its slot holds. An id of
// 148 or more is a failed check: reads give 0 and writes change nothing.
// Score events 0-50 add their points to the trainer score.
// Sources: game_records.cpp.
#include "zul/types.h"

struct SaveData;

inline constexpr u32 GAME_RECORD_WIDE_COUNT = 71;
inline constexpr u32 GAME_RECORD_NARROW_COUNT = 77;
inline constexpr u32 GAME_RECORD_COUNT = GAME_RECORD_WIDE_COUNT + GAME_RECORD_NARROW_COUNT;
inline constexpr u32 GAME_SCORE_EVENT_COUNT = 51;

enum GameRecordId : u32 {
    GAME_RECORD_STEPS = 0,
    GAME_RECORD_TRAINER_SCORE = 1,
};

inline constexpr u32 GAME_RECORD_SCORE_MAX = 99'999'999;

struct GameRecords {
    u32 wide[GAME_RECORD_WIDE_COUNT];
    u16 narrow[GAME_RECORD_NARROW_COUNT];
    u8 reserved[6];
};
static_assert(sizeof(GameRecords) == 444);

GameRecords *SaveData_GetGameRecords(SaveData *save);

u32 GameRecords_GetMax(u32 id);
u32 GameRecords_Get(const GameRecords *records, u32 id);
// Each gives the value stored afterwards (0 for an unknown id).
u32 GameRecords_Set(GameRecords *records, u32 id, u32 value);
u32 GameRecords_Add(GameRecords *records, u32 id, u32 value);
u32 GameRecords_Increment(GameRecords *records, u32 id);
// Limits the value to the cap and stores it only when the record is lower.
u32 GameRecords_Raise(GameRecords *records, u32 id, u32 value);
// An event above 50 is a failed check and adds nothing.
void GameRecords_AddScore(GameRecords *records, u32 event);
// Told of every score event added (the points are not all known yet);
// null: no one.
using GameScoreObserver = void (*)(u32 event);
void GameRecords_SetScoreObserver(GameScoreObserver observer);
