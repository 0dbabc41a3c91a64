/*
 * Runs move animation effects built from a group of sprites: the sprite passed in plus copies of
 * it. An entry function at the end of the file allocates a record, fills it with sprites and start
 * positions, and starts a task on it. The matching Run function then advances movers, fades and
 * counters on each run and updates a sprite manager. When the sequence is over, it deletes the
 * group's sprites, calls Finish and returns without that update. The entry function owns the
 * sprite it is given, so an early exit has to delete it.
 */
#include "fx/fx.h"
#include "fx/fx_trig.h"
#include "game/graphics/creature/creature_sprite.h"
#include "game/move_animation/effects/sprite_effects.h"

namespace {

using sprite_fx::Finish;
using sprite_fx::kAffineDouble;
using sprite_fx::kObjNormal;
using sprite_fx::kObjSemiTransparent;

// A full turn is 0x10000. The top 12 bits of the angle pick a sine and cosine pair, with the sine
// first, and 4096 stands for 1.0: 0x4000 gives index 1024 and a sine of 4096.
s32 Sin(u32 angle)
{
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2];
}

s32 Cos(u32 angle)
{
    return FX_SinCosTable[((angle & 0xFFFF) >> 4) * 2 + 1];
}

// Common start of the records here. NewGroup fills it by position, so the order of the fields
// matters.
struct Head {
    u32 tag;
    u8 state;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
};

// On a failed allocation the sprite is deleted here, so callers just return on null. Only head is
// written; counters such as k, activated, current and launched are read without being set first,
// so they depend on NewRecord returning zeroed memory.
template <class T>
T *NewGroup(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *g = sprite_fx::NewRecord<T>(system);
    if (g == nullptr) {
        sprite_fx::Delete(sprite);
        return nullptr;
    }
    g->head = { sprite_fx::kRecordTag, 0, system, spriteSystem, manager };
    return g;
}

// Taking the array by reference keeps its length, so one template serves groups of 3, 6, 8 and 15.
template <class T>
void DeleteAll(T &sprites)
{
    for (SpriteHandle *&sprite : sprites) {
        sprite_fx::Delete(sprite);
    }
}

// ---- 2: three sprites on half ellipses past the attacker ----

struct Member {
    SpriteHandle *sprite;
    AnimMover arc;
    AnimWave wave;
    // Angle step of the current arc before the wave is added; the wave is applied to this value
    // afresh each time, so it does not pile up.
    s32 baseStep;
    s16 baseX;
    s16 baseY;
    // 0 on the first arc, 1 on the second, 2 when finished.
    u8 phase;
    u8 active;
};

struct Trio {
    Head head;
    Member members[3];
    // Blend weight times ten; it climbs to 310 for the fade in and falls back to 0 for the fade
    // out.
    s32 k;
    s32 hold;
    u32 activated;
};

// True while the member runs.
bool StepMember(Member *m)
{
    // A member that still waits counts as running, which keeps RunTrio in its flight state until
    // the late ones have flown too.
    if (m->active == 0) {
        return true;
    }
    if (m->phase >= 2) {
        return false;
    }
    if (AnimMover_UpdateCircle(&m->arc) != 0) {
        AnimWave_Update(&m->wave);
        // Writes the step the next circle update will use, so the speed swings around baseStep
        // along the arc.
        m->arc.w[5] = m->baseStep + m->wave.value;
        sprite_fx::Place(m->sprite, static_cast<s16>(m->baseX + m->arc.x), static_cast<s16>(m->baseY + m->arc.y));
        return true;
    }
    if (m->phase == 0) {
        // Angles and radii are read out first because the init call below overwrites the same
        // mover. The second arc goes on from where the first one stopped, with the same radii.
        const auto x = static_cast<u16>(m->arc.w[1]);
        const auto y = static_cast<u16>(m->arc.w[3]);
        const s32 xr = m->arc.w[2];
        const s32 yr = m->arc.w[4];
        AnimMover_InitCircleBySpeed(&m->arc, x, 0x7FFF, y, 0x7FFF, xr, yr, 1820);
        // The wave takes its length from the count in w[0], so it has to be set up after the new
        // arc.
        AnimWave_Init(&m->wave, 0, 0xFFFF, -4096, static_cast<u32>(m->arc.w[0]));
        m->baseStep = m->arc.w[5];
        m->phase = 1;
        return true;
    }
    m->phase = 2;
    return false;
}

