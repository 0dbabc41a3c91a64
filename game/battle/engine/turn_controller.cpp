/*
 * Drives a battle from a table: BattleController_RunStep looks up the function for the current
 * step number, and that function does its share of the work and leaves the next step in
 * controllerStep. A step that needs a battle script calls Script, which parks the step to resume
 * at in returnStep; RunScript goes there once the script has ended. Some steps return to
 * themselves this way, so what they check must be used up or marked before the script starts. Step
 * 8, a handler from 13 to 20 and step 39 form the loop over a turn's actions, with orderIndex as
 * the position in actionOrder, and steps 9 to 12 close the turn.
 */
#include "game/battle/engine/turn_controller.h"

#include "game/battle/battle_controller.h"
#include "game/battle/battle_system.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_end.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/battler_changes.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/end_of_turn.h"
#include "game/battle/engine/entry_checks.h"
#include "game/battle/engine/held_items.h"
#include "game/battle/engine/move_execution.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/owner_checks.h"
#include "game/battle/engine/secondary_effects.h"
#include "game/battle/engine/turn_order.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/item_data.h"
#include "game/data/storage/party.h"
#include "game/data/trainers/trainer_data.h"

#include <cstring>

namespace {

using System = BattleSystem;
using Context = BattleContext;

constexpr u32 kTrainerMessageSubScript = 41;
// Far more than every battler's cures, replacements and entry events.
constexpr u16 kMaxEndActionEvents = 256;
// Added to moveResultFlags by UseItem and Switch; Fight does not set it.
constexpr u32 kMoveResultNoMove = 1u << 31;

// One trace for the whole program, not one per battle: it keeps growing across battles until
// BattleController_ResetStepTrace empties it.
BattleStepTrace sTrace;

void Go(Context *c, s32 step)
{
    c->controllerStep = step;
}

// Only loads the script; it first runs at the next BattleController_RunStep call. That is why
// callers can still fill in msgNumber, attacker or scriptParam after calling this.
void Script(Context *c, u32 subScript, s32 returnStep)
{
    BattleScript_Load(c, BATTLE_SCRIPT_SUB_ARCHIVE, subScript);
    c->returnStep = returnStep;
    c->controllerStep = BATTLE_STEP_RUN_SCRIPT;
}

u32 ActingBattler(const Context *c)
{
    // The mask keeps the read inside the four entries even when orderIndex has run past the last
    // battler; an index of 4 reads entry 0.
    return c->actionOrder[static_cast<u32>(c->orderIndex) & 3];
}

void LoadBattlers(System *s, Context *c)
{
    for (u32 i = 0; i < BattleSystem_GetBattlerCount(s); i++) {
        BattleContext_LoadBattler(s, c, i, c->partySlot[i]);
    }
    // Taken after the loop, since battler 1's HP is only known once it has been loaded.
    c->enemyStartHp = static_cast<u16>(c->battlers[1].hp);
    Go(c, 1);
}

void StartBattleScript(System *, Context *c)
{
    Script(c, 0, 2);
}

u32 LivingInParty(System *s, u32 battler)
{
    u32 living = 0;
    const u32 count = BattleSystem_GetPartyCount(s, battler);
    for (u32 slot = 0; slot < count; slot++) {
        CreatureRecord *creature = BattleSystem_GetPartyCreature(s, battler, slot);
        // Empty slots and creatures at 0 HP are passed over, so the result can be 0.
        if (creature != nullptr && Creature_GetValue(creature, CREATURE_VALUE_HP, nullptr) > 0) {
            living++;
        }
    }
    return living;
}

// The first check that fires ends it; each needs the trainer's message.
bool TrainerMessageFires(System *s, Context *c)
{
    // Bit 0 must be set and bits 1, 2 and 7 clear; other battle types never show these messages.
    if ((s->battleType & 0x1) == 0 || (s->battleType & (0x2 | 0x4 | 0x80)) != 0) {
        return false;
    }
    BattlerRecord &b = c->battlers[1];
    const u32 trainer = BattleSystem_GetTrainerId(s, 1);
    // The half is rounded down: with a maximum of 101 the limit is 50, so 50 HP counts and 51 does
    // not.
    const bool halfHp = b.hp <= static_cast<s32>(b.maxHp >> 1);
    auto has = [&](u32 type) { return TrainerData_HasMessage(trainer, type, BATTLE_HEAP) != 0; };
    // Each message sets its own mark before returning true. The step runs again after the message
    // script, and without the mark the same message would start once more.
    if (has(13) && b.timesHit == 1 && (c->battleFlags2 & (1u << 5)) == 0) {
        c->battleFlags2 |= 1u << 5;
        c->msgNumber = 13;
        return true;
    }
    if (has(14) && (b.scriptByte & 0x2) == 0 && halfHp) {
        b.scriptByte |= 0x2;
        c->msgNumber = 14;
        return true;
    }
    // The test covers bits 0 and 1 together, so message 14, which sets bit 1, also rules this one
    // out; firing here sets both and rules out 14 in turn.
    if (has(15) && (b.scriptByte & 0x3) == 0 && LivingInParty(s, 1) == 1) {
        b.scriptByte |= 0x3;
        c->msgNumber = 15;
        return true;
    }
    if (has(16) && (b.scriptByte & 0x4) == 0 && LivingInParty(s, 1) == 1 && halfHp) {
        b.scriptByte |= 0x4;
        c->msgNumber = 16;
        return true;
    }
    return false;
}

void CheckTrainerMessage(System *s, Context *c)
{
    // Decided before the speed order is computed, but the order is refreshed on both paths. Equal
    // speeds draw a random number there, so moving or skipping the call would shift later random
    // results.
    const bool fires = TrainerMessageFires(s, c);
    BattleContext_ComputeSpeedOrder(s, c);
    if (fires) {
        Script(c, kTrainerMessageSubScript, 3);
    } else {
        Go(c, 3);
    }
}

void RunEntryChecks(System *s, Context *c)
{
    // A non-zero result is a sub-script to play, after which this step runs again. The battle
    // moves on to input only when a pass reports nothing more to do, and the speed order is then
    // rebuilt from the resulting state.
    const u32 n = BattleRules_RunEntryChecks(s, c);
    if (n != 0) {
        Script(c, n, 3);
        return;
    }
    BattleContext_ComputeSpeedOrder(s, c);
    BattleSystem_ShowPlaybackButtons(s);
    Go(c, 4);
}

void BeginInput(System *s, Context *c)
{
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        c->inputState[i] = 0;
        // Keeps the flags as they stood when input began, before this turn's actions can alter
        // them.
        c->battlers[i].battlerEffectFlagsPrev = c->battlers[i].battlerEffectFlags;
        c->inputRecordFlags[i] = 0;
    }
    s->commandFlag = 0;
    s->overlayMode = 1;
    Go(c, 5);
}


