/*
 * Measures how much time has passed since the save clock was last brought up to date and runs the
 * world's daily and per-minute changes for it. FieldSystem_UpdateClock reads the real clock, hands
 * whole days to FieldSystem_ApplyElapsedDays and then whole minutes to
 * FieldSystem_ApplyElapsedMinutes, and stores the new moment. Days and minutes are measured
 * against separate stored values, so each has its own comparison and its own update. The queries
 * at the end read the stored clock, not the real one, and so show the time of the last update. The
 * hook observer is the one piece of state held here.
 */
#include "game/field_events/clock/field_clock.h"

#include "game/data/blocks/block_access.h"
#include "game/data/creature/creature_met.h"
#include "game/data/records/signature_block.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_groups.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_record_stand_ins.h"
#include "game/data/world/encounter_block.h"
#include "game/data/world/globe_place.h"
#include "game/data/world/tv_data.h"
#include "game/field/process/field_system.h"
#include "game/field/save/field_save_state.h"
#include "game/field_effects/progress/system_flags.h"
#include "game/field_effects/tv/tv_topics.h"
#include "game/field_events/berries/berry_patches.h"
#include "game/field_events/facilities/tower_services.h"
#include "game/scripts/field/hidden_items.h"
#include "game/scripts/vars/field_vars.h"
#include "game/scripts/vars/vars_flags.h"
#include "game/system/frame/clock.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/numbers/random.h"
#include "game/system/records/system_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <algorithm>

namespace {

constexpr s32 kMapNoDailyVarsA = 457;
constexpr s32 kMapNoDailyVarsB = 464;
constexpr u32 kDailyNumberSpan = 98;
constexpr u32 kDailyNumberFirst = 2;

FieldClockHookObserver sObserver;

SaveClock *ClockOf(FieldSystem *fieldSystem)
{
    return SaveData_GetSaveClock(fieldSystem->saveData);
}

// Gives -1 when the field has no location, which matches no map id compared here.
s32 CurrentMap(const FieldSystem *fieldSystem)
{
    return fieldSystem->location != nullptr ? fieldSystem->location->mapId : -1;
}

// Subtracts in 64 bits and stops at 0, so a variable at 3 lowered by 5 becomes 0 and does not wrap
// to 65534. A variable without a pointer is skipped.
void LowerVar(FieldSystem *fieldSystem, u16 varId, s32 amount)
{
    if (u16 *value = FieldSystem_GetVarPointer(fieldSystem, varId)) {
        *value = static_cast<u16>(std::max<s64>(s64 { *value } - amount, 0));
    }
}

void SystemVars_SetDailyNumber(FieldSystem *fieldSystem)
{
    // The remainder is 0-97, so the number lands in 2-99.
    const u16 number = static_cast<u16>(Random_Next() % kDailyNumberSpan + kDailyNumberFirst);
    if (u16 *value = FieldSystem_GetVarPointer(fieldSystem, VAR_DAILY_NUMBER)) {
        *value = number;
    }
    FieldClock_NoteHook("SystemVars_SetDailyNumber", number);
}

} // namespace

void SystemVars_SetDailyLcgValue(SaveData *save, u32 value)
{
    // The observer is told before the null check, so it hears the value even when there is no save
    // to write to.
    FieldClock_NoteHook("SystemVars_SetDailyLcgValue", value);
    if (save != nullptr) {
        SystemVars_SetDailyValue32(SaveData_GetVarsFlags(save), value);
    }
}

void SystemVars_DailyUpdate(SaveData *save)
{
    FieldClock_NoteHook("SystemVars_DailyUpdate", 0);
    SystemVars_UpdateDailySpecial(save);
}

void FieldClock_SetHookObserver(FieldClockHookObserver observer)
{
    // There is room for one observer; setting another replaces it.
    sObserver = observer;
}

void FieldClock_NoteHook(const char *hook, s64 value)
{
    if (sObserver != nullptr) {
        sObserver(hook, value);
    }
}

