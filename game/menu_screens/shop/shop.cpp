/*
 * Runs a shop as a field task that buys, sells through the bag and takes its leave. Shop_Start
 * copies the request into one heap-allocated ShopWork and hands it to the field, and Shop_Task
 * then advances it by one numbered state per call. The step helpers return the number of the next
 * state, so a changed number must be changed in both the helpers and the switch. What the shop
 * needs from the field goes through the callbacks behind sAccess, which must be registered before
 * a shop is started. FreeWork tears everything down at the end or after a failed start.
 */
#include "game/menu_screens/shop/shop.h"

#include "game/data/items/bag.h"
#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/records/game_records.h"
#include "game/data/records/journal.h"
#include "game/data/seal_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/bg/window.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "game/menu_screens/shop/shop_display.h"
#include "game/menu_screens/shop/shop_rules.h"
#include "game/system/records/game_options.h"
#include "game/system/window/window_frame.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/memory/heap.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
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
constexpr u8 kMessagePalette = 12;
constexpr u16 kFieldMessageTile = 567;
constexpr u16 kFieldMessageFrameTile = 994;
constexpr u8 kMessageFramePalette = 10;
constexpr u32 kSound = 1500;
constexpr u32 kCountSound = 1592;
constexpr u32 kPurchaseSound = 1604;
constexpr u32 kBonusRecord = 50;
constexpr u16 kShopCounterLimit = 10'000;
// Stands for holding no printer at all. MessageDone counts it as finished, so a message that could
// not be shown never holds up a state.
constexpr u8 kNoPrinter = 0xFF;
// The number of calls the camera slide lasts, 8 when the field reports the player facing left and
// 10 otherwise. The way back takes as many calls as the way in.
constexpr u8 kSlideFacingLeft = 8;
constexpr u8 kSlide = 10;

// kTopBuy and kTopSell equal the states TopMenuStep returns for them, while kTopQuit is no state
// and falls to that switch's default, which leads to 19.
enum Top : s8 { kTopBuy = 2, kTopSell = 14, kTopQuit = -2 };

// Entry numbers in the bank loaded by state 0. The kPoints and kNoPoints entries replace the
// ordinary wording when the shop is of the exchange kind.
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

// Borrowed, not owned. Shop_Start refuses to run without callTask and save; the other callbacks
// may be null and are tested before use.
const ShopFieldAccess *sAccess = nullptr;

} // namespace


namespace {

// The work Shop_GetView reports on. It is set once the field has accepted the task and cleared by
// FreeWork, so it does not outlive the memory it points to.
ShopWork *sRunning = nullptr;

// Both ends belong to the range, so 328 and 420 count and 327 and 421 do not. ConfirmPurchase
// relies on this before it asks for the move an item teaches.
bool IsMachine(u16 id)
{
    return id >= 328 && id <= 420;
}

// The closing row comes after the wares: 3 wares give 4 entries, and selection 3, equal to count,
// closes the list. An empty stock still has that one row.
u32 ListEntries(const ShopWork *work)
{
    return work->count + 1;
}

// The list row under the cursor: a stock index, or count for closing.
u32 Selected(const ShopWork *work)
{
    return work->scroll + work->cursor;
}

// The list window stands for the whole buying screen; this decides whether messages go to the
// shop's own window or to the field's.
bool ScreenOpen(ShopWork *work)
{
    return Window_IsInUse(&work->windows[SHOP_WINDOW_LIST]);
}

// The field's message window, used while the shop's screen is not up.
void AddFieldMessage(ShopWork *work)
{
    Window *window = &work->fieldMessage;
    if (work->config == nullptr || Window_IsInUse(window)) {
        return;
    }
    Window_Init(window);
    Window_Add(work->config, window, kLayer, 2, 19, 27, 4, kMessagePalette, kFieldMessageTile);
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const Options *options = SaveData_GetOptions(work->save);
        WindowFrame_LoadMessageBoxGraphics(work->config, kLayer, kFieldMessageFrameTile, kMessageFramePalette,
            static_cast<u8>(options != nullptr ? Options_GetFrame(options) : 0), SHOP_HEAP);
    }
}

