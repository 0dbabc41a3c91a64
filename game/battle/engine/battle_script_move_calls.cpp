/*
 * Script commands for moves that call, copy, block or react to other moves. A command resolves the
 * battlers it needs, checks its conditions and then either falls through with its result in the
 * context, often the move in msgMove, or branches by the offset it read. Some write longer-lived
 * state in the battler record, such as a disabled or forced move, which later commands consult.
 * The random picks draw a limited number of times and then scan in order, so they end on any move
 * data.
 */
#include "game/battle/engine/battle_script_move_calls.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_lists.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"

#include <initializer_list>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kNoTargetSubScript = 281;
constexpr s32 kNoTargetStep = 38;
constexpr u32 kStruggle = 165;
constexpr u32 kCopySlotMove = 102;
constexpr u32 kLearnSlotMove = 166;
constexpr u32 kResetsUsedMoves = 387;
constexpr u32 kInterceptEffect = 128;
constexpr u32 kDoublePpAbility = 46;
constexpr u32 kNoCreature = 494;
constexpr u32 kTransformed = 1u << 21;
constexpr u32 kSubstitute = 1u << 24;
constexpr u32 kSealing = 1u << 13;
constexpr u32 kDrainMark = 1u << 14;
constexpr u32 kSealed = 1u << 30;
constexpr u32 kUsesMoveFirst = 1u << 30;
constexpr u32 kMoveFailed = 1u << 0;
constexpr u32 kResultFailed = 0x40;
// Start of a three-bit count, bits 10 to 12 of counterWordB. BtlCmd_JumpIfNotAllMovesUsed reads
// it, and the commands that write a new move into a slot zero it when that move is
// kResetsUsedMoves.
constexpr u32 kUsedMovesShift = 10;
constexpr u32 kCopiedSlotShift = 2;
// A draw that keeps missing (a move table no real battle has) gives up
// after this many and takes the first move that qualifies.
constexpr u32 kDrawLimit = 4'096;

s32 ReadOffset(Context *c)
{
    return static_cast<s32>(BattleScript_Read(c));
}

u32 Field(const Context *c, u32 move, u32 field)
{
    return BattleContext_GetMoveField(c, move, field);
}

// Battler_FindMoveSlot answers 4, one past the last slot, when the move is not there.
bool Knows(const BattlerRecord &r, u32 move)
{
    return Battler_FindMoveSlot(&r, move) != 4;
}

// Replaces one packed field and leaves the other bits alone; value bits beyond the width are
// dropped. With word 0x07, shift 3, width 3 and value 5, the mask is 0x38 and the result 0x2F.
u32 SetBits(u32 word, u32 shift, u32 width, u32 value)
{
    const u32 mask = ((1u << width) - 1) << shift;
    return (word & ~mask) | ((value << shift) & mask);
}

// The move the battler will use this turn: its encore move while that is
// still in its slot, else the move of its chosen slot.
u32 ChosenMoveOf(const Context *c, u32 b)
{
    const BattlerRecord &r = c->battlers[b];
    if (r.forcedMove != 0 && r.forcedMoveSlot < 4 && r.moves[r.forcedMoveSlot] == r.forcedMove) {
        return r.forcedMove;
    }
    return Battler_GetChosenMove(c, b);
}

bool HasActed(const Context *c, u32 b)
{
    return BattleContext_HasNoAction(c, b);
}

// Returns 0 so that a failing command can branch and leave in one statement. Call it after all
// operands are read, since the offset counts from the script position at that point.
u32 Branch(Context *c, s32 offset)
{
    BattleScript_Skip(c, offset);
    return 0;
}

// Commands 89 and 92: the defender's last move and its slot when both can
// be acted on (a move, in a slot, with PP), else false.
bool LastMoveWithPp(const Context *c, u32 d, u32 *move, u32 *slot)
{
    const BattlerRecord &r = c->battlers[d];
    *move = c->lastMoveUsed[d];
    *slot = Battler_FindMoveSlot(&r, *move);
    // The slot is tested before it indexes pp, because 4 means not found. Both outputs are written
    // even when the answer is false, so callers must not use them then.
    return *move != 0 && *move < MOVE_COUNT && *slot < 4 && r.pp[*slot] != 0;
}

} // namespace

