/*
 * Script commands that show the battle: creatures, trainers, gauges and messages, and two that
 * compute a hit's damage. A display command reads its operands, turns a group or selector into
 * battlers with the helpers at the top, and sends one BattleChannel request for each. Message
 * commands build a record from the script's operands, either in a local or in the context, where a
 * later command can print it. Since operands are read in sequence, each command must consume all
 * of its own, even when it ends up sending nothing.
 */
#include "game/battle/engine/battle_script_commands.h"

#include "game/battle/battle_system.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battle_selectors.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/damage_calc.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/held_items.h"
#include "game/data/items/item_data.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

// Groups 3 and 4 are sides 0 and 1. Other operands are battler selectors or, for some trainer
// commands, trainer kinds.
enum Group : u32 {
    GROUP_ALL = 0,
    GROUP_NEAR = 3,
    GROUP_FAR = 4,
};

constexpr u32 kHoldEffectPowerItem = 98;
constexpr u32 kHoldEffectRepeatItem = 105;
// The attacker's ability with this number makes its moves type 0, ahead of any override.
constexpr u32 kAbilityTypeless = 96;
// The tags are bits added to a message's kind, so the kind itself is kept.
constexpr u32 kTagPlain = 0x80;
constexpr u32 kTagSideBattler = 0x40;
// Index of the message argument that holds the battler when tag 0x40 is set.
constexpr u32 kSideBattlerArg = 7;

u32 Side(System *s, u32 battler)
{
    return BattleSystem_GetBattlerSide(s, battler);
}

bool Absent(const Context *c, u32 battler)
{
    // One bit for each battler: battler 2 is bit 0x4.
    return (c->absentMask & (1u << battler)) != 0;
}

// A two-a-side battle of one trainer a side (bit 0x8 clear, and 0x10 too
// where the row says so).
bool PlainDouble(const System *s, u32 alsoClear)
{
    return (s->battleType & BATTLE_BIT_DOUBLE) != 0 && (s->battleType & (BATTLE_BIT_FOUR_PLAYERS | alsoClear)) == 0;
}

bool AnyDouble(const System *s)
{
    return (s->battleType & BATTLE_BIT_DOUBLE) != 0;
}

// Calls send for each battler of the side (side 2: every battler) until
// limit battlers were served.
template <typename Send>
void ForSide(System *s, u32 side, u32 limit, Send send)
{
    u32 served = 0;
    // The limit counts battlers served, not indexes passed: side 1 with limit 1 reaches the first
    // battler of that side, wherever it stands.
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s) && served < limit; i++) {
        if (side == 2 || Side(s, i) == side) {
            send(i);
            served++;
        }
    }
}

// The first battler of one of the kinds, or none.
template <typename Send>
void FirstOfKind(System *s, u32 kindA, u32 kindB, Send send)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        const u32 kind = BattleSystem_GetBattlerKind(s, i);
        // Stops after one, so a trainer with two battlers gets a single request.
        if (kind == kindA || kind == kindB) {
            send(i);
            return;
        }
    }
}

// The selected battler, when the selector names one.
template <typename Send>
void Selected(System *s, Context *c, u32 selector, Send send)
{
    // A selector that names no battler sends nothing and reports no failure to the caller.
    u32 battler;
    if (BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        send(battler);
    }
}

// Groups 3 and 4 of the trainer commands (6, 7, 8, 9): near side first
// position only in a plain double battle, far side first position only in
// a double battle without 0x8 or 0x10.
template <typename Send>
bool TrainerSideGroup(System *s, u32 group, Send send)
{
    if (group == GROUP_NEAR) {
        ForSide(s, 0, PlainDouble(s, 0) ? 1 : BATTLE_MAX_BATTLERS, send);
        return true;
    }
    if (group == GROUP_FAR) {
        // With two opponents, both far battlers are served, as each has its own trainer; the near
        // side ignores that bit. False means the group was neither side, and the caller picks its
        // own fallback.
        ForSide(s, 1, PlainDouble(s, BATTLE_BIT_TWO_OPPONENTS) ? 1 : BATTLE_MAX_BATTLERS, send);
        return true;
    }
    return false;
}

