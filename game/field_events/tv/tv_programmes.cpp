/*
 * Decides what the television shows: the programme for the current time, the topic it broadcasts
 * and the interludes between. The time picks a programme from an archive schedule, and the
 * programme's row gives a type and a list of topic ids. Choosing a topic gathers candidates of
 * that type, tests each through a short-lived show context and draws one at random. Broadcasting
 * it marks it as shown in the saved TV data and yields the text to display. Changes to that data
 * are followed by a new block checksum.
 */
#include "game/field_effects/progress/system_flags.h"
#include "game/field_events/tv/tv_programmes.h"

#include "game/field/map/heal_spot.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/tv/tv_topic_builders.h"
#include "game/field_events/clock/field_clock.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/files/archive.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/memory/heap.h"
#include "game/system/numbers/random.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>

namespace {

constexpr u32 kContextHeap = 4;
// Message entries each programme owns: three for the time of day, two for kind 1, and one each for
// kinds 2 and 3.
constexpr u32 kFrameEntries = 7;
constexpr u32 kMaxType = 5;
constexpr u16 kTerminator = 0xFFFF;

// The condition number each interlude needs, by entry. Entry 5 has condition 2, which
// kConditionArrivals turns into the flag ARRIVAL_FLAG_FIRST + 7.
constexpr u8 kInterludeConditions[TV_INTERLUDE_COUNT] = {
    0, 0, 0, 0, 0, 2, 1, 4, 4, 5, 5, 5, 5, 5, 5, 7, 7, 3, 8, 10, 10, 8, 5, 5, 9, 9, 11, 11, 10, 6, 6, 6, 6, 3, 3,
};
// Conditions 1-6: the arrival flags.
constexpr u8 kConditionArrivals[7] = { 0, 2, 7, 9, 10, 11, 17 };

bool IsProgramme(u32 programme)
{
    return programme >= 1 && programme <= TV_PROGRAMME_COUNT;
}

// The programme's 12 bytes; false (all zero) when the table does not hold it.
bool ReadProgramme(u32 programme, u8 *row)
{
    std::memset(row, 0, TV_PROGRAMME_SIZE);
    if (!IsProgramme(programme)) {
        return false;
    }
    // Programmes count from 1: programme 3 occupies bytes 24 to 35, so the member must hold at
    // least 36.
    const u32 offset = (programme - 1) * TV_PROGRAMME_SIZE;
    if (Archive_GetMemberSizeById(TV_ARCHIVE, TV_PROGRAMMES_MEMBER) < offset + TV_PROGRAMME_SIZE) {
        return false;
    }
    Archive_ReadMemberPartById(row, TV_ARCHIVE, TV_PROGRAMMES_MEMBER, offset, TV_PROGRAMME_SIZE);
    return true;
}

void *TvOf(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return nullptr;
    }
    return SaveData_GetTvData(fieldSystem->saveData);
}

void RenewCrc()
{
    SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
}

u32 CurrentType(FieldSystem *fieldSystem)
{
    return TvProgramme_GetType(TvProgramme_GetCurrent(fieldSystem));
}

// The destination needs room for TV_NAME_LENGTH + 1 characters. The whole tail is filled with
// terminators, and a null source gives an empty name.
void CopyName(u16 *destination, const u16 *source)
{
    u32 i = 0;
    for (; source != nullptr && i < TV_NAME_LENGTH && source[i] != kTerminator; i++) {
        destination[i] = source[i];
    }
    for (; i <= TV_NAME_LENGTH; i++) {
        destination[i] = kTerminator;
    }
}

// Expects a field with save data, which TvInterlude_IsAvailable checks beforehand. A number
// without a case never holds.
bool ConditionHolds(FieldSystem *fieldSystem, u32 condition)
{
    SaveData *save = fieldSystem->saveData;
    VarsFlags *flags = SaveData_GetVarsFlags(save);
    switch (condition) {
    case 0:
        return true;
    case 1:
    case 2:
    case 3:
    case 4:
    case 5:
    case 6:
        return VarsFlags_CheckFlag(flags, ARRIVAL_FLAG_FIRST + kConditionArrivals[condition]);
    case 7:
        return TrainerInfo_CountBadges(SaveData_GetTrainerInfo(save)) > 4;
    case 8:
        return IndexProgress_IsRegionalComplete(SaveData_GetIndexProgress(save)) != 0;
    case 9:
        return IndexProgress_IsObtained(SaveData_GetIndexProgress(save)) != 0;
    case 10:
        return SystemFlags_IsGameCleared(flags);
    default:
        return false;
    }
}

} // namespace

