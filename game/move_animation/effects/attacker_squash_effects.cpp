/*
 * Plays effects on the attacker's picture: squashing, pulsing, shooting up, hopping, fading to a
 * silhouette and swinging, with one variant that shakes the defender instead. Each MoveEffect
 * function builds a record and hands it with a Run function to motion::Start; if a needed picture
 * or the record is absent, nothing starts. The Run functions advance the record a step per call,
 * keeping their place in fields such as state and row, and pass it to Finish at the end. Most
 * share the Squash record, whose scale mover is fed percentages from the row tables.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/effects/battler_motion_effects.h"
#include "game/move_animation/move_anim_support.h"

namespace {

using motion::Clamp16;
using motion::Finish;

constexpr u32 kRed = 0x1F;
constexpr u32 kWhite = 0x7FFF;

// Sizes are percentages: with the base of 100 that InitRow passes, 150 becomes 384, where 256 is
// full size. Within a table each row starts at the sizes where the previous one ended, so the
// picture does not jump between rows.
struct ScaleRow {
    s16 xFrom;
    s16 xTo;
    s16 yFrom;
    s16 yTo;
    u8 frames;
};

constexpr ScaleRow kSquashRows[5] = {
    { 100, 150, 100, 50, 10 },
    { 150, 50, 50, 150, 10 },
    { 50, 100, 150, 100, 5 },
    { 100, 150, 100, 150, 5 },
    { 150, 100, 150, 100, 5 },
};
// Only the x sizes and the frames are read, because the pulse scales both axes alike.
constexpr ScaleRow kPulseRows[2] = { { 100, 115, 0, 0, 6 }, { 115, 100, 0, 0, 6 } };
constexpr ScaleRow kWobbleRows[3] = {
    { 100, 150, 100, 50, 8 },
    { 150, 50, 50, 150, 8 },
    { 50, 100, 150, 100, 8 },
};
constexpr ScaleRow kShootRows[2] = { { 100, 10, 100, 180, 10 }, { 10, 10, 180, 0, 5 } };
constexpr ScaleRow kHopRows[3] = {
    { 100, 120, 100, 80, 5 },
    { 120, 100, 80, 120, 5 },
    { 100, 100, 120, 100, 5 },
};
// Start and end of the y offset added to baseY during the hop row of the same index.
constexpr s16 kHopLift[3][2] = { { 0, 16 }, { 16, 0 }, { 0, 0 } };

struct SwingRow {
    s32 angle;
    s32 frames;
};
// The swings shrink row by row, and the last row holds angle 0.
constexpr SwingRow kSwingRows[5] = { { 3640, 3 }, { 2730, 3 }, { 1820, 2 }, { 910, 2 }, { 0, 1 } };

void InitRow(AnimMover *mover, const ScaleRow &row)
{
    AnimMover_InitScaleXY(mover, row.xFrom, row.xTo, row.yFrom, row.yTo, 100, row.frames);
}

// The common record: the attacker's picture, its base y and height.
struct Squash {
    u8 state;
    u8 row;
    u8 count;
    u8 toggle;
    s32 hold;
    // The y that anchoring works from. The shoot-up moves it along the way, so startY keeps the
    // original for the final restore.
    s16 baseY;
    s16 startY;
    s16 height;
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    PaletteData *paletteData;
    AnimMover scale;
    // The second motion beside the scale: a shake for the resize, a straight y movement for the
    // shoot-up and the hop.
    AnimMover other;
};

// Records that extend the head put it first and give their size.
Squash *NewSquash(MoveAnimSystem *system, u32 size = sizeof(Squash))
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, attacker);
    // Checked before allocating, so there is no record to give back on this path.
    if (sprite == nullptr) {
        return nullptr;
    }
    auto *s = static_cast<Squash *>(MoveAnim_AllocTaskData(system, size));
    if (s == nullptr) {
        return nullptr;
    }
    // The fields set here are the common ones. The Run functions count on state, row, count and
    // toggle starting at 0.
    s->system = system;
    s->sprite = sprite;
    s->paletteData = MoveAnim_GetPaletteData(system);
    s->baseY = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y));
    s->startY = s->baseY;
    s->height = static_cast<s16>(MoveAnim_GetBattlerHeight(system, attacker));
    return s;
}

void SetScale(CreatureSprite *sprite, s32 x, s32 y)
{
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_X, x);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_SCALE_Y, y);
}

void ApplyScale(Squash *s)
{
    SetScale(s->sprite, s->scale.x, s->scale.y);
}

void ApplyFeetKept(Squash *s)
{
    ApplyScale(s);
    // Worked out from baseY on each call, so the offsets do not add up. w[4] is the y scale with
    // its fraction, and at full size the offset is 0.
    CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_Y,
        s->baseY + MoveAnim_ScaleGroundOffset(s->baseY, s->height, s->scale.w[4]));
}

void EndSettled(SysTask *task, Squash *s)
{
    // The stepped scale may stop slightly off its target, so the exact full size and resting y are
    // set.
    SetScale(s->sprite, 256, 256);
    CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_Y, s->baseY);
    Finish(task, s, s->system);
}

// ---- 5: resize while trembling, flash red three times ----

struct Resize {
    Squash head;
    // The percentage reached by the first resize, kept as the starting size of the last one.
    s16 firstSize;
    s16 finalSize;
    u16 finalFrames;
};

void RunResize(SysTask *task, void *block)
{
    auto *r = static_cast<Resize *>(block);
    Squash *s = &r->head;
    switch (s->state) {
    case 0:
        if (AnimMover_UpdateScale(&s->scale) != 0) {
            // The result is ignored because the scale decides when this state ends. A shake that
            // finishes earlier leaves its offset at 0.
            AnimMover_UpdateShake(&s->other);
            ApplyFeetKept(s);
            // This adds to the current x instead of setting it. The offsets 2, 0, -2, 0 cancel out
            // over each cycle of four calls.
            CreatureSprite_AddToAttribute(s->sprite, CREATURE_SPRITE_X, s->other.x);
        } else {
            s->state = 1;
        }
        break;
    case 1:
        CreatureSprite_StartFade(s->sprite, 0, 10, 0, kRed);
        s->state = 2;
        break;
    case 2:
        if (!CreatureSprite_IsFading(s->sprite)) {
            // Fades back from the same level 10 that the first fade reached, so the colour does
            // not jump.
            CreatureSprite_StartFade(s->sprite, 10, 0, 0, kRed);
            s->state = 3;
        }
        break;
    case 3:
        if (CreatureSprite_IsFading(s->sprite)) {
            break;
        }
        // Counts whole flashes, in and out; after the third the last resize is set up.
        if (++s->count < 3) {
            s->state = 1;
        } else {
            AnimMover_InitScale(&s->scale, r->firstSize, 100, r->finalSize, r->finalFrames);
            s->state = 4;
        }
        break;
    // State 4, the last resize. It keeps the feet in place but no longer shakes.
    default:
        if (AnimMover_UpdateScale(&s->scale) != 0) {
            ApplyFeetKept(s);
        } else {
            EndSettled(task, s);
        }
        break;
    }
}

// ---- 6, 14: rows of squashes with the feet kept ----

struct Rows {
    Squash head;
    const ScaleRow *rows;
    u8 count;
    u8 settle;
};

void RunRows(SysTask *task, void *block)
{
    auto *r = static_cast<Rows *>(block);
    Squash *s = &r->head;
    if (AnimMover_UpdateScaleXY(&s->scale) != 0) {
        ApplyFeetKept(s);
        return;
    }
    if (++s->row < r->count) {
        // The new row takes its first step on the next call, so a row lasts its frames plus one
        // call. The five squash rows total 35 steps in 40 calls.
        InitRow(&s->scale, r->rows[s->row]);
        return;
    }
    if (r->settle != 0) {
        EndSettled(task, s);
    } else {
        // Without settle the picture keeps the scale and y of the last step.
        Finish(task, s, s->system);
    }
}

// The record keeps the pointer to the rows, not a copy, so the table must outlive the task.
void StartRows(MoveAnimSystem *system, const ScaleRow *rows, u8 count, u8 settle)
{
    // The cast holds because head is the first member of Rows. The size passed covers the whole
    // record, and a null result stays null.
    auto *r = reinterpret_cast<Rows *>(NewSquash(system, sizeof(Rows)));
    if (r == nullptr) {
        return;
    }
    r->rows = rows;
    r->count = count;
    r->settle = settle;
    InitRow(&r->head.scale, rows[0]);
    motion::Start(system, RunRows, r);
}

// ---- 13: pulse white ----

void StartPulse(Squash *s)
{
    // Toggle 0 grows to 115 percent while fading toward white; toggle 1 shrinks back while the
    // fade is undone.
    const ScaleRow &row = kPulseRows[s->toggle];
    AnimMover_InitScale(&s->scale, row.xFrom, 100, row.xTo, row.frames);
    if (s->toggle == 0) {
        CreatureSprite_StartFade(s->sprite, 0, 6, 0, kWhite);
    } else {
        CreatureSprite_StartFade(s->sprite, 6, 0, 0, kWhite);
    }
    s->toggle ^= 1;
    // Counts half pulses, so the limit of 4 in RunPulse means two full ones, ending on a shrink.
    s->count++;
}

void RunPulse(SysTask *task, void *block)
{
    auto *s = static_cast<Squash *>(block);
    // Scale and fade must both have ended before the next half begins.
    if (AnimMover_UpdateScaleCreatureSprite(&s->scale, s->sprite) != 0 || CreatureSprite_IsFading(s->sprite)) {
        return;
    }
    if (s->count >= 4) {
        Finish(task, s, s->system);
        return;
    }
    StartPulse(s);
}

// ---- 15: shoot up off the top ----

void RunShootUp(SysTask *task, void *block)
{
    auto *s = static_cast<Squash *>(block);
    switch (s->state) {
    case 0:
        InitRow(&s->scale, kShootRows[0]);
        s->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateScaleXY(&s->scale) != 0) {
            ApplyScale(s);
            MoveAnim_AnchorCreatureSpriteY(s->sprite, s->baseY, s->height, s->scale.w[4], 0);
        } else {
            // Anchoring has moved the picture, so the climb to y 0 starts from its present y and
            // not from baseY.
            s16 y = static_cast<s16>(CreatureSprite_GetAttribute(s->sprite, CREATURE_SPRITE_Y));
            AnimMover_InitLinear(&s->other, 0, 0, y, 0, 5);
            s->state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateLinear(&s->other) != 0) {
            CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_Y, s->other.y);
        } else {
            InitRow(&s->scale, kShootRows[1]);
            // The shrink is anchored at the height just reached, so baseY is overwritten here.
            s->baseY = static_cast<s16>(CreatureSprite_GetAttribute(s->sprite, CREATURE_SPRITE_Y));
            s->state = 3;
        }
        break;
    case 3:
        if (AnimMover_UpdateScaleXY(&s->scale) != 0) {
            ApplyScale(s);
            // Flip 1 applies the offset in the opposite direction from the stretch in state 1.
            MoveAnim_AnchorCreatureSpriteY(s->sprite, s->baseY, s->height, s->scale.w[4], 1);
        } else {
            s->state = 4;
        }
        break;
    default:
        // The picture ends up hidden, with its original y and full size restored for when it is
        // shown again.
        CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_Y, s->startY);
        CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_HIDDEN, 1);
        SetScale(s->sprite, 256, 256);
        Finish(task, s, s->system);
        break;
    }
}

// ---- 16: silhouette ----

void StartSilhouetteFades(Squash *s, u8 from, u8 to)
{
    if (s->paletteData != nullptr) {
        PaletteData_StartFade(s->paletteData, 1, static_cast<u16>(MoveAnim_GetBgFadeMask(s->system)), -2, from, to,
            kWhite);
    }
    CreatureSprite_StartFade(s->sprite, from, to, 0, 0);
}

bool SilhouetteFading(const Squash *s)
{
    // Without palette data no background fade was started, so the picture's fade alone is awaited.
    return (s->paletteData != nullptr && PaletteData_GetFadingKinds(s->paletteData) != 0)
        || CreatureSprite_IsFading(s->sprite);
}

void RunSilhouette(SysTask *task, void *block)
{
    auto *s = static_cast<Squash *>(block);
    switch (s->state) {
    case 0:
        StartSilhouetteFades(s, 0, 16);
        s->state = 1;
        break;
    case 1:
        if (!SilhouetteFading(s)) {
            s->hold = 6;
            s->state = 2;
        }
        break;
    case 2:
        // A hold of 6 keeps the silhouette for six calls.
        if (--s->hold <= 0) {
            s->state = 3;
        }
        break;
    case 3:
        StartSilhouetteFades(s, 16, 0);
        s->state = 4;
        break;
    case 4:
        if (!SilhouetteFading(s)) {
            s->state = 5;
        }
        break;
    default:
        Finish(task, s, s->system);
        break;
    }
}

// ---- 19: hop ----

void RunHop(SysTask *task, void *block)
{
    auto *s = static_cast<Squash *>(block);
    switch (s->state) {
    case 0: {
        InitRow(&s->scale, kHopRows[s->row]);
        // The movement gets the same frame count as the scale row, so both end together.
        AnimMover_InitLinear(&s->other, 0, 0, static_cast<s16>(s->baseY + kHopLift[s->row][0]),
            static_cast<s16>(s->baseY + kHopLift[s->row][1]), kHopRows[s->row].frames);
        s->state = 1;
        // Falling through lets a new row take its first step in the call that sets it up.
        [[fallthrough]];
    }
    case 1: {
        // Both movers are stepped before the test. Calling them inside the || would leave the lift
        // standing while the scale still runs.
        s32 scaled = AnimMover_UpdateScaleXY(&s->scale);
        s32 lifted = AnimMover_UpdateLinear(&s->other);
        if (scaled != 0 || lifted != 0) {
            ApplyScale(s);
            // The moving y serves as the resting height, so the lift and the correction for the
            // scale combine.
            MoveAnim_AnchorCreatureSpriteY(s->sprite, s->other.y, s->height, s->scale.w[4], 0);
            break;
        }
        if (++s->row < 3) {
            s->state = 0;
            break;
        }
        s->row = 0;
        if (++s->count < 3) {
            // State 2 is a pause of one call between hops; the effect plays three.
            s->state = 2;
        } else {
            Finish(task, s, s->system);
        }
        break;
    }
    default:
        s->state = 0;
        break;
    }
}

// ---- 27: swing the attacker or shake the defender ----

struct Swing {
    MoveAnimTaskContext context;
    s16 a[4];
    CreatureSprite *attacker;
    CreatureSprite *defender;
    AnimValue swing;
    u8 row;
    u8 toggle;
    u8 started;
    u8 shaking;
    AnimMover shake;
};

void SetUpSwing(Swing *w)
{
    const SwingRow &row = kSwingRows[w->row];
    // AnimValue steps by whole numbers, so a half swing may end slightly off. For row 0, -3640 to
    // 3640 in 3 frames steps by 2426 and ends at 3638.
    if (w->toggle == 0) {
        AnimValue_Init(&w->swing, -row.angle, row.angle, row.frames);
    } else {
        AnimValue_Init(&w->swing, row.angle, -row.angle, row.frames);
    }
}

void RunSwing(SysTask *task, void *block)
{
    auto *w = static_cast<Swing *>(block);
    if (w->shaking != 0) {
        // The call that finds the shake spent sets this flag, and the next call finishes the task.
        if (w->context.state[0] != 0) {
            Finish(task, w, w->context.system);
            return;
        }
        ScreenPos pos {};
        MoveAnim_GetCreatureSpritePos(w->defender, &pos);
        if (AnimMover_UpdateShakeCreatureSprite(&w->shake, pos.x, pos.y, w->defender) == 0) {
            w->context.state[0] = 1;
        }
        return;
    }
    if (AnimValue_Update(&w->swing) != 0) {
        // The cast wraps negative angles: the first step of row 0 gives -1214, stored as 64322.
        CreatureSprite_SetAttribute(w->attacker, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(w->swing.value));
        return;
    }
    // Each row twice: there and back.
    if (w->toggle == 0) {
        w->toggle = 1;
    } else {
        w->toggle = 0;
        w->row++;
    }
    // Tested before SetUpSwing, which would otherwise read past the five rows.
    if (w->row >= 5) {
        // Clears whatever angle the last whole-number step left.
        CreatureSprite_SetAttribute(w->attacker, CREATURE_SPRITE_ROTATION_Z, 0);
        Finish(task, w, w->context.system);
        return;
    }
    SetUpSwing(w);
}

} // namespace

void MoveEffect_ResizeAttackerFlashRed(MoveAnimSystem *system)
{
    auto *r = reinterpret_cast<Resize *>(NewSquash(system, sizeof(Resize)));
    if (r == nullptr) {
        return;
    }
    r->firstSize = static_cast<s16>(MoveAnim_GetArg(system, 0));
    // Arguments 0 and 1 are the two sizes in percent, 2 and 3 the frames for reaching them.
    AnimMover_InitScale(&r->head.scale, 100, 100, static_cast<s16>(MoveAnim_GetArg(system, 0)),
        Clamp16(MoveAnim_GetArg(system, 2)));
    // Two pixels sideways with a move on each update: ten cycles, or 40 updates.
    AnimMover_InitShake(&r->head.other, 2, 0, 0, 10);
    r->finalSize = static_cast<s16>(MoveAnim_GetArg(system, 1));
    r->finalFrames = static_cast<u16>(Clamp16(MoveAnim_GetArg(system, 3)));
    motion::Start(system, RunResize, r);
}

void MoveEffect_SquashStretchAttacker(MoveAnimSystem *system)
{
    StartRows(system, kSquashRows, 5, 1);
}

void MoveEffect_WobbleScaleAttacker(MoveAnimSystem *system)
{
    StartRows(system, kWobbleRows, 3, 0);
}

void MoveEffect_PulseAttackerWhite(MoveAnimSystem *system)
{
    Squash *s = NewSquash(system);
    if (s == nullptr) {
        return;
    }
    // Begins the first half pulse here, because RunPulse expects a scale and fade already under
    // way.
    StartPulse(s);
    motion::Start(system, RunPulse, s);
}

void MoveEffect_ShootUpAttacker(MoveAnimSystem *system)
{
    if (Squash *s = NewSquash(system)) {
        motion::Start(system, RunShootUp, s);
    }
}

void MoveEffect_SilhouetteAttacker(MoveAnimSystem *system)
{
    if (Squash *s = NewSquash(system)) {
        motion::Start(system, RunSilhouette, s);
    }
}

void MoveEffect_HopAttacker(MoveAnimSystem *system)
{
    if (Squash *s = NewSquash(system)) {
        motion::Start(system, RunHop, s);
    }
}

void MoveEffect_SwingOrShakeBattler(MoveAnimSystem *system)
{
    CreatureSprite *attacker = MoveAnim_GetCreatureSprite(system, MoveAnim_GetAttacker(system));
    CreatureSprite *defender = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    const bool shaking = MoveAnim_GetArg(system, 0) != 0;
    // The defender's picture is required for the shake alone, the attacker's in both cases.
    if (attacker == nullptr || (shaking && defender == nullptr)) {
        return;
    }
    auto *w = motion::NewRecord<Swing>(system);
    if (w == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &w->context);
    w->attacker = attacker;
    w->defender = defender;
    CreatureSprite_SetAttribute(attacker, CREATURE_SPRITE_ROTATION_CENTER_Y, 100);
    for (u32 i = 0; i < 4; i++) {
        // Arguments 1 to 4 are the x and y amplitude, interval and cycles of the shake; the swing
        // does not read them.
        w->a[i] = static_cast<s16>(MoveAnim_GetArg(system, i + 1));
    }
    if (shaking) {
        w->shaking = 1;
        AnimMover_InitShake(&w->shake, w->a[0], w->a[1], Clamp16(static_cast<u16>(w->a[2])),
            Clamp16(static_cast<u16>(w->a[3])));
    } else {
        // The first half swing must be ready before the task runs, since RunSwing updates it
        // straight away.
        SetUpSwing(w);
    }
    motion::Start(system, RunSwing, w);
}
