// The trader's screen: the first menu (buy, sell, cancel), the offer list
// with its price panel, the spheres to pay with, the sell list and its
// question, one state machine of states 0-18.
#include "game/underground/menus/underground_trader.h"

#include "game/data/blocks/block_access.h"
#include "game/data/underground/underground_block.h"
#include "game/data/underground/underground_goods.h"
#include "game/graphics/bg/window.h"
#include "game/link/room/comm_player.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/memory/sys_task.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "game/underground/menus/underground_boxes.h"
#include "game/underground/menus/underground_menu.h"
#include "game/underground/menus/underground_menu_internal.h"
#include "game/underground/menus/underground_script_messages.h"
#include "game/underground/underground_field_access.h"
#include "game/underground/underground_link.h"
#include "game/underground/underground_message_box.h"
#include "game/underground/underground_visit.h"

#include <cstring>

namespace {

constexpr u32 kTaskPriority = 10'000;
constexpr u32 kHeap = UNDERGROUND_MENU_HEAP_ID;
constexpr u32 kSoundChoice = 1500;
constexpr u32 kSoundDeal = 1507;
// Negative, so it cannot clash with the other row values, which are offer slots, bag indices and
// menu choices from 0 up.
constexpr intptr_t kCancelRow = -2;
constexpr u32 kRowsShown = 6;
constexpr u32 kNoState = 0xFFFFFFFF;
constexpr u16 kFrameTile = UNDERGROUND_MENU_FRAME_TILE;
constexpr u8 kFramePalette = UNDERGROUND_MENU_FRAME_PALETTE;
// Its 6 x 4 tiles take 543-566, the end of the range the three-row first menu uses (495-566). The
// two can share it because the first menu is removed before the question opens.
constexpr WindowTemplate kYesNoWindow = { 3, 25, 13, 6, 4, 13, 543 };

// Remembered list positions by list id (first menu 19, offers 13 + kind,
// sell lists 16 + kind, spheres 12).
constexpr u32 kListFirst = 19;
constexpr u32 kListOffers = 13;
constexpr u32 kListSell = 16;
constexpr u32 kListSpheres = 12;
// One more than the highest list id, kListFirst. It sizes sPositions, so a higher id needs a
// higher value here.
constexpr u32 kListIds = 20;

enum Entry : u32 {
    kEntryWelcome = 0,
    kEntryWhichSphere = 1,
    kEntryDeal = 2,
    kEntryBagFull = 3,
    kEntryWrongKind = 4,
    kEntryTooSmall = 5,
    kEntryGotItem = 6,
    kEntryGotSphere = 7,
    kEntryAnythingElse = 8,
    kEntryGoodbye = 9,
    kEntrySellAsk = 10,
    kEntrySold = 11,
    kEntrySpheresTitle = 19,
    kEntryTrapsTitle = 20,
    kEntryGoodsTitle = 21,
    // The screen's mode is added to this, giving 23 for buying and 24 for selling, so entry 24 is
    // in use although it has no name here.
    kEntryPanelTitle = 23,
    kEntryPanelPrice = 25,
    kEntryPanelNotTaken = 26,
    kEntryTreasureWelcome = 27,
    kEntryTreasuresTitle = 29,
};

// The label's entry in the trader's bank and the value the list returns when the row is chosen.
struct FirstMenuRow {
    u32 entry;
    intptr_t value;
};

// Per trader kind: the first menu's rows, the names' bank, the sell bag
// and its description offset in the names' bank.
struct KindRow {
    FirstMenuRow rows[3];
    u8 rowCount;
    u32 namesBank;
    UndergroundBag sellBag;
    u32 sellTitle;
    // An item's name is the entry with its id and its description lies this far behind it: trap 5
    // is named by entry 5 and described by entry 5 + 34 = 39.
    u32 descriptionOffset;
};

// Indexed by UndergroundTraderKind, so the rows must keep that order. The treasure buyer has no
// buying row: value 0 there means selling, which ProcessFirstMenu handles by looking at the kind.
constexpr KindRow kKinds[3] = {
    { { { 16, 0 }, { 17, 1 }, { 18, kCancelRow } }, 3, UNDERGROUND_BANK_GOODS_NAMES, UNDERGROUND_BAG_CARRIED_GOODS,
        kEntryGoodsTitle, 138 },
    { { { 13, 0 }, { 14, 1 }, { 15, kCancelRow } }, 3, UNDERGROUND_BANK_TRAP_NAMES, UNDERGROUND_BAG_TRAPS,
        kEntryTrapsTitle, 34 },
    { { { 28, 0 }, { 22, kCancelRow }, {} }, 2, UNDERGROUND_BANK_ITEM_NAMES, UNDERGROUND_BAG_TREASURES,
        kEntryTreasuresTitle, 62 },
};

struct Position {
    u16 scroll;
    u16 cursor;
};

// Everything one open trader screen owns. UndergroundTrader_Open allocates it filled with zeros,
// the task works on it one state per call, and Free releases it.
struct TraderScreen {
    FieldSystem *fieldSystem;
    SysTask *task;
    u32 state;
    u32 kind;
    u32 index;
    // 0 while buying, 1 while selling; picks the next state after the first menu and the price
    // panel's title.
    u32 mode;
    UndergroundTraderOffers offers;
    // The price of the sell list row last under the cursor. The sale pays this value without
    // computing it again.
    UndergroundPrice sellPrice;
    // Changes meaning with the state: the offer slot while a sphere is being picked, the bought
    // item's id after the deal, and the bag index while selling.
    u32 chosen;
    // Tells which entry of sPositions belongs to the list now shown.
    u32 listId;
    Window menuWindow;
    Window panel;
    Window title;
    StringList *items;
    ListMenu *list;
    ChoiceMenu *yesNo;
};

// The one open screen, or null. It keeps a second one from opening and answers the state queries.
TraderScreen *sScreen;
// Kept outside the screen, so a list reopens where the player left it even after the trader was
// closed. ShowList fits the saved values to the new row count.
Position sPositions[kListIds];
UndergroundPrice sPanelPrice;

const KindRow &Kind(const TraderScreen *screen)
{
    // An unknown kind falls back to the goods row, so the table is not read past its end.
    return kKinds[screen->kind < 3 ? screen->kind : 0];
}

UndergroundData *Block(const TraderScreen *screen)
{
    SaveData *save = UndergroundField_GetSaveData(screen->fieldSystem);
    return save != nullptr ? SaveData_GetUnderground(save) : nullptr;
}

u32 Seed(const TraderScreen *screen)
{
    SaveData *save = UndergroundField_GetSaveData(screen->fieldSystem);
    const UndergroundBlock *block = save != nullptr ? UndergroundBlock_Get(save) : nullptr;
    // Without a save block the seed is 0; offers and prices are then still drawn, and are the same
    // each time.
    return block != nullptr ? block->seed : 0;
}

BgConfig *Config(const TraderScreen *screen)
{
    return UndergroundField_GetBgConfig(screen->fieldSystem);
}

UndergroundMessageBox *Box()
{
    return Underground_GetBaseMessageBox();
}

bool Printed()
{
    return UndergroundMessageBox_IsPrinting(Box()) == 0;
}

bool Pressed(u32 keys)
{
    return (Input_NewKeys() & keys) != 0;
}

// Starts the message and sets the state for the next task call. Printing goes on meanwhile, so a
// state that must not run ahead of the text has to test Printed() itself.
void Say(TraderScreen *screen, u32 entry, u32 next)
{
    UndergroundScript_ShowBaseMessage(entry);
    screen->state = next;
}

void RemoveWindow(Window *window)
{
    // Windows that are not in use are skipped, so callers can remove any of the screen's windows
    // without knowing which are open. The frame and contents are cleared first, while the window
    // still exists.
    if (Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 1);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
}

void RemoveMenu(TraderScreen *screen)
{
    // The list was built on the items and the window, so it is freed before them. Freeing it also
    // writes its last position to sPositions. The pointers are set to null so that a second call
    // does nothing.
    if (screen->list != nullptr) {
        Position &position = sPositions[screen->listId < kListIds ? screen->listId : 0];
        ListMenu_Free(screen->list, &position.scroll, &position.cursor);
        screen->list = nullptr;
    }
    if (screen->items != nullptr) {
        StringList_Free(screen->items);
        screen->items = nullptr;
    }
    RemoveWindow(&screen->menuWindow);
}

void RemoveAll(TraderScreen *screen)
{
    RemoveMenu(screen);
    RemoveWindow(&screen->panel);
    RemoveWindow(&screen->title);
}

// Prints one entry of a message bank, filled in from `words` if given. Each step runs only if the
// one before it succeeded, and whatever was created is freed at the end, so a failed allocation
// just prints nothing. The caller schedules the copy to VRAM.
void PrintEntry(Window *window, u32 bank, u32 entry, StringTemplate *words, u32 x, u32 y)
{
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, bank, kHeap);
    String *raw = loader != nullptr ? MessageLoader_GetNewString(loader, entry) : nullptr;
    String *text = raw != nullptr ? String_New(200, kHeap) : nullptr;
    if (text != nullptr) {
        if (words != nullptr) {
            StringTemplate_Format(words, text, raw);
        } else {
            String_Copy(text, raw);
        }
        TextPrinter_Add(window, 0, text, x, y, 0, nullptr);
        String_Free(text);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
}

void ShowTitle(TraderScreen *screen, u32 entry)
{
    Window_Add(Config(screen), &screen->title, 3, 1, 1, 7, 4, 13, 51);
    if (Window_IsInUse(&screen->title)) {
        WindowFrame_DrawStandard(&screen->title, 1, kFrameTile, kFramePalette);
        Window_FillColor(&screen->title, 15);
        PrintEntry(&screen->title, UNDERGROUND_BANK_TRADER, entry, nullptr, 1, 1);
        Window_ScheduleCopyToVram(&screen->title);
    }
}

void ShowPanel(TraderScreen *screen)
{
    // The panel may still be open when the player goes back from the spheres to the offers; it is
    // then cleared and used again.
    if (!Window_IsInUse(&screen->panel)) {
        Window_Add(Config(screen), &screen->panel, 3, 1, 12, 12, 4, 13, 1);
        if (Window_IsInUse(&screen->panel)) {
            WindowFrame_DrawStandard(&screen->panel, 1, kFrameTile, kFramePalette);
        }
    }
    if (Window_IsInUse(&screen->panel)) {
        Window_FillColor(&screen->panel, 15);
        Window_ScheduleCopyToVram(&screen->panel);
    }
}

// The row's price, its kind's name and size; entry 26 when not taken.
void DrawPrice(TraderScreen *screen, bool item, UndergroundPrice price)
{
    // Recorded before the window test, so UndergroundTrader_GetPanelPrice follows the cursor even
    // if the panel could not open.
    sPanelPrice = item ? price : UndergroundPrice {};
    if (!Window_IsInUse(&screen->panel)) {
        return;
    }
    Window_FillColor(&screen->panel, 15);
    PrintEntry(&screen->panel, UNDERGROUND_BANK_TRADER, kEntryPanelTitle + screen->mode, nullptr, 1, 1);
    if (item && price.kind == 0) {
        PrintEntry(&screen->panel, UNDERGROUND_BANK_TRADER, kEntryPanelNotTaken, nullptr, 1, 17);
    } else if (item) {
        StringTemplate *words = StringTemplate_New(kHeap);
        if (words != nullptr) {
            StringTemplate_SetFromBank(words, 2, price.kind, UNDERGROUND_BANK_ITEM_NAMES);
            // The remainder keeps the number within the two digits its field has.
            StringTemplate_SetNumber(words, 6, price.size % 100, 2, NUMBER_FILL_SPACES, 1);
            PrintEntry(&screen->panel, UNDERGROUND_BANK_TRADER, kEntryPanelPrice, words, 1, 17);
            StringTemplate_Free(words);
        }
    }
    Window_ScheduleCopyToVram(&screen->panel);
}

void Describe(TraderScreen *screen, u32 bank, u32 entry)
{
    UndergroundMessageBox *box = Underground_GetListMessageBox();
    // The entry number has a meaning only within its bank, so the bank is set first.
    UndergroundMessageBox_SetBank(box, bank);
    UndergroundMessageBox_ShowEntryAtOnce(box, entry, 0, nullptr);
    (void)screen;
}

// A cursor callback is given only the list; the screen is the user data that ShowList stored in
// the template.
TraderScreen *Owner(ListMenu *list)
{
    return static_cast<TraderScreen *>(
        reinterpret_cast<void *>(ListMenu_GetAttribute(list, LIST_MENU_ATTRIBUTE_USER_DATA)));
}

// The row value is the offer slot, which indexes ids and prices directly. The cancel row's -2
// lands in the first branch, which empties the panel and closes the description.
void OnOfferCursor(ListMenu *list, intptr_t value, u8)
{
    TraderScreen *screen = Owner(list);
    if (screen == nullptr) {
        return;
    }
    if (value < 0 || value >= static_cast<intptr_t>(UNDERGROUND_TRADER_OFFERS)) {
        DrawPrice(screen, false, {});
        UndergroundMessageBox_Close(Underground_GetListMessageBox());
        return;
    }
    DrawPrice(screen, true, screen->offers.prices[value]);
    Describe(screen, Kind(screen).namesBank, screen->offers.ids[value] + Kind(screen).descriptionOffset);
}

// Besides drawing the panel this sets sellPrice, which ProcessSellList tests and AnswerSell pays,
// so the price shown is the price handed to the sale. The row value is the bag index.
void OnSellCursor(ListMenu *list, intptr_t value, u8)
{
    TraderScreen *screen = Owner(list);
    if (screen == nullptr) {
        return;
    }
    if (value < 0) {
        screen->sellPrice = {};
        DrawPrice(screen, false, {});
        UndergroundMessageBox_Close(Underground_GetListMessageBox());
        return;
    }
    const u32 id = Underground_GetBagItem(Block(screen), Kind(screen).sellBag, static_cast<u32>(value));
    screen->sellPrice = UndergroundTrader_GetBuyingPrice(Seed(screen), screen->index, screen->kind, id);
    DrawPrice(screen, true, screen->sellPrice);
    Describe(screen, Kind(screen).namesBank, id + Kind(screen).descriptionOffset);
}

// The list on layer 3 at (19, 3), 12 tiles wide.
void ShowList(TraderScreen *screen, u32 listId, u32 rows, u16 baseTile, ListMenuCursorCallback callback)
{
    screen->listId = listId;
    Position &position = sPositions[listId];
    // If nothing was added to the list, the first item is the terminator and the caller's row
    // count does not hold.
    const u32 count = StringList_IsTerminator(screen->items) ? 0 : rows;
    // Pulls a saved position back when the list has become shorter: with 8 rows and a saved scroll
    // of 5, 5 + 6 is past 8, so the scroll becomes 2 and rows 2-7 are shown.
    if (position.scroll + kRowsShown > count) {
        position.scroll = static_cast<u16>(count > kRowsShown ? count - kRowsShown : 0);
    }
    const u32 shown = count < kRowsShown ? count : kRowsShown;
    // The cursor counts from the top of the visible rows, so it is limited by them: with 3 shown,
    // a saved 5 becomes 2.
    if (position.cursor >= shown) {
        position.cursor = static_cast<u16>(shown > 0 ? shown - 1 : 0);
    }
    // Lists with a callback get a fixed height of six rows, two tiles each. Their 12 x 12 = 144
    // tiles starting at 351 end at 494, just below the first menu's 495.
    const u8 height = static_cast<u8>(callback == nullptr ? 2 * rows : 2 * kRowsShown);
    Window_Add(Config(screen), &screen->menuWindow, 3, 19, 3, 12, height, 13, baseTile);
    // No list is made here, and RunList then takes A or B as cancel, so the player is not stuck.
    // RemoveMenu still removes the window if it was added.
    if (!Window_IsInUse(&screen->menuWindow) || count == 0) {
        return;
    }
    WindowFrame_DrawStandard(&screen->menuWindow, 1, kFrameTile, kFramePalette);
    Window_FillColor(&screen->menuWindow, 15);
    ListMenuTemplate t {};
    t.items = screen->items;
    t.cursorCallback = callback;
    t.window = &screen->menuWindow;
    t.itemCount = static_cast<u16>(count);
    t.rowsShown = static_cast<u16>(callback == nullptr ? rows : shown);
    t.itemX = 8;
    t.letterColor = 1;
    t.backgroundColor = 15;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_LEFT_RIGHT;
    // Owner reads this back in the cursor callbacks.
    t.userData = screen;
    screen->list = ListMenu_New(&t, position.scroll, position.cursor, kHeap);
    Window_ScheduleCopyToVram(&screen->menuWindow);
}

void BuildFirstMenu(TraderScreen *screen)
{
    const KindRow &kind = Kind(screen);
    // Drawn again on each return to this menu, also after a purchase; with the same seed the five
    // offers stay the same. A treasure buyer's offers keep the zeros from allocation.
    if (screen->kind != UNDERGROUND_TRADER_TREASURES) {
        screen->offers = UndergroundTrader_DrawOffers(Seed(screen), screen->index, screen->kind,
            UndergroundField_IsNationalIndexOn(screen->fieldSystem));
    }
    screen->items = StringList_New(kind.rowCount, kHeap);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, UNDERGROUND_BANK_TRADER, kHeap);
    for (u32 i = 0; i < kind.rowCount && loader != nullptr && screen->items != nullptr; i++) {
        StringList_AddFromMessage(screen->items, loader, kind.rows[i].entry, kind.rows[i].value);
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    if (screen->items != nullptr) {
        ShowList(screen, kListFirst, kind.rowCount, 495, nullptr);
    }
    // The state moves on even when no list could be built, because RunList can handle that case.
    screen->state = 3;
}

void BuildOffers(TraderScreen *screen)
{
    ShowPanel(screen);
    const KindRow &kind = Kind(screen);
    screen->items = StringList_New(UNDERGROUND_TRADER_OFFERS + 1, kHeap);
    MessageLoader *loader = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, kind.namesBank, kHeap);
    u32 rows = 0;
    for (u32 n = 0; n < UNDERGROUND_TRADER_OFFERS && loader != nullptr && screen->items != nullptr; n++) {
        if (screen->offers.ids[n] != 0) {
            // The value is the slot, not the visible row. With slot 1 empty, the second row shown
            // has value 2 and still finds its own id and price.
            StringList_AddFromMessage(screen->items, loader, screen->offers.ids[n], n);
            rows++;
        }
    }
    if (loader != nullptr && screen->items != nullptr) {
        // The cancel row takes its label from entry 0 of the names' bank.
        StringList_AddFromMessage(screen->items, loader, 0, kCancelRow);
        rows++;
    }
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    if (screen->items != nullptr) {
        ShowList(screen, kListOffers + screen->kind, rows, 351, OnOfferCursor);
    }
    screen->state = 5;
}

