/*
 * Decides whether the attacker's current move may go on and how well it meets its target, with
 * BattleContext carrying the state from one check to the next. The can-act checks sit in a table
 * walked by a cursor kept in the context, so a walk broken off by a script resumes behind the
 * check that started it. Obedience may swap in another move, and PP is charged by startedMove, not
 * by currentMove. Accuracy has to run before the shield and reach check, because the latter can
 * withdraw a miss the former recorded. Verdicts travel as bits in moveResultFlags and
 * moveFailFlags, while scripts are started by moving controllerStep.
 */
#include "game/battle/engine/move_checks.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/hit_reactions.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/battle/engine/turn_controller.h"
#include "game/battle/engine/type_chart.h"
#include "game/data/blocks/bits.h"
#include "game/system/records/trainer_info.h"

#include <algorithm>
#include <iterator>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Step that follows a script which ends the action. The confusion self-hit returns to
// kStepHandleFaints instead, because it takes HP.
constexpr s32 kStepRecordMove = 38;
constexpr s32 kStepHandleFaints = 33;
// Bits of moveResultFlags. All five lie inside BATTLE_MOVE_DID_NOT_LAND, but kNoPp and
// kNoMoveOfItsOwn are not part of BATTLE_MOVE_FAILED, so code testing that mask alone does not see
// them.
constexpr u32 kMissed = 1u << 0;
constexpr u32 kNoPp = 1u << 9;
constexpr u32 kShielded = 1u << 15;
constexpr u32 kOutOfReach = 1u << 16;
constexpr u32 kNoMoveOfItsOwn = 1u << 31;
// Masks of fieldConditions several bits wide, where any set bit counts as active. kUproar spans
// bits 8-11, one for each battler: TakePp tests them singly as 8 + a.
constexpr u32 kGravity = 0x7000;
constexpr u32 kUproar = 0xF00;

// Moves that CheckGravity stops.
constexpr u16 kFieldBanned[] = { 19, 340, 26, 136, 150, 393 };
// Moves that CheckHealBlock stops while the battler's value 80 is set.
constexpr u16 kBattlerBanned[] = { 105, 135, 156, 208, 234, 235, 236, 256, 456, 303, 355, 461, 361, 273 };

// Numerator and denominator of the accuracy stages 0-12.
struct Ratio {
    u16 numerator;
    u16 denominator;
};
// Index 6 is the neutral 1/1. An accuracy of 80 becomes 48 at index 4 (60/100) and 240 at index 12
// (3/1).
constexpr Ratio kAccuracyStages[13] = {
    { 33, 100 }, { 36, 100 }, { 43, 100 }, { 50, 100 }, { 60, 100 }, { 75, 100 }, { 1, 1 }, { 133, 100 },
    { 166, 100 }, { 2, 1 }, { 233, 100 }, { 133, 50 }, { 3, 1 },
};

// The length is deduced from the array, so a list can grow without a count to keep in step.
template <size_t N>
bool Listed(const u16 (&list)[N], u32 value)
{
    return std::find(std::begin(list), std::end(list), value) != std::end(list);
}

// Tests the signed value before any cast to an index, so that both negative numbers and 255 are
// turned away.
bool IsBattler(s32 b)
{
    return b >= 0 && b < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

// The mask keeps the result within 0-3, which lets callers index the battler arrays with it
// directly.
u32 Attacker(const Context *c)
{
    return static_cast<u32>(c->attacker) & 3;
}

u32 Move(const Context *c)
{
    return static_cast<u32>(c->currentMove);
}

u32 Field(const Context *c, u32 move, u32 field)
{
    return BattleContext_GetMoveField(c, move, field);
}

// For scripts that must return to a named step. Where control should come back to the current
// step, BattleController_RunSubScript is used instead.
void Script(Context *c, u32 subScript, s32 returnStep)
{
    BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, subScript);
    c->returnStep = returnStep;
    c->controllerStep = BATTLE_STEP_RUN_SCRIPT;
}

// Weather rules hold only while the counts of abilities 13 and 76 are both zero. Callers still
// have to test the fieldConditions bits of their own weather.
bool WeatherActs(System *s, Context *c)
{
    return BattleRules_CountAbility(s, c, 8, 0, 13) == 0 && BattleRules_CountAbility(s, c, 8, 0, 76) == 0;
}

// A hit of itself with a fixed move of power 40.
s32 SelfHit(System *s, Context *c, u32 battler, u32 move)
{
    // The battler is passed twice, as both sides of the calculation.
    const s32 base = BattleRules_CalcBaseDamage(s, c, move, 0, 0, 40, 0, battler, battler, 1);
    // HP changes are signed, with a loss below zero, hence the negation.
    return -BattleRules_ApplyDamageVariance(s, c, base);
}

// The can-act checks: each answers how the call goes on.
enum CanAct {
    // The walk goes straight on to the next check.
    CAN_ACT_NOTHING,
    // A script was started without the stop bits. If it returns to the current step, the walk
    // resumes at the next check and the battler may still act.
    CAN_ACT_SHOW,
    // A script was started and the move is over: BattleRules_CheckCanAct adds the stop bits for
    // this answer.
    CAN_ACT_STOP,
};

