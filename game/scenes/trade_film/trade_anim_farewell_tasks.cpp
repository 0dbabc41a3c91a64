/*
 * Runs two timed effects as tasks. Each start function allocates a record and creates a task that
 * advances it once per call and reports through the caller's state, whose task pointer is null
 * when nothing runs. The farewell scene polls that pointer and the bounce count. The state and the
 * ball must outlive the task, or the matching stop function must be called first, because the
 * record points at them.
 */
#include "game/scenes/trade_film/trade_anim_farewell.h"

#include "game/scenes/trade_film/trade_anim.h"
#include "game/scenes/trade_film/trade_anim_models.h"
#include "game/sound/sound.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "gx/gx_display.h"
#include "reg/reg_display.h"

namespace {

constexpr u32 kHeap = TRADE_ANIM_SCENE_HEAP_ID;
constexpr u32 kPlaneBg0 = 1;

struct Brightness {
    TradeBrightnessState *state;
    s32 current;
    s32 end;
    s32 step;
    s32 framesLeft;
};

struct Bounce {
    TradeBounceState *state;
    TradeModel *ball;
    FixedVec3 position;
    u16 angles[3];
    s32 velocity;
    u32 count;
    s32 landed;
    u32 sinceLanding;
    u16 spin;
};

// Upward at first: with 1920 taken off after each move, the ball rises for seven calls, 44576 in
// all, before the velocity turns to -1312.
constexpr s32 kStartVelocity = 12128;
constexpr s32 kGravity = 1920;
constexpr s32 kFloor = -16384;
constexpr s32 kLandedVelocity = 3999;
constexpr u16 kFirstSpin = 176;
constexpr u16 kThirdSpin = 80;
constexpr u16 kSpinLoss = 14;
constexpr u32 kLandedFrames = 30;

void SetLevel(s32 level)
{
    GX_SetBlendBrightness(&DisplayRegisters.main.blend, kPlaneBg0, level);
}

void BrightnessTask(SysTask *task, void *data)
{
    auto *b = static_cast<Brightness *>(data);
    if (--b->framesLeft <= 0) {
        // The last call sets the end level itself, which removes the rounding of step. From 0 to
        // 16 in 12 frames, step is 65536 / 12 = 5461: the eleventh call shows 60071 >> 12 = 14,
        // the twelfth 16.
        SetLevel(b->end >> 12);
        b->state->task = nullptr;
        TradeAnim_DeferFree(b);
        SysTask_Remove(task);
        return;
    }
    b->current += b->step;
    SetLevel(b->current >> 12);
}

void BounceTask(SysTask *task, void *data)
{
    auto *b = static_cast<Bounce *>(data);
    if (b->landed == 0) {
        // Read before gravity is applied: only a ball that moved down in this call can hit the
        // floor.
        const bool falling = b->velocity < 0;
        b->position.y += b->velocity;
        b->velocity -= kGravity;
        if (falling && b->position.y < kFloor + 1) {
            b->position.y = kFloor;
            // Reverses the speed and keeps 44 percent of it: -22400 becomes 9856 and the ball
            // rises again, while -9000 becomes 3960, which is not above 3999, so it has landed.
            b->velocity = b->velocity * 44 / -100;
            if (b->velocity <= kLandedVelocity) {
                b->landed = 1;
            }
            Sound_PlayEffect(TRADE_BOUNCE_SOUND);
            b->count++;
            b->state->count = b->count;
            if (b->count == 1) {
                b->spin = kFirstSpin;
            } else if (b->count == 3) {
                b->spin = static_cast<u16>(b->spin + kThirdSpin);
            }
        }
    }
    b->angles[0] = static_cast<u16>(b->angles[0] + b->spin);
    b->angles[2] = static_cast<u16>(b->angles[2] - b->spin);
    TradeModel_SetAngles(b->ball, b->angles[0], b->angles[1], b->angles[2]);
    // The spin can pass below zero after landing: 256 - 19 * 14 = -10 is stored as 65526, and the
    // cast restores -10, so the ball rolls back.
    const s32 spin = static_cast<s16>(b->spin);
    b->position.x += spin * 5;
    b->position.z += spin * 5;
    TradeModel_SetPosition(b->ball, b->position.x, b->position.y, b->position.z);
    if (b->landed != 0) {
        b->spin = static_cast<u16>(b->spin - kSpinLoss);
        // The landing call counts as well, so the task ends on the 31st call from there.
        if (++b->sinceLanding > kLandedFrames) {
            b->state->task = nullptr;
            Heap_Free(b);
            SysTask_Remove(task);
        }
    }
}

} // namespace

void TradeBrightness_Start(TradeBrightnessState *state, s32 start, s32 end, s32 frames)
{
    // Forgets an earlier task without stopping it, so a former brightening must have ended.
    state->task = nullptr;
    SetLevel(start);
    auto *b = static_cast<Brightness *>(Heap_AllocFromHead(kHeap, sizeof(Brightness)));
    if (b == nullptr) {
        // Jumps to the end level with task still null, so a caller waiting on the task goes on.
        SetLevel(end);
        return;
    }
    // Zero frames would divide by zero: one frame goes straight to the end.
    const s32 count = frames < 1 ? 1 : frames;
    *b = { state, start * 4096, end * 4096, (end - start) * 4096 / count, count };
    state->task = SysTask_CreateOnVBlankList(BrightnessTask, b, 0);
    if (state->task == nullptr) {
        Heap_Free(b);
        SetLevel(end);
    }
}

void TradeBrightness_Stop(TradeBrightnessState *state)
{
    if (state->task != nullptr) {
        TradeAnim_DeferFree(SysTask_GetData(state->task));
        SysTask_Remove(state->task);
        state->task = nullptr;
    }
}

void TradeBounce_Start(TradeBounceState *state, TradeModel *ball)
{
    state->task = nullptr;
    state->count = 0;
    auto *b = static_cast<Bounce *>(Heap_AllocFromHead(kHeap, sizeof(Bounce)));
    if (b == nullptr) {
        // Task null and count 0 tell the caller that no bounce is running.
        return;
    }
    *b = {};
    b->state = state;
    b->ball = ball;
    b->position = TradeModel_GetPosition(ball);
    TradeModel_GetAngles(ball, &b->angles[0], &b->angles[1], &b->angles[2]);
    b->velocity = kStartVelocity;
    state->task = SysTask_Create(BounceTask, b, 0);
    if (state->task == nullptr) {
        Heap_Free(b);
    }
}

void TradeBounce_Stop(TradeBounceState *state)
{
    if (state->task != nullptr) {
        Heap_Free(SysTask_GetData(state->task));
        SysTask_Remove(state->task);
        state->task = nullptr;
    }
}
