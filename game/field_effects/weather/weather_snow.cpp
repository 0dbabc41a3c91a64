/*
 * Fills in a WeatherKind table for each of four snowy weathers and hands it, with the effect, to
 * the shared state machine on every task call. Spawn hooks take particles from the effect and
 * write a motion record into each; update hooks move one particle per call and free it when its
 * time or fall is over. Counters and flags that outlast a particle sit in the effect's extra
 * record, where the hooks of one run share them.
 */
#include "game/field_effects/weather/weather_snow.h"

#include "fx/fx.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/numbers/random.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr u32 kBg2 = 2;
const s32 kBendPeriods[4] = {16, 32, 16, 10};
// Base pixels per update for the four wind steps. WeatherBlizzard_RunCount compares these dx
// values with -7, so changing them also changes which steps spawn double.
const s32 kWindDx[4] = {-4, -6, -8, -10};
const s32 kWindDy[4] = {2, 4, 2, 4};

void Move(WeatherParticle *particle, s32 dx, s32 dy)
{
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    p.x += dx * FX_ONE;
    p.y += dy * FX_ONE;
    WeatherParticle_SetPosition(particle, p);
}

void SetBg2Offset(s32 x, s32 y)
{
    GX_SetBgOffset(kBg2, x, y);
}

void SnowStart(WeatherEffect *effect, bool full)
{
    auto *r = WeatherKind_RecordOf<SnowRecord>(effect);
    r->doubleFlag = 0;
    if (full) {
        r->lingerFlag = 0;
    }
}

// Each flake holds a pointer to this flag, so raising it once turns every falling flake to
// lingering at its next update.
void SnowFadedOut(WeatherEffect *effect)
{
    WeatherKind_RecordOf<SnowRecord>(effect)->lingerFlag = 1;
}

void DrivingStart(WeatherEffect *effect, bool)
{
    auto *r = WeatherKind_RecordOf<DrivingSnowRecord>(effect);
    r->spawnCounter = 0;
    r->scroll = 0;
}

void DrivingScroll(WeatherEffect *effect)
{
    auto *r = WeatherKind_RecordOf<DrivingSnowRecord>(effect);
    r->scroll = (r->scroll + 6) % 256;
    SetBg2Offset(r->scroll, -r->scroll);
}

void BlizzardStart(WeatherEffect *effect, bool full)
{
    auto *r = WeatherKind_RecordOf<BlizzardRecord>(effect);
    r->windCounter = 0;
    r->scroll = 0;
    // A full start has no fade in whose end would show the overlay through the fadedIn hook, so it
    // is shown here.
    if (full) {
        Weather_ShowOverlay(false);
    }
}

// A wind step lasts 512 spawn calls: a counter of 1023 gives step 1, 1024 gives step 2. A value
// outside the tables falls back to step 0.
s32 WindIndex(const BlizzardRecord *r)
{
    const s32 w = r->windCounter / 512;
    return w >= 0 && w < 4 ? w : 0;
}

void BlizzardScroll(WeatherEffect *effect)
{
    auto *r = WeatherKind_RecordOf<BlizzardRecord>(effect);
    r->scroll = (r->scroll + 12) % 256;
    // Doubling x keeps the wrap seamless on a 256-pixel layer: when scroll goes from 252 to 8, x
    // goes from 504 to 16, which equals 504 + 24 modulo 256.
    SetBg2Offset(2 * r->scroll, -r->scroll);
}

WeatherKind SnowKind()
{
    WeatherKind k{};
    k.fadeIn = {1, 24, 1, 14, -5, 1, 0};
    k.w0 = 16;
    k.fogOffset = 29295;
    k.fogColour = 27482;
    k.full = {1, 14, 1, 14, -5, 1, 0};
    k.prefillA = 24;
    k.outTargetInterval = 24;
    k.outIntervalStep = 5;
    k.outCountStep = -1;
    k.densityOutInterval = 2;
    k.w4 = 32;
    k.spawn = WeatherSnow_Spawn;
    k.update = WeatherSnow_UpdateFlake;
    k.start = SnowStart;
    k.fadedOut = SnowFadedOut;
    return k;
}

// Weathers 6 and 21 differ only in fog offset and scroll hook; of the two, only 21 has an overlay
// set to scroll.
WeatherKind DrivingKind(u16 offset, bool scroll)
{
    WeatherKind k{};
    k.fadeIn = {1, 30, 6, 3, -5, 2, 1};
    k.w0 = 8;
    k.fogOffset = offset;
    k.fogColour = 25368;
    k.fogLength = 2;
    k.full = {6, 3, 6, 3, -5, 2, 1};
    k.prefillA = 3;
    k.outTargetInterval = 30;
    k.outIntervalStep = 5;
    k.outCountStep = -3;
    k.spawn = WeatherDrivingSnow_Spawn;
    k.update = WeatherDrivingSnow_UpdateFlake;
    k.start = DrivingStart;
    k.afterUpdate = scroll ? DrivingScroll : nullptr;
    return k;
}

