// The box header's menu (jump, wallpaper, rename), the box dial turned on
// the touch screen, and the summary screen shown from the creature menu.
#include "game/data/blocks/block_access.h"
#include "game/data/storage/box_storage.h"
#include "game/data/storage/party.h"
#include "game/party_screens/naming/naming_screen.h"
#include "game/party_screens/summary/summary_screen.h"
#include "game/sound/sound.h"
#include "game/storage/box_display.h"
#include "game/storage/storage_box_app.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_buttons.h"
#include "game/system/records/game_options.h"
#include "game/system/records/index_progress.h"
#include "game/system/records/trainer_info.h"
#include "game/system/save/save_data.h"
#include "game/system/text/string.h"

#include <cstring>

namespace {

constexpr u32 kSelectSound = 1501;
constexpr u32 kMoveSound = 1500;
constexpr u32 kRefuseSound = 1523;
constexpr u32 kDialSound = 1508;
constexpr u32 kCloseKeys
    = INPUT_KEY_A | INPUT_KEY_B | INPUT_KEY_RIGHT | INPUT_KEY_LEFT | INPUT_KEY_UP | INPUT_KEY_DOWN;
// RunBoxDial returns early while the raised jumpWait is 1 to 20, so the box changes on the 21st
// frame that function counts after the release.
constexpr u32 kJumpWaitFrames = 20;
// Page numbers in the order they are handed over, with 4 before 3. SUMMARY_PAGE_END is part of the
// array, so the sizeof passed to SummaryScreen_SetPages counts the end marker too.
constexpr u8 kSummaryPages[] = { 0, 1, 2, 4, 3, 5, 6, 7, SUMMARY_PAGE_END };

// While this is null, StorageBox_FillSummaryArgs puts 0 in contestPages instead of calling it.
u32 (*sContestPagesCheck)(SaveData *save);

// Idle asks about all display tasks, Done about one. Steps here that free the display or end the
// sub-state wait for Idle, so that no started task is still at work on it.
bool Idle(const StorageBoxApp *app) { return BoxDisplay_AreAllTasksDone(app->display) != 0; }
bool Done(const StorageBoxApp *app, u32 task) { return BoxDisplay_IsTaskDone(app->display, task) != 0; }
void Start(StorageBoxApp *app, u32 task) { BoxDisplay_StartTask(app->display, task); }
bool Pressed(u32 keys) { return (Input_NewKeys() & keys) != 0; }

// The main step has read the buttons this frame.
u32 PressedMainButton(const StorageBoxApp *app)
{
    // A negative touchedButton stands for no press. It becomes 0xFFFF so that the result can be
    // compared directly with a STORAGE_TOUCH_ constant.
    return app->touchedButton < 0 ? 0xFFFF : static_cast<u32>(app->touchedButton);
}

} // namespace

// Replaces the check set before. Passing null turns it off again, since the one caller tests the
// pointer first.
void StorageBox_RegisterContestPagesCheck(u32 (*check)(SaveData *save)) { sContestPagesCheck = check; }

u32 StorageBox_WrapBox(s32 box)
{
    const s32 count = static_cast<s32>(BOX_STORAGE_BOX_COUNT);
    // The remainder of a negative number is negative or zero in C++, so count is added before a
    // second remainder. With this, -1 gives count - 1 and count gives 0, however many whole turns
    // away the position is.
    return static_cast<u32>(((box % count) + count) % count);
}

// The same wrap over the eight dial positions: -1 gives 7, 8 gives 0 and -9 gives 7.
u32 StorageBox_WrapMarking(s32 position) { return static_cast<u32>(((position % 8) + 8) % 8); }

// Turns a menu command into the wallpaper number that is stored. The extra wallpapers are counted
// from BOX_CMD_FIRST_WALLPAPER as well, so the distance between the two command ranges is part of
// their numbers. The last command accepted is the eighth extra one; anything outside gives -1.
s32 StorageBox_GetWallpaperChoice(u32 command)
{
    if (command < BOX_CMD_FIRST_WALLPAPER || command > BOX_CMD_FIRST_EXTRA_WALLPAPER + 7) {
        return -1;
    }
    return static_cast<s32>(command - BOX_CMD_FIRST_WALLPAPER);
}

