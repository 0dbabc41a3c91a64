/*
 * Runs the menu of the own base's PC as one task that switches on a state number: build states
 * make a window and a list, process states read the choice, and message states wait for a key and
 * lead back to a list. One menu exists at a time, held in sPc, and the visit keeps a close hook to
 * it so that it can be ended from outside. Decorating ends the menu, runs as a task of its own and
 * opens the menu anew. Paths that give up or close by choice restart the player's input; the
 * remembered list places outlive the menu.
 */
#include "game/underground/menus/underground_base_pc_menu.h"

#include "fx/fx_types.h"
#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/window.h"
#include "game/graphics/palette/blend_fade.h"
#include "game/graphics/screen_wipe/screen_wipe.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/underground/buried_spheres.h"
#include "game/underground/dig_sites.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_decoration.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/menus/underground_list_selection.h"
#include "game/underground/menus/underground_records.h"
#include "game/underground/movable_list_menu.h"
#include "game/underground/trap_manager.h"
#include "game/underground/underground_bases.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kTaskPriority = 10'000;
constexpr u32 kHeap = UNDERGROUND_MENU_HEAP_ID;
constexpr u32 kSoundChoice = 1500;
constexpr u32 kSoundClose = 1550;
// Negative, so it can't be mistaken for a storage index: the list callbacks and the choice
// handlers take any value below 0 as something other than a row of goods.
constexpr intptr_t kCancelRow = -2;
constexpr u32 kRadarRank = 3;
constexpr u32 kFlagsCounter = 3;
constexpr u32 kEntryNotSuspended = 56;
constexpr u32 kEntryEmptyPc = 60;
constexpr u32 kEntryDepositTitle = 28;
constexpr u32 kEntryWithdrawTitle = 32;
constexpr u32 kEntryWithdrawn = 36;
constexpr u32 kEntryDeposited = 37;
constexpr u32 kEntryPcFull = 38;
constexpr u32 kEntryCarryingFull = 39;
constexpr u32 kEntryPlaced = 55;
constexpr u32 kGoodsRowsShown = 6;
constexpr u32 kGoodsCancelLabel = 0;
constexpr u32 kGoodsDescriptions = 138;
constexpr u32 kGoodsCancelDescription = 278;
constexpr u32 kBg0 = 1;
constexpr u32 kFlagDecorated = 2418;
constexpr s32 kRadarDarkness = -6;
constexpr u16 kFrameTile = UNDERGROUND_MENU_FRAME_TILE;
constexpr u8 kFramePalette = UNDERGROUND_MENU_FRAME_PALETTE;

struct RadarRow {
    u32 label;
    u32 mode;
    u32 message;
    u32 suspendedMessage;
};

// Each row ties a label to a radar mode and its two messages. The mode also selects what
// StartRadar turns on: 3 the dig sites, 2 the spheres, and 4 the traps.
constexpr RadarRow kRadarRows[3] = { { 40, 3, 48, 57 }, { 41, 2, 49, 58 }, { 42, 4, 50, 59 } };
constexpr u32 kRadarCancelLabel = 43;

// Created zeroed, so a null pointer marks a part that is not built. The clearing functions test
// every part for that and can run on a half-built menu.
struct BasePcMenu {
    FieldSystem *fieldSystem;
    SysTask *task;
    u32 state;
    // Rows of the list built last, whichever it was; for goods this includes the cancel row.
    u32 rows;
    Window window;
    StringList *items;
    ListMenu *list;
    UndergroundFlagRecordsWindow *records;
    Window title;
    MovableListMenu *goods;
    // The count when the goods list was built. The choice is checked against it after the list
    // itself has been freed.
    u32 goodsCount;
};

struct ListPosition {
    u16 scroll;
    u16 cursor;
};

// The open menu or null. It refuses a second opening and lets ForceClose recognise an argument
// that no longer belongs to a living menu.
BasePcMenu *sPc;
u16 sMainCursor;
u16 sRadarCursor;
// The places in the lists are kept outside the menu, so they survive both the rebuild after a
// message and the closing of the PC.
ListPosition sDepositPosition;
ListPosition sWithdrawPosition;

SaveData *Save(const BasePcMenu *pc)
{
    return UndergroundField_GetSaveData(pc->fieldSystem);
}

UndergroundMessageBox *Box()
{
    return Underground_GetBaseMessageBox();
}

// Null without a save; callers that read the block directly have to allow for it.
UndergroundData *Block(const BasePcMenu *pc)
{
    SaveData *save = Save(pc);
    return save != nullptr ? SaveData_GetUnderground(save) : nullptr;
}

// Entering the own base alone switches the radio off: that is the rest the
// decorating and the quiet radar branch need.
bool LinkSuspended()
{
    return UndergroundLink_Get().isWirelessOff() != 0;
}

