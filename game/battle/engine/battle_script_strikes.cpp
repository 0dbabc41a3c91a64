/*
 * Carries out the script commands for moves whose damage or effect does not follow the usual path:
 * counters, substitutes, delayed attacks and heals, and strikes made by the whole party. Counters
 * take the recorded hit from moveStates, scale it into c->damage and aim at whoever dealt it. The
 * delayed commands just fill per-battler timers and stored values. The party strike runs once per
 * hit and carries its place from one run to the next in partyStrikeSlot, with hitsLeft telling
 * whether another hit follows.
 */
#include "game/battle/engine/battle_script_damage.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/move_targets.h"
#include "game/data/creature/creature.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/frame/debug_assert.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kResultFailed = 0x40;
constexpr u32 kMoveStatusFailed = 0x1;
// Bit 20 of the 64-bit side word says that a battler draws the moves, and the two bits from 21 up
// hold its index. With bits 20 and 22 set, the shift and mask give battler 2.
constexpr u64 kRedirectOn = 1ull << 20;
constexpr u32 kRedirectShift = 21;
constexpr u32 kNoTargetSubScript = 281;
constexpr s32 kNoTargetStep = 38;
constexpr u32 kBindingTurns = 7u << 13;
constexpr u32 kDelayedAttackSide = 1u << 4;
constexpr u32 kHelpedByPartner = 1u << 3;
constexpr u32 kEggKind = 494;
constexpr u32 kPartyStrikeMessage = 481;
constexpr u32 kPartyStrikeSkipChecks = 253;

bool HasHp(System *s, const Context *c, s32 battler)
{
    // The in-battle test comes first because the index may be negative or out of range, and must
    // be ruled on before battlers is read.
    return BattleRules_IsBattlerInBattle(s, battler) && c->battlers[battler].hp > 0;
}

// 32-bit products wrap as on the handheld, without undefined behaviour.
s32 Times(s32 a, s32 b)
{
    return static_cast<s32>(static_cast<u32>(a) * static_cast<u32>(b));
}

s32 TimesOneAndAHalf(s32 value)
{
    // Multiplies before dividing to keep the half, then rounds toward zero: 25 gives 375 / 10 =
    // 37, and -25 gives -37.
    return Times(value, 15) / 10;
}

bool IsHelped(const Context *c, u32 battler)
{
    return (c->moveStates[battler].flags & kHelpedByPartner) != 0;
}

// The battler that took the hit to answer, and how much it took.
struct Retaliation {
    s32 source;
    s32 damage;
};

enum class CounterKind { Physical, Special, AnyDamage };

Retaliation GetRetaliation(const Context *c, u32 attacker, CounterKind kind)
{
    const BattlerMoveState &m = c->moveStates[attacker];
    if (kind == CounterKind::AnyDamage) {
        // The source is handed back unchecked, as it indexes nothing here; Counter tests it before
        // use.
        return { m.lastHitAttacker, m.lastHitDamage };
    }
    const bool physical = kind == CounterKind::Physical;
    const s32 source = physical ? m.lastPhysicalAttacker : m.lastSpecialAttacker;
    // The per-source damage arrays are indexed by battler, so an unset or bad source returns
    // damage 0, which Counter treats as nothing to answer.
    if (source < 0 || static_cast<u32>(source) >= BATTLE_MAX_BATTLERS) {
        return { source, 0 };
    }
    return { source, physical ? m.physicalDamageFrom[source] : m.specialDamageFrom[source] };
}

// The counter strikes the source, or the battler that draws its side's
// moves; with nobody standing there, a foe at random, and with nobody at
// all the move ends through sub-script 281.
void AimCounter(System *s, Context *c, u32 attacker, u32 source)
{
    const u64 side = c->sideCounters[BattleSystem_GetBattlerSide(s, source) & 1];
    const s32 redirector = static_cast<s32>((side >> kRedirectShift) & 3);
    // A redirector without HP is ignored and the counter stays on the battler that dealt the hit.
    c->defender = (side & kRedirectOn) != 0 && HasHp(s, c, redirector) ? redirector : static_cast<s32>(source);
    if (!HasHp(s, c, c->defender)) {
        c->defender = static_cast<s32>(BattleRules_PickRandomFoe(s, c, attacker));
        if (!HasHp(s, c, c->defender)) {
            c->returnStep = kNoTargetStep;
            BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, kNoTargetSubScript);
        }
    }
    // Comes last because it needs the final defender, after redirection and any random pick.
    Battler_ApplyPressure(c, attacker, static_cast<u32>(c->defender));
}

