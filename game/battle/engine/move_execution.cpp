/*
 * Carries a move through the controller's steps, from the checks on its user to the items that act
 * after it. A step function ends by choosing the next step, or by loading a script whose
 * returnStep says where to go on. Steps that can be interrupted keep a cursor in the context and
 * are entered again after the script, so a cursor must be rewound when its step is done. Moves
 * with several hits or targets loop back: the next hit reloads the move script, and the next
 * target restarts at step 22 with the user's own checks skipped. Damage is zero or negative
 * throughout, and is added to HP.
 */
#include "game/battle/engine/move_execution.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/move_checks.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/battle/engine/turn_controller.h"
#include "game/system/frame/debug_assert.h"

#include <algorithm>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Bits of moveResultFlags, shared with the checks in move_checks.cpp, so the values have to agree.
// Bit 31 is the one set there when the user cannot act.
constexpr u32 kMissed = 1u << 0;
constexpr u32 kTakesAllHp = 1u << 5;
constexpr u32 kHeldOnByEffect = 1u << 7;
constexpr u32 kHeldOnByItem = 1u << 8;
constexpr u32 kNoPp = 1u << 9;
constexpr u32 kLaterHitMissed = 1u << 14;
constexpr u32 kOutcomeRun = 1u << 31;
// Obedience, the can-act checks and PP belong to the user's turn, and must not be repeated for
// each target of a spread move.
constexpr u32 kSpreadSkips = BATTLE_SKIP_OBEDIENCE | BATTLE_SKIP_CAN_ACT | BATTLE_SKIP_PP;

void Go(Context *c, s32 step)
{
    c->controllerStep = step;
}

void Script(Context *c, u32 subScript, s32 returnStep)
{
    BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, subScript);
    c->returnStep = returnStep;
    Go(c, BATTLE_STEP_RUN_SCRIPT);
}

void MoveScript(Context *c)
{
    // The move's number selects its script in the move archive, so currentMove has to be final by
    // now.
    BattleScript_Load(c, BATTLE_SCRIPT_MOVE_ARCHIVE, static_cast<u32>(c->currentMove));
    c->returnStep = 23;
    Go(c, BATTLE_STEP_RUN_SCRIPT);
}

u32 Attacker(const Context *c)
{
    return static_cast<u32>(c->attacker) & 3;
}

bool HasDefender(const Context *c)
{
    return c->defender >= 0 && c->defender < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

bool Skips(const Context *c, u32 bit)
{
    return (c->skipChecks & bit) != 0;
}

u32 MoveField(const Context *c, u32 field)
{
    return BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), field);
}

// The state-1 to state-5 checks of step 22; true when the call must end.
bool AttackerCheck(System *s, Context *c)
{
    switch (c->moveCheckState) {
    case 1:
        // moveCheckState stays at 1 while a script plays. BattleRules_CheckCanAct finds its place
        // again through its own cursor.
        return !Skips(c, BATTLE_SKIP_CAN_ACT) && BattleRules_CheckCanAct(s, c) != 0;
    case 2: {
        if (Skips(c, BATTLE_SKIP_OBEDIENCE)) {
            return false;
        }
        u32 sub = 0;
        // Indexed by ObedienceResult: 1 ends the action at step 38, 2 comes back to step 22 with
        // the new move, and 3 goes to 33 after the self-hit. Entry 0 is a filler, as obeying
        // returns before the lookup.
        static const s32 kReturnSteps[] = { 0, 38, 22, 33 };
        const u32 result = BattleRules_CheckObedience(s, c, &sub);
        if (result == OBEDIENCE_OBEYS || result > OBEDIENCE_HURTS_ITSELF) {
            return false;
        }
        // When step 22 is entered again with another move, it goes on at the PP state and does not
        // ask for obedience a second time.
        c->moveCheckState = 3;
        Script(c, sub, kReturnSteps[result]);
        return true;
    }
    case 3:
        if (!Skips(c, BATTLE_SKIP_PP)) {
            // The result can be dropped, because missing PP is noted in moveResultFlags.
            BattleRules_TakePp(s, c);
        }
        return false;
    case 4:
        return BattleRules_CheckNoTarget(s, c) != 0;
    case 5:
        return !Skips(c, BATTLE_SKIP_REFLECTION) && BattleRules_CheckMoveTakeover(s, c) != 0;
    default:
        return false;
    }
}

