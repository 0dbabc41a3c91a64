#pragma once
// The streak challenge's record, shared by the overworld's tower (which
// creates it and keeps its rules, game/scripts/tower/battle_tower.h) and
// the complex's facility F (which plays its rounds in rooms 5 and 6 and
// starts linked friend challenges). The complex reaches the tower's rules
// through the calls of facility_f.h.
#include "game/data/facilities/tower_challenge_save.h"
#include "game/facilities/records/facility_opponents.h"
#include "zul/types.h"

struct BattleSetup;
struct FacilityPlayer;
struct SaveData;

inline constexpr u32 BATTLE_TOWER_MAGIC = 0x12345678;
inline constexpr u32 BATTLE_TOWER_HEAP = 11;
inline constexpr u32 TOWER_LINK_BLOCK_SIZE = 70;
inline constexpr u32 TOWER_CANDIDATES = 5;
inline constexpr u32 TOWER_TRAINER_CREATURES = FACILITY_OPPONENT_CREATURES;
inline constexpr u16 TOWER_NO_TRAINER = 0xFFFF;
inline constexpr u8 TOWER_NO_SLOT = 255;
inline constexpr u32 TOWER_SET_BATTLES = 7;

enum TowerMode : u8 {
    TOWER_MODE_SINGLE = 0,
    TOWER_MODE_DOUBLE = 1,
    TOWER_MODE_MULTI = 2,
    TOWER_MODE_LINK_MULTI = 3,
    TOWER_MODE_RANKED = 4,
    TOWER_MODE_UNRECORDED = 5,
    TOWER_MODE_FRIEND_MULTI = 6,
};

enum TowerFlag : u8 {
    TOWER_FLAG_SET_COMPLETE = 0x01,
    TOWER_FLAG_RIBBON_LEVEL = 0x06, // bits 1-2
    TOWER_FLAG_RETIRE = 0x08,
    TOWER_FLAG_REWARD_DUE = 0x10,
    TOWER_FLAG_PARTNER_INDEX = 0xE0, // bits 5-7
};

// The chosen partner of mode 2 as the challenge save keeps it.
using TowerPartnerRecord = FacilityFDrawRecord;
static_assert(sizeof(TowerPartnerRecord) == TOWER_PARTNER_RECORD_SIZE);

struct BattleTower {
    u32 magic;
    u32 heapId;
    u32 seed;
    u8 battleNumber;
    u8 wins;
    u8 partySize;
    u8 mode;
    u8 flags;
    u8 gender;
    u8 partnerGender;
    u16 partnerCounter;
    u16 partnerSpecies[2];
    u16 startStreak;
    u16 counter;
    u32 towerWins;
    u16 tallyA;
    u16 tallyB;
    u8 byteTally;
    u8 slots[TOWER_SLOTS];
    u16 species[TOWER_SLOTS];
    u16 items[TOWER_SLOTS];
    u16 trainerIds[TOWER_TRAINERS];
    TowerChallengeSave *challengeSave;
    FacilityPlayer *player;
    SaveData *save;
    FacilityOpponent opponents[2];
    FacilityOpponent candidates[TOWER_CANDIDATES];
    TowerPartnerRecord partners[TOWER_CANDIDATES];
    u8 fixedItems[TOWER_CANDIDATES];
    u8 sendBuffer[TOWER_LINK_BLOCK_SIZE];
    u8 receiveBuffer[TOWER_LINK_BLOCK_SIZE];
    u8 receiveCount;
    u8 expectedKind;
    u16 answer;
    u16 answerVar;
    BattleSetup *setup; // facility F's battle while it runs
};
