#pragma once
// The record a battle is started with, as far as the trainers of a first
// trainer battle need it: the battle type, a party, trainer id and trainer
// profile per battler slot (0 the player, 1 the first opponent, 2 the
// partner, 3 the second opponent) and the save. The rest of the record
// joins with the overworld's battle starts.
#include "game/data/trainer_data.h"

struct Party;
struct SaveData;

inline constexpr u32 BATTLE_SETUP_SLOTS = 4;
inline constexpr u32 BATTLE_TYPE_TRAINER = 0x001;

struct BattleTrainer {
    TrainerDataRecord data;
    u16 name[8];
    u8 facilityMessages[16];
};
static_assert(sizeof(BattleTrainer) == 52);

struct BattleSetup {
    u32 battleType;
    Party *parties[BATTLE_SETUP_SLOTS];
    u32 result;
    u32 trainerIds[BATTLE_SETUP_SLOTS];
    BattleTrainer trainers[BATTLE_SETUP_SLOTS];
    u32 terrain; // 0-24; 24 from creation
    SaveData *saveData;
    u32 specialFlags;
};

// For every slot with a trainer id: its record, its name (the rival's from
// the save) and its party, built into the slot's party when it has one; the
// trainers' battle kinds are ORed into the battle type.
void BattleSetup_LoadTrainers(BattleSetup *setup, SaveData *save, u32 heapId);
