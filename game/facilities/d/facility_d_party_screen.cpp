/*
 * Runs facility D's party screen as a process with two nested machines. The outer one steps
 * through the phases open, choose, linked purchase, linked leave and close. While choosing, the
 * inner one steps through the menu states. Alone, a confirmed purchase is charged and applied on
 * the spot. Linked, the choosing state only raises a flag and ends the inner machine, and the
 * linked purchase phase sends the request, waits for a decision in the link context and applies
 * it. Partner news is taken before each frame's phase, so a decision or a departure can interrupt
 * the menus.
 */
#include "game/facilities/d/facility_d_party_screen.h"

#include "game/data/creature/creature.h"
#include "game/data/facilities/facility_data.h"
#include "game/data/storage/party.h"
#include "game/facilities/battle/facility_battle.h"
#include "game/facilities/d/facility_d.h"
#include "game/facilities/d/facility_d_party_display.h"
#include "game/facilities/d/facility_d_screen_helpers.h"
#include "game/facilities/engine/facility_script.h"
#include "game/facilities/records/facility_link.h"
#include "game/facilities/rules/facility_helpers.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/comm_command.h"
#include "game/link/comm_timing.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"

#include <cstring>
#include <iterator>

namespace {

constexpr u32 kHeap = FACILITY_D_SCREEN_HEAP;
// EffectDone returns false for 8 calls while it counts down and true on the ninth, so an effect
// holds its state for nine frames.
constexpr u8 kEffectFrames = 8;

// These tables turn a row into a value. In the main menu 0 and 5 open the restore and rental
// lists; the other non-negative values are action numbers. Reordering rows also changes what the
// fixed row numbers 3 and 2, used to reopen on the raise entries, point at.
constexpr s32 kMainValues[] = { 0, 5, 9, 10, FACILITY_D_MENU_BACK };
constexpr s32 kRestoreValues[] = { 1, 2, 3, 4, FACILITY_D_MENU_BACK };
constexpr s32 kRentalValues[] = { 6, 7, 8, FACILITY_D_MENU_BACK };

// The values index kPhases, so the order here and there must stay the same.
enum Phase : u8 {
    PHASE_OPEN,
    PHASE_CHOOSE,
    PHASE_LINK_PURCHASE,
    PHASE_LEAVE_LINKED,
    PHASE_CLOSE,
};

bool Linked(const FacilityDPartyScreen *s)
{
    return Facility_IsLinkMode(s->mode);
}

void PlaySound(FacilityDPartyScreen *s, u16 sound)
{
    s->lastSound = sound;
    Sound_PlayEffect(sound);
}

// Without a save the balance counts as 0.
u16 Balance(FacilityDPartyScreen *s)
{
    return s->save != nullptr ? FacilityD_GetPoints(s->save, s->mode) : 0;
}

// Kind 0 is the restore rank and 1 the rental rank; kind 2 is read only to be sent to the partner.
// Clamping keeps the result at 1-3 even if the record holds something else, and a missing save
// counts as rank 1.
u32 Rank(FacilityDPartyScreen *s, u32 kind)
{
    return FacilityDParty_ClampRank(s->save != nullptr ? FacilityD_GetRank(s->save, s->mode, kind) : 1);
}

// Gives null when the cursor is on the exit button (position equal to count), when there is no
// party, or when the column maps to a slot the party does not fill. The column is not the party
// slot itself; FacilityD_GetPartySlot translates it.
CreatureRecord *Creature(FacilityDPartyScreen *s)
{
    if (s->party == nullptr || s->position >= s->count) {
        return nullptr;
    }
    const u8 slot = FacilityD_GetPartySlot(s->count, s->position);
    return slot < Party_GetCount(s->party) ? Party_GetCreature(s->party, slot) : nullptr;
}

void ShowMessage(FacilityDPartyScreen *s, u32 message)
{
    s->message = message;
}

// Sets the item-list flag on or off on each opening, so moving from the item list back to another
// list needs no CloseList between them.
void OpenList(FacilityDPartyScreen *s, u8 list, u16 row)
{
    s->list = list;
    s->listRow = row;
    s->flags |= FACILITY_D_FLAG_LIST;
    if (list == FACILITY_D_LIST_ITEMS) {
        s->flags |= FACILITY_D_FLAG_ITEM_LIST;
    } else {
        s->flags &= static_cast<u8>(~FACILITY_D_FLAG_ITEM_LIST);
    }
}

void CloseList(FacilityDPartyScreen *s)
{
    s->list = FACILITY_D_LIST_NONE;
    s->flags &= static_cast<u8>(~(FACILITY_D_FLAG_LIST | FACILITY_D_FLAG_ITEM_LIST));
}

void OpenYesNo(FacilityDPartyScreen *s)
{
    s->yesNoRow = 0;
    s->flags |= FACILITY_D_FLAG_YES_NO;
}

void CloseYesNo(FacilityDPartyScreen *s)
{
    s->flags &= static_cast<u8>(~FACILITY_D_FLAG_YES_NO);
}

void StartEffect(FacilityDPartyScreen *s)
{
    // Never a second one while one plays.
    if ((s->flags & FACILITY_D_FLAG_EFFECT) == 0) {
        s->flags |= FACILITY_D_FLAG_EFFECT;
        s->effectFrames = kEffectFrames;
    }
}

bool EffectDone(FacilityDPartyScreen *s)
{
    if (s->effectFrames > 0) {
        --s->effectFrames;
        return false;
    }
    s->flags &= static_cast<u8>(~FACILITY_D_FLAG_EFFECT);
    return true;
}

// Counts up instead of setting a flag, so two flashes at the same place still leave a different
// count.
void Flash(FacilityDPartyScreen *s, u16 x, u16 y)
{
    s->flashX = x;
    s->flashY = y;
    ++s->flashes;
}

// Returns to picking a column with all menus shut. The view is not touched here; OpenMain and
// CloseAll reset it.
void Prompt(FacilityDPartyScreen *s)
{
    CloseList(s);
    CloseYesNo(s);
    s->message = FACILITY_D_MESSAGE_NONE;
    s->state = FACILITY_D_STATE_CHOOSE;
}

// A list's frame: the chosen value, FACILITY_D_MENU_BACK on B, or -1
// (nothing yet). Up and Down move the row; wrap only where asked.
constexpr s32 kListNothing = -1;
s32 RunList(FacilityDPartyScreen *s, u32 keys, bool wrap)
{
    // An empty list answers "back" without any key, so a state can't get stuck on a list that has
    // no rows.
    const u32 count = FacilityDPartyScreen_GetListCount(s);
    if (count == 0) {
        return FACILITY_D_MENU_BACK;
    }
    // A is tested before B and both before the arrows, so one frame gives at most one answer, and
    // the row chosen is the one shown before any move in that frame.
    if ((keys & INPUT_KEY_A) != 0) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        return FacilityDPartyScreen_GetListValue(s, s->listRow);
    }
    if ((keys & INPUT_KEY_B) != 0) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        return FACILITY_D_MENU_BACK;
    }
    const u16 last = static_cast<u16>(count - 1);
    if ((keys & INPUT_KEY_UP) != 0) {
        // At an edge without wrap the row stays and no sound plays. With wrap, Up on row 0 of the
        // five restore rows goes to row 4, and Down on row 4 goes to row 0.
        if (s->listRow > 0 || wrap) {
            s->listRow = s->listRow > 0 ? static_cast<u16>(s->listRow - 1) : last;
            PlaySound(s, FACILITY_D_SOUND_SELECT);
        }
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        if (s->listRow < last || wrap) {
            s->listRow = s->listRow < last ? static_cast<u16>(s->listRow + 1) : 0;
            PlaySound(s, FACILITY_D_SOUND_SELECT);
        }
    }
    return kListNothing;
}

