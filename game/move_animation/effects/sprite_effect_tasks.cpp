/*
 * Runs scripted sprite effects for move animations: a starter takes over a sprite, fills a record,
 * adds copies where the effect wants them and hands the record to a task. The task's Run function
 * is called again and again, steps a small state machine kept in the record, and at the end
 * deletes the sprites and passes the record to Finish. Two tables, gOwned and gTracked, remember
 * sprites and records under the current effect number, so that effects can be torn down from
 * outside. MoveSpriteEffect_BeginEffect has to come before a starter, because that number and
 * manager are stamped on what gets registered.
 */
#include "game/graphics/creature/creature_sprite.h"
#include "game/graphics/palette/palette_data.h"
#include "game/move_animation/move_anim_internal.h"
#include "game/move_animation/effects/sprite_effects.h"
#include "game/system/numbers/random.h"

#include <algorithm>
#include <array>

namespace {

using sprite_fx::Finish;
using sprite_fx::kAffineDouble;
using sprite_fx::kObjSemiTransparent;

constexpr u32 kDriftPriority = 4096;

// The callers here pass 0 in which for the x coordinate and 1 for the y coordinate.
s16 HomeOf(MoveAnimSystem *system, u32 battler, u32 which)
{
    return MoveAnim_GetHomeCoord(system, battler, which);
}

bool AttackerOnOpponentSide(MoveAnimSystem *system)
{
    return MoveAnim_GetBattlerSide(system, MoveAnim_GetAttacker(system)) == 4;
}

// ---- 0: drift with two copies ----

constexpr u32 kUncountedKind = 0;
// Also sizes gTracked and the list of effect numbers in MoveSpriteEffect_EndForManager.
constexpr u32 kOwnedSprites = 512;

// An entry is free while its sprite is null. A handle deleted elsewhere has to leave the table
// through Unregister, or a later teardown would delete it a second time.
struct Owned {
    MoveAnimSystem *system;
    SpriteHandle *sprite;
    SpriteManager *manager;
    u32 effect;
};

// The sprites the sprite effects own; few live at once.
Owned gOwned[kOwnedSprites] {};

// An entry is free while its record is null. The record may point to freed memory, so it must be
// matched against a live task before it is read.
struct Tracked {
    MoveAnimSystem *system;
    void *record;
    SpriteManager *manager; // the one opcode 78 started the effect on
    u32 effect;
};

// The live effects' records. A record freed without its end (a failed
// start) stays until its block is handed out again or room is needed.
Tracked gTracked[kOwnedSprites] {};
// Number of the current effect. All sprites and records registered between two calls of
// MoveSpriteEffect_BeginEffect share it, which is how a teardown finds everything that belongs
// together.
u32 gEffect = 0;
SpriteManager *gEffectManager = nullptr;

// Compares addresses only and does not read the record, so it can be asked about a block that has
// been freed. Without a system or context nothing counts as live.
bool IsLiveRecord(MoveAnimSystem *system, const void *record)
{
    if (system == nullptr || system->context == nullptr) {
        return false;
    }
    for (const MoveAnimLiveTask &live : system->context->liveTasks) {
        if (live.task != nullptr && live.data == record) {
            return true;
        }
    }
    return false;
}

// Ends one task together with its record but leaves its sprites alone; the callers delete those
// from gOwned afterwards.
void EndRecordTask(MoveAnimSystem *system, MoveAnimLiveTask &live)
{
    // Task, record and kind are copied out first, so nothing below depends on the list entry
    // staying as it was.
    SysTask *task = live.task;
    void *record = live.data;
    const bool counted = live.kind != kUncountedKind;
    // Untracked before the free, so gTracked does not keep the address of a freed block.
    sprite_fx::Untrack(record);
    MoveAnim_FreeTaskData(record);
    // The task must be ended the way it was started, counted or uncounted, to keep the count of
    // running effects right.
    if (counted) {
        MoveAnim_EndEffectTask(system, task);
    } else {
        MoveAnim_EndUncountedTask(system, task);
    }
}

struct Drift {
    // Has to stay the first member of the record, as in the other records here: the teardown reads
    // the first u32 of a live task's data and compares it with kRecordTag to know its own records
    // from foreign ones.
    u32 tag;
    u8 state;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    SpriteHandle *sprites[3];
    SysTask *task;
};

// Moves the three sprites apart on every run: the first by (1, 0), the second by (-1, 0), the
// third by (1, 1). A copy that could not be made is null and is skipped. There is no end state, so
// the record and sprites last until one of the teardown functions removes them.
void RunDrift(SysTask *, void *block)
{
    auto *d = static_cast<Drift *>(block);
    constexpr s16 kMoves[3][2] = { { 1, 0 }, { -1, 0 }, { 1, 1 } };
    for (u32 i = 0; i < 3; i++) {
        if (d->sprites[i] != nullptr) {
            SpriteHandle_TickAnimation(d->sprites[i]);
            SpriteHandle_Move(d->sprites[i], kMoves[i][0], kMoves[i][1]);
        }
    }
    sprite_fx::Update(d->manager);
}

// ---- 10: two pops beside the defender ----

struct DoublePop {
    u32 tag;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    u8 state;
    SpriteHandle *sprite;
    AnimMover scale;
    u8 shrink;
    // Sign that mirrors the x offsets of the two pops.
    s32 facing;
    s32 wait;
    u8 subStep;
    s16 baseX;
    s16 baseY;
};

// Clearing shrink matters for the second pop: it is still 1 from the first one, and StepPop would
// then finish after a single scale leg.
void StartPop(DoublePop *p, s16 x, s16 y)
{
    SpriteHandle_SetPosition(p->sprite, x, y);
    SpriteHandle_SetDrawFlag(p->sprite, 1);
    p->shrink = 0;
    AnimMover_InitScale(&p->scale, 10, 10, 14, 4);
}

// True once the pop is done.
bool StepPop(DoublePop *p)
{
    if (AnimMover_UpdateScaleSpriteHandle(&p->scale, p->sprite) != 0) {
        return false;
    }
    if (p->shrink == 0) {
        p->shrink = 1;
        AnimMover_InitScale(&p->scale, 14, 10, 12, 2);
        return false;
    }
    SpriteHandle_SetDrawFlag(p->sprite, 0);
    return true;
}

// Plays a pop on one side of the base point, pauses, then plays one on the other side. With facing
// 1 and a base of (100, 60) the pops are at (124, 44) and (76, 36); facing -1 swaps the x values.
void RunDoublePop(SysTask *task, void *block)
{
    auto *p = static_cast<DoublePop *>(block);
    switch (p->subStep) {
    case 0:
        StartPop(p, static_cast<s16>(p->baseX + 24 * p->facing), static_cast<s16>(p->baseY - 16));
        p->subStep = 1;
        break;
    case 1:
        if (StepPop(p)) {
            p->subStep = 2;
        }
        break;
    case 2:
        // Tested after the decrement, so a start value of 4 gives 3, 2, 1, 0, -1 and the second
        // pop begins on the fifth run.
        p->wait--;
        if (p->wait < 0) {
            StartPop(p, static_cast<s16>(p->baseX - 24 * p->facing), static_cast<s16>(p->baseY - 24));
            p->subStep = 3;
        }
        break;
    case 3:
        if (StepPop(p)) {
            p->subStep = 4;
        }
        break;
    default:
        sprite_fx::Delete(p->sprite);
        Finish(task, p, p->system);
        // Leaves without the Update below, because the record has been given to Finish and must
        // not be read again.
        return;
    }
    sprite_fx::Update(p->manager);
}

// ---- 25, 27: play the animation, then go ----

struct Play {
    u32 tag;
    MoveAnimTaskContext context;
    SpriteHandle *sprite;
};

// The animation is tested before it is ticked, so the last frame gets its Update and the sprite is
// deleted on the following run.
void RunPlay(SysTask *task, void *block)
{
    auto *p = static_cast<Play *>(block);
    if (!SpriteHandle_IsAnimating(p->sprite)) {
        sprite_fx::Delete(p->sprite);
        Finish(task, p, p->context.system);
        return;
    }
    SpriteHandle_TickAnimation(p->sprite);
    sprite_fx::Update(p->context.firstSpriteManager);
}

// ---- 26: swing around the defender ----

constexpr s16 kSwingTable[] = { 5, 5, 5, 5, 4, 4, 4, 3, 3, 3, 0, -3, -3, -3, -4, -4, -4, -5, -5, -5, -5, -5, -5, -5,
    -5, -4, -4, -4, -3, -3, -3, 0, 3, 3, 3, 4, 4, 4, 5, 5, 5, 5, 255 };
constexpr u32 kSwingSteps = sizeof(kSwingTable) / sizeof(kSwingTable[0]);

struct Swing {
    u32 tag;
    MoveAnimTaskContext context;
    SpriteHandle *sprite;
    AnimValue angle;
    // Position in kSwingTable during state 0, then the number of the next rocking leg during state
    // 1.
    u32 index;
};

// State 0 walks through kSwingTable, state 1 rocks the sprite by rotating it, and the last state
// cleans up.
void RunSwing(SysTask *task, void *block)
{
    auto *s = static_cast<Swing *>(block);
    MoveAnimSystem *system = s->context.system;
    switch (s->context.state[0]) {
    case 0: {
        // The clamp keeps the read inside the table; its last entry is the 255 that ends the walk.
        const s16 v = kSwingTable[s->index < kSwingSteps ? s->index : kSwingSteps - 1];
        s->index++;
        if (v == 255) {
            SpriteHandle_SetAffineMode(s->sprite, kAffineDouble);
            AnimValue_Init(&s->angle, 0, 3640, 4);
            SpriteHandle_SetAffineTranslation(s->sprite, -8, 16);
            s->index = 0;
            s->context.state[0] = 1;
        } else if (v == 0) {
            // At a turning point the sprite swaps between the priority of the effect layer and
            // that of layer kind 2. One half of the loop is thus drawn at one depth and the other
            // half at the other, which makes it look like a circle.
            const u32 front = MoveAnim_GetEffectBgLayer(system);
            const u32 now = SpriteHandle_GetOamPriority(s->sprite);
            SpriteHandle_SetOamPriority(s->sprite, static_cast<u8>(now == front ? MoveAnim_GetBgLayerByKind(system, 2) : front));
            SpriteHandle_Move(s->sprite, 0, 0);
        } else {
            SpriteHandle_Move(s->sprite, v, 0);
        }
        break;
    }
    case 1:
        if (AnimValue_Update(&s->angle) != 0) {
            // The cast maps negative angles to the upper part of the u16 range: -3640 becomes
            // 61896.
            SpriteHandle_SetRotation(s->sprite, static_cast<u16>(s->angle.value));
            break;
        }
        if (s->index >= 6) {
            s->context.state[0] = 2;
            break;
        }
        // Each leg starts at the angle where the one before it stopped: 0 to 3640 from state 0,
        // then -3640, 3640, -3640, 3640 and back to 0. Index 5 starts no leg and only brings the
        // index to 6, which ends the rocking.
        switch (s->index++) {
        case 0:
        case 2:
            AnimValue_Init(&s->angle, 3640, -3640, 4);
            break;
        case 1:
        case 3:
            AnimValue_Init(&s->angle, -3640, 3640, 4);
            break;
        case 4:
            AnimValue_Init(&s->angle, 3640, 0, 2);
            break;
        default:
            break;
        }
        break;
    default:
        sprite_fx::Delete(s->sprite);
        Finish(task, s, system);
        return;
    }
    SpriteHandle_TickAnimation(s->sprite);
    sprite_fx::Update(s->context.firstSpriteManager);
}

// ---- 28: jump in on an arc and fade ----

struct JumpFade {
    u32 tag;
    MoveAnimTaskContext context;
    SpriteHandle *sprite;
    // Blend weights as last sent to MoveAnim_SetBlendWeights, kept here so that the next run can
    // count on from them.
    s32 eva;
    s32 evb;
    AnimMover line;
    AnimMover arc;
};

// State 0 sets up the arc, 1 follows it, 2 waits for the animation to run out, 3 fades the sprite
// and the last one cleans up.
void RunJumpFade(SysTask *task, void *block)
{
    auto *j = static_cast<JumpFade *>(block);
    u8 &state = j->context.state[0];
    switch (state) {
    case 0:
        // -30 and 160 are the coordinates that MoveSpriteEffect_JumpInAndFade gave the sprite, so
        // change them in both places or the sprite will jump at the start.
        AnimMover_InitArc(&j->line, &j->arc, -30, 112, 160, 112, 21, 0x40000);
        state = 1;
        break;
    case 1:
        if (AnimMover_UpdateArcSpriteHandle(&j->line, &j->arc, j->sprite) == 0) {
            state = 2;
        }
        break;
    case 2:
        if (SpriteHandle_IsAnimating(j->sprite)) {
            break;
        }
        // Made semi-transparent only now, with weights 16 and 0, so the sprite stays solid during
        // the jump and the fade starts without a visible step.
        SpriteHandle_SetObjMode(j->sprite, kObjSemiTransparent);
        j->eva = 16;
        j->evb = 0;
        MoveAnim_SetSpriteBlend(j->context.system, 16, 0);
        state = 3;
        break;
    case 3:
        // The weights always add up to 16: 15 and 1 after the first run of the fade, 0 and 16
        // after the sixteenth.
        if (j->eva > 0) {
            j->eva--;
        }
        if (j->evb <= 15) {
            j->evb++;
        }
        MoveAnim_SetBlendWeights(j->eva, j->evb);
        if (j->eva == 0) {
            state = 4;
        }
        break;
    default:
        sprite_fx::Delete(j->sprite);
        Finish(task, j, j->context.system);
        return;
    }
    SpriteHandle_TickAnimation(j->sprite);
    sprite_fx::Update(j->context.firstSpriteManager);
}

// ---- 19: a group that blends in, holds and blends out ----

struct FadeGroup {
    u32 tag;
    u8 state;
    u8 counter;
    u8 count;
    u8 eva;
    u8 evb;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    SpriteHandle *sprites[3];
};

// Blends in, holds and blends out by the counter and the two weights, which add up to 15
// throughout.
void RunFadeGroup(SysTask *task, void *block)
{
    auto *g = static_cast<FadeGroup *>(block);
    switch (g->state) {
    case 0:
        if (g->eva <= 14) {
            g->eva++;
        }
        if (g->evb > 0) {
            g->evb--;
        }
        MoveAnim_SetBlendWeights(g->eva, g->evb);
        // The counter runs during the blend-in as well. The weights reach 15 and 0 on run 15 and
        // the state changes on run 45, so the group is held at full strength for 30 runs.
        g->counter++;
        if (g->counter > 44) {
            g->state = 1;
        }
        break;
    case 1:
        if (g->eva > 0) {
            g->eva--;
        }
        if (g->evb <= 14) {
            g->evb++;
        }
        if (g->eva == 0 && g->evb == 15) {
            g->state = 2;
        }
        MoveAnim_SetBlendWeights(g->eva, g->evb);
        break;
    default:
        // Goes over all three handles, not just count of them; the unused ones are null.
        for (SpriteHandle *&sprite : g->sprites) {
            sprite_fx::Delete(sprite);
        }
        Finish(task, g, g->system);
        return;
    }
    for (SpriteHandle *sprite : g->sprites) {
        sprite_fx::Tick(sprite);
    }
    sprite_fx::Update(g->manager);
}

// ---- 20: six copies meeting in pairs ----

constexpr s16 kConvergeStartTable[6][2] = { { 80, 50 }, { 180, 50 }, { 80, 100 }, { 180, 100 }, { 80, 75 }, { 180, 75 } };
constexpr s16 kConvergeTargetTable[4][2][2] = {
    { { 120, 80 }, { 136, 80 } },
    { { 120, 80 }, { 136, 80 } },
    { { 120, 80 }, { 136, 80 } },
    { { 88, 80 }, { 168, 80 } },
};
constexpr u16 kConvergeFramesTable[4] = { 5, 5, 5, 3 };
// Which two sprites move in each step. Sprites 4 and 5 come twice: in step 2 they close in from x
// 80 and 180 to 120 and 136, and in step 3 they part again to 88 and 168.
constexpr u8 kConvergePairs[4][2] = { { 0, 3 }, { 1, 2 }, { 4, 5 }, { 4, 5 } };

struct Pairs {
    u32 tag;
    u8 state;
    u8 count;
    u8 eva;
    u8 evb;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    SpriteHandle *sprites[6];
    // Number of moves started so far, so state 2 sees a value one above the index of the move it
    // is running.
    u32 step;
    SpriteHandle *pair[2];
    AnimMover movers[2];
};

// Without a sprite the mover still advances, so a pair with a missing copy takes its normal time
// and the effect comes to its end.
s32 StepLinear(AnimMover *mover, SpriteHandle *sprite)
{
    if (sprite == nullptr) {
        return AnimMover_UpdateLinear(mover);
    }
    return AnimMover_UpdateLinearSpriteHandle(mover, sprite);
}

// Blends in, then alternates between state 1, which starts a move, and state 2, which runs it,
// until four moves are done; after that it blends out and cleans up.
void RunPairs(SysTask *task, void *block)
{
    auto *p = static_cast<Pairs *>(block);
    switch (p->state) {
    case 0:
        if (p->eva <= 14) {
            p->eva++;
        }
        if (p->evb > 0) {
            p->evb--;
        }
        MoveAnim_SetBlendWeights(p->eva, p->evb);
        if (p->eva == 15 && p->evb == 0) {
            p->state = 1;
        }
        break;
    case 1:
        for (u32 i = 0; i < 2; i++) {
            p->pair[i] = p->sprites[kConvergePairs[p->step][i]];
            sprite_fx::Show(p->pair[i], true);
            s16 x = 0;
            s16 y = 0;
            if (p->pair[i] != nullptr) {
                // The move starts from the sprite's present position, not from the table. That
                // lets step 3 carry on from where step 2 left sprites 4 and 5.
                SpriteHandle_GetPosition(p->pair[i], &x, &y);
            }
            AnimMover_InitLinear(&p->movers[i], x, kConvergeTargetTable[p->step][i][0], y,
                kConvergeTargetTable[p->step][i][1], kConvergeFramesTable[p->step]);
        }
        p->step++;
        p->state = 2;
        break;
    case 2: {
        // Both movers are stepped before either result is tested; combining the calls with &&
        // would hold up the second sprite until the first had arrived.
        const s32 a = StepLinear(&p->movers[0], p->pair[0]);
        const s32 b = StepLinear(&p->movers[1], p->pair[1]);
        if (a == 0 && b == 0) {
            // The last pair is not hidden here, because it is what the blend-out in state 3 shows.
            // Leaving for state 3 also keeps step within the four rows of the tables.
            if (p->step > 3) {
                p->state = 3;
            } else {
                sprite_fx::Show(p->pair[0], false);
                sprite_fx::Show(p->pair[1], false);
                p->state = 1;
            }
        }
        break;
    }
    case 3:
        if (p->eva > 0) {
            p->eva--;
        }
        if (p->evb <= 14) {
            p->evb++;
        }
        MoveAnim_SetBlendWeights(p->eva, p->evb);
        if (p->eva == 0 && p->evb == 15) {
            p->state = 4;
        }
        break;
    default:
        for (SpriteHandle *&sprite : p->sprites) {
            sprite_fx::Delete(sprite);
        }
        Finish(task, p, p->system);
        return;
    }
    // The animations stand still from the start of the blend-out on.
    if (p->state <= 2) {
        for (SpriteHandle *sprite : p->sprites) {
            sprite_fx::Tick(sprite);
        }
    }
    sprite_fx::Update(p->manager);
}

// ---- 21: twelve sparkles flying to the edges ----

constexpr u32 kSparkles = 12;
// Top left corners of six cells, three across and two down. A random offset of 0 to 52 in x and 0
// to 49 in y is added, so the cells meet without overlapping: 40 + 53 = 93 and 30 + 50 = 80.
constexpr s16 kSparkleCellTable[6][2] = { { 40, 30 }, { 93, 30 }, { 146, 30 }, { 40, 80 }, { 93, 80 }, { 146, 80 } };
constexpr s16 kSparkleCornerTable[6][2] = { { 0, 0 }, { 128, 0 }, { 256, 0 }, { 0, 170 }, { 128, 170 }, { 256, 170 } };

// The order counts, since AllAtLeast compares the values: a later stage has to have the higher
// number.
enum SparkleStatus : u32 { kWaiting, kAppeared, kGo, kDone };

// Each sparkle task's record is a block of its own (a delete frees every
// task's block); its sprite and status stay in the master's record.
struct Sparkle {
    u32 tag;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    u8 state;
    u8 counter;
    u8 delay;
    u8 corner;
    SpriteHandle *sprite;
    AnimMover mover;
    float scale;
    // Points into the master's statuses array, so the master's record has to outlive the sparkle.
    // It does, as the master waits for kDone from all of them before it finishes.
    u32 *status;
};

struct Sparkles {
    u32 tag;
    u8 state;
    u8 count;
    MoveAnimSystem *system;
    SpriteSystem *spriteSystem;
    SpriteManager *manager;
    SpriteHandle *sprites[kSparkles];
    u32 statuses[kSparkles];
};

// One sparkle's life: wait, appear, pulse, hold, fly to an edge point, report kDone. It leaves the
// sprite itself to the master, which deletes all of them together.
void RunSparkle(SysTask *task, void *block)
{
    auto *s = static_cast<Sparkle *>(block);
    switch (s->state) {
    case 0:
        s->delay--;
        // The delay starts between 10 and 30. A start of 10 or 11 passes on the first run, a start
        // of 30 on the twentieth.
        if (s->delay <= 10) {
            s->state = 1;
        }
        break;
    case 1:
        s->counter++;
        if (s->counter == 3) {
            sprite_fx::Show(s->sprite, true);
            s->counter = 0;
            s->state = 2;
        }
        break;
    case 2:
    // Both halves of the pulse share this code. State 2 adds 0.1 on three runs, from 1.0 to about
    // 1.3, and its fourth run switches to state 3, which takes the same amount off again. Then
    // kAppeared is reported and state 5 begins.
    case 3:
        s->counter++;
        if (s->counter > 3) {
            s->counter = 0;
            s->state++;
            if (s->state == 4) {
                s->delay--;
                *s->status = kAppeared;
                s->counter = 0;
                s->state = 5;
            }
        } else {
            s->scale += s->state == 2 ? 0.1f : -0.1f;
            if (s->sprite != nullptr) {
                SpriteHandle_SetAffineScale(s->sprite, s->scale, s->scale);
            }
        }
        break;
    case 5:
        s->counter++;
        // Leaves on the master's kGo or, at the latest, on the 31st run, so one late sparkle does
        // not hold up the others for long.
        if (s->counter > 30) {
            s->counter = 0;
            s->state = 6;
        } else if (*s->status == kGo) {
            s->state = 6;
        }
        break;
    case 6: {
        s16 x = 0;
        s16 y = 0;
        if (s->sprite != nullptr) {
            SpriteHandle_GetPosition(s->sprite, &x, &y);
        }
        // The flight takes 10 to 19 frames, drawn anew for each sparkle. Without a sprite it runs
        // from (0, 0) unseen, so the status still gets to kDone.
        AnimMover_InitLinear(&s->mover, x, kSparkleCornerTable[s->corner][0], y, kSparkleCornerTable[s->corner][1],
            static_cast<u16>(Random_Next() % 10 + 10));
        s->state = 7;
        break;
    }
    case 7:
        if (StepLinear(&s->mover, s->sprite) != 0) {
            break;
        }
        sprite_fx::Show(s->sprite, false);
        s->state = 8;
        // Runs on into the end at once, so hiding the sprite and reporting kDone happen in the
        // same run.
        [[fallthrough]];
    default:
        *s->status = kDone;
        sprite_fx::Tick(s->sprite);
        Finish(task, s, s->system);
        return;
    }
    // No manager update here: RunSparkleMaster does it once per run for all the sparkles.
    sprite_fx::Tick(s->sprite);
}

bool AllAtLeast(const Sparkles *s, u32 status)
{
    for (u32 value : s->statuses) {
        if (value < status) {
            return false;
        }
    }
    return true;
}

// Waits until all sparkles have appeared, releases them together, waits until all are done, then
// deletes the sprites and finishes one run later.
void RunSparkleMaster(SysTask *task, void *block)
{
    auto *s = static_cast<Sparkles *>(block);
    switch (s->state) {
    case 0:
        // A sparkle that left early by its own timeout, or could not be started, may already be at
        // kDone; it passes this test as well.
        if (AllAtLeast(s, kAppeared)) {
            s->state = 1;
        }
        break;
    case 1:
        for (u32 &status : s->statuses) {
            // Only kAppeared is raised to kGo. Writing kGo over a kDone would leave the master
            // waiting for a sparkle whose task is gone.
            status = status == kAppeared ? kGo : status;
        }
        s->state = 2;
        break;
    case 2:
        if (AllAtLeast(s, kDone)) {
            s->state = 3;
        }
        break;
    case 3:
        for (SpriteHandle *&sparkle : s->sprites) {
            sprite_fx::Delete(sparkle);
        }
        s->state = 4;
        break;
    default:
        Finish(task, s, s->system);
        return;
    }
    sprite_fx::Update(s->manager);
}

// ---- 22: four mirrored copies ----

struct FourCopies {
    u32 tag;
    MoveAnimTaskContext context;
    // Runs for which sprites 2 and 3 hold their first frame while 0 and 1 already play.
    s16 delay;
    s16 counters[4];
    SpriteHandle *sprites[4];
};

// With a delay of 10 the second pair starts to tick on run 11. The four counters start equal and
// pass 39 on run 40, so all the copies are hidden and deleted in that same run.
void RunFourCopies(SysTask *task, void *block)
{
    auto *f = static_cast<FourCopies *>(block);
    if (f->delay > 0) {
        f->delay--;
    } else {
        MoveAnim_TickVisibleSprite(f->sprites[2]);
        MoveAnim_TickVisibleSprite(f->sprites[3]);
    }
    MoveAnim_TickVisibleSprite(f->sprites[0]);
    MoveAnim_TickVisibleSprite(f->sprites[1]);
    u32 hidden = 0;
    for (u32 i = 0; i < 4; i++) {
        f->counters[i]++;
        if (f->counters[i] > 39) {
            sprite_fx::Show(f->sprites[i], false);
            hidden++;
        }
    }
    if (hidden == 4) {
        for (SpriteHandle *&sprite : f->sprites) {
            sprite_fx::Delete(sprite);
        }
        Finish(task, f, f->context.system);
        return;
    }
    sprite_fx::Update(f->context.firstSpriteManager);
}

// ---- 23: four copies whose palette flashes ----

struct FlashCopies {
    u32 tag;
    MoveAnimTaskContext context;
    u32 row;
    s16 counters[4];
    SpriteHandle *sprites[4];
    PaletteBlendTask blends[6];
    // Number of entries of blends in use; it is also the index of the next one to start.
    u32 blendsStarted;
    s32 eva;
    s32 evb;
};

// Counter 0 starts at zero and serves as the clock for the whole effect: flashes from 50 to 100,
// fade from 110. The counters also decide when each sprite starts to play.
void RunFlashCopies(SysTask *task, void *block)
{
    auto *f = static_cast<FlashCopies *>(block);
    for (u32 i = 0; i < 4; i++) {
        f->counters[i]++;
        // Sprite 0 begins to play on run 20. The others have a head start in their counters and
        // begin sooner, sprite 3 first, between runs 2 and 5.
        if (f->counters[i] > 19) {
            MoveAnim_TickVisibleSprite(f->sprites[i]);
        }
    }
    // Stepped before a new blend is added below, so a blend first takes effect on the run after
    // its start.
    for (u32 i = 0; i < f->blendsStarted; i++) {
        sprite_fx::StepPaletteBlend(&f->blends[i]);
    }
    const s32 t = f->counters[0];
    // Hits at 50, 60, 70, 80, 90 and 100, which fills the six entries exactly. Odd tens blend up
    // from 0 to 14 and even tens back down, so the last one leaves the palette at level 0.
    if (t >= 50 && t <= 100 && t % 10 == 0 && f->blendsStarted < 6) {
        const bool up = (t / 10) % 2 == 1;
        PaletteBlendTask *blend = &f->blends[f->blendsStarted++];
        // A delay of -2 makes the blend step on every run. With a step of 2 it needs 8 runs for
        // the levels 0 to 14, so it is over before the next one starts on the same 16 colours.
        sprite_fx::StartPaletteBlend(blend, f->context.paletteData, PALETTE_KIND_MAIN_OBJ, static_cast<u16>(f->row * 16), 16,
            static_cast<u8>(-2), 2, up ? 0 : 14, up ? 14 : 0, 0xFFFF);
    }
    if (t == 110) {
        MoveAnim_SetSpriteBlend(f->context.system, -1, -1);
        for (SpriteHandle *sprite : f->sprites) {
            if (sprite != nullptr) {
                SpriteHandle_SetObjMode(sprite, kObjSemiTransparent);
            }
        }
        f->eva = 15;
        f->evb = 0;
    }
    if (t >= 110) {
        // The first decrement falls in the run that sets 15 and 0, so the weights reach 0 and 15
        // at t = 124 and the effect ends there.
        if (f->eva > 0) {
            f->eva--;
        }
        if (f->evb <= 14) {
            f->evb++;
        }
        MoveAnim_SetBlendWeights(f->eva, f->evb);
        if (f->eva == 0 && f->evb == 15) {
            for (SpriteHandle *&sprite : f->sprites) {
                sprite_fx::Delete(sprite);
            }
            Finish(task, f, f->context.system);
            return;
        }
    }
    sprite_fx::Update(f->context.firstSpriteManager);
}

} // namespace

