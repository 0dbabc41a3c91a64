/*
 * Steps effects that shear, wave or ripple a copy of a battler line by line, and two that close or
 * open window 0. The MoveEffect_ functions prepare layers, sprites and any per-line service and
 * start a task; the Run functions then take one step per call and undo the setup at the end. The
 * three line effects publish their buffer through gLineTable and clear it when they free that
 * buffer. They share this pointer and the same background layer, so two running at once would
 * overwrite each other. Each of them also registers a Release function for a delete in mid-run.
 */
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/effects/copy_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "game/system/memory/heap.h"

#include "fx/fx.h"

namespace {

using motion::Finish;
using motion::NewRecord;
using motion::Start;

// Visible lines of the screen, and so the number of words in a per-line table.
constexpr s32 kLines = 192;

// Borrowed from the running line effect's wave or buffer, never owned here, and null when there is
// none. It has to be cleared whenever that buffer is freed, or readers would follow a dangling
// pointer.
const u32 *gLineTable = nullptr;

s32 Clamp(s32 v, s32 lo, s32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// Line n's word is sent while line n - 1 is drawn: line 0's lands in the
// last entry. A line off the screen writes nothing.
u32 *EntryFor(u32 *table, s32 line)
{
    if (table == nullptr || line < 0 || line > kLines) {
        return nullptr;
    }
    return &table[line == 0 ? kLines - 1 : line - 1];
}

// A null table or a line that EntryFor turns down is dropped without a write, so callers need no
// check of their own.
void WriteLine(u32 *table, s32 line, s32 x, s32 y)
{
    if (u32 *entry = EntryFor(table, line); entry != nullptr) {
        *entry = MoveAnim_PackOffsets(x, y);
    }
}

// A lower priority number is drawn in front, so the copy's layer takes the effect layer's place
// and BG 0 moves one step behind it.
void RaiseBg2(MoveAnimSystem *system)
{
    const u32 layer = MoveAnim_GetEffectBgLayer(system);
    Bg_SetPriority(MoveAnim_GetBgLayer(system, 1), layer);
    Bg_SetPriority(0, layer + 1);
}

// Runs at the end of each line effect, whether or not RaiseBg2 was called. Besides the priorities
// it clears the layer's tiles and tilemap, or the copy would stay visible after the effect.
void RestoreBg2(MoveAnimSystem *system)
{
    const u32 bg2 = MoveAnim_GetBgLayer(system, 1);
    Bg_SetPriority(bg2, MoveAnim_GetBgLayerByKind(system, 1));
    Bg_SetPriority(0, MoveAnim_GetEffectBgLayer(system));
    Bg_ClearTilesRange(bg2, 0x4000, 0, MoveAnim_GetHeapId(system));
    if (BgConfig *config = MoveAnim_GetBgConfig(system); config != nullptr) {
        Bg_ClearTilemap(config, bg2);
    }
}

// Pictures are 80 lines high and Y marks the middle, so the top is 40 above it, less the
// elevation: Y 96 with elevation 6 gives 50.
s32 PictureTop(const CreatureSprite *s)
{
    return CreatureSprite_GetAttribute(s, CREATURE_SPRITE_Y) - CreatureSprite_GetAttribute(s, CREATURE_SPRITE_ELEVATION)
        - 40;
}

// ---- 12: shear and wave the attacker's copy, blend it out and back ----

struct Shear {
    MoveAnimSystem *system;
    CreatureSprite *attacker;
    ScanlineWaveEffect *wave;
    s32 x0;
    s32 y0;
    s32 top;
    s32 bottom;
    u8 state;
    s32 counter;
    AnimMover shear;
    copyfx::Fade fade;
};

// Moves the shear on before looking at the table, so that RunShear still reaches the end of the
// shear when there is no wave.
void ShearWrite(Shear *s)
{
    u32 *table = s->wave != nullptr ? MoveAnim_GetScanlineWaveBuffer(s->wave) : nullptr;
    AnimMover_UpdateLinear(&s->shear);
    gLineTable = table;
    if (table == nullptr) {
        return;
    }
    // Scrolling a layer by minus x0 and y0 puts its picture at x0, y0. Every line gets this plain
    // offset first, so lines outside top to bottom hold no stale words.
    const u32 filled = MoveAnim_PackOffsets(-s->x0, -s->y0);
    for (s32 n = 0; n < kLines; n++) {
        table[n] = filled;
    }
    for (s32 i = s->top; i <= s->bottom; i++) {
        WriteLine(table, i, -s->x0 - s->shear.x * (s->top + 40 - i) / 100, -s->y0 - s->shear.y * (s->bottom - i) / 100);
    }
}

void RunShear(SysTask *task, void *block)
{
    auto *s = static_cast<Shear *>(block);
    // Stepped once per call ahead of the states, so a fade started below takes its first step on
    // the next call and fadeDone never refers to a fade begun in the same step.
    const bool fadeDone = copyfx::StepFade(&s->fade);
    switch (s->state) {
    case 0:
        ShearWrite(s);
        if (s->shear.w[0] == 0) {
            MoveAnim_SetEffectBgBlend(s->system, 31, 0);
            copyfx::StartFade(&s->fade, 31, 0, 0, 31, 16);
            s->state = 1;
        }
        break;
    case 1:
        // The sheared lines are written on through the fade, so the copy keeps its shape until it
        // has vanished.
        ShearWrite(s);
        if (fadeDone) {
            if (s->wave != nullptr) {
                MoveAnim_StopScanlineWave(s->wave);
            }
            s->counter = 0;
            s->state = 2;
        }
        break;
    case 2:
        // The wave has stopped, so the whole layer is scrolled back to the unsheared position
        // while the copy is faded out. This lasts 9 steps, then the copy fades in upright.
        if (BgConfig *config = MoveAnim_GetBgConfig(s->system); config != nullptr) {
            Bg_SetOffset(config, MoveAnim_GetBgLayer(s->system, 1), 0, -s->x0);
            Bg_SetOffset(config, MoveAnim_GetBgLayer(s->system, 1), 3, -s->y0);
        }
        if (++s->counter >= 9) {
            copyfx::StartFade(&s->fade, 0, 31, 31, 0, 16);
            s->state = 3;
        }
        break;
    case 3:
        if (fadeDone) {
            // The real sprite comes back one step before the copy is cleared, so there is no step
            // in which neither is shown.
            CreatureSprite_SetAttribute(s->attacker, CREATURE_SPRITE_HIDDEN, 0);
            s->state = 4;
        }
        break;
    default:
        MoveAnim_FreeScanlineWave(s->wave);
        gLineTable = nullptr;
        RestoreBg2(s->system);
        Finish(task, s, s->system);
        break;
    }
}

// ---- 20: the defender's darkened copy waves ----

struct DarkWave {
    MoveAnimSystem *system;
    CreatureSprite *defender;
    u32 battler;
    ScanlineWaveEffect *wave;
    // True when the copy is shown as a sprite rather than on the background layer; the real
    // defender is hidden in that case alone.
    bool copyShown;
    u8 state;
    u8 phase;
    s32 hold;
    copyfx::Fade fade;
};

// Fades the copy in, holds it for 32 steps, fades it out and frees the wave. It returns true from
// the call after that, which lets RunDarkWave clean up.
bool DarkWavePhase(DarkWave *w, bool fadeDone)
{
    switch (w->phase) {
    case 0:
        if (fadeDone) {
            w->hold = 32;
            w->phase = 1;
        }
        return false;
    case 1:
        if (motion::HoldDone(&w->hold)) {
            copyfx::StartFade(&w->fade, 8, 0, 8, 16, 24);
            w->phase = 2;
        }
        return false;
    case 2:
        if (fadeDone) {
            MoveAnim_FreeScanlineWave(w->wave);
            // Cleared so that neither the next RunDarkWave step nor ReleaseDarkWave sees the freed
            // wave.
            w->wave = nullptr;
            gLineTable = nullptr;
            w->phase = 3;
        }
        return false;
    default:
        return true;
    }
}

void RunDarkWave(SysTask *task, void *block)
{
    auto *w = static_cast<DarkWave *>(block);
    const bool fadeDone = copyfx::StepFade(&w->fade);
    // Fetched again on each step, before the phase code, which may free the wave and reset the
    // pointer to null.
    gLineTable = w->wave != nullptr ? MoveAnim_GetScanlineWaveBuffer(w->wave) : nullptr;
    switch (w->state) {
    case 0:
        DarkWavePhase(w, fadeDone);
        // A battler that is already hidden for other reasons is left alone, and the same test at
        // the end keeps this effect from revealing it.
        if (w->copyShown && !MoveAnim_IsBattlerHidden(w->system, w->battler)) {
            CreatureSprite_SetAttribute(w->defender, CREATURE_SPRITE_HIDDEN, 1);
        }
        w->state = 1;
        break;
    case 1:
        if (DarkWavePhase(w, fadeDone)) {
            w->state = 2;
        }
        break;
    default:
        RestoreBg2(w->system);
        if (!MoveAnim_IsBattlerHidden(w->system, w->battler)) {
            CreatureSprite_SetAttribute(w->defender, CREATURE_SPRITE_HIDDEN, 0);
        }
        Finish(task, w, w->system);
        break;
    }
}

// ---- 37: the defender's copy ripples in three passes ----

struct Ripple {
    MoveAnimSystem *system;
    CreatureSprite *defender;
    u32 battler;
    HBlankBufferEffect *buffer;
    s32 baseX;
    s32 baseY;
    s32 centre;
    s32 top;
    // Flips between 1 and -1 at every write. It must start nonzero, since negating 0 would leave
    // no flicker.
    s8 jitter;
    u8 state;
    u8 pass;
    s32 angle;
    s32 rate;
    s32 amplitude;
    s32 frames;
};

struct RipplePass {
    s32 angle;
    s32 rate;
    s32 amplitude;
    s32 frames;
};
// Each pass stretches the copy sideways by rate and bends it by amplitude, a fixed-point number
// with 12 fraction bits: 0x10000 is 16 pixels and 0x14000 is 20. The second pass mirrors the
// first.
constexpr RipplePass kRipplePasses[3] = {
    { 0x7FFF, 5, 0x10000, 16 },
    { 0x7FFF, -5, -0x10000, 16 },
    { 0x7FFF, 10, 0x14000, 16 },
};

// Writes the picture's lines with a margin of 8 above and below, clipped to the screen. Without a
// table it returns early, while RunRipple still counts the passes down.
void RippleWrite(Ripple *r)
{
    r->jitter = static_cast<s8>(-r->jitter);
    u32 *table = r->buffer != nullptr ? MoveAnim_GetHBlankBuffer(r->buffer) : nullptr;
    gLineTable = table;
    if (table == nullptr) {
        return;
    }
    const s32 first = r->top - 8 > 0 ? r->top - 8 : 0;
    const s32 last = r->top + 88 < kLines ? r->top + 88 : kLines;
    for (s32 i = first; i < last; i++) {
        // Pairs of lines take turns: one pair gets a pixel more amplitude, the next a pixel less,
        // and jitter swaps them at each step.
        const s32 amplitude = (i & 2) != 0 ? r->amplitude + 4096 * r->jitter : r->amplitude - 4096 * r->jitter;
        const s32 sine = MoveAnim_SinIdx(static_cast<u32>(r->angle + (i - first) * 409));
        const s32 offset = (FX_Mul(sine, amplitude) >> 12) + (i - r->centre) * r->rate / 10;
        WriteLine(table, i, r->baseX + offset, r->baseY);
    }
}

void RunRipple(SysTask *task, void *block)
{
    auto *r = static_cast<Ripple *>(block);
    switch (r->state) {
    case 0: {
        const RipplePass &pass = kRipplePasses[r->pass];
        r->angle = pass.angle;
        r->rate = pass.rate;
        r->amplitude = pass.amplitude;
        r->frames = pass.frames;
        RippleWrite(r);
        r->state = 1;
        break;
    }
    case 1:
        r->frames--;
        RippleWrite(r);
        // Tested after the write, so 16 frames make 17 steps here plus the one in state 0, 18 in
        // all for a pass.
        if (r->frames < 0) {
            r->pass++;
            // Leaves after pass 2, so state 0 never reads past the end of kRipplePasses.
            r->state = r->pass > 2 ? 2 : 0;
        }
        break;
    default:
        if (!MoveAnim_IsBattlerHidden(r->system, r->battler)) {
            CreatureSprite_SetAttribute(r->defender, CREATURE_SPRITE_HIDDEN, 0);
        }
        if (r->buffer != nullptr) {
            MoveAnim_StopHBlankBuffer(r->buffer);
            MoveAnim_FreeHBlankBuffer(r->buffer);
        }
        gLineTable = nullptr;
        RestoreBg2(r->system);
        Finish(task, r, r->system);
        break;
    }
}

// ---- 41: window 0 closes over BG3 while the backgrounds whiten ----

struct CloseWindow {
    MoveAnimSystem *system;
    u8 state;
    s32 hold;
    AnimMover line;
};

// Null palette data counts as not fading. FadeBg does nothing in that case, so the waiting states
// cannot get stuck.
bool Fading(MoveAnimSystem *system)
{
    PaletteData *palettes = MoveAnim_GetPaletteData(system);
    return palettes != nullptr && (PaletteData_GetFadingKinds(palettes) & 0xFFFF) != 0;
}

void FadeBg(MoveAnimSystem *system, u8 from, u8 to)
{
    if (PaletteData *palettes = MoveAnim_GetPaletteData(system); palettes != nullptr) {
        // The kinds are a set of bits here, hence the shift, whereas PaletteData_BlendPalettes
        // further down takes the kind itself.
        PaletteData_StartFade(palettes, 1u << PALETTE_KIND_MAIN_BG, static_cast<u16>(MoveAnim_GetBgFadeMask(system)), 0,
            from, to, 0xFFFF);
    }
}

// Opens the window over the full screen, waits, starts whitening the backgrounds and narrows the
// window meanwhile. Once the white is reached the window is switched off and the colours fade
// back.
void RunCloseWindow(SysTask *task, void *block)
{
    auto *c = static_cast<CloseWindow *>(block);
    switch (c->state) {
    case 0:
        AnimMover_InitLinear(&c->line, 127, 0, 0, 0, 8);
        MoveAnim_SetWindowEnables(1);
        MoveAnim_SetEffectWindowPlanes(c->system, 0, 0);
        MoveAnim_SetWindow0Rect(0, 0, 255, 191);
        c->hold = 7;
        c->state = 1;
        break;
    case 1:
        if (motion::HoldDone(&c->hold)) {
            FadeBg(c->system, 0, 16);
            c->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateLinear(&c->line) != 0) {
            const s32 mx = c->line.x;
            // Both edges move towards the middle as mx falls from 127 to 0. At 127 they are 0 and
            // 255, at 64 they are 63 and 192, and at 0 they meet at 127 and 128. The mask wraps
            // the negative difference into a byte.
            MoveAnim_SetWindow0Rect(static_cast<u32>(127 - mx), 0, static_cast<u32>(mx - 128) & 0xFF, 191);
        } else {
            c->state = 3;
        }
        break;
    case 3:
        if (!Fading(c->system)) {
            MoveAnim_SetWindowEnables(0);
            FadeBg(c->system, 16, 0);
            c->state = 4;
        }
        break;
    case 4:
        if (!Fading(c->system)) {
            c->state = 5;
        }
        break;
    default:
        Finish(task, c, c->system);
        break;
    }
}

// ---- 79: a window opens around the defender while a strip climbs ----

struct Reveal {
    MoveAnimSystem *system;
    CreatureSprite *defender;
    // The defender's alpha from before the effect, put back at the end.
    s32 alpha;
    s32 x1;
    s32 top;
    s32 bottom;
    s32 strip;
    s32 row;
    s32 side;
    u8 state;
};

// Each row takes four steps: one draws the strip, one resets it, and two widen the window by a
// line upwards and downwards. Rows 0 to 38 make 156 steps and open the window by 78 lines each
// way.
void RunReveal(SysTask *task, void *block)
{
    auto *r = static_cast<Reveal *>(block);
    switch (r->state) {
    case 0:
        r->strip += 79;
        // The first call makes strip 79 and draws; the second makes it 158, which ends the row and
        // switches the side for the next one.
        if (r->strip <= 79) {
            const s32 x = r->side == 1 ? 80 - r->strip : 0;
            // The strip is 2 lines high and climbs with the row: row 0 draws at 80 - 4 = 76 and
            // row 38 at 0, the top of the picture.
            CreatureSprite_SetPartialDraw(r->defender, static_cast<u8>(x), static_cast<u8>(80 - 2 * (r->row + 2)),
                static_cast<u8>(r->strip), 2);
        } else {
            r->side = 1 - r->side;
            r->strip = 0;
            r->state = 1;
        }
        break;
    case 1:
    case 2:
        r->top--;
        r->bottom++;
        // Near a screen edge the window may reach past the coordinates, so each edge is clamped by
        // itself; r->top and r->bottom keep their unclamped values and go on growing evenly.
        MoveAnim_SetWindow0Rect(static_cast<u32>(Clamp(r->x1, 0, 255)), static_cast<u32>(Clamp(r->top, 0, 255)),
            static_cast<u32>(Clamp(r->x1 + 80, 0, 255)), static_cast<u32>(Clamp(r->bottom, 0, 255)));
        if (r->state == 1) {
            r->state = 2;
        } else {
            r->row++;
            r->state = r->row > 38 ? 3 : 0;
        }
        break;
    case 3:
        // Partial drawing has to be turned off, or the defender would stay a strip 2 lines high.
        CreatureSprite_SetAttribute(r->defender, CREATURE_SPRITE_PARTIAL_DRAW, 0);
        r->state = 4;
        break;
    default:
        MoveAnim_SetWindowEnables(0);
        MoveAnim_SetWindowInside0(0, 0);
        MoveAnim_SetWindowOutside(0, 0);
        MoveAnim_SetWindow0Rect(0, 0, 0, 0);
        CreatureSprite_SetAttribute(r->defender, CREATURE_SPRITE_ALPHA, r->alpha);
        Finish(task, r, r->system);
        break;
    }
}

// A delete while the effect runs: its per-line service goes with it.
void ReleaseShear(void *block)
{
    // The wave is reachable only through the record, so it is freed before the record is.
    MoveAnim_FreeScanlineWave(static_cast<Shear *>(block)->wave);
    gLineTable = nullptr;
    Heap_Free(block);
}

void ReleaseDarkWave(void *block)
{
    MoveAnim_FreeScanlineWave(static_cast<DarkWave *>(block)->wave);
    gLineTable = nullptr;
    Heap_Free(block);
}

void ReleaseRipple(void *block)
{
    MoveAnim_FreeHBlankBuffer(static_cast<Ripple *>(block)->buffer);
    gLineTable = nullptr;
    Heap_Free(block);
}

} // namespace

// The pointer is lent: it lasts no longer than the running effect and may change from step to
// step, so fetch it again for each use.
const u32 *MoveEffect_GetLineTable()
{
    return gLineTable;
}

void MoveEffect_ShearDissolveAttacker(MoveAnimSystem *system)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    if (sprite == nullptr) {
        return;
    }
    auto *s = NewRecord<Shear>(system);
    if (s == nullptr) {
        return;
    }
    // The task is started before the sprite is hidden or the wave made, so a failure here leaves
    // nothing to undo.
    SysTask *task = MoveAnim_StartEffectTask(system, RunShear, s);
    if (task == nullptr) {
        return;
    }
    const s32 facing = MoveAnim_GetFacingSign(system, attacker);
    s->system = system;
    s->attacker = sprite;
    s->x0 = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X) - 40;
    s->y0 = PictureTop(sprite);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    s->top = s->y0 - 8 < 0 ? 0 : s->y0 - 8;
    s->bottom = s->y0 + 88 > kLines ? kLines : s->y0 + 88;
    // No fade runs during the shear, so this marks it as done until RunShear starts one.
    s->fade.done = 1;
    // A picture wholly off the screen has no lines to wave.
    if (s->top <= s->bottom && s->top < kLines) {
        s->wave = MoveAnim_StartScanlineWave(static_cast<u8>(s->top), static_cast<u8>(s->bottom < 191 ? s->bottom : 191),
            910, facing * 0x8000, 80, MoveAnim_GetBgLayer(system, 1), MOVE_ANIM_TASK_PRIORITY + 1,
            MoveAnim_PackOffsets(s->x0, s->y0), MoveAnim_GetHeapId(system));
    } else {
        // With top above bottom the loop in ShearWrite runs zero times; wave stays null, and the
        // states still run through at their usual pace.
        s->top = 1;
        s->bottom = 0;
    }
    // X shears to 80 in the direction the attacker faces and Y to 40, both in 24 steps.
    AnimMover_InitLinear(&s->shear, 0, static_cast<s16>(80 * facing), 0, 40, 24);
    MoveAnim_SetTaskRelease(system, task, ReleaseShear);
    const u8 type = MoveAnim_ReadBattlerType(system, attacker);
    if (type == 3 || type == 4) {
        RaiseBg2(system);
    }
    // Takes the first step now, so the table already holds the first offsets when the task is next
    // called.
    RunShear(task, s);
}

