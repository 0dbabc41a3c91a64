#pragma once
// The facilities' stored trainer and creature records, as challenge
// states, link messages and the save's downloaded data keep them: the
// 48-byte trainer, the 56-byte creature and the 272-byte opponent (a
// trainer and four creatures), little-endian. Names are at most 8
// characters; an 8-character name has no terminator.
#include "zul/types.h"

#include <cstddef>

inline constexpr u32 FACILITY_NAME_LENGTH = 8;
inline constexpr u32 FACILITY_NICKNAME_LENGTH = 11;
inline constexpr u32 FACILITY_OPPONENT_CREATURES = 4;
inline constexpr u32 FACILITY_BUILT_IN_TRAINER_ID = 0x12345678;
inline constexpr u32 FACILITY_DOWNLOADED_TRAINER_ID = 10'000;
inline constexpr u32 FACILITY_IV_SPECIES_NAME = 1u << 30;

// Kind -1 (0xFFFF): values[0] is an entry of the facility's trainer bank.
struct FacilityPhrase {
    u16 kind;
    u16 values[3];
};
static_assert(sizeof(FacilityPhrase) == 8);

struct FacilityTrainer {
    u32 trainerId;
    u16 trainerClass;
    u16 extra;
    u16 name[FACILITY_NAME_LENGTH];
    FacilityPhrase intro;
    FacilityPhrase win;
    FacilityPhrase lose;
};
static_assert(sizeof(FacilityTrainer) == 48);
static_assert(offsetof(FacilityTrainer, trainerClass) == 4 && offsetof(FacilityTrainer, extra) == 6
    && offsetof(FacilityTrainer, name) == 8 && offsetof(FacilityTrainer, intro) == 24
    && offsetof(FacilityTrainer, win) == 32 && offsetof(FacilityTrainer, lose) == 40);

struct FacilityCreature {
    u16 speciesForm; // species bits 0-10, form 11-15
    u16 item;
    u16 moves[4];
    u32 ownerId;
    u32 personality;
    u32 ivs; // 5 bits a stat, HP first; bit 30 the species name as nickname
    u8 effort[6];
    u8 ppUps; // 2 bits a move, move 1 lowest
    u8 language;
    u8 ability;
    u8 friendship;
    u16 nickname[FACILITY_NICKNAME_LENGTH];
};
static_assert(sizeof(FacilityCreature) == 56);
static_assert(offsetof(FacilityCreature, ownerId) == 12 && offsetof(FacilityCreature, effort) == 24
    && offsetof(FacilityCreature, ppUps) == 30 && offsetof(FacilityCreature, nickname) == 34);

struct FacilityOpponent {
    FacilityTrainer trainer;
    FacilityCreature creatures[FACILITY_OPPONENT_CREATURES];
};
static_assert(sizeof(FacilityOpponent) == 272);

