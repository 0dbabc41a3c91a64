/*
 * Runs a throw as a heap record that its own task advances, one BallThrow_Step per task run. The
 * setters only write fields; the step turns delay, motion and frame count into the state that
 * BallThrow_IsRunning and BallThrow_HasOpened report. Starts and frees are counted in the shared
 * sLog.
 */
#include "game/move_animation/ball_throw.h"

#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

namespace {

constexpr u32 kTaskPriority = 1000;

BallThrowLog sLog;

void StepTask(SysTask *, void *data)
{
    BallThrow_Step(static_cast<BallThrow *>(data));
}

} // namespace

BallThrow *BallThrow_Start(u32 kind, u32 heapId, u32 mode, u32 battler, u32 ball, u32, u32, void *, void *)
{
    auto *ballThrow = static_cast<BallThrow *>(Heap_AllocFromHead(heapId, sizeof(BallThrow)));
    if (ballThrow == nullptr) {
        return nullptr;
    }
    *ballThrow = { kind, heapId, mode, battler, ball, 0, 0, 1, 1, 0, mode, 0, 0, 0, 0, nullptr };
    // The record is filled first because the task steps it; the task pointer is kept for
    // BallThrow_Free.
    ballThrow->task = SysTask_Create(StepTask, ballThrow, kTaskPriority);
    sLog.started++;
    sLog.lastKind = kind;
    sLog.lastBattler = battler;
    return ballThrow;
}

void BallThrow_SetDrawPriority(BallThrow *ballThrow, u32 priority)
{
    if (ballThrow != nullptr) {
        ballThrow->drawPriority = priority;
    }
}

void BallThrow_SetBgPriority(BallThrow *ballThrow, u32 priority)
{
    if (ballThrow != nullptr) {
        ballThrow->bgPriority = priority;
    }
}

void BallThrow_SetVisible(BallThrow *ballThrow, u32 visible)
{
    if (ballThrow != nullptr) {
        ballThrow->visible = visible;
    }
}

void BallThrow_SetAnimating(BallThrow *ballThrow, u32 animating)
{
    if (ballThrow != nullptr) {
        ballThrow->animating = animating;
    }
}

void BallThrow_SetPosition(BallThrow *ballThrow, s16 x, s16 y)
{
    if (ballThrow != nullptr) {
        ballThrow->x = x;
        ballThrow->y = y;
    }
}

void BallThrow_SetDelay(BallThrow *ballThrow, u32 frames)
{
    if (ballThrow != nullptr) {
        ballThrow->delay = frames;
    }
}

void BallThrow_SetMotion(BallThrow *ballThrow, u32 motion)
{
    if (ballThrow != nullptr) {
        ballThrow->motion = motion;
        // A zero count makes BallThrow_IsRunning true again until the next counted step. The
        // opened flag stays as it was.
        ballThrow->frames = 0;
    }
}

u32 BallThrow_GetMotion(const BallThrow *ballThrow)
{
    // Null gives the same value as BALL_THROW_MOTION_THROW, so the result alone can't tell them
    // apart.
    return ballThrow != nullptr ? ballThrow->motion : 0;
}

bool BallThrow_HasOpened(const BallThrow *ballThrow)
{
    return ballThrow != nullptr && ballThrow->opened != 0;
}

void BallThrow_Step(BallThrow *ballThrow)
{
    if (ballThrow == nullptr) {
        return;
    }
    // With a delay of 2, two steps only count down and the third raises frames to 1.
    if (ballThrow->delay > 0) {
        ballThrow->delay--;
        return;
    }
    ballThrow->frames++;
    if (ballThrow->motion != BALL_THROW_MOTION_FOLLOW) {
        ballThrow->opened = 1;
    }
}

bool BallThrow_IsRunning(const BallThrow *ballThrow)
{
    return ballThrow != nullptr && (ballThrow->frames == 0 || ballThrow->motion == BALL_THROW_MOTION_FOLLOW);
}

void BallThrow_Free(BallThrow *ballThrow)
{
    if (ballThrow != nullptr) {
        sLog.freed++;
        // The task holds a pointer to the record, so it has to go before the memory does.
        if (ballThrow->task != nullptr) {
            SysTask_Remove(ballThrow->task);
        }
        Heap_Free(ballThrow);
    }
}

const BallThrowLog *BallThrow_GetLog()
{
    return &sLog;
}

void BallThrow_ResetLog()
{
    sLog = {};
}
