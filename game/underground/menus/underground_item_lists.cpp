/*
 * Shows the four underground bag lists and the submenu of actions on a chosen row, with the
 * differences between the kinds held in the kKinds table. BuildList fills the rows from the bag
 * and sets the kind's input state. A choice goes into the shared selection and, unless the id is
 * invalid or the dig tool, opens a submenu whose answer Act applies to that selection. Outcomes
 * pass through the message state and returnState. Scroll and cursor live in sPositions, saved by
 * FreeList and clamped by BuildList. The chooser skips the submenu and hands the goods id to the
 * menu's callback.
 */
#include "game/underground/menus/underground_menu.h"

#include "game/data/blocks/block_access.h"
#include "game/data/items/bag.h"
#include "game/data/underground/underground_goods.h"
#include "game/link/comm_session.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/window/window_frame.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/movable_list_menu.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_stand_ins.h"

namespace {

constexpr u32 kRowsShown = 6;
constexpr u32 kSoundChoice = 1500;
constexpr u32 kSoundSetTrap = 1585;
constexpr u32 kEntryWhatToDo = 129;
constexpr u32 kEntryThrownAway = 130;
constexpr u32 kEntrySphereRow = 128;
constexpr u32 kEntryToBag = 79;
constexpr u32 kEntryToBagRare = 81;
constexpr u32 kEntryBagFull = 80;
// List values are bag indexes from 0 up, so a negative value can mark the cancel row without
// colliding with one.
constexpr intptr_t kCancelRow = -2;
// Both step tables are indexed by facing: 0 lowers z, 1 raises z, 2 lowers x and 3 raises x. They
// have four entries, so facing must be checked first.
constexpr s32 kStepX[4] = { 0, 0, -1, 1 };
constexpr s32 kStepZ[4] = { -1, 1, 0, 0 };

enum Action : intptr_t {
    ACTION_USE = 1,
    ACTION_THROW_AWAY = 2,
    ACTION_TO_BAG = 3,
};

struct SubmenuRow {
    u32 entry;
    intptr_t value;
};

// Only the first count rows are shown; a shorter submenu leaves the rest empty.
struct Submenu {
    SubmenuRow rows[3];
    u8 count;
    u8 left;
    u8 top;
    u8 width;
    u8 height;
};

// The boxes share their right and bottom edges: 25 + 6 and 20 + 11 both give 31, while 11 + 6 and
// 13 + 4 both give 17. Each row takes two units of height, so adding a row means raising height by
// 2 and lowering top by 2.
constexpr Submenu kSubmenus[] = {
    { { { 134, ACTION_USE }, { 132, ACTION_THROW_AWAY }, { 133, kCancelRow } }, 3, 25, 11, 6, 6 },
    { { { 132, ACTION_THROW_AWAY }, { 133, kCancelRow }, {} }, 2, 25, 13, 6, 4 },
    { { { 135, ACTION_TO_BAG }, { 132, ACTION_THROW_AWAY }, { 133, kCancelRow } }, 3, 20, 11, 11, 6 },
};

struct ListKindRow {
    UndergroundBag bag;
    // One bank holds both texts of an item: its name at the id itself and its description at the
    // id plus descriptionOffset.
    u32 bank;
    u32 inputState;
    u32 actionState;
    u32 cancelLabel;
    u32 cancelDescription;
    // Trap 1 is described by entry 1 + 34 = 35 and trap 33 by 67, just before the traps' cancel
    // description at 68.
    u32 descriptionOffset;
    const Submenu *submenu;
    // Must pass before an id is used as a message entry, because the bag can hold ids that have no
    // name.
    bool (*valid)(u32 id);
    void (*setName)(UndergroundMessageBox *box, u32 slot, u32 id);
};

// The goods' cancel row describes itself with 278, the cancel entry, not
// goods 1's description (139).
constexpr ListKindRow kKinds[UNDERGROUND_LIST_KINDS] = {
    { UNDERGROUND_BAG_TRAPS, UNDERGROUND_BANK_TRAP_NAMES, UNDERGROUND_MENU_TRAPS, UNDERGROUND_MENU_TRAP_ACTION, 34, 68,
        34, &kSubmenus[0], Underground_IsValidTrap, UndergroundMessageBox_SetTrapName },
    { UNDERGROUND_BAG_SPHERES, UNDERGROUND_BANK_ITEM_NAMES, UNDERGROUND_MENU_SPHERES, UNDERGROUND_MENU_SPHERE_ACTION,
        60, 61, 62, &kSubmenus[0], Underground_IsValidSphereKind, UndergroundMessageBox_SetItemName },
    { UNDERGROUND_BAG_CARRIED_GOODS, UNDERGROUND_BANK_GOODS_NAMES, UNDERGROUND_MENU_GOODS,
        UNDERGROUND_MENU_GOODS_ACTION, 0, 278, 138, &kSubmenus[1], Underground_IsValidGoods,
        UndergroundMessageBox_SetGoodsName },
    { UNDERGROUND_BAG_TREASURES, UNDERGROUND_BANK_ITEM_NAMES, UNDERGROUND_MENU_TREASURES,
        UNDERGROUND_MENU_TREASURE_ACTION, 60, 61, 62, &kSubmenus[2], Underground_IsValidTreasure,
        UndergroundMessageBox_SetItemName },
};

struct Position {
    u16 scroll;
    u16 cursor;
};

// Static, so each kind's position outlasts the menu that showed it, until
// UndergroundList_ResetPositions.
Position sPositions[UNDERGROUND_LIST_KINDS];
// UNDERGROUND_LIST_KINDS is one past the last kind and means that no list has been shown since the
// reset.
u32 sShownKind = UNDERGROUND_LIST_KINDS;

// A kind past the end of the table falls back to row 0, the traps, which keeps the lookup in
// range.
const ListKindRow &Kind(const UndergroundMenu *menu)
{
    return kKinds[menu->listKind < UNDERGROUND_LIST_KINDS ? menu->listKind : 0];
}

UndergroundData *Block(const UndergroundMenu *menu)
{
    SaveData *save = UndergroundField_GetSaveData(menu->fieldSystem);
    return save != nullptr ? SaveData_GetUnderground(save) : nullptr;
}

// The list's cursor callback. It receives only the list, so the menu comes back through the user
// data that BuildList stored in the template.
void Describe(ListMenu *list, intptr_t value, u8)
{
    auto *menu = static_cast<UndergroundMenu *>(
        reinterpret_cast<void *>(ListMenu_GetAttribute(list, LIST_MENU_ATTRIBUTE_USER_DATA)));
    UndergroundMessageBox *box = Underground_GetListMessageBox();
    if (menu == nullptr) {
        return;
    }
    const ListKindRow &kind = Kind(menu);
    if (value == kCancelRow) {
        UndergroundMessageBox_ShowEntryAtOnce(box, kind.cancelDescription, 0, nullptr);
        return;
    }
    const u32 id = Underground_GetBagItem(Block(menu), kind.bag, static_cast<u32>(value));
    if (!kind.valid(id)) {
        // A row without a valid id has no description, and closing the box keeps the previous
        // row's text from staying up.
        UndergroundMessageBox_Close(box);
        return;
    }
    UndergroundMessageBox_ShowEntryAtOnce(box, id + kind.descriptionOffset, 0, nullptr);
}

void Move(void *data, u32 from, u32 onto)
{
    auto *menu = static_cast<UndergroundMenu *>(data);
    // The item lands right after the one it was dropped on.
    const u32 to = from < onto ? onto : onto + 1;
    Underground_MoveBagItem(Block(menu), Kind(menu).bag, from, to);
}

// Spheres of one kind differ in size, so their rows are formatted from kind and size instead of
// taken straight from the name bank.
void AddSphereRow(StringList *items, MessageLoader *menuBank, u32 kind, u32 size, intptr_t value)
{
    StringTemplate *words = StringTemplate_New(UNDERGROUND_MENU_HEAP_ID);
    String *raw = menuBank != nullptr ? MessageLoader_GetNewString(menuBank, kEntrySphereRow) : nullptr;
    String *row = String_New(64, UNDERGROUND_MENU_HEAP_ID);
    if (words != nullptr && raw != nullptr && row != nullptr) {
        StringTemplate_SetFromBank(words, 2, kind, UNDERGROUND_BANK_ITEM_NAMES);
        // Two digits with leading zeros keep the sizes aligned: 5 is written as 05.
        StringTemplate_SetNumber(words, 6, static_cast<s32>(size), 2, NUMBER_FILL_ZEROS, 1);
        StringTemplate_Format(words, row, raw);
    }
    // The row is added even when the template or the raw text failed to load; it is then blank but
    // still holds its place and value.
    if (row != nullptr) {
        StringList_AddString(items, row, value);
        String_Free(row);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (words != nullptr) {
        StringTemplate_Free(words);
    }
}

// Brings a remembered position back inside a list that may have shrunk. With 9 rows, a scroll of 5
// becomes 9 - 6 = 3, so the last page is full. With 3 rows, scroll becomes 0 and a cursor of 5
// becomes 2.
void ClampPosition(Position *position, u32 count)
{
    if (position->scroll + kRowsShown >= count) {
        position->scroll = static_cast<u16>(count > kRowsShown ? count - kRowsShown : 0);
    }
    if (static_cast<u32>(position->cursor) + 1 >= count) {
        position->cursor = static_cast<u16>(count > 0 ? count - 1 : 0);
    }
}

// Expects menu->listKind to be set and no list to be open. It reads the bag afresh each time, so
// it also serves to redraw after an item has gone.
void BuildList(UndergroundMenu *menu)
{
    const ListKindRow &kind = Kind(menu);
    UndergroundData *block = Block(menu);
    const u32 count = Underground_CountBag(block, kind.bag);
    UndergroundMessageBox_SetBank(Underground_GetListMessageBox(), kind.bank);
    // The extra row is the cancel row, which is why count + 1 recurs below.
    menu->mainItems = StringList_New(count + 1, UNDERGROUND_MENU_HEAP_ID);
    Window_Add(UndergroundField_GetBgConfig(menu->fieldSystem), &menu->mainWindow, 3, 19, 3, 12, 12, 13, 599);
    MessageLoader *names = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kind.bank, UNDERGROUND_MENU_HEAP_ID);
    MessageLoader *menuBank = kind.bag == UNDERGROUND_BAG_SPHERES
        ? MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_MENUS, UNDERGROUND_MENU_HEAP_ID)
        : nullptr;
    String *empty = String_New(1, UNDERGROUND_MENU_HEAP_ID);
    for (u32 i = 0; i < count; i++) {
        const u32 id = Underground_GetBagItem(block, kind.bag, i);
        // An unknown id still gets a row with its index as value. Skipping it would break the
        // match between row and bag index that Move relies on.
        if (!kind.valid(id) || names == nullptr) {
            StringList_AddString(menu->mainItems, empty, i);
        } else if (kind.bag == UNDERGROUND_BAG_SPHERES) {
            AddSphereRow(menu->mainItems, menuBank, id, Underground_GetBagItemSize(block, kind.bag, i), i);
        } else {
            StringList_AddFromMessage(menu->mainItems, names, id, i);
        }
    }
    if (names != nullptr) {
        // The cancel label comes from the names' own bank, at an entry no valid id of the kind
        // uses: 34 follows the last trap, 60 follows the last treasure and 0 precedes the first
        // goods.
        StringList_AddFromMessage(menu->mainItems, names, kind.cancelLabel, kCancelRow);
        MessageLoader_Free(names);
    } else {
        StringList_AddString(menu->mainItems, empty, kCancelRow);
    }
    if (menuBank != nullptr) {
        MessageLoader_Free(menuBank);
    }
    if (empty != nullptr) {
        String_Free(empty);
    }
    menu->listRows = count + 1;
    Position &position = sPositions[menu->listKind];
    ClampPosition(&position, count + 1);
    ListMenuTemplate t {};
    t.items = menu->mainItems;
    t.cursorCallback = Describe;
    t.window = &menu->mainWindow;
    t.itemCount = static_cast<u16>(count + 1);
    t.rowsShown = kRowsShown;
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    t.userData = menu;
    // Without a window no list is made. The input handlers read a null list as a cancel, so the
    // menu still closes in the normal way.
    if (Window_IsInUse(&menu->mainWindow)) {
        WindowFrame_DrawStandard(&menu->mainWindow, 1, UNDERGROUND_MENU_FRAME_TILE, UNDERGROUND_MENU_FRAME_PALETTE);
        Window_FillColor(&menu->mainWindow, 15);
        // Move gets the menu as its data, so a drag in the list changes the order in the save
        // block at once.
        menu->list = MovableListMenu_New(&t, position.scroll, position.cursor, UNDERGROUND_MENU_HEAP_ID, Move, menu,
            nullptr);
        Window_ScheduleCopyToVram(&menu->mainWindow);
    }
    sShownKind = menu->listKind;
    menu->state = kind.inputState;
}

