/*
 * Turns reports from the game into topics in the save's TV block and keeps that block's CRC
 * current. A recorder drops input not worth showing, lays out its payload at fixed byte offsets in
 * a TopicData buffer and passes it on with a type and id. The add functions narrow a field system
 * to its save and then to the TV block, and end in TvTopic_AddToSave, which stamps the day and
 * stores. Some interviews and the two flushes take their payload from watch records, which are
 * marked used once copied.
 */
#include "game/field_effects/tv/tv_topics.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_queries.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/field/map/map_header.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field/tv/tv_topic_harvest.h"
#include "game/field/tv/tv_topics_stand_in.h"
#include "game/field_effects/tv/battle_tv_record.h"
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/party_screens/summary/ribbon_table.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <iterator>
#include <cstring>

namespace {

using tv::TopicData;

// These ids are stored with the topics in the save, so renumbering one would make topics already
// saved read as another kind.
enum EventTopic : u32 {
    EVENT_CAUGHT = 1,
    EVENT_BATTLE_COUNTER = 2,
    EVENT_FISHING = 3,
    EVENT_GROUP_JOINED = 4,
    EVENT_ITEM_AT_PLACE = 6,
    EVENT_BULK_PURCHASE = 7,
    EVENT_EGG_HATCH = 8,
    EVENT_NICKNAME = 10,
    EVENT_UNDERGROUND_FIND = 13,
    EVENT_CATCHING_ZONE = 15,
    EVENT_SAME_GENDER = 16,
    EVENT_HARVEST_RICH = 18,
    EVENT_HARVEST_POOR = 19,
    EVENT_GROUP_FOUNDED = 20,
    EVENT_CREATURE = 21,
    EVENT_PLAYER_MET = 22,
    EVENT_PLAYER_MET_2 = 23,
    EVENT_SCRIPT = 25,
    EVENT_SCRIPT_VALUE = 26,
};

enum RecordTopic : u32 {
    RECORD_SCORE = 1,
    RECORD_SIZE = 3,
    RECORD_SLOT_MACHINE = 4,
    RECORD_RIBBONS = 5,
    RECORD_UNDERGROUND_GOODS = 8,
    RECORD_LINK_COUNT = 9,
    RECORD_FACILITY_POINTS = 10,
    RECORD_ONLINE_TRADES = 11,
};

constexpr u32 kBattleCounterMin = 3;
constexpr u32 kBulkPurchaseMin = 10;
constexpr u32 kSlotMachineGain = 1'000;
constexpr u32 kLinkCountMin = 2;
constexpr u32 kFacilityPointsMin = 30;
constexpr u32 kOnlineTradesMin = 10;
constexpr u32 kHarvestRichKind = 4;
constexpr u32 kHarvestPoorKind = 0;
// Matched by equality, not as thresholds: a count of 20 makes a topic, 21 makes none until 25 is
// reached.
constexpr u32 kRibbonMilestones[] = { 15, 20, 25, 30, 35, 40 };
constexpr u32 kGroupNameChars = 11;

// The block's CRC was checked when the save was loaded; the writers run
// often and change it themselves.
void *TvOf(SaveData *save)
{
    return save != nullptr ? SaveData_GetBlock(save, SAVE_BLOCK_TV_DATA) : nullptr;
}

SaveData *SaveOf(FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr ? fieldSystem->saveData : nullptr;
}

// Reads through fieldSystem without a check, so callers must rule out null first. Without a
// location the place name is 0.
u32 PlaceName(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? MapHeader_GetPlaceNameId(static_cast<u32>(fieldSystem->location->mapId))
                                            : 0;
}

void AddEvent(FieldSystem *fieldSystem, u32 id, const TopicData &data)
{
    TvTopic_Add(fieldSystem, TV_TOPIC_TYPE_EVENT, id, data.bytes);
}

void AddRecord(FieldSystem *fieldSystem, u32 id, const TopicData &data)
{
    TvTopic_Add(fieldSystem, TV_TOPIC_TYPE_RECORD, id, data.bytes);
}

// The current group's name, ended and padded to 11 codes.
void RecordGroup(FieldSystem *fieldSystem, u32 id)
{
    SaveData *save = SaveOf(fieldSystem);
    if (save == nullptr) {
        return;
    }
    const u16 *name = TrainerGroups_GetNameChars(SaveData_GetTrainerGroups(save), TRAINER_GROUP_JOINED, 0);
    TopicData data;
    data.PutCodes(0, name, TRAINER_GROUP_NAME_LENGTH, kGroupNameChars);
    AddEvent(fieldSystem, id, data);
}

// The payload starts with the full size of the trainer info as 32 bits, followed by as many of its
// bytes as fit in the rest of the payload.
void RecordPlayer(FieldSystem *fieldSystem, u32 id, const TrainerInfo *info)
{
    if (info == nullptr) {
        return;
    }
    TopicData data;
    const u32 size = TrainerInfo_GetSize();
    data.Put32(0, size);
    // The 4 bytes taken off the limit are those of the size field, so the copy ends inside the
    // payload however large the trainer info is.
    std::memcpy(data.bytes + 4, info, std::min<u32>(size, TV_TOPIC_PAYLOAD_SIZE - 4));
    AddEvent(fieldSystem, id, data);
}

bool IsRibbonMilestone(u32 count)
{
    return std::find(std::begin(kRibbonMilestones), std::end(kRibbonMilestones), count)
        != std::end(kRibbonMilestones);
}

// Copies a watch record into a topic and marks the record used.
void TakeWatch(void *tvData, u32 record, TopicData *data, u32 at = 0)
{
    // The pointer leads into the save block itself, so clearing its first byte below changes the
    // save. Callers must have a TV block before they get here.
    u8 *watch = TvData_GetWatchRecord(tvData, record);
    std::memcpy(data->bytes + at, watch, TvData_GetWatchRecordSize(record));
    // Cleared only after the copy, so the topic still carries the record's mark. The other bytes
    // stay, which is why the daily counts need their own reset.
    watch[0] = 0;
    // Renewed here and not left to the add that follows, because that add renews the CRC only when
    // it stores the topic.
    SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
}

} // namespace

