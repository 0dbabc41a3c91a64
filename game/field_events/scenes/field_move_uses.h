#pragma once
// What happens when the player picks a field move in the party screen: the
// row's use function hands the start menu a follow-up and returns to the
// map. Script rows (0, 2-8, 12) become the row's script with the party slot
// in 0x8000; row 1 opens the town map in fly mode and, once a place is
// chosen, shows the creature's cut-in and warps to that place's heal spot;
// rows 9 and 10 are the spin warps to the last heal spot and the escape
// location; row 11 is the lure after the cut-in.
//
// Bounds: a row above 12 has no use (the start menu shows itself again); a
// fly to a map with no heal-spot row ends without a warp (reported); a
// script record whose magic word is wrong is reported and not freed.
//
// Sources: field_move_uses.cpp.
#include "game/field_effects/progress/field_moves.h"
#include "zul/types.h"

struct FieldCutIn;
struct FieldTask;

inline constexpr u32 FIELD_MOVE_SCRIPT_MAGIC = 0x464D5343;
inline constexpr u32 FIELD_MOVE_FLY_MODE = 1;
inline constexpr u32 FIELD_MOVE_JOURNAL_FLY = 1;
inline constexpr u32 FIELD_MOVE_JOURNAL_LURE = 11;

struct FieldMoveUseArgs {
    FieldTask *task;
    u16 slot;
    u16 row;
};

// False when nothing was started.
using FieldMoveUseFunc = bool (*)(const FieldMoveUseArgs *args, FieldMoveContext *context);

struct FieldMoveScriptRecord {
    u32 magic;
    MapObject *target;
    FieldTask *task;
    u16 slot;
    u16 row;
};

struct FlyTask {
    FieldSystem *fieldSystem;
    u32 state;
    u16 map;
    s16 x;
    s16 z;
    const void *creature;
    FieldCutIn *cutIn;
};

enum FieldMoveFunctionKind : u32 {
    FIELD_MOVE_FUNCTION_USE = 0,
    FIELD_MOVE_FUNCTION_CHECK = 1,
};

// The row's use (which 0) or check (which 1) function; a row above 12 has
// no use (null) and the refusing check.
void *FieldMove_GetFunction(u32 which, u32 row);
FieldMoveUseFunc FieldMove_GetUse(u32 row);
// The script of a script row; 0 for the others.
u16 FieldMove_GetScript(u32 row);

// The start menu's hook for party results 11-23.
bool FieldMove_Start(FieldTask *menuTask, u32 slot, u32 row, void *context);
// The start menu's context hook: weather bits, the object ahead.
void FieldMove_FillContext(FieldSystem *fieldSystem, void *context);
// Installs both hooks in the start menu.
void FieldMove_RegisterUses();

FieldMoveScriptRecord *FieldMoveScriptRecord_New(const FieldMoveUseArgs *args, const FieldMoveContext *context);
// False (reported) when the magic word is wrong; the block is then left.
bool FieldMoveScriptRecord_Free(FieldMoveScriptRecord *record);
// The field task over a script record: the row's script replaces it.
s32 FieldMove_ScriptStarter(FieldTask *task);

// Zero-filled from the heap's tail; null without room.
FlyTask *FlyTask_New(u32 heapId, FieldSystem *fieldSystem, const void *creature, u16 map, s16 x, s16 z);
s32 FlyTask_Run(FieldTask *task);
