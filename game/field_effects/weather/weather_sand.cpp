/*
 * Drives five particle weathers through WeatherKind_Run, each with a constant table of ramps and
 * hooks. Spawn hooks take particles from the effect's pool and give them speed and life; update
 * hooks move them and free them when they are done. Both sand kinds share a wind cycle that moves
 * on with each spawn call, and the full sandstorm also scrolls background 2. Slow-fall specks hold
 * pointers to flags in the effect's record, through which they speed up spawning and learn of a
 * stop, so the record must outlive them.
 */
#include "game/field_effects/weather/weather_sand.h"

#include "fx/fx.h"
#include "game/field_effects/weather/weather_system.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/numbers/random.h"
#include "gx/gx_window_regs.h"

namespace {

constexpr u32 kBg2 = 2;
const s32 kSandDy[8] = {2, 2, 2, 4, 4, 2, 2, 2};
const s32 kSandDx[8] = {-3, -5, -5, -4, -5, -6, -10, -6};
const s32 kSandDoubling[8] = {-3, -5, -5, -3, -5, -6, -10, -6};

// Turns a counter of 0-319 into eight wind spans of 40 that index the three tables above; a value
// past either end falls back to the first span.
s32 WindIndex(s32 windCounter)
{
    const s32 w = windCounter / 40;
    return w >= 0 && w < 8 ? w : 0;
}

void SandStart(WeatherEffect *effect, bool full)
{
    auto *r = WeatherKind_RecordOf<SandRecord>(effect);
    r->windCounter = 0;
    r->scroll = 0;
    r->windValue = 0;
    // After a faded start the overlay is left to the fadedIn hook set in SandKind.
    if (full) {
        Weather_ShowOverlay(false);
    }
}

void SandLightStart(WeatherEffect *effect, bool)
{
    // The light kind sets neither runCount nor afterUpdate, so it does not use the scroll and
    // windValue fields.
    WeatherKind_RecordOf<SandRecord>(effect)->windCounter = 0;
}

void SandScroll(WeatherEffect *effect)
{
    auto *r = WeatherKind_RecordOf<SandRecord>(effect);
    const FixedVec2 d = WeatherEffect_ScrollParticlesPixels(effect);
    // When scroll wraps, the x offset shifts by 512 and the y offset by 256, so a layer that
    // repeats every 256 pixels shows no jump.
    r->scroll = (r->scroll + 6) % 256;
    GX_SetBgOffset(kBg2, 2 * r->scroll - d.x, d.y - r->scroll);
}

void SlowFallStart(WeatherEffect *effect, bool full)
{
    auto *r = WeatherKind_RecordOf<SlowFallRecord>(effect);
    r->doubleFlag = 0;
    r->scroll = 0;
    r->jumpTimer = 0;
    r->stopFlag = 0;
    if (full) {
        Weather_ShowOverlay(false);
    }
}

void SlowFallStop(WeatherEffect *effect)
{
    Weather_HideOverlay();
    // Live specks see this flag through their pointers and begin to count down their linger.
    WeatherKind_RecordOf<SlowFallRecord>(effect)->stopFlag = 1;
}

// The overlay sinks 0.4 pixel a frame, jumps sideways every 31 frames and
// follows the camera, vertically five times finer.
void SlowFallScroll(WeatherEffect *effect)
{
    auto *r = WeatherKind_RecordOf<SlowFallRecord>(effect);
    const FixedVec2 d = WeatherEffect_ScrollParticlesPixels(effect);
    // scroll packs x in whole pixels in its high half and y in fifths of a pixel in its low half.
    // A stored y of 8 with d.y = 1 gives 8 - 5 + 2 = 5, which is drawn as -1.
    s32 x = static_cast<s16>(r->scroll >> 16) + d.x;
    s32 y = static_cast<s16>(r->scroll & 0xFFFF) - 5 * d.y;
    // A single correction is enough while the camera moves no more than 256 pixels in one call.
    if (x < 0) {
        x += 256;
    } else if (x > 255) {
        x -= 256;
    }
    if (y < 0) {
        y += 2048;
    }
    r->jumpTimer += 2;
    if (r->jumpTimer > 60) {
        r->jumpTimer = 0;
        x = (x + 32) % 256;
    }
    y = (y + 2) % 2048;
    GX_SetBgOffset(kBg2, x, -(y / 5));
    r->scroll = static_cast<u32>(static_cast<u16>(x)) << 16 | static_cast<u16>(y);
}

WeatherKind SandKind(bool storm)
{
    WeatherKind k{};
    k.fadeIn = {1, 15, 8, 1, -2, 4, 2};
    k.fogOffset = 28399;
    k.fogColour = 5786;
    // Begins with the 8 and 1 that fadeIn ends on, so a full start skips the ramp.
    k.full = {8, 1, 8, 1, -2, 4, 2};
    k.prefillCount = 24;
    k.prefillA = 2;
    k.outTargetInterval = 15;
    k.outIntervalStep = 2;
    k.outCountStep = -3;
    k.w4 = 31;
    k.spawn = WeatherSand_Spawn;
    k.update = WeatherSand_UpdateParticle;
    if (storm) {
        k.cameraCompensation = false; // the scroll step compensates, in whole pixels
        k.start = SandStart;
        k.fadedIn = WeatherKind_ShowOverlay;
        k.stopTaken = WeatherKind_HideOverlay;
        k.runCount = WeatherSandstorm_RunCount;
        k.afterUpdate = SandScroll;
    } else {
        k.cameraCompensation = true;
        k.start = SandLightStart;
    }
    return k;
}

WeatherKind SlowFallKind()
{
    WeatherKind k{};
    k.fadeIn = {1, 12, 1, 6, -1, 4, 0};
    k.fogOffset = 28463;
    k.fogColour = 14996;
    k.full = {1, 6, 1, 6, -1, 4, 0};
    k.prefillA = 16;
    k.outTargetInterval = 12;
    k.outIntervalStep = 1;
    k.outCountStep = -1;
    k.w4 = 9;
    // SlowFallScroll already shifts the particles with the camera; compensation here as well would
    // move them twice.
    k.cameraCompensation = false;
    k.spawn = WeatherSlowFall_Spawn;
    k.update = WeatherSlowFall_UpdateSpeck;
    k.start = SlowFallStart;
    k.fadedIn = WeatherKind_ShowOverlay;
    k.stopTaken = SlowFallStop;
    k.afterUpdate = SlowFallScroll;
    return k;
}

WeatherKind SparkleKind()
{
    WeatherKind k{};
    k.fadeIn = {2, 16, 20, 2, -2, 4, 2};
    k.fogOffset = 29039;
    k.fogColour = 27482;
    k.full = {20, 2, 20, 2, -2, 4, 2};
    k.prefillN = 10;
    k.prefillA = 1;
    k.outTargetInterval = 16;
    k.outIntervalStep = 6;
    k.outCountStep = -10;
    k.w4 = 20;
    k.spawn = WeatherSparkle_Spawn;
    k.update = WeatherSparkle_UpdateSpeck;
    return k;
}

WeatherKind MotesKind()
{
    WeatherKind k{};
    k.fadeIn = {1, 35, 4, 15, -2, 5, 1};
    // With the fog off, this kind sets no fogOffset or fogColour, unlike the others here.
    k.fog = false;
    k.full = {1, 4, 15, 15, -2, 5, 1};
    k.prefillCount = 16;
    k.prefillA = 1;
    k.outTargetInterval = 35;
    k.outIntervalStep = 2;
    k.outCountStep = -3;
    k.spawn = WeatherMotes_Spawn;
    k.update = WeatherMotes_UpdateMote;
    return k;
}

const WeatherKind kSandstorm = SandKind(true);
const WeatherKind kSandstormLight = SandKind(false);
const WeatherKind kSlowFall = SlowFallKind();
const WeatherKind kSparkle = SparkleKind();
const WeatherKind kMotes = MotesKind();

} // namespace

