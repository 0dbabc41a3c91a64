/*
 * Runs a particle weather one frame at a time: WeatherKind_Run calls the handler for
 * effect->state, then updates and scrolls the live particles in the same call. The handlers move
 * the state on themselves, by the faded or the full start into running, and after a stop request
 * through fading out to the end. Between frames they keep the spawner and the fog fade in the
 * record at effect->extra, while the WeatherKind supplies the numbers and hooks. The closing work
 * is done on the call after the end state was set.
 */
#include "game/field_effects/weather/weather_kind.h"

#include "fx/fx.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/numbers/random.h"

namespace {

void InitSpawner(WeatherSpawner *spawner, WeatherEffect *effect, const WeatherRamp &v, WeatherSpawnFunc spawn)
{
    WeatherSpawner_Init(spawner, effect, v.count, v.interval, v.targetCount, v.targetInterval, v.intervalStep,
        v.period, v.countStep, spawn);
}

// Null without a system. The fog functions accept that, so a fade still counts its frames and the
// states still advance.
FieldFog *FogOf(const WeatherEffect *effect)
{
    return effect->system != nullptr ? WeatherSystem_GetFog(effect->system) : nullptr;
}

// In keep mode the full start, the fade out and the end leave the fog alone. The faded start
// passes the mode on to the fade functions instead.
bool FogOn(const WeatherEffect *effect, const WeatherKind &kind)
{
    return kind.fog && effect->fogMode != WEATHER_FOG_KEEP;
}

void StartFaded(WeatherEffect *effect, WeatherKindRecord *record, const WeatherKind &kind)
{
    InitSpawner(&record->spawner, effect, kind.fadeIn, kind.spawn);
    if (kind.fog) {
        WeatherFogFade_Start(&record->fade.colour, &record->fade.density, FogOf(effect), kind.fogShift,
            kind.fogOffset, kind.fogColour, kind.fogLength, effect->fogMode);
    }
    record->fade.delay = kind.w0;
    if (kind.start != nullptr) {
        kind.start(effect, false);
    }
    effect->state = WEATHER_STATE_FADING_IN;
}

void FadeIn(WeatherEffect *effect, WeatherKindRecord *record, const WeatherKind &kind)
{
    // The spawner also steps during the delay, so only the fog waits. With w0 at 10, ten calls
    // return early and the eleventh makes the first fog step.
    const u32 flags = WeatherSpawner_Step(&record->spawner);
    if (record->fade.delay > 0) {
        record->fade.delay -= 1;
        return;
    }
    const bool fogDone = !kind.fog || WeatherFogFade_Step(&record->fade.colour, &record->fade.density,
        effect->fogMode) == 1;
    // Flag 1 is the interval and flag 2 the count, so 3 means that both ramps have reached their
    // targets.
    if (fogDone && flags == 3) {
        if (kind.fadedIn != nullptr) {
            kind.fadedIn(effect);
        }
        effect->state = WEATHER_STATE_RUNNING;
    }
}

void StartFull(WeatherEffect *effect, WeatherKindRecord *record, const WeatherKind &kind)
{
    InitSpawner(&record->spawner, effect, kind.full, kind.spawn);
    if (FogOn(effect, kind)) {
        // No fade was started on this path, so the record gets its fog here, before the full table
        // is sent to it.
        record->fade.density.fog = FogOf(effect);
        WeatherFog_SetParams(FogOf(effect), kind.fogShift, kind.fogOffset, kind.fogColour);
        WeatherFogFade_SetFullDensity(&record->fade.density);
    }
    if (kind.start != nullptr) {
        kind.start(effect, true);
    }
    // Runs after the start hook, so spawn and update find whatever that hook prepared. Both are
    // called without a null test, so a kind must set them.
    WeatherEffect_Prefill(effect, kind.spawn, kind.prefillCount, kind.prefillN, kind.prefillA, kind.update);
    effect->state = WEATHER_STATE_RUNNING;
}

void Run(WeatherEffect *effect, WeatherKindRecord *record, const WeatherKind &kind)
{
    if (kind.running != nullptr) {
        kind.running(effect);
    }
    WeatherSpawner &spawner = record->spawner;
    const s16 before = spawner.timer;
    spawner.timer = static_cast<s16>(spawner.timer - 1);
    // The value before the decrement is tested, so an interval of 3 spawns on every fourth frame.
    // WeatherSpawner_Step would spawn on every third.
    if (before < 1) {
        const s32 count = kind.runCount != nullptr ? kind.runCount(effect, spawner.count) : spawner.count;
        kind.spawn(effect, count);
        spawner.timer = spawner.interval;
    }
    if (effect->stopRequest != WEATHER_STOP_REQUEST) {
        return;
    }
    // The current count and interval are kept, so the way out ramps from the rate the weather was
    // running at.
    WeatherSpawner_Retarget(&spawner, kind.outTargetCount, kind.outTargetInterval, kind.outIntervalStep,
        kind.outCountStep);
    if (FogOn(effect, kind)) {
        record->fade.density.fog = FogOf(effect);
        WeatherFogFade_StartDensity(&record->fade.density, kind.densityOutInterval, -1);
    }
    record->fade.delay = kind.w4;
    if (kind.stopTaken != nullptr) {
        kind.stopTaken(effect);
    }
    effect->state = WEATHER_STATE_FADING_OUT;
}

void FadeOut(WeatherEffect *effect, WeatherKindRecord *record, const WeatherKind &kind)
{
    const u32 flags = WeatherSpawner_Step(&record->spawner);
    if (record->fade.delay > 0) {
        record->fade.delay -= 1;
        return;
    }
    const bool fogDone = !FogOn(effect, kind) || WeatherFogFade_StepDensity(&record->fade.density) == 1;
    if (!fogDone || flags != 3) {
        return;
    }
    // Runs again on each frame spent waiting for the last particles, so this hook must stand
    // repeated calls.
    if (kind.fadedOut != nullptr) {
        kind.fadedOut(effect);
    }
    if (WeatherEffect_CountParticles(effect) == 0) {
        effect->state = WEATHER_STATE_END;
    }
}

} // namespace

