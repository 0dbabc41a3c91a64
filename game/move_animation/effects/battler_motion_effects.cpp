/*
 * Runs ten battler effects as frame tasks: tilts, orbits, shakes, blinks and slides. A creator
 * (the MoveEffect_ functions) reads its script arguments, fills a zeroed record and hands it to
 * motion::Start together with a Run function. That function then owns the record, keeps all
 * progress in it between frames and finally passes it to motion::Finish, which frees it and ends
 * the task. Start comes last in a creator, because a task that could not start has already freed
 * the record. Sprite lookups that can fail come before the allocation, so an early return has
 * nothing to free.
 */
#include "game/move_animation/effects/battler_motion_effects.h"

#include "game/graphics/bg/bg_config.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/anim_movers.h"
#include "game/move_animation/move_anim_support.h"

namespace {

using motion::Clamp16;
using motion::Finish;

constexpr u32 kPlayerSide = 3;
constexpr s16 kLeftEdge = -80;
constexpr s16 kRightEdge = 336;

bool IsBasicCode(u32 code)
{
    return code == 2 || code == 4 || code == 8 || code == 16;
}

// Codes 2/4/8/16 name the battler; the partners' codes name none outside
// a double battle.
bool BattlerOfBasicCode(const MoveAnimSystem *system, u32 code, u32 *battler)
{
    if (!IsBasicCode(code)) {
        return false;
    }
    if ((code == 4 || code == 16) && MoveAnim_IsBattleTypeBit1(system) == 0) {
        return false;
    }
    *battler = MoveAnim_GetBattlerByTargetCode(system, code);
    return true;
}

// The slide effects' codes 258/260/264/272.
bool BattlerOfSlideCode(const MoveAnimSystem *system, u32 code, u32 *battler)
{
    // The bits above the low byte must be exactly 0x100: 260 is 0x104 and gives basic code 4,
    // while 0x204 and 0x304 are refused.
    return (code & ~0xFFu) == 0x100 && BattlerOfBasicCode(system, code & 0xFF, battler);
}

// ---- 4: tilt and return ----

struct Rotate {
    // 0 while tilting out, 1 while tilting back, 2 once the next step is to restore the sprite and
    // end.
    u8 state;
    MoveAnimSystem *system;
    CreatureSprite *sprite;
    AnimValue angle;
    // Where the tilt begins and where the return leg ends.
    s32 startAngle;
    s32 frames;
};

// Plays two legs of the same length with one AnimValue. The frame on which a leg runs out only
// sets up what follows and leaves the drawn angle alone; the restore comes one frame after the
// second leg.
void RunRotate(SysTask *task, void *block)
{
    auto *r = static_cast<Rotate *>(block);
    if (r->state >= 2) {
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_ROTATION_CENTER_X, 0);
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_ROTATION_CENTER_Y, 0);
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_ROTATION_Z, 0);
        // The system pointer is read from the record as an argument, before Finish frees that
        // record.
        Finish(task, r, r->system);
        return;
    }
    if (AnimValue_Update(&r->angle) != 0) {
        // A mirrored tilt can go below zero; the cast wraps it into a 16-bit turn, so -0x100 is
        // written as 0xFF00.
        CreatureSprite_SetAttribute(r->sprite, CREATURE_SPRITE_ROTATION_Z, static_cast<u16>(r->angle.value));
        return;
    }
    // The way back starts from the value really reached, so its direction comes out right without
    // the facing sign: a mirrored tilt from 0 that stopped at -0x1000 gets a positive step back to
    // 0.
    AnimValue_Init(&r->angle, r->angle.value, r->startAngle, r->frames);
    r->state++;
}

// ---- 10: orbit; 60: the target's small orbit ----

struct Circle {
    MoveAnimSystem *system;
    AnimMover orbit;
    CreatureSprite *sprite;
    // Fixed base point handed to the orbit each frame. y lies 8 below the resting height, so the
    // resting height is kept apart in endY for the final restore.
    s16 x;
    s16 y;
    s16 endY;
};

void RunCircle(SysTask *task, void *block)
{
    auto *c = static_cast<Circle *>(block);
    if (AnimMover_UpdateCircleCreatureSprite(&c->orbit, c->x, c->y, c->sprite) != 0) {
        return;
    }
    // The orbit can stop away from the resting place, so position and rotation are set outright
    // before the end.
    CreatureSprite_SetAttribute(c->sprite, CREATURE_SPRITE_X, c->x);
    CreatureSprite_SetAttribute(c->sprite, CREATURE_SPRITE_Y, c->endY);
    CreatureSprite_SetAttribute(c->sprite, CREATURE_SPRITE_ROTATION_Z, 0);
    Finish(task, c, c->system);
}

