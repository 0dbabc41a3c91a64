#pragma once
// A map's level scripts: its init-script table (the 256-byte buffer of the
// map events) of 5-byte entries {type, u32 word} ended by type 0. Types
// 2-4 name a script id in the word's low half; type 1's word is the offset,
// from the entry's end, of a table of 6-byte rows {variable, value, script}
// ended by a row whose first byte or variable is 0. Every read stays in
// the buffer: an entry or row that would leave it ends the walk (none).
//
// Sources: level_scripts.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u16 LEVEL_SCRIPT_NONE = 0xFFFF;

enum LevelScriptType : u8 {
    LEVEL_SCRIPT_VAR_TABLE = 1,
    LEVEL_SCRIPT_MAP_ENTERED = 2,
    LEVEL_SCRIPT_OBJECTS_READY = 3,
    LEVEL_SCRIPT_SCREENS_READY = 4,
};

// The first entry of the type; LEVEL_SCRIPT_NONE without one.
u16 LevelScripts_FindByType(const u8 *table, u32 size, u8 type);
// The first type-1 entry's first row whose variable equals its value.
u16 LevelScripts_FindInVarTable(FieldSystem *fieldSystem, const u8 *table, u32 size, u8 type);
