#include "game/field_events/screens/accessory_exchange.h"

#include "game/data/goods/accessory_case.h"
#include "game/data/goods/dress_up_data.h"
#include "game/data/items/bag.h"
#include "game/field/process/field_system.h"
#include "game/field_events/screens/field_message.h"
#include "game/field_events/tasks/field_task.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/menu/list_menu.h"
#include "game/system/menu/string_list.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

#include <cstring>

namespace {

constexpr u8 kLayer = 3;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
constexpr u16 kStandardFrameTile = 31;
constexpr u8 kStandardFramePalette = 11;
constexpr u32 kFontPaletteBOffset = 384;
constexpr u32 kFontPaletteAOffset = 416;
constexpr u32 kFont = 1;
constexpr u32 kColors = (1u << 16) | (2u << 8) | 15u;
constexpr u8 kFillColor = 15;
constexpr u32 kStringCapacity = 512;
constexpr u32 kSound = 1500;
constexpr u32 kCloseKeys = INPUT_KEY_A | INPUT_KEY_B;

constexpr WindowTemplate kMessageWindow { kLayer, 2, 19, 27, 4, 12, 40 };
constexpr WindowTemplate kStatusWindow { kLayer, 1, 11, 14, 6, 13, 148 };
constexpr WindowTemplate kListWindow { kLayer, 17, 1, 14, 16, 13, 232 };
constexpr WindowTemplate kYesNoWindow { kLayer, 24, 13, 7, 4, 13, 456 };
// The status window with its frame, blanked for the list's last item.
constexpr u8 kStatusAreaTop = 10;
constexpr u8 kStatusAreaWidth = 16;
constexpr u8 kStatusAreaHeight = 8;
// The rows above the message window, blanked while the player confirms.
constexpr u8 kUpperRows = 18;

constexpr u32 kMessageBank = 572;
enum Message : u32 {
    kMessageWelcome = 4,
    kMessageNoneLeft = 5,
    kMessageWhich = 6,
    kMessageConfirm = 7,
    kMessageDeal = 8,
    kMessageCannotPay = 9,
    kMessageCannotReceive = 10,
    kMessageGoodbye = 11,
    kMessageGiven = 12,
    kMessageCaseFull = 13,
    kMessageStatusItem = 16,
    kMessageStatusAsked = 17,
    kMessageStatusHeld = 18,
    kMessageLeave = 19,
};
constexpr u32 kListItemName = kMessageStatusItem;

constexpr u16 kListItems = ACCESSORY_EXCHANGE_ROWS + 1;
constexpr u16 kRowsShown = 7;
constexpr u8 kItemX = 16;
constexpr u8 kTopY = 8;
constexpr intptr_t kLeaveValue = ACCESSORY_EXCHANGE_ROWS;
constexpr u8 kStatusLineHeight = 16;

constexpr u32 kSpriteArchive = 62;
constexpr u32 kCharMember = 4;
constexpr u32 kPaletteMember = 10;
constexpr u32 kCellMember = 5;
constexpr u32 kCellAnimMember = 6;
constexpr s32 kSpriteResource = 5000;
constexpr u32 kMainScreen = 1;
constexpr u32 kObjLayer = 0x10;
constexpr s16 kArrowX = 192;
constexpr s16 kArrowUpY = 8;
constexpr s16 kArrowDownY = 136;

enum Step : u32 {
    kStepWelcome = 0,
    kStepCheckAny = 1,
    kStepOpenList = 2,
    kStepShowList = 3,
    kStepList = 4,
    kStepOpenYesNo = 5,
    kStepYesNo = 6,
    kStepExchange = 7,
    kStepCaseFull = 8,
    kStepNoneLeft = 9,
    kStepWaitPrinter = 10,
    kStepWaitPress = 11,
    kStepClose = 12,
};

struct MessagePart {
    Window window;
    u8 printer;
    bool open;
};

struct StatusPart {
    Window window;
    bool open;
};

struct ListPart {
    Window window;
    ListMenu *menu;
    StringList *items;
    u16 lastIndex;
    Sprite *arrows[2];
    bool open;
};

struct YesNoPart {
    ChoiceMenu *menu;
    bool open;
};

} // namespace