// Doubles the count in spans 5 to 7 (windCounter 200-319), where the table drops below -5, so 8
// becomes 16. The counter is advanced by WeatherSand_Spawn, so gusts are timed in spawn calls, not
// frames.
s32 WeatherSandstorm_RunCount(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<SandRecord>(effect);
    r->windValue = kSandDoubling[WindIndex(r->windCounter)];
    return r->windValue < -5 ? count * 2 : count;
}

s32 WeatherSand_Spawn(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<SandRecord>(effect);
    s32 w = 0;
    if (r != nullptr) {
        r->windCounter = (r->windCounter + 1) % 320;
        w = WindIndex(r->windCounter);
    }
    for (s32 i = 0; i < count; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(SandParticle));
        if (particle == nullptr) {
            return 0;
        }
        auto *p = static_cast<SandParticle *>(particle->data);
        p->count = 0;
        // One draw sets life and speed against each other: b = 0 gives lifetime 15 and m = 4, b =
        // 19 gives 34 and m = 1. In wind span 6 the fast grain starts with dx -40 and dy 8.
        const s32 b = WeatherKind_Rand(20);
        p->lifetime = b + 15;
        const s32 m = 4 - b / 6;
        p->dy = kSandDy[w] * m;
        p->dx = kSandDx[w] * m;
        p->state = 0;
        p->dxChange = kSandDx[w];
        if (WeatherKind_Rand(1000) == 777) {
            p->dy += p->dy / 2;
            WeatherKind_SetFrame(particle, 4);
        } else {
            WeatherKind_SetFrame(particle, static_cast<u32>(m - 1));
        }
        // Every kSandDx value is negative, so grains placed at 262 or beyond blow in from the
        // right.
        const s32 x = WeatherKind_Rand(24) + 262;
        WeatherKind_Place(particle, x, WeatherKind_Rand(192) - 64);
    }
    return count;
}