u32 BtlCmd_UseMoveLastUsedOnUser(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return 0;
    }
    u32 move = c->lastMoveAgainst[a];
    if (move == 0 && (s->battleType & BATTLE_BIT_DOUBLE) != 0) {
        const u16 *byUser = c->lastMoveByPair[a];
        if ((byUser[0] | byUser[1] | byUser[2] | byUser[3]) != 0) {
            // Redrawing on zero gives each battler with a recorded move the same chance. The test
            // above ensures at least one entry is set, so the ordered scan after the limit must
            // find a move.
            for (u32 draws = 0; move == 0 && draws < kDrawLimit; draws++) {
                move = byUser[BattleSystem_Random(s) & 3];
            }
            for (u32 i = 0; move == 0 && i < 4; i++) {
                move = byUser[i];
            }
        }
    }
    if (move == 0 || move >= MOVE_COUNT || !BattleRules_IsEffectOutsideListA(c, move)) {
        // There is no offset to branch by here, so failure is reported through the attacker's hit
        // record and the script runs on.
        c->hitRecords[a].flags |= kMoveFailed;
        return 0;
    }
    c->battleFlags &= ~(1u | (1u << 14));
    c->currentMove = static_cast<s32>(move);
    // The called move needs a target of its own. With none, the no-target script is loaded and
    // returnStep is set for it; otherwise the target is also stored in the attacker's action
    // before the move's own script is loaded.
    c->defender = static_cast<s32>(BattleRules_ChooseTarget(s, c, a, move, 1, 0));
    if (c->defender == static_cast<s32>(BATTLE_NO_BATTLER)) {
        c->returnStep = kNoTargetStep;
        BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, kNoTargetSubScript);
        return 0;
    }
    c->actions[a].target = c->defender;
    BattleScript_Load(c, BATTLE_SCRIPT_MOVE_ARCHIVE, move);
    return 0;
}

u32 BtlCmd_CopyTargetLastMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 d;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a) || !BattleRules_GetNamedBattler(s, c->defender, &d)) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[a];
    const u32 move = c->lastMoveUsed[d];
    if (!BattleRules_IsOutsideCopyBanList(move) || (r.volatileStatus & kTransformed) != 0
        || (c->battlers[d].volatileStatus & kSubstitute) != 0) {
        return Branch(c, offset);
    }
    // Without a slot holding the copying move (it was called by another
    // move) there is nowhere to write: the copy fails.
    const u32 slot = Battler_FindMoveSlot(&r, kCopySlotMove);
    if (move == 0 || move >= MOVE_COUNT || Knows(r, move) || slot == 4) {
        return Branch(c, offset);
    }
    c->msgMove = static_cast<s32>(move);
    r.moves[slot] = static_cast<u16>(move);
    const u32 pp = Field(c, move, MOVE_VALUE_PP);
    // The copy gets at most 5 PP: a move with 20 starts at 5, a move with 1 keeps 1.
    r.pp[slot] = static_cast<u8>(pp < 5 ? pp : 5);
    // Marks the overwritten slot, one bit per slot from bit 2: slot 2 sets bit 4.
    r.counterWordB |= 1u << (kCopiedSlotShift + slot);
    if (move == kResetsUsedMoves) {
        r.counterWordB = SetBits(r.counterWordB, kUsedMovesShift, 3, 0);
    }
    return 0;
}

