/*
 * Runs the mailbox terminal as a field task: a list of stored mails, then a menu to read, erase or
 * give the chosen one. Mailbox_StartFromScript builds the screen in its own heap and hands it to
 * MailboxScreen_Task, which does one step per call and frees everything at the end. Reading,
 * giving and rewriting need another application, so the task wipes out, closes the map, runs the
 * child and comes back through the return steps. MailboxEntries is a working copy of the used
 * slots and must change together with the saved mailbox.
 */
#include "game/field_events/screens/mailbox_screen.h"

#include "game/data/creature/box_creature.h"
#include "game/data/creature/creature.h"
#include "game/data/items/bag.h"
#include "game/data/items/mail.h"
#include "game/data/storage/party.h"
#include "game/field/map/building_animation.h"
#include "game/field/map/map_props.h"
#include "game/field/menu/field_apps.h"
#include "game/field/process/field_system.h"
#include "game/field_effects/windows/scroll_arrows.h"
#include "game/field_events/scenes/prop_events.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/graphics/bg/window.h"
#include "game/mail/mail_args.h"
#include "game/mail/mail_host.h"
#include "game/party_screens/party_menu/party_menu.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = MAILBOX_SCREEN_HEAP;
constexpr u32 kParentHeap = HEAP_ID_APPLICATION;
constexpr u32 kMailKind = 0;
constexpr u32 kStringLength = 128;
constexpr u32 kNameLength = 8;
constexpr u8 kNone = 255;
constexpr u8 kLayer = 3;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u8 kPalette = 13;
constexpr u8 kClearColour = 15;
constexpr s16 kArrowX = 200;
constexpr s16 kArrowUpY = 10;
constexpr s16 kArrowDownY = 138;

// Packs three colour numbers into 0x1020F: 1, 2 and 15, the same numbers the menus use for letter,
// shadow and background.
constexpr u32 kTitleColours = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kTitleMessage = 0;
// Message 4 serves twice: as the last row of the mail list and as the fourth action, since
// OpenActions loads messages 1 to 4.
constexpr u32 kCloseMessage = 4;
// Prompt n is message 6 + n, so prompts 0 to 5 are messages 6 to 11.
constexpr u32 kFirstPrompt = 6;
constexpr u32 kPromptCount = 6;
constexpr u32 kPartyMenuGiveMode = 14;
constexpr u32 kPartyMenuRewriteMode = 9;
constexpr u32 kPartyMenuAttachMode = 11;
constexpr u8 kPartyMenuChosen = 6;
// Bits of adjustFlags. The removal mark is 0x30 and the bag mark 0x40; they share no bit, so each
// can be set and cleared without touching the other.
constexpr u8 kAdjustAfterRemoval = 0x30;
constexpr u8 kBagHeldItem = 0x40;
constexpr u8 kTerminalAnimation = 90;
constexpr u32 kTerminalModels[] = { 119, 112, 115, 248 };
constexpr u32 kWipeDivisions = 6;

// The values are the row values OpenActions gives its items, so this order must match messages 1
// to 4 of the bank.
enum Action : intptr_t { kRead = 0, kErase = 1, kGive = 2, kCancel = 3 };

// The task stores the next step before it returns. After starting a wipe or a child application,
// that next step is where it resumes and picks up the result.
enum Step : u32 {
    kStart,
    kList,
    kChoose,
    kChoosePrinted,
    kAction,
    kErasePrinted,
    kEraseAnswer,
    kEraseAgainPrinted,
    kEraseAgainAnswer,
    kStoreAfterCancel,
    kStore,
    kWaitForKey,
    kLeave,
    kLeaveClose,
    kReadRun,
    kReadDone,
    kGiveRun,
    kGiveDone,
    kGiveResult,
    kRewriteChoose,
    kRewriteChosen,
    kRewriteWritten,
    kRewriteAttached,
    kReturnOpen,
    kReturnAnimation,
    kReturnAnimationWait,
    kReturnWiped,
    kExit,
};

// Lives in the screen's own heap and starts zero-filled, so a null pointer means "not created" and
// FreeScreen can clean up a screen that was only partly built.
struct MailboxScreen {
    FieldSystem *fieldSystem;
    Mailbox *mailbox;
    Bag *bag;
    MailboxEntries entries;
    String *names[MAILBOX_SLOTS];
    MessageLoader *loader;
    StringTemplate *words;
    String *scratch;
    String *closeText;
    String *title;
    String *prompts[kPromptCount];
    ScrollArrows *arrows;
    StringList *listItems;
    StringList *actionItems;
    ListMenu *list;
    ListMenu *actions;
    ChoiceMenu *yesNo;
    Window messageWindow;
    Window listWindow;
    Window titleWindow;
    Window actionWindow;
    MailArgs *mailArgs;
    PartyMenuArgs *partyArgs;
    // The mailbox slot number, not the row in the list; the two differ as soon as an earlier slot
    // is empty.
    u16 selectedSlot;
    u8 partySlot;
    // Scroll and cursor outlive the list: CloseList saves them and OpenList starts from them.
    u16 scrollOffset;
    u16 cursorRow;
    u8 adjustFlags;
    u8 printerId;
    // Stays -1 until the first prompt, and keeps its number after the box is cleared.
    s8 lastPrompt;
    u32 step;
    u32 followUp; // the step after leaving the field or coming back to it
};