// Frees the list, remembering where it stood.
void FreeList(UndergroundMenu *menu)
{
    if (menu->list != nullptr) {
        Position &position = sPositions[menu->listKind];
        MovableListMenu_Free(menu->list, &position.scroll, &position.cursor);
        menu->list = nullptr;
    }
    UndergroundMenu_Clear(menu);
}

void OpenSubmenu(UndergroundMenu *menu, const Submenu &submenu)
{
    menu->submenuItems = StringList_New(submenu.count, UNDERGROUND_MENU_HEAP_ID);
    // The final 743 is the list window's 599 plus its 12 by 12 = 144 area, so the submenu's range
    // starts where the list's ends. Enlarging the list window would mean moving this number too.
    Window_Add(UndergroundField_GetBgConfig(menu->fieldSystem), &menu->submenuWindow, 3, submenu.left, submenu.top,
        submenu.width, submenu.height, 13, 743);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_MENUS, UNDERGROUND_MENU_HEAP_ID);
    for (u32 i = 0; i < submenu.count && loader != nullptr; i++) {
        StringList_AddFromMessage(menu->submenuItems, loader, submenu.rows[i].entry, submenu.rows[i].value);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    ListMenuTemplate t {};
    t.items = menu->submenuItems;
    t.window = &menu->submenuWindow;
    t.itemCount = submenu.count;
    // Every row is visible at once, so the submenu does not scroll.
    t.rowsShown = submenu.count;
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.userData = menu;
    // If the window or the texts are missing, menu->submenu is not set here, and
    // UndergroundList_ProcessAction treats a null submenu as a cancel that brings the list back.
    if (Window_IsInUse(&menu->submenuWindow) && loader != nullptr) {
        WindowFrame_DrawStandard(&menu->submenuWindow, 1, UNDERGROUND_MENU_FRAME_TILE, UNDERGROUND_MENU_FRAME_PALETTE);
        Window_FillColor(&menu->submenuWindow, 15);
        menu->submenu = ListMenu_New(&t, 0, 0, UNDERGROUND_MENU_HEAP_ID);
        Window_ScheduleCopyToVram(&menu->submenuWindow);
    }
    // Matches the cursor's start at row 0, so opening the submenu does not count as a cursor move
    // and plays no sound.
    menu->submenuIndex = 0;
}