void WeatherSand_UpdateParticle(WeatherParticle *particle)
{
    auto *p = static_cast<SandParticle *>(particle->data);
    if (p == nullptr) {
        return;
    }
    if (p->state == 1) {
        WeatherParticle_Free(particle);
        return;
    }
    FixedVec3 position = WeatherParticle_GetPosition(particle);
    position.x += p->dx * FX_ONE;
    position.y += p->dy * FX_ONE;
    // Zero passes this test, so the grain speeds up right after its first move. From dx -40 with
    // dxChange -10 it moves by -40 once, by -50 five times, then by -60.
    if (p->count % 5 == 0) {
        p->dx += p->dxChange;
    }
    const s32 before = p->count;
    p->count += 1;
    // The count before the increment is compared: lifetime 15 sets state 1 in update 17, and the
    // grain is freed in update 18.
    if (p->lifetime < before) {
        p->state = 1;
    }
    WeatherParticle_SetPosition(particle, position);
}

s32 WeatherSlowFall_Spawn(WeatherEffect *effect, s32 count)
{
    auto *r = WeatherKind_RecordOf<SlowFallRecord>(effect);
    // doubleFlag becomes 1 when a first speck is freed and stays set until the next start. From
    // then on a call places twice the count, the second half based 32 pixels higher.
    const bool doubled = r != nullptr && r->doubleFlag == 1;
    const s32 total = doubled ? count * 2 : count;
    for (s32 i = 0; i < total; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(Speck));
        if (particle == nullptr) {
            return 0;
        }
        auto *s = static_cast<Speck *>(particle->data);
        WeatherKind_SetFrame(particle, WeatherKind_Draw() & 3);
        s->dx = (WeatherKind_Draw() & 1) != 0 ? -1 : 1;
        WeatherKind_Draw();
        s->yInterval = 1;
        s->counter = 0;
        s->doubleFlag = r != nullptr ? &r->doubleFlag : nullptr;
        s->stopFlag = r != nullptr ? &r->stopFlag : nullptr;
        s->linger = WeatherKind_Rand(20) + 10;
        const s32 x = WeatherKind_Rand(414) - 32;
        const s32 y = (doubled && i >= count ? -40 : -8) - WeatherKind_Rand(20);
        WeatherKind_Place(particle, x, y);
    }
    return total;
}

