/*
 * Keeps the watch records, small notes in the TV block that later become interview or record
 * topics. A setter loads its record into a WatchEdit, changes the copy and commits it, and the
 * commit writes back and renews the CRC only if something differs. Byte 0 marks most records as
 * filled, and the topic code clears it when it takes one. The getters read the block directly,
 * since they change nothing.
 */
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/creature/creature_stats.h"
#include "game/field_effects/tv/tv_topic_data.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr u32 kStreakMin = 7;
constexpr u32 kPartnerNameChars = 8;

// Writes through a topic buffer so every write stays inside the record.
struct WatchEdit {
    // Points into the save block and is not owned. It is null when there is no record, so Valid
    // must be checked before the data is used.
    u8 *record;
    u32 size;
    tv::TopicData data;

    WatchEdit(void *tvData, u32 which)
        : record(TvData_GetWatchRecord(tvData, which))
        , size(TvData_GetWatchRecordSize(which))
    {
        // Loading the present content lets a setter change single fields and keep the others.
        if (record != nullptr) {
            std::memcpy(data.bytes, record, size);
        }
    }

    bool Valid() const { return record != nullptr; }

    // Only a change renews the CRC.
    void Commit()
    {
        // Setting a value that is already there costs no CRC pass, for example when a count of 0
        // is reset again.
        if (record != nullptr && std::memcmp(record, data.bytes, size) != 0) {
            std::memcpy(record, data.bytes, size);
            SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
        }
    }
};

// Shared by the training and facility creature records, which have the same layout up to byte 29.
// A null creature leaves the old record in place.
void SetCreatureRecord(void *tvData, u32 which, const CreatureRecord *creature)
{
    WatchEdit edit(tvData, which);
    if (!edit.Valid() || creature == nullptr) {
        return;
    }
    // Wipes what was left of the previous creature, including the item or value in the training
    // record. TvWatch_SetItem and TvWatch_SetValue must therefore be called after the creature is
    // set.
    std::memset(edit.data.bytes, 0, sizeof edit.data.bytes);
    edit.data.bytes[0] = 1;
    edit.data.PutSummary(2, creature);
    edit.data.bytes[7] = static_cast<u8>(Creature_GetValue(creature, CREATURE_VALUE_NICKNAMED, nullptr));
    edit.data.PutNickname(8, creature);
    // Only the training record has a nature at byte 30. In the facility topic the interview answer
    // goes there.
    if (which == TV_WATCH_TRAINING) {
        edit.data.bytes[30] = static_cast<u8>(Creature_GetNature(creature));
    }
    edit.Commit();
}

} // namespace

void TvWatch_SetContestResult(void *tvData, const CreatureRecord *creature, u32 category, u32 rank, u32 placing)
{
    WatchEdit edit(tvData, TV_WATCH_CONTEST);
    if (!edit.Valid() || creature == nullptr) {
        return;
    }
    std::memset(edit.data.bytes, 0, sizeof edit.data.bytes);
    edit.data.bytes[0] = 1;
    edit.data.PutSummary(2, creature);
    edit.data.bytes[7] = static_cast<u8>(rank);
    edit.data.bytes[8] = static_cast<u8>(category);
    edit.data.bytes[9] = static_cast<u8>(placing);
    edit.Commit();
}

void TvWatch_SetCreature(void *tvData, const CreatureRecord *creature)
{
    SetCreatureRecord(tvData, TV_WATCH_TRAINING, creature);
}

void TvWatch_SetItem(void *tvData, u32 item)
{
    WatchEdit edit(tvData, TV_WATCH_TRAINING);
    if (edit.Valid()) {
        // Byte 31 tells which field counts: 1 for the item at 34, 2 for the value at 32. The later
        // call of the two setters decides, and the other field keeps its old content.
        edit.data.bytes[31] = 1;
        edit.data.Put16(34, item);
        edit.Commit();
    }
}

void TvWatch_SetValue(void *tvData, u32 value)
{
    WatchEdit edit(tvData, TV_WATCH_TRAINING);
    if (edit.Valid()) {
        edit.data.bytes[31] = 2;
        edit.data.Put16(32, value);
        edit.Commit();
    }
}

void TvWatch_SetMinigameResult(void *tvData, u32 value)
{
    WatchEdit edit(tvData, TV_WATCH_MINIGAME);
    // The first result stays until an interview takes the record and clears byte 0. Results that
    // come in between are ignored.
    if (edit.Valid() && edit.data.bytes[0] == 0) {
        edit.data.bytes[0] = 1;
        edit.data.bytes[1] = static_cast<u8>(value);
        edit.Commit();
    }
}

void TvWatch_SetScore(void *tvData, u32 resultKind, u32 streak)
{
    WatchEdit edit(tvData, TV_WATCH_FACILITY_STREAK);
    // A shorter streak does not erase an earlier one: after a streak of 9, a streak of 3 leaves
    // the 9 in place.
    if (edit.Valid() && streak >= kStreakMin) {
        edit.data.bytes[0] = 1;
        edit.data.bytes[1] = static_cast<u8>(resultKind);
        edit.data.Put16(2, streak);
        edit.Commit();
    }
}

