#pragma once
// The bases' PCs on the link: which base a PC tile belongs to, the host's
// decision when a player checks one (the owner opens the base PC menu or
// hands in a carried flag; a visitor may take the base's flag), and the
// commands that carry it: 83 (host to all: a PC was checked), 89 (a
// visitor to the host: take the flag) and 90 (host to all: taken).
//
// Commands enter checked once: every one is exactly 3 bytes from a link id
// 0-7; 83 and 90 only from link id 0; 89 only on the host and only when
// its taker (byte 0) is its sender, so nobody takes a flag in another's
// name. Without a visit every call answers 0 or nothing.
//
// Sources: underground_base_pc.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 UNDERGROUND_CMD_PC_CHECKED = 83;
inline constexpr u32 UNDERGROUND_CMD_TAKE_FLAG = 89;
inline constexpr u32 UNDERGROUND_CMD_FLAG_TAKEN = 90;
inline constexpr u32 UNDERGROUND_PC_COMMAND_SIZE = 3;
inline constexpr u32 UNDERGROUND_NO_PC = 255;
// The visitor's input hold from command 83 until its notice or question
// ends.
inline constexpr u32 UNDERGROUND_PC_STOP_REASON = 64;
inline constexpr u32 UNDERGROUND_NOTICE_FLAG_TAKEN = 8;
inline constexpr u32 UNDERGROUND_NOTICE_FLAG_HELD = 9;
inline constexpr u32 UNDERGROUND_NOTICE_TAKE_ASK = 67;
inline constexpr u32 UNDERGROUND_MUSIC_FLAG_TAKEN = 1'061;

// PC tiles lie on rows 12 and 44: x 15 or 16 is slot 0, x 47 + 32 i or
// 48 + 32 i (i 0-7) slot i on row 12 and 8 + i on row 44. Another tile, or
// a mode other than 0 and -1, has no PC (255).
u32 UndergroundBasePc_GetSlotAtTile(u32 x, u32 z, s32 mode);
// The host, when a player checks a tile: 1 when it was a linked owner's PC
// and has been handled.
u32 UndergroundBasePc_OnCheckTile(u32 player, u32 x, u32 z);

// The handlers into the field set (the visit's install).
void UndergroundBasePc_Install();
void UndergroundBasePc_HandlePcCommand(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlag_HandleTakeRequest(u32 netId, u32 size, const void *data, void *context);
void UndergroundFlag_HandleTaken(u32 netId, u32 size, const void *data, void *context);
// 1 while the take-flag question is asked.
u32 UndergroundFlag_IsAsking();
