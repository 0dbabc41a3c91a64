/*
 * Carries a move from its animation through HP change, fainting and experience to the choice of
 * replacements. BtlCmd_ApplyHpChange takes hpChange from the context, BtlCmd_CheckFaint then names
 * the faintingBattler, and BtlCmd_FaintCreature and BtlCmd_CalcExpShares work on that battler
 * without a selector of their own. Longer sequences run as a task held in runningTask, one at a
 * time, while a wait command polls it. A waiting command keeps or restores its script position and
 * sets the yield bit, so it runs again until its condition is met.
 */
#include "game/battle/engine/battle_script_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battle_tasks.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/move_targets.h"
#include "game/data/creature/creature.h"
#include "game/data/items/item_data.h"
#include "game/data/kinds/base_stats.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"

#include <cstring>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// A battleFlags bit that lets a move's animation go out once; BtlCmd_JumpToMoveScript clears it
// for the next move.
constexpr u32 kAnimationPlayed = 0x4000;
constexpr u32 kAlwaysAnimatedMove = 144;
constexpr u32 kAnimationsOffSubScript = 291;
constexpr u32 kNoTargetSubScript = 281;
constexpr s32 kNoTargetStep = 38;
constexpr u32 kHoldEffectExpShare = 51;
constexpr u32 kNoExperienceTypes = 0x2A4;
constexpr u32 kWaitKeys = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_X | INPUT_KEY_Y;
constexpr u32 kSwitchBit = 1;

// Runs act at most once, with the resolved battler number, and not at all when the selector names
// nobody. Operands have to be read outside act, or they would stay unread in that case.
template <typename Act>
void Selected(System *s, Context *c, u32 selector, Act act)
{
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        act(battler);
    }
}

void PlayAnimation(System *s, Context *c, u32 choice, u32 attacker, u32 defender)
{
    // 255 selects msgMove; any other choice selects currentMove.
    const u32 move = static_cast<u32>(choice == 255 ? c->msgMove : c->currentMove);
    const bool on = BattleSystem_AnimationsOn(s);
    // kAlwaysAnimatedMove passes even when the bit is already set or animations are off.
    if (((c->battleFlags & kAnimationPlayed) == 0 && on) || move == kAlwaysAnimatedMove) {
        c->battleFlags |= kAnimationPlayed;
        BattleChannel_SendMoveAnimation(s, c, attacker, defender, move);
    }
    // Separate from the test above: with animations off the sub-script is called each time, and
    // for kAlwaysAnimatedMove in addition to its animation.
    if (!on) {
        BattleScript_Call(c, BATTLE_SCRIPT_SUB_ARCHIVE, kAnimationsOffSubScript);
    }
}

// The comparisons of commands 32 and 33; other codes always jump.
bool Holds(u32 condition, s32 x, s32 v)
{
    // Compares signed, unlike BattleScript_Compare: x = -5 against 0 satisfies code 3 here, while
    // there it would count as a huge positive number.
    switch (condition) {
    case 0: return x == v;
    case 1: return x != v;
    case 2: return x > v;
    case 3: return x <= v;
    case 4: return (x & v) != 0;
    case 5: return (x & v) == 0;
    case 6: return (x & v) == v;
    default: return true;
    }
}

// Both replacement commands go by this bit, so it has to stay unchanged from the request until the
// wait is over.
bool NeedsReplacement(const Context *c, u32 battler)
{
    return (c->battlerTurnFlags[battler] & kSwitchBit) != 0;
}

} // namespace

u32 BtlCmd_PlayMoveAnimation(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 choice = BattleScript_Read(c);
    PlayAnimation(s, c, choice, static_cast<u32>(c->attacker), static_cast<u32>(c->defender));
    return 0;
}

u32 BtlCmd_PlayMoveAnimationBetween(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 choice = BattleScript_Read(c);
    const u32 selectorA = BattleScript_Read(c);
    const u32 selectorB = BattleScript_Read(c);
    u32 a;
    u32 b;
    // If either battler is missing, the sub-script for switched-off animations is not called
    // either.
    if (BattleRules_ResolveBattlerChecked(s, c, selectorA, &a) && BattleRules_ResolveBattlerChecked(s, c, selectorB, &b)) {
        PlayAnimation(s, c, choice, a, b);
    }
    return 0;
}