void WeatherSlowFall_UpdateSpeck(WeatherParticle *particle)
{
    auto *s = static_cast<Speck *>(particle->data);
    if (s == nullptr) {
        return;
    }
    // With counter 0 and yInterval 1 the first update only waits; after it, the reset here and the
    // increment below give one pixel in every update.
    if (s->counter >= s->yInterval) {
        FixedVec3 p = WeatherParticle_GetPosition(particle);
        p.y += FX_ONE;
        s->counter = 0;
        WeatherParticle_SetPosition(particle, p);
    }
    s->counter += 1;
    bool free = false;
    if (s->stopFlag != nullptr && *s->stopFlag == 1) {
        // Each speck has its own linger, so after a stop they vanish one by one instead of
        // together.
        s->linger -= 1;
        free = s->linger <= 0;
    }
    const s32 y = WeatherParticle_GetPosition(particle).y;
    // A speck falls one pixel at a time, so its own motion cannot carry it past rows 213-231
    // unnoticed.
    free = free || (y >= 213 * FX_ONE && y <= 231 * FX_ONE);
    if (free) {
        // The flag is reached through the particle's data, so it is written before the particle is
        // given back.
        if (s->doubleFlag != nullptr) {
            *s->doubleFlag = 1;
        }
        WeatherParticle_Free(particle);
    }
}

s32 WeatherSparkle_Spawn(WeatherEffect *effect, s32 count)
{
    for (s32 i = 0; i < count; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(SparkleSpeck));
        if (particle == nullptr) {
            return 0;
        }
        auto *s = static_cast<SparkleSpeck *>(particle->data);
        s->count = 0;
        s->lifetime = WeatherKind_Rand(5) + 7;
        s->dx = (WeatherKind_Rand(1000) & 1) != 0 ? -1 : 1;
        s->dy = 1;
        s->xInterval = WeatherKind_Rand(6) + 3;
        s->yInterval = WeatherKind_Rand(5) + 4;
        const u32 a = WeatherKind_Draw();
        const s32 x = WeatherKind_Rand(384) - 64;
        const s32 y = static_cast<s32>(WeatherKind_Draw() & 0xFF) - 8;
        WeatherKind_Place(particle, x, y);
        // The band is tested on the stored position, so it still fits if placing has adjusted x or
        // y.
        const FixedVec3 placed = WeatherParticle_GetPosition(particle);
        const s32 px = placed.x / FX_ONE;
        const s32 py = placed.y / FX_ONE;
        // The band slopes up to the right: top is 40 at px = 30 and 0 at px = 150, where bottom is
        // drawn from a span of 156. Specks inside it live twice as long and choose from 20 frames
        // instead of 4.
        const s32 top = 50 - px / 3;
        const s32 span = 206 - px / 3;
        const s32 bottom = top + WeatherKind_Rand(span > 0 ? static_cast<u32>(span) : 1u);
        if (py < top || py > bottom) {
            WeatherKind_SetFrame(particle, WeatherKind_Draw() & 3);
        } else {
            s->lifetime *= 2;
            WeatherKind_SetFrame(particle, a % 20);
        }
    }
    return count;
}

