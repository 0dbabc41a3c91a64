/*
 * Decides what follows a hit. Three checks, on the defender's ability, the defender's item and
 * both sides' items after the move, answer through a sub-script pointer, while the status check
 * loads its sub-script itself. They share the context: move result, battle flags and per-battler
 * hit records go in, and hpChange, msgBattler or the effect fields come out for the sub-script to
 * use. The repeat counter functions form a pair, where the undo takes back a step the update added
 * and so has to run after it, with startedMove unchanged.
 */
#include "game/battle/engine/hit_reactions.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/turn_controller.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

// One of these bits in moveResultFlags is enough for Landed to answer false. Bit 1, which hold
// effect 43 tests, is not among them, so a result with that bit alone still counts as landed.
constexpr u32 kDidNotLand = 0x801FDA49;
constexpr u32 kRepeatCounterId = 83;
constexpr u32 kRepeatCounterMax = 10;

bool Bit(u32 word, u32 bit)
{
    return (word & (1u << bit)) != 0;
}

bool IsBattler(s32 battler)
{
    return battler >= 0 && battler < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

bool Landed(const Context *c)
{
    return (c->moveResultFlags & kDidNotLand) == 0;
}

bool Alive(const Context *c, s32 battler)
{
    return IsBattler(battler) && c->battlers[battler].hp > 0;
}

bool WasHit(const Context *c, s32 battler)
{
    // Damage is compared with 0 and not tested by sign, so a negative record counts as a hit too.
    return IsBattler(battler) && (c->hitRecords[battler].physicalDamage != 0 || c->hitRecords[battler].specialDamage != 0);
}

u32 MoveField(const Context *c, u32 field)
{
    const s32 move = c->currentMove;
    // A move id outside the table reads as 0 for every field. Such a move makes no contact, and
    // its power of 0 keeps ability 16 from reacting.
    if (move < 0 || move >= static_cast<s32>(MOVE_COUNT)) {
        return 0;
    }
    return MoveData_GetRecordField(&c->aiArea.moveTable[move], field);
}

bool Contact(const Context *c)
{
    return (MoveField(c, MOVE_VALUE_FLAGS) & 1) != 0;
}

u32 AbilityOf(Context *c, s32 battler)
{
    return IsBattler(battler) ? Battler_GetAbility(c, static_cast<u32>(battler)) : 0;
}

// The attacker's maximum HP over a divisor that the item data may give as 0.
s32 AttackerShare(const Context *c, u32 divisor)
{
    // A loss goes into hpChange as a negative number: with a maximum of 160 and a divisor of 8,
    // the division is -160 by 8. The attacker index is used unchecked, so callers test it first.
    const s32 maxHp = static_cast<s32>(c->battlers[c->attacker].maxHp);
    return BattleRules_DivideNonZero(-maxHp, static_cast<s32>(divisor != 0 ? divisor : 1));
}

// Holding no item, and not one of its side's slots whose item is gone.
bool AttackerCanTakeItem(System *s, const Context *c)
{
    const u32 attacker = static_cast<u32>(c->attacker);
    const u32 side = BattleSystem_GetBattlerSide(s, attacker) & 1;
    // Bits 23 to 28 of the side's word stand for its six party slots. Slot 2, for example, is
    // tested as bit 25 of the word, and the remainder by 6 keeps the shift inside that field.
    const u64 gone = (c->sideCounters[side] >> 23) & 0x3F;
    return c->battlers[attacker].heldItem == 0 && (gone & (1ull << (c->partySlot[attacker] % 6))) == 0;
}

// The gate shared by the contact abilities. It needs damage on the defender's record, so a contact
// move that dealt none sets nothing off, and it draws no random number, so callers can place their
// roll after it.
bool ContactConditions(const Context *c)
{
    return Alive(c, c->attacker) && Landed(c) && !Bit(c->battleFlags, 5) && !Bit(c->battleFlags2, 4)
        && WasHit(c, c->defender) && Contact(c);
}

// Abilities 9, 27, 38, 49 and 56: the attacker is given a condition.
void Afflict(Context *c)
{
    c->effectSource = 3;
    c->effectTarget = c->attacker;
    c->msgBattler = c->defender;
}

void Load(System *s, Context *c, u32 sub, s32 returnStep)
{
    BattleController_RunSubScriptThen(s, c, sub, returnStep);
}

} // namespace

