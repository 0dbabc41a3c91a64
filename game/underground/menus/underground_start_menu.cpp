/*
 * Runs the start menu, the leave question and the flag prompt, and lends the same machinery to the
 * item lists. One UndergroundMenu record at a time is made by UndergroundMenu_New, hooked into the
 * visit by UndergroundMenu_Register and then stepped by its task, which switches on the record's
 * state. It ends through UndergroundMenu_Finish, or through Underground_DestroyMenu, which the
 * visit's close hook uses. Both free the record and clear sMenu before the notify callback, so
 * nothing may touch the record afterwards.
 */
#include "game/underground/menus/underground_menu.h"

#include "game/data/underground/underground_block.h"
#include "game/link/comm_session.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/window/window_frame.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/movable_list_menu.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_flags.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_talk.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

// The lists' scroll arrows beside the list window.
constexpr s16 kArrowsX = 200;
constexpr s16 kArrowUpY = 20;
constexpr s16 kArrowDownY = 122;

constexpr u32 kTaskPriority = 10'000;
constexpr u32 kSoundOpen = 1533;
constexpr u32 kSoundMove = 1504;
// Message entries by row. Row 4 shows the player's name, so its entry 125 serves only without a
// save.
constexpr u32 kRowEntries[UNDERGROUND_START_MENU_ROWS] = { 121, 122, 123, 124, 125, 126, 127 };
constexpr u32 kNameRow = 4;
constexpr u32 kEntryLeave = 52;
constexpr u32 kEntryNearEdge = 66;
constexpr u32 kNoticeFlagPrompt = 0;
constexpr u32 kCancelKeys = INPUT_KEY_B | INPUT_KEY_X;
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };
constexpr u16 kFrameTile = UNDERGROUND_MENU_FRAME_TILE;
constexpr u8 kFramePalette = UNDERGROUND_MENU_FRAME_PALETTE;

// The registered menu, null when there is none; this is what keeps a second one from being made.
UndergroundMenu *sMenu;
// Outlives the menu record, so the start menu reopens on the row it was left on.
u32 sStartRow;

void StartMenuTask(SysTask *task, void *data);

FieldSystem *Field(const UndergroundMenu *menu)
{
    return menu->fieldSystem;
}

SaveData *Save(const UndergroundMenu *menu)
{
    return UndergroundField_GetSaveData(Field(menu));
}

// The visit's close hook. Its argument is the record itself, which is why the hook has to be taken
// down before the record is freed elsewhere.
void ForceClose(void *, void *argument)
{
    UndergroundMenu *menu = static_cast<UndergroundMenu *>(argument);
    Underground_DestroyMenu(menu, static_cast<u32>(-2));
}

// Runs for a fresh menu and again after the profile or a declined leave question, both of which
// have cleared the main window by then.
void BuildStartMenu(UndergroundMenu *menu)
{
    BgConfig *config = UndergroundField_GetBgConfig(Field(menu));
    menu->mainItems = StringList_New(UNDERGROUND_START_MENU_ROWS, UNDERGROUND_MENU_HEAP_ID);
    Window_Add(config, &menu->mainWindow, 3, 20, 1, 11, 13, 13, 743);
    MessageLoader *loader
        = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_MENUS, UNDERGROUND_MENU_HEAP_ID);
    SaveData *save = Save(menu);
    // The row number goes in as the item's value, and ProcessStartMenu reads the choice back as a
    // row.
    for (u32 row = 0; row < UNDERGROUND_START_MENU_ROWS; row++) {
        if (row == kNameRow && save != nullptr) {
            String *name = TrainerInfo_NewNameString(SaveData_GetTrainerInfo(save), UNDERGROUND_MENU_HEAP_ID);
            StringList_AddString(menu->mainItems, name, row);
            if (name != nullptr) {
                String_Free(name);
            }
        } else if (loader != nullptr) {
            StringList_AddFromMessage(menu->mainItems, loader, kRowEntries[row], row);
        }
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    // Without a window no choice menu is made. The state still becomes input, and ProcessStartMenu
    // then closes the menu, which gives the player's input back.
    if (Window_IsInUse(&menu->mainWindow)) {
        WindowFrame_DrawStandard(&menu->mainWindow, 1, kFrameTile, kFramePalette);
        Window_FillColor(&menu->mainWindow, 15);
        ChoiceMenuTemplate t {};
        t.items = menu->mainItems;
        t.window = &menu->mainWindow;
        t.font = 1;
        t.columnCount = 1;
        t.rowCount = UNDERGROUND_START_MENU_ROWS;
        menu->choice = ChoiceMenu_New(&t, 28, 4, static_cast<u8>(sStartRow), UNDERGROUND_MENU_HEAP_ID, kCancelKeys);
        Window_ScheduleCopyToVram(&menu->mainWindow);
        UndergroundMenuIcons_Create(menu, sStartRow);
    }
    CommPlayer_StopInput();
    menu->state = UNDERGROUND_MENU_INPUT;
}