void WeatherSparkle_UpdateSpeck(WeatherParticle *particle)
{
    auto *s = static_cast<SparkleSpeck *>(particle->data);
    if (s == nullptr) {
        return;
    }
    s->count += 1;
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    // The check for a positive interval keeps the modulo from dividing by zero. With xInterval 3
    // and lifetime 7, the speck shifts at counts 3 and 6 and is freed at 7.
    if (s->xInterval > 0 && s->count % s->xInterval == 0) {
        p.x += s->dx * FX_ONE;
    }
    if (s->yInterval > 0 && s->count % s->yInterval == 0) {
        p.y += s->dy * FX_ONE;
    }
    WeatherParticle_SetPosition(particle, p);
    if (s->count >= s->lifetime) {
        WeatherParticle_Free(particle);
    }
}

s32 WeatherMotes_Spawn(WeatherEffect *effect, s32 count)
{
    for (s32 i = 0; i < count; ++i) {
        WeatherParticle *particle = WeatherEffect_TakeParticle(effect, sizeof(RisingMote));
        if (particle == nullptr) {
            return 0;
        }
        auto *m = static_cast<RisingMote *>(particle->data);
        const s32 a = WeatherKind_Rand(14);
        WeatherKind_SetFrame(particle, static_cast<u32>(a));
        // j groups the frames in fours, from 1 for frames 0-3 to 4 for frames 12 and up. A higher
        // j means a longer slow phase, a smaller acceleration (16, 8, 5, 4) and, for 3 and 4, a
        // start lower down.
        const s32 j = a / 4 + 1;
        m->slowFrames = (WeatherKind_Rand(25) + 8) * j;
        m->acceleration = 16 / j;
        m->speed = 0;
        m->side = static_cast<s32>(WeatherKind_Draw() & 1);
        m->swayTimer = 1;
        const s32 x = static_cast<s32>(WeatherKind_Draw() & 0x1FF) - 128;
        s32 y = 0;
        if (j == 4) {
            y = static_cast<s32>((WeatherKind_Draw() & 0x1F) | 0xA0);
        } else if (j == 3) {
            y = static_cast<s32>(WeatherKind_Draw() & 0x7F) + 64;
        } else {
            y = WeatherKind_Rand(192) + 8;
        }
        WeatherKind_Place(particle, x, y);
    }
    return count;
}

void WeatherMotes_UpdateMote(WeatherParticle *particle)
{
    auto *m = static_cast<RisingMote *>(particle->data);
    if (m == nullptr) {
        return;
    }
    FixedVec3 p = WeatherParticle_GetPosition(particle);
    m->speed += m->acceleration;
    // Speed grows in both phases, but the divisor halves once the slow frames run out. With
    // acceleration 16 and 8 slow frames, update 8 rises 128 / 100 = 1.28 pixels and update 9 rises
    // 144 / 50 = 2.88.
    if (m->slowFrames <= 0) {
        p.y -= m->speed * FX_ONE / 50;
    } else {
        m->slowFrames -= 1;
        p.y -= m->speed * FX_ONE / 100;
    }
    m->swayTimer -= 1;
    // The timer is reloaded with 1, so this branch runs in every update and the mote swings 2
    // pixels out and back without drifting.
    if (m->swayTimer == 0) {
        m->swayTimer = 1;
        p.x += (m->side == 1 ? -2 : 2) * FX_ONE;
        m->side = m->side == 1 ? 0 : 1;
    }
    WeatherParticle_SetPosition(particle, p);
    // Motes only rise by themselves, so the top edge is the one place they are freed; the margin
    // lets them leave the screen first.
    if (WeatherParticle_GetPosition(particle).y < -15 * FX_ONE) {
        WeatherParticle_Free(particle);
    }
}

void WeatherSandstorm_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kSandstorm);
}

void WeatherSandstormLight_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kSandstormLight);
}

void WeatherSlowFall_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kSlowFall);
}

void WeatherSparkle_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kSparkle);
}

void WeatherRisingMotes_Run(SysTask *, void *data)
{
    WeatherKind_Run(static_cast<WeatherEffect *>(data), kMotes);
}
