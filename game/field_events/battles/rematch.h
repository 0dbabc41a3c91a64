#pragma once
// Trainer rematches: a table of rows {trainer id, the trainer ids of
// rematch stages 1-5} (0 ends a row early, 0xFFFF marks a stage to skip),
// the stage a waiting trainer offers, the end of its wish, and the field's
// rematch device. The 240-row table is found in the program files by its
// five known rows; when it is not there exactly once one line says so and
// only the known rows are used (a trainer of another row answers 0).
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
inline constexpr u32 REMATCH_TABLE_ROWS = 240;
inline constexpr u32 REMATCH_TABLE_SIZE = REMATCH_TABLE_ROWS * sizeof(RematchRow);
inline constexpr u32 REMATCH_MAX_CANDIDATES = 64;
inline constexpr u32 REMATCH_SOUND = 1568;
inline constexpr u32 REMATCH_POSE_REQUEST = 1 << 7;

enum RematchUseResult : u16 {
    REMATCH_USE_WORKED = 0,
    REMATCH_USE_NOT_CHARGED = 1,
    REMATCH_USE_NO_TRAINER = 2,
    REMATCH_USE_NONE_REACTED = 3,
};

// The offset of the first place the known rows show in the bytes (-1 when
// none) and how many places show them.
s64 Rematch_FindTable(const u8 *bytes, u32 size, u32 *matches);
void Rematch_LocateTable();
// For tests: a 240-row table, or null for the known rows alone.
void Rematch_SetTable(const RematchRow *rows);
bool Rematch_IsTableFromProgram();

// The other map object whose script has the object's trainer id, when that
// trainer fights double battles; ready objects (type 49) only when asked.
MapObject *Rematch_FindPartner(FieldSystem *fieldSystem, MapObject *object, bool includeReady);
// The use task as a child of the running task; the result variable receives
// a RematchUseResult and slot 0 of the template the missing charge. Without
// room for its work nothing starts (the variable keeps its value).
void Rematch_StartUseTask(FieldTask *task, StringTemplate *stringTemplate, u16 *result);
inline void FieldTask_CallRematchDevice(FieldTask *task, StringTemplate *stringTemplate, u16 *result)
{
    Rematch_StartUseTask(task, stringTemplate, result);
}
// For tests: candidates of the last scan and emotes still running (0 when
// no use task runs).
u32 Rematch_GetCandidateCount(FieldTask *task);
