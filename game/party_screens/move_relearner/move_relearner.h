#pragma once
// The move relearner's argument record and application. The caller fills
// the record (creature, profile, options, a move list ended by
// MOVE_RELEARNER_LIST_END, the mode) and starts the application as the
// field's child; the application writes its result byte before it ends.
// With four moves known the relearner runs the summary screen in its
// forget mode as its own child to choose the slot. The screen is drawn
// from archive 113 and banks 645-647 and 210; parts whose data is missing
// stay blank and the dialogue runs the same.
//
// Sources: move_relearner.cpp, move_relearner_list.cpp,
// move_relearner_screen.cpp.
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
    u16 listPosition; // scroll offset, kept up to date
    u16 cursor;       // cursor row, kept up to date
    u8 flag;          // page: 0 battle details, 1 contest details
    u8 mode;
    u8 result;
    u8 replacedSlot;  // 0-3; 4 after the summary was left without a choice
};

s32 MoveRelearner_Init(Process *process, u32 *state);
s32 MoveRelearner_Main(Process *process, u32 *state);
s32 MoveRelearner_Exit(Process *process, u32 *state);
extern const ProcessTemplate MoveRelearnerApp;
