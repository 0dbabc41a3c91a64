// The area handlers of the five cursor areas and the shell's sub-states:
// opening, box change, and the exit and continue questions.
#include "game/sound/sound.h"
#include "game/data/storage/box_storage.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"

namespace {

// Step-driven handlers run the box screen: each call looks at its step, starts display tasks or
// reads input, and a later call goes on once the task is done. Area handlers take keys and touches
// at step 0 and use the other steps to wait. They hand longer work to sub-handlers, which give
// control back through StorageBox_EndSubHandler. After a cursor move or a tray change,
// FollowCursor picks the handler for the new area. Both questions can lead to StorageBox_AreaExit,
// whose nonzero result marks the end.
constexpr u32 kSelectSound = 1501;
constexpr u32 kRefuseSound = 1523;

// Steps shared by the exit and continue questions. ASK_REFUSED has no case label in either switch
// and is served by the default branch, so a new step needs its own case or it will act as a
// refusal. The continue question goes from ASK_START straight to ASK_WAIT_MENU, as it presses no
// button first.
enum QuestionStep : u32 {
    ASK_START,
    ASK_WAIT_PRESS,
    ASK_WAIT_MENU,
    ASK_INPUT,
    ASK_CLOSE_AND_END,
    ASK_REFUSED,
    ASK_REFUSED_CLOSE,
};

// Waits for every display task, where Done waits for one. Steps that may follow several started
// tasks use this one.
bool Idle(const StorageBoxApp *app)
{
    return BoxDisplay_AreAllTasksDone(app->display) != 0;
}

bool Done(const StorageBoxApp *app, u32 task)
{
    return BoxDisplay_IsTaskDone(app->display, task) != 0;
}

void Start(StorageBoxApp *app, u32 task)
{
    BoxDisplay_StartTask(app->display, task);
}

// True only for keys that are new in this input reading, so one press opens one menu. With several
// keys in the mask, one of them is enough.
bool Pressed(u32 keys)
{
    return (Input_NewKeys() & keys) != 0;
}

// Stays true as long as a key is down, so box changes go on while L or R is held.
bool Held(u32 keys)
{
    return (Input_HeldKeys() & keys) != 0;
}

// Once the cursor has moved, the area it landed in takes over.
void FollowCursor(StorageBoxApp *app)
{
    // Until the move task is done nothing happens here, and the calling handler stays in its
    // waiting step, where it reads no input.
    if (Done(app, BOX_TASK_MOVE_CURSOR)) {
        StorageBox_SetAreaHandler(app, StorageBox_GetAreaHandler(app));
    }
}

// The cursor follows the party tray; an empty hand shows what it now points at.
void MoveCursorWithTray(StorageBoxApp *app)
{
    Start(app, BOX_TASK_MOVE_CURSOR);
    // With something in the hand the info panel is left as it is, so it does not switch to
    // whatever lies under the cursor.
    if (app->handState == STORAGE_HAND_EMPTY) {
        Start(app, BOX_TASK_REFRESH_INFO);
    }
}

// A shown message read with A or B closes; the area's input resumes.
void CloseReadMessage(StorageBoxApp *app, u32 *step)
{
    // A press made while the message is still being shown does not count; the task has to be done
    // first.
    if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        *step = 0;
    }
}

// The item mode's menu replaces the creature menu.
void OpenCreatureMenu(StorageBoxApp *app)
{
    StorageBox_SetSubHandler(app, app->mode == STORAGE_MODE_ITEMS ? StorageBox_SubItemMenu : StorageBox_SubCreatureMenu);
}

// The box is switched first; StorageBox_SubChangeBox then makes the box in app->boxView the
// storage's current one and shows it.
void ChangeBox(StorageBoxApp *app, bool next)
{
    if (next) {
        StorageBox_NextBox(app);
    } else {
        StorageBox_PreviousBox(app);
    }
    StorageBox_SetSubHandler(app, StorageBox_SubChangeBox);
}