// What a check needs in one bundle. r refers to the entry in c->battlers, so changes made through
// it reach the context at once.
struct CanActCall {
    System *s;
    Context *c;
    u32 b;
    BattlerRecord &r;
};

// Only loads the script. A check that wants its reason remembered sets its own bit in
// moveFailFlags before calling this.
CanAct Stop(CanActCall &k, u32 subScript, s32 returnStep = kStepRecordMove)
{
    Script(k.c, subScript, returnStep);
    return CAN_ACT_STOP;
}

// Returns to the current step, where the cursor already points past the check that called this.
CanAct Show(CanActCall &k, u32 subScript)
{
    BattleController_RunSubScript(k.c, subScript);
    return CAN_ACT_SHOW;
}

// Stands first in the table, so these bits are gone before another check can end the call.
CanAct ClearOneTurnBits(CanActCall &k)
{
    k.r.volatileStatus &= ~(1u << 25);
    k.r.battlerEffectFlags &= ~(1u << 14);
    return CAN_ACT_NOTHING;
}

// The low three bits of status count the remaining turns of sleep. A battler that wakes here goes
// on to act after the script, while one still asleep can go on only with moves 173 and 214.
CanAct CheckSleep(CanActCall &k)
{
    Context *c = k.c;
    if ((k.r.status & 0x7) == 0) {
        return CAN_ACT_NOTHING;
    }
    // An active uproar wakes the battler without touching the counter here, unless it has ability
    // 43.
    if ((c->fieldConditions & kUproar) != 0 && Battler_GetAbility(c, k.b) != 43) {
        c->msgBattler = static_cast<s32>(k.b);
        return Show(k, 19);
    }
    // Move 214 was started and has since been replaced by another move. Leaving here keeps the
    // counter from going down again for that second move.
    if (c->startedMove == 214 && c->currentMove != 214) {
        return CAN_ACT_NOTHING;
    }
    // Ability 48 counts down two at a time: a counter of 3 goes to 1 and then to 0, where others
    // need three steps. The comparison below stops 1 - 2 from wrapping into the other status bits.
    const u32 step = Battler_GetAbility(c, k.b) == 48 ? 2 : 1;
    const u32 counter = k.r.status & 0x7;
    k.r.status = (k.r.status & ~0x7u) | (counter > step ? counter - step : 0);
    if ((k.r.status & 0x7) == 0) {
        return Show(k, 19);
    }
    if (c->currentMove == 173 || c->startedMove == 214) {
        return CAN_ACT_NOTHING;
    }
    // Still asleep: the action ends without the stop flags.
    Script(c, 20, kStepRecordMove);
    return CAN_ACT_SHOW;
}

// A frozen battler has one chance in five to thaw, drawn before its move is looked at.
CanAct CheckFrozen(CanActCall &k)
{
    if ((k.r.status & (1u << 5)) == 0) {
        return CAN_ACT_NOTHING;
    }
    if (BattleSystem_Random(k.s) % 5 == 0) {
        k.c->msgBattler = static_cast<s32>(k.b);
        return Show(k, 29);
    }
    // Moves with effect 125 or 253 go on although the battler is still frozen. The status bit
    // stays set, which CheckThawingMove at the end of the table relies on.
    const u32 effect = Field(k.c, Move(k.c), MOVE_VALUE_EFFECT);
    return effect == 125 || effect == 253 ? CAN_ACT_NOTHING : Stop(k, 28);
}

CanAct CheckLoafing(CanActCall &k)
{
    return Battler_IsLoafing(k.c, k.b) ? Stop(k, 191) : CAN_ACT_NOTHING;
}

CanAct CheckRecharge(CanActCall &k)
{
    if ((k.r.volatileStatus & (1u << 22)) == 0) {
        return CAN_ACT_NOTHING;
    }
    // Cleared before stopping, so that the recharge costs one action and no more.
    k.r.volatileStatus &= ~(1u << 22);
    return Stop(k, 65);
}

CanAct CheckFlinch(CanActCall &k)
{
    if ((k.r.volatileStatus & (1u << 3)) == 0) {
        return CAN_ACT_NOTHING;
    }
    // Used up here, or the battler would flinch again at its next action.
    k.r.volatileStatus &= ~(1u << 3);
    k.c->moveFailFlags[k.b] |= 1u << 6;
    return Stop(k, 15);
}

CanAct CheckDisabled(CanActCall &k)
{
    // Compares startedMove, so a move that was called by another is judged by the one that called
    // it.
    if (k.r.disabledMove != k.c->startedMove) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 4;
    return Stop(k, 71);
}

CanAct CheckTaunted(CanActCall &k)
{
    // Stops moves without power while the battler's value 64 is set.
    if (BattleContext_GetBattlerValue(k.c, k.b, 64, nullptr) == 0 || Field(k.c, Move(k.c), MOVE_VALUE_POWER) != 0) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 5;
    return Stop(k, 133);
}

