/*
 * Screens moves against fixed tables and keeps no state. The two ban tests read one table to
 * different depths, while the effect tests look up effects in the context at call time, so they
 * also catch unlisted moves that share an effect.
 */
#include "game/battle/engine/move_lists.h"

#include "game/battle/battle_context.h"
#include "game/battle/engine/move_targets.h"

namespace {

constexpr u16 kCopyMark = 0xFFFE;
constexpr u16 kEnd = 0xFFFF;

// Position matters: an entry placed before the mark is banned from both copying and calling, one
// after it from calling only.
constexpr u16 kExclusions[] = { 118, 165, 166, 102, 448, kCopyMark, 214, 274, 119, 68, 243, 182, 197, 203, 194, 168,
    266, 289, 270, 343, 271, 264, 364, 383, 382, 415, kEnd };

constexpr u16 kListA[] = { 144, 102, 166, 119, 227, 165 };
constexpr u16 kListB[] = { 68, 243, 168, 343, 264, 448 };
// These are effect numbers, unlike the move numbers in the two lists above; 144 and 227 appear in
// both kinds with different meanings.
constexpr u16 kEffects[] = { 41, 87, 88, 89, 144, 227 };

// Searches the table from its start; the copy check stops at the mark.
bool Excluded(u32 move, bool pastMark)
{
    for (u16 entry : kExclusions) {
        if (entry == kEnd || (entry == kCopyMark && !pastMark)) {
            return false;
        }
        if (entry != kCopyMark && entry == move) {
            return true;
        }
    }
    return false;
}

u32 Effect(const BattleContext *context, u32 move)
{
    return BattleContext_GetMoveField(context, move, MOVE_VALUE_EFFECT);
}

template <size_t N>
bool SharesEffect(const BattleContext *context, u32 move, const u16 (&list)[N])
{
    const u32 effect = Effect(context, move);
    for (u16 listed : list) {
        if (effect == Effect(context, listed)) {
            return true;
        }
    }
    return false;
}

template <size_t N>
bool Listed(const u16 (&list)[N], u32 value)
{
    for (u16 entry : list) {
        if (entry == value) {
            return true;
        }
    }
    return false;
}

} // namespace

bool BattleRules_IsOutsideCopyBanList(u32 move)
{
    return !Excluded(move, false);
}

bool BattleRules_IsOutsideCallBanList(BattleContext *context, u32 battler, u32 move)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    // The battler has been range-checked by now, and either temporary ban settles the answer
    // before the table is searched.
    if (BattleRules_IsBannedByField(context, move) || BattleRules_IsBannedForBattler(context, battler, move)) {
        return false;
    }
    return !Excluded(move, true);
}

bool BattleRules_IsEffectOutsideListA(const BattleContext *context, u32 move)
{
    return !SharesEffect(context, move, kListA);
}

bool BattleRules_IsEffectOutsideListB(const BattleContext *context, u32 move)
{
    return !SharesEffect(context, move, kListB);
}

bool BattleRules_IsMoveEffectInList(const BattleContext *context, u32 move)
{
    // The bound is tested first, so a number past the move table gives false without a lookup.
    return move < MOVE_COUNT && Listed(kEffects, Effect(context, move));
}
