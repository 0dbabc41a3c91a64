// The cutscene's screen effects: the sub screen's scanline wave, the light
// sprites that circle, fly and jitter, and the two palette pulses. The
// motion blur goes through the registered capture hooks
// (story_cutscene_frame.cpp).
#include "fx/fx.h"
#include "game/graphics/palette/palette_data.h"
#include "game/graphics/scanline/scanline.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/scenes/story_cutscene/story_cutscene_internal.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kWaveTaskPriority = 1024;
constexpr u32 kPoints = 10;

struct Point {
    s32 x;
    s32 y;
};

const Point kLightSpritePointTable[kPoints] = {
    { 97, 80 }, { 87, 106 }, { 102, 94 }, { 182, 83 }, { 129, 116 },
    { 97, 116 }, { 172, 84 }, { 187, 99 }, { 168, 123 }, { 108, 93 },
};

// Restarts the scanline DMA on every VBlank but swaps the wave's buffers only on every second one:
// from a zeroed counter, runs 3, 5, 7 and so on swap. The null test covers a wave that is already
// gone.
void SceneWave_VBlankTask(SysTask *, void *data)
{
    auto *holder = static_cast<SceneWave *>(data);
    if (holder->wave == nullptr) {
        return;
    }
    if (holder->counter > 1) {
        ScanlineWave_SwapBuffers(holder->wave);
        holder->counter = 0;
    }
    ScanlineWave_RestartDma(holder->wave);
    holder->counter++;
}

s32 Sin(s32 degrees)
{
    return Math_SinDegrees(degrees);
}

s32 Cos(s32 degrees)
{
    return Math_CosDegrees(degrees);
}

// Without a sprite the position reads as (0, 0), and SetPosition then drops the write, so a light
// with no sprite can still be stepped.
Point PositionOf(const LightSprite *light)
{
    s16 x = 0;
    s16 y = 0;
    if (light->sprite != nullptr) {
        SpriteHandle_GetPosition(light->sprite, &x, &y);
    }
    return { x, y };
}

void SetPosition(LightSprite *light, s32 x, s32 y)
{
    if (light->sprite != nullptr) {
        SpriteHandle_SetPosition(light->sprite, static_cast<s16>(x), static_cast<s16>(y));
    }
}

// 20.12 step toward the target, or 0 (arrived) when it is nearer than the
// speed or the stop distance.
s32 StepToward(Point target, s32 stop, Point start, s32 speed, s32 *dx, s32 *dy)
{
    const s32 x = (target.x - start.x) * CUTSCENE_ONE;
    const s32 y = (target.y - start.y) * CUTSCENE_ONE;
    // The squares need 64 bits: 100 pixels is 409600 in 20.12, and its square is far beyond 32
    // bits. The shift returns the sum to 20.12 for the root; it fits s32 up to a distance of about
    // 724 pixels.
    const s32 d = FX_Sqrt(static_cast<s32>((static_cast<s64>(x) * x + static_cast<s64>(y) * y) >> 12));
    // Both limits apply, so the larger one decides the arrival distance. The zero test guards the
    // divisions when speed and stop are both 0. For a target 30 right and 40 down at speed 5, d is
    // 50 pixels and the step is 3.0 by 4.0.
    if (d >= speed * CUTSCENE_ONE && d >= stop * CUTSCENE_ONE && d != 0) {
        *dx = static_cast<s32>(static_cast<s64>(x) * speed * CUTSCENE_ONE / d);
        *dy = static_cast<s32>(static_cast<s64>(y) * speed * CUTSCENE_ONE / d);
        return 1;
    }
    return 0;
}

// Ends 32 pixels from (128, 40) and stays in this mode, since the arrival result is ignored. The
// height is not refreshed here, so scaling keeps the last value stored.
void SeekCentre(LightSprite *light)
{
    LightSprite_MoveToward(light, 128, 40, 32, 5);
}

