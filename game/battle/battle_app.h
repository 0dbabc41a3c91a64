#pragma once
// The battle application: a child process of the field whose argument is
// the BattleSetup. It writes its outcome (result, caught slot, balls left
// and the second battle statistic) into the setup and ends. At its end the
// setup's TV record is filled from the result, the battle's counter and
// the first creature of party 1 (the one caught, for a catch).
//
// Bounds: the battle itself comes with the battle engine; until then the
// outcome is the one handed in through BattleApp_SetOutcome (result 1 and
// the setup's own ball count when none was), or as a hook decides frame by
// frame. A process without a setup ends at once. The setup is the
// overworld's record: the app reaches it through the calls of
// battle_setup_access.h and, without them, writes nothing back. Main
// thread only.
//
// Sources: battle_app.cpp.
#include "zul/types.h"

struct BattleSetup;
struct Process;
struct ProcessTemplate;

inline constexpr s32 BATTLE_APP_OVERLAY = 0;

struct BattleAppOutcome {
    u32 result;
    u32 caughtSlot;
    u32 ballCount;
    u32 battleStatB;
    u16 tvCounter; // the engine's count for the TV record
};

// Init and exit do nothing; main is BattleApp_Main; overlay 0.
extern const ProcessTemplate BattleApp_ProcessTemplate;

s32 BattleApp_Main(Process *process, u32 *subState);

// Null restores the default outcome.
void BattleApp_SetOutcome(const BattleAppOutcome *outcome);
// Called once a frame (frames count from 0) with the setup; 0 while the
// battle goes on, else its result, which the app writes. It may write the
// setup's other outcome fields itself. Null: the fixed outcome.
using BattleAppHook = u32 (*)(const BattleSetup *setup, u32 frame);
void BattleApp_SetHook(BattleAppHook hook);
// How many battles started since the last call with true.
u32 BattleApp_CountStarts(bool reset);
