/*
 * Carries out the script commands that change, reset, copy or pick stat stages, the 0-12 levels in
 * each battler's statStages. A change starts from effectId, which Decode turns into an amount and
 * a stat. Rises are checked against the top stage, drops normally go through GuardDrop, and
 * ApplyRise, ApplyDrop or Fail then writes the outcome and fills c->message. effectSource picks
 * the message and also the script offset taken when a change is stopped. Commands step past their
 * own word and read their operands before acting, so that jumps start behind the operands.
 */
#include "game/battle/engine/battle_script_stat_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/system/frame/debug_assert.h"

#include <initializer_list>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// These bits live in different words: the failure bit in battleFlags, the guard bypass in
// effectFlags, the side guard in sideConditions, the substitute and critical bits in
// volatileStatus, and the queue bit in effectRequest.
constexpr u32 kStatChangeFailed = 1u << 17;
constexpr u32 kDropsPassGuards = 1u << 27;
constexpr u32 kStatGuardUp = 1u << 6;
constexpr u32 kBehindSubstitute = 1u << 24;
constexpr u32 kCriticalBoost = 1u << 20;
constexpr u32 kEffectQueued = 1u << 31;
constexpr s8 kStageMin = 0;
// Stages are stored without a sign: 6 is unchanged, 0 is six steps down and 12 is six steps up.
constexpr s8 kStageNeutral = 6;
constexpr s8 kStageMax = 12;
constexpr u32 kStatCount = 8;

// How the pending change was caused (effectSource).
constexpr s32 kByMove = 1;
constexpr s32 kBySideEffect = 2;
constexpr s32 kByAbility = 3;
constexpr s32 kByItem = 5;

constexpr u32 kAbilityGuardsAllStats = 29;
constexpr u32 kAbilityGuardsAllStats2 = 73;
constexpr u32 kAbilityGuardsAccuracy = 51;
constexpr u32 kAbilityGuardsAttack = 52;
constexpr u32 kAbilityShieldsSideEffects = 19;
constexpr u32 kAccuracyStat = 6;
constexpr u32 kAttackStat = 1;

// A stat of 0 marks an id that could not be decoded, so it has to be tested before stat is used as
// an index. The variant ends up in scriptParam: 12 for a rise, 13 for a drop.
struct StatChange {
    s32 amount;
    u32 stat; // 1-7 for a valid effect id, 0 otherwise
    s32 variant;
};

// The effect id's range decides the amount; the gaps (29-38 and above 52)
// name no stat.
StatChange Decode(s32 effect)
{
    struct Range {
        s32 first;
        s32 amount;
        s32 variant;
    };
    const Range ranges[] = {
        { BATTLE_STAT_LOWER_2, -2, 13 },
        { BATTLE_STAT_RAISE_2, 2, 12 },
        { BATTLE_STAT_LOWER_1, -1, 13 },
        { BATTLE_STAT_RAISE_1, 1, 12 },
    };
    // The ranges run from the highest start down, so the first start not above the id is the right
    // one; another order would let a low range claim higher ids. The last range takes whatever
    // remains, and an id below its start gives a stat under 1, which becomes 0. For example,
    // BATTLE_STAT_LOWER_2 + 2 gives stat 3, amount -2, variant 13.
    for (const Range &r : ranges) {
        if (effect >= r.first || r.first == BATTLE_STAT_RAISE_1) {
            const s32 stat = effect - r.first + 1;
            const bool valid = stat >= 1 && stat <= 7;
            return { r.amount, valid ? static_cast<u32>(stat) : 0, r.variant };
        }
    }
    return {};
}

s32 Ref(const Context *c, u32 battler)
{
    return BattleRules_GetMessageBattler(c, battler);
}

void SetMessage(Context *c, u32 kind, u32 id, std::initializer_list<s32> args)
{
    c->message.kind = static_cast<u8>(kind);
    c->message.id = static_cast<u16>(id);
    // Clears what an earlier message left, since most callers fill just some of the arguments. The
    // list must fit in message.args: the copy below has no bound of its own.
    for (s32 &arg : c->message.args) {
        arg = 0;
    }
    u32 i = 0;
    for (s32 arg : args) {
        c->message.args[i++] = arg;
    }
}

// Works on the wide sum before narrowing it: stage 11 raised by 2 is 13 and becomes 12, stage 1
// lowered by 2 is -1 and becomes 0.
s8 Clamp(s32 stage)
{
    return static_cast<s8>(stage < kStageMin ? kStageMin : stage > kStageMax ? kStageMax : stage);
}

// Kind 12: the battler and the stat.
void BattleScript_SetStatMessage(Context *c, u32 id, u32 battler, u32 stat)
{
    SetMessage(c, 12, id, { Ref(c, battler), static_cast<s32>(stat) });
}