namespace sprite_fx {

// Takes the first free entry and stamps it with the current effect number. If the table is full,
// the sprite is not recorded and the teardown functions will not find it.
void Register(MoveAnimSystem *system, SpriteManager *manager, SpriteHandle *sprite)
{
    for (Owned &owned : gOwned) {
        if (owned.sprite == nullptr) {
            owned = { system, sprite, manager, gEffect };
            return;
        }
    }
}

// Prefers an entry that already has this address: the block was freed without Untrack and handed
// out again, and a second entry for it would be stale. Otherwise the first free entry is used, and
// if there is none, dead entries are cleared.
void Track(MoveAnimSystem *system, void *record)
{
    Tracked *slot = nullptr;
    for (Tracked &tracked : gTracked) {
        if (tracked.record == record) {
            slot = &tracked;
            break;
        }
        if (slot == nullptr && tracked.record == nullptr) {
            slot = &tracked;
        }
    }
    if (slot == nullptr) {
        // Full of records freed by failed starts: those of earlier effects
        // not live any more go.
        for (Tracked &tracked : gTracked) {
            // Records of the current effect are kept even if they look dead, because a starter may
            // make records before it starts their tasks. MoveSpriteEffect_Sparkles does so for all
            // of its sparkles.
            if (tracked.effect != gEffect && !IsLiveRecord(tracked.system, tracked.record)) {
                tracked = {};
                slot = slot == nullptr ? &tracked : slot;
            }
        }
    }
    if (slot != nullptr) {
        *slot = { system, record, gEffectManager, gEffect };
    }
}

// Stopping at the first match is enough, since Track keeps at most one entry per record.
void Untrack(void *record)
{
    for (Tracked &tracked : gTracked) {
        if (tracked.record == record) {
            tracked = {};
            return;
        }
    }
}

void Unregister(SpriteHandle *sprite)
{
    for (Owned &owned : gOwned) {
        if (owned.sprite == sprite) {
            owned = {};
            return;
        }
    }
}

// Only fills in the blend; the palette is first touched by StepPaletteBlend. The step size is
// passed as a positive number and gets its sign from the two levels.
void StartPaletteBlend(PaletteBlendTask *blend, PaletteData *data, u32 kind, u16 firstColor, u16 count, u8 delay,
    u8 step, u8 startLevel, u8 endLevel, u16 targetColor)
{
    *blend = {};
    blend->kind = kind;
    blend->firstColor = firstColor;
    blend->count = count;
    blend->targetColor = targetColor;
    blend->startLevel = startLevel;
    blend->endLevel = endLevel;
    blend->currentLevel = startLevel;
    blend->delay = delay;
    // Starting the counter at the delay makes the first call of StepPaletteBlend blend at once
    // instead of waiting.
    blend->delayCounter = delay;
    blend->step = static_cast<s8>(startLevel < endLevel ? step : -step);
    blend->paletteData = data;
    blend->active = 1;
}

// Blends at the current level first and moves the level afterwards, so the start level and the end
// level are both shown before the blend goes inactive.
void StepPaletteBlend(PaletteBlendTask *blend)
{
    if (blend->active == 0) {
        return;
    }
    blend->delayCounter++;
    // Compared as signed values: a delay stored as 254 is -2, which the counter has always
    // reached, so the blend steps on every call.
    if (static_cast<s8>(blend->delayCounter) < static_cast<s8>(blend->delay)) {
        return;
    }
    blend->delayCounter = 0;
    if (blend->paletteData != nullptr) {
        PaletteData_Blend(blend->paletteData, blend->kind, blend->firstColor, blend->count, blend->currentLevel,
            blend->targetColor);
    }
    if (blend->currentLevel == blend->endLevel || blend->step == 0) {
        blend->active = 0;
        return;
    }
    const u8 next = static_cast<u8>(blend->currentLevel + blend->step);
    if (blend->step > 0) {
        // Stops at the end level instead of passing it; next > currentLevel catches a sum that
        // wrapped around past 255.
        blend->currentLevel = next < blend->endLevel && next > blend->currentLevel ? next : blend->endLevel;
    } else {
        // The signed comparison catches a drop below zero: from level 1 with a step of -2, next is
        // 255, read as -1, and the end level 0 is taken.
        blend->currentLevel = static_cast<s8>(next) > static_cast<s8>(blend->endLevel) ? next : blend->endLevel;
    }
}

} // namespace sprite_fx