// Handles one state per call. True means a script has been started; false with the state back at 0
// means that all checks are done.
bool TargetCheck(System *s, Context *c)
{
    const u32 a = Attacker(c);
    const u32 d = static_cast<u32>(c->defender);
    const u32 move = static_cast<u32>(c->currentMove);
    switch (c->targetCheckState) {
    case 0:
        // Advanced before the check, so that this state is not run again after its script.
        c->targetCheckState = 1;
        return BattleRules_CheckNoTarget(s, c) != 0;
    case 1:
        c->targetCheckState = 2;
        return BattleRules_ShowRedirection(s, c) != 0;
    case 2:
        if (!Skips(c, BATTLE_SKIP_ACCURACY) && HasDefender(c)) {
            // Has to come before the shield state, which may take the miss back.
            BattleRules_CheckAccuracy(s, c, a, d, move);
        }
        break;
    case 3:
        if (!Skips(c, BATTLE_SKIP_SHIELD) && HasDefender(c)) {
            BattleRules_CheckShieldAndReach(s, c, a, d, move);
        }
        break;
    case 4:
        if (!Skips(c, BATTLE_SKIP_TYPE_EFFECT) && HasDefender(c)) {
            BattleRules_CheckTypeEffect(s, c);
        }
        break;
    default:
        // The state is not advanced here. BattleRules_CheckMovePrevented lets the move pass on the
        // next call, and then the state is rewound.
        if (!Skips(c, BATTLE_SKIP_PREVENTION) && HasDefender(c) && BattleRules_CheckMovePrevented(s, c) != 0) {
            return true;
        }
        c->targetCheckState = 0;
        return false;
    }
    c->targetCheckState++;
    return false;
}

// Step 27's records of a hit that reaches the defender's HP.
void RecordHit(Context *c, u32 a, u32 d)
{
    // Classes 0 and 1 have separate records. A move of another class updates just the totals
    // below.
    const u32 moveClass = MoveField(c, MOVE_VALUE_CLASS);
    BattlerMoveState &m = c->moveStates[d];
    BattlerHitRecord &h = c->hitRecords[d];
    if (moveClass == 0) {
        m.physicalDamageFrom[a] = c->damage;
        m.lastPhysicalAttacker = static_cast<s32>(a);
        m.physicalAttackers |= 1u << a;
        h.physicalDamage = c->damage;
        h.physicalAttacker = static_cast<s32>(a);
    } else if (moveClass == 1) {
        m.specialDamageFrom[a] = c->damage;
        m.lastSpecialAttacker = static_cast<s32>(a);
        m.specialAttackers |= 1u << a;
        h.specialDamage = c->damage;
        h.specialAttacker = static_cast<s32>(a);
    }
    const BattlerRecord &r = c->battlers[d];
    // Counts no more than the HP that was there: with 30 HP, a damage of -50 adds -30, while -20
    // is added whole. lastHitDamage keeps the full amount.
    c->hitRecords[a].damageDealt += r.hp + c->damage > 0 ? c->damage : -r.hp;
    m.lastHitDamage = c->damage;
    m.lastHitAttacker = static_cast<s32>(a);
}

// True when the shield took the hit. The caller then stops, so neither the HP records nor
// damageTaken are touched.
bool HitShield(Context *c, u32 a, u32 d)
{
    BattlerRecord &r = c->battlers[d];
    if ((r.volatileStatus & (1u << 24)) == 0) {
        return false;
    }
    const s32 shield = static_cast<s32>(r.shieldHp);
    // A shield of 25 hit for -10 keeps 15. Hit for -40, or for exactly -25, it breaks; 25 is
    // counted as dealt and the rest does not reach the defender's HP.
    if (shield + c->damage > 0) {
        c->hitRecords[a].damageDealt += c->damage;
        r.shieldHp = static_cast<u32>(shield + c->damage);
        c->hpChangeApplied = c->damage;
    } else {
        c->hitRecords[a].damageDealt -= shield;
        r.volatileStatus &= ~(1u << 24);
        c->hpChangeApplied = -shield;
        r.shieldHp = 0;
    }
    c->hitRecords[d].outcomeFlags |= 1u << 3;
    c->msgBattler = static_cast<s32>(d);
    Script(c, 90, 28);
    return true;
}

