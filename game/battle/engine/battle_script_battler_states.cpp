/*
 * Script commands that set, test or clear battler conditions such as protection, infatuation,
 * drowsiness and transformation. Each steps over its opcode, reads its operands, then works on the
 * battler records and turn flags in the context. Commands that can fail carry a jump offset, and
 * many of them share BranchUnless, which takes the jump when their test is false. The return value
 * is 0 throughout; success or failure shows in the script position, in scratchValue or in the
 * message fields.
 */
#include "game/battle/engine/battle_script_stat_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/move_targets.h"
#include "game/data/creature/creature.h"
#include "game/system/frame/debug_assert.h"

#include <cstddef>
#include <cstring>

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Turn-record flags (moveStates[].flags).
constexpr u32 kTurnProtected = 1u << 2;
constexpr u32 kTurnHelped = 1u << 3;
constexpr u32 kTurnReflects = 1u << 4;
constexpr u32 kTurnSteals = 1u << 5;
constexpr u32 kTurnHoldsOn = 1u << 9;
// The first word of the move status (hitRecords[].flags).
constexpr u32 kResortTurnOrder = 1u << 4;

constexpr u32 kInfatuatedMask = 0xFu << 16;
constexpr u32 kTransformed = 1u << 21;
constexpr u32 kBehindSubstitute = 1u << 24;
constexpr u32 kNightmare = 1u << 27;
constexpr u32 kFaintCountdown = 1u << 5;
constexpr u32 kDrowsyMask = 3u << 11;
// Read as a two-bit number in bits 11-12, this sets the drowsy field to 2.
constexpr u32 kDrowsyStart = 1u << 12;

constexpr u32 kCounterDisable = 61;
constexpr u32 kCounterProtectChain = 65;
constexpr u32 kCounterFaintCountdown = 66;
constexpr u32 kCounterTransformParity = 72;
// Bits 2-5 and 10-12 of counterWordB, which a transformation resets.
constexpr u32 kCounterWordBTransformClear = (0xFu << 2) | (0x7u << 10);

constexpr u32 kPartnerSelector = 16;
constexpr u32 kGenderless = 2;
constexpr u32 kAbilityKeepsStatus = 30;
constexpr u32 kAbilitySoundproof = 43;
constexpr u32 kMoveHealingBell = 215;
constexpr u32 kEffectProtect = 111;
constexpr u32 kEffectEndure = 116;
constexpr u32 kTransformMaxPp = 5;

// Highest 16-bit roll that still succeeds, by chain length. The first entry passes every roll; the
// next ones pass 32,768, 16,384 and 8,192 of the 65,536 values.
constexpr u16 kProtectChances[4] = { 65535, 32767, 16383, 8191 };
// These moves share one chain, so going from one to another keeps the falling chance.
constexpr u16 kProtectMoves[] = { 182, 197, 203 };

// The context holds battlers as signed numbers, so both ends are checked before one is used as an
// index.
bool IsBattler(s32 battler)
{
    return battler >= 0 && battler < static_cast<s32>(BATTLE_MAX_BATTLERS);
}

bool IsDouble(const System *s)
{
    return (s->battleType & BATTLE_BIT_DOUBLE) != 0;
}

bool Present(const Context *c, u32 battler)
{
    return (c->absentMask & (1u << battler)) == 0;
}

s32 ReadOffset(Context *c)
{
    return static_cast<s32>(BattleScript_Read(c));
}

// Commands that only read an offset and test the attacker or defender:
// with no such battler they branch (the safe way past the effect).
template <typename Test>
u32 BranchUnless(Context *c, s32 battler, Test test)
{
    // The offset counts from the word after it. For a command at word 10 with its offset in word
    // 11, an offset of 5 leads to word 17. The test states the condition for going straight on,
    // and in several commands it also carries out the effect, so it must change nothing before it
    // is sure to return true.
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    if (!IsBattler(battler)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    if (!test(static_cast<u32>(battler))) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

// Changes the battler record only. Nightmare is kept in the volatile word, so clearing the status
// alone would leave it running.
void Cure(Context *c, u32 battler)
{
    c->battlers[battler].status = 0;
    c->battlers[battler].volatileStatus &= ~kNightmare;
}

// The flag goes to the attacker. When actingCount is 1 nothing is set and the script takes the
// jump.
u32 MoveFlagOnLastActor(Context *c, u32 flag)
{
    return BranchUnless(c, c->attacker, [&](u32 a) {
        if (c->actingCount == 1) {
            return false;
        }
        c->moveStates[a].flags |= static_cast<u16>(flag);
        return true;
    });
}

} // namespace

u32 BtlCmd_LockIntoMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 battler;
    // The selector is read before it is resolved, so the script moves past both words even when no
    // battler matches.
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &battler)) {
        Battler_BeginCharge(c, battler);
    }
    return 0;
}

