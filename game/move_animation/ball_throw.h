#pragma once
// Stands in for the move-animation subsystem's ball throw until that
// subsystem is built: a throw is a small record that keeps what it was
// started with and the settings it was given, and every call is logged for
// tests. Each phase ends in one frame: BallThrow_IsRunning is false once a
// frame has been stepped after the start. The move-animation issue
// replaces it with the real sprite animation.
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
};

// Null when the heap has no room. The two flag words, the sprite system
// and palette data are the real throw's; the stand-in keeps none of them.
BallThrow *BallThrow_Start(u32 kind, u32 heapId, u32 mode, u32 battler, u32 ball, u32 flagA, u32 flagB,
    void *spriteSystem, void *paletteData);
void BallThrow_SetDrawPriority(BallThrow *ballThrow, u32 priority);
void BallThrow_SetBgPriority(BallThrow *ballThrow, u32 priority);
void BallThrow_SetVisible(BallThrow *ballThrow, u32 visible);
void BallThrow_SetAnimating(BallThrow *ballThrow, u32 animating);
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
