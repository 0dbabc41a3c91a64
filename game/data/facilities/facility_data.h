#pragma once
// The battle facility block (save block 23, 5,672 bytes) as the save knows
// it: the 100 plain facility records, the per-friend area, the suspended
// challenge at 2,272 (116 bytes, which each facility reads as its own
// record), the facility player state at 2,388, four stored
// sentences at 2,748, the downloaded facility data at 2,780 and four 4-byte
// flag records from 5,656. The facility rules give the inner records their
// fields; here they are places in the block. A sentence number above 3 is a
// failed check: it reaches a scratch sentence and stores nothing.
// Facility B's suspended challenge is 88 bytes at the start of the
// suspended area; a value id or entry out of range is a failed check: it
// reads 0 and writes nothing; so for facility E's 72-byte record. Flag
// value id 10 (id 8 for the fourth record) is bit n (0-31) of a flag
// record; other ids read 0 and write nothing. Facility D's suspended
// challenge fills the whole 116 bytes.
//
// Sources: facility_data.cpp.
#include "game/system/text/phrase.h"
#include "zul/types.h"

#include <cstddef>

struct SaveData;
struct TowerChallengeSave;
struct FacilityBSavedChallenge;
struct FacilityCSavedChallenge;
struct FacilityDSavedChallenge;
struct FacilityESavedChallenge;
struct FacilityPlayer;
struct FacilityDownloads;
struct FacilityFlags;

inline constexpr u32 FACILITY_PLAIN_RECORDS = 100;
inline constexpr u32 FACILITY_STORED_SENTENCES = 4;
inline constexpr u32 FACILITY_SUSPENDED_CHALLENGE_SIZE = 116;
inline constexpr u32 FACILITY_PLAYER_SIZE = 360;
inline constexpr u32 FACILITY_DOWNLOADS_SIZE = 2'876;
inline constexpr u32 FACILITY_FLAG_RECORDS = 4;

