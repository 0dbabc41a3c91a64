#pragma once
// The play-time counter: whole seconds since the game started are credited
// to the saved play-time record, so no second is lost or counted twice.
#include "zul/types.h"

// The saved record; it stops at 999:59:59.
struct PlayTime {
    u16 hours;
    u8 minutes;
    u8 seconds;
};
static_assert(sizeof(PlayTime) == 4);

inline constexpr u16 PLAY_TIME_MAX_HOURS = 999;

void PlayTime_AddSeconds(PlayTime *record, u32 seconds);
u32 PlayTime_GetHours(const PlayTime *record);
u32 PlayTime_GetMinutes(const PlayTime *record);

void PlayTime_StartCounting(PlayTime *record);
void PlayTime_StopCounting();
// Once per game frame.
void PlayTime_Update();