void WeatherKind_Run(WeatherEffect *effect, const WeatherKind &kind)
{
    auto *record = static_cast<WeatherKindRecord *>(effect->extra);
    if (record == nullptr) {
        return;
    }
    switch (effect->state) {
    case WEATHER_STATE_START_FADED:
        StartFaded(effect, record, kind);
        break;
    case WEATHER_STATE_FADING_IN:
        FadeIn(effect, record, kind);
        break;
    case WEATHER_STATE_START_FULL:
        StartFull(effect, record, kind);
        break;
    case WEATHER_STATE_RUNNING:
        Run(effect, record, kind);
        break;
    case WEATHER_STATE_FADING_OUT:
        FadeOut(effect, record, kind);
        break;
    default:
        // The system is read before the effect is ended, so the hook below does not have to touch
        // the effect.
        WeatherSystem *system = effect->system;
        if (FogOn(effect, kind) && system != nullptr) {
            WeatherSystem_FogOff(system);
        }
        WeatherEffect_End(effect);
        if (kind.ended != nullptr) {
            kind.ended(system);
        }
        return;
    }
    // This tests the state the handler left behind. A start therefore updates its new particles in
    // the same frame, and a fade out that has just finished skips the update.
    if (effect->state != WEATHER_STATE_START_FADED && effect->state != WEATHER_STATE_END) {
        WeatherEffect_ForEachParticle(effect, kind.update);
        if (kind.cameraCompensation) {
            WeatherEffect_ScrollParticles(effect);
        }
        if (kind.afterUpdate != nullptr) {
            kind.afterUpdate(effect);
        }
    }
}

u32 WeatherKind_Draw()
{
    return RandomMT_Next();
}

s32 WeatherKind_Rand(u32 n)
{
    // The result runs from 0 to n - 1, so n of 20 gives 0 to 19.
    return n != 0 ? static_cast<s32>(RandomMT_Next() % n) : 0;
}

void WeatherKind_SetFrame(WeatherParticle *particle, u32 frame)
{
    if (particle->sprite != nullptr) {
        Sprite_SetAnimFrame(particle->sprite, static_cast<u16>(frame));
    }
}

// Takes whole units, and the result is wrapped: x of 330 ends up at 330 - 319 = 11.
void WeatherKind_Place(WeatherParticle *particle, s32 x, s32 y)
{
    WeatherParticle_SetPosition(particle, {x * FX_ONE, y * FX_ONE, 0});
}

// The unused parameter gives these two the signature of the WeatherKind hooks, so that a kind can
// name them directly.
void WeatherKind_ShowOverlay(WeatherEffect *)
{
    Weather_ShowOverlay(false);
}

void WeatherKind_HideOverlay(WeatherEffect *)
{
    Weather_HideOverlay();
}
