/*
 * Battle script commands that take, swap, remove, eat, throw or find held items. A command skips
 * its own word, reads its operands, then falls through to the next script word or skips by an
 * offset it read. All return 0, so the outcome shows in the script position and the context.
 * Knocking an item off sets a bit for the party slot that makes later steals and swaps fail, and
 * consuming one records it for the restore command.
 */
#include "game/battle/engine/battle_script_switching.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_item_use.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/held_items.h"
#include "game/data/creature/creature.h"

#include <iterator>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kAbilityKeepsItem = 60;
constexpr u32 kAbilityNoStealing = 121;
constexpr u32 kUnstealableItem = 112;
// Either of these two bits stops a theft. Eating tests bit 28 alone, so a battler with just bit 29
// set cannot be robbed, yet its berry can still be tried.
constexpr u32 kItemFlagNotTaken = 0x3u << 28;
constexpr u32 kItemFlagNotEaten = 1u << 28;
constexpr u32 kItemGoneShift = 23;
constexpr u32 kOpenItemTypes = 0x84;
constexpr u32 kAbilityGathers = 53;
constexpr u32 kAbilityFindsHoney = 118;
constexpr u32 kHoney = 94;
constexpr u32 kCannotFight = 494;

// Indexed by row + step, at most 9 + 8 = 17, so all 18 entries are needed. Each level row is the
// previous one shifted by one item.
constexpr u16 kCommonItems[] = { 17, 18, 26, 3, 79, 78, 27, 25, 2, 28, 50, 108, 107, 109, 23, 29, 51, 41 };
constexpr u16 kRareItems[] = { 25, 92, 221, 23, 38, 214, 371, 40, 328, 234, 353 };
// Running totals for a roll of 0 to 99: 30% for the first step, 10% for each of the next six, 4%
// for each of the last two. Rolls 98 and 99 go to the rare table.
constexpr u8 kStepLimits[] = { 30, 40, 50, 60, 70, 80, 90, 94, 98 };
constexpr u8 kHoneyChance[] = { 5, 10, 15, 20, 25, 30, 35, 40, 45, 50 };
constexpr u32 kLevelRows = 10;

u32 Attacker(const Context *c)
{
    return static_cast<u32>(c->attacker) & 3;
}

u32 Defender(const Context *c)
{
    return static_cast<u32>(c->defender) & 3;
}

// The bits start at 23 in the side's counters, one per party slot: slot 2 is bit 25. A slot
// outside the party counts as not gone, and testing the range first keeps the shift away from
// unrelated bits.
bool ItemGone(System *s, const Context *c, u32 battler)
{
    const u32 side = BattleSystem_GetBattlerSide(s, battler) & 1;
    const u32 slot = c->partySlot[battler];
    return slot < BATTLE_PARTY_SLOTS && ((c->sideCounters[side] >> (kItemGoneShift + slot)) & 1) != 0;
}

// Only the player's side takes items, save in the battles where anyone may.
bool MayTakeItems(System *s, u32 attacker)
{
    return (BattleSystem_GetBattlerSide(s, attacker) & 1) == 0 || (s->battleType & kOpenItemTypes) != 0;
}

// The defender holds an item its ability keeps from the attacker.
bool KeepsItem(Context *c, u32 a, u32 d)
{
    return c->battlers[d].heldItem != 0 && BattleRules_DefenderAbilityApplies(c, a, d, kAbilityKeepsItem);
}

void SetMessage(Context *c, u32 id, u32 kind, s32 a, s32 b, s32 d)
{
    c->message = {};
    c->message.id = static_cast<u16>(id);
    c->message.kind = static_cast<u8>(kind);
    c->message.args[0] = a;
    c->message.args[1] = b;
    c->message.args[2] = d;
}

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

u32 GatheredItem(System *s, u32 level)
{
    const u32 roll = BattleSystem_Random(s) % 100;
    // Level 35 gives row 3: a roll of 45 stops at step 2 and returns kCommonItems[5], item 78,
    // while 99 and 98 pick rare entries 3 and 4. Level 0 is handled apart because level - 1 would
    // wrap and land in the top row.
    const u32 row = level == 0 ? 0 : ((level - 1) / 10 < kLevelRows - 1 ? (level - 1) / 10 : kLevelRows - 1);
    for (u32 step = 0; step < std::size(kStepLimits); step++) {
        if (roll < kStepLimits[step]) {
            return kCommonItems[row + step];
        }
        if (roll >= 98) {
            return kRareItems[row + 99 - roll];
        }
    }
    return 0;
}

} // namespace

// Decides whether a theft may go ahead, without moving the item. Falling through means yes,
// keptOffset means the defender's ability holds on to it, and failOffset covers the rest. The
// ability is asked before the attacker's own item, so an attacker already holding something can
// still get the kept branch.
u32 BtlCmd_TryStealItem(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 failOffset = static_cast<s32>(BattleScript_Read(c));
    const s32 keptOffset = static_cast<s32>(BattleScript_Read(c));
    const u32 a = Attacker(c);
    const u32 d = Defender(c);
    s32 chosen = failOffset;
    const BattlerRecord &defender = c->battlers[d];
    const bool allowed = MayTakeItems(s, a) && !ItemGone(s, c, a) && Battler_GetAbility(c, a) != kAbilityNoStealing
        && Battler_GetAbility(c, d) != kAbilityNoStealing && defender.heldItem != kUnstealableItem
        && (defender.counterWordB & kItemFlagNotTaken) == 0;
    if (allowed) {
        if (KeepsItem(c, a, d)) {
            chosen = keptOffset;
        } else if (c->battlers[a].heldItem == 0 && Battler_HasTakeableItem(s, c, d)) {
            return 0;
        }
    }
    BattleScript_Skip(c, chosen);
    return 0;
}