enum BoxMenuStep : u32 {
    BOX_MENU_START,
    BOX_MENU_WAIT,
    BOX_MENU_INPUT,
    BOX_MENU_RUN,
    BOX_MENU_CLOSE,
    // These two steps hold this sub-state while its window closes, because the jump and the
    // wallpaper handlers each set a message of their own when they begin.
    BOX_MENU_TO_JUMP,
    BOX_MENU_TO_WALLPAPER,
};

// The position in the braces gives each step its role for the shared menu helpers: wait, input,
// run, close.
constexpr StorageBoxMenuSteps kBoxMenuSteps {BOX_MENU_WAIT, BOX_MENU_INPUT, BOX_MENU_RUN, BOX_MENU_CLOSE};

s32 StorageBox_SubBoxMenu(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case BOX_MENU_START: {
        StorageBox_SetMessage(app, STORAGE_MSG_BOX_MENU);
        const BoxMenuContext context = StorageBox_GetMenuContext(app);
        BoxMenu_SetBoxCommands(&app->menu, &context);
        // This menu sounds even when quick mode skips it.
        Sound_PlayEffect(kSelectSound);
        // The sound argument is 0 because the effect was just played above; the item menu passes
        // its sound here instead.
        StorageBox_ShowCommandMenu(app, kBoxMenuSteps, step, 0);
        break;
    }
    case BOX_MENU_WAIT:
    case BOX_MENU_INPUT:
        StorageBox_StepCommandMenu(app, kBoxMenuSteps, step);
        break;
    case BOX_MENU_RUN:
        switch (app->pendingCommand) {
        case BOX_CMD_JUMP:
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = BOX_MENU_TO_JUMP;
            break;
        case BOX_CMD_WALLPAPER:
            Start(app, BOX_TASK_CLOSE_MENU);
            *step = BOX_MENU_TO_WALLPAPER;
            break;
        case BOX_CMD_RENAME:
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            // The rename may take over while the message is still closing: its first step only
            // starts the fade, and its second waits for Idle before it frees the display.
            StorageBox_SetSubHandler(app, StorageBox_SubRenameBox);
            break;
        default:
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = BOX_MENU_CLOSE;
            break;
        }
        break;
    case BOX_MENU_TO_JUMP:
        if (Done(app, BOX_TASK_CLOSE_MESSAGE)) {
            StorageBox_SetSubHandler(app, StorageBox_SubJumpToBox);
        }
        break;
    case BOX_MENU_TO_WALLPAPER:
        if (Idle(app)) {
            StorageBox_SetSubHandler(app, StorageBox_SubWallpaper);
        }
        break;
    // BOX_MENU_CLOSE ends up here and waits for the closing tasks before the sub-state ends.
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

s32 StorageBox_SubJumpToBox(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        StorageBox_StartBoxSelector(app, app->boxView.box, STORAGE_MSG_JUMP);
        *step = 1;
        break;
    case 1: {
        // Stays -1 unless the selector fills it in, so a selector that ends without a choice is
        // told apart from box 0.
        s32 chosen = -1;
        if (StorageBox_RunBoxSelector(app, &chosen) == 0) {
            break;
        }
        // No choice, or the box already shown, skips the load and goes straight to closing the
        // list.
        if (chosen >= 0 && static_cast<u32>(chosen) != app->boxView.box) {
            // The view must be loaded first: the next call takes the new current box from
            // boxView.box, which until now held the old one.
            StorageBox_LoadBoxView(app, static_cast<u32>(chosen));
            BoxStorage_SetCurrentBox(app->boxStorage, app->boxView.box);
            StorageBox_UpdateCursorTarget(app);
            Start(app, BOX_TASK_SHOW_BOX);
        }
        Start(app, BOX_TASK_CLOSE_MESSAGE);
        Start(app, BOX_TASK_CLOSE_BOX_LIST);
        *step = 2;
        break;
    }
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

enum WallpaperStep : u32 {
    WALLPAPER_START,
    WALLPAPER_CATEGORIES,
    WALLPAPER_CATEGORY_INPUT,
    WALLPAPER_LIST,
    WALLPAPER_LIST_INPUT,
    WALLPAPER_SHOW,
    WALLPAPER_END,
};

// Two menus in a loop: a category leads to its wallpapers, cancelling the wallpapers leads back to
// the categories, and cancelling the categories ends the sub-state. The chosen category is kept in
// app because each step runs in a later call, and it is passed again when the category menu is
// rebuilt.
s32 StorageBox_SubWallpaper(StorageBoxApp *app, u32 *step)
{
    const BoxMenuContext context = StorageBox_GetMenuContext(app);
    switch (*step) {
    case WALLPAPER_START:
        app->wallpaperCategory = BOX_CMD_FIRST_CATEGORY;
        *step = WALLPAPER_CATEGORIES;
        break;
    case WALLPAPER_CATEGORIES:
        StorageBox_SetMessage(app, STORAGE_MSG_WALLPAPER_CATEGORY);
        BoxMenu_SetWallpaperCategories(&app->menu, &context, app->wallpaperCategory);
        Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
        *step = WALLPAPER_CATEGORY_INPUT;
        break;
    case WALLPAPER_CATEGORY_INPUT: {
        if (!Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            break;
        }
        // A result that is neither a cancel nor a category leaves the step alone, so the menu is
        // read again on the next call.
        const s32 choice = StorageBox_ReadMenu(app);
        if (choice == BOX_MENU_CANCELLED) {
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = WALLPAPER_END;
        } else if (choice >= static_cast<s32>(BOX_CMD_FIRST_CATEGORY)
            && choice <= static_cast<s32>(BOX_CMD_EXTRA_CATEGORY_2)) {
            app->wallpaperCategory = static_cast<u8>(choice);
            *step = WALLPAPER_LIST;
        }
        break;
    }
    case WALLPAPER_LIST:
        StorageBox_SetMessage(app, STORAGE_MSG_WALLPAPER);
        BoxMenu_SetWallpapers(&app->menu, &context, app->wallpaperCategory);
        Start(app, BOX_TASK_SHOW_MESSAGE_MENU);
        *step = WALLPAPER_LIST_INPUT;
        break;
    case WALLPAPER_LIST_INPUT: {
        if (!Done(app, BOX_TASK_SHOW_MESSAGE_MENU)) {
            break;
        }
        const s32 choice = StorageBox_ReadMenu(app);
        if (choice == BOX_MENU_CANCELLED) {
            *step = WALLPAPER_CATEGORIES;
        } else if (choice >= 0) {
            // A menu command that is no wallpaper trips the assertion and goes back to the
            // categories with the stored wallpaper unchanged.
            const s32 wallpaper = StorageBox_GetWallpaperChoice(static_cast<u32>(choice));
            if (wallpaper < 0) {
                Debug_AssertFailed();
                *step = WALLPAPER_CATEGORIES;
                break;
            }
            BoxStorage_SetWallpaper(app->boxStorage, static_cast<s32>(app->boxView.box), static_cast<u32>(wallpaper));
            // Reloaded after the store, so that the view is up to date before WALLPAPER_SHOW
            // starts the task for the new wallpaper.
            StorageBox_LoadBoxView(app, app->boxView.box);
            Start(app, BOX_TASK_CLOSE_MESSAGE);
            *step = WALLPAPER_SHOW;
        }
        break;
    }
    case WALLPAPER_SHOW:
        Start(app, BOX_TASK_NEW_WALLPAPER);
        *step = WALLPAPER_END;
        break;
    default:
        if (Idle(app)) {
            StorageBox_EndSubHandler(app);
        }
        break;
    }
    return 0;
}

namespace {

Options *GetOptions(StorageBoxApp *app) { return app->save != nullptr ? SaveData_GetOptions(app->save) : nullptr; }

} // namespace

// Copies the name straight into the box storage, cut to BOX_STORAGE_NAME_LENGTH characters. A null
// name changes nothing and does not mark the boxes as changed.
void StorageBox_StoreBoxName(StorageBoxApp *app, const String *name)
{
    if (name == nullptr) {
        return;
    }
    const u32 box = app->boxView.box;
    const u16 *codes = String_GetChars(name);
    const u32 length = String_GetLength(name);
    u16 *stored = app->boxStorage->names[box];
    u32 i = 0;
    for (; i < length && i < BOX_STORAGE_NAME_LENGTH; i++) {
        stored[i] = codes[i];
    }
    // The end mark is written only when there is room: a name of the full length fills the array
    // without one, so readers have to stop at the length as well.
    if (i < BOX_STORAGE_NAME_LENGTH) {
        stored[i] = CHAR_END;
    }
    // The array was written directly, so the change has to be reported here.
    SaveData_MarkBoxesChanged();
}

s32 StorageBox_SubRenameBox(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        Start(app, BOX_TASK_FADE_OUT);
        *step = 1;
        break;
    case 1:
        if (!Idle(app)) {
            break;
        }
        StorageBox_FreeDisplay(app);
        // The arguments are made once and used again while app still holds them. The box's present
        // name is copied in before each start, so a name left from another box does not show.
        if (app->namingArgs == nullptr) {
            app->namingArgs = NamingScreen_NewArgs(STORAGE_BOX_WORK_HEAP, NAMING_KIND_BOX, 0, STORAGE_BOX_NAME_CHARS,
                GetOptions(app));
        }
        if (app->namingArgs != nullptr) {
            BoxStorage_GetBoxName(app->boxStorage, static_cast<s32>(app->boxView.box), app->namingArgs->name);
            StorageBox_StartChild(app, &NamingScreenApp, app->namingArgs);
        }
        *step = 2;
        break;
    case 2:
        if (StorageBox_RunChild(app) == 0) {
            break;
        }
        if (StorageBox_ReturnFromChild(app) == 0) {
            break;
        }
        // Written whatever the keyboard's outcome: an unchanged string
        // leaves the same name.
        if (app->namingArgs != nullptr) {
            StorageBox_StoreBoxName(app, app->namingArgs->name);
        }
        // Loaded after the store, so that the view is read from storage that already has the new
        // name.
        StorageBox_LoadBoxView(app, app->boxView.box);
        StorageBox_SetSubHandler(app, StorageBox_SubReturnScreen);
        break;
    default:
        break;
    }
    return 0;
}

// Picks the list the summary screen pages through: the single creature in the hand, the party, or
// the whole box. The index in args is also the way back, since StorageBox_ReturnFromSummary reads
// it to place the cursor.
void StorageBox_FillSummaryArgs(StorageBoxApp *app)
{
    SummaryScreenArgs &args = app->summary;
    // Clears what an earlier summary left. Without a save, the options, ribbons and contest pages
    // stay zero.
    std::memset(&args, 0, sizeof args);
    // The hand comes before the area: a single held creature is shown wherever the cursor stands,
    // as a list of one.
    if (app->handState == STORAGE_HAND_ONE) {
        // The kind must match the record behind the pointer: heldCreature is a party record with
        // its box part inside, while held[0] is a boxed one.
        args.creatures = app->heldFromParty != 0 ? static_cast<void *>(&app->heldCreature) : &app->held[0];
        args.kind = app->heldFromParty != 0 ? SUMMARY_KIND_CREATURES : SUMMARY_KIND_BOXED;
        args.count = 1;
        args.index = 0;
    } else if (app->area == STORAGE_AREA_PARTY) {
        args.creatures = app->party;
        args.kind = SUMMARY_KIND_PARTY;
        args.count = static_cast<u8>(app->party != nullptr ? Party_GetCount(app->party) : 0);
        args.index = app->partySlot;
    } else {
        // Points at slot 0 and not at the selected slot, because the index counts from the start
        // of the box.
        args.creatures = BoxStorage_GetCreature(app->boxStorage, app->boxView.box, 0);
        args.kind = SUMMARY_KIND_BOXED;
        args.count = BOX_STORAGE_SLOT_COUNT;
        args.index = app->slot;
    }
    args.mode = 0;
    args.moveToLearn = 0;
    args.treat = nullptr;
    SummaryScreen_SetPages(&args, kSummaryPages, sizeof kSummaryPages);
    if (app->save != nullptr) {
        args.options = SaveData_GetOptions(app->save);
        args.nationalIndex = SaveData_IsNationalIndexOn(app->save) != 0 ? 1 : 0;
        args.specialRibbons = SaveData_GetSpecialRibbons(app->save)->ribbons;
        args.contestPages = sContestPagesCheck != nullptr ? sContestPagesCheck(app->save) : 0;
        SummaryScreen_SetPlayerInfo(&args, SaveData_GetTrainerInfo(app->save));
    }
}

// Moves the cursor to the creature the summary screen was left on, so the index is taken from args
// and not from the old slot.
void StorageBox_ReturnFromSummary(StorageBoxApp *app)
{
    const u32 position = app->summary.index;
    // A position past the list came from nowhere the box shows.
    if (position >= app->summary.count) {
        return;
    }
    if (app->area == STORAGE_AREA_GRID) {
        // Slots run row by row: position 0 is column 0 of row 0, and position STORAGE_BOX_COLUMNS
        // is column 0 of row 1. Column, row and slot have to change together.
        app->column = static_cast<u8>(position % STORAGE_BOX_COLUMNS);
        app->row = static_cast<u8>(position / STORAGE_BOX_COLUMNS);
        app->slot = static_cast<u8>(position);
    } else if (app->area == STORAGE_AREA_PARTY) {
        app->partySlot = static_cast<u8>(position);
    }
    StorageBox_UpdateCursorTarget(app);
}

s32 StorageBox_SubSummary(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case 0:
        Start(app, BOX_TASK_FADE_OUT);
        *step = 1;
        break;
    case 1:
        if (!Idle(app)) {
            break;
        }
        StorageBox_FreeDisplay(app);
        StorageBox_FillSummaryArgs(app);
        StorageBox_StartChild(app, &SummaryScreen_ProcessTemplate, &app->summary);
        *step = 2;
        break;
    case 2:
        if (StorageBox_RunChild(app) == 0) {
            break;
        }
        if (StorageBox_ReturnFromChild(app) == 0) {
            break;
        }
        // With one creature in the hand the summary index is 0 in a list of one. It would pass the
        // range check and send the cursor to the first slot, so the cursor is moved only for an
        // empty hand.
        if (app->handState == STORAGE_HAND_EMPTY) {
            StorageBox_ReturnFromSummary(app);
        }
        StorageBox_SetSubHandler(app, StorageBox_SubReturnScreen);
        StorageBox_MarkUsed(app);
        break;
    default:
        break;
    }
    return 0;
}