// The starter owns the sprite from the moment of the call. If no record can be had, no task will
// ever delete the sprite, so it has to go here; the other starters do the same.
void MoveSpriteEffect_DriftCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *d = sprite_fx::NewRecord<Drift>(system);
    if (d == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    d->system = system;
    d->spriteSystem = spriteSystem;
    d->manager = manager;
    d->sprites[0] = sprite;
    d->sprites[1] = sprite_fx::Copy(system, spriteSystem, manager);
    d->sprites[2] = sprite_fx::Copy(system, spriteSystem, manager);
    // It never ends itself: uncounted, so a wait for effects goes on, and
    // ended by the script's end.
    SysTask *task = MoveAnim_StartUncountedTask(system, RunDrift, d, kDriftPriority);
    if (task == nullptr) {
        // The record went with the failed start.
        return;
    }
    d->task = task;
}

// Ends the tasks before it deletes the sprites, so that no task is left with a handle that is
// gone.
void MoveSpriteEffect_EndAll(MoveAnimSystem *system)
{
    if (system == nullptr || system->context == nullptr) {
        return;
    }
    for (MoveAnimLiveTask &live : system->context->liveTasks) {
        // The live list also holds tasks of other kinds; the null test and the tag keep them out.
        if (live.task == nullptr || live.data == nullptr || *static_cast<u32 *>(live.data) != sprite_fx::kRecordTag) {
            continue;
        }
        EndRecordTask(system, live);
    }
    for (Owned &owned : gOwned) {
        if (owned.system == system && owned.sprite != nullptr) {
            SpriteHandle *sprite = owned.sprite;
            // The entry is emptied before the delete, so the table does not hold a dead handle at
            // any time.
            owned = {};
            SpriteHandle_Delete(sprite);
        }
    }
    // Records freed by failed starts: none is live now.
    for (Tracked &tracked : gTracked) {
        if (tracked.system == system) {
            tracked = {};
        }
    }
}

