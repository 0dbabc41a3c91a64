/*
 * Gathers values from several save blocks into one flat card record, and writes the badge polish
 * back. TrainerCard_New gives a zeroed record, TrainerCard_Build fills it, and
 * TrainerCard_SaveBadgePolish later reverses the badge packing. Build takes its star total from
 * TrainerCard_CountStars and its capped sums and packed dates from two local helpers. The check
 * value goes in last, so a change to any byte before it calls for TrainerCard_ComputeCheck again.
 * Without a record, field system or save, Build and SaveBadgePolish do nothing.
 */
#include "game/field_effects/facilities/trainer_card_record.h"

#include "game/data/blocks/block_access.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_records.h"
#include "game/data/records/game_records.h"
#include "game/data/records/signature_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/memory/heap.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/play_time.h"
#include "game/system/records/player_data.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "rtc/rtc.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kBattleCap = 999'999;
constexpr u32 kPairCap = 9'999;
constexpr u32 kWinCap = 99'999;
constexpr u32 kStarFacilityRecords[] = { 0, 2, 4, 6, 8 };
constexpr u32 kStarFacilityRecord = 100;

u32 Sum(const GameRecords *records, std::initializer_list<u32> ids, u32 cap)
{
    // Added in 64 bits so that large counters can't wrap round before the cap applies: 600,000 and
    // 500,000 under a cap of 999,999 give 999,999.
    u64 sum = 0;
    for (u32 id : ids) {
        sum += GameRecords_Get(records, id);
    }
    return static_cast<u32>(std::min<u64>(sum, cap));
}

// Writes exactly three bytes to out: year, month and day, each cut to 8 bits. time may be null
// when just the date is wanted; the conversion then fills the local at and it is dropped.
void PutDate(u8 *out, u64 seconds, RtcTime *time)
{
    RtcDate date {};
    RtcTime at {};
    RTC_SecondsToDateTime(&date, &at, static_cast<s64>(seconds));
    out[0] = static_cast<u8>(date.year);
    out[1] = static_cast<u8>(date.month);
    out[2] = static_cast<u8>(date.day);
    if (time != nullptr) {
        *time = at;
    }
}

bool HasFacilityStar(SaveData *save)
{
    const FacilityData *data = SaveData_GetFacilityData(save);
    for (u32 id : kStarFacilityRecords) {
        // The first record to reach the mark decides: 99 does not count, 100 does.
        if (FacilityData_GetRecord(data, id, FACILITY_OWN_SLOT) >= kStarFacilityRecord) {
            return true;
        }
    }
    return false;
}

bool HasContestStar(VarsFlags *vars)
{
    for (u32 category = 0; category < SYSFLAG_CONTEST_CATEGORIES; ++category) {
        if (SystemFlags_IsContestMasterWon(vars, category)) {
            return true;
        }
    }
    return false;
}

} // namespace

u32 TrainerCard_CountStars(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return 0;
    }
    SaveData *save = fieldSystem->saveData;
    VarsFlags *vars = SaveData_GetVarsFlags(save);
    // Each test adds at most one, so the total fits the card's star byte.
    u32 stars = SystemFlags_IsGameCleared(vars) ? 1 : 0;
    stars += IndexProgress_IsNationalComplete(SaveData_GetIndexProgress(save)) != 0 ? 1 : 0;
    stars += HasFacilityStar(save) ? 1 : 0;
    stars += HasContestStar(vars) ? 1 : 0;
    stars += UndergroundRecords_IsTopRank(SaveData_GetUndergroundRecords(save)) ? 1 : 0;
    return stars;
}

TrainerCardRecord *TrainerCard_New(u32 heapId)
{
    auto *record = static_cast<TrainerCardRecord *>(Heap_AllocFromHead(heapId, sizeof(TrainerCardRecord)));
    if (record != nullptr) {
        // This zeroes any padding too, which ComputeCheck would read but Build doesn't write.
        std::memset(record, 0, sizeof *record);
    }
    return record;
}

void TrainerCard_Free(TrainerCardRecord *record)
{
    if (record != nullptr) {
        Heap_Free(record);
    }
}

u16 TrainerCard_ComputeCheck(const TrainerCardRecord *record)
{
    const auto *bytes = reinterpret_cast<const u8 *>(record);
    u8 check = 0;
    // Stops short of check itself, so the result doesn't depend on the value stored there. The
    // fold is 8 bits wide: bytes 0x12 and 0x34 give 0x26, and the returned u16 is at most 255.
    for (u32 i = 0; i < offsetof(TrainerCardRecord, check); i++) {
        check ^= bytes[i];
    }
    return check;
}