template <typename Send>
bool TrainerKindGroup(System *s, u32 group, Send send)
{
    // Returns true for groups 9-12 even when no battler has the kind, so the caller does not fall
    // back to all trainers.
    switch (group) {
    case 9: FirstOfKind(s, 0, 2, send); return true;
    case 10: FirstOfKind(s, 1, 3, send); return true;
    case 11: FirstOfKind(s, 4, 4, send); return true;
    case 12: FirstOfKind(s, 5, 5, send); return true;
    default: return false;
    }
}

// Send-outs (commands 2 and 3): the participants of the player's creatures
// against each foe that comes out, or against both far positions when the
// player's creature does.
void SendOutGroup(System *s, Context *c, u32 operand, void (*send)(System *, Context *, u32))
{
    auto far = [&](u32 b) {
        // Clearing first drops the participants recorded for the foe that stood here before;
        // marking then records the current ones.
        BattleRules_ClearParticipants(c, b);
        BattleRules_MarkParticipants(s, c, b);
    };
    auto nearFoes = [&] {
        // Battlers 1 and 3 are the far positions, and their participant lists need the creature
        // that has just come out on the near side.
        BattleRules_MarkParticipants(s, c, 1);
        BattleRules_MarkParticipants(s, c, 3);
    };
    switch (operand) {
    case 1:
    case 2:
    case 6: {
        u32 b;
        if (!BattleRules_ResolveBattlerChecked(s, c, operand, &b)) {
            return;
        }
        // Participants are updated by the side of the battler found, not by the operand, since a
        // selector may name either side.
        if (Side(s, b) != 0) {
            far(b);
        } else {
            nearFoes();
        }
        BattleSystem_MarkSeen(s, b);
        send(s, c, b);
        return;
    }
    case 3:
        ForSide(s, 0, BATTLE_MAX_BATTLERS, [&](u32 b) {
            send(s, c, b);
            BattleSystem_MarkSeen(s, b);
        });
        // One update after the loop is enough, as it covers the near creatures together.
        nearFoes();
        return;
    case 4:
        ForSide(s, 1, BATTLE_MAX_BATTLERS, [&](u32 b) {
            far(b);
            send(s, c, b);
            BattleSystem_MarkSeen(s, b);
        });
        return;
    default:
        // This path sends every battler out without touching the participants.
        ForSide(s, 2, BATTLE_MAX_BATTLERS, [&](u32 b) {
            send(s, c, b);
            BattleSystem_MarkSeen(s, b);
        });
        return;
    }
}

void SendOutAtStart(System *s, Context *c, u32 b)
{
    BattleChannel_SendSendOutAtStart(s, c, b);
}

void SendOutAgain(System *s, Context *c, u32 b)
{
    BattleChannel_SendSendOut(s, c, b, 0, 0);
}

// Gauges (11, 12): group 0 every battler, 3 and 4 a side (the staggered
// form delaying each gauge of a side by 4 frames more), else the selected.
void ShowGauges(System *s, Context *c, bool staggered)
{
    const u32 operand = BattleScript_Read(c);
    u32 delay = 0;
    // Captures delay and staggered by reference. The first gauge goes out with delay 0 and the
    // next with 4, and clearing staggered further down switches the delay off for the calls after
    // it.
    auto show = [&](u32 b) {
        BattleChannel_SendGaugeEnter(s, c, b, delay);
        if (staggered) {
            delay += 4;
        }
    };
    if (operand == GROUP_NEAR || operand == GROUP_FAR) {
        ForSide(s, operand == GROUP_NEAR ? 0 : 1, BATTLE_MAX_BATTLERS, show);
        return;
    }
    // Only a side's gauges are staggered.
    staggered = false;
    if (operand == GROUP_ALL) {
        ForSide(s, 2, BATTLE_MAX_BATTLERS, show);
    } else {
        Selected(s, c, operand, show);
    }
}

