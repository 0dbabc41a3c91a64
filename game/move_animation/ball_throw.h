#pragma once
// Stands in for the move-animation subsystem's ball throw until that
// subsystem is built: a throw is a small record that keeps what it was
// started with and the settings it was given, and every call is logged for
// tests. Each phase ends in one frame: BallThrow_IsRunning is false once a
// frame has been stepped after the start or the last BallThrow_SetMotion,
// and the ball has opened then; the follow motion (4), which a caller
// moves by hand, runs until another motion is set. A delay holds the
// steps back by its frames. The move-animation issue replaces it with the
// real sprite animation. Like the real ball, a throw steps itself once a
// frame from a task on the main list (priority 1000).
//
// Sources: ball_throw.cpp.
#include "zul/types.h"

struct BallThrow {
    u32 kind;
    u32 heapId;
    u32 mode;
    u32 battler;
    u32 ball;
    u32 drawPriority;
    u32 bgPriority;
    u32 visible;
    u32 animating;
    u32 frames;
    u32 motion;
    u32 opened;
    u32 delay;
    s16 x;
    s16 y;
    struct SysTask *task;
};

inline constexpr u32 BALL_THROW_MOTION_THROW = 0;
inline constexpr u32 BALL_THROW_MOTION_FOLLOW = 4;

// Null when the heap has no room. The two flag words, the sprite system
// and palette data are the real throw's; the stand-in keeps none of them.
BallThrow *BallThrow_Start(u32 kind, u32 heapId, u32 mode, u32 battler, u32 ball, u32 flagA, u32 flagB,
    void *spriteSystem, void *paletteData);
void BallThrow_SetDrawPriority(BallThrow *ballThrow, u32 priority);
void BallThrow_SetBgPriority(BallThrow *ballThrow, u32 priority);
void BallThrow_SetVisible(BallThrow *ballThrow, u32 visible);
void BallThrow_SetAnimating(BallThrow *ballThrow, u32 animating);
void BallThrow_SetPosition(BallThrow *ballThrow, s16 x, s16 y);
void BallThrow_SetDelay(BallThrow *ballThrow, u32 frames);
// The motion starts again from where the ball is; the start's mode is the
// first motion.
void BallThrow_SetMotion(BallThrow *ballThrow, u32 motion);
// 0 for no throw.
u32 BallThrow_GetMotion(const BallThrow *ballThrow);
bool BallThrow_HasOpened(const BallThrow *ballThrow);
void BallThrow_Step(BallThrow *ballThrow);
bool BallThrow_IsRunning(const BallThrow *ballThrow);
void BallThrow_Free(BallThrow *ballThrow);

// Throws started and freed since the last reset.
struct BallThrowLog {
    u32 started;
    u32 freed;
    u32 lastKind;
    u32 lastBattler;
};
const BallThrowLog *BallThrow_GetLog();
void BallThrow_ResetLog();
