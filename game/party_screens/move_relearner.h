#pragma once
// The move relearner's argument record and application. The caller fills
// the record (creature, profile, options, a move list ended by
// MOVE_RELEARNER_LIST_END, the mode) and starts the application as the
// field's child; the application writes its result byte before it ends.
// The relearner's screens are not built yet: the application ends at once,
// writing the result set with MoveRelearner_SetStandInResult for its next
// run only (none set: the player gave up). A taught move goes into the
// chosen slot of the creature when the list holds it.
//
// Sources: move_relearner.cpp.
#include "game/system/memory/process.h"
#include "zul/types.h"

struct CreatureRecord;
struct Options;
struct TrainerInfo;

inline constexpr u16 MOVE_RELEARNER_LIST_END = 0xFFFF;

enum MoveRelearnerMode : u8 {
    MOVE_RELEARNER_MODE_TEACH = 0,   // the one listed move
    MOVE_RELEARNER_MODE_RELEARN = 1, // the level-up moves of the list
};

enum MoveRelearnerResult : u8 {
    MOVE_RELEARNER_TAUGHT = 0,
    MOVE_RELEARNER_GAVE_UP = 1,
};

struct MoveRelearnerArgs {
    CreatureRecord *creature;
    TrainerInfo *trainerInfo;
    Options *options;
    u16 *moves;
    u8 listPosition;
    u8 cursor;
    u8 flag;
    u8 mode;
    u8 result;
    u8 replacedSlot;
};

extern const ProcessTemplate MoveRelearnerApp;

// The next run teaches the list's entry at index into slot (0-3) and writes
// "taught"; an index past the list or a slot above 3 gives up instead.
void MoveRelearner_SetStandInTeach(u32 index, u32 slot);
void MoveRelearner_SetStandInGiveUp();
void MoveRelearner_ClearStandInResult();