void MoveEffect_WaveDarkCopyDefender(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, defender);
    SpriteHandle *copy = MoveAnim_GetOwnSprite(system, 0);
    if (sprite == nullptr || copy == nullptr) {
        return;
    }
    auto *w = NewRecord<DarkWave>(system);
    if (w == nullptr) {
        return;
    }
    w->system = system;
    w->defender = sprite;
    w->battler = defender;
    // These weights match the start of the fade below, so the copy is invisible at first and does
    // not jump when the fade begins.
    MoveAnim_SetEffectBgBlend(system, 0, 16);
    copyfx::StartFade(&w->fade, 0, 8, 16, 8, 24);
    const s32 h = PictureTop(sprite);
    const u8 type = MoveAnim_ReadBattlerType(system, defender);
    if (type == 2 || type == 5) {
        SpriteHandle_SetDrawFlag(copy, 1);
        SpriteHandle_SetOamPriority(copy, 2);
        w->copyShown = true;
    } else {
        RaiseBg2(system);
        SpriteHandle_SetDrawFlag(copy, 0);
    }
    const s32 first = Clamp(h, 0, 191);
    const s32 last = Clamp(h + 80, 0, 191);
    w->wave = MoveAnim_StartScanlineWave(static_cast<u8>(first), static_cast<u8>(last), 910, 0x5000, 100,
        MoveAnim_GetBgLayer(system, 1), 0,
        MoveAnim_PackOffsets(40 - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X), -h),
        MoveAnim_GetHeapId(system));
    if (PaletteData *palettes = MoveAnim_GetPaletteData(system); palettes != nullptr) {
        // Blends towards colour 0, which is black, to give the background copy its dark look.
        PaletteData_BlendPalettes(palettes, PALETTE_KIND_MAIN_BG, 0x100, 8, 0);
    }
    // Kept in a local because w may no longer be read if the task fails to start, while the wave
    // made above still has to be freed.
    ScanlineWaveEffect *wave = w->wave;
    SysTask *task = MoveAnim_StartEffectTask(system, RunDarkWave, w);
    if (task == nullptr) {
        // The record went with the task that could not start.
        MoveAnim_FreeScanlineWave(wave);
        return;
    }
    MoveAnim_SetTaskRelease(system, task, ReleaseDarkWave);
}