// Trims damage that would make the defender faint so that it keeps 1 HP. Must run before the
// damage is recorded or shown.
void HoldOn(System *s, Context *c, u32 d)
{
    BattlerRecord &r = c->battlers[d];
    if (MoveField(c, MOVE_VALUE_EFFECT) == 101 && r.hp + c->damage <= 0) {
        // With 20 HP and a damage of -50 this gives -19, leaving 1 HP. At 1 HP the damage becomes
        // 0.
        c->damage = 1 - r.hp;
    }
    const bool byEffect = (c->moveStates[d].flags & (1u << 9)) != 0;
    // The held item is not consulted, and no random number drawn, when the effect already protects
    // the defender.
    if (!byEffect) {
        const u32 hold = Battler_GetHeldItemEffect(c, d);
        if ((hold == 65 && BattleSystem_Random(s) % 100 < Battler_GetHeldItemPower(c, d, 0))
            || (hold == 103 && r.hp == static_cast<s32>(r.maxHp))) {
            c->hitRecords[d].flags |= 1u << 5;
        }
    }
    const bool byItem = (c->hitRecords[d].flags & (1u << 5)) != 0;
    // After the trim for effect 101 the sum is 1, so neither message bit is set in that case.
    if ((byEffect || byItem) && r.hp + c->damage <= 0) {
        c->damage = 1 - r.hp;
        c->moveResultFlags |= byEffect ? kHeldOnByEffect : kHeldOnByItem;
    }
}

// Step 28's entries; true when the entry started a script.
bool Sub16(System *, Context *c)
{
    BattleController_RunSubScript(c, 16);
    return true;
}

bool Sub293(System *, Context *c)
{
    BattleController_RunSubScript(c, 293);
    return true;
}

bool OutcomeMessage(System *s, Context *c)
{
    return BattleRules_CheckOutcomeMessage(s, c) != 0;
}

bool AddedEffect(System *s, Context *c)
{
    u32 sub = 0;
    // The check runs even for a failed move; only its script is held back then.
    if (BattleRules_CheckAddedEffect(s, c, &sub) == 0 || sub == 0 || (c->moveResultFlags & BATTLE_MOVE_FAILED) != 0) {
        return false;
    }
    BattleController_RunSubScript(c, sub);
    return true;
}

bool StageRise(System *s, Context *c)
{
    return BattleRules_CheckHitStageRise(s, c) != 0;
}

bool DefenderAbility(System *s, Context *c)
{
    u32 sub = 0;
    if (BattleRules_CheckDefenderAbilityOnHit(s, c, &sub) == 0) {
        return false;
    }
    BattleController_RunSubScript(c, sub);
    return true;
}

bool HitItem(System *s, Context *c)
{
    return BattleRules_CheckHitItemEffect(s, c) != 0;
}

using HitEntry = bool (*)(System *, Context *);
constexpr u32 kHitEntries = 7;
// hitCheckMode picks the row. The rows differ in where OutcomeMessage stands: ahead of the added
// effect, or after the defender's ability.
constexpr HitEntry kHitOrders[2][kHitEntries] = {
    { Sub16, OutcomeMessage, AddedEffect, Sub293, StageRise, DefenderAbility, HitItem },
    { Sub16, AddedEffect, Sub293, StageRise, DefenderAbility, OutcomeMessage, HitItem },
};

// Step 30's states 0-6; true when the state started a script.
bool EndEffectFlags(System *s, Context *c)
{
    constexpr u32 kBits = (1u << 6) | (1u << 7) | (1u << 18) | (1u << 29);
    for (; c->afterHitIndex >= 0 && c->afterHitIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s)); c->afterHitIndex++) {
        BattlerRecord &r = c->battlers[c->afterHitIndex];
        // One of the flags that put a battler out of reach was set before and none is now. The old
        // copy is cleared next, so that this is reported once.
        if ((r.battlerEffectFlags & kBits) == 0 && (r.battlerEffectFlagsPrev & kBits) != 0) {
            r.battlerEffectFlagsPrev &= ~kBits;
            // msgBattler gets the current index, and the increment makes the next call go on with
            // the battler behind it.
            c->msgBattler = c->afterHitIndex++;
            BattleController_RunSubScript(c, 287);
            return true;
        }
    }
    // The index is shared with HeldItemScripts, which would skip battlers if it were not rewound.
    c->afterHitIndex = 0;
    return false;
}

