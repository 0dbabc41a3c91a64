#pragma once
// The world's clock-driven changes and the field's clock queries. At each
// continue and full map change the time passed since the last application
// (by the save clock's stored day number and date and time) is handed on:
// whole days to the daily hooks and whole minutes to the per-minute hooks,
// each list in a fixed order. A clock set back moves the stored values back
// and runs nothing; seconds short of a minute stay for the next time.
//
// Every hook tells the hook observer (tests, tools) its name and value in
// the order it runs. The underground record's and the globe's steps are
// their blocks' stand-ins (underground_record_stand_ins.h, globe_place.h).
//
// Sources: field_clock.cpp.
#include "rtc/rtc.h"
#include "zul/types.h"

struct FieldSystem;
struct SaveData;

inline constexpr u32 FIELD_CLOCK_UNDERGROUND_MAX_DAYS = 99;
inline constexpr u32 FIELD_CLOCK_BADGE_POLISH_PER_DAY = 10;
inline constexpr u32 FIELD_CLOCK_BADGE_POLISH_MAX = 199;
inline constexpr u16 VAR_DAILY_COUNTDOWN = 0x403B;
inline constexpr u16 VAR_DAILY_NUMBER = 0x4041;
inline constexpr u32 FIELD_CLOCK_LCG_MULTIPLIER = 1103515245;
inline constexpr u32 FIELD_CLOCK_LCG_INCREMENT = 12345;

using FieldClockHookObserver = void (*)(const char *hook, s64 value);
// Null: no one is told.
void FieldClock_SetHookObserver(FieldClockHookObserver observer);
void FieldClock_NoteHook(const char *hook, s64 value);

void FieldSystem_UpdateClock(FieldSystem *fieldSystem);
inline constexpr auto FieldSystem_UpdateGameClock = FieldSystem_UpdateClock;
void FieldSystem_ApplyElapsedDays(FieldSystem *fieldSystem, s32 days);
void FieldSystem_ApplyElapsedMinutes(FieldSystem *fieldSystem, s32 minutes, const RtcTime *now);

// The badges' polish drops by 10 a day for the badges the player has.
void FieldSystem_WearBadges(SaveData *save, s32 days);
// The same under its day-change name; fewer than one day does nothing.
inline void Badges_DailyShineDecay(SaveData *save, s32 days)
{
    if (days >= 1) {
        FieldSystem_WearBadges(save, days);
    }
}

// The save clock's fields.
u32 FieldSystem_GetTimeOfDay(FieldSystem *fieldSystem);
s32 FieldSystem_GetMonth(FieldSystem *fieldSystem);
s32 FieldSystem_GetDay(FieldSystem *fieldSystem);
s32 FieldSystem_GetWeekday(FieldSystem *fieldSystem);
s32 FieldSystem_GetHour(FieldSystem *fieldSystem);
s32 FieldSystem_GetMinute(FieldSystem *fieldSystem);
void FieldSystem_GetGameStartDateTime(FieldSystem *fieldSystem, RtcDate *date, RtcTime *time);
void FieldSystem_GetGameClearDateTime(FieldSystem *fieldSystem, RtcDate *date, RtcTime *time);
void FieldSystem_StoreFirstClearTime(FieldSystem *fieldSystem);
bool FieldSystem_HasClockPenalty(FieldSystem *fieldSystem);

// The day's system variables: the 32-bit daily value and the daily special
// (system_flags.h), each also told to the observer.
void SystemVars_SetDailyLcgValue(SaveData *save, u32 value);
void SystemVars_DailyUpdate(SaveData *save);