WeatherKind BlizzardKind()
{
    WeatherKind k{};
    k.fadeIn = {1, 30, 10, 1, -4, 2, 3};
    k.w0 = 16;
    k.fogOffset = 27503;
    k.fogColour = 25368;
    k.full = {10, 1, 10, 1, -4, 2, 3};
    k.prefillA = 2;
    k.outTargetInterval = 12;
    k.outIntervalStep = 4;
    k.outCountStep = -4;
    k.w4 = 20;
    k.cameraCompensation = false;
    k.spawn = WeatherBlizzard_Spawn;
    k.update = WeatherBlizzard_UpdateParticle;
    k.start = BlizzardStart;
    k.fadedIn = WeatherKind_ShowOverlay;
    k.stopTaken = WeatherKind_HideOverlay;
    k.runCount = WeatherBlizzard_RunCount;
    k.afterUpdate = BlizzardScroll;
    return k;
}

const WeatherKind kSnow = SnowKind();
const WeatherKind kDrivingSnow = DrivingKind(28015, false);
const WeatherKind kDrivingSnowScroll = DrivingKind(28527, true);
const WeatherKind kBlizzard = BlizzardKind();

} // namespace

// Steps 2 and 3 hold -8 and -10, so the count doubles while windCounter is 1024-2047. The spawn
// then makes four particles per count: 10 becomes 20 and gives 80.
s32 WeatherBlizzard_RunCount(WeatherEffect *effect, s32 count)
{
    return kWindDx[WindIndex(WeatherKind_RecordOf<BlizzardRecord>(effect))] < -7 ? count * 2 : count;
}

// Returns the number spawned, or 0 if the particles run out partway; flakes placed before that
// stay in play.
s32 WeatherSnow_Spawn(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<SnowRecord>(effect);
    const bool doubled = r != nullptr && r->doubleFlag == 1;
    const s32 total = doubled ? count * 2 : count;
    for (s32 i = 0; i < total; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(SnowFlake));
        if (particle == nullptr) {
            return 0;
        }
        auto *f = static_cast<SnowFlake *>(particle->data);
        WeatherKind_SetFrame(particle, WeatherKind_Draw() & 3);
        f->sway = 10;
        f->timers = 0;
        f->frameCounter = 0;
        f->phase = 0;
        const u32 c = WeatherKind_Draw();
        f->linger = static_cast<s32>(c % 60) + 4;
        f->dx = (c & 1) != 0 ? -1 : 1;
        f->xInterval = static_cast<s32>(WeatherKind_Draw() & 1) | 4;
        f->yInterval = static_cast<s32>(WeatherKind_Draw() & 1) + 1;
        // Both pointers lead into the extra record, so it has to outlive the flakes;
        // WeatherEffect_End frees the particles first.
        f->doubleFlag = r != nullptr ? &r->doubleFlag : nullptr;
        f->lingerFlag = r != nullptr ? &r->lingerFlag : nullptr;
        const s32 x = WeatherKind_Rand(414) - 32;
        // When doubled, the second half starts 32 pixels higher, so the extra flakes follow the
        // first ones instead of entering level with them.
        const s32 y = (doubled && i >= count ? -40 : -8) - WeatherKind_Rand(20);
        WeatherKind_Place(particle, x, y);
    }
    return total;
}

void WeatherSnow_UpdateFlake(WeatherParticle *particle)
{
    auto *f = static_cast<SnowFlake *>(particle->data);
    if (f == nullptr) {
        return;
    }
    // The countdown begins in the same update as the switch, so a linger of 4 frees the flake on
    // the fifth update, when it drops below 0.
    if (f->phase == 0 && f->lingerFlag != nullptr && *f->lingerFlag == 1) {
        f->phase = 1;
    }
    if (f->phase == 1) {
        f->linger -= 1;
        if (f->linger < 0) {
            WeatherParticle_Free(particle);
            return;
        }
    }
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    u32 xTimer = f->timers & 0xFFFF;
    u32 yTimer = f->timers >> 16;
    if (static_cast<s32>(xTimer) >= f->xInterval) {
        p.x += f->dx * FX_ONE;
        f->sway += 1;
        xTimer = 0;
        // Slow at the ends of a swing, quick in the middle. From sway 10, an interval of 4 grows
        // to 14 before the first turn; the next swing takes it down nine times to 5, then up
        // eleven times to 16, so swings get slower as the flake falls.
        f->xInterval += f->sway > 9 ? 1 : -1;
        if (f->sway >= 20) {
            f->sway = 0;
            f->dx = -f->dx;
        }
    }
    if (static_cast<s32>(yTimer) >= f->yInterval) {
        p.y += FX_ONE;
        yTimer = 0;
    }
    WeatherParticle_SetPosition(particle, p);
    // The increment follows the reset, so a timer restarts at 1 after a step and an interval of 2
    // means one pixel every second update.
    f->timers = ((yTimer + 1) & 0xFFFF) << 16 | ((xTimer + 1) & 0xFFFF);
    const s32 y = WeatherParticle_GetPosition(particle).y;
    // The first flake to get this far raises the shared flag, and later spawns are doubled until
    // SnowStart clears it.
    if (y >= 213 * FX_ONE && y <= 231 * FX_ONE) {
        if (f->doubleFlag != nullptr) {
            *f->doubleFlag = 1;
        }
        WeatherParticle_Free(particle);
    }
}