// The move a fight action chose, 0 for another action or no slot.
u32 ChosenMove(const Context *c, u32 battler)
{
    const BattleAction &a = c->actions[battler];
    // Choices count from 1, so choice 3 reads moves[2]; the range test keeps the index from
    // falling outside the four moves.
    if (a.handlerStep != 13 || a.choice < 1 || a.choice > 4) {
        return 0;
    }
    return c->battlers[battler].moves[a.choice - 1];
}

// A small state machine inside one step. Its cases fall through, so a turn without scripts passes
// all of them in one call, while state 0 can leave for a script and pick up where it stopped.
void BeforeTurn(System *s, Context *c)
{
    switch (c->preTurnState) {
    case 0:
        while (c->preTurnIndex >= 0 && c->preTurnIndex < static_cast<s32>(BattleSystem_GetBattlerCount(s))) {
            // The index moves on before the battler is examined. If the script starts for entry 1,
            // preTurnIndex is already 2, so the return to step 7 goes on with the next battler
            // instead of repeating this one.
            const u32 b = c->actionOrder[c->preTurnIndex++];
            if (b >= BATTLE_MAX_BATTLERS || (c->absentMask & (1u << b)) != 0) {
                continue;
            }
            if ((c->battlers[b].status & 0x7) == 0 && ChosenMove(c, b) == 264 && !Battler_IsLoafing(c, b)
                && (c->moveStates[b].flags & 1) == 0) {
                BattleChannel_SendClearMessage(s);
                c->msgBattler = static_cast<s32>(b);
                Script(c, 232, 7);
                return;
            }
        }
        c->preTurnIndex = 0;
        c->preTurnState = 1;
        [[fallthrough]];
    case 1:
        for (u32 b = 0; b < BattleSystem_GetBattlerCount(s); b++) {
            if ((c->battlers[b].volatileStatus & (1u << 23)) != 0 && ChosenMove(c, b) != 99) {
                c->battlers[b].volatileStatus = 1u << 23;
            }
        }
        c->preTurnState = 2;
        [[fallthrough]];
    case 2:
        // One number per slot, absent battlers included, so the count of draws is fixed. ActsFirst
        // in turn_order.cpp reads these instead of rolling, which gives a battler the same answer
        // in each comparison until the next refill. Step 6 has already sorted this turn's actions
        // by the time they are replaced.
        for (u32 b = 0; b < BATTLE_MAX_BATTLERS; b++) {
            c->battlerRandom[b] = BattleSystem_Random(s);
        }
        c->preTurnState = 3;
        [[fallthrough]];
    default:
        // Back to 0 so that the next turn starts from the first case; preTurnIndex was reset when
        // state 0 finished.
        c->preTurnState = 0;
        Go(c, 8);
    }
}