// Commands 90, 91 and 147 after their operands: true when the counter is
// made, false when it fails.
bool Counter(System *s, Context *c, CounterKind kind)
{
    if (!BattleRules_IsBattlerInBattle(s, c->attacker)) {
        Debug_AssertFailed();
        return false;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    const Retaliation hit = GetRetaliation(c, attacker, kind);
    // The order matters: the source is known to be in battle before its side and HP are looked up.
    // A hit from the attacker's own side is not answered.
    if (hit.damage == 0 || !BattleRules_IsBattlerInBattle(s, hit.source)
        || BattleSystem_GetBattlerSide(s, static_cast<u32>(hit.source)) == BattleSystem_GetBattlerSide(s, attacker)
        || !HasHp(s, c, hit.source)) {
        return false;
    }
    // The sign of the recorded damage is kept. A recorded 30 becomes 60 for the physical and
    // special kinds, and 450 / 10 = 45 for any damage.
    c->damage = kind == CounterKind::AnyDamage ? TimesOneAndAHalf(hit.damage) : Times(hit.damage, 2);
    AimCounter(s, c, attacker, static_cast<u32>(hit.source));
    return true;
}

u32 CounterWithFailureBits(System *s, Context *c, CounterKind kind)
{
    BattleScript_Skip(c, 1);
    if (!Counter(s, c, kind)) {
        // Counter also fails when the attacker itself is not in battle, and then there is no valid
        // hitRecords entry to mark.
        if (BattleRules_IsBattlerInBattle(s, c->attacker)) {
            c->hitRecords[c->attacker].flags |= kMoveStatusFailed;
        }
        c->moveResultFlags |= kResultFailed;
    }
    return 0;
}

u32 StrikerValue(const CreatureRecord *creature, u32 field)
{
    return Creature_GetValue(creature, field, nullptr);
}

// The next eligible slot from `slot` on, or the party count.
u32 NextStrikeSlot(System *s, Context *c, u32 attacker, u32 slot)
{
    const u32 count = BattleSystem_GetPartyCount(s, attacker);
    while (slot < count && !BattleScript_IsPartyStrikeEligible(s, c, attacker, slot)) {
        slot++;
    }
    return slot;
}

// Uses the striker's base attack and the target's base defense by species and form, so stat stages
// play no part. The steps truncate, so their order must stay. With attack 100, power 10, level 50
// and defense 80: 1000, times 22 is 22000, divided by 80 is 275, then 275 / 50 + 2 = 7. A critical
// multiplier of 1 keeps 7, and a partner's help makes it 10 before the variance.
s32 PartyStrikeDamage(System *s, Context *c, const CreatureRecord *striker, u32 attacker, u32 defender)
{
    const BattlerRecord &target = c->battlers[defender];
    const u32 level = StrikerValue(striker, CREATURE_VALUE_LEVEL);
    const u32 power = BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_POWER);
    s32 defense = static_cast<s32>(Species_GetFormValue(target.species, target.formFlags & 0x1F,
        SPECIES_VALUE_BASE_DEFENSE));
    // A defense of 0 would divide by zero below, so 1 stands in for it.
    if (defense == 0) {
        Debug_AssertFailed();
        defense = 1;
    }
    s32 d = static_cast<s32>(Species_GetFormValue(StrikerValue(striker, CREATURE_VALUE_SPECIES),
        StrikerValue(striker, CREATURE_VALUE_FORM), SPECIES_VALUE_BASE_ATTACK));
    d = Times(d, static_cast<s32>(power));
    d = Times(d, static_cast<s32>(level * 2 / 5 + 2));
    d = d / defense;
    d = d / 50 + 2;
    d = Times(d, c->critMultiplier);
    if (IsHelped(c, attacker)) {
        d = TimesOneAndAHalf(d);
    }
    return BattleRules_ApplyDamageVariance(s, c, d);
}

} // namespace

bool BattleScript_IsPartyStrikeEligible(BattleSystem *system, BattleContext *context, u32 battler, u32 slot)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    // The battler on the field may strike whatever its HP or status, so this test comes before the
    // lookup and the checks meant for the rest of the party.
    if (slot == context->partySlot[battler]) {
        return true;
    }
    const CreatureRecord *creature = BattleSystem_GetPartyCreature(system, battler, slot);
    if (creature == nullptr) {
        return false;
    }
    const u32 kind = StrikerValue(creature, CREATURE_VALUE_SPECIES_OR_EGG);
    return StrikerValue(creature, CREATURE_VALUE_HP) != 0 && kind != 0 && kind != kEggKind
        && StrikerValue(creature, CREATURE_VALUE_STATUS) == 0;
}

u32 BtlCmd_CounterPhysical(System *s, Context *c)
{
    return CounterWithFailureBits(s, c, CounterKind::Physical);
}

u32 BtlCmd_CounterSpecial(System *s, Context *c)
{
    return CounterWithFailureBits(s, c, CounterKind::Special);
}

