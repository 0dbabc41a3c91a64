#pragma once
// The size and new-game initialiser of each save block and extra record
// area that the data model keeps. The block modules define their pairs; a
// block whose new-game state is all zero keeps its row in save_blocks.cpp,
// leaving the zero-filled area as it is. The rows whose names their own
// headers give (watch, trade exchange, rankings, contests, mail settings,
// questionnaire) are declared there.
#include "zul/types.h"

u32 Party_GetSize();
void Party_Init(void *block);
u32 Bag_GetSize();
void Bag_Init(void *block);
u32 VarsFlags_GetSize();
void VarsFlags_Init(void *block);
u32 FieldSaveState_GetSize();
void FieldSaveState_Init(void *block);
u32 LinkContacts_GetSize();
void LinkContacts_Init(void *block);
u32 SavedMapObjects_GetSize();
void SavedMapObjects_Init(void *block);
u32 UndergroundData_GetSize();
void UndergroundData_Init(void *block);
u32 DressUpData_GetSize();
void DressUpData_Init(void *block);
u32 Mailbox_GetSize();
void Mailbox_Init(void *block);
u32 TreatCase_GetSize();
void TreatCase_Init(void *block);
u32 TrainerGroups_GetSize();
void TrainerGroups_Init(void *block);
u32 Journal_GetSize();
void Journal_Init(void *block);
u32 Signature_GetSize();
void Signature_Init(void *block);
u32 GameRecords_GetSize();
void GameRecords_Init(void *block);
u32 BallCapsules_GetSize();
void BallCapsules_Init(void *block);
u32 VoiceRecording_GetSize();
void VoiceRecording_Init(void *block);
u32 FacilityRecords_GetSize();
void FacilityRecords_Init(void *block);
u32 EventRibbons_GetSize();
void EventRibbons_Init(void *block);
u32 SpecialEncounters_GetSize();
void SpecialEncounters_Init(void *block);
u32 TvData_GetSize();
void TvData_Init(void *block);
u32 FriendRoster_GetSize();
void FriendRoster_Init(void *block);
u32 GlobeData_GetSize();
void GlobeData_Init(void *block);
u32 GiftData_GetSize();
void GiftData_Init(void *block);
u32 MigratedCreatures_GetSize();
void MigratedCreatures_Init(void *block);
u32 BoxStorage_GetSize();
void BoxStorage_Init(void *block);

// Extra record areas. The linked ones (species records, recordings) start
// with the link key, 0xFFFFFFFF while nothing is stored.
u32 HallOfFame_GetSize();
void HallOfFame_Init(void *data);
u32 SpeciesRecords_GetSize();
void SpeciesRecords_Init(void *data);
u32 BattleRecording_GetSize();
void BattleRecording_Init(void *data);
