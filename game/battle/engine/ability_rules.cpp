/*
 * Answers the rule engine's questions about battlers from the battle context: which ability is in
 * force, who has one, whether an item can be taken, whether a switch is possible. The ability
 * questions go through Battler_GetAbility, so suppression and grounding are applied in one place
 * and the counts see the same ability as the defender test. Nearly everything here only reads
 * state. The exceptions are the defender test, which records an ignored ability in the context,
 * and the level chance, which may draw a random number.
 */
#include "game/battle/engine/ability_rules.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/held_items.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item.h"
#include "game/data/storage/party.h"

#include <cstdint>

namespace {

constexpr u32 kAbilityFloating = 26;
constexpr u32 kAbilityKeepsWhenSuppressed = 121;
constexpr u32 kAbilityIgnoresDefender = 104;
// Three adjacent bits, 12 to 14; any one of them being set is enough to ground the whole field.
constexpr u32 kFieldGrounded = 0x7u << 12;
constexpr u32 kEffectSuppressed = 1u << 21;
constexpr u32 kEffectGrounded = 1u << 10;
constexpr u32 kHitIgnoredAbility = 1u << 3;
constexpr u32 kFlagIgnoredAbility = 1u << 23;
// Party slot 0 sits at bit 23 of a side's counter word, so slot 2 is bit 25.
constexpr u32 kItemGoneShift = 23;

bool Living(const BattleContext *context, u32 battler)
{
    return context->battlers[battler].hp > 0;
}

// With two opponents only battlers of an even kind share a party with their partner; in other
// doubles without four players both sides do.
bool SharesParty(BattleSystem *system, u32 battler)
{
    const u32 type = system->battleType;
    if ((type & BATTLE_BIT_DOUBLE) == 0 || (type & BATTLE_BIT_FOUR_PLAYERS) != 0) {
        return false;
    }
    return (type & BATTLE_BIT_TWO_OPPONENTS) == 0 || (BattleSystem_GetBattlerKind(system, battler) & 1) == 0;
}

} // namespace

u32 Battler_GetAbility(const BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const BattlerRecord &r = context->battlers[battler];
    // Ability 121 outlasts suppression; all others read as 0 while the effect bit is set.
    if ((r.battlerEffectFlags & kEffectSuppressed) != 0 && r.ability != kAbilityKeepsWhenSuppressed) {
        return 0;
    }
    if (r.ability == kAbilityFloating
        && ((context->fieldConditions & kFieldGrounded) != 0 || (r.battlerEffectFlags & kEffectGrounded) != 0)) {
        return 0;
    }
    return r.ability;
}

// The defender's ability is read with suppression already applied, so a suppressed ability neither
// counts nor gets marked as ignored. An attacker index out of range skips the exemption and gives
// the plain answer.
bool BattleRules_DefenderAbilityApplies(BattleContext *context, u32 attacker, u32 defender, u32 ability)
{
    const bool has = Battler_GetAbility(context, defender) == ability;
    if (attacker < BATTLE_MAX_BATTLERS && Battler_GetAbility(context, attacker) == kAbilityIgnoresDefender) {
        u32 &flags = context->hitRecords[attacker].flags;
        // The hit record's bit works as the "already noted" latch: while it stays set, later
        // queries in the same action leave battleFlags alone, even if its bit was cleared in
        // between.
        if (has && (flags & kHitIgnoredAbility) == 0) {
            flags |= kHitIgnoredAbility;
            context->battleFlags |= kFlagIgnoredAbility;
        }
        return false;
    }
    return has;
}

// What the result means depends on the mode: usually a count, but a bit mask or an index plus one
// for two of them. Only the "living" modes look at HP, so fainted battlers count in the rest.
u32 BattleRules_CountAbility(BattleSystem *system, BattleContext *context, u32 mode, u32 battler, u32 ability)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    u32 answer = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if (Battler_GetAbility(context, i) != ability) {
            continue;
        }
        const bool own = BattleSystem_GetBattlerSide(system, i) == side;
        switch (mode) {
        case ABILITY_COUNT_OWN_SIDE:
            answer += own ? 1 : 0;
            break;
        case ABILITY_COUNT_OWN_SIDE_LIVING:
            answer += own && Living(context, i) ? 1 : 0;
            break;
        case ABILITY_COUNT_OTHER_SIDE:
            answer += !own ? 1 : 0;
            break;
        case ABILITY_COUNT_OTHER_SIDE_LIVING:
            answer += !own && Living(context, i) ? 1 : 0;
            break;
        // Living holders at 1 and 3 on the other side give 2 | 8 = 10.
        case ABILITY_COUNT_OTHER_SIDE_LIVING_MASK:
            answer |= !own && Living(context, i) ? 1u << i : 0;
            break;
        case ABILITY_COUNT_ALL:
            answer++;
            break;
        case ABILITY_COUNT_OTHERS:
            answer += i != battler ? 1 : 0;
            break;
        // The index goes out plus one so that 0 can mean nobody: a holder at battler 2 gives 3,
        // and later holders don't replace it.
        case ABILITY_COUNT_FIRST_OTHER:
            if (i != battler && answer == 0) {
                answer = i + 1;
            }
            break;
        case ABILITY_COUNT_ALL_LIVING:
            answer += Living(context, i) ? 1 : 0;
            break;
        case ABILITY_COUNT_OTHERS_LIVING:
            answer += i != battler && Living(context, i) ? 1 : 0;
            break;
        default:
            return 0;
        }
    }
    return answer;
}

