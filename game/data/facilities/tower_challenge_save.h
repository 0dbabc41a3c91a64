#pragma once
// The battle tower's suspended challenge, the first 60 bytes of the
// block's suspended-challenge area, little-endian: mode (u8 at 0), battle
// number (u8 at 1), byte tally (u8 at 2), bits (u8 at 3: 0 saved, 1 the
// partner's fixed-item flag, 2-4 the partner index), two u16 tallies (4,
// 6), the seed (u32 at 8), four chosen party slots (12), the 16-byte
// partner record (16) and the 14 trainer ids (u16 at 32).
//
// Values go in and out by kind through a buffer of the kind's size.
// Sources: tower_challenge_save.cpp.
#include "zul/types.h"

struct TowerChallengeSave;
struct FacilityPlayer;

inline constexpr u32 TOWER_CHALLENGE_SAVE_SIZE = 60;
inline constexpr u32 TOWER_SLOTS = 4;
inline constexpr u32 TOWER_TRAINERS = 14;
inline constexpr u32 TOWER_PARTNER_RECORD_SIZE = 16;

enum TowerSaveKind : u32 {
    TOWER_SAVE_MODE = 0,         // u8
    TOWER_SAVE_BATTLE = 1,       // u8
    TOWER_SAVE_BYTE_TALLY = 2,   // u8
    TOWER_SAVE_TALLY_A = 3,      // u16
    TOWER_SAVE_TALLY_B = 4,      // u16
    TOWER_SAVE_SLOTS = 5,        // u8 x 4
    TOWER_SAVE_PARTNER = 6,      // 16 bytes
    TOWER_SAVE_FIXED_ITEMS = 7,  // u8
    TOWER_SAVE_TRAINERS = 8,     // u16 x 14
    TOWER_SAVE_PARTNER_INDEX = 9, // u8
    TOWER_SAVE_SEED = 10,        // u32
};

void TowerChallengeSave_Clear(TowerChallengeSave *save);
// An unknown kind reads nothing and writes nothing.
void TowerChallengeSave_GetValue(const TowerChallengeSave *save, u32 kind, void *out);
void TowerChallengeSave_SetValue(TowerChallengeSave *save, u32 kind, const void *value);
void TowerChallengeSave_SetSaved(TowerChallengeSave *save, bool saved);
bool TowerChallengeSave_IsSaved(const TowerChallengeSave *save);
// Adds to the tallies: the byte one kept at most 254, the others 65,534.
void TowerChallengeSave_AddTallies(TowerChallengeSave *save, u32 byteTally, u32 tallyA, u32 tallyB);
// (battle - 1) x 1,000 + (950 - p when p <= 950) + ((1,000 - c) / 30 when
// c <= 970), p = byte tally x 20 + tally A x 10, c = tally B; stored as
// the facility player's value and returned (16 bits).
u32 FacilityPlayer_ComputeRoomScore(FacilityPlayer *player, const TowerChallengeSave *save);
