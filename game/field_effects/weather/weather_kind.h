#pragma once
// The state machine every particle weather follows: faded start (0),
// fading in (1), full start with the pre-fill (2), running (3), fading out
// (4) and end (5), driven by a WeatherKind of constants and a few hooks
// for what each weather adds. The effect's extra record starts
// with a WeatherKindRecord.
//
// Sources: weather_kind.cpp.
#include "game/field_effects/weather/weather_particles.h"

struct SysTask;

struct WeatherRamp {
    s16 count, interval, targetCount, targetInterval, intervalStep, period;
    s32 countStep;
};

struct WeatherKindRecord {
    WeatherSpawner spawner;
    WeatherFogFade fade;
};

// The defaults are the values most kinds share; a kind sets only what
// differs.
struct WeatherKind {
    WeatherRamp fadeIn;
    s32 w0 = 0;
    bool fog = true; // false: no fog step at all
    u16 fogShift = 3, fogOffset = 0, fogColour = 0;
    s32 fogLength = 1;
    WeatherRamp full;
    s32 prefillCount = 20, prefillN = 2, prefillA = 0;
    s16 outTargetCount = 0, outTargetInterval = 0, outIntervalStep = 0;
    s32 outCountStep = 0;
    s16 densityOutInterval = 1;
    s32 w4 = 0;
    bool cameraCompensation = true;
    WeatherSpawnFunc spawn = nullptr;
    WeatherParticleFunc update = nullptr;
    // Each optional. start: in states 0 and 2 (full says which);
    // fadedIn: when state 1 reaches 3; running: first in every running
    // frame; stopTaken: when state 3 takes the stop request; runCount: the
    // running state's count; fadedOut: state 4's conditions but the live
    // particles hold; afterUpdate: after the particle update of every
    // running frame; ended: after the effect has ended, with the system it
    // ran in (null without one).
    void (*start)(WeatherEffect *effect, bool full) = nullptr;
    void (*fadedIn)(WeatherEffect *effect) = nullptr;
    void (*running)(WeatherEffect *effect) = nullptr;
    void (*stopTaken)(WeatherEffect *effect) = nullptr;
    s32 (*runCount)(WeatherEffect *effect, s32 count) = nullptr;
    void (*fadedOut)(WeatherEffect *effect) = nullptr;
    void (*afterUpdate)(WeatherEffect *effect) = nullptr;
    void (*ended)(WeatherSystem *system) = nullptr;
};

void WeatherKind_Run(WeatherEffect *effect, const WeatherKind &kind);

// Small pieces the kinds' spawn and update functions share.
u32 WeatherKind_Draw();
s32 WeatherKind_Rand(u32 n); // 0 when n is 0
void WeatherKind_SetFrame(WeatherParticle *particle, u32 frame);
void WeatherKind_Place(WeatherParticle *particle, s32 x, s32 y);
void WeatherKind_ShowOverlay(WeatherEffect *effect);
void WeatherKind_HideOverlay(WeatherEffect *effect);

template <typename T>
T *WeatherKind_RecordOf(WeatherEffect *effect)
{
    return static_cast<T *>(effect->extra);
}