struct AccessoryExchange {
    u32 step;
    u32 nextStep;
    u32 heapId;
    BgConfig *bgConfig;
    SaveData *saveData;
    AccessoryCase *accessoryCase;
    Bag *bag;
    MessageLoader *loader;
    StringTemplate *words;
    String *text;
    u32 textSpeed;
    u32 frameStyle;
    u32 row;
    bool drawn;
    SpriteSet sprites;
    bool spritesMade;
    MessagePart message;
    StatusPart status;
    ListPart list;
    YesNoPart yesNo;
};

namespace {

void AddWindow(AccessoryExchange *exchange, Window *window, const WindowTemplate &t)
{
    Window_Add(exchange->bgConfig, window, t.layer, t.left, t.top, t.width, t.height, t.palette, t.baseTile);
}

// The entry formatted with the screen's words into the shared text.
const String *Format(AccessoryExchange *exchange, u32 entry)
{
    String *source = MessageLoader_GetNewString(exchange->loader, entry);
    String_Clear(exchange->text);
    if (source != nullptr) {
        StringTemplate_Format(exchange->words, exchange->text, source);
        String_Free(source);
    }
    return exchange->text;
}

void PrintMessage(AccessoryExchange *exchange, u32 entry, u32 next, bool waitForPress)
{
    const String *text = Format(exchange, entry);
    if (exchange->message.open) {
        FieldMessage_ClearWindow(&exchange->message.window);
        exchange->message.printer =
            FieldMessage_PrintTextEx(&exchange->message.window, text, kFont, exchange->textSpeed, 1, 0);
    }
    exchange->nextStep = next;
    exchange->step = waitForPress ? kStepWaitPress : kStepWaitPrinter;
}

// The item's name (singular for a count of one), the count and the
// accessory's name, as the confirmation and the thanks print them.
void SetDealWords(AccessoryExchange *exchange)
{
    const AccessoryExchangeRow row = AccessoryExchange_GetRow(exchange->row);
    const u32 item = AccessoryExchange_GetItem(exchange->row);
    if (row.count == 1) {
        StringTemplate_SetItemName(exchange->words, 0, item);
    } else {
        StringTemplate_SetItemNamePlural(exchange->words, 0, item);
    }
    StringTemplate_SetNumber(exchange->words, 1, static_cast<s32>(row.count), 3, NUMBER_FILL_LEFT_ALIGN, 1);
    StringTemplate_SetFromBank386(exchange->words, 2, row.accessory);
}

void OpenMessageWindow(AccessoryExchange *exchange)
{
    AddWindow(exchange, &exchange->message.window, kMessageWindow);
    if (!Window_IsInUse(&exchange->message.window)) {
        return;
    }
    exchange->message.open = true;
    FieldMessage_ClearWindow(&exchange->message.window);
    WindowFrame_DrawMessageBox(&exchange->message.window, 0, kMessageFrameTile, kMessageFramePalette);
}

void CloseMessageWindow(AccessoryExchange *exchange)
{
    if (!exchange->message.open) {
        return;
    }
    if (TextPrinter_IsActive(exchange->message.printer)) {
        TextPrinter_Remove(exchange->message.printer);
    }
    WindowFrame_ClearMessageBox(&exchange->message.window, 0);
    Window_ClearAndCopyToVram(&exchange->message.window);
    Window_Remove(&exchange->message.window);
    exchange->message.open = false;
}

void BlankStatusArea(AccessoryExchange *exchange)
{
    Bg_FillTilemapRect(exchange->bgConfig, kLayer, 0, 0, kStatusAreaTop, kStatusAreaWidth, kStatusAreaHeight, 0);
    Bg_ScheduleTilemapCopy(exchange->bgConfig, kLayer);
}

void PrintStatusLine(AccessoryExchange *exchange, u32 entry, u32 line)
{
    TextPrinter_AddWithColors(&exchange->status.window, kFont, Format(exchange, entry), 0, line * kStatusLineHeight,
        TEXT_PRINTER_INSTANT_NO_COPY, kColors, nullptr);
}

// The item, the count asked and the count in the bag of the list's row;
// the last item (leave) shows no status.
void DrawStatus(AccessoryExchange *exchange, u32 row)
{
    if (!exchange->status.open) {
        return;
    }
    if (row >= ACCESSORY_EXCHANGE_ROWS) {
        BlankStatusArea(exchange);
        return;
    }
    const u32 item = AccessoryExchange_GetItem(row);
    StringTemplate_SetItemName(exchange->words, 0, item);
    StringTemplate_SetNumber(exchange->words, 1, static_cast<s32>(AccessoryExchange_GetRow(row).count), 3,
        NUMBER_FILL_SPACES, 1);
    StringTemplate_SetNumber(exchange->words, 2, static_cast<s32>(Bag_GetItemQuantity(exchange->bag, item,
        exchange->heapId)), 3, NUMBER_FILL_SPACES, 1);
    Window_FillColor(&exchange->status.window, kFillColor);
    PrintStatusLine(exchange, kMessageStatusItem, 0);
    PrintStatusLine(exchange, kMessageStatusAsked, 1);
    PrintStatusLine(exchange, kMessageStatusHeld, 2);
    WindowFrame_DrawStandard(&exchange->status.window, 1, kStandardFrameTile, kStandardFramePalette);
    Window_PutAndCopy(&exchange->status.window);
}

void ShowArrows(AccessoryExchange *exchange, bool shown)
{
    u16 scroll = 0;
    u16 cursor = 0;
    if (exchange->list.menu != nullptr) {
        ListMenu_GetScrollAndCursor(exchange->list.menu, &scroll, &cursor);
    }
    const bool up = shown && scroll > 0;
    const bool down = shown && scroll < kListItems - kRowsShown;
    if (exchange->list.arrows[0] != nullptr) {
        Sprite_SetDrawFlag(exchange->list.arrows[0], up ? 1 : 0);
    }
    if (exchange->list.arrows[1] != nullptr) {
        Sprite_SetDrawFlag(exchange->list.arrows[1], down ? 1 : 0);
    }
}

void MakeArrows(AccessoryExchange *exchange)
{
    const SpriteSetCounts counts { { 1, 1, 1, 1, 0, 0 } };
    if (!SpriteSet_Init(&exchange->sprites, &counts, 2, exchange->heapId)) {
        SpriteSet_Free(&exchange->sprites);
        return;
    }
    exchange->spritesMade = true;
    SpriteSet *set = &exchange->sprites;
    SpriteSet_LoadChars(set, kSpriteArchive, kCharMember, 0, kMainScreen, kSpriteResource);
    SpriteSet_LoadPalette(set, kSpriteArchive, kPaletteMember, 0, 1, kMainScreen, kSpriteResource);
    SpriteSet_LoadCellBank(set, kSpriteArchive, kCellMember, 0, kSpriteResource);
    SpriteSet_LoadCellAnimBank(set, kSpriteArchive, kCellAnimMember, 0, kSpriteResource);
    SpriteSetTemplate arrow {};
    arrow.x = kArrowX;
    arrow.vramType = kMainScreen;
    for (u32 i = 0; i < 4; i++) {
        arrow.resourceIds[i] = kSpriteResource;
    }
    arrow.resourceIds[4] = SPRITE_RESOURCE_NONE;
    arrow.resourceIds[5] = SPRITE_RESOURCE_NONE;
    for (u16 i = 0; i < 2; i++) {
        arrow.y = i == 0 ? kArrowUpY : kArrowDownY;
        arrow.animation = i;
        exchange->list.arrows[i] = SpriteSet_AddSprite(set, &arrow);
    }
    Display_ToggleMainLayers(kObjLayer, 1);
}

bool MakeListItems(AccessoryExchange *exchange)
{
    exchange->list.items = StringList_New(kListItems, exchange->heapId);
    if (exchange->list.items == nullptr) {
        return false;
    }
    for (u32 row = 0; row < ACCESSORY_EXCHANGE_ROWS; row++) {
        StringTemplate_SetFromBank386(exchange->words, 0, AccessoryExchange_GetRow(row).accessory);
        StringList_AddString(exchange->list.items, Format(exchange, kListItemName), static_cast<intptr_t>(row));
    }
    StringList_AddFromMessage(exchange->list.items, exchange->loader, kMessageLeave, kLeaveValue);
    return true;
}

void OpenList(AccessoryExchange *exchange)
{
    AddWindow(exchange, &exchange->status.window, kStatusWindow);
    exchange->status.open = Window_IsInUse(&exchange->status.window);
    AddWindow(exchange, &exchange->list.window, kListWindow);
    if (!Window_IsInUse(&exchange->list.window) || !MakeListItems(exchange)) {
        return;
    }
    ListMenuTemplate t {};
    t.items = exchange->list.items;
    t.window = &exchange->list.window;
    t.itemCount = kListItems;
    t.rowsShown = kRowsShown;
    t.itemX = kItemX;
    t.topY = kTopY;
    t.letterColor = 1;
    t.backgroundColor = kFillColor;
    t.shadowColor = 2;
    t.pageMode = LIST_MENU_PAGE_NONE;
    t.font = kFont;
    t.userData = exchange;
    Window_FillColor(&exchange->list.window, kFillColor);
    exchange->list.menu = ListMenu_New(&t, 0, 0, static_cast<u8>(exchange->heapId));
    exchange->list.open = exchange->list.menu != nullptr;
    exchange->list.lastIndex = 0;
    MakeArrows(exchange);
}

void CloseList(AccessoryExchange *exchange)
{
    if (exchange->list.menu != nullptr) {
        ListMenu_Free(exchange->list.menu, nullptr, nullptr);
        exchange->list.menu = nullptr;
    }
    if (exchange->list.items != nullptr) {
        StringList_Free(exchange->list.items);
        exchange->list.items = nullptr;
    }
    if (Window_IsInUse(&exchange->list.window)) {
        WindowFrame_ClearStandard(&exchange->list.window, 0);
        Window_ClearAndCopyToVram(&exchange->list.window);
        Window_Remove(&exchange->list.window);
    }
    exchange->list.open = false;
    if (exchange->spritesMade) {
        SpriteSet_Free(&exchange->sprites);
        exchange->spritesMade = false;
    }
    exchange->list.arrows[0] = nullptr;
    exchange->list.arrows[1] = nullptr;
}

void CloseStatus(AccessoryExchange *exchange)
{
    if (!Window_IsInUse(&exchange->status.window)) {
        return;
    }
    WindowFrame_ClearStandard(&exchange->status.window, 0);
    Window_ClearAndCopyToVram(&exchange->status.window);
    Window_Remove(&exchange->status.window);
    exchange->status.open = false;
}

void CloseYesNo(AccessoryExchange *exchange)
{
    if (exchange->yesNo.menu != nullptr) {
        ChoiceMenu_FreeYesNo(exchange->yesNo.menu, exchange->heapId);
        exchange->yesNo.menu = nullptr;
    }
    exchange->yesNo.open = false;
}

u16 CurrentIndex(const AccessoryExchange *exchange)
{
    u16 index = 0;
    if (exchange->list.menu != nullptr) {
        ListMenu_GetCurrentIndex(exchange->list.menu, &index);
    }
    return index;
}

void Welcome(AccessoryExchange *exchange)
{
    OpenMessageWindow(exchange);
    PrintMessage(exchange, kMessageWelcome, kStepCheckAny, true);
}

void CheckAny(AccessoryExchange *exchange)
{
    if (AccessoryExchange_NoneAvailable(exchange->accessoryCase)) {
        PrintMessage(exchange, kMessageNoneLeft, kStepClose, true);
        return;
    }
    exchange->step = kStepOpenList;
}

void ShowList(AccessoryExchange *exchange)
{
    DrawStatus(exchange, CurrentIndex(exchange));
    if (exchange->list.open) {
        WindowFrame_DrawStandard(&exchange->list.window, 1, kStandardFrameTile, kStandardFramePalette);
        Window_PutAndCopy(&exchange->list.window);
    }
    ShowArrows(exchange, true);
    PrintMessage(exchange, kMessageWhich, kStepList, false);
}

void Leave(AccessoryExchange *exchange)
{
    Sound_PlayEffect(kSound);
    PrintMessage(exchange, kMessageGoodbye, kStepClose, true);
}

void RunList(AccessoryExchange *exchange)
{
    if (!exchange->list.open) {
        Leave(exchange);
        return;
    }
    const intptr_t chosen = ListMenu_ProcessInput(exchange->list.menu);
    const u16 index = CurrentIndex(exchange);
    if (index != exchange->list.lastIndex) {
        exchange->list.lastIndex = index;
        DrawStatus(exchange, index);
        Sound_PlayEffect(kSound);
        ShowArrows(exchange, true);
    }
    if (chosen == MENU_NOTHING_CHOSEN) {
        return;
    }
    if (chosen == MENU_CANCELLED || chosen < 0 || chosen >= kLeaveValue) {
        Leave(exchange);
        return;
    }
    Sound_PlayEffect(kSound);
    exchange->row = static_cast<u32>(chosen);
    Bg_FillTilemapRect(exchange->bgConfig, kLayer, 0, 0, 0, 32, kUpperRows, 0);
    Bg_ScheduleTilemapCopy(exchange->bgConfig, kLayer);
    ShowArrows(exchange, false);
    SetDealWords(exchange);
    PrintMessage(exchange, kMessageConfirm, kStepOpenYesNo, false);
}

void OpenYesNo(AccessoryExchange *exchange)
{
    exchange->yesNo.menu = ChoiceMenu_NewYesNo(exchange->bgConfig, &kYesNoWindow, kStandardFrameTile,
        kStandardFramePalette, exchange->heapId);
    exchange->yesNo.open = exchange->yesNo.menu != nullptr;
    exchange->step = kStepYesNo;
}

void RunYesNo(AccessoryExchange *exchange)
{
    // Without a menu the question counts as answered no.
    const intptr_t answer = exchange->yesNo.menu != nullptr
        ? ChoiceMenu_ProcessYesNo(exchange->yesNo.menu, exchange->heapId)
        : MENU_CANCELLED;
    if (answer == MENU_NOTHING_CHOSEN) {
        return;
    }
    // The question has freed itself.
    exchange->yesNo.menu = nullptr;
    exchange->yesNo.open = false;
    if (answer != 0) {
        exchange->step = kStepShowList;
    } else if (!AccessoryExchange_CanPay(exchange->bag, exchange->row)) {
        PrintMessage(exchange, kMessageCannotPay, kStepShowList, true);
    } else if (!AccessoryExchange_CanReceive(exchange->accessoryCase, exchange->row)) {
        PrintMessage(exchange, kMessageCannotReceive, kStepShowList, true);
    } else {
        PrintMessage(exchange, kMessageDeal, kStepExchange, true);
    }
}

void Exchange(AccessoryExchange *exchange)
{
    AccessoryExchange_Exchange(exchange->accessoryCase, exchange->bag, exchange->row);
    SetDealWords(exchange);
    const u32 next = AccessoryExchange_NoneAvailable(exchange->accessoryCase) ? kStepCaseFull : kStepShowList;
    PrintMessage(exchange, kMessageGiven, next, true);
}

bool MessageDone(const AccessoryExchange *exchange)
{
    return !exchange->message.open || FieldMessage_IsPrinterDone(exchange->message.printer);
}

void Close(AccessoryExchange *exchange)
{
    CloseMessageWindow(exchange);
    CloseStatus(exchange);
    CloseList(exchange);
    CloseYesNo(exchange);
}

s32 RunExchangeTask(FieldTask *task)
{
    auto *exchange = static_cast<AccessoryExchange *>(FieldTask_GetEnv(task));
    if (!AccessoryExchange_Step(exchange)) {
        return 0;
    }
    AccessoryExchange_Free(exchange);
    return 1;
}

} // namespace