u32 TvTopic_GetDayStamp()
{
    RtcDate date {};
    Clock_GetDate(&date);
    return static_cast<u32>(RTC_DateToDays(&date));
}

// All the add functions end here. The CRC is renewed only when the topic was stored, as a refused
// one changes nothing.
u32 TvTopic_AddToSave(void *tvData, u32 type, u32 topicId, const u8 *data)
{
    // The id is kept in one byte. Without the upper bound 257 would be narrowed to 1 and stored as
    // a different topic.
    if (tvData == nullptr || topicId > 0xFF) {
        return 0;
    }
    const u32 stored = TvData_AddTopic(tvData, type, static_cast<u8>(topicId), data, TvTopic_GetDayStamp());
    if (stored != 0) {
        SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
    }
    return stored;
}

u32 TvTopic_AddFromSave(SaveData *save, u32 type, u32 topicId, const u8 *data)
{
    return TvTopic_AddToSave(TvOf(save), type, topicId, data);
}

u32 TvTopic_Add(FieldSystem *fieldSystem, u32 type, u32 topicId, const u8 *data)
{
    return TvTopic_AddFromSave(SaveOf(fieldSystem), type, topicId, data);
}

void TvTopic_RecordBattle(FieldSystem *fieldSystem, const BattleTvRecord *record, u32 battleResult)
{
    if (record == nullptr) {
        return;
    }
    // The caller's record is const, so the cap is applied to a copy. That copy then becomes the
    // payload byte for byte, which makes the layout of BattleTvRecord the layout of both battle
    // topics.
    BattleTvRecord copy = *record;
    // A counter of 0 drops the report for every result, the catch included.
    if (copy.counter == 0) {
        return;
    }
    copy.counter = static_cast<u16>(std::min<u32>(copy.counter, TV_TOPIC_COUNT_CAP));
    TopicData data;
    std::memcpy(data.bytes, &copy, sizeof copy);
    switch (battleResult) {
    // A catch is recorded from a counter of 1 up, while results 1, 5 and 6 need at least 3. With a
    // counter of 2, result 4 makes a topic and result 1 makes none.
    case 4:
        AddEvent(fieldSystem, EVENT_CAUGHT, data);
        break;
    case 1:
    case 5:
    case 6:
        if (copy.counter >= kBattleCounterMin) {
            AddEvent(fieldSystem, EVENT_BATTLE_COUNTER, data);
        }
        break;
    default:
        break;
    }
}