void NextAction(System *s, Context *c)
{
    if (BattleRules_CheckStopRequest(s, c)) {
        return;
    }
    s32 acting = 0;
    for (u32 b = 0; b < BattleSystem_GetBattlerCount(s); b++) {
        acting += c->actions[b].handlerStep != static_cast<s32>(BATTLE_ACTION_NONE) ? 1 : 0;
    }
    // EndAction sets a finished battler's handlerStep to BATTLE_ACTION_NONE, so this counts the
    // battlers whose action is still to come.
    c->actingCount = acting;
    // Recomputed ahead of every action, because the previous one may have changed speeds, items or
    // HP.
    BattleContext_ComputeSpeedOrder(s, c);
    // Past the last battler the turn's actions are over: the index is rewound for the next turn
    // and the end-of-turn steps begin at 9.
    if (c->orderIndex >= static_cast<s32>(BattleSystem_GetBattlerCount(s)) || c->orderIndex < 0) {
        c->orderIndex = 0;
        Go(c, 9);
        return;
    }
    const s32 step = c->actions[ActingBattler(c)].handlerStep;
    // Only handler steps lead from here; anything else is no action.
    Go(c, step >= 13 && step <= 20 ? step : 39);
}

void EndTurn(System *s, Context *c)
{
    // The order counts, as the first call to return non-zero skips the others. The turn counters
    // below are then left alone, so a turn is counted once however often this step is entered.
    if (BattleController_HandlePendingReplacement(s, c, 12, 12) != 0 || BattleController_CheckBattleEnd(s, c) != 0
        || BattleController_CheckReplacements(s, c) != 0) {
        return;
    }
    c->turnCount++;
    c->turnNumber++;
    BattleContext_ResetActionState(c);
    BattleContext_ResetTurnRecords(s, c);
    Go(c, 2);
}

// Settles the move in a fixed order: the no-PP flag, a forced move, a free choice, then the locked
// move. The target is chosen last because it depends on the move.
void Fight(System *s, Context *c)
{
    const u32 b = ActingBattler(c);
    c->attacker = static_cast<s32>(b);
    BattlerRecord &r = c->battlers[b];
    u32 move;
    u32 rechosen = 1;
    // Turn ordering makes the same substitution in Priority, so the move is sorted with the
    // priority it is used with.
    if ((c->moveStates[b].flags & 1) != 0) {
        move = 165;
    } else if (r.forcedMove != 0 && r.forcedMoveSlot < 4 && r.forcedMove == r.moves[r.forcedMoveSlot]) {
        move = r.forcedMove;
    } else if (r.forcedMove != 0) {
        // The forced move is no longer in its slot: whatever move sits there now is used and the
        // forcing ends, including bits 3 to 5 of counterWordA.
        move = r.forcedMoveSlot < 4 ? r.moves[r.forcedMoveSlot] : 0;
        r.forcedMove = 0;
        r.forcedMoveSlot = 0;
        r.counterWordA &= ~(0x7u << 3);
    } else if (Battler_CanChooseAction(c, b)) {
        move = r.moves[c->chosenSlot[b] & 3];
        // Tells BattleRules_ChooseTarget whether the slot still holds the move picked at input. If
        // it holds another one, the value is 1; if it is the same, 0.
        rechosen = move != c->chosenMove[b] ? 1 : 0;
    } else {
        move = c->lockedMove[b];
        rechosen = 0;
    }
    c->startedMove = static_cast<s32>(move);
    c->currentMove = c->startedMove;
    Go(c, 22);
    c->defender = static_cast<s32>(BattleRules_ChooseTarget(s, c, b, move, rechosen, 0));
    BattleChannel_SendClearMessage(s);
}