// The yes/no menu: 0 yes, 1 no (B too), -1 nothing yet.
s32 RunYesNo(FacilityDPartyScreen *s, u32 keys)
{
    if ((keys & INPUT_KEY_A) != 0) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        return s->yesNoRow;
    }
    if ((keys & INPUT_KEY_B) != 0) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        return 1;
    }
    if ((keys & (INPUT_KEY_UP | INPUT_KEY_DOWN)) != 0) {
        // With two rows Up and Down do the same thing: 0 becomes 1 and 1 becomes 0.
        s->yesNoRow ^= 1;
        PlaySound(s, FACILITY_D_SOUND_SELECT);
    }
    return kListNothing;
}

bool AOrB(u32 keys)
{
    return (keys & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Leaves the message alone, so callers that want it gone clear it themselves. The same holds for
// OpenRental.
void OpenRestore(FacilityDPartyScreen *s, u16 row)
{
    CloseYesNo(s);
    OpenList(s, FACILITY_D_LIST_RESTORE, row);
    s->state = FACILITY_D_STATE_RESTORE_MENU;
}

void OpenRental(FacilityDPartyScreen *s, u16 row)
{
    CloseYesNo(s);
    OpenList(s, FACILITY_D_LIST_RENTAL, row);
    s->state = FACILITY_D_STATE_RENTAL_MENU;
}

// Reopens on mainRow, which StateMainMenu stores each frame, so coming back from a submenu or a
// view finds the row it was left on.
void OpenMain(FacilityDPartyScreen *s)
{
    CloseYesNo(s);
    s->view = FACILITY_D_VIEW_NONE;
    OpenList(s, FACILITY_D_LIST_MAIN, s->mainRow);
    s->state = FACILITY_D_STATE_MAIN_MENU;
}

// Needs s->action to be set first, because the list's length and items are looked up by action.
void OpenItems(FacilityDPartyScreen *s)
{
    CloseYesNo(s);
    s->message = FACILITY_D_MESSAGE_NONE;
    OpenList(s, FACILITY_D_LIST_ITEMS, 0);
    s->state = FACILITY_D_STATE_ITEM_LIST;
}

// A purchase this side applies at once (single player).
void Raise(FacilityDPartyScreen *s, u8 category)
{
    // Read before the raise, because the price belongs to the rank being left: going from 1 to 2
    // costs the price listed for rank 1.
    const u32 rank = Rank(s, category);
    FacilityDParty_Charge(s->save, s->mode, true, FacilityDParty_GetRaisePrice(category, rank), nullptr);
    ShowMessage(s, FacilityDParty_RaiseOwnRank(s->save, s->mode, category));
    StartEffect(s);
}

void Give(FacilityDPartyScreen *s)
{
    // Linked, nothing is paid or given yet. The flag tells the calling state to end the inner
    // machine, and PhaseChoose then goes on to the purchase phase.
    if (Linked(s)) {
        CloseList(s);
        CloseYesNo(s);
        s->message = FACILITY_D_MESSAGE_NONE;
        s->flags |= FACILITY_D_FLAG_LINK_PURCHASE;
        return;
    }
    u16 price = 0;
    // The price is looked up again from the item before anything is charged, so an item in neither
    // rental list costs nothing and leads back to the column prompt.
    if (!FacilityDParty_FindRentalPrice(s->item, &price)) {
        Facility_Log("facility D's party screen: item %u is not for rent", s->item);
        Prompt(s);
        return;
    }
    CloseList(s);
    CloseYesNo(s);
    FacilityDParty_Charge(s->save, s->mode, true, price, nullptr);
    ShowMessage(s, FacilityDParty_ApplyToCreature(Creature(s), s->action, s->item, kHeap));
    PlaySound(s, FACILITY_D_SOUND_GIVE);
    StartEffect(s);
    s->state = FACILITY_D_STATE_EFFECT;
}

// The partner's cursor is a courtesy: a move that finds the queue full
// is not sent again.
void SendCursor(FacilityDPartyScreen *s)
{
    if (Linked(s)) {
        const u32 command = FacilityDPartyLink_PrepareCursor(&s->link, s->position);
        Comm_SendCommand(command, s->link.send, sizeof s->link.send);
    }
}

// The states' handlers: true when the machine is done.
using StateHandler = bool (*)(FacilityDPartyScreen *s, u32 keys);

bool StateChoose(FacilityDPartyScreen *s, u32 keys)
{
    // Set after this side's own raise was decided over the link. The list reopens on its raise
    // entry: row 3 of the restore list, row 2 of the rental list. The flags are cleared here,
    // otherwise the list would open again each time this state is reached.
    if ((s->flags & FACILITY_D_FLAG_REOPEN_RESTORE) != 0) {
        s->flags &= static_cast<u8>(~(FACILITY_D_FLAG_REOPEN_RESTORE | FACILITY_D_FLAG_REOPEN_RENTAL));
        OpenRestore(s, 3);
        Flash(s, 204, 100);
        return false;
    }
    if ((s->flags & FACILITY_D_FLAG_REOPEN_RENTAL) != 0) {
        s->flags &= static_cast<u8>(~FACILITY_D_FLAG_REOPEN_RENTAL);
        OpenRental(s, 2);
        Flash(s, 211, 106);
        return false;
    }
    const FacilityDCursorMove move = FacilityDParty_MoveCursor(s->position, s->previous, s->count, keys);
    if (move.moved) {
        s->position = move.position;
        s->previous = move.previous;
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        SendCursor(s);
        // A frame that moved the cursor ignores A and B.
        return false;
    }
    if ((keys & INPUT_KEY_A) != 0) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        // Confirming on the exit button is the one case in which this state ends the machine. No
        // purchase flag is set then, so PhaseChoose goes to leaving or closing.
        if (s->position >= s->count) {
            return true;
        }
        s->mainRow = 0;
        OpenMain(s);
        return false;
    }
    // B only moves the cursor to the exit button; leaving still takes A there. The column is
    // remembered in previous so that Up can return to it.
    if ((keys & INPUT_KEY_B) != 0 && s->position < s->count) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        s->previous = s->position;
        s->position = s->exitIndex;
        // The partner's screen shows this cursor on the button too.
        SendCursor(s);
    }
    return false;
}