// One screen at a time: the mailbox is a single terminal's.
MailboxScreen *sRunning = nullptr;

SaveData *Save(MailboxScreen *screen)
{
    return screen->fieldSystem->saveData;
}

const Options *ScreenOptions(MailboxScreen *screen)
{
    return SaveData_GetOptions(Save(screen));
}

// Checks the slot range only. The entry may be unused, so callers that change the mailbox test
// inUse themselves.
MailboxEntry *Selected(MailboxScreen *screen)
{
    return screen->selectedSlot < MAILBOX_SLOTS ? &screen->entries.entries[screen->selectedSlot] : nullptr;
}

// May be called when the window is already open; the check keeps it from being added twice.
void AddMessageWindow(MailboxScreen *screen)
{
    if (!Window_IsInUse(&screen->messageWindow)) {
        FieldMessage_AddWindow(screen->fieldSystem->bgConfig, &screen->messageWindow, kLayer);
    }
}

// The frame lies outside the window's own cells, so it is cleared separately, and before the
// window is removed.
void RemoveMessageWindow(MailboxScreen *screen)
{
    Window *window = &screen->messageWindow;
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

// Empties the box but keeps the window, so that the next prompt can reuse it.
void ClearMessageBox(MailboxScreen *screen)
{
    if (Window_IsInUse(&screen->messageWindow)) {
        WindowFrame_ClearMessageBox(&screen->messageWindow, 0);
        Window_ClearAndCopyToVram(&screen->messageWindow);
    }
}

// Fills the template, starts the printer and records its id, which the waiting steps poll. With
// frame false the box already on screen is kept and just its text is replaced, as when prompt 2
// follows prompt 1.
void Prompt(MailboxScreen *screen, u32 index, bool frame)
{
    AddMessageWindow(screen);
    Window *window = &screen->messageWindow;
    if (frame) {
        FieldMessage_DrawFrame(window, ScreenOptions(screen));
    }
    FieldMessage_ClearWindow(window);
    const MailboxEntry *entry = Selected(screen);
    // Only prompt 0 sets the name, in template slot 0.
    if (index == 0 && entry != nullptr) {
        StringTemplate_SetSlot(screen->words, 0, screen->names[entry->slot], nullptr);
    }
    StringTemplate_Format(screen->words, screen->scratch, screen->prompts[index]);
    screen->lastPrompt = static_cast<s8>(index);
    screen->printerId = FieldMessage_PrintText(window, screen->scratch, ScreenOptions(screen), 1);
}

// The frame graphics are loaded again for each window. OpenYesNo loads none itself and draws with
// the same tile and palette, so a window from here has to come first.
void AddFramed(MailboxScreen *screen, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile)
{
    BgConfig *bg = screen->fieldSystem->bgConfig;
    Window_Add(bg, window, kLayer, left, top, width, height, kPalette, baseTile);
    WindowFrame_LoadGraphics(bg, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    Window_FillColor(window, kClearColour);
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
}

void RemoveFramed(Window *window)
{
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void UpdateArrows(MailboxScreen *screen)
{
    if (screen->arrows == nullptr || screen->list == nullptr) {
        return;
    }
    u16 scroll = 0;
    ListMenu_GetScrollAndCursor(screen->list, &scroll, nullptr);
    // The closing row counts as an item. With 10 mails there are 11 items, and the down arrow
    // shows until the scroll reaches 11 - MAILBOX_SCREEN_ROWS.
    const u32 items = screen->entries.count + 1u;
    ScrollArrows_SetVisible(screen->arrows, SCROLL_ARROW_UP, scroll > 0);
    ScrollArrows_SetVisible(screen->arrows, SCROLL_ARROW_DOWN, scroll + MAILBOX_SCREEN_ROWS < items);
}

// Shared by the mail list and the action menu; the screen comes from the menu's user data. The
// call made on creation plays no sound.
void CursorMoved(ListMenu *menu, intptr_t, u8 onCreate)
{
    if (onCreate == 0) {
        Sound_PlayEffect(MAILBOX_SCREEN_SOUND);
    }
    if (auto *screen = reinterpret_cast<MailboxScreen *>(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_USER_DATA))) {
        // Only the mail list has arrows. While ListMenu_New is still running, screen->list is null
        // and this does not match, so OpenList updates the arrows once more afterwards.
        if (menu == screen->list) {
            UpdateArrows(screen);
        }
    }
}

void PrintRow(ListMenu *menu, intptr_t value, u8)
{
    auto *screen = reinterpret_cast<MailboxScreen *>(ListMenu_GetAttribute(menu, LIST_MENU_ATTRIBUTE_USER_DATA));
    // Values outside the slots, such as the closing row, get the plain colours; the check also
    // protects the array access below.
    if (screen == nullptr || value < 0 || value >= static_cast<intptr_t>(MAILBOX_SLOTS)) {
        ListMenu_SetAltTextColors(menu, 1, kClearColour, 2);
        return;
    }
    if (screen->entries.entries[value].authorGender != 0) {
        ListMenu_SetAltTextColors(menu, 3, kClearColour, 4);
    } else {
        ListMenu_SetAltTextColors(menu, 7, kClearColour, 8);
    }
}

// Values common to both menus. Fields not set here stay zero, so the action menu has no print
// callback; OpenList adds its own callback and page mode to the copy it gets.
ListMenuTemplate MenuTemplate(MailboxScreen *screen, StringList *items, Window *window, u16 count, u16 rows)
{
    ListMenuTemplate t {};
    t.items = items;
    t.cursorCallback = CursorMoved;
    t.window = window;
    t.itemCount = count;
    t.rowsShown = rows;
    t.headerX = 2;
    t.itemX = 10;
    t.cursorX = 1;
    t.topY = 6;
    t.letterColor = 1;
    t.backgroundColor = kClearColour;
    t.shadowColor = 2;
    t.letterSpacing = 0;
    t.extraRowSpacing = 1;
    t.pageMode = LIST_MENU_PAGE_NONE;
    t.font = 0;
    t.userData = screen;
    return t;
}

// Builds the list from the entry ring and restores the last position. On a failed allocation
// screen->list stays null, which kStart takes as the signal to exit; what was already made is
// released by CloseList through FreeScreen.
void OpenList(MailboxScreen *screen)
{
    const u16 count = static_cast<u16>(screen->entries.count + 1);
    // A removal moves the position once, on the first opening after it. Clearing the flag keeps
    // later openings from moving it again.
    if ((screen->adjustFlags & kAdjustAfterRemoval) != 0) {
        MailboxScreen_AdjustPosition(&screen->scrollOffset, &screen->cursorRow, count);
        screen->adjustFlags &= static_cast<u8>(~kAdjustAfterRemoval);
    }
    screen->arrows = ScrollArrows_New(kHeap);
    if (screen->arrows != nullptr) {
        ScrollArrows_SetPositions(screen->arrows, kArrowX, kArrowUpY, kArrowDownY);
    }
    screen->listItems = StringList_New(count, kHeap);
    if (screen->listItems == nullptr) {
        return;
    }
    const MailboxEntries &entries = screen->entries;
    if (entries.first != kNone) {
        u8 slot = entries.first;
        // The entries form a ring with no end marker, so the count ends the walk. Each row carries
        // its slot number as value, which is what ListMenu_ProcessInput hands back.
        for (u32 n = 0; n < entries.count && slot < MAILBOX_SLOTS; ++n) {
            StringList_AddString(screen->listItems, screen->names[slot], slot);
            slot = entries.entries[slot].next;
        }
    }
    StringList_AddString(screen->listItems, screen->closeText, MAILBOX_SCREEN_CLOSE_VALUE);
    AddFramed(screen, &screen->listWindow, 19, 1, 12, 16, 661);
    AddFramed(screen, &screen->titleWindow, 1, 1, 9, 2, 643);
    TextPrinter_AddWithColors(&screen->titleWindow, 0, screen->title, 2, 0, TEXT_PRINTER_INSTANT, kTitleColours,
        nullptr);
    ListMenuTemplate t = MenuTemplate(screen, screen->listItems, &screen->listWindow, count, MAILBOX_SCREEN_ROWS);
    t.printCallback = PrintRow;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    // Keeps the saved position inside a list that may have become shorter. The scroll is limited
    // first because the cursor limit below depends on it; a list that fits on one page gets scroll
    // 0.
    if (screen->scrollOffset + MAILBOX_SCREEN_ROWS > count) {
        screen->scrollOffset = count > MAILBOX_SCREEN_ROWS ? static_cast<u16>(count - MAILBOX_SCREEN_ROWS) : 0;
    }
    // With 3 items, scroll 0 and a saved row of 5, the row becomes 3 - 1 - 0 = 2. The closing row
    // makes count at least 1, so the subtraction cannot go below zero.
    if (screen->scrollOffset + screen->cursorRow >= count) {
        screen->cursorRow = static_cast<u16>(count - 1 - screen->scrollOffset);
    }
    screen->list = ListMenu_New(&t, screen->scrollOffset, screen->cursorRow, static_cast<u8>(kHeap));
    UpdateArrows(screen);
}

// Works on a partly opened list too. The menu goes before its window and its items because it was
// built on both, and freeing it writes the position back to the screen.
void CloseList(MailboxScreen *screen)
{
    if (screen->list != nullptr) {
        ListMenu_Free(screen->list, &screen->scrollOffset, &screen->cursorRow);
        screen->list = nullptr;
    }
    RemoveFramed(&screen->listWindow);
    RemoveFramed(&screen->titleWindow);
    if (screen->listItems != nullptr) {
        StringList_Free(screen->listItems);
        screen->listItems = nullptr;
    }
    if (screen->arrows != nullptr) {
        ScrollArrows_Free(screen->arrows);
        screen->arrows = nullptr;
    }
}

// The cursor argument lets the menu reopen on the action the player came from: 1 for erase, 2 for
// give.
void OpenActions(MailboxScreen *screen, u16 cursor)
{
    screen->actionItems = StringList_New(4, kHeap);
    if (screen->actionItems == nullptr) {
        return;
    }
    for (u32 n = 0; n < 4; ++n) {
        StringList_AddFromMessage(screen->actionItems, screen->loader, 1 + n, static_cast<intptr_t>(n));
    }
    // Uses the same base tile, 661, as the mail list, so the two windows must not be open
    // together. The task closes one before it opens the other.
    AddFramed(screen, &screen->actionWindow, 1, 1, 14, 8, 661);
    const ListMenuTemplate t = MenuTemplate(screen, screen->actionItems, &screen->actionWindow, 4, 4);
    screen->actions = ListMenu_New(&t, 0, cursor, static_cast<u8>(kHeap));
}

void CloseActions(MailboxScreen *screen)
{
    if (screen->actions != nullptr) {
        ListMenu_Free(screen->actions, nullptr, nullptr);
        screen->actions = nullptr;
    }
    RemoveFramed(&screen->actionWindow);
    if (screen->actionItems != nullptr) {
        StringList_Free(screen->actionItems);
        screen->actionItems = nullptr;
    }
}

void OpenYesNo(MailboxScreen *screen)
{
    const WindowTemplate t { kLayer, 25, 13, 6, 4, kPalette, 853 };
    screen->yesNo = ChoiceMenu_NewYesNo(screen->fieldSystem->bgConfig, &t, kFrameTile, kFramePalette, kHeap);
}

// 0 yes, 1 no, -1 while undecided. Without its menu the answer is no.
s32 YesNoAnswer(MailboxScreen *screen)
{
    if (screen->yesNo == nullptr) {
        return 1;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(screen->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return -1;
    }
    // Dropping the pointer once there is an answer keeps FreeScreen from passing this menu to
    // ChoiceMenu_FreeYesNo.
    screen->yesNo = nullptr;
    return answer == 0 ? 0 : 1;
}

bool NewPressOfAOrB()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// Changes the working copy only; the caller has already taken the mail out of the saved mailbox.
// The flag makes the next OpenList correct the position.
void RemoveSelected(MailboxScreen *screen)
{
    MailboxEntries_Remove(&screen->entries, screen->selectedSlot);
    screen->adjustFlags |= kAdjustAfterRemoval;
}

// Prompt 3 when the item went into the bag, 4 when it had no room.
void StoreInBag(MailboxScreen *screen)
{
    const MailboxEntry *entry = Selected(screen);
    bool stored = false;
    // An unused entry changes nothing and ends in prompt 4.
    if (entry != nullptr && entry->inUse) {
        if (entry->item != 0) {
            stored = Bag_TryAddItem(screen->bag, entry->item, 1, kHeap) != 0;
        }
        // Saved mail and entry are cleared together so that the list keeps matching the mailbox.
        Mailbox_ClearMail(screen->mailbox, kMailKind, screen->selectedSlot);
        RemoveSelected(screen);
    }
    Prompt(screen, stored ? 3 : 4, true);
}

// Hands the selected mail to a party member. A slot past the party or an unused entry is ignored,
// and the entry is removed only when the mailbox reports success with a result of 0 or more.
void GiveToCreature(MailboxScreen *screen, u8 partySlot)
{
    Party *party = SaveData_GetParty(Save(screen));
    CreatureRecord *creature = partySlot < Party_GetCount(party) ? Party_GetCreature(party, partySlot) : nullptr;
    const MailboxEntry *entry = Selected(screen);
    if (creature == nullptr || entry == nullptr || !entry->inUse) {
        return;
    }
    if (Mailbox_GiveMailToCreature(screen->mailbox, screen->selectedSlot, creature, kHeap) >= 0) {
        RemoveSelected(screen);
    }
}

void FreeMailArgs(MailboxScreen *screen)
{
    MailArgs_Free(screen->mailArgs);
    screen->mailArgs = nullptr;
}

void FreePartyArgs(MailboxScreen *screen)
{
    if (screen->partyArgs != nullptr) {
        Heap_Free(screen->partyArgs);
        screen->partyArgs = nullptr;
    }
}

// The mail host on the selected mail (read) or on a new mail of its design
// for the party slot's creatures (write).
bool RunMailApp(FieldTask *task, MailboxScreen *screen, bool write, u8 slot)
{
    const MailboxEntry *entry = Selected(screen);
    // The args are stored on the screen because the step after the child reads and frees them. On
    // failure mailArgs stays null, and those steps test for that instead of relying on the return
    // value.
    if (entry == nullptr) {
        return false;
    }
    MailArgs *args = write ? MailArgs_NewCompose(Save(screen), kMailKind, slot, entry->design, kHeap)
                           : MailArgs_NewFromMailbox(Save(screen), kMailKind, screen->selectedSlot, kHeap);
    if (args == nullptr) {
        return false;
    }
    screen->mailArgs = args;
    FieldTask_RunChildProcess(task, &MailHostApp, args);
    return true;
}

// The mode picks what the party menu is opened for, and slot is the starting selection. The menu
// reports its choice back through the same args, so they must live until the following step has
// read them.
bool RunPartyMenu(FieldTask *task, MailboxScreen *screen, u8 mode, u8 slot)
{
    const MailboxEntry *entry = Selected(screen);
    screen->partyArgs = PartyMenuArgs_New(kHeap, Save(screen), screen->fieldSystem, 0, mode);
    if (screen->partyArgs == nullptr) {
        return false;
    }
    screen->partyArgs->item = entry != nullptr ? entry->item : 0;
    screen->partyArgs->slot = slot;
    FieldTask_RunChildProcess(task, &PartyMenu_ProcessTemplate, screen->partyArgs);
    return true;
}

BuildingAnimationGroups *AnimationGroups(MailboxScreen *screen)
{
    return static_cast<BuildingAnimationGroups *>(screen->fieldSystem->buildingAnimationGroups);
}

void RemoveTerminalAnimation(MailboxScreen *screen)
{
    auto *set = static_cast<BuildingAnimationSet *>(screen->fieldSystem->buildingAnimations);
    if (set != nullptr && AnimationGroups(screen) != nullptr) {
        BuildingAnimationGroup_Delete(set, AnimationGroups(screen), kTerminalAnimation);
    }
}

// A map without a terminal model plays nothing and is not waited for.
void StartTerminalAnimation(MailboxScreen *screen)
{
    MapProp *prop = nullptr;
    if (FieldSystem_FindPropByModels(screen->fieldSystem, kTerminalModels, 4, &prop, nullptr)) {
        PropEvent_LoadLiftAnims(screen->fieldSystem, kTerminalAnimation);
        PropEvent_PlayLiftAnim(screen->fieldSystem, kTerminalAnimation, 0);
    }
}

bool TerminalAnimationDone(MailboxScreen *screen)
{
    // A map without animation groups counts as done; otherwise the return would wait forever.
    return AnimationGroups(screen) == nullptr || BuildingAnimationGroup_IsDone(AnimationGroups(screen),
        kTerminalAnimation);
}

void Wipe(FieldTask *task, u32 type)
{
    FieldTask_CallScreenWipe(task, SCREEN_WIPE_MODE_BOTH, type, type, SCREEN_WIPE_BLACK, kWipeDivisions, 1, kHeap);
}

// Starts the way out: wipe, close the windows and the map, then go on at the given step. The step
// must not need the field, as the map is closed by then.
void Leave(MailboxScreen *screen, u32 then)
{
    screen->followUp = then;
    screen->step = kLeave;
}

// The reverse of Leave: opens the map, plays the terminal, wipes in and goes on at the given step.
// All windows were removed on the way out, so that step has to open what it needs.
void Return(MailboxScreen *screen, u32 then)
{
    screen->followUp = then;
    screen->step = kReturnOpen;
}

// The selected mail goes to the creature with its item; the mailbox keeps
// no copy.
void FreeScreen(MailboxScreen *screen)
{
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, kHeap);
    }
    CloseActions(screen);
    CloseList(screen);
    RemoveMessageWindow(screen);
    for (String *string : screen->names) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    for (String *string : screen->prompts) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    for (String *string : { screen->scratch, screen->closeText, screen->title }) {
        if (string != nullptr) {
            String_Free(string);
        }
    }
    if (screen->words != nullptr) {
        StringTemplate_Free(screen->words);
    }
    if (screen->loader != nullptr) {
        MessageLoader_Free(screen->loader);
    }
    FreeMailArgs(screen);
    FreePartyArgs(screen);
    // A screen that failed during setup was never published, so the pointer is cleared only when
    // it is this one.
    if (sRunning == screen) {
        sRunning = nullptr;
    }
    // The screen lives in the heap destroyed next, so this order is fixed and nothing may use the
    // pointer afterwards.
    Heap_Free(screen);
    Heap_Destroy(kHeap);
}

// Goes back to the list. The message window stays open for kStart, but the action menu must be
// closed since the list takes its place.
void ToStart(MailboxScreen *screen)
{
    ClearMessageBox(screen);
    CloseActions(screen);
    screen->step = kStart;
}

// Does one step per call. 0 keeps the task alive, 1 ends it; the env is freed before 1 is returned
// from the last step.
s32 MailboxScreen_Task(FieldTask *task)
{
    auto *screen = static_cast<MailboxScreen *>(FieldTask_GetEnv(task));
    if (screen == nullptr) {
        return 1;
    }
    switch (screen->step) {
    case kStart:
        AddMessageWindow(screen);
        OpenList(screen);
        // Without its list the screen can only be left.
        screen->step = screen->list != nullptr ? kList : kExit;
        break;
    case kList: {
        const intptr_t chosen = ListMenu_ProcessInput(screen->list);
        UpdateArrows(screen);
        if (screen->arrows != nullptr) {
            ScrollArrows_Update(screen->arrows);
        }
        if (chosen == MENU_NOTHING_CHOSEN) {
            break;
        }
        Sound_PlayEffect(MAILBOX_SCREEN_SOUND);
        // Closing the list saves its position, so returning from any action puts the cursor back
        // where it was.
        CloseList(screen);
        RemoveMessageWindow(screen);
        // Any value that is not a slot closes the screen, both the closing row and a cancel.
        if (chosen < 0 || chosen >= static_cast<intptr_t>(MAILBOX_SLOTS)) {
            screen->step = kExit;
            break;
        }
        screen->selectedSlot = static_cast<u16>(chosen);
        screen->step = kChoose;
        break;
    }
    case kChoose:
        OpenActions(screen, 0);
        Prompt(screen, 0, true);
        screen->step = kChoosePrinted;
        break;
    case kChoosePrinted:
        if (FieldMessage_IsPrinterDone(screen->printerId)) {
            screen->step = kAction;
        }
        break;
    case kAction: {
        const intptr_t chosen = ListMenu_ProcessInput(screen->actions);
        if (chosen == MENU_NOTHING_CHOSEN) {
            break;
        }
        Sound_PlayEffect(MAILBOX_SCREEN_SOUND);
        // Both need another application, so the field is left first. Erasing stays on the field
        // and asks its questions here.
        if (chosen == kRead || chosen == kGive) {
            Leave(screen, chosen == kRead ? kReadRun : kGiveRun);
        } else if (chosen == kErase) {
            Prompt(screen, 1, true);
            screen->step = kErasePrinted;
        } else {
            ToStart(screen);
        }
        break;
    }
    case kErasePrinted:
    case kEraseAgainPrinted:
        if (FieldMessage_IsPrinterDone(screen->printerId)) {
            OpenYesNo(screen);
            // The same code serves both questions; the current step tells which answer step comes
            // next.
            screen->step = screen->step == kErasePrinted ? kEraseAnswer : kEraseAgainAnswer;
        }
        break;
    case kEraseAnswer: {
        const s32 answer = YesNoAnswer(screen);
        if (answer == 0) {
            // The box is still on screen from prompt 1, so no new frame is drawn.
            Prompt(screen, 2, false);
            screen->step = kEraseAgainPrinted;
        } else if (answer == 1) {
            ToStart(screen);
        }
        break;
    }
    case kEraseAgainAnswer: {
        const s32 answer = YesNoAnswer(screen);
        if (answer == 0) {
            // The second question decides what follows: yes goes on to writing a new mail for a
            // party member, no stores the item in the bag. Only a no to the first question leaves
            // the mail as it is.
            Leave(screen, kRewriteChoose);
        } else if (answer == 1) {
            screen->step = kStore;
        }
        break;
    }
    case kStoreAfterCancel:
        // Reached after a return to the field, where the windows are gone. They are rebuilt with
        // the cursor on erase before the item is stored.
        AddMessageWindow(screen);
        OpenActions(screen, 1);
        screen->step = kStore;
        break;
    case kStore:
        StoreInBag(screen);
        screen->step = kWaitForKey;
        break;
    case kWaitForKey:
        // Keys count only after the text is complete, so the press that hurries the text does not
        // also dismiss the box.
        if (FieldMessage_IsPrinterDone(screen->printerId) && NewPressOfAOrB()) {
            ToStart(screen);
        }
        break;
    case kLeave:
        Wipe(task, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT);
        screen->step = kLeaveClose;
        break;
    case kLeaveClose:
        // Runs once the screen is dark. Windows are removed before the map is closed, while the
        // field's backgrounds they draw on still exist.
        RemoveTerminalAnimation(screen);
        CloseActions(screen);
        CloseList(screen);
        RemoveMessageWindow(screen);
        FieldTask_CloseMap(task);
        screen->step = screen->followUp;
        break;
    case kReadRun:
        RunMailApp(task, screen, false, 0);
        screen->step = kReadDone;
        break;
    case kReadDone:
        // Null when the mail application could not be started; the screen then simply returns to
        // the list.
        if (screen->mailArgs != nullptr) {
            MailArgs_StoreInMailbox(screen->mailArgs, kMailKind, screen->selectedSlot);
        }
        FreeMailArgs(screen);
        Return(screen, kStart);
        break;
    case kGiveRun:
        RunPartyMenu(task, screen, kPartyMenuGiveMode, 0);
        screen->step = kGiveDone;
        break;
    case kGiveDone:
        // The choice is copied out before the args are freed, because kGiveResult runs only after
        // the map is back. Missing args count as a cancel.
        screen->partySlot = screen->partyArgs != nullptr ? screen->partyArgs->slot : PARTY_MENU_SLOT_CANCEL;
        FreePartyArgs(screen);
        Return(screen, kGiveResult);
        break;
    case kGiveResult:
        // Covers a cancel as well as a selection with no creature behind it. Prompt 5 then appears
        // with the cursor on give, and a key leads back to the list.
        if (screen->partySlot >= PARTY_MENU_SELECTION_LENGTH
            || screen->partySlot >= Party_GetCount(SaveData_GetParty(Save(screen)))) {
            AddMessageWindow(screen);
            OpenActions(screen, 2);
            Prompt(screen, 5, true);
            screen->step = kWaitForKey;
            break;
        }
        GiveToCreature(screen, screen->partySlot);
        screen->step = kStart;
        break;
    case kRewriteChoose:
        // Remembers whether the bag held this item before the rewrite began; kRewriteAttached
        // needs that earlier state, not the one at its own time.
        if (const MailboxEntry *entry = Selected(screen); entry != nullptr && entry->item != 0
            && Bag_GetItemQuantity(screen->bag, entry->item, kHeap) != 0) {
            screen->adjustFlags |= kBagHeldItem;
        } else {
            screen->adjustFlags &= static_cast<u8>(~kBagHeldItem);
        }
        RunPartyMenu(task, screen, kPartyMenuRewriteMode, 0);
        screen->step = kRewriteChosen;
        break;
    case kRewriteChosen: {
        // Read everything needed before FreePartyArgs. With no args, the action 0 does not match
        // kPartyMenuChosen and the choice counts as cancelled.
        const u8 action = screen->partyArgs != nullptr ? screen->partyArgs->resultAction : 0;
        const u8 slot = screen->partyArgs != nullptr ? screen->partyArgs->slot : PARTY_MENU_SLOT_CANCEL;
        FreePartyArgs(screen);
        MailboxEntry *entry = Selected(screen);
        if (action != kPartyMenuChosen || slot >= Party_GetCount(SaveData_GetParty(Save(screen))) || entry == nullptr
            || !entry->inUse) {
            Return(screen, kStoreAfterCancel);
            break;
        }
        screen->partySlot = slot;
        // Only the flag is dropped while the new mail is written. Links, count and design stay, so
        // RunMailApp can still read the design and setting the flag back to 1 restores the entry.
        entry->inUse = 0;
        if (!RunMailApp(task, screen, true, slot)) {
            entry->inUse = 1;
            Return(screen, kStoreAfterCancel);
            break;
        }
        screen->step = kRewriteWritten;
        break;
    }
    case kRewriteWritten: {
        // Must come before the mail is given away, as GiveToCreature refuses an entry that is not
        // in use.
        if (MailboxEntry *entry = Selected(screen)) {
            entry->inUse = 1;
        }
        // False both when there are no args and when the store reports 0, for example without a
        // finished mail; the flow then falls back to storing the item.
        const bool written = screen->mailArgs != nullptr
            && MailArgs_StoreInMailbox(screen->mailArgs, kMailKind, screen->selectedSlot) != 0;
        FreeMailArgs(screen);
        if (!written) {
            Return(screen, kStoreAfterCancel);
            break;
        }
        RunPartyMenu(task, screen, kPartyMenuAttachMode, screen->partySlot);
        screen->step = kRewriteAttached;
        break;
    }
    case kRewriteAttached: {
        FreePartyArgs(screen);
        const MailboxEntry *entry = Selected(screen);
        // Copied first because GiveToCreature clears the entry, item number included, when it
        // succeeds.
        const u16 item = entry != nullptr ? entry->item : 0;
        GiveToCreature(screen, screen->partySlot);
        // One item goes into the bag only if the bag held some before the rewrite and still has
        // room.
        if ((screen->adjustFlags & kBagHeldItem) != 0 && item != 0 && Bag_CanAddItem(screen->bag, item, 1, kHeap)) {
            Bag_TryAddItem(screen->bag, item, 1, kHeap);
        }
        Return(screen, kStart);
        break;
    }
    case kReturnOpen:
        FieldTask_OpenMap(task);
        screen->step = kReturnAnimation;
        break;
    case kReturnAnimation:
        StartTerminalAnimation(screen);
        screen->step = kReturnAnimationWait;
        break;
    case kReturnAnimationWait:
        // The screen stays dark until the animation has finished, then the wipe reveals the field.
        if (TerminalAnimationDone(screen)) {
            Wipe(task, SCREEN_WIPE_TYPE_BRIGHTNESS_IN);
            screen->step = kReturnWiped;
        }
        break;
    case kReturnWiped:
        screen->step = screen->followUp;
        break;
    default:
        // kExit ends up here. FreeScreen destroys the screen and its heap, so the task returns at
        // once.
        FreeScreen(screen);
        return 1;
    }
    return 0;
}

} // namespace