// To be called before the starter of each effect. If it is left out, the new sprites and records
// fall under the previous effect and are torn down with it.
void MoveSpriteEffect_BeginEffect(SpriteManager *manager)
{
    gEffect++;
    gEffectManager = manager;
}

// First gathers the numbers of the effects concerned, then ends their tasks, then deletes their
// sprites. Gathering comes first because ending a task clears its entry in gTracked. An effect
// started on another manager is ended whole if just one of its sprites belongs to this one.
void MoveSpriteEffect_EndForManager(MoveAnimSystem *system, SpriteManager *manager)
{
    if (system == nullptr || system->context == nullptr || manager == nullptr) {
        return;
    }
    // The effects to end: those started on the manager and those owning a
    // sprite of it (copies may come from another manager).
    std::array<u32, kOwnedSprites> ending {};
    u32 count = 0;
    auto add = [&](u32 effect) {
        // Adds each number once and stops at the size of the array.
        if (std::find(ending.begin(), ending.begin() + count, effect) == ending.begin() + count && count < ending.size()) {
            ending[count++] = effect;
        }
    };
    for (const Tracked &tracked : gTracked) {
        if (tracked.record != nullptr && tracked.system == system && tracked.manager == manager) {
            add(tracked.effect);
        }
    }
    for (const Owned &owned : gOwned) {
        if (owned.sprite != nullptr && owned.system == system && owned.manager == manager) {
            add(owned.effect);
        }
    }
    auto isEnding = [&](u32 effect) {
        return std::find(ending.begin(), ending.begin() + count, effect) != ending.begin() + count;
    };
    for (const Tracked &tracked : gTracked) {
        if (tracked.record == nullptr || tracked.system != system || !isEnding(tracked.effect)) {
            continue;
        }
        // Copied because EndRecordTask untracks the record, which clears the very entry this loop
        // stands on.
        void *record = tracked.record;
        for (MoveAnimLiveTask &live : system->context->liveTasks) {
            // The order of the tests matters: the tag is read only after the address has matched a
            // live task, since a tracked record may already be freed.
            if (live.task != nullptr && live.data == record && *static_cast<u32 *>(record) == sprite_fx::kRecordTag) {
                EndRecordTask(system, live);
                break;
            }
        }
    }
    for (Owned &owned : gOwned) {
        // Sprites of an ending effect go even if they come from another manager, as the tasks that
        // would have deleted them are gone.
        if (owned.sprite != nullptr && owned.system == system && (owned.manager == manager || isEnding(owned.effect))) {
            SpriteHandle *sprite = owned.sprite;
            owned = {};
            SpriteHandle_Delete(sprite);
        }
    }
}