// The largest product is 0x7FFF * 0xFFFF = 2147385345, which still fits a signed 32-bit count.
void InitOrbit(AnimMover *orbit, u32 turns, u32 framesPerTurn)
{
    // Bounded so that their product stays a frame count.
    AnimMover_InitOrbit(orbit, turns > 0x7FFF ? 0x7FFF : turns, Clamp16(framesPerTurn));
}

// ---- 36: shake the targets ----

struct Shake {
    u8 state;
    // Entries filled in battlers or in own, whichever list the flags chose; 0 when neither flag is
    // set.
    u32 count;
    MoveAnimTaskContext context;
    // Entries 2 and 3 hold unsigned 16-bit words in signed storage: 0xFFFF is kept as -1 and cast
    // back to 65535 when the shake is set up.
    s16 a[4];
    u32 word;
    BattlerSpriteEntry battlers[4];
    EffectSpriteEntry own[4];
    AnimMover shake;
};

// The first call only sets up the mover, later calls apply its offset, and the call after the
// mover reports 0 ends the task. The call that sees the 0 draws nothing.
void RunShake(SysTask *task, void *block)
{
    auto *s = static_cast<Shake *>(block);
    switch (s->state) {
    case 0:
        AnimMover_InitShake(&s->shake, s->a[0], s->a[1], static_cast<u16>(s->a[2]), static_cast<u16>(s->a[3]));
        s->state = 1;
        break;
    case 1:
        if (AnimMover_UpdateShake(&s->shake) == 0) {
            s->state = 2;
            break;
        }
        if (MoveAnim_HasFlags(s->word, 0x100)) {
            for (u32 i = 0; i < s->count; i++) {
                // The offset is added to the position collected at the start, not to the current
                // one, so the shake cannot drift.
                CreatureSprite_SetAttribute(s->battlers[i].sprite, CREATURE_SPRITE_X, s->battlers[i].x + s->shake.x);
                CreatureSprite_SetAttribute(s->battlers[i].sprite, CREATURE_SPRITE_Y, s->battlers[i].y + s->shake.y);
            }
        } else if (MoveAnim_HasFlags(s->word, 0x200)) {
            for (u32 i = 0; i < s->count; i++) {
                SpriteHandle_SetPosition(s->own[i].sprite, static_cast<s16>(s->own[i].x + s->shake.x),
                    static_cast<s16>(s->own[i].y + s->shake.y));
                SpriteHandle_TickAnimation(s->own[i].sprite);
            }
            // Own sprites are ticked and their manager updated here on each shaking frame; battler
            // sprites get only new coordinates.
            if (s->context.ownSpriteManager != nullptr) {
                SpriteSystem_UpdateSprites(s->context.ownSpriteManager);
            }
        }
        // Independent of the two sprite flags, so the background can shake with either list or
        // alone. Its X offset is set to the shake value itself, not added to an earlier offset.
        if (MoveAnim_HasFlags(s->word, 0x400) && s->context.bgConfig != nullptr) {
            Bg_SetOffset(s->context.bgConfig, 3, BG_OP_SET_X, s->shake.x);
        }
        break;
    default:
        Finish(task, s, s->context.system);
        break;
    }
}

// ---- 50: blink ----

struct Blink {
    u32 toggles;
    u32 interval;
    u32 counter;
    MoveAnimTaskContext context;
    CreatureSprite *sprite;
};

// Toggles every interval + 1 calls. With 2 blinks and an interval of 3, toggles is 4, the sprite
// flips on calls 4, 8, 12 and 16, and call 20 ends the task.
void RunBlink(SysTask *task, void *block)
{
    auto *b = static_cast<Blink *>(block);
    if (b->counter < b->interval) {
        b->counter++;
        return;
    }
    if (b->toggles > 0) {
        s32 hidden = CreatureSprite_GetAttribute(b->sprite, CREATURE_SPRITE_HIDDEN);
        CreatureSprite_SetAttribute(b->sprite, CREATURE_SPRITE_HIDDEN, hidden != 0 ? 0 : 1);
        b->toggles--;
        b->counter = 0;
        return;
    }
    // Shown outright, so the sprite ends visible even if it was hidden when the blink began.
    CreatureSprite_SetAttribute(b->sprite, CREATURE_SPRITE_HIDDEN, 0);
    Finish(task, b, b->context.system);
}

