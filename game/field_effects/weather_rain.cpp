/*
 * Runs the rain, heavy rain, thunderstorm and lightning effects, one step of a state machine per
 * task call. The three rains share RunRainKind and differ in a constant row of numbers plus a
 * spawn and an update function. On a running frame the spawner runs first, then each live drop is
 * updated, and the camera scroll is applied last. The thunderstorm also drives the lightning
 * effect, which has its own slot and state. Progress between frames is kept in the effect and its
 * extra record, not in the rows.
 */
#include "game/field_effects/weather_rain.h"

#include "fx/fx.h"
#include "game/field_effects/weather_system.h"
#include "game/graphics/sprite.h"
#include "game/sound/sound.h"
#include "game/system/numbers/random.h"

namespace {

struct RampValues {
    s16 count, interval, targetCount, targetInterval, intervalStep, period;
    s32 countStep;
};

// One row per rain. w0 and w4 are the frames to wait before the fog fade is first stepped in or
// out; the spawner steps during that wait too.
struct RainKind {
    RampValues fadeIn;
    s32 w0;
    u16 fogShift, fogOffset, fogColour;
    s32 fogLength;
    RampValues full;
    s32 prefillCount, prefillN, prefillA;
    s16 outTargetCount, outTargetInterval, outIntervalStep;
    s32 outCountStep;
    s16 densityOutInterval;
    s32 w4;
    u16 sound;
    bool phased;
    bool storm;
    WeatherSpawnFunc spawn;
    WeatherParticleFunc update;
};

const RainKind kRain = {{1, 8, 4, 0, -1, 1, 1}, 0, 3, 29295, 27482, 1, {4, 0, 4, 0, -1, 1, 1}, 20, 10, 1, 0, 8, 1,
    -1, 1, 0, 1593, false, false, WeatherRain_Spawn, WeatherRain_UpdateDrop};
const RainKind kHeavyRain = {{1, 15, 10, 0, -3, 2, 1}, 0, 3, 28527, 27482, 1, {10, 0, 10, 0, -3, 2, 1}, 20, 5, 1, 0,
    15, 3, -3, 1, 0, 1595, true, false, WeatherHeavyRain_Spawn, WeatherHeavyRain_UpdateDrop};
const RainKind kThunderstorm = {{1, 15, 10, 0, -3, 2, 1}, 0, 3, 28527, 27482, 1, {10, 0, 10, 0, -3, 2, 1}, 20, 5, 1,
    0, 15, 3, -3, 1, 0, 1595, true, true, WeatherHeavyRain_Spawn, WeatherHeavyRain_UpdateDrop};

u32 Draw()
{
    return RandomMT_Next();
}

s32 Rand(u32 n)
{
    return static_cast<s32>(RandomMT_Next() % n);
}

void InitSpawner(WeatherSpawner *spawner, WeatherEffect *effect, const RampValues &v, WeatherSpawnFunc spawn)
{
    WeatherSpawner_Init(spawner, effect, v.count, v.interval, v.targetCount, v.targetInterval, v.intervalStep,
        v.period, v.countStep, spawn);
}

// Does nothing without a system. The result is dropped, so a storm whose lightning fails to load
// goes on with its rain alone.
void RequestLightning(WeatherEffect *effect, u32 op)
{
    if (effect->system != nullptr) {
        WeatherSystem_Request(effect->system, op, WEATHER_LIGHTNING);
    }
}

void StartLightning(WeatherEffect *effect)
{
    RequestLightning(effect, WEATHER_OP_LOAD);
    RequestLightning(effect, WEATHER_OP_START_FULL);
}

// One frame of any rain. A stop request is looked at only in the running state, so during the
// fade-in it has no effect.
void RunRainKind(WeatherEffect *effect, const RainKind &kind)
{
    auto *record = static_cast<RainRecord *>(effect->extra);
    WeatherFogFade &fade = record->fade;
    FieldFog *fog = effect->system != nullptr ? WeatherSystem_GetFog(effect->system) : nullptr;
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        InitSpawner(&record->spawner, effect, kind.fadeIn, kind.spawn);
        WeatherFogFade_Start(&fade.colour, &fade.density, fog, kind.fogShift, kind.fogOffset, kind.fogColour,
            kind.fogLength, effect->fogMode);
        fade.delay = kind.w0;
        record->phase = 0;
        WeatherEffect_PlaySound(effect, kind.sound);
        if (kind.storm) {
            StartLightning(effect);
        }
        effect->state = WEATHER_STATE_FADING_IN;
        break;
    case WEATHER_STATE_FADING_IN: {
        u32 flags = WeatherSpawner_Step(&record->spawner);
        // The fog step stands before the flags test so that it runs on each frame once the delay
        // is over. Swapped, the fog would wait for the spawner's ramp to finish.
        if (fade.delay > 0) {
            fade.delay -= 1;
        } else if (WeatherFogFade_Step(&fade.colour, &fade.density, effect->fogMode) == 1 && flags == 3) {
            effect->state = WEATHER_STATE_RUNNING;
        }
        break;
    }
    case WEATHER_STATE_START_FULL:
        InitSpawner(&record->spawner, effect, kind.full, kind.spawn);
        if (effect->fogMode != WEATHER_FOG_KEEP) {
            fade.density.fog = fog;
            WeatherFog_SetParams(fog, kind.fogShift, kind.fogOffset, kind.fogColour);
            WeatherFogFade_SetFullDensity(&fade.density);
        }
        // Reset before the prefill, because the heavy spawn reads the phase to choose its speed.
        record->phase = 0;
        WeatherEffect_Prefill(effect, kind.spawn, kind.prefillCount, kind.prefillN, kind.prefillA, kind.update);
        WeatherEffect_PlaySound(effect, kind.sound);
        if (kind.storm) {
            StartLightning(effect);
        }
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        // The phase moves only while running, so a faded start uses phase 0 and its speed factor
        // of 1 throughout.
        if (kind.phased) {
            record->phase = (record->phase + 1) % 300;
        }
        WeatherSpawner_Run(&record->spawner);
        if (effect->stopRequest == WEATHER_STOP_REQUEST) {
            WeatherSpawner_Retarget(&record->spawner, kind.outTargetCount, kind.outTargetInterval,
                kind.outIntervalStep, kind.outCountStep);
            if (effect->fogMode != WEATHER_FOG_KEEP) {
                fade.density.fog = fog;
                WeatherFogFade_StartDensity(&fade.density, kind.densityOutInterval, -1);
            }
            fade.delay = kind.w4;
            WeatherEffect_StopSound(effect);
            if (kind.storm) {
                RequestLightning(effect, WEATHER_OP_STOP);
            }
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT: {
        u32 flags = WeatherSpawner_Step(&record->spawner);
        // The fog, the spawner's ramp and the last live drop must all be done before the end. The
        // density step comes first so that it goes on while drops still fall.
        if (fade.delay > 0) {
            fade.delay -= 1;
        } else if ((effect->fogMode == WEATHER_FOG_KEEP || WeatherFogFade_StepDensity(&fade.density) == 1)
            && flags == 3 && WeatherEffect_CountParticles(effect) == 0) {
            effect->state = WEATHER_STATE_END;
        }
        break;
    }
    default: {
        if (effect->fogMode != WEATHER_FOG_KEEP && effect->system != nullptr) {
            WeatherSystem_FogOff(effect->system);
        }
        // The system is copied out because the effect is not read again after WeatherEffect_End.
        // The return keeps the particle pass below from touching it.
        WeatherSystem *system = effect->system;
        WeatherEffect_End(effect);
        if (kind.storm && system != nullptr) {
            WeatherSystem_Request(system, WEATHER_OP_UNLOAD, WEATHER_LIGHTNING);
        }
        return;
    }
    }
    if (effect->state != WEATHER_STATE_START_FADED && effect->state != WEATHER_STATE_END) {
        WeatherEffect_ForEachParticle(effect, kind.update);
        WeatherEffect_ScrollParticles(effect);
    }
}

void SetFrame(WeatherParticle *particle, u16 frame)
{
    if (particle->sprite != nullptr) {
        Sprite_SetAnimFrame(particle->sprite, frame);
    }
}

// Ages one drop: state 0 falls, state 1 shows the splash, and the rest free the particle. The draw
// is 0 to 9, so a splashAbove of 6 splashes on 7, 8 and 9 (3 in 10), and 4 splashes on 5 to 9 (5
// in 10).
void UpdateDrop(WeatherParticle *particle, s32 splashAbove)
{
    auto *drop = static_cast<RainDrop *>(particle->data);
    if (drop == nullptr) {
        return;
    }
    switch (drop->state) {
    case 0: {
        FixedVec3 p = WeatherParticle_GetPosition(particle);
        p.x += 2 * drop->dx * FX_ONE;
        p.y += 2 * drop->dy * FX_ONE;
        // Each update covers two steps of movement and of age. A limit of 0 or 1 ends the fall
        // after one update, a limit of 2 or 3 after two (4 > 3).
        drop->counter += 2;
        if (drop->counter > drop->limit) {
            if (Rand(10) > splashAbove) {
                drop->state = 1;
                drop->counter = 4;
                SetFrame(particle, 3);
            } else {
                drop->state = 2;
            }
        }
        WeatherParticle_SetPosition(particle, Weather_WrapPosition(p));
        break;
    }
    case 1: {
        // The test uses the value before the decrement, so a counter of 4 gives five updates (4,
        // 3, 2, 1, 0); the next one frees the particle.
        s32 before = drop->counter;
        drop->counter -= 1;
        if (before <= 0) {
            drop->state = 2;
        }
        break;
    }
    default:
        WeatherParticle_Free(particle);
        break;
    }
}

void PlaceDrop(WeatherParticle *particle, s32 x, s32 y)
{
    WeatherParticle_SetPosition(particle, Weather_WrapPosition({x * FX_ONE, y * FX_ONE, 0}));
}

// One factor per 60 frames of the phase: 0-119 use 1, 120-179 use 2, 180-239 use 1 and 240-299 use
// 3.
const s32 kStreakSpeed[5] = {1, 1, 2, 1, 3};

} // namespace