bool PassBack(System *s, Context *c)
{
    // Hands over the current step, so the check knows where its caller stands.
    return BattleRules_CheckStatusPassBack(s, c, c->controllerStep) != 0;
}

bool EntryChecks(System *s, Context *c)
{
    const u32 sub = BattleRules_RunEntryChecks(s, c);
    if (sub != 0) {
        BattleController_RunSubScript(c, sub);
    }
    return sub != 0;
}

bool AttackerItem(System *s, Context *c)
{
    return Battler_RunHeldItemHpStatusCheck(s, c, Attacker(c));
}

bool DefenderItem(System *s, Context *c)
{
    return HasDefender(c) && Battler_RunHeldItemHpStatusCheck(s, c, static_cast<u32>(c->defender));
}

bool DefenderItemOnHit(System *s, Context *c)
{
    u32 sub = 0;
    if (BattleRules_CheckDefenderItemOnHit(s, c, &sub) == 0) {
        return false;
    }
    BattleController_RunSubScript(c, sub);
    return true;
}

bool ThawedByFire(System *, Context *c)
{
    if (!HasDefender(c) || c->defender == c->attacker) {
        return false;
    }
    const u32 d = static_cast<u32>(c->defender);
    const BattlerRecord &r = c->battlers[d];
    // A hit taken by the shield writes neither value, because HitShield ends the step before
    // RecordHit.
    const bool tookDamage = c->hitRecords[d].physicalDamage != 0 || c->hitRecords[d].specialDamage != 0;
    if ((r.status & (1u << 5)) == 0 || (c->moveResultFlags & kLaterHitMissed) != 0 || !tookDamage || r.hp <= 0
        || BattleContext_GetCurrentMoveType(c) != 10) {
        return false;
    }
    c->msgBattler = c->defender;
    BattleController_RunSubScript(c, 29);
    return true;
}

using AfterHitEntry = bool (*)(System *, Context *);
// afterHitState is an index into this table. State 0 may start several scripts, one per battler,
// before it gives way.
constexpr AfterHitEntry kAfterHit[] = { EndEffectFlags, PassBack, EntryChecks, AttackerItem, DefenderItem,
    DefenderItemOnHit, ThawedByFire };
// Must match the number of entries in kAfterHit.
constexpr s32 kAfterHitLast = 7;

// The held items' HP and status checks in speed order; a script found here
// is loaded and then replaced by the next one the controller loads.
void HeldItemScripts(System *s, Context *c)
{
    for (s32 i = std::max(c->afterHitIndex, 0); i < static_cast<s32>(BattleSystem_GetBattlerCount(s)); i++) {
        const u32 b = c->speedOrder[i] & 3;
        if ((c->absentMask & (1u << b)) != 0) {
            continue;
        }
        u32 sub = 0;
        if (Battler_GetHeldItemHpStatusScript(s, c, b, &sub)) {
            c->msgBattler = static_cast<s32>(b);
            BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, sub);
            break;
        }
    }
    c->afterHitState = 0;
    c->afterHitIndex = 0;
    Go(c, 31);
}

// The next target of a spread move from speedOrder; false when none is left.
template <typename Qualifies>
bool TakeNextTarget(System *s, Context *c, Qualifies qualifies)
{
    // Replaces the skips of the previous target, so accuracy, shield and type are judged anew for
    // the next one.
    c->skipChecks = kSpreadSkips;
    bool found = false;
    while (c->spreadTargetIndex < BattleSystem_GetBattlerCount(s)) {
        // The index moves on before the battler is tested, so one that does not qualify is not
        // looked at again.
        const u32 b = c->speedOrder[c->spreadTargetIndex++] & 3;
        if ((c->absentMask & (1u << b)) == 0 && c->battlers[b].hp > 0 && qualifies(b)) {
            // The result flags of the last target must not carry over, or its miss would count
            // against this one.
            BattleContext_ResetMoveStatus(s, c);
            c->defender = static_cast<s32>(b);
            Go(c, 22);
            found = true;
            break;
        }
    }
    BattleChannel_SendClearMessage(s);
    return found;
}

} // namespace