u32 BtlCmd_CounterAnyDamage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    // Failure is reported by a jump here, not by the failure bits the other two counters set.
    if (!Counter(s, c, CounterKind::AnyDamage)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_TryMakeSubstitute(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (!BattleRules_IsBattlerInBattle(s, c->attacker)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    BattlerRecord &r = c->battlers[c->attacker];
    const s32 quarter = BattleRules_DivideNonZero(static_cast<s32>(r.maxHp), 4);
    // The cost must leave some HP: with 100 maximum HP the quarter is 25, so 25 HP fails and 26
    // goes through with 1 to spare.
    if (quarter >= r.hp) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    // The cost is left in hpChange as a negative amount and hp is not touched here. The shield
    // gets the same amount, and the binding turn count in bits 13-15 is cleared.
    c->hpChange = -quarter;
    r.shieldHp = static_cast<u32>(quarter);
    r.volatileStatus &= ~kBindingTurns;
    return 0;
}

u32 BtlCmd_ScheduleDelayedAttack(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (!BattleRules_IsBattlerInBattle(s, c->attacker) || !BattleRules_IsBattlerInBattle(s, c->defender)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    const u32 defender = static_cast<u32>(c->defender);
    // Timers are kept per target, so a second attack on the same target fails until the first has
    // run out, whoever used it.
    if (c->delayedAttackTurns[defender] != 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 side = BattleSystem_GetBattlerSide(s, defender) & 1;
    c->sideConditions[side] |= kDelayedAttackSide;
    c->delayedAttackTurns[defender] = 3;
    c->delayedAttackMove[defender] = static_cast<u16>(c->currentMove);
    c->delayedAttackUser[defender] = c->attacker;
    const s32 damage = BattleRules_CalcBaseDamage(s, c, static_cast<u32>(c->currentMove), c->sideConditions[side],
        c->fieldConditions, 0, 0, attacker, defender, 1);
    // Damage is worked out now and stored for later as a negative number. It is negated before the
    // variance and the help bonus, so both work on the negative value: a stored -25 becomes -37
    // with help.
    s32 stored = BattleRules_ApplyDamageVariance(s, c, -damage);
    if (IsHelped(c, attacker)) {
        stored = TimesOneAndAHalf(stored);
    }
    c->delayedAttackDamage[defender] = stored;
    return 0;
}

u32 BtlCmd_ScheduleDelayedHeal(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (!BattleRules_IsBattlerInBattle(s, c->attacker)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    if (c->delayedHealTurns[attacker] != 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    c->delayedHealTurns[attacker] = 2;
    // Remembers which party slot asked for the heal, as another creature may stand in this
    // position when the timer ends.
    c->delayedHealSlot[attacker] = c->partySlot[attacker];
    return 0;
}

u32 BtlCmd_PartyStrikeHit(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    if (!BattleRules_IsBattlerInBattle(s, c->attacker) || !BattleRules_IsBattlerInBattle(s, c->defender)) {
        Debug_AssertFailed();
        c->damage = 0;
        c->hitsLeft = 1;
        return 0;
    }
    const u32 attacker = static_cast<u32>(c->attacker);
    // A total of 0 marks the first run of the move. Later runs skip this block, or the search
    // would start again at slot 0.
    if (c->hitsTotal == 0) {
        c->hitsTotal = 2;
        c->savedSkipChecks = kPartyStrikeSkipChecks;
        c->partyStrikeSlot = static_cast<u8>(NextStrikeSlot(s, c, attacker, 0));
    }
    const u32 slot = c->partyStrikeSlot;
    const CreatureRecord *striker = slot < BattleSystem_GetPartyCount(s, attacker)
        ? BattleSystem_GetPartyCreature(s, attacker, slot)
        : nullptr;
    if (striker == nullptr) {
        // No creature left to strike from (the party changed under the move).
        Debug_AssertFailed();
        c->damage = 0;
        c->hitsLeft = 1;
        return 0;
    }
    c->damage = -PartyStrikeDamage(s, c, striker, attacker, static_cast<u32>(c->defender));
    c->message.kind = 2;
    c->message.id = kPartyStrikeMessage;
    // Packs two numbers into one argument, the battler in the low byte and the slot above it:
    // battler 2 with slot 3 gives 770.
    c->message.args[0] = static_cast<s32>(attacker | (slot << 8));
    c->hitsLeft = 2;
    // Looks ahead so that the last striker is known while it strikes. hitsLeft is a signal, not a
    // count: 2 means go on, 1 means this was the last. In a party of three with slot 1 fainted,
    // slot 0 strikes and finds 2 next; slot 2 then finds 3, the party count, and ends the move.
    const u32 next = NextStrikeSlot(s, c, attacker, slot + 1);
    c->partyStrikeSlot = static_cast<u8>(next);
    if (next >= BattleSystem_GetPartyCount(s, attacker)) {
        c->hitsLeft = 1;
    }
    return 0;
}
