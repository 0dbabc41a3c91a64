#pragma once
// The field tasks, scenes and set-ups that scripts hand the player to and
// that are not built yet: each has its final name and arguments and does
// the least. The tasks take no frames: nothing is pushed and the caller
// yields one frame in their place; the gimmick
// scenes are done as they start and the special encounters draw no
// entries. A call without a field system to act on gives false.
// Sources: script_scene_tasks.cpp.
#include "zul/types.h"

struct CreatureRecord;
struct FieldSystem;
struct FieldTask;
struct RoamerRecord;
struct SaveData;

inline constexpr u32 ROAMER_COUNT = 6;

// A task of no frames (false without a task to hand it to).
bool FieldTask_CallEndingAtOnce(FieldTask *task);

// The mailbox screen (false when it cannot start).
bool FieldTask_CallCommActionScreen(FieldTask *task);
bool FieldTask_CallRankingBoard(FieldTask *task, u32 kind);

// The scene of the map gimmick of kind 7 (the lift rows) with its two values.
bool FieldTask_CallGimmickScene(FieldTask *task, u32 kind, u32 a, u32 b);

void SpecialEncounter_NewDailyPair(SaveData *save);
u32 SpecialEncounter_GetDaily(SaveData *save);
void SpecialEncounter_MarkFlag(SaveData *save);
u32 SpecialEncounter_IsFlagMarked(SaveData *save);

// Roamer 0-5 of save block 25 (Roamers_Create starts one); null for another.
const RoamerRecord *Roamer_Get(SaveData *save, u32 roamer);