enum BoxDialStep : u32 {
    BOX_DIAL_OPEN,
    BOX_DIAL_RUN,
    BOX_DIAL_WAIT_TURN,
    BOX_DIAL_JUMPED,
    BOX_DIAL_REFRESH,
    BOX_DIAL_CLOSE,
};

namespace {

// Called while a turn is being drawn, when RunBoxDial does not run. A release missed then would
// leave fingerLifted at 0, and the jump to the turned-to box would not start.
void NoteRelease(StorageBoxApp *app)
{
    if (StorageBoxDial_Update(&app->wheel) == STORAGE_DIAL_RELEASED) {
        app->jumpPending = app->dialPosition != app->boxView.box ? 1 : 0;
        app->jumpWait = 0;
        app->fingerLifted = 1;
    }
}

// The first that applies of the dial's frame; the next step.
u32 RunBoxDial(StorageBoxApp *app)
{
    // The item mode has no marking dial, so the button only sounds a refusal there and the box
    // dial stays open.
    if (PressedMainButton(app) == STORAGE_TOUCH_MARKING_DIAL) {
        if (app->mode == STORAGE_MODE_ITEMS) {
            Sound_PlayEffect(kRefuseSound);
        } else {
            StorageBox_SetSubHandler(app, StorageBox_SubMarkingDial);
        }
        return BOX_DIAL_RUN;
    }
    if (Pressed(kCloseKeys)) {
        Sound_PlayEffect(kSelectSound);
        // Closing uses the same task as opening, with dialKind set to none before it starts.
        // Setting dialPosition back drops a turn whose jump has not happened yet.
        app->dialKind = STORAGE_DIAL_NONE;
        app->dialPosition = app->boxView.box;
        Start(app, BOX_TASK_OPEN_DIAL);
        return BOX_DIAL_CLOSE;
    }
    // The wheel is read while the jump waits too: a new touch on the ring
    // must be able to cancel it.
    const u32 event = StorageBoxDial_Update(&app->wheel);
    if (app->jumpPending != 0 && app->fingerLifted != 0 && event != STORAGE_DIAL_BEGAN) {
        // Counts first and compares after. A new touch on the ring skips this whole block and
        // clears the jump further down.
        if (++app->jumpWait <= kJumpWaitFrames) {
            return BOX_DIAL_RUN;
        }
        StorageBox_LoadBoxView(app, app->dialPosition);
        BoxStorage_SetCurrentBox(app->boxStorage, app->dialPosition);
        StorageBox_UpdateCursorTarget(app);
        // The info panel is cleared only for an empty hand; BOX_DIAL_JUMPED fills it again under
        // the same condition.
        if (app->handState == STORAGE_HAND_EMPTY) {
            Start(app, BOX_TASK_CLEAR_INFO);
        }
        Start(app, BOX_TASK_SHOW_BOX);
        app->jumpPending = 0;
        app->jumpWait = 0;
        return BOX_DIAL_JUMPED;
    }
    if (event == STORAGE_DIAL_BEGAN) {
        // A new touch cancels the jump that waited for the finger.
        app->dialStartBox = app->dialPosition;
        // The steps of a drag count from its first touch, so stepsApplied starts again at 0 with
        // it.
        app->jumpPending = 0;
        app->stepsApplied = 0;
        app->fingerLifted = 0;
    } else if (event == STORAGE_DIAL_DRAGGED) {
        const s32 steps = StorageBoxDial_GetSteps(&app->wheel);
        if (steps != app->stepsApplied) {
            // The wheel reports the total since the touch, so only the difference is new: a total
            // of 3 with 1 applied turns the dial by 2. The sum is wrapped before the cast to u8,
            // since -1 would otherwise become 255.
            const s32 delta = steps - app->stepsApplied;
            app->dialPosition = static_cast<u8>(StorageBox_WrapBox(app->dialPosition + delta));
            app->dialStepDelta = static_cast<s16>(delta);
            app->stepsApplied = steps;
            Start(app, BOX_TASK_TURN_DIAL);
            Sound_PlayEffect(kMoveSound);
            return BOX_DIAL_WAIT_TURN;
        }
    } else if (event == STORAGE_DIAL_RELEASED) {
        // A dial brought back round to the box on view leaves nothing to jump to.
        app->jumpPending = app->dialPosition != app->boxView.box ? 1 : 0;
        app->jumpWait = 0;
        app->fingerLifted = 1;
    }
    return BOX_DIAL_RUN;
}

} // namespace