struct FacilityData {
    u16 records[FACILITY_PLAIN_RECORDS];
    u8 friendArea[2'072];
    u8 suspendedChallenge[FACILITY_SUSPENDED_CHALLENGE_SIZE];
    u8 player[FACILITY_PLAYER_SIZE];
    Sentence sentences[FACILITY_STORED_SENTENCES];
    u8 downloads[FACILITY_DOWNLOADS_SIZE];
    u8 flags[FACILITY_FLAG_RECORDS][4];
};
static_assert(sizeof(FacilityData) == 5'672);
static_assert(offsetof(FacilityData, suspendedChallenge) == 2'272);
static_assert(offsetof(FacilityData, player) == 2'388);
static_assert(offsetof(FacilityData, sentences) == 2'748);
static_assert(offsetof(FacilityData, downloads) == 2'780);
static_assert(offsetof(FacilityData, flags) == 5'656);

FacilityData *SaveData_GetFacilityData(SaveData *save);
TowerChallengeSave *SaveData_GetTowerChallengeSave(SaveData *save);
FacilityBSavedChallenge *SaveData_GetFacilityBSaved(SaveData *save);
FacilityCSavedChallenge *SaveData_GetFacilityCSavedChallenge(SaveData *save);
FacilityDSavedChallenge *SaveData_GetFacilityDSavedChallenge(SaveData *save);
FacilityESavedChallenge *SaveData_GetFacilityESaved(SaveData *save);
FacilityPlayer *SaveData_GetFacilityPlayer(SaveData *save);
FacilityDownloads *SaveData_GetFacilityDownloads(SaveData *save);
FacilityFlags *SaveData_GetFacilityFlags1(SaveData *save);
FacilityFlags *SaveData_GetFacilityFlags2(SaveData *save);
FacilityFlags *SaveData_GetFacilityFlags3(SaveData *save);
FacilityFlags *SaveData_GetFacilityFlags4(SaveData *save);

// Little-endian, as the save keeps it.
struct FacilityBSavedChallenge {
    u8 levelModeSaved; // bit 0 level, bits 1-3 mode, bit 4 saved
    u8 battleIndex;
    u16 zero;
    u16 trainerIds[14];
    u16 playerSets[4];
    u8 playerIvs[4];
    u32 playerPersonalities[4];
    u16 opponentSets[4];
    u8 opponentIvs[4];
    u32 opponentPersonalities[4];
};
static_assert(sizeof(FacilityBSavedChallenge) == 88);
static_assert(offsetof(FacilityBSavedChallenge, trainerIds) == 4 && offsetof(FacilityBSavedChallenge, playerSets) == 32
    && offsetof(FacilityBSavedChallenge, playerIvs) == 40 && offsetof(FacilityBSavedChallenge, playerPersonalities) == 44
    && offsetof(FacilityBSavedChallenge, opponentSets) == 60 && offsetof(FacilityBSavedChallenge, opponentIvs) == 68
    && offsetof(FacilityBSavedChallenge, opponentPersonalities) == 72);
static_assert(sizeof(FacilityBSavedChallenge) <= FACILITY_SUSPENDED_CHALLENGE_SIZE);

enum FacilityBSavedValue : u32 {
    FACILITY_B_SAVED_LEVEL = 0,
    FACILITY_B_SAVED_MODE = 1,
    FACILITY_B_SAVED_BATTLE_INDEX = 2,
    FACILITY_B_SAVED_TRAINER_IDS = 3,
    FACILITY_B_SAVED_PLAYER_SETS = 4,
    FACILITY_B_SAVED_PLAYER_IVS = 5,
    FACILITY_B_SAVED_PLAYER_PERSONALITIES = 6,
    FACILITY_B_SAVED_OPPONENT_SETS = 7,
    FACILITY_B_SAVED_OPPONENT_IVS = 8,
    FACILITY_B_SAVED_OPPONENT_PERSONALITIES = 9,
};

void FacilityBSaved_Clear(FacilityBSavedChallenge *saved);
u32 FacilityBSaved_GetValue(const FacilityBSavedChallenge *saved, u32 id, u32 entry);
void FacilityBSaved_SetValue(FacilityBSavedChallenge *saved, u32 id, u32 entry, u32 value);
bool FacilityBSaved_IsSaved(const FacilityBSavedChallenge *saved);
void FacilityBSaved_SetSaved(FacilityBSavedChallenge *saved, bool isSaved);

// Facility E's suspended challenge: 72 bytes at the start of the
// suspended area. Byte 0 holds the mode (bits 0-2), the saved flag (bit 3)
// and the random-cursor flag (bit 4).
struct FacilityESavedChallenge {
    u8 modeFlags;
    u8 battleIndex;
    u8 boardSpeed;
    u8 slots[3];
    u16 heldItems[4];
    u16 trainerIds[14];
    u16 opponentSets[4];
    u8 reserved[22];
};
static_assert(sizeof(FacilityESavedChallenge) == 72);
static_assert(offsetof(FacilityESavedChallenge, heldItems) == 6 && offsetof(FacilityESavedChallenge, trainerIds) == 14
    && offsetof(FacilityESavedChallenge, opponentSets) == 42 && offsetof(FacilityESavedChallenge, reserved) == 50);
static_assert(sizeof(FacilityESavedChallenge) <= FACILITY_SUSPENDED_CHALLENGE_SIZE);

enum FacilityESavedValue : u32 {
    FACILITY_E_SAVED_MODE = 0,
    FACILITY_E_SAVED_RANDOM_CURSOR = 1,
    FACILITY_E_SAVED_BATTLE_INDEX = 2,
    FACILITY_E_SAVED_BOARD_SPEED = 3,
    FACILITY_E_SAVED_HELD_ITEMS = 4,
    FACILITY_E_SAVED_TRAINER_IDS = 5,
    FACILITY_E_SAVED_SLOTS = 6,
    FACILITY_E_SAVED_OPPONENT_SETS = 7,
};

void FacilityESaved_Clear(FacilityESavedChallenge *saved);
u32 FacilityESaved_GetValue(const FacilityESavedChallenge *saved, u32 id, u32 index);
void FacilityESaved_SetValue(FacilityESavedChallenge *saved, u32 id, u32 index, u32 value);
bool FacilityESaved_IsSaved(const FacilityESavedChallenge *saved);
void FacilityESaved_SetSaved(FacilityESavedChallenge *saved, bool isSaved);

// Facility D's suspended challenge, little-endian, as the save keeps it.
struct FacilityDSavedChallenge {
    u8 modeSuspended; // bits 0-2 mode, bit 3 suspended
    u8 battleIndex;
    u8 zero;
    u8 slots[3];
    u16 trainerIds[14];
    u16 hp[4];
    u8 pp[4][4];
    u8 zero2[2];
    u32 status[4];
    u16 items[4];
    u16 sets[4];
    u8 tail[24];
};
static_assert(sizeof(FacilityDSavedChallenge) == FACILITY_SUSPENDED_CHALLENGE_SIZE);
static_assert(offsetof(FacilityDSavedChallenge, slots) == 3 && offsetof(FacilityDSavedChallenge, trainerIds) == 6
    && offsetof(FacilityDSavedChallenge, hp) == 34 && offsetof(FacilityDSavedChallenge, pp) == 42
    && offsetof(FacilityDSavedChallenge, status) == 60 && offsetof(FacilityDSavedChallenge, items) == 76
    && offsetof(FacilityDSavedChallenge, sets) == 84 && offsetof(FacilityDSavedChallenge, tail) == 92);

// Value ids; entry is the creature (0-3), trainer (0-13) or slot (0-2),
// and for PP creature x 4 + move (0-15). An id or entry out of range is a
// failed check: it reads 0 and writes nothing.
enum FacilityDSavedValue : u32 {
    FACILITY_D_SAVED_MODE = 0,
    FACILITY_D_SAVED_BATTLE_INDEX = 1,
    FACILITY_D_SAVED_HP = 2,
    FACILITY_D_SAVED_PP = 3,
    FACILITY_D_SAVED_STATUS = 4,
    FACILITY_D_SAVED_ITEM = 5,
    FACILITY_D_SAVED_TRAINER_IDS = 6,
    FACILITY_D_SAVED_SLOTS = 7,
    FACILITY_D_SAVED_SETS = 8,
};

void FacilityDSaved_Clear(FacilityDSavedChallenge *saved);
u32 FacilityDSaved_GetValue(const FacilityDSavedChallenge *saved, u32 id, u32 entry);
void FacilityDSaved_SetValue(FacilityDSavedChallenge *saved, u32 id, u32 entry, u32 value);
bool FacilityDSaved_IsSuspended(const FacilityDSavedChallenge *saved);
void FacilityDSaved_SetSuspended(FacilityDSavedChallenge *saved, bool suspended);

inline constexpr u32 FACILITY_FLAG_VALUE_BIT = 10;
u32 FacilityFlags1_GetValue(const FacilityFlags *flags, u32 id, u32 n);
void FacilityFlags1_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value);
// The third flag record: id 9 is bit n (0-31), id 10 the second byte (n
// unused); other ids read 0 and write nothing.
inline constexpr u32 FACILITY_FLAG3_BIT = 9;
inline constexpr u32 FACILITY_FLAG3_SECOND_BYTE = 10;
u32 FacilityFlags3_GetValue(const FacilityFlags *flags, u32 id, u32 n);
void FacilityFlags3_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value);
// The fourth flag record's bits answer value id 8.
inline constexpr u32 FACILITY_FLAGS4_VALUE_BIT = 8;
u32 FacilityFlags4_GetValue(const FacilityFlags *flags, u32 id, u32 n);
void FacilityFlags4_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value);

Sentence *Records_GetStoredSentence(SaveData *save, u32 n);
void Records_SetStoredSentence(SaveData *save, u32 n, const Sentence *sentence);
Sentence *FacilityPlayer_GetSentence(SaveData *save, u32 n);

// Facility C's suspended challenge, little-endian as the save keeps it.
// Value ids past 4 or entries past a field are failed checks: they read 0
// and write nothing.
inline constexpr u32 FACILITY_C_SAVED_IDS = 20;
struct FacilityCSavedChallenge {
    u8 modeSuspended; // bits 0-2 mode, bit 3 suspended
    u8 battleIndex;
    u8 enteredSlots[2];
    u16 trainerIds[FACILITY_C_SAVED_IDS];
    u16 setIds[FACILITY_C_SAVED_IDS];
};
static_assert(sizeof(FacilityCSavedChallenge) == 84);
static_assert(offsetof(FacilityCSavedChallenge, trainerIds) == 4 && offsetof(FacilityCSavedChallenge, setIds) == 44);
static_assert(sizeof(FacilityCSavedChallenge) <= FACILITY_SUSPENDED_CHALLENGE_SIZE);

enum FacilityCSavedValue : u32 {
    FACILITY_C_SAVED_MODE = 0,
    FACILITY_C_SAVED_BATTLE_INDEX = 1,
    FACILITY_C_SAVED_TRAINER_IDS = 2,
    FACILITY_C_SAVED_ENTERED_SLOTS = 3,
    FACILITY_C_SAVED_SET_IDS = 4,
};

void FacilityCSavedChallenge_Clear(FacilityCSavedChallenge *saved);
u32 FacilityCSavedChallenge_GetValue(const FacilityCSavedChallenge *saved, u32 id, u32 entry);
void FacilityCSavedChallenge_SetValue(FacilityCSavedChallenge *saved, u32 id, u32 entry, u32 value);
bool FacilityCSavedChallenge_IsSuspended(const FacilityCSavedChallenge *saved);
void FacilityCSavedChallenge_SetSuspended(FacilityCSavedChallenge *saved, bool suspended);

// Value id 5 is bit n (0-7) of the second flag record's first byte; other
// ids or bits are failed checks: they read 0 and write nothing.
inline constexpr u32 FACILITY_FLAGS2_VALUE_BIT = 5;
u32 FacilityFlags2_GetValue(const FacilityFlags *flags, u32 id, u32 n);
void FacilityFlags2_SetValue(FacilityFlags *flags, u32 id, u32 n, u32 value);

// Facility C's 18 packed four-bit type ranks (9 bytes) := 0.
inline constexpr u32 FACILITY_C_RANK_CELLS = 18;
inline constexpr u32 FACILITY_C_RANK_BYTES = FACILITY_C_RANK_CELLS / 2;
void FacilityCRanks_Clear(u8 *bytes);
