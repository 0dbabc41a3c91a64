#pragma once
// The TV's topic writers: events, records and interviews the game reports
// become 40-byte topics in the TV block's own records (types 2, 3 and 1),
// and the watch records that the interviews are made from. Every writer
// gathers its data into a cleared buffer, adds it under the slot rule of
// TvData_AddTopic and renews the block's CRC; a missing block, creature or
// field system records nothing.
//
// Sources: tv_topics.cpp, tv_watch.cpp.
#include "game/data/world/tv_data.h"
#include "zul/types.h"

struct BattleTvRecord;
struct CreatureRecord;
struct FieldSystem;
struct SaveData;
struct TrainerInfo;

enum TvTopicType : u32 {
    TV_TOPIC_TYPE_INTERVIEW = 1,
    TV_TOPIC_TYPE_EVENT = 2,
    TV_TOPIC_TYPE_RECORD = 3,
    TV_TOPIC_TYPE_GENERATED = 4,
    TV_TOPIC_TYPE_FILLER = 5,
};

inline constexpr u32 TV_TOPIC_COUNT_CAP = 999;
inline constexpr u32 TV_WATCH_COUNT_CAP = 9'999;
inline constexpr u32 TV_TOPIC_NICKNAME_BYTES = 22;

// 1 when stored.
u32 TvTopic_AddToSave(void *tvData, u32 type, u32 topicId, const u8 *data);
u32 TvTopic_AddFromSave(SaveData *save, u32 type, u32 topicId, const u8 *data);
u32 TvTopic_Add(FieldSystem *fieldSystem, u32 type, u32 topicId, const u8 *data);
// The day number the topics are stamped with.
u32 TvTopic_GetDayStamp();

// Event topics (type 2).
void TvTopic_RecordBattle(FieldSystem *fieldSystem, const BattleTvRecord *record, u32 battleResult);
void TvTopic_RecordFishing(FieldSystem *fieldSystem, u32 hooked, u16 rodItem, const CreatureRecord *creature);
void TvTopic_RecordGroupJoined(FieldSystem *fieldSystem);
void TvTopic_RecordGroupFounded(FieldSystem *fieldSystem);
void TvTopic_RecordItemAtPlace(FieldSystem *fieldSystem, u32 item);
void TvTopic_RecordBulkPurchase(SaveData *save, u32 item, u32 count);
// A capsule attached to a creature: the creature and the name entry of the
// capsule's first seal.
void TvTopic_RecordBallCapsule(void *tvData, const CreatureRecord *creature, u32 sealNameEntry);
void TvTopic_RecordEggHatch(FieldSystem *fieldSystem, const CreatureRecord *creature);
void TvTopic_RecordNickname(FieldSystem *fieldSystem, const CreatureRecord *creature);
void TvTopic_RecordUndergroundFind(FieldSystem *fieldSystem, u32 kind, u32 count);
void TvTopic_RecordCatchingZone(FieldSystem *fieldSystem);
void TvTopic_RecordSameGenderParty(FieldSystem *fieldSystem);
void TvTopic_RecordHarvest(FieldSystem *fieldSystem, u32 item, u32 kind, u32 count);
void TvTopic_RecordCreatureEvent(void *tvData, const CreatureRecord *creature, u32 value);
void TvTopic_RecordPlayerMet(FieldSystem *fieldSystem, const TrainerInfo *info);
void TvTopic_RecordPlayerMet2(FieldSystem *fieldSystem, const TrainerInfo *info);
void TvTopic_RecordScriptEvent(FieldSystem *fieldSystem);
void TvTopic_RecordScriptValue(FieldSystem *fieldSystem, u32 value);

// Record topics (type 3).
void TvTopic_RecordScore(SaveData *save, u32 value, const CreatureRecord *creature, u32 extra);
void TvTopic_RecordSize(FieldSystem *fieldSystem, u32 size, const CreatureRecord *creature);
void TvTopic_RecordSlotMachineWin(FieldSystem *fieldSystem, s32 coinsBefore, s32 coinsAfter, s32 minutes);
void TvTopic_RecordRibbonMilestone(SaveData *save, const CreatureRecord *creature, u32 ribbonField);
void TvTopic_RecordUndergroundGoods(FieldSystem *fieldSystem, u32 goods, u32 count);
void TvTopic_RecordLinkCount(FieldSystem *fieldSystem, u32 count);
// The underground's flags: one brought home (its owner, event 22), the own
// one lost (its taker, event 23), and a visit's deliveries (record 9, from
// 2 on, capped at 999).
void TvTopic_RecordFlagCaptured(FieldSystem *fieldSystem, const TrainerInfo *owner);
void TvTopic_RecordFlagLost(FieldSystem *fieldSystem, const TrainerInfo *taker);
void TvTopic_RecordFlagsDelivered(FieldSystem *fieldSystem, u32 count);
void TvTopic_FlushFacilityPoints(SaveData *save);
void TvTopic_FlushOnlineTrades(SaveData *save);
// Once per elapsed-days update: both flushes, then both counts to 0.
void TvTopic_DailyUpdate(SaveData *save);

// Interview topics (type 1) from the interview command: the answer is a
// phrase word, or the choice number for interview 10. 1 when stored; an
// id without an interview stores nothing.
u32 TvInterview_Record(SaveData *save, u32 interviewId, u32 answer);

// The watch records (tv_watch.cpp). Each change renews the block's CRC.
void TvWatch_SetContestResult(void *tvData, const CreatureRecord *creature, u32 category, u32 rank, u32 placing);
void TvWatch_SetCreature(void *tvData, const CreatureRecord *creature);
void TvWatch_SetItem(void *tvData, u32 item);
void TvWatch_SetValue(void *tvData, u32 value);
void TvWatch_SetMinigameResult(void *tvData, u32 value);
// Kept only for a streak of at least 7.
void TvWatch_SetScore(void *tvData, u32 resultKind, u32 streak);
void TvWatch_StartCatchingZone(void *tvData);
void TvWatch_AddCatchingZoneCatch(void *tvData, const CreatureRecord *creature);
void TvWatch_SetFacilityCreature(void *tvData, const CreatureRecord *creature);
void TvWatch_SetLinkPartner(void *tvData, u32 kind, const TrainerInfo *partner);
void TvWatch_AddFacilityPoints(void *tvData, u32 points);
void TvWatch_ResetFacilityPoints(void *tvData);
void TvWatch_AddOnlineTrade(void *tvData);
void TvWatch_ResetOnlineTrades(void *tvData);
u32 TvWatch_GetFacilityPoints(void *tvData);
u32 TvWatch_GetOnlineTrades(void *tvData);
u32 TvWatch_GetCatchingZoneCount(void *tvData);
