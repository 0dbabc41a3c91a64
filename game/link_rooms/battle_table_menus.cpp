/*
 * Draws the table's two small menus into windows and turns new key presses into a chosen row.
 * Showing a menu opens its window, prints the rows and ends in StartMenu, which records the
 * window, row count and cursor in the table. From then on MenuInput works on that record alone, so
 * the list and the choice share one input path and one closing path. Just one menu is recorded at
 * a time: close the current one before showing the other, or CloseMenu no longer reaches the first
 * window. The swap party must be filled before the list is shown.
 */
#include "game/link_rooms/battle_table_internal.h"

#include "game/data/storage/party.h"
#include "game/field/process/field_system.h"
#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/input/input.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u8 kLayer = 3;
constexpr u8 kPalette = 13;
constexpr u16 kFrameTile = 1;
constexpr u8 kFramePalette = 11;
constexpr u8 kFill = 15;
// Rows are 16 pixels, two tiles, high. The list's four rows fill its height of 8 tiles and the
// choice's three fill 6, so a further row needs a taller layout.
constexpr u32 kRowHeight = 16;
constexpr u32 kTextX = 16;
constexpr u32 kCursorWidth = 16;
constexpr u32 kSound = 1500;

enum Entry : u32 {
    kListBack = 21,
    kChoiceSummary = 22,
    kChoiceChoose = 23,
    kChoiceBack = 24,
};

struct MenuLayout {
    u8 left;
    u8 top;
    u8 width;
    u8 height;
    u16 baseTile;
};
// The base tiles keep the windows apart in tile memory: the list uses 10 x 8 = 80 tiles, 10 to 89,
// and the choice starts at 90. Widening the list means moving the choice's base.
constexpr MenuLayout kList = { 21, 9, 10, 8, 10 };
constexpr MenuLayout kChoice = { 20, 11, 11, 6, 90 };

void OpenWindow(BattleRoomTable *table, Window *window, const MenuLayout &layout)
{
    BgConfig *bg = table->fieldSystem != nullptr ? table->fieldSystem->bgConfig : nullptr;
    Window_Add(bg, window, kLayer, layout.left, layout.top, layout.width, layout.height, kPalette, layout.baseTile);
    // The frame and fill are skipped if the window could not be added; the printing and cursor
    // helpers make the same check, so a menu without a window still takes keys.
    if (Window_IsInUse(window)) {
        WindowFrame_LoadGraphics(bg, kLayer, kFrameTile, kFramePalette, 0, BATTLE_ROOM_TABLE_HEAP);
        WindowFrame_DrawStandard(window, 1, kFrameTile, kFramePalette);
        Window_FillColor(window, kFill);
    }
}

void PrintRow(Window *window, const String *text, u32 row)
{
    if (Window_IsInUse(window) && text != nullptr) {
        TextPrinter_Add(window, 0, text, kTextX, kRowHeight * row, TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
    }
}

void PrintEntry(BattleRoomTable *table, Window *window, u32 entry, u32 row)
{
    if (table->messages == nullptr) {
        return;
    }
    // The table's one text buffer is overwritten for each entry, which works because the row is
    // printed before the next entry is loaded.
    MessageLoader_GetString(table->messages, entry, table->text);
    PrintRow(window, table->text, row);
}

void DrawCursor(BattleRoomTable *table)
{
    Window *window = table->menuWindow;
    if (window == nullptr || !Window_IsInUse(window)) {
        return;
    }
    // Clears the whole 16-pixel cursor column, so the cursor's old place vanishes without a record
    // of where it was. Text starts at x 16 and is left untouched.
    Window_FillRectWithColor(window, kFill, 0, 0, kCursorWidth, static_cast<u16>(window->height * 8));
    if (table->cursor != nullptr) {
        MenuCursor_Draw(table->cursor, window, 0, kRowHeight * table->cursorPosition);
    }
    // This copy also brings the rows to the screen, since they are printed before StartMenu calls
    // here.
    Window_ScheduleCopyToVram(window);
}

void StartMenu(BattleRoomTable *table, Window *window, u8 count, u8 position)
{
    table->menuWindow = window;
    table->itemCount = count;
    // A start row outside the menu falls back to the first one: own pick 255 (none) opens the list
    // at row 0, while pick 2 opens it at row 2 again.
    table->cursorPosition = position < count ? position : 0;
    DrawCursor(table);
}

} // namespace

