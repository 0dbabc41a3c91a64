// The departure's moving parts: the ball's flight (phases A-G on the main
// list, an orbit around its base with eased radii, speed and spin), the
// BG2 scroll of both screens on the V-blank list and the streaks it starts.
#include "game/scenes/trade_film/trade_anim_internal.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/scenes/trade_film/trade_anim_scenes.h"

#include "fx/fx.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/sprites/sprite.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/numbers/math_util.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr s32 kOne = 4096;

// {current, step, target, frames left}, eased to the target in even steps.
struct Animator {
    s16 current;
    s16 step;
    s16 target;
    s16 framesLeft;
};

} // namespace

struct TradeFlight {
    TradeModelSet *set;
    TradeModel *ball;
    SysTask *task;
    FixedVec3 base;
    // Only x and z follow the orbit; the height is kept in vertical, and FlightTask puts the two
    // together.
    FixedVec3 current;
    u16 angles[3];
    s32 vertical;
    s32 velocity;
    s32 acceleration;
    s32 radius[2];
    s32 radiusStep[2];
    s32 radiusTarget[2];
    s32 radiusFrames;
    // 65536 units make a full turn, so the u16 wraps by itself.
    u16 orbit;
    s16 speed;
    s16 speedTarget;
    s16 speedStep;
    s32 speedFrames;
    Animator spin[3];
    s32 done;
    s32 riseDone;
    // Counts down in the timed moves (rise, enter, dip) and up in the waits (hover, pause).
    s32 counter;
    u32 phase;
};

struct TradeStreaks {
    TradeDepartureScene *scene;
    SysTask *task;
    s32 x[TRADE_STREAK_PAIRS];
    s32 y[TRADE_STREAK_PAIRS];
    s32 revealed[TRADE_STREAK_PAIRS];
    u32 nextReveal;
    u32 counter;
};