// The sub-script pointer is written only when the answer is 1, so a caller must not read it after
// a 0.
u32 BattleRules_CheckDefenderAbilityOnHit(System *s, Context *c, u32 *subScript)
{
    // Both indices are tested before the references below are formed from them, since a value such
    // as 255 lies outside the battlers array.
    if (!IsBattler(c->defender) || !IsBattler(c->attacker)
        || BattleRules_ShieldTookHit(c, static_cast<u32>(c->defender))) {
        return false;
    }
    const BattlerRecord &attacker = c->battlers[c->attacker];
    const BattlerRecord &defender = c->battlers[c->defender];
    u32 sub = 0;
    switch (AbilityOf(c, c->defender)) {
    case 9:
    case 38:
    case 49: {
        const u32 ability = AbilityOf(c, c->defender);
        // Remainders 0, 1 and 2 pass, about three rolls in ten. A roll of 17 leaves 7 and nothing
        // happens.
        if (attacker.status == 0 && ContactConditions(c) && BattleSystem_Random(s) % 10 < 3) {
            Afflict(c);
            sub = ability == 9 ? 31 : ability == 38 ? 22 : 25;
        }
        break;
    }
    case 16: {
        u32 type;
        // Ability 96 on the attacker outranks an override, and an override outranks the move's own
        // type. An override of 0 means none is set.
        if (AbilityOf(c, c->attacker) == 96) {
            type = 0;
        } else if (c->typeOverride != 0) {
            type = static_cast<u32>(c->typeOverride);
        } else {
            type = MoveField(c, MOVE_VALUE_TYPE);
        }
        // Both of the defender's types must differ from the incoming one, so a defender that
        // already has the type does not react. Moves of power 0 are left out as well.
        if (Alive(c, c->defender) && Landed(c) && c->currentMove != 165 && WasHit(c, c->defender)
            && !Bit(c->battleFlags2, 4) && MoveField(c, MOVE_VALUE_POWER) != 0 && defender.type1 != type
            && defender.type2 != type) {
            c->msgNumber = static_cast<s32>(type);
            sub = 188;
        }
        break;
    }
    case 24:
        // No roll here: each qualifying contact costs the attacker an eighth of its maximum HP,
        // unless its ability is 98.
        if (AbilityOf(c, c->attacker) != 98 && ContactConditions(c)) {
            c->hpChange = AttackerShare(c, 8);
            c->msgBattler = c->attacker;
            sub = 189;
        }
        break;
    case 27:
        if (attacker.status == 0 && ContactConditions(c) && BattleSystem_Random(s) % 10 < 3) {
            static const u32 kConditions[3] = { 22, 31, 18 };
            // The first roll decides whether anything happens and this second one picks which
            // condition. A second draw of 7 leaves 1 and selects sub-script 31. Merging the draws
            // would shift the random sequence for everything after them.
            sub = kConditions[BattleSystem_Random(s) % 3];
            Afflict(c);
        }
        break;
    case 56:
        // One set bit among 16 to 19 already blocks the reaction. The defender must also still be
        // alive, which abilities 9, 27, 38 and 49 do not ask.
        if ((attacker.volatileStatus & (0xFu << 16)) == 0 && ContactConditions(c) && Alive(c, c->defender)
            && BattleSystem_Random(s) % 10 < 3) {
            Afflict(c);
            sub = 106;
        }
        break;
    case 106:
        // This one answers only when the defender is the battler that is fainting. It does not go
        // through ContactConditions, so neither recorded damage nor bit 5 of battleFlags plays a
        // part. The cost is a quarter: an attacker with a maximum of 200 HP loses 50.
        if (c->defender == c->faintingBattler && AbilityOf(c, c->attacker) != 98
            && BattleRules_CountAbility(s, c, 8, 0, 6) == 0 && !Bit(c->battleFlags2, 4) && Alive(c, c->attacker)
            && Landed(c) && Contact(c)) {
            const s32 maxHp = static_cast<s32>(attacker.maxHp);
            c->hpChange = BattleRules_DivideNonZero(-maxHp, 4);
            c->msgBattler = c->attacker;
            sub = 193;
        }
        break;
    default:
        break;
    }
    // 0 doubles as the mark for no reaction, so a case can never name sub-script 0.
    if (sub == 0) {
        return false;
    }
    *subScript = sub;
    return true;
}