// The schedule's day begins at 5:00, and each row lasts a quarter of an hour. 5:00 is row 0, 6:20
// is hour 1 and quarter 1, so row 5, and 4:59 is row 95. Adding 24 keeps a negative hour from
// giving a negative remainder; minutes are clamped to 0 to 59.
u32 TvProgramme_GetRow(s32 hour, s32 minute)
{
    const u32 h = static_cast<u32>(((hour % 24) + 24 + 19) % 24);
    const u32 quarter = static_cast<u32>(minute < 0 ? 0 : (minute > 59 ? 59 : minute)) / 15;
    return h * 4 + quarter;
}

u32 TvProgramme_GetCurrent(FieldSystem *fieldSystem)
{
    const u32 row = TvProgramme_GetRow(FieldSystem_GetHour(fieldSystem), FieldSystem_GetMinute(fieldSystem));
    // Weekday 1 reads column 0 and weekday 0 reads column 6. The weekday is taken as given, not
    // shifted with the rows' 5:00 start.
    const u32 column = static_cast<u32>(((FieldSystem_GetWeekday(fieldSystem) % 7) + 7 + 6) % 7);
    // Stays zero when the schedule is too short, which then leads to programme 0 and the assert
    // below.
    u8 days[TV_SCHEDULE_DAYS] = {};
    const u32 offset = row * TV_SCHEDULE_DAYS;
    if (Archive_GetMemberSizeById(TV_ARCHIVE, TV_SCHEDULE_MEMBER) >= offset + TV_SCHEDULE_DAYS) {
        Archive_ReadMemberPartById(days, TV_ARCHIVE, TV_SCHEDULE_MEMBER, offset, TV_SCHEDULE_DAYS);
    }
    const u32 programme = days[column];
    if (!IsProgramme(programme)) {
        Debug_AssertFailed();
    }
    return programme;
}

// 0 stands for no usable type, and TvBroadcast_ChooseTopic then offers nothing.
u32 TvProgramme_GetType(u32 programme)
{
    u8 row[TV_PROGRAMME_SIZE];
    if (!ReadProgramme(programme, row)) {
        Debug_AssertFailed();
        return 0;
    }
    if (row[0] > kMaxType) {
        Debug_AssertFailed();
        return 0;
    }
    return row[0];
}

void TvProgramme_GetTopicIds(u32 programme, u8 *topicIds)
{
    u8 row[TV_PROGRAMME_SIZE];
    // The return value can be ignored, because a failed read leaves the row all zero and so yields
    // no topics.
    ReadProgramme(programme, row);
    // A programme of no known type offers nothing.
    if (row[0] > kMaxType) {
        std::memset(row, 0, sizeof row);
    }
    std::memcpy(topicIds, row + 1, TV_PROGRAMME_TOPICS);
}

// For programme 3 the block starts at 14, so kind 2 gives 19. A programme that can't be read uses
// the entries of programme 1, and an unknown kind asserts and is then answered like kind 0.
u32 TvProgramme_GetMessageEntry(FieldSystem *fieldSystem, u32 kind)
{
    u32 programme = TvProgramme_GetCurrent(fieldSystem);
    u8 row[TV_PROGRAMME_SIZE];
    if (!ReadProgramme(programme, row) || row[0] > kMaxType) {
        programme = 1;
    }
    const u32 base = (programme - 1) * kFrameEntries;
    switch (kind) {
    case 1: {
        const void *tv = TvOf(fieldSystem);
        return base + (tv == nullptr || TvData_CountShownTopics(tv) == 0 ? 3 : 4);
    }
    case 2:
        return base + 5;
    case 3:
        return base + 6;
    default:
        break;
    }
    if (kind != 0) {
        Debug_AssertFailed();
    }
    const u32 period = Clock_GetTimeOfDay();
    return base + (period == TIME_OF_DAY_MORNING ? 0 : (period == TIME_OF_DAY_DAY ? 1 : 2));
}

