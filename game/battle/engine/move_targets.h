#pragma once
// Which battler a move strikes, the abilities that draw single-target moves
// of their type onto their holder, and the moves a battler may not choose
// this turn with the message that says why. The command input, the
// controller, the script commands that call other moves and the AI ask
// these; all read the context's move table and battler records.
//
// Bounds: a battler or slot outside 0-3 and a move past the table are
// answered as none (target 255, an unusable slot, a move field of 0).
// Main thread.
//
// Sources: move_targets.cpp.
#include "zul/types.h"

struct BattleContext;
struct BattleMessage;
struct BattleSystem;
struct BattlerRecord;

enum MoveUsabilityCheck : u32 {
    MOVE_CHECK_NO_MOVE = 0x1,
    MOVE_CHECK_NO_PP = 0x2,
    MOVE_CHECK_DISABLED = 0x4,
    MOVE_CHECK_TORMENTED = 0x8,
    MOVE_CHECK_TAUNTED = 0x10,
    MOVE_CHECK_SEALED = 0x20,
    MOVE_CHECK_FIELD_BAN = 0x40,
    MOVE_CHECK_BATTLER_BAN = 0x80,
    MOVE_CHECK_ITEM_LOCK = 0x200,
    MOVE_CHECK_ALL = 0x2FF,
};

// A field of the move's 16-byte record; 0 past the table.
u32 BattleContext_GetMoveField(const BattleContext *context, u32 move, u32 field);

u32 BattleRules_ChooseTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move, u32 pickAfresh,
    u32 rangeWithoutMove);
void BattleRules_RedirectTarget(BattleSystem *system, BattleContext *context, u32 attacker, u32 move);
u32 BattleRules_ShowRedirection(BattleSystem *system, BattleContext *context);
u32 BattleRules_GetUnusableMoves(BattleSystem *system, BattleContext *context, u32 battler, u32 startMask,
    u32 checkMask);
u32 BattleRules_CheckMoveUsable(BattleSystem *system, BattleContext *context, u32 battler, u32 slot,
    BattleMessage *message);
bool BattleRules_IsMoveSealed(BattleSystem *system, BattleContext *context, u32 battler, u32 move);
bool BattleRules_IsBannedByField(const BattleContext *context, u32 move);
bool BattleRules_IsBannedForBattler(BattleContext *context, u32 battler, u32 move);
// The slot 0-3 holding the move, or 4.
u32 Battler_FindMoveSlot(const BattlerRecord *battler, u32 move);
u32 Battler_GetChosenMove(const BattleContext *context, u32 battler);
u32 BattleRules_CountMoves(BattleSystem *system, BattleContext *context, u32 battler);
bool BattleRules_IsStagedEffect(const BattleContext *context, u32 move);
bool BattleRules_IsSkippedByMovePick(u32 move);
bool BattleRules_IsMove174WithType7(BattleContext *context, u32 move, u32 battler);