void TrainerCard_Build(u32 own, u32 live, u32, u8 appearance, FieldSystem *fieldSystem, TrainerCardRecord *record)
{
    if (record == nullptr || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    SaveData *save = fieldSystem->saveData;
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    const IndexProgress *index = SaveData_GetIndexProgress(save);
    const GameRecords *records = SaveData_GetGameRecords(save);
    const PlayTime *playTime = SaveData_GetPlayTime(save);
    const SaveClock *clock = SaveData_GetSaveClock(save);
    const SignatureBlock *signature = SaveData_GetSignatureBlock(save);

    record->version = TRAINER_CARD_VERSION;
    record->language = static_cast<u8>(TrainerInfo_GetLanguage(info));
    record->reserved = 0;
    record->stars = static_cast<u8>(TrainerCard_CountStars(fieldSystem));
    record->appearance = appearance;
    u8 flags = own != 0 ? TRAINER_CARD_FLAG_OWN : 0;
    flags |= TrainerInfo_GetGender(info) != 0 ? TRAINER_CARD_FLAG_GENDER : 0;
    flags |= IndexProgress_IsObtained(index) != 0 ? TRAINER_CARD_FLAG_INDEX : 0;

    const u16 *name = TrainerInfo_GetNameChars(info);
    // A missing name fills all eight units with 0xFFFF.
    for (u32 i = 0; i < 8; i++) {
        record->name[i] = name != nullptr ? name[i] : 0xFFFF;
    }
    record->money = TrainerInfo_GetMoney(info);
    record->seenCount = IndexProgress_CountSeenForDisplay(index);
    record->record1 = GameRecords_Get(records, 1);
    // Keeps the low 16 bits of the id: 0x00123456 becomes 0x3456.
    record->trainerId = static_cast<u16>(TrainerInfo_GetPublicId(info));
    record->hours = static_cast<u16>(PlayTime_GetHours(playTime));
    record->minutes = static_cast<u8>(PlayTime_GetMinutes(playTime));
    PutDate(record->startDate, clock->seconds, nullptr);
    if (SystemFlags_IsGameCleared(SaveData_GetVarsFlags(save))) {
        RtcTime cleared {};
        PutDate(record->clearDate, clock->secondValue, &cleared);
        record->clearHour = static_cast<u16>(cleared.hour);
        record->clearMinute = static_cast<u8>(cleared.minute);
    } else {
        // Cleared here because a reused record may still hold the date of an earlier build.
        std::memset(record->clearDate, 0, sizeof record->clearDate);
        record->clearHour = 0;
        record->clearMinute = 0;
    }
    // Only the card the player looks at here may point into this machine.
    if (own != 0 && live != 0) {
        flags |= TRAINER_CARD_FLAG_LIVE_TIME;
        record->liveTime = reinterpret_cast<uintptr_t>(playTime);
    } else {
        // Written in this case too, so that a reused record keeps no old address.
        record->liveTime = 0;
    }
    // Stored only now, as the live-time bit is decided just above.
    record->flags = flags;
    record->battleSum = Sum(records, { 91, 19, 24, 20, 25, 32 }, kBattleCap);
    record->tradeSum = Sum(records, { 21, 26 }, kPairCap);
    record->linkSum = Sum(records, { 22, 27 }, kPairCap);
    // Records 19 and 24 also count towards battleSum.
    record->winSum = Sum(records, { 19, 24 }, kWinCap);
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // Bit 0 tells whether the badge is held and the bits above it carry the polish: a held
        // badge with polish 5 becomes 5 * 2 + 1 = 11.
        record->badges[badge] = (TrainerInfo_HasBadge(info, badge) != 0 ? 1u : 0u)
            | SignatureBlock_GetBadgeValue(signature, badge) << 1;
    }
    std::memcpy(record->signature, signature->bitmap, sizeof record->signature);
    record->received = 0;
    record->check = 0;
    record->check = TrainerCard_ComputeCheck(record);
}

void TrainerCard_SaveBadgePolish(FieldSystem *fieldSystem, const TrainerCardRecord *record)
{
    if (record == nullptr || fieldSystem == nullptr || fieldSystem->saveData == nullptr) {
        return;
    }
    SignatureBlock *signature = SaveData_GetSignatureBlock(fieldSystem->saveData);
    for (u32 badge = 0; badge < TRAINER_CARD_BADGES; badge++) {
        // Undoes Build's shift, so 11 gives 5 again; the held bit is shifted out and not written
        // back.
        SignatureBlock_SetBadgeValue(signature, badge, record->badges[badge] >> 1);
    }
}

