#pragma once
// Trainer rematches: a table of rows {trainer id, the trainer ids of
// rematch stages 1-5} (0 ends a row early, 0xFFFF marks a stage to skip),
// the stage a waiting trainer offers, the end of its wish, and the field's
// rematch device. Only five rows of the game's table are known; a trainer
// of another row answers 0.
//
// Sources: rematch.cpp.
#include "zul/types.h"

struct FieldSystem;
struct FieldTask;
struct MapObject;
struct StringTemplate;
struct VarsFlags;

inline constexpr u32 REMATCH_STAGES = 5;
inline constexpr u16 REMATCH_ROW_END = 0;
inline constexpr u16 REMATCH_STAGE_SKIPPED = 0xFFFF;
inline constexpr u32 REMATCH_MOVEMENT_WISH = 49;
inline constexpr u32 REMATCH_UNLOCK_FLAG_BASE = 2430; // + stage 1-5

struct RematchRow {
    u16 trainers[REMATCH_STAGES + 1];
};

// The trainer id of the stage the rows give for trainerId (0 when no row
// starts with it); trainer flags and stage unlocks come from varsFlags.
u16 Rematch_FindStageTrainer(const RematchRow *rows, u32 rowCount, VarsFlags *varsFlags, u16 trainerId);
// 0 unless the object waits with the rematch wish (movement type 49).
u16 Rematch_GetTrainerForStage(FieldSystem *fieldSystem, MapObject *object, u16 trainerId);
// The object and its double-battle partner face-movement 14-17 by the
// object's facing (up, down, left, right).
void Rematch_ClearWish(FieldSystem *fieldSystem, MapObject *object);
// The device's task as a child of the running task; the result variable
// receives 0-3 (0: no trainer wants a rematch). Until the device exists it
// answers 0 at once.
void FieldTask_CallRematchDevice(FieldTask *task, StringTemplate *stringTemplate, u16 *result);
