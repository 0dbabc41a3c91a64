/*
 * Draws the shop from a shared ShopWork record, which holds the windows, cameras, saved layer
 * state and current selection. Setting up the screen clears the main BG memory, loads the
 * backdrop, frames and font palettes and records the field's layer state; the windows are then
 * added and filled by the draw functions. Those functions test whether their window is in use, so
 * a window that was never added turns drawing into nothing. Numbers go through template slot 0 and
 * are printed before the slot is set again. Closing runs the other way: frames and windows are
 * removed, the layers are restored and the field's camera is made active again.
 */
#include "game/menu_screens/shop/shop_display.h"

#include "game/data/items/item.h"
#include "game/data/items/item_data.h"
#include "game/data/seal_table.h"
#include "game/graphics/bg/bg_config.h"
#include "game/graphics/display.h"
#include "game/graphics/graphics_load.h"
#include "game/graphics/scene3d/camera.h"
#include "game/menu_screens/shop/shop.h"
#include "game/menu_screens/shop/shop_rules.h"
#include "game/system/files/archive.h"
#include "game/system/menu/choice_menu.h"
#include "game/system/memory/heap.h"
#include "game/system/records/game_options.h"
#include "game/system/save/save_data.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"
#include "gx/gx_bg_address.h"

#include <cstring>
#include <initializer_list>

namespace {

constexpr u32 kHeap = SHOP_HEAP;
constexpr u32 kStringLength = 96;
constexpr u8 kBackLayer = 1;
constexpr u8 kListLayer = 2;
constexpr u8 kTopLayer = 3;
constexpr u8 kPalette = 13;
constexpr u8 kMessagePalette = 12;
// Tile numbers on layer 3 are shared by hand: the message frame starts at 1, this frame at 31 and
// the first window's tiles at 40.
constexpr u16 kFrameTile = 31;
// The top menu has a frame copy of its own, so it can be drawn without the one that the screen
// set-up loads at tile 31.
constexpr u16 kTopFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u16 kMessageFrameTile = 1;
constexpr u8 kMessageFramePalette = 10;
// Fixed point with 12 fraction bits: 8 * 4096 = 32768 is 8.0.
constexpr s32 kSlideStep = 8 * 4096;
// The low byte matches the colour its window is filled with: 15 here and in kChosen, 0 in
// kDescription. Changing a fill means changing this byte too.
constexpr u32 kPlain = 1u << 16 | 2u << 8 | 15u;
constexpr u32 kDescription = 15u << 16 | 14u << 8 | 0u;
constexpr u32 kChosen = 3u << 16 | 4u << 8 | 15u;
// The list window is 19 tiles wide, and 19 * 8 = 152, so prices end at its right edge.
constexpr u32 kPriceRight = 152;
constexpr u32 kMachineNameX = 35;
constexpr u16 kFirstMachine = 328;
constexpr u16 kLastMachine = 420;
constexpr u32 kItemNames = 392;
constexpr u32 kMoveNames = 647;
constexpr u32 kGoodsNames = 626;
constexpr u32 kGoodsDescriptionBase = 138;
constexpr u32 kSealNames = 12;
constexpr u32 kSealDescriptions = 542;

// Entries of message bank 543. The exchange has its own wording for buying, quitting, prices and
// totals; the rest is shared.
enum Entry : u32 {
    kEntryBuy = 15,
    kEntrySell = 16,
    kEntryQuit = 17,
    kEntryPointsBuy = 29,
    kEntryPointsQuit = 30,
    kEntryClose = 8,
    kEntryMachinesClose = 26,
    kEntryPrice = 9,
    kEntryPointsPrice = 32,
    kEntryMoneyLabel = 18,
    kEntryMoney = 19,
    kEntryPoints = 38,
    kEntryOwned = 20,
    kEntryQuantity = 21,
    kEntryTotal = 22,
    kEntryPointsTotal = 34,
};

bool IsMachine(u16 id)
{
    return id >= kFirstMachine && id <= kLastMachine;
}

bool Exchange(const ShopWork *work)
{
    return work->kind == SHOP_KIND_EXCHANGE;
}

bool HasMember(u32 member)
{
    return Archive_HasMemberById(SHOP_ARCHIVE, member, 8);
}

// Reads just the first byte of the member and takes 0x10 as the mark of packed data. Callers check
// HasMember first.
int IsCompressed(u32 member)
{
    u8 first = 0;
    Archive_ReadMemberPartById(&first, SHOP_ARCHIVE, member, 0, 1);
    return first == 0x10 ? 1 : 0;
}

// Covers the six windows of the array; the top menu is a separate field and needs its own drawing
// and removal.
Window *At(ShopWork *work, ShopWindow window)
{
    return &work->windows[window];
}

// Draws into the window's pixels without sending them to VRAM, so the caller schedules the copy
// once all its text is in. Printing is instant, which lets callers free the string right
// afterwards.
void Print(Window *window, const String *text, u32 x, u32 y, u32 colours)
{
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_AddWithColors(window, 0, text, x, y, TEXT_PRINTER_INSTANT_NO_COPY, colours, nullptr);
    }
}