// Without a save or records the rank is 0, which leaves the radar row out of the main menu.
u32 FlagRank(const BasePcMenu *pc)
{
    SaveData *save = Save(pc);
    const UndergroundRecords *records = save != nullptr ? SaveData_GetUndergroundRecords(save) : nullptr;
    return records != nullptr ? UndergroundRecords_GetFlagRank(UndergroundRecords_GetTableCounter(records, kFlagsCounter))
                              : 0;
}

// The list goes first, because it was created over the strings and the window that are released
// after it. Parts not built are skipped, so a second call does nothing.
void ClearMenu(BasePcMenu *pc, u16 *cursor)
{
    if (pc->list != nullptr) {
        u16 scroll = 0;
        ListMenu_Free(pc->list, &scroll, cursor);
        pc->list = nullptr;
    }
    if (pc->items != nullptr) {
        StringList_Free(pc->items);
        pc->items = nullptr;
    }
    if (Window_IsInUse(&pc->window)) {
        WindowFrame_ClearStandard(&pc->window, 1);
        Window_ClearAndCopyToVram(&pc->window);
        Window_Remove(&pc->window);
    }
}

// A list of labels of bank 639 at (17, 3), 14 tiles wide, every row shown.
void BuildList(BasePcMenu *pc, const u32 *labels, const intptr_t *values, u32 count, u16 baseTile, u16 cursor)
{
    pc->items = StringList_New(count, kHeap);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_BASE_PC, kHeap);
    for (u32 i = 0; i < count && loader != nullptr && pc->items != nullptr; i++) {
        StringList_AddFromMessage(pc->items, loader, labels[i], values[i]);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    pc->rows = count;
    Window_Add(UndergroundField_GetBgConfig(pc->fieldSystem), &pc->window, 3, 17, 3, 14,
        static_cast<u8>(2 * count), 13, baseTile);
    // A failed build leaves pc->list null. RunList then answers MENU_CANCELLED, so the menu moves
    // on and doesn't wait for a list that isn't there. What was built stays for ClearMenu to
    // remove.
    if (pc->items == nullptr || loader == nullptr || !Window_IsInUse(&pc->window)) {
        return;
    }
    WindowFrame_DrawStandard(&pc->window, 1, kFrameTile, kFramePalette);
    Window_FillColor(&pc->window, 15);
    ListMenuTemplate t {};
    t.items = pc->items;
    t.window = &pc->window;
    t.itemCount = static_cast<u16>(count);
    t.rowsShown = static_cast<u16>(count);
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.userData = pc;
    // The remembered cursor may come from a longer list: 5 in a main menu that now has 5 rows
    // becomes 4, its last row.
    pc->list = ListMenu_New(&t, 0, static_cast<u16>(cursor < count ? cursor : count - 1), kHeap);
    Window_ScheduleCopyToVram(&pc->window);
}

void BuildMain(BasePcMenu *pc)
{
    // Below rank 3 the fifth row becomes the cancel row and the count is 5, so the sixth entry of
    // both arrays goes unused. With the radar, row 4 opens it and row 5 cancels.
    const bool radar = FlagRank(pc) >= kRadarRank;
    const u32 labels[6] = { 0, 1, 2, 3, radar ? 4u : 5u, 5 };
    const intptr_t values[6] = { 0, 1, 2, 3, radar ? 4 : kCancelRow, kCancelRow };
    UndergroundMessageBox_SetBank(Box(), UNDERGROUND_BANK_BASE_PC);
    BuildList(pc, labels, values, radar ? 6 : 5, 2, sMainCursor);
    pc->state = 1;
}

void BuildRadar(BasePcMenu *pc)
{
    UndergroundMessageBox_Close(Box());
    const u32 labels[4] = { kRadarRows[0].label, kRadarRows[1].label, kRadarRows[2].label, kRadarCancelLabel };
    const intptr_t values[4] = { 0, 1, 2, kCancelRow };
    BuildList(pc, labels, values, 4, 226, sRadarCursor);
    pc->state = 9;
}

// Reading the row before and after the input shows whether the cursor moved, which is when the
// sound plays. The cursor is written back on each run and not just on a choice, so the remembered
// row is current however the list ends.
intptr_t RunList(BasePcMenu *pc, u16 *cursor)
{
    if (pc->list == nullptr) {
        return MENU_CANCELLED;
    }
    u16 before = 0;
    ListMenu_GetCurrentIndex(pc->list, &before);
    const intptr_t result = ListMenu_ProcessInput(pc->list);
    u16 after = 0;
    ListMenu_GetCurrentIndex(pc->list, &after);
    *cursor = after;
    if (before != after) {
        Sound_PlayEffect(kSoundChoice);
    }
    return result;
}