CanAct CheckSealed(CanActCall &k)
{
    if (!BattleRules_IsMoveSealed(k.s, k.c, k.b, Move(k.c))) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 2;
    return Stop(k, 144);
}

CanAct CheckGravity(CanActCall &k)
{
    if ((k.c->fieldConditions & kGravity) == 0 || !Listed(kFieldBanned, Move(k.c))) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 8;
    return Stop(k, 157);
}

CanAct CheckHealBlock(CanActCall &k)
{
    if (BattleContext_GetBattlerValue(k.c, k.b, 80, nullptr) == 0 || !Listed(kBattlerBanned, Move(k.c))) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 9;
    return Stop(k, 174);
}

// The low three bits of volatileStatus count the remaining turns of confusion. The last turn shows
// script 40 and lets the battler act; on the others there is an even chance that it hits itself.
CanAct CheckConfusion(CanActCall &k)
{
    Context *c = k.c;
    if ((k.r.volatileStatus & 0x7) == 0) {
        return CAN_ACT_NOTHING;
    }
    // The low bits are known to be non-zero here, so the decrement cannot borrow from the bits
    // above them.
    k.r.volatileStatus--;
    if ((k.r.volatileStatus & 0x7) == 0) {
        return Show(k, 40);
    }
    if ((BattleSystem_Random(k.s) & 1) != 0) {
        return Show(k, 38);
    }
    c->moveFailFlags[k.b] |= 1u << 7;
    // The battler becomes its own defender before the damage is worked out and the script runs.
    c->defender = static_cast<s32>(k.b);
    c->msgBattler = static_cast<s32>(k.b);
    c->hpChange = SelfHit(k.s, c, k.b, 165);
    return Stop(k, 39, kStepHandleFaints);
}

CanAct CheckParalysis(CanActCall &k)
{
    // The random number is drawn last, so nothing is taken from the generator for a battler
    // without the status or with ability 98. One draw in four stops the move.
    if ((k.r.status & (1u << 6)) == 0 || Battler_GetAbility(k.c, k.b) == 98 || (BattleSystem_Random(k.s) & 3) != 0) {
        return CAN_ACT_NOTHING;
    }
    k.c->moveFailFlags[k.b] |= 1u << 0;
    return Stop(k, 32);
}

CanAct CheckAttraction(CanActCall &k)
{
    // Bits 16-19 hold one bit for each battler, naming the one attracted to. For 0x40000 the shift
    // leaves 4, and Bit_ToIndex gives battler 2.
    const u32 attached = (k.r.volatileStatus >> 16) & 0xF;
    if (attached == 0) {
        return CAN_ACT_NOTHING;
    }
    k.c->msgBattler = static_cast<s32>(Bit_ToIndex(attached));
    if ((BattleSystem_Random(k.s) & 1) != 0) {
        return Show(k, 107);
    }
    k.c->moveFailFlags[k.b] |= 1u << 3;
    return Stop(k, 108);
}

// Bits 8-9 of volatileStatus are a counter. While it runs, the battler just shows script 36; when
// it reaches zero, the damage taken meanwhile is doubled and aimed at a foe.
CanAct CheckStoredDamage(CanActCall &k)
{
    Context *c = k.c;
    if ((k.r.volatileStatus & 0x300) == 0) {
        return CAN_ACT_NOTHING;
    }
    // Takes one from the counter in bits 8-9. The test above ensures that it is not zero, so no
    // borrow reaches higher bits.
    k.r.volatileStatus -= 0x100;
    if ((k.r.volatileStatus & 0x300) == 0 && c->damageTaken[k.b] != 0) {
        // damageTaken adds up negative amounts, so the result keeps the sign damage needs: 40 HP
        // lost is stored as -40 and gives -80.
        c->damage = 2 * c->damageTaken[k.b];
        const s32 last = c->lastAttacker[k.b];
        // The last attacker is preferred while it stands. If it has fainted or there was none, a
        // random foe takes its place.
        u32 target = IsBattler(last) && c->battlers[last].hp > 0 ? static_cast<u32>(last)
                                                                 : BattleRules_PickRandomFoe(k.s, c, k.b);
        c->defender = static_cast<s32>(target);
        // Nobody is left to hit, so the action ends through script 282 and does not return to the
        // table.
        if (target >= BATTLE_MAX_BATTLERS || c->battlers[target].hp <= 0) {
            Script(c, 282, kStepRecordMove);
            return CAN_ACT_SHOW;
        }
    }
    return Show(k, 36);
}

// Runs last, so the thawing script plays only when no earlier check has stopped the move.
CanAct CheckThawingMove(CanActCall &k)
{
    const u32 effect = Field(k.c, Move(k.c), MOVE_VALUE_EFFECT);
    return (k.r.status & (1u << 5)) != 0 && (effect == 125 || effect == 253) ? Show(k, 30) : CAN_ACT_NOTHING;
}