u32 Width(const String *text)
{
    const s32 width = Font_GetStringWidth(0, text, 0);
    // A negative width would become a huge unsigned number and upset the right alignment, so it
    // counts as 0.
    return width > 0 ? static_cast<u32>(width) : 0;
}

// Entry of bank 543 with the template's slots filled, printed with its
// right edge at right (or from x when right is 0).
void PrintEntry(ShopWork *work, Window *window, u32 entry, u32 x, u32 right, u32 y, u32 colours)
{
    if (work->texts == nullptr) {
        return;
    }
    String *raw = MessageLoader_GetNewString(work->texts, entry);
    String *text = String_New(kStringLength, kHeap);
    if (raw != nullptr && text != nullptr) {
        StringTemplate_Format(work->words, text, raw);
        const u32 width = Width(text);
        // With right = 152 and a text 40 pixels wide, x becomes 112. A text wider than right
        // starts at 0 instead of wrapping below zero.
        Print(window, text, right != 0 ? (right > width ? right - width : 0) : x, y, colours);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (text != nullptr) {
        String_Free(text);
    }
}

// A goods' list label: the move name for a machine.
void LoadLabel(const ShopWork *work, u16 id, String *out)
{
    // The list reuses one string for its rows, so clearing it first keeps an item id outside the
    // table from showing the previous row's name.
    String_Clear(out);
    switch (work->kind) {
    case SHOP_KIND_UNDERGROUND_GOODS:
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kGoodsNames, id, kHeap, out);
        break;
    case SHOP_KIND_SEALS:
        MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kSealNames, SealTable_GetNameEntry(id), kHeap, out);
        break;
    default:
        if (id >= ITEM_COUNT) {
            break;
        }
        if (IsMachine(id)) {
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kMoveNames, Item_GetTmMove(id), kHeap, out);
        } else {
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kItemNames, id, kHeap, out);
        }
        break;
    }
}

// A window already in use is left as it is, so calling this again neither adds it twice nor wipes
// its contents. The fill touches the pixels only; nothing is sent to VRAM until a draw function
// schedules it.
void AddWindow(ShopWork *work, Window *window, u8 layer, u8 left, u8 top, u8 width, u8 height, u8 palette,
    u16 baseTile)
{
    if (work->config == nullptr || Window_IsInUse(window)) {
        return;
    }
    Window_Init(window);
    Window_Add(work->config, window, layer, left, top, width, height, palette, baseTile);
    Window_FillColor(window, 15);
}

void RemoveWindow(Window *window)
{
    if (Window_IsInUse(window)) {
        // The clearing needs the window's place and tiles, so it comes before the removal.
        Window_ClearAndScheduleCopy(window);
        Window_Remove(window);
    }
}

bool ListHasMachine(const ShopWork *work)
{
    for (u32 i = 0; i < work->count; i++) {
        if (IsMachine(work->wares[i])) {
            return true;
        }
    }
    return false;
}

} // namespace

// Names a machine by its item name, unlike the list, which shows the move it teaches.
void ShopDisplay_SetGoodsName(ShopWork *work, u32 slot, u16 id)
{
    switch (work->kind) {
    case SHOP_KIND_UNDERGROUND_GOODS:
        StringTemplate_SetFromBank626(work->words, slot, id);
        break;
    case SHOP_KIND_SEALS:
        StringTemplate_SetFromBank12(work->words, slot, SealTable_GetNameEntry(id));
        break;
    default:
        StringTemplate_SetItemName(work->words, slot, id);
        break;
    }
}