// Needs the defender's sprite for the base point; without one the effect is dropped like one
// without a record.
void MoveSpriteEffect_DoublePop(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    CreatureSprite *defender = MoveAnim_GetCreatureSprite(system, MoveAnim_GetDefender(system));
    auto *p = defender != nullptr ? sprite_fx::NewRecord<DoublePop>(system) : nullptr;
    if (p == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    p->system = system;
    p->spriteSystem = spriteSystem;
    p->manager = manager;
    p->sprite = sprite;
    SpriteHandle_SetPriority(sprite, 100);
    SpriteHandle_SetOamPriority(sprite, 1);
    SpriteHandle_SetAffineMode(sprite, kAffineDouble);
    // Hidden until StartPop has placed it.
    SpriteHandle_SetDrawFlag(sprite, 0);
    p->wait = 4;
    p->facing = MoveAnim_GetFacingSign(system, MoveAnim_GetAttacker(system));
    p->baseX = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_X));
    p->baseY = static_cast<s16>(CreatureSprite_GetAttribute(defender, CREATURE_SPRITE_Y));
    MoveAnim_StartEffectTask(system, RunDoublePop, p);
}

// Arguments 0 and 1 are an offset from where the sprite already stands, not a position.
void MoveSpriteEffect_MoveAndPlay(MoveAnimSystem *system, SpriteSystem *, SpriteManager *, SpriteHandle *sprite)
{
    auto *p = sprite_fx::NewRecord<Play>(system);
    if (p == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &p->context);
    p->sprite = sprite;
    SpriteHandle_Move(sprite, static_cast<s16>(MoveAnim_GetArg(system, 0)), static_cast<s16>(MoveAnim_GetArg(system, 1)));
    MoveAnim_StartEffectTask(system, RunPlay, p);
}

