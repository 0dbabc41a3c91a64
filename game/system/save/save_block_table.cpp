#include "game/data/blocks/save_blocks.h"
#include "game/data/link/mail_block.h"
#include "game/data/link/questionnaire_block.h"
#include "game/data/link/trade_exchange_save.h"
#include "game/data/records/link_contest_records.h"
#include "game/data/records/rankings.h"
#include "game/data/world/watch_save_data.h"
#include "game/system/records/day_care.h"
#include "game/system/records/entry_rules.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/misc_data.h"
#include "game/system/records/player_data.h"
#include "game/system/records/system_data.h"
#include "game/system/save/save_data.h"
#include "game/system/text/phrase.h"

// Page 0 holds blocks 0-36, page 1 the storage boxes alone.
const SaveBlockDesc kSaveBlockTable[SAVE_BLOCK_COUNT] = {
    { 0, 0, SystemData_GetSize, SystemData_Init },
    { 1, 0, PlayerData_GetSize, PlayerData_Init },
    { 2, 0, Party_GetSize, Party_Init },
    { 3, 0, Bag_GetSize, Bag_Init },
    { 4, 0, VarsFlags_GetSize, VarsFlags_Init },
    { 5, 0, WatchSaveData_Size, WatchSaveData_Init },
    { 6, 0, FieldSaveState_GetSize, FieldSaveState_Init },
    { 7, 0, IndexProgress_GetSize, IndexProgress_Init },
    { 8, 0, DayCare_GetSize, DayCare_Init },
    { 9, 0, LinkContacts_GetSize, LinkContacts_Init },
    { 10, 0, MiscData_GetSize, MiscData_Init },
    { 11, 0, SavedMapObjects_GetSize, SavedMapObjects_Init },
    { 12, 0, UndergroundData_GetSize, UndergroundData_Init },
    { 13, 0, EntryRules_GetSize, EntryRules_Init },
    { 14, 0, DressUpData_GetSize, DressUpData_Init },
    { 15, 0, Mailbox_GetSize, Mailbox_Init },
    { 16, 0, TreatCase_GetSize, TreatCase_Init },
    { 17, 0, TrainerGroups_GetSize, TrainerGroups_Init },
    { 18, 0, Journal_GetSize, Journal_Init },
    { 19, 0, Signature_GetSize, Signature_Init },
    { 20, 0, GameRecords_GetSize, GameRecords_Init },
    { 21, 0, BallCapsules_GetSize, BallCapsules_Init },
    { 22, 0, VoiceRecording_GetSize, VoiceRecording_Init },
    { 23, 0, FacilityRecords_GetSize, FacilityRecords_Init },
    { 24, 0, EventRibbons_GetSize, EventRibbons_Init },
    { 25, 0, SpecialEncounters_GetSize, SpecialEncounters_Init },
    { 26, 0, TradeExchangeSave_GetSize, TradeExchangeSave_Init },
    { 27, 0, TvData_GetSize, TvData_Init },
    { 28, 0, Rankings_GetSize, Rankings_Init },
    { 29, 0, FriendRoster_GetSize, FriendRoster_Init },
    { 30, 0, GlobeData_GetSize, GlobeData_Init },
    { 31, 0, GiftData_GetSize, GiftData_Init },
    { 32, 0, MigratedCreatures_GetSize, MigratedCreatures_Init },
    { 33, 0, LinkContestRecords_GetSize, LinkContestRecords_Init },
    { 34, 0, PhraseUnlocks_GetBlockSize, PhraseUnlocks_Init },
    { 35, 0, MailBlock_GetSize, MailBlock_Init },
    { 36, 0, QuestionnaireBlock_GetSize, QuestionnaireBlock_Init },
    { 37, 1, BoxStorage_GetSize, BoxStorage_Init },
};

// Copy A of each area starts at its sector, copy B 64 sectors further on.
const ExtraSaveDesc kExtraSaveTable[EXTRA_SAVE_COUNT] = {
    { 0, 32, HallOfFame_GetSize, HallOfFame_Init },
    { 1, 35, SpeciesRecords_GetSize, SpeciesRecords_Init },
    { 2, 36, BattleRecording_GetSize, BattleRecording_Init },
    { 3, 38, BattleRecording_GetSize, BattleRecording_Init },
    { 4, 40, BattleRecording_GetSize, BattleRecording_Init },
    { 5, 42, BattleRecording_GetSize, BattleRecording_Init },
};