// What the candidate byte means depends on the type. Above TV_TOPIC_TYPE_LAST_STORED it is the
// topic id itself and there is no record. Otherwise it names a record, with TV_RECEIVED_BIT
// telling a received one from the player's own. Returns null when the record is missing or the
// heap is full; the caller releases the context with TvShow_FreeContext.
TvShowContext *TvShow_NewContext(FieldSystem *fieldSystem, u32 type, u32 candidate)
{
    void *tv = TvOf(fieldSystem);
    if (tv == nullptr || type < 1 || type > kMaxType || candidate == 0 || candidate > 0xFF) {
        return nullptr;
    }
    const TrainerInfo *trainer = SaveData_GetTrainerInfo(fieldSystem->saveData);
    // Built on the stack and copied to the heap last, so the early returns have nothing to free.
    TvShowContext view {};
    view.version = TV_PLAYER_VERSION;
    view.language = TV_PLAYER_LANGUAGE;
    view.gender = static_cast<u8>(TrainerInfo_GetGender(trainer));
    CopyName(view.name, TrainerInfo_GetNameChars(trainer));
    const u8 value = static_cast<u8>(candidate);
    if (type > TV_TOPIC_TYPE_LAST_STORED) {
        view.topicId = value;
    } else if ((value & TV_RECEIVED_BIT) == 0) {
        view.record = TvData_GetOwnRecord(tv, type, value);
        if (view.record == nullptr) {
            return nullptr;
        }
        view.topicId = view.record->topicId;
    } else {
        TvReceivedRecord *received = TvData_GetReceivedRecord(tv, type, value);
        if (received == nullptr) {
            return nullptr;
        }
        view.record = TvReceivedRecord_GetTopicRecord(received);
        view.topicId = view.record->topicId;
        // A received record replaces the player's version, language and name with the sender's,
        // and the gender is set to 0.
        view.version = TvReceivedRecord_GetVersion(received);
        view.language = TvReceivedRecord_GetLanguage(received);
        view.gender = 0;
        TvReceivedRecord_GetName(received, view.name);
    }
    auto *context = static_cast<TvShowContext *>(Heap_AllocFromHead(kContextHeap, sizeof(TvShowContext)));
    if (context != nullptr) {
        *context = view;
    }
    return context;
}

void TvShow_FreeContext(TvShowContext *context)
{
    if (context != nullptr) {
        Heap_Free(context);
    }
}

void TvShow_BumpBroadcastCount(TvShowContext *context)
{
    if (context != nullptr && context->record != nullptr) {
        TvTopicRecord_BumpBroadcastCount(context->record);
        // The record is part of the TV save block, so its checksum must follow the new count.
        RenewCrc();
    }
}

u32 TvShow_GetTopicId(const TvShowContext *context)
{
    return context->topicId;
}

u32 TvShow_GetGender(const TvShowContext *context)
{
    return context->gender;
}

u32 TvShow_GetLanguage(const TvShowContext *context)
{
    return context->language;
}

const u16 *TvShow_GetName(const TvShowContext *context)
{
    return context->name;
}

// Null for types without stored records; the other getters need no record, but all of them need a
// context.
const u8 *TvShow_GetPayload(const TvShowContext *context)
{
    return context->record != nullptr ? context->record->payload : nullptr;
}

// Returns the chosen candidate byte, or 0 when there is nothing to show. Rejected candidates are
// set to 0 in place instead of being removed, so the later loops skip zeros.
u32 TvBroadcast_ChooseTopic(FieldSystem *fieldSystem, u32 own, u32 broadcast)
{
    void *tv = TvOf(fieldSystem);
    if (tv == nullptr) {
        return 0;
    }
    const u32 programme = TvProgramme_GetCurrent(fieldSystem);
    const u32 type = TvProgramme_GetType(programme);
    if (type == 0) {
        return 0;
    }
    u8 topicIds[TV_PROGRAMME_TOPICS];
    TvProgramme_GetTopicIds(programme, topicIds);
    u8 candidates[TV_CANDIDATES_MAX] = {};
    u32 count = 0;
    // The first id of 0 ends the programme's list.
    for (u32 i = 0; i < TV_PROGRAMME_TOPICS && topicIds[i] != 0 && count < TV_CANDIDATES_MAX; i++) {
        const u8 topic = topicIds[i];
        // Ids beyond the type's family have no text to show.
        if (!TvTopicBuilders_IsTopic(type, topic)) {
            continue;
        }
        if (type <= TV_TOPIC_TYPE_LAST_STORED) {
            // New matches are appended after those already found, and the limit passed is the room
            // left in the array.
            count += TvData_ListMatchingTopics(tv, type, topic, own, broadcast, candidates + count,
                TV_CANDIDATES_MAX - count);
        } else if (own == 1 && broadcast == 0 && !TvData_IsTopicShown(tv, topic)) {
            candidates[count++] = topic;
        }
    }
    if (count == 0) {
        return 0;
    }
    for (u32 i = 0; i < count; i++) {
        TvShowContext *context = TvShow_NewContext(fieldSystem, type, candidates[i]);
        // The null test must come first, since TvShow_GetTopicId reads the context.
        if (context == nullptr
            || TvTopicBuilders_Check(fieldSystem, type, TvShow_GetTopicId(context), context) == 0) {
            candidates[i] = 0;
        }
        TvShow_FreeContext(context);
    }
    u32 remaining = 0;
    for (u32 i = 0; i < count; i++) {
        if (candidates[i] != 0 && TvData_IsTopicShown(tv, candidates[i])) {
            candidates[i] = 0;
        }
        if (candidates[i] != 0) {
            remaining++;
        }
    }
    if (remaining == 0) {
        return 0;
    }
    // A single candidate is taken without drawing, which leaves the random sequence where it was.
    u32 pick = remaining == 1 ? 0 : RandomMT_Next() % remaining;
    // Counts down over the candidates left. With 4, 0, 9, 2 and a pick of 1, the 4 lowers the pick
    // to 0, the 0 is skipped and 9 is returned.
    for (u32 i = 0; i < count; i++) {
        if (candidates[i] == 0) {
            continue;
        }
        if (pick == 0) {
            return candidates[i];
        }
        pick--;
    }
    return 0;
}