// Rows of bag items (sphere rows "kind size") with their bag indices.
void AddBagRows(TraderScreen *screen, UndergroundBag bag, u32 bank)
{
    UndergroundData *data = Block(screen);
    const u32 count = Underground_CountBag(data, bag);
    // One place more than the bag holds, for the cancel row.
    screen->items = StringList_New(count + 1, kHeap);
    if (screen->items == nullptr) {
        return;
    }
    MessageLoader *names = MessageLoader_New(0, ARCHIVE_ID_MESSAGES, bank, kHeap);
    String *empty = String_New(1, kHeap);
    for (u32 i = 0; i < count; i++) {
        const u32 id = Underground_GetBagItem(data, bag, i);
        // An id past the end of the bank gets a blank row instead of being left out, so the item
        // can still be chosen and the row count still matches the bag.
        if (names != nullptr && id < MessageLoader_GetCount(names)) {
            StringList_AddFromMessage(screen->items, names, id, i);
        } else if (empty != nullptr) {
            StringList_AddString(screen->items, empty, i);
        }
    }
    if (names != nullptr && MessageLoader_GetCount(names) > 0) {
        StringList_AddFromMessage(screen->items, names, 0, kCancelRow);
    } else if (empty != nullptr) {
        StringList_AddString(screen->items, empty, kCancelRow);
    }
    if (names != nullptr) {
        MessageLoader_Free(names);
    }
    if (empty != nullptr) {
        String_Free(empty);
    }
}

