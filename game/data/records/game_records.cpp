/*
 * Keeps the game's counters in their save block and stops each at its cap instead of letting it
 * wrap. Changes go through one store routine that applies the cap, and the public reads apply it
 * again, so a block with too large a value still reads within range. Score events add points to
 * one of the counters and then tell an optional observer, which is held outside the save.
 */
#include "game/data/records/game_records.h"

#include "game/data/blocks/save_blocks.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kSaveBlockGameRecords = 20;

// Counters that stop below their slot's maximum.
struct RecordCap {
    u32 id;
    u32 max;
};
const RecordCap kRecordCaps[] = {
    { GAME_RECORD_TRAINER_SCORE, GAME_RECORD_SCORE_MAX },
};

// The points of each score event; none is known yet, so the score stays.
const u32 kScorePoints[GAME_SCORE_EVENT_COUNT] = {};
GameScoreObserver sScoreObserver = nullptr;

// Read and Store index the arrays without a test of their own, so each public access by id asks
// here first.
bool IsKnown(u32 id)
{
    if (id >= GAME_RECORD_COUNT) {
        Debug_AssertFailed();
        return false;
    }
    return true;
}

// The ids run on from the wide array into the narrow one: id 70 is wide[70], id 71 is narrow[0].
u32 Read(const GameRecords *records, u32 id)
{
    return id < GAME_RECORD_WIDE_COUNT ? records->wide[id] : records->narrow[id - GAME_RECORD_WIDE_COUNT];
}

u32 Store(GameRecords *records, u32 id, u32 value)
{
    u32 max = GameRecords_GetMax(id);
    // Limiting comes before the cast to 16 bits: 70000 for a narrow counter becomes 65535, where
    // the cast alone would leave 4464.
    if (value > max) {
        value = max;
    }
    if (id < GAME_RECORD_WIDE_COUNT) {
        records->wide[id] = value;
    } else {
        records->narrow[id - GAME_RECORD_WIDE_COUNT] = static_cast<u16>(value);
    }
    return value;
}

} // namespace

u32 GameRecords_GetSize()
{
    return sizeof(GameRecords);
}

void GameRecords_Init(void *block)
{
    std::memset(block, 0, sizeof(GameRecords));
}

GameRecords *SaveData_GetGameRecords(SaveData *save)
{
    return static_cast<GameRecords *>(SaveData_GetBlock(save, kSaveBlockGameRecords));
}

u32 GameRecords_GetMax(u32 id)
{
    for (const RecordCap &cap : kRecordCaps) {
        if (cap.id == id) {
            return cap.max;
        }
    }
    return id < GAME_RECORD_WIDE_COUNT ? 0xFFFFFFFFu : 0xFFFFu;
}

// A value stored above the cap by a foreign save reads as the cap.
u32 GameRecords_Get(const GameRecords *records, u32 id)
{
    if (!IsKnown(id)) {
        return 0;
    }
    u32 value = Read(records, id);
    u32 max = GameRecords_GetMax(id);
    return value > max ? max : value;
}

u32 GameRecords_Set(GameRecords *records, u32 id, u32 value)
{
    if (!IsKnown(id)) {
        return 0;
    }
    return Store(records, id, value);
}

u32 GameRecords_Add(GameRecords *records, u32 id, u32 value)
{
    if (!IsKnown(id)) {
        return 0;
    }
    // The capped reading is never above max, so max - held below cannot wrap.
    u32 held = GameRecords_Get(records, id);
    u32 max = GameRecords_GetMax(id);
    // Compares with the room left, because held + value could overflow 32 bits. A narrow counter
    // at 65530 has room for 5, so adding 10 gives 65535.
    return Store(records, id, value > max - held ? max : held + value);
}

u32 GameRecords_Increment(GameRecords *records, u32 id)
{
    return GameRecords_Add(records, id, 1);
}

u32 GameRecords_Raise(GameRecords *records, u32 id, u32 value)
{
    if (!IsKnown(id)) {
        return 0;
    }
    u32 max = GameRecords_GetMax(id);
    if (value > max) {
        value = max;
    }
    u32 held = GameRecords_Get(records, id);
    return held < value ? Store(records, id, value) : held;
}

void GameRecords_AddScore(GameRecords *records, u32 event)
{
    if (event >= GAME_SCORE_EVENT_COUNT) {
        Debug_AssertFailed();
        return;
    }
    GameRecords_Add(records, GAME_RECORD_TRAINER_SCORE, kScorePoints[event]);
    // The observer hears of the event after the score is stored, even when the event is worth 0
    // points.
    if (sScoreObserver != nullptr) {
        sScoreObserver(event);
    }
}

void GameRecords_SetScoreObserver(GameScoreObserver observer)
{
    sScoreObserver = observer;
}
