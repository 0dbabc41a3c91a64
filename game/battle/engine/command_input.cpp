/*
 * Gathers one action per battler for the coming turn, with a small state machine for each battler.
 * BattleController_CollectInput visits the battlers in order, and each visit sends a prompt, reads
 * the reply area or moves inputState on, so a choice usually takes many calls. The choices build
 * up in actions, chosenSlot, chosenMove and switchSlot of the shared context. When all battlers
 * are INPUT_COUNTED the inputs are recorded and controllerStep goes from 5 to 6.
 */
#include "game/battle/battle_system.h"
#include "game/battle/display/battler_display.h"
#include "game/battle/engine/battle_channel_send.h"
#include "game/battle/engine/battle_script.h"
#include "game/battle/engine/ability_rules.h"
#include "game/battle/engine/battler_state.h"
#include "game/battle/engine/move_targets.h"
#include "game/battle/engine/turn_order.h"
#include "game/battle/engine/turn_controller.h"
#include "game/data/items/item_data.h"

namespace {

using System = BattleSystem;
using Context = BattleContext;

enum InputState : u8 {
    INPUT_START = 0,
    INPUT_ACTION_REPLY = 1,
    INPUT_FIRST_TURN_WAIT = 2,
    INPUT_MOVE_MENU = 3,
    INPUT_MOVE_REPLY = 4,
    INPUT_TARGET = 5,
    INPUT_TARGET_REPLY = 6,
    INPUT_BAG = 7,
    INPUT_ITEM_REPLY = 8,
    INPUT_PARTY = 9,
    INPUT_PARTY_REPLY = 10,
    INPUT_ESCAPE = 11,
    INPUT_ESCAPE_CONFIRM = 12,
    INPUT_DONE = 13,
    INPUT_COUNTED = 14,
    INPUT_MESSAGE_WAIT = 15,
    INPUT_NO_MOVE = 16,
    INPUT_RESTORE_MENU = 17,
};

// Checked also returns this for a reply out of range, so it must stay outside the ranges that
// callers accept.
constexpr u8 kBack = 255;
// With this bit set a double is not paired: the second battler does not wait for the first, and an
// escape is not copied to the partner.
constexpr u32 kIndependentParties = 0x8;
// Compared with the whole battleType, so one more bit set there makes the test fail.
constexpr u32 kLinkDoubleWithPartners = 0x7;

// Borrowed, not owned: it is read at each escape attempt, so the value it points to must outlive
// its use here. Null counts as 0.
const s32 *sRunFromTrainerBattles;

// Zero means that no reply has come yet; the callers then return and look again on the next visit.
u8 Reply(const Context *c, u32 b)
{
    return c->replyArea[b][0];
}

bool IsPlayback(const System *s)
{
    return (s->recordFlags & BATTLE_RECORD_PLAYBACK) != 0;
}

bool PairedDouble(const System *s)
{
    return (s->battleType & BATTLE_BIT_DOUBLE) != 0 && (s->battleType & kIndependentParties) == 0;
}

// A battler without a display counts as AI, so it is prompted at once on the first turn and the
// others wait for it.
u32 ControllerKind(System *s, u32 b)
{
    const BattlerDisplay *display = BattleSystem_GetBattler(s, b);
    return display != nullptr ? display->controllerKind : static_cast<u32>(BATTLER_CONTROLLER_AI);
}

// The resume state is read only by INPUT_MESSAGE_WAIT and INPUT_RESTORE_MENU; for other states its
// value does not matter.
void To(Context *c, u32 b, u8 state, u8 resume)
{
    c->inputState[b] = state;
    c->inputResumeState[b] = resume;
}

// A reply outside its range is taken as back.
u8 Checked(u8 reply, u32 low, u32 high)
{
    return reply >= low && reply <= high ? reply : kBack;
}

// The stop that replaces a refusal during playback: the recording ends
// here, and the controller goes to its end.
void StopPlayback(System *s, Context *c)
{
    BattleScript_Log("battle: a played-back choice was refused; the battle stops");
    BattleSystem_StopPlayback(s, 1);
    // If this moves controllerStep away from 5, BattleController_CollectInput leaves its loop
    // without visiting the remaining battlers.
    BattleRules_CheckStopRequest(s, c);
}

// Maps the menu reply to a handler step and the next state. While the reply is 0 nothing changes,
// so the same state polls again.
void ActionReply(System *s, Context *c, u32 b)
{
    const u8 reply = Reply(c, b);
    if (reply == 0) {
        return;
    }
    BattleAction &a = c->actions[b];
    a.kind = reply;
    // Only replies 1 and 4 lead on here, to steps 17 and 16. Others leave the state as it is, and
    // the reply area is read again on the next visit.
    if ((s->battleType & BATTLE_BIT_PARK) != 0) {
        if (reply == 1 || reply == 4) {
            a.handlerStep = reply == 1 ? 17 : 16;
            To(c, b, INPUT_RESTORE_MENU, INPUT_DONE);
        }
        return;
    }
    if ((s->battleType & BATTLE_BIT_CATCHING_ZONE) != 0) {
        // Indexed by reply - 1: reply 4 takes entry 3, step 16, the same step that escaping has in
        // an ordinary battle.
        static const s32 kSteps[] = { 17, 18, 19, 16, 20 };
        if (reply >= 1 && reply <= 5) {
            a.handlerStep = kSteps[reply - 1];
            To(c, b, INPUT_RESTORE_MENU, INPUT_DONE);
        }
        return;
    }
    const u8 action = Checked(reply, 1, 4);
    if (action != kBack) {
        // Bit 0 marks a valid action reply; MoveReply adds bit 1 and the target reply adds bit 2.
        c->inputRecordFlags[b] |= 1;
    }
    switch (action) {
    case 1: {
        a.handlerStep = 13;
        const BattlerRecord &r = c->battlers[b];
        // 0xF has one bit for each of the four slots, so no move is left to pick. The move menu is
        // skipped, and outside playback message 608 is shown before the battler is done.
        if (BattleRules_GetUnusableMoves(s, c, b, 0, MOVE_CHECK_ALL) == 0xF) {
            c->moveStates[b].flags |= 1;
            IsPlayback(s) ? To(c, b, INPUT_DONE, 0) : To(c, b, INPUT_RESTORE_MENU, INPUT_NO_MOVE);
        } else if (r.forcedMove != 0) {
            // A forced move bypasses the menu, the usability check and the target choice. The
            // choice of 0 differs from the 1 to 4 that MoveReply stores.
            c->chosenSlot[b] = r.forcedMoveSlot;
            c->chosenMove[b] = r.forcedMove;
            a.choice = 0;
            IsPlayback(s) ? To(c, b, INPUT_DONE, 0) : To(c, b, INPUT_RESTORE_MENU, INPUT_DONE);
        } else {
            c->inputState[b] = INPUT_MOVE_MENU;
        }
        break;
    }
    case 2:
        // Link battles refuse the bag; once the message is answered, INPUT_START asks for an
        // action again.
        if ((s->battleType & (BATTLE_BIT_LINK | BATTLE_BIT_FIXED_LINK)) != 0) {
            BattleChannel_SendWaitMessage(s, b, 593);
            To(c, b, INPUT_MESSAGE_WAIT, INPUT_START);
        } else {
            a.handlerStep = 14;
            c->inputState[b] = INPUT_BAG;
        }
        break;
    case 3:
        // BattleController_CollectInput later looks for this step to know which battlers switch,
        // and the partner's party menu looks for it too.
        a.handlerStep = 15;
        c->inputState[b] = INPUT_PARTY;
        break;
    case 4:
        a.handlerStep = 16;
        c->inputState[b] = INPUT_ESCAPE;
        break;
    default:
        // Going back in a link battle reopens the choice of both partners, not just this
        // battler's.
        if ((s->battleType & BATTLE_BIT_LINK) != 0) {
            BattleChannel_SendStopBob(s, b);
            c->inputState[b] = INPUT_START;
            const u32 partner = BattleSystem_GetPartner(s, b);
            if (partner < BATTLE_MAX_BATTLERS) {
                c->inputState[partner] = INPUT_START;
            }
        } else if ((s->battleType & BATTLE_BIT_DOUBLE) != 0 && b == 2) {
            BattleChannel_SendStopBob(s, 2);
            // Both restart, but battler 2 in a paired double stays in INPUT_START until battler 0
            // is counted again, so battler 0 is asked first.
            c->inputState[0] = INPUT_START;
            c->inputState[2] = INPUT_START;
        }
        break;
    }
}

// Replies 1 to 4 pick a move slot, 5 goes to the escape and other nonzero values return to the
// action menu. Reply 3, for example, is slot 2.
void MoveReply(System *s, Context *c, u32 b)
{
    const u8 reply = Checked(Reply(c, b), 1, 5);
    // This must come before the test for back: Checked turns 0 into kBack, and a reply still on
    // its way would otherwise cancel the menu.
    if (Reply(c, b) == 0) {
        return;
    }
    if (reply == kBack) {
        c->inputState[b] = INPUT_START;
        return;
    }
    if (reply == 5) {
        c->actions[b].handlerStep = 16;
        c->inputState[b] = INPUT_ESCAPE;
        return;
    }
    const u32 slot = reply - 1u;
    BattleMessage refusal {};
    if (BattleRules_CheckMoveUsable(s, c, b, slot, &refusal)) {
        // The choice keeps the reply counted from 1, while chosenSlot counts from 0.
        c->actions[b].choice = reply;
        c->chosenSlot[b] = static_cast<u16>(slot);
        c->chosenMove[b] = c->battlers[b].moves[slot];
        c->inputRecordFlags[b] |= 2;
        c->inputState[b] = INPUT_TARGET;
    } else if (IsPlayback(s)) {
        StopPlayback(s, c);
    } else {
        BattleChannel_SendWaitMessage(s, b, refusal.id);
        // Resumes at the move menu, not the action menu, so the player can pick another slot.
        To(c, b, INPUT_MESSAGE_WAIT, INPUT_MOVE_MENU);
    }
}

// Returns true only if Visit may go on to the confirmation in the same visit. False means that a
// prompt or message now waits for a reply, or that playback was stopped.
bool Escape(System *s, Context *c, u32 b)
{
    if ((s->battleType & BATTLE_BIT_FIXED_LINK) != 0) {
        BattleChannel_SendPrompt(s, b, 955);
        c->inputState[b] = INPUT_ESCAPE_CONFIRM;
        return false;
    }
    // With the option on, a trainer battle goes straight to the confirmation and
    // BattleRules_CheckEscapeBlocked is not consulted. Playback stops here whatever the option
    // says.
    if ((s->battleType & BATTLE_BIT_TRAINER) != 0 && (s->battleType & BATTLE_BIT_LINK) == 0) {
        if (IsPlayback(s)) {
            StopPlayback(s, c);
            return false;
        }
        if (sRunFromTrainerBattles == nullptr || *sRunFromTrainerBattles == 0) {
            BattleChannel_SendWaitMessage(s, b, 793);
            To(c, b, INPUT_MESSAGE_WAIT, INPUT_START);
            return false;
        }
        c->inputState[b] = INPUT_ESCAPE_CONFIRM;
        return true;
    }
    BattleMessage refusal {};
    if (BattleRules_CheckEscapeBlocked(s, c, b, &refusal) == 0) {
        c->inputState[b] = INPUT_ESCAPE_CONFIRM;
        return true;
    }
    if (IsPlayback(s)) {
        StopPlayback(s, c);
        return false;
    }
    BattleChannel_SendWaitMessage(s, b, refusal.id);
    To(c, b, INPUT_MESSAGE_WAIT, INPUT_START);
    return false;
}

void EscapeConfirm(System *s, Context *c, u32 b)
{
    // Only a fixed link battle has asked a question, so only there is a reply awaited; 255
    // declines and other nonzero values accept.
    if ((s->battleType & BATTLE_BIT_FIXED_LINK) != 0) {
        if (Reply(c, b) == 0) {
            return;
        }
        c->inputState[b] = Reply(c, b) == kBack ? INPUT_START : INPUT_DONE;
    } else {
        c->inputState[b] = INPUT_DONE;
    }
    // Escaping ends the input of the whole pair: if battler 0 escapes, battler 2 goes to
    // INPUT_DONE without seeing a menu.
    if (PairedDouble(s) && c->inputState[b] == INPUT_DONE) {
        const u32 partner = BattleSystem_GetPartner(s, b);
        if (partner < BATTLE_MAX_BATTLERS && partner != b) {
            c->inputState[partner] = INPUT_DONE;
        }
    }
}

// One visit of the battler; "then" states fall through in the same visit.
void Visit(System *s, Context *c, u32 b)
{
    switch (c->inputState[b]) {
    case INPUT_START: {
        // Battler 2 waits for battler 0, and battler 3 for battler 1, so a pair chooses one after
        // the other.
        if (PairedDouble(s) && b >= 2 && c->inputState[b - 2] != INPUT_COUNTED) {
            return;
        }
        if ((c->absentMask & (1u << b)) != 0) {
            c->actions[b].handlerStep = static_cast<s32>(BATTLE_ACTION_NONE);
            c->inputState[b] = INPUT_DONE;
            return;
        }
        // No menu is opened; the battler gets step 13, the same step as choosing to fight, and
        // flag bit 1 records that it had no choice.
        if (!Battler_CanChooseAction(c, b)) {
            c->moveStates[b].flags |= 2;
            c->actions[b].handlerStep = 13;
            c->inputState[b] = INPUT_DONE;
            return;
        }
        // On turn 0 battlers that are not AI wait until the AI ones are counted; from turn 1 on
        // all are prompted at once.
        if (ControllerKind(s, b) == BATTLER_CONTROLLER_AI || c->turnCount != 0) {
            BattleChannel_SendChooseAction(s, b);
            c->inputState[b] = INPUT_ACTION_REPLY;
        } else {
            c->inputState[b] = INPUT_FIRST_TURN_WAIT;
        }
        return;
    }
    case INPUT_FIRST_TURN_WAIT:
        for (u32 i = 0; i < s->battlerCount && i < BATTLE_MAX_BATTLERS; i++) {
            if (i != b && ControllerKind(s, i) == BATTLER_CONTROLLER_AI && c->inputState[i] != INPUT_COUNTED) {
                return;
            }
        }
        BattleChannel_SendChooseAction(s, b);
        c->inputState[b] = INPUT_ACTION_REPLY;
        [[fallthrough]];
    case INPUT_ACTION_REPLY:
        ActionReply(s, c, b);
        return;
    case INPUT_MOVE_MENU:
        BattleChannel_SendChooseMove(s, b);
        c->inputState[b] = INPUT_MOVE_REPLY;
        [[fallthrough]];
    case INPUT_MOVE_REPLY:
        MoveReply(s, c, b);
        return;
    case INPUT_TARGET: {
        u32 range = 0;
        // A result of 0 means that there is nothing to ask. In a single battle the call has
        // already stored the target.
        if (BattleController_GetMoveTargetKind(s, c, b, c->chosenSlot[b], &range) == 0) {
            c->inputState[b] = INPUT_DONE;
        } else {
            BattleChannel_SendChooseTarget(s, b, range);
            c->inputState[b] = INPUT_TARGET_REPLY;
        }
        return;
    }
    case INPUT_TARGET_REPLY: {
        if (Reply(c, b) == 0) {
            return;
        }
        const u8 reply = Checked(Reply(c, b), 1, 4);
        if (reply == kBack) {
            c->inputState[b] = INPUT_MOVE_MENU;
        } else {
            // Replies 1 to 4 stand for battlers 0 to 3.
            c->actions[b].target = reply - 1;
            c->inputRecordFlags[b] |= 4;
            c->inputState[b] = INPUT_DONE;
        }
        return;
    }
    case INPUT_BAG:
        BattleChannel_SendChooseItem(s, b);
        c->inputState[b] = INPUT_ITEM_REPLY;
        [[fallthrough]];
    case INPUT_ITEM_REPLY: {
        // The first byte alone cannot show whether an item reply has come: a choice of 256 arrives
        // as bytes 0, 1, 0, 0.
        if (!BattleContext_HasReply(c, b)) {
            return;
        }
        const u8 *area = c->replyArea[b];
        // Four bytes, lowest first. Bytes 17, 0, 2, 0 give 0x20011: item 17 in the low half and 2
        // in the high half, which stays part of the stored choice.
        const u32 choice = area[0] | (area[1] << 8) | (area[2] << 16) | (static_cast<u32>(area[3]) << 24);
        const u32 item = choice & 0xFFFF;
        if (Reply(c, b) == kBack || item == 0 || item >= ITEM_COUNT) {
            c->inputState[b] = INPUT_START;
        } else {
            c->actions[b].choice = static_cast<s32>(choice);
            c->inputState[b] = INPUT_DONE;
        }
        return;
    }
    case INPUT_PARTY: {
        u32 excluded = BATTLE_NO_SLOT;
        const u32 kind = BattleSystem_GetBattlerKind(s, b);
        const u32 type = s->battleType;
        const u32 partner = BattleSystem_GetPartner(s, b);
        // These are whole battle types, not bit tests, so other combinations with the same bits do
        // not exclude a slot.
        const bool pairedType = type == 3 || type == 7 || type == 131 || (type == 19 && kind == 4);
        if ((kind == 4 || kind == 5) && pairedType && partner < BATTLE_MAX_BATTLERS
            && c->actions[partner].handlerStep == 15) {
            // The partner already chose to switch; its choice is a party slot counted from 0, and
            // this menu is told to exclude it.
            excluded = static_cast<u32>(c->actions[partner].choice);
        }
        BattleChannel_SendChoosePartyMemberOf(s, c, b, 0, excluded, Battler_IsTrapped(s, c, b) ? 1 : 0);
        c->inputState[b] = INPUT_PARTY_REPLY;
        [[fallthrough]];
    }
    case INPUT_PARTY_REPLY: {
        if (Reply(c, b) == 0) {
            return;
        }
        const u8 reply = Checked(Reply(c, b), 1, BATTLE_PARTY_SLOTS);
        if (reply == kBack) {
            c->inputState[b] = INPUT_START;
        } else {
            c->actions[b].choice = reply - 1;
            // Kept apart from the choice because the final loop of BattleController_CollectInput
            // reads the slot from here.
            c->switchSlot[b] = static_cast<u8>(reply - 1);
            c->inputState[b] = INPUT_DONE;
        }
        return;
    }
    case INPUT_ESCAPE:
        if (!Escape(s, c, b)) {
            return;
        }
        [[fallthrough]];
    case INPUT_ESCAPE_CONFIRM:
        EscapeConfirm(s, c, b);
        // Still waiting for the answer, or declined and back at INPUT_START; only a confirmed
        // escape finishes in this visit.
        if (c->inputState[b] != INPUT_DONE) {
            return;
        }
        [[fallthrough]];
    case INPUT_DONE: {
        BattleChannel_SendStopBob(s, b);
        // A link double battle of two players: one wait per player, once
        // its second battler is done too.
        const u32 partner = BattleSystem_GetPartner(s, b);
        if (s->battleType != kLinkDoubleWithPartners
            || (partner < BATTLE_MAX_BATTLERS && c->inputState[partner] == INPUT_COUNTED)) {
            BattleChannel_SendLinkWait(s, b);
        }
        // Waiting partners, the first-turn wait and the final check all test for this state, not
        // for INPUT_DONE.
        c->inputState[b] = INPUT_COUNTED;
        return;
    }
    case INPUT_MESSAGE_WAIT:
        if (Reply(c, b) != 0) {
            // Cleared before resuming, or the key press that closed the message could be read as
            // the answer to the next prompt.
            BattleContext_ClearReply(c, b);
            c->inputState[b] = c->inputResumeState[b];
        }
        return;
    case INPUT_NO_MOVE:
        BattleChannel_SendWaitMessage(s, b, 608);
        To(c, b, INPUT_MESSAGE_WAIT, INPUT_DONE);
        return;
    case INPUT_RESTORE_MENU:
        BattleChannel_SendRestoreMenu(s, b);
        c->inputState[b] = c->inputResumeState[b];
        return;
    // Counted battlers land here, so they can be visited again without effect while others still
    // choose.
    default:
        return;
    }
}

} // namespace