u32 BtlCmd_FlickerBattler(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    Selected(s, c, BattleScript_Read(c), [&](u32 b) { BattleChannel_SendBlink(s, b); });
    return 0;
}

u32 BtlCmd_ApplyHpChange(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    Selected(s, c, BattleScript_Read(c), [&](u32 b) {
        BattlerRecord &r = c->battlers[b];
        s32 change = c->hpChange;
        // A loss is cut to the HP that is left: 30 HP and a change of -50 record -30 and add 30 to
        // hpLostTotal. A gain is recorded as given; the cap at maxHp applies to r.hp below. The
        // 64-bit sum can't overflow.
        if (static_cast<s64>(r.hp) + change <= 0) {
            change = -r.hp;
        }
        c->hpChangeApplied = change;
        if (change < 0) {
            c->hpLostTotal[b] += static_cast<u32>(-change);
        }
        // Starts again from the uncut hpChange, because this clamp covers both ends: below 0
        // becomes 0, above maxHp becomes maxHp.
        const s64 hp = static_cast<s64>(r.hp) + c->hpChange;
        r.hp = hp < 0 ? 0 : hp > static_cast<s64>(r.maxHp) ? static_cast<s32>(r.maxHp) : static_cast<s32>(hp);
        BattleRules_AfterItemUsedUp(s, c, b);
    });
    return 0;
}

u32 BtlCmd_UpdateHealthGauge(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    Selected(s, c, BattleScript_Read(c), [&](u32 b) { BattleChannel_SendHpGaugeAnimate(s, c, b); });
    return 0;
}

u32 BtlCmd_CheckFaint(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    Selected(s, c, BattleScript_Read(c), [&](u32 b) {
        // Testing for exactly 0 is enough after BtlCmd_ApplyHpChange, which never leaves HP below
        // 0.
        if (c->battlers[b].hp != 0) {
            return;
        }
        c->faintingBattler = static_cast<s32>(b);
        // One bit per battler from bit 24 up, so battler 2 sets bit 26. Nothing here remembers an
        // earlier run: a second one on the same battler counts another faint.
        c->battleFlags |= 1u << (24 + b);
        c->faintCount[b]++;
        BattleRules_UpdateFriendshipOnFaint(s, c, b);
    });
    return 0;
}

u32 BtlCmd_FaintCreature(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 b = static_cast<u32>(c->faintingBattler);
    // Keeps the shifts and array indexes below in range; a negative faintingBattler becomes a
    // large number and stops here too.
    if (b >= BattleSystem_GetBattlerCount(s)) {
        return 0;
    }
    // Sent before the reset at the end changes the battler's data.
    BattleChannel_SendFaint(s, c);
    // Moves the battler from the mark set by BtlCmd_CheckFaint to one in the other flag word: for
    // battler 1, bit 25 is cleared here and bit 29 set in battleFlags2.
    c->battleFlags &= ~(1u << (24 + b));
    c->battleFlags2 |= 1u << (28 + b);
    // Ends the battler's action for this turn; BtlCmd_JumpIfAlreadyActed tests for this value.
    c->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
    BattleContext_ResetBattler(s, c, b);
    return 0;
}

u32 BtlCmd_Wait(System *s, Context *c)
{
    // Remembered before anything is read, so that a wait that goes on can return to its code word
    // and read the frame count again.
    const s32 at = c->scriptPos;
    BattleScript_Skip(c, 1);
    const s32 frames = static_cast<s32>(BattleScript_Read(c));
    const bool link = (s->battleType & BATTLE_BIT_LINK) != 0;
    // A new key press or touch fills the counter, which ends the wait in this same run. Link
    // battles ignore input here.
    if (!link && ((Input_NewKeys() & kWaitKeys) != 0 || Input_GetState()->touchNew != 0)) {
        c->scriptWaitFrames = frames;
    }
    // A live link battle counts in twos. For 30 frames the command is repeated 15 times and passes
    // on the 16th run; in steps of one it passes on the 31st.
    const s32 step = link && !BattleSystem_IsPlayback(s) ? 2 : 1;
    if (c->scriptWaitFrames < frames) {
        c->scriptPos = at;
        c->scriptWaitFrames += step;
    } else {
        // The next wait starts from this counter, so it must be back at 0.
        c->scriptWaitFrames = 0;
    }
    c->scriptYield |= 1;
    return 0;
}

