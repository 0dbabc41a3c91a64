/*
 * Turns elapsed timer ticks into whole seconds on a saved play-time record. PlayTime_StartCounting
 * picks the record and the starting tick, and PlayTime_Update then adds the seconds not yet
 * credited until PlayTime_StopCounting. The record must stay valid while counting runs, because
 * only its pointer is kept.
 */
#include "game/system/records/play_time.h"

#include "game/system/frame/timer.h"

namespace {

struct PlayTimeCounter {
    bool counting;
    u64 startTick;
    u64 credited;
    PlayTime *record;
};

PlayTimeCounter sCounter;

} // namespace

void PlayTime_AddSeconds(PlayTime *record, u32 seconds)
{
    // Worked out in 64 bits so that a large step can't wrap before the cap. For example, 1:59:50
    // plus 15 seconds is 7205, stored as 2:00:05.
    u64 total = u64 { record->hours } * 3600 + u64 { record->minutes } * 60 + record->seconds + seconds;
    constexpr u64 kMax = u64 { PLAY_TIME_MAX_HOURS } * 3600 + 59 * 60 + 59;
    if (total > kMax) {
        total = kMax;
    }
    record->hours = static_cast<u16>(total / 3600);
    record->minutes = static_cast<u8>(total / 60 % 60);
    record->seconds = static_cast<u8>(total % 60);
}

void PlayTime_StartCounting(PlayTime *record)
{
    sCounter.counting = true;
    sCounter.credited = 0;
    sCounter.record = record;
    sCounter.startTick = Timer_GetTicks();
}

void PlayTime_StopCounting()
{
    sCounter.counting = false;
}

void PlayTime_Update()
{
    if (!sCounter.counting || sCounter.record == nullptr) {
        return;
    }
    // Measured from the start, not from the last frame, so fractions of a second carry over.
    u64 seconds = Timer_TicksToSeconds(Timer_GetTicks() - sCounter.startTick);
    if (seconds > sCounter.credited) {
        u64 step = seconds - sCounter.credited;
        PlayTime_AddSeconds(sCounter.record, static_cast<u32>(step > UINT32_MAX ? UINT32_MAX : step));
        sCounter.credited = seconds;
    }
}

u32 PlayTime_GetHours(const PlayTime *record)
{
    return record->hours;
}

u32 PlayTime_GetMinutes(const PlayTime *record)
{
    return record->minutes;
}