// The frame is cleared and the copy scheduled while the window still exists; Window_Remove has to
// come last.
void RemoveFieldMessage(ShopWork *work)
{
    Window *window = &work->fieldMessage;
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 1);
        Window_ClearAndScheduleCopy(window);
        Window_Remove(window);
    }
}

// A printer may have ended by itself, so it is removed only while still active. The id is
// forgotten either way, so that a later call cannot act on a stale number.
void StopPrinter(ShopWork *work)
{
    if (work->printer != kNoPrinter && TextPrinter_IsActive(work->printer) != 0) {
        TextPrinter_Remove(work->printer);
    }
    work->printer = kNoPrinter;
}

// Message entry of bank 543 formatted into the shop's message window, or
// the field's while the shop's screen is not up.
void ShowMessage(ShopWork *work, u32 entry)
{
    work->lastMessage = entry;
    StopPrinter(work);
    String_Clear(work->work);
    if (work->texts != nullptr) {
        String *raw = MessageLoader_GetNewString(work->texts, entry);
        if (raw != nullptr) {
            StringTemplate_Format(work->words, work->work, raw);
            String_Free(raw);
        }
    }
    Window *window = &work->windows[SHOP_WINDOW_MESSAGE];
    if (ScreenOpen(work)) {
        ShopDisplay_Message(work);
    } else {
        AddFieldMessage(work);
        window = &work->fieldMessage;
        if (Window_IsInUse(window)) {
            Window_FillColor(window, 15);
            WindowFrame_DrawMessageBox(window, 1, kFieldMessageFrameTile, kMessageFramePalette);
            Window_ScheduleCopyToVram(window);
        }
    }
    if (Window_IsInUse(window)) {
        work->printer = TextPrinter_Add(window, 1, work->work, 0, 0, 1, nullptr);
    }
}

// Clears both possible places of a message, since the caller need not know which window was used.
// The printer goes first, so it cannot draw into a window that is being cleared or removed.
void CloseMessage(ShopWork *work)
{
    StopPrinter(work);
    if (ScreenOpen(work)) {
        ShopDisplay_ClearMessage(work);
    }
    RemoveFieldMessage(work);
}

bool MessageDone(const ShopWork *work)
{
    return work->printer == kNoPrinter || TextPrinter_IsActive(work->printer) == 0;
}

bool KeyPressed()
{
    return (Input_NewKeys() & (INPUT_KEY_A | INPUT_KEY_B)) != 0;
}

// The rows are built from the shop's kind: an item shop gets buy, sell and quit, the others get
// buy and quit. topCount is therefore at least 2, which keeps the modulo in TopMenuStep valid.
void OpenTopMenu(ShopWork *work)
{
    work->topCount = 0;
    work->topValues[work->topCount++] = kTopBuy;
    if (work->kind == SHOP_KIND_ITEMS) {
        work->topValues[work->topCount++] = kTopSell;
    }
    work->topValues[work->topCount++] = kTopQuit;
    work->topCursor = 0;
    ShopDisplay_DrawTopMenu(work);
}

// Returns the next state, or 1 to stay. Quitting removes the menu here, whereas buying and selling
// leave that to states 2 and 14.
u32 TopMenuStep(ShopWork *work)
{
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        ShopDisplay_RemoveTopMenu(work);
        return 19;
    }
    if (keys & (INPUT_KEY_DOWN | INPUT_KEY_UP)) {
        // Moving up adds topCount - 1 instead of subtracting 1, so the sum never goes negative
        // before the modulo. With 3 rows, up from row 0 gives (0 + 2) % 3 = 2, the last row, and
        // down from row 2 gives (2 + 1) % 3 = 0.
        const s8 step = (keys & INPUT_KEY_DOWN) != 0 ? 1 : static_cast<s8>(work->topCount - 1);
        work->topCursor = static_cast<s8>((work->topCursor + step) % work->topCount);
        Sound_PlayEffect(kCountSound);
        ShopDisplay_DrawTopMenu(work);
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
        ShopDisplay_RemoveTopMenu(work);
        return 19;
    }
}

void DrawListAndDescription(ShopWork *work)
{
    ShopDisplay_DrawList(work);
    ShopDisplay_DrawDescription(work);
    ShopSprites_FollowList(work);
}