bool StateMainMenu(FacilityDPartyScreen *s, u32 keys)
{
    const s32 value = RunList(s, keys, false);
    // Stored before the switch, because opening a submenu overwrites listRow.
    s->mainRow = s->listRow;
    switch (value) {
    case kListNothing:
        break;
    case 0:
        OpenRestore(s, 0);
        break;
    case 5:
        OpenRental(s, 0);
        break;
    case FACILITY_D_VIEW_STATS:
    case FACILITY_D_VIEW_MOVES:
        CloseList(s);
        s->view = static_cast<u8>(value);
        // States 20 and 21 share the handler StateView.
        s->state = value == FACILITY_D_VIEW_STATS ? 20 : 21;
        break;
    // Both B and the last row arrive here as FACILITY_D_MENU_BACK.
    default:
        Prompt(s);
        break;
    }
    return false;
}

bool StateRestoreMenu(FacilityDPartyScreen *s, u32 keys)
{
    // Of the lists, this is the one that wraps.
    const s32 value = RunList(s, keys, true);
    if (value == kListNothing) {
        return false;
    }
    if (value == FACILITY_D_MENU_BACK) {
        OpenMain(s);
        return false;
    }
    const FacilityDMenuAnswer answer = FacilityDParty_ChooseRestore(value, Rank(s, 0));
    // RunList has already started the select sound for this key press, so it is stopped before the
    // answer's own sound takes its place. The list stays open on the same row.
    if (answer.sound != 0) {
        Sound_StopEffect(FACILITY_D_SOUND_SELECT, 0);
        PlaySound(s, answer.sound);
        return false;
    }
    s->action = answer.action;
    s->slot0 = answer.price;
    ShowMessage(s, answer.message);
    if (answer.yesNo) {
        OpenYesNo(s);
    }
    s->state = answer.state;
    return false;
}

// The restore list stays open beneath the question, so "no" and a refusal can both return to
// listRow.
bool StateRestoreYesNo(FacilityDPartyScreen *s, u32 keys)
{
    const s32 answer = RunYesNo(s, keys);
    if (answer == kListNothing) {
        return false;
    }
    CloseYesNo(s);
    if (answer != 0) {
        OpenRestore(s, s->listRow);
        s->message = FACILITY_D_MESSAGE_NONE;
        return false;
    }
    const u16 price = FacilityDParty_GetRestorePrice(s->action);
    // The rank, the points and the creature's need are judged only now, after "yes", and before
    // any points are taken.
    const u32 refusal = FacilityDParty_CheckRestore(Creature(s), s->action, Rank(s, 0), Balance(s));
    if (refusal != FACILITY_D_MESSAGE_NONE) {
        ShowMessage(s, refusal);
        s->state = FACILITY_D_STATE_RESTORE_MESSAGE;
        return false;
    }
    s->message = FACILITY_D_MESSAGE_NONE;
    // Returning true leaves s->state on this question. That does no harm, because the purchase
    // phase sets a new state before the machine runs again.
    if (Linked(s)) {
        s->flags |= FACILITY_D_FLAG_LINK_PURCHASE;
        return true;
    }
    CloseList(s);
    FacilityDParty_Charge(s->save, s->mode, true, price, nullptr);
    ShowMessage(s, FacilityDParty_ApplyToCreature(Creature(s), s->action, 0, kHeap));
    PlaySound(s, FACILITY_D_SOUND_RESTORE);
    StartEffect(s);
    s->state = FACILITY_D_STATE_EFFECT;
    return false;
}