// Kind 39: the battler, its ability and the stat.
void BattleScript_SetStatAbilityMessage(Context *c, u32 id, u32 battler, u32 stat)
{
    SetMessage(c, 39, id, { Ref(c, battler), c->battlers[battler].ability, static_cast<s32>(stat) });
}

// Kind 53 (727): a change from the attacker's ability turned away by the
// target's.
void BattleScript_SetAbilityVersusAbilityMessage(Context *c, u32 target, u32 attacker)
{
    SetMessage(c, 53, 727,
        { Ref(c, target), c->battlers[target].ability, Ref(c, attacker), c->battlers[attacker & 3].ability });
}

bool BattleScript_StatChangeBlockedByAbility(Context *c, u32 attacker, u32 target, u32 stat)
{
    return (stat == kAccuracyStat && BattleRules_DefenderAbilityApplies(c, attacker, target, kAbilityGuardsAccuracy))
        || (stat == kAttackStat && BattleRules_DefenderAbilityApplies(c, attacker, target, kAbilityGuardsAttack));
}

// Step 2 of a drop by another battler: 0 lets it through, 1 and 2 stop it
// (2 behind a substitute), -1 goes to the failure at stage 0.
s32 GuardDrop(System *s, Context *c, u32 attacker, u32 target, u32 stat)
{
    const u32 side = BattleSystem_GetBattlerSide(s, target) & 1;
    // The side's guard is tested before the abilities, so when both would stop the drop its
    // message 273 is the one set.
    if ((c->sideConditions[side] & kStatGuardUp) != 0) {
        SetMessage(c, 2, 273, { Ref(c, target) });
        return 1;
    }
    if (BattleRules_DefenderAbilityApplies(c, attacker, target, kAbilityGuardsAllStats)
        || BattleRules_DefenderAbilityApplies(c, attacker, target, kAbilityGuardsAllStats2)) {
        if (c->effectSource == kByAbility) {
            BattleScript_SetAbilityVersusAbilityMessage(c, target, attacker);
        } else {
            SetMessage(c, 11, 669, { Ref(c, target), c->battlers[target].ability });
        }
        return 1;
    }
    if (BattleScript_StatChangeBlockedByAbility(c, attacker, target, stat)) {
        if (c->effectSource == kByAbility) {
            BattleScript_SetAbilityVersusAbilityMessage(c, target, attacker);
        } else {
            BattleScript_SetStatAbilityMessage(c, 704, target, stat);
        }
        return 1;
    }
    // Placed after the guards that set a message, so a guarded battler at stage 0 reports its
    // guard. Placed before the two silent checks below, so at stage 0 the failure bit is set even
    // for a battler they would cover.
    if (c->battlers[target].statStages[stat] <= kStageMin) {
        return -1;
    }
    // Stops side effects alone and leaves c->message as it was; a drop from another source goes on
    // to the substitute check.
    if (BattleRules_DefenderAbilityApplies(c, attacker, target, kAbilityShieldsSideEffects)
        && c->effectSource == kBySideEffect) {
        return 1;
    }
    return (c->battlers[target].volatileStatus & kBehindSubstitute) != 0 ? 2 : 0;
}

void ApplyDrop(Context *c, u32 attacker, u32 target, const StatChange &change)
{
    if (c->effectSource == kByAbility) {
        SetMessage(c, 54, 662,
            { Ref(c, attacker), static_cast<s32>(c->battlers[attacker & 3].ability), Ref(c, target),
                static_cast<s32>(change.stat) });
    } else {
        BattleScript_SetStatMessage(c, change.amount == -1 ? 762 : 765, target, change.stat);
    }
    // Held by reference so the clamped sum goes straight back into the battler's record; the
    // message above depends on the requested amount, not on the steps really moved.
    s8 &stage = c->battlers[target].statStages[change.stat];
    stage = Clamp(stage + change.amount);
}

void ApplyRise(Context *c, u32 target, const StatChange &change)
{
    // An ability or an item gets one message whatever the amount; otherwise +1 gives 750 and +2
    // gives 753.
    if (c->effectSource == kByAbility) {
        BattleScript_SetStatAbilityMessage(c, 622, target, change.stat);
    } else if (c->effectSource == kByItem) {
        SetMessage(c, 45, 756, { Ref(c, target), c->msgItem, static_cast<s32>(change.stat) });
    } else {
        BattleScript_SetStatMessage(c, change.amount == 1 ? 750 : 753, target, change.stat);
    }
    s8 &stage = c->battlers[target].statStages[change.stat];
    stage = Clamp(stage + change.amount);
}

// Step 5: the failure bit, then a message (145 at the lowest stage, 142 at
// the highest) unless a side effect or an ability caused the change.
void Fail(Context *c, u32 target, u32 stat, u32 message, s32 offset1, s32 offset2)
{
    c->battleFlags |= kStatChangeFailed;
    // Side effects and abilities fail silently and leave through the second offset, while moves
    // and items use the first.
    if (c->effectSource == kBySideEffect || c->effectSource == kByAbility) {
        BattleScript_Skip(c, offset2);
        return;
    }
    if (message != 0) {
        BattleScript_SetStatMessage(c, message, target, stat);
    }
    BattleScript_Skip(c, offset1);
}

} // namespace