u32 BattleRules_CheckDefenderItemOnHit(System *s, Context *c, u32 *subScript)
{
    if (!IsBattler(c->defender) || !IsBattler(c->attacker)
        || BattleRules_ShieldTookHit(c, static_cast<u32>(c->defender))) {
        return false;
    }
    const u32 defender = static_cast<u32>(c->defender);
    // Effect and power both come from the usable item, so they describe the same item even while
    // the real one is suppressed.
    const u32 effect = Battler_GetHeldItemEffect(c, defender);
    const u32 power = Battler_GetHeldItemPower(c, defender, 0);
    const BattlerHitRecord &hit = c->hitRecords[defender];
    u32 sub = 0;
    switch (effect) {
    case 116:
        if (Alive(c, c->attacker) && AttackerCanTakeItem(s, c) && c->currentMove != 282 && WasHit(c, c->defender)
            && !Bit(c->battleFlags2, 4) && Contact(c)) {
            sub = 216;
        }
        break;
    // Effects 47 and 46 mirror each other, the first answering special damage and the second
    // physical. Both charge the attacker its maximum HP over the item's power, so a power of 8
    // divides 120 HP into a loss of 15.
    case 47:
        if (Alive(c, c->attacker) && AbilityOf(c, c->attacker) != 98 && hit.specialDamage != 0) {
            c->hpChange = AttackerShare(c, power);
            sub = 266;
        }
        break;
    case 43:
        if (Alive(c, c->defender) && Bit(c->moveResultFlags, 1)) {
            // The dividend is positive here, a gain for the defender: a maximum of 200 HP and a
            // power of 4 make it 50.
            c->hpChange = BattleRules_DivideNonZero(
                static_cast<s32>(c->battlers[defender].maxHp), static_cast<s32>(power != 0 ? power : 1));
            c->msgBattler = c->defender;
            c->msgItem = c->battlers[defender].heldItem;
            sub = 198;
        }
        break;
    case 46:
        if (Alive(c, c->attacker) && AbilityOf(c, c->attacker) != 98 && !Bit(c->battleFlags2, 4)
            && hit.physicalDamage != 0) {
            c->hpChange = AttackerShare(c, power);
            sub = 266;
        }
        break;
    default:
        break;
    }
    if (sub == 0) {
        return false;
    }
    *subScript = sub;
    return true;
}