// Called when the profile window closes, by key or from outside. During Underground_DestroyMenu
// the destroying mark keeps it from preparing a rebuild in a record that is about to be freed.
void CloseProfile(void *data)
{
    auto *menu = static_cast<UndergroundMenu *>(data);
    if (menu->destroying == 0) {
        UndergroundMenu_ReturnToMain(menu);
    }
}

void ShowProfile(UndergroundMenu *menu)
{
    UndergroundMenu_Clear(menu);
    UndergroundRecords_RefreshOwn();
    SaveData *save = Save(menu);
    const u32 shown = UndergroundRecords_ShowProfileWindow(UndergroundField_GetBgConfig(Field(menu)),
        save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr, CloseProfile, menu, 1);
    // When the window is refused no callback will come, so the start menu is rebuilt instead of
    // waiting in the profile state.
    menu->state = shown != 0 ? UNDERGROUND_MENU_PROFILE : UNDERGROUND_MENU_BUILD;
}

void AskLeave(UndergroundMenu *menu)
{
    UndergroundMenu_Clear(menu);
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    const bool known = UndergroundField_GetAvatarTile(Field(menu), &x, &z, &facing);
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    // A position that can't be found is refused like one near the edge.
    if (!known || Underground_IsNearMapEdge(x, z) != 0) {
        UndergroundMessageBox_ShowEntry(box, kEntryNearEdge, 0, nullptr);
        menu->state = UNDERGROUND_MENU_REFUSED;
        return;
    }
    UndergroundMessageBox_ShowEntry(box, kEntryLeave, 0, nullptr);
    menu->state = UNDERGROUND_MENU_LEAVE_ASK;
}

void ChooseRow(UndergroundMenu *menu, u32 row)
{
    // The four list rows share one pair of arrows, made on the first choice and kept until
    // UndergroundMenu_FreeScrollArrows.
    if (row < 4 && menu->scrollArrows == nullptr) {
        menu->scrollArrows = UndergroundField_NewScrollArrows(kArrowsX, kArrowUpY, kArrowDownY);
    }
    switch (row) {
    case 0: UndergroundList_Open(menu, UNDERGROUND_LIST_TRAPS); break;
    case 1: UndergroundList_Open(menu, UNDERGROUND_LIST_SPHERES); break;
    case 2: UndergroundList_Open(menu, UNDERGROUND_LIST_GOODS); break;
    case 3: UndergroundList_Open(menu, UNDERGROUND_LIST_TREASURES); break;
    case 4: ShowProfile(menu); break;
    case 5: AskLeave(menu); break;
    // Row 6, the last, just closes the menu.
    default: menu->state = UNDERGROUND_MENU_CLOSE; break;
    }
}

void ProcessStartMenu(UndergroundMenu *menu)
{
    // Stands when there is no choice menu, so a menu that could not be drawn closes at once.
    intptr_t result = MENU_CANCELLED;
    if (menu->choice != nullptr) {
        const u32 oldRow = sStartRow;
        result = ChoiceMenu_ProcessInputWithSound(menu->choice, kSoundMove);
        // Stored at each step and not at the choice, so the row is remembered however the menu
        // ends.
        sStartRow = ChoiceMenu_GetCursorPos(menu->choice);
        if (sStartRow != oldRow) {
            UndergroundMenuIcons_Move(menu, oldRow, sStartRow);
        }
        UndergroundMenuIcons_Update(menu, sStartRow);
    }
    // A closing link overrides even a row chosen in this same step.
    if (Comm_IsClosingRequested() != 0) {
        result = MENU_CANCELLED;
    }
    if (result == MENU_CANCELLED) {
        menu->state = UNDERGROUND_MENU_CLOSE;
        return;
    }
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // A result outside 0 to 6 is taken as row 6, which closes the menu.
    ChooseRow(menu, result >= 0 && result < static_cast<intptr_t>(UNDERGROUND_START_MENU_ROWS)
            ? static_cast<u32>(result)
            : UNDERGROUND_START_MENU_ROWS - 1);
}

