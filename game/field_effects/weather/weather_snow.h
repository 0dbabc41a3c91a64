#pragma once
// Snow (5), driving snow (6), driving snow with a scrolled BG2 (21) and
// the blizzard (7): the group the manager overlaps instead of
// crossfading. Effect tasks of those slots on the particle weather state
// machine (weather_kind.h), their extra records and particle records.
//
// Sources: weather_snow.cpp.
#include "game/field_effects/weather/weather_kind.h"

struct SysTask;

struct SnowRecord {
    WeatherKindRecord base;
    u64 doubleFlag; // a flake reached the bottom band: spawn doubled
    u64 lingerFlag; // set after the fade out: flakes linger, then go
};

struct DrivingSnowRecord {
    WeatherKindRecord base;
    s32 spawnCounter; // 0-799
    s32 scroll;       // weather 21's BG2 scroll, 0-255
};

struct BlizzardRecord {
    WeatherKindRecord base;
    s32 windCounter; // 0-2047
    s32 scroll;      // 0-255
};

struct SnowFlake {
    u64 *doubleFlag;
    s32 dx;
    s32 xInterval;
    s32 yInterval;
    s32 sway;
    u32 timers; // x timer low 16 bits, y timer high 16 bits
    s32 frameCounter;
    u64 *lingerFlag;
    s32 phase; // 0 falling, 1 lingering
    s32 linger;
};

struct DrivingFlake {
    s32 count;
    s32 lifetime;
    s32 dy;
    s32 state; // 0 moving, 1 to be freed
    s32 dx;
    s32 bendPeriod;
};

struct WindParticle {
    s32 counter;
    s32 lifetime;
    s32 dy;
    s32 state; // 0 moving, 1 to be freed
    s32 dx;
    s32 dxChange;
};

void WeatherSnow_Run(SysTask *task, void *data);
void WeatherDrivingSnow_Run(SysTask *task, void *data);
void WeatherDrivingSnowScroll_Run(SysTask *task, void *data);
void WeatherBlizzard_Run(SysTask *task, void *data);

s32 WeatherSnow_Spawn(WeatherEffect *effect, s32 count);
void WeatherSnow_UpdateFlake(WeatherParticle *particle);
s32 WeatherDrivingSnow_Spawn(WeatherEffect *effect, s32 count);
void WeatherDrivingSnow_UpdateFlake(WeatherParticle *particle);
s32 WeatherBlizzard_Spawn(WeatherEffect *effect, s32 count);
void WeatherBlizzard_UpdateParticle(WeatherParticle *particle);
// The running spawn's count: doubled while the wind's dx base is below -7.
s32 WeatherBlizzard_RunCount(WeatherEffect *effect, s32 count);