namespace {

struct Scroll {
    TradeDepartureScene *scene;
    s32 startMain;
    s32 startSub;
    s32 speed;
    s32 distance;
    TradeStreaks *streaks;
};

// One under 512 * 4096, so the scroll goes on until it has covered 512 lines.
constexpr s32 kScrollEnd = 2097151;
constexpr s32 kStreaksAt = 524288;
constexpr s32 kScrollAcceleration = 288;
constexpr u32 kRevealFrames = 13;
constexpr s32 kStreakSpeed = 33 * kOne;
// One under 424 * 4096. A pair past it moves up by 452 lines, to between -28 and 5, back at the
// top of the range AddStreaks places the pairs in.
constexpr s32 kStreakBottom = 1736703;
constexpr s32 kStreakBand = 452 * kOne;
constexpr s32 kPairGap = 56 * kOne;

// Takes the first step at once and leaves frames - 1 for UpdateOrbit, whose last one sets the
// target exactly. From 16384 to 3328 in 30 frames the step is -13056 / 30 = -435 and the speed is
// 15949 straight away; 28 more steps reach 3769, then 3328 is set.
void SetSpeedTarget(TradeFlight *f, s32 target, s32 frames)
{
    f->speedTarget = static_cast<s16>(target);
    if (frames <= 0) {
        f->speed = static_cast<s16>(target);
        f->speedFrames = 0;
        return;
    }
    f->speedStep = static_cast<s16>((target - f->speed) / frames);
    f->speed = static_cast<s16>(f->speed + f->speedStep);
    f->speedFrames = frames - 1;
}

// Same scheme as SetSpeedTarget, for both axes. Zero or fewer frames jump to the target, which
// also avoids the division.
void SetRadiusTarget(TradeFlight *f, s32 x, s32 z, s32 frames)
{
    f->radiusTarget[0] = x;
    f->radiusTarget[1] = z;
    if (frames <= 0) {
        f->radius[0] = x;
        f->radius[1] = z;
        f->radiusFrames = 0;
        return;
    }
    for (u32 i = 0; i < 2; ++i) {
        f->radiusStep[i] = (f->radiusTarget[i] - f->radius[i]) / frames;
        f->radius[i] += f->radiusStep[i];
    }
    f->radiusFrames = frames - 1;
}

void SetAnimatorTarget(Animator *a, s32 target, s32 frames)
{
    a->target = static_cast<s16>(target);
    a->framesLeft = static_cast<s16>(frames);
    a->step = static_cast<s16>(frames > 0 ? (target - a->current) / frames : target - a->current);
}

void UpdateOrbit(TradeFlight *f)
{
    if (f->speedFrames > 0) {
        f->speedFrames--;
        f->speed = f->speedFrames == 0 ? f->speedTarget : static_cast<s16>(f->speed + f->speedStep);
    }
    f->orbit = static_cast<u16>(f->orbit + f->speed);
    if (f->radiusFrames > 0) {
        f->radiusFrames--;
        for (u32 i = 0; i < 2; ++i) {
            f->radius[i] = f->radiusFrames == 0 ? f->radiusTarget[i] : f->radius[i] + f->radiusStep[i];
        }
    }
    // 65536 / 182 is just over 360, so orbit values from 65520 up give 360 and are folded to 0,
    // which keeps the angle within 0 to 359 for the sine and cosine.
    u16 degrees = static_cast<u16>(f->orbit / 182);
    if (degrees == 360) {
        degrees = 0;
    }
    f->current.x = FX_Mul(Math_CosDegreesInRange(degrees), f->radius[0]) + f->base.x;
    f->current.z = FX_Mul(Math_SinDegreesInRange(degrees), f->radius[1]) + f->base.z;
    // The ball turns about y as fast as it orbits, with spin[1] added below; the second part uses
    // that to cancel the turning.
    f->angles[1] = static_cast<u16>(f->angles[1] + f->speed);
    for (Animator &a : f->spin) {
        if (a.framesLeft > 0) {
            a.framesLeft--;
            a.current = a.framesLeft == 0 ? a.target : static_cast<s16>(a.current + a.step);
        }
    }
    for (u32 i = 0; i < 3; ++i) {
        f->angles[i] = static_cast<u16>(f->angles[i] + f->spin[i].current);
    }
}

// The frame that makes the last of the 30 moves also prepares the next phase: speed back to 0, an
// acceleration of 512 and narrower radii.
void Rise(TradeFlight *f)
{
    if (f->counter > 0) {
        f->vertical += f->velocity;
        f->counter--;
    }
    if (f->counter == 0) {
        f->acceleration = 512;
        f->velocity = 0;
        SetRadiusTarget(f, 0x4000, 0x4000, 60);
        SetAnimatorTarget(&f->spin[0], -2048, 30);
        f->riseDone = 1;
        f->phase = TRADE_FLIGHT_AWAY;
    }
}

// B and G: on until the ball's box leaves the view.
void Leave(TradeFlight *f, bool hide)
{
    // Once done, the ball keeps its height until TradeFlight_StartSecondPart clears the flag.
    if (f->done != 0) {
        return;
    }
    f->velocity += f->phase == TRADE_FLIGHT_AWAY ? f->acceleration : 0;
    f->vertical += f->velocity;
    // The new position is set after this, so the test sees the ball where the previous frame left
    // it.
    if (TradeModel_IsInView(f->ball) == 0) {
        if (hide) {
            TradeModel_SetVisible(f->ball, 0);
        }
        f->done = 1;
    }
}

// C and E: a counted move; the phase after once it has run out.
void CountedMove(TradeFlight *f, u32 next)
{
    // A count of 1 makes its move and changes phase in the same frame, so 20 gives exactly 20
    // moves; 0 changes phase without moving.
    const s32 was = f->counter;
    if (f->counter > 0) {
        f->vertical += f->velocity;
        f->counter--;
    }
    if (was <= 1) {
        f->counter = 0;
        f->phase = next;
    }
}

void FlightTask(SysTask *, void *data)
{
    auto *f = static_cast<TradeFlight *>(data);
    UpdateOrbit(f);
    switch (f->phase) {
    case TRADE_FLIGHT_RISE:
        Rise(f);
        break;
    case TRADE_FLIGHT_AWAY:
        Leave(f, true);
        break;
    case TRADE_FLIGHT_ENTER:
        CountedMove(f, TRADE_FLIGHT_HOVER);
        break;
    case TRADE_FLIGHT_HOVER:
        if (++f->counter > 110) {
            // Aims at a height of -0x3A800, or -58.5. Coming from the enter phase at -46916, the
            // speed is (46916 - 239616) / 53 = -3635 per frame, rounded toward zero.
            f->velocity = (-f->vertical - 0x3A800) / 53;
            f->counter = 53;
            f->phase = TRADE_FLIGHT_DIP;
        }
        break;
    case TRADE_FLIGHT_DIP:
        CountedMove(f, TRADE_FLIGHT_PAUSE);
        break;
    case TRADE_FLIGHT_PAUSE:
        if (++f->counter > 1) {
            f->velocity = 0x20000;
            f->phase = TRADE_FLIGHT_LEAVE;
        }
        break;
    default:
        Leave(f, false);
        break;
    }
    TradeModel_SetPosition(f->ball, f->current.x, f->vertical, f->current.z);
    TradeModel_SetAngles(f->ball, f->angles[0], f->angles[1], f->angles[2]);
}

// Every 13 frames one more pair may show. Hidden pairs move along too, and a released pair is
// drawn from its next wrap, so it comes in from the top instead of popping up in the middle of the
// screen.
void StreakTask(SysTask *, void *data)
{
    auto *s = static_cast<TradeStreaks *>(data);
    if (++s->counter >= kRevealFrames) {
        s->counter = 0;
        if (s->nextReveal < TRADE_STREAK_PAIRS) {
            s->revealed[s->nextReveal++] = 1;
        }
    }
    for (u32 i = 0; i < TRADE_STREAK_PAIRS; ++i) {
        Sprite *a = s->scene->streaks[i * 2];
        Sprite *b = s->scene->streaks[i * 2 + 1];
        s->y[i] += kStreakSpeed;
        if (s->y[i] > kStreakBottom) {
            s->y[i] -= kStreakBand;
            if (s->revealed[i] != 0) {
                for (Sprite *sprite : { a, b }) {
                    if (sprite != nullptr) {
                        Sprite_SetDrawFlag(sprite, 1);
                    }
                }
            }
        }
        const FixedVec3 top { s->x[i], s->y[i], 0 };
        const FixedVec3 bottom { s->x[i], s->y[i] + kPairGap, 0 };
        if (a != nullptr) {
            Sprite_SetPosition(a, &top);
        }
        if (b != nullptr) {
            Sprite_SetPosition(b, &bottom);
        }
    }
}

TradeStreaks *StartStreaks(TradeDepartureScene *scene)
{
    auto *s = static_cast<TradeStreaks *>(Heap_AllocFromHead(kHeap, sizeof(TradeStreaks)));
    if (s == nullptr) {
        return nullptr;
    }
    std::memset(s, 0, sizeof *s);
    s->scene = scene;
    for (u32 i = 0; i < TRADE_STREAK_PAIRS; ++i) {
        if (const Sprite *a = scene->streaks[i * 2]) {
            s->x[i] = Sprite_GetPosition(a)->x;
            s->y[i] = Sprite_GetPosition(a)->y;
        }
    }
    s->task = SysTask_Create(StreakTask, s, 0);
    if (s->task == nullptr) {
        Heap_Free(s);
        return nullptr;
    }
    return s;
}

// owner points at the caller's handle, so that AlphaTask can clear it on finishing and
// TradeAlpha_Stop then finds nothing to free.
struct Alpha {
    SysTask **owner;
    TradeModel *ball;
    s32 current;
    s32 end;
    s32 step;
    s32 framesLeft;
};

void AlphaTask(SysTask *task, void *data)
{
    auto *a = static_cast<Alpha *>(data);
    // The last frame sets the end value itself: from 0 to 31 in 24 frames the step is 5290, and 23
    // of them reach just 29.
    if (--a->framesLeft < 1) {
        TradeModel_SetAlpha(a->ball, static_cast<u32>(a->end >> 12));
        *a->owner = nullptr;
        Heap_Free(a);
        SysTask_Remove(task);
        return;
    }
    a->current += a->step;
    TradeModel_SetAlpha(a->ball, static_cast<u32>(a->current >> 12));
}

// Speed grows by 288 a frame, so the distance after n frames is 144 * n * (n + 1). The streaks
// start at frame 60, with 527040, and the scroll stops after frame 121, with 2125728, nearly 519
// lines.
void ScrollTask(SysTask *, void *data)
{
    auto *s = static_cast<Scroll *>(data);
    if (s->distance > kScrollEnd) {
        return;
    }
    s->speed += kScrollAcceleration;
    s->distance += s->speed;
    BgConfig *bg = s->scene->bgConfig;
    Bg_SetOffset(bg, 2, BG_OP_SET_Y, (s->startMain - s->distance) >> 12);
    Bg_SetOffset(bg, 6, BG_OP_SET_Y, (s->startSub - s->distance) >> 12);
    // The null test starts the streaks once; if that failed, the next frame of the scroll tries
    // again.
    if (s->distance >= kStreaksAt && s->streaks == nullptr) {
        s->streaks = StartStreaks(s->scene);
    }
}

} // namespace