// Builds the ring of used slots in slot order. Mails in slots 0, 2 and 3 give first 0, last 3,
// next links 0 to 2 to 3 and, once closed, 3 back to 0. A null mailbox gives an empty ring.
void MailboxEntries_Read(MailboxEntries *entries, const Mailbox *mailbox)
{
    std::memset(entries, 0, sizeof *entries);
    entries->first = kNone;
    entries->last = kNone;
    if (mailbox == nullptr) {
        return;
    }
    for (u32 slot = 0; slot < MAILBOX_SLOTS; ++slot) {
        const Mail &mail = mailbox->mails[slot];
        MailboxEntry &entry = entries->entries[slot];
        // Set for unused slots as well, so an entry can always name its own slot.
        entry.slot = static_cast<u8>(slot);
        // A design outside the valid range marks an empty slot.
        if (mail.design >= MAIL_DESIGN_COUNT) {
            continue;
        }
        entry.inUse = 1;
        entry.authorGender = mail.authorGender;
        entry.design = mail.design;
        // Mail items are numbered in design order, so design 0 is the first mail item and design 2
        // the one two further on.
        entry.item = static_cast<u16>(MAILBOX_SCREEN_FIRST_MAIL_ITEM + mail.design);
        if (entries->first == kNone) {
            entries->first = static_cast<u8>(slot);
        } else {
            entries->entries[entries->last].next = static_cast<u8>(slot);
            entry.previous = entries->last;
        }
        entries->last = static_cast<u8>(slot);
        entries->count++;
    }
    // Closes the ring. A single mail ends up linked to itself both ways.
    if (entries->first != kNone) {
        entries->entries[entries->last].next = entries->first;
        entries->entries[entries->first].previous = entries->last;
    }
}