// The cursor moved: the hand follows, the info panel too when the hand is empty.
bool TryMove(StorageBoxApp *app)
{
    // Zero means the keys moved nothing. The caller then goes on to its next input source, and no
    // task is started.
    if (StorageBox_MoveCursorByKeys(app, Input_HeldKeys()) == 0) {
        return false;
    }
    // The target is brought up to date before the tasks start, since the info refresh is about the
    // creature now pointed at.
    StorageBox_UpdateCursorTarget(app);
    MoveCursorWithTray(app);
    return true;
}

// Only starts the message. The caller must also set a step that waits for it to be read and
// closed.
void Refuse(StorageBoxApp *app, u32 message)
{
    Sound_PlayEffect(kRefuseSound);
    StorageBox_SetMessage(app, message);
    Start(app, BOX_TASK_SHOW_MESSAGE);
}

// The caller must wait for BOX_TASK_SHOW_MESSAGE_MENU before it reads an answer. The exit question
// passes 1 as the menu cursor, the continue question 0.
void Ask(StorageBoxApp *app, u32 message, u32 cursor)
{
    StorageBox_SetMessage(app, message);
    BoxMenu_SetYesNo(&app->menu, cursor);
    Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
}

// The screen is built, then faded in by the given task.
s32 BuildScreenThenFade(StorageBoxApp *app, u32 *step, u32 fade)
{
    // The fade is not stored between calls, so a caller must pass the same task each time: step 1
    // starts it and the default step waits for it.
    switch (*step) {
    case 0:
        Start(app, BOX_TASK_BUILD_SCREEN);
        *step = 1;
        break;
    case 1:
        if (Done(app, BOX_TASK_BUILD_SCREEN)) {
            Start(app, fade);
            *step = 2;
        }
        break;
    default:
        if (Done(app, fade)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

} // namespace

s32 StorageBox_SubOpenScreen(StorageBoxApp *app, u32 *step)
{
    return BuildScreenThenFade(app, step, BOX_TASK_FADE_IN_START);
}

s32 StorageBox_SubReturnScreen(StorageBoxApp *app, u32 *step)
{
    return BuildScreenThenFade(app, step, BOX_TASK_FADE_IN);
}

s32 StorageBox_SubChangeBox(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        // The new box becomes current before the cursor target is worked out and before the box is
        // shown.
        BoxStorage_SetCurrentBox(app->boxStorage, app->boxView.box);
        StorageBox_UpdateCursorTarget(app);
        Start(app, BOX_TASK_SHOW_BOX);
        *step = 1;
        break;
    case 1:
        if (!Done(app, BOX_TASK_SHOW_BOX)) {
            break;
        }
        // Only an empty hand over the grid needs new info, because the slot under the cursor now
        // belongs to another box. Elsewhere, or with a full hand, the change ends here.
        if (app->area != STORAGE_AREA_GRID || app->handState != STORAGE_HAND_EMPTY) {
            StorageBox_EndSubHandler(app);
            break;
        }
        Start(app, BOX_TASK_REFRESH_INFO);
        *step = 2;
        break;
    default:
        if (Done(app, BOX_TASK_REFRESH_INFO)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

s32 StorageBox_SubConfirmExit(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case ASK_START:
        // A held item is dealt with first: StorageBox_SubStoreItem takes the place of the
        // question. This test comes before the hand test here but after it in the continue
        // question, so if both hold, exit stores the item while continue refuses.
        if (app->mode == STORAGE_MODE_ITEMS && app->heldItem != 0) {
            StorageBox_SetSubHandler(app, StorageBox_SubStoreItem);
            break;
        }
        if (app->handState != STORAGE_HAND_EMPTY) {
            Refuse(app, STORAGE_MSG_HAND_FULL);
            *step = ASK_REFUSED;
            break;
        }
        Start(app, BOX_TASK_PRESS_BUTTON);
        *step = ASK_WAIT_PRESS;
        break;
    case ASK_WAIT_PRESS:
        if (Done(app, BOX_TASK_PRESS_BUTTON)) {
            Sound_PlayEffect(kSelectSound);
            Ask(app, STORAGE_MSG_EXIT, 1);
            *step = ASK_WAIT_MENU;
        }
        break;
    case ASK_WAIT_MENU:
        if (Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            *step = ASK_INPUT;
        }
        break;
    case ASK_INPUT: {
        // 1 leaves and 0 stays; on other values the step is unchanged and the menu is read again
        // on the next call.
        const s32 answer = StorageBox_ReadYesNo(app);
        if (answer == 1) {
            // The exit area is set before this sub-handler ends, so control returns to it and not
            // to the area that asked.
            StorageBox_SetAreaHandler(app, StorageBox_AreaExit);
            StorageBox_EndSubHandler(app);
        } else if (answer == 0) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = ASK_CLOSE_AND_END;
        }
        break;
    }
    // A declined question and a refusal end alike: control goes back to the area once the message
    // has closed.
    case ASK_CLOSE_AND_END:
    case ASK_REFUSED_CLOSE:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    default:
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = ASK_REFUSED_CLOSE;
        }
        break;
    }
    return 0;
}

s32 StorageBox_SubConfirmContinue(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case ASK_START:
        // The hand is tested in every mode, so a full hand is refused even when an item is held as
        // well.
        if (app->handState != STORAGE_HAND_EMPTY) {
            Refuse(app, STORAGE_MSG_HAND_FULL);
            *step = ASK_REFUSED;
            break;
        }
        if (app->mode == STORAGE_MODE_ITEMS && app->heldItem != 0) {
            StorageBox_SetSubHandler(app, StorageBox_SubStoreItem);
            break;
        }
        Sound_PlayEffect(kSelectSound);
        Ask(app, STORAGE_MSG_CONTINUE, 0);
        *step = ASK_WAIT_MENU;
        break;
    case ASK_WAIT_MENU:
        if (Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            *step = ASK_INPUT;
        }
        break;
    case ASK_INPUT: {
        const s32 answer = StorageBox_ReadYesNo(app);
        // The answers act the other way round from the exit question: 1 goes on with the box and 0
        // leaves it.
        if (answer == 1) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = ASK_CLOSE_AND_END;
        } else if (answer == 0) {
            StorageBox_SetAreaHandler(app, StorageBox_AreaExit);
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    case ASK_CLOSE_AND_END:
    case ASK_REFUSED_CLOSE:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    default:
        if (Done(app, BOX_TASK_SHOW_MESSAGE) && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = ASK_REFUSED_CLOSE;
        }
        break;
    }
    return 0;
}

// Starts the fade once, then returns 1 when no display task is left running. The other handlers
// here always return 0.
s32 StorageBox_AreaExit(StorageBoxApp *app, u32 *step)
{
    if (*step == 0) {
        Start(app, BOX_TASK_FADE_OUT_EXIT);
        *step = 1;
        return 0;
    }
    return Idle(app) ? 1 : 0;
}

// Step 0 reads input, step 1 waits for the cursor, and step 2 waits for the tasks started by a
// touch.
s32 StorageBox_AreaGrid(StorageBoxApp *app, u32 *step)
{
    if (*step == 1) {
        FollowCursor(app);
        return 0;
    }
    if (*step == 2) {
        if (Idle(app)) {
            *step = 0;
        }
        return 0;
    }
    // A over an empty slot does not stop here but falls through to the tests below.
    if (Pressed(INPUT_KEY_A) && StorageBox_HasSelectedCreature(app) != 0) {
        OpenCreatureMenu(app);
        return 0;
    }
    if (Pressed(INPUT_KEY_B)) {
        StorageBox_SetSubHandler(app, StorageBox_SubConfirmContinue);
    } else if (Held(INPUT_KEY_L)) {
        ChangeBox(app, false);
    } else if (Held(INPUT_KEY_R)) {
        ChangeBox(app, true);
    } else if (TryMove(app)) {
        *step = 1;
    } else if (StorageBox_HandleTouchButtons(app) != 0) {
        *step = 2;
    }
    return 0;
}

// Step 0 reads input, 1 waits for a move inside the tray and 6 for touch tasks. Leaving runs
// through 2 (checks), 3 (tray slides out) and 4 (cursor reaches its new area); 5 waits for a
// refusal to be read.
s32 StorageBox_AreaParty(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0: {
        // Right also leaves the tray from the back button or an odd slot: slot 3 gives 3 % 2 = 1
        // and leaves, while slot 2 gives 0 and is left to TryMove.
        const bool back = app->partySlot == STORAGE_BOX_PARTY_BACK;
        if (Pressed(INPUT_KEY_A)) {
            if (back) {
                *step = 2;
            } else if (StorageBox_HasSelectedCreature(app) != 0) {
                OpenCreatureMenu(app);
            }
        } else if (Pressed(INPUT_KEY_B) || (Pressed(INPUT_KEY_RIGHT) && (back || app->partySlot % 2 == 1))) {
            *step = 2;
        } else if (TryMove(app)) {
            *step = 1;
        } else if (StorageBox_HandleTouchButtons(app) != 0) {
            *step = 6;
        }
        break;
    }
    case 1:
        // A move inside the tray keeps this area, so the step returns to 0 without choosing a
        // handler again.
        if (Done(app, BOX_TASK_MOVE_CURSOR)) {
            *step = 0;
        }
        break;
    case 6:
        if (Idle(app)) {
            *step = 0;
        }
        break;
    case 2:
        // The deposit mode never leaves the tray for the box; the attempt brings up the continue
        // question. Step 0 is set so that input resumes afterwards.
        if (app->mode == STORAGE_MODE_DEPOSIT) {
            StorageBox_SetSubHandler(app, StorageBox_SubConfirmContinue);
            *step = 0;
            break;
        }
        if (app->handState != STORAGE_HAND_EMPTY) {
            // A nonzero result is the message that says why the held creatures may not leave, and
            // the tray stays in.
            if (const u32 message = StorageBox_CheckHeldCarries(app); message != 0) {
                Refuse(app, message);
                *step = 5;
                break;
            }
        }
        Start(app, BOX_TASK_PARTY_OUT);
        *step = 3;
        break;
    case 3:
        if (Done(app, BOX_TASK_PARTY_OUT)) {
            // The party is left only after the tray is out, and before the cursor moves, so that
            // the move and FollowCursor work with the new area.
            StorageBox_LeaveParty(app);
            MoveCursorWithTray(app);
            *step = 4;
        }
        break;
    case 5:
        CloseReadMessage(app, step);
        break;
    default:
        FollowCursor(app);
        break;
    }
    return 0;
}