// Fades member 0 in, flies the three members one after another, lets the animation of member 0
// play out, then fades it away. Members 1 and 2 are hidden as soon as they finish.
void RunTrio(SysTask *task, void *block)
{
    auto *t = static_cast<Trio *>(block);
    switch (t->head.state) {
    case 0:
        StepMember(&t->members[0]);
        t->head.state = 1;
        break;
    case 1:
        t->k += 10;
        // The two weights add up to 31. The first run gives 1 and 30, the 31st gives 31 and 0, and
        // that run also leaves the state.
        MoveAnim_SetBlendWeights(t->k / 10, 31 - t->k / 10);
        if (t->k > 309) {
            SpriteHandle_SetObjMode(t->members[0].sprite, kObjNormal);
            t->head.state = 2;
        }
        break;
    case 2:
        MoveAnim_SetBlendWeights(-1, 255);
        t->head.state = 3;
        break;
    case 3: {
        // hold starts at 8 and drops by one a run, so member 1 is released on the 9th run of this
        // state and member 2 on the 17th. Member 0 is active from the start and is passed over.
        if (t->hold < 1) {
            for (Member &m : t->members) {
                if (m.active == 0) {
                    m.active = 1;
                    sprite_fx::Show(m.sprite, true);
                    t->activated++;
                    break;
                }
            }
            t->hold = 8;
        }
        // Once both late members are out, hold stays at 8 and the release branch is not entered
        // again.
        if (t->activated < 2) {
            t->hold--;
        }
        bool running = false;
        for (u32 i = 0; i < 3; i++) {
            const bool runs = StepMember(&t->members[i]);
            // Member 0 stays visible, since states 4 and 5 still animate and fade it.
            if (!runs && i != 0) {
                sprite_fx::Show(t->members[i].sprite, false);
            }
            running = running || runs;
        }
        if (!running) {
            t->head.state = 4;
        }
        break;
    }
    case 4:
        SpriteHandle_TickAnimation(t->members[0].sprite);
        if (!SpriteHandle_IsAnimating(t->members[0].sprite)) {
            // Back to semi-transparent before the fade, because the blend weights act on the
            // sprite through that mode.
            SpriteHandle_SetObjMode(t->members[0].sprite, kObjSemiTransparent);
            t->head.state = 5;
        }
        break;
    case 5:
        t->k -= 10;
        MoveAnim_SetBlendWeights(t->k / 10, 31 - t->k / 10);
        if (t->k < 1) {
            t->head.state = 6;
        }
        break;
    default:
        for (Member &m : t->members) {
            sprite_fx::Delete(m.sprite);
        }
        Finish(task, t, t->head.system);
        return;
    }
    sprite_fx::Update(t->head.manager);
}

// ---- 12: six sprites around the attacker while it squashes ----

struct Six {
    Head head;
    CreatureSprite *attacker;
    s16 x;
    s16 y;
    s32 height;
    SpriteHandle *sprites[6];
    // Set when the sprite's animation has ended, or at once if the slot has no sprite.
    u8 done[6];
    // Pause after each sprite's turn, before the next one starts.
    s32 holds[6];
    u32 current;
    AnimMover squash;
    u8 squashPhase;
};

// Restarts sprite i from the first frame of animation 0. It is used for the single turns and again
// for the joint replay, hence the reset of done.
void StartSixSprite(Six *s, u32 i)
{
    SpriteHandle *sprite = s->sprites[i];
    s->done[i] = 0;
    if (sprite == nullptr) {
        s->done[i] = 1;
        return;
    }
    sprite_fx::PlaceNormally(sprite);
    SpriteHandle_SetDrawFlag(sprite, 1);
    SpriteHandle_SetAutoAnimate(sprite, 1);
    SpriteHandle_SetAnimSpeed(sprite, 8192);
    SpriteHandle_SetAnimation(sprite, 0);
    SpriteHandle_SetAnimFrame(sprite, 0);
    SpriteHandle_UpdateAnimation(sprite, 0x37000);
}

bool SixSpriteDone(Six *s, u32 i)
{
    // StartSixSprite marks an empty slot as done, so this test stops before a null sprite is asked
    // about its animation. That start has to come first for each index.
    if (s->done[i] == 0 && !SpriteHandle_IsAnimating(s->sprites[i])) {
        s->done[i] = 1;
    }
    return s->done[i] != 0;
}

// True once the squash is done.
bool StepSquash(Six *s)
{
    if (s->squashPhase >= 3) {
        return true;
    }
    if (AnimMover_UpdateScaleXYCreatureSprite(&s->squash, s->attacker) != 0) {
        // The anchoring follows each scale update, as it works from the scale value just stored in
        // w[4].
        MoveAnim_AnchorCreatureSpriteY(s->attacker, s->y, s->height, s->squash.w[4], 0);
        return false;
    }
    // Each leg begins at the numbers where the last one ended: RunSix starts with 10 to 9 and 10
    // to 8, then come 9 to 11 and 8 to 15, then 11 to 10 and 15 to 10. The increment leaves the
    // phase at 3 after the last leg, so later calls return true at once.
    switch (s->squashPhase++) {
    case 0:
        AnimMover_InitScaleXY(&s->squash, 9, 11, 8, 15, 10, 2);
        break;
    case 1:
        AnimMover_InitScaleXY(&s->squash, 11, 10, 15, 10, 10, 2);
        break;
    default:
        // Puts back the normal scale and the saved Y, so the attacker ends the squash where it
        // began.
        MoveAnim_ResetCreatureSpriteScale(s->attacker);
        CreatureSprite_SetAttribute(s->attacker, CREATURE_SPRITE_Y, s->y);
        return true;
    }
    return false;
}