// A key press counts once the text has finished, so a press during printing doesn't skip the
// message. Closing the box here means that a caller must act on the first true.
bool MessageDone()
{
    if (UndergroundMessageBox_IsPrinting(Box()) == 0 && (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
        UndergroundMessageBox_Close(Box());
        return true;
    }
    return false;
}

// The next state is one that waits for MessageDone; Say itself returns at once while the text may
// still be printing. A goods name used by the entry has to be set before this call.
void Say(BasePcMenu *pc, u32 entry, u32 next)
{
    UndergroundMessageBox_SetBank(Box(), UNDERGROUND_BANK_BASE_PC);
    UndergroundMessageBox_ShowEntry(Box(), entry, 0, nullptr);
    pc->state = next;
}

// Frees the list before its strings and windows, as in ClearMenu, and hands it the place to
// remember. When no list was built the position stays as it was, while leftover strings and
// windows are still removed.
void RemoveGoodsList(BasePcMenu *pc, ListPosition *position)
{
    if (pc->goods != nullptr) {
        MovableListMenu_Free(pc->goods, &position->scroll, &position->cursor);
        pc->goods = nullptr;
    }
    if (pc->items != nullptr) {
        StringList_Free(pc->items);
        pc->items = nullptr;
    }
    for (Window *window : { &pc->window, &pc->title }) {
        if (Window_IsInUse(window)) {
            WindowFrame_ClearStandard(window, 1);
            Window_ClearAndCopyToVram(window);
            Window_Remove(window);
        }
    }
}

void ShowTitle(BasePcMenu *pc, u32 entry)
{
    // The title starts at tile 51, inside the range the main list uses from tile 2 on, so that
    // window must be gone before a title is shown. ProcessMain clears it before it enters the
    // goods states.
    Window_Add(UndergroundField_GetBgConfig(pc->fieldSystem), &pc->title, 3, 1, 1, 7, 4, 13, 51);
    if (!Window_IsInUse(&pc->title)) {
        return;
    }
    WindowFrame_DrawStandard(&pc->title, 1, kFrameTile, kFramePalette);
    Window_FillColor(&pc->title, 15);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_BASE_PC, kHeap);
    String *text = loader != nullptr ? MessageLoader_GetNewString(loader, entry) : nullptr;
    if (text != nullptr) {
        TextPrinter_Add(&pc->title, 0, text, 1, 1, 0, nullptr);
        String_Free(text);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    Window_ScheduleCopyToVram(&pc->title);
}

// Gets the menu back from the user data set in the list's template, since the callbacks are given
// just the list.
BasePcMenu *ListOwner(ListMenu *list)
{
    return static_cast<BasePcMenu *>(reinterpret_cast<void *>(ListMenu_GetAttribute(list, LIST_MENU_ATTRIBUTE_USER_DATA)));
}

void DescribeCarried(ListMenu *list, intptr_t value, u8)
{
    const BasePcMenu *pc = ListOwner(list);
    const u32 id = pc != nullptr && value >= 0
        ? Underground_GetBagItem(Block(pc), UNDERGROUND_BAG_CARRIED_GOODS, static_cast<u32>(value))
        : 0;
    // The descriptions follow the goods ids: id 5 shows entry 143, and the cancel row has its own
    // entry 278. The box was set to the goods bank when the list was built.
    const u32 entry = value < 0 ? kGoodsCancelDescription : id + kGoodsDescriptions;
    if (value < 0 || Underground_IsValidGoods(id)) {
        UndergroundMessageBox_ShowEntryAtOnce(Underground_GetListMessageBox(), entry, 0, nullptr);
    } else {
        // Goods without a valid id have no description, so the box closes and the text of the row
        // before doesn't stay on screen.
        UndergroundMessageBox_Close(Underground_GetListMessageBox());
    }
}

void DescribePcGoods(ListMenu *list, intptr_t value, u8)
{
    const BasePcMenu *pc = ListOwner(list);
    const u32 id = pc != nullptr && value >= 0 ? Underground_GetGoods(Block(pc), static_cast<u32>(value)) : 0;
    if (value < 0 || Underground_IsValidGoods(id)) {
        UndergroundMessageBox_ShowEntryAtOnce(Underground_GetListMessageBox(),
            value < 0 ? kGoodsCancelDescription : id + kGoodsDescriptions, 0, nullptr);
    } else {
        UndergroundMessageBox_Close(Underground_GetListMessageBox());
    }
}

// Goods standing in the base print in the second colour.
void MarkPlaced(ListMenu *list, intptr_t value, u8)
{
    const BasePcMenu *pc = ListOwner(list);
    const bool placed = pc != nullptr && value >= 0 && Underground_IsGoodsPlaced(Block(pc), static_cast<u32>(value));
    // The colour is set for placed and unplaced rows alike, because it stays with the list and
    // would otherwise carry over to the rows printed next.
    ListMenu_SetAltTextColors(list, placed ? 2 : 1, 15, 2);
}

void MoveCarried(void *data, u32 from, u32 onto)
{
    // The target depends on the direction of the move: row 1 dropped onto row 3 asks for place 3,
    // and row 3 dropped onto row 1 asks for place 2. MovePcGoods counts the same way.
    const u32 to = from < onto ? onto : onto + 1;
    Underground_MoveBagItem(Block(static_cast<BasePcMenu *>(data)), UNDERGROUND_BAG_CARRIED_GOODS, from, to);
}

void MovePcGoods(void *data, u32 from, u32 onto)
{
    const u32 to = from < onto ? onto : onto + 1;
    Underground_MoveGoods(Block(static_cast<BasePcMenu *>(data)), from, to);
}

// Carried goods (deposit) or PC goods (withdraw) at the remembered place,
// pulled back into the list when it got shorter.
void BuildGoodsList(BasePcMenu *pc, bool fromPc)
{
    UndergroundData *block = Block(pc);
    const u32 count = block == nullptr ? 0
        : fromPc                       ? Underground_CountGoods(block)
                                       : Underground_CountCarriedGoods(block);
    ListPosition &position = fromPc ? sWithdrawPosition : sDepositPosition;
    // The list has count + 1 rows with the cancel row. With 8 goods there are 9 rows, so a
    // remembered scroll of 5 (5 + 6 is past 9) is pulled back to 3, and the last six rows fill the
    // window. With 5 goods or fewer the scroll is 0.
    if (position.scroll + kGoodsRowsShown >= count + 1) {
        position.scroll = static_cast<u16>(count + 1 > kGoodsRowsShown ? count + 1 - kGoodsRowsShown : 0);
    }
    // After the scroll the cursor is limited as well: a cursor of 5 in a list of 2 goods moves to
    // 2, the cancel row.
    if (static_cast<u32>(position.cursor) >= count + 1) {
        position.cursor = static_cast<u16>(count);
    }
    UndergroundMessageBox_SetBank(Underground_GetListMessageBox(), UNDERGROUND_BANK_GOODS_NAMES);
    pc->items = StringList_New(count + 1, kHeap);
    MessageLoader *names = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_GOODS_NAMES, kHeap);
    String *empty = String_New(1, kHeap);
    // Each place gets a row, a blank one when its id is not valid, so that list value i remains
    // storage index i. The callbacks and the deposit and withdraw steps use the value as that
    // index.
    for (u32 i = 0; i < count && pc->items != nullptr; i++) {
        const u32 id = fromPc ? Underground_GetGoods(block, i)
                              : Underground_GetBagItem(block, UNDERGROUND_BAG_CARRIED_GOODS, i);
        if (names != nullptr && Underground_IsValidGoods(id)) {
            StringList_AddFromMessage(pc->items, names, id, i);
        } else if (empty != nullptr) {
            StringList_AddString(pc->items, empty, i);
        }
    }
    if (pc->items != nullptr && names != nullptr) {
        StringList_AddFromMessage(pc->items, names, kGoodsCancelLabel, kCancelRow);
    } else if (pc->items != nullptr && empty != nullptr) {
        StringList_AddString(pc->items, empty, kCancelRow);
    }
    if (names != nullptr) {
        MessageLoader_Free(names);
    }
    if (empty != nullptr) {
        String_Free(empty);
    }
    pc->goodsCount = count;
    pc->rows = count + 1;
    Window_Add(UndergroundField_GetBgConfig(pc->fieldSystem), &pc->window, 3, 19, 3, 12, 12, 13, 599);
    if (pc->items != nullptr && Window_IsInUse(&pc->window)) {
        WindowFrame_DrawStandard(&pc->window, 1, kFrameTile, kFramePalette);
        Window_FillColor(&pc->window, 15);
        ListMenuTemplate t {};
        t.items = pc->items;
        // The callbacks differ because the two lists index different stores, the carried bag and
        // the PC. Colouring of placed goods applies to the PC's list.
        t.cursorCallback = fromPc ? DescribePcGoods : DescribeCarried;
        t.printCallback = fromPc ? MarkPlaced : nullptr;
        t.window = &pc->window;
        t.itemCount = static_cast<u16>(count + 1);
        t.rowsShown = kGoodsRowsShown;
        t.itemX = 8;
        t.letterColor = 1;
        t.backgroundColor = 15;
        t.shadowColor = 2;
        t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
        t.userData = pc;
        pc->goods = MovableListMenu_New(&t, position.scroll, position.cursor, kHeap, fromPc ? MovePcGoods : MoveCarried,
            pc, nullptr);
        Window_ScheduleCopyToVram(&pc->window);
    }
    ShowTitle(pc, fromPc ? kEntryWithdrawTitle : kEntryDepositTitle);
    // Entered even when the list could not be made; RunGoodsList then finds no list, removes what
    // was built and reports a cancel.
    pc->state = fromPc ? 21 : 18;
}