void FieldSystem_UpdateClock(FieldSystem *fieldSystem)
{
    SaveClock *clock = ClockOf(fieldSystem);
    // Without a valid stored clock there is no earlier moment to measure from, so nothing runs and
    // nothing is stored.
    if (clock->valid == 0) {
        return;
    }
    RtcDate date {};
    RtcTime time {};
    Clock_GetDateTime(&date, &time);
    const s32 day = RTC_DateToDays(&date);
    if (day < 0) {
        // No date from the clock: nothing can be measured.
        return;
    }
    const s64 stored = clock->dayNumber;
    if (day < stored) {
        clock->dayNumber = static_cast<u32>(day);
    } else if (day > stored) {
        // Days are differences of calendar day numbers, not spans of 24 hours. Going from 23:50 to
        // 00:10 counts as one day here and as 20 minutes below.
        FieldSystem_ApplyElapsedDays(fieldSystem, static_cast<s32>(day - stored));
        clock->dayNumber = static_cast<u32>(day);
    }

    RtcDate thenDate = clock->date;
    RtcTime thenTime = clock->time;
    const s64 now = RTC_DateTimeToSeconds(&date, &time);
    const s64 then = RTC_DateTimeToSeconds(&thenDate, &thenTime);
    // A stored date that is no date counts as a clock set back.
    if (then < 0 || now < then) {
        // Storing the present moment without running any minute hooks gives the next update a base
        // it can measure from.
        clock->date = date;
        clock->time = time;
        return;
    }
    const s64 minutes = (now - then) / 60;
    // Returns without storing, so short gaps add up: a call after 40 seconds and another 30
    // seconds later see 70 seconds and count one minute.
    if (minutes == 0) {
        return;
    }
    // Comes before the minute hooks because they ask whether a penalty still holds, and should see
    // it with these minutes already taken off. Both caps keep a huge gap from wrapping in the
    // narrower types.
    SaveClock_ReducePenalty(clock, static_cast<u32>(std::min<s64>(minutes, 0xFFFFFFFF)));
    FieldSystem_ApplyElapsedMinutes(fieldSystem, static_cast<s32>(std::min<s64>(minutes, 0x7FFFFFFF)), &time);
    clock->date = date;
    clock->time = time;
}

void FieldSystem_WearBadges(SaveData *save, s32 days)
{
    const TrainerInfo *info = SaveData_GetTrainerInfo(save);
    SignatureBlock *block = SaveData_GetSignatureBlock(save);
    for (u32 badge = 0; badge < SIGNATURE_BADGE_COUNT; ++badge) {
        // Badges the player lacks keep whatever value is stored for them.
        if (TrainerInfo_HasBadge(info, badge) == 0) {
            continue;
        }
        const u32 value = SignatureBlock_GetBadgeValue(block, badge);
        if (value > FIELD_CLOCK_BADGE_POLISH_MAX) {
            Debug_AssertFailed();
        }
        s64 worn = 0;
        // Polish 35 becomes 5 after 3 days, and 25 becomes 0. A value of 0 or one above the
        // maximum skips this and is written back as 0. The 64-bit product cannot overflow for any
        // day count.
        if (value >= 1 && value <= FIELD_CLOCK_BADGE_POLISH_MAX) {
            worn = std::max<s64>(s64 { value } - s64 { days } * FIELD_CLOCK_BADGE_POLISH_PER_DAY, 0);
        }
        SignatureBlock_SetBadgeValue(block, badge, static_cast<u32>(worn));
    }
}

void FieldSystem_ApplyElapsedDays(FieldSystem *fieldSystem, s32 days)
{
    if (days <= 0) {
        return;
    }
    SaveData *save = fieldSystem->saveData;
    const u32 n = static_cast<u32>(days);
    // Only the underground record gets the count capped at 99; the later steps receive the full
    // number of days.
    const u32 undergroundDays = std::min(n, FIELD_CLOCK_UNDERGROUND_MAX_DAYS);
    UndergroundRecord_AdvanceDays(save, undergroundDays);
    FieldClock_NoteHook("UndergroundRecord_AdvanceDays", undergroundDays);
    FieldSystem_ClearDailyFlags(fieldSystem);
    FieldClock_NoteHook("FieldSystem_ClearDailyFlags", 0);
    FieldSystem_WearBadges(save, days);
    FieldClock_NoteHook("FieldSystem_WearBadges", days);
    TrainerGroups *groups = SaveData_GetTrainerGroups(save);
    TrainerGroups_AdvanceDays(groups, n);
    FieldClock_NoteHook("TrainerGroups_AdvanceDays", days);
    // Read after the groups have advanced, so it belongs to the new day. The encounter seeds, the
    // 32-bit daily value and the facility value all derive from this one number, so moving the
    // read above the advance would change all three.
    const u32 random = TrainerGroups_GetCurrentRandom(groups);
    SpecialEncounters_SetSeeds(SaveData_GetSpecialEncounters(save), random);
    FieldClock_NoteHook("SpecialEncounters_SetSeeds", random);
    Party_AdvanceVirusDays(SaveData_GetParty(save), n);
    FieldClock_NoteHook("Party_AdvanceVirusDays", days);
    LowerVar(fieldSystem, VAR_DAILY_COUNTDOWN, days);
    FieldClock_NoteHook("SystemVars_LowerDailyCountdown", days);
    // One step of a linear congruential generator in u32, where wrapping modulo 2^32 is intended.
    // A random of 1 gives 1103527590.
    SystemVars_SetDailyLcgValue(save, random * FIELD_CLOCK_LCG_MULTIPLIER + FIELD_CLOCK_LCG_INCREMENT);
    // Draws from the general random generator, so unlike the value above it does not follow from
    // the groups' number.
    SystemVars_SetDailyNumber(fieldSystem);
    const s32 map = CurrentMap(fieldSystem);
    // On these two maps the daily special is left as it is, while every other step still runs. A
    // field without a location passes the test.
    if (map != kMapNoDailyVarsA && map != kMapNoDailyVarsB) {
        SystemVars_DailyUpdate(save);
    }
    // The map rows' hidden items come back too, then two of the six others.
    FieldSystem_RespawnHiddenItems(fieldSystem);
    FieldClock_NoteHook("FieldSystem_RespawnHiddenItems", 0);
    FacilityPlayer_SetDailyValue(save, random);
    FieldClock_NoteHook("FacilityPlayer_SetDailyValue", random);
    GlobeData_AgeMarks(save);
    FieldClock_NoteHook("GlobeData_AgeMarks", 0);
    TvTopic_DailyUpdate(save);
    FieldClock_NoteHook("TvData_AdvanceDay", 0);
}