void BuildSpheres(TraderScreen *screen)
{
    AddBagRows(screen, UNDERGROUND_BAG_SPHERES, UNDERGROUND_BANK_ITEM_NAMES);
    const u32 rows = Underground_CountBag(Block(screen), UNDERGROUND_BAG_SPHERES) + 1;
    if (screen->items != nullptr) {
        ShowList(screen, kListSpheres, rows, 351, nullptr);
    }
    ShowTitle(screen, kEntrySpheresTitle);
    UndergroundMessageBox_SetItemName(Box(), 2, 0);
    screen->state = 8;
}

void BuildSellList(TraderScreen *screen)
{
    ShowPanel(screen);
    const KindRow &kind = Kind(screen);
    AddBagRows(screen, kind.sellBag, kind.namesBank);
    // The extra row is cancel, which AddBagRows puts after the items.
    const u32 rows = Underground_CountBag(Block(screen), kind.sellBag) + 1;
    if (screen->items != nullptr) {
        ShowList(screen, kListSell + screen->kind, rows, 351, OnSellCursor);
    }
    ShowTitle(screen, kind.sellTitle);
    screen->state = 13;
}

// Puts an item's name into a word slot of the talk box, taken from the names that belong to the
// trader's kind. It has to be called before the message that uses the slot is started.
void SetNameOf(TraderScreen *screen, u32 slot, u32 id)
{
    switch (screen->kind) {
    case UNDERGROUND_TRADER_TRAPS: UndergroundMessageBox_SetTrapName(Box(), slot, id); break;
    case UNDERGROUND_TRADER_GOODS: UndergroundMessageBox_SetGoodsName(Box(), slot, id); break;
    default: UndergroundMessageBox_SetItemName(Box(), slot, id); break;
    }
}

