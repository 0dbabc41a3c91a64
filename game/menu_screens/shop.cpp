/*
 * Runs a shop as a field task. Shop_Start copies the wares into a work record and passes it to
 * callTask; Shop_Task then does one state per call and returns 1 once it has freed the record. The
 * step functions read the keys and return the next state, so their numbers must match the cases of
 * Shop_Task. Buying goes from the list through quantity, question and thanks to the purchase and
 * back to the list, while selling hands over to the bag and returns to the top menu. The field's
 * services come through the registered access.
 */
#include "game/menu_screens/shop.h"

#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/graphics/bg_config.h"
#include "game/graphics/window.h"
#include "game/menu_screens/bag_screen.h"
#include "game/menu_screens/shop_rules.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/small_ui.h"

#include <cstring>

namespace {

constexpr u32 kBank = 543;
constexpr u32 kStringLength = 96;
constexpr u8 kLayer = 3;
constexpr u8 kPalette = 13;
constexpr u32 kSound = 1500;
constexpr u32 kCountSound = 1592;
constexpr u32 kPurchaseSound = 1604;
constexpr u32 kBonusRecord = 50;
constexpr u16 kShopCounterLimit = 10'000;
constexpr u8 kNoPrinter = 0xFF;
constexpr u8 kSlideFacingLeft = 8;
constexpr u8 kSlide = 10;

// Buy and sell have the numbers of the states they lead to; quit leads to 19. TopMenuStep does the
// mapping.
enum Top : s8 { kTopBuy = 2, kTopSell = 14, kTopQuit = -2 };

enum Message : u32 {
    kQuitMessage = 1,
    kAnythingElse = 2,
    kNoMoney = 3,
    kHowMany = 4,
    kConfirm = 5,
    kThanks = 6,
    kBonus = 10,
    kGoodsThanks = 11,
    kSealThanks = 13,
    kMachineConfirm = 27,
    kPointsQuit = 31,
    kPointsHowMany = 33,
    kPointsConfirm = 35,
    kPointsMachineConfirm = 36,
    kNoPoints = 37,
};

const ShopFieldAccess *sAccess = nullptr;

} // namespace

// Everything one shop needs, zeroed by Shop_Start and released by FreeWork. config may be null: no
// window opens then, and the states still advance.
struct ShopWork {
    FieldSystem *fieldSystem;
    SaveData *save;
    BgConfig *config;
    Window listWindow;
    Window messageWindow;
    Window moneyWindow;
    MessageLoader *texts;
    StringTemplate *words;
    String *work;
    // The shop's own copy of the stock: count ids, then SHOP_LIST_END.
    u16 *wares;
    u32 count;
    u32 kind;
    u32 countPurchases;
    // The case Shop_Task runs on its next call.
    u32 state;
    s8 topCursor;
    u8 topCount;
    s8 topValues[3];
    // scroll is the index drawn in the top row and cursor the row on screen: scroll 3 and cursor 2
    // select index 5.
    u16 scroll;
    u16 cursor;
    u8 printer;
    u8 slideFrames;
    u8 slideFrame;
    u8 purchases;
    u8 sales;
    u16 chosen;
    // Set back to 0 when the goods find no room.
    s16 quantity;
    u16 maximum;
    // Taken when the item is chosen and used for both the total shown and the charge, so the two
    // agree.
    u32 unitPrice;
    u32 lastMessage;
    // Held while the bag is open; ShopSell_ReturnFromBag frees it.
    BagScreenArgs *sellArgs;
};

namespace {

// Set once callTask has accepted the record and cleared by FreeWork; Shop_GetView reads it.
ShopWork *sRunning = nullptr;

bool IsMachine(u16 id)
{
    // Both ends count, which makes 93 ids. Their confirmation also names the move.
    return id >= 328 && id <= 420;
}

u32 ListEntries(const ShopWork *work)
{
    // The extra entry closes the list, so an empty stock still has one row to choose.
    return work->count + 1;
}

// The list row under the cursor: a stock index, or count for closing.
u32 Selected(const ShopWork *work)
{
    return work->scroll + work->cursor;
}

void Print(ShopWork *work, Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, 0xFF, colours, nullptr);
    }
}