// The list's choice: MENU_NOTHING_CHOSEN while it runs; the list is gone
// after any other.
intptr_t RunGoodsList(BasePcMenu *pc, ListPosition *position)
{
    if (pc->goods == nullptr) {
        RemoveGoodsList(pc, position);
        return MENU_CANCELLED;
    }
    const intptr_t result = MovableListMenu_ProcessInput(pc->goods);
    if (result == MENU_NOTHING_CHOSEN) {
        return result;
    }
    // Box, list and windows go before the caller sees the choice, so it may show a message or
    // change the goods without a list still displaying the old rows.
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    RemoveGoodsList(pc, position);
    return result;
}

void Say(BasePcMenu *pc, u32 entry, u32 next);
void ClearHook();

void ProcessDeposit(BasePcMenu *pc)
{
    const intptr_t result = RunGoodsList(pc, &sDepositPosition);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The cancel row lands here along with anything past the goods, and both lead back to the main
    // menu.
    if (result < 0 || static_cast<u32>(result) >= pc->goodsCount) {
        pc->state = 0;
        return;
    }
    // The id is read before the deposit, because afterwards this index no longer stands for the
    // goods that were moved, and the message needs their name.
    const u32 id = Underground_GetBagItem(Block(pc), UNDERGROUND_BAG_CARRIED_GOODS, static_cast<u32>(result));
    if (UndergroundBasePc_DepositGoods(static_cast<u32>(result), pc->fieldSystem) != 0) {
        UndergroundMessageBox_SetGoodsNameSlot2(Box(), id);
        Say(pc, kEntryDeposited, 19);
    } else {
        Say(pc, kEntryPcFull, 19);
    }
}