// Leaves in msgMove a random move from 1 to 467 that the attacker does not know and the call ban
// list lets through. Drawing and rejecting keeps the choice even among those moves. If the draws
// run out, the lowest qualifying number is taken, and msgMove becomes 0 if there is none.
u32 BtlCmd_PickRandomMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return 0;
    }
    const BattlerRecord &r = c->battlers[a];
    auto callable = [&](u32 m) { return !Knows(r, m) && BattleRules_IsOutsideCallBanList(c, a, m); };
    u32 move = 0;
    for (u32 draws = 0; move == 0 && draws < kDrawLimit; draws++) {
        const u32 m = BattleSystem_Random(s) % 467 + 1;
        move = callable(m) ? m : 0;
    }
    for (u32 m = 1; move == 0 && m <= 467; m++) {
        move = callable(m) ? m : 0;
    }
    c->msgMove = static_cast<s32>(move);
    return 0;
}

u32 BtlCmd_DisableTargetMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 d;
    u32 move;
    u32 slot;
    if (!BattleRules_GetNamedBattler(s, c->defender, &d) || c->battlers[d].disabledMove != 0
        || !LastMoveWithPp(c, d, &move, &slot)) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[d];
    c->msgMove = static_cast<s32>(move);
    r.disabledMove = static_cast<u16>(move);
    // Stores a count of 3 to 6 in bits 0 to 2, next to the encore count in the same word.
    r.counterWordA = SetBits(r.counterWordA, 0, 3, 3 + (BattleSystem_Random(s) & 3));
    return 0;
}

u32 BtlCmd_EncoreTargetMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 d;
    u32 move;
    u32 slot;
    if (!BattleRules_GetNamedBattler(s, c->defender, &d) || c->battlers[d].forcedMove != 0
        || !LastMoveWithPp(c, d, &move, &slot)
        || !BattleRules_IsEffectOutsideListA(c, move)) {
        // Failure also marks the move result, which the disable command does not do.
        c->moveResultFlags |= kResultFailed;
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[d];
    c->msgMove = static_cast<s32>(move);
    r.forcedMove = static_cast<u16>(move);
    // The slot is kept with the move so that ChosenMoveOf can tell whether the move is still where
    // it was.
    r.forcedMoveSlot = static_cast<u16>(slot);
    // 3 to 7, the most that the three bits 3 to 5 can hold.
    r.counterWordA = SetBits(r.counterWordA, 3, 3, 3 + BattleSystem_Random(s) % 5);
    return 0;
}

// Writes the target's move over the slot holding kLearnSlotMove. It differs from
// BtlCmd_CopyTargetLastMove in reading the last move started instead of the last one used, in
// granting the PP from the move table uncapped, and in setting no copied-slot bit.
u32 BtlCmd_LearnTargetLastMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 d;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a) || !BattleRules_GetNamedBattler(s, c->defender, &d)) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[a];
    const u32 move = c->lastMoveStarted[d];
    if ((r.volatileStatus & kTransformed) != 0 || move == 0 || move == kStruggle || move == kLearnSlotMove
        || move == 448 || move >= MOVE_COUNT || Knows(r, move)) {
        return Branch(c, offset);
    }
    const u32 slot = Battler_FindMoveSlot(&r, kLearnSlotMove);
    if (slot == 4) {
        return Branch(c, offset);
    }
    r.moves[slot] = static_cast<u16>(move);
    r.pp[slot] = static_cast<u8>(Field(c, move, MOVE_VALUE_PP));
    // Called although no item is involved; it must follow the slot and PP writes to work on the
    // new values.
    BattleRules_AfterItemUsedUp(s, c, a);
    c->msgMove = static_cast<s32>(move);
    if (move == kResetsUsedMoves) {
        r.counterWordB = SetBits(r.counterWordB, kUsedMovesShift, 3, 0);
    }
    return 0;
}

