/*
 * Runs two rains and the lightning of a storm. Each rain task hands WeatherKind_Run a constant
 * table of ramps and hooks; the spawn hook takes drops from the effect's pool, and the update hook
 * carries each one through falling, an optional splash and release. Heavy rain's running hook
 * turns a phase in the effect's record that its spawn reads to pick the speed of new drops. The
 * storm reuses that table and drives the lightning slot by requests, where a separate state
 * machine raises and lowers a blend level.
 */
#include "game/field_effects/weather/weather_rain.h"

#include "fx/fx.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/sound/sound.h"

namespace {

constexpr u16 kRainSound = 1593;
constexpr u16 kHeavyRainSound = 1595;

RainRecord *RecordOf(WeatherEffect *effect)
{
    return WeatherKind_RecordOf<RainRecord>(effect);
}

void RequestLightning(WeatherEffect *effect, u32 op)
{
    if (effect->system != nullptr) {
        WeatherSystem_Request(effect->system, op, WEATHER_LIGHTNING);
    }
}

void StartRain(WeatherEffect *effect, u16 sound)
{
    RecordOf(effect)->phase = 0;
    WeatherEffect_PlaySound(effect, sound);
}

void RainStart(WeatherEffect *effect, bool)
{
    StartRain(effect, kRainSound);
}

void HeavyRainStart(WeatherEffect *effect, bool)
{
    StartRain(effect, kHeavyRainSound);
}

void StormStart(WeatherEffect *effect, bool)
{
    StartRain(effect, kHeavyRainSound);
    // The slot is loaded before it is started. Asking for a full start changes nothing in the
    // flashes, since the three start states of WeatherLightning_Run share one path.
    RequestLightning(effect, WEATHER_OP_LOAD);
    RequestLightning(effect, WEATHER_OP_START_FULL);
}

void HeavyRainRunning(WeatherEffect *effect)
{
    RainRecord *record = RecordOf(effect);
    // The modulo keeps the phase at 0-299, which WeatherHeavyRain_Spawn splits into five spans of
    // 60.
    record->phase = (record->phase + 1) % 300;
}

void RainStop(WeatherEffect *effect)
{
    WeatherEffect_StopSound(effect);
}

void StormStop(WeatherEffect *effect)
{
    WeatherEffect_StopSound(effect);
    // Only the stop is requested here. The unload waits for StormEnded, which leaves the lightning
    // time to step through its fading-out and end states.
    RequestLightning(effect, WEATHER_OP_STOP);
}

void StormEnded(WeatherSystem *system)
{
    if (system != nullptr) {
        WeatherSystem_Request(system, WEATHER_OP_UNLOAD, WEATHER_LIGHTNING);
    }
}

WeatherKind RainKind()
{
    WeatherKind k{};
    k.fadeIn = {1, 8, 4, 0, -1, 1, 1};
    k.fogOffset = 29295;
    k.fogColour = 27482;
    // The first two numbers repeat the third and fourth of fadeIn (4 and 0), and outTargetInterval
    // repeats its second (8), so a change to one ramp has to be carried into the others.
    k.full = {4, 0, 4, 0, -1, 1, 1};
    k.prefillN = 10;
    k.prefillA = 1;
    k.outTargetInterval = 8;
    k.outIntervalStep = 1;
    k.outCountStep = -1;
    k.spawn = WeatherRain_Spawn;
    k.update = WeatherRain_UpdateDrop;
    k.start = RainStart;
    k.stopTaken = RainStop;
    return k;
}

WeatherKind HeavyRainKind(bool storm)
{
    WeatherKind k{};
    k.fadeIn = {1, 15, 10, 0, -3, 2, 1};
    k.fogOffset = 28527;
    k.fogColour = 27482;
    k.full = {10, 0, 10, 0, -3, 2, 1};
    k.prefillN = 5;
    k.prefillA = 1;
    k.outTargetInterval = 15;
    k.outIntervalStep = 3;
    k.outCountStep = -3;
    k.spawn = WeatherHeavyRain_Spawn;
    k.update = WeatherHeavyRain_UpdateDrop;
    k.running = HeavyRainRunning;
    if (storm) {
        k.start = StormStart;
        k.stopTaken = StormStop;
        k.ended = StormEnded;
    } else {
        k.start = HeavyRainStart;
        k.stopTaken = RainStop;
    }
    return k;
}

const WeatherKind kRain = RainKind();
const WeatherKind kHeavyRain = HeavyRainKind(false);
const WeatherKind kThunderstorm = HeavyRainKind(true);

// The counter has two uses: it climbs by 2 towards limit while the drop falls, then counts the
// splash down. With limit 1 the drop lands in its first update (2 > 1), with limit 2 in its second
// (4 > 2). A higher splashAbove gives fewer splashes, as the draw must exceed it.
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
        drop->counter += 2;
        if (drop->counter > drop->limit) {
            if (WeatherKind_Rand(10) > splashAbove) {
                drop->state = 1;
                drop->counter = 4;
                WeatherKind_SetFrame(particle, 3);
            } else {
                drop->state = 2;
            }
        }
        WeatherParticle_SetPosition(particle, Weather_WrapPosition(p));
        break;
    }
    case 1: {
        // The value before the decrement is tested, so a splash that starts at 4 lasts five
        // updates and the drop is freed in the sixth.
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

// Indexed by phase / 60: speed is doubled in phases 120-179 and tripled in 240-299.
const s32 kStreakSpeed[5] = {1, 1, 2, 1, 3};

} // namespace

