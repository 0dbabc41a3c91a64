/*
 * Runs timed effects on the background palettes or on one battler's sprite. Each MoveEffect
 * function reads its script arguments, fills a record and passes it with a Run function to
 * motion::Start. The Run function then works through the record's states, one run at a time, and
 * gives task and record to Finish at the end. If the record, or the sprite an effect needs, is not
 * to be had, the effect returns before any task exists.
 */
#include "game/graphics/creature_sprite.h"
#include "game/graphics/palette_data.h"
#include "game/move_animation/anim_movers.h"
#include "game/move_animation/battler_motion_effects.h"
#include "game/move_animation/move_anim_support.h"

namespace {

using motion::Clamp16;
using motion::Finish;

constexpr u32 kTypeGroupBit = 0x800;
constexpr u32 kRedColour = 0x1F;

// ---- 33: fade the background palettes ----

struct BgFade {
    MoveAnimSystem *system;
    PaletteData *paletteData;
};

void RunBgFade(SysTask *task, void *block)
{
    auto *f = static_cast<BgFade *>(block);
    // Only the low 16 kinds are waited for. Without palette data there is nothing to wait for and
    // the first run finishes.
    if (f->paletteData != nullptr && (PaletteData_GetFadingKinds(f->paletteData) & 0xFFFF) != 0) {
        return;
    }
    Finish(task, f, f->system);
}

// ---- 34: flash a battler's colour ----

struct Flash {
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    // 0 starts the fade to the colour, 1 waits for it, 2 holds, 3 starts the fade back, 4 waits
    // and counts, 5 finishes.
    u8 state;
    s32 repeats;
    u8 delay;
    u32 colour;
    u8 fraction;
    s32 hold;
};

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
        // A hold of 3 lets three runs pass and starts the fade back on the fourth; a hold of 0
        // starts it at once.
        if (f->hold > 0) {
            f->hold--;
            break;
        }
        f->state = 3;
        [[fallthrough]];
    case 3:
        CreatureSprite_StartFade(f->sprite, f->fraction, 0, f->delay, f->colour);
        f->state = 4;
        break;
    case 4:
        if (CreatureSprite_IsFading(f->sprite)) {
            break;
        }
        // Counted after a whole flash: 2 repeats go to 1 and back to state 0, then to 0 and state
        // 5. A count of 0 therefore still gives one flash.
        f->repeats--;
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
    s16 baseY;
    s16 height;
    CreatureSprite *sprite;
    AnimMover scale;
    // The index is the script argument's number, so a[0] stays unused. a[1] and a[2] are the two
    // ends of one axis, a[3] and a[4] those of the other, and a[5] is the divisor.
    s16 a[6];
    s32 repeats;
    s32 hold;
    // Two lengths in one word, the high half for the way out and the low half for the way back:
    // 0x0008000C means 8, then 12.
    u32 frames;
};

// True once the scale has ended.
bool StepStretchScale(Stretch *s)
{
    if (AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite) == 0) {
        return true;
    }
    // The Y read at set-up is passed on each step, not the sprite's present Y, so corrections do
    // not add up.
    MoveAnim_AnchorCreatureSpriteY(s->sprite, s->baseY, s->height, s->scale.w[4], 0);
    return false;
}

// Plays one round as out, hold, back. State 5 is left to RunStretch, which puts the scale back and
// ends the task.
void StepStretch(Stretch *s)
{
    switch (s->state) {
    case 0:
        AnimMover_InitScaleXY(&s->scale, s->a[1], s->a[2], s->a[3], s->a[4], s->a[5], s->frames >> 16);
        // The first step is taken in the same run as the set-up, and its result is not looked at;
        // the end is noticed in the next state.
        AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite);
        s->state = 1;
        break;
    case 1:
        if (StepStretchScale(s)) {
            s->state = 2;
        }
        break;
    case 2:
        if (s->hold > 0) {
            s->hold--;
            break;
        }
        s->state = 3;
        [[fallthrough]];
    case 3:
        // Both pairs are swapped, so the way back starts from the scale the way out ended on.
        AnimMover_InitScaleXY(&s->scale, s->a[2], s->a[1], s->a[4], s->a[3], s->a[5], s->frames & 0xFFFF);
        AnimMover_UpdateScaleXYCreatureSprite(&s->scale, s->sprite);
        s->state = 4;
        break;
    case 4:
        if (StepStretchScale(s)) {
            s->repeats--;
            // With 2 repeats the count goes 2, 1, 0 and two rounds play; a count of 0 plays one.
            s->state = s->repeats >= 1 ? 0 : 5;
        }
        break;
    default:
        break;
    }
}

void RunStretch(SysTask *task, void *block)
{
    auto *s = static_cast<Stretch *>(block);
    // Also the way out for an effect that set-up put straight into state 5.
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
    // Non-zero when the two axes scale separately; it picks both the mover's update function and
    // the source of the second leg.
    u8 xy;
    u32 counter;
    u8 wait;
    s16 baseY;
    s16 height;
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    AnimMover scale;
    AnimMover shake;
    // The second leg's packed x, packed y and length, used only when xy is set.
    u32 legTwo[3];
};

// Y is worked out from baseY afresh each time, so the sprite keeps its footing while its height
// changes and no error builds up.
void ApplyGrounded(Jiggle *j)
{
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_SCALE_X, j->scale.x);
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_SCALE_Y, j->scale.y);
    CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_Y,
        j->baseY + MoveAnim_ScaleGroundOffset(j->baseY, j->height, j->scale.w[4]));
}

s32 UpdateJiggleScale(Jiggle *j)
{
    return j->xy != 0 ? AnimMover_UpdateScaleXY(&j->scale) : AnimMover_UpdateScale(&j->scale);
}

