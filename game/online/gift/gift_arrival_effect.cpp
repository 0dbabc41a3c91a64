/*
 * Runs a two-screen animation of sparks and a glow as a state machine driven by one task.
 * GiftEffect_Start allocates a zeroed record and the task; on each run RunEffect calls the handler
 * of the current state, whose return value is the next state, and StepParticles then moves the
 * active particles and their sprites. Handlers move on by finished-particle counts, fade levels,
 * the glow's position or the arrival flag, so the timing rests on the record and not on sprites,
 * whose handles may all be null. sEffect points to the live record and blocks a second start; End
 * frees the record, so nothing may touch it after that.
 */
#include "game/online/gift/gift_arrival_effect.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite_system.h"
#include "game/online/gift/gift_reception.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/sprite_system_setup.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"
#include "game/system/numbers/random.h"
#include "fx/fx_trig.h"
#include "gx/gx_display.h"
#include "gx/gx_vram.h"
#include "reg/reg_display.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 5;
constexpr s32 kOne = 4096;
constexpr s32 kCentreX = 128 * kOne;
constexpr s32 kCentreY = 96 * kOne;
// Both screens share one vertical axis with the sub screen from 192 on, so 384 is the sub screen's
// bottom edge (384 - 192 = 192).
constexpr s32 kSubCentreY = 384 * kOne;
// The blend hardware's full strength: at -16 the blended layer is black, at 16 white, at 0
// unchanged.
constexpr s32 kLevelBound = 16;
constexpr u32 kCircleSteps = 20;
constexpr u32 kHeldSteps = 10;
// Degrees per circling step; 20 steps therefore sweep 160 degrees before a particle counts as
// done.
constexpr u32 kTurn = 8;
constexpr s32 kLargestRadius = 95 * kOne;
constexpr u32 kSetBCount = 20;
constexpr u16 kSoundFlash = 1563;
// The picture layer only: darkened sparks and glows would not be seen.
constexpr u32 kBlendPlanes = 0x02;
constexpr u32 kMainBg1 = 0x02;
constexpr u16 kBlack = 0;
constexpr s16 kGlowDrop = 8;

// Archive 116's spark and glow set.
constexpr u32 kMemberPalette = 36;
constexpr u32 kMemberAnims = 37;
constexpr u32 kMemberCells = 38;
constexpr u32 kMemberChars = 39;
// The same archive members are loaded once for each screen, so each copy needs its own resource
// id.
constexpr s32 kMainSet = 20001;
constexpr s32 kSubSet = 20002;
enum Sequence : u16 { SEQ_SPARK = 1, SEQ_GLOW = 2, SEQ_GLOW_MID = 3, SEQ_GLOW_FULL = 4, SEQ_SUB_SPARK = 5 };

enum Screen : u32 { MAIN = 0, SUB = 1 };

// GiftEffect_Start clears this with memset and End frees it without destructors, so its members
// must stay plain data for which all zero bytes are a valid start.
struct EffectWork {
    u32 state;
    // Brightness of each screen from -16 to 16, indexed by Screen.
    s32 level[2];
    // Owned by the caller and written as the effect ends, so it has to outlive the effect.
    u8 *flag;
    u32 heapId;
    SysTask *task;
    GiftEffectParticle particles[2][GIFT_EFFECT_PARTICLES];
    u32 active[2]; // particles in use on each screen
    // Sprites, when the set loaded.
    SpriteSystem *system;
    SpriteManager *manager;
    // A null handle means no sprite; the particle of the same index still moves and counts.
    SpriteHandle *sprites[2][GIFT_EFFECT_PARTICLES];
    SpriteHandle *glow[2];
    // On the shared axis: 192 is subtracted for the sub screen only when the sprite is placed.
    s16 glowY[2];
    bool glowShown[2];
};

EffectWork *sEffect = nullptr;

s32 Px(s32 v)
{
    return v * kOne;
}