// States 0 to 2 loop once for each sprite, with a fresh squash each time. State 3 then replays all
// six together and state 4 waits for them.
void RunSix(SysTask *task, void *block)
{
    auto *s = static_cast<Six *>(block);
    switch (s->head.state) {
    case 0:
        AnimMover_InitScaleXY(&s->squash, 10, 9, 10, 8, 10, 2);
        s->squashPhase = 0;
        StartSixSprite(s, s->current);
        s->head.state = 1;
        break;
    case 1: {
        // Stepped in its own statement: inside the condition below, the && would freeze the squash
        // until the sprite had finished.
        const bool squashed = StepSquash(s);
        if (SixSpriteDone(s, s->current) && squashed) {
            if (s->sprites[s->current] != nullptr) {
                SpriteHandle_SetAnimation(s->sprites[s->current], 1);
            }
            s->head.state = 2;
        }
        break;
    }
    case 2:
        s->holds[s->current]--;
        // The pause lasts one run longer than its number: 8 waits nine runs, 0 waits one.
        if (s->holds[s->current] < 0) {
            s->current++;
            // Leaves the loop when current reaches 6, before it can be used as an index again.
            s->head.state = s->current > 5 ? 3 : 0;
        }
        break;
    case 3:
        for (u32 i = 0; i < 6; i++) {
            StartSixSprite(s, i);
        }
        s->head.state = 4;
        break;
    case 4:
        for (u32 i = 0; i < 6; i++) {
            SixSpriteDone(s, i);
        }
        if (s->done[5] != 0) {
            s->head.state = 5;
        }
        break;
    default:
        DeleteAll(s->sprites);
        Finish(task, s, s->head.system);
        return;
    }
    sprite_fx::Update(s->head.manager);
}

// ---- 14: three copies shrink onto the defender, it shakes, they expand ----

struct Converge {
    Head head;
    CreatureSprite *defender;
    s16 x;
    s16 y;
    // The defender's Y minus its elevation; the copies are centred here, while the shake works on
    // the plain Y.
    s16 yc;
    SpriteHandle *sprites[3];
    AnimMoverGroup group;
    AnimMover shake;
};

// The copies shrink from scale 25 to 10, the defender shakes, and the copies grow back from 10 to
// 25. The sprites are passed in reverse order for the shrink, so sprite 0 comes last there and
// first in the expansion.
void RunConverge(SysTask *task, void *block)
{
    auto *c = static_cast<Converge *>(block);
    AnimMover scale {};
    switch (c->head.state) {
    case 0:
        AnimMover_InitScale(&scale, 25, 10, 10, 10);
        AnimMoverGroup_Init(&c->group, &scale, AnimMover_UpdateScale, c->x, c->yc, 9, 3, 1, c->sprites[2],
            c->sprites[1], c->sprites[0], nullptr);
        c->head.state = 1;
        break;
    case 1:
        if (AnimMoverGroup_Update(&c->group) == 0) {
            // Keeps sprite 0 on screen while the defender shakes.
            sprite_fx::Show(c->sprites[0], true);
            AnimMover_InitShake(&c->shake, 4, 0, 1, 6);
            c->head.state = 2;
        }
        break;
    case 2:
        if (AnimMover_UpdateShakeCreatureSprite(&c->shake, c->x, c->y, c->defender) == 0) {
            // Writes the saved position back, so no offset from the shake remains on the defender.
            CreatureSprite_SetAttribute(c->defender, CREATURE_SPRITE_X, c->x);
            CreatureSprite_SetAttribute(c->defender, CREATURE_SPRITE_Y, c->y);
            AnimMover_InitScale(&scale, 10, 10, 25, 6);
            AnimMoverGroup_Init(&c->group, &scale, AnimMover_UpdateScale, c->x, c->yc, 5, 3, 1, c->sprites[0],
                c->sprites[1], c->sprites[2], nullptr);
            sprite_fx::Show(c->sprites[0], true);
            c->head.state = 3;
        }
        break;
    case 3:
        if (AnimMoverGroup_Update(&c->group) == 0) {
            c->head.state = 4;
        }
        break;
    default:
        DeleteAll(c->sprites);
        Finish(task, c, c->head.system);
        return;
    }
    sprite_fx::Update(c->head.manager);
}

// ---- 15, 32: a ring of six round the attacker ----

struct Ring {
    Head head;
    u8 wavy;
    s16 x;
    s16 y;
    // 1 or -1 style factor from MoveAnim_GetFacingSign; it sets the direction of the turn and
    // mirrors the wave.
    s32 facing;
    SpriteHandle *sprites[6];
    AnimMover movers[6];
    sprite_fx::Fade fade;
    s32 hold;
};