void SetName(UndergroundMessageBox *box, u32 slot, const ListKindRow &kind, u32 id)
{
    kind.setName(box, slot, id);
}

// Turns a chosen row into a submenu, a dig request or a rebuilt list. The kind reference stays
// usable after FreeList because it points into the constant table, not into the menu.
void ChooseItem(UndergroundMenu *menu, u32 index)
{
    const ListKindRow &kind = Kind(menu);
    const u32 id = Underground_GetBagItem(Block(menu), kind.bag, index);
    // Stored before the list goes, because the submenu's answer carries only an action; Act reads
    // the item back from here.
    Underground_SelectListItem(index, id);
    FreeList(menu);
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    if (!kind.valid(id)) {
        // An id no list knows does nothing: the list comes back.
        BuildList(menu);
        return;
    }
    // The dig tool is trap 33, the last valid trap id, so it passes the check above and has to be
    // caught before the trap submenu opens.
    if (kind.bag == UNDERGROUND_BAG_TRAPS && id == UNDERGROUND_DIG_TOOL_TRAP) {
        UndergroundBases_RequestDig();
        menu->state = UNDERGROUND_MENU_HAND_OVER;
        return;
    }
    OpenSubmenu(menu, *kind.submenu);
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    // The name goes into its slot before the entry is shown, since the message text is filled from
    // the slots.
    SetName(box, 2, kind, id);
    UndergroundMessageBox_ShowEntryAtOnce(box, kEntryWhatToDo, 0, nullptr);
    menu->state = kind.actionState;
}