// Called again and again until the question is printed, then makes the yes/no menu and moves on to
// next. If none could be made, ProcessYesNo answers no at the following step.
void AskYesNo(UndergroundMenu *menu, UndergroundMessageBox *box, u32 next)
{
    if (UndergroundMessageBox_IsPrinting(box) != 0) {
        return;
    }
    menu->yesNo = ChoiceMenu_NewYesNo(UndergroundField_GetBgConfig(Field(menu)), &kYesNoWindow, kFrameTile,
        kFramePalette, UNDERGROUND_MENU_HEAP_ID);
    menu->state = next;
}

// 0 yes, MENU_CANCELLED no, MENU_NOTHING_CHOSEN while asked.
intptr_t ProcessYesNo(UndergroundMenu *menu)
{
    if (menu->yesNo == nullptr) {
        return MENU_CANCELLED;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(menu->yesNo, UNDERGROUND_MENU_HEAP_ID);
    // Dropped once answered, because UndergroundMenu_Finish and Underground_DestroyMenu free
    // whatever this still points to.
    if (answer != MENU_NOTHING_CHOSEN) {
        menu->yesNo = nullptr;
    }
    return answer;
}

// Handles one state per run; a state set by a step is acted on in the next run. After
// UndergroundMenu_Finish the record is gone, so those branches end without reading it.
void StartMenuTask(SysTask *, void *data)
{
    auto *menu = static_cast<UndergroundMenu *>(data);
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    switch (menu->state) {
    case UNDERGROUND_MENU_BUILD: BuildStartMenu(menu); break;
    case UNDERGROUND_MENU_INPUT: ProcessStartMenu(menu); break;
    case UNDERGROUND_MENU_CLOSE:
    case UNDERGROUND_MENU_HAND_OVER: {
        // Read before the record is freed. A hand-over leaves input stopped, while a plain close
        // restarts it.
        const bool keep = menu->state == UNDERGROUND_MENU_HAND_OVER;
        UndergroundMenu_Clear(menu);
        // The hook goes first, since it points to the record that UndergroundMenu_Finish frees.
        Underground_ClearActiveMenu();
        UndergroundMenu_Finish(menu, keep);
        break;
    }
    case UNDERGROUND_MENU_TRAPS:
    case UNDERGROUND_MENU_SPHERES:
    case UNDERGROUND_MENU_TREASURES:
    case UNDERGROUND_MENU_GOODS: UndergroundList_ProcessInput(menu); break;
    case UNDERGROUND_MENU_CHOOSER: UndergroundList_ProcessChooser(menu); break;
    case UNDERGROUND_MENU_LEAVE_ASK: AskYesNo(menu, box, UNDERGROUND_MENU_LEAVE_ANSWER); break;
    case UNDERGROUND_MENU_LEAVE_ANSWER: {
        const intptr_t answer = ProcessYesNo(menu);
        if (answer == 0) {
            // The question stays up after a yes until UndergroundMenu_Finish closes the box.
            menu->state = UNDERGROUND_MENU_LEAVE;
        } else if (answer != MENU_NOTHING_CHOSEN) {
            UndergroundMessageBox_Close(box);
            UndergroundMenu_ReturnToMain(menu);
        }
        break;
    }
    // AskLeave has already cleared the main window, so no UndergroundMenu_Clear is needed here.
    case UNDERGROUND_MENU_REFUSED:
        if (UndergroundMenu_IsMessageDone(box)) {
            UndergroundMessageBox_Close(box);
            Underground_ClearActiveMenu();
            UndergroundMenu_Finish(menu, false);
        }
        break;
    // A message shown from a list leads back to the list and not to the start menu.
    case UNDERGROUND_MENU_MESSAGE:
        if (UndergroundMenu_IsMessageDone(box)) {
            UndergroundMessageBox_Close(box);
            UndergroundList_Reopen(menu);
        }
        break;
    case UNDERGROUND_MENU_LEAVE: {
        // Taken out first because UndergroundMenu_Finish frees the menu. The transfer then starts
        // with input still stopped.
        FieldSystem *fieldSystem = Field(menu);
        UndergroundMenu_Clear(menu);
        Underground_ClearActiveMenu();
        UndergroundMenu_Finish(menu, true);
        UndergroundField_StartSurfaceTransfer(fieldSystem);
        break;
    }
    case UNDERGROUND_MENU_SPHERE_ACTION:
    case UNDERGROUND_MENU_TREASURE_ACTION:
    case UNDERGROUND_MENU_TRAP_ACTION:
    case UNDERGROUND_MENU_GOODS_ACTION: UndergroundList_ProcessAction(menu); break;
    default: break;
    }
}

// States of the flag prompt, kept in the same field as the menu's own states. The order matters:
// FlagPromptTask takes values up to FLAG_PROMPT_ANSWER as a question still open.
enum FlagPromptState : u32 {
    FLAG_PROMPT_WAIT,
    FLAG_PROMPT_ANSWER,
    FLAG_PROMPT_NO,
    FLAG_PROMPT_YES,
};

void FlagPromptTask(SysTask *, void *data)
{
    auto *menu = static_cast<UndergroundMenu *>(data);
    UndergroundMessageBox *box = Underground_GetNoticeMessageBox();
    const UndergroundLinkOps &link = UndergroundLink_Get();
    // The flag can be lost while the question is up. The yes/no menu is then taken down and the
    // prompt ends as a no in this same run; an answer already given stands.
    if (UndergroundFlags_IsCarrying(link.ownId()) == 0 && menu->state <= FLAG_PROMPT_ANSWER) {
        if (menu->yesNo != nullptr) {
            ChoiceMenu_FreeYesNo(menu->yesNo, UNDERGROUND_MENU_HEAP_ID);
            menu->yesNo = nullptr;
        }
        menu->state = FLAG_PROMPT_NO;
    }
    switch (menu->state) {
    case FLAG_PROMPT_WAIT: AskYesNo(menu, box, FLAG_PROMPT_ANSWER); break;
    case FLAG_PROMPT_ANSWER: {
        const intptr_t answer = ProcessYesNo(menu);
        if (answer != MENU_NOTHING_CHOSEN) {
            menu->state = answer == 0 ? FLAG_PROMPT_YES : FLAG_PROMPT_NO;
        }
        break;
    }
    case FLAG_PROMPT_NO:
        Underground_ClearActiveMenu();
        UndergroundMenu_Finish(menu, false);
        break;
    default: {
        Underground_ClearActiveMenu();
        // Input stays stopped after a yes, unlike after a no. The record is freed before the
        // request goes out, so the request uses nothing from it.
        UndergroundMenu_Finish(menu, true);
        const u8 code = 0;
        link.send(UNDERGROUND_CMD_FLAG_REQUEST, &code, 1);
        break;
    }
    }
}

} // namespace