AccessoryExchange *AccessoryExchange_New(u32 heapId, SaveData *saveData, BgConfig *bgConfig)
{
    if (saveData == nullptr || bgConfig == nullptr) {
        return nullptr;
    }
    auto *exchange = static_cast<AccessoryExchange *>(Heap_AllocFromHead(heapId, sizeof(AccessoryExchange)));
    if (exchange == nullptr) {
        return nullptr;
    }
    std::memset(exchange, 0, sizeof *exchange);
    exchange->heapId = heapId;
    exchange->bgConfig = bgConfig;
    exchange->saveData = saveData;
    exchange->accessoryCase = DressUpData_GetAccessoryCase(SaveData_GetDressUpData(saveData));
    exchange->bag = SaveData_GetBag(saveData);
    Window_Init(&exchange->message.window);
    Window_Init(&exchange->status.window);
    Window_Init(&exchange->list.window);
    exchange->loader = MessageLoader_New(MESSAGE_LOADER_WHOLE_BANK, ARCHIVE_ID_MESSAGES, kMessageBank, heapId);
    exchange->words = StringTemplate_New(heapId);
    exchange->text = String_New(kStringCapacity, heapId);
    if (exchange->loader == nullptr || exchange->words == nullptr || exchange->text == nullptr
        || exchange->accessoryCase == nullptr || exchange->bag == nullptr) {
        AccessoryExchange_Free(exchange);
        return nullptr;
    }
    const Options *options = SaveData_GetOptions(saveData);
    exchange->textSpeed = Options_GetTextFrameDelay(options);
    exchange->frameStyle = Options_GetFrame(options);
    WindowFrame_LoadMessageBoxGraphics(bgConfig, kLayer, kMessageFrameTile, kMessageFramePalette,
        static_cast<u8>(exchange->frameStyle), heapId);
    Font_LoadPaletteB(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteBOffset, heapId);
    WindowFrame_LoadGraphics(bgConfig, kLayer, kStandardFrameTile, kStandardFramePalette, 0, heapId);
    Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kFontPaletteAOffset, heapId);
    Bg_ClearTilemap(bgConfig, kLayer);
    exchange->drawn = true;
    return exchange;
}