s32 StorageBox_AreaHeader(StorageBoxApp *app, u32 *step)
{
    if (*step == 1) {
        FollowCursor(app);
        return 0;
    }
    // Left and right change the box here as L and R do, which leaves only up and down to move the
    // cursor off the header.
    if (Held(INPUT_KEY_L | INPUT_KEY_LEFT)) {
        ChangeBox(app, false);
    } else if (Held(INPUT_KEY_R | INPUT_KEY_RIGHT)) {
        ChangeBox(app, true);
    } else if (Pressed(INPUT_KEY_A)) {
        StorageBox_SetSubHandler(app, StorageBox_SubBoxMenu);
    } else if (Pressed(INPUT_KEY_B)) {
        StorageBox_SetSubHandler(app, StorageBox_SubConfirmContinue);
    } else if (Held(INPUT_KEY_UP | INPUT_KEY_DOWN) && TryMove(app)) {
        *step = 1;
    } else {
        StorageBox_HandleTouchButtons(app);
    }
    return 0;
}

s32 StorageBox_AreaPartyButton(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        if (Pressed(INPUT_KEY_A)) {
            // The withdraw mode has no way into the tray from here; A only brings a message, read
            // at step 5.
            if (app->mode == STORAGE_MODE_WITHDRAW) {
                Refuse(app, STORAGE_MSG_NO_PARTY);
                *step = 5;
            } else {
                Start(app, BOX_TASK_PRESS_BUTTON);
                *step = 1;
            }
        } else if (Pressed(INPUT_KEY_B)) {
            StorageBox_SetSubHandler(app, StorageBox_SubConfirmContinue);
        } else if (Held(INPUT_KEY_L)) {
            ChangeBox(app, false);
        } else if (Held(INPUT_KEY_R)) {
            ChangeBox(app, true);
        } else if (TryMove(app)) {
            *step = 4;
        } else {
            StorageBox_HandleTouchButtons(app);
        }
        break;
    case 1:
        if (Done(app, BOX_TASK_PRESS_BUTTON)) {
            Start(app, BOX_TASK_PARTY_IN);
            *step = 2;
        }
        break;
    case 2:
        // Mirrors leaving the tray: slide in first, then enter the party, then move the cursor,
        // and step 4 hands over to the new area.
        if (Done(app, BOX_TASK_PARTY_IN)) {
            StorageBox_EnterParty(app);
            MoveCursorWithTray(app);
            *step = 4;
        }
        break;
    case 5:
        CloseReadMessage(app, step);
        break;
    default:
        FollowCursor(app);
        break;
    }
    return 0;
}