void AddWindow(ShopWork *work, Window *window, u8 left, u8 top, u8 width, u8 height, u16 baseTile)
{
    // A window that is already open is kept, which lets ShowMessage come here for every message.
    if (work->config == nullptr || Window_IsInUse(window)) {
        return;
    }
    Window_Init(window);
    Window_Add(work->config, window, kLayer, left, top, width, height, kPalette, baseTile);
    Window_FillColor(window, 15);
    Window_ScheduleCopyToVram(window);
}

void RemoveWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        Window_ClearAndScheduleCopy(window);
        Window_Remove(window);
    }
}

// Message entry of bank 543 formatted into the message window.
void ShowMessage(ShopWork *work, u32 entry)
{
    // Recorded even when no text or window can be shown.
    work->lastMessage = entry;
    // Cleared first, so a missing bank or entry gives an empty text and not the previous one.
    String_Clear(work->work);
    if (work->texts != nullptr) {
        String *raw = MessageLoader_GetNewString(work->texts, entry);
        if (raw != nullptr) {
            // The words go into the text now, so names and numbers must be set before ShowMessage
            // is called.
            StringTemplate_Format(work->words, work->work, raw);
            String_Free(raw);
        }
    }
    AddWindow(work, &work->messageWindow, 2, 19, 27, 4, 152);
    // Without a window this value stays, MessageDone is true at once and the states move on.
    work->printer = kNoPrinter;
    if (Window_IsInUse(&work->messageWindow)) {
        Window_FillColor(&work->messageWindow, 15);
        work->printer = TextPrinter_Add(&work->messageWindow, 1, work->work, 0, 0, 1, nullptr);
    }
}

bool MessageDone(const ShopWork *work)
{
    return work->printer == kNoPrinter || TextPrinter_IsActive(work->printer) == 0;
}

bool KeyPressed()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

void SetGoodsName(ShopWork *work, u32 slot, u16 id)
{
    // Item names belong to these two kinds; for the others the slot is left alone.
    if (work->kind == SHOP_KIND_ITEMS || work->kind == SHOP_KIND_EXCHANGE) {
        StringTemplate_SetItemName(work->words, slot, id);
    }
}

void DrawMoney(ShopWork *work)
{
    if (!Window_IsInUse(&work->moneyWindow)) {
        return;
    }
    Window_FillColor(&work->moneyWindow, 15);
    String *number = String_New(8, SHOP_HEAP);
    // If the string cannot be made, the window is still cleared and copied, without a number.
    if (number != nullptr) {
        String_FormatInt(number, static_cast<s32>(Shop_GetMoney(work->save, work->kind)), 6, NUMBER_FILL_SPACES, 1);
        Print(work, &work->moneyWindow, number, 8, 16, 1u << 16 | 2u << 8 | 15u);
        String_Free(number);
    }
    Window_ScheduleCopyToVram(&work->moneyWindow);
}

void DrawList(ShopWork *work)
{
    Window *window = &work->listWindow;
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 15);
    String *row = String_New(kStringLength, SHOP_HEAP);
    for (u32 i = 0; i < SHOP_ROWS_SHOWN && row != nullptr; i++) {
        const u32 index = work->scroll + i;
        // Index count is still drawn, as the closing row. With 3 wares the goods are rows 0 to 2
        // and the closing row is 3.
        if (index > work->count) {
            break;
        }
        // The colour alone marks the selected row: 3 in place of 1.
        const u32 colours = (i == work->cursor ? 3u : 1u) << 16 | 2u << 8 | 15u;
        String_Clear(row);
        if (index == work->count) {
            if (work->texts != nullptr) {
                MessageLoader_GetString(work->texts, 8, row);
            }
        } else if (work->kind == SHOP_KIND_ITEMS || work->kind == SHOP_KIND_EXCHANGE) {
            // An id outside the item table falls back to entry 0, which keeps the message index in
            // range.
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, 392, work->wares[index] < ITEM_COUNT ? work->wares[index] : 0,
                SHOP_HEAP, row);
        }
        Print(work, window, row, 8, i * 16, colours);
        if (index < work->count) {
            // The same string is filled again with the price, after the name has been printed.
            String_FormatInt(row, static_cast<s32>(Shop_GetPrice(work->kind, work->wares[index])), 4,
                NUMBER_FILL_SPACES, 1);
            Print(work, window, row, 112, i * 16, colours);
        }
    }
    if (row != nullptr) {
        String_Free(row);
    }
    Window_ScheduleCopyToVram(window);
}

