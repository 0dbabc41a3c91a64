/*
 * Runs the reactions that follow a hit and, later, a chain of after-move checks on the attacker.
 * The three hit checks and the chain's entry point return 1 when something was started and 0 when
 * the caller may go on. They share the context's hit records, flags and hpChange, so values a
 * sub-script needs are stored before it is run. Only the after-move chain remembers its place, in
 * afterMoveState; the hit checks keep no such mark.
 */
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_checks.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/turn_controller.h"

namespace {

using Context = BattleContext;

bool IsBattler(s32 b)
{
    return b >= 0 && b < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

// The mask keeps the index within 0-3, so an attacker of 255 would read slot 3 instead of running
// past the array.
u32 Attacker(const Context *c)
{
    return static_cast<u32>(c->attacker) & 3;
}

// Indexes without a range test, so callers rule out a missing defender with IsBattler first.
bool TookDamage(const Context *c, u32 b)
{
    return c->hitRecords[b].physicalDamage != 0 || c->hitRecords[b].specialDamage != 0;
}

u32 MoveClass(const Context *c)
{
    return BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_CLASS);
}

// Drops bit 23, which BattleRules_CheckHitStageRise looks for, once its holder uses a move other
// than 99. It starts no script and returns false, so the chain goes straight on.
bool ClearRage(BattleSystem *, Context *c)
{
    BattlerRecord &a = c->battlers[Attacker(c)];
    if ((a.volatileStatus & (1u << 23)) != 0 && c->currentMove != 99) {
        a.volatileStatus &= ~(1u << 23);
    }
    return false;
}

bool HealByDamageDealt(BattleSystem *, Context *c)
{
    const u32 a = Attacker(c);
    const BattlerRecord &r = c->battlers[a];
    if (Battler_GetHeldItemEffect(c, a) != 88 || !IsBattler(c->defender) || (c->battleFlags2 & (1u << 4)) != 0
        || (c->battleFlags & (1u << 13)) == 0 || c->hitRecords[a].damageDealt == 0
        || c->defender == c->attacker || r.hp >= static_cast<s32>(r.maxHp)) {
        return false;
    }
    // The sign is flipped before dividing: a recorded -80 with item power 8 passes 80 and 8.
    // HurtByPowerItem shows the opposite sign, a negative hpChange for a loss.
    const s32 power = static_cast<s32>(Battler_GetHeldItemPower(c, a, 0));
    c->hpChange = BattleRules_DivideNonZero(-c->hitRecords[a].damageDealt, power);
    c->msgBattler = c->attacker;
    BattleController_RunSubScript(c, 213);
    return true;
}

bool HurtByPowerItem(BattleSystem *, Context *c)
{
    const u32 a = Attacker(c);
    const BattlerRecord &r = c->battlers[a];
    const u32 moveClass = MoveClass(c);
    // The two 98s are unrelated numbers, one a held-item effect that enables the loss, the other
    // an ability that prevents it. Move classes above 1 are exempt.
    if (Battler_GetHeldItemEffect(c, a) != 98 || Battler_GetAbility(c, a) == 98 || (c->battleFlags2 & (1u << 4)) != 0
        || (c->battleFlags & (1u << 13)) == 0 || moveClass > 1 || r.hp <= 0) {
        return false;
    }
    c->hpChange = -BattleRules_DivideNonZero(static_cast<s32>(r.maxHp), 10);
    BattleController_RunSubScript(c, 214);
    return true;
}

using AfterMoveCheck = bool (*)(BattleSystem *, Context *);
// Run in this order and indexed by afterMoveState; kAfterMoveDone must equal the number of
// entries.
constexpr AfterMoveCheck kAfterMoveChecks[] = { ClearRage, HealByDamageDealt, HurtByPowerItem };
constexpr s32 kAfterMoveDone = 3;

} // namespace

u32 BattleRules_CheckOutcomeMessage(BattleSystem *, BattleContext *context)
{
    Context *c = context;
    // While a multi-hit move has hits to come and nobody is fainting, ordinary results stay
    // unannounced: with hitsTotal 5, hitsLeft 3 waits and hitsLeft 1 reports. Bit 14 is reported
    // at once.
    const bool midway = c->hitsTotal != 0 && c->faintingBattler == static_cast<s32>(BATTLE_NO_BATTLER)
        && c->hitsLeft != 1;
    if (c->moveResultFlags == 0 || (!(c->moveResultFlags & (1u << 14)) && midway)) {
        return 0;
    }
    BattleController_RunSubScript(c, 21);
    return 1;
}

u32 BattleRules_CheckHitStageRise(BattleSystem *, BattleContext *context)
{
    Context *c = context;
    if (!IsBattler(c->defender) || c->defender == c->attacker) {
        return 0;
    }
    const u32 d = static_cast<u32>(c->defender);
    BattlerRecord &r = c->battlers[d];
    if ((r.volatileStatus & (1u << 23)) == 0 || (c->moveResultFlags & (1u << 14)) != 0 || r.hp <= 0
        || !TookDamage(c, d) || r.statStages[1] > 11) {
        return 0;
    }
    // The guard above lets stage 11 rise to 12 and stops there. Nothing records that this hit was
    // answered, so a second call for it would raise the stage again.
    r.statStages[1]++;
    BattleController_RunSubScript(c, 245);
    return 1;
}

u32 BattleRules_CheckHitItemEffect(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    const u32 a = Attacker(c);
    if (Battler_GetHeldItemEffect(c, a) != 56 || !IsBattler(c->defender)
        || (c->moveResultFlags & BATTLE_MOVE_DID_NOT_LAND) != 0 || !TookDamage(c, static_cast<u32>(c->defender))) {
        return 0;
    }
    const u32 power = Battler_GetHeldItemPower(c, a, 0);
    // With power 10, rolls 0-9 out of 0-99 succeed. The roll is drawn before the move-flag and HP
    // tests, so moving it would change how many random numbers a battle consumes.
    if (BattleSystem_Random(system) % 100 >= power) {
        return 0;
    }
    const u32 moveFlags = BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_FLAGS);
    if ((moveFlags & (1u << 5)) == 0 || c->battlers[c->defender].hp <= 0) {
        return 0;
    }
    c->effectTarget = c->defender;
    c->effectSource = 2;
    BattleController_RunSubScript(c, 14);
    return 1;
}

u32 BattleRules_AfterMoveItems(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if (BattleController_HandlePendingFaint(system, c, c->controllerStep, c->controllerStep, 1) != 0) {
        return 1;
    }
    while (c->afterMoveState >= 0 && c->afterMoveState < kAfterMoveDone) {
        // The state advances before the check runs, so a check that started a script is not
        // repeated on the next call. After HealByDamageDealt returns true the state is already 2,
        // and the chain resumes at HurtByPowerItem.
        if (kAfterMoveChecks[c->afterMoveState++](system, c)) {
            return 1;
        }
    }
    c->afterMoveState = 0;
    c->afterMoveIndex = 0;
    return 0;
}