// The item the trainer AI decided on for the battler's trainer: the
// sub-script of its kind, with the message number of a cure or a raise.
u32 TrainerItemScript(Context *c, u32 battler, u32 *item)
{
    static constexpr u32 kScripts[] = { 289, 267, 268, 269, 270 };
    const TrainerAIState &ai = c->aiArea.state;
    // Battlers 0 and 1 map to entry 0, battlers 2 and 3 to entry 1.
    const u32 trainer = (battler >> 1) & 1;
    const u32 kind = ai.itemKind[trainer];
    const u32 detail = ai.itemDetail[trainer];
    *item = ai.itemUsed[trainer];
    if (kind == 2) {
        u32 lowest = 0;
        while (lowest < 6 && (detail & (1u << lowest)) == 0) {
            lowest++;
        }
        // The message is the number of the lowest set bit, or 6 when bit 0 is set along with any
        // of bits 1 to 5. So 0x08 gives 3, 0x06 gives 1 and 0x21 gives 6; with no bit set the loop
        // also stops at 6.
        c->msgNumber = (detail & 1) != 0 && (detail & 0x3E) != 0 ? 6 : static_cast<s32>(lowest);
    } else if (kind == 3) {
        c->msgNumber = static_cast<s32>(detail);
    }
    // A kind beyond the table falls back to sub-script 0.
    return kind < sizeof kScripts / sizeof kScripts[0] ? kScripts[kind] : 0;
}

void UseItem(System *s, Context *c)
{
    const u32 b = ActingBattler(c);
    c->attacker = static_cast<s32>(b);
    c->defender = static_cast<s32>(BattleRules_PickRandomFoe(s, c, b));
    // The choice packs two values: the item in bits 0 to 15 and the bag page in bits 16 to 23. For
    // example, 0x2000A is item 10 from page 2.
    const u32 choice = static_cast<u32>(c->actions[b].choice);
    u32 item = choice & 0xFFFF;
    const u32 page = (choice >> 16) & 0xFF;
    u32 sub = 0;
    if (BattleSystem_GetBattlerSide(s, b) == 0) {
        if (page <= 1 || page == 3) {
            sub = item == 63 || item == 64 ? 222 : 223;
        } else if (page == 2) {
            sub = 11;
            // A ball is used up as it is thrown, save in trainer and demo battles.
            // Without item data the bag cannot find the ball's pocket.
            const bool itemData = c->aiArea.itemTable != nullptr && item < ITEM_COUNT;
            if ((s->battleType & (BATTLE_BIT_TRAINER | BATTLE_BIT_DEMO)) == 0 && s->bag != nullptr && itemData) {
                Bag_TryRemoveItem(s->bag, item, 1, BATTLE_HEAP);
                if (s->bagCursor != nullptr) {
                    BagCursor_SetLastUsedItem(s->bagCursor, static_cast<u16>(item), static_cast<u16>(page));
                }
            }
        }
    } else {
        // The item comes from the trainer AI's state, not from the choice, so the call overwrites
        // it before msgItem is set.
        sub = TrainerItemScript(c, b, &item);
    }
    c->msgItem = static_cast<s32>(item);
    Script(c, sub, 39);
    c->moveResultFlags |= kMoveResultNoMove;
}

void Switch(System *, Context *c)
{
    const u32 b = ActingBattler(c);
    // Returns to step 40 rather than 39, so that a faint caused on the way in is handled before
    // the action ends.
    Script(c, 9, 40);
    c->attacker = static_cast<s32>(b);
    c->switchingBattler = static_cast<s32>(b);
    c->scriptParam = 0;
    c->moveResultFlags |= kMoveResultNoMove;
}

void Run(System *s, Context *c)
{
    const u32 b = ActingBattler(c);
    c->attacker = static_cast<s32>(b);
    // Side 0, and either side in a link battle, has to pass BattleRules_TryEscape. A failed try
    // uses up the action through step 39; a successful one goes to step 43.
    if (BattleSystem_GetBattlerSide(s, b) == 0 || (s->battleType & BATTLE_BIT_LINK) != 0) {
        if (BattleRules_TryEscape(s, c, b)) {
            Script(c, 3, 43);
        } else {
            Script(c, 8, 39);
        }
    } else if ((c->battlers[b].volatileStatus & ((0x7u << 13) | (1u << 26))) != 0) {
        Script(c, 286, 39);
    } else {
        Script(c, 230, 43);
    }
    c->scriptPos = 0;
}

