#pragma once
// The battle facility block (save block 23, 5,672 bytes) as the save knows
// it: the 100 plain facility records, the per-friend area, the suspended
// challenge at 2,272 (116 bytes, which each facility reads as its own
// record), the facility player state at 2,388, four stored
// sentences at 2,748, the downloaded facility data at 2,780 and four 4-byte
// flag records from 5,656. The facility rules give the inner records their
// fields; here they are places in the block. A sentence number above 3 is a
// failed check: it reaches a scratch sentence and stores nothing.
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

Sentence *Records_GetStoredSentence(SaveData *save, u32 n);
void Records_SetStoredSentence(SaveData *save, u32 n, const Sentence *sentence);
Sentence *FacilityPlayer_GetSentence(SaveData *save, u32 n);