// Refuses while a menu is registered or when there is no visit. It does not set sMenu: until
// UndergroundMenu_Register runs, the record is known to the caller alone.
UndergroundMenu *UndergroundMenu_New(FieldSystem *fieldSystem, UndergroundMenuNotify notify)
{
    if (sMenu != nullptr || UndergroundVisit_Get() == nullptr) {
        return nullptr;
    }
    auto *menu = static_cast<UndergroundMenu *>(Heap_AllocFromHead(UNDERGROUND_MENU_HEAP_ID, sizeof(UndergroundMenu)));
    if (menu == nullptr) {
        return nullptr;
    }
    std::memset(menu, 0, sizeof *menu);
    Window_Init(&menu->mainWindow);
    Window_Init(&menu->submenuWindow);
    menu->fieldSystem = fieldSystem;
    menu->notify = notify;
    return menu;
}

// Relies on the visit that UndergroundMenu_New has checked. Callers set the state before this, so
// the task finds it on its first run.
void UndergroundMenu_Register(UndergroundMenu *menu, void (*task)(SysTask *, void *))
{
    menu->task = SysTask_Create(task, menu, kTaskPriority);
    sMenu = menu;
    UndergroundVisit *visit = UndergroundVisit_Get();
    visit->closeHookTask = menu->task;
    visit->closeHookFunction = ForceClose;
    visit->closeHookArgument = menu;
}

// Takes the close hook down if it is still the one set by UndergroundMenu_Register; a hook with
// another function is left alone.
void Underground_ClearActiveMenu()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (visit != nullptr && visit->closeHookFunction == ForceClose) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