void Special(System *s, Context *c)
{
    // Read first, because Script replaces controllerStep with 21 in each branch.
    const s32 step = c->controllerStep;
    c->attacker = 0;
    c->defender = 1;
    switch (step) {
    case 17:
        Script(c, 275, 39);
        c->msgItem = 5;
        if (s->specialBallCount > 0) {
            s->specialBallCount--;
        }
        BattleChannel_SendGaugeRefresh(s, c, 0);
        break;
    case 18:
        Script(c, 227, 39);
        c->scriptParam = BattleSystem_Random(s) % 10;
        // Both stages stop at 12. catchStage goes up each time, but scriptStage only when the draw
        // is not 0, which is nine of the ten possible values.
        c->catchStage += c->catchStage <= 11 ? 1 : 0;
        c->scriptStage += c->scriptParam != 0 && c->scriptStage <= 11 ? 1 : 0;
        break;
    case 19:
        Script(c, 228, 39);
        c->scriptParam = BattleSystem_Random(s) % 10;
        // The mirror of step 18 with the roles swapped: scriptStage drops each time and catchStage
        // only on a non-zero draw, neither going below 0.
        c->scriptStage -= c->scriptStage != 0 ? 1 : 0;
        if (c->scriptParam != 0) {
            c->msgNumber = 1;
            c->catchStage -= c->catchStage != 0 ? 1 : 0;
        }
        break;
    default:
        Script(c, 229, 39);
        break;
    }
}

void RunScript(System *s, Context *c)
{
    // Any result but 1 leaves the step at 21, so the script continues at the next call.
    if (BattleScript_Exec(s, c) != 1) {
        return;
    }
    // A script that could not run to its end takes the battle with it.
    if (BattleScript_HasEnded(c) && s->outcome == 0) {
        BattleScript_Log("battle: a script failed at step %d's return; the battle ends won", c->returnStep);
        // A non-zero outcome makes the next BattleController_RunStep go to step 41 while
        // endHandled is 0, whatever returnStep says.
        s->outcome = 1;
    }
    c->scriptPos = 0;
    Go(c, c->returnStep);
}

void Nothing(System *, Context *) { }

// The checks that end an action; true when one started a script (the step
// runs again from the top when it is done).
bool EndActionChecks(System *s, Context *c)
{
    if ((s->battleType & (BATTLE_BIT_CATCHING_ZONE | BATTLE_BIT_PARK)) != 0) {
        return false;
    }
    if (c->endActionEvents >= kMaxEndActionEvents) {
        if (c->endActionEvents == kMaxEndActionEvents) {
            // Stepping one past the limit makes the log line appear once; EndAction then sets the
            // count back to 0.
            c->endActionEvents++;
            BattleScript_Log("battle: the checks at an action's end keep starting scripts; the action ends");
        }
        return false;
    }
    c->endActionEvents++;
    const u32 attacker = static_cast<u32>(c->attacker) & 3;
    if (Battler_CheckAbilityStatusCure(s, c, attacker, false)) {
        return true;
    }
    // Unlike the attacker, the defender is tested rather than masked: it may name no battler, and
    // masking would turn that into a real one.
    if (c->defender >= 0 && c->defender < static_cast<s32>(BATTLE_MAX_BATTLERS)
        && Battler_CheckAbilityStatusCure(s, c, static_cast<u32>(c->defender), false)) {
        return true;
    }
    // Pending replacements and the battle's end come before the entry checks, and a true result
    // from either keeps those from running in this pass.
    if (BattleController_HandlePendingReplacement(s, c, 39, 39) || BattleController_CheckBattleEnd(s, c)) {
        return true;
    }
    const u32 n = BattleRules_RunEntryChecks(s, c);
    if (n != 0) {
        Script(c, n, 39);
        return true;
    }
    return BattleController_EndEffectFlags(s, c);
}