// ---- 51, 52, 57: slides that stay; 61, 77: off and back on ----

struct Slide {
    // 0 before the line is set up, 1 while moving, 2 or more when done; RunSlide then ends the
    // task without touching the sprite.
    u8 state;
    // 0 leaves the sprite's Y alone, so a purely sideways slide does not override a height set
    // elsewhere.
    u8 setY;
    u32 frames;
    s16 dx;
    s16 dy;
    s16 x;
    s16 y;
    CreatureSprite *sprite;
    MoveAnimTaskContext context;
    AnimMover line;
};

// Does one stage per call and nothing once state is 2, so a creator may call it ahead of the task
// even if the slide finishes at once.
void StepSlide(Slide *s)
{
    switch (s->state) {
    case 0:
        AnimMover_InitLinear(&s->line, s->x, static_cast<s16>(s->x + s->dx), s->y, static_cast<s16>(s->y + s->dy),
            static_cast<u16>(s->frames));
        s->state = 1;
        break;
    case 1: {
        s32 moved = AnimMover_UpdateLinear(&s->line);
        CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_X, s->line.x);
        if (s->setY != 0) {
            CreatureSprite_SetAttribute(s->sprite, CREATURE_SPRITE_Y, s->line.y);
        }
        if (moved == 0) {
            s->state = 2;
        }
        break;
    }
    default:
        break;
    }
}

void RunSlide(SysTask *task, void *block)
{
    auto *s = static_cast<Slide *>(block);
    if (s->state >= 2) {
        Finish(task, s, s->context.system);
        return;
    }
    StepSlide(s);
}

// Returns a filled record that is not yet started, or null for a refused code, a missing sprite or
// no room. The caller must start it.
Slide *NewSlide(MoveAnimSystem *system, u32 code, u32 frames, s32 dx, s32 dy, u8 setY)
{
    u32 battler = 0;
    if (!BattlerOfSlideCode(system, code, &battler)) {
        return nullptr;
    }
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, battler);
    if (sprite == nullptr) {
        return nullptr;
    }
    auto *s = motion::NewRecord<Slide>(system);
    if (s == nullptr) {
        return nullptr;
    }
    MoveAnim_InitTaskContext(system, &s->context);
    ScreenPos pos {};
    MoveAnim_GetCreatureSpritePos(sprite, &pos);
    s->x = pos.x;
    s->y = pos.y;
    s->sprite = sprite;
    s->frames = Clamp16(frames);
    // A battler facing the other way has both offsets negated: (24, -8) becomes (-24, 8). A sign
    // of 0 counts as mirrored too.
    const bool mirrored = MoveAnim_GetFacingSign(system, battler) < 1;
    s->dx = static_cast<s16>(mirrored ? -dx : dx);
    s->dy = static_cast<s16>(mirrored ? -dy : dy);
    s->setY = setY;
    return s;
}

struct Edge {
    u8 state;
    MoveAnimTaskContext context;
    BattlerSpriteEntry entry;
    AnimMover line;
    s16 edgeX;
};

// Draws the last position first and ends on the following frame.
void RunEdge(SysTask *task, void *block)
{
    auto *e = static_cast<Edge *>(block);
    if (e->state != 0) {
        Finish(task, e, e->context.system);
        return;
    }
    s32 moved = AnimMover_UpdateLinear(&e->line);
    CreatureSprite_SetAttribute(e->entry.sprite, CREATURE_SPRITE_X, e->line.x);
    CreatureSprite_SetAttribute(e->entry.sprite, CREATURE_SPRITE_Y, e->line.y);
    if (moved == 0) {
        e->state = 1;
    }
}

// Slides only along X: the line's start and end Y are both the sprite's current Y. Off runs from
// the current X to the edge, back on from the edge to the battler's home X, wherever the sprite
// stands now.
void StartEdge(MoveAnimSystem *system, u32 code, u32 frames, bool backOn)
{
    u32 battler = 0;
    if (!IsBasicCode(code)) {
        return;
    }
    battler = MoveAnim_GetBattlerByTargetCode(system, code);
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, code, entries, &count);
    if (count == 0 || entries[0].sprite == nullptr) {
        return;
    }
    auto *e = motion::NewRecord<Edge>(system);
    if (e == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &e->context);
    // Copied into the record, since the local array is gone by the time the task runs.
    e->entry = entries[0];
    // Side 3 uses X -80; any other side value uses 336.
    e->edgeX = MoveAnim_GetBattlerSide(system, battler) == kPlayerSide ? kLeftEdge : kRightEdge;
    const u16 n = static_cast<u16>(Clamp16(frames));
    if (backOn) {
        AnimMover_InitLinear(&e->line, e->edgeX, MoveAnim_GetHomeCoord(system, battler, 0), e->entry.y, e->entry.y, n);
    } else {
        AnimMover_InitLinear(&e->line, e->entry.x, e->edgeX, e->entry.y, e->entry.y, n);
    }
    motion::Start(system, RunEdge, e);
}

} // namespace

