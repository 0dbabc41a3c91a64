// The creature menu and the sub-states of its commands: pick up, put down,
// swap, withdraw, store, release and the group selection of quick mode.
// Each waits on display tasks; refusals show their message until A or B.
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"

namespace {

constexpr u32 kSelectSound = 1501;
constexpr u32 kMoveSound = 1500;
constexpr u32 kRefuseSound = 1523;
constexpr u32 kGrabSound = 1515;
constexpr u32 kPlaceSound = 1514;
constexpr u32 kDirections = INPUT_KEY_LEFT | INPUT_KEY_RIGHT | INPUT_KEY_UP | INPUT_KEY_DOWN;

// Steps every sub-state shares for a refusal and its closing.
constexpr u32 kRefusedStep = 100;
// Also the ordinary ending of SubStore and SubRelease when nothing is stored or the player
// declines. Both shared values lie above the sub-states' own steps, which reach 8 at most in
// SubRelease, so one step counter serves for both.
constexpr u32 kClosingStep = 101;

// Idle waits for the whole display, Done for a single task. A step that follows several tasks
// started together has to test Idle if it needs them all finished.
bool Idle(const StorageBoxApp *app) { return BoxDisplay_AreAllTasksDone(app->display) != 0; }
bool Done(const StorageBoxApp *app, u32 task) { return BoxDisplay_IsTaskDone(app->display, task) != 0; }
void Start(StorageBoxApp *app, u32 task) { BoxDisplay_StartTask(app->display, task); }
bool Pressed(u32 keys) { return (Input_NewKeys() & keys) != 0; }
bool Held(u32 keys) { return (Input_HeldKeys() & keys) != 0; }

// Hands the sub-state over to RunRefusal by setting its step, so the caller has to leave its
// switch at once and must not write the step again. The sub-state has to call RunRefusal before
// its own switch, or the message would never close.
void Refuse(StorageBoxApp *app, u32 message, bool closeMenu, u32 *step)
{
    Sound_PlayEffect(kRefuseSound);
    // SubStore and SubRelease pass true because their menu is still open. SubGrab and SubSwap pass
    // false: RunCommand has already started closing the message before they run.
    if (closeMenu) {
        Start(app, BOX_TASK_CLOSE_MENU);
    }
    StorageBox_SetMessage(app, message);
    Start(app, BOX_TASK_SHOW_MESSAGE);
    *step = kRefusedStep;
}

// The refusal's message is read, then closed and the sub-state ends; true
// while one of these steps runs.
bool RunRefusal(StorageBoxApp *app, u32 *step)
{
    if (*step == kRefusedStep) {
        // The key counts only once the message is fully shown, so a press made while it is still
        // appearing is ignored.
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = kClosingStep;
        }
        return true;
    }
    if (*step == kClosingStep) {
        // Waits for every task, because callers may have started other closings beside the
        // message, as SubStore does with its box list.
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        return true;
    }
    return false;
}

// Hands the screen to the sub-state of the chosen command. Commands that start
// BOX_TASK_CLOSE_MESSAGE here need the menu text gone; the others keep it up and deal with it
// themselves.
void RunCommand(StorageBoxApp *app, u32 command)
{
    switch (command) {
    case BOX_CMD_MOVE:
        // Only the box grid has groups; in the party panel a quick move is an ordinary grab. The
        // message is left open here because SubGroupSelect closes it itself if A is no longer
        // held.
        if (app->area == STORAGE_AREA_GRID && app->quick != 0) {
            StorageBox_SetSubHandler(app, StorageBox_SubGroupSelect);
            return;
        }
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        StorageBox_SetSubHandler(app, StorageBox_SubGrab);
        return;
    case BOX_CMD_PLACE:
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        StorageBox_SetSubHandler(app, StorageBox_SubPlace);
        return;
    case BOX_CMD_SWAP:
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        StorageBox_SetSubHandler(app, StorageBox_SubSwap);
        return;
    // Withdraw, store and release can still be refused, and their first step decides whether the
    // menu makes way for a refusal or for the next stage.
    case BOX_CMD_WITHDRAW:
        StorageBox_SetSubHandler(app, StorageBox_SubWithdraw);
        return;
    case BOX_CMD_STORE:
        StorageBox_SetSubHandler(app, StorageBox_SubStore);
        return;
    case BOX_CMD_RELEASE:
        StorageBox_SetSubHandler(app, StorageBox_SubRelease);
        return;
    case BOX_CMD_SUMMARY:
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        StorageBox_SetSubHandler(app, StorageBox_SubSummary);
        return;
    case BOX_CMD_ITEM:
        // One menu entry serves both directions: a creature with an item has it taken to the bag,
        // one without is given something from the bag.
        if (StorageBox_GetSelectedItem(app) != 0) {
            StorageBox_SetSubHandler(app, StorageBox_SubTakeToBag);
        } else {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            StorageBox_SetSubHandler(app, StorageBox_SubGiveFromBag);
        }
        return;
    case BOX_CMD_MARK:
        StorageBox_SetSubHandler(app, StorageBox_SubMarkings);
        return;
    case BOX_CMD_LOCK_COMPARE_0:
    case BOX_CMD_LOCK_COMPARE_1:
        StorageBox_SetSubHandler(app, StorageBox_SubCompareLock);
        return;
    default:
        // A command the menu does not offer closes it.
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        StorageBox_SetSubHandler(app, StorageBox_SubCloseMenu);
        return;
    }
}