void FieldSystem_ApplyElapsedMinutes(FieldSystem *fieldSystem, s32 minutes, const RtcTime *now)
{
    // The current time must not be null, as its minute is read for the TV countdown.
    SaveData *save = fieldSystem->saveData;
    BerryPatches_Grow(fieldSystem, minutes);
    SpecialEncounters_AdvanceMinutes(save, minutes);
    FieldClock_NoteHook("SpecialEncounters_AdvanceMinutes", minutes);
    const bool penalty = FieldSystem_HasClockPenalty(fieldSystem);
    UndergroundRecord_AdvanceMinutes(save, minutes, penalty);
    FieldClock_NoteHook(penalty ? "UndergroundRecord_AdvanceMinutes (penalty)" : "UndergroundRecord_AdvanceMinutes", minutes);
    TvData_CountDownSlot(SaveData_GetTvData(save), minutes, now->minute);
    // The countdown works on the TV data inside the save, so the block's checksum is renewed
    // straight after it.
    SaveData_UpdateBlockCrc(SAVE_BLOCK_TV_DATA);
    FieldClock_NoteHook("TvData_AdvanceMinutes", minutes);
    Party_AdvanceMinutes(SaveData_GetParty(save), minutes, now);
    FieldClock_NoteHook("Party_AdvanceMinutes", minutes);
}

u32 FieldSystem_GetTimeOfDay(FieldSystem *fieldSystem)
{
    // Uses the stored hour, so the answer changes when FieldSystem_UpdateClock stores a new time,
    // not while the real clock runs on.
    return Clock_HourToTimeOfDay(ClockOf(fieldSystem)->time.hour);
}

s32 FieldSystem_GetMonth(FieldSystem *fieldSystem)
{
    return ClockOf(fieldSystem)->date.month;
}

s32 FieldSystem_GetDay(FieldSystem *fieldSystem)
{
    return ClockOf(fieldSystem)->date.day;
}

s32 FieldSystem_GetWeekday(FieldSystem *fieldSystem)
{
    return ClockOf(fieldSystem)->date.weekday;
}

s32 FieldSystem_GetHour(FieldSystem *fieldSystem)
{
    return ClockOf(fieldSystem)->time.hour;
}

s32 FieldSystem_GetMinute(FieldSystem *fieldSystem)
{
    return ClockOf(fieldSystem)->time.minute;
}

void FieldSystem_GetGameStartDateTime(FieldSystem *fieldSystem, RtcDate *date, RtcTime *time)
{
    // The save keeps this moment as a count of seconds, which is turned back into a date and time
    // on request.
    RTC_SecondsToDateTime(date, time, static_cast<s64>(ClockOf(fieldSystem)->seconds));
}

void FieldSystem_GetGameClearDateTime(FieldSystem *fieldSystem, RtcDate *date, RtcTime *time)
{
    RTC_SecondsToDateTime(date, time, static_cast<s64>(ClockOf(fieldSystem)->secondValue));
}

void FieldSystem_StoreFirstClearTime(FieldSystem *fieldSystem)
{
    // Takes the real clock's seconds, the form FieldSystem_GetGameClearDateTime converts back.
    // Another call replaces the stored moment.
    ClockOf(fieldSystem)->secondValue = static_cast<u64>(Clock_GetSeconds());
}

bool FieldSystem_HasClockPenalty(FieldSystem *fieldSystem)
{
    return SaveClock_HasPenalty(ClockOf(fieldSystem)) != 0;
}