// Gives null with no ball or when the record or its task cannot be made. The done queries take
// null as finished, so callers need no test of their own.
TradeFlight *TradeFlight_Start(TradeModelSet *set, TradeModel *ball)
{
    if (ball == nullptr) {
        return nullptr;
    }
    auto *f = static_cast<TradeFlight *>(Heap_AllocFromHead(kHeap, sizeof(TradeFlight)));
    if (f == nullptr) {
        return nullptr;
    }
    std::memset(f, 0, sizeof *f);
    f->set = set;
    f->ball = ball;
    f->base = TradeModel_GetPosition(ball);
    f->current = f->base;
    TradeModel_GetAngles(ball, &f->angles[0], &f->angles[1], &f->angles[2]);
    f->vertical = f->base.y;
    // Thirty moves from -227328 to -0x8000 need 194560 / 30 = 6485 each, which ends ten units
    // short, at -32778.
    f->velocity = (-0x8000 - f->vertical) / 30;
    f->counter = 30;
    f->speed = 0x4000;
    SetSpeedTarget(f, 3328, 30);
    SetRadiusTarget(f, 0x29000, 0x14000, 30);
    f->task = SysTask_Create(FlightTask, f, 0);
    if (f->task == nullptr) {
        Heap_Free(f);
        return nullptr;
    }
    return f;
}