s32 StorageBox_AreaCloseButton(StorageBoxApp *app, u32 *step)
{
    if (*step == 2) {
        FollowCursor(app);
        return 0;
    }
    if (Pressed(INPUT_KEY_A)) {
        StorageBox_SetSubHandler(app, StorageBox_SubConfirmExit);
    } else if (Pressed(INPUT_KEY_B)) {
        StorageBox_SetSubHandler(app, StorageBox_SubConfirmContinue);
    } else if (Held(INPUT_KEY_L)) {
        ChangeBox(app, false);
    } else if (Held(INPUT_KEY_R)) {
        ChangeBox(app, true);
    } else if (TryMove(app)) {
        *step = 2;
    } else {
        StorageBox_HandleTouchButtons(app);
    }
    return 0;
}

void StorageBox_OnTouchButton(u32 button, u32 event, void *userData)
{
    auto *app = static_cast<StorageBoxApp *>(userData);
    // A negative touchedButton means none is waiting. The first press is kept and later ones are
    // ignored until the field is negative again.
    if (event == TOUCH_BUTTON_PRESSED && app->touchedButton < 0) {
        app->touchedButton = static_cast<s8>(button);
    }
    // The page button's look follows the finger: down on a press, up on a release or when the
    // finger slides off.
    if (app->mode == STORAGE_MODE_COMPARE && button == STORAGE_TOUCH_COMPARE_PAGE) {
        if (event == TOUCH_BUTTON_PRESSED) {
            StorageBox_SetPageButtonPressed(app, 1);
        } else if (event == TOUCH_BUTTON_RELEASED || event == TOUCH_BUTTON_SLID_OUT) {
            StorageBox_SetPageButtonPressed(app, 0);
        }
    }
}

// Returns nonzero only when it started tasks the area may wait for. Opening a dial or refusing a
// touch gives 0.
u32 StorageBox_HandleTouchButtons(StorageBoxApp *app)
{
    if (app->touchedButton < 0) {
        return 0;
    }
    const u32 button = static_cast<u32>(app->touchedButton);
    if (app->mode != STORAGE_MODE_COMPARE) {
        if (button == STORAGE_TOUCH_BOX_DIAL) {
            StorageBox_SetSubHandler(app, StorageBox_SubBoxDial);
        } else if (app->mode == STORAGE_MODE_ITEMS) {
            Sound_PlayEffect(kRefuseSound);
        } else {
            StorageBox_SetSubHandler(app, StorageBox_SubMarkingDial);
        }
        return 0;
    }
    if (button == STORAGE_TOUCH_COMPARE_PAGE) {
        Sound_PlayEffect(kSelectSound);
        StorageBox_NextComparePage(app);
        Start(app, BOX_TASK_COMPARE_PAGE);
        return 1;
    }
    // What is left is taken as a slot number, which the callee compares with the live slot.
    return StorageBox_CompareLockSlot(app, button);
}