// Takes a slot out of the ring and clears its entry. Removing 0 from 0, 2, 3 links 3 to 2 and
// makes 2 the first. An unused or out-of-range slot is ignored, so the count cannot drop below
// zero.
void MailboxEntries_Remove(MailboxEntries *entries, u32 slot)
{
    if (slot >= MAILBOX_SLOTS || !entries->entries[slot].inUse) {
        return;
    }
    MailboxEntry &entry = entries->entries[slot];
    if (entries->count == 1) {
        entries->first = kNone;
        entries->last = kNone;
    } else {
        entries->entries[entry.previous].next = entry.next;
        entries->entries[entry.next].previous = entry.previous;
        if (entries->first == slot) {
            entries->first = entry.next;
        }
        if (entries->last == slot) {
            entries->last = entry.previous;
        }
    }
    entries->count--;
    // The links have been read by now; clearing earlier would lose the neighbours. The slot number
    // is put back because it holds for empty entries too.
    std::memset(&entry, 0, sizeof entry);
    entry.slot = static_cast<u8>(slot);
}

// Moves the position up by one after a removal; itemCount is the new count with the closing row. A
// scrolled list scrolls back and keeps its row. Unscrolled, row 3 of 4 items would be the closing
// row, and since 3 + 1 >= 4 it becomes 2, the last mail. Row 0 stays.
void MailboxScreen_AdjustPosition(u16 *scrollOffset, u16 *cursorRow, u32 itemCount)
{
    if (*scrollOffset != 0) {
        if (*scrollOffset + MAILBOX_SCREEN_ROWS >= itemCount) {
            (*scrollOffset)--;
        }
    } else if (*cursorRow != 0 && *cursorRow + 1u >= itemCount) {
        (*cursorRow)--;
    }
}