void MoveSpriteEffect_SwingAroundDefender(MoveAnimSystem *system, SpriteSystem *, SpriteManager *, SpriteHandle *sprite)
{
    auto *s = sprite_fx::NewRecord<Swing>(system);
    if (s == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &s->context);
    s->sprite = sprite;
    const u32 defender = MoveAnim_GetDefender(system);
    SpriteHandle_SetPosition(sprite, HomeOf(system, defender, 0), HomeOf(system, defender, 1));
    SpriteHandle_SetAnimation(sprite, AttackerOnOpponentSide(system) ? 1 : 0);
    // Starts at the effect layer's priority, so the first turning point in RunSwing sends it to
    // that of layer kind 2.
    SpriteHandle_SetOamPriority(sprite, static_cast<u8>(MoveAnim_GetEffectBgLayer(system)));
    SpriteHandle_Move(sprite, 0, 12);
    MoveAnim_StartEffectTask(system, RunSwing, s);
}

// Only x follows the defender. The height is fixed at 126 for side 3 and at 32 otherwise, and a
// contest uses a fixed point altogether.
void MoveSpriteEffect_PlayAtDefender(MoveAnimSystem *system, SpriteSystem *, SpriteManager *, SpriteHandle *sprite)
{
    auto *p = sprite_fx::NewRecord<Play>(system);
    if (p == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &p->context);
    p->sprite = sprite;
    const u32 defender = MoveAnim_GetDefender(system);
    if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
        SpriteHandle_SetPosition(sprite, 72, 32);
        SpriteHandle_SetAnimation(sprite, 0);
    } else if (MoveAnim_GetBattlerSide(system, defender) == 3) {
        SpriteHandle_SetPosition(sprite, HomeOf(system, defender, 0), 126);
        SpriteHandle_SetAnimation(sprite, 1);
    } else {
        SpriteHandle_SetPosition(sprite, HomeOf(system, defender, 0), 32);
        SpriteHandle_SetAnimation(sprite, 0);
    }
    SpriteHandle_SetOamPriority(sprite, static_cast<u8>(MoveAnim_GetBgLayerByKind(system, 2)));
    MoveAnim_StartEffectTask(system, RunPlay, p);
}