u32 MoveType(Context *c)
{
    const u32 attacker = static_cast<u32>(c->attacker);
    // The order matters: ability first, then an override other than 0, then the move table. A move
    // number past the table gives type 0.
    if (Battler_GetAbility(c, attacker) == kAbilityTypeless) {
        return 0;
    }
    if (c->typeOverride != 0) {
        return static_cast<u32>(c->typeOverride);
    }
    const u32 move = static_cast<u32>(c->currentMove);
    return move < MOVE_COUNT ? MoveData_GetRecordField(&c->aiArea.moveTable[move], MOVE_VALUE_TYPE) : 0;
}

// The hit's damage before the spread: the formula, the critical multiplier
// and the attacker's power items.
s32 BaseDamage(System *s, Context *c)
{
    // The masks keep both numbers within the four battlers, since they index arrays below.
    const u32 attacker = static_cast<u32>(c->attacker) & 3;
    const u32 defender = static_cast<u32>(c->defender) & 3;
    // A multiplier of 0 would zero every hit; it counts as 1.
    const s32 critical = c->critMultiplier < 1 ? 1 : c->critMultiplier;
    const u32 side = Side(s, defender) & 1;
    s32 damage = BattleRules_CalcBaseDamage(s, c, static_cast<u32>(c->currentMove), c->sideConditions[side],
        c->fieldConditions, static_cast<u32>(c->powerOverride), MoveType(c), attacker, defender, static_cast<u32>(critical));
    damage *= critical;
    const u32 effect = Battler_GetHeldItemEffect(c, attacker);
    if (effect == kHoldEffectPowerItem) {
        const s32 param = BattleContext_GetItemParam(c, Battler_GetHeldItem(c, attacker), ITEM_PARAM_HOLD_EFFECT_POWER);
        // Integer division rounds down, and the critical multiplier is already in: 50 damage with
        // a parameter of 20 becomes 60.
        damage = damage * (100 + param) / 100;
    } else if (effect == kHoldEffectRepeatItem) {
        // Bits 7-10 of the repeat word count the uses of the same move.
        const s32 uses = static_cast<s32>((c->repeatMove[attacker] >> 7) & 0xF);
        damage = damage * (10 + uses) / 10;
    }
    return damage;
}

// The record is zeroed before it is built, so a reused one, such as the context's, starts without
// values from the message before it.
void ReadRecord(System *s, Context *c, BattleMessage *message)
{
    u32 words[BATTLE_MESSAGE_OPERAND_WORDS] = {};
    BattleScript_ReadMessageOperands(c, words);
    *message = {};
    BattleScript_BuildMessage(s, c, words, message);
}

} // namespace

u32 BtlCmd_StartBattleDisplay(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    BattleChannel_SendOpeningFlash(s, 0);
    return 0;
}

u32 BtlCmd_ShowEncounterCreatures(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 group = BattleScript_Read(c);
    // The operand is read before this return, so the script stays in step although nothing is
    // shown.
    if (group == GROUP_NEAR) {
        return 0;
    }
    ForSide(s, group == GROUP_FAR ? 1 : 2, BATTLE_MAX_BATTLERS, [&](u32 b) {
        BattleChannel_SendWildAppear(s, c, b);
        BattleSystem_MarkSeen(s, b);
    });
    return 0;
}

// Shares its grouping and participant updates with the command below; only the request sent
// differs.
u32 BtlCmd_SendOutCreature(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    SendOutGroup(s, c, BattleScript_Read(c), SendOutAtStart);
    return 0;
}

u32 BtlCmd_RestoreCreatureSprite(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    SendOutGroup(s, c, BattleScript_Read(c), SendOutAgain);
    return 0;
}