// Shared by both raises: category 0 is the restore rank, 1 the rental rank. The category picks the
// price, the list to return to and the states that follow.
bool StateRankYesNo(FacilityDPartyScreen *s, u32 keys, u8 category)
{
    const s32 answer = RunYesNo(s, keys);
    if (answer == kListNothing) {
        return false;
    }
    const bool restore = category == 0;
    if (answer != 0) {
        s->message = FACILITY_D_MESSAGE_NONE;
        restore ? OpenRestore(s, s->listRow) : OpenRental(s, s->listRow);
        return false;
    }
    // Having exactly the price is enough: with a price of 30, a balance of 30 passes and 29 gets
    // message 41.
    if (Balance(s) < FacilityDParty_GetRaisePrice(category, Rank(s, category))) {
        CloseYesNo(s);
        ShowMessage(s, 41);
        s->state = restore ? FACILITY_D_STATE_RESTORE_MESSAGE : FACILITY_D_STATE_RENTAL_MESSAGE;
        return false;
    }
    if (Linked(s)) {
        CloseYesNo(s);
        s->flags |= FACILITY_D_FLAG_LINK_PURCHASE;
        return true;
    }
    Raise(s, category);
    // The two raises run the same handlers under separate numbers, 5 and 6 for restore and 12 and
    // 13 for rental, so the state itself remembers which list to reopen.
    s->state = restore ? 5 : 12;
    return false;
}

bool StateRestoreRankYesNo(FacilityDPartyScreen *s, u32 keys)
{
    return StateRankYesNo(s, keys, 0);
}

bool StateRentalRankYesNo(FacilityDPartyScreen *s, u32 keys)
{
    return StateRankYesNo(s, keys, 1);
}

bool StateRaiseEffect(FacilityDPartyScreen *s, u32)
{
    if (EffectDone(s)) {
        // Goes from 5 to 6 or from 12 to 13. This relies on the "shown" state directly following
        // its effect state in kStates.
        s->state = static_cast<u8>(s->state + 1);
    }
    return false;
}

bool StateRaiseShown(FacilityDPartyScreen *s, u32 keys)
{
    if (!AOrB(keys)) {
        return false;
    }
    PlaySound(s, FACILITY_D_SOUND_SELECT);
    s->message = FACILITY_D_MESSAGE_NONE;
    // Reaching this handler with any state other than 6 means 13, the rental raise. The test has
    // to come before the reopening, which changes the state.
    if (s->state == 6) {
        OpenRestore(s, 3);
        Flash(s, 204, 100);
    } else {
        OpenRental(s, 2);
        Flash(s, 211, 106);
    }
    return false;
}

bool StateRestoreMessage(FacilityDPartyScreen *s, u32 keys)
{
    if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        s->message = FACILITY_D_MESSAGE_NONE;
        OpenRestore(s, s->listRow);
    }
    return false;
}

bool StateRentalMenu(FacilityDPartyScreen *s, u32 keys)
{
    const s32 value = RunList(s, keys, false);
    if (value == kListNothing) {
        return false;
    }
    if (value == FACILITY_D_MENU_BACK) {
        OpenMain(s);
        return false;
    }
    const FacilityDMenuAnswer answer = FacilityDParty_ChooseRental(value, Rank(s, 1));
    if (answer.sound != 0) {
        Sound_StopEffect(FACILITY_D_SOUND_SELECT, 0);
        PlaySound(s, answer.sound);
        return false;
    }
    // Set before OpenItems, since the action decides whether the item list shows berries or held
    // items.
    s->action = answer.action;
    if (answer.state == FACILITY_D_STATE_ITEM_LIST) {
        OpenItems(s);
        return false;
    }
    s->slot0 = answer.price;
    ShowMessage(s, answer.message);
    if (answer.yesNo) {
        OpenYesNo(s);
    }
    s->state = answer.state;
    return false;
}

bool StateItemList(FacilityDPartyScreen *s, u32 keys)
{
    const s32 value = RunList(s, keys, false);
    if (value == kListNothing) {
        return false;
    }
    // Both B and the list's extra last row end up here. The rental menu reopens on the row the
    // list came from: 0 for berries, 1 for held items.
    if (value == FACILITY_D_MENU_BACK) {
        OpenRental(s, static_cast<u16>(s->action == FACILITY_D_ACTION_HELD_ITEM ? 1 : 0));
        return false;
    }
    s->item = static_cast<u16>(value);
    u16 price = 0;
    FacilityDParty_FindRentalPrice(s->item, &price);
    // The price is kept for the text and is also what StateItemYesNo later compares with the
    // balance.
    s->slot0 = price;
    ShowMessage(s, 55);
    OpenYesNo(s);
    s->state = FACILITY_D_STATE_ITEM_YES_NO;
    return false;
}

// Gives 0 when there is no creature in the column, the same as a creature holding nothing.
u16 HeldItem(FacilityDPartyScreen *s)
{
    const CreatureRecord *creature = Creature(s);
    return creature != nullptr ? static_cast<u16>(Creature_GetValue(creature, CREATURE_VALUE_HELD_ITEM, nullptr)) : 0;
}

bool StateItemYesNo(FacilityDPartyScreen *s, u32 keys)
{
    const s32 answer = RunYesNo(s, keys);
    if (answer == kListNothing) {
        return false;
    }
    // The item list was never closed, so going back to its state is enough and the row is kept.
    if (answer != 0) {
        s->message = FACILITY_D_MESSAGE_NONE;
        CloseYesNo(s);
        s->state = FACILITY_D_STATE_ITEM_LIST;
        return false;
    }
    CloseYesNo(s);
    // Three ways lead on: EFFECT gives the item at once, ITEM_REFUSED means too few points, and
    // REPLACE_NOTICE asks first because the creature already holds something.
    const FacilityDMenuAnswer next = FacilityDParty_ConfirmItem(Balance(s), s->slot0, HeldItem(s));
    if (next.state == FACILITY_D_STATE_EFFECT) {
        Give(s);
        // The flag is raised by Give only when linked. Alone this returns false and the machine
        // goes on in the state Give set.
        return (s->flags & FACILITY_D_FLAG_LINK_PURCHASE) != 0;
    }
    ShowMessage(s, next.message);
    s->state = next.state;
    return false;
}