// Frees the main window and what stands in it. Some paths run it twice, such as opening and then
// closing the profile, so pointers are nulled and the window is removed only while in use. The
// submenu, the scroll arrows and the message boxes have calls of their own.
void UndergroundMenu_Clear(UndergroundMenu *menu)
{
    if (menu->list != nullptr) {
        MovableListMenu_Free(menu->list, nullptr, nullptr);
        menu->list = nullptr;
    }
    if (menu->choice != nullptr) {
        ChoiceMenu_Free(menu->choice, nullptr);
        menu->choice = nullptr;
    }
    UndergroundMenuIcons_Free(menu);
    if (Window_IsInUse(&menu->mainWindow)) {
        WindowFrame_ClearStandard(&menu->mainWindow, 1);
        Window_ClearAndCopyToVram(&menu->mainWindow);
        Window_Remove(&menu->mainWindow);
    }
    // Freed after the choice menu, which was built on these items.
    if (menu->mainItems != nullptr) {
        StringList_Free(menu->mainItems);
        menu->mainItems = nullptr;
    }
    menu->listRows = 0;
}

void UndergroundMenu_ClearSubmenu(UndergroundMenu *menu)
{
    if (menu->submenu != nullptr) {
        ListMenu_Free(menu->submenu, nullptr, nullptr);
        menu->submenu = nullptr;
    }
    if (menu->submenuItems != nullptr) {
        StringList_Free(menu->submenuItems);
        menu->submenuItems = nullptr;
    }
    if (Window_IsInUse(&menu->submenuWindow)) {
        WindowFrame_ClearStandard(&menu->submenuWindow, 1);
        Window_ClearAndCopyToVram(&menu->submenuWindow);
        Window_Remove(&menu->submenuWindow);
    }
}

void UndergroundMenu_UpdateScrollArrows(UndergroundMenu *menu, u32 scroll, u32 count, u32 shown)
{
    if (shown >= count) {
        return;
    }
    // With 10 rows and 6 shown, scroll 0 gives the down arrow alone, scroll 2 gives both, and
    // scroll 4 the up arrow alone, since 4 + 6 reaches 10.
    UndergroundField_ShowScrollArrows(menu->scrollArrows, scroll != 0 ? 1 : 0, scroll + shown != count ? 1 : 0);
}

void UndergroundMenu_HideScrollArrows(UndergroundMenu *menu)
{
    UndergroundField_ShowScrollArrows(menu->scrollArrows, 0, 0);
}

void UndergroundMenu_FreeScrollArrows(UndergroundMenu *menu)
{
    UndergroundField_FreeScrollArrows(menu->scrollArrows);
    menu->scrollArrows = nullptr;
}

// Draws nothing itself: the build state makes the next run of StartMenuTask put the menu up again
// at the remembered row.
void UndergroundMenu_ReturnToMain(UndergroundMenu *menu)
{
    UndergroundMenu_Clear(menu);
    UndergroundMenu_FreeScrollArrows(menu);
    menu->state = UNDERGROUND_MENU_BUILD;
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
}