u32 BtlCmd_UnlockMove(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, BattleScript_Read(c), &battler)) {
        Battler_CancelCharge(c, battler);
    }
    return 0;
}

u32 BtlCmd_CurePartyStatus(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Collects who was left out, for the script to read. With Healing Bell a soundproof attacker
    // adds 5, a soundproof partner 10, and a battle that is not a double adds 8. Both being
    // soundproof gives 5 | 10 = 15; a soundproof attacker in a single battle gives 5 | 8 = 13.
    c->scratchValue = 0;
    if (!IsBattler(c->attacker)) {
        Debug_AssertFailed();
        return 0;
    }
    const u32 a = static_cast<u32>(c->attacker);
    u32 partner = BATTLE_NO_BATTLER;
    if (IsDouble(s)) {
        partner = BattleRules_ResolveBattler(s, c, kPartnerSelector);
    }
    // The selector may yield no battler or the attacker itself, and a partner's place can be
    // empty; none of these is to be cured as a partner.
    const bool partnerHere = partner < BATTLE_MAX_BATTLERS && partner != a && Present(c, partner);
    if (static_cast<u32>(c->currentMove) == kMoveHealingBell) {
        c->msgMove = static_cast<s32>(kMoveHealingBell);
        // The attacker's own ability is compared directly, while the partner's goes through the
        // defender rule, which also takes the attacker into account.
        if (c->battlers[a].ability == kAbilitySoundproof) {
            c->scratchValue |= 5;
        } else {
            Cure(c, a);
        }
        if (!IsDouble(s)) {
            c->scratchValue |= 8;
        } else if (partnerHere) {
            if (BattleRules_DefenderAbilityApplies(c, a, partner, kAbilitySoundproof)) {
                c->msgBattler = static_cast<s32>(partner);
                c->scratchValue |= 10;
            } else {
                Cure(c, partner);
            }
        }
    } else {
        // Other moves ignore Soundproof, so both battlers are cured without an ability check.
        Cure(c, a);
        if (!IsDouble(s)) {
            c->scratchValue = 8;
        } else if (partnerHere) {
            Cure(c, partner);
        }
    }
    BattleChannel_SendCureParty(s, c, a, static_cast<u32>(c->currentMove));
    return 0;
}