// One random draw sets the frame, speed and column together. For r = 59, c is 2 and m is 19, so dy
// = 30 + 19 + 10 = 59, dx = -15 - 3 - 5 = -23 and x = 30 + 59 = 89. Its limit of 3 gives two
// updates: 236 pixels down and 92 left, before wrapping and scroll.
s32 WeatherRain_Spawn(WeatherEffect *effect, s32 count)
{
    for (s32 i = 0; i < count; i++) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(RainDrop));
        if (particle == nullptr) {
            return 0;
        }
        u32 r = Draw();
        s32 c = static_cast<s32>(r % 3);
        s32 m = static_cast<s32>(r % 20);
        SetFrame(particle, static_cast<u16>(c));
        auto *drop = static_cast<RainDrop *>(particle->data);
        drop->counter = 0;
        drop->limit = c + 1;
        drop->dy = 10 * (c + 1) + m + (c == 2 ? 10 : 0);
        drop->dx = -5 * (c + 1) - m / 5 - (c == 2 ? 5 : 0);
        drop->state = 0;
        PlaceDrop(particle, 15 * c + static_cast<s32>(r % 270), -96);
    }
    return count;
}

// The factor k raises the speed and shortens the fall. With c = 2 and k = 3, dx and dy are -216
// and 216, so an update moves 432 pixels on each axis, and the limit is at most 1, which ends the
// fall after one update.
s32 WeatherHeavyRain_Spawn(WeatherEffect *effect, s32 count)
{
    const auto *record = static_cast<const RainRecord *>(effect->extra);
    s32 phase = record != nullptr ? record->phase : 0;
    // The phase is kept in 0-299; a clamp keeps a stray value inside the table.
    s32 index = phase >= 0 && phase < 300 ? phase / 60 : 0;
    s32 k = kStreakSpeed[index];
    for (s32 i = 0; i < count; i++) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(RainDrop));
        if (particle == nullptr) {
            return 0;
        }
        u32 r = Draw();
        s32 c = static_cast<s32>(r % 3);
        SetFrame(particle, static_cast<u16>(c));
        auto *drop = static_cast<RainDrop *>(particle->data);
        drop->dx = -24 * (c + 1) * k;
        drop->dy = 24 * (c + 1) * k;
        drop->state = 0;
        drop->limit = static_cast<s32>(r & 3) / k;
        drop->counter = 0;
        PlaceDrop(particle, static_cast<s32>(r & 0x1FF), static_cast<s32>(r % 48) - 80);
    }
    return count;
}