// State 0 plays script 278 and comes back here; states 1-5 are the user's checks. The cursor stays
// put when a check ends the call, so that check decides for itself what happens on re-entry.
void BattleController_CheckAttacker(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if (c->moveCheckState == 0) {
        c->moveCheckState = 1;
        Script(c, 278, 22);
        return;
    }
    while (c->moveCheckState >= 1 && c->moveCheckState <= 5) {
        if (AttackerCheck(system, c)) {
            return;
        }
        c->moveCheckState++;
    }
    BattleRules_RedirectTarget(system, c, Attacker(c), static_cast<u32>(c->currentMove));
    c->moveCheckState = 0;
    // A move that cannot land skips its script and goes straight to where the outcome is resolved.
    // It is not added to the moves used either.
    if ((c->moveResultFlags & BATTLE_MOVE_DID_NOT_LAND) != 0) {
        Go(c, 25);
    } else {
        c->battleFlags2 |= 1u << 6;
        MoveScript(c);
        BattleContext_AddMoveUsed(c, Attacker(c), static_cast<u32>(c->currentMove));
    }
    Battler_UpdateRepeatCounter(system, c);
}

void BattleController_CheckTarget(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    // One pass over the six states is enough: a complete run ends with the state back at 0, and a
    // resumed one needs fewer.
    for (u32 guard = 0; guard < 6; guard++) {
        if (TargetCheck(system, c)) {
            return;
        }
        if (c->targetCheckState == 0) {
            break;
        }
    }
    Go(c, 24);
}

void BattleController_CheckMoveEffect(BattleSystem *system, BattleContext *context)
{
    u32 sub = 0;
    if (BattleRules_CheckEffectRequest(system, context, &sub) != 0) {
        // The script returns to the same step that is taken when there is none.
        Script(context, sub, 25);
    } else {
        Go(context, 25);
    }
}

// The order of the tests matters, as several of these bits can be set together and the first match
// decides.
void BattleController_ResolveOutcome(BattleSystem *, BattleContext *context)
{
    Context *c = context;
    if ((c->moveResultFlags & kOutcomeRun) != 0) {
        Go(c, 34);
    } else if ((c->moveResultFlags & kNoPp) != 0) {
        Script(c, 42, 38);
    } else if (c->multiHitActive != 0 && (c->moveResultFlags & kMissed) != 0) {
        c->moveResultFlags = (c->moveResultFlags & ~kMissed) | kLaterHitMissed;
        Go(c, 28);
    } else if ((c->moveResultFlags & BATTLE_MOVE_FAILED) != 0) {
        Script(c, 7, 33);
    } else {
        Go(c, 26);
    }
}

void BattleController_StartHit(BattleSystem *, BattleContext *context)
{
    Script(context, 1, 27);
}

void BattleController_ApplyDamage(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if (!HasDefender(c)) {
        Go(c, 28);
        return;
    }
    const u32 a = Attacker(c);
    const u32 d = static_cast<u32>(c->defender);
    BattlerRecord &r = c->battlers[d];
    if ((c->moveResultFlags & kTakesAllHp) != 0) {
        // The full maxHp is at least what the defender has left, so current HP need not be read.
        c->damage = -static_cast<s32>(r.maxHp);
    }
    if (c->damage == 0) {
        Go(c, 28);
        return;
    }
    // Zero has already left the step, so a valid damage is negative from here on.
    if (c->damage > 0) {
        Debug_AssertFailed();
    }
    if (BattleSystem_GetBattlerSide(system, a) == BattleSystem_GetBattlerSide(system, d)) {
        BattleChannel_SendCountRecord(system, a, 0, 97);
    }
    // Written before the shield is tried, so CheckStoredDamage knows the attacker even if a shield
    // took the hit.
    c->lastAttacker[d] = static_cast<s32>(a);
    if (HitShield(c, a, d)) {
        return;
    }
    HoldOn(system, c, d);
    // Added after HoldOn, so the stored sum holds the trimmed damage. CheckStoredDamage doubles
    // this sum.
    c->damageTaken[d] += c->damage;
    // Stays at 255 instead of wrapping back to 0.
    if (r.timesHit != 255) {
        r.timesHit++;
    }
    RecordHit(c, a, d);
    c->msgBattler = static_cast<s32>(d);
    c->hpChange = c->damage;
    Script(c, 2, 28);
    c->battleFlags |= 1u << 13;
}