void StepRing(Ring *r)
{
    const u32 front = MoveAnim_GetEffectBgLayer(r->head.system);
    for (u32 i = 0; i < 6; i++) {
        AnimMover *m = &r->movers[i];
        AnimMover_UpdateCircle(m);
        const u32 angle = static_cast<u32>(m->w[1]) & 0xFFFF;
        s32 w = 0;
        if (r->wavy != 0) {
            // Five waves to a turn with a height of 10 pixels, since 40960 is 10 * 4096. The flat
            // ring skips this and keeps w at 0.
            w = FX_Mul(Sin((5 * angle) & 0xFFFF), r->facing * 40960) >> 12;
        }
        SpriteHandle *sprite = r->sprites[i];
        if (sprite == nullptr) {
            continue;
        }
        SpriteHandle_SetPosition(sprite, static_cast<s16>(r->x + m->x), static_cast<s16>(r->y + w));
        // Roughly the half turn around angle 0 gets front + 1, the other half gets 1. A higher OAM
        // priority number is drawn further back, so sprites change depth as they go round.
        SpriteHandle_SetOamPriority(sprite, static_cast<u8>(angle < 0x3FFF || angle > 48969 ? front + 1 : 1));
    }
}

void RunRing(SysTask *task, void *block)
{
    auto *r = static_cast<Ring *>(block);
    switch (r->head.state) {
    case 0:
        MoveAnim_SetSpriteBlend(r->head.system, 1, 15);
        // Starts from the weights 1 and 15 that were just set, so the fade begins without a jump.
        // State 3 runs the same fade backwards.
        sprite_fx::StartFade(&r->fade, 1, 16, 15, 0, 10);
        for (u32 i = 0; i < 6; i++) {
            // The horizontal radius is 50 pixels (0x32000 / 4096) and the vertical one is 0;
            // height comes from the wave in StepRing.
            AnimMover_InitCircle(&r->movers[i], 0, 0x7FFF, 0, 0, 0x32000, 0, 48);
            // Spaces the six by a sixth of a turn: sprite 1 starts at 10922, sprite 3 at 32766.
            // The mask keeps the angle within 16 bits.
            r->movers[i].w[1] = (r->movers[i].w[1] + static_cast<s32>(i) * 10922) & 0xFFFF;
            r->movers[i].w[5] *= r->facing;
        }
        StepRing(r);
        r->head.state = 1;
        break;
    case 1:
        StepRing(r);
        if (sprite_fx::StepFade(&r->fade)) {
            r->hold = 28;
            r->head.state = 2;
        }
        break;
    case 2:
        StepRing(r);
        r->hold--;
        // Counting from 28 to below 0 holds the ring at full strength for 29 runs.
        if (r->hold < 0) {
            sprite_fx::StartFade(&r->fade, 16, 1, 0, 15, 10);
            r->head.state = 3;
        }
        break;
    case 3:
        StepRing(r);
        if (sprite_fx::StepFade(&r->fade)) {
            r->head.state = 4;
        }
        break;
    default:
        DeleteAll(r->sprites);
        Finish(task, r, r->head.system);
        return;
    }
    sprite_fx::Update(r->head.manager);
}