void WeatherRain_UpdateDrop(WeatherParticle *particle)
{
    UpdateDrop(particle, 6);
}

void WeatherHeavyRain_UpdateDrop(WeatherParticle *particle)
{
    UpdateDrop(particle, 4);
}

void WeatherRain_Run(SysTask *, void *data)
{
    RunRainKind(static_cast<WeatherEffect *>(data), kRain);
}

void WeatherHeavyRain_Run(SysTask *, void *data)
{
    RunRainKind(static_cast<WeatherEffect *>(data), kHeavyRain);
}

void WeatherThunderstorm_Run(SysTask *, void *data)
{
    RunRainKind(static_cast<WeatherEffect *>(data), kThunderstorm);
}

// Flashes the overlay through its blend weight: phase 0 picks a flash, 1 brightens for two frames,
// 2 dims. The level is in hundredths of a weight. A rise of 500 gives weights 5 and 10; a fallStep
// of 200 then needs five frames to reach 0, and one of 36 needs 28.
void WeatherLightning_Run(SysTask *, void *data)
{
    auto *effect = static_cast<WeatherEffect *>(data);
    auto *l = static_cast<LightningState *>(effect->extra);
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
    case WEATHER_STATE_FADING_IN:
    case WEATHER_STATE_START_FULL:
        l->counter = 0;
        l->wait = 0;
        l->phase = 0;
        // The weight goes to 0 before the overlay is shown, so that it does not appear at an
        // earlier weight.
        WeatherSystem_SetBlend(0, 31);
        Weather_ShowOverlay(false);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        // A wait of n takes n + 1 frames, since it counts down through 0 to -1.
        if (l->wait >= 0) {
            l->wait -= 1;
        } else if (l->phase == 0) {
            l->phase = 1;
            l->frameCount = 0;
            l->rise = Rand(480) + 200;
            l->level = 0;
            if (Rand(3) != 0) {
                l->fallStep = 36;
                Sound_PlayEffect(1597);
            } else {
                l->fallStep = 200;
                Sound_PlayEffect(1596);
            }
        } else if (l->phase == 1) {
            l->frameCount += 1;
            l->level += l->rise;
            if (l->frameCount > 1) {
                l->phase = 2;
            }
            WeatherSystem_SetBlend(static_cast<u32>(l->level / 100), 31);
        } else {
            l->level -= l->fallStep;
            if (l->level <= 0) {
                l->phase = 0;
                // Keeps a negative level out of the unsigned cast below. From 500 in steps of 200
                // the level goes 300, 100, -100, and -1 would become a huge weight.
                l->level = 0;
                // A fast flash is followed by a wait of 0 to 14, a slow one by a much longer wait:
                // 250 to 369 for a rise of 500.
                l->wait = l->fallStep == 200 ? Rand(15) : l->rise / 2 + Rand(120);
            }
            WeatherSystem_SetBlend(static_cast<u32>(l->level / 100), 31);
        }
        if (effect->stopRequest == WEATHER_STOP_REQUEST) {
            effect->state = WEATHER_STATE_FADING_OUT;
        }
        break;
    case WEATHER_STATE_FADING_OUT:
        effect->state = WEATHER_STATE_END;
        break;
    default:
        WeatherEffect_End(effect);
        break;
    }
}