// Shows the result and leaves the menu in the message state. returnState tells
// UndergroundList_Reopen which state to restore.
void ShowOutcome(UndergroundMenu *menu, u32 slot, u32 id, u32 entry)
{
    UndergroundMessageBox *box = Underground_GetMenuMessageBox();
    SetName(box, slot, Kind(menu), id);
    UndergroundMessageBox_ShowEntry(box, entry, 0, nullptr);
    menu->returnState = Kind(menu).inputState;
    menu->state = UNDERGROUND_MENU_MESSAGE;
}

void ThrowAway(UndergroundMenu *menu, u32 id)
{
    Sound_PlayEffect(kSoundChoice);
    switch (Kind(menu).bag) {
    case UNDERGROUND_BAG_TRAPS: Underground_RemoveSelectedTrap(id); break;
    case UNDERGROUND_BAG_SPHERES: Underground_RemoveSelectedSphere(id); break;
    case UNDERGROUND_BAG_CARRIED_GOODS: Underground_RemoveSelectedGoods(id); break;
    default: Underground_RemoveSelectedTreasure(id); break;
    }
    // The name is built from the id, not from the bag, so it can still be shown after the removal.
    ShowOutcome(menu, 2, id, kEntryThrownAway);
}

void BurySphere(UndergroundMenu *menu, u32 kind)
{
    s32 x = 0;
    s32 z = 0;
    s32 facing = 0;
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    // Both states are set before the checks, so an early return also ends in the message state
    // with a way back to the list.
    menu->returnState = Kind(menu).inputState;
    menu->state = UNDERGROUND_MENU_MESSAGE;
    // Facing indexes the four-entry step tables, so a value outside 0 to 3 must stop here.
    if (!UndergroundField_GetAvatarTile(menu->fieldSystem, &x, &z, &facing) || facing < 0 || facing > 3) {
        return;
    }
    const u32 size = Underground_GetBagItemSize(Block(menu), UNDERGROUND_BAG_SPHERES, Underground_GetSelectedIndex());
    // The target is the tile in front of the player: facing 2 at x 10, z 20 gives x 9, z 20.
    const SphereBurial result = UndergroundSpheres_Bury(kind, size, static_cast<u16>(x + kStepX[facing]),
        static_cast<u16>(z + kStepZ[facing]));
    // A merged sphere is used up just as a buried one is. With another result it stays in the bag.
    if (result == SphereBurial::Buried || result == SphereBurial::Merged) {
        Underground_RemoveSelectedSphere(kind);
    }
}