// Shared setup of both ring effects; wavy is the only difference. Copies that could not be made
// stay as null slots, which are skipped here and in StepRing.
void StartRing(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite, u8 wavy)
{
    auto *r = NewGroup<Ring>(system, spriteSystem, manager, sprite);
    if (r == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    r->wavy = wavy;
    MoveAnim_GetHomePos(system, attacker, &r->x, &r->y);
    r->facing = MoveAnim_GetFacingSign(system, attacker);
    r->sprites[0] = sprite;
    for (u32 i = 1; i < 6; i++) {
        r->sprites[i] = sprite_fx::Copy(system, spriteSystem, manager);
    }
    for (SpriteHandle *member : r->sprites) {
        if (member != nullptr) {
            SpriteHandle_SetPriority(member, 100);
            SpriteHandle_SetObjMode(member, kObjSemiTransparent);
            SpriteHandle_SetAutoAnimate(member, 1);
        }
    }
    MoveAnim_StartEffectTask(system, RunRing, r);
}

// ---- 16: a stream of fifteen towards the opponent ----

constexpr u32 kStreamSprites = 15;

struct Stream {
    Head head;
    SpriteHandle *sprites[kStreamSprites];
    AnimMover movers[kStreamSprites];
    u8 arrived[kStreamSprites];
    // Number of sprites under way; it is also the index of the next one to launch.
    u32 launched;
    u32 counter;
    s32 facing;
    s32 side;
};

// Sends sprite i from its present position 256 pixels along the facing direction and 128 pixels
// vertically, with the sign of side, in 59 steps.
void LaunchStream(Stream *s, u32 i)
{
    s16 px = 0;
    s16 py = 0;
    if (s->sprites[i] != nullptr) {
        SpriteHandle_GetPosition(s->sprites[i], &px, &py);
    }
    AnimMover_InitLinear(&s->movers[i], px, static_cast<s16>(px + 256 * s->facing), py,
        static_cast<s16>(py - 128 * s->side), 59);
    sprite_fx::Show(s->sprites[i], true);
}

void FlyStream(Stream *s, u32 i)
{
    if (s->arrived[i] != 0) {
        return;
    }
    // The mover advances before the null check, so a slot without a sprite still arrives and the
    // stream can end.
    if (AnimMover_UpdateLinear(&s->movers[i]) == 0) {
        s->arrived[i] = 1;
        return;
    }
    SpriteHandle *sprite = s->sprites[i];
    if (sprite == nullptr) {
        return;
    }
    // 364 is about 65536 / 180, so one wave spans some 180 pixels of travel. At x = 45 the angle
    // is 16380 and the sine is at its peak, which moves the sprite 14 pixels down (0xE000 / 4096).
    const u32 a = static_cast<u32>(s->movers[i].x * 364) & 0xFFFF;
    const s32 sine = Sin(a);
    SpriteHandle_SetPosition(sprite, s->movers[i].x, static_cast<s16>(s->movers[i].y + (FX_Mul(sine, 0xE000) >> 12)));
    // Ties size to height: the scale runs from about 0.83 at the lowest point of the wave (1 - 696
    // / 4096) to about 1.17 at the highest.
    const float k = 1.0f - static_cast<float>(FX_Mul(sine, 696)) / 4096.0f;
    SpriteHandle_SetAffineScale(sprite, k, k);
}

void RunStream(SysTask *task, void *block)
{
    auto *s = static_cast<Stream *>(block);
    if (s->launched < kStreamSprites) {
        s->counter++;
        // One launch every seven runs: the first on run 7, the fifteenth on run 105.
        if (s->counter > 6) {
            s->counter = 0;
            LaunchStream(s, s->launched++);
        }
    }
    for (u32 i = 0; i < s->launched; i++) {
        FlyStream(s, i);
    }
    // The sprites leave in order and fly equally long, so the last one to arrive closes the
    // stream.
    if (s->launched == kStreamSprites && s->arrived[kStreamSprites - 1] != 0) {
        DeleteAll(s->sprites);
        Finish(task, s, s->head.system);
        return;
    }
    sprite_fx::Update(s->head.manager);
}

// ---- 24: a line of eight towards the defender ----

struct Line {
    Head head;
    // Manager the copies are made in, and the one RunLine updates.
    SpriteManager *first;
    SpriteHandle *sprites[8];
    s32 counters[8];
};

// Each sprite has its own clock: it animates from 32 on and is hidden from 160 on. Sprite 0 starts
// at 32 and animates from the first run; sprite 7 starts at 4 and waits until run 28.
void RunLine(SysTask *task, void *block)
{
    auto *l = static_cast<Line *>(block);
    u32 counted = 0;
    for (u32 k = 0; k < 8; k++) {
        l->counters[k]++;
        if (l->counters[k] > 31) {
            MoveAnim_TickVisibleSprite(l->sprites[k]);
        }
        if (l->counters[k] > 159) {
            sprite_fx::Show(l->sprites[k], false);
            // Recounted from zero on each run. Clocks go on after a sprite is hidden, so the total
            // reaches 8 on run 156, when sprite 7 gets to 160.
            counted++;
        }
    }
    if (counted == 8) {
        DeleteAll(l->sprites);
        Finish(task, l, l->head.system);
        return;
    }
    sprite_fx::Update(l->first);
}

// ---- 29: two sprites rising and growing ----

struct Riser {
    SpriteHandle *sprite;
    AnimMover line;
    AnimMover scale;
    u8 done;
};

struct RisingPair {
    Head head;
    s32 facing;
    Riser risers[2];
    s32 hold;
};

// Shows the sprite and sends it 16 pixels forward and 32 up while it grows from scale 2 to 10.
// Both movers take 32 steps.
void LaunchRiser(Riser *r, s32 facing)
{
    s16 px = 0;
    s16 py = 0;
    if (r->sprite != nullptr) {
        SpriteHandle_SetAffineMode(r->sprite, kAffineDouble);
        SpriteHandle_SetDrawFlag(r->sprite, 1);
        SpriteHandle_GetPosition(r->sprite, &px, &py);
    }
    AnimMover_InitLinear(&r->line, px, static_cast<s16>(px + 16 * facing), py, static_cast<s16>(py - 32), 32);
    AnimMover_InitScale(&r->scale, 2, 10, 10, 32);
}

void StepRiser(Riser *r)
{
    if (r->done != 0) {
        return;
    }
    if (r->sprite != nullptr) {
        AnimMover_UpdateLinearSpriteHandle(&r->line, r->sprite);
    }
    // The scale mover alone decides when the riser is finished; the line has the same length, so
    // its result is not needed.
    if (AnimMover_UpdateScaleSpriteHandle(&r->scale, r->sprite) == 0) {
        sprite_fx::Show(r->sprite, false);
        r->done = 1;
    }
}

void RunRisingPair(SysTask *task, void *block)
{
    auto *p = static_cast<RisingPair *>(block);
    switch (p->head.state) {
    case 0:
        LaunchRiser(&p->risers[0], p->facing);
        // Stepped in the run of the launch, so the sprite is already small and under way when
        // first updated.
        StepRiser(&p->risers[0]);
        p->hold = 8;
        p->head.state = 1;
        break;
    case 1:
        StepRiser(&p->risers[0]);
        p->hold--;
        // Nine runs pass here, which puts the second launch ten runs after the first.
        if (p->hold < 0) {
            p->head.state = 2;
        }
        break;
    case 2:
        LaunchRiser(&p->risers[1], p->facing);
        StepRiser(&p->risers[0]);
        StepRiser(&p->risers[1]);
        p->head.state = 3;
        break;
    case 3:
        StepRiser(&p->risers[0]);
        StepRiser(&p->risers[1]);
        // The second riser starts later and takes as long, so the first has finished by then.
        if (p->risers[1].done != 0) {
            p->head.state = 4;
        }
        break;
    default:
        sprite_fx::Delete(p->risers[0].sprite);
        sprite_fx::Delete(p->risers[1].sprite);
        Finish(task, p, p->head.system);
        return;
    }
    sprite_fx::Update(p->head.manager);
}

// ---- 30: a row in front of the attacker ----

struct RowMember {
    SpriteHandle *sprite;
    s32 delay;
    s32 hold;
    u8 done;
};

struct Row {
    Head head;
    RowMember members[6];
};

// First waits out the delay, then counts the hold. Member 3 has delay 6 and hold 16: it appears on
// run 6 and disappears on run 22.
void StepRowMember(RowMember *m)
{
    if (m->done != 0) {
        return;
    }
    if (m->delay > 0) {
        m->delay--;
        if (m->delay == 0) {
            sprite_fx::Show(m->sprite, true);
        }
        // The run that ends the delay does not count towards the hold.
        return;
    }
    m->hold--;
    if (m->hold <= 0) {
        sprite_fx::Show(m->sprite, false);
        m->done = 1;
    }
}

void RunRow(SysTask *task, void *block)
{
    auto *r = static_cast<Row *>(block);
    for (RowMember &m : r->members) {
        StepRowMember(&m);
    }
    // Member 5 has the longest delay and the same hold as the others, so it is the last to go.
    if (r->members[5].done != 0) {
        for (RowMember &m : r->members) {
            sprite_fx::Delete(m.sprite);
        }
        Finish(task, r, r->head.system);
        return;
    }
    sprite_fx::Update(r->head.manager);
}

} // namespace