// The high half of x and y is the start and the lowest byte the end: 0x00640096 runs from 100 to
// 150. Bits 8 to 15 are dropped, so an end cannot exceed 255, while a start may use all 16 bits.
void InitPackedScale(AnimMover *scale, u32 x, u32 y, u32 frames)
{
    AnimMover_InitScaleXY(scale, static_cast<s16>(x >> 16), static_cast<s16>(x & 0xFF), static_cast<s16>(y >> 16),
        static_cast<s16>(y & 0xFF), 100, Clamp16(frames));
}

// State 0 scales and shakes, 1 waits, 2 scales again without the shake, 3 restores scale and Y,
// and 4 finishes.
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
        // The shake is added to the sprite's X, unlike Y, which ApplyGrounded has just
        // overwritten.
        CreatureSprite_AddToAttribute(j->sprite, CREATURE_SPRITE_X, j->shake.x);
        break;
    case 1:
        j->counter++;
        // The counter is raised before the test: a wait of 3 holds for three runs and sets up the
        // second leg on the fourth, a wait of 0 on the first.
        if (j->counter <= j->wait) {
            break;
        }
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
        MoveAnim_ResetCreatureSpriteScale(j->sprite);
        // The last grounded step may have left Y off its base, which resetting the scale alone
        // would not undo.
        CreatureSprite_SetAttribute(j->sprite, CREATURE_SPRITE_Y, j->baseY);
        j->state = 4;
        break;
    default:
        Finish(task, j, j->system);
        break;
    }
}

// Fills what both jiggle effects share; the caller must still set baseY and the first scale before
// starting the task. State, counter and, for the plain effect, xy are not written, so this relies
// on NewRecord giving a zeroed record. The wait keeps 8 bits: 256 becomes 0.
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
    // The low byte must be 2, 4, 8 or 16. Then 0x802 goes by type group in either mode, 0x102 is
    // accepted only with slideCodes, and plain 2 only without.
    const u32 low = code & 0xFF;
    const bool basic = low == 2 || low == 4 || low == 8 || low == 16;
    if (!basic) {
        return nullptr;
    }
    if ((code & ~0xFFu) == kTypeGroupBit) {
        return MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByTypeGroup(system, code));
    }
    if (slideCodes) {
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
    // Codes 4 and 16 need battle type bit 1; without it they find no sprite and the effect does
    // not start.
    if ((low == 4 || low == 16) && MoveAnim_IsBattleTypeBit1(system) == 0) {
        return nullptr;
    }
    return MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByTargetCode(system, low));
}

} // namespace

void MoveEffect_FadeBgPalettes(MoveAnimSystem *system)
{
    auto *f = motion::NewRecord<BgFade>(system);
    if (f == nullptr) {
        return;
    }
    f->system = system;
    f->paletteData = MoveAnim_GetPaletteData(system);
    // A selector other than 0, 1 or 2 leaves the mask empty, and the fade is still started with
    // it.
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
    // Started before the task, since RunBgFade takes the absence of a running fade as the end.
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
    // Keeps the 15 bits of a colour, five for each of red, green and blue.
    f->colour = MoveAnim_GetArg(system, 3) & 0x7FFF;
    // Fractions run 0-16.
    const u32 fraction = MoveAnim_GetArg(system, 4);
    f->fraction = static_cast<u8>(fraction > 16 ? 16 : fraction);
    f->hold = static_cast<s32>(Clamp16(MoveAnim_GetArg(system, 5)));
    motion::Start(system, RunFlash, f);
}

void MoveEffect_StretchBattler(MoveAnimSystem *system)
{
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
    // For 0x00050002 the hold is 5 runs and the count 2 rounds.
    s->hold = static_cast<s32>(a6 >> 16);
    s->repeats = static_cast<s32>(a6 & 0xFFFF);
    s->frames = MoveAnim_GetArg(system, 7);
    s->baseY = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y));
    s->height = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_ELEVATION) + 16);
    if (s->a[5] == 0) {
        // No divisor: nothing to scale, the effect ends on its next step.
        s->state = 5;
    } else {
        // The first step is taken during set-up, so the record must be complete before this call.
        StepStretch(s);
    }
    motion::Start(system, RunStretch, s);
}

void MoveEffect_ScaleAttackerJiggle(MoveAnimSystem *system)
{
    Jiggle *j = NewJiggle(system, MoveAnim_GetArg(system, 4));
    if (j == nullptr) {
        return;
    }
    j->baseY = static_cast<s16>(CreatureSprite_GetAttribute(j->sprite, CREATURE_SPRITE_Y));
    // The first leg goes from 100 to argument 0; RunJiggle later starts the second leg at argument
    // 0 and takes it to argument 1.
    AnimMover_InitScale(&j->scale, 100, 100, static_cast<s16>(MoveAnim_GetArg(system, 0)),
        Clamp16(MoveAnim_GetArg(system, 2)));
    motion::Start(system, RunJiggle, j);
}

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
    // The base comes from the battler's home position plus its height, not from the sprite's
    // present Y as in the plain effect.
    j->baseY = static_cast<s16>(homeY + j->height);
    InitPackedScale(&j->scale, MoveAnim_GetArg(system, 0), MoveAnim_GetArg(system, 1), MoveAnim_GetArg(system, 2));
    // Arguments 3 to 5 are copied now, so this second leg does not depend on the script's
    // arguments later; argument 6 was the wait.
    for (u32 i = 0; i < 3; i++) {
        j->legTwo[i] = MoveAnim_GetArg(system, 3 + i);
    }
    motion::Start(system, RunJiggle, j);
}