// Integer square root, rounded down, settling one result bit per round. For n = 10, bit 4 leaves n
// = 6 and r = 4, then bit 1 leaves n = 1 and r = 3.
u64 SquareRoot(u64 n)
{
    u64 r = 0;
    for (u64 bit = u64 { 1 } << 62; bit != 0; bit >>= 2) {
        if (n >= r + bit) {
            n -= r + bit;
            r = (r >> 1) + bit;
        } else {
            r >>= 1;
        }
    }
    return r;
}

s32 Mul(s32 a, s32 b)
{
    // The raw product carries 24 fraction bits, so it needs 64 bits before the shift: 128 px times
    // 1.0 is already 2^31.
    return static_cast<s32>((static_cast<s64>(a) * b) >> 12);
}

u16 HeadingOf(s32 dx, s32 dy)
{
    // The angle index of (dx, dy) in whole degrees 0-359.
    const u32 index = static_cast<u32>(FX_Atan2Idx(dy, dx)) & 0xFFFF;
    // 0x4000 gives 90 and 0xFFFF gives 359, so 360 never comes out.
    return static_cast<u16>((index * 360u) >> 16);
}

// Puts the particle on an ellipse around its target. A sign of -1 mirrors it through the centre,
// so two modes with the same heading run on opposite sides.
void Place(GiftEffectParticle *p, s32 sign)
{
    p->x = p->targetX + sign * Mul(p->xRadius, Math_SinDegrees(p->heading));
    p->y = p->targetY + sign * Mul(p->yRadius, Math_CosDegrees(p->heading));
}

// The step toward the target; false once the particle is within the
// speed or the stop distance of it.
bool StepToward(GiftEffectParticle *p, s32 stop)
{
    const s64 dx = p->targetX - p->x;
    const s64 dy = p->targetY - p->y;
    // The root of squared 20.12 values is again 20.12: offsets of 3 and 4 px (12288 and 16384)
    // give 20480, which is 5 px.
    const s32 d = static_cast<s32>(SquareRoot(static_cast<u64>(dx * dx + dy * dy)));
    // The test against 0 matters when speed and stop are both 0, since d is the divisor below.
    if (d < p->speed || d < stop || d == 0) {
        return false;
    }
    // Scales the offset by speed / d: 30 and 40 px away at a speed of 5 px, the particle moves 3
    // and 4 px.
    p->x += static_cast<s32>(dx * p->speed / d);
    p->y += static_cast<s32>(dy * p->speed / d);
    return true;
}

// One step of the motion after arrival. A particle that is done keeps moving here until its whole
// set is removed; done only feeds CountDone.
void Circle(GiftEffectParticle *p)
{
    if (++p->steps >= kCircleSteps) {
        p->done = true;
    }
    p->heading = static_cast<u16>((p->heading + kTurn) % 360);
    p->wave = static_cast<u16>((p->wave + kTurn) % 360);
    switch (p->mode) {
    case 0:
    case 3:
        // Only the x radius swings with the wave while yRadius keeps its value, so the circle
        // narrows and widens sideways; modes 1 and 2 do the same vertically.
        p->xRadius = Mul(p->radius, Math_CosDegrees(p->wave));
        Place(p, p->mode == 0 ? 1 : -1);
        break;
    case 1:
    case 2:
        p->yRadius = Mul(p->radius, Math_SinDegrees(p->wave));
        Place(p, p->mode == 1 ? 1 : -1);
        break;
    case 4:
    case 5:
        // Tested before growing, so the radius can pass the bound once: from 5 px with a growth of
        // 5 px it reaches 95, then stops at 100.
        if (p->radius <= kLargestRadius) {
            p->radius += p->growth;
        }
        p->xRadius = p->radius;
        p->yRadius = p->radius;
        Place(p, p->mode == 4 ? 1 : -1);
        break;
    default:
        // Set B rushes into the centre and ends there.
        p->steps = kHeldSteps;
        p->speed += kOne / 2;
        if (!StepToward(p, 0)) {
            p->x = p->targetX;
            p->y = p->targetY;
            p->done = true;
        }
        break;
    }
}