// Reuses the record and task of the first flight. done has to be cleared, or FlyOff would take the
// flight as over on its first look.
void TradeFlight_StartSecondPart(TradeFlight *f)
{
    if (f == nullptr) {
        return;
    }
    f->done = 0;
    TradeModelSet_SetProjection(f->set, 1);
    TradeModelSet_SetCameraAngles(f->set, 0, 0, 0);
    f->velocity = 22732;
    // One step past -0x80000; the 20 moves of 22732 bring it to -46916, where it hovers.
    f->vertical = 22732 - 0x80000;
    f->counter = 20;
    SetRadiusTarget(f, 0, 0, 20);
    // Heads for the negative of the orbit speed, so the turn about y slows to a stop as the two
    // cancel.
    SetAnimatorTarget(&f->spin[1], -f->speed, 30);
    SetAnimatorTarget(&f->spin[2], 256, 50);
    TradeModel_SetScale(f->ball, 2 * kOne);
    TradeModel_SetVisible(f->ball, 1);
    f->phase = TRADE_FLIGHT_ENTER;
}

u32 TradeFlight_GetPhase(const TradeFlight *f)
{
    return f != nullptr ? f->phase : TRADE_FLIGHT_LEAVE;
}

s32 TradeFlight_IsRiseDone(const TradeFlight *f)
{
    return f == nullptr || f->riseDone != 0 ? 1 : 0;
}

