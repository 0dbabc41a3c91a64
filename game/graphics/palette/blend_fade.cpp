/*
 * Moves the blend brightness of the main and sub screens by whole levels, with one record per
 * screen. A start writes the first level to the registers and works out the pace; each update then
 * steps the running records and writes the result. Reaching the end level clears the running flag,
 * which is all the done query looks at.
 */
#include "game/graphics/palette/blend_fade.h"

#include "game/system/frame/debug_assert.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

struct BlendFade {
    u32 planes;
    u32 screen; // BLEND_FADE_MAIN or BLEND_FADE_SUB
    u16 frames;
    s16 endLevel;
    s8 direction;
    s16 distance;
    s16 step;
    u16 remainder;
    // Gathers the remainder until it reaches frames, which is worth one extra level.
    u16 accumulator;
    s16 current;
    u32 running;
};

BlendFade sFades[2];

BlendRegisters *Group(u32 screen)
{
    return screen == BLEND_FADE_MAIN ? &DisplayRegisters.main.blend : &DisplayRegisters.sub.blend;
}

void Apply(u32 screen, u32 planes, s32 level)
{
    GX_SetBlendBrightness(Group(screen), planes, level);
}

// Divides by frames, so it must not be 0; BlendFade_Start turns that away.
void StartFade(BlendFade *fade, u32 screen, u16 frames, s32 endLevel, s32 startLevel, u32 planes)
{
    if (fade->running != 0) {
        Debug_AssertFailed();
    }
    fade->running = 1;
    fade->planes = planes;
    fade->screen = screen;
    fade->frames = frames;
    fade->endLevel = static_cast<s16>(endLevel);
    fade->current = static_cast<s16>(startLevel);
    if (startLevel - endLevel > 0) {
        fade->direction = -1;
        fade->distance = static_cast<s16>(startLevel - endLevel);
    } else {
        fade->direction = 1;
        fade->distance = static_cast<s16>(endLevel - startLevel);
    }
    // From 0 to 16 in 6 frames gives step 2 and remainder 4. The updates then show 2, 5, 8, 10, 13
    // and 16.
    fade->step = static_cast<s16>(fade->distance / frames);
    fade->remainder = static_cast<u16>(fade->distance % frames);
    fade->accumulator = 0;
}

void StepFade(BlendFade *fade)
{
    bool done = false;
    // With more frames than levels the step is 0 and the accumulator alone moves the level: 0 to
    // 16 in 32 frames gains one level every second update.
    s32 next = fade->current + fade->direction * fade->step;
    if (next == fade->endLevel || fade->current == fade->endLevel) {
        fade->current = fade->endLevel;
        done = true;
    } else {
        fade->current = static_cast<s16>(next);
        fade->accumulator = static_cast<u16>(fade->accumulator + fade->remainder);
        if (fade->accumulator >= fade->frames) {
            fade->current = static_cast<s16>(fade->current + fade->direction);
            if (fade->current == fade->endLevel) {
                done = true;
            } else {
                fade->accumulator = static_cast<u16>(fade->accumulator - fade->frames);
            }
        }
    }
    Apply(fade->screen, fade->planes, fade->current);
    if (done) {
        fade->running = 0;
    }
}

} // namespace

void BlendFade_Init()
{
    sFades[0] = {};
    sFades[1] = {};
}

void BlendFade_Start(u32 frames, s32 endLevel, s32 startLevel, u32 planes, u32 screens)
{
    // 256 becomes 0 and starts nothing; 257 becomes 1.
    u16 count = static_cast<u16>(frames & 0xFF);
    if (count == 0) {
        return;
    }
    for (u32 i = 0; i < 2; i++) {
        u32 screen = i == 0 ? BLEND_FADE_MAIN : BLEND_FADE_SUB;
        if ((screens & screen) != 0) {
            Apply(screen, planes, startLevel);
            StartFade(&sFades[i], screen, count, endLevel, startLevel, planes);
        }
    }
}

void BlendFade_SetLevel(s32 level, u32 planes, u32 screens)
{
    if ((screens & BLEND_FADE_MAIN) != 0) {
        Apply(BLEND_FADE_MAIN, planes, level);
    }
    if ((screens & BLEND_FADE_SUB) != 0) {
        Apply(BLEND_FADE_SUB, planes, level);
    }
    // Clears only the records, so the level just written stays; a fade left running would
    // overwrite it at its next update.
    BlendFade_Stop(screens);
}

void BlendFade_Stop(u32 screens)
{
    if ((screens & BLEND_FADE_MAIN) != 0) {
        sFades[0] = {};
    }
    if ((screens & BLEND_FADE_SUB) != 0) {
        sFades[1] = {};
    }
}

void BlendFade_Update()
{
    for (BlendFade &fade : sFades) {
        if (fade.running != 0) {
            StepFade(&fade);
        }
    }
}

// A screen that never faded, or was stopped early, also counts as done. A mask of 0 gives false,
// so waiting on it would not end.
bool BlendFade_IsDone(u32 which)
{
    switch (which) {
    case BLEND_FADE_MAIN:
        return sFades[0].running == 0;
    case BLEND_FADE_SUB:
        return sFades[1].running == 0;
    case BLEND_FADE_BOTH:
        return sFades[0].running == 0 && sFades[1].running == 0;
    default:
        return false;
    }
}