// MENU_START must stay 0, the step at which the sub-states here begin their work.
enum MenuStep : u32 {
    MENU_START,
    MENU_WAIT,
    MENU_INPUT,
    MENU_RUN,
    MENU_CLOSE,
};

// Tells the shared command menu which of this sub-state's numbers stand for waiting, input,
// running and closing. The order has to match the fields of StorageBoxMenuSteps.
constexpr StorageBoxMenuSteps kMenuSteps {MENU_WAIT, MENU_INPUT, MENU_RUN, MENU_CLOSE};

} // namespace

// Has no steps of its own: RunCommand has already started the closing, so this just waits for the
// display and ends.
s32 StorageBox_SubCloseMenu(StorageBoxApp *app, u32 *)
{
    if (Idle(app)) {
        StorageBox_EndSubHandler(app);
    }
    return 0;
}

// Never writes the step itself. The shared menu functions receive the step pointer with kMenuSteps
// and move it on, while this function supplies the commands and acts on the result.
s32 StorageBox_SubCreatureMenu(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case MENU_START: {
        StorageBox_SetMessage(app, STORAGE_MSG_CREATURE_MENU);
        // The command list is built from the state at this moment, before the menu is shown, so
        // the context must be read first.
        const BoxMenuContext context = StorageBox_GetMenuContext(app);
        BoxMenu_SetCreatureCommands(&app->menu, &context);
        StorageBox_ShowCommandMenu(app, kMenuSteps, step, kSelectSound);
        break;
    }
    case MENU_WAIT:
    case MENU_INPUT:
        StorageBox_StepCommandMenu(app, kMenuSteps, step);
        break;
    case MENU_RUN:
        // Replaces this sub-state through StorageBox_SetSubHandler in every branch, so MENU_RUN is
        // not stepped further here.
        RunCommand(app, app->pendingCommand);
        break;
    default:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

// Picks up the creature under the cursor. It does not call StorageBox_MarkUsed; that is left to
// the put-down, swap, store or release that follows.
s32 StorageBox_SubGrab(StorageBoxApp *app, u32 *step)
{
    if (RunRefusal(app, step)) {
        return 0;
    }
    switch (*step) {
    case 0:
        // Taking the last creature able to fight would leave the party without one. Creatures in a
        // box do not matter here, so the test is limited to the party area.
        if (app->area == STORAGE_AREA_PARTY && StorageBox_IsLastAbleCreature(app) != 0) {
            Refuse(app, STORAGE_MSG_LAST_ABLE, false, step);
            break;
        }
        Sound_PlayEffect(kGrabSound);
        // The data moves before the animation starts. The next step is chosen from heldFromParty,
        // which this call sets.
        StorageBox_GrabCreature(app);
        Start(app, BOX_TASK_PICK_UP);
        *step = app->heldFromParty != 0 ? 1 : 2;
        break;
    // Reached only by a pick-up from the party. Once the lift has played, the members behind the
    // gap close up, and the cursor target is read again because another member may now stand at
    // partySlot.
    case 1:
        if (Idle(app)) {
            StorageBox_UpdateCursorTarget(app);
            Start(app, BOX_TASK_PARTY_COMPACT);
            *step = 2;
        }
        break;
    case 2:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    default:
        break;
    }
    return 0;
}

s32 StorageBox_SubPlace(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0: {
        // The result says whether the info panel must be redrawn. In the party it is not used,
        // since the settling path below refreshes the panel anyway.
        const u32 redraw = StorageBox_DropCreature(app);
        Start(app, BOX_TASK_PUT_DOWN);
        Sound_PlayEffect(kPlaceSound);
        const u32 count = app->party != nullptr ? Party_GetCount(app->party) : 0;
        // Party creatures are added at the end, whatever place the cursor is on, and the count
        // already includes the new one. With three members and the cursor on place 5 the count is
        // 4, not 6, so the creature must slide to place 3. Dropped on place 3, it is already right
        // and step 1 is skipped.
        if (app->area == STORAGE_AREA_PARTY && count != app->partySlot + 1u) {
            StorageBox_UpdateCursorTarget(app);
            *step = 1;
            break;
        }
        if (redraw != 0 && app->area != STORAGE_AREA_PARTY) {
            Start(app, BOX_TASK_REFRESH_INFO);
        }
        *step = 2;
        break;
    }
    // The put-down has to finish on the chosen place before the creature slides to its real one.
    case 1:
        if (Idle(app)) {
            StorageBox_UpdateCursorTarget(app);
            Start(app, BOX_TASK_PARTY_SETTLE);
            Start(app, BOX_TASK_REFRESH_INFO);
            *step = 2;
        }
        break;
    default:
        if (Idle(app)) {
            StorageBox_MarkUsed(app);
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

s32 StorageBox_SubSwap(StorageBoxApp *app, u32 *step)
{
    if (RunRefusal(app, step)) {
        return 0;
    }
    switch (*step) {
    // Swaps the held creature with the one under the cursor in a single data change, then plays
    // the animation and panel refresh side by side; step 1 waits for both.
    case 0:
        // A refused swap moved nothing: the used flag stays as it was.
        if (const u32 message = StorageBox_CheckSwapBlocked(app); message != 0) {
            Refuse(app, message, false, step);
            break;
        }
        StorageBox_SwapCreature(app);
        Sound_PlayEffect(kMoveSound);
        Start(app, BOX_TASK_SWAP);
        Start(app, BOX_TASK_REFRESH_INFO);
        *step = 1;
        break;
    case 1:
        if (Idle(app)) {
            StorageBox_MarkUsed(app);
            StorageBox_EndSubHandler(app);
        }
        break;
    default:
        break;
    }
    return 0;
}

// Carries a box creature into the party and brings the cursor back: pick up, open the party panel,
// move, drop, close the panel, return. Each step waits for the task that the one before it
// started.
s32 StorageBox_SubWithdraw(StorageBoxApp *app, u32 *step)
{
    if (RunRefusal(app, step)) {
        return 0;
    }
    switch (*step) {
    case 0:
        // No party counts as a full one. Testing for room here matters because the creature leaves
        // its box in this same step, long before step 3 adds it to the party.
        if (app->party == nullptr || Party_GetCount(app->party) >= Party_GetCapacity(app->party)) {
            Start(app, BOX_TASK_CLOSE_MENU);
            StorageBox_SetMessage(app, STORAGE_MSG_PARTY_FULL);
            Start(app, BOX_TASK_SHOW_MESSAGE);
            *step = kRefusedStep;
            break;
        }
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        // A creature already in the hand is used as it is; grabbing again would overwrite it.
        if (app->handState != STORAGE_HAND_ONE) {
            Sound_PlayEffect(kGrabSound);
            StorageBox_GrabCreature(app);
            Start(app, BOX_TASK_PICK_UP);
        }
        *step = 1;
        break;
    case 1:
        if (Done(app, BOX_TASK_PICK_UP)) {
            Start(app, BOX_TASK_PARTY_IN);
            *step = 2;
        }
        break;
    case 2:
        if (Done(app, BOX_TASK_PARTY_IN)) {
            // Must come before the drop, which picks party or box by app->area. With one creature
            // in hand it also sets the cursor on the first free place, so three members give place
            // 3, where the drop will append.
            StorageBox_EnterParty(app);
            Start(app, BOX_TASK_MOVE_CURSOR);
            *step = 3;
        }
        break;
    case 3:
        if (Done(app, BOX_TASK_MOVE_CURSOR)) {
            StorageBox_DropCreature(app);
            StorageBox_MarkUsed(app);
            Start(app, BOX_TASK_PUT_DOWN);
            *step = 4;
        }
        break;
    case 4:
        if (Done(app, BOX_TASK_PUT_DOWN)) {
            Start(app, BOX_TASK_PARTY_OUT);
            *step = 5;
        }
        break;
    case 5:
        if (Done(app, BOX_TASK_PARTY_OUT)) {
            // Restores the grid area only after the panel has gone, so the cursor then travels
            // back over the box.
            StorageBox_LeaveParty(app);
            Start(app, BOX_TASK_MOVE_CURSOR);
            Start(app, BOX_TASK_REFRESH_INFO);
            *step = 6;
        }
        break;
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

// Sends the held creature, or the party member under the cursor, to a box picked from a list.
// Nothing is moved until the chosen box has accepted the creature.
s32 StorageBox_SubStore(StorageBoxApp *app, u32 *step)
{
    if (RunRefusal(app, step)) {
        return 0;
    }
    switch (*step) {
    case 0: {
        u32 message = 0;
        // A creature in the hand has already left the party, so storing it cannot take the last
        // able one away. The test is needed only for an empty hand.
        if (app->handState == STORAGE_HAND_EMPTY && StorageBox_IsLastAbleCreature(app) != 0) {
            message = STORAGE_MSG_LAST_ABLE;
        } else {
            message = StorageBox_CheckHeldCarries(app);
        }
        if (message != 0) {
            Refuse(app, message, true, step);
            break;
        }
        StorageBox_StartBoxSelector(app, app->lastStoreBox, STORAGE_MSG_WHICH_BOX);
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        *step = 1;
        break;
    }
    case 1: {
        s32 chosen = -1;
        // Zero means the player is still choosing. Otherwise chosen holds a box number, or a
        // negative value when the choice was cancelled.
        if (StorageBox_RunBoxSelector(app, &chosen) == 0) {
            break;
        }
        if (chosen < 0) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            Start(app, BOX_TASK_CLOSE_BOX_LIST);
            *step = kClosingStep;
            break;
        }
        // Remembered even if the box turns out to be full; the next time this command runs, the
        // list starts from this box.
        app->lastStoreBox = static_cast<s8>(chosen);
        // Has to be noted before storing, because StorageBox_StoreHeldInBox empties the hand, and
        // step 3 still needs to know which removal animation to play.
        app->storedHeld = app->handState == STORAGE_HAND_ONE ? 1 : 0;
        const u32 stored = app->storedHeld != 0 ? StorageBox_StoreHeldInBox(app, static_cast<u32>(chosen))
                                                : StorageBox_StorePartyCreature(app, static_cast<u32>(chosen));
        // On failure the hand and the party are unchanged and the list stays open, so step 2 can
        // go back for another choice.
        if (stored == 0) {
            Sound_PlayEffect(kRefuseSound);
            StorageBox_SetMessage(app, STORAGE_MSG_BOX_FULL);
            Start(app, BOX_TASK_SHOW_MESSAGE);
            *step = 2;
            break;
        }
        StorageBox_MarkUsed(app);
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_CLOSE_BOX_LIST);
        *step = 3;
        break;
    }
    case 2:
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            StorageBox_ResumeBoxSelector(app);
            *step = 1;
        }
        break;
    case 3:
        // The list must be off the screen before the creature's departure is animated beneath it.
        if (Done(app, BOX_TASK_CLOSE_BOX_LIST)) {
            Start(app, app->storedHeld != 0 ? BOX_TASK_DROP_HELD : BOX_TASK_PARTY_REMOVE);
            *step = kClosingStep;
        }
        break;
    default:
        break;
    }
    return 0;
}

// The steps run in this order; a declined question or a refusal leaves the sequence for the shared
// closing steps.
enum ReleaseStep : u32 {
    RELEASE_START,
    RELEASE_WAIT_QUESTION,
    RELEASE_ANSWER,
    RELEASE_WAIT_CLOSE,
    RELEASE_CHECKING,
    RELEASE_FIRST_LINE,
    RELEASE_SECOND_LINE,
    RELEASE_FINISH,
    RELEASE_END,
};

// Asks for confirmation, plays the departure while a separate check runs, and changes the data
// only if that check allows it. Two messages then tell the outcome, each waiting for a key.
s32 StorageBox_SubRelease(StorageBoxApp *app, u32 *step)
{
    if (RunRefusal(app, step)) {
        return 0;
    }
    switch (*step) {
    case RELEASE_START:
        if (const u32 message = StorageBox_CheckReleaseBlocked(app); message != 0) {
            Refuse(app, message, true, step);
            break;
        }
        StorageBox_SetMessage(app, STORAGE_MSG_RELEASE_QUESTION);
        BoxMenu_SetYesNo(&app->menu, 1);
        Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
        *step = RELEASE_WAIT_QUESTION;
        break;
    case RELEASE_WAIT_QUESTION:
        if (Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            *step = RELEASE_ANSWER;
        }
        break;
    case RELEASE_ANSWER: {
        const s32 choice = BoxMenu_HandleInput(&app->menu, Input_NewKeys());
        // The result is a menu event or a command. BOX_MENU_NOTHING keeps waiting, yes goes on,
        // and whatever remains is treated as a no and closes without change.
        if (choice == BOX_MENU_MOVED) {
            Start(app, BOX_TASK_MENU_CURSOR);
        } else if (choice == static_cast<s32>(BOX_CMD_YES)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = RELEASE_WAIT_CLOSE;
        } else if (choice != BOX_MENU_NOTHING) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = kClosingStep;
        }
        break;
    }
    case RELEASE_WAIT_CLOSE:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            // The check starts together with the departure animation, chosen by where the creature
            // is. A hand that holds something takes precedence over the area under the cursor.
            StorageBox_StartReleaseCheck(app);
            if (app->handState != STORAGE_HAND_EMPTY) {
                Start(app, BOX_TASK_RELEASE_HELD);
            } else if (app->area == STORAGE_AREA_PARTY) {
                Start(app, BOX_TASK_RELEASE_PARTY);
            } else {
                Start(app, BOX_TASK_RELEASE_BOX);
            }
            *step = RELEASE_CHECKING;
        }
        break;
    case RELEASE_CHECKING:
        // Both the animation and the check must be over, and either may finish last.
        if (!Idle(app) || StorageBox_IsReleaseCheckDone(app) == 0) {
            break;
        }
        // Records the outcome for the later steps: 0 for refused, 1 for released from the hand or
        // a box, 3 for released from the party.
        app->released = 0;
        if (StorageBox_IsReleaseAllowed(app) != 0) {
            // Must be worked out before the release. StorageBox_ReleaseHeld empties the hand, and
            // a held creature let go over the party would then look like a party member.
            const bool fromParty = app->handState == STORAGE_HAND_EMPTY && app->area == STORAGE_AREA_PARTY;
            if (app->handState != STORAGE_HAND_EMPTY) {
                StorageBox_ReleaseHeld(app);
            } else {
                StorageBox_ReleaseAtCursor(app);
            }
            app->released = fromParty ? 3 : 1;
        }
        StorageBox_SetMessage(app, app->released != 0 ? STORAGE_MSG_RELEASED : STORAGE_MSG_RELEASE_REFUSED);
        Start(app, BOX_TASK_SHOW_MESSAGE);
        *step = RELEASE_FIRST_LINE;
        break;
    case RELEASE_FIRST_LINE:
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            StorageBox_SetMessage(app, app->released != 0 ? STORAGE_MSG_RELEASED_BYE : STORAGE_MSG_RELEASE_REFUSED_2);
            Start(app, BOX_TASK_SHOW_MESSAGE);
            *step = RELEASE_SECOND_LINE;
        }
        break;
    case RELEASE_SECOND_LINE:
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = RELEASE_FINISH;
        }
        break;
    case RELEASE_FINISH:
        if (!Idle(app)) {
            break;
        }
        if (app->released != 0) {
            // A released member leaves a gap in the party panel that has to close; a creature from
            // the hand or a box leaves none there.
            if (app->released == 3) {
                Start(app, BOX_TASK_PARTY_COMPACT);
            }
            StorageBox_MarkUsed(app);
        }
        Start(app, BOX_TASK_REFRESH_INFO);
        *step = RELEASE_END;
        break;
    case RELEASE_END:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    default:
        break;
    }
    return 0;
}