void TvTopic_RecordFishing(FieldSystem *fieldSystem, u32 hooked, u16 rodItem, const CreatureRecord *creature)
{
    TopicData data;
    // The summary stays zero unless something was hooked and a creature was passed, so a failed
    // attempt is still recorded, with its rod and a hooked value of 0.
    if (hooked != 0 && creature != nullptr) {
        data.PutSummary(0, creature);
    }
    data.Put16(6, rodItem);
    data.Put32(8, hooked);
    AddEvent(fieldSystem, EVENT_FISHING, data);
    // The second report takes the first 16 bits of the summary just written. They are 0 when
    // nothing was hooked, even if a creature was passed.
    TvTopic_Record(TV_TOPIC_FISHING, hooked, rodItem, creature != nullptr ? tv::Get16(data.bytes, 0) : 0);
}

void TvTopic_RecordGroupJoined(FieldSystem *fieldSystem)
{
    RecordGroup(fieldSystem, EVENT_GROUP_JOINED);
}

void TvTopic_RecordGroupFounded(FieldSystem *fieldSystem)
{
    RecordGroup(fieldSystem, EVENT_GROUP_FOUNDED);
}

void TvTopic_RecordItemAtPlace(FieldSystem *fieldSystem, u32 item)
{
    // This check has to come before PlaceName, which reads the field system directly.
    if (fieldSystem == nullptr) {
        return;
    }
    TopicData data;
    data.Put16(0, item);
    data.Put16(2, PlaceName(fieldSystem));
    AddEvent(fieldSystem, EVENT_ITEM_AT_PLACE, data);
}

void TvTopic_RecordBulkPurchase(SaveData *save, u32 item, u32 count)
{
    // A purchase of 9 records nothing, one of 10 does.
    if (count < kBulkPurchaseMin) {
        return;
    }
    TopicData data;
    data.Put16(0, item);
    data.bytes[2] = static_cast<u8>(count);
    TvTopic_AddFromSave(save, TV_TOPIC_TYPE_EVENT, EVENT_BULK_PURCHASE, data.bytes);
}

void TvTopic_RecordBallCapsule(void *tvData, const CreatureRecord *creature, u32 sealNameEntry)
{
    TvTopic_RecordCreatureEvent(tvData, creature, sealNameEntry);
}

void TvTopic_RecordEggHatch(FieldSystem *fieldSystem, const CreatureRecord *creature)
{
    if (fieldSystem == nullptr || creature == nullptr) {
        return;
    }
    TopicData data;
    data.PutSummary(0, creature);
    data.Put16(6, PlaceName(fieldSystem));
    AddEvent(fieldSystem, EVENT_EGG_HATCH, data);
}

void TvTopic_RecordNickname(FieldSystem *fieldSystem, const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return;
    }
    TopicData data;
    data.PutSummary(0, creature);
    data.PutNickname(6, creature);
    AddEvent(fieldSystem, EVENT_NICKNAME, data);
}

void TvTopic_RecordUndergroundFind(FieldSystem *fieldSystem, u32 kind, u32 count)
{
    TopicData data;
    data.Put16(0, kind);
    data.Put16(2, count);
    AddEvent(fieldSystem, EVENT_UNDERGROUND_FIND, data);
}

void TvTopic_RecordCatchingZone(FieldSystem *fieldSystem)
{
    void *tv = TvOf(SaveOf(fieldSystem));
    const u8 *zone = TvData_GetWatchRecord(tv, TV_WATCH_CATCHING_ZONE);
    // Byte 7 of the watch record is the number of catches, so a visit without a catch makes no
    // topic.
    if (zone == nullptr || zone[7] == 0) {
        return;
    }
    TopicData data;
    // Moves the first catch's summary from bytes 2-6 of the watch record to the start of the
    // payload, with the count right behind it in byte 5. The watch record is only read here and
    // keeps its content until TvWatch_StartCatchingZone clears it.
    std::memcpy(data.bytes, zone + 2, 5);
    data.bytes[5] = zone[7];
    AddEvent(fieldSystem, EVENT_CATCHING_ZONE, data);
}