u32 BtlCmd_TrySwapItems(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 failOffset = static_cast<s32>(BattleScript_Read(c));
    const s32 keptOffset = static_cast<s32>(BattleScript_Read(c));
    const u32 a = Attacker(c);
    const u32 d = Defender(c);
    // One empty-handed side is fine, two are not. Unlike in a theft, the defender's gone bit
    // counts too.
    const bool allowed = MayTakeItems(s, a) && !ItemGone(s, c, a) && !ItemGone(s, c, d)
        && (c->battlers[a].heldItem != 0 || c->battlers[d].heldItem != 0) && Battler_HeldItemIsNotMail(c, a)
        && Battler_HeldItemIsNotMail(c, d);
    if (!allowed) {
        BattleScript_Skip(c, failOffset);
    } else if (BattleRules_DefenderAbilityApplies(c, a, d, kAbilityKeepsItem)) {
        // Asked without KeepsItem, so the ability blocks the swap even when the defender holds
        // nothing.
        BattleScript_Skip(c, keptOffset);
    }
    return 0;
}

u32 BtlCmd_TryKnockOffItem(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 a = Attacker(c);
    const u32 d = Defender(c);
    BattlerRecord &defender = c->battlers[d];
    if (KeepsItem(c, a, d)) {
        // This case does not branch: the script continues where it would after a success, with
        // this message set instead.
        SetMessage(c, 714, 37, BattleRules_GetMessageBattler(c, d), defender.ability, c->currentMove);
        return 0;
    }
    if (defender.heldItem == 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    // Filled in before the item is cleared, because the message needs its number.
    SetMessage(c, 552, 33, BattleRules_GetMessageBattler(c, a), BattleRules_GetMessageBattler(c, d), defender.heldItem);
    defender.heldItem = 0;
    const u32 slot = c->partySlot[d];
    if (slot < BATTLE_PARTY_SLOTS) {
        c->sideCounters[BattleSystem_GetBattlerSide(s, d) & 1] |= u64 { 1 } << (kItemGoneShift + slot);
    }
    return 0;
}

u32 BtlCmd_FindItemsAfterBattle(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 count = BattleSystem_GetPartyCount(s, 0);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(s, 0, slot);
        if (creature == nullptr) {
            continue;
        }
        const u32 kind = Value(creature, CREATURE_VALUE_SPECIES_OR_EGG);
        if (kind == 0 || kind == kCannotFight || Value(creature, CREATURE_VALUE_HELD_ITEM) != 0) {
            continue;
        }
        const u32 ability = Value(creature, CREATURE_VALUE_ABILITY);
        const u32 level = Value(creature, CREATURE_VALUE_LEVEL);
        u32 item = 0;
        if (ability == kAbilityGathers && BattleSystem_Random(s) % 10 == 0) {
            item = GatheredItem(s, level);
        } else if (ability == kAbilityFindsHoney) {
            // Level 35 gives step 3, a 20% chance, and level 100 gives step 9, 50%. Levels up to
            // 10 are split off so that level 0 cannot wrap.
            const u32 step = level <= 10 ? 0 : (level - 1) / 10;
            if (step >= std::size(kHoneyChance)) {
                // Above level 100: no row of the table; nothing is found.
                continue;
            }
            if (BattleSystem_Random(s) % 100 < kHoneyChance[step]) {
                item = kHoney;
            }
        }
        if (item != 0) {
            Creature_SetValue(creature, CREATURE_VALUE_HELD_ITEM, &item);
        }
    }
    return 0;
}

u32 BtlCmd_TryEatTargetBerry(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 keptOffset = static_cast<s32>(BattleScript_Read(c));
    const s32 failOffset = static_cast<s32>(BattleScript_Read(c));
    const u32 a = Attacker(c);
    const u32 d = Defender(c);
    const BattlerRecord &defender = c->battlers[d];
    if (KeepsItem(c, a, d)) {
        BattleScript_Skip(c, keptOffset);
        return 0;
    }
    // The flag matters only while an item is held; an empty-handed defender is still passed on,
    // and the result of that call decides.
    const bool edible = defender.heldItem == 0 || (defender.counterWordB & kItemFlagNotEaten) == 0;
    if (edible && BattleRules_EatTargetItem(s, c, d) == 1) {
        return 0;
    }
    BattleScript_Skip(c, failOffset);
    return 0;
}

u32 BtlCmd_TryThrowHeldItem(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (BattleRules_ApplyThrownItem(s, c, Attacker(c)) != 1) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_ApplyItemToBattler(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 b;
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &b)) {
        BattleSystem_ApplyItemToCreature(s, b, c->partySlot[b], 0, static_cast<u32>(c->msgItem));
    }
    return 0;
}

u32 BtlCmd_ConsumeHeldItem(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 b;
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &b)) {
        // Recorded before it is cleared, or BtlCmd_TryRestoreConsumedItem would have nothing to
        // give back. The follow-up call comes last and so runs with the item already gone.
        c->consumedItem[b] = c->battlers[b].heldItem;
        c->battlers[b].heldItem = 0;
        BattleRules_AfterItemUsedUp(s, c, b);
    }
    return 0;
}

// Hands the recorded item to the script through msgItem and clears the record through the
// reference, so a second try with no new consumption takes the branch. The held item itself is not
// written here.
u32 BtlCmd_TryRestoreConsumedItem(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    u16 &item = c->consumedItem[Attacker(c)];
    if (item == 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    c->msgItem = item;
    item = 0;
    return 0;
}
