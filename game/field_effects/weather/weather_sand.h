#pragma once
// The sandstorm (10, with its scrolled overlay) and its light form (22),
// the slow fall of specks (9), the sparkle (11) and the rising motes (12,
// no fog). Effect tasks of those slots on the particle weather state
// machine (weather_kind.h), their extra records and particle records.
//
// Sources: weather_sand.cpp.
#include "game/field_effects/weather/weather_kind.h"

struct SysTask;

struct SandRecord {
    WeatherKindRecord base;
    s32 windCounter; // 0-319
    s32 scroll;      // weather 10's BG2 scroll, 0-255
    s32 windValue;   // weather 10's doubling value of the last spawn
};

struct SlowFallRecord {
    WeatherKindRecord base;
    u64 doubleFlag;
    u32 scroll; // x in the high 16 bits, y (0-2047) in the low 16 bits
    s32 jumpTimer;
    u64 stopFlag;
};

struct SandParticle {
    s32 count;
    s32 lifetime;
    s32 dy;
    s32 state; // 0 moving, 1 to be freed
    s32 dx;
    s32 dxChange;
};

struct Speck {
    u64 *doubleFlag;
    s32 dx; // kept, not used for motion
    s32 yInterval;
    s32 counter;
    u64 *stopFlag;
    s32 linger;
};

struct SparkleSpeck {
    s32 count;
    s32 lifetime;
    s32 dx;
    s32 dy;
    s32 xInterval;
    s32 yInterval;
};

struct RisingMote {
    s32 slowFrames;
    s32 acceleration;
    s32 speed;
    s32 side; // 0 sways right next, 1 left
    s32 swayTimer;
};

void WeatherSandstorm_Run(SysTask *task, void *data);
void WeatherSandstormLight_Run(SysTask *task, void *data);
void WeatherSlowFall_Run(SysTask *task, void *data);
void WeatherSparkle_Run(SysTask *task, void *data);
void WeatherRisingMotes_Run(SysTask *task, void *data);

s32 WeatherSand_Spawn(WeatherEffect *effect, s32 count);
void WeatherSand_UpdateParticle(WeatherParticle *particle);
// The running spawn's count of weather 10 (doubled by the wind).
s32 WeatherSandstorm_RunCount(WeatherEffect *effect, s32 count);
s32 WeatherSlowFall_Spawn(WeatherEffect *effect, s32 count);
void WeatherSlowFall_UpdateSpeck(WeatherParticle *particle);
s32 WeatherSparkle_Spawn(WeatherEffect *effect, s32 count);
void WeatherSparkle_UpdateSpeck(WeatherParticle *particle);
s32 WeatherMotes_Spawn(WeatherEffect *effect, s32 count);
void WeatherMotes_UpdateMote(WeatherParticle *particle);
