/*
 * Decides whether the effects a move has requested take place, and which sub-script runs for them.
 * The requests wait in effectRequest, whose high bits state the conditions; taking one sets up the
 * effect and clears the entry, so it is handled once. The answer is then read from the move's
 * result flags, the target's HP and sometimes a chance roll. The remaining functions judge
 * abilities: those that stop a move, those that act at turn end, and one that idles on alternate
 * turns.
 */
#include "game/battle/engine/secondary_effects.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/turn_controller.h"
#include "game/system/frame/debug_assert.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kDidNotLand = 0x801FDA49;

bool Landed(const Context *c)
{
    return (c->moveResultFlags & kDidNotLand) == 0;
}

bool IsBattler(s32 battler)
{
    return battler >= 0 && battler < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

bool TargetAlive(const Context *c)
{
    return IsBattler(c->effectTarget) && c->battlers[c->effectTarget].hp > 0;
}

bool ShieldHit(const Context *c)
{
    return IsBattler(c->effectTarget) && BattleRules_ShieldTookHit(c, static_cast<u32>(c->effectTarget));
}

// sourceKind counts from 1, so kind 2 uses effectRequest[1]. The entry is cleared after the setup
// has read it.
u32 Take(Context *c, u32 sourceKind)
{
    const u32 sub = BattleContext_SetupEffect(c, sourceKind, c->effectRequest[sourceKind - 1]);
    c->effectRequest[sourceKind - 1] = 0;
    return sub;
}

u32 MoveField(const Context *c, s32 move, u32 field)
{
    if (move < 0 || move >= static_cast<s32>(MOVE_COUNT)) {
        return 0;
    }
    return MoveData_GetRecordField(&c->aiArea.moveTable[move], field);
}

// Rolls 0-99 against the move's effect chance, which ability 32 doubles: 30 becomes 60, and 50 or
// more cannot fail. A chance of 0 raises the assert and cannot pass.
bool RollChance(System *s, Context *c)
{
    u32 chance = MoveField(c, c->currentMove, MOVE_VALUE_EFFECT_CHANCE);
    if (Battler_GetAbility(c, static_cast<u32>(c->attacker)) == 32) {
        chance *= 2;
    }
    if (chance == 0) {
        Debug_AssertFailed();
    }
    return BattleSystem_Random(s) % 100 < chance;
}

bool Bit(u32 word, u32 bit)
{
    return (word & (1u << bit)) != 0;
}

} // namespace

// Once a request is taken, *subScript is written even if the answer is false, so callers must go
// by the return value.
u32 BattleRules_CheckEffectRequest(System *, Context *c, u32 *subScript)
{
    // Copied first because Take clears the entry and its bits are still needed below.
    const u32 request = c->effectRequest[0];
    if (request == 0) {
        return false;
    }
    *subScript = Take(c, 1);
    // Bit 29 asks only that the move landed, so the target need not be standing.
    if (Bit(request, 29)) {
        return Landed(c);
    }
    const u32 result = c->moveResultFlags;
    // Result bits 3, 18, 0 and 16 would all fail Landed; request bits 23 and 28 let the effect
    // through in spite of them.
    const bool shielded = Bit(request, 23) && (Bit(result, 3) || Bit(result, 18));
    const bool missed = Bit(request, 28) && (Bit(result, 0) || Bit(result, 16));
    return TargetAlive(c) && (Landed(c) || shielded || missed);
}

// The second request goes before the third, which is looked at only when the second is 0. The
// condition bits are tested in a fixed order, and the first one set decides; a request with none
// of them depends on a chance roll.
u32 BattleRules_CheckAddedEffect(System *s, Context *c, u32 *subScript)
{
    const u32 request = c->effectRequest[1];
    if (request == 0) {
        if (c->effectRequest[2] == 0) {
            return false;
        }
        *subScript = Take(c, 3);
        return TargetAlive(c);
    }
    if (Bit(request, 29)) {
        *subScript = Take(c, 2);
        return Landed(c);
    }
    // Unlike bit 25 below, this does not ask for a standing target.
    if (Bit(request, 24)) {
        *subScript = Take(c, 2);
        return !ShieldHit(c) && Landed(c);
    }
    if (Bit(request, 25)) {
        *subScript = Take(c, 2);
        return TargetAlive(c) && !ShieldHit(c) && Landed(c);
    }
    if (Bit(request, 28)) {
        *subScript = Take(c, 2);
        return TargetAlive(c);
    }
    // The sub-script runs whether or not the roll succeeds. Bit 22 of battleFlags carries the
    // outcome, and it is withdrawn when the target has no HP left.
    if (Bit(request, 26)) {
        if (RollChance(s, c)) {
            c->battleFlags |= 1u << 22;
        }
        *subScript = Take(c, 2);
        if (!TargetAlive(c)) {
            c->battleFlags &= ~(1u << 22);
        }
        return true;
    }
    // Rolled before Take, so a failed roll leaves the request and *subScript as they were.
    if (!RollChance(s, c)) {
        return false;
    }
    *subScript = Take(c, 2);
    return TargetAlive(c) && !ShieldHit(c) && Landed(c);
}