bool StateRentalMessage(FacilityDPartyScreen *s, u32 keys)
{
    if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        s->message = FACILITY_D_MESSAGE_NONE;
        OpenRental(s, s->listRow);
    }
    return false;
}

bool StateItemRefused(FacilityDPartyScreen *s, u32 keys)
{
    if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        s->message = FACILITY_D_MESSAGE_NONE;
        s->state = FACILITY_D_STATE_ITEM_LIST;
    }
    return false;
}

bool StateReplaceNotice(FacilityDPartyScreen *s, u32 keys)
{
    if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        ShowMessage(s, 61);
        OpenYesNo(s);
        s->state = 17;
    }
    return false;
}

bool StateReplaceYesNo(FacilityDPartyScreen *s, u32 keys)
{
    const s32 answer = RunYesNo(s, keys);
    if (answer == kListNothing) {
        return false;
    }
    CloseYesNo(s);
    if (answer != 0) {
        s->message = FACILITY_D_MESSAGE_NONE;
        s->state = FACILITY_D_STATE_ITEM_LIST;
        return false;
    }
    // The balance is not tested again here; ConfirmItem judged it on the way to this question.
    Give(s);
    return (s->flags & FACILITY_D_FLAG_LINK_PURCHASE) != 0;
}

bool StateEffect(FacilityDPartyScreen *s, u32)
{
    if (EffectDone(s)) {
        s->state = 19;
    }
    return false;
}

bool StateEffectShown(FacilityDPartyScreen *s, u32 keys)
{
    if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        Prompt(s);
    }
    return false;
}

// Left and Right change the creature viewed without closing the view. They wrap over the columns
// alone and skip the exit button: with three columns, Right from 2 gives 0 and Left from 0 gives
// 2.
bool StateView(FacilityDPartyScreen *s, u32 keys)
{
    if ((keys & INPUT_KEY_LEFT) != 0) {
        s->position = static_cast<u8>(s->position == 0 ? s->count - 1 : s->position - 1);
    } else if ((keys & INPUT_KEY_RIGHT) != 0) {
        s->position = static_cast<u8>(s->position + 1 >= s->count ? 0 : s->position + 1);
    } else if (AOrB(keys)) {
        PlaySound(s, FACILITY_D_SOUND_SELECT);
        OpenMain(s);
    }
    return false;
}

// Indexed by s->state, so each handler must stay at its number. Several states (5, 6, 12, 13, 17,
// 19, 20 and 21) are written as plain numbers in the handlers above and have no name in
// FacilityDPartyState.
constexpr StateHandler kStates[] = {
    StateChoose,           // 0
    StateMainMenu,         // 1
    StateRestoreMenu,      // 2
    StateRestoreYesNo,     // 3
    StateRestoreRankYesNo, // 4
    StateRaiseEffect,      // 5
    StateRaiseShown,       // 6
    StateRestoreMessage,   // 7
    StateRentalMenu,       // 8
    StateItemList,         // 9
    StateItemYesNo,        // 10
    StateRentalRankYesNo,  // 11
    StateRaiseEffect,      // 12
    StateRaiseShown,       // 13
    StateRentalMessage,    // 14
    StateItemRefused,      // 15
    StateReplaceNotice,    // 16
    StateReplaceYesNo,     // 17
    StateEffect,           // 18
    StateEffectShown,      // 19
    StateView,             // 20
    StateView,             // 21
};

// Each meeting point has its own number, so waiting for one isn't satisfied by another.
constexpr u32 kSyncOpen = 215;
constexpr u32 kSyncPurchase = 130;
constexpr u32 kSyncLeave = 131;
constexpr u8 kLinkWaitFrames = 30;

// False means the command was not accepted. Callers then keep their substep and try again next
// frame, unlike SendCursor, which lets a lost move go.
bool Send(FacilityDPartyScreen *s, u32 command)
{
    return Comm_SendCommand(command, s->link.send, sizeof s->link.send) != 0;
}

// All phases share subState, so it must start at 0 on each change; a phase entered with the old
// value would skip its first steps.
void Next(FacilityDPartyScreen *s, u8 phase)
{
    s->phase = phase;
    s->subState = 0;
}

// Whatever is open goes, as when the partner decides or leaves.
void CloseAll(FacilityDPartyScreen *s)
{
    // The message and the state are left alone, as the callers set those. Ending the effect here
    // also lets a new StartEffect take hold, since it does nothing while the effect flag is set.
    CloseList(s);
    CloseYesNo(s);
    s->view = FACILITY_D_VIEW_NONE;
    s->effectFrames = 0;
    s->flags &= static_cast<u8>(~FACILITY_D_FLAG_EFFECT);
}

// The wipe in once the partner is met: true when the screen shows.
bool WipedIn(FacilityDPartyScreen *s)
{
    // ScreenInit turns wipes on; a screen prepared with Setup alone shows at once. The flag
    // records that the wipe was started, so the first call starts it and later calls only wait for
    // it.
    if (!s->wipes) {
        return true;
    }
    if ((s->flags & FACILITY_D_FLAG_WIPE) == 0) {
        s->flags |= FACILITY_D_FLAG_WIPE;
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
            SCREEN_WIPE_BLACK, 6, 3, kHeap);
        return false;
    }
    if (!ScreenWipe_IsDone()) {
        return false;
    }
    s->flags &= static_cast<u8>(~FACILITY_D_FLAG_WIPE);
    return true;
}