u32 BtlCmd_PlaySound(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Both operands are read before the lookup, so the sound number is consumed even when no
    // battler is found.
    const u32 selector = BattleScript_Read(c);
    const u32 sound = BattleScript_Read(c);
    Selected(s, c, selector, [&](u32 b) { BattleChannel_SendPlaySound(s, b, sound); });
    return 0;
}

u32 BtlCmd_IfVar(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 condition = BattleScript_Read(c);
    const u32 id = BattleScript_Read(c);
    const s32 value = static_cast<s32>(BattleScript_Read(c));
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    if (Holds(condition, static_cast<s32>(BattleScript_ReadVar(s, c, id)), value)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_IfBattlerValue(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 condition = BattleScript_Read(c);
    const u32 selector = BattleScript_Read(c);
    const u32 id = BattleScript_Read(c);
    const s32 value = static_cast<s32>(BattleScript_Read(c));
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    // The strings (nickname, trainer name) read as 0 here.
    const bool number = id != 45 && id != 46 && id != 49;
    const s32 x = number ? static_cast<s32>(BattleContext_GetBattlerValue(c, battler, id, nullptr)) : 0;
    if (Holds(condition, x, value)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_FadeOutBattle(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    BattleChannel_SendFadeOut(s);
    return 0;
}

u32 BtlCmd_JumpToSubscript(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 member = BattleScript_Read(c);
    // Loads the sub-script in place of the running script, where BtlCmd_CallSubscript makes a
    // call. Nothing is loaded if the script has ended by the time the operand is read.
    if (!BattleScript_HasEnded(c)) {
        BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, member);
    }
    return 0;
}

u32 BtlCmd_JumpToEffectScript(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 move = static_cast<u32>(c->currentMove);
    // A move number outside the table falls back to effect 0.
    const u32 effect = move < MOVE_COUNT ? MoveData_GetRecordField(&c->aiArea.moveTable[move], MOVE_VALUE_EFFECT) : 0;
    BattleScript_Load(c, BATTLE_SCRIPT_EFFECT_ARCHIVE, effect);
    return 0;
}

u32 BtlCmd_JumpToMoveScript(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 keep = BattleScript_Read(c);
    if (BattleScript_HasEnded(c)) {
        return 0;
    }
    // Without clearing the animation bit, the new move would stay without its animation if an
    // earlier one had already played.
    c->battleFlags &= ~(1u | kAnimationPlayed);
    // Has to come before the target choice, which is made for currentMove.
    c->currentMove = c->msgMove;
    const u32 attacker = static_cast<u32>(c->attacker) & 3;
    // With keep set, the present defender stays; otherwise the new target also goes into the
    // attacker's action, so the two agree.
    if (keep == 0) {
        c->defender = static_cast<s32>(BattleRules_ChooseTarget(s, c, attacker, static_cast<u32>(c->currentMove), 1, 0));
        c->actions[attacker].target = c->defender;
    }
    // Covers a kept defender as well as a chosen one. The move's own script is then not loaded,
    // and returnStep is set for what follows the sub-script.
    if (c->defender == static_cast<s32>(BATTLE_NO_BATTLER)) {
        c->returnStep = kNoTargetStep;
        BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, kNoTargetSubScript);
        return 0;
    }
    BattleScript_Load(c, BATTLE_SCRIPT_MOVE_ARCHIVE, static_cast<u32>(c->currentMove));
    return 0;
}

u32 BtlCmd_CalcCriticalHit(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // In these battles the critical check is not made at all and the multiplier is fixed at 1.
    if ((s->battleType & BATTLE_BIT_DEMO) != 0 || (s->recordFlags & 1) != 0) {
        c->critMultiplier = 1;
        return 0;
    }
    const u32 attacker = static_cast<u32>(c->attacker) & 3;
    const u32 defender = static_cast<u32>(c->defender) & 3;
    // The conditions of the defender's side count, not the attacker's.
    const u32 side = BattleSystem_GetBattlerSide(s, defender) & 1;
    c->critMultiplier = static_cast<s32>(
        BattleRules_CheckCriticalHit(s, c, attacker, defender, c->critStage, c->sideConditions[side]));
    return 0;
}

u32 BtlCmd_CalcExpShares(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = static_cast<s32>(BattleScript_Read(c));
    const u32 f = static_cast<u32>(c->faintingBattler);
    // No experience for an invalid battler, one on side 0 or an excluded battle type. The offset
    // is used in this case alone; otherwise the script runs on.
    if (f >= BattleSystem_GetBattlerCount(s) || BattleSystem_GetBattlerSide(s, f) == 0 || (s->battleType & kNoExperienceTypes) != 0) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    // Participants are kept per opposing position: battler 1 uses entry 0, battler 3 entry 1. Bit
    // n stands for party slot n.
    const u32 mask = c->expParticipants[(f >> 1) & 1];
    u32 fought = 0;
    u32 holders = 0;
    const u32 count = BattleSystem_GetPartyCount(s, 0);
    for (u32 slot = 0; slot < count && slot < BATTLE_PARTY_SLOTS; slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(s, 0, slot);
        // Empty slots and creatures without HP count neither as participants nor as holders, so
        // they don't thin out the shares.
        if (creature == nullptr || Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr) == 0
            || Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) == 0) {
            continue;
        }
        if ((mask & (1u << slot)) != 0) {
            fought++;
        }
        // Holders count whether they fought or not, so one creature can be in both numbers.
        const u32 item = Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr);
        if (BattleContext_GetItemParam(c, item, ITEM_PARAM_HOLD_EFFECT) == static_cast<s32>(kHoldEffectExpShare)) {
            holders++;
        }
    }
    const BattlerRecord &r = c->battlers[f];
    const u32 base = Species_GetValue(r.species, SPECIES_VALUE_EXP_YIELD);
    // Level 20 with a base of 64 gives 1280 / 7 = 182. Two participants and one holder get 182 / 2
    // / 2 = 45 each and 182 / 2 / 1 = 91; without a holder each participant gets 91.
    const u32 e = static_cast<u16>(r.level * base / 7);
    // Keeps the divisions below from dividing by zero. The shares keep their earlier values and no
    // jump is made.
    if (fought == 0) {
        return 0;
    }
    // Integer division can reach 0, as in 3 / 2 / 2; a share is then raised to 1.
    auto atLeastOne = [](u32 v) { return static_cast<s32>(v == 0 ? 1 : v); };
    if (holders > 0) {
        c->expPerParticipant = atLeastOne(e / 2 / fought);
        c->expPerHolder = atLeastOne(e / 2 / holders);
    } else {
        c->expPerParticipant = atLeastOne(e / fought);
        c->expPerHolder = 0;
    }
    return 0;
}

