#pragma once
// Script variables and event flags as the field and the scripts see them.
// A value id 0x0000-0x3FFF is an immediate, 0x4000-0x411F a saved variable,
// 0x8000-0x800D a special variable of the current run (storage only while a
// run lives); any other id names no storage: it reads as 0 through a var
// operand, its own number as a value, and writes go nowhere. Flags 1-2911
// and 0x4000-0x403F have storage; any other flag reads clear and is never
// written. Main thread only.
//
// Sources: field_vars.cpp.
#include "zul/types.h"

struct FieldSystem;
struct ScriptManager;

inline constexpr u16 SCRIPT_SPECIAL_VAR_FIRST = 0x8000;
inline constexpr u16 SCRIPT_SPECIAL_VAR_LAST = 0x800D;
inline constexpr u16 SCRIPT_TEMP_VAR_FIRST = 0x4020;
inline constexpr u32 TRAINER_FLAG_FIRST = 1360;

// The same for the commands of a given run (its special variables).
u16 *ScriptManager_GetVarPointer(FieldSystem *fieldSystem, ScriptManager *manager, u16 varId);
u16 ScriptManager_GetVarValue(FieldSystem *fieldSystem, ScriptManager *manager, u16 varId);

// Storage of the variable, or null when the id names none; the special
// variables are those of the current run.
u16 *FieldSystem_GetVarPointer(FieldSystem *fieldSystem, u16 varId);
// The variable's value, or the id itself when it names no variable.
u16 FieldSystem_GetVarValue(FieldSystem *fieldSystem, u16 varId);
// Variable 0x4020 + n; n above 15 is reported and reads 0.
u16 FieldSystem_GetTempVarValue(FieldSystem *fieldSystem, u32 n);

bool FieldSystem_CheckFlag(FieldSystem *fieldSystem, u16 flagId);
void FieldSystem_SetFlag(FieldSystem *fieldSystem, u16 flagId);
void FieldSystem_ClearFlag(FieldSystem *fieldSystem, u16 flagId);
// Flag 1360 + trainer id.
bool FieldSystem_CheckTrainerFlag(FieldSystem *fieldSystem, u16 trainerId);
void FieldSystem_SetTrainerFlag(FieldSystem *fieldSystem, u16 trainerId);
void FieldSystem_ClearTrainerFlag(FieldSystem *fieldSystem, u16 trainerId);

// Flags 0-63 and variables 0x4000-0x401F.
void FieldSystem_ClearMapLocalVarsFlags(FieldSystem *fieldSystem);
// Flags 2720-2911.
void FieldSystem_ClearDailyFlags(FieldSystem *fieldSystem);
// Special variables 0x8000-0x8003 of the current run (nothing without one).
void FieldSystem_SetSpecialVars(FieldSystem *fieldSystem, u16 a, u16 b, u16 c, u16 d);