// Picks one of the attacker's own moves through a mask in which a set bit bars a slot: 0b1010
// leaves slots 0 and 2. A full mask must branch before the draw, since that guarantees a free slot
// and keeps the final index below 4.
u32 BtlCmd_PickRandomOwnMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    const BattlerRecord &r = c->battlers[a];
    u32 mask = 0;
    for (u32 slot = 0; slot < 4; slot++) {
        const u32 m = r.moves[slot];
        if (BattleRules_IsSkippedByMovePick(m) || m == 264 || m == 253 || m == 448 || BattleRules_IsStagedEffect(c, m)) {
            mask |= 1u << slot;
        }
    }
    // The missing-PP check is taken out of the set, so an empty PP count does not by itself bar a
    // slot.
    mask = BattleRules_GetUnusableMoves(s, c, a, mask, MOVE_CHECK_ALL & ~MOVE_CHECK_NO_PP) & 0xF;
    if (mask == 0xF) {
        return Branch(c, offset);
    }
    u32 slot = 4;
    for (u32 draws = 0; slot == 4 && draws < kDrawLimit; draws++) {
        const u32 drawn = BattleSystem_Random(s) & 3;
        slot = (mask & (1u << drawn)) == 0 ? drawn : 4;
    }
    for (u32 i = 0; slot == 4 && i < 4; i++) {
        slot = (mask & (1u << i)) == 0 ? i : 4;
    }
    c->msgMove = r.moves[slot];
    return 0;
}

u32 BtlCmd_ReduceTargetPp(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 d;
    u32 move;
    u32 slot;
    if (!BattleRules_GetNamedBattler(s, c->defender, &d) || !LastMoveWithPp(c, d, &move, &slot)) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[d];
    // Takes up to 4 PP: 3 left means 3 taken. LastMoveWithPp has ruled out zero, so the reported
    // number is at least 1.
    const u32 taken = r.pp[slot] < 4 ? r.pp[slot] : 4;
    c->msgMove = static_cast<s32>(move);
    c->msgNumber = static_cast<s32>(taken);
    r.pp[slot] = static_cast<u8>(r.pp[slot] - taken);
    BattleRules_AfterItemUsedUp(s, c, d);
    return 0;
}

// Gathers the callable moves of the rest of the attacker's party and picks one. Duplicates stay in
// the list, so a move known by two members is twice as likely. The loop bounds match the size of
// found, four moves per party slot, so it cannot overflow.
u32 BtlCmd_PickRandomPartyMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    u16 found[BATTLE_PARTY_SLOTS * 4];
    u32 count = 0;
    const u32 creatures = BattleSystem_GetPartyCount(s, a);
    for (u32 slot = 0; slot < creatures && slot < BATTLE_PARTY_SLOTS; slot++) {
        const CreatureRecord *creature = BattleSystem_GetPartyCreature(s, a, slot);
        if (creature == nullptr || slot == c->partySlot[a]) {
            continue;
        }
        const u32 kind = Creature_GetValue(creature, CREATURE_VALUE_SPECIES_OR_EGG, nullptr);
        if (kind == 0 || kind == kNoCreature) {
            continue;
        }
        for (u32 i = 0; i < 4; i++) {
            const u32 m = Creature_GetValue(creature, CREATURE_VALUE_MOVE_1 + i, nullptr);
            if (!BattleRules_IsSkippedByMovePick(m) && m < MOVE_COUNT && BattleRules_IsOutsideCallBanList(c, a, m)) {
                found[count++] = static_cast<u16>(m);
            }
        }
    }
    // An empty list has to leave here, or the pick below would divide by zero.
    if (count == 0) {
        return Branch(c, offset);
    }
    c->msgMove = found[BattleSystem_Random(s) % count];
    return 0;
}