// Does nothing when no task is running. The order matters: the pointer is cleared first, the
// optional release then gets a record that is still whole, and the task is removed before its
// memory is freed, so it can't run on a freed record.
void BattleScript_EndRunningTask(BattleContext *context)
{
    auto *record = static_cast<BattleRunningTask *>(context->runningTask);
    if (record == nullptr) {
        return;
    }
    context->runningTask = nullptr;
    if (record->release != nullptr) {
        record->release(record);
    }
    SysTask_Remove(record->task);
    Heap_Free(record);
}

u32 BtlCmd_StartExpTask(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // A second start ends the first, which would be lost otherwise.
    BattleScript_EndRunningTask(c);
    // A failed start is logged and the script goes on. runningTask was cleared just before, so
    // unless the start sets it, the wait command passes at once.
    if (!BattleTask_StartExperienceGain(s, c)) {
        BattleScript_Log("battle: no room for the experience task; no experience");
    }
    return 0;
}

u32 BtlCmd_StartCaptureSequence(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const bool thrown = BattleScript_Read(c) != 0;
    BattleScript_EndRunningTask(c);
    if (!BattleTask_StartCapture(s, c, thrown)) {
        BattleScript_Log("battle: no room for the capture task; the ball is lost");
    }
    return 0;
}

u32 BtlCmd_WaitExpTask(System *, Context *c)
{
    // Holds the script until runningTask is null again, with no frame limit here. With no task it
    // passes on the first run.
    if (c->runningTask == nullptr) {
        BattleScript_Skip(c, 1);
    }
    c->scriptYield |= 1;
    return 0;
}