void TakeTreasure(UndergroundMenu *menu, u32 id)
{
    Sound_PlayEffect(kSoundChoice);
    SaveData *save = UndergroundField_GetSaveData(menu->fieldSystem);
    const u32 item = Underground_GetTreasureItem(id);
    // The bag takes the item before the treasure is removed, so a full bag costs the player
    // nothing. A missing save or an item of 0 ends with the same message.
    if (save == nullptr || item == 0 || Bag_TryAddItem(SaveData_GetBag(save), item, 1, UNDERGROUND_MENU_HEAP_ID) == 0) {
        ShowOutcome(menu, 0, id, kEntryBagFull);
        return;
    }
    Underground_RemoveSelectedTreasure(id);
    // Treasures 29 and 30 get entry 81, the others entry 79.
    ShowOutcome(menu, 0, id, id == 29 || id == 30 ? kEntryToBagRare : kEntryToBag);
}

// Throwing away is common to the four kinds and is tested first; the other actions count only with
// their own bag. The rows in kSubmenus offer just the pairs handled here, so a new row needs a
// branch too.
void Act(UndergroundMenu *menu, intptr_t action)
{
    const u32 id = Underground_GetSelectedItem();
    const UndergroundBag bag = Kind(menu).bag;
    if (action == ACTION_THROW_AWAY) {
        ThrowAway(menu, id);
    } else if (bag == UNDERGROUND_BAG_TRAPS && action == ACTION_USE) {
        TrapManager_RequestPlace(id);
        Sound_PlayEffect(kSoundSetTrap);
        UndergroundMessageBox_Close(Underground_GetMenuMessageBox());
        menu->state = UNDERGROUND_MENU_HAND_OVER;
    } else if (bag == UNDERGROUND_BAG_SPHERES && action == ACTION_USE) {
        BurySphere(menu, id);
    } else if (bag == UNDERGROUND_BAG_TREASURES && action == ACTION_TO_BAG) {
        TakeTreasure(menu, id);
    }
}

} // namespace

void UndergroundList_Open(UndergroundMenu *menu, UndergroundListKind kind)
{
    // Set first, because the bag, bank, remembered position and input state all follow from it.
    menu->listKind = kind;
    UndergroundMenu_Clear(menu);
    BuildList(menu);
}

void UndergroundList_Reopen(UndergroundMenu *menu)
{
    UndergroundMenu_Clear(menu);
    BuildList(menu);
    // BuildList has just set the kind's input state, so this must come after it to take effect.
    menu->state = menu->returnState;
}

