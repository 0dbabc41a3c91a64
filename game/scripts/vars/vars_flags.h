#pragma once
// The store of the game's progress: 288 numbered 16-bit variables and 2,911
// numbered one-bit event flags kept in save block 4 (940 bytes, no header),
// and 64 temporary flags that live only in process memory until the program
// restarts. Flag id 0 is "no flag": no storage, tests clear, writes do
// nothing. An out-of-range id is reported through Debug_AssertFailed and
// then reaches a scratch cell outside the block and the temporary array, so
// neither the save nor a real flag changes (flags read clear, a variable
// reads what was last written to the scratch cell). Main thread only.
//
// Sources: vars_flags.cpp. The block's size and new-game initialiser
// (VarsFlags_GetSize, VarsFlags_Init) live in game/data/blocks/save_blocks.h.
#include "zul/types.h"

struct SaveData;
struct VarsFlags;

inline constexpr u32 SAVE_BLOCK_VARS_FLAGS = 4;

inline constexpr u16 VARS_FLAGS_FIRST_VAR = 0x4000;
inline constexpr u16 VARS_FLAGS_LAST_VAR = 0x411F;
inline constexpr u32 VARS_FLAGS_FLAG_BYTES_OFFSET = 576;
inline constexpr u16 VARS_FLAGS_FLAG_COUNT = 2912; // ids 1-2911 stored
inline constexpr u16 VARS_FLAGS_FIRST_TEMP_FLAG = 0x4000;
inline constexpr u16 VARS_FLAGS_LAST_TEMP_FLAG = 0x403F;

VarsFlags *SaveData_GetVarsFlags(SaveData *save);

// Null for flag id 0. Only the low 16 bits of the id count.
u8 *VarsFlags_GetFlagByte(VarsFlags *varsFlags, u32 flagId);
bool VarsFlags_CheckFlag(VarsFlags *varsFlags, u32 flagId);
void VarsFlags_SetFlag(VarsFlags *varsFlags, u32 flagId);
void VarsFlags_ClearFlag(VarsFlags *varsFlags, u32 flagId);
// Ids 0x4000-0x411F; the entry is little-endian, so read and write it
// through these helpers or as a u16 on this little-endian host.
u16 *VarsFlags_GetVarAddress(VarsFlags *varsFlags, u16 varId);

// The map-local part: flag bytes 0-7 (flags 0-63) and variables
// 0x4000-0x401F, cleared on each map change.
void VarsFlags_ClearMapLocal(VarsFlags *varsFlags);
// The daily flags: the 24 bytes from the byte of flag 2720 to the block's
// end, cleared at each change of the date.
void VarsFlags_ClearDailyFlags(VarsFlags *varsFlags);

// The temporary flags' 8 bytes, for tests and the program's start.
u8 *VarsFlags_GetTempFlagBytes();
