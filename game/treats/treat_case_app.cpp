// The treat case application: the main steps (reset, load, fade, run the
// state, fade, unload), the list and its flavour filter, the tabs, the
// action menu and discarding.
#include "game/treats/treat_case_internal.h"

#include "game/graphics/display.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/sprites/sprite.h"
#include "game/sound/sound.h"
#include "game/system/frame/system.h"
#include "game/system/input/input.h"
#include "game/system/input/touch_sampling.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/treats/treat_pictures.h"

#include <cstring>

namespace {

constexpr u32 kSoundMove = 1500;
constexpr u32 kSoundTab = 1508;
// Value of the close row, kept apart from the entry indexes that the other rows carry.
constexpr u32 kClose = TREAT_CASE_NONE;
constexpr u32 kListItemX = 8;
constexpr u32 kItemTextLength = 64;
constexpr u32 kWipeSteps = 6;
// The darkest master brightness.
constexpr s32 kBlack = -16;
// The twelve button bits; touch tabs are taken only while none of them is held.
constexpr u16 kAnyKey = 0x0FFF;

// Use, discard and back must stay consecutive and in this order, because OpenActionMenu adds the
// row number to kEntryUse.
enum Entry : u32 {
    kEntryClose = 6,
    kEntryListItem = 22,
    kEntryUse = 1,
    kEntryDiscard = 2,
    kEntryBack = 3,
    kEntryAskDiscard = 7,
    kEntryDiscarded = 8,
};

// These are the row numbers OpenActionMenu stores as item values, so they must follow the order of
// the three texts.
enum Action : intptr_t {
    kActionUse = 0,
    kActionDiscard = 1,
    kActionBack = 2,
};

// Touch coordinates; top and left belong to the tab, bottom and right do not.
struct TabRect {
    u8 top, bottom, left, right;
};
// The position in the table is the filter number: 0 to 4 for one flavour, 5 for all.
constexpr TabRect kTabs[TREAT_CASE_TABS] = {
    { 34, 62, 96, 160 },
    { 82, 110, 160, 224 },
    { 148, 176, 136, 200 },
    { 150, 178, 56, 120 },
    { 82, 110, 32, 96 },
    { 102, 130, 96, 160 },
};

TreatCaseWork *WorkOf(Process *process)
{
    return static_cast<TreatCaseWork *>(Process_GetData(process));
}

// Returns the tab under a point, or -1. Tabs 1 and 5 meet at x 160, and the half-open edges keep
// them apart: (159, 105) is tab 5 and (160, 105) is tab 1.
s32 TabAt(u32 x, u32 y)
{
    for (u32 t = 0; t < TREAT_CASE_TABS; ++t) {
        if (y >= kTabs[t].top && y < kTabs[t].bottom && x >= kTabs[t].left && x < kTabs[t].right) {
            return static_cast<s32>(t);
        }
    }
    return -1;
}

// The list.

void LinkEntries(TreatCaseWork *work)
{
    // Chains the entries that pass the filter into a doubly linked list inside the argument
    // record. Links are array indexes, with TREAT_CASE_NONE as the end mark. The entries
    // themselves stay in place, so an index remains valid across rebuilds.
    TreatCaseArgs *args = work->args;
    // Filter 2 gives mask 0x04, the all tab 0x1F. An entry without any flavour bit passes neither.
    const u32 mask = work->filter >= TREAT_CASE_ALL_FLAVOURS ? u32 { TREAT_ENTRY_FLAVOURS } : 1u << work->filter;
    work->listHead = TREAT_CASE_NONE;
    work->listTail = TREAT_CASE_NONE;
    u32 linked = 0;
    for (u32 i = 0; i < args->count; ++i) {
        TreatCaseEntry &entry = args->entries[i];
        // Old marks and links are cleared even on entries that are then skipped, so nothing from
        // the previous filter remains.
        entry.flags = static_cast<u8>(entry.flags & ~TREAT_ENTRY_LISTED);
        entry.previous = TREAT_CASE_NONE;
        entry.next = TREAT_CASE_NONE;
        if ((entry.flags & TREAT_ENTRY_PRESENT) == 0 || (entry.flags & TREAT_ENTRY_REMOVED) != 0
            || (entry.flags & TREAT_ENTRY_FLAVOURS & mask) == 0) {
            continue;
        }
        entry.flags = static_cast<u8>(entry.flags | TREAT_ENTRY_LISTED);
        // Appends at the tail, which keeps the chain in ascending index order.
        entry.previous = work->listTail;
        if (work->listTail != TREAT_CASE_NONE) {
            args->entries[work->listTail].next = static_cast<u8>(i);
        } else {
            work->listHead = static_cast<u8>(i);
        }
        work->listTail = static_cast<u8>(i);
        ++linked;
    }
    // One more for the close row. The count is therefore at least 1, which CorrectPosition needs
    // for its subtractions.
    work->listCount = static_cast<u8>(linked + 1);
}

// Adds one row, named and numbered from the entry. A missing name, format or template leaves text
// out but still adds the row, so the rows keep matching listCount.
void AddItem(TreatCaseWork *work, const TreatCaseEntry &entry)
{
    String *format = TreatCaseDraw_NewText(work, kEntryListItem);
    String *text = String_New(kItemTextLength, work->heapId);
    if (text != nullptr) {
        if (const String *name = TreatCaseDraw_GetName(work, entry.kind); name != nullptr && work->words != nullptr) {
            StringTemplate_SetSlot(work->words, 0, name, nullptr);
        }
        if (work->words != nullptr) {
            // Two digits with leading zeros: level 7 reads 07.
            StringTemplate_SetNumber(work->words, 1, entry.level, 2, NUMBER_FILL_ZEROS, 1);
        }
        if (format != nullptr && work->words != nullptr) {
            StringTemplate_Format(work->words, text, format);
        }
        // The row's value is the entry's index; ListState uses it to address the entries array, so
        // it must equal the entry's position there.
        StringList_AddString(work->listItems, text, entry.index);
        String_Free(text);
    }
    if (format != nullptr) {
        String_Free(format);
    }
}

// The place handed in: after a removal one row up at the end of the list,
// and never outside the list whatever came in.
void CorrectPosition(TreatCaseWork *work)
{
    TreatCaseArgs *args = work->args;
    u16 scroll = args->scroll;
    u16 row = args->cursorRow;
    const u32 count = work->listCount;
    // Count is already the new one. With 9 rows left and scroll 4, 4 + 6 reaches 9 and scroll
    // becomes 3. With 4 rows left, scroll 0 and row 3, the cursor would land on the close row, so
    // it moves up to row 2, the last treat.
    if (args->changed != 0) {
        if (scroll > 0 && scroll + TREAT_CASE_ROWS >= count) {
            --scroll;
        } else if (row > 0 && row >= count - 1) {
            --row;
        }
        // Cleared so that a later rebuild, such as a change of tab, does not move the cursor
        // again.
        args->changed = 0;
    }
    // Applies to any position. Nine rows allow scroll 0 to 3, so 200 becomes 3; three rows allow
    // scroll 0 and cursor rows 0 to 2.
    const u32 rows = count < TREAT_CASE_ROWS ? count : TREAT_CASE_ROWS;
    const u32 lastScroll = count - rows;
    if (scroll > lastScroll) {
        scroll = static_cast<u16>(lastScroll);
    }
    if (row >= rows) {
        row = static_cast<u16>(rows - 1);
    }
    work->scroll = scroll;
    work->cursorRow = row;
}

// Keeps the position in the work record current as the cursor moves and lets the drawing code
// follow it. The value is an entry index, or kClose on the last row. A call made while the menu is
// being created plays no sound.
void OnListCursor(ListMenu *menu, intptr_t value, u8 onCreate)
{
    auto *work = static_cast<TreatCaseWork *>(menu->menuTemplate.userData);
    if (onCreate == 0) {
        Sound_PlayEffect(kSoundMove);
    }
    u16 scroll = 0;
    u16 row = 0;
    ListMenu_GetScrollAndCursor(menu, &scroll, &row);
    work->scroll = scroll;
    work->cursorRow = row;
    TreatCaseDraw_FollowCursor(work, scroll, row, static_cast<u32>(value));
}

void PrintNothing(ListMenu *, intptr_t, u8)
{
}

void BuildList(TreatCaseWork *work)
{
    // Linking comes first, because it sets listCount, which sizes the item list and the menu.
    LinkEntries(work);
    work->listItems = StringList_New(work->listCount, work->heapId);
    // Without items no menu is made, and ListState falls back to plain keys.
    if (work->listItems == nullptr) {
        return;
    }
    TreatCaseArgs *args = work->args;
    // Walks from tail to head, so the treat last in the case is the top row: linked entries 0, 2
    // and 5 give rows 5, 2, 0 and then close.
    for (u8 i = work->listTail; i != TREAT_CASE_NONE; i = args->entries[i].previous) {
        AddItem(work, args->entries[i]);
    }
    if (String *close = TreatCaseDraw_NewText(work, kEntryClose)) {
        StringList_AddString(work->listItems, close, kClose);
        // If the text is missing, a blank row stands in, so the list can still be closed from its
        // last row.
        String_Free(close);
    } else if (String *empty = String_New(1, work->heapId)) {
        StringList_AddString(work->listItems, empty, kClose);
        String_Free(empty);
    }
    // Must run after linking and before the menu is made, which takes its starting position from
    // the work record.
    CorrectPosition(work);
    ListMenuTemplate &t = work->listTemplate;
    std::memset(&t, 0, sizeof t);
    t.items = work->listItems;
    t.cursorCallback = OnListCursor;
    t.printCallback = PrintNothing;
    t.window = &work->windows[TREAT_WINDOW_LIST];
    t.itemCount = work->listCount;
    t.rowsShown = TREAT_CASE_ROWS;
    t.itemX = kListItemX;
    t.letterColor = 1;
    t.shadowColor = 2;
    t.backgroundColor = 0;
    t.cursorHidden = 1;
    t.userData = work;
    if (Window_IsInUse(t.window)) {
        work->list = ListMenu_New(&t, work->scroll, work->cursorRow, static_cast<u8>(work->heapId));
    }
}

// Takes the list down and saves its position in the argument record, where the next BuildList
// picks it up. Pointers are nulled, so a second call frees nothing twice.
void FreeList(TreatCaseWork *work)
{
    if (Window_IsInUse(&work->windows[TREAT_WINDOW_LIST])) {
        Window_FillRectWithColor(&work->windows[TREAT_WINDOW_LIST], 0, 0, 0, 176, 96);
        Window_ScheduleCopyToVram(&work->windows[TREAT_WINDOW_LIST]);
    }
    if (work->list != nullptr) {
        // Writes the final position into the work record, so it has to come before the copy to the
        // arguments. The menu also goes before the items it refers to.
        ListMenu_Free(work->list, &work->scroll, &work->cursorRow);
        work->list = nullptr;
    }
    work->args->scroll = work->scroll;
    work->args->cursorRow = work->cursorRow;
    if (work->listItems != nullptr) {
        StringList_Free(work->listItems);
        work->listItems = nullptr;
    }
}

// The tabs.

void PollTabs(TreatCaseWork *work)
{
    const SystemInput *input = Input_GetState();
    // Reset on each poll, so a touch selects a tab in the frame it begins and not again while
    // held.
    work->pressedTab = -1;
    if (input == nullptr) {
        return;
    }
    if (input->touchNew != 0) {
        work->pressedTab = static_cast<s8>(TabAt(input->touchX, input->touchY));
    }
    // The pressed look ends when the pen lifts or leaves the tabs altogether; sliding from one tab
    // straight onto another does not end it.
    if (work->tabLook == 1 && (input->touchHeld == 0 || TabAt(input->touchX, input->touchY) < 0)) {
        TreatCaseDraw_SetTabLook(work, work->filter, TREAT_TAB_RELEASED);
    }
}

// Touching the current tab again changes just its look and leaves list and cursor alone. Another
// tab rebuilds the list from the top.
void SelectTab(TreatCaseWork *work, u32 tab)
{
    Sound_PlayEffect(kSoundTab);
    if (tab == work->filter) {
        TreatCaseDraw_SetTabLook(work, tab, TREAT_TAB_PRESSED_AGAIN);
        return;
    }
    // The old tab is still named by the filter here, so its look must be reset before the filter
    // changes.
    TreatCaseDraw_SetTabLook(work, work->filter, TREAT_TAB_NORMAL);
    TreatCaseDraw_SetTabLook(work, tab, TREAT_TAB_PRESSED);
    work->filter = static_cast<u8>(tab);
    FreeList(work);
    // FreeList has just saved the old position in the arguments. The zeros must follow it and
    // precede BuildList, which reads them.
    work->scroll = 0;
    work->cursorRow = 0;
    work->args->scroll = 0;
    work->args->cursorRow = 0;
    BuildList(work);
    TreatCaseDraw_ShowFlavourName(work);
}

// The states.

void CloseActionMenu(TreatCaseWork *work)
{
    // Can be called with nothing open: each part is tested first. StepUnload relies on this, since
    // the menu may or may not still be up by then.
    if (work->actionMenu != nullptr) {
        ListMenu_Free(work->actionMenu, nullptr, nullptr);
        work->actionMenu = nullptr;
    }
    if (work->actionItems != nullptr) {
        StringList_Free(work->actionItems);
        work->actionItems = nullptr;
    }
    Window *window = &work->windows[TREAT_WINDOW_ACTIONS];
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 1);
        Window_ClearAndScheduleCopy(window);
    }
}