void MoveEffect_RotateBattler(MoveAnimSystem *system)
{
    const u32 a3 = MoveAnim_GetArg(system, 3);
    // Argument 3 picks the battler and the rotation centre: 0 is the defender with X 40, 2 the
    // defender with X -40, 1 the attacker with a centre from arguments 4 and 5, and other values
    // the attacker with X 40. The fixed X values follow the facing sign; the scripted centre is
    // taken as given.
    const u32 battler = a3 == 0 || a3 == 2 ? MoveAnim_GetDefender(system) : MoveAnim_GetAttacker(system);
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, battler);
    if (sprite == nullptr) {
        return;
    }
    auto *r = motion::NewRecord<Rotate>(system);
    if (r == nullptr) {
        return;
    }
    const s32 s = MoveAnim_GetFacingSign(system, battler);
    r->system = system;
    r->sprite = sprite;
    // Angles are 16-bit turns.
    r->startAngle = static_cast<u16>(MoveAnim_GetArg(system, 0));
    r->frames = static_cast<s32>(Clamp16(MoveAnim_GetArg(system, 2)));
    AnimValue_Init(&r->angle, r->startAngle, static_cast<u16>(MoveAnim_GetArg(system, 1)), r->frames);
    // Turns the tilt round for a mirrored battler. It must follow AnimValue_Init, which sets the
    // step.
    r->angle.step *= s;
    s32 x = 40 * s;
    s32 y = 40;
    if (a3 == 1) {
        x = static_cast<s16>(MoveAnim_GetArg(system, 4));
        y = static_cast<s16>(MoveAnim_GetArg(system, 5));
    } else if (a3 == 2) {
        x = -40 * s;
    }
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_CENTER_X, x);
    CreatureSprite_SetAttribute(sprite, CREATURE_SPRITE_ROTATION_CENTER_Y, y);
    motion::Start(system, RunRotate, r);
}

void MoveEffect_CircleBattler(MoveAnimSystem *system)
{
    const u32 code = MoveAnim_GetArg(system, 2);
    if (!IsBasicCode(code)) {
        return;
    }
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, MoveAnim_GetBattlerByTargetCode(system, code));
    if (sprite == nullptr) {
        return;
    }
    auto *c = motion::NewRecord<Circle>(system);
    if (c == nullptr) {
        return;
    }
    c->system = system;
    c->sprite = sprite;
    InitOrbit(&c->orbit, MoveAnim_GetArg(system, 0), MoveAnim_GetArg(system, 1));
    if (code == 2 || code == 4) {
        // Edits what InitOrbit has set, so it must come after it. Codes 8 and 16 keep the word's
        // sign.
        c->orbit.w[2] = -c->orbit.w[2];
    }
    c->x = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_X));
    c->endY = static_cast<s16>(CreatureSprite_GetAttribute(sprite, CREATURE_SPRITE_Y));
    c->y = static_cast<s16>(c->endY + 8);
    motion::Start(system, RunCircle, c);
}

void MoveEffect_ShakeTargets(MoveAnimSystem *system)
{
    auto *s = motion::NewRecord<Shake>(system);
    if (s == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &s->context);
    for (u32 i = 0; i < 4; i++) {
        // The first two words are signed and only cut to 16 bits; the last two are counts, so a
        // large one is held at 0xFFFF instead of wrapping to a small one.
        s->a[i] = static_cast<s16>(i >= 2 ? Clamp16(MoveAnim_GetArg(system, i)) : MoveAnim_GetArg(system, i));
    }
    s->word = MoveAnim_GetArg(system, 4);
    if (MoveAnim_HasFlags(s->word, 0x100)) {
        MoveAnim_CollectBattlerSprites(system, s->word, s->battlers, &s->count);
    } else if (MoveAnim_HasFlags(s->word, 0x200)) {
        MoveAnim_CollectEffectSprites(system, s->word, s->own, &s->count);
    }
    motion::Start(system, RunShake, s);
}