void ShowSprite(SpriteHandle *handle, bool shown)
{
    if (handle != nullptr) {
        SpriteHandle_SetDrawFlag(handle, shown ? 1 : 0);
    }
}

void MoveSprite(SpriteHandle *handle, s32 x, s32 y)
{
    if (handle != nullptr && handle->sprite != nullptr) {
        SpriteSystem_SetSpritePosition(handle->sprite, static_cast<s16>(x / kOne), static_cast<s16>(y / kOne));
    }
}

void ApplyLevels(const EffectWork *w, bool subToo)
{
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kBlendPlanes, w->level[MAIN]);
    if (subToo) {
        GX_SetBlendBrightness(&DisplayRegisters.sub.blend, kBlendPlanes, w->level[SUB]);
    }
}

bool FadeBoth(EffectWork *w, s32 step, s32 toward)
{
    // Both fades are called before their results are joined; a direct && would skip the sub
    // screen's step until the main screen was finished.
    const bool main = GiftEffect_Fade(&w->level[MAIN], step, toward);
    const bool sub = GiftEffect_Fade(&w->level[SUB], step, toward);
    ApplyLevels(w, true);
    return main && sub;
}

bool FadeMain(EffectWork *w, s32 step, s32 toward)
{
    const bool done = GiftEffect_Fade(&w->level[MAIN], step, toward);
    ApplyLevels(w, false);
    return done;
}

// Sprites: archive 116's set once on each screen; without it none.
void LoadSprites(EffectWork *w)
{
    // The chars are the highest member used, so a count above 39 covers all four. On this return,
    // or without a sprite system, manager stays null and NewSprite hands out null handles.
    if (!Archive_Exists(GIFT_PICTURE_ARCHIVE) || Archive_GetMemberCountById(GIFT_PICTURE_ARCHIVE) <= kMemberChars) {
        return;
    }
    GX_SetBankForObj(GX_VRAM_E);
    GX_SetBankForSubObj(GX_VRAM_I);
    w->system = SpriteSystem_New(w->heapId);
    if (w->system == nullptr) {
        return;
    }
    const SpriteRenderingTemplate rendering { { 0, 128, 0, 32, 0, 128, 0, 32 } };
    // Room for 80 sparks on each screen and one glow on each: 162 sprites.
    const SpriteCharTemplate chars { 2 * GIFT_EFFECT_PARTICLES + 2, 0x10000, 0x4000, G2D_MAPPING_1D_32K,
        G2D_MAPPING_1D_32K };
    SpriteSystem_InitRendering(w->system, &rendering, &chars, 2);
    w->manager = SpriteSystem_NewManager(w->system);
    SpriteSystem_InitSpriteList(w->system, w->manager, 2 * GIFT_EFFECT_PARTICLES + 2);
    const u32 capacities[SPRITE_RESOURCE_TYPE_COUNT] = { 2, 2, 2, 2, 0, 0 };
    SpriteSystem_InitResources(w->system, w->manager, capacities);
    const s32 ids[2] = { kMainSet, kSubSet };
    for (u32 screen = 0; screen < 2; screen++) {
        const s32 vram = screen == MAIN ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
        SpriteSystem_LoadChars(w->system, w->manager, GIFT_PICTURE_ARCHIVE, kMemberChars, 0, vram, ids[screen]);
        SpriteSystem_LoadPalette(w->system, w->manager, GIFT_PICTURE_ARCHIVE, kMemberPalette, 0, 1, vram, ids[screen]);
        SpriteSystem_LoadCellBank(w->system, w->manager, GIFT_PICTURE_ARCHIVE, kMemberCells, 0, ids[screen]);
        SpriteSystem_LoadCellAnimBank(w->system, w->manager, GIFT_PICTURE_ARCHIVE, kMemberAnims, 0, ids[screen]);
    }
}