s32 StorageBox_SubBoxDial(StorageBoxApp *app, u32 *step)
{
    switch (*step) {
    case BOX_DIAL_OPEN:
        Sound_PlayEffect(kDialSound);
        app->dialKind = STORAGE_DIAL_BOXES;
        app->dialPosition = app->boxView.box;
        Start(app, BOX_TASK_OPEN_DIAL);
        StorageBoxDial_Init(&app->wheel, 0, 192, 56, 88);
        app->jumpPending = 0;
        app->fingerLifted = 1;
        *step = BOX_DIAL_RUN;
        break;
    case BOX_DIAL_RUN:
        if (Done(app, BOX_TASK_OPEN_DIAL)) {
            // RunBoxDial may hand over to the marking dial. The step it returns belongs to this
            // handler alone, so it is stored only if the handler is still the same.
            const StorageBoxHandler before = app->subHandler;
            const u32 next = RunBoxDial(app);
            if (app->subHandler == before) {
                *step = next;
            }
        }
        break;
    case BOX_DIAL_WAIT_TURN:
        NoteRelease(app);
        if (Done(app, BOX_TASK_TURN_DIAL)) {
            *step = BOX_DIAL_RUN;
        }
        break;
    case BOX_DIAL_JUMPED:
        if (!Done(app, BOX_TASK_SHOW_BOX)) {
            break;
        }
        // The info was cleared for the jump. It is drawn again only when the cursor now stands on
        // a creature; over an empty slot it stays cleared.
        if (app->handState == STORAGE_HAND_EMPTY && app->cursorOnCreature != 0) {
            Start(app, BOX_TASK_REFRESH_INFO);
            *step = BOX_DIAL_REFRESH;
            break;
        }
        *step = BOX_DIAL_RUN;
        break;
    case BOX_DIAL_REFRESH:
        if (Done(app, BOX_TASK_REFRESH_INFO)) {
            *step = BOX_DIAL_RUN;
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