s32 TradeFlight_IsDone(const TradeFlight *f)
{
    return f == nullptr || f->done != 0 ? 1 : 0;
}

void TradeFlight_Stop(TradeFlight *f)
{
    if (f != nullptr) {
        SysTask_Remove(f->task);
        Heap_Free(f);
    }
}

// Where the fade cannot run, the ball gets its end alpha at once, so it is not left stuck at the
// start value. Fewer than one frame counts as one, which keeps the division valid.
bool TradeAlpha_Start(SysTask **owner, TradeModel *ball, s32 start, s32 end, s32 frames)
{
    *owner = nullptr;
    if (ball == nullptr) {
        return false;
    }
    TradeModel_SetAlpha(ball, static_cast<u32>(start));
    const s32 count = frames < 1 ? 1 : frames;
    auto *a = static_cast<Alpha *>(Heap_AllocFromHead(kHeap, sizeof(Alpha)));
    if (a == nullptr) {
        TradeModel_SetAlpha(ball, static_cast<u32>(end));
        return false;
    }
    *a = { owner, ball, start * kOne, end * kOne, (end - start) * kOne / count, count };
    *owner = SysTask_Create(AlphaTask, a, 0);
    if (*owner == nullptr) {
        Heap_Free(a);
        TradeModel_SetAlpha(ball, static_cast<u32>(end));
        return false;
    }
    return true;
}

void TradeAlpha_Stop(SysTask **owner)
{
    if (*owner != nullptr) {
        Heap_Free(SysTask_GetData(*owner));
        SysTask_Remove(*owner);
        *owner = nullptr;
    }
}

SysTask *TradeScroll_Start(TradeDepartureScene *scene)
{
    auto *s = static_cast<Scroll *>(Heap_AllocFromHead(kHeap, sizeof(Scroll)));
    if (s == nullptr) {
        return nullptr;
    }
    *s = { scene, Bg_GetYOffset(scene->bgConfig, 2) * kOne, Bg_GetYOffset(scene->bgConfig, 6) * kOne, 0, 0,
        nullptr };
    SysTask *task = SysTask_CreateOnVBlankList(ScrollTask, s, 0);
    if (task == nullptr) {
        Heap_Free(s);
    }
    return task;
}

// The streaks' task was started from within the scroll and its record is held there, so both have
// to end here, before the scroll's own record goes.
void TradeScroll_Stop(SysTask *task)
{
    if (task == nullptr) {
        return;
    }
    auto *s = static_cast<Scroll *>(SysTask_GetData(task));
    if (s->streaks != nullptr) {
        SysTask_Remove(s->streaks->task);
        Heap_Free(s->streaks);
    }
    SysTask_Remove(task);
    // Stopped from the main step, never from inside the V-blank.
    Heap_Free(s);
}

// Null until the scroll has covered 128 lines and the streaks have started.
TradeStreaks *TradeScroll_GetStreaks(SysTask *task)
{
    return task != nullptr ? static_cast<Scroll *>(SysTask_GetData(task))->streaks : nullptr;
}

s32 TradeStreaks_IsRevealed(const TradeStreaks *streaks, u32 pair)
{
    return streaks != nullptr && pair < TRADE_STREAK_PAIRS ? streaks->revealed[pair] : 0;
}