// Takes y on the shared axis. The sprite starts hidden; StepParticles shows the sparks and
// ShowGlow the glow.
SpriteHandle *NewSprite(EffectWork *w, u32 screen, s16 x, s16 y, u16 sequence, s32 priority)
{
    if (w->manager == nullptr) {
        return nullptr;
    }
    const s32 id = screen == MAIN ? kMainSet : kSubSet;
    SpriteHandleTemplate t {};
    t.x = x;
    t.y = static_cast<s16>(screen == MAIN ? y : y - 192);
    t.sequence = sequence;
    t.priority = priority;
    t.screen = screen == MAIN ? SPRITE_SCREEN_MAIN : SPRITE_SCREEN_SUB;
    t.resourceIds[SPRITE_RESOURCE_CHARS] = id;
    t.resourceIds[SPRITE_RESOURCE_PALETTE] = id;
    t.resourceIds[SPRITE_RESOURCE_CELL_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_CELL_ANIM_BANK] = id;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_BANK] = SPRITE_RESOURCE_NONE;
    t.resourceIds[SPRITE_RESOURCE_MULTI_CELL_ANIM_BANK] = SPRITE_RESOURCE_NONE;
    SpriteHandle *handle = SpriteSystem_AddSprite(w->system, w->manager, &t);
    if (handle != nullptr) {
        SpriteHandle_SetAnimation(handle, sequence);
        SpriteHandle_SetDrawFlag(handle, 0);
    }
    return handle;
}

void RemoveSprite(SpriteHandle **handle)
{
    if (*handle != nullptr) {
        SpriteHandle_Delete(*handle);
        *handle = nullptr;
    }
}

void RemoveParticles(EffectWork *w, u32 screen)
{
    for (SpriteHandle *&handle : w->sprites[screen]) {
        RemoveSprite(&handle);
    }
    w->active[screen] = 0;
}

void AddParticles(EffectWork *w, u32 screen, u32 count, u16 sequence)
{
    // Set whether or not the sprites can be made, since CountDone and StepParticles go by this
    // count.
    w->active[screen] = count;
    for (u32 i = 0; i < count; i++) {
        const GiftEffectParticle &p = w->particles[screen][i];
        w->sprites[screen][i] = NewSprite(w, screen, static_cast<s16>(p.x / kOne), static_cast<s16>(p.y / kOne),
            sequence, 1);
    }
}

u32 CountDone(const EffectWork *w, u32 screen)
{
    u32 n = 0;
    for (u32 i = 0; i < w->active[screen]; i++) {
        n += w->particles[screen][i].done ? 1 : 0;
    }
    return n;
}

// Sparks start along the top edge (y stays 0 from the clear) and head for the centre. Speeds run
// from 4 px for the first to 11.9 px for the last, and the four circling modes alternate.
void SetUpA(EffectWork *w)
{
    for (u32 i = 0; i < GIFT_EFFECT_PARTICLES; i++) {
        GiftEffectParticle &p = w->particles[MAIN][i];
        p = {};
        p.x = Px(16 + Random_Below(224));
        p.targetX = kCentreX;
        p.targetY = kCentreY;
        p.speed = Px(4) + Px(static_cast<s32>(i)) / 10;
        p.stop = Px(20);
        p.mode = static_cast<u8>(i % 4);
        p.delay = GiftEffect_SetADelay(i, Random_Next());
        p.radius = p.xRadius = p.yRadius = Px(15);
    }
    AddParticles(w, MAIN, GIFT_EFFECT_PARTICLES, SEQ_SPARK);
}