u32 BtlCmd_ChangeStatStage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset1 = static_cast<s32>(BattleScript_Read(c));
    const s32 offset2 = static_cast<s32>(BattleScript_Read(c));
    const s32 offset3 = static_cast<s32>(BattleScript_Read(c));
    // Cleared on entry so that the bit afterwards speaks for this change alone. Fail is what sets
    // it again; a drop stopped by a guard leaves it clear.
    c->battleFlags &= ~kStatChangeFailed;
    const StatChange change = Decode(c->effectId);
    c->scriptParam = change.variant;
    const u32 target = static_cast<u32>(c->effectTarget);
    const u32 attacker = static_cast<u32>(c->attacker);
    // A change by an ability names its owner in the message: the attacker
    // must be a battler then.
    if (change.stat == 0 || target >= BATTLE_MAX_BATTLERS
        || (c->effectSource == kByAbility && attacker >= BATTLE_MAX_BATTLERS)) {
        // Message 0 matters here: it keeps Fail from looking up a target that may be out of range.
        Debug_AssertFailed();
        Fail(c, target, 0, 0, offset1, offset2);
        return 0;
    }
    const s8 stage = c->battlers[target].statStages[change.stat];
    if (change.amount > 0) {
        // Being at 12 already is what fails. A rise of 2 from stage 11 still counts as made,
        // though Clamp lets it move by one.
        if (stage >= kStageMax) {
            Fail(c, target, change.stat, 142, offset1, offset2);
        } else {
            ApplyRise(c, target, change);
        }
        return 0;
    }
    // With this flag the stage 0 test is passed over along with the guards, so Clamp in ApplyDrop
    // is what holds the stage at 0.
    if ((c->effectFlags & kDropsPassGuards) == 0) {
        // A battler lowering its own stat passes every guard.
        const s32 stop = target == attacker ? (stage <= kStageMin ? -1 : 0)
                                            : GuardDrop(s, c, attacker, target, change.stat);
        if (stop < 0) {
            Fail(c, target, change.stat, 145, offset1, offset2);
            return 0;
        }
        // The third offset is kept for a move's own drop that meets a substitute; the same stop
        // from another source is handled like an ordinary guard below.
        if (stop == 2 && c->effectSource == kByMove) {
            BattleScript_Skip(c, offset3);
            return 0;
        }
        if (stop != 0) {
            BattleScript_Skip(c, c->effectSource == kBySideEffect ? offset2 : offset1);
            return 0;
        }
    }
    ApplyDrop(c, attacker, target, change);
    return 0;
}

u32 BtlCmd_ResetAllStatStages(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 count = BattleSystem_GetBattlerCount(s);
    for (u32 b = 0; b < count && b < BATTLE_MAX_BATTLERS; b++) {
        BattlerRecord &r = c->battlers[b];
        for (s8 &stage : r.statStages) {
            stage = kStageNeutral;
        }
        // The critical boost is not a stage but is reset together with them; the other volatile
        // bits stay.
        r.volatileStatus &= ~kCriticalBoost;
    }
    return 0;
}

u32 BtlCmd_CopyTargetStatStages(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 a = static_cast<u32>(c->attacker);
    const u32 d = static_cast<u32>(c->defender);
    if (a >= BATTLE_MAX_BATTLERS || d >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        return 0;
    }
    for (u32 i = 0; i < kStatCount; i++) {
        c->battlers[a].statStages[i] = c->battlers[d].statStages[i];
    }
    // The boost is added with an OR, so an attacker that already has it keeps it even if the
    // defender has none, unlike the stages, which are overwritten.
    c->battlers[a].volatileStatus |= c->battlers[d].volatileStatus & kCriticalBoost;
    return 0;
}

u32 BtlCmd_PickRandomBoostableStat(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 d = static_cast<u32>(c->defender);
    if (d >= BATTLE_MAX_BATTLERS) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    u32 candidates[7];
    u32 count = 0;
    for (u32 stat = 1; stat < kStatCount; stat++) {
        // Stage 11 still qualifies although a rise of 2 can move it by just one. Entry 0 is left
        // out, so at most seven stats are collected and the array cannot overflow.
        if (c->battlers[d].statStages[stat] <= kStageMax - 1) {
            candidates[count++] = stat;
        }
    }
    if (count == 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 stat = candidates[BattleSystem_Random(s) % count];
    // Reverses the arithmetic in Decode: stat 3 becomes BATTLE_STAT_RAISE_2 + 2, which below the
    // queue bit reads as stat 3 with amount 2.
    c->effectRequest[0] = (stat - 1 + BATTLE_STAT_RAISE_2) | kEffectQueued;
    return 0;
}
