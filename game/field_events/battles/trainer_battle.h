#pragma once
// Trainer battles started from scripts: the battle kind chosen from the two
// trainers and the partner, and the names the script commands know the
// battle start and the result questions by (battle_start.h holds the
// start itself).
//
// Sources: trainer_battle.cpp.
#include "game/field/battles/battle_setup.h"
#include "game/field_events/battles/battle_start.h"

enum TrainerBattleType : u32 {
    TRAINER_BATTLE_SINGLE = 0x01,
    TRAINER_BATTLE_DOUBLE = 0x03,
    TRAINER_BATTLE_TWO_TRAINERS = 0x13,
    TRAINER_BATTLE_TWO_TRAINERS_WITH_PARTNER = 0x4B,
};

inline constexpr u32 TRAINER_BATTLE_GAME_RECORD = TRAINER_BATTLE_RECORD;
inline constexpr u32 BATTLE_SPECIAL_FLAG_FACILITY_MAP = BATTLE_SPECIAL_FACILITY_MAP;

// Two different trainers (B not 0): 0x13, or 0x4B with a partner; A equal
// to B: 3; otherwise 1.
u32 TrainerBattle_ChooseType(u16 trainerA, u16 trainerB, u16 partner);
bool TrainerBattle_IsLoss(u32 result);

inline constexpr auto Battle_IsResultWon = BattleResult_IsNotLoss;
inline constexpr auto Battle_IsResultNotWon = BattleResult_IsNotWinOrCatch;
inline constexpr auto Battle_IsResultNotCaught = BattleResult_IsNotCaught;
inline constexpr auto FieldSystem_StartTrainerBattle = FieldTask_StartTrainerBattle;
inline void FieldTask_CallSingleTrainerBattle(FieldTask *task, u16 trainerId, u32 heapId, u32 *result)
{
    FieldTask_StartSingleTrainerBattle(task, trainerId, heapId, result);
}