// Puts 20 sparks in a ring 64 to 95 px from the centre. With no delay and 12 px per step they need
// about 6 to 8 steps to arrive.
void SetUpB(EffectWork *w)
{
    for (u32 i = 0; i < kSetBCount; i++) {
        GiftEffectParticle &p = w->particles[MAIN][i];
        const u16 angle = Random_Below(360);
        const s32 distance = Px(64 + (Random_Next() & 31));
        const s32 radius = p.radius;
        const s32 xRadius = p.xRadius;
        const s32 yRadius = p.yRadius;
        p = {};
        p.x = kCentreX + Mul(distance, Math_SinDegrees(angle));
        p.y = kCentreY + Mul(distance, Math_CosDegrees(angle));
        p.targetX = kCentreX;
        p.targetY = kCentreY;
        p.speed = Px(12);
        p.stop = Px(1);
        // Matches no case in Circle and so selects its default branch, the rush into the centre.
        p.mode = 255;
        p.radius = radius;
        p.xRadius = xRadius;
        p.yRadius = yRadius;
    }
    AddParticles(w, MAIN, kSetBCount, SEQ_SPARK);
}

// Start delay of burst particle i: i = 5 waits 10 to 14 steps, i = 25 waits 30 to 39, i = 79 waits
// 70 to 79. The bands are tried in rising order, so the first match decides.
s32 SetCDelay(u32 i, u32 r)
{
    struct Band {
        u32 last;
        s32 base;
        u32 spread;
    };
    static const Band kBands[] = {
        { 10, 10, 5 }, { 20, 20, 5 }, { 30, 30, 10 }, { 40, 40, 10 }, { 50, 50, 5 }, { 60, 60, 10 }, { 79, 70, 10 },
    };
    for (const Band &band : kBands) {
        if (i <= band.last) {
            return band.base + static_cast<s32>(r % band.spread);
        }
    }
    return 70;
}

void SetUpC(EffectWork *w)
{
    for (u32 i = 0; i < GIFT_EFFECT_PARTICLES; i++) {
        GiftEffectParticle &p = w->particles[SUB][i];
        p = {};
        // Position equals target, so the first StepToward fails at distance 0 and the particle
        // starts circling as soon as its delay is over.
        p.x = p.targetX = kCentreX;
        p.y = p.targetY = kSubCentreY;
        p.speed = Px(4) + Px(static_cast<s32>(i)) / 30;
        p.stop = Px(5);
        p.mode = static_cast<u8>(4 + i % 2);
        p.delay = SetCDelay(i, Random_Next());
        p.radius = Px(5);
        p.growth = Px(2 + Random_Next() % 4);
        // Visible through the delay, unlike set A, whose sparks stay hidden until theirs runs out.
        p.shown = true;
    }
    AddParticles(w, SUB, GIFT_EFFECT_PARTICLES, SEQ_SUB_SPARK);
}

void SetGlow(EffectWork *w, u32 screen, u16 sequence)
{
    if (w->glow[screen] != nullptr) {
        SpriteHandle_SetAnimationIfChanged(w->glow[screen], sequence);
    }
}

void ShowGlow(EffectWork *w, u32 screen, bool shown)
{
    w->glowShown[screen] = shown;
    ShowSprite(w->glow[screen], shown);
}

u32 HandleStart(EffectWork *w)
{
    w->level[MAIN] = w->level[SUB] = 0;
    ApplyLevels(w, true);
    // Has to come before SetUpA and NewSprite, which make no sprites while manager is null.
    LoadSprites(w);
    SetUpA(w);
    w->glowY[MAIN] = 96;
    w->glow[MAIN] = NewSprite(w, MAIN, 128, 96, SEQ_GLOW, 0);
    Display_ToggleMainLayers(0x10, 1);
    Display_ToggleSubLayers(0x10, 1);
    return 1;
}

u32 HandleDarken(EffectWork *w)
{
    return FadeBoth(w, 2, -kLevelBound) ? 2 : 1;
}

