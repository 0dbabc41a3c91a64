#pragma once
// What the underground's people reach through their scripts: a message of
// bank 636 in box 2 with the own player's name in slot 0 (the bank set
// back to 636 first, whatever the base PC or the records left there), its
// close, names of spheres and treasures (bank 628), traps (630) and goods
// (626) into its slots 0-7, and a query the script polls.
//
// The query computes nothing yet: it answers 0xFFFF at its first poll, so
// a script that waits on it goes on. Without a visit a message shows
// nothing and reports no printer.
//
// Sources: underground_script_messages.cpp.
#include "zul/types.h"

struct FieldSystem;

inline constexpr u32 UNDERGROUND_QUERY_RUNNING = 0xFFFE;
inline constexpr u32 UNDERGROUND_QUERY_NO_ANSWER = 0xFFFF;
inline constexpr u8 UNDERGROUND_SCRIPT_NO_PRINTER = 0xFF;

// The printer id (UNDERGROUND_SCRIPT_NO_PRINTER when nothing prints).
u8 UndergroundScript_ShowBaseMessage(u32 entry);
void UndergroundScript_CloseBaseMessage();
// Slots of 8 or more are refused.
void UndergroundScript_SetItemName(u32 slot, u32 id);
void UndergroundScript_SetTrapName(u32 slot, u32 id);
void UndergroundScript_SetGoodsName(u32 slot, u32 id);
void *UndergroundScript_StartQuery(u32 value, FieldSystem *fieldSystem, u32 objectLocalId);
u32 UndergroundScript_PollQuery(void *handle);