using CanActCheck = CanAct (*)(CanActCall &);
// The order is part of the rules: the first check that stops the move hides the later ones, and
// the random draws happen in this sequence. canActState holds an index into this table, so moving
// an entry changes where an interrupted walk resumes.
constexpr CanActCheck kCanActChecks[] = {
    ClearOneTurnBits, CheckSleep, CheckFrozen, CheckLoafing, CheckRecharge, CheckFlinch, CheckDisabled, CheckTaunted,
    CheckSealed, CheckGravity, CheckHealBlock, CheckConfusion, CheckParalysis, CheckAttraction, CheckStoredDamage,
    CheckThawingMove,
};
// Must equal the number of entries above. A smaller value would drop the last checks, a larger one
// would call past the end of the table.
constexpr s32 kCanActDone = 16;

// Highest level that obeys without a roll: 10 below two badges, 30 from two, 50 from four and 70
// from six.
u32 LevelCap(u32 badges)
{
    return badges >= 6 ? 70 : badges >= 4 ? 50 : badges >= 2 ? 30 : 10;
}

// Collects the cases in which levels and badges are not weighed at all: link battles, side 1, the
// AI partner, a battler the player owned first, one that cannot choose its action, and move 117
// while battleFlags bit 9 is set.
bool Obeys(System *s, Context *c, u32 b)
{
    const u32 type = s->battleType;
    if ((type & (BATTLE_BIT_LINK | BATTLE_BIT_FIXED_LINK)) != 0 || BattleSystem_GetBattlerSide(s, b) == 1) {
        return true;
    }
    if ((type & BATTLE_BIT_AI_PARTNER) != 0 && BattleSystem_GetBattlerKind(s, b) == BATTLER_KIND_PLAYER_2) {
        return true;
    }
    if (Battler_IsPlayerFirstOwner(s, c) || !Battler_CanChooseAction(c, b)) {
        return true;
    }
    if (c->currentMove == 117 && (c->battleFlags & (1u << 9)) != 0) {
        return true;
    }
    const TrainerInfo *player = BattleSystem_GetTrainerInfo(s, 0);
    // Eight badges lift the limit altogether. Without a trainer record the answer is no, and the
    // caller then counts zero badges.
    return player != nullptr && TrainerInfo_CountBadges(player) >= 8;
}

// Succeeds with a chance of about cap / (cap + level). With cap 30 and level 50, 80 * r / 256
// stays below 30 for r from 0 to 95, which is 96 cases in 256.
bool Roll(System *s, u32 cap, u32 level)
{
    const u32 r = BattleSystem_Random(s) & 0xFF;
    return (cap + level) * r / 256 < cap;
}

u32 PickOtherMove(System *s, Context *c, u32 b, u32 *subScript)
{
    // The slot the player chose is excluded along with the unusable ones, so the battler cannot
    // end up with the move it refused.
    const u32 excluded = BattleRules_GetUnusableMoves(s, c, b, 1u << (c->chosenSlot[b] & 3), MOVE_CHECK_ALL);
    // With all four slots excluded the loop below would never end.
    if ((excluded & 0xF) == 0xF) {
        *subScript = 255;
        return OBEDIENCE_ENDS_ACTION;
    }
    u32 slot;
    // Draws again until a free slot comes up. Each free slot is equally likely, but the number of
    // random draws varies.
    do {
        slot = BattleSystem_Random(s) & 3;
    } while ((excluded & (1u << slot)) != 0);
    const u32 move = c->battlers[b].moves[slot];
    c->chosenSlot[b] = static_cast<u16>(slot);
    // Both fields change, so the PP charge, which looks at startedMove, falls on the new move.
    c->startedMove = static_cast<s32>(move);
    c->currentMove = static_cast<s32>(move);
    u32 target = BattleRules_ChooseTarget(s, c, b, move, 1, 0);
    if (target == BATTLE_NO_BATTLER) {
        target = BattleRules_PickRandomFoe(s, c, b);
    }
    c->defender = static_cast<s32>(target);
    // The stored action must agree with the new defender, as the old target belonged to the
    // refused move.
    c->actions[b].target = static_cast<s32>(target);
    c->skipChecks |= 1u << 0;
    *subScript = 256;
    return OBEDIENCE_OTHER_MOVE;
}

// One PP, plus what ability 46 on other battlers adds. Moves with wide ranges count its holders, a
// move at a single target looks at that defender alone, and the ranges listed with a plain 1
// ignore it.
u32 PpCost(System *s, Context *c, u32 a)
{
    if ((c->hitRecords[a].flags & 1) != 0 || !IsBattler(c->defender)) {
        return 1;
    }
    const u32 range = Field(c, static_cast<u32>(c->startedMove), MOVE_VALUE_RANGE);
    if (c->startedMove == 286 || range == 4 || range == 128) {
        return 1 + BattleRules_CountAbility(s, c, 3, a, 46);
    }
    if (range == 8 || range == 64) {
        return 1 + BattleRules_CountAbility(s, c, 9, a, 46);
    }
    if (range == 16 || range == 32 || range == 256 || range == 512) {
        return 1;
    }
    const u32 d = static_cast<u32>(c->defender);
    return d != a && Battler_GetAbility(c, d) == 46 ? 2 : 1;
}