u32 BtlCmd_WithdrawCreature(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 operand = BattleScript_Read(c);
    auto recall = [&](u32 b) { BattleChannel_SendRecall(s, c, b); };
    switch (operand) {
    case GROUP_ALL: ForSide(s, 2, BATTLE_MAX_BATTLERS, recall); break;
    case GROUP_NEAR: ForSide(s, 0, BATTLE_MAX_BATTLERS, recall); break;
    // Only the far group leaves out absent battlers; the other forms recall whoever the operand
    // covers.
    case GROUP_FAR:
        ForSide(s, 1, BATTLE_MAX_BATTLERS, [&](u32 b) {
            if (!Absent(c, b)) {
                recall(b);
            }
        });
        break;
    default: Selected(s, c, operand, recall); break;
    }
    return 0;
}

u32 BtlCmd_RemoveCreatureSprite(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Takes a selector only, so the group numbers have no special meaning here.
    Selected(s, c, BattleScript_Read(c), [&](u32 b) { BattleChannel_SendDeleteCreatureSprite(s, b); });
    return 0;
}

u32 BtlCmd_ShowTrainers(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 group = BattleScript_Read(c);
    auto enter = [&](u32 b) { BattleChannel_SendTrainerEnter(s, b); };
    if (TrainerSideGroup(s, group, enter)) {
        return 0;
    }
    // Each opponent needs a request here, but the player's second battler is left out, as the same
    // trainer would enter twice.
    if ((s->battleType & BATTLE_BIT_TWO_OPPONENTS) != 0) {
        ForSide(s, 2, BATTLE_MAX_BATTLERS, [&](u32 b) {
            if (BattleSystem_GetBattlerKind(s, b) != BATTLER_KIND_PLAYER_2) {
                enter(b);
            }
        });
        return 0;
    }
    // The limit of 2 in a plain double battle serves battlers 0 and 1, one for each trainer.
    ForSide(s, 2, PlainDouble(s, 0) ? 2 : BATTLE_MAX_BATTLERS, enter);
    return 0;
}

u32 BtlCmd_TrainerThrowBalls(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 group = BattleScript_Read(c);
    const u32 motion = BattleScript_Read(c);
    auto isThrow = [&](u32 b) { BattleChannel_SendTrainerThrow(s, c, b, motion); };
    if (!TrainerSideGroup(s, group, isThrow)) {
        ForSide(s, 2, PlainDouble(s, 0) ? 2 : BATTLE_MAX_BATTLERS, isThrow);
    }
    // Sets bit 0 of scriptYield, which no other trainer command here does.
    c->scriptYield |= 1;
    return 0;
}

u32 BtlCmd_HideTrainers(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 group = BattleScript_Read(c);
    auto leave = [&](u32 b) { BattleChannel_SendTrainerLeave(s, b); };
    // Tries the sides first, then the trainer kinds, and hides everyone for any other group.
    if (!TrainerSideGroup(s, group, leave) && !TrainerKindGroup(s, group, leave)) {
        ForSide(s, 2, PlainDouble(s, 0) ? 2 : BATTLE_MAX_BATTLERS, leave);
    }
    return 0;
}

u32 BtlCmd_SlideTrainers(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 group = BattleScript_Read(c);
    const u32 position = BattleScript_Read(c);
    auto slide = [&](u32 b) { BattleChannel_SendTrainerReturn(s, b, position); };
    if (TrainerKindGroup(s, group, slide)) {
        return 0;
    }
    // Looks at the double bit alone, unlike the other trainer commands: one request a side goes
    // out even with four players or two opponents. Use the kind groups to reach a particular
    // trainer in those battles.
    const u32 limit = AnyDouble(s) ? 1 : BATTLE_MAX_BATTLERS;
    if (group == GROUP_NEAR || group == GROUP_FAR) {
        ForSide(s, group == GROUP_NEAR ? 0 : 1, limit, slide);
        return 0;
    }
    ForSide(s, 2, AnyDouble(s) ? 2 : BATTLE_MAX_BATTLERS, slide);
    return 0;
}