u32 AccessoryExchange_Step(AccessoryExchange *exchange)
{
    if (exchange == nullptr) {
        return 1;
    }
    switch (exchange->step) {
    case kStepWelcome:
        Welcome(exchange);
        break;
    case kStepCheckAny:
        CheckAny(exchange);
        break;
    case kStepOpenList:
        OpenList(exchange);
        exchange->step = kStepShowList;
        ShowList(exchange);
        break;
    case kStepShowList:
        ShowList(exchange);
        break;
    case kStepList:
        RunList(exchange);
        break;
    case kStepOpenYesNo:
        OpenYesNo(exchange);
        break;
    case kStepYesNo:
        RunYesNo(exchange);
        break;
    case kStepExchange:
        Exchange(exchange);
        break;
    case kStepCaseFull:
        PrintMessage(exchange, kMessageCaseFull, kStepNoneLeft, true);
        break;
    case kStepNoneLeft:
        PrintMessage(exchange, kMessageNoneLeft, kStepClose, true);
        break;
    case kStepWaitPrinter:
        if (MessageDone(exchange)) {
            exchange->step = exchange->nextStep;
        }
        break;
    case kStepWaitPress:
        if (MessageDone(exchange) && (Input_NewKeys() & kCloseKeys) != 0) {
            exchange->step = exchange->nextStep;
        }
        break;
    default:
        Close(exchange);
        return 1;
    }
    if (exchange->spritesMade) {
        SpriteList_Update(exchange->sprites.spriteList);
    }
    return 0;
}