bool PhaseOpen(FacilityDPartyScreen *s, u32)
{
    if (!Linked(s)) {
        if (WipedIn(s)) {
            Next(s, PHASE_CHOOSE);
        }
        return false;
    }
    // Linked, the order is: meet the partner, send the own ranks, wait for both rank messages,
    // then wipe in. The screen therefore does not show before the partner's ranks are known.
    switch (s->subState) {
    case 0:
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncOpen);
        s->subState = 1;
        break;
    case 1:
        if (CommTiming_IsSyncReached(kSyncOpen) != 0) {
            CommTiming_ClearSharedData();
            s->subState = 2;
        }
        break;
    case 2: {
        const u8 ranks[3] = { static_cast<u8>(Rank(s, 0)), static_cast<u8>(Rank(s, 1)), static_cast<u8>(Rank(s, 2)) };
        TrainerInfo *info = s->save != nullptr ? SaveData_GetTrainerInfo(s->save) : nullptr;
        const u8 gender = info != nullptr ? static_cast<u8>(TrainerInfo_GetGender(info)) : 0;
        if (Send(s, FacilityDPartyLink_PrepareRanks(&s->link, gender, ranks))) {
            s->subState = 3;
        }
        break;
    }
    case 3:
        // Both players' rank messages counted.
        if (s->link.receiveCount >= 2) {
            // Put back to 0 so that later counting does not include the rank messages.
            s->link.receiveCount = 0;
            std::memcpy(s->partnerRanks, s->link.partnerRanks, sizeof s->partnerRanks);
            s->subState = 4;
        }
        break;
    default:
        if (WipedIn(s)) {
            Next(s, PHASE_CHOOSE);
        }
        break;
    }
    return false;
}

bool PhaseChoose(FacilityDPartyScreen *s, u32 keys)
{
    if (FacilityDPartyScreen_Step(s, keys)) {
        // The purchase flag is looked at first because a linked purchase and the exit button both
        // end the inner machine with true. Without the flag it was the exit button, and the link
        // mode decides between a linked leave and a plain close.
        const bool waits = (s->flags & FACILITY_D_FLAG_LINK_PURCHASE) != 0;
        Next(s, waits ? PHASE_LINK_PURCHASE : Linked(s) ? PHASE_LEAVE_LINKED : PHASE_CLOSE);
    }
    return false;
}

void ApplyDecision(FacilityDPartyScreen *s)
{
    // The decided position tells whose purchase it is: with four columns, 0 to 3 are the parent's
    // and 4 to 7 the child's. The purchase is taken from the link context, not from this screen's
    // own choice, since the partner's may have been decided instead.
    const FacilityDDecidedPurchase purchase { s->link.decided, s->link.action, s->link.item };
    FacilityDPurchaseOutcome outcome {};
    // Must come before StartEffect, because it clears the effect flag and its frames. When the
    // purchase is not applied no effect is started, so the wait in the next substep ends at once.
    CloseAll(s);
    if (!FacilityDParty_ApplyDecided(s->save, s->mode, s->party, s->link.isParent != 0, s->count, &purchase,
            s->partnerRanks, &s->partnerPoints, kHeap, &outcome)) {
        Facility_Log("facility D's party screen: decided purchase %u/%u is not applied", purchase.decided,
            purchase.action);
        return;
    }
    ShowMessage(s, outcome.message);
    s->partnerPaid = !outcome.own;
    // Only the player who raised a rank gets the list reopened; on the partner's screen the raise
    // changes nothing but the copies and the message.
    if (outcome.raised != 0xFF && outcome.own) {
        s->flags |= outcome.raised == 0 ? FACILITY_D_FLAG_REOPEN_RESTORE : FACILITY_D_FLAG_REOPEN_RENTAL;
    }
    if (purchase.action >= FACILITY_D_ACTION_RESTORE_HP && purchase.action <= FACILITY_D_ACTION_RESTORE_BOTH) {
        PlaySound(s, FACILITY_D_SOUND_RESTORE);
    } else if (purchase.action == FACILITY_D_ACTION_BERRY || purchase.action == FACILITY_D_ACTION_HELD_ITEM) {
        PlaySound(s, FACILITY_D_SOUND_GIVE);
    }
    if (purchase.action == FACILITY_D_ACTION_STATS || purchase.action == FACILITY_D_ACTION_MOVES) {
        s->position = outcome.column;
        s->view = purchase.action;
    }
    StartEffect(s);
}