// A full turn takes 45 calls of 8 degrees, with x between 64 and 192 and y between 24 and 72. The
// height follows y so that the scale changes along the path.
void Orbit(LightSprite *light)
{
    light->circleAngle = (light->circleAngle + 8) % 360;
    const s32 y = 48 + (24 * Cos(light->circleAngle) >> 12);
    SetPosition(light, 128 + (64 * Sin(light->circleAngle) >> 12), y);
    light->height = static_cast<s16>(y);
}

void SeekPoint(LightSprite *light)
{
    const Point target = kLightSpritePointTable[light->point % kPoints];
    // Arrival picks the next point now but hands over to Jitter (mode 3), which returns to mode 2
    // when its angle wraps; only then does the light leave.
    if (LightSprite_MoveToward(light, target.x, target.y, 10, 3) == 0) {
        light->point = Random_Next() % kPoints;
        light->mode = 3;
    }
    light->height = static_cast<s16>(PositionOf(light).y);
}

void Jitter(LightSprite *light)
{
    light->wobbleAngle = (light->wobbleAngle + 8) % 360;
    // The wobble angle is shared with LightSprite_MoveToward, so the length of a jitter depends on
    // the angle at arrival: from 320 it runs 328, 336, 344, 352, 0 and ends on the fifth call.
    if (light->wobbleAngle <= 11) {
        light->jitterCycle = (light->jitterCycle + 1) % 3;
        // Cycle 0 is handled apart because it would be a division by zero below. Cycle 1 can only
        // give amplitude 1, and cycle 2 gives 1 or 2.
        if (light->jitterCycle == 0) {
            light->amplitudeX = 1;
            light->amplitudeY = 1;
        } else {
            light->amplitudeX = Random_Next() % light->jitterCycle + 1;
            light->amplitudeY = Random_Next() % light->jitterCycle + 1;
        }
        light->mode = 2;
    }
    const Point at = PositionOf(light);
    // The offset is added to the current position, not to a fixed centre, so it works as a
    // velocity: amplitude 2 moves the light at most 6 pixels per axis in a call.
    SetPosition(light, at.x + (light->amplitudeX * 3 * Sin(light->wobbleAngle) >> 12),
        at.y + (light->amplitudeY * 3 * Cos(light->wobbleAngle) >> 12));
    light->height = static_cast<s16>(PositionOf(light).y);
}

using LightMode = void (*)(LightSprite *);
// Indexed by LightSprite::mode, so the order must match the mode numbers that SeekPoint and Jitter
// store.
const LightMode kLightModes[4] = { SeekCentre, Orbit, SeekPoint, Jitter };

} // namespace

// The task keeps the holder's address, so the holder must stay in place until SceneWave_Stop. If
// no wave can be made there is no task either, and the other calls do nothing.
void SceneWave_Init(SceneWave *holder, u32 heapId)
{
    *holder = {};
    holder->wave = ScanlineWave_New(heapId);
    if (holder->wave != nullptr) {
        holder->task = SysTask_CreateOnVBlankList(SceneWave_VBlankTask, holder, kWaveTaskPriority);
    }
}

void SceneWave_Start(SceneWave *holder, u32 firstLine, u32 lastLine, u32 angleStep, s32 amplitude, u32 speed,
    u32 *destination, u32 base, u32 priority, u32 vertical)
{
    if (holder->wave == nullptr) {
        return;
    }
    if (vertical == 1) {
        ScanlineWave_StartVertical(holder->wave, static_cast<u8>(firstLine), static_cast<u8>(lastLine),
            static_cast<u16>(angleStep), amplitude, static_cast<u16>(speed), destination, base, priority);
    } else {
        ScanlineWave_StartHorizontal(holder->wave, static_cast<u8>(firstLine), static_cast<u8>(lastLine),
            static_cast<u16>(angleStep), amplitude, static_cast<u16>(speed), destination, base, priority);
    }
}

