#pragma once
// The field tasks, scenes and set-ups that scripts hand the player to and
// that are not built yet: each has its final name and arguments and does
// the least. The tasks take no frames: nothing is pushed and the caller
// yields one frame in their place (the egg hatches at once); the scenes
// and the hidden-move effect are done as they start and the special
// encounters draw no entries. A call without a field system to act on
// gives false.
// Sources: script_scene_tasks.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct FieldSystem;
struct FieldTask;
struct RoamerRecord;
struct SaveData;

inline constexpr u32 ROAMER_COUNT = 6;
inline constexpr u32 HIDDEN_MOVE_EFFECT_MODES = 3;

// A task of no frames (false without a task to hand it to).
bool FieldTask_CallEndingAtOnce(FieldTask *task);

// The first party egg ready to hatch, hatched (false when there is none).
bool FieldTask_CallEggHatch(FieldTask *task);
// The slot machine's play; the play's value (0 until it is built) is
// written to *value.
bool FieldTask_CallSlotMachine(FieldTask *task, u32 machine, u16 *value);
bool FieldTask_CallCommActionScreen(FieldTask *task);
bool FieldTask_CallRankingBoard(FieldTask *task, u32 kind);

// Scene control steps 0-9 (others go to the assertion routine): 1 for an
// end step whose scene has finished, else 0.
u16 FieldScene_Control(FieldSystem *fieldSystem, u32 step);

// The scene of the map gimmick of kind 7 (the lift rows) with its two values.
bool FieldTask_CallGimmickScene(FieldTask *task, u32 kind, u32 a, u32 b);

// Modes 0-2: done := 0, then 1 once the effect has played (at once).
bool HiddenMoveEffect_Start(FieldSystem *fieldSystem, u32 mode, u16 *done);

void SpecialEncounter_NewDailyPair(SaveData *save);
u32 SpecialEncounter_GetDaily(SaveData *save);
void SpecialEncounter_MarkFlag(SaveData *save);
u32 SpecialEncounter_IsFlagMarked(SaveData *save);

// Roamer 0-5 of save block 25 (Roamers_Create starts one); null for another.
const RoamerRecord *Roamer_Get(SaveData *save, u32 roamer);