// The ordinary end of a menu. The caller must have taken the close hook down and cleared the main
// window, as neither happens here. With keepBlocked the player's input stays stopped.
void UndergroundMenu_Finish(UndergroundMenu *menu, bool keepBlocked)
{
    if (menu->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(menu->yesNo, UNDERGROUND_MENU_HEAP_ID);
    }
    UndergroundMenu_ClearSubmenu(menu);
    UndergroundMessageBox_Close(Underground_GetNoticeMessageBox());
    UndergroundMessageBox_Close(Underground_GetMenuMessageBox());
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    UndergroundMenu_FreeScrollArrows(menu);
    // Copied out because the record is freed next. sMenu is cleared before the callback, so
    // UndergroundMenu_New no longer refuses if the callback opens another menu.
    UndergroundMenuNotify notify = menu->notify;
    SysTask *task = menu->task;
    Heap_Free(menu);
    sMenu = nullptr;
    if (notify != nullptr) {
        notify(0);
    }
    if (!keepBlocked) {
        CommPlayer_RestartInput();
    }
    // This usually runs inside that very task, so removing it comes last.
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// Ends a menu from whatever state it is in. The index goes into the list selection before notify
// runs, so the receiver can find it there; ForceClose and Underground_CloseMenus pass -2. Input is
// left as it is.
void Underground_DestroyMenu(UndergroundMenu *menu, u32 index)
{
    if (menu == nullptr) {
        return;
    }
    // Set before the profile window is closed below, because closing it calls CloseProfile with
    // this record.
    menu->destroying = 1;
    UndergroundMenu_Clear(menu);
    UndergroundVisit_SetRadarMode(1);
    UndergroundRecords_CloseWindow();
    if (menu->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(menu->yesNo, UNDERGROUND_MENU_HEAP_ID);
    }
    UndergroundMenu_ClearSubmenu(menu);
    UndergroundMenu_FreeScrollArrows(menu);
    UndergroundMenuNotify notify = menu->notify;
    if (notify != nullptr) {
        Underground_SelectListItem(index, 0);
    }
    SysTask *task = menu->task;
    Heap_Free(menu);
    sMenu = nullptr;
    if (notify != nullptr) {
        notify(0);
    }
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// An A pressed while the text is still printing does not count; it takes a new press afterwards.
bool UndergroundMenu_IsMessageDone(UndergroundMessageBox *box)
{
    return UndergroundMessageBox_IsPrinting(box) == 0 && (Input_NewKeys() & INPUT_KEY_A) != 0;
}

void Underground_OpenStartMenu(UndergroundMenuNotify notify, FieldSystem *fieldSystem)
{
    UndergroundMenu *menu = UndergroundMenu_New(fieldSystem, notify);
    if (menu == nullptr) {
        // The caller is told even when nothing opens, so it does not wait for a menu that never
        // came.
        if (notify != nullptr) {
            notify(0);
        }
        return;
    }
    Sound_PlayEffect(kSoundOpen);
    menu->state = UNDERGROUND_MENU_BUILD;
    UndergroundMenu_Register(menu, StartMenuTask);
}

void Underground_OpenFlagPrompt(UndergroundMenuNotify notify, FieldSystem *fieldSystem)
{
    UndergroundMenu *menu = UndergroundMenu_New(fieldSystem, notify);
    if (menu == nullptr) {
        if (notify != nullptr) {
            notify(0);
        }
        return;
    }
    // The start menu stops input when it is built; the prompt has no build step, so it happens
    // here.
    CommPlayer_StopInput();
    UndergroundMessageBox_ShowEntry(Underground_GetNoticeMessageBox(), kNoticeFlagPrompt, 0, nullptr);
    menu->state = FLAG_PROMPT_WAIT;
    UndergroundMenu_Register(menu, FlagPromptTask);
}

void Underground_ChooseCarriedGoods(UndergroundMenuNotify notify, FieldSystem *fieldSystem)
{
    UndergroundMenu *menu = UndergroundMenu_New(fieldSystem, notify);
    if (menu == nullptr) {
        if (notify != nullptr) {
            notify(0);
        }
        return;
    }
    UndergroundList_Open(menu, UNDERGROUND_LIST_GOODS);
    // Set after UndergroundList_Open, so that the task's first run goes to the chooser.
    menu->state = UNDERGROUND_MENU_CHOOSER;
    UndergroundMenu_Register(menu, StartMenuTask);
}

void Underground_CloseMenus()
{
    if (sMenu != nullptr) {
        // Taken down first, so the visit keeps no hook with a pointer to the freed record.
        Underground_ClearActiveMenu();
        Underground_DestroyMenu(sMenu, static_cast<u32>(-2));
    }
}

u32 Underground_IsMenuOpen()
{
    return sMenu != nullptr ? 1 : 0;
}

u32 Underground_GetMenuState()
{
    // While a flag prompt is open this is a FlagPromptState value, not one of the menu's states.
    return sMenu != nullptr ? sMenu->state : UNDERGROUND_MENU_NONE;
}

u32 Underground_GetStartMenuIconAnimation(u32 row)
{
    return sMenu != nullptr ? UndergroundMenuIcons_GetAnimation(sMenu, row) : UNDERGROUND_MENU_NONE;
}

u32 Underground_GetStartMenuRow()
{
    return sStartRow;
}

void Underground_ResetStartMenuRow()
{
    sStartRow = 0;
    UndergroundList_ResetPositions();
}

u32 Underground_GetListRowCount()
{
    return sMenu != nullptr && sMenu->list != nullptr ? sMenu->listRows : 0;
}

u32 Underground_IsNearMapEdge(s32 x, s32 z)
{
    // Tiles are clear of the edge from x 33 to 478 and z 65 to 478: (33, 65) gives 0, while (32,
    // 65) and (33, 64) give 1.
    return x <= 32 || z <= 64 || x > 478 || z > 478 ? 1 : 0;
}