void OpenTopMenu(ShopWork *work)
{
    work->topCount = 0;
    work->topValues[work->topCount++] = kTopBuy;
    // Items shops get the values 2, 14 and -2, the other kinds 2 and -2. topCount counts them, so
    // the cursor wraps over the rows in use.
    if (work->kind == SHOP_KIND_ITEMS) {
        work->topValues[work->topCount++] = kTopSell;
    }
    work->topValues[work->topCount++] = kTopQuit;
    work->topCursor = 0;
}

u32 TopMenuStep(ShopWork *work)
{
    const u32 keys = Input_NewKeys();
    // B is tested first and quits from whichever row is selected.
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        return 19;
    }
    if (keys & INPUT_KEY_DOWN) {
        // The cursor moves before A is read, so Down and A in the same frame pick the row moved
        // to.
        work->topCursor = static_cast<s8>((work->topCursor + 1) % work->topCount);
    } else if (keys & INPUT_KEY_UP) {
        // Adding topCount - 1 steps back without going below zero: with 3 rows, 0 becomes 2.
        work->topCursor = static_cast<s8>((work->topCursor + work->topCount - 1) % work->topCount);
    }
    if ((keys & INPUT_KEY_A) == 0) {
        return 1;
    }
    Sound_PlayEffect(kSound);
    switch (work->topValues[work->topCursor]) {
    case kTopBuy:
        return 2;
    case kTopSell:
        return 14;
    default:
        return 19;
    }
}

void OpenStockList(ShopWork *work)
{
    AddWindow(work, &work->listWindow, 12, 2, 19, 14, 1);
    AddWindow(work, &work->moneyWindow, 1, 1, 9, 4, 40);
    // Opening the list starts at the top, while the return to state 4 after a purchase keeps the
    // player's place.
    work->scroll = 0;
    work->cursor = 0;
    DrawList(work);
    DrawMoney(work);
}

void CloseStockList(ShopWork *work)
{
    // RemoveWindow skips a window that is not open, so this serves leaving the list, going to the
    // bag and FreeWork alike.
    RemoveWindow(&work->listWindow);
    RemoveWindow(&work->moneyWindow);
    RemoveWindow(&work->messageWindow);
}

u32 ConfirmPurchase(ShopWork *work)
{
    const bool exchange = work->kind == SHOP_KIND_EXCHANGE;
    // Room is checked before the question is asked. Without it, state 10 holds the message for a
    // key press and then returns to the list.
    if (!Shop_HasRoom(work->save, work->kind, work->chosen, static_cast<u16>(work->quantity))) {
        work->quantity = 0;
        ShowMessage(work, Shop_NoRoomMessage(work->kind));
        return 10;
    }
    SetGoodsName(work, 0, work->chosen);
    StringTemplate_SetNumber(work->words, 1, work->quantity, 2, NUMBER_FILL_LEFT_ALIGN, 1);
    // Slot 0 holds the name, 1 the quantity, 2 the total and 3 the move. Five pieces at 200 put
    // 1000 here.
    StringTemplate_SetNumber(work->words, 2, static_cast<s32>(work->unitPrice * work->quantity), 6,
        NUMBER_FILL_LEFT_ALIGN, 1);
    if (IsMachine(work->chosen)) {
        StringTemplate_SetMoveName(work->words, 3, Item_GetTmMove(work->chosen));
        ShowMessage(work, exchange ? kPointsMachineConfirm : kMachineConfirm);
    } else {
        ShowMessage(work, exchange ? kPointsConfirm : kConfirm);
    }
    return 7;
}