// Undoes the inactive look that OpenActionMenu gave the list.
void BackToList(TreatCaseWork *work)
{
    TreatCaseDraw_SetListActive(work, true);
    work->state = TREAT_CASE_STATE_LIST;
}

void OnActionCursor(ListMenu *, intptr_t, u8 onCreate)
{
    if (onCreate == 0) {
        Sound_PlayEffect(kSoundMove);
    }
}

// Handles one frame of the list; returning 1 ends the application. Tabs are polled first, so their
// release is noticed even while a button is held.
s32 ListState(TreatCaseWork *work)
{
    PollTabs(work);
    // With no button held there is nothing for the menu to do, so touches are served here and the
    // frame ends.
    if ((Input_HeldKeys() & kAnyKey) == 0) {
        if (work->pressedTab >= 0) {
            SelectTab(work, static_cast<u32>(work->pressedTab));
        }
        return 0;
    }
    // Buttons wait until the tab look is back at 0.
    if (work->tabLook != 0) {
        return 0;
    }
    // If the menu could not be made, A or B closes the case, so the player is not stuck.
    const intptr_t result = work->list != nullptr ? ListMenu_ProcessInput(work->list)
        : (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? MENU_CANCELLED
                                                                 : MENU_NOTHING_CHOSEN;
    if (result == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    Sound_PlayEffect(kSoundMove);
    // Anything that is not an index below count leaves the case. The later states can therefore
    // use chosen as an array index without testing it.
    if (result == MENU_CANCELLED || result == static_cast<intptr_t>(kClose) || result < 0
        || result >= work->args->count) {
        work->chosen = TREAT_CASE_NONE;
        work->result = 0;
        return 1;
    }
    work->chosen = static_cast<u8>(result);
    work->state = TREAT_CASE_STATE_OPEN_ACTIONS;
    return 0;
}

// Builds the menu in one frame and passes on. It is entered from the list and again after a
// refused discard; in the second case CloseActionMenu has already freed the earlier menu and
// items.
s32 OpenActionMenu(TreatCaseWork *work)
{
    TreatCaseDraw_SetListActive(work, false);
    Window *window = &work->windows[TREAT_WINDOW_ACTIONS];
    work->actionItems = StringList_New(3, work->heapId);
    for (u32 i = 0; i < 3 && work->actionItems != nullptr; ++i) {
        String *text = TreatCaseDraw_NewText(work, kEntryUse + i);
        // A missing text becomes a blank row, so the remaining rows keep their places.
        if (text == nullptr) {
            text = String_New(1, work->heapId);
        }
        if (text != nullptr) {
            StringList_AddString(work->actionItems, text, static_cast<intptr_t>(i));
            String_Free(text);
        }
    }
    // Without window or items the menu stays null, and ActionMenuState then answers to B alone.
    if (Window_IsInUse(window) && work->actionItems != nullptr) {
        WindowFrame_DrawStandard(window, 1, 31, 15);
        ListMenuTemplate &t = work->actionTemplate;
        std::memset(&t, 0, sizeof t);
        t.items = work->actionItems;
        t.cursorCallback = OnActionCursor;
        t.window = window;
        t.itemCount = 3;
        t.rowsShown = 3;
        t.itemX = 12;
        t.letterColor = 1;
        t.shadowColor = 2;
        t.backgroundColor = 15;
        t.userData = work;
        Window_FillColor(window, 15);
        work->actionMenu = ListMenu_New(&t, 0, 0, static_cast<u8>(work->heapId));
        Window_ScheduleCopyToVram(window);
    }
    work->state = TREAT_CASE_STATE_ACTIONS;
    return 0;
}

s32 ActionMenuState(TreatCaseWork *work)
{
    const intptr_t result = work->actionMenu != nullptr ? ListMenu_ProcessInput(work->actionMenu)
        : (Input_NewKeys() & INPUT_KEY_B) != 0                  ? MENU_CANCELLED
                                                                : MENU_NOTHING_CHOSEN;
    if (result == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    Sound_PlayEffect(kSoundMove);
    // Ends with the menu still open, so it stays visible during the fade out; StepUnload closes
    // it.
    if (result == kActionUse) {
        work->result = 1;
        return 1;
    }
    CloseActionMenu(work);
    if (result == kActionDiscard) {
        // Slot 0 is filled before printing, so that the question can name the treat.
        if (const String *name = TreatCaseDraw_GetName(work, work->args->entries[work->chosen].kind);
            name != nullptr && work->words != nullptr) {
            StringTemplate_SetSlot(work->words, 0, name, nullptr);
        }
        TreatCaseDraw_PrintMessage(work, kEntryAskDiscard, true);
        work->state = TREAT_CASE_STATE_ASK_DISCARD;
        return 0;
    }
    // Reached by the back row and by cancelling.
    BackToList(work);
    return 0;
}

// An id of 0xFF means that no message printer was started, which counts as done.
bool PrinterDone(const TreatCaseWork *work)
{
    return work->printerId == 0xFF || TextPrinter_IsActive(work->printerId) == 0;
}

// Holds the yes/no box back until the question has been printed in full.
s32 AskDiscard(TreatCaseWork *work)
{
    if (!PrinterDone(work)) {
        return 0;
    }
    // Without a background config there is no box, and ConfirmDiscard reads A and B itself.
    if (work->bg != nullptr) {
        const WindowTemplate t { 1, 26, 13, 5, 4, 13, 463 };
        work->yesNo = ChoiceMenu_NewYesNo(work->bg, &t, 31, 15, work->heapId);
    }
    work->state = TREAT_CASE_STATE_CONFIRM_DISCARD;
    return 0;
}

s32 ConfirmDiscard(TreatCaseWork *work)
{
    // An answer of 0 means yes; any other answer counts as no.
    intptr_t answer = MENU_NOTHING_CHOSEN;
    // The question sounds its own answer; without it the keys sound here.
    const bool asked = work->yesNo != nullptr;
    if (asked) {
        answer = ChoiceMenu_ProcessYesNo(work->yesNo, work->heapId);
    } else if ((Input_NewKeys() & INPUT_KEY_A) != 0) {
        answer = 0;
    } else if ((Input_NewKeys() & INPUT_KEY_B) != 0) {
        answer = MENU_CANCELLED;
    }
    if (answer == MENU_NOTHING_CHOSEN) {
        return 0;
    }
    // Dropped once answered, since ConfirmDiscard takes a non-null pointer as a box still open and
    // AskDiscard does not set it on every path.
    work->yesNo = nullptr;
    if (!asked) {
        Sound_PlayEffect(kSoundMove);
    }
    if (answer == 0) {
        TreatCaseDraw_PrintMessage(work, kEntryDiscarded, false);
        work->state = TREAT_CASE_STATE_FINISH_DISCARD;
    } else {
        TreatCaseDraw_ClearMessage(work);
        // Refusing leads back to the action menu, not to the list. It has to be opened anew
        // because it was closed before the question.
        work->state = TREAT_CASE_STATE_OPEN_ACTIONS;
    }
    return 0;
}

// Waits for the message to finish and for a fresh A or B, so the treat leaves the list only once
// the player moves on.
s32 FinishDiscard(TreatCaseWork *work)
{
    if (!PrinterDone(work) || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) == 0) {
        return 0;
    }
    TreatCaseDraw_ClearMessage(work);
    TreatCaseArgs *args = work->args;
    // The entry is marked and not moved, so the indexes of the others stay valid; LinkEntries
    // skips it from now on.
    args->entries[work->chosen].flags = static_cast<u8>(args->entries[work->chosen].flags | TREAT_ENTRY_REMOVED);
    // Must be set before BuildList, whose CorrectPosition uses it to move the cursor off the gap.
    // FreeList in between saves the position to correct.
    args->changed = 1;
    FreeList(work);
    BuildList(work);
    BackToList(work);
    return 0;
}

using StateHandler = s32 (*)(TreatCaseWork *work);
// Indexed by TreatCaseState, so the order must match that enum.
constexpr StateHandler kStates[] = { ListState, OpenActionMenu, ActionMenuState, AskDiscard, ConfirmDiscard,
    FinishDiscard };

// The main steps.

void StartWipe(TreatCaseWork *work, u32 type)
{
    ScreenWipe_Start(SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeSteps, 1, work->heapId);
}

s32 StepReset(TreatCaseWork *)
{
    // Callbacks go first, so none runs against the display state being reset.
    VBlank_SetCallback(nullptr, nullptr);
    HBlank_ClearCallback();
    // Set, not toggled: toggling a partly shown mask flips each layer, and
    // the later show toggle does nothing while any of its layers is on.
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    ScreenWipe_SetMainMasterBrightness(kBlack);
    ScreenWipe_SetSubMasterBrightness(kBlack);
    TouchScreen_ResetSampling();
    TouchScreen_StartSampling(4);
    return 1;
}

// Does one stage per frame, counted by loadStep. The list is built last because it draws into
// windows and uses texts and sprites set up by the earlier stages.
s32 StepLoad(TreatCaseWork *work)
{
    switch (work->loadStep++) {
    case 0:
        TreatCaseDraw_SetUpDisplay(work);
        return 0;
    case 1:
        TreatCaseDraw_LoadBackgrounds(work);
        return 0;
    case 2:
        TreatCaseDraw_LoadTexts(work);
        return 0;
    case 3:
        TreatCaseDraw_LoadSpriteSystem(work);
        return 0;
    case 4:
        TreatCaseDraw_AddSprites(work);
        return 0;
    default:
        BuildList(work);
        TreatCaseDraw_SetTabLook(work, work->filter, TREAT_TAB_SELECTED);
        TreatCaseDraw_ShowFlavourName(work);
        TreatCaseDraw_StartVBlank(work);
        // StepUnload counts with the same field and needs it to start from 0.
        work->loadStep = 0;
        StartWipe(work, SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
        return 1;
    }
}

// Serves both fades; the sprites keep moving while the wipe runs.
s32 StepWait(TreatCaseWork *work)
{
    TreatCaseDraw_UpdateSprites(work);
    return ScreenWipe_IsDone() ? 1 : 0;
}

s32 StepRun(TreatCaseWork *work)
{
    TreatCaseDraw_UpdateSprites(work);
    // A state outside the table is handled as the list instead of indexing past its end.
    const u32 state = work->state < sizeof kStates / sizeof kStates[0] ? u32 { work->state } : u32 { TREAT_CASE_STATE_LIST };
    // Zero keeps the case running; anything else starts the fade out.
    if (kStates[state](work) == 0) {
        return 0;
    }
    StartWipe(work, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
    return 1;
}

// Frees one group per frame, roughly in reverse of loading. Menus and list go first, as they still
// clear and copy windows, and the layers go last.
s32 StepUnload(TreatCaseWork *work)
{
    switch (work->loadStep++) {
    case 0:
        CloseActionMenu(work);
        FreeList(work);
        return 0;
    case 1:
        TreatCaseDraw_FreeSprites(work);
        return 0;
    case 2:
        TreatCaseDraw_FreeTexts(work);
        return 0;
    case 3:
        return 0;
    case 4:
        TreatCaseDraw_FreeLayers(work);
        return 0;
    default:
        return 1;
    }
}

s32 StepBlank(TreatCaseWork *)
{
    TouchScreen_StopSampling();
    ScreenWipe_SetMainMasterBrightness(kBlack);
    ScreenWipe_SetSubMasterBrightness(kBlack);
    VBlank_SetCallback(nullptr, nullptr);
    // Set, not toggled: toggling a partly shown mask flips each layer, and
    // the later show toggle does nothing while any of its layers is on.
    Display_SetMainLayers(0);
    Display_SetSubLayers(0);
    return 1;
}

using Step = s32 (*)(TreatCaseWork *work);
// Run from left to right, moving on when a step returns non-zero. StepWait appears twice, once
// after each wipe is started.
constexpr Step kSteps[] = { StepReset, StepLoad, StepWait, StepRun, StepWait, StepUnload, StepBlank };
constexpr u32 kStepCount = sizeof kSteps / sizeof kSteps[0];

s32 TreatCaseApp_Init(Process *process, u32 *)
{
    auto *args = static_cast<TreatCaseArgs *>(Process_GetArgs(process));
    // A heap that already exists is used as it is. On failure there is no work record, so main
    // ends at once and exit reports that nothing was chosen.
    if (args == nullptr || (!Heap_Exists(TREAT_CASE_HEAP)
            && Heap_Create(HEAP_ID_APPLICATION, TREAT_CASE_HEAP, TREAT_CASE_HEAP_SIZE) == 0)) {
        return 1;
    }
    auto *work = static_cast<TreatCaseWork *>(Process_AllocData(process, sizeof(TreatCaseWork), TREAT_CASE_HEAP));
    if (work == nullptr) {
        return 1;
    }
    // Zeroing selects the first step, the list state and the first load stage; the fields set
    // below are those that need something else.
    std::memset(work, 0, sizeof *work);
    work->heapId = TREAT_CASE_HEAP;
    work->args = args;
    // A filter past the last tab becomes the all tab, which keeps it usable as a tab index.
    work->filter = args->filter <= TREAT_CASE_ALL_FLAVOURS ? args->filter : TREAT_CASE_ALL_FLAVOURS;
    work->tabLook = -1;
    work->printerId = 0xFF;
    work->chosen = TREAT_CASE_NONE;
    // Loops and index tests rely on count, so it must not exceed the entries array.
    if (args->count > TREAT_CASE_SLOTS) {
        args->count = TREAT_CASE_SLOTS;
    }
    return 1;
}

s32 TreatCaseApp_Main(Process *process, u32 *)
{
    TreatCaseWork *work = WorkOf(process);
    if (work == nullptr) {
        return 1;
    }
    if (work->step >= kStepCount) {
        return 1;
    }
    // Runs at most one step per call, and reports the end in the same call in which the last step
    // finishes.
    if (kSteps[work->step](work) != 0) {
        ++work->step;
    }
    return work->step >= kStepCount ? 1 : 0;
}

// Hands the outcome back through the argument record, the one place the caller can read it after
// the work record is gone.
s32 TreatCaseApp_Exit(Process *process, u32 *)
{
    if (TreatCaseWork *work = WorkOf(process)) {
        TreatCaseArgs *args = work->args;
        args->chosen = work->chosen;
        // The field changes meaning here: 1 says a treat was chosen for feeding, 0 that the case
        // was closed.
        args->changed = static_cast<u8>(work->result);
        args->filter = work->filter;
        args->scroll = work->scroll;
        args->cursorRow = work->cursorRow;
        Process_FreeData(process);
    } else if (auto *args = static_cast<TreatCaseArgs *>(Process_GetArgs(process))) {
        // Never set up: closed, nothing chosen.
        args->chosen = TREAT_CASE_NONE;
        args->changed = 0;
    }
    // Outside the branches, so a heap created by an init that then failed is released too. It
    // follows the freeing of the work record, which lives on it.
    if (Heap_Exists(TREAT_CASE_HEAP)) {
        Heap_Destroy(TREAT_CASE_HEAP);
    }
    return 1;
}

} // namespace

const ProcessTemplate TreatCaseApp { TreatCaseApp_Init, TreatCaseApp_Main, TreatCaseApp_Exit, -1 };

bool TreatCase_GetView(const Process *process, TreatCaseView *view)
{
    // The process is recognised by its main function; the cast of its data below depends on that.
    if (process == nullptr || view == nullptr || process->steps.main != TreatCaseApp.main || process->data == nullptr) {
        return false;
    }
    const auto *work = static_cast<const TreatCaseWork *>(process->data);
    std::memset(view, 0, sizeof *view);
    view->step = work->step;
    view->state = work->state;
    view->filter = work->filter;
    view->listCount = work->listCount;
    view->scroll = work->scroll;
    view->cursorRow = work->cursorRow;
    view->tabLook = work->tabLook;
    for (u32 t = 0; t < TREAT_CASE_TABS; ++t) {
        // 0xFF marks a tab whose sprite was not made.
        view->tabAnimation[t] = work->tabs[t] != nullptr ? static_cast<u8>(Sprite_GetAnimation(work->tabs[t])) : 0xFF;
    }
    // Unused places keep TREAT_CASE_NONE after the last listed index.
    std::memset(view->listed, TREAT_CASE_NONE, sizeof view->listed);
    u32 n = 0;
    // The same tail-to-head walk as BuildList, so the indexes come out in the order of the rows;
    // the bound on n protects the array.
    for (u8 i = work->listTail; i != TREAT_CASE_NONE && n < TREAT_CASE_SLOTS; i = work->args->entries[i].previous) {
        view->listed[n++] = i;
    }
    std::memcpy(view->marksShown, work->marksShown, sizeof view->marksShown);
    view->pictureShown = work->pictureShown;
    view->pictureKind = work->shownKind;
    view->numberShown = work->shownNumber;
    view->printing = !PrinterDone(work);
    return true;
}