// Integer scaling that drops the remainder: 75 * 130 / 100 gives 97. Because each step truncates,
// the order in which factors are applied can change the result.
u16 Scale(u16 value, u32 numerator, u32 denominator)
{
    return denominator == 0 ? value : static_cast<u16>(value * numerator / denominator);
}

s32 AccuracyStage(System *s, Context *c, u32 a, u32 d)
{
    (void)s;
    // Stages are stored as 0-12 with 6 as neutral, and are turned here into signed offsets. An
    // attacker at 7 and a defender at 8 give 1 and -2, so the stage is 5 and the ratio 75/100.
    s8 up = static_cast<s8>(c->battlers[a].statStages[6] - 6);
    s8 down = static_cast<s8>(6 - c->battlers[d].statStages[7]);
    if (Battler_GetAbility(c, a) == 86) {
        up = static_cast<s8>(up * 2);
    }
    if (BattleRules_DefenderAbilityApplies(c, a, d, 86)) {
        down = static_cast<s8>(down * 2);
    }
    // Ability 109 makes its owner ignore the other side's stages. It comes after the doubling, so
    // a doubled offset is wiped as well.
    if (BattleRules_DefenderAbilityApplies(c, a, d, 109)) {
        up = 0;
    }
    if (Battler_GetAbility(c, a) == 109) {
        down = 0;
    }
    const BattlerRecord &rd = c->battlers[d];
    // Only raised evasion is ignored. A lowered stage gives a positive offset, which still helps
    // the attacker.
    if (((rd.volatileStatus & (1u << 29)) != 0 || (rd.battlerEffectFlags & (1u << 22)) != 0) && down < 0) {
        down = 0;
    }
    const s8 stage = static_cast<s8>(up + down + 6);
    // The doubled offsets can add up to far more than the table holds; the clamp keeps the index
    // valid.
    return std::clamp<s32>(stage, 0, 12);
}

} // namespace

// Ability 96 wins over typeOverride, which in turn wins over the move's own type. An override of 0
// means there is none.
u32 Battler_GetMoveTypeAsUsed(BattleContext *context, u32 battler, u32 move)
{
    if (Battler_GetAbility(context, battler) == 96) {
        return 0;
    }
    return context->typeOverride != 0 ? static_cast<u32>(context->typeOverride)
                                      : BattleContext_GetMoveField(context, move, MOVE_VALUE_TYPE);
}

u32 BattleContext_GetCurrentMoveType(BattleContext *context)
{
    return Battler_GetMoveTypeAsUsed(context, Attacker(context), Move(context));
}

// Answers 1 as soon as a check has started a script, and 0 once the whole table has been passed.
// The same call is made again after a script that returns to this step.
u32 BattleRules_CheckCanAct(BattleSystem *system, BattleContext *context)
{
    const u32 b = Attacker(context);
    CanActCall call { system, context, b, context->battlers[b] };
    u32 result = 0;
    while (context->canActState >= 0 && context->canActState < kCanActDone) {
        // The cursor advances before the check runs, so a check that starts a script is not
        // repeated when the walk resumes.
        const CanAct what = kCanActChecks[context->canActState++](call);
        if (what == CAN_ACT_NOTHING) {
            continue;
        }
        if (what == CAN_ACT_STOP) {
            // This bit also keeps BattleController_NextTarget from looking for further targets,
            // and kNoMoveOfItsOwn makes BattleController_ResolveOutcome skip the hit.
            context->battleFlags |= 1u << 1;
            context->moveResultFlags |= kNoMoveOfItsOwn;
        }
        result = 1;
        break;
    }
    // Rewound only after a complete pass; in any other case the position must survive until the
    // next call.
    if (result == 0) {
        context->canActState = 0;
    }
    BattleRules_AfterItemUsedUp(system, context, b);
    return result;
}