intptr_t RunList(TraderScreen *screen)
{
    // Without a list there is nothing to move in, so A and B both count as cancel and the calling
    // state can end.
    if (screen->list == nullptr) {
        return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0 ? MENU_CANCELLED : MENU_NOTHING_CHOSEN;
    }
    // Scroll plus cursor row is the absolute row: scroll 2 and cursor 3 is row 5. Comparing the
    // sums plays the sound only when another row was reached, whether the cursor moved or the list
    // scrolled.
    const u16 before = screen->list->scrollOffset + screen->list->cursorRow;
    const intptr_t result = ListMenu_ProcessInput(screen->list);
    const u16 after = screen->list->scrollOffset + screen->list->cursorRow;
    Position &position = sPositions[screen->listId];
    // Saved on each call, so sPositions follows the open list and does not wait for it to be
    // freed.
    ListMenu_GetScrollAndCursor(screen->list, &position.scroll, &position.cursor);
    if (before != after) {
        Sound_PlayEffect(kSoundChoice);
    }
    return result;
}

void ProcessFirstMenu(TraderScreen *screen)
{
    const intptr_t result = RunList(screen);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    Sound_PlayEffect(kSoundChoice);
    if (result == MENU_CANCELLED || result == kCancelRow) {
        RemoveAll(screen);
        screen->state = 17;
        return;
    }
    RemoveMenu(screen);
    // The treasure buyer's first row has value 0 but means selling, so the kind decides there. For
    // the others 0 is buying and 1 is selling.
    screen->mode = screen->kind == UNDERGROUND_TRADER_TREASURES ? 1 : static_cast<u32>(result != 0);
    screen->state = screen->mode == 0 ? 4 : 12;
}