u32 BtlCmd_ResetCommandScreen(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    ForSide(s, 2, BATTLE_MAX_BATTLERS, [&](u32 b) { BattleChannel_SendMenuScroll(s, b); });
    return 0;
}

u32 BtlCmd_ShowHealthGauges(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    ShowGauges(s, c, false);
    return 0;
}

u32 BtlCmd_ShowHealthGaugesStaggered(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    ShowGauges(s, c, true);
    return 0;
}

u32 BtlCmd_HideHealthGauges(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 operand = BattleScript_Read(c);
    auto hide = [&](u32 b) { BattleChannel_SendGaugeLeave(s, b); };
    switch (operand) {
    case GROUP_ALL: ForSide(s, 2, BATTLE_MAX_BATTLERS, hide); break;
    // Absent battlers are skipped on the near side only, the reverse of the recall command.
    case GROUP_NEAR:
        ForSide(s, 0, BATTLE_MAX_BATTLERS, [&](u32 b) {
            if (!Absent(c, b)) {
                hide(b);
            }
        });
        break;
    case GROUP_FAR: ForSide(s, 1, BATTLE_MAX_BATTLERS, hide); break;
    default: Selected(s, c, operand, hide); break;
    }
    return 0;
}

u32 BtlCmd_CalcDamage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // The random variance comes last, after the critical multiplier and the item bonus.
    const s32 damage = BattleRules_ApplyDamageVariance(s, c, BaseDamage(s, c));
    // Damage is stored as a negative change: a hit of 40 leaves -40.
    c->damage = -damage;
    return 0;
}

u32 BtlCmd_CalcDamageFixed(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // The same sum as above without the variance, so equal inputs give equal damage.
    c->damage = -BaseDamage(s, c);
    return 0;
}

u32 BtlCmd_PrintAttackMessage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Bit 0 marks the message as shown, so it is sent once until something clears the bit. The
    // flag in battleFlags2 is set on each run, sent or not.
    if ((c->battleFlags & 1) == 0) {
        BattleChannel_SendMoveUseMessage(s, c);
    }
    c->battleFlags |= 1;
    c->battleFlags2 |= 0x4;
    return 0;
}

u32 BtlCmd_PrintMessage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // A local record leaves a message prepared in the context untouched.
    BattleMessage message;
    ReadRecord(s, c, &message);
    BattleChannel_SendMessage(s, c, &message);
    return 0;
}

u32 BtlCmd_PrintMessageAsIs(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    BattleMessage message;
    ReadRecord(s, c, &message);
    // The tag goes on after ReadRecord, which resets the whole record and would wipe it.
    message.kind |= kTagPlain;
    BattleChannel_SendMessage(s, c, &message);
    return 0;
}

u32 BtlCmd_PrintPreparedMessage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    // Sends whatever the context's record holds, so PrepareMessage has to run first; printing does
    // not clear it here.
    BattleChannel_SendMessage(s, c, &c->message);
    return 0;
}

u32 BtlCmd_PrepareMessage(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    ReadRecord(s, c, &c->message);
    return 0;
}

u32 BtlCmd_PrintMessageForBattler(System *s, Context *c)
{
    BattleScript_Skip(c, 1);
    const u32 selector = BattleScript_Read(c);
    BattleMessage message;
    // The message operands are read before the selector is checked. Returning earlier would leave
    // them in the script to be run as commands.
    ReadRecord(s, c, &message);
    u32 battler;
    if (!BattleRules_ResolveBattlerChecked(s, c, selector, &battler)) {
        return 0;
    }
    message.kind |= kTagSideBattler;
    message.args[kSideBattlerArg] = static_cast<s32>(battler);
    BattleChannel_SendMessage(s, c, &message);
    return 0;
}