bool PhaseLinkPurchase(FacilityDPartyScreen *s, u32)
{
    switch (s->subState) {
    case 0:
        // Drops any reopen request left from an earlier purchase, so that only the decision about
        // to be applied can set one.
        s->flags &= static_cast<u8>(~(FACILITY_D_FLAG_REOPEN_RESTORE | FACILITY_D_FLAG_REOPEN_RENTAL));
        // Sent also when the partner's purchase brought this screen here: a
        // parent's message is how the child learns that its request was decided.
        if (!Send(s, FacilityDPartyLink_PreparePurchase(&s->link, s->position, s->item, s->action))) {
            break;
        }
        s->flags &= static_cast<u8>(~FACILITY_D_FLAG_LINK_PURCHASE);
        s->subState = 1;
        break;
    case 1:
        // Waits without a limit until the link context holds a decision.
        if (s->link.decided == FACILITY_D_NO_DECISION) {
            break;
        }
        s->link.receiveCount = 0;
        ApplyDecision(s);
        s->subState = 2;
        break;
    case 2:
        // The effect plays out first, then 30 more frames pass before the sync starts, which
        // leaves the result on screen for a moment.
        if (EffectDone(s)) {
            s->countdown = kLinkWaitFrames;
            s->subState = 3;
        }
        break;
    case 3:
        if (s->countdown > 0) {
            --s->countdown;
            break;
        }
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncPurchase);
        s->subState = 4;
        break;
    default:
        if (CommTiming_IsSyncReached(kSyncPurchase) == 0) {
            break;
        }
        CommTiming_ClearSharedData();
        // Has to happen before the phase goes back to choosing: TakePartnerNews starts a purchase
        // phase whenever it finds a decision there, so an old one would be applied again.
        FacilityDPartyLink_ClearDecision(&s->link);
        s->decided = FACILITY_D_NO_DECISION;
        // After an own raise the message stays up while the list reopens.
        if ((s->flags & (FACILITY_D_FLAG_REOPEN_RESTORE | FACILITY_D_FLAG_REOPEN_RENTAL)) == 0) {
            s->message = FACILITY_D_MESSAGE_NONE;
        }
        // A decided view continues in its view state; everything else returns to picking a column.
        s->state = s->view == FACILITY_D_VIEW_STATS ? 20 : s->view == FACILITY_D_VIEW_MOVES ? 21 : FACILITY_D_STATE_CHOOSE;
        // A departure noted during the purchase is dropped, otherwise the next frame would take it
        // as the partner leaving.
        s->link.partnerLeft = 0;
        Next(s, PHASE_CHOOSE);
        break;
    }
    return false;
}

// Announces the departure, waits 30 frames and then meets the partner once more before closing. A
// decision that arrives meanwhile makes TakePartnerNews switch to the purchase phase, and leaving
// is then given up.
bool PhaseLeaveLinked(FacilityDPartyScreen *s, u32)
{
    switch (s->subState) {
    case 0:
        if (Send(s, FacilityDPartyLink_PrepareLeave(&s->link))) {
            s->countdown = kLinkWaitFrames;
            s->subState = 1;
        }
        break;
    case 1:
        if (s->countdown > 0) {
            --s->countdown;
            break;
        }
        CommTiming_ClearSharedData();
        CommTiming_StartSync(kSyncLeave);
        s->subState = 2;
        break;
    default:
        if (CommTiming_IsSyncReached(kSyncLeave) != 0) {
            CommTiming_ClearSharedData();
            s->message = FACILITY_D_MESSAGE_NONE;
            Next(s, PHASE_CLOSE);
        }
        break;
    }
    return false;
}

bool PhaseClose(FacilityDPartyScreen *s, u32)
{
    if (!s->wipes) {
        return true;
    }
    if (s->subState == 0) {
        // A wipe still running is ended before the closing one starts. Later calls only wait for
        // the wipe out to finish.
        if (!ScreenWipe_IsDone()) {
            ScreenWipe_Abort();
        }
        ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_BLACK, 6, 1, kHeap);
        s->subState = 1;
        return false;
    }
    return ScreenWipe_IsDone();
}

using PhaseHandler = bool (*)(FacilityDPartyScreen *s, u32 keys);
// In the order of the Phase values, which index it.
constexpr PhaseHandler kPhases[] = { PhaseOpen, PhaseChoose, PhaseLinkPurchase, PhaseLeaveLinked, PhaseClose };

// What the partner did since the last frame, before this frame's phase.
void TakePartnerNews(FacilityDPartyScreen *s)
{
    if (!Linked(s)) {
        return;
    }
    // Only the choosing phase reacts to this; during a purchase the mark stays until that phase
    // clears it. If a decision is present as well, this branch runs first, and on the next frame
    // the leave phase is turned into a purchase phase by the test below.
    if (s->link.partnerLeft != 0 && s->phase == PHASE_CHOOSE) {
        s->link.partnerLeft = 0;
        CloseAll(s);
        ShowMessage(s, 8);
        Next(s, PHASE_LEAVE_LINKED);
        return;
    }
    if (s->link.decided != FACILITY_D_NO_DECISION && (s->phase == PHASE_CHOOSE || s->phase == PHASE_LEAVE_LINKED)) {
        s->link.partnerLeft = 0;
        CloseAll(s);
        Next(s, PHASE_LINK_PURCHASE);
    }
}

FacilityDPartyScreen *ScreenOf(Process *process)
{
    return static_cast<FacilityDPartyScreen *>(Process_GetData(process));
}

s32 ScreenInit(Process *process, u32 *)
{
    auto *args = static_cast<FacilityDScreenArgs *>(Process_GetArgs(process));
    // The start counts as finished even on failure; ScreenMain and ScreenExit then end at once
    // when they find no data.
    if (args == nullptr || Heap_Create(HEAP_ID_APPLICATION, kHeap, FACILITY_D_PARTY_SCREEN_HEAP_SIZE) == 0) {
        Facility_Log("facility D's party screen could not start");
        return 1;
    }
    auto *s = static_cast<FacilityDPartyScreen *>(Process_AllocData(process, sizeof(FacilityDPartyScreen), kHeap));
    if (s == nullptr) {
        Heap_Destroy(kHeap);
        return 1;
    }
    // Setup fills in only part of the fields and relies on the rest, such as flags, view and
    // message, being zero.
    std::memset(s, 0, sizeof *s);
    FacilityDPartyScreen_Setup(s, args->save, args->mode, args->party, args->partnerPoints);
    // Points into the caller's arguments, which must outlive the process because ScreenExit writes
    // through it.
    s->result = &args->result;
    s->wipes = true;
    FacilityDPartyDisplay_Load(s);
    if (Linked(s)) {
        // Replaces the link context Setup made with the parent role. The side with net id 0 is the
        // parent.
        FacilityDPartyLink_Init(&s->link, s->count, Comm_GetCurrentNetId() == 0);
        FacilityDPartyLink_RegisterEntries();
        FacilityDPartyLink_SetLive(&s->link);
        FacilityLink_SetCommandTable(&s->link);
    }
    return 1;
}