void ShopDisplay_ClearFieldMessage(ShopWork *work)
{
    if (work->config != nullptr) {
        // Rows 18 to 23 are 18 + 6 - 1. Only the tilemap is changed; the tile pixels stay.
        Bg_FillTilemapRect(work->config, kTopLayer, 0, 0, 18, 32, 6, 16);
        Bg_ScheduleTilemapCopy(work->config, kTopLayer);
    }
}

bool ShopDisplay_StartCamera(ShopWork *work, Camera *fieldCamera)
{
    // A second start while the shop's camera exists is refused, so the first one isn't lost
    // without being freed.
    if (fieldCamera == nullptr || work->camera != nullptr) {
        return false;
    }
    work->camera = Camera_New(kHeap);
    if (work->camera == nullptr) {
        return false;
    }
    // The copy is made before the camera becomes active, so the slide begins from exactly the
    // field's view.
    Camera_Copy(fieldCamera, work->camera);
    work->fieldCamera = fieldCamera;
    Camera_SetActive(work->camera);
    return true;
}

void ShopDisplay_SlideCamera(ShopWork *work, bool back)
{
    if (work->camera != nullptr) {
        // Both directions use the same step, so sliding back for as many frames as forward ends
        // where it began.
        const FixedVec3 delta { back ? -kSlideStep : kSlideStep, 0, 0 };
        Camera_Move(&delta, work->camera);
    }
}

void ShopDisplay_ReturnCamera(ShopWork *work)
{
    if (work->camera == nullptr) {
        return;
    }
    // Another camera is made active, or none, before the shop's is freed; otherwise the active
    // camera would point at freed memory.
    if (work->fieldCamera != nullptr) {
        Camera_SetActive(work->fieldCamera);
    } else {
        Camera_ClearActive();
    }
    Camera_Free(work->camera);
    // Cleared pointers make a second return harmless and let a later start make a new camera.
    work->camera = nullptr;
    work->fieldCamera = nullptr;
}

void ShopDisplay_SetUpScreen(ShopWork *work)
{
    if (work->config == nullptr) {
        return;
    }
    // This wipes tiles and tilemaps of the main engine's layers alike, so all loading has to come
    // after it.
    std::memset(GX_GetBgImage(GX_ENGINE_MAIN), 0, GX_GetBgImageSize(GX_ENGINE_MAIN));
    BgConfig *config = work->config;
    const bool plainBackdrop = work->kind == SHOP_KIND_ITEMS || work->kind == SHOP_KIND_EXCHANGE;
    if (HasMember(0)) {
        Graphics_LoadBgTiles(SHOP_ARCHIVE, 0, config, kBackLayer, 0, 0, IsCompressed(0), kHeap);
    }
    // The same split of kinds places the description window: goods and seals use tilemap 3 and a
    // description starting at column 1, items and the exchange tilemap 2 and column 5.
    const u32 tilemap = plainBackdrop ? 2 : 3;
    if (HasMember(tilemap)) {
        Graphics_LoadBgTilemap(SHOP_ARCHIVE, tilemap, config, kBackLayer, 0, 0, IsCompressed(tilemap), kHeap);
    }
    const u32 palette = Exchange(work) ? 11 : 1;
    if (HasMember(palette)) {
        Graphics_LoadPalette(SHOP_ARCHIVE, palette, GRAPHICS_PALETTE_MAIN_BG, 0, 32, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        const Options *options = work->save != nullptr ? SaveData_GetOptions(work->save) : nullptr;
        // Without a save or its options the message box falls back to frame style 0.
        const u8 style = options != nullptr ? static_cast<u8>(Options_GetFrame(options)) : 0;
        WindowFrame_LoadGraphics(config, kTopLayer, kFrameTile, kFramePalette, 0, kHeap);
        WindowFrame_LoadMessageBoxGraphics(config, kTopLayer, kMessageFrameTile, kMessageFramePalette, style, kHeap);
    }
    if (Archive_Exists(ARCHIVE_ID_FONTS)) {
        // A palette is 16 colours of 2 bytes, so palette 13 starts at byte 13 * 32 = 416 and
        // palette 12 at 384.
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kPalette * 32, kHeap);
        Font_LoadPaletteA(GRAPHICS_PALETTE_MAIN_BG, kMessagePalette * 32, kHeap);
    }
    // Saved only the first time. A second set-up before the restore would otherwise record the
    // shop's own priorities as the field's.
    if (!work->layersSaved) {
        work->savedLayers = Display_GetMainLayers();
        for (u32 layer = 0; layer < 4; layer++) {
            work->savedPriorities[layer] = static_cast<u8>(Bg_GetPriority(config, layer));
        }
        work->layersSaved = true;
    }
    for (u32 layer = 0; layer < 4; layer++) {
        // Lower numbers lie in front, so layer 3 gets 0 and covers the others, while layer 0 gets
        // 3 and falls to the back.
        Bg_SetPriority(layer, 3 - layer);
    }
    Display_ShowMainLayers(DISPLAY_LAYER_BG0 | DISPLAY_LAYER_BG1 | DISPLAY_LAYER_BG2 | DISPLAY_LAYER_BG3, 1);
    for (u32 layer = kBackLayer; layer <= kTopLayer; layer++) {
        // The clearing above also wiped the tilemaps in VRAM, so layers 1 to 3 are sent again from
        // their buffers.
        Bg_CopyTilemapToVram(config, layer);
    }
}