// EXTEND and HOLD read the keys, and their WAIT steps keep input out until the display has caught
// up.
enum GroupStep : u32 {
    GROUP_START,
    GROUP_EXTEND,
    GROUP_EXTEND_WAIT,
    GROUP_HOLD,
    GROUP_HOLD_WAIT,
    GROUP_BOX_WAIT,
    GROUP_DROP_WAIT,
};

// In quick mode, holding A stretches a rectangle over the grid and letting go lifts what is
// inside. The group then follows the direction keys, across boxes too, until A puts it down.
s32 StorageBox_SubGroupSelect(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case GROUP_START:
        // A was only tapped, so this becomes an ordinary grab of one creature.
        if (!Held(INPUT_KEY_A)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            StorageBox_SetSubHandler(app, StorageBox_SubGrab);
            break;
        }
        StorageBox_StartGroupRect(app);
        Start(app, BOX_TASK_SELECT_GROUP);
        Sound_PlayEffect(kMoveSound);
        *step = GROUP_EXTEND;
        break;
    case GROUP_EXTEND: {
        if (!Held(INPUT_KEY_A)) {
            // A rectangle of one cell is not a group. It is unmarked and passed to SubGrab, which
            // sets up the hand for a single creature.
            if (StorageBox_IsGroupSingleCell(app) != 0) {
                Start(app, BOX_TASK_UNSELECT_GROUP);
                StorageBox_SetSubHandler(app, StorageBox_SubGrab);
                break;
            }
            StorageBox_GrabGroup(app);
            Start(app, BOX_TASK_PICK_UP_GROUP);
            Sound_PlayEffect(kGrabSound);
            *step = GROUP_HOLD_WAIT;
            break;
        }
        // Masking to the directions keeps L and R out, so the box cannot be changed while the
        // rectangle is still being drawn.
        const u32 result = StorageBox_MoveGroupByKeys(app, Input_HeldKeys() & kDirections);
        if (result == 1) {
            // The cursor has already moved; now the second corner is brought to it, before the
            // display redraws the selection.
            StorageBox_ExtendGroupRect(app);
            Start(app, BOX_TASK_RESELECT_GROUP);
            Start(app, BOX_TASK_MOVE_CURSOR);
            Start(app, BOX_TASK_REFRESH_INFO);
            *step = GROUP_EXTEND_WAIT;
        } else if (result == 2 && Pressed(kDirections)) {
            Sound_PlayEffect(kRefuseSound);
        }
        break;
    }
    case GROUP_EXTEND_WAIT:
        if (Idle(app)) {
            *step = GROUP_EXTEND;
        }
        break;
    case GROUP_HOLD: {
        if (Pressed(INPUT_KEY_A)) {
            // It is all or nothing: one blocked cell refuses the whole drop, and the group stays
            // in the hand.
            if (StorageBox_CanDropGroup(app) != 0) {
                StorageBox_DropGroup(app);
                Start(app, BOX_TASK_PUT_DOWN);
                Sound_PlayEffect(kPlaceSound);
                *step = GROUP_DROP_WAIT;
            } else {
                Sound_PlayEffect(kRefuseSound);
            }
            break;
        }
        if (Pressed(INPUT_KEY_B)) {
            // A held group must be put down.
            Sound_PlayEffect(kRefuseSound);
            break;
        }
        // Held keys make the group keep moving. The refusal sound for result 2 asks for a new
        // press instead, so leaning on an edge does not repeat it every frame.
        const u32 result = StorageBox_MoveGroupByKeys(app, Input_HeldKeys());
        if (result == 1) {
            Start(app, BOX_TASK_MOVE_CURSOR);
            // With the cursor on a member, the panel keeps showing that creature wherever the
            // group goes. On an empty cell it has to follow whatever lies beneath.
            if (app->handState == STORAGE_HAND_GROUP_ON_EMPTY) {
                Start(app, BOX_TASK_REFRESH_INFO);
            }
            *step = GROUP_HOLD_WAIT;
        } else if (result == 2 && Pressed(kDirections)) {
            Sound_PlayEffect(kRefuseSound);
        } else if (result == 3 || result == 4) {
            if (result == 3) {
                StorageBox_PreviousBox(app);
            } else {
                StorageBox_NextBox(app);
            }
            // Turning the page changes the view alone, so the storage is told of the new current
            // box separately.
            BoxStorage_SetCurrentBox(app->boxStorage, app->boxView.box);
            Start(app, BOX_TASK_SHOW_BOX);
            *step = GROUP_BOX_WAIT;
        }
        break;
    }
    case GROUP_HOLD_WAIT:
        if (Idle(app)) {
            *step = GROUP_HOLD;
        }
        break;
    case GROUP_BOX_WAIT:
        if (Done(app, BOX_TASK_SHOW_BOX)) {
            // The cell under the cursor now belongs to another box, so its target must be read
            // again.
            if (app->handState == STORAGE_HAND_GROUP_ON_EMPTY) {
                StorageBox_UpdateCursorTarget(app);
                Start(app, BOX_TASK_REFRESH_INFO);
            }
            *step = GROUP_HOLD_WAIT;
        }
        break;
    default:
        // A group put down moved creatures too: the journal hears of it.
        if (Idle(app)) {
            StorageBox_MarkUsed(app);
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}