void UndergroundList_ProcessInput(UndergroundMenu *menu)
{
    intptr_t result = menu->list != nullptr ? MovableListMenu_ProcessInput(menu->list) : MENU_CANCELLED;
    // A link that is ending closes the lists (not the action submenus).
    if (Comm_IsClosingRequested() != 0) {
        result = MENU_CANCELLED;
    }
    // Only an existing list gets here, since a null one was turned into a cancel above.
    if (result == MENU_NOTHING_CHOSEN) {
        u16 scroll = 0;
        MovableListMenu_GetScrollAndCursor(menu->list, &scroll, nullptr);
        UndergroundMenu_UpdateScrollArrows(menu, scroll, menu->listRows, kRowsShown);
        return;
    }
    UndergroundMenu_HideScrollArrows(menu);
    if (result == MENU_CANCELLED || result == kCancelRow || result < 0) {
        if (Kind(menu).bag == UNDERGROUND_BAG_CARRIED_GOODS) {
            Sound_PlayEffect(kSoundChoice);
        }
        FreeList(menu);
        UndergroundMenu_ReturnToMain(menu);
        return;
    }
    ChooseItem(menu, static_cast<u32>(result));
}

void UndergroundList_ProcessAction(UndergroundMenu *menu)
{
    const intptr_t result = menu->submenu != nullptr ? ListMenu_ProcessInput(menu->submenu) : MENU_CANCELLED;
    if (menu->submenu != nullptr) {
        // The cursor is compared with the last index seen, so the sound plays once per move and
        // not on each call.
        u16 index = 0;
        ListMenu_GetCurrentIndex(menu->submenu, &index);
        if (index != menu->submenuIndex) {
            Sound_PlayEffect(kSoundChoice);
            menu->submenuIndex = index;
        }
    }
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The submenu goes before the answer is handled, so both the rebuilt list and the actions
    // start without it.
    UndergroundMenu_ClearSubmenu(menu);
    if (result == MENU_CANCELLED || result == kCancelRow) {
        Sound_PlayEffect(kSoundChoice);
        UndergroundMessageBox_Close(Underground_GetMenuMessageBox());
        BuildList(menu);
        return;
    }
    Act(menu, result);
}

void UndergroundList_ProcessChooser(UndergroundMenu *menu)
{
    intptr_t result = menu->list != nullptr ? MovableListMenu_ProcessInput(menu->list) : MENU_CANCELLED;
    // A link that is ending closes the lists (not the action submenus).
    if (Comm_IsClosingRequested() != 0) {
        result = MENU_CANCELLED;
    }
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    u32 goods = 0;
    if (result >= 0) {
        goods = Underground_GetBagItem(Block(menu), UNDERGROUND_BAG_CARRIED_GOODS, static_cast<u32>(result));
        // An id outside 1 to 138 becomes 0, which the callback cannot tell from a cancel.
        goods = Underground_IsValidGoods(goods) ? goods : 0;
        Underground_SelectListItem(static_cast<u32>(result), goods);
    } else {
        Underground_SelectListItem(static_cast<u32>(kCancelRow), 0);
    }
    // The callback is taken out of the menu before the teardown, which then finds none to call. It
    // runs last, once the menu is no longer registered as active.
    UndergroundMenuNotify notify = menu->notify;
    menu->notify = nullptr;
    FreeList(menu);
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    Underground_DestroyMenu(menu, static_cast<u32>(result));
    Underground_ClearActiveMenu();
    if (notify != nullptr) {
        notify(goods);
    }
}

void UndergroundList_ResetPositions()
{
    for (Position &position : sPositions) {
        position = {};
    }
    sShownKind = UNDERGROUND_LIST_KINDS;
}

// Answers from the stored position, which changes when a list is built or freed and not with each
// cursor move.
u32 Underground_GetListScroll()
{
    return sShownKind < UNDERGROUND_LIST_KINDS ? sPositions[sShownKind].scroll : 0;
}

u32 Underground_GetListCursor()
{
    return sShownKind < UNDERGROUND_LIST_KINDS ? sPositions[sShownKind].cursor : 0;
}

// The 0 for an invalid id is what TakeTreasure tests before it touches the bag.
u32 Underground_GetTreasureItem(u32 treasure)
{
    return Underground_IsValidTreasure(treasure) ? UndergroundTreasure_GetBagItem(treasure) : 0;
}