void ProcessWithdraw(BasePcMenu *pc)
{
    const intptr_t result = RunGoodsList(pc, &sWithdrawPosition);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (result < 0 || static_cast<u32>(result) >= pc->goodsCount) {
        pc->state = 0;
        return;
    }
    const u32 id = Underground_GetGoods(Block(pc), static_cast<u32>(result));
    // The three answers have their own messages: 1 moved, -1 still standing in the base, anything
    // else reported as no room. All of them wait in state 22, which builds the list again.
    switch (UndergroundBasePc_WithdrawGoods(static_cast<u32>(result), pc->fieldSystem)) {
    case 1:
        UndergroundMessageBox_SetGoodsNameSlot2(Box(), id);
        Say(pc, kEntryWithdrawn, 22);
        break;
    case -1: Say(pc, kEntryPlaced, 22); break;
    default: Say(pc, kEntryCarryingFull, 22); break;
    }
}

void ProcessMain(BasePcMenu *pc)
{
    const intptr_t result = RunList(pc, &sMainCursor);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The list stays up on a cancel; state 2 runs next and frees it through Finish, which also
    // keeps the main cursor.
    if (result == MENU_CANCELLED || result == kCancelRow) {
        Sound_PlayEffect(kSoundClose);
        pc->state = 2;
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    // Has to come before the switch, because the goods and radar states reuse pc->window and
    // pc->items and would lose the old ones.
    ClearMenu(pc, &sMainCursor);
    switch (result) {
    // Decorating needs goods in the PC and the radio switched off, checked in this order, so an
    // empty PC is reported first even with the link still running.
    case 0: {
        const UndergroundData *data = Block(pc);
        if (data == nullptr || Underground_CountGoods(data) == 0) {
            Say(pc, kEntryEmptyPc, 23);
        } else if (LinkSuspended()) {
            // State 3 will free this menu, and Finish leaves the hook alone. Removing it now keeps
            // the visit from holding a pointer to freed memory once decorating has begun.
            ClearHook();
            pc->state = 3;
        } else {
            Say(pc, kEntryNotSuspended, 23);
        }
        break;
    }
    case 1: pc->state = 17; break;
    case 2: pc->state = 20; break;
    case 3: pc->state = 6; break;
    case 4: pc->state = 8; break;
    default: pc->state = 0; break;
    }
}

void StartRadar(BasePcMenu *pc, u32 row)
{
    const RadarRow &radar = kRadarRows[row];
    // With the radio off, the player gets a message in place of the radar: no mode is set, nothing
    // fades and no list starts. Both branches wait in state 16.
    if (LinkSuspended()) {
        Say(pc, radar.suspendedMessage, 16);
        return;
    }
    UndergroundVisit_SetRadarMode(radar.mode);
    BlendFade_Start(1, kRadarDarkness, 0, kBg0, BLEND_FADE_MAIN);
    switch (radar.mode) {
    case 3: UndergroundDig_StartSiteList(); break;
    case 2: UndergroundSpheres_StartRadar(); break;
    default: TrapManager_StartRadar(); break;
    }
    Say(pc, radar.message, 16);
}

void StopRadar(BasePcMenu *pc)
{
    const bool suspended = LinkSuspended();
    // The fade is undone just when the link is running, matching StartRadar, which darkens in that
    // case alone. Its two levels are the ones used there, swapped.
    if (!suspended) {
        BlendFade_Start(1, 0, kRadarDarkness, kBg0, BLEND_FADE_MAIN);
    }
    UndergroundVisit_SetRadarMode(suspended ? 0 : 1);
    // All three are stopped, as the menu doesn't keep which one was started.
    UndergroundDig_StopSiteList();
    UndergroundSpheres_StopRadar();
    TrapManager_StopRadar();
    pc->state = 8;
}

void ProcessRadar(BasePcMenu *pc)
{
    const intptr_t result = RunList(pc, &sRadarCursor);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    ClearMenu(pc, &sRadarCursor);
    // The range check protects the index into kRadarRows, which has rows 0 to 2; cancelling also
    // ends here and returns to the main menu.
    if (result < 0 || result > 2) {
        pc->state = 0;
        return;
    }
    StartRadar(pc, static_cast<u32>(result));
}

// Clears the hook just when it still belongs to this menu's task, so a hook set by something else
// in the meantime is left in place.
void ClearHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (visit != nullptr && sPc != nullptr && visit->closeHookTask == sPc->task) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

// Ends the menu from any state. The pointer passed in is dead afterwards, so callers have to copy
// what they still need from it first. It neither restarts the input nor clears the hook; both are
// up to the caller.
void Finish(BasePcMenu *pc)
{
    ClearMenu(pc, &sMainCursor);
    // A goods list exists in states 18 and 21 alone, so the state tells which of the two places to
    // update. In other states there is no list and neither place changes.
    RemoveGoodsList(pc, pc->state == 18 ? &sDepositPosition : &sWithdrawPosition);
    if (pc->records != nullptr) {
        UndergroundRecords_CloseFlagRecordsWindow(pc->records);
    }
    UndergroundMessageBox_Close(Box());
    // The task pointer is saved before the menu that holds it is freed. The task goes last,
    // because Finish is often running inside it.
    SysTask *task = pc->task;
    Heap_Free(pc);
    sPc = nullptr;
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// The decorate task: the screens go dark, the figure hides and the camera
// brings the base's tile (15, 17) where the player stood, the mode runs as
// its child, then everything goes back, the own base's copy is made anew
// from the written layout and the menu opens again. It runs as a field
// task; a field without one has its steps run by the handle task, which
// otherwise only names the mode to the visit.
struct DecorateTask {
    FieldSystem *fieldSystem;
    SysTask *handle;
    u32 state;
    // The offset the camera was moved by, kept so that the same amount can be taken back at the
    // end.
    s32 cameraX;
    s32 cameraZ;
    // Tells who advances the states: the field task when true, the handle when false. With both
    // doing it the states would be stepped twice.
    bool fieldTask;
};

DecorateTask *sDecorate;

void FreeDecorate(DecorateTask *decorate)
{
    // The handle is removed before its data is freed, so it can't run on a dead pointer. Clearing
    // sDecorate allows the next decorating.
    SysTask_Remove(decorate->handle);
    Heap_Free(decorate);
    sDecorate = nullptr;
}

// Answers 1 when the work is over and freed, and 0 to be called again. After a 1 the work pointer
// must not be used; the field system is copied at the top because it is still needed then.
s32 StepDecorate(void *work)
{
    auto *decorate = static_cast<DecorateTask *>(work);
    FieldSystem *fieldSystem = decorate->fieldSystem;
    switch (decorate->state) {
    case 0:
        Sound_PlayEffect(1549);
        ScreenWipe_Start(SCREEN_WIPE_MODE_SUB_THEN_MAIN, SCREEN_WIPE_TYPE_BRIGHTNESS_OUT,
            SCREEN_WIPE_TYPE_BRIGHTNESS_OUT, SCREEN_WIPE_BLACK, 6, 1, kHeap);
        decorate->state = 1;
        break;
    case 1: {
        if (!ScreenWipe_IsDone()) {
            break;
        }
        // Starting from the target tile means that a lookup which writes nothing gives an offset
        // of 0. With the player at (12, 20) the offsets are 3 * 16 = 48 and -3 * 16 = -48, in
        // fixed point.
        s32 x = 15;
        s32 z = 17;
        s32 facing = 0;
        UndergroundField_GetAvatarTile(fieldSystem, &x, &z, &facing);
        decorate->cameraX = (15 - x) * 16 * FX_ONE;
        decorate->cameraZ = (17 - z) * 16 * FX_ONE;
        // Hiding the figure and moving the camera wait for the wipe to finish, so the jump happens
        // on a dark screen.
        UndergroundField_HideAvatar(fieldSystem, 1);
        UndergroundField_MoveCamera(fieldSystem, decorate->cameraX, decorate->cameraZ);
        UndergroundDecoration_Start(fieldSystem, decorate->handle);
        decorate->state = 2;
        break;
    }
    case 2:
        // Looked at before the step, so a mode that has been ended from outside isn't stepped
        // again. This way out restarts the input, since no menu opens to take it over.
        if (UndergroundDecoration_IsRunning() == 0) {
            // A closing link cut the mode short: nothing comes back.
            UndergroundField_HideAvatar(fieldSystem, 0);
            UndergroundField_MoveCamera(fieldSystem, -decorate->cameraX, -decorate->cameraZ);
            FreeDecorate(decorate);
            CommPlayer_RestartInput();
            return 1;
        }
        if (UndergroundDecoration_Step() != 0) {
            // The figure and the camera go back before the wipe opens the screen, so the player
            // sees the view as it was.
            UndergroundField_HideAvatar(fieldSystem, 0);
            UndergroundField_MoveCamera(fieldSystem, -decorate->cameraX, -decorate->cameraZ);
            ScreenWipe_Start(SCREEN_WIPE_MODE_MAIN_THEN_SUB, SCREEN_WIPE_TYPE_BRIGHTNESS_IN,
                SCREEN_WIPE_TYPE_BRIGHTNESS_IN, SCREEN_WIPE_BLACK, 6, 1, kHeap);
            decorate->state = 3;
        }
        break;
    default:
        if (ScreenWipe_IsDone()) {
            // Freed first, so that sDecorate is null again when the menu opens and a new
            // decorating can start from it. The input is not restarted here, as the menu that
            // opens takes over.
            FreeDecorate(decorate);
            UndergroundBases_LoadOwnBase();
            UndergroundField_SetFlag(fieldSystem, kFlagDecorated);
            Underground_OpenBasePc(fieldSystem);
            return 1;
        }
        break;
    }
    return 0;
}

void RunDecorateHandle(SysTask *, void *data)
{
    auto *decorate = static_cast<DecorateTask *>(data);
    if (!decorate->fieldTask) {
        StepDecorate(decorate);
    }
}

void StartDecorating(FieldSystem *fieldSystem)
{
    // One decorating at a time: when one is running nothing is allocated, no handle is made, and
    // the player just gets the input back.
    auto *decorate = sDecorate == nullptr ? static_cast<DecorateTask *>(Heap_AllocFromHead(kHeap, sizeof(DecorateTask)))
                                          : nullptr;
    SysTask *handle = decorate != nullptr ? SysTask_Create(RunDecorateHandle, decorate, kTaskPriority) : nullptr;
    if (handle == nullptr) {
        if (decorate != nullptr) {
            Heap_Free(decorate);
        }
        CommPlayer_RestartInput();
        return;
    }
    *decorate = { fieldSystem, handle, 0, 0, 0, false };
    sDecorate = decorate;
    // The answer is stored after the work is complete, as the field may be given it from here on.
    // False leaves the stepping to the handle.
    decorate->fieldTask = UndergroundField_StartTask(fieldSystem, StepDecorate, decorate);
}

void ForceClose(void *, void *argument)
{
    // The argument is compared with the open menu before it is used, so a call that comes after
    // the menu has gone does nothing.
    if (argument != nullptr && argument == sPc) {
        Finish(sPc);
    }
}

// Runs one state per call. A build state sets its process state itself: 0 leads to 1, 8 to 9, 17
// to 18 and 20 to 21. States 16, 19, 22 and 23 wait for a message to be closed, and an unknown
// number falls back to the main menu.
void BasePcTask(SysTask *, void *data)
{
    auto *pc = static_cast<BasePcMenu *>(data);
    switch (pc->state) {
    case 0: BuildMain(pc); break;
    case 1: ProcessMain(pc); break;
    case 2:
        // The hook is cleared while sPc and its task still exist, since ClearHook compares against
        // them; after Finish it would find no menu and leave the hook set.
        CommPlayer_RestartInput();
        ClearHook();
        Finish(pc);
        break;
    case 3: {
        // A field task already running keeps the menu from decorating; the
        // field gets its input back as when the menu is closed.
        FieldSystem *fieldSystem = pc->fieldSystem;
        const bool busy = UndergroundField_IsTaskRunning(fieldSystem);
        if (busy) {
            CommPlayer_RestartInput();
        }
        Finish(pc);
        if (!busy) {
            StartDecorating(fieldSystem);
        }
        break;
    }
    case 6: {
        UndergroundMessageBox_Close(Box());
        SaveData *save = Save(pc);
        pc->records = UndergroundRecords_ShowFlagRecordsWindow(UndergroundField_GetBgConfig(pc->fieldSystem),
            save != nullptr ? SaveData_GetTrainerInfo(save) : nullptr, nullptr, nullptr);
        pc->state = 7;
        break;
    }
    case 7:
        // When the window could not be made the menu returns to the main list at once and waits
        // for no key.
        if (pc->records == nullptr || (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0) {
            if (pc->records != nullptr) {
                UndergroundRecords_CloseFlagRecordsWindow(pc->records);
                pc->records = nullptr;
            }
            pc->state = 0;
        }
        break;
    case 8: BuildRadar(pc); break;
    case 9: ProcessRadar(pc); break;
    case 16:
        if (MessageDone()) {
            StopRadar(pc);
        }
        break;
    case 17: BuildGoodsList(pc, false); break;
    case 18: ProcessDeposit(pc); break;
    case 20: BuildGoodsList(pc, true); break;
    case 21: ProcessWithdraw(pc); break;
    case 19:
    case 22:
        if (MessageDone()) {
            // Back to the list the message came from: 19 builds the carried goods again and 22 the
            // PC's, so the player can move several in a row.
            pc->state = pc->state == 19 ? 17 : 20;
        }
        break;
    case 23:
        if (MessageDone()) {
            pc->state = 0;
        }
        break;
    default: pc->state = 0; break;
    }
}

} // namespace

// Expects the player's input to be stopped by the caller: every refusal here starts it again,
// while success leaves it stopped until the menu ends. Without a visit there is nowhere to put the
// close hook, so the menu doesn't open.
void Underground_OpenBasePc(FieldSystem *fieldSystem)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (sPc != nullptr || visit == nullptr) {
        CommPlayer_RestartInput();
        return;
    }
    auto *pc = static_cast<BasePcMenu *>(Heap_AllocFromHead(kHeap, sizeof(BasePcMenu)));
    if (pc == nullptr) {
        CommPlayer_RestartInput();
        return;
    }
    // Zeroing also sets state 0, so the task's first run builds the main list. The windows are
    // initialised separately so that the test for a window in use works before one is added.
    std::memset(pc, 0, sizeof *pc);
    Window_Init(&pc->window);
    Window_Init(&pc->title);
    pc->fieldSystem = fieldSystem;
    pc->task = SysTask_Create(BasePcTask, pc, kTaskPriority);
    if (pc->task == nullptr) {
        Heap_Free(pc);
        CommPlayer_RestartInput();
        return;
    }
    // Published once the task exists, so a failed creation leaves no trace and the next attempt
    // isn't refused.
    sPc = pc;
    visit->closeHookTask = pc->task;
    visit->closeHookFunction = ForceClose;
    visit->closeHookArgument = pc;
}

u32 UndergroundBasePc_IsOpen()
{
    return sPc != nullptr ? 1 : 0;
}

u32 UndergroundBasePc_GetState()
{
    return sPc != nullptr ? sPc->state : UNDERGROUND_PC_NO_STATE;
}

// Follows the list built last, so during the radar it answers 4, and in a goods list the goods
// plus one. The number stays after that list has closed.
u32 UndergroundBasePc_GetMainRowCount()
{
    return sPc != nullptr ? sPc->rows : 0;
}

// Works without an open menu. The goods are added to the PC first and taken from the bag just when
// that succeeded, so a full PC costs the player nothing. An empty place or a missing save answers
// 0.
u32 UndergroundBasePc_DepositGoods(u32 index, FieldSystem *fieldSystem)
{
    SaveData *save = UndergroundField_GetSaveData(fieldSystem);
    UndergroundData *data = save != nullptr ? SaveData_GetUnderground(save) : nullptr;
    const u32 id = data != nullptr ? Underground_GetBagItem(data, UNDERGROUND_BAG_CARRIED_GOODS, index) : 0;
    if (id == 0 || Underground_AddGoods(data, id) == 0) {
        return 0;
    }
    Underground_RemoveBagItem(data, UNDERGROUND_BAG_CARRIED_GOODS, index);
    return 1;
}

s32 UndergroundBasePc_WithdrawGoods(u32 index, FieldSystem *fieldSystem)
{
    SaveData *save = UndergroundField_GetSaveData(fieldSystem);
    UndergroundData *data = save != nullptr ? SaveData_GetUnderground(save) : nullptr;
    const u32 id = data != nullptr ? Underground_GetGoods(data, index) : 0;
    if (id == 0) {
        return 0;
    }
    // Tested before anything moves, so goods standing in the base are left untouched in both
    // stores. The answer -1 lets the menu name this reason.
    if (Underground_IsGoodsPlaced(data, index) != 0) {
        return -1;
    }
    // As with the deposit, the bag takes the goods before the PC gives them up, and a full bag
    // leaves the PC unchanged.
    if (Underground_AddCarriedGoods(data, id) == 0) {
        return 0;
    }
    Underground_RemoveGoods(data, index);
    return 1;
}

// Reads the remembered place, which is written when a list is freed or pulled back at its
// building, so movement within an open list doesn't show yet. Scroll 3 with cursor 2 is row 5,
// counted from 0.
u32 UndergroundBasePc_GetListRow(bool withdraw)
{
    const ListPosition &position = withdraw ? sWithdrawPosition : sDepositPosition;
    return static_cast<u32>(position.scroll) + position.cursor;
}