// Mode 0 leaves the battler itself out, while mode 1 includes it if it lives; any other mode gives
// 0.
u32 BattleRules_CountLivingBattlers(BattleSystem *system, BattleContext *context, u32 mode, u32 battler)
{
    const u32 side = BattleSystem_GetBattlerSide(system, battler);
    u32 count = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if (!Living(context, i)) {
            continue;
        }
        if (mode == 0) {
            count += i != battler ? 1 : 0;
        } else if (mode == 1) {
            count += BattleSystem_GetBattlerSide(system, i) == side ? 1 : 0;
        }
    }
    return count;
}

// One shared bit is enough, and fainted battlers are checked too.
bool BattleRules_AnyBattlerHasEffect(BattleSystem *system, BattleContext *context, u32 mask)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(system); i++) {
        if ((context->battlers[i].battlerEffectFlags & mask) != 0) {
            return true;
        }
    }
    return false;
}

s32 BattleRules_WrapProduct(s32 a, s32 b)
{
    // Signed overflow is undefined in C++, unsigned overflow wraps: 65536 x 65536 gives 0.
    return static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b));
}

s32 BattleRules_DivideNonZero(s32 a, s32 b)
{
    if (a == 0) {
        return 0;
    }
    // A divisor of 0 still leaves a non-zero value non-zero, with its sign.
    if (b == 0) {
        return a > 0 ? 1 : -1;
    }
    // The one quotient that overflows: keep it in range.
    if (b == -1 && a == INT32_MIN) {
        return INT32_MAX;
    }
    const s32 q = a / b;
    if (q != 0) {
        return q;
    }
    // The quotient was truncated to 0, so the smallest step in the direction of a is used: 3 / 8
    // gives 1 and -3 / 8 gives -1.
    return a > 0 ? 1 : -1;
}

bool Battler_HasTakeableItem(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const BattlerRecord &r = context->battlers[battler];
    const u32 side = BattleSystem_GetBattlerSide(system, battler) & 1;
    const u32 slot = context->partySlot[battler];
    // The slot is checked before the shift, so a slot outside the party can't pick an unrelated
    // bit; it counts as not gone.
    const bool gone = slot < BATTLE_PARTY_SLOTS && ((context->sideCounters[side] >> (kItemGoneShift + slot)) & 1) != 0;
    return r.heldItem != 0 && !gone && !Item_IsMail(r.heldItem);
}

bool Battler_HeldItemIsNotMail(const BattleContext *context, u32 battler)
{
    // An index out of range answers true, so this result alone doesn't prove that an item is held.
    return battler >= BATTLE_MAX_BATTLERS || !Item_IsMail(context->battlers[battler].heldItem);
}

bool BattleRules_LevelChanceSucceeds(BattleSystem *system, BattleContext *context)
{
    const u32 attacker = static_cast<u32>(context->attacker) & 3;
    const u32 defender = static_cast<u32>(context->defender) & 3;
    const u32 a = context->battlers[attacker].level;
    const u32 d = context->battlers[defender].level;
    if (a >= d) {
        return true;
    }
    const u32 r = BattleSystem_Random(system) & 0xFF;
    // For level 10 against 40, d / 4 is 10, so (50 * r >> 8) must reach 10: r from 52 to 255
    // succeeds, 204 cases in 256.
    return d / 4 < ((a + d) * r >> 8) + 1;
}

bool BattleRules_CanSwitch(BattleSystem *system, BattleContext *context, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    const u32 own = context->partySlot[battler];
    // Starting from the battler's own slot makes the second exclusion harmless when there is no
    // partner in the same party.
    u32 partnerSlot = own;
    if (SharesParty(system, battler)) {
        const u32 partner = BattleSystem_GetPartner(system, battler);
        if (partner < BATTLE_MAX_BATTLERS) {
            partnerSlot = context->partySlot[partner];
        }
    }
    const u32 count = BattleSystem_GetPartyCount(system, battler);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
        if (creature == nullptr || slot == own || slot == partnerSlot) {
            continue;
        }
        // Empty slots, eggs and fainted creatures can't come in; one that passes is enough, so the
        // search stops there.
        if (Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) != 0
            && Creature_GetValue(creature, CREATURE_VALUE_EGG_FLAG, nullptr) == 0
            && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) != 0) {
            return true;
        }
    }
    return false;
}
