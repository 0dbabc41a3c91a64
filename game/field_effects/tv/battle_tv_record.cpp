/*
 * Allocates, frees and fills the record a battle leaves for the TV, copying the creature's details
 * into it so that the record holds no pointer to the creature.
 */
#include "game/field_effects/tv/battle_tv_record.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"

#include <cstring>

BattleTvRecord *BattleTvRecord_New(u32 heapId)
{
    auto *record = static_cast<BattleTvRecord *>(Heap_AllocFromHead(heapId, sizeof(BattleTvRecord)));
    if (record != nullptr) {
        std::memset(record, 0, sizeof *record);
    }
    return record;
}

void BattleTvRecord_Free(BattleTvRecord *record)
{
    if (record != nullptr) {
        Heap_Free(record);
    }
}

void BattleTvRecord_Fill(BattleTvRecord *record, const CreatureRecord *creature, u32 battleResult, u32 counter,
    u32)
{
    if (record == nullptr) {
        Debug_AssertFailed();
        return;
    }
    // Cleared first because the nickname is written only for a nicknamed creature; a reused record
    // would otherwise keep the earlier name. With a null creature, the result and counter are kept
    // and the rest stays zero.
    std::memset(record, 0, sizeof *record);
    record->battleResult = battleResult;
    // Only the low 16 bits are kept: 65536 is stored as 0.
    record->counter = static_cast<u16>(counter);
    if (creature == nullptr) {
        Debug_AssertFailed();
        return;
    }
    Creature_GetTvSummary(creature, &record->summary);
    record->nicknamed = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr));
    if (record->nicknamed != 0) {
        Creature_GetValue(creature, CREATURE_VALUE_NICKNAME_CHARS, record->nickname);
    }
    record->ballItem = static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_BALL, nullptr));
    if (record->ballItem == 0) {
        Debug_AssertFailed();
    }
}