u32 HandleGather(EffectWork *w)
{
    // Counts the particles finished up to the previous run, as StepParticles runs after the
    // handler. The glow appears at 8, changes at 31 and again at 51.
    const u32 n = CountDone(w, MAIN);
    if (n >= 51) {
        SetGlow(w, MAIN, SEQ_GLOW_FULL);
    } else if (n > 30) {
        SetGlow(w, MAIN, SEQ_GLOW_MID);
    }
    if (n > 7) {
        ShowGlow(w, MAIN, true);
    }
    // One straggler is not waited for: 79 of 80 is enough, and RemoveParticles drops the last.
    if (n == w->active[MAIN] || n == GIFT_EFFECT_PARTICLES - 1) {
        RemoveParticles(w, MAIN);
        return 3;
    }
    return 2;
}

u32 HandleWaitSaved(EffectWork *w)
{
    // The gate for the save: the flag has to reach GIFT_EFFECT_SAVED, and without a flag the
    // effect stays in this state.
    if (w->flag == nullptr || *w->flag != GIFT_EFFECT_SAVED) {
        return 3;
    }
    SetUpB(w);
    Display_ToggleMainLayers(kMainBg1, 0);
    ScreenWipe_SetBackdropColor(kBlack);
    return 4;
}

u32 HandleRush(EffectWork *w)
{
    // The result is ignored because the rush is usually shorter than the 16 steps from -16 to 16;
    // HandleFlash finishes the fade.
    FadeMain(w, 2, kLevelBound);
    const u32 n = CountDone(w, MAIN);
    if (n != kSetBCount && n != kSetBCount - 1) {
        return 4;
    }
    Sound_PlayEffect(kSoundFlash);
    RemoveParticles(w, MAIN);
    w->glowY[SUB] = 256;
    w->glow[SUB] = NewSprite(w, SUB, 128, 256, SEQ_GLOW_FULL, 0);
    ShowGlow(w, SUB, false);
    return 5;
}

u32 HandleFlash(EffectWork *w)
{
    if (!FadeMain(w, 2, kLevelBound)) {
        return 5;
    }
    // Takes the first step down in the same run, 16 to 14, leaving HandleDrop 15 steps to -16.
    GiftEffect_Fade(&w->level[MAIN], 2, -kLevelBound);
    ApplyLevels(w, false);
    return 6;
}

u32 HandleDrop(EffectWork *w)
{
    // Once at -16 the fade returns true on each further call, so the glow starts moving in that
    // run and goes on in the ones after.
    if (!FadeMain(w, 2, -kLevelBound)) {
        return 6;
    }
    // From 96 in steps of 8, the main glow stops at 224 after 16 moves, below the visible screen.
    if (w->glowY[MAIN] < 224) {
        w->glowY[MAIN] = static_cast<s16>(w->glowY[MAIN] + kGlowDrop);
        MoveSprite(w->glow[MAIN], Px(128), Px(w->glowY[MAIN]));
    }
    // Tests the value just updated: the 13th move brings the main glow to 200, and the sub glow
    // goes from 256 to 264 in the same run. It reaches 384 on the 28th, which ends the state.
    if (w->glowY[MAIN] > 192) {
        ShowGlow(w, SUB, true);
        w->glowY[SUB] = static_cast<s16>(w->glowY[SUB] + kGlowDrop);
        MoveSprite(w->glow[SUB], Px(128), Px(w->glowY[SUB] - 192));
    }
    if (w->glowY[SUB] < 384) {
        return 6;
    }
    RemoveSprite(&w->glow[MAIN]);
    w->glowShown[MAIN] = false;
    SetUpC(w);
    // The picture layer returns while its level is -16, so it reappears black and brightens with
    // the burst.
    Display_ToggleMainLayers(kMainBg1, 1);
    return 7;
}