void MoveSpriteEffect_JumpInAndFade(MoveAnimSystem *system, SpriteSystem *, SpriteManager *, SpriteHandle *sprite)
{
    auto *j = sprite_fx::NewRecord<JumpFade>(system);
    if (j == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &j->context);
    j->sprite = sprite;
    SpriteHandle_SetPosition(sprite, -30, 160);
    SpriteHandle_SetOamPriority(sprite, static_cast<u8>(MoveAnim_GetBgLayerByKind(system, 2)));
    MoveAnim_StartEffectTask(system, RunJumpFade, j);
}

// State, counter and unused handles are not set here, so the code relies on NewRecord giving a
// zeroed record.
void MoveSpriteEffect_FadeGroup(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *g = sprite_fx::NewRecord<FadeGroup>(system);
    if (g == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    // A count outside 1-3 would overrun the handles or leave none.
    const u32 words = MoveAnim_GetArg(system, 0);
    g->count = static_cast<u8>(words < 1 ? 1 : words > 3 ? 3 : words);
    g->system = system;
    g->spriteSystem = spriteSystem;
    g->manager = manager;
    MoveAnim_SetSpriteBlend(system, -1, -1);
    // RunFadeGroup counts on from these two values, so they have to agree with the weights sent to
    // the blend below.
    g->eva = 0;
    g->evb = 15;
    MoveAnim_SetBlendWeights(0, 15);
    g->sprites[0] = sprite;
    for (u32 i = 1; i < g->count; i++) {
        g->sprites[i] = sprite_fx::Copy(system, spriteSystem, manager);
    }
    SpriteHandle_SetAnimation(sprite, AttackerOnOpponentSide(system) ? 1 : 0);
    SpriteHandle_SetPosition(sprite, 128, 80);
    for (SpriteHandle *member : g->sprites) {
        if (member == nullptr) {
            continue;
        }
        SpriteHandle_SetAffineMode(member, kAffineDouble);
        SpriteHandle_SetObjMode(member, kObjSemiTransparent);
        if (MoveAnim_GetMode(system) == MOVE_ANIM_MODE_CONTEST) {
            // Affine objects have no flip bits in OAM, so the mirror image is made with a negative
            // x scale.
            SpriteHandle_SetAffineScale(member, -1.0f, 1.0f);
        }
    }
    MoveAnim_StartEffectTaskWithPriority(system, RunFadeGroup, g, MOVE_ANIM_TASK_PRIORITY);
}

void MoveSpriteEffect_ConvergingPairs(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *p = sprite_fx::NewRecord<Pairs>(system);
    if (p == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    // Always six: another count would leave pairs without sprites.
    p->count = 6;
    p->system = system;
    p->spriteSystem = spriteSystem;
    p->manager = manager;
    MoveAnim_SetSpriteBlend(system, -1, -1);
    p->eva = 0;
    p->evb = 15;
    MoveAnim_SetBlendWeights(0, 15);
    p->sprites[0] = sprite;
    for (u32 i = 1; i < 6; i++) {
        p->sprites[i] = sprite_fx::Copy(system, spriteSystem, manager);
    }
    constexpr u8 kSequences[6] = { 0, 0, 1, 1, 2, 3 };
    for (u32 i = 0; i < 6; i++) {
        SpriteHandle *member = p->sprites[i];
        if (member == nullptr) {
            continue;
        }
        SpriteHandle_SetAnimation(member, kSequences[i]);
        // Sprites 0 and 3 are the first pair to move.
        if (i == 0 || i == 3) {
            SpriteHandle_SetFlipMode(member, 1);
        }
        SpriteHandle_SetAutoAnimate(member, 1);
        SpriteHandle_SetPosition(member, kConvergeStartTable[i][0], kConvergeStartTable[i][1]);
        SpriteHandle_SetObjMode(member, kObjSemiTransparent);
        // Only the first pair is visible during the blend-in; RunPairs shows the others when their
        // turn comes.
        if (i == 1 || i == 2 || i == 4 || i == 5) {
            SpriteHandle_SetDrawFlag(member, 0);
        }
    }
    MoveAnim_StartEffectTaskWithPriority(system, RunPairs, p, MOVE_ANIM_TASK_PRIORITY);
}

// Makes one master record and one record for each sparkle, and fills them all before the first
// task starts. Twelve sparkles over six cells put two in each cell.
void MoveSpriteEffect_Sparkles(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *manager, SpriteHandle *sprite)
{
    auto *s = sprite_fx::NewRecord<Sparkles>(system);
    if (s == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    s->system = system;
    s->spriteSystem = spriteSystem;
    s->manager = manager;
    s->count = kSparkles;
    MoveAnim_SetSpriteBlend(system, -1, -1);
    Sparkle *records[kSparkles] {};
    for (u32 j = 0; j < kSparkles; j++) {
        const u32 cell = j % 6;
        Sparkle k {};
        k.tag = sprite_fx::kRecordTag;
        k.system = system;
        k.spriteSystem = spriteSystem;
        k.manager = manager;
        // Gives 10 to 30, growing with the index, so the sparkles tend to appear one after
        // another.
        k.delay = static_cast<u8>(j + Random_Next() % 10 + 10);
        k.corner = static_cast<u8>(Random_Next() % 6);
        const auto x = static_cast<s16>(kSparkleCellTable[cell][0] + Random_Next() % 53);
        const auto y = static_cast<s16>(kSparkleCellTable[cell][1] + Random_Next() % 50);
        k.scale = 1.0f;
        // The first sparkle uses the sprite handed in, the rest are copies. Their handles also go
        // to the master's record, which deletes them even if a sparkle gets no task.
        k.sprite = j == 0 ? sprite : sprite_fx::Copy(system, spriteSystem, manager);
        s->sprites[j] = k.sprite;
        if (k.sprite != nullptr) {
            SpriteHandle_SetPosition(k.sprite, x, y);
            SpriteHandle_SetAffineMode(k.sprite, kAffineDouble);
            SpriteHandle_SetAffineScale(k.sprite, 1.0f, 1.0f);
            SpriteHandle_SetDrawFlag(k.sprite, 0);
        }
        s->statuses[j] = kWaiting;
        k.status = &s->statuses[j];
        records[j] = sprite_fx::NewRecord<Sparkle>(system);
        if (records[j] == nullptr) {
            // No room: this sparkle counts as flown.
            s->statuses[j] = kDone;
            continue;
        }
        *records[j] = k;
    }
    for (u32 j = 0; j < kSparkles; j++) {
        if (records[j] != nullptr
            && MoveAnim_StartEffectTaskWithPriority(system, RunSparkle, records[j], MOVE_ANIM_TASK_PRIORITY - 1) == nullptr) {
            // Without a task nobody else would set the status, and the master would wait forever.
            s->statuses[j] = kDone;
        }
    }
    // Sparkles and master get different priorities, one below and one above the normal value, so
    // their order within a run is fixed.
    MoveAnim_StartEffectTaskWithPriority(system, RunSparkleMaster, s, MOVE_ANIM_TASK_PRIORITY + 1);
}

void MoveSpriteEffect_FourCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *, SpriteHandle *sprite)
{
    auto *f = sprite_fx::NewRecord<FourCopies>(system);
    if (f == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &f->context);
    f->delay = 10;
    f->sprites[0] = sprite;
    for (u32 i = 1; i < 4; i++) {
        // The copies are made in the context's first manager because that is the one RunFourCopies
        // updates.
        f->sprites[i] = sprite_fx::Copy(system, spriteSystem, f->context.firstSpriteManager);
    }
    // Two copies go left and are flipped, two go right; the second of each pair sits 32 further
    // along y.
    constexpr s16 kMoves[4][2] = { { -32, 0 }, { -32, 32 }, { 32, 0 }, { 32, 32 } };
    for (u32 i = 0; i < 4; i++) {
        if (f->sprites[i] == nullptr) {
            continue;
        }
        if (i < 2) {
            SpriteHandle_SetFlipMode(f->sprites[i], 1);
        }
        SpriteHandle_Move(f->sprites[i], kMoves[i][0], kMoves[i][1]);
    }
    MoveAnim_StartEffectTask(system, RunFourCopies, f);
}

void MoveSpriteEffect_FlashCopies(MoveAnimSystem *system, SpriteSystem *spriteSystem, SpriteManager *, SpriteHandle *sprite)
{
    const u32 attacker = MoveAnim_GetAttacker(system);
    CreatureSprite *creature = MoveAnim_GetCreatureSprite(system, attacker);
    auto *f = creature != nullptr ? sprite_fx::NewRecord<FlashCopies>(system) : nullptr;
    if (f == nullptr) {
        sprite_fx::Delete(sprite);
        return;
    }
    MoveAnim_InitTaskContext(system, &f->context);
    f->sprites[0] = sprite;
    for (u32 i = 1; i < 4; i++) {
        // Head starts of 5 to 8, 10 to 13 and 15 to 18. Counter 0 gets none, since RunFlashCopies
        // times the flashes and the fade by it.
        f->counters[i] = static_cast<s16>((Random_Next() & 3) + 5 * i);
        f->sprites[i] = sprite_fx::Copy(system, spriteSystem, f->context.firstSpriteManager);
    }
    const bool playerSide = MoveAnim_GetBattlerSide(system, attacker) == 3;
    const auto x = static_cast<s16>(CreatureSprite_GetAttribute(creature, CREATURE_SPRITE_X));
    const s16 y = playerSide ? 140 : 84;
    constexpr s16 kMoves[4][2] = { { -32, 0 }, { 40, 4 }, { 32, 0 }, { -40, 4 } };
    for (u32 i = 0; i < 4; i++) {
        SpriteHandle *member = f->sprites[i];
        if (member == nullptr) {
            continue;
        }
        if (i == 1 || i == 2) {
            SpriteHandle_SetFlipMode(member, 1);
        }
        SpriteHandle_SetPosition(member, x, y);
        const bool even = i % 2 == 0;
        // On side 3 the even copies get priority 10 and the odd ones 18; on the other side it is
        // the reverse.
        SpriteHandle_SetPriority(member, even == playerSide ? 10 : 18);
        SpriteHandle_Move(member, kMoves[i][0], kMoves[i][1]);
    }
    // The palette row, 0 to 15, that the flashes work on; RunFlashCopies multiplies it by 16 to
    // get the first colour.
    f->row = SpriteHandle_GetPaletteOffset(sprite) & 0xF;
    MoveAnim_StartEffectTask(system, RunFlashCopies, f);
}