// Used when the player leaves the list and again by FreeWork, which may run when the list was
// never opened. The printer is stopped before the windows go.
void CloseStockList(ShopWork *work)
{
    ShopSprites_Hide(work);
    StopPrinter(work);
    ShopDisplay_RemoveWindows(work);
    ShopDisplay_RestoreLayers(work);
}

// Back to the list after a message or the quantity: the message closed and
// the list and description drawn again.
u32 BackToList(ShopWork *work)
{
    CloseMessage(work);
    DrawListAndDescription(work);
    return 4;
}

// Checks for room before asking, then fills the question's slots: 0 the name, 1 the quantity, 2
// the total. At a price of 200, 5 pieces show 1000. Returns 7 to await the answer, or 10 when
// there is no room.
u32 ConfirmPurchase(ShopWork *work)
{
    const bool exchange = work->kind == SHOP_KIND_EXCHANGE;
    if (!Shop_HasRoom(work->save, work->kind, work->chosen, static_cast<u16>(work->quantity))) {
        // State 10 is shared by refusals and completed purchases and tests the quantity for a
        // bonus, so a refused amount must not remain there.
        work->quantity = 0;
        ShowMessage(work, Shop_NoRoomMessage(work->kind));
        return 10;
    }
    ShopDisplay_SetGoodsName(work, 0, work->chosen);
    StringTemplate_SetNumber(work->words, 1, work->quantity, 2, NUMBER_FILL_LEFT_ALIGN, 1);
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

// Handles closing first, then choosing, then movement, and returns the next state. Choosing reads
// new key presses while movement reads repeated ones, so holding a direction scrolls but holding A
// does not choose again.
u32 ListStep(ShopWork *work)
{
    const u32 repeat = Input_RepeatKeys();
    const u32 keys = Input_NewKeys();
    const u32 entries = ListEntries(work);
    // This test must come before the general A branch: on the closing row the selection equals
    // count, where wares holds the end marker instead of an item.
    if (keys & INPUT_KEY_B || (keys & INPUT_KEY_A && Selected(work) == work->count)) {
        Sound_PlayEffect(kSound);
        CloseStockList(work);
        // State 12 counts its slide from here; left at the value of the slide in, the camera would
        // not move back.
        work->slideFrame = 0;
        return 12;
    }
    if (keys & INPUT_KEY_A) {
        Sound_PlayEffect(kSound);
        work->chosen = work->wares[Selected(work)];
        work->quantity = 1;
        // The price is read once and kept, so the question, the total and the payment all use the
        // same figure.
        work->unitPrice = Shop_GetPrice(work->kind, work->chosen);
        ShopDisplay_ClearDescription(work);
        ShopSprites_Choose(work);
        const u32 money = Shop_GetMoney(work->save, work->kind);
        if (money < work->unitPrice) {
            ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kNoPoints : kNoMoney);
            return 10;
        }
        // Goods of this kind are bought singly: the quantity stays 1 and the quantity question is
        // skipped.
        if (work->kind == SHOP_KIND_UNDERGROUND_GOODS) {
            return ConfirmPurchase(work);
        }
        // One piece is known to be affordable here, because the check above has already turned
        // away anyone with less than the unit price.
        work->maximum = Shop_MaxQuantity(money, work->unitPrice);
        ShopDisplay_SetGoodsName(work, 0, work->chosen);
        ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kPointsHowMany : kHowMany);
        return 5;
    }
    // The cursor moves within the visible rows, and scroll takes over once it reaches the last
    // one. Their sum is the selected entry, so one step changes exactly one of the two.
    const u32 rows = entries < SHOP_ROWS_SHOWN ? entries : SHOP_ROWS_SHOWN;
    bool moved = false;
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
            // The selection is above 0 and the cursor is 0, so scroll must be at least 1 and
            // cannot wrap below zero.
            work->scroll--;
        }
        moved = true;
    }
    if (moved) {
        Sound_PlayEffect(kCountSound);
        DrawListAndDescription(work);
    }
    return 4;
}

