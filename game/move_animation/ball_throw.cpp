#include "game/move_animation/ball_throw.h"

#include "game/system/memory/heap.h"

namespace {

BallThrowLog sLog;

} // namespace

BallThrow *BallThrow_Start(u32 kind, u32 heapId, u32 mode, u32 battler, u32 ball, u32, u32, void *, void *)
{
    auto *ballThrow = static_cast<BallThrow *>(Heap_AllocFromHead(heapId, sizeof(BallThrow)));
    if (ballThrow == nullptr) {
        return nullptr;
    }
    *ballThrow = { kind, heapId, mode, battler, ball, 0, 0, 1, 1, 0 };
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

void BallThrow_Step(BallThrow *ballThrow)
{
    if (ballThrow != nullptr) {
        ballThrow->frames++;
    }
}

bool BallThrow_IsRunning(const BallThrow *ballThrow)
{
    return ballThrow != nullptr && ballThrow->frames == 0;
}

void BallThrow_Free(BallThrow *ballThrow)
{
    if (ballThrow != nullptr) {
        sLog.freed++;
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