u32 BtlCmd_TryProtect(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    if (!IsBattler(c->attacker)) {
        Debug_AssertFailed();
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 a = static_cast<u32>(c->attacker);
    BattlerRecord &r = c->battlers[a];
    bool chained = false;
    for (u16 move : kProtectMoves) {
        chained = chained || c->lastStartedMove[a] == move;
    }
    // The chain is broken before it is read, so the first use after any other move starts again at
    // the best chance.
    if (!chained) {
        BattlerRecord_SetCounter(&r, kCounterProtectChain, 0);
    }
    const u32 chain = BattlerRecord_GetCounter(&r, kCounterProtectChain);
    // The roll is drawn before actingCount is looked at, so one random number is used up whichever
    // way the command goes. Moving the test ahead of it would shift the later rolls.
    const u16 roll = BattleSystem_Random(s);
    if (kProtectChances[chain & 3] < roll || c->actingCount == 1) {
        BattlerRecord_SetCounter(&r, kCounterProtectChain, 0);
        BattleScript_Skip(c, offset);
        return 0;
    }
    const u32 effect = BattleContext_GetMoveField(c, static_cast<u32>(c->currentMove), MOVE_VALUE_EFFECT);
    if (effect == kEffectProtect) {
        c->moveStates[a].flags |= kTurnProtected;
        c->message.id = 282;
    } else if (effect == kEffectEndure) {
        c->moveStates[a].flags |= kTurnHoldsOn;
        c->message.id = 442;
    }
    c->message.kind = 2;
    c->message.args[0] = BattleRules_GetMessageBattler(c, a);
    // The chain stops at 3, the last entry of the table. Successive successes are therefore tried
    // at 65535, 32767, 16383 and then 8191 each time.
    if (chain < 3) {
        BattlerRecord_SetCounter(&r, kCounterProtectChain, chain + 1);
    }
    return 0;
}

u32 BtlCmd_TransformIntoTarget(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    if (!IsBattler(c->attacker) || !IsBattler(c->defender)) {
        Debug_AssertFailed();
        return 0;
    }
    BattlerRecord &a = c->battlers[c->attacker];
    const BattlerRecord &d = c->battlers[c->defender];
    a.volatileStatus |= kTransformed;
    a.disabledMove = 0;
    BattlerRecord_SetCounter(&a, kCounterDisable, 0);
    a.transformPersonality = d.personality;
    a.transformGender = d.genderAndOrigin & 0xF;
    a.counterWordB &= ~kCounterWordBTransformClear;
    // The creature's look, stats, moves, stages, weight, types and ability.
    std::memmove(&a, &d, offsetof(BattlerRecord, ability) + sizeof a.ability);
    // Drops the low eleven bits and keeps the upper five.
    a.entryChecksDone &= static_cast<u16>(~0x07FFu);
    BattlerRecord_SetCounter(&a, kCounterTransformParity, static_cast<u32>(c->turnCount) & 1);
    a.entryTurn = static_cast<u32>(c->turnCount) + 1;
    for (u32 i = 0; i < 4; i++) {
        // Must follow the copy, because the moves read here are then the target's. Each gets at
        // most 5 PP: a move with 35 gets 5, one with 1 keeps 1.
        const u32 pp = BattleContext_GetMoveField(c, a.moves[i], MOVE_VALUE_PP);
        a.pp[i] = static_cast<u8>(pp < kTransformMaxPp ? pp : kTransformMaxPp);
    }
    return 0;
}

u32 BtlCmd_StartFaintCountdown(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const s32 offset = ReadOffset(c);
    const u32 count = BattleSystem_GetBattlerCount(s);
    c->scratchValue = count;
    bool affected = false;
    for (u32 b = 0; b < count && b < BATTLE_MAX_BATTLERS; b++) {
        BattlerRecord &r = c->battlers[b];
        // The loop covers both sides and includes the user. A countdown already running is
        // skipped, so using the move again does not set it back to 3.
        if (r.hp <= 0 || (r.battlerEffectFlags & kFaintCountdown) != 0
            || BattleRules_DefenderAbilityApplies(c, static_cast<u32>(c->attacker), b, kAbilitySoundproof)) {
            continue;
        }
        r.battlerEffectFlags |= kFaintCountdown;
        BattlerRecord_SetCounter(&r, kCounterFaintCountdown, 3);
        affected = true;
    }
    // One newly affected battler is enough to go on; the jump is taken only when nobody was.
    if (!affected) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}

u32 BtlCmd_TryInfatuate(System *, Context *c)
{
    return BranchUnless(c, c->effectTarget, [&](u32 target) {
        if (!IsBattler(c->msgBattler)) {
            Debug_AssertFailed();
            return false;
        }
        const u32 source = static_cast<u32>(c->msgBattler);
        const u32 g1 = c->battlers[source].genderAndOrigin & 0xF;
        const u32 g2 = c->battlers[target].genderAndOrigin & 0xF;
        BattlerRecord &t = c->battlers[target];
        // Equal values and genderless battlers are refused, and so is a target with any
        // infatuation bit set, so this command leaves one source at a time.
        if (g1 == g2 || g1 == kGenderless || g2 == kGenderless || (t.volatileStatus & kInfatuatedMask) != 0) {
            return false;
        }
        // The bit records who caused it: battler 2 sets bit 18.
        t.volatileStatus |= 1u << (16 + source);
        return true;
    });
}

u32 BtlCmd_TryHelpPartner(System *s, Context *c)
{
    return BranchUnless(c, c->attacker, [&](u32 a) {
        if (!IsDouble(s)) {
            return false;
        }
        const u32 p = BattleRules_ResolveBattler(s, c, kPartnerSelector);
        if (p >= BATTLE_MAX_BATTLERS || p == a) {
            return false;
        }
        // Help is refused when either of the two already has the flag, so partners cannot help
        // each other in the same turn. msgBattler is written only after all checks pass.
        if (!Present(c, p) || BattleContext_HasNoAction(c, p) || c->battlers[p].hp <= 0
            || (c->moveStates[a].flags & kTurnHelped) != 0 || (c->moveStates[p].flags & kTurnHelped) != 0) {
            return false;
        }
        c->msgBattler = static_cast<s32>(p);
        c->moveStates[p].flags |= kTurnHelped;
        return true;
    });
}

u32 BtlCmd_SetReflectMoveFlag(System *, Context *c)
{
    return MoveFlagOnLastActor(c, kTurnReflects);
}

u32 BtlCmd_TryMakeDrowsy(System *, Context *c)
{
    return BranchUnless(c, c->defender, [&](u32 d) {
        BattlerRecord &r = c->battlers[d];
        // Either bit counts as already drowsy, so a second use does not restart the count.
        if ((r.battlerEffectFlags & kDrowsyMask) != 0) {
            return false;
        }
        r.battlerEffectFlags |= kDrowsyStart;
        return true;
    });
}

u32 BtlCmd_SetStealMoveFlag(System *, Context *c)
{
    return MoveFlagOnLastActor(c, kTurnSteals);
}

u32 BtlCmd_JumpIfTargetNotProtected(System *, Context *c)
{
    // Reads the flag that BtlCmd_TryProtect sets; an unprotected target takes the jump.
    return BranchUnless(c, c->defender, [&](u32 d) { return (c->moveStates[d].flags & kTurnProtected) != 0; });
}

u32 BtlCmd_JumpIfCannotShiftStatus(System *, Context *c)
{
    return BranchUnless(c, c->defender, [&](u32 d) {
        if (!IsBattler(c->attacker)) {
            Debug_AssertFailed();
            return false;
        }
        const BattlerRecord &target = c->battlers[d];
        // Goes on only when the attacker has a status to give and the target has neither a status
        // nor a substitute. Nothing is moved here.
        return target.status == 0 && (target.volatileStatus & kBehindSubstitute) == 0
            && c->battlers[c->attacker].status != 0;
    });
}

u32 BtlCmd_RequestTurnOrderUpdate(System *, Context *c)
{
    BattleScript_Skip(c, 1);
    if (!IsBattler(c->attacker)) {
        Debug_AssertFailed();
        return 0;
    }
    // Only leaves a request in the attacker's flags; no order is changed at this point.
    c->hitRecords[c->attacker].flags |= kResortTurnOrder;
    return 0;
}

u32 BtlCmd_JumpIfStatusStays(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    const s32 offset = ReadOffset(c);
    u32 b;
    // Without a matching battler the script simply goes on, unlike the commands built on
    // BranchUnless, which jump.
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &b)) {
        return 0;
    }
    const BattlerRecord &r = c->battlers[b];
    const u32 slot = c->partySlot[b];
    CreatureRecord *creature = nullptr;
    if (r.hp > 0 && slot < BATTLE_PARTY_SLOTS) {
        creature = BattleSystem_GetPartyCreature(s, b, slot);
    }
    // A fainted battler or one with no party creature has nothing to cure, so the jump is taken.
    if (creature == nullptr) {
        BattleScript_Skip(c, offset);
        return 0;
    }
    if (r.ability == kAbilityKeepsStatus) {
        return 0;
    }
    // The ability is taken from the party creature because the record's may be a copied one, as
    // after a transformation. The script goes on only if the creature's own ability rules out the
    // status it has.
    const u32 ability = Creature_GetValue(creature, CREATURE_VALUE_ABILITY, nullptr);
    const u32 status = Creature_GetValue(creature, CREATURE_VALUE_STATUS, nullptr);
    if (!BattleRules_AbilityPreventsStatus(c, ability, status)) {
        BattleScript_Skip(c, offset);
    }
    return 0;
}
