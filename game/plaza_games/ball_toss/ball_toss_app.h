#pragma once
// The ball toss application's three steps, as the plaza games' template
// runs them: intro screen, match, result screen, replay; heap 99.
#include "game/system/memory/process.h"
#include "zul/types.h"

s32 BallToss_Init(Process *process, u32 *state);
s32 BallToss_Main(Process *process, u32 *state);
s32 BallToss_Exit(Process *process, u32 *state);

// Tests of whole games over a real link look at the running match once a
// frame, before its step (null: nobody).
struct BallTossGame;
using BallTossWatch = void (*)(BallTossGame *game, void *context);
void BallToss_SetWatchForTests(BallTossWatch watch, void *context);