void AccessoryExchange_Free(AccessoryExchange *exchange)
{
    if (exchange == nullptr) {
        return;
    }
    Close(exchange);
    if (exchange->loader != nullptr) {
        MessageLoader_Free(exchange->loader);
    }
    if (exchange->words != nullptr) {
        StringTemplate_Free(exchange->words);
    }
    if (exchange->text != nullptr) {
        String_Free(exchange->text);
    }
    if (exchange->drawn) {
        Bg_ClearTilemap(exchange->bgConfig, kLayer);
        FieldMessage_LoadFontPalettes(GRAPHICS_PALETTE_MAIN_BG, 1);
    }
    Heap_Free(exchange);
}

u32 AccessoryExchange_GetStep(const AccessoryExchange *exchange)
{
    return exchange != nullptr ? exchange->step : kStepClose;
}

bool AccessoryExchange_StartTask(FieldTask *task)
{
    FieldSystem *fieldSystem = task != nullptr ? FieldTask_GetFieldSystem(task) : nullptr;
    if (fieldSystem == nullptr) {
        return false;
    }
    AccessoryExchange *exchange = AccessoryExchange_New(ACCESSORY_EXCHANGE_HEAP, fieldSystem->saveData,
        FieldSystem_GetBgConfig(fieldSystem));
    if (exchange == nullptr) {
        return false;
    }
    if (FieldTask_Call(task, RunExchangeTask, exchange) == nullptr) {
        AccessoryExchange_Free(exchange);
        return false;
    }
    return true;
}