// Returns the sub-script of a defender's ability that stops the current move, or 0. The tests are
// not exclusive, so a later match replaces an earlier one.
u32 BattleRules_GetPreventionScript(Context *c, u32 attacker, u32 defender)
{
    if (attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    static const u16 kSoundMoves[] = { 45, 46, 47, 48, 103, 173, 253, 319, 320, 304, 405, 448 };
    const s32 move = c->currentMove;
    u32 type;
    // Ability 96 makes the move type 0 ahead of the override, and the table type is used only when
    // neither applies.
    if (Battler_GetAbility(c, attacker) == 96) {
        type = 0;
    } else if (c->typeOverride != 0) {
        type = static_cast<u32>(c->typeOverride);
    } else {
        type = MoveField(c, move, MOVE_VALUE_TYPE);
    }
    const bool hasPower = MoveField(c, move, MOVE_VALUE_POWER) != 0;
    const bool bit5 = Bit(c->battleFlags, 5);
    const s32 quarter = BattleRules_DivideNonZero(static_cast<s32>(c->battlers[defender].maxHp), 4);
    auto applies = [&](u32 ability) { return BattleRules_DefenderAbilityApplies(c, attacker, defender, ability); };

    u32 sub = 0;
    // No power is needed here, unlike the type 11 cases, but a battler's move on itself is left
    // alone.
    if (applies(10) && type == 13 && attacker != defender) {
        c->hpChange = quarter;
        sub = 178;
    }
    if (applies(11) && type == 11 && !bit5 && hasPower) {
        c->hpChange = quarter;
        sub = 178;
    }
    // Move 261 is let in by id because a powerless move would otherwise fail the test.
    if (applies(18) && type == 10 && !Bit(c->battlers[defender].status, 5) && !bit5 && (hasPower || move == 261)) {
        sub = 179;
    }
    if (applies(43)) {
        for (u16 m : kSoundMoves) {
            if (move == m) {
                sub = 181;
                break;
            }
        }
    }
    if (applies(78) && type == 13 && attacker != defender) {
        sub = 182;
    }
    if (applies(87) && type == 11 && !bit5 && hasPower) {
        c->hpChange = quarter;
        sub = 178;
    }
    return sub;
}

// Returns true only when a sub-script was started.
u32 BattleRules_RunTurnEndAbility(System *s, Context *c, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS) {
        return false;
    }
    BattlerRecord &b = c->battlers[battler];
    u32 sub = 0;
    switch (Battler_GetAbility(c, battler)) {
    case 3:
        // The stage must be below 12, and a battler whose entryTurn equals turnCount + 1 has to
        // wait.
        if (b.hp > 0 && b.statStages[3] < 12 && b.entryTurn != static_cast<u32>(c->turnCount + 1)) {
            c->effectId = 17;
            c->effectSource = 3;
            c->effectTarget = static_cast<s32>(battler);
            sub = 12;
        }
        break;
    case 61:
        // Succeeds on 0, 1 or 2 out of ten. The status and HP tests come first, so no random
        // number is drawn without a condition to cure.
        if ((b.status & 0xFF) != 0 && b.hp > 0 && BattleSystem_Random(s) % 10 < 3) {
            if ((b.status & 0x7) != 0) {
                c->msgNumber = 0;
            } else if ((b.status & 0xF88) != 0) {
                c->msgNumber = 1;
            } else if (Bit(b.status, 4)) {
                c->msgNumber = 2;
            } else if (Bit(b.status, 6)) {
                c->msgNumber = 3;
            } else {
                // Of the low eight status bits only bit 5 can lead here, since the tests above
                // cover the other seven.
                c->msgNumber = 4;
            }
            c->msgBattler = static_cast<s32>(battler);
            sub = 190;
        }
        break;
    default:
        break;
    }
    if (sub == 0) {
        return false;
    }
    BattleController_RunSubScript(c, sub);
    return true;
}

// Compares bit 30 of the counter word with the parity of the turn count. With the bit at 0 the
// battler loafs on odd turns; while the bit stays unchanged, loafing and acting alternate.
bool Battler_IsLoafing(Context *c, u32 battler)
{
    if (battler >= BATTLE_MAX_BATTLERS || Battler_GetAbility(c, battler) != 54) {
        return false;
    }
    const u32 counter = (c->battlers[battler].counterWordA >> 30) & 1;
    return counter != (static_cast<u32>(c->turnCount) & 1);
}