void ProcessOffers(TraderScreen *screen)
{
    const intptr_t result = RunList(screen);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    Sound_PlayEffect(kSoundChoice);
    // Cancel and an empty slot both lead back to the first menu; state 2 shows it without the
    // welcome.
    if (result < 0 || result >= static_cast<intptr_t>(UNDERGROUND_TRADER_OFFERS)
        || screen->offers.ids[result] == 0) {
        RemoveAll(screen);
        screen->state = 2;
        return;
    }
    screen->chosen = static_cast<u32>(result);
    SetNameOf(screen, 2, screen->offers.ids[result]);
    Say(screen, kEntryWhichSphere, 6);
}

void ProcessSpheres(TraderScreen *screen)
{
    if (!Printed()) {
        return;
    }
    const intptr_t result = RunList(screen);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    // Back to the offers, not to the first menu. The price panel stays open because BuildOffers
    // goes on using it.
    if (result < 0) {
        RemoveMenu(screen);
        RemoveWindow(&screen->title);
        screen->state = 4;
        return;
    }
    const u32 n = screen->chosen < UNDERGROUND_TRADER_OFFERS ? screen->chosen : 0;
    // The chosen row's value is the sphere's index in its bag. Buy checks kind and size itself, so
    // the player may pick any sphere and gets the reason if it is refused.
    const u32 answer = UndergroundTrader_Buy(Block(screen), screen->kind, screen->offers.ids[n],
        screen->offers.prices[n], static_cast<u32>(result));
    RemoveAll(screen);
    switch (answer) {
    case UNDERGROUND_TRADE_BAG_FULL: Say(screen, kEntryBagFull, 10); break;
    case UNDERGROUND_TRADE_WRONG_KIND: Say(screen, kEntryWrongKind, 10); break;
    case UNDERGROUND_TRADE_TOO_SMALL: Say(screen, kEntryTooSmall, 10); break;
    // Any other answer is the id of the item bought. It replaces the slot in `chosen`, because
    // state 9 names the item from there.
    default:
        screen->chosen = answer;
        Say(screen, kEntryDeal, 9);
        break;
    }
}