s32 WeatherRain_Spawn(WeatherEffect *effect, s32 count)
{
    for (s32 i = 0; i < count; i++) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(RainDrop));
        if (particle == nullptr) {
            // An empty pool gives 0 even when this call has already placed some drops; those stay
            // live.
            return 0;
        }
        // One draw feeds frame, speed and column, so they are linked. For c = 2 and m = 19, dy is
        // 30 + 19 + 10 = 59 and dx is -15 - 3 - 5 = -23.
        u32 r = WeatherKind_Draw();
        s32 c = static_cast<s32>(r % 3);
        s32 m = static_cast<s32>(r % 20);
        WeatherKind_SetFrame(particle, static_cast<u32>(c));
        auto *drop = static_cast<RainDrop *>(particle->data);
        drop->counter = 0;
        drop->limit = c + 1;
        drop->dy = 10 * (c + 1) + m + (c == 2 ? 10 : 0);
        drop->dx = -5 * (c + 1) - m / 5 - (c == 2 ? 5 : 0);
        drop->state = 0;
        // A y of -96 is below the wrap limit of -64, so the drop really starts at 160.
        PlaceDrop(particle, 15 * c + static_cast<s32>(r % 270), -96);
    }
    return count;
}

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
        u32 r = WeatherKind_Draw();
        s32 c = static_cast<s32>(r % 3);
        WeatherKind_SetFrame(particle, static_cast<u32>(c));
        auto *drop = static_cast<RainDrop *>(particle->data);
        drop->dx = -24 * (c + 1) * k;
        drop->dy = 24 * (c + 1) * k;
        drop->state = 0;
        // Faster streaks fall for fewer updates: low bits of 3 give a limit of 3 at k = 1, but 1
        // at k = 2 or 3.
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
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kRain);
}

void WeatherHeavyRain_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kHeavyRain);
}

void WeatherThunderstorm_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kThunderstorm);
}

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
        WeatherSystem_SetBlend(0, 31);
        Weather_ShowOverlay(false);
        effect->state = WEATHER_STATE_RUNNING;
        break;
    case WEATHER_STATE_RUNNING:
        // Zero still counts as waiting, so a wait of n holds the next flash back for n + 1 calls.
        if (l->wait >= 0) {
            l->wait -= 1;
        } else if (l->phase == 0) {
            l->phase = 1;
            l->frameCount = 0;
            // The level is in hundredths of the blend value, and rise is added twice. A rise of
            // 200 peaks at 400, shown as 4; a fallStep of 200 clears that in two calls, one of 36
            // in twelve.
            l->rise = WeatherKind_Rand(480) + 200;
            l->level = 0;
            if (WeatherKind_Rand(3) != 0) {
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
                // The clamp comes before the cast to u32 below, which would turn a negative blend
                // value into a huge one.
                l->level = 0;
                // fallStep also tells which flash has just ended: the fast one gets a short pause,
                // the slow one at least half its rise.
                l->wait = l->fallStep == 200 ? WeatherKind_Rand(15) : l->rise / 2 + WeatherKind_Rand(120);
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
