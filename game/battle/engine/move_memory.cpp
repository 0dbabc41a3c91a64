/*
 * Records which moves each battler used and was hit by, and keeps the move lock of certain held
 * items up to date. BattleController_RecordMove writes the attacker's side, then has
 * BattleContext_UpdateMoveMemory write the defender's, and finally advances the controller. Bit 2
 * of battleFlags2 mostly chooses between storing and clearing, while bit 20 of battleFlags leaves
 * many records untouched. BattleContext_AddMoveUsed separately fills a battler's list of distinct
 * moves.
 */
#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/move_checks.h"
#include "game/battle/engine/move_execution.h"
#include "game/battle/engine/move_targets.h"

namespace {

bool LocksMove(u32 holdEffect)
{
    return holdEffect == 55 || holdEffect == 115 || holdEffect == 125;
}

bool IsStatusRange(u32 range)
{
    // Whole values are compared, not bits, so a combined range such as 48 does not match.
    return range == 16 || range == 32 || range == 64 || range == 128 || range == 256 || range == 512;
}

} // namespace

void BattleContext_UpdateMoveMemory(BattleSystem *system, BattleContext *context)
{
    (void)system;
    BattleContext *c = context;
    const u32 a = static_cast<u32>(c->attacker) & 3;
    const u32 type = BattleContext_GetCurrentMoveType(c);
    const u32 started = static_cast<u32>(c->startedMove);
    const bool hasTarget = c->defender >= 0 && c->defender < static_cast<s32>(BATTLE_MAX_BATTLERS);
    const bool recording = (c->battleFlags2 & (1u << 2)) != 0;
    const bool takenOver = (c->battleFlags & (1u << 20)) != 0;
    // These records hold the started move, while the hit records below hold currentMove. In the
    // pair table the defender is the row and the attacker the column.
    if ((BattleContext_GetMoveField(c, started, MOVE_VALUE_FLAGS) & (1u << 4)) != 0 && !takenOver && hasTarget
        && recording) {
        c->lastMoveAgainst[c->defender] = static_cast<u16>(started);
        c->lastMoveByPair[c->defender][a] = static_cast<u16>(started);
    }
    if (!hasTarget) {
        return;
    }
    const u32 d = static_cast<u32>(c->defender);
    // Releases a defender that no longer holds a locking item. It comes before the bit 20 return,
    // so such moves release the lock too.
    if (((c->battleFlags & (1u << 5)) != 0 || recording) && !LocksMove(Battler_GetHeldItemEffect(c, d))) {
        c->battlers[d].itemLockedMove = 0;
    }
    if (takenOver) {
        return;
    }
    if (recording) {
        c->lastMoveHitBy[d] = static_cast<u16>(c->currentMove);
        c->lastAttackerOf[d] = static_cast<u16>(a);
        c->lastTypeHitBy[d] = static_cast<u16>(type);
        c->startedMoveKept = c->startedMove;
    } else {
        c->lastMoveHitBy[d] = 0;
        // Battler 0 is a valid attacker, so the cleared value has to be BATTLE_NO_BATTLER rather
        // than 0.
        c->lastAttackerOf[d] = BATTLE_NO_BATTLER;
        c->lastTypeHitBy[d] = 0;
        c->startedMoveKept = 0;
    }
    const u32 range = BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_RANGE);
    // Depends on bit 6, not on recording, so this set can be cleared while the one above is
    // filled. A move that did not land wipes the older entry instead of keeping it.
    if ((c->battleFlags2 & (1u << 6)) != 0 && (c->moveResultFlags & BATTLE_MOVE_DID_NOT_LAND) == 0
        && !IsStatusRange(range)) {
        c->lastDamagingMoveHitBy[d] = static_cast<u16>(c->currentMove);
        c->lastDamagingAttackerOf[d] = static_cast<u16>(a);
        c->lastDamagingTypeHitBy[d] = static_cast<u16>(type);
    } else {
        c->lastDamagingMoveHitBy[d] = 0;
        c->lastDamagingAttackerOf[d] = BATTLE_NO_BATTLER;
        c->lastDamagingTypeHitBy[d] = 0;
    }
}

void BattleContext_AddMoveUsed(BattleContext *context, u32 battler, u32 move)
{
    if (move == 387 || battler >= BATTLE_MAX_BATTLERS) {
        return;
    }
    BattlerRecord &r = context->battlers[battler];
    // The whole list is searched before a slot is taken, so duplicates are dropped. Move 0 is
    // never stored, as it equals an empty slot.
    for (u16 used : r.movesUsed) {
        if (used == move) {
            return;
        }
    }
    for (u16 &used : r.movesUsed) {
        if (used == 0) {
            used = static_cast<u16>(move);
            // Battler value 78 goes up by one with each slot filled, so the two must change
            // together.
            const u8 count = static_cast<u8>(BattleContext_GetBattlerValue(context, battler, 78, nullptr) + 1);
            BattleContext_SetBattlerValue(context, battler, 78, &count);
            return;
        }
    }
}

void BattleController_RecordMove(BattleSystem *system, BattleContext *context)
{
    BattleContext *c = context;
    const u32 a = static_cast<u32>(c->attacker) & 3;
    BattlerRecord &r = c->battlers[a];
    const bool recording = (c->battleFlags2 & (1u << 2)) != 0;
    if ((c->battleFlags & (1u << 5)) != 0 || recording) {
        if (LocksMove(Battler_GetHeldItemEffect(c, a))) {
            const s32 started = c->startedMove;
            // These moves leave any existing lock as it was: 165 in every case, 369 only with bit
            // 4 set and 226 only with bit 6. Without a locking item the lock is cleared instead.
            const bool kept = started == 165 || (started == 369 && (c->battleFlags2 & (1u << 4)) != 0)
                || (started == 226 && (c->battleFlags2 & (1u << 6)) != 0);
            if (!kept) {
                r.itemLockedMove = static_cast<u16>(started);
            }
        } else {
            r.itemLockedMove = 0;
        }
    }
    if ((c->battleFlags & (1u << 20)) == 0) {
        c->lastMoveUsed[a] = recording ? static_cast<u16>(c->currentMove) : 0;
        c->startedMoveKept = recording ? c->startedMove : 0;
        c->lastMoveStarted[a] = (c->battleFlags2 & (1u << 6)) != 0 ? static_cast<u16>(c->startedMove) : 0;
    }
    // Outside the bit 20 test and without a clearing branch, so lastStartedMove keeps its old
    // value when nothing is recorded, unlike lastMoveStarted.
    if (recording) {
        c->lastStartedMove[a] = static_cast<u16>(c->startedMove);
    }
    BattleContext_UpdateMoveMemory(system, c);
    Battler_UndoRepeatCounter(system, c);
    c->controllerStep = 39;
}
