/*
 * Starts and steps effects that change the colour, scale or blend weights of battlers, effect
 * sprites and background palettes. The MoveEffect_ functions read argument words where they need
 * them, fill a record from motion::NewRecord and hand it with a Run function to motion::Start. The
 * Run function is then called with that record, moves a small state machine or a mover on by one
 * step, and calls Finish when it is done. States, counters and flags are mostly not set at the
 * start, so the code counts on NewRecord returning zeroed memory.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/move_anim_support.h"
#include "game/move_animation/effects/sprite_effects.h"

namespace {

using motion::Clamp16;
using motion::Finish;

// With this bit above the low byte, SpriteOfTarget looks the battler up by type group: 0x802 goes
// that way with low part 2.
constexpr u32 kTypeGroupBit = 0x800;
constexpr u32 kRedColour = 0x1F;

// ---- 33: fade the background palettes ----

struct BgFade {
    MoveAnimSystem *system;
    PaletteData *paletteData;
};

// Does no fading itself, but waits until the low 16 bits of the fading kinds are clear. Null
// palette data counts as nothing to wait for, so the task ends on its first step instead of
// hanging.
void RunBgFade(SysTask *task, void *block)
{
    auto *f = static_cast<BgFade *>(block);
    if (f->paletteData != nullptr && (PaletteData_GetFadingKinds(f->paletteData) & 0xFFFF) != 0) {
        return;
    }
    Finish(task, f, f->system);
}

// ---- 34: flash a battler's colour ----

struct Flash {
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    u8 state;
    // Tested after the decrement: 2 gives two flashes, while 1, 0 and negative values all give
    // one.
    s32 repeats;
    u8 delay;
    u32 colour;
    u8 fraction;
    // Steps to keep the full colour before fading back. RunFlash counts it down in place and does
    // not reload it, so with hold 3 and repeats 2 the second flash fades back without lingering.
    s32 hold;
};

// One flash is a fade from 0 to fraction, the hold and a fade back. The sprite runs the fade; this
// task starts it and polls CreatureSprite_IsFading in a later step, which is why starting and
// waiting are separate states.
void RunFlash(SysTask *task, void *block)
{
    auto *f = static_cast<Flash *>(block);
    switch (f->state) {
    case 0:
        CreatureSprite_StartFade(f->sprite, 0, f->fraction, f->delay, f->colour);
        f->state = 1;
        break;
    case 1:
        if (!CreatureSprite_IsFading(f->sprite)) {
            f->state = 2;
        }
        break;
    case 2:
        if (f->hold > 0) {
            f->hold--;
            break;
        }
        f->state = 3;
        // The fade back starts in the step that finds the hold used up, so a hold of 0 adds no
        // idle step.
        [[fallthrough]];
    case 3:
        CreatureSprite_StartFade(f->sprite, f->fraction, 0, f->delay, f->colour);
        f->state = 4;
        break;
    case 4:
        if (CreatureSprite_IsFading(f->sprite)) {
            break;
        }
        f->repeats--;
        // State 5 has no case of its own: it lands in default, which ends the task on the next
        // step.
        f->state = f->repeats > 0 ? 0 : 5;
        break;
    default:
        Finish(task, f, f->system);
        break;
    }
}

// ---- 42: stretch a battler ----

struct Stretch {
    MoveAnimSystem *system;
    u8 state;
    // baseY and height are taken once at the start, so each step anchors against the unscaled
    // position and rounding does not add up.
    s16 baseY;
    s16 height;
    CreatureSprite *sprite;
    AnimMover scale;
    // Indexed by argument number, with a[0] left unused: a[1] to a[2] is the X scale, a[3] to a[4]
    // the Y scale, and a[5] the divisor.
    s16 a[6];
    s32 repeats;
    s32 hold;
    // Two step counts in one word, the outward leg in the high half and the return leg in the low
    // half: 0x000A0005 is 10 steps out and 5 back.
    u32 frames;
};

// True once the scale has ended.
bool StepStretchScale(Stretch *s)
{
    if (AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite) == 0) {
        return true;
    }
    // Scaling alone would shift the feet, so Y is set again in the same step from the stored base
    // and the mover's w[4].
    MoveAnim_AnchorCreatureSpriteY(s->sprite, s->baseY, s->height, s->scale.w[4], 0);
    return false;
}

// Runs a cycle of scaling out, holding and scaling back. States 0 and 3 set up the mover and take
// its first update in the same step; states 1 and 4 go on until it ends.
void StepStretch(Stretch *s)
{
    switch (s->state) {
    case 0:
        AnimMover_InitScaleXY(&s->scale, s->a[1], s->a[2], s->a[3], s->a[4], s->a[5], s->frames >> 16);
        AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite);
        s->state = 1;
        break;
    case 1:
        if (StepStretchScale(s)) {
            s->state = 2;
        }
        break;
    case 2:
        // Counted down once for the whole effect: later repeats find 0 here and turn back at once.
        if (s->hold > 0) {
            s->hold--;
            break;
        }
        s->state = 3;
        [[fallthrough]];
    case 3:
        // The return leg swaps each start and end, going from a[2] back to a[1] and from a[4] back
        // to a[3] with the same divisor.
        AnimMover_InitScaleXY(&s->scale, s->a[2], s->a[1], s->a[4], s->a[3], s->a[5], s->frames & 0xFFFF);
        AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite);
        s->state = 4;
        break;
    case 4:
        if (StepStretchScale(s)) {
            s->repeats--;
            s->state = s->repeats >= 1 ? 0 : 5;
        }
        break;
    default:
        break;
    }
}

// Tests for the end before stepping, so the reset to normal scale comes one call after the last
// leg ends. That order also lets MoveEffect_StretchBattler end the effect by presetting state 5.
void RunStretch(SysTask *task, void *block)
{
    auto *s = static_cast<Stretch *>(block);
    if (s->state >= 5) {
        MoveAnim_ResetCreatureSpriteScale(s->sprite);
        Finish(task, s, s->system);
        return;
    }
    StepStretch(s);
}

// ---- 53, 54: scale the attacker while it jiggles ----

struct Jiggle {
    u8 state;
    // Nonzero when X and Y scale separately. It picks both the mover's update function and the
    // place the second leg's words come from.
    u8 xy;
    u32 counter;
    // Idle steps between the two legs, kept in a byte, so 256 would become 0.
    u8 wait;
    s16 baseY;
    s16 height;
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    AnimMover scale;
    AnimMover shake;
    // The XY variant's second-leg words, copied at the start so that later changes to the system's
    // arguments cannot reach that leg. The single-scale variant does not use them.
    u32 legTwo[3];
};

// Computes Y afresh from baseY each time, so one step's ground offset is not added on top of the
// last one's.
void ApplyGrounded(Jiggle *j)
{
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_SCALE_X, j->scale.x);
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_SCALE_Y, j->scale.y);
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_Y,
        j->baseY + MoveAnim_ScaleGroundOffset(j->baseY, j->height, j->scale.w[4]));
}

s32 UpdateJiggleScale(Jiggle *j)
{
    // The update has to match the init that set the mover up, XY with XY and single with single. A
    // result of 0 means the scale has ended.
    return j->xy != 0 ? AnimMover_UpdateScaleXY(&j->scale) : AnimMover_UpdateScale(&j->scale);
}

// x and y each hold a start in the high half and an end in the low byte: 0x00640078 scales from
// 100 to 120. Bits 8 to 15 are dropped, so an end lies between 0 and 255. The divisor is fixed at
// 100.
void InitPackedScale(AnimMover *scale, u32 x, u32 y, u32 frames)
{
    AnimMover_InitScaleXY(scale, static_cast<s16>(x >> 16), static_cast<s16>(x & 0xFF), static_cast<s16>(y >> 16),
        static_cast<s16>(y & 0xFF), 100, Clamp16(frames));
}

// Scales with a shake, waits, scales again without the shake, then puts scale and Y back before
// finishing.
void RunJiggle(SysTask *task, void *block)
{
    auto *j = static_cast<Jiggle *>(block);
    switch (j->state) {
    case 0:
        if (UpdateJiggleScale(j) == 0) {
            j->state = 1;
            break;
        }
        AnimMover_UpdateShake(&j->shake);
        ApplyGrounded(j);
        CreatureSprite_AddToAttribute(j->sprite, CREATURE_SPRITE_X, j->shake.x);
        break;
    case 1:
        j->counter++;
        // With wait 2, counter values 1 and 2 stop here and 3 goes on; with wait 0 the second leg
        // is set up at once.
        if (j->counter <= j->wait) {
            break;
        }
        // The single scale's second leg runs from argument 0, where the first leg ended, to
        // argument 1 in argument 3 steps.
        if (j->xy != 0) {
            InitPackedScale(&j->scale, j->legTwo[0], j->legTwo[1], j->legTwo[2]);
        } else {
            // The second leg's words are read now.
            AnimMover_InitScale(&j->scale, static_cast<s16>(MoveAnim_GetArg(j->system, 0)), 100,
                static_cast<s16>(MoveAnim_GetArg(j->system, 1)), Clamp16(MoveAnim_GetArg(j->system, 3)));
        }
        j->state = 2;
        break;
    case 2:
        if (UpdateJiggleScale(j) != 0) {
            ApplyGrounded(j);
        } else {
            j->state = 3;
        }
        break;
    case 3:
        // The second leg may end at a scale other than normal, so scale and Y are restored
        // whatever the arguments were.
        MoveAnim_ResetCreatureSpriteScale(j->sprite);
        CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_Y, j->baseY);
        j->state = 4;
        break;
    default:
        Finish(task, j, j->system);
        break;
    }
}

// Sets up what both jiggle effects share and leaves baseY and the first leg to the caller, as each
// derives them differently. The sprite is looked up first, so a missing one returns before there
// is a record to free.
Jiggle *NewJiggle(MoveAnimSystem *system, u32 wait)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    if (sprite == nullptr) {
        return nullptr;
    }
    auto *j = motion::NewRecord<Jiggle>(system);
    if (j == nullptr) {
        return nullptr;
    }
    j->system = system;
    j->sprite = sprite;
    j->wait = static_cast<u8>(wait);
    j->height = static_cast<s16>(MoveAnim_GetBattlerHeight(system, attacker));
    AnimMover_InitShake(&j->shake, 2, 0, 0, 10);
    return j;
}

// Codes 0x800 + n find the battler by type group; the others take the
// battler of the code, or, for the slide codes, the first collected.
CreatureSprite *SpriteOfTarget(MoveAnimSystem *system, u32 code, bool slideCodes)
{
    // The low byte has to be 2, 4, 8 or 16; any other value finds no battler, whatever the high
    // part says.
    const u32 low = code & 0xFF;
    const bool basic = low == 2 || low == 4 || low == 8 || low == 16;
    if (!basic) {
        return nullptr;
    }
    if ((code & ~0xFFu) == kTypeGroupBit) {
        return MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByTypeGroup(system, code));
    }
    if (slideCodes) {
        // Slide codes need exactly 0x100 above the low byte: 0x102 passes, a plain 2 does not.
        if ((code & ~0xFFu) != 0x100) {
            return nullptr;
        }
        BattlerSpriteEntry entries[4] {};
        u32 count = 0;
        MoveAnim_CollectBattlerSprites(system, code, entries, &count);
        return count != 0 ? entries[0].sprite : nullptr;
    }
    if (code != low) {
        return nullptr;
    }
    // Codes 4 and 16 count only when battle type bit 1 is set; 2 and 8 pass without it.
    if ((low == 4 || low == 16) && MoveAnim_IsBattleTypeBit1(system) == 0) {
        return nullptr;
    }
    return MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByTargetCode(system, low));
}

// ---- 35: pulse an own sprite's scale on a battler's feet ----

struct Pulse {
    MoveAnimSystem *system;
    SpriteManager *manager;
    u8 state;
    s16 baseY;
    s16 height;
    SpriteHandle *sprite;
    AnimMover scale;
    // Indexed by argument number: a[2] to a[3] is the outward pulse and a[4] its divisor.
    s16 a[7];
    u32 frames;
    s32 repeats;
    u8 mirror;
};

// A negative X scale draws the sprite mirrored, so the sign has to be applied at every write of
// the scale and not once at the start.
void SetPulseScale(Pulse *p)
{
    float x = 0;
    float y = 0;
    AnimMover_GetScaleFloat(&p->scale, &x, &y);
    SpriteHandle_SetAffineScale(p->sprite, p->mirror != 0 ? -x : x, y);
}

// True once the leg has ended.
bool StepPulseLeg(Pulse *p)
{
    if (AnimMover_UpdateScale(&p->scale) == 0) {
        return true;
    }
    SetPulseScale(p);
    MoveAnim_AnchorSpriteHandleY(p->sprite, p->baseY, p->height, p->scale.w[4], 0);
    return false;
}

// Scales from a[2] to a[3] and back, at least once even if repeats is 0. Steps before the last end
// by updating the manager; the last returns straight after Finish, so p is not read again.
void RunPulse(SysTask *task, void *block)
{
    auto *p = static_cast<Pulse *>(block);
    switch (p->state) {
    case 0:
        AnimMover_InitScale(&p->scale, p->a[2], p->a[4], p->a[3], p->frames >> 16);
        SetPulseScale(p);
        p->state = 1;
        break;
    case 1:
        if (StepPulseLeg(p)) {
            p->state = 2;
        }
        break;
    case 2:
        // Unlike state 0 this writes no scale, so the sprite keeps the last one of the outward leg
        // until the next step.
        AnimMover_InitScale(&p->scale, p->a[3], p->a[4], p->a[2], p->frames & 0xFFFF);
        p->state = 3;
        break;
    case 3:
        if (StepPulseLeg(p)) {
            p->repeats--;
            p->state = p->repeats > 0 ? 0 : 4;
        }
        break;
    default:
        Finish(task, p, p->system);
        return;
    }
    sprite_fx::Update(p->manager);
}

// ---- 38: fade own sprites' blend weights ----

struct OwnFade {
    MoveAnimSystem *system;
    SpriteManager *manager;
    sprite_fx::Fade fade;
};

// A true result from StepFade means the fade is over, and that step skips the manager's update.
void RunOwnFade(SysTask *task, void *block)
{
    auto *f = static_cast<OwnFade *>(block);
    if (sprite_fx::StepFade(&f->fade)) {
        Finish(task, f, f->system);
        return;
    }
    sprite_fx::Update(f->manager);
}

// ---- 58: shrink an own sprite onto the defender ----

struct Shrink {
    MoveAnimTaskContext context;
    CreatureSprite *defender;
    SpriteHandle *own[3];
    s16 baseY;
    s16 height;
    AnimMover scale;
};

// Scales and anchors own[0], while the other two merely have their ticks run beside it. At the end
// all three are hidden, or the shrunken picture would stay on screen after the task is gone.
void RunShrink(SysTask *task, void *block)
{
    auto *s = static_cast<Shrink *>(block);
    if (AnimMover_UpdateScaleXY(&s->scale) == 0) {
        for (SpriteHandle *own : s->own) {
            sprite_fx::Show(own, false);
        }
        Finish(task, s, s->context.system);
        return;
    }
    float x = 0;
    float y = 0;
    AnimMover_GetScaleFloat(&s->scale, &x, &y);
    SpriteHandle_SetAffineScale(s->own[0], x, y);
    MoveAnim_AnchorSpriteHandleY(s->own[0], s->baseY, s->height, s->scale.w[4], 0);
    for (SpriteHandle *own : s->own) {
        sprite_fx::Tick(own);
    }
    sprite_fx::Update(s->context.ownSpriteManager);
}

// ---- 63: blend an own sprite's palette ----

struct OwnBlend {
    MoveAnimTaskContext context;
    EffectSpriteEntry entries[4];
    PaletteBlendTask blend;
};

// Steps first and asks afterwards, so the task ends in the same step as the blend.
void RunOwnBlend(SysTask *task, void *block)
{
    auto *b = static_cast<OwnBlend *>(block);
    sprite_fx::StepPaletteBlend(&b->blend);
    if (PaletteBlendTask_IsRunning(&b->blend) == 0) {
        Finish(task, b, b->context.system);
    }
}

} // namespace

// Argument 0 picks the palettes: 0 takes the system's mask, 1 sets bit 8, 2 sets bit 9, and any
// other value leaves the mask empty. Arguments 2 and 3 are the start and end fractions, argument 4
// the colour.
void MoveEffect_FadeBgPalettes(MoveAnimSystem *system)
{
    auto *f = motion::NewRecord<BgFade>(system);
    if (f == nullptr) {
        return;
    }
    f->system = system;
    f->paletteData = MoveAnim_GetPaletteData(system);
    u16 mask = 0;
    switch (MoveAnim_GetArg(system, 0)) {
    case 0:
        mask = static_cast<u16>(MoveAnim_GetBgFadeMask(system));
        break;
    case 1:
        mask = 0x100;
        break;
    case 2:
        mask = 0x200;
        break;
    default:
        break;
    }
    if (f->paletteData != nullptr) {
        PaletteData_StartFade(f->paletteData, 1, mask, static_cast<s8>(MoveAnim_GetArg(system, 1)),
            static_cast<u8>(MoveAnim_GetArg(system, 2)), static_cast<u8>(MoveAnim_GetArg(system, 3)),
            static_cast<u16>(MoveAnim_GetArg(system, 4)));
    }
    motion::Start(system, RunBgFade, f);
}

void MoveEffect_FlashBattlerColour(MoveAnimSystem *system)
{
    CreatureSprite *sprite = SpriteOfTarget(system, MoveAnim_GetArg(system, 0), false);
    if (sprite == nullptr) {
        return;
    }
    auto *f = motion::NewRecord<Flash>(system);
    if (f == nullptr) {
        return;
    }
    f->system = system;
    f->sprite = sprite;
    f->delay = static_cast<u8>(MoveAnim_GetArg(system, 1));
    f->repeats = static_cast<s32>(Clamp16(MoveAnim_GetArg(system, 2)));
    // Colours have 15 bits, five per channel; the top bit is dropped.
    f->colour = MoveAnim_GetArg(system, 3) & 0x7FFF;
    // Fractions run 0-16.
    const u32 fraction = MoveAnim_GetArg(system, 4);
    // The compare is unsigned, so a negative word also becomes 16.
    f->fraction = static_cast<u8>(fraction > 16 ? 16 : fraction);
    f->hold = static_cast<s32>(Clamp16(MoveAnim_GetArg(system, 5)));
    motion::Start(system, RunFlash, f);
}

void MoveEffect_StretchBattler(MoveAnimSystem *system)
{
    // Passing true accepts 0x100 codes and refuses plain ones; the colour flash passes false and
    // does the reverse. Type group codes work in both.
    CreatureSprite *sprite = SpriteOfTarget(system, MoveAnim_GetArg(system, 0), true);
    if (sprite == nullptr) {
        return;
    }
    auto *s = motion::NewRecord<Stretch>(system);
    if (s == nullptr) {
        return;
    }
    s->system = system;
    s->sprite = sprite;
    for (u32 i = 1; i <= 5; i++) {
        s->a[i] = static_cast<s16>(MoveAnim_GetArg(system, i));
    }
    const u32 a6 = MoveAnim_GetArg(system, 6);
    // Argument 6 packs two counts: 0x00080002 holds for 8 steps and runs 2 cycles.
    s->hold = static_cast<s32>(a6 >> 16);
    s->repeats = static_cast<s32>(a6 & 0xFFFF);
    s->frames = MoveAnim_GetArg(system, 7);
    s->baseY = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y));
    s->height = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION) + 16);
    if (s->a[5] == 0) {
        // No divisor: nothing to scale, the effect ends on its next step.
        s->state = 5;
    } else {
        // Takes the first step before the task exists, so the starting scale is applied at once
        // and RunStretch carries on from state 1.
        StepStretch(s);
    }
    motion::Start(system, RunStretch, s);
}

// The first leg goes from 100 to argument 0 in argument 2 steps, then argument 4 idle steps pass.
// RunJiggle reads arguments 0, 1 and 3 when the second leg begins, so they must still hold this
// effect's words by then.
void MoveEffect_ScaleAttackerJiggle(MoveAnimSystem *system)
{
    Jiggle *j = NewJiggle(system, MoveAnim_GetArg(system, 4));
    if (j == nullptr) {
        return;
    }
    j->baseY = static_cast<s16>(CreatureSprite_GetAttribute(j->sprite, CREATURE_SPRITE_Y));
    AnimMover_InitScale(&j->scale, 100, 100, static_cast<s16>(MoveAnim_GetArg(system, 0)),
        Clamp16(MoveAnim_GetArg(system, 2)));
    motion::Start(system, RunJiggle, j);
}

// Arguments 0 to 2 pack the first leg, 3 to 5 the second, and 6 is the wait between them.
void MoveEffect_ScaleAttackerXYJiggle(MoveAnimSystem *system)
{
    Jiggle *j = NewJiggle(system, MoveAnim_GetArg(system, 6));
    if (j == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    s16 homeX = 0;
    s16 homeY = 0;
    MoveAnim_GetHomePos(system, attacker, &homeX, &homeY);
    j->xy = 1;
    // Measured from the battler's home position, so Y is right even if something has moved the
    // sprite meanwhile.
    j->baseY = static_cast<s16>(homeY + j->height);
    InitPackedScale(&j->scale, MoveAnim_GetArg(system, 0), MoveAnim_GetArg(system, 1), MoveAnim_GetArg(system, 2));
    for (u32 i = 0; i < 3; i++) {
        j->legTwo[i] = MoveAnim_GetArg(system, 3 + i);
    }
    motion::Start(system, RunJiggle, j);
}

void MoveEffect_PulseSpriteScale(MoveAnimSystem *system)
{
    const u32 battler = MoveAnim_GetArg(system, 0) == 0 ? MoveAnim_GetAttacker(system) : MoveAnim_GetDefender(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, battler);
    SpriteHandle *own = MoveAnim_GetOwnSprite(system, MoveAnim_GetArg(system, 7));
    if (creature == nullptr || own == nullptr) {
        return;
    }
    auto *p = motion::NewRecord<Pulse>(system);
    if (p == nullptr) {
        return;
    }
    p->system = system;
    p->manager = MoveAnim_GetOwnSpriteManager(system);
    p->sprite = own;
    p->baseY = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y)
        - CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_ELEVATION));
    p->height = static_cast<s16>(MoveAnim_GetBattlerHeight(system, battler));
    for (u32 i = 1; i <= 6; i++) {
        p->a[i] = static_cast<s16>(MoveAnim_GetArg(system, i));
    }
    // a[6] keeps just the low 16 bits of this word, so the whole of it is stored again for the
    // outward leg's count in the high half.
    p->frames = MoveAnim_GetArg(system, 6);
    p->repeats = static_cast<s32>(Clamp16(MoveAnim_GetArg(system, 5)));
    p->mirror = static_cast<u8>(MoveAnim_ShouldFlipInContest(system, MoveAnim_GetArg(system, 0) != 0 ? 1 : 0) == 1);
    SpriteHandle_SetPriority(own, 100);
    SpriteHandle_SetOamPriority(own, 1);
    SpriteHandle_SetObjMode(own, sprite_fx::kObjSemiTransparent);
    // The double-size mode gives the sprite a larger drawing area, so that scaling it up does not
    // cut it off at its normal bounds.
    SpriteHandle_SetAffineMode(own, sprite_fx::kAffineDouble);
    const u32 word = MoveAnim_GetArg(system, 1);
    // The two weights add up to 16: a word of 10 gives 10 and 6. A word above 16, or a negative
    // one read as unsigned, gives 16 and 0.
    const s32 eva = static_cast<s32>(word > 16 ? 16 : word);
    MoveAnim_SetSpriteBlend(system, eva, 16 - eva);
    motion::Start(system, RunPulse, p);
}

void MoveEffect_FadeOwnSprites(MoveAnimSystem *system)
{
    SpriteManager *manager = MoveAnim_GetOwnSpriteManager(system);
    if (manager == nullptr) {
        return;
    }
    auto *f = motion::NewRecord<OwnFade>(system);
    if (f == nullptr) {
        return;
    }
    f->system = system;
    f->manager = manager;
    const u32 mask = MoveAnim_GetArg(system, 0);
    for (u32 i = 0; i < 4; i++) {
        // Bit i picks own sprite i, so a mask of 5 takes sprites 0 and 2. A picked sprite that
        // does not exist is skipped, and the fade runs even if none is left.
        SpriteHandle *own = (mask >> i & 1) != 0 ? MoveAnim_GetOwnSprite(system, i) : nullptr;
        if (own != nullptr) {
            SpriteHandle_SetObjMode(own, sprite_fx::kObjSemiTransparent);
        }
    }
    const auto eva = static_cast<s16>(MoveAnim_GetArg(system, 1));
    const auto evb = static_cast<s16>(MoveAnim_GetArg(system, 3));
    // Sets the starting weights now, so the sprites just made semi-transparent are not drawn with
    // weights left from before until the first StepFade.
    MoveAnim_SetSpriteBlend(system, eva, evb);
    sprite_fx::StartFade(&f->fade, eva, static_cast<s16>(MoveAnim_GetArg(system, 2)), evb,
        static_cast<s16>(MoveAnim_GetArg(system, 4)), static_cast<u16>(Clamp16(MoveAnim_GetArg(system, 5))));
    motion::Start(system, RunOwnFade, f);
}

void MoveEffect_ShrinkSpriteOnDefender(MoveAnimSystem *system)
{
    const u32 defender = MoveAnim_GetDefender(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, defender);
    SpriteHandle *own[3] = { MoveAnim_GetOwnSprite(system, 0), MoveAnim_GetOwnSprite(system, 1),
        MoveAnim_GetOwnSprite(system, 2) };
    // RunShrink uses all three sprites without a check, so a single missing one calls the effect
    // off.
    if (creature == nullptr || own[0] == nullptr || own[1] == nullptr || own[2] == nullptr) {
        return;
    }
    auto *s = motion::NewRecord<Shrink>(system);
    if (s == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &s->context);
    s->defender = creature;
    s->baseY = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y));
    s->height = static_cast<s16>(MoveAnim_GetBattlerHeight(system, defender));
    const u8 type = MoveAnim_GetBattlerType(system, defender);
    // Priorities of own sprites 0 to 2. Types 3 and 4 take the second row, where sprite 0 gets 30
    // instead of 60.
    const u16 priorities[2][3] = { { 60, 70, 50 }, { 30, 50, 70 } };
    const u32 row = type == 3 || type == 4 ? 1 : 0;
    SpriteHandle_SetAffineMode(own[0], sprite_fx::kAffineDouble);
    for (u32 i = 0; i < 3; i++) {
        s->own[i] = own[i];
        SpriteHandle_SetOamPriority(own[i], static_cast<u8>(MoveAnim_GetEffectBgLayer(system)));
        SpriteHandle_SetPriority(own[i], priorities[row][i]);
    }
    // Both axes go from 100 to 20 over a divisor of 100, from full size to a fifth, in 10 steps.
    AnimMover_InitScaleXY(&s->scale, 100, 20, 100, 20, 100, 10);
    motion::Start(system, RunShrink, s);
}

// Blends the palette of the first collected sprite, so other sprites that share this palette
// change with it. When the palette check fails the record has no task yet to end it, so it is
// freed here.
void MoveEffect_BlendOwnSpritePalette(MoveAnimSystem *system)
{
    auto *b = motion::NewRecord<OwnBlend>(system);
    if (b == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &b->context);
    u32 count = 0;
    MoveAnim_CollectEffectSprites(system, MoveAnim_GetArg(system, 0), b->entries, &count);
    const s32 palette = count != 0 ? MoveAnim_GetSpritePaletteIndex(b->entries[0].sprite) : -1;
    if (palette < 0 || palette > 15) {
        // No own sprite or no palette of it on the main screen.
        MoveAnim_FreeTaskData(b);
        return;
    }
    // A palette has 16 colours: palette 3 starts at colour 48 and ends at 63.
    sprite_fx::StartPaletteBlend(&b->blend, b->context.paletteData, PALETTE_KIND_MAIN_OBJ,
        static_cast<u16>(palette * 16), 16, static_cast<u8>(MoveAnim_GetArg(system, 1)),
        static_cast<u8>(MoveAnim_GetArg(system, 2)), static_cast<u8>(MoveAnim_GetArg(system, 3)),
        static_cast<u8>(MoveAnim_GetArg(system, 4)), static_cast<u16>(MoveAnim_GetArg(system, 5)));
    motion::Start(system, RunOwnBlend, b);
}