void BattleController_CheckHitOutcome(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    // With another hitCheckMode no entry runs, and the step goes straight on to 30.
    if (c->hitCheckMode == 0 || c->hitCheckMode == 1) {
        const HitEntry *order = kHitOrders[c->hitCheckMode];
        while (c->hitCheckState >= 0 && c->hitCheckState < static_cast<s32>(kHitEntries)) {
            // Moves past the entry before it runs. Sub16 and Sub293 start a script on each call
            // and would otherwise repeat without end.
            if (order[c->hitCheckState++](system, c)) {
                return;
            }
        }
    }
    c->hitCheckState = 0;
    Go(c, 30);
}

void BattleController_AfterHit(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    while (c->afterHitState >= 0 && c->afterHitState < kAfterHitLast) {
        const s32 state = c->afterHitState;
        const bool started = kAfterHit[state](system, c);
        // The first state keeps its place until every battler is seen.
        if (state != 0 || !started) {
            c->afterHitState = state + 1;
        }
        if (started) {
            return;
        }
    }
    HeldItemScripts(system, c);
}

void BattleController_NextHit(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    // Not a move of several hits.
    if (c->hitsTotal == 0) {
        Go(c, 33);
        return;
    }
    const BattlerRecord &a = c->battlers[Attacker(c)];
    // The series ends early when a battler is fainting or the attacker has fallen asleep.
    const bool stopped = c->faintingBattler != static_cast<s32>(BATTLE_NO_BATTLER) || (a.status & 0x7) != 0;
    if (!stopped && (c->moveResultFlags & kLaterHitMissed) == 0) {
        c->hitsLeft = static_cast<u8>(c->hitsLeft - 1);
        if (c->hitsLeft == 0) {
            c->msgNumber = c->hitsTotal;
            Script(c, 17, 33);
        } else {
            // Not set during the first hit, so a miss there still makes the whole move fail in
            // BattleController_ResolveOutcome.
            c->multiHitActive = 1;
            BattleContext_ResetMoveStatus(system, c);
            c->battleFlags &= ~(1u << 14);
            c->skipChecks = c->savedSkipChecks;
            MoveScript(c);
        }
    } else {
        // A stopped series has not yet counted the hit that just landed, hence the extra 1. Of 5
        // hits, stopping at the second leaves hitsLeft at 4 and gives 2; a miss at the third
        // leaves 3 and also gives 2.
        c->msgNumber = c->hitsTotal - c->hitsLeft + (stopped ? 1 : 0);
        Script(c, 17, 33);
    }
    BattleChannel_SendClearMessage(system);
}

void BattleController_NextTarget(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if ((c->battleFlags2 & (1u << 3)) != 0) {
        c->battleFlags2 &= ~(1u << 3);
        // Puts the two sides back after they were exchanged. The defender is set first, because
        // the next line overwrites the attacker it is taken from.
        c->defender = c->attacker;
        c->attacker = c->savedAttacker;
    }
    BattleContext_UpdateMoveMemory(system, c);
    const u32 a = Attacker(c);
    const u32 range = MoveField(c, MOVE_VALUE_RANGE);
    // battleFlags bit 1 means that the user's action was stopped, which rules out further targets.
    const bool more = (c->battleFlags & (1u << 1)) == 0 && c->spreadTargetIndex < BattleSystem_GetBattlerCount(system);
    // Range 4 goes through the battlers on the other side, range 8 through everyone but the user.
    // If none qualifies the step is left unchanged, and its next run finds the index at the end
    // and goes to 35.
    if (range == 4 && more) {
        const u32 side = BattleSystem_GetBattlerSide(system, a);
        TakeNextTarget(system, c, [&](u32 b) { return BattleSystem_GetBattlerSide(system, b) != side; });
    } else if (range == 8 && more) {
        TakeNextTarget(system, c, [&](u32 b) { return b != a; });
    } else {
        Go(c, 35);
    }
}

void BattleController_AfterMoveItems(BattleSystem *system, BattleContext *context)
{
    // A non-zero answer means that a script is under way, so the step must be left alone.
    if (BattleRules_AfterMoveItems(system, context) == 0) {
        Go(context, 38);
    }
}