u32 HandleBurst(EffectWork *w)
{
    const u32 n = CountDone(w, SUB);
    // The sub screen is still at -16 from HandleDarken, level with the main one, so both climb
    // together, 32 steps to 16.
    if (n > 7) {
        FadeBoth(w, 1, kLevelBound);
    }
    // The glow's changes of HandleGather in reverse: it weakens at 8 and 31 finished particles and
    // is hidden at 51.
    if (n >= 51) {
        ShowGlow(w, SUB, false);
    } else if (n > 30) {
        SetGlow(w, SUB, SEQ_GLOW);
    } else if (n > 7) {
        SetGlow(w, SUB, SEQ_GLOW_MID);
    }
    // Unlike the gather, this waits for the very last particle.
    if (n != w->active[SUB]) {
        return 7;
    }
    RemoveParticles(w, SUB);
    RemoveSprite(&w->glow[SUB]);
    w->glowShown[SUB] = false;
    return 8;
}

u32 HandleBrighten(EffectWork *w)
{
    // Finishes whatever the burst left of the fade; levels already at 16 pass at once.
    return FadeBoth(w, 1, kLevelBound) ? 9 : 8;
}

u32 HandleRestore(EffectWork *w)
{
    return FadeBoth(w, 2, 0) ? GIFT_EFFECT_END : 9;
}

// Indexed by state number. The handlers return these numbers as literals, so inserting or moving
// an entry means changing their returns too.
u32 (*const kStates[])(EffectWork *) = {
    HandleStart,
    HandleDarken,
    HandleGather,
    HandleWaitSaved,
    HandleRush,
    HandleFlash,
    HandleDrop,
    HandleBurst,
    HandleBrighten,
    HandleRestore,
};

// Runs after the handler, so particles set up in a run take their first step in that same run.
void StepParticles(EffectWork *w)
{
    for (u32 screen = 0; screen < 2; screen++) {
        for (u32 i = 0; i < w->active[screen]; i++) {
            GiftEffectParticle *p = &w->particles[screen][i];
            GiftEffect_StepParticle(p);
            SpriteHandle *handle = w->sprites[screen][i];
            ShowSprite(handle, p->shown);
            MoveSprite(handle, p->x, screen == MAIN ? p->y : p->y - Px(192));
            if (handle != nullptr) {
                SpriteHandle_UpdateAnimation(handle, 2 * kOne);
            }
        }
    }
    for (SpriteHandle *glow : w->glow) {
        if (glow != nullptr) {
            SpriteHandle_UpdateAnimation(glow, 2 * kOne);
        }
    }
    if (w->manager != nullptr) {
        SpriteSystem_UpdateSprites(w->manager);
        SpriteSystem_TransferOam();
    }
}

// Sprites go before the manager and system that hold them, and the task is removed while the
// record with its handle still exists. Clearing the flag tells the reception that the effect is
// over.
void End(EffectWork *w)
{
    for (u32 screen = 0; screen < 2; screen++) {
        RemoveParticles(w, screen);
        RemoveSprite(&w->glow[screen]);
    }
    if (w->system != nullptr) {
        SpriteSystem_FreeManager(w->system, w->manager);
        SpriteSystem_Free(w->system);
    }
    if (w->flag != nullptr) {
        *w->flag = GIFT_EFFECT_IDLE;
    }
    SysTask_Remove(w->task);
    Heap_Free(w);
    sEffect = nullptr;
}

void RunEffect(SysTask *, void *data)
{
    auto *w = static_cast<EffectWork *>(data);
    // A state outside the table ends the effect instead of indexing past it.
    if (w->state < sizeof kStates / sizeof kStates[0]) {
        w->state = kStates[w->state](w);
    } else {
        w->state = GIFT_EFFECT_END;
    }
    if (w->state == GIFT_EFFECT_END) {
        End(w);
        // End has freed w, so StepParticles must not run.
        return;
    }
    StepParticles(w);
}

} // namespace