void EndAction(System *s, Context *c)
{
    if (EndActionChecks(s, c)) {
        return;
    }
    c->endActionEvents = 0;
    const u32 b = ActingBattler(c);
    // Must happen before the order can be rewound below: NextAction sends a battler without a
    // handler step straight to 39, so those that have acted do not act twice.
    c->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
    for (u32 i = 0; i < BATTLE_MAX_BATTLERS; i++) {
        // Bits marked for removal during the action stay in force until here; the mask is emptied
        // so that they are cleared only once.
        c->battlers[i].volatileStatus &= ~c->volatileClearMask[i];
        c->volatileClearMask[i] = 0;
    }
    const u32 attacker = static_cast<u32>(c->attacker) & 3;
    c->lastMoveHitBy[attacker] = 0;
    c->lastDamagingMoveHitBy[attacker] = 0;
    // With bit 4 set the remaining actions need a new order, so they are sorted again and the walk
    // restarts at entry 0.
    if ((c->hitRecords[attacker].flags & (1u << 4)) != 0) {
        BattleRules_SortTurnOrder(s, c);
        BattleContext_ComputeSpeedOrder(s, c);
        c->orderIndex = 0;
    } else {
        c->orderIndex++;
    }
    BattleContext_ResetActionState(c);
    Go(c, 8);
}

void AfterSwitch(System *s, Context *c)
{
    // Step 40 is named as the place to come back to and step 39 as the one to go on to.
    BattleController_HandlePendingFaint(s, c, 40, 39, 1);
}

using Step = void (*)(System *, Context *);
// The position in this table is the step number, so an entry can't be added or moved without
// renumbering each step that refers to it. Special fills 17 to 20 and tells them apart by
// controllerStep.
const Step kSteps[45] = {
    LoadBattlers, StartBattleScript, CheckTrainerMessage, RunEntryChecks, BeginInput, BattleController_CollectInput,
    BattleController_OrderActions, BeforeTurn, NextAction, BattleController_FieldEffects, BattleController_BattlerEffects,
    BattleController_DelayedEffects, EndTurn, Fight, UseItem, Switch, Run, Special, Special,
    Special, Special, RunScript, BattleController_CheckAttacker, BattleController_CheckTarget,
    BattleController_CheckMoveEffect, BattleController_ResolveOutcome, BattleController_StartHit,
    BattleController_ApplyDamage, BattleController_CheckHitOutcome, Nothing, BattleController_AfterHit,
    BattleController_NextHit, Nothing, BattleController_HandleFaints, BattleController_NextTarget,
    BattleController_HandleEvents, BattleController_AfterMoveItems, Nothing, BattleController_RecordMove, EndAction,
    AfterSwitch, BattleController_EndBattle, BattleController_WaitWipe, BattleController_Finish, Nothing,
};

} // namespace

void BattleController_RunSubScript(BattleContext *context, u32 subScript)
{
    // controllerStep is passed by value before Script overwrites it, so the calling step runs
    // again from its top when the script is done.
    Script(context, subScript, context->controllerStep);
}

void BattleController_RunSubScriptThen(BattleSystem *, BattleContext *context, u32 subScript, s32 returnStep)
{
    Script(context, subScript, returnStep);
}

const BattleStepTrace *BattleController_GetStepTrace()
{
    // Points at the live trace, which later steps keep extending; copy it to keep a snapshot.
    return &sTrace;
}

void BattleController_ResetStepTrace()
{
    sTrace = {};
}

u32 BattleController_RunStep(BattleSystem *system, BattleContext *context)
{
    // Checked before each step, so an outcome set anywhere takes effect at the next call. It
    // repeats until endHandled is set.
    if (context->endHandled == 0 && system->outcome != 0 && (system->outcome & 0x40) == 0) {
        context->controllerStep = 41;
    }
    // The step is the context's own; a stray one is taken as the end.
    if (context->controllerStep < 0 || context->controllerStep > BATTLE_STEP_DONE) {
        context->controllerStep = BATTLE_STEP_DONE;
    }
    // Recorded after the corrections above, so the trace shows the step that really runs. A full
    // trace drops further steps and the battle carries on.
    if (sTrace.count < BATTLE_STEP_TRACE_SIZE) {
        sTrace.steps[sTrace.count++] = static_cast<u8>(context->controllerStep);
    }
    kSteps[context->controllerStep](system, context);
    if (context->controllerStep != BATTLE_STEP_DONE) {
        return 0;
    }
    // Step 44 is noted when it is reached, since the caller has no reason to run it after getting
    // 1.
    if (sTrace.count < BATTLE_STEP_TRACE_SIZE) {
        sTrace.steps[sTrace.count++] = BATTLE_STEP_DONE;
    }
    return 1;
}