s32 ScreenMain(Process *process, u32 *)
{
    FacilityDPartyScreen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    // The logic runs before the display, so a frame draws the result of its own keys, the last
    // frame included.
    const bool done = FacilityDPartyScreen_Frame(s, Input_NewKeys());
    FacilityDPartyDisplay_Frame(s);
    return done ? 1 : 0;
}

s32 ScreenExit(Process *process, u32 *)
{
    FacilityDPartyScreen *s = ScreenOf(process);
    if (s == nullptr) {
        return 1;
    }
    // This is the exit button's position after a normal exit, but can be a column when the partner
    // left first.
    if (s->result != nullptr) {
        *s->result = s->position;
    }
    // The partner's purchases were paid from this copy.
    if (auto *args = static_cast<FacilityDScreenArgs *>(Process_GetArgs(process)); args != nullptr) {
        args->partnerPoints = s->partnerPoints;
    }
    if (s->wipes && !ScreenWipe_IsDone()) {
        ScreenWipe_Abort(); // its blocks are on the heap that goes below
    }
    // The order matters from here on: the link context lies inside the screen's data, so the link
    // must let go of it before that data is freed, and the heap holding the data goes last.
    FacilityDPartyDisplay_Free(s);
    FacilityDPartyLink_SetLive(nullptr);
    // Done only while the link's command table still belongs to this screen, so a table someone
    // else installed is left in place.
    if (FacilityLink_IsInstalledFor(&s->link)) {
        FacilityLink_ReleaseContext(&s->link);
        // The room's exchanges go on with the challenge's table.
        auto *args = static_cast<FacilityDScreenArgs *>(Process_GetArgs(process));
        if (args != nullptr && FacilityD_IsLive(args->challenge)) {
            FacilityLink_SetCommandTable(args->challenge);
        }
    }
    Process_FreeData(process);
    Heap_Destroy(kHeap);
    return 1;
}

} // namespace

const ProcessTemplate FacilityDPartyScreen_ProcessTemplate = { ScreenInit, ScreenMain, ScreenExit, -1 };

// Expects zeroed memory. The phase starts at open, so the first frames run the wipe or the link's
// meeting before any key counts.
void FacilityDPartyScreen_Setup(FacilityDPartyScreen *s, SaveData *save, u8 mode, Party *party, u16 partnerPoints)
{
    s->save = save;
    s->mode = mode;
    s->party = party;
    s->count = Facility_IsLinkMode(mode) ? 4 : 3;
    s->exitIndex = s->count;
    // Makes Up from the exit button lead to the last column when no other column has been
    // remembered yet.
    s->previous = static_cast<u8>(s->count - 1);
    s->position = 0;
    s->decided = FACILITY_D_NO_DECISION;
    s->list = FACILITY_D_LIST_NONE;
    s->partnerPoints = partnerPoints;
    // Rank 1 stands in for the partner until its message arrives, which keeps the copies within
    // 1-3.
    std::memset(s->partnerRanks, 1, sizeof s->partnerRanks);
    s->state = FACILITY_D_STATE_CHOOSE;
    s->phase = PHASE_OPEN;
    FacilityDPartyLink_Init(&s->link, s->count, true);
}

// Returns true only once the close phase is finished, so callers keep calling it each frame until
// then. An unknown phase is turned into a close.
bool FacilityDPartyScreen_Frame(FacilityDPartyScreen *s, u32 keys)
{
    TakePartnerNews(s);
    if (s->phase >= std::size(kPhases)) {
        Next(s, PHASE_CLOSE);
    }
    return kPhases[s->phase](s, keys);
}

bool FacilityDPartyScreen_Step(FacilityDPartyScreen *s, u32 keys)
{
    // Prompt sets the choosing state, so the table access below stays in range.
    if (s->state >= std::size(kStates)) {
        Facility_Log("facility D's party screen: state %u unknown", s->state);
        Prompt(s);
    }
    return kStates[s->state](s, keys);
}

u32 FacilityDPartyScreen_GetListCount(const FacilityDPartyScreen *s)
{
    switch (s->list) {
    case FACILITY_D_LIST_MAIN:
        return std::size(kMainValues);
    case FACILITY_D_LIST_RESTORE:
        return std::size(kRestoreValues);
    case FACILITY_D_LIST_RENTAL:
        return std::size(kRentalValues);
    case FACILITY_D_LIST_ITEMS: {
        const u32 rank = FacilityDParty_ClampRank(
            s->save != nullptr ? FacilityD_GetRank(s->save, s->mode, 1) : 1);
        // The rank's items and a last row that goes back.
        const u32 items = FacilityDParty_GetRentalCount(s->action, rank);
        // With 5 items on offer the list has 6 rows. Without items it has none, not even the back
        // row, and RunList then answers "back" by itself.
        return items != 0 ? items + 1 : 0;
    }
    default:
        return 0;
    }
}

s32 FacilityDPartyScreen_GetListValue(const FacilityDPartyScreen *s, u32 row)
{
    // Also covers a screen without an open list, whose count is 0, so the default case below is
    // reached only for the item list.
    if (row >= FacilityDPartyScreen_GetListCount(s)) {
        return FACILITY_D_MENU_BACK;
    }
    switch (s->list) {
    case FACILITY_D_LIST_MAIN:
        return kMainValues[row];
    case FACILITY_D_LIST_RESTORE:
        return kRestoreValues[row];
    case FACILITY_D_LIST_RENTAL:
        return kRentalValues[row];
    default:
        // With 5 items, and so 6 rows, rows 0 to 4 give item ids and row 5 goes back.
        return row + 1 < FacilityDPartyScreen_GetListCount(s) ? FacilityDParty_GetRentalItem(s->action, row)
                                                             : FACILITY_D_MENU_BACK;
    }
}