// The caller starts the script named in subScript, which is 0 when the battler obeys. A refusing
// battler gets a second roll that may give it another move, and a last number decides between the
// remaining outcomes.
u32 BattleRules_CheckObedience(BattleSystem *system, BattleContext *context, u32 *subScript)
{
    System *s = system;
    Context *c = context;
    const u32 b = Attacker(c);
    BattlerRecord &r = c->battlers[b];
    *subScript = 0;
    if (Obeys(s, c, b)) {
        return OBEDIENCE_OBEYS;
    }
    const TrainerInfo *player = BattleSystem_GetTrainerInfo(s, 0);
    const u32 cap = LevelCap(player != nullptr ? TrainerInfo_CountBadges(player) : 0);
    // A level within the cap obeys without drawing a random number.
    if (r.level <= cap || Roll(s, cap, r.level)) {
        return OBEDIENCE_OBEYS;
    }
    if (c->currentMove == 99) {
        r.volatileStatus &= ~(1u << 23);
    }
    // A sleeping battler that refuses one of these two moves does nothing, and is not given
    // another move.
    if ((r.status & 0x7) != 0 && (c->currentMove == 173 || c->currentMove == 214)) {
        *subScript = 254;
        return OBEDIENCE_ENDS_ACTION;
    }
    if (Roll(s, cap, r.level)) {
        return PickOtherMove(s, c, b, subScript);
    }
    // Above zero here, since levels up to the cap have already returned.
    const s32 over = static_cast<s32>(r.level) - static_cast<s32>(cap);
    const s32 r3 = BattleSystem_Random(s) & 0xFF;
    const u32 ability = Battler_GetAbility(c, b);
    // At level 50 with cap 30, over is 20: draws 0-19 end with script 257 if the battler has no
    // status, neither ability and there is no uproar.
    if (r3 < over && (r.status & 0xFF) == 0 && ability != 72 && ability != 15 && (c->fieldConditions & kUproar) == 0) {
        *subScript = 257;
        return OBEDIENCE_ENDS_ACTION;
    }
    // In the same example draws 20-39 make it hit itself. Draws 0-19 land here too when the
    // conditions above failed, since r3 - over is signed and may be negative.
    if (r3 - over < over) {
        c->defender = static_cast<s32>(b);
        c->msgBattler = static_cast<s32>(b);
        c->hpChange = SelfHit(s, c, b, 1);
        c->battleFlags |= 1u << 1;
        *subScript = 258;
        return OBEDIENCE_HURTS_ITSELF;
    }
    *subScript = 255;
    return OBEDIENCE_ENDS_ACTION;
}

// Answers 0 on each path: a lack of PP is reported through kNoPp, which
// BattleController_ResolveOutcome picks up later.
u32 BattleRules_TakePp(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    const u32 a = Attacker(c);
    BattlerRecord &r = c->battlers[a];
    const u32 cost = PpCost(system, c, a);
    // Looked up by startedMove, so a move called by another is paid for by the one that called it.
    const u32 slot = Battler_FindMoveSlot(&r, static_cast<u32>(c->startedMove));
    u16 &flags = c->moveStates[a].flags;
    // Bit 1 is set below on the first pass, so a later pass does not charge again. It only reports
    // an empty slot, unless the move is being continued under one of the listed states.
    if ((flags & 0x3) != 0) {
        if (slot < 4 && r.pp[slot] == 0 && (c->battleFlags & (1u << 9)) == 0 && (r.volatileStatus & 0x1C00) == 0
            && (c->fieldConditions & (1u << (8 + a))) == 0) {
            c->moveResultFlags |= kNoPp;
        }
        return 0;
    }
    // Set ahead of the tests below, so the move counts as handled even when nothing can be
    // charged.
    flags |= 1u << 1;
    // A move in no slot (one the battler was given) has no PP to take.
    if (slot >= 4) {
        return 0;
    }
    if (r.pp[slot] == 0) {
        c->moveResultFlags |= kNoPp;
        return 0;
    }
    // Stops at zero: with 1 PP left and a cost of 2, a plain subtraction would wrap the u8 to 255.
    r.pp[slot] = static_cast<u8>(r.pp[slot] > cost ? r.pp[slot] - cost : 0);
    BattleRules_AfterItemUsedUp(system, c, a);
    return 0;
}

// Does nothing when the defender is a real battler. Otherwise the move ends through script 281,
// unless it is a staged move still in its first turn.
u32 BattleRules_CheckNoTarget(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if (IsBattler(c->defender)) {
        return 0;
    }
    const u32 a = Attacker(c);
    const BattlerRecord &r = c->battlers[a];
    const bool staged = BattleRules_IsStagedEffect(c, Move(c));
    const bool charging = (r.volatileStatus & (1u << 12)) != 0;
    if (!staged || charging || (c->battleFlags & (1u << 9)) != 0) {
        Script(c, 281, kStepRecordMove);
        return 1;
    }
    const bool solarBeamInSun = WeatherActs(system, c) && Field(c, Move(c), MOVE_VALUE_EFFECT) == 151
        && (c->fieldConditions & 0x30) != 0;
    // The first turn of a staged move needs no foe, so the user stands in as defender. With held
    // item effect 99 or solarBeamInSun the defender is left as it was.
    if ((c->moveResultFlags & BATTLE_MOVE_DID_NOT_LAND) == 0 && Battler_GetHeldItemEffect(c, a) != 99
        && !solarBeamInSun) {
        c->defender = c->attacker;
    }
    return 0;
}