// Keeps the pointer, not the value, so a later change of the option counts at the next escape
// attempt.
void BattleController_SetRunFromTrainerBattles(const s32 *option)
{
    sRunFromTrainerBattles = option;
}

// Returns 1 if a target must be asked for, and writes the move's range for that menu. In a single
// battle it returns 0 and stores the target itself.
u32 BattleController_GetMoveTargetKind(BattleSystem *system, BattleContext *context, u32 battler, u32 slot, u32 *range)
{
    const u32 move = context->battlers[battler & 3].moves[slot & 3];
    const MoveData *record = move < MOVE_COUNT ? &context->aiArea.moveTable[move] : nullptr;
    *range = record != nullptr ? MoveData_GetRecordField(record, MOVE_VALUE_RANGE) : 0;
    // Move 174 takes range 16 unless one of the user's types is 7. Bit 16 is in the 0x251 mask
    // below, so in a single battle it then targets its user.
    if (move == 174) {
        const BattlerRecord &r = context->battlers[battler & 3];
        if (r.type1 != 7 && r.type2 != 7) {
            *range = 16;
        }
    }
    if ((system->battleType & BATTLE_BIT_DOUBLE) == 0) {
        // The mask holds ranges 1, 16, 64 and 512, which stay on the user. For the rest, battler ^
        // 1 pairs 0 with 1.
        context->actions[battler & 3].target = static_cast<s32>((*range & 0x251) != 0 ? battler : battler ^ 1);
        return 0;
    }
    // Range 256 depends on the partner: if it is absent there is nobody to choose and the target
    // menu is skipped.
    if (*range == 256) {
        const u32 partner = BattleSystem_GetPartner(system, battler);
        return partner < BATTLE_MAX_BATTLERS && (context->absentMask & (1u << partner)) == 0 ? 1 : 0;
    }
    return 1;
}

void BattleController_CollectInput(BattleSystem *system, BattleContext *context)
{
    const u32 count = system->battlerCount < BATTLE_MAX_BATTLERS ? system->battlerCount : BATTLE_MAX_BATTLERS;
    bool done = true;
    for (u32 b = 0; b < count; b++) {
        Visit(system, context, b);
        // A visit can change the step, as a stopped playback may; returning here keeps unfinished
        // inputs from being recorded.
        if (context->controllerStep != 5) {
            return;
        }
        done = done && context->inputState[b] == INPUT_COUNTED;
    }
    if (!done) {
        return;
    }
    BattleController_RecordInputs(system, context);
    system->overlayMode = 0;
    context->controllerStep = 6;
    // Runs only after all battlers have chosen, so slots picked earlier do not shift while another
    // menu is still open.
    for (u32 b = 0; b < count; b++) {
        if (context->actions[b].handlerStep == 15) {
            BattleContext_MoveSlotToFront(system, context, b, context->switchSlot[b]);
        }
    }
}
