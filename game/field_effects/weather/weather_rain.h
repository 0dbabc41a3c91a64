#pragma once
// Rain, heavy rain, the thunderstorm (heavy rain that runs the lightning
// slot) and the lightning flashes of the overlay. Effect tasks of slots 2,
// 3, 4 and 17; the rains run on the particle weather state machine
// (weather_kind.h). Their extra records are RainRecord and LightningState.
//
// Sources: weather_rain.cpp.
#include "game/field_effects/weather/weather_kind.h"

struct SysTask;

struct RainDrop {
    s32 counter;
    s32 limit;
    s32 dy;
    s32 state; // 0 falling, 1 splash, 2 to be freed
    s32 dx;
};

struct RainRecord {
    WeatherKindRecord base;
    s32 phase; // heavy rain's speed cycle, 0-299
};

struct LightningState {
    s32 counter;
    s32 phase; // 0 waiting, 1 rising, 2 falling
    s32 fallStep;
    s32 wait;
    s32 frameCount;
    s32 rise;
    s32 level;
};

inline constexpr u32 WEATHER_LIGHTNING = 17;

void WeatherRain_Run(SysTask *task, void *data);
void WeatherHeavyRain_Run(SysTask *task, void *data);
void WeatherThunderstorm_Run(SysTask *task, void *data);
void WeatherLightning_Run(SysTask *task, void *data);

s32 WeatherRain_Spawn(WeatherEffect *effect, s32 count);
s32 WeatherHeavyRain_Spawn(WeatherEffect *effect, s32 count);
void WeatherRain_UpdateDrop(WeatherParticle *particle);
void WeatherHeavyRain_UpdateDrop(WeatherParticle *particle);