void SceneWave_StartSubBg1(SceneWave *holder, s32 amplitude)
{
    SceneWave_Start(holder, 0, 191, 682, amplitude, 100, &DisplayRegisters.sub.bgofs[1].ofs, 0, 4096, 1);
}

void SceneWave_Stop(SceneWave *holder)
{
    // The task goes first because it uses the wave on each VBlank. Both pointers are cleared, so a
    // second stop does nothing.
    if (holder->task != nullptr) {
        SysTask_Remove(holder->task);
        holder->task = nullptr;
    }
    if (holder->wave != nullptr) {
        ScanlineWave_Stop(holder->wave);
        ScanlineWave_StopAndFree(holder->wave);
        holder->wave = nullptr;
    }
}

// The light takes over the sprite, which LightSprite_Remove deletes. Angles start 120 degrees
// apart by index, so three lights share a circle evenly.
void LightSprite_Init(LightSprite *light, SpriteHandle *sprite, s32 index, s32 mode)
{
    *light = {};
    light->sprite = sprite;
    light->index = index;
    light->mode = mode;
    light->height = 50;
    light->circleAngle = index * 120;
    light->wobbleAngle = index * 120;
    light->amplitudeX = 1;
    light->amplitudeY = 1;
    light->point = Random_Next() % kPoints;
}

void LightSprite_Circle(LightSprite *light, s32 cx, s32 cy, s32 rx, s32 ry)
{
    light->circleAngle = (light->circleAngle + 8) % 360;
    SetPosition(light, cx + (rx * Sin(light->circleAngle) >> 12), cy + (ry * Cos(light->circleAngle) >> 12));
}

// Returns 1 after a step and 0 on arrival, when neither the position nor the wobble angle has
// changed.
s32 LightSprite_MoveToward(LightSprite *light, s32 x, s32 y, s32 stop, s32 speed)
{
    s32 dx = 0;
    s32 dy = 0;
    const Point start = PositionOf(light);
    if (StepToward({ x, y }, stop, start, speed, &dx, &dy) == 0) {
        return 0;
    }
    light->wobbleAngle = (light->wobbleAngle + 8) % 360;
    // The wobble is added before the shift, so the fractions combine: a step of 3.5 plus a sine of
    // 0.5 moves 4 pixels. It shifts the path by about a pixel at most.
    SetPosition(light, start.x + ((dx + Sin(light->wobbleAngle)) >> 12),
        start.y + ((dy + Cos(light->wobbleAngle)) >> 12));
    return 1;
}

void LightSprite_RunMode(LightSprite *light)
{
    // The mask keeps the index inside the four-entry table; mode 5 would run as mode 1.
    kLightModes[light->mode & 3](light);
}

float LightSprite_ScaleOfHeight(s32 height)
{
    // A larger y gives a smaller sprite: height 50 gives 0.3, heights up to 20 stay at 0.6 and
    // heights from 60 stay at 0.2.
    float s = 0.8f - static_cast<float>(height) / 100.0f;
    if (s <= 0.2f) {
        s = 0.2f;
    }
    if (s >= 0.6f) {
        s = 0.6f;
    }
    return s;
}

void LightSprite_ScaleByHeight(LightSprite *light)
{
    if (light->sprite == nullptr) {
        return;
    }
    const float s = LightSprite_ScaleOfHeight(light->height);
    SpriteSystem_SetSpriteAffineScale(light->sprite->sprite, s, s);
    SpriteHandle_SetPriority(light->sprite, static_cast<u16>(light->height));
}

void LightSprite_ThirdSceneTask(SysTask *, void *data)
{
    auto *light = static_cast<LightSprite *>(data);
    // The mode must run before the scaling, which reads the height it has just stored.
    LightSprite_RunMode(light);
    LightSprite_ScaleByHeight(light);
    if (light->sprite != nullptr) {
        SpriteHandle_UpdateAnimation(light->sprite, 2 * CUTSCENE_ONE);
    }
}