void ShopDisplay_RestoreLayers(ShopWork *work)
{
    // Does nothing unless a set-up has saved the layers, so it can't write priorities that were
    // never recorded.
    if (work->config == nullptr || !work->layersSaved) {
        return;
    }
    for (u32 layer = 0; layer < 4; layer++) {
        Bg_SetPriority(layer, work->savedPriorities[layer]);
    }
    Display_SetMainLayers(work->savedLayers);
    work->layersSaved = false;
    // The backdrop's tiles stay loaded; emptying the tilemap is what takes it off the screen.
    Bg_ClearTilemap(work->config, kBackLayer);
    Bg_CopyTilemapToVram(work->config, kBackLayer);
}

void ShopDisplay_AddWindows(ShopWork *work)
{
    const bool exchange = Exchange(work);
    const bool narrowDescription = work->kind == SHOP_KIND_UNDERGROUND_GOODS || work->kind == SHOP_KIND_SEALS;
    // Each base tile follows the window before it. On layer 2 the list takes 19 * 14 = 266 tiles,
    // 1 to 266, so the description starts at 267. On layer 3 money has 40 to 75, quantity 76 to
    // 123, owned 124 to 151 and message 152 to 259, with the yes/no menu next at 260. Enlarging a
    // window means moving the bases after it, or they overwrite each other's pixels.
    AddWindow(work, At(work, SHOP_WINDOW_LIST), kListLayer, 12, 2, 19, 14, kPalette, 1);
    AddWindow(work, At(work, SHOP_WINDOW_DESCRIPTION), kListLayer, narrowDescription ? 1 : 5, 18, 27, 6, kPalette,
        267);
    // The exchange shows a single line of points; the other kinds have a label line above the
    // number, hence four rows.
    AddWindow(work, At(work, SHOP_WINDOW_MONEY), kTopLayer, 1, 1, 9, exchange ? 2 : 4, kPalette, 40);
    AddWindow(work, At(work, SHOP_WINDOW_QUANTITY), kTopLayer, 19, 13, 12, 4, kPalette, 76);
    AddWindow(work, At(work, SHOP_WINDOW_OWNED), kTopLayer, 1, 15, 14, 2, kPalette, 124);
    AddWindow(work, At(work, SHOP_WINDOW_MESSAGE), kTopLayer, 2, 19, 27, 4, kMessagePalette, 152);
}

