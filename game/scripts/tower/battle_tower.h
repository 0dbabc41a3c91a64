#pragma once
// The battle tower's challenge record and the rules that run on it:
// creating or resuming a challenge, the entry check and the party choice,
// the tower's own random sequence, choosing a set's trainers, recording a
// cleared set or a lost challenge into the facility records, points,
// ranks, ribbons and trophies, saving the running challenge, and the
// 70-byte blocks exchanged with a linked partner.
//
// Modes: 0 singles (3), 1 doubles (4), 2 multi beside a computer partner
// (2), 3 multi with a linked player (2), 4 ranked rooms (3), 5 records
// nothing (3), 6 multi with a linked friend (2). A mode past 6 has party
// size 0 and changes no record.
//
// A partner's block is checked where it enters: one shorter than 70 bytes
// is ignored, and trainer ids naming no member of archive 178 are not
// taken (the child keeps its own).
//
// Sources: battle_tower.cpp, tower_opponents.cpp, tower_link.cpp.
#include "game/facilities/f/battle_tower_record.h"
#include "zul/types.h"

struct FacilityPlayer;
struct FieldTask;
struct JournalPage;
struct SaveData;

u32 BattleTower_GetPartySize(u32 mode);

// Null when heap 11 is full.
BattleTower *BattleTower_New(SaveData *save, u32 resume, u32 mode);
// Frees nothing when the magic is wrong (reported): the pointer is no
// live record.
void BattleTower_Free(BattleTower *tower);
void BattleTower_ClearPointer(BattleTower **cell);

u32 BattleTower_CanPartyEnter(u32 count, SaveData *save, bool checkItems);
// The party choice leaves the party menu's record in the cell; reading it
// frees it and empties the cell.
void BattleTower_StartPartySelect(BattleTower *tower, FieldTask *task, void **resultCell);
u32 BattleTower_ReadPartySelection(BattleTower *tower, void **resultCell, SaveData *save);
u32 BattleTower_CheckSelection(const BattleTower *tower, SaveData *save);

u16 BattleTower_Random(BattleTower *tower);
u32 BattleTower_InitSeed(BattleTower *tower, SaveData *save);
void BattleTower_ChooseTrainers(BattleTower *tower, SaveData *save);

u32 BattleTower_GetBattleNumber(const BattleTower *tower);
u32 BattleTower_IsSetComplete(BattleTower *tower);
u32 BattleTower_GetMode(const BattleTower *tower);
u32 BattleTower_GetSingleRibbonLevel(const BattleTower *tower);
void BattleTower_SetSingleRibbonLevel(BattleTower *tower, u32 level);
u32 BattleTower_GetPartnerIndex(const BattleTower *tower);
void BattleTower_SetPartnerIndex(BattleTower *tower, u32 index);
u32 BattleTower_GetCurrentStreak(SaveData *save, u32 mode);

void BattleTower_RecordSetCleared(BattleTower *tower, SaveData *save, JournalPage *journal);
void BattleTower_RecordLoss(BattleTower *tower, SaveData *save);
void BattleTower_SaveChallenge(BattleTower *tower);
u32 BattleTower_DropSavedChallenge(SaveData *save);

u32 BattleTower_AwardPoints(BattleTower *tower);
u32 BattleTower_UpdateRank(BattleTower *tower, SaveData *save, u32 op);
u32 BattleTower_GiveSingleRibbon(BattleTower *tower, SaveData *save);
u32 BattleTower_GiveModeRibbon(BattleTower *tower, SaveData *save);
u32 BattleTower_IsTrophyDue(const BattleTower *tower, SaveData *save);
// Graphics id of opponent record 0 or 1 by its class; 0 for another slot.
u32 BattleTower_GetOpponentGraphicsId(const BattleTower *tower, u32 slot);
// Opponent slot 0 or 1's phrase; false for other slots.
bool BattleTower_GetOpponentMessage(const void *tower, u32 slot, u16 words[4]);

void BattleTower_PackPartnerInfo(BattleTower *tower, u32 answer);
void BattleTower_PackTrainerIds(BattleTower *tower, u32 answer);
void BattleTower_PackRetire(BattleTower *tower, u32 answer);
// Each reads a partner's block of size bytes; a short block changes
// nothing and answers 0.
u16 BattleTower_ReceivePartnerInfo(BattleTower *tower, const void *block, u32 size);
u16 BattleTower_ReceiveTrainerIds(BattleTower *tower, const void *block, u32 size, u32 ownNetId);
u16 BattleTower_ReceiveRetire(BattleTower *tower, const void *block, u32 size);
// Registers the tower's entries 40-42 of the complex's link table and
// installs it with the record as context (tower_link.cpp).
void BattleTower_SetLinkTable(BattleTower *tower);

// Opponents and partners (tower_opponents.cpp), drawn by facility F's
// rules on the tower's own random sequence.
FacilityFDraw BattleTower_GetDraw(BattleTower *tower);
u32 BattleTower_ChooseTrainerId(BattleTower *tower, u32 level, u32 battleIndex, u32 mode);
void BattleTower_GeneratePartners(BattleTower *tower);
void BattleTower_RestorePartnerParty(BattleTower *tower, FacilityOpponent *trainer, u32 trainerId, u32 fixedItems,
    const TowerPartnerRecord *partner, u32 heapId);