void ProcessSellList(TraderScreen *screen)
{
    const intptr_t result = RunList(screen);
    if (result == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (result < 0) {
        UndergroundMessageBox_Close(Underground_GetListMessageBox());
        RemoveAll(screen);
        screen->state = 2;
        return;
    }
    // The trader does not take this item: the press has no effect, and the list stays open with
    // its panel saying so.
    if (screen->sellPrice.kind == 0) {
        return;
    }
    UndergroundMessageBox_Close(Underground_GetListMessageBox());
    screen->chosen = static_cast<u32>(result);
    RemoveAll(screen);
    // The bag is still unchanged here, so `chosen` finds the item for the question and later the
    // same item for the sale.
    SetNameOf(screen, 2, Underground_GetBagItem(Block(screen), Kind(screen).sellBag, screen->chosen));
    UndergroundMessageBox_SetItemName(Box(), 4, screen->sellPrice.kind);
    Say(screen, kEntrySellAsk, 14);
}

void AnswerSell(TraderScreen *screen)
{
    // If the yes/no menu could not be created, the talk ends without a sale.
    if (screen->yesNo == nullptr) {
        screen->state = 17;
        return;
    }
    const intptr_t answer = ChoiceMenu_ProcessYesNo(screen->yesNo, kHeap);
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    // Cleared so that Free does not hand a menu that was already answered to ChoiceMenu_FreeYesNo.
    screen->yesNo = nullptr;
    // 0 is yes. Any other answer leads straight to the goodbye, not back to the sell list.
    if (answer != 0) {
        screen->state = 17;
        return;
    }
    // This result means that nothing changed, so the player keeps the item and can choose again
    // from the first menu.
    if (UndergroundTrader_Sell(Block(screen), screen->kind, screen->chosen, screen->sellPrice)
        == UNDERGROUND_TRADE_BAG_FULL) {
        Say(screen, kEntryBagFull, 10);
        return;
    }
    Say(screen, kEntrySold, 16);
}

void ReleaseHook()
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    // The hook is cleared only while it still belongs to this screen's task; one set by someone
    // else since then is left alone. The test reads sScreen, so this must run before Free.
    if (visit != nullptr && sScreen != nullptr && visit->closeHookTask == sScreen->task) {
        visit->closeHookTask = nullptr;
        visit->closeHookFunction = nullptr;
        visit->closeHookArgument = nullptr;
    }
}