// Input_AdjustQuantity changes work->quantity in place and takes the maximum found in ListStep. On
// a call where the amount changed, A and B are not looked at, so the new figure is drawn before it
// can be accepted.
u32 QuantityStep(ShopWork *work)
{
    if (Input_AdjustQuantity(&work->quantity, work->maximum) != 0) {
        Sound_PlayEffect(kCountSound);
        ShopDisplay_DrawQuantity(work);
        return 6;
    }
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_A) {
        Sound_PlayEffect(kSound);
        ShopDisplay_ClearQuantity(work);
        ShopSprites_Choose(work);
        return ConfirmPurchase(work);
    }
    if (keys & INPUT_KEY_B) {
        Sound_PlayEffect(kSound);
        ShopDisplay_ClearQuantity(work);
        return BackToList(work);
    }
    return 6;
}

// The question's answer this frame: 1 yes, 0 no or B, -1 none yet. Drawn
// as a menu over a screen; by A and B alone without one.
s32 YesNoAnswer(ShopWork *work)
{
    if (work->yesNo != nullptr) {
        const intptr_t chosen = ChoiceMenu_ProcessYesNo(work->yesNo, SHOP_HEAP);
        // No choice yet, so the menu is kept and asked again on the next call.
        if (chosen == MENU_NOTHING_CHOSEN) {
            return -1;
        }
        // The question has freed itself.
        work->yesNo = nullptr;
        // The menu reports its first row, yes, as 0, so the value is turned round to match this
        // function's own answers.
        return chosen == 0 ? 1 : 0;
    }
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_B) {
        return 0;
    }
    return (keys & INPUT_KEY_A) != 0 ? 1 : -1;
}

// Thanks the player before anything is paid or stored. State 9 lets this message finish and
// CompletePurchase then makes the trade, so the name in slot 0 is set again here to agree with the
// quantity, singular for 1 and plural from 2 up.
u32 YesNoStep(ShopWork *work)
{
    const s32 answer = YesNoAnswer(work);
    if (answer < 0) {
        return 8;
    }
    if (answer == 0) {
        return BackToList(work);
    }
    const bool plural = work->quantity > 1;
    switch (work->kind) {
    case SHOP_KIND_UNDERGROUND_GOODS:
        ShopDisplay_SetGoodsName(work, 0, work->chosen);
        ShowMessage(work, kGoodsThanks);
        break;
    case SHOP_KIND_SEALS:
        if (plural) {
            StringTemplate_SetFromBank13(work->words, 0, SealTable_GetNameEntry(work->chosen));
        } else {
            ShopDisplay_SetGoodsName(work, 0, work->chosen);
        }
        ShowMessage(work, kSealThanks);
        break;
    default:
        if (plural) {
            StringTemplate_SetItemNamePlural(work->words, 0, work->chosen);
        } else {
            StringTemplate_SetItemName(work->words, 0, work->chosen);
        }
        StringTemplate_SetFromBank396(work->words, 1,
            static_cast<u32>(Item_GetParam(work->chosen, ITEM_PARAM_POCKET, SHOP_HEAP)));
        ShowMessage(work, kThanks);
        break;
    }
    Sound_PlayEffect(kPurchaseSound);
    return 9;
}

// Makes the trade with the price and quantity the player agreed to. The bulk purchase callback,
// the redrawn money and the purchase count come after success, so a failed trade leaves them
// untouched.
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
    ShopDisplay_DrawMoney(work, true);
    work->purchases = Shop_CountTrade(work->purchases, quantity);
    return 10;
}

// Waits until the text has finished and A or B is newly pressed, staying in state 10 until both
// hold on the same call.
u32 AfterPurchase(ShopWork *work)
{
    if (!MessageDone(work) || !KeyPressed()) {
        return 10;
    }
    if (work->countPurchases != 0 && sAccess != nullptr && sAccess->countShopVisit != nullptr) {
        sAccess->countShopVisit(work->save);
    }
    // The order matters: the bag is tried only if the bonus is earned. When the bag does not take
    // the item, the record and the bonus message are skipped and the list simply returns.
    if (Shop_EarnsBonus(work->kind, work->chosen, static_cast<u16>(work->quantity))
        && Bag_TryAddItem(SaveData_GetBag(work->save), SHOP_BONUS_ITEM, 1, SHOP_HEAP) != 0) {
        GameRecords_Increment(SaveData_GetGameRecords(work->save), kBonusRecord);
        ShowMessage(work, kBonus);
        return 11;
    }
    return BackToList(work);
}

