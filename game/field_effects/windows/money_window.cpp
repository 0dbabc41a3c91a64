/*
 * Builds, redraws and frees three small framed windows that show numbers from the save. Each Show
 * checks the field, makes the window through AddFramed, prints into it with PrintNumber and draws
 * the frame last. Each Update reads the save again, wipes the old number and schedules a copy to
 * VRAM, leaving the frame alone. Nothing is remembered between calls, so the caller holds the
 * window and must pass it to the Update that matches its Show.
 */
#include "game/field_effects/windows/money_window.h"

#include "game/data/facilities/facility_data.h"
#include "game/data/facilities/facility_player.h"
#include "game/data/items/coins.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/window.h"
#include "game/system/files/archive.h"
#include "game/system/memory/heap.h"
#include "game/system/records/player_data.h"
#include "game/system/records/trainer_info.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/string_template.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u8 kLayer = 3;
constexpr u8 kWidth = 10;
constexpr u8 kMoneyHeight = 4;
constexpr u8 kCoinsHeight = 2;
constexpr u8 kPalette = 13;
// The tile ranges must not overlap: the money window takes 10 x 4 = 40 tiles, 1 to 40, so the 10 x
// 2 windows start at 41 and end at 60. A larger money window would need a higher base for the
// others.
constexpr u16 kMoneyBaseTile = 1;
constexpr u16 kCoinsBaseTile = 41;
constexpr u16 kFrameTile = 985;
constexpr u8 kFramePalette = 11;
constexpr u32 kFont = 0;
constexpr u32 kAtOnce = 255;
// The window's full width in pixels, 10 tiles of 8, so it has to change together with kWidth.
constexpr s32 kRightEdge = 80;
// The amount takes pixel rows 16 to 31, the lower half of the 32-pixel money window; the label has
// the upper half.
constexpr u32 kAmountTop = 16;
constexpr u32 kAmountHeight = 16;
constexpr u32 kMoneyDigits = 6;
constexpr u32 kCoinsDigits = 5;
constexpr u32 kPointsDigits = 5;
constexpr int kCharSet = 1;
constexpr u32 kHeap = HEAP_ID_FIELD;

bool CanShow(const FieldSystem *fieldSystem)
{
    return fieldSystem != nullptr && fieldSystem->bgConfig != nullptr && fieldSystem->saveData != nullptr;
}

// The caller must have passed CanShow, as the field's layers are used unchecked here. x and y are
// cut to 8 bits, so they must be tile positions below 256. Null means that the window could not be
// allocated.
Window *AddFramed(FieldSystem *fieldSystem, u32 x, u32 y, u8 height, u16 baseTile)
{
    Window *window = Window_NewArray(kHeap, 1);
    if (window == nullptr) {
        return nullptr;
    }
    Window_Add(fieldSystem->bgConfig, window, kLayer, static_cast<u8>(x), static_cast<u8>(y), kWidth, height,
        kPalette, baseTile);
    WindowFrame_LoadGraphics(fieldSystem->bgConfig, kLayer, kFrameTile, kFramePalette, 0, kHeap);
    Window_FillColor(window, Font_GetAttribute(kFont, FONT_ATTRIBUTE_BACKGROUND_COLOR));
    return window;
}

// The message with the number in slot 0, drawn with its right edge at
// pixel 80.
void PrintNumber(Window *window, u32 bank, u32 message, u32 value, u32 digits, u32 y)
{
    // The three objects are made independently and each is freed if it exists, so one failed
    // allocation skips the print without leaking the other two.
    StringTemplate *stringTemplate = StringTemplate_New(kHeap);
    String *raw = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, bank, message, kHeap);
    String *text = String_New(64, kHeap);
    if (stringTemplate != nullptr && raw != nullptr && text != nullptr) {
        StringTemplate_SetNumber(stringTemplate, 0, static_cast<s32>(value), digits, NUMBER_FILL_SPACES, kCharSet);
        StringTemplate_Format(stringTemplate, text, raw);
        // Measured after formatting, so that the padding spaces count. A width of 48 starts the
        // text at pixel 32; a width of 80 or more starts it at 0, where the subtraction would
        // otherwise wrap round as unsigned.
        const s32 width = Font_GetStringWidth(kFont, text, Font_GetAttribute(kFont, FONT_ATTRIBUTE_LETTER_SPACING));
        const u32 left = width < kRightEdge ? static_cast<u32>(kRightEdge - width) : 0;
        TextPrinter_Add(window, kFont, text, left, y, kAtOnce, nullptr);
    }
    if (text != nullptr) {
        String_Free(text);
    }
    if (raw != nullptr) {
        String_Free(raw);
    }
    if (stringTemplate != nullptr) {
        StringTemplate_Free(stringTemplate);
    }
}

void PutFramed(Window *window)
{
    WindowFrame_DrawStandard(window, 0, kFrameTile, kFramePalette);
}

u32 Money(FieldSystem *fieldSystem)
{
    return TrainerInfo_GetMoney(SaveData_GetTrainerInfo(fieldSystem->saveData));
}