// The first 21 sparks take their delay from the table, later ones from i, a spread of 0 to 4 and a
// band. i = 0 gives 1; i = 3 has base 90, so 91 / 2 = 45, times 0.7 is 31, plus 1 is 32; i = 79
// with r = 4 gives 343 and ends at 121.
s32 GiftEffect_SetADelay(u32 i, u32 r)
{
    static const s32 kBase[] = { 1, 30, 60, 90, 90, 120, 120, 120, 150, 150, 150, 150, 180, 180, 180, 180, 210, 210,
        210, 210, 210 };
    s32 d;
    if (i < sizeof kBase / sizeof kBase[0]) {
        d = kBase[i];
    } else {
        const s32 band = i <= 25 ? 220 : i <= 30 ? 230 : i <= 40 ? 240 : i <= 50 ? 250 : 260;
        d = static_cast<s32>(i + r % 5) + band;
    }
    return static_cast<s32>(static_cast<double>((d + 1) / 2) * 0.7) + 1;
}

void GiftEffect_StepParticle(GiftEffectParticle *p)
{
    // A delay of 1 costs exactly one step; the particle moves on the next.
    if (p->delay > 0) {
        p->delay--;
        return;
    }
    p->shown = true;
    if (p->phase == 0) {
        if (StepToward(p, p->stop)) {
            return;
        }
        // Taken once on arrival. Control then falls through to Circle, so the first circling step
        // happens in the same call.
        p->heading = HeadingOf(p->targetX - p->x, p->targetY - p->y);
        p->phase = 1;
    }
    Circle(p);
}

// Only the sign of toward counts; the bounds are fixed at 16 either way. Going down from 0 by 2
// takes eight calls, the eighth setting -16 and returning true.
bool GiftEffect_Fade(s32 *level, s32 step, s32 toward)
{
    if (toward < 0) {
        *level -= step;
        if (*level < -(kLevelBound - 1)) {
            *level = -kLevelBound;
            return true;
        }
        return false;
    }
    if (toward > 0) {
        *level += step;
        if (*level > kLevelBound - 1) {
            *level = kLevelBound;
            return true;
        }
        return false;
    }
    // Stops at 0 from either side, so a step larger than what is left cannot overshoot: level 1
    // with step 2 becomes 0.
    if (*level > 0) {
        *level = *level > step ? *level - step : 0;
    } else if (*level < 0) {
        *level = -*level > step ? *level + step : 0;
    }
    return *level == 0;
}

u32 GiftEffect_Start(u8 *arrivalFlag, u32 heapId)
{
    if (sEffect != nullptr) {
        // The flag is left alone here, because it may belong to the effect already running.
        return 0;
    }
    auto *w = static_cast<EffectWork *>(Heap_TryAllocFromHead(heapId, sizeof(EffectWork)));
    if (w == nullptr) {
        // Without this, a caller waiting for the flag to return to idle would wait for an effect
        // that never started.
        if (arrivalFlag != nullptr) {
            *arrivalFlag = GIFT_EFFECT_IDLE;
        }
        return 0;
    }
    std::memset(w, 0, sizeof *w);
    w->flag = arrivalFlag;
    w->heapId = heapId;
    w->task = SysTask_Create(RunEffect, w, kTaskPriority);
    if (w->task == nullptr) {
        Heap_Free(w);
        if (arrivalFlag != nullptr) {
            *arrivalFlag = GIFT_EFFECT_IDLE;
        }
        return 0;
    }
    // Published only once both record and task exist, so a failed start leaves no effect marked as
    // running.
    sEffect = w;
    return 1;
}

u32 GiftEffect_IsRunning()
{
    return sEffect != nullptr ? 1 : 0;
}

u32 GiftEffect_GetState()
{
    return sEffect != nullptr ? sEffect->state : GIFT_EFFECT_END;
}

s32 GiftEffect_GetLevel(u32 screen)
{
    return sEffect != nullptr && screen < 2 ? sEffect->level[screen] : 0;
}

// The pointer goes stale when the effect ends, as End frees the record it points into; fetch it
// again rather than keep it.
const GiftEffectParticle *GiftEffect_GetParticles(u32 screen)
{
    return sEffect != nullptr && screen < 2 ? sEffect->particles[screen] : nullptr;
}