void MoveSpriteEffect_HalfOrbitTrio(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *t = NewGroup<Trio>(system, spriteSystem, manager, sprite);
    if (t == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    s16 hx = 0;
    s16 hy = 0;
    MoveAnim_GetHomePos(system, attacker, &hx, &hy);
    Member &first = t->members[0];
    first.sprite = sprite;
    SpriteHandle_SetPosition(sprite, hx, hy);
    // Half an ellipse, from 0x3FFF to 0xBFFF, with radii of 32 and 8 pixels. The horizontal sign
    // follows the facing; at 1820 a step the half turn takes about 18 steps.
    AnimMover_InitCircleBySpeed(&first.arc, 0x3FFF, 0xBFFF, 0x3FFF, 0xBFFF, -s * 0x20000, -0x8000, 1820);
    AnimWave_Init(&first.wave, 0, 0xFFFF, -4096, static_cast<u32>(first.arc.w[0]));
    first.baseStep = first.arc.w[5];
    first.baseX = hx;
    first.baseY = hy;
    first.active = 1;
    for (u32 i = 1; i < 3; i++) {
        Member &m = t->members[i];
        // Copies the finished setup of the first member, including its sprite pointer and active
        // flag, so both have to be replaced afterwards.
        m = first;
        m.active = 0;
        m.sprite = sprite_fx::Copy(system, spriteSystem, manager);
        sprite_fx::Place(m.sprite, hx, hy);
        sprite_fx::Show(m.sprite, false);
    }
    for (Member &m : t->members) {
        sprite_fx::PlaceNormally(m.sprite);
        if (m.sprite != nullptr) {
            SpriteHandle_SetObjMode(m.sprite, kObjSemiTransparent);
        }
    }
    // Matches k = 0; RunTrio carries on with 1 and 30.
    MoveAnim_SetSpriteBlend(system, 0, 31);
    t->hold = 8;
    MoveAnim_StartEffectTask(system, RunTrio, t);
}

void MoveSpriteEffect_SixAroundAttacker(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, attacker);
    if (creature == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *s = NewGroup<Six>(system, spriteSystem, manager, sprite);
    if (s == nullptr) {
        return;
    }
    s->attacker = creature;
    s->x = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X));
    s->y = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_Y));
    s->height = MoveAnim_GetBattlerHeight(system, attacker);
    s->sprites[0] = sprite;
    for (u32 i = 1; i < 6; i++) {
        s->sprites[i] = sprite_fx::Copy(system, spriteSystem, manager);
    }
    for (u32 i = 0; i < 6; i++) {
        // Pairs sit at 0, 30 and 60 degrees on a circle of 48 pixels (0x30000 / 4096). Sprites 0
        // and 1 land 48 pixels right and left of the attacker, while 4 and 5 sit about 24 pixels
        // out and 41 up.
        const u32 theta = (i / 2) * 5461;
        const s32 cx = FX_Mul(Cos(theta), 0x30000) >> 12;
        const s32 cy = FX_Mul(Sin(theta), 0x30000) >> 12;
        SpriteHandle *member = s->sprites[i];
        // Set before the null check, since RunSix goes through this pause for empty slots as well.
        s->holds[i] = i < 2 ? 8 : 0;
        if (member == nullptr) {
            continue;
        }
        if (i % 2 == 0) {
            SpriteHandle_SetPosition(member, static_cast<s16>(s->x + cx), static_cast<s16>(s->y - cy));
            // The right-hand sprite of a pair is flipped to mirror the left one.
            SpriteHandle_SetFlipMode(member, 1);
        } else {
            SpriteHandle_SetPosition(member, static_cast<s16>(s->x - cx), static_cast<s16>(s->y - cy));
        }
        SpriteHandle_SetDrawFlag(member, 0);
    }
    MoveAnim_StartEffectTask(system, RunSix, s);
}