// Records a topic only when the creatures that are not eggs all share one gender, male or female.
// The first of them stands for the party in the payload.
void TvTopic_RecordSameGenderParty(FieldSystem *fieldSystem)
{
    SaveData *save = SaveOf(fieldSystem);
    Party *party = save != nullptr ? SaveData_GetParty(save) : nullptr;
    if (party == nullptr) {
        return;
    }
    bool seen[3] = {};
    const u32 count = Party_GetCount(party);
    for (u32 slot = 0; slot < count; slot++) {
        const CreatureRecord *creature = Party_GetCreature(party, slot);
        if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_IS_EGG, nullptr) != 0) {
            continue;
        }
        const u32 gender = Creature_GetValue(creature, CREATURE_VALUE_GENDER, nullptr);
        // One creature without a gender rules out the whole party. Returning here also keeps the
        // index into seen within its bounds.
        if (gender >= CREATURE_GENDER_NONE) {
            return;
        }
        seen[gender] = true;
    }
    // Equal flags mean either both genders were seen or neither was, as in an empty party or one
    // of eggs only. Neither case counts as a single gender.
    if (seen[CREATURE_GENDER_MALE] == seen[CREATURE_GENDER_FEMALE]) {
        return;
    }
    const CreatureRecord *first = Party_GetFirstNonEgg(party);
    if (first == nullptr) {
        return;
    }
    TopicData data;
    data.PutSummary(0, first);
    AddEvent(fieldSystem, EVENT_SAME_GENDER, data);
}

void TvTopic_RecordHarvest(FieldSystem *fieldSystem, u32 item, u32 kind, u32 count)
{
    // Comes before the choice of id, so the harvest is noted for every kind, also for those that
    // make no topic below.
    TvTopic_NoteHarvest(item, kind, count);
    u32 id = 0;
    if (kind == kHarvestRichKind) {
        id = EVENT_HARVEST_RICH;
    } else if (kind == kHarvestPoorKind) {
        id = EVENT_HARVEST_POOR;
    } else {
        // Only kinds 4 and 0 have a topic; 1 to 3 end here.
        return;
    }
    TopicData data;
    data.Put16(0, item);
    data.bytes[2] = static_cast<u8>(kind);
    data.Put16(4, count);
    AddEvent(fieldSystem, id, data);
}

void TvTopic_RecordCreatureEvent(void *tvData, const CreatureRecord *creature, u32 value)
{
    if (creature == nullptr) {
        return;
    }
    TopicData data;
    data.PutSummary(0, creature);
    // The random pick from 0 to 2 is made once and saved, so it stays the same each time the topic
    // is read. It goes in after the summary, in the byte that follows it.
    data.bytes[5] = static_cast<u8>(RandomMT_Next() % 3);
    data.bytes[6] = static_cast<u8>(value);
    TvTopic_AddToSave(tvData, TV_TOPIC_TYPE_EVENT, EVENT_CREATURE, data.bytes);
}

void TvTopic_RecordPlayerMet(FieldSystem *fieldSystem, const TrainerInfo *info)
{
    RecordPlayer(fieldSystem, EVENT_PLAYER_MET, info);
}

void TvTopic_RecordPlayerMet2(FieldSystem *fieldSystem, const TrainerInfo *info)
{
    RecordPlayer(fieldSystem, EVENT_PLAYER_MET_2, info);
}

void TvTopic_RecordScriptEvent(FieldSystem *fieldSystem)
{
    TopicData data;
    data.bytes[0] = 1;
    AddEvent(fieldSystem, EVENT_SCRIPT, data);
}

void TvTopic_RecordScriptValue(FieldSystem *fieldSystem, u32 value)
{
    TopicData data;
    data.bytes[0] = static_cast<u8>(value);
    AddEvent(fieldSystem, EVENT_SCRIPT_VALUE, data);
}

void TvTopic_RecordScore(SaveData *save, u32 value, const CreatureRecord *creature, u32 extra)
{
    if (creature == nullptr) {
        return;
    }
    TopicData data;
    data.Put16(0, value);
    data.PutSummary(2, creature);
    // The summary starts at 2 and takes five bytes, so byte 7 is the first one free.
    data.bytes[7] = static_cast<u8>(extra);
    TvTopic_AddFromSave(save, TV_TOPIC_TYPE_RECORD, RECORD_SCORE, data.bytes);
}