void MoveEffect_RippleDefender(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, defender);
    if (sprite == nullptr) {
        return;
    }
    auto *r = NewRecord<Ripple>(system);
    if (r == nullptr) {
        return;
    }
    r->system = system;
    r->defender = sprite;
    r->battler = defender;
    if (!MoveAnim_IsBattlerHidden(system, defender)) {
        CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_HIDDEN, 1);
    }
    r->centre = PictureTop(sprite) + 40;
    r->top = r->centre - 40;
    r->baseX = 40 - CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X);
    r->baseY = -r->top;
    // Created before the task, so a failed start has to free it through the local copy below.
    // MoveEffect_WaveDarkCopyDefender handles its wave in the same way.
    r->buffer = MoveAnim_NewHBlankBuffer(MoveAnim_GetBgOffsetRegister(MoveAnim_GetBgLayer(system, 1)),
        MoveAnim_PackOffsets(r->baseX, r->baseY), MoveAnim_GetHeapId(system));
    r->jitter = 1;
    const u8 type = MoveAnim_ReadBattlerType(system, defender);
    if (type == 3 || type == 4) {
        RaiseBg2(system);
    }
    HBlankBufferEffect *buffer = r->buffer;
    SysTask *task = MoveAnim_StartEffectTask(system, RunRipple, r);
    if (task == nullptr) {
        MoveAnim_FreeHBlankBuffer(buffer);
        return;
    }
    MoveAnim_SetTaskRelease(system, task, ReleaseRipple);
}