void MoveSpriteEffect_ConvergeShakeExpand(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    CreatureSprite *defender = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    if (defender == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *c = NewGroup<Converge>(system, spriteSystem, manager, sprite);
    if (c == nullptr) {
        return;
    }
    c->defender = defender;
    c->x = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_X));
    c->y = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_Y));
    c->yc = static_cast<s16>(c->y - CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_ELEVATION));
    c->sprites[0] = sprite;
    c->sprites[1] = sprite_fx::Copy(system, spriteSystem, manager);
    c->sprites[2] = sprite_fx::Copy(system, spriteSystem, manager);
    for (u32 i = 0; i < 3; i++) {
        SpriteHandle *member = c->sprites[i];
        if (member == nullptr) {
            continue;
        }
        sprite_fx::PlaceNormally(member);
        SpriteHandle_SetPosition(member, c->x, c->yc);
        SpriteHandle_SetDrawFlag(member, 0);
        SpriteHandle_SetAffineMode(member, kAffineDouble);
        // Sprite 0 alone uses animation 1 and stays opaque; the two copies are semi-transparent.
        if (i == 0) {
            SpriteHandle_SetAnimation(member, 1);
        } else {
            SpriteHandle_SetObjMode(member, kObjSemiTransparent);
        }
    }
    MoveAnim_StartEffectTask(system, RunConverge, c);
}

void MoveSpriteEffect_RingOrbitWavy(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    StartRing(system, spriteSystem, manager, sprite, 1);
}

void MoveSpriteEffect_RingOrbitFlat(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    StartRing(system, spriteSystem, manager, sprite, 0);
}