// Multiplies the move's accuracy by one factor after another and then rolls once. A miss is
// recorded in moveResultFlags; the return value is 0 either way.
u32 BattleRules_CheckAccuracy(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move)
{
    System *s = system;
    Context *c = context;
    if ((s->battleType & BATTLE_BIT_DEMO) != 0 || attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const Ratio stage = kAccuracyStages[AccuracyStage(s, c, attacker, defender)];
    u16 accuracy = static_cast<u16>(Field(c, move, MOVE_VALUE_ACCURACY));
    // An accuracy of 0 marks a move that does not roll, and either of the two battleFlags bits
    // switches the roll off.
    if (accuracy == 0 || (c->battleFlags & ((1u << 5) | (1u << 10))) != 0) {
        return 0;
    }
    const bool weather = WeatherActs(s, c);
    const u32 effect = Field(c, move, MOVE_VALUE_EFFECT);
    if (weather && (c->fieldConditions & 0x30) != 0 && effect == 152) {
        // Replaces the move's own value before the stages are applied, so those still scale the
        // 50.
        accuracy = 50;
    }
    accuracy = Scale(accuracy, stage.numerator, stage.denominator);
    if (Battler_GetAbility(c, attacker) == 14) {
        accuracy = Scale(accuracy, 130, 100);
    }
    if (weather) {
        if ((c->fieldConditions & 0xC) != 0 && BattleRules_DefenderAbilityApplies(c, attacker, defender, 8)) {
            accuracy = Scale(accuracy, 80, 100);
        }
        if ((c->fieldConditions & 0xC0) != 0 && BattleRules_DefenderAbilityApplies(c, attacker, defender, 81)) {
            accuracy = Scale(accuracy, 80, 100);
        }
        if ((c->fieldConditions & (1u << 15)) != 0) {
            accuracy = Scale(accuracy, 6, 10);
        }
    }
    if (Battler_GetAbility(c, attacker) == 55 && Field(c, move, MOVE_VALUE_CLASS) == 0) {
        accuracy = Scale(accuracy, 80, 100);
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, defender, 77) && (c->battlers[defender].volatileStatus & 7) != 0) {
        accuracy = static_cast<u16>(accuracy / 2);
    }
    if (Battler_GetHeldItemEffect(c, defender) == 48) {
        // A power past 100 counts as 100: the factor never wraps.
        const u32 power = std::min<u32>(Battler_GetHeldItemPower(c, defender, 0), 100);
        accuracy = Scale(accuracy, 100 - power, 100);
    }
    const u32 hold = Battler_GetHeldItemEffect(c, attacker);
    if (hold == 93 || (hold == 104 && BattleContext_HasNoAction(c, defender))) {
        accuracy = Scale(accuracy, Battler_GetHeldItemPower(c, attacker, 0) + 100, 100);
    }
    // Value 84 serves a single roll. It is cleared when it is used, even if the move then misses.
    if (BattleContext_GetBattlerValue(c, attacker, 84, nullptr) != 0) {
        const u8 zero = 0;
        BattleContext_SetBattlerValue(c, attacker, 84, &zero);
        accuracy = Scale(accuracy, 120, 100);
    }
    if ((c->fieldConditions & kGravity) != 0) {
        accuracy = Scale(accuracy, 10, 6);
    }
    // The roll is 0-99, so an accuracy of 75 hits on 0-74. From 100 up the move cannot miss, but
    // the number is drawn all the same.
    if (accuracy <= BattleSystem_Random(s) % 100) {
        c->moveResultFlags |= kMissed;
    }
    return 0;
}

// The order sets the priorities: a shield stops even a locked-on move, while a lock-on overrides
// both a miss and an out-of-reach target.
u32 BattleRules_CheckShieldAndReach(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender,
    u32 move)
{
    Context *c = context;
    if ((c->battleFlags & (1u << 5)) != 0 || attacker >= BATTLE_MAX_BATTLERS || defender >= BATTLE_MAX_BATTLERS) {
        return 0;
    }
    const u32 moveFlags = Field(c, move, MOVE_VALUE_FLAGS);
    const bool curseWithoutGhost = move == 174 && !BattleRules_IsMove174WithType7(c, move, attacker);
    // The first turn of a staged move does not strike yet, so a shield must not stop it.
    const bool stagedFirstTurn = BattleRules_IsStagedEffect(c, move) && (c->battleFlags & (1u << 9)) == 0;
    if ((c->moveStates[defender].flags & (1u << 2)) != 0 && (moveFlags & (1u << 1)) != 0 && !curseWithoutGhost
        && !stagedFirstTurn) {
        Battler_CancelCharge(c, attacker);
        c->moveResultFlags |= kShielded;
        return 0;
    }
    const BattlerRecord &d = c->battlers[defender];
    if ((c->battleFlags & (1u << 10)) == 0) {
        // The lock belongs to one attacker: value 74 of the defender has to name this one.
        const bool lockedOn = (d.battlerEffectFlags & 0x18) != 0
            && BattleContext_GetBattlerValue(c, defender, 74, nullptr) == attacker;
        if (lockedOn || Battler_GetAbility(c, attacker) == 99 || Battler_GetAbility(c, defender) == 99) {
            // Withdraws the miss BattleRules_CheckAccuracy may have set, and returning here also
            // skips the reach test.
            c->moveResultFlags &= ~kMissed;
            return 0;
        }
    }
    if (WeatherActs(system, c)) {
        const u32 effect = Field(c, move, MOVE_VALUE_EFFECT);
        // Weather withdraws the miss too, but the reach test below still applies.
        if (((c->fieldConditions & 0x3) != 0 && effect == 152) || ((c->fieldConditions & 0xC0) != 0 && effect == 260)) {
            c->moveResultFlags &= ~kMissed;
        }
    }
    if ((c->moveResultFlags & (1u << 10)) != 0 || Field(c, Move(c), MOVE_VALUE_RANGE) == 128) {
        return 0;
    }
    const u32 e = d.battlerEffectFlags;
    const u32 f = c->battleFlags;
    // Each flag that puts the defender out of reach has one battleFlags bit that lets a move
    // through: 6 goes with 2, 29 with 19, 7 with 3 and 18 with 4.
    if (((e & (1u << 6)) != 0 && (f & (1u << 2)) == 0) || ((e & (1u << 29)) != 0 && (f & (1u << 19)) == 0)
        || ((e & (1u << 7)) != 0 && (f & (1u << 3)) == 0) || ((e & (1u << 18)) != 0 && (f & (1u << 4)) == 0)) {
        c->moveResultFlags |= kOutOfReach;
    }
    return 0;
}

