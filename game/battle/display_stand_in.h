#pragma once
// Stands in for the channel until it is built: the delivery of ring
// messages into the battlers' command areas, the engine's reply areas and
// the acknowledgement count, and each battler's display step, which logs
// {battler, command, first payload word, the payload's first bytes} and
// runs the display dispatcher (display_handlers.h). The channel replaces
// this file.
//
// Sources: display_stand_in.cpp.
#include "game/battle/display/display_stand_ins.h"
#include "zul/types.h"

struct BattleSystem;

inline constexpr u32 BATTLE_DISPLAY_LOG_SIZE = 512;
inline constexpr u32 BATTLE_DISPLAY_LOG_PAYLOAD = 48;

struct BattleDisplayLogEntry {
    u8 battler;
    u8 command;
    u32 value;
    u16 size;
    u8 payload[BATTLE_DISPLAY_LOG_PAYLOAD];
};
// A little-endian field of a logged payload (0 past what was kept).
u32 BattleDisplay_ReadField(const BattleDisplayLogEntry &entry, u32 offset, u32 width);
struct BattleDisplayLog {
    BattleDisplayLogEntry entries[BATTLE_DISPLAY_LOG_SIZE];
    u32 count;
    u32 acknowledged;
    u32 replies;
};
const BattleDisplayLog *BattleDisplay_GetLog();
void BattleDisplay_ResetLog();
// One message of ring 0 (to the engine) or ring 1 (to the displays); a
// command for a busy command area waits for a later frame.
void BattleChannel_ReceiveOne(BattleSystem *system, u32 ring);
// The battler's dispatcher: runs the command in its area, then frees it.
void BattleDisplay_RunStep(BattleSystem *system, u32 battler);
