#pragma once
// The battle script machine: scripts are members of archives 0 (one per
// move), 1 (shared sub-scripts) and 30 (one per move effect), sequences of
// little-endian 32-bit words, each command an opcode (0-222) and its fixed
// operand words. The script lives in the context's 400-word buffer, with a
// return stack four deep.
//
// Bounds the machine keeps whatever a script holds: a member of 1,600 bytes
// or more is never loaded and a fifth call is never made (both end the
// script); a read past the member's words, a jump outside them and an
// opcode above 222 end the script too. Ending a script sets its position
// to the end of the buffer and empties the return stack, so the next
// BattleScript_Exec reports it finished; the buffer and the stack are
// never written out of bounds. Each failure is logged. One Exec call runs
// at most BATTLE_SCRIPT_FRAME_BUDGET commands and then yields to the next
// frame, so a script that loops without waiting cannot hang the battle; a
// link battle runs one command a call.
//
// Sources: battle_script.cpp, battle_script_vars.cpp,
// battle_script_flow.cpp, battle_script_pending.cpp.
#include "game/system/frame/game_log.h"
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

inline constexpr u32 BATTLE_SCRIPT_MOVE_ARCHIVE = 0;
inline constexpr u32 BATTLE_SCRIPT_SUB_ARCHIVE = 1;
inline constexpr u32 BATTLE_SCRIPT_EFFECT_ARCHIVE = 30;
inline constexpr u32 BATTLE_SCRIPT_MAX_BYTES = 1'600;
inline constexpr u32 BATTLE_SCRIPT_OPCODES = 223;
inline constexpr u32 BATTLE_SCRIPT_RETURN = 222;
inline constexpr u32 BATTLE_SCRIPT_FRAME_BUDGET = 256;
inline constexpr u32 BATTLE_SCRIPT_VAR_COUNT = 70;
inline constexpr u32 BATTLE_WAIT_FRAMES_LIMIT = 1'800;

// Logged failures go to the game's log on the battle's channel.
using BattleScriptLogSink = GameLogSink;
inline void BattleScript_SetLogSink(BattleScriptLogSink sink)
{
    GameLog_SetSink(GAME_LOG_BATTLE, sink);
}
#define BattleScript_Log(...) GameLog_Print(GAME_LOG_BATTLE, __VA_ARGS__)

// False (logged, the script ended) when the member cannot be loaded.
bool BattleScript_Load(BattleContext *context, u32 archive, u32 member);
bool BattleScript_Call(BattleContext *context, u32 archive, u32 member);
// 1 when the outermost script has ended, else 0 (back in the caller).
u32 BattleScript_Return(BattleContext *context);
// Ends the running script: the next Exec reports it finished.
void BattleScript_End(BattleContext *context, const char *why);
bool BattleScript_HasEnded(const BattleContext *context);

// The word at the position, then one on; past the member it ends the
// script and reads 0.
u32 BattleScript_Read(BattleContext *context);
// A signed move of the position; outside the member it ends the script.
void BattleScript_Skip(BattleContext *context, s32 words);
// Commands up to the first that waits (bit 0 of scriptYield), one in a link
// battle, at most the frame budget; the last command's result (1 once the
// script has ended).
u32 BattleScript_Exec(BattleSystem *system, BattleContext *context);

// A script variable: its word, and whether it is 1 byte wide (the outcome).
struct BattleScriptVar {
    void *word;
    bool isByte;
};
// Ids above 69, and per-battler ids whose battler word names no battler,
// give no word.
BattleScriptVar BattleScript_GetVarPointer(BattleSystem *system, BattleContext *context, u32 id);
// Reads 0 and writes nothing without a word.
u32 BattleScript_ReadVar(BattleSystem *system, BattleContext *context, u32 id);
void BattleScript_WriteVar(BattleSystem *system, BattleContext *context, u32 id, u32 value);

// The waits on the display: command bytes sent and not yet acknowledged,
// 16 slots per player and battler.
void BattleContext_AddPendingCommand(BattleContext *context, u32 player, u32 battler, u32 command);
void BattleContext_RemovePendingCommand(BattleContext *context, u32 player, u32 battler, u32 command);
u32 BattleContext_ArePendingCommandsDone(BattleContext *context);
void BattleContext_CountWaitFrame(BattleContext *context);
void BattleContext_ClearReply(BattleContext *context, u32 battler);
// Stops the engine task the scripts started (command 40) and frees its
// record; nothing without one.
void BattleScript_EndRunningTask(BattleContext *context);
// How often the wait counter has told the link layer (after 1,800 frames).
u32 BattleContext_GetWaitAlarmCount();