// Turns a move around: the old defender becomes the attacker, and the old attacker's side supplies
// the new target. The old attacker is put in savedAttacker before being overwritten. A living
// redirector on that side comes first, and otherwise the old attacker is the default target.
u32 BtlCmd_ReflectMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 oldAttacker;
    u32 user;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &oldAttacker)
        || !BattleRules_GetNamedBattler(s, c->defender, &user)) {
        return 0;
    }
    c->savedAttacker = c->attacker;
    c->attacker = static_cast<s32>(user);
    const u64 side = c->sideCounters[BattleSystem_GetBattlerSide(s, oldAttacker) & 1];
    // Bit 20 of the side word says a redirector is set, and bits 21 and 22 hold its battler
    // number: 0x500000 means battler 2.
    const u32 redirector = static_cast<u32>(side >> 21) & 3;
    if ((side & (u64 { 1 } << 20)) != 0 && c->battlers[redirector].hp > 0) {
        c->defender = static_cast<s32>(redirector);
    } else {
        c->defender = static_cast<s32>(oldAttacker);
        const u32 move = static_cast<u32>(c->currentMove);
        const u32 range = Field(c, move, MOVE_VALUE_RANGE);
        // For other ranges a fresh target is chosen, but it replaces the old attacker only if its
        // hit record has bit 1 or 2 set.
        if (range != 4 && range != 8) {
            const u32 t = BattleRules_ChooseTarget(s, c, user, move, 1, 0);
            if (t < BATTLE_MAX_BATTLERS && (c->hitRecords[t].flags & 0x6) != 0) {
                c->defender = static_cast<s32>(t);
            }
        }
    }
    c->battleFlags2 |= 1u << 3;
    return 0;
}

u32 BtlCmd_TrySealSharedMoves(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    for (u32 position : { 0u, 2u }) {
        const u32 foe = BattleSystem_GetOpponent(s, a, position);
        if (foe < BATTLE_MAX_BATTLERS) {
            c->battlers[foe].battlerEffectFlags |= kSealed;
        }
    }
    BattlerRecord &r = c->battlers[a];
    // A user that is already sealing cannot start again.
    if ((r.battlerEffectFlags & kSealing) != 0) {
        return Branch(c, offset);
    }
    const u32 side = BattleSystem_GetBattlerSide(s, a);
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s) && b < BATTLE_MAX_BATTLERS; b++) {
        if (BattleSystem_GetBattlerSide(s, b) == side) {
            continue;
        }
        for (u32 m : c->battlers[b].moves) {
            // Zero entries are skipped, as an empty slot on both sides would otherwise pass for a
            // shared move. One real match is enough.
            if (m != 0 && Knows(r, m)) {
                r.battlerEffectFlags |= kSealing;
                return 0;
            }
        }
    }
    return Branch(c, offset);
}

// Empties the PP of the attacker's chosen slot when a marked battler faints. The two must be on
// different sides, the attacker still standing and the started move not kStruggle; a slot number
// of 4 or more branches before it can be used as an index.
u32 BtlCmd_TryDrainPpOnFaint(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 f;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a) || !BattleRules_GetNamedBattler(s, c->faintingBattler, &f)) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[a];
    const u32 slot = c->chosenSlot[a];
    if ((c->battlers[f].battlerEffectFlags & kDrainMark) == 0
        || BattleSystem_GetBattlerSide(s, a) == BattleSystem_GetBattlerSide(s, f) || r.hp <= 0
        || c->startedMove == static_cast<s32>(kStruggle) || slot >= 4) {
        return Branch(c, offset);
    }
    r.pp[slot] = 0;
    c->msgMove = r.moves[slot];
    BattleRules_AfterItemUsedUp(s, c, a);
    return 0;
}