s32 WeatherDrivingSnow_Spawn(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<DrivingSnowRecord>(effect);
    for (s32 i = 0; i < count; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(DrivingFlake));
        if (particle == nullptr) {
            return 0;
        }
        s32 band = 0;
        if (r != nullptr) {
            r->spawnCounter = r->spawnCounter + 1 >= 800 ? 0 : r->spawnCounter + 1;
            band = r->spawnCounter / 200;
        }
        auto *f = static_cast<DrivingFlake *>(particle->data);
        f->bendPeriod = kBendPeriods[band >= 0 && band < 4 ? band : 0];
        f->count = 0;
        f->lifetime = WeatherKind_Rand(42) + 4;
        // Size sets frame and speed together: a lifetime of 34 gives (34 - 4) / 15 = 2, hence
        // frame 2, dx -3 and dy 6.
        const s32 size = (f->lifetime - 4) / 15;
        WeatherKind_SetFrame(particle, static_cast<u32>(size));
        f->dx = -(size + 1);
        f->dy = 2 * (size + 1);
        f->state = 0;
        WeatherKind_Place(particle, WeatherKind_Rand(420) + 20 * size - 20, -8);
    }
    return count;
}

void WeatherDrivingSnow_UpdateFlake(WeatherParticle *particle)
{
    auto *f = static_cast<DrivingFlake *>(particle->data);
    if (f == nullptr) {
        return;
    }
    if (f->state == 1) {
        WeatherParticle_Free(particle);
        return;
    }
    // The test uses the count before the increment and the freeing waits one update more, so a
    // lifetime of 4 gives six moves and the seventh update frees the flake.
    const s32 before = f->count;
    f->count += 1;
    if (f->lifetime < before) {
        f->state = 1;
    }
    // Speed is read before the bend, which therefore shows from the next update on. dy stops
    // shrinking at 1, so the flake keeps falling.
    const s32 dx = f->dx;
    const s32 dy = f->dy;
    if (f->bendPeriod > 0 && f->count % f->bendPeriod == 0) {
        f->dx -= 1;
        if (f->dy > 1) {
            f->dy -= 1;
        }
    }
    Move(particle, dx, dy);
}

s32 WeatherBlizzard_Spawn(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<BlizzardRecord>(effect);
    s32 w = 0;
    if (r != nullptr) {
        // Advances once per call, not per particle, so all particles of one call share a wind
        // step.
        r->windCounter = (r->windCounter + 1) % 2048;
        w = WindIndex(r);
    }
    for (s32 i = 0; i < 4 * count; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(WindParticle));
        if (particle == nullptr) {
            return 0;
        }
        auto *p = static_cast<WindParticle *>(particle->data);
        p->counter = 0;
        p->lifetime = WeatherKind_Rand(6) + 18;
        const u32 c = WeatherKind_Draw() & 3;
        WeatherKind_SetFrame(particle, c);
        // Frame 3 skips to factor 5: in wind step 3 it starts at dx -50 and dy 20, while frame 0
        // starts at -10 and 4.
        const s32 k = c == 3 ? 5 : static_cast<s32>(c) + 1;
        p->dx = kWindDx[w] * k;
        p->dy = kWindDy[w] * k;
        p->state = 0;
        p->dxChange = kWindDx[w];
        const s32 x = WeatherKind_Rand(24) + 256;
        WeatherKind_Place(particle, x, WeatherKind_Rand(168) - 32);
    }
    return 4 * count;
}

void WeatherBlizzard_UpdateParticle(WeatherParticle *particle)
{
    auto *p = static_cast<WindParticle *>(particle->data);
    if (p == nullptr) {
        return;
    }
    if (p->state == 1) {
        WeatherParticle_Free(particle);
        return;
    }
    const s32 dx = p->dx;
    const s32 dy = p->dy;
    const s32 before = p->counter;
    p->counter += 1;
    if (p->lifetime < before) {
        p->state = 1;
    }
    if (p->counter % 4 == 0) {
        p->dx += p->dxChange;
        if (p->dy > 1) {
            p->dy -= 1;
        }
    }
    Move(particle, dx, dy);
}

void WeatherSnow_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kSnow);
}

void WeatherDrivingSnow_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kDrivingSnow);
}

void WeatherDrivingSnowScroll_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kDrivingSnowScroll);
}

void WeatherBlizzard_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kBlizzard);
}