void TvWatch_StartCatchingZone(void *tvData)
{
    WatchEdit edit(tvData, TV_WATCH_CATCHING_ZONE);
    if (edit.Valid()) {
        // Sets the catch count at byte 7 to 0, so the next catch is taken as the first of the
        // visit.
        std::memset(edit.data.bytes, 0, sizeof edit.data.bytes);
        edit.data.bytes[0] = 1;
        edit.Commit();
    }
}

void TvWatch_AddCatchingZoneCatch(void *tvData, const CreatureRecord *creature)
{
    WatchEdit edit(tvData, TV_WATCH_CATCHING_ZONE);
    if (!edit.Valid() || creature == nullptr) {
        return;
    }
    // Only the first catch of a visit leaves its summary; later ones just raise the count.
    if (edit.data.bytes[7] == 0) {
        edit.data.PutSummary(2, creature);
    }
    // Stops at 255. Wrapping to 0 would make the visit look empty and let the next catch replace
    // the first summary.
    if (edit.data.bytes[7] < 0xFF) {
        edit.data.bytes[7]++;
    }
    edit.Commit();
}

void TvWatch_SetFacilityCreature(void *tvData, const CreatureRecord *creature)
{
    SetCreatureRecord(tvData, TV_WATCH_FACILITY_CREATURE, creature);
}

void TvWatch_SetLinkPartner(void *tvData, u32 kind, const TrainerInfo *partner)
{
    WatchEdit edit(tvData, TV_WATCH_LINK_PARTNER);
    if (!edit.Valid() || partner == nullptr) {
        return;
    }
    std::memset(edit.data.bytes, 0, sizeof edit.data.bytes);
    edit.data.bytes[0] = 1;
    edit.data.bytes[1] = static_cast<u8>(kind);
    edit.data.bytes[2] = static_cast<u8>(TrainerInfo_GetGender(partner));
    edit.data.bytes[3] = static_cast<u8>(TrainerInfo_GetLanguage(partner));
    edit.data.bytes[4] = static_cast<u8>(TrainerInfo_GetGameVersion(partner));
    const u16 *name = TrainerInfo_GetNameChars(partner);
    // Eight codes fill bytes 6 to 21, and the interview answer is stored from 22 on.
    edit.data.PutCodes(6, name, kPartnerNameChars, kPartnerNameChars);
    edit.Commit();
}

void TvWatch_AddFacilityPoints(void *tvData, u32 points)
{
    WatchEdit edit(tvData, TV_WATCH_FACILITY_POINTS);
    if (edit.Valid()) {
        const u32 count = tv::Get32(edit.data.bytes, 4);
        // Added in 64 bits so that a huge number of points cannot wrap before the cap: 9,990 and
        // 20 more give 9,999.
        edit.data.Put32(4, static_cast<u32>(std::min<u64>(u64 { count } + points, TV_WATCH_COUNT_CAP)));
        edit.data.bytes[0] = 1;
        edit.Commit();
    }
}

// Clears only the count. The mark in byte 0 is left alone, so a flush has to run first if the
// points are to be kept.
void TvWatch_ResetFacilityPoints(void *tvData)
{
    WatchEdit edit(tvData, TV_WATCH_FACILITY_POINTS);
    if (edit.Valid()) {
        edit.data.Put32(4, 0);
        edit.Commit();
    }
}

void TvWatch_AddOnlineTrade(void *tvData)
{
    WatchEdit edit(tvData, TV_WATCH_ONLINE_TRADES);
    if (edit.Valid()) {
        const u32 count = tv::Get16(edit.data.bytes, 2);
        // The stored count has 16 bits, so adding 1 in 32 bits cannot overflow before the cap
        // applies.
        edit.data.Put16(2, std::min<u32>(count + 1, TV_WATCH_COUNT_CAP));
        edit.data.bytes[0] = 1;
        edit.Commit();
    }
}

void TvWatch_ResetOnlineTrades(void *tvData)
{
    WatchEdit edit(tvData, TV_WATCH_ONLINE_TRADES);
    if (edit.Valid()) {
        edit.data.Put16(2, 0);
        edit.Commit();
    }
}

u32 TvWatch_GetFacilityPoints(void *tvData)
{
    const u8 *record = TvData_GetWatchRecord(tvData, TV_WATCH_FACILITY_POINTS);
    return record != nullptr ? tv::Get32(record, 4) : 0;
}

u32 TvWatch_GetOnlineTrades(void *tvData)
{
    const u8 *record = TvData_GetWatchRecord(tvData, TV_WATCH_ONLINE_TRADES);
    return record != nullptr ? tv::Get16(record, 2) : 0;
}

u32 TvWatch_GetCatchingZoneCount(void *tvData)
{
    const u8 *record = TvData_GetWatchRecord(tvData, TV_WATCH_CATCHING_ZONE);
    return record != nullptr ? record[7] : 0;
}