void TvTopic_RecordSize(FieldSystem *fieldSystem, u32 size, const CreatureRecord *creature)
{
    if (creature == nullptr) {
        return;
    }
    TopicData data;
    data.PutSummary(0, creature);
    data.Put32(8, size);
    AddRecord(fieldSystem, RECORD_SIZE, data);
}

void TvTopic_RecordSlotMachineWin(FieldSystem *fieldSystem, s32 coinsBefore, s32 coinsAfter, s32 minutes)
{
    // Compared in 64 bits so that adding the gain cannot overflow. Going from 500 coins to 1,500
    // is recorded, going to 1,499 is not.
    if (static_cast<s64>(coinsAfter) < static_cast<s64>(coinsBefore) + kSlotMachineGain) {
        return;
    }
    TopicData data;
    data.Put32(0, static_cast<u32>(coinsBefore));
    data.Put32(4, static_cast<u32>(coinsAfter));
    data.Put32(8, static_cast<u32>(minutes));
    AddRecord(fieldSystem, RECORD_SLOT_MACHINE, data);
}

// Records a topic when the creature's ribbon count is exactly one of the milestones. The count is
// read from the creature, while ribbonField only tells which ribbon to name.
void TvTopic_RecordRibbonMilestone(SaveData *save, const CreatureRecord *creature, u32 ribbonField)
{
    if (creature == nullptr) {
        return;
    }
    const u32 count = Creature_CountRibbons(creature);
    if (!IsRibbonMilestone(count)) {
        return;
    }
    const s32 ribbon = Ribbon_FromCreatureField(ribbonField);
    // The ribbon number has to fit in one byte of the payload. A field that gives no such number
    // is a caller's error and records nothing.
    if (ribbon < 0 || ribbon > 0xFF) {
        Debug_AssertFailed();
        return;
    }
    CreatureTvSummary summary {};
    Creature_GetTvSummary(creature, &summary);
    TopicData data;
    data.PutNickname(0, creature);
    // The nickname fills bytes 0 to 21, so the single values start at 22. The summary is spread
    // out by hand here because this topic has its own order of fields.
    data.bytes[22] = static_cast<u8>(ribbon);
    data.bytes[23] = static_cast<u8>(count);
    data.bytes[24] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr));
    data.bytes[25] = summary.gender;
    data.bytes[26] = summary.language;
    data.bytes[27] = summary.originGame;
    data.Put16(28, summary.species);
    TvTopic_AddFromSave(save, TV_TOPIC_TYPE_RECORD, RECORD_RIBBONS, data.bytes);
}

void TvTopic_RecordUndergroundGoods(FieldSystem *fieldSystem, u32 goods, u32 count)
{
    TopicData data;
    data.Put16(0, goods);
    // Capped so that a larger count neither wraps in 16 bits nor passes 999: 1,200 is stored as
    // 999.
    data.Put16(2, std::min(count, TV_TOPIC_COUNT_CAP));
    AddRecord(fieldSystem, RECORD_UNDERGROUND_GOODS, data);
}

void TvTopic_RecordLinkCount(FieldSystem *fieldSystem, u32 count)
{
    if (count < kLinkCountMin) {
        return;
    }
    TopicData data;
    data.Put16(0, std::min(count, TV_TOPIC_COUNT_CAP));
    AddRecord(fieldSystem, RECORD_LINK_COUNT, data);
}

void TvTopic_RecordFlagCaptured(FieldSystem *fieldSystem, const TrainerInfo *owner)
{
    RecordPlayer(fieldSystem, EVENT_PLAYER_MET, owner);
}

void TvTopic_RecordFlagLost(FieldSystem *fieldSystem, const TrainerInfo *taker)
{
    RecordPlayer(fieldSystem, EVENT_PLAYER_MET_2, taker);
}

void TvTopic_RecordFlagsDelivered(FieldSystem *fieldSystem, u32 count)
{
    TvTopic_RecordLinkCount(fieldSystem, count);
}

