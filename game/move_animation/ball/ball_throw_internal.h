#pragma once
// What the ball's motions share inside the module: the sprite kept in
// step with the record, the flight, the flash and the ball sounds.
#include "game/move_animation/ball/ball_throw.h"

void BallThrow_MoveBy(BallThrow *ball, s16 dx, s16 dy);
void BallThrow_AddRotation(BallThrow *ball, s32 angle);
void BallThrow_SetAnimation(BallThrow *ball, u16 animation);
void BallThrow_SetAnimFrame(BallThrow *ball, u16 frame);
u16 BallThrow_GetAnimFrame(const BallThrow *ball);
void BallThrow_SetObjMode(BallThrow *ball, s32 mode);
// The sound with pan 117, through the move animation's sound calls.
void BallThrow_PlaySound(u32 effect);
// Motion 0's steps with the ball's mode: 0 when they are done.
s32 BallThrow_RunFlight(BallThrow *ball);
// A fade of the ball's own palette (kind 2); false when it has none.
bool BallThrow_StartPaletteFade(BallThrow *ball, s8 delay, u8 from, u8 to, u16 color);
bool BallThrow_IsPaletteFading(const BallThrow *ball);
// The send-out flag set, emitter 255, at the ball's position.
BallBurst *BallThrow_CreateBurst(BallThrow *ball, s32 emitter, s32 sendOut);
void BallThrow_FreeBurst(BallThrow *ball);
void BallThrow_FreeSpriteCopies(BallThrow *ball);
// One capture state; 0 ends the capture motion.
s32 BallCapture_RunState(BallThrow *ball);