u32 ListStep(ShopWork *work)
{
    // Moving follows the repeat keys, while choosing and leaving need a new press.
    const u32 repeat = Input_RepeatKeys();
    const u32 keys = Input_NewKeys();
    const u32 entries = ListEntries(work);
    // The closing row has to be caught before wares is read below, since its index holds the end
    // mark and not an item.
    if (keys & INPUT_KEY_B || (keys & INPUT_KEY_A && Selected(work) == work->count)) {
        Sound_PlayEffect(kSound);
        CloseStockList(work);
        // State 12 counts the slide again from 0 on the way back.
        work->slideFrame = 0;
        return 12;
    }
    if (keys & INPUT_KEY_A) {
        Sound_PlayEffect(kSound);
        work->chosen = work->wares[Selected(work)];
        work->quantity = 1;
        work->unitPrice = Shop_GetPrice(work->kind, work->chosen);
        const u32 money = Shop_GetMoney(work->save, work->kind);
        // Tested before Shop_MaxQuantity is asked, so the money covers at least one piece there.
        if (money < work->unitPrice) {
            ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kNoPoints : kNoMoney);
            return 10;
        }
        // These goods go one at a time: the quantity stays 1 and the question follows at once.
        if (work->kind == SHOP_KIND_UNDERGROUND_GOODS) {
            return ConfirmPurchase(work);
        }
        work->maximum = Shop_MaxQuantity(money, work->unitPrice);
        SetGoodsName(work, 0, work->chosen);
        ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kPointsHowMany : kHowMany);
        return 5;
    }
    const u32 rows = entries < SHOP_ROWS_SHOWN ? entries : SHOP_ROWS_SHOWN;
    bool moved = false;
    // Down moves the cursor to the last visible row and then scrolls; Up does the reverse. Unlike
    // the top menu the list does not wrap: with 3 wares there are 4 entries, and Down on index 3
    // stops because 4 < 4 is false.
    if (repeat & INPUT_KEY_DOWN && Selected(work) + 1 < entries) {
        if (static_cast<u32>(work->cursor) + 1 < rows) {
            work->cursor++;
        } else {
            work->scroll++;
        }
        moved = true;
    } else if (repeat & INPUT_KEY_UP && Selected(work) > 0) {
        if (work->cursor > 0) {
            work->cursor--;
        } else {
            work->scroll--;
        }
        moved = true;
    }
    if (moved) {
        Sound_PlayEffect(kCountSound);
        DrawList(work);
    }
    return 4;
}

u32 QuantityStep(ShopWork *work)
{
    // A change uses up the call, so A and B are read when the quantity stays as it is.
    if (Input_AdjustQuantity(&work->quantity, work->maximum) != 0) {
        Sound_PlayEffect(kCountSound);
        return 6;
    }
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_A) {
        Sound_PlayEffect(kSound);
        return ConfirmPurchase(work);
    }
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        // Returns to the list, which stayed open behind the message. Nothing has been bought yet.
        RemoveWindow(&work->messageWindow);
        return 4;
    }
    return 6;
}

u32 YesNoStep(ShopWork *work)
{
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_B) {
        RemoveWindow(&work->messageWindow);
        return 4;
    }
    if ((keys & INPUT_KEY_A) == 0) {
        return 8;
    }
    // A quantity of 1 takes the singular name, 2 or more the plural.
    const bool plural = work->quantity > 1;
    switch (work->kind) {
    case SHOP_KIND_UNDERGROUND_GOODS:
        ShowMessage(work, kGoodsThanks);
        break;
    case SHOP_KIND_SEALS:
        ShowMessage(work, kSealThanks);
        break;
    default:
        if (plural) {
            StringTemplate_SetItemNamePlural(work->words, 0, work->chosen);
        } else {
            StringTemplate_SetItemName(work->words, 0, work->chosen);
        }
        ShowMessage(work, kThanks);
        break;
    }
    Sound_PlayEffect(kPurchaseSound);
    // The thanks start before the goods are stored: state 9 waits for the text and then calls
    // CompletePurchase, which can still fail and show another message.
    return 9;
}

u32 CompletePurchase(ShopWork *work)
{
    const u16 quantity = static_cast<u16>(work->quantity);
    if (!Shop_CompletePurchase(work->save, work->kind, work->chosen, quantity, work->unitPrice)) {
        // Nothing was stored: no money is taken and the player is told.
        work->quantity = 0;
        ShowMessage(work, Shop_NoRoomMessage(work->kind));
        return 10;
    }
    if (work->kind == SHOP_KIND_ITEMS && sAccess != nullptr && sAccess->noteBulkPurchase != nullptr) {
        sAccess->noteBulkPurchase(work->save, work->chosen, quantity);
    }
    // Redrawn after the purchase, so the window shows the new amount.
    DrawMoney(work);
    work->purchases = Shop_CountTrade(work->purchases, quantity);
    return 10;
}

u32 AfterPurchase(ShopWork *work)
{
    // State 10 also holds the no-money and no-room messages, which wait here for the end of their
    // text and a key press.
    if (!MessageDone(work) || !KeyPressed()) {
        return 10;
    }
    if (work->countPurchases != 0 && sAccess != nullptr && sAccess->countShopVisit != nullptr) {
        sAccess->countShopVisit(work->save);
    }
    // The order matters: the bonus item is offered to the bag after it is found to be earned, and
    // if the bag does not take it, the record and the message are skipped.
    if (Shop_EarnsBonus(work->kind, work->chosen, static_cast<u16>(work->quantity))
        && Bag_TryAddItem(SaveData_GetBag(work->save), SHOP_BONUS_ITEM, 1, SHOP_HEAP) != 0) {
        GameRecords_Increment(SaveData_GetGameRecords(work->save), kBonusRecord);
        ShowMessage(work, kBonus);
        return 11;
    }
    RemoveWindow(&work->messageWindow);
    return 4;
}