void TvTopic_FlushFacilityPoints(SaveData *save)
{
    void *tv = TvOf(save);
    // Below 30 points the watch record is left as it is, mark and count included.
    if (tv == nullptr || TvWatch_GetFacilityPoints(tv) < kFacilityPointsMin) {
        return;
    }
    TopicData data;
    // The points stay in the watch record after this, since only its mark is cleared. A second
    // flush without a reset would pass the test above again.
    TakeWatch(tv, TV_WATCH_FACILITY_POINTS, &data);
    TvTopic_AddToSave(tv, TV_TOPIC_TYPE_RECORD, RECORD_FACILITY_POINTS, data.bytes);
}

void TvTopic_FlushOnlineTrades(SaveData *save)
{
    void *tv = TvOf(save);
    if (tv == nullptr || TvWatch_GetOnlineTrades(tv) < kOnlineTradesMin) {
        return;
    }
    TopicData data;
    TakeWatch(tv, TV_WATCH_ONLINE_TRADES, &data);
    TvTopic_AddToSave(tv, TV_TOPIC_TYPE_RECORD, RECORD_ONLINE_TRADES, data.bytes);
}

// Closes the counting period for both watch counts. A count too small for a topic is dropped, not
// carried over: 29 facility points make no topic and the next period starts from 0.
void TvTopic_DailyUpdate(SaveData *save)
{
    void *tv = TvOf(save);
    if (tv == nullptr) {
        return;
    }
    // The flushes must come before the resets, because they test and copy the counts that the
    // resets set to 0.
    TvTopic_FlushFacilityPoints(save);
    TvTopic_FlushOnlineTrades(save);
    TvWatch_ResetFacilityPoints(tv);
    TvWatch_ResetOnlineTrades(tv);
}

// Builds the payload that belongs to the interview and stores it with the answer. Where a watch
// record is the source, the answer is written after the copy, right behind the record's last
// field, and the record is marked used even if the topic is then refused.
u32 TvInterview_Record(SaveData *save, u32 interviewId, u32 answer)
{
    void *tv = TvOf(save);
    if (tv == nullptr) {
        return 0;
    }
    TopicData data;
    switch (interviewId) {
    case 2:
        TakeWatch(tv, TV_WATCH_FACILITY_STREAK, &data);
        // The streak record ends with 16 bits at offset 2, so the answer follows at 4.
        data.Put16(4, answer);
        break;
    case 4: {
        // The save cannot be null here, as a TV block was found in it. A party without a hatched
        // creature stores nothing and answers 0.
        const CreatureRecord *first = Party_GetFirstNonEgg(SaveData_GetParty(save));
        if (first == nullptr) {
            return 0;
        }
        data.PutSummary(0, first);
        data.bytes[5] = static_cast<u8>(Creature_GetValue(first, CREATURE_VALUE_NICKNAMED, nullptr));
        data.PutNickname(6, first);
        // The nickname starts at 6 and takes 22 bytes, which puts the answer at 28.
        data.Put16(28, answer);
        break;
    }
    case 6:
        data.Put16(0, tv::WatchApplet(save));
        data.Put16(2, answer);
        break;
    case 7:
        TakeWatch(tv, TV_WATCH_CONTEST, &data);
        data.Put16(10, answer);
        break;
    case 9:
        data.Put16(0, tv::PhotoSpecies(save));
        data.Put16(2, answer);
        break;
    case 10:
        data.Put32(0, answer);
        break;
    case 11:
        TakeWatch(tv, TV_WATCH_MINIGAME, &data);
        data.Put16(2, answer);
        break;
    case 13:
        TakeWatch(tv, TV_WATCH_TRAINING, &data);
        // The training record uses bytes up to 35, the last two being the item that
        // TvWatch_SetItem writes at 34.
        data.Put16(36, answer);
        break;
    case 14:
        TakeWatch(tv, TV_WATCH_FACILITY_CREATURE, &data);
        data.Put16(30, answer);
        break;
    case 15:
    case 16:
    case 17:
    case 18:
        data.Put16(0, answer);
        break;
    case 19:
        TakeWatch(tv, TV_WATCH_LINK_PARTNER, &data);
        // The partner's name is 8 codes of 2 bytes from offset 6, so it ends just before 22.
        data.Put16(22, answer);
        break;
    default:
        return 0;
    }
    return TvTopic_AddToSave(tv, TV_TOPIC_TYPE_INTERVIEW, interviewId, data.bytes);
}