void MoveEffect_BlinkAttacker(MoveAnimSystem *system)
{
    CreatureSprite *sprite = MoveAnim_GetCreatureSprite(system, MoveAnim_GetAttacker(system));
    if (sprite == nullptr) {
        return;
    }
    auto *b = motion::NewRecord<Blink>(system);
    if (b == nullptr) {
        return;
    }
    MoveAnim_InitTaskContext(system, &b->context);
    b->sprite = sprite;
    // One blink is two toggles, hide and show. The clamp keeps the doubled count at 131070 or
    // less.
    b->toggles = Clamp16(MoveAnim_GetArg(system, 0)) * 2;
    b->interval = Clamp16(MoveAnim_GetArg(system, 1));
    motion::Start(system, RunBlink, b);
}

void MoveEffect_SlideBattler(MoveAnimSystem *system)
{
    // The task's first step only sets up the line, so the sprite first moves on its second step.
    Slide *s = NewSlide(system, MoveAnim_GetArg(system, 2), MoveAnim_GetArg(system, 0),
        static_cast<s16>(MoveAnim_GetArg(system, 1)), 0, 0);
    if (s != nullptr) {
        motion::Start(system, RunSlide, s);
    }
}

void MoveEffect_SlideBattlerNow(MoveAnimSystem *system)
{
    u32 battler = 0;
    const u32 code = MoveAnim_GetArg(system, 2);
    if (BattlerOfSlideCode(system, code, &battler) && MoveAnim_GetCreatureSprite(system, battler) == nullptr) {
        // Without its picture the task is marked done and ends next frame.
        if (auto *s = motion::NewRecord<Slide>(system)) {
            MoveAnim_InitTaskContext(system, &s->context);
            // Any state of 2 or more makes RunSlide end before it uses the sprite pointer, which
            // is null here.
            s->state = 255;
            motion::Start(system, RunSlide, s);
        }
        return;
    }
    Slide *s = NewSlide(system, code, MoveAnim_GetArg(system, 0), static_cast<s16>(MoveAnim_GetArg(system, 1)), 0, 0);
    if (s == nullptr) {
        return;
    }
    // The first call sets up the line and the second makes the first move, so the sprite has
    // already moved before the task runs.
    StepSlide(s);
    StepSlide(s);
    motion::Start(system, RunSlide, s);
}

void MoveEffect_SlideBattlerXY(MoveAnimSystem *system)
{
    s32 dy = static_cast<s16>(MoveAnim_GetArg(system, 2));
    if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
        // Applied before NewSlide mirrors the offsets, so the two can cancel: 10 becomes -10 in a
        // contest, and 10 again for a mirrored battler.
        dy = -dy;
    }
    Slide *s = NewSlide(system, MoveAnim_GetArg(system, 3), MoveAnim_GetArg(system, 0),
        static_cast<s16>(MoveAnim_GetArg(system, 1)), dy, 1);
    if (s == nullptr) {
        return;
    }
    StepSlide(s);
    StepSlide(s);
    motion::Start(system, RunSlide, s);
}

void MoveEffect_CircleTarget(MoveAnimSystem *system)
{
    BattlerSpriteEntry entries[4] {};
    u32 count = 0;
    MoveAnim_CollectBattlerSprites(system, MoveAnim_GetArg(system, 0), entries, &count);
    if (count == 0 || entries[0].sprite == nullptr) {
        return;
    }
    auto *c = motion::NewRecord<Circle>(system);
    if (c == nullptr) {
        return;
    }
    c->system = system;
    c->sprite = entries[0].sprite;
    InitOrbit(&c->orbit, MoveAnim_GetArg(system, 1), MoveAnim_GetArg(system, 2));
    // Both words are halved after InitOrbit has filled them; this sets the small orbit apart from
    // the one in MoveEffect_CircleBattler.
    c->orbit.w[2] /= 2;
    c->orbit.w[4] /= 2;
    c->x = entries[0].x;
    c->y = static_cast<s16>(entries[0].y + 8);
    c->endY = entries[0].y;
    motion::Start(system, RunCircle, c);
}

void MoveEffect_SlideBattlerOffScreen(MoveAnimSystem *system)
{
    StartEdge(system, MoveAnim_GetArg(system, 0), MoveAnim_GetArg(system, 1), false);
}

void MoveEffect_SlideBattlerOffOrOn(MoveAnimSystem *system)
{
    // Argument 0 chooses the direction, 0 for off and any other value for back on, which moves the
    // target code and frame count up by one argument.
    StartEdge(system, MoveAnim_GetArg(system, 1), MoveAnim_GetArg(system, 2), MoveAnim_GetArg(system, 0) != 0);
}