void WriteJournal(ShopWork *work)
{
    if (sAccess == nullptr || sAccess->journalPage == nullptr) {
        return;
    }
    // A map or place that the access cannot supply counts as 0.
    const u32 map = sAccess->mapId != nullptr ? sAccess->mapId(work->fieldSystem) : 0;
    const u32 place = sAccess->placeName != nullptr ? sAccess->placeName(work->fieldSystem) : 0;
    const s32 kind = Shop_JournalKind(work->kind, work->purchases, work->sales, map, place);
    // A negative kind means that there is nothing to write.
    if (kind >= 0) {
        Journal_AddAction(static_cast<JournalPage *>(sAccess->journalPage(work->fieldSystem)),
            static_cast<u32>(kind), 0, 0, SHOP_HEAP);
    }
}

void FreeWork(ShopWork *work)
{
    CloseStockList(work);
    // Shop_Start also comes here with a partly built record, so these members are tested before
    // they are freed.
    if (work->texts != nullptr) {
        MessageLoader_Free(work->texts);
    }
    if (work->words != nullptr) {
        StringTemplate_Free(work->words);
    }
    if (work->work != nullptr) {
        String_Free(work->work);
    }
    if (work->wares != nullptr) {
        Heap_Free(work->wares);
    }
    // A record that was not accepted as a task leaves the running shop's pointer alone.
    if (sRunning == work) {
        sRunning = nullptr;
    }
    Heap_Free(work);
}

} // namespace

void Shop_RegisterFieldAccess(const ShopFieldAccess *access)
{
    // The pointer is kept, not a copy, so the access must outlive the shops that use it. It must
    // also stay registered while a shop runs, because Shop_Task reads it directly around a sale.
    sAccess = access;
}

void Shop_Start(FieldSystem *fieldSystem, const u16 *items, u32 kind, u32 countPurchases)
{
    // callTask and save are required; the other services are optional and tested where they are
    // used.
    if (fieldSystem == nullptr || items == nullptr || kind > SHOP_KIND_EXCHANGE || sAccess == nullptr
        || sAccess->callTask == nullptr || sAccess->save == nullptr) {
        return;
    }
    SaveData *save = sAccess->save(fieldSystem);
    if (save == nullptr) {
        return;
    }
    auto *work = static_cast<ShopWork *>(Heap_AllocFromHead(SHOP_HEAP, sizeof(ShopWork)));
    if (work == nullptr) {
        return;
    }
    std::memset(work, 0, sizeof *work);
    u32 count = 0;
    // SHOP_MAX_WARES bounds the search, so a longer list, or one without an end mark, is cut
    // there.
    while (count < SHOP_MAX_WARES && items[count] != SHOP_LIST_END) {
        count++;
    }
    // One id more than the stock, for the end mark.
    work->wares = static_cast<u16 *>(Heap_AllocFromHead(SHOP_HEAP, (count + 1) * sizeof(u16)));
    work->work = String_New(kStringLength, SHOP_HEAP);
    work->words = StringTemplate_New(SHOP_HEAP);
    if (work->wares == nullptr || work->work == nullptr || work->words == nullptr) {
        FreeWork(work);
        return;
    }
    std::memcpy(work->wares, items, count * sizeof(u16));
    work->wares[count] = SHOP_LIST_END;
    work->fieldSystem = fieldSystem;
    work->save = save;
    work->count = count;
    work->kind = kind;
    work->countPurchases = countPurchases;
    work->config = sAccess->bgConfig != nullptr ? static_cast<BgConfig *>(sAccess->bgConfig(fieldSystem)) : nullptr;
    const bool left = sAccess->facingLeft != nullptr && sAccess->facingLeft(fieldSystem);
    // The number of calls that states 3 and 12 wait: 8 when facing left, otherwise 10.
    work->slideFrames = left ? kSlideFacingLeft : kSlide;
    work->printer = kNoPrinter;
    if (!sAccess->callTask(fieldSystem, work)) {
        // The task was refused, so the record is freed here and the running shop stays as it was.
        FreeWork(work);
        return;
    }
    sRunning = work;
}