void LightSprite_SecondSceneTask(SysTask *, void *data)
{
    auto *light = static_cast<LightSprite *>(data);
    if (light->mode == 1) {
        LightSprite_Circle(light, 128, 36, 32, 12);
    } else if (light->mode == 0 && light->followed != nullptr && light->go != 0) {
        s16 x = 0;
        s16 y = 0;
        SpriteHandle_GetPosition(light->followed, &x, &y);
        LightSprite_MoveToward(light, x, y, 1, 3);
        if (light->sprite != nullptr) {
            float sx = 0;
            float sy = 0;
            SpriteSystem_GetSpriteAffineScale(light->sprite->sprite, &sx, &sy);
            // Only the x scale is tested and both shrink together. From 0.6 it takes about 250
            // runs to reach 0.1, and shrinking goes on after arrival.
            if (sx > 0.1f) {
                SpriteSystem_SetSpriteAffineScale(light->sprite->sprite, sx - 0.002f, sy - 0.002f);
            }
        }
    }
    if (light->sprite != nullptr) {
        SpriteHandle_UpdateAnimation(light->sprite, 2 * CUTSCENE_ONE);
    }
}

void LightSprite_Remove(LightSprite *light)
{
    // The task is removed before the sprite because it uses the sprite on every run.
    if (light->task != nullptr) {
        SysTask_Remove(light->task);
        light->task = nullptr;
    }
    if (light->sprite != nullptr) {
        SpriteHandle_Delete(light->sprite);
        light->sprite = nullptr;
    }
}

// The level climbs to 31, then falls to 0 and climbs again, 62 calls for a full cycle from 0.
// Dividing by 8 gives blend strengths 0 to 3. Starting from 31, as StoryCutscene_Init leaves it,
// the first call reaches 32 (strength 4) before the fall.
void CutsceneFrame_PulseSubPalette(CutsceneFrame *frame)
{
    if (frame->pulseDirection == 0) {
        frame->pulseLevel++;
        if (frame->pulseLevel > 30) {
            frame->pulseDirection = 1;
        }
    } else {
        if (frame->pulseLevel > 0) {
            frame->pulseLevel--;
        }
        if (frame->pulseLevel == 0) {
            frame->pulseDirection = 0;
        }
    }
    if (frame->paletteData != nullptr) {
        PaletteData_Blend(frame->paletteData, PALETTE_KIND_SUB_BG, 0, 4, frame->pulseLevel / 8, 0xCCCC);
        PaletteData_Blend(frame->paletteData, PALETTE_KIND_SUB_BG, 4, 6, frame->pulseLevel / 8, 0xCCCC);
    }
}

// Runs three phases held in pulseDirection: rise to 31, fall to 0, then wait. Dividing the level
// by 4 gives strengths 0 to 7. The level and direction are the same fields
// CutsceneFrame_PulseSubPalette uses.
void CutsceneScene2_PulsePalette(CutsceneFrame *frame, s32 member)
{
    const s32 m = member < 0 ? 0 : member > 2 ? 2 : member;
    switch (frame->pulseDirection) {
    case 0:
        if (frame->pulseLevel < 31) {
            frame->pulseLevel++;
        }
        if (frame->pulseLevel >= 31) {
            frame->pulseDirection = 1;
        }
        break;
    case 1:
        if (frame->pulseLevel > 0) {
            frame->pulseLevel--;
        }
        if (frame->pulseLevel == 0) {
            frame->pulseDirection = 2;
        }
        break;
    default:
        // The pause grows with the member: 2 counted calls for member 0, 6 for member 2, then one
        // more call to restart. These calls return before the blend, so the palette stays as the
        // fall left it.
        if (frame->pulseWait < (m + 1) * 2) {
            frame->pulseWait++;
            return;
        }
        frame->pulseDirection = 0;
        frame->pulseWait = 0;
        return;
    }
    if (frame->paletteData != nullptr) {
        PaletteData_Blend(frame->paletteData, PALETTE_KIND_SUB_BG, 0, 32, frame->pulseLevel / 4, 0x0010);
    }
}