void BattleRules_CheckHitAndShield(BattleSystem *system, BattleContext *context, u32 attacker, u32 defender, u32 move)
{
    BattleRules_CheckAccuracy(system, context, attacker, defender, move);
    BattleRules_CheckShieldAndReach(system, context, attacker, defender, move);
}

u32 BattleRules_CheckTypeEffect(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    const u32 move = Move(c);
    const u32 range = Field(c, move, MOVE_VALUE_RANGE);
    const bool skipped = range == 16 || range == 32 || Field(c, move, MOVE_VALUE_POWER) == 0
        || (c->battleFlags & ((1u << 15) | (1u << 5))) != 0;
    // Move 86 goes through the type chart although the skip rules would leave it out.
    if ((move != 86 && skipped) || !IsBattler(c->defender)) {
        return 0;
    }
    // The call works both ways: it returns the adjusted damage and receives moveResultFlags by
    // pointer to record the outcome.
    c->damage = BattleRules_ApplyTypeEffectiveness(system, c, move, static_cast<u32>(c->typeOverride), Attacker(c),
        static_cast<u32>(c->defender), c->damage, &c->moveResultFlags);
    if ((c->moveResultFlags & (1u << 3)) != 0) {
        c->moveFailFlags[Attacker(c)] |= 1u << 1;
    }
    return 0;
}

u32 BattleRules_CheckMovePrevented(BattleSystem *system, BattleContext *context)
{
    (void)system;
    Context *c = context;
    // The index remembers that the script has already been started. When the step runs again it is
    // reset and the move goes on, where otherwise the same script would start forever.
    if (c->moveScriptCheckIndex != 0) {
        c->moveScriptCheckIndex = 0;
        return 0;
    }
    const u32 sub = BattleRules_GetPreventionScript(c, Attacker(c), static_cast<u32>(c->defender));
    // A move that has already failed starts no prevention script, except for script 181.
    if ((sub != 0 && (c->moveResultFlags & BATTLE_MOVE_FAILED) == 0) || sub == 181) {
        c->moveScriptCheckIndex = 1;
        BattleController_RunSubScript(c, sub);
        c->moveResultFlags |= kNoMoveOfItsOwn;
        return 1;
    }
    return 0;
}

// Looks first for a defender that turns the move back, then for any battler that takes it for
// itself. Either state is cleared as it is used, so the check passes when the step is entered
// again.
u32 BattleRules_CheckMoveTakeover(BattleSystem *system, BattleContext *context)
{
    Context *c = context;
    if (!IsBattler(c->defender) || (c->moveResultFlags & BATTLE_MOVE_DID_NOT_LAND) != 0) {
        return 0;
    }
    const u32 a = Attacker(c);
    const u32 d = static_cast<u32>(c->defender);
    const u32 moveFlags = Field(c, Move(c), MOVE_VALUE_FLAGS);
    auto keepMemory = [&]() {
        c->lastMoveUsed[a] = 0;
        c->lastMoveStarted[a] = static_cast<u16>(c->startedMove);
        c->startedMoveKept = c->startedMove;
    };
    if ((c->moveStates[d].flags & (1u << 4)) != 0 && (moveFlags & (1u << 2)) != 0) {
        c->moveStates[d].flags &= ~(1u << 4);
        keepMemory();
        // Marks that the move memory has been kept, so that a battler in the loop below does not
        // store it a second time.
        c->battleFlags |= 1u << 20;
        BattleController_RunSubScript(c, 139);
        Battler_ApplyPressure(c, d, a);
        return 1;
    }
    const u32 count = std::min(system->battlerCount, BATTLE_MAX_BATTLERS);
    // Goes by speed order, so the first battler in it with the state takes the move.
    for (u32 i = 0; i < count; i++) {
        const u32 b = c->speedOrder[i] & 3;
        if ((c->moveStates[b].flags & (1u << 5)) == 0 || (moveFlags & (1u << 3)) == 0) {
            continue;
        }
        c->msgBattler = static_cast<s32>(b);
        c->moveStates[b].flags &= ~(1u << 5);
        if ((c->battleFlags & (1u << 20)) == 0) {
            keepMemory();
        }
        BattleController_RunSubScript(c, 146);
        Battler_ApplyPressure(c, b, a);
        return 1;
    }
    return 0;
}