void Free(TraderScreen *screen)
{
    RemoveAll(screen);
    if (screen->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(screen->yesNo, kHeap);
    }
    // The task pointer lies in the memory about to be freed, so it is copied first. TraderTask
    // itself calls this in its last state, so nothing may read the screen afterwards.
    SysTask *task = screen->task;
    Heap_Free(screen);
    sScreen = nullptr;
    if (task != nullptr) {
        SysTask_Remove(task);
    }
}

// The visit's close hook, for ending the screen from outside its own task. The comparison with
// sScreen ignores an argument whose screen is no longer the open one.
void ForceClose(void *, void *argument)
{
    auto *screen = static_cast<TraderScreen *>(argument);
    if (screen != nullptr && screen == sScreen) {
        Free(screen);
    }
}

// Runs one state per call: 0-1 greet, 2-3 are the first menu, 4-9 buy, 10 leads back to the menu,
// 12-16 sell and 17-18 say goodbye. Building a list and reading its input are separate states, so
// input starts on the call after the list appears.
void TraderTask(SysTask *, void *data)
{
    auto *screen = static_cast<TraderScreen *>(data);
    switch (screen->state) {
    case 0:
        Say(screen, screen->kind == UNDERGROUND_TRADER_TREASURES ? kEntryTreasureWelcome : kEntryWelcome, 1);
        break;
    case 1:
        if (Printed()) {
            screen->state = 2;
        }
        break;
    case 2: BuildFirstMenu(screen); break;
    case 3: ProcessFirstMenu(screen); break;
    case 4: BuildOffers(screen); break;
    case 5: ProcessOffers(screen); break;
    case 6:
        if (Printed() && Pressed(INPUT_KEY_A)) {
            screen->state = 7;
        }
        break;
    case 7:
        SetNameOf(screen, 2, screen->offers.ids[screen->chosen < UNDERGROUND_TRADER_OFFERS ? screen->chosen : 0]);
        BuildSpheres(screen);
        break;
    case 8: ProcessSpheres(screen); break;
    case 9:
        if (Printed() && Pressed(INPUT_KEY_A)) {
            // `chosen` holds the item id by now, set by ProcessSpheres after the deal.
            SetNameOf(screen, 2, screen->chosen);
            Sound_PlayEffect(kSoundDeal);
            Say(screen, kEntryGotItem, 10);
        }
        break;
    case 10:
        if (Printed() && Pressed(INPUT_KEY_A)) {
            // State 2 does not wait for the text, so the first menu opens while this message is
            // still printing.
            Say(screen, kEntryAnythingElse, 2);
        }
        break;
    case 11: Say(screen, kEntryBagFull, 10); break;
    case 12: BuildSellList(screen); break;
    case 13: ProcessSellList(screen); break;
    case 14:
        // No key is needed here; the yes/no menu opens as soon as the question is fully printed.
        if (Printed()) {
            screen->yesNo = ChoiceMenu_NewYesNo(Config(screen), &kYesNoWindow, kFrameTile, kFramePalette, kHeap);
            screen->state = 15;
        }
        break;
    case 15: AnswerSell(screen); break;
    case 16:
        if (Printed() && Pressed(INPUT_KEY_A)) {
            // The box's words are filled before Say starts the message that shows the sphere's
            // size and name.
            UndergroundMessageBox_SetNumber(Box(), 6, screen->sellPrice.size % 100, 2);
            UndergroundMessageBox_SetItemName(Box(), 2, screen->sellPrice.kind);
            Sound_PlayEffect(kSoundDeal);
            Say(screen, kEntryGotSphere, 10);
        }
        break;
    case 17: Say(screen, kEntryGoodbye, 18); break;
    // State 18, the end. The hook is released while the screen still exists, then the screen is
    // freed, and the player can move again only after that.
    default:
        if (Printed() && Pressed(INPUT_KEY_A | INPUT_KEY_B)) {
            UndergroundMessageBox_Close(Box());
            ReleaseHook();
            Free(screen);
            CommPlayer_RestartInput();
        }
        break;
    }
}

} // namespace

