#pragma once
// The turn controller's step as the battle application calls it. Until the
// turn controller is built it stands in: the battle ends after a test
// seam's frame count (1 by default) with the seam's outcome (1, won, by
// default), leaving in the battle system and context what the engine
// would: the caught battler, the balls left, the turn count (context value
// 3), the evolution-slot mask (context value 4) and the TV counter. A hook,
// when set, is asked once a frame (frames count from 0 with the battle's
// first run frame) with the setup; a non-zero answer is the outcome and
// ends the battle at once. The turn controller issue replaces this file.
//
// Sources: battle_controller.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSetup;
struct BattleSystem;

struct BattleControllerSeam {
    u32 result;      // the outcome byte; 0 reads as 1
    u32 caughtSlot;  // the caught battler
    u32 ballCount;   // the balls left
    u32 battleStatB; // the turn count the battle reports
    u16 tvCounter;   // the engine's count for the TV record
    u32 frames;      // run frames before the end; 0 reads as 1
    u8 levelUpSlots; // a bit per party slot that grew a level
};
// Null restores the defaults (one frame, won, nothing else changed).
void BattleController_SetTestSeam(const BattleControllerSeam *seam);
using BattleControllerHook = u32 (*)(const BattleSetup *setup, u32 frame);
void BattleController_SetTestHook(BattleControllerHook hook);

// 1 when the battle is over. The turn controller (engine/turn_controller.h)
// runs the step; it hands the frame to the seam when a test set one.
u32 BattleController_RunStep(BattleSystem *system, BattleContext *context);
bool BattleController_HasTestSeam();
u32 BattleController_RunTestSeam(BattleSystem *system, BattleContext *context);