u32 BtlCmd_WaitForEngineTask(System *s, Context *c)
{
    return BtlCmd_WaitExpTask(s, c);
}

u32 BtlCmd_Ignore(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    // The operand has no effect but must be consumed, or it would run as the next command.
    BattleScript_Read(c);
    return 0;
}

u32 BtlCmd_RequestReplacements(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 asked = 0;
    // All requests go out before the wait messages, because the next loop has to know whether a
    // battler's partner was asked, even one with a higher number.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        if (NeedsReplacement(c, i)) {
            asked |= 1u << i;
            BattleChannel_SendChoosePartyMemberOf(s, c, i, 1, BATTLE_NO_SLOT, 0);
        }
    }
    // An exact match: a battle type with any further bit set does not count.
    const bool fourPlayers = s->battleType == (BATTLE_BIT_TRAINER | BATTLE_BIT_DOUBLE | BATTLE_BIT_LINK);
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        if ((asked & (1u << i)) != 0) {
            continue;
        }
        // i ^ 2 pairs battlers 0 with 2 and 1 with 3. If battler 0 is choosing, battler 2 gets no
        // wait message.
        if (fourPlayers && (asked & (1u << (i ^ 2))) != 0) {
            continue;
        }
        BattleChannel_SendLinkWait(s, i);
        // Marks the battler as dealt with, so its partner is skipped and each pair gets a single
        // message.
        if (fourPlayers) {
            asked |= 1u << i;
        }
    }
    // The lowest-numbered battler that needs a replacement becomes switchingBattler; with none,
    // the field keeps its value.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        if (NeedsReplacement(c, i)) {
            c->switchingBattler = static_cast<s32>(i);
            break;
        }
    }
    return 0;
}

u32 BtlCmd_WaitReplacements(System *s, Context *c)
{
    // Counted afresh on each run, then lowered once for each valid answer.
    u32 waiting = 0;
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        waiting += NeedsReplacement(c, i) ? 1 : 0;
    }
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        if (!NeedsReplacement(c, i)) {
            continue;
        }
        // 0 means no answer yet and other values are the slot plus one, so a reply of 3 means slot
        // 2.
        const u32 reply = BattleContext_GetReplyFirstByte(c, i);
        if (reply == 0) {
            continue;
        }
        if (!BattleRules_IsReplacementValid(s, c, i, reply - 1)) {
            // A slot that cannot come in is asked for again.
            BattleScript_Log("battle: battler %u's replacement %u cannot come in; asked again", i, reply - 1);
            BattleChannel_SendChoosePartyMemberOf(s, c, i, 1, BATTLE_NO_SLOT, 0);
            continue;
        }
        c->pendingSlot[i] = static_cast<u8>(reply - 1);
        waiting--;
        // The command sees the same answer again on later runs; this bit makes the wait message go
        // out once per battler.
        if ((c->battleFlags2 & (1u << (24 + i))) == 0) {
            c->battleFlags2 |= 1u << (24 + i);
            BattleChannel_SendLinkWait(s, i);
        }
    }
    if (waiting == 0) {
        // Inputs are recorded once all answers are valid, so they are stored in battler order
        // however the answers came in.
        for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
            if (NeedsReplacement(c, i) && BattleContext_GetReplyFirstByte(c, i) != 0) {
                BattleSystem_RecordInput(s, i, static_cast<u8>(BattleContext_GetReplyFirstByte(c, i)));
            }
        }
        // Clears bits 24 to 27 for the next request and leaves bits 28 to 31, which
        // BtlCmd_FaintCreature sets.
        c->battleFlags2 &= ~(0xFu << 24);
        BattleScript_Skip(c, 1);
    }
    c->scriptYield |= 1;
    return 0;
}