void MoveEffect_WindowCloseWhiten(MoveAnimSystem *system)
{
    auto *c = NewRecord<CloseWindow>(system);
    if (c == nullptr) {
        return;
    }
    c->system = system;
    Start(system, RunCloseWindow, c);
}

void MoveEffect_ScanLineReveal(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, defender);
    if (sprite == nullptr) {
        return;
    }
    auto *r = NewRecord<Reveal>(system);
    if (r == nullptr) {
        return;
    }
    r->system = system;
    r->defender = sprite;
    const u8 type = MoveAnim_ReadBattlerType(system, defender);
    // For these types the copy's layer goes one step in front of the effect layer, since a lower
    // number is nearer the viewer.
    if (type == 3 || type == 4) {
        Bg_SetPriority(MoveAnim_GetBgLayer(system, 1), MoveAnim_GetEffectBgLayer(system) - 1);
    }
    r->alpha = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ALPHA);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ALPHA, 8);
    r->x1 = CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X) - 40;
    // The bottom edge of the picture. The window starts there with no height and opens both ways
    // from it, in step with the climbing strip.
    const s32 yb = PictureTop(sprite) + 80;
    r->top = yb;
    r->bottom = yb;
    MoveAnim_SetWindowEnables(1);
    MoveAnim_SetWindowInside0(31, 1);
    MoveAnim_SetWindowOutside(27, 1);
    MoveAnim_SetWindow0Rect(static_cast<u32>(Clamp(r->x1, 0, 255)), static_cast<u32>(Clamp(yb, 0, 255)),
        static_cast<u32>(Clamp(r->x1 + 80, 0, 255)), static_cast<u32>(Clamp(yb, 0, 255)));
    Start(system, RunReveal, r);
}