void ShopDisplay_RemoveWindows(ShopWork *work)
{
    // Layer 2's list and description lie on the backdrop's own panels.
    for (ShopWindow framed : { SHOP_WINDOW_MONEY, SHOP_WINDOW_QUANTITY, SHOP_WINDOW_OWNED }) {
        // Frames are drawn around a window and need its position to be erased, so this happens
        // while the windows still exist.
        if (Window_IsInUse(At(work, framed))) {
            WindowFrame_ClearStandard(At(work, framed), 1);
        }
    }
    if (Window_IsInUse(At(work, SHOP_WINDOW_MESSAGE))) {
        WindowFrame_ClearMessageBox(At(work, SHOP_WINDOW_MESSAGE), 1);
    }
    for (Window &window : work->windows) {
        RemoveWindow(&window);
    }
}

void ShopDisplay_DrawTopMenu(ShopWork *work)
{
    Window *window = &work->topMenu;
    // An entry is 16 pixels high, two tiles, so six rows hold three entries and four rows hold
    // two.
    const u8 height = work->kind == SHOP_KIND_ITEMS ? 6 : 4;
    // Taken before the window is added, so the frame graphics are loaded once per opening and not
    // at each cursor move.
    const bool adding = !Window_IsInUse(window);
    if (Exchange(work)) {
        AddWindow(work, window, kTopLayer, 23, 13, 7, 4, kPalette, 489);
    } else {
        AddWindow(work, window, kTopLayer, 1, 1, 13, height, kPalette, 489);
    }
    if (!Window_IsInUse(window)) {
        return;
    }
    if (adding && Archive_Exists(ARCHIVE_ID_WINDOW_FRAMES)) {
        WindowFrame_LoadGraphics(work->config, kTopLayer, kTopFrameTile, kFramePalette, 0, kHeap);
    }
    Window_FillColor(window, 15);
    WindowFrame_DrawStandard(window, 1, kTopFrameTile, kFramePalette);
    for (u32 row = 0; row < work->topCount; row++) {
        u32 entry = kEntryQuit;
        // The menu's values, not the row numbers, choose the text, so rows may be left out or
        // reordered. Anything but 2 and 14 reads as quitting.
        switch (work->topValues[row]) {
        case 2:
            entry = Exchange(work) ? kEntryPointsBuy : kEntryBuy;
            break;
        case 14:
            entry = kEntrySell;
            break;
        default:
            entry = Exchange(work) ? kEntryPointsQuit : kEntryQuit;
            break;
        }
        PrintEntry(work, window, entry, 8, 0, 16 * row, row == static_cast<u32>(work->topCursor) ? kChosen : kPlain);
    }
    Window_ScheduleCopyToVram(window);
}

void ShopDisplay_RemoveTopMenu(ShopWork *work)
{
    if (Window_IsInUse(&work->topMenu)) {
        WindowFrame_ClearStandard(&work->topMenu, 1);
        Bg_ScheduleTilemapCopy(work->config, kTopLayer);
        RemoveWindow(&work->topMenu);
    }
}

void ShopDisplay_DrawList(ShopWork *work)
{
    Window *window = At(work, SHOP_WINDOW_LIST);
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 15);
    const bool machines = ListHasMachine(work);
    // The last ware alone sets the name column for the ware rows, while the closing row's wording
    // depends on whether any ware is a machine.
    const bool lastIsMachine = work->count > 0 && IsMachine(work->wares[work->count - 1]);
    String *row = String_New(kStringLength, kHeap);
    for (u32 i = 0; i < SHOP_ROWS_SHOWN && row != nullptr; i++) {
        const u32 index = work->scroll + i;
        // The row just after the wares is the closing row, and nothing follows it. With 3 wares
        // and scroll 0, rows 0 to 2 show wares, row 3 closes and row 4 ends the loop.
        if (index > work->count) {
            break;
        }
        const u32 colours = i == work->cursor ? kChosen : kPlain;
        const u32 y = i * 16;
        if (index == work->count) {
            PrintEntry(work, window, machines ? kEntryMachinesClose : kEntryClose, 0, 0, y, colours);
            continue;
        }
        const u16 id = work->wares[index];
        LoadLabel(work, id, row);
        Print(window, row, lastIsMachine ? kMachineNameX : 0, y, colours);
        // Goods and seals number their wares separately from items, so an id in the machine range
        // means nothing there.
        if (IsMachine(id) && work->numbers != nullptr && work->kind != SHOP_KIND_UNDERGROUND_GOODS
            && work->kind != SHOP_KIND_SEALS) {
            // Machine numbers count from 1 with two digits: id 328 gives 01 and id 420 gives 93.
            NumberFont_DrawSymbolAndNumber(work->numbers, 2, static_cast<u32>(id - kFirstMachine + 1), 2,
                NUMBER_FILL_ZEROS, window, 0, y + 4);
        }
        // Slot 0 is overwritten for each row, so it must be set right before the entry that prints
        // it.
        StringTemplate_SetNumber(work->words, 0, static_cast<s32>(Shop_GetPrice(work->kind, id)), 4,
            NUMBER_FILL_SPACES, 1);
        PrintEntry(work, window, Exchange(work) ? kEntryPointsPrice : kEntryPrice, 0, kPriceRight, y, colours);
    }
    if (row != nullptr) {
        String_Free(row);
    }
    Window_ScheduleCopyToVram(window);
}