u32 Coins(FieldSystem *fieldSystem)
{
    return Coins_Get(SaveData_GetCoins(fieldSystem->saveData));
}

// Reads through the update call, with the read operation and an amount of 0.
u32 Points(FieldSystem *fieldSystem)
{
    return FacilityPlayer_UpdatePoints(SaveData_GetFacilityPlayer(fieldSystem->saveData), 0, FACILITY_POINTS_READ);
}

// Accepts null, so the result of a failed Show can be passed on. The frame is cleared while the
// window still exists, then the window is removed, and its memory goes last; the caller's pointer
// is dead afterwards.
void FreeWindow(Window *window)
{
    if (window == nullptr) {
        return;
    }
    WindowFrame_ClearStandard(window, 0);
    Window_Remove(window);
    Window_FreeArray(window, 1);
}

} // namespace

Window *MoneyWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y)
{
    if (!CanShow(fieldSystem)) {
        return nullptr;
    }
    Window *window = AddFramed(fieldSystem, x, y, kMoneyHeight, kMoneyBaseTile);
    if (window == nullptr) {
        return nullptr;
    }
    // A missing label is not a failure: the window still opens with the amount alone.
    String *label = MessageLoader_GetNewStringById(ARCHIVE_ID_MESSAGES, MONEY_WINDOW_BANK, MONEY_WINDOW_LABEL, kHeap);
    if (label != nullptr) {
        TextPrinter_Add(window, kFont, label, 0, 0, kAtOnce, nullptr);
        String_Free(label);
    }
    PrintNumber(window, MONEY_WINDOW_BANK, MONEY_WINDOW_AMOUNT, Money(fieldSystem), kMoneyDigits, kAmountTop);
    PutFramed(window);
    return window;
}

void MoneyWindow_Update(FieldSystem *fieldSystem, Window *window)
{
    if (window == nullptr || !CanShow(fieldSystem)) {
        return;
    }
    // Wipes only the amount's rows, because the label is printed once in MoneyWindow_Show and not
    // drawn again here.
    Window_FillRectWithColor(window, Font_GetAttribute(kFont, FONT_ATTRIBUTE_BACKGROUND_COLOR), 0, kAmountTop,
        static_cast<u16>(kRightEdge), kAmountHeight);
    PrintNumber(window, MONEY_WINDOW_BANK, MONEY_WINDOW_AMOUNT, Money(fieldSystem), kMoneyDigits, kAmountTop);
    Window_ScheduleCopyToVram(window);
}

void MoneyWindow_Free(Window *window)
{
    FreeWindow(window);
}

Window *CoinsWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y)
{
    if (!CanShow(fieldSystem)) {
        return nullptr;
    }
    Window *window = AddFramed(fieldSystem, x, y, kCoinsHeight, kCoinsBaseTile);
    if (window == nullptr) {
        return nullptr;
    }
    PrintNumber(window, COINS_WINDOW_BANK, COINS_WINDOW_AMOUNT, Coins(fieldSystem), kCoinsDigits, 0);
    PutFramed(window);
    return window;
}

void CoinsWindow_Update(FieldSystem *fieldSystem, Window *window)
{
    if (window == nullptr || !CanShow(fieldSystem)) {
        return;
    }
    // The number is all this window holds, so the whole of it can be wiped; without that, a new
    // number would be drawn over the old one.
    Window_FillColor(window, Font_GetAttribute(kFont, FONT_ATTRIBUTE_BACKGROUND_COLOR));
    PrintNumber(window, COINS_WINDOW_BANK, COINS_WINDOW_AMOUNT, Coins(fieldSystem), kCoinsDigits, 0);
    Window_ScheduleCopyToVram(window);
}

Window *PointsWindow_Show(FieldSystem *fieldSystem, u32 x, u32 y)
{
    if (!CanShow(fieldSystem)) {
        return nullptr;
    }
    // Uses the same base tile as the coins window, so having both open would make them draw into
    // the same tiles.
    Window *window = AddFramed(fieldSystem, x, y, kCoinsHeight, kCoinsBaseTile);
    if (window == nullptr) {
        return nullptr;
    }
    PrintNumber(window, COINS_WINDOW_BANK, POINTS_WINDOW_AMOUNT, Points(fieldSystem), kPointsDigits, 0);
    PutFramed(window);
    return window;
}

void PointsWindow_Update(FieldSystem *fieldSystem, Window *window)
{
    if (window == nullptr || !CanShow(fieldSystem)) {
        return;
    }
    Window_FillColor(window, Font_GetAttribute(kFont, FONT_ATTRIBUTE_BACKGROUND_COLOR));
    PrintNumber(window, COINS_WINDOW_BANK, POINTS_WINDOW_AMOUNT, Points(fieldSystem), kPointsDigits, 0);
    Window_ScheduleCopyToVram(window);
}

void ValueWindow_Free(Window *window)
{
    FreeWindow(window);
}