void BattleRoomTable_ShowList(BattleRoomTable *table)
{
    OpenWindow(table, &table->listWindow, kList);
    for (u32 i = 0; i < BATTLE_ROOM_TABLE_TEAM_COUNT; i++) {
        const CreatureRecord *creature = Party_GetCreature(table->swapParty, i);
        // Slots past the party's count are shown as species 0, and the creature is not read for
        // them.
        const u32 species = i < Party_GetCount(table->swapParty)
            ? Creature_GetValue(creature, CREATURE_VALUE_SPECIES, nullptr)
            : 0;
        String *name = MessageLoader_GetSpeciesName(species, BATTLE_ROOM_TABLE_HEAP);
        PrintRow(&table->listWindow, name, i);
        if (name != nullptr) {
            String_Free(name);
        }
    }
    PrintEntry(table, &table->listWindow, kListBack, BATTLE_ROOM_TABLE_TEAM_COUNT);
    StartMenu(table, &table->listWindow, BATTLE_ROOM_TABLE_TEAM_COUNT + 1, table->ownPick);
}

void BattleRoomTable_ShowChoice(BattleRoomTable *table)
{
    OpenWindow(table, &table->choiceWindow, kChoice);
    const u32 rows[] = { kChoiceSummary, kChoiceChoose, kChoiceBack };
    for (u32 i = 0; i < 3; i++) {
        PrintEntry(table, &table->choiceWindow, rows[i], i);
    }
    StartMenu(table, &table->choiceWindow, 3, 0);
}

s32 BattleRoomTable_MenuInput(BattleRoomTable *table)
{
    // Without a menu the answer is back. The check also keeps the last row from wrapping to 255
    // when the count is 0.
    if (table->itemCount == 0) {
        return BATTLE_ROOM_MENU_BACK;
    }
    const u32 keys = Input_NewKeys();
    const u8 last = static_cast<u8>(table->itemCount - 1);
    if ((keys & INPUT_KEY_A) != 0) {
        Sound_PlayEffect(kSound);
        // The last row of both menus is the back entry, so with four rows A on row 3 gives the
        // same result as B, and rows 0-2 are returned as they are.
        return table->cursorPosition == last ? s32 { BATTLE_ROOM_MENU_BACK } : s32 { table->cursorPosition };
    }
    if ((keys & INPUT_KEY_B) != 0) {
        Sound_PlayEffect(kSound);
        return BATTLE_ROOM_MENU_BACK;
    }
    if ((keys & INPUT_KEY_UP) != 0) {
        // The cursor wraps at both ends: in the list, up from row 0 goes to row 3 and down from
        // row 3 to row 0.
        table->cursorPosition = table->cursorPosition == 0 ? last : static_cast<u8>(table->cursorPosition - 1);
    } else if ((keys & INPUT_KEY_DOWN) != 0) {
        table->cursorPosition = table->cursorPosition == last ? 0 : static_cast<u8>(table->cursorPosition + 1);
    } else {
        return BATTLE_ROOM_MENU_NONE;
    }
    Sound_PlayEffect(kSound);
    DrawCursor(table);
    return BATTLE_ROOM_MENU_NONE;
}

void BattleRoomTable_CloseMenu(BattleRoomTable *table)
{
    Window *window = table->menuWindow;
    if (window != nullptr && Window_IsInUse(window)) {
        WindowFrame_ClearStandard(window, 0);
        Window_ClearAndCopyToVram(window);
        Window_Remove(window);
    }
    // Clearing the record makes a second close harmless and lets MenuInput answer back until
    // another menu starts.
    table->menuWindow = nullptr;
    table->itemCount = 0;
}