// Finds the first battler, in index order, that can strike the one switching out: on the other
// side, alive, yet to act, and with a chosen move that has the intercept effect and PP left. It
// becomes the attacker at once. One run handles one interceptor, and the branch is taken when none
// is found.
u32 BtlCmd_TryInterceptSwitch(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 leaving;
    if (!BattleRules_GetNamedBattler(s, c->switchingBattler, &leaving)) {
        return Branch(c, offset);
    }
    const u32 side = BattleSystem_GetBattlerSide(s, leaving);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s) && i < BATTLE_MAX_BATTLERS; i++) {
        BattlerRecord &r = c->battlers[i];
        if (HasActed(c, i) || r.hp <= 0 || (r.status & 0x27) != 0 || Battler_IsLoafing(c, i)
            || BattleSystem_GetBattlerSide(s, i) == side) {
            continue;
        }
        const u32 move = ChosenMoveOf(c, i);
        const u32 slot = Battler_FindMoveSlot(&r, move);
        if (move == 0 || Field(c, move, MOVE_VALUE_EFFECT) != kInterceptEffect || slot == 4 || r.pp[slot] == 0) {
            continue;
        }
        r.pp[slot]--;
        // The leaving battler's ability costs a second PP if one remains: 5 drops to 3, but 1
        // drops to 0.
        if (Battler_GetAbility(c, leaving) == kDoublePpAbility && r.pp[slot] > 0) {
            r.pp[slot]--;
        }
        BattleContext_ResetMoveStatus(s, c);
        c->attacker = static_cast<s32>(i);
        c->defender = static_cast<s32>(leaving);
        c->powerFactor = 20;
        c->currentMove = static_cast<s32>(move);
        c->lastMoveUsed[i] = static_cast<u16>(move);
        // The move is being used now, so the action planned for later in the turn is cancelled.
        c->actions[i].handlerStep = BATTLE_ACTION_NONE;
        BattleRules_AfterItemUsedUp(s, c, i);
        const u32 hold = Battler_GetHeldItemEffect(c, i);
        // Battlers with these held item effects are tied to the move they use, and this path has
        // to record that itself.
        if (hold == 55 || hold == 115 || hold == 125) {
            r.itemLockedMove = static_cast<u16>(move);
        }
        return 0;
    }
    return Branch(c, offset);
}

u32 BtlCmd_TryUseTargetMoveFirst(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    u32 d;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a) || !BattleRules_GetNamedBattler(s, c->defender, &d)) {
        return Branch(c, offset);
    }
    const u32 move = ChosenMoveOf(c, d);
    // The target must still be due to act, with a damaging move that list B allows. Bit 0 of its
    // move state is what BtlCmd_JumpIfTargetNotAttacking treats as struggling, and it fails here.
    if (HasActed(c, d) || (c->moveStates[d].flags & 1) != 0 || !BattleRules_IsEffectOutsideListB(c, move)
        || Field(c, move, MOVE_VALUE_POWER) == 0) {
        return Branch(c, offset);
    }
    BattlerRecord &r = c->battlers[a];
    r.counterWordB |= kUsesMoveFirst;
    // The turn number is stored along with the flag, recording when it was set.
    r.scriptWord = static_cast<u32>(c->turnNumber);
    c->msgMove = static_cast<s32>(move);
    return 0;
}

u32 BtlCmd_TryCopyLastBattleMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    const u32 move = static_cast<u32>(c->startedMoveKept);
    // The kept move was cast to unsigned, so a negative value also fails the range test, which
    // comes before the list lookups.
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a) || move >= MOVE_COUNT || BattleRules_IsSkippedByMovePick(move)
        || !BattleRules_IsOutsideCallBanList(c, a, move)) {
        return Branch(c, offset);
    }
    c->msgMove = static_cast<s32>(move);
    return 0;
}

// Falls through only when the target has yet to act and will attack. A struggling target counts as
// attacking even if its chosen move has no power.
u32 BtlCmd_JumpIfTargetNotAttacking(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 d;
    if (!BattleRules_GetNamedBattler(s, c->defender, &d)) {
        return Branch(c, offset);
    }
    const u32 move = ChosenMoveOf(c, d);
    const bool struggles = (c->moveStates[d].flags & 1) != 0;
    if (!HasActed(c, d) && (Field(c, move, MOVE_VALUE_POWER) != 0 || struggles)) {
        return 0;
    }
    return Branch(c, offset);
}

u32 BtlCmd_JumpIfNotAllMovesUsed(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    u32 a;
    if (!BattleRules_GetNamedBattler(s, c->attacker, &a)) {
        return Branch(c, offset);
    }
    const u32 moves = BattleRules_CountMoves(s, c, a);
    const u32 used = (c->battlers[a].counterWordB >> kUsedMovesShift) & 7;
    // All moves but one must have been used: with 4 moves, a count of 3 falls through and 2
    // branches. A battler with a single move always branches, and testing for that first keeps
    // moves - 1 from wrapping at zero.
    if (moves <= 1 || used < moves - 1) {
        return Branch(c, offset);
    }
    return 0;
}