u32 UndergroundTrader_Open(FieldSystem *fieldSystem)
{
    UndergroundVisit *visit = UndergroundVisit_Get();
    if (sScreen != nullptr || visit == nullptr) {
        return 0;
    }
    const u32 own = UndergroundLink_Get().ownId();
    u32 kind = 0;
    u32 index = 0;
    // The trader is looked up by the tile the own player faces. With none there, nothing has been
    // allocated or stopped yet, so returning is enough.
    if (UndergroundTrader_Find(CommPlayer_GetFrontX(own), CommPlayer_GetFrontZ(own), &kind, &index) == 0) {
        return 0;
    }
    auto *screen = static_cast<TraderScreen *>(Heap_AllocFromHead(kHeap, sizeof(TraderScreen)));
    if (screen == nullptr) {
        return 0;
    }
    // The zeros are the starting state 0 and the null list, items and yes/no pointers that
    // RemoveAll and Free test before releasing anything.
    std::memset(screen, 0, sizeof *screen);
    Window_Init(&screen->menuWindow);
    Window_Init(&screen->panel);
    Window_Init(&screen->title);
    screen->fieldSystem = fieldSystem;
    screen->kind = kind;
    screen->index = index;
    screen->task = SysTask_Create(TraderTask, screen, kTaskPriority);
    // The screen is not yet in sScreen or in the visit's hook, so freeing its memory undoes
    // everything.
    if (screen->task == nullptr) {
        Heap_Free(screen);
        return 0;
    }
    sScreen = screen;
    // Lets the visit close the screen through ForceClose; ReleaseHook takes the entry back on a
    // normal close.
    visit->closeHookTask = screen->task;
    visit->closeHookFunction = ForceClose;
    visit->closeHookArgument = screen;
    Sound_PlayEffect(kSoundChoice);
    // Stays stopped until the last state of TraderTask calls CommPlayer_RestartInput.
    CommPlayer_StopInput();
    return 1;
}

u32 UndergroundTrader_IsOpen()
{
    return sScreen != nullptr ? 1 : 0;
}

u32 UndergroundTrader_GetState()
{
    return sScreen != nullptr ? sScreen->state : kNoState;
}

const UndergroundTraderOffers *UndergroundTrader_GetShownOffers()
{
    // Points into the open screen, so it must not be kept after the screen closes. The offers are
    // zeros until the first menu has been built.
    return sScreen != nullptr ? &sScreen->offers : nullptr;
}

UndergroundPrice UndergroundTrader_GetPanelPrice()
{
    return sPanelPrice;
}