u32 TvBroadcast_ChooseTopicAny(FieldSystem *fieldSystem)
{
    // Pairs of own and broadcast, tried in this order until one yields a topic. Both values of own
    // are tried with broadcast 0 before broadcast 1 is used.
    constexpr u32 kOrder[4][2] = { { 0, 0 }, { 1, 0 }, { 0, 1 }, { 1, 1 } };
    for (const auto &flags : kOrder) {
        const u32 topic = TvBroadcast_ChooseTopic(fieldSystem, flags[0], flags[1]);
        if (topic != 0) {
            return topic;
        }
    }
    return 0;
}

// Returns 1 in every case. When no context can be made, bank and entry are both written as 0. The
// candidate is read by the type of the programme on now, so it should come from a choice made
// under that same type.
u32 TvBroadcast_BroadcastTopic(FieldSystem *fieldSystem, StringTemplate *words, u32 candidate, u16 *bank,
    u16 *entry)
{
    u32 bankOut = 0;
    u32 entryOut = 0;
    const u32 type = CurrentType(fieldSystem);
    // A candidate that names no record is not shown at all.
    TvShowContext *context = TvShow_NewContext(fieldSystem, type, candidate);
    if (context != nullptr) {
        if (TvData_AddShownTopic(TvOf(fieldSystem), static_cast<u8>(candidate))) {
            RenewCrc();
        }
        // The count goes up before the text is built, so the builder already sees the new value in
        // the record.
        TvShow_BumpBroadcastCount(context);
        const TvTopicBuilderRow *row = TvTopicBuilders_Get(type);
        if (row != nullptr) {
            bankOut = row->bank;
            entryOut = TvTopicBuilders_Build(fieldSystem, words, type, TvShow_GetTopicId(context), context);
        }
        TvShow_FreeContext(context);
    }
    if (bank != nullptr) {
        *bank = static_cast<u16>(bankOut);
    }
    if (entry != nullptr) {
        *entry = static_cast<u16>(entryOut);
    }
    return 1;
}

// Gives 0 when there is no TV data or the slot is marked done, 2 when nothing has been shown yet,
// 3 when some topics have been shown and slots remain, and 1 when all slots are used.
u32 TvBroadcast_GetState(FieldSystem *fieldSystem)
{
    const void *tv = TvOf(fieldSystem);
    if (tv == nullptr) {
        return 0;
    }
    if (TvData_GetSlotDoneFlag(tv) == 1) {
        return 0;
    }
    const u32 shown = TvData_CountShownTopics(tv);
    if (shown == 0) {
        return 2;
    }
    return shown >= TV_SHOWN_SLOTS ? 1 : 3;
}

void TvBroadcast_SetSlotDone(FieldSystem *fieldSystem)
{
    if (void *tv = TvOf(fieldSystem); tv != nullptr) {
        TvData_SetSlotDoneFlag(tv, 1);
        RenewCrc();
    }
}

bool TvInterlude_IsAvailable(FieldSystem *fieldSystem, u32 entry)
{
    if (entry >= TV_INTERLUDE_COUNT || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return false;
    }
    return ConditionHolds(fieldSystem, kInterludeConditions[entry]);
}

// The first five interludes have condition 0, so with a field and save data there is always
// something to draw from. A result of 0 can mean entry 0 or that nothing was available.
u32 TvInterlude_Pick(FieldSystem *fieldSystem)
{
    u8 available[TV_INTERLUDE_COUNT];
    u32 count = 0;
    for (u32 entry = 0; entry < TV_INTERLUDE_COUNT; entry++) {
        if (TvInterlude_IsAvailable(fieldSystem, entry)) {
            available[count++] = static_cast<u8>(entry);
        }
    }
    if (count == 0) {
        return 0;
    }
    return available[RandomMT_Next() % count];
}
