/*
 * Applies one medicine-like item to a party creature and, when that creature is fighting, to its
 * battler record as well. The entry function at the end picks the battler that fights with the
 * creature and packs it all into a Use. The effect groups then run in a fixed order, cures,
 * boosts, PP and HP, each testing its own item parameters and reporting whether it changed
 * anything. Friendship comes last because it depends on their combined answer, which is also the
 * result returned.
 */
#include "game/battle/engine/battle_item_use.h"

#include "game/battle/battle_system.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"

namespace {

// Ids handed to BattleContext_GetItemParam. The runs 27-32, 45-47 and 56-58 are reached by adding
// an offset to their first id, so they must stay consecutive.
enum ItemParam : u32 {
    kCureSleep = 15,
    kCurePoison = 16,
    kCureBurn = 17,
    kCureFreeze = 18,
    kCureParalysis = 19,
    kCureConfusion = 20,
    kCureInfatuation = 21,
    kGuardSide = 22,
    kRevive = 23,
    kBoostFirst = 27, // 27-32 stages, 33 the critical-hit boost
    kBoostCritical = 33,
    kRestorePpOne = 36,
    kRestorePpAll = 37,
    kRestoreHp = 38,
    kFriendshipLow = 45, // 45-47 the ranges, 56-58 their changes
    kHpAmount = 54,
    kPpAmount = 55,
    kFriendshipChangeLow = 56,
};

constexpr u32 kSleepBits = 0x7;
constexpr u32 kNightmareBit = 1u << 27;
constexpr u32 kConfusionBits = 0x7;
constexpr u32 kInfatuationBits = 0xFu << 16;
constexpr u32 kCriticalBoostBit = 1u << 20;
constexpr u32 kTransformedBit = 1u << 21;
constexpr u32 kSideGuardBit = 0x40;
constexpr u32 kSideGuardTurns = 5;
constexpr u32 kCopiedPpCounter = 75;
constexpr u32 kMaxStage = 12;
constexpr u32 kFriendBall = 11;
constexpr u32 kHoldEffectFriendship = 53;
// The creature field the friendship bonus compares with the battle's place.
constexpr u32 kMetPlaceField = 152;
// Stage of each boost parameter 27-32: attack, defense, special attack,
// special defense, speed, accuracy.
constexpr u32 kBoostStages[] = { 1, 2, 4, 5, 3, 6 };

// The record points at a real battler even when active is false, so writes to it have to test
// active first. The one exception is the far-side HP amount, which is stored either way.
struct Use {
    BattleSystem *system;
    BattleContext *context;
    CreatureRecord *creature;
    BattlerRecord *record;
    u32 battler;
    u32 item;
    bool active;
};

s32 Param(const Use &u, u32 param)
{
    return BattleContext_GetItemParam(u.context, u.item, param);
}

u32 Value(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// The party creature's status decides whether there is anything to cure; the record only follows
// it. Bits outside the mask survive in both. Nightmare sits in the volatile word, so it has to be
// cleared separately when sleep ends.
bool CureStatus(Use &u, u32 mask, bool alsoNightmare)
{
    const u32 status = Value(u.creature, CREATURE_VALUE_STATUS);
    if ((status & mask) == 0) {
        return false;
    }
    const u32 cured = status & ~mask;
    Creature_SetValue(u.creature, CREATURE_VALUE_STATUS, &cured);
    if (u.active) {
        u.record->status &= ~mask;
        if (alsoNightmare) {
            u.record->volatileStatus &= ~kNightmareBit;
        }
    }
    return true;
}

bool CureVolatile(Use &u, u32 mask)
{
    if (!u.active || (u.record->volatileStatus & mask) == 0) {
        return false;
    }
    u.record->volatileStatus &= ~mask;
    return true;
}

bool Cures(Use &u)
{
    static const struct {
        u32 param;
        u32 mask;
    } kStatusCures[] = { { kCurePoison, 0xF88 }, { kCureBurn, 0x10 }, { kCureFreeze, 0x20 }, { kCureParalysis, 0x40 } };
    bool changed = false;
    if (Param(u, kCureSleep) != 0) {
        // The compound assignment evaluates its right side each time, so an item with several
        // cures applies them all. A short-circuiting or would stop after the first success.
        changed |= CureStatus(u, kSleepBits, true);
    }
    for (const auto &cure : kStatusCures) {
        if (Param(u, cure.param) != 0) {
            changed |= CureStatus(u, cure.mask, false);
        }
    }
    if (Param(u, kCureConfusion) != 0) {
        changed |= CureVolatile(u, kConfusionBits);
    }
    if (Param(u, kCureInfatuation) != 0) {
        changed |= CureVolatile(u, kInfatuationBits);
    }
    // Value 1 takes the number of turns, so a nonzero reading means the guard is still up. The
    // item then neither extends it nor counts as a change.
    if (Param(u, kGuardSide) != 0 && BattleContext_GetValue(u.system, u.context, 1, u.battler) == 0) {
        const u32 word = BattleContext_GetValue(u.system, u.context, 0, u.battler);
        BattleContext_SetValue(u.system, u.context, 0, u.battler, word | kSideGuardBit);
        BattleContext_SetValue(u.system, u.context, 1, u.battler, kSideGuardTurns);
        changed = true;
    }
    return changed;
}

bool Boosts(Use &u)
{
    if (!u.active) {
        return false;
    }
    bool changed = false;
    for (u32 n = 0; n < 6; n++) {
        s8 &stage = u.record->statStages[kBoostStages[n]];
        // The parameter is a plain yes or no: a boost is one stage whatever its value. Stage 11
        // becomes 12, while 12 stays put and reports no change.
        if (Param(u, kBoostFirst + n) != 0 && stage <= static_cast<s8>(kMaxStage - 1)) {
            stage++;
            changed = true;
        }
    }
    if (Param(u, kBoostCritical) != 0 && (u.record->volatileStatus & kCriticalBoostBit) == 0) {
        u.record->volatileStatus |= kCriticalBoostBit;
        changed = true;
    }
    return changed;
}

bool RestorePp(Use &u, u32 slot)
{
    const u32 pp = Value(u.creature, CREATURE_VALUE_PP_1 + slot);
    // A full move reports no change, so an item that finds nothing to refill has no effect and
    // earns no friendship.
    if (pp == Value(u.creature, CREATURE_VALUE_MAX_PP_1 + slot)) {
        return false;
    }
    const s32 amount = Param(u, kPpAmount);
    Creature_AddValue(u.creature, CREATURE_VALUE_PP_1 + slot, amount);
    // A transformed battler, or a slot whose bit is set in this counter, has PP in the record that
    // does not belong to the creature's own move. Only the party creature is refilled then.
    const bool copied = ((BattlerRecord_GetCounter(u.record, kCopiedPpCounter) >> slot) & 1) != 0;
    if (u.active && (u.record->volatileStatus & kTransformedBit) == 0 && !copied) {
        const s32 now = u.record->pp[slot] + amount;
        const s32 max = static_cast<s32>(Value(u.creature, CREATURE_VALUE_MAX_PP_1 + slot));
        // With a maximum of 15 and an amount of 10, 3 PP becomes 13 and 8 PP stops at 15.
        u.record->pp[slot] = static_cast<u8>(now < 0 ? 0 : now > max ? max : now);
    }
    return true;
}

bool RestoresPp(Use &u, u32 moveSlot)
{
    bool changed = false;
    if (Param(u, kRestorePpOne) != 0 && moveSlot < 4) {
        changed |= RestorePp(u, moveSlot);
    }
    if (Param(u, kRestorePpAll) != 0) {
        for (u32 slot = 0; slot < 4; slot++) {
            changed |= RestorePp(u, slot);
        }
    }
    return changed;
}

bool RestoresHp(Use &u)
{
    if (Param(u, kRestoreHp) == 0) {
        return false;
    }
    const u32 hp = Value(u.creature, CREATURE_VALUE_HP);
    const u32 max = Value(u.creature, CREATURE_VALUE_MAX_HP);
    const bool revive = Param(u, kRevive) != 0;
    // A reviving item needs HP of 0 and an ordinary one needs HP above 0. r folds both rules into
    // one value, where 0 means refused.
    const u32 r = revive ? (hp == 0 ? 1 : 0) : hp;
    if (r == 0 || hp == max) {
        return false;
    }
    const u32 kind = static_cast<u32>(Param(u, kHpAmount));
    auto atLeastOne = [](u32 v) { return v == 0 ? 1u : v; };
    // Amounts 253, 254 and 255 mean a quarter, half and all of the maximum; others are literal HP.
    // A maximum of 30 gives 750 / 100 = 7 for a quarter, and a maximum of 3 would give 0, so it is
    // raised to 1.
    const u32 amount = kind == 253 ? atLeastOne(max * 25 / 100)
        : kind == 254              ? atLeastOne(max / 2)
        : kind == 255              ? max
                                   : kind;
    Creature_AddValue(u.creature, CREATURE_VALUE_HP, static_cast<s32>(amount));
    // A revived creature's record is left alone here. On the far side the record's HP also stays
    // as it was, and the amount stored is the item's full amount, not cut to the HP that was
    // missing.
    if (!revive) {
        if ((BattleSystem_GetBattlerSide(u.system, u.battler) & 1) != 0) {
            u.record->lastScriptWord = amount;
        } else if (u.active) {
            const s64 now = static_cast<s64>(u.record->hp) + amount;
            u.record->hp = static_cast<s32>(now > static_cast<s64>(u.record->maxHp) ? u.record->maxHp : now);
        }
    }
    return true;
}

void ChangeFriendship(Use &u)
{
    const u32 friendship = Value(u.creature, CREATURE_VALUE_FRIENDSHIP);
    s32 delta = 0;
    // A later range wins; only reached when the item did something else.
    if (Param(u, kFriendshipLow) != 0 && friendship <= 99) {
        delta = Param(u, kFriendshipChangeLow);
    }
    if (Param(u, kFriendshipLow + 1) != 0 && friendship >= 100 && friendship <= 199) {
        delta = Param(u, kFriendshipChangeLow + 1);
    }
    if (Param(u, kFriendshipLow + 2) != 0 && friendship > 199) {
        delta = Param(u, kFriendshipChangeLow + 2);
    }
    if (delta == 0) {
        return;
    }
    // Bonuses apply to gains only; a loss is passed on unchanged. The order matters because the
    // held item multiplies last: a gain of 5 with both single points becomes 7, then 7 * 150 / 100
    // = 10.
    if (delta > 0) {
        if (Value(u.creature, CREATURE_VALUE_BALL) == kFriendBall) {
            delta++;
        }
        if (Value(u.creature, kMetPlaceField) == BattleSystem_GetPlaceNameId(u.system)) {
            delta++;
        }
        const u32 held = Value(u.creature, CREATURE_VALUE_HELD_ITEM);
        const s32 holdEffect = BattleContext_GetItemParam(u.context, held, ITEM_PARAM_HOLD_EFFECT);
        if (holdEffect == static_cast<s32>(kHoldEffectFriendship)) {
            delta = delta * 150 / 100;
        }
    }
    Creature_AddValue(u.creature, CREATURE_VALUE_FRIENDSHIP, delta);
    if (u.active) {
        const s32 now = u.record->friendship + delta;
        u.record->friendship = static_cast<u8>(now < 0 ? 0 : now > 255 ? 255 : now);
    }
}

} // namespace

u32 BattleSystem_ApplyItemToCreature(BattleSystem *system, u32 battler, u32 partySlot, u32 moveSlot, u32 item)
{
    BattleContext *context = BattleSystem_GetContext(system);
    if (context == nullptr || battler >= BATTLE_MAX_BATTLERS
        || partySlot >= BattleSystem_GetPartyCount(system, battler)) {
        return 0;
    }
    u32 a = battler;
    const u32 s0 = context->partySlot[battler];
    u32 s1 = s0;
    const u32 type = system->battleType;
    const bool nearSide = (BattleSystem_GetBattlerSide(system, battler) & 1) == 0;
    // The first test is an exact match, so a trainer double battle with further type bits set does
    // not pass it. In these battles the partner may be the one fighting with the chosen creature,
    // and its record must then be the one changed.
    if (type == (BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE) || ((type & BATTLE_BIT_TWO_OPPONENTS) != 0 && nearSide)) {
        const u32 partner = BattleSystem_GetPartner(system, battler);
        if (partner < BATTLE_MAX_BATTLERS) {
            s1 = context->partySlot[partner];
            if (s1 == partySlot) {
                a = partner;
            }
        }
    }
    CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, partySlot);
    if (creature == nullptr) {
        return 0;
    }
    Use u { system, context, creature, &context->battlers[a], a, item, partySlot == s0 || partySlot == s1 };
    bool changed = Cures(u);
    changed |= Boosts(u);
    changed |= RestoresPp(u, moveSlot);
    changed |= RestoresHp(u);
    // Friendship moves only when an effect took hold, so a wasted item cannot raise it.
    if (changed) {
        ChangeFriendship(u);
    }
    return changed ? 1 : 0;
}