void MoveSpriteEffect_WaveStream(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *s = NewGroup<Stream>(system, spriteSystem, manager, sprite);
    if (s == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    s->facing = MoveAnim_GetFacingSign(system, attacker);
    s->side = MoveAnim_GetSideSign(system, attacker);
    s16 x = 0;
    s16 y = 0;
    MoveAnim_GetHomePos(system, attacker, &x, &y);
    s->sprites[0] = sprite;
    for (u32 i = 1; i < kStreamSprites; i++) {
        s->sprites[i] = sprite_fx::Copy(system, spriteSystem, manager);
    }
    for (u32 i = 0; i < kStreamSprites; i++) {
        SpriteHandle *member = s->sprites[i];
        if (member == nullptr) {
            continue;
        }
        sprite_fx::PlaceNormally(member);
        SpriteHandle_SetPosition(member, x, y);
        SpriteHandle_SetAffineMode(member, kAffineDouble);
        SpriteHandle_SetDrawFlag(member, 0);
        // The three animations repeat along the stream: 0, 1, 2, 0 and so on.
        SpriteHandle_SetAnimation(member, i % 3);
    }
    MoveAnim_StartEffectTask(system, RunStream, s);
}

void MoveSpriteEffect_LineToDefender(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *from = MoveAnim_GetCreatureSprite(system, attacker);
    CreatureSprite *to = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    if (from == nullptr || to == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    auto *l = NewGroup<Line>(system, spriteSystem, manager, sprite);
    if (l == nullptr) {
        return;
    }
    l->first = MoveAnim_GetFirstSpriteManager(system);
    l->sprites[0] = sprite;
    for (u32 k = 1; k < 8; k++) {
        l->sprites[k] = sprite_fx::Copy(system, spriteSystem, l->first);
    }
    AnimMover path {};
    AnimMover_InitLinear(&path, static_cast<s16>(CreatureSprite_GetAttribute(from, CREATURE_SPRITE_X)),
        static_cast<s16>(CreatureSprite_GetAttribute(to, CREATURE_SPRITE_X)),
        static_cast<s16>(CreatureSprite_GetAttribute(from, CREATURE_SPRITE_Y)),
        static_cast<s16>(CreatureSprite_GetAttribute(to, CREATURE_SPRITE_Y)), 20);
    const bool opponentSide = MoveAnim_GetBattlerSide(system, attacker) == 4;
    bool skip = opponentSide;
    u32 placed = 0;
    for (u32 step = 1; AnimMover_UpdateLinear(&path) != 0 && placed < 8; step++) {
        // Sprites go on even steps of the 20-step path: sprite 0 on step 2, sprite 1 on step 4.
        // With opponentSide the first even step is passed over, so the line starts on step 4.
        if (step % 2 != 0) {
            continue;
        }
        if (skip) {
            skip = false;
            continue;
        }
        // placed moves on only when a sprite is set down, so the skipped steps leave no gap in the
        // array.
        sprite_fx::Place(l->sprites[placed++], path.x, path.y);
    }
    const bool contest = MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST;
    for (u32 k = 0; k < 8; k++) {
        // Gives 32, 28 and so on down to 4, so each sprite starts four runs after the one before
        // it. Empty slots get a clock too.
        l->counters[k] = static_cast<s32>((8 - k) * 4);
        SpriteHandle *member = l->sprites[k];
        if (member == nullptr) {
            continue;
        }
        if (k % 2 == 1) {
            SpriteHandle_SetFlipMode(member, 1);
        }
        // In a contest the order is simply k on a fixed OAM priority; the background layers are
        // not consulted.
        if (contest) {
            SpriteHandle_SetPriority(member, static_cast<u16>(k));
            SpriteHandle_SetOamPriority(member, 3);
            continue;
        }
        SpriteHandle_SetPriority(member, static_cast<u16>(8 - k));
        // The line is split in two: sprites 0 to 3 use the layer of kind 2 and 4 to 7 that of kind
        // 1, swapped for opponentSide. For k = 1 without it, behind is true.
        const bool behind = (k < 4) != opponentSide;
        SpriteHandle_SetOamPriority(member, static_cast<u8>(MoveAnim_GetBgLayerByKind(system, behind ? 2 : 1)));
    }
    MoveAnim_StartEffectTask(system, RunLine, l);
}

void MoveSpriteEffect_RisingPair(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *p = NewGroup<RisingPair>(system, spriteSystem, manager, sprite);
    if (p == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    p->facing = MoveAnim_GetFacingSign(system, attacker);
    s16 hx = 0;
    s16 hy = 0;
    MoveAnim_GetHomePos(system, attacker, &hx, &hy);
    p->risers[0].sprite = sprite;
    p->risers[1].sprite = sprite_fx::Copy(system, spriteSystem, manager);
    for (Riser &r : p->risers) {
        sprite_fx::Place(r.sprite, hx, hy);
        // Both stay hidden until LaunchRiser turns their drawing on.
        sprite_fx::Show(r.sprite, false);
        sprite_fx::PlaceNormally(r.sprite);
    }
    MoveAnim_StartEffectTask(system, RunRisingPair, p);
}

void MoveSpriteEffect_RowInFront(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *r = NewGroup<Row>(system, spriteSystem, manager, sprite);
    if (r == nullptr) {
        return;
    }
    const u32 attacker = MoveAnim_GetAttacker(system);
    const s32 s = MoveAnim_GetFacingSign(system, attacker);
    s16 hx = 0;
    s16 hy = 0;
    MoveAnim_GetHomePos(system, attacker, &hx, &hy);
    for (s32 i = 5; i >= 0; i--) {
        RowMember &m = r->members[i];
        // The given sprite takes slot 5, the last to finish; the other slots get copies.
        m.sprite = i == 5 ? sprite : sprite_fx::Copy(system, spriteSystem, manager);
        m.delay = 2 * i;
        m.hold = 16;
        if (m.sprite == nullptr) {
            continue;
        }
        sprite_fx::PlaceNormally(m.sprite);
        // Neighbours share an animation: 0 and 1 use 0, 2 and 3 use 1, 4 and 5 use 2.
        SpriteHandle_SetAnimation(m.sprite, static_cast<u32>(i / 2));
        // Offsets along the facing direction run from 40 for member 0 down to -20 for member 5, 12
        // pixels apart, so the row is revealed from its far end back past the attacker.
        SpriteHandle_SetPosition(m.sprite, static_cast<s16>(hx + s * (40 - 12 * i)), static_cast<s16>(hy + 40));
        // Sprite 0 has no delay to run out: it shows at once.
        SpriteHandle_SetDrawFlag(m.sprite, i == 0 ? 1 : 0);
    }
    MoveAnim_StartEffectTask(system, RunRow, r);
}
