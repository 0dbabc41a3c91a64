#pragma once
// Launchers of the two move screens the scripts open as the field's child:
// the summary screen choosing one of a party creature's moves, and the move
// relearner. Each starts nothing, and the move choice allocates nothing,
// while the field has no process block or a child already runs, so a
// caller never waits for a screen that is not there.
//
// Sources: move_screen_launch.cpp.
#include "zul/types.h"

struct FieldSystem;
struct MoveRelearnerArgs;
struct SaveData;
struct SummaryScreenArgs;

// System flag 2424.
u32 SummaryScreen_AreContestPagesUnlocked(SaveData *save);
bool FieldSystem_CanStartChildProcess(const FieldSystem *fieldSystem);
// The party with the creature at slot in move choice (mode 2, pages 3 and
// 5), the chosen slot SUMMARY_NO_MOVE_CHOSEN until the screen writes one; started.
// Null when the record cannot be made or started.
SummaryScreenArgs *SummaryScreen_NewMoveChoice(u32 heapId, FieldSystem *fieldSystem, u8 slot);
// False, starting nothing, when the child cannot start.
bool FieldSystem_StartMoveRelearner(FieldSystem *fieldSystem, MoveRelearnerArgs *args);