// Runs as the shop ends, when the purchase and sale counts are final. A missing map or place
// callback counts as 0, and a negative result from Shop_JournalKind means that nothing is written.
void WriteJournal(ShopWork *work)
{
    if (sAccess == nullptr || sAccess->journalPage == nullptr) {
        return;
    }
    const u32 map = sAccess->mapId != nullptr ? sAccess->mapId(work->fieldSystem) : 0;
    const u32 place = sAccess->placeName != nullptr ? sAccess->placeName(work->fieldSystem) : 0;
    const s32 kind = Shop_JournalKind(work->kind, work->purchases, work->sales, map, place);
    if (kind >= 0) {
        Journal_AddAction(static_cast<JournalPage *>(sAccess->journalPage(work->fieldSystem)),
            static_cast<u32>(kind), 0, 0, SHOP_HEAP);
    }
}

// Also called by Shop_Start with a partly filled work, which is why each owned pointer is tested.
// The windows, sprites and camera are given back while the work still exists, and the work itself
// is freed last.
void FreeWork(ShopWork *work)
{
    ShopDisplay_CloseYesNo(work);
    CloseStockList(work);
    ShopSprites_Free(work);
    ShopDisplay_RemoveTopMenu(work);
    RemoveFieldMessage(work);
    ShopDisplay_ReturnCamera(work);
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
    if (work->numbers != nullptr) {
        NumberFont_Free(work->numbers);
    }
    if (sRunning == work) {
        sRunning = nullptr;
    }
    Heap_Free(work);
}

// Reads sAccess without a test, so it may be used only after Shop_Start has made sure that it is
// set.
BgConfig *FieldBgConfig(FieldSystem *fieldSystem)
{
    return sAccess->bgConfig != nullptr ? static_cast<BgConfig *>(sAccess->bgConfig(fieldSystem)) : nullptr;
}

} // namespace

// Keeps the pointer, so the structure must stay alive for as long as shops can run.
void Shop_RegisterFieldAccess(const ShopFieldAccess *access)
{
    sAccess = access;
}

// Returns without a word if the request is incomplete, the save is missing or memory runs out, and
// no shop task is then running. The caller's list is copied, so it need not outlive the call.
void Shop_Start(FieldSystem *fieldSystem, const u16 *items, u32 kind, u32 countPurchases)
{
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
    // Zeroing sets state 0 and makes the owned pointers null, which FreeWork depends on if a later
    // allocation fails.
    std::memset(work, 0, sizeof *work);
    u32 count = 0;
    // The limit is tested before the entry is read, so a list without an end marker is not read
    // past its 64th ware.
    while (count < SHOP_MAX_WARES && items[count] != SHOP_LIST_END) {
        count++;
    }
    // One place more than the wares, for the end marker: 5 wares take 6 entries, or 12 bytes.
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
    work->config = FieldBgConfig(fieldSystem);
    const bool left = sAccess->facingLeft != nullptr && sAccess->facingLeft(fieldSystem);
    work->slideFrames = left ? kSlideFacingLeft : kSlide;
    work->printer = kNoPrinter;
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        work->numbers = NumberFont_New(1, 2, 0, SHOP_HEAP);
    }
    // If the field refuses the task, the work is still owned here and must be freed; once
    // accepted, it belongs to Shop_Task.
    if (!sAccess->callTask(fieldSystem, work)) {
        FreeWork(work);
        return;
    }
    sRunning = work;
}

