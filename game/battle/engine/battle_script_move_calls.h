#pragma once
// The battle script commands that act on moves: call a random, own, party,
// mirrored or last move, copy a move into a slot for the battle or for
// good, disable, encore, seal or drain moves, strike a battler that is
// switching out, turn a move back on its user, and test what the target
// has chosen. They prepare msgMove (the move to call or to name) or
// rewrite move slots; a called move is started by the script, or by
// command 62 itself.
//
// Bounds: a battler word that names no battler of the battle takes the
// command's failure branch (command 62 and 131 do nothing); a move id past
// the move table counts as no move; the copy commands write only into the
// slot that holds the copying move, and fail without one; the random draws
// are bounded and fall back to the first move that qualifies.
//
// Sources: battle_script_move_calls.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleSystem;

u32 BtlCmd_UseMoveLastUsedOnUser(BattleSystem *system, BattleContext *context);
u32 BtlCmd_CopyTargetLastMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickRandomMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_DisableTargetMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_EncoreTargetMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_LearnTargetLastMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickRandomOwnMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ReduceTargetPp(BattleSystem *system, BattleContext *context);
u32 BtlCmd_PickRandomPartyMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_ReflectMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TrySealSharedMoves(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryDrainPpOnFaint(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryInterceptSwitch(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryUseTargetMoveFirst(BattleSystem *system, BattleContext *context);
u32 BtlCmd_TryCopyLastBattleMove(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfTargetNotAttacking(BattleSystem *system, BattleContext *context);
u32 BtlCmd_JumpIfNotAllMovesUsed(BattleSystem *system, BattleContext *context);