void ShopDisplay_DrawDescription(ShopWork *work)
{
    Window *window = At(work, SHOP_WINDOW_DESCRIPTION);
    if (!Window_IsInUse(window)) {
        return;
    }
    // Colour 0 is transparent on a BG layer, so the backdrop's panel shows behind the text.
    Window_FillColor(window, 0);
    const u32 index = work->scroll + work->cursor;
    // On the closing row index equals count, so no string is made and the window is simply left
    // empty.
    String *text = index < work->count ? String_New(256, kHeap) : nullptr;
    if (text != nullptr) {
        const u16 id = work->wares[index];
        switch (work->kind) {
        case SHOP_KIND_UNDERGROUND_GOODS:
            // Descriptions share the names' bank, 138 entries further on: goods 5 has its name at
            // 5 and its description at 143.
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kGoodsNames, id + kGoodsDescriptionBase, kHeap, text);
            break;
        case SHOP_KIND_SEALS:
            MessageLoader_GetStringById(ARCHIVE_ID_MESSAGES, kSealDescriptions, SealTable_GetDescriptionEntry(id),
                kHeap, text);
            break;
        default:
            if (id < ITEM_COUNT && Archive_Exists(ARCHIVE_ID_MESSAGES)) {
                Item_LoadDescriptionInto(text, id, kHeap);
            }
            break;
        }
        Print(window, text, 0, 0, kDescription);
        String_Free(text);
    }
    Window_ScheduleCopyToVram(window);
}

void ShopDisplay_ClearDescription(ShopWork *work)
{
    Window *window = At(work, SHOP_WINDOW_DESCRIPTION);
    if (Window_IsInUse(window)) {
        Window_FillColor(window, 0);
        Window_ScheduleCopyToVram(window);
    }
}

// With numberOnly the label from an earlier full draw is kept, so the first draw of a new window
// must pass false. The exchange has no label and redraws everything either way.
void ShopDisplay_DrawMoney(ShopWork *work, bool numberOnly)
{
    Window *window = At(work, SHOP_WINDOW_MONEY);
    if (!Window_IsInUse(window)) {
        return;
    }
    const u32 money = Shop_GetMoney(work->save, work->kind);
    if (Exchange(work)) {
        Window_FillColor(window, 15);
        StringTemplate_SetNumber(work->words, 0, static_cast<s32>(money), 6, NUMBER_FILL_SPACES, 1);
        PrintEntry(work, window, kEntryPoints, 0, 64, 0, kPlain);
    } else {
        if (numberOnly) {
            // Refills the second line only: 72 pixels wide, the whole window, and 16 high from y
            // 16. Without it the new number would be drawn over the old one.
            Window_FillRectWithColor(window, 15, 0, 16, 9 * 8, 16);
        } else {
            Window_FillColor(window, 15);
            PrintEntry(work, window, kEntryMoneyLabel, 0, 0, 0, kPlain);
        }
        StringTemplate_SetNumber(work->words, 0, static_cast<s32>(money), 6, NUMBER_FILL_SPACES, 1);
        PrintEntry(work, window, kEntryMoney, 0, 72, 16, kPlain);
    }
    WindowFrame_DrawStandard(window, 1, kFrameTile, kFramePalette);
    Window_ScheduleCopyToVram(window);
}

