#pragma once
// The parts of the battle system and the battle context that creature
// rules read: the trainers' records, the field conditions and the battlers'
// abilities and HP, and what the end of a battle writes into its TV
// record. The battle engine builds both; until it does, a caller fills
// them.
//
// Sources: battle_rules.cpp, battle_system_tv.cpp.
#include "zul/types.h"

struct BattleTvRecord;
struct CreatureRecord;
struct TrainerInfo;

inline constexpr u32 BATTLE_MAX_BATTLERS = 4;
inline constexpr u32 BATTLE_HEAP = 5;

struct BattleSystem {
    const TrainerInfo *trainerInfo[BATTLE_MAX_BATTLERS]; // 0: the player
    BattleTvRecord *tvRecord; // lent by the setup
    u8 outcome;
    u16 tvCounter;
};

struct BattleContextBattler {
    u16 ability;
    u16 hp;
};

struct BattleContext {
    u32 fieldConditions; // bits 0-1, 2-3, 4-5, 6-7: weathers A-D; 15 counts with them
    u32 battlerCount;
    BattleContextBattler battlers[BATTLE_MAX_BATTLERS];
    u32 heapId; // where item data is read
};

// Fills the TV record from the outcome, the counter and the creature
// through the overworld's fill (battle_setup_access.h); nothing without a
// record, a creature or the registered calls.
void BattleSystem_WriteTvRecord(BattleSystem *system, const CreatureRecord *creature);

// The trainer record of a battler (0 the player); null outside 0-3.
const TrainerInfo *BattleSystem_GetTrainerInfo(const BattleSystem *system, u32 battler);
// An item's parameter as the battle reads it.
s32 BattleContext_GetItemParam(const BattleContext *context, u32 item, u32 param);