// Builds the whole screen before the task starts. It returns false with everything released when
// something is missing or an allocation fails, and true once the task owns the screen.
bool Mailbox_StartFromScript(FieldSystem *fieldSystem)
{
    if (fieldSystem == nullptr || fieldSystem->task == nullptr || fieldSystem->saveData == nullptr
        || fieldSystem->bgConfig == nullptr) {
        return false;
    }
    if (Heap_Create(kParentHeap, kHeap, MAILBOX_SCREEN_HEAP_SIZE) == 0) {
        return false;
    }
    auto *screen = static_cast<MailboxScreen *>(Heap_AllocFromHead(kHeap, sizeof(MailboxScreen)));
    if (screen == nullptr) {
        Heap_Destroy(kHeap);
        return false;
    }
    std::memset(screen, 0, sizeof *screen);
    screen->lastPrompt = -1;
    screen->fieldSystem = fieldSystem;
    screen->mailbox = SaveData_GetMailbox(fieldSystem->saveData);
    screen->bag = SaveData_GetBag(fieldSystem->saveData);
    MailboxEntries_Read(&screen->entries, screen->mailbox);
    bool ready = true;
    for (u32 slot = 0; slot < MAILBOX_SLOTS; ++slot) {
        if (!screen->entries.entries[slot].inUse) {
            continue;
        }
        // One more than the name length leaves room for the terminator. Empty slots get no string.
        screen->names[slot] = String_New(kNameLength + 1, kHeap);
        // A failure is only noted here; FreeScreen later releases the strings that were made.
        ready = ready && screen->names[slot] != nullptr;
        if (screen->names[slot] != nullptr) {
            // A name without its terminator stops at its eighth character.
            const Mail *mail = Mailbox_GetMail(screen->mailbox, kMailKind, slot);
            String_CopyCharsN(screen->names[slot], mail->authorName, kNameLength);
        }
    }
    screen->loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, MAILBOX_SCREEN_BANK, kHeap);
    screen->words = StringTemplate_New(kHeap);
    screen->scratch = String_New(kStringLength, kHeap);
    ready = ready && screen->loader != nullptr && screen->words != nullptr && screen->scratch != nullptr;
    if (ready) {
        screen->closeText = MessageLoader_GetNewString(screen->loader, kCloseMessage);
        screen->title = MessageLoader_GetNewString(screen->loader, kTitleMessage);
        ready = screen->closeText != nullptr && screen->title != nullptr;
        for (u32 n = 0; n < kPromptCount; ++n) {
            screen->prompts[n] = MessageLoader_GetNewString(screen->loader, kFirstPrompt + n);
            ready = ready && screen->prompts[n] != nullptr;
        }
    }
    if (!ready) {
        FreeScreen(screen);
        return false;
    }
    // Puts font palettes in slots 13 and 12, which the menu windows and the message window use.
    // With 0 the running printers are left alone.
    FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 0);
    if (FieldTask_Call(fieldSystem->task, MailboxScreen_Task, screen) == nullptr) {
        FreeScreen(screen);
        return false;
    }
    sRunning = screen;
    return true;
}

bool MailboxScreen_IsArrowShown(u32 index)
{
    return sRunning != nullptr && sRunning->arrows != nullptr && ScrollArrows_IsVisible(sRunning->arrows, index);
}

// Gives the live position while the list is open and the saved one otherwise. Without a running
// screen it returns false and leaves the outputs untouched.
bool MailboxScreen_GetListPosition(u16 *scrollOffset, u16 *cursorRow)
{
    if (sRunning == nullptr) {
        return false;
    }
    u16 scroll = sRunning->scrollOffset;
    u16 row = sRunning->cursorRow;
    if (sRunning->list != nullptr) {
        ListMenu_GetScrollAndCursor(sRunning->list, &scroll, &row);
    }
    *scrollOffset = scroll;
    *cursorRow = row;
    return true;
}

// -1 means no screen is running or it has not prompted yet.
s32 MailboxScreen_GetLastPrompt()
{
    return sRunning != nullptr ? sRunning->lastPrompt : -1;
}