// Returns 0 to be called again and 1 when done. After the final 1 the work has been freed, so the
// caller must not touch it again.
s32 Shop_Task(ShopWork *work)
{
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
        ShopDisplay_ClearFieldMessage(work);
        ShopDisplay_RemoveTopMenu(work);
        ShopDisplay_AddWindows(work);
        // The camera is taken over here and given back in state 12, or by FreeWork if the shop
        // ends otherwise.
        ShopDisplay_StartCamera(work, sAccess->camera != nullptr ? sAccess->camera(work->fieldSystem) : nullptr);
        work->slideFrame = 0;
        work->state = 3;
        break;
    case 3:
        // The camera slides the map aside; the stock list opens once it has.
        if (work->slideFrame < work->slideFrames) {
            ShopDisplay_SlideCamera(work, false);
            work->slideFrame++;
            break;
        }
        // Reached on the call after the last slide step: with 10 slide frames, calls 1 to 10 in
        // this state move the camera and the 11th builds the screen. The cursor is reset before
        // the list is drawn because drawing depends on it.
        ShopDisplay_SetUpScreen(work);
        work->scroll = 0;
        work->cursor = 0;
        ShopSprites_Create(work);
        DrawListAndDescription(work);
        ShopDisplay_DrawMoney(work, false);
        work->state = 4;
        break;
    case 4:
        work->state = ListStep(work);
        break;
    case 5:
        // The quantity appears only after its question has been printed in full.
        if (MessageDone(work)) {
            ShopDisplay_DrawQuantity(work);
            ShopSprites_StartQuantity(work);
            work->state = 6;
        }
        break;
    case 6:
        work->state = QuantityStep(work);
        break;
    case 7:
        if (MessageDone(work)) {
            ShopDisplay_OpenYesNo(work);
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
            work->state = BackToList(work);
        }
        break;
    case 12:
        if (work->slideFrame < work->slideFrames) {
            ShopDisplay_SlideCamera(work, true);
            work->slideFrame++;
            break;
        }
        ShopDisplay_ReturnCamera(work);
        ShopSprites_Free(work);
        // An exchange says goodbye straight away, while the other kinds ask whether there is
        // anything else and return to the top menu.
        if (work->kind == SHOP_KIND_EXCHANGE) {
            work->state = 19;
        } else {
            ShowMessage(work, kAnythingElse);
            work->state = 13;
        }
        break;
    case 13:
        if (MessageDone(work)) {
            CloseMessage(work);
            OpenTopMenu(work);
            work->state = 1;
        }
        break;
    case 14:
    case 15:
        // The bag sells as the child of this task; the shop resumes in 16.
        // The map closes meanwhile: nothing of the shop stays on its layers.
        ShopDisplay_RemoveTopMenu(work);
        CloseMessage(work);
        work->sellArgs = sAccess->newSellArgs != nullptr ? sAccess->newSellArgs(work->fieldSystem) : nullptr;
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
        // The map was made anew: its windows' memory went with the old one.
        work->config = FieldBgConfig(work->fieldSystem);
        Window_Init(&work->fieldMessage);
        Window_Init(&work->topMenu);
        // Must follow the new config and the fresh window records, since the message may have to
        // create its window on them.
        ShowMessage(work, kAnythingElse);
        work->state = 13;
        break;
    case 19:
        ShowMessage(work, work->kind == SHOP_KIND_EXCHANGE ? kPointsQuit : kQuitMessage);
        work->state = 20;
        break;
    default:
        // State 20, the farewell. It returns directly because the sprite update below reads the
        // work, which is freed here.
        if (MessageDone(work) && KeyPressed()) {
            WriteJournal(work);
            FreeWork(work);
            return 1;
        }
        break;
    }
    // Runs after the switch and so sees the new state; the flag is true from the list through to
    // the bonus message, states 4 to 11.
    ShopSprites_Update(work, work->state >= 4 && work->state <= 11);
    return 0;
}

// Brings the shop back after selling. The sale count is copied out before the arguments are freed,
// and the pointer is cleared so that a second call cannot free them twice. State 18 then rebuilds
// what depends on the map.
void ShopSell_ReturnFromBag(ShopWork *work)
{
    if (work->sellArgs != nullptr) {
        work->sales = work->sellArgs->saleCounter;
        Heap_Free(work->sellArgs);
        work->sellArgs = nullptr;
    }
    work->state = 18;
}

// Returns whether a shop is running; a null view just asks that question. The view is a snapshot,
// but its wares are the work's own list, so they must not be used after the shop has ended.
bool Shop_GetView(ShopView *view)
{
    const ShopWork *work = sRunning;
    if (work == nullptr) {
        return false;
    }
    if (view == nullptr) {
        return true;
    }
    *view = ShopView { work->wares, work->count, work->kind, work->countPurchases, work->state, work->chosen,
        static_cast<u16>(work->quantity), work->maximum, work->unitPrice, work->purchases, work->sales,
        work->lastMessage };
    return true;
}