u32 BattleRules_CheckAttackerItemAfterHit(System *s, Context *c, u32 *subScript)
{
    if (!IsBattler(c->attacker)) {
        return false;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    const BattlerRecord &a = c->battlers[attacker];
    const u32 attackerEffect = Battler_GetHeldItemEffect(c, attacker);
    const u32 attackerPower = Battler_GetHeldItemPower(c, attacker, 0);
    const bool hasDefender = IsBattler(c->defender);
    // Without a valid defender the effect stays 0. That alone keeps the test for effect 46 below
    // from indexing hitRecords with a value such as 255.
    const u32 defenderEffect = hasDefender ? Battler_GetHeldItemEffect(c, static_cast<u32>(c->defender)) : 0;
    const u32 defenderPower = hasDefender ? Battler_GetHeldItemPower(c, static_cast<u32>(c->defender), 0) : 0;
    const bool alive = a.hp > 0;
    const bool hurtable = alive && AbilityOf(c, c->attacker) != 98;
    u32 sub = 0;
    const s32 dealt = c->hitRecords[attacker].damageDealt;
    if (attackerEffect == 88 && Bit(c->battleFlags, 13) && dealt != 0 && c->attacker != c->defender && alive
        && a.hp < static_cast<s32>(a.maxHp)) {
        // The record's sign is turned around, so a damageDealt of -80 with a power of 8 becomes a
        // gain of 10.
        c->hpChange = BattleRules_DivideNonZero(-dealt, static_cast<s32>(attackerPower != 0 ? attackerPower : 1));
        c->msgBattler = c->attacker;
        sub = 213;
    }
    if (attackerEffect == 98 && hurtable && Bit(c->battleFlags, 13) && MoveField(c, MOVE_VALUE_CLASS) != 2) {
        // The cost is a fixed tenth of the maximum HP and the item's power is not consulted, so
        // 150 HP gives a loss of 15.
        c->hpChange = AttackerShare(c, 10);
        c->msgBattler = c->attacker;
        sub = 214;
    }
    // This can replace the result of either attacker item: after effect 88, sub changes from 213
    // to 266 and hpChange from the gain to the loss.
    if (defenderEffect == 46 && hurtable && c->hitRecords[c->defender].physicalDamage != 0) {
        c->hpChange = AttackerShare(c, defenderPower);
        sub = 266;
    }
    if (defenderEffect == 116 && alive && AttackerCanTakeItem(s, c) && WasHit(c, c->defender) && Contact(c)) {
        sub = 216;
    }
    if (sub == 0) {
        return false;
    }
    *subScript = sub;
    return true;
}

// Tries ability 28, then a form change, then hold effect 108, and stops at the first that loads a
// sub-script. A call therefore starts one reaction at most.
u32 BattleRules_CheckStatusPassBack(System *s, Context *c, s32 returnStep)
{
    const bool hasDefender = IsBattler(c->defender);
    const bool bit7 = Bit(c->battleFlags, 7);
    bool matched = false;
    // effectTarget still names the battler that received the status, and the swap turns it to the
    // other one. The attacker's test has to stay an else branch: with ability 28 on both sides it
    // would match the swapped target and turn it back.
    if (hasDefender && AbilityOf(c, c->defender) == 28 && c->defender == c->effectTarget && bit7) {
        c->msgBattler = c->defender;
        c->effectTarget = c->attacker;
        matched = true;
    } else if (AbilityOf(c, c->attacker) == 28 && c->attacker == c->effectTarget && bit7) {
        c->msgBattler = c->attacker;
        c->effectTarget = c->defender;
        matched = true;
    }
    if (matched && IsBattler(c->msgBattler)) {
        const u32 status = c->battlers[c->msgBattler].status;
        // The mask covers bits 3 and 7 to 11 and is tested first. The three sub-scripts are those
        // abilities 38, 49 and 9 name, so a status of 0x40 gives 31. A status with none of the
        // tested bits gives 0 and moves on to the form check.
        const u32 sub = (status & 0xF88) != 0 ? 22 : Bit(status, 4) ? 25 : Bit(status, 6) ? 31 : 0;
        if (sub != 0) {
            c->effectSource = 3;
            Load(s, c, sub, returnStep);
            return true;
        }
    }
    u32 formSub = 0;
    if (BattleRules_CheckFormChanges(s, c, &formSub)) {
        Load(s, c, formSub, returnStep);
        return true;
    }
    // The holder must itself be the current effect target, with bit 2 set in its outcomeFlags. A
    // suppressed item does not pass anything back, because the effect is read from the usable
    // item.
    auto passes = [&](s32 holder) {
        return IsBattler(holder) && Battler_GetHeldItemEffect(c, static_cast<u32>(holder)) == 108
            && holder == c->effectTarget && Bit(c->hitRecords[holder].outcomeFlags, 2);
    };
    if (passes(c->defender)) {
        c->msgBattler = c->defender;
        c->effectTarget = c->attacker;
    } else if (passes(c->attacker)) {
        c->msgBattler = c->attacker;
        c->effectTarget = c->defender;
    } else {
        return false;
    }
    c->effectSource = 5;
    Load(s, c, 106, returnStep);
    return true;
}

namespace {

// While one of these bits is set, both the update and the undo leave the count and the remembered
// move alone.
bool RepeatHeld(const Context *c, u32 attacker)
{
    return (c->battlers[attacker].volatileStatus & ((0x7u << 4) | (0x7u << 10))) != 0 || Bit(c->battleFlags, 9);
}

u32 RepeatCount(const Context *c, u32 attacker)
{
    return BattleContext_GetBattlerValue(c, attacker, kRepeatCounterId, nullptr);
}

void SetRepeatCount(Context *c, u32 attacker, u32 count)
{
    const u8 value = static_cast<u8>(count);
    BattleContext_SetBattlerValue(c, attacker, kRepeatCounterId, &value);
}

} // namespace

void Battler_UpdateRepeatCounter(System *, Context *c)
{
    if (!IsBattler(c->attacker)) {
        return;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    if (Battler_GetHeldItemEffect(c, attacker) != 105) {
        SetRepeatCount(c, attacker, 0);
        return;
    }
    if (RepeatHeld(c, attacker)) {
        return;
    }
    // A new move starts at 0 and is remembered, so its second use in a row gives 1 and its
    // eleventh gives 10, where the count stays.
    if (c->repeatMove[attacker] == static_cast<u16>(c->startedMove)) {
        const u32 count = RepeatCount(c, attacker);
        if (count < kRepeatCounterMax) {
            SetRepeatCount(c, attacker, count + 1);
        }
    } else {
        SetRepeatCount(c, attacker, 0);
        c->repeatMove[attacker] = static_cast<u16>(c->startedMove);
    }
}

void Battler_UndoRepeatCounter(System *, Context *c)
{
    if (!IsBattler(c->attacker)) {
        return;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    const u32 count = RepeatCount(c, attacker);
    // The test for a nonzero count keeps the subtraction from wrapping, which would store 255 in
    // the byte. Bits 6 to 8 of the attacker's hit flags also hold the count, even though the move
    // did not land.
    if (!Landed(c) && c->repeatMove[attacker] == static_cast<u16>(c->startedMove) && count != 0
        && (c->hitRecords[attacker].flags & (0x7u << 6)) == 0 && !RepeatHeld(c, attacker)) {
        SetRepeatCount(c, attacker, count - 1);
    }
}

void Battler_ApplyPressure(Context *c, u32 battler, u32 opponent)
{
    if (battler >= BATTLE_MAX_BATTLERS || opponent >= BATTLE_MAX_BATTLERS || Battler_GetAbility(c, opponent) != 46) {
        return;
    }
    const u32 slot = c->chosenSlot[battler];
    // Each call takes a single PP and stops at 0. The slot is tested first because it indexes the
    // four PP entries.
    if (slot < 4 && c->battlers[battler].pp[slot] != 0) {
        c->battlers[battler].pp[slot]--;
    }
}