// Reads the chosen goods, quantity and unit price from the record, so they must be set before the
// call and the call repeated after each change.
void ShopDisplay_DrawQuantity(ShopWork *work)
{
    Window *owned = At(work, SHOP_WINDOW_OWNED);
    if (Window_IsInUse(owned)) {
        Window_FillColor(owned, 15);
        StringTemplate_SetNumber(work->words, 0,
            static_cast<s32>(Shop_GetOwnedCount(work->save, work->kind, work->chosen)), 3, NUMBER_FILL_SPACES, 1);
        PrintEntry(work, owned, kEntryOwned, 0, 0, 0, kPlain);
        WindowFrame_DrawStandard(owned, 1, kFrameTile, kFramePalette);
        Window_ScheduleCopyToVram(owned);
    }
    Window *quantity = At(work, SHOP_WINDOW_QUANTITY);
    if (Window_IsInUse(quantity)) {
        Window_FillColor(quantity, 15);
        StringTemplate_SetNumber(work->words, 0, work->quantity, 2, NUMBER_FILL_ZEROS, 1);
        PrintEntry(work, quantity, kEntryQuantity, 0, 0, 8, kPlain);
        // The total is worked out afresh at each draw: 5 at a price of 200 shows 05 and 1000, the
        // latter ending at pixel 96, the window's right edge.
        StringTemplate_SetNumber(work->words, 0, static_cast<s32>(work->unitPrice * static_cast<u32>(work->quantity)),
            6, NUMBER_FILL_SPACES, 1);
        PrintEntry(work, quantity, Exchange(work) ? kEntryPointsTotal : kEntryTotal, 0, 96, 8, kPlain);
        WindowFrame_DrawStandard(quantity, 1, kFrameTile, kFramePalette);
        Window_ScheduleCopyToVram(quantity);
    }
}

// The windows are emptied but not removed, so the next quantity step can draw into them again.
void ShopDisplay_ClearQuantity(ShopWork *work)
{
    for (ShopWindow which : { SHOP_WINDOW_OWNED, SHOP_WINDOW_QUANTITY }) {
        Window *window = At(work, which);
        if (Window_IsInUse(window)) {
            WindowFrame_ClearStandard(window, 1);
            Window_ClearAndScheduleCopy(window);
        }
    }
}

// Prepares an empty box and prints no text itself. The fill wipes whatever was there, so text has
// to be printed after this call.
void ShopDisplay_Message(ShopWork *work)
{
    Window *window = At(work, SHOP_WINDOW_MESSAGE);
    if (!Window_IsInUse(window)) {
        return;
    }
    Window_FillColor(window, 15);
    WindowFrame_DrawMessageBox(window, 1, kMessageFrameTile, kMessageFramePalette);
    Window_ScheduleCopyToVram(window);
}

void ShopDisplay_ClearMessage(ShopWork *work)
{
    Window *window = At(work, SHOP_WINDOW_MESSAGE);
    if (Window_IsInUse(window)) {
        WindowFrame_ClearMessageBox(window, 1);
        Window_ClearAndScheduleCopy(window);
    }
}

bool ShopDisplay_OpenYesNo(ShopWork *work)
{
    // Also false while a question is already open, which keeps the existing menu from being
    // replaced and lost.
    if (work->config == nullptr || work->yesNo != nullptr || !Archive_Exists(ARCHIVE_ID_MESSAGES)) {
        return false;
    }
    // Tile 260 is the first one after the message window (152 + 27 * 4), so the question can stand
    // beside the message. The frame at tile 31 must have been loaded by the screen set-up.
    const WindowTemplate place { kTopLayer, 23, 13, 7, 4, kPalette, 260 };
    work->yesNo = ChoiceMenu_NewYesNo(work->config, &place, kFrameTile, kFramePalette, kHeap);
    return work->yesNo != nullptr;
}

void ShopDisplay_CloseYesNo(ShopWork *work)
{
    if (work->yesNo != nullptr) {
        ChoiceMenu_FreeYesNo(work->yesNo, kHeap);
        // The null pointer is what allows the next question to open.
        work->yesNo = nullptr;
    }
}
