#pragma once
// What every weather effect shares: the effect record with its pool of 48
// particles (a live list through a sentinel head), the position wrap of a
// particle, the spawn ramp that thickens and thins a weather, the pre-fill
// that makes a weather look established at once, the 3D fog fades (density
// table and colour moves) and two linear steps.
//
// A particle keeps its own position as well as its sprite's, so the pool
// works (and is tested) without sprites. Counts are game frames; main
// thread only.
//
// Sources: weather_particles.cpp.
#include "fx/fx_types.h"
#include "zul/types.h"

struct FieldFog;
struct Sprite;
struct SysTask;
struct WeatherSystem;
struct WeatherEffectSlot;
struct WeatherParticleResources;

inline constexpr u32 WEATHER_PARTICLE_COUNT = 48;
inline constexpr u32 WEATHER_PARTICLE_DATA_SIZE = 80;
inline constexpr u16 WEATHER_STOP_REQUEST = 5;

struct WeatherParticle {
    WeatherSystem *owner; // null while free
    Sprite *sprite;
    void *data;
    u64 area[WEATHER_PARTICLE_DATA_SIZE / 8];
    WeatherParticle *next;
    WeatherParticle *prev;
    FixedVec3 position;
};

struct LinearStep {
    s32 current, start, delta, count, frames;
};

struct FxLinearStep {
    s32 current, start, delta;
    s16 count, frames;
};

struct WeatherEffect;
using WeatherSpawnFunc = s32 (*)(WeatherEffect *effect, s32 count);
using WeatherParticleFunc = void (*)(WeatherParticle *particle);

struct WeatherSpawner {
    WeatherEffect *owner;
    s16 count;
    s16 timer;
    s16 interval;
    s16 periodCounter;
    s16 targetCount;
    s16 targetInterval;
    s16 intervalStep;
    s16 period;
    s32 countStep;
    WeatherSpawnFunc spawn;
};

inline constexpr u32 WEATHER_FOG_TABLE_SIZE = 32;

struct WeatherFogDensity {
    FieldFog *fog;
    u8 table[WEATHER_FOG_TABLE_SIZE];
    s32 level;
    s32 frameCounter;
    s16 interval;
    s16 direction; // +1 in, -1 out, 0 idle
};

struct WeatherFogColour {
    FieldFog *fog;
    LinearStep offset, red, green, blue, shift;
};

struct WeatherFogFade {
    WeatherFogDensity density;
    WeatherFogColour colour;
    s64 delay;
};

// The fog mode of an effect: what its start and stop do to the 3D fog.
enum WeatherFogMode : u16 {
    WEATHER_FOG_KEEP = 0,
    WEATHER_FOG_DENSITY = 1,
    WEATHER_FOG_COLOUR = 2,
};

struct WeatherEffect {
    WeatherSystem *system;
    WeatherEffectSlot *slot;
    WeatherParticleResources *resources;
    WeatherParticle head;
    WeatherParticle particles[WEATHER_PARTICLE_COUNT];
    SysTask *task;
    FixedVec3 cameraTarget;
    void *extra;
    s32 soundPlaying;
    u16 soundId;
    u16 state;
    u16 fogMode;
    u16 stopRequest;
};

void WeatherEffect_InitParticles(WeatherEffect *effect);
// Null when all 48 are live, or for a size outside 1-80 (reported).
WeatherParticle *WeatherEffect_TakeParticle(WeatherEffect *effect, u32 size);
void WeatherParticle_Free(WeatherParticle *particle);
void WeatherEffect_FreeAllParticles(WeatherEffect *effect);
u32 WeatherEffect_CountParticles(const WeatherEffect *effect);
// The next particle is read before the call, so an update may free its own.
void WeatherEffect_ForEachParticle(WeatherEffect *effect, WeatherParticleFunc update);
FixedVec3 WeatherParticle_GetPosition(const WeatherParticle *particle);
void WeatherParticle_SetPosition(WeatherParticle *particle, FixedVec3 position);
// One correction per call: x above 319 px becomes x mod 319, below -64 px
// x + 319; y above 256 px becomes y mod 256, below -64 px y + 256.
FixedVec3 Weather_WrapPosition(FixedVec3 position);

void WeatherSpawner_Init(WeatherSpawner *spawner, WeatherEffect *effect, s16 count, s16 interval, s16 targetCount,
    s16 targetInterval, s16 intervalStep, s16 period, s32 countStep, WeatherSpawnFunc spawn);
void WeatherSpawner_Retarget(WeatherSpawner *spawner, s16 targetCount, s16 targetInterval, s16 intervalStep,
    s32 countStep);
// Bit 0: interval at its target, bit 1: count at its target.
u32 WeatherSpawner_Step(WeatherSpawner *spawner);
// The running state's spawn: count particles whenever the timer runs out.
void WeatherSpawner_Run(WeatherSpawner *spawner);

void WeatherEffect_Prefill(WeatherEffect *effect, WeatherSpawnFunc spawn, s32 count, s32 n, s32 a,
    WeatherParticleFunc update);

void WeatherFog_SetParams(FieldFog *fog, u32 shift, u32 offset, u16 colour);
void WeatherFogFade_Start(WeatherFogColour *colour, WeatherFogDensity *density, FieldFog *fog, u32 shift, u32 offset,
    u16 colourValue, s32 length, u32 mode);
u32 WeatherFogFade_Step(WeatherFogColour *colour, WeatherFogDensity *density, u32 mode);
void WeatherFogFade_StartDensity(WeatherFogDensity *density, s16 interval, s16 direction);
u32 WeatherFogFade_StepDensity(WeatherFogDensity *density);
void WeatherFogFade_SetFullDensity(WeatherFogDensity *density);

void LinearStep_Init(LinearStep *step, s32 start, s32 end, s32 frames);
// The end value is shown once before the step reports done (frames + 1 calls).
u32 LinearStep_Next(LinearStep *step);
void FxLinearStep_Init(FxLinearStep *step, s32 start, s32 end, s16 frames);
u32 FxLinearStep_Next(FxLinearStep *step);