s32 Shop_Task(ShopWork *work)
{
    // A return of 1 ends the task. The record has been freed by then and must not be used again.
    if (work == nullptr) {
        return 1;
    }
    switch (work->state) {
    case 0:
        work->texts = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kBank, SHOP_HEAP);
        OpenTopMenu(work);
        work->state = 1;
        break;
    case 1:
        work->state = TopMenuStep(work);
        break;
    case 2:
        // The slide count starts again each time buying is chosen.
        work->slideFrame = 0;
        work->state = 3;
        break;
    case 3:
        // The camera's slide: the stock list opens once it has run.
        if (++work->slideFrame >= work->slideFrames) {
            OpenStockList(work);
            work->state = 4;
        }
        break;
    case 4:
        work->state = ListStep(work);
        break;
    case 5:
        if (MessageDone(work)) {
            work->state = 6;
        }
        break;
    case 6:
        work->state = QuantityStep(work);
        break;
    case 7:
        if (MessageDone(work)) {
            work->state = 8;
        }
        break;
    case 8:
        work->state = YesNoStep(work);
        break;
    case 9:
        if (MessageDone(work)) {
            work->state = CompletePurchase(work);
        }
        break;
    case 10:
        work->state = AfterPurchase(work);
        break;
    case 11:
        if (MessageDone(work) && KeyPressed()) {
            RemoveWindow(&work->messageWindow);
            work->state = 4;
        }
        break;
    case 12:
        if (++work->slideFrame >= work->slideFrames) {
            // The exchange has no sell row and quits straight after its list; the other kinds go
            // back to the top menu through state 13.
            if (work->kind == SHOP_KIND_EXCHANGE) {
                work->state = 19;
            } else {
                ShowMessage(work, kAnythingElse);
                work->state = 13;
            }
        }
        break;
    case 13:
        if (MessageDone(work)) {
            RemoveWindow(&work->messageWindow);
            OpenTopMenu(work);
            work->state = 1;
        }
        break;
    case 14:
    case 15:
        // The bag sells as the child of this task; the shop resumes in 16.
        // The map closes meanwhile: nothing of the shop stays on its layers.
        CloseStockList(work);
        work->sellArgs = sAccess->newSellArgs != nullptr ? sAccess->newSellArgs(work->fieldSystem) : nullptr;
        // If the sale cannot be started, state 18 brings the top menu back.
        if (work->sellArgs == nullptr || sAccess->sellThroughBag == nullptr) {
            work->state = 18;
            break;
        }
        sAccess->sellThroughBag(work->fieldSystem, work->sellArgs);
        work->state = 16;
        break;
    case 16:
    case 17:
        ShopSell_ReturnFromBag(work);
        break;
    case 18:
        // The map was closed while the bag was open, so its config is fetched again before a
        // window is made on it.
        work->config = sAccess->bgConfig != nullptr ? static_cast<BgConfig *>(sAccess->bgConfig(work->fieldSystem))
                                                    : nullptr;
        ShowMessage(work, kAnythingElse);
        work->state = 13;
        break;
    case 19:
        ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kPointsQuit : kQuitMessage);
        work->state = 20;
        break;
    default:
        if (MessageDone(work) && KeyPressed()) {
            // The journal reads the counts in the record, so it is written before FreeWork.
            WriteJournal(work);
            FreeWork(work);
            return 1;
        }
        break;
    }
    return 0;
}

void ShopSell_ReturnFromBag(ShopWork *work)
{
    if (work->sellArgs != nullptr) {
        // The count is copied before the arguments that hold it are freed.
        work->sales = work->sellArgs->saleCounter;
        Heap_Free(work->sellArgs);
        work->sellArgs = nullptr;
    }
    work->state = 18;
}

bool Shop_GetView(ShopView *view)
{
    const ShopWork *work = sRunning;
    if (work == nullptr) {
        return false;
    }
    // A null view just asks whether a shop is running. In a filled view, wares points into the
    // running shop's own array, which FreeWork releases.
    if (view == nullptr) {
        return true;
    }
    *view = ShopView { work->wares, work->count, work->kind, work->countPurchases, work->state, work->chosen,
        static_cast<u16>(work->quantity), work->maximum, work->unitPrice, work->purchases, work->sales,
        work->lastMessage };
    return true;
}
