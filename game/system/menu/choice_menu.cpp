/*
 * Builds menus from a copied template, draws them into the template's window and turns keys or
 * commands into cursor moves and result values. Creation measures the font and the texts once, and
 * printing, drawing and erasing all place things from those stored sizes. An accepted move
 * repaints only the cursor, in the window's pixels, which the caller still has to show. The yes/no
 * functions wrap the same menu but also own its window and texts, so such a menu has to be
 * released through them and not through the plain free.
 */
#include "game/system/menu/choice_menu.h"

#include "game/graphics/bg/window.h"
#include "game/sound/sound.h"
#include "game/system/files/archive.h"
#include "game/system/frame/debug_assert.h"
#include "game/system/input/input.h"
#include "game/system/memory/heap.h"
#include "game/system/menu/menu_cursor.h"
#include "game/system/menu/string_list.h"
#include "game/system/text/font.h"
#include "game/system/text/message_loader.h"
#include "game/system/text/string.h"
#include "game/system/text/text_printer.h"
#include "game/system/window/window_frame.h"

namespace {

constexpr u32 kEmptyTextCapacity = 4;
constexpr u8 kYesNoX = 8;

u32 ItemCount(const ChoiceMenu *menu)
{
    return static_cast<u32>(menu->menuTemplate.columnCount) * menu->menuTemplate.rowCount;
}

// A grid without rows is laid out as one column.
u32 RowCount(const ChoiceMenu *menu)
{
    // Never zero, because ChoiceMenu_GetItemPos divides by it.
    return menu->menuTemplate.rowCount != 0 ? menu->menuTemplate.rowCount : 1;
}

intptr_t ItemValue(const ChoiceMenu *menu, u32 position)
{
    return menu->menuTemplate.items[position].value;
}

u8 BackgroundColor(const ChoiceMenu *menu)
{
    return Font_GetAttribute(menu->menuTemplate.font, FONT_ATTRIBUTE_BACKGROUND_COLOR);
}

// Left edge of a column, where the cursor goes; the texts start menu->x further right. A column
// takes the widest text plus two letter widths: with a letter width of 8 and a widest text of 40,
// column 1 starts at 56.
u8 ColumnStart(const ChoiceMenu *menu, u32 column)
{
    return static_cast<u8>(column * (2u * menu->letterWidth + menu->maxItemWidth));
}

u8 RowY(const ChoiceMenu *menu, u32 row)
{
    return static_cast<u8>(row * (menu->rowHeight + menu->menuTemplate.extraRowSpacing) + menu->y);
}

// Splits a column-major position: with 3 rows, position 4 gives column 4 / 3 = 1 and row 4 % 3 =
// 1. The result is the cursor's corner, not the text's.
void ChoiceMenu_GetItemPos(const ChoiceMenu *menu, u32 position, u8 *x, u8 *y)
{
    *x = ColumnStart(menu, position / RowCount(menu));
    *y = RowY(menu, position % RowCount(menu));
}

u8 ChoiceMenu_GetMaxItemWidth(const ChoiceMenu *menu)
{
    s32 widest = 0;
    for (u32 i = 0; i < ItemCount(menu); i++) {
        const String *text = menu->menuTemplate.items[i].text;
        if (text != nullptr) {
            s32 width = Font_GetStringWidth(menu->menuTemplate.font, text, 0);
            widest = width > widest ? width : widest;
        }
    }
    return static_cast<u8>(widest);
}

// Needs x, y and the measured sizes to be set already. The fill wipes the whole window, cursor
// included, so the cursor has to be drawn afterwards. An entry without text leaves its cell blank,
// which does not stop the cursor from landing there.
void ChoiceMenu_PrintItems(ChoiceMenu *menu)
{
    const ChoiceMenuTemplate &t = menu->menuTemplate;
    Window_FillColor(t.window, BackgroundColor(menu));
    for (u32 column = 0; column < t.columnCount; column++) {
        for (u32 row = 0; row < t.rowCount; row++) {
            const String *text = t.items[column * t.rowCount + row].text;
            if (text != nullptr) {
                TextPrinter_Add(t.window, t.font, text, ColumnStart(menu, column) + menu->x, RowY(menu, row),
                    TEXT_PRINTER_INSTANT_NO_COPY, nullptr);
            }
        }
    }
}

void ChoiceMenu_DrawCursor(ChoiceMenu *menu)
{
    if (menu->menuTemplate.cursorMode == CHOICE_MENU_CURSOR_HIDDEN) {
        return;
    }
    u8 x = 0;
    u8 y = 0;
    ChoiceMenu_GetItemPos(menu, menu->cursorPosition, &x, &y);
    MenuCursor_Draw(menu->cursor, menu->menuTemplate.window, x, y);
}

// The candidate position, or -1 when the move is refused. Headers are never
// stepped over: a move onto one is refused.
s32 ChoiceMenu_CalcMove(const ChoiceMenu *menu, u8 direction)
{
    const s32 rows = menu->menuTemplate.rowCount;
    const s32 columns = menu->menuTemplate.columnCount;
    const s32 p = menu->cursorPosition;
    const bool wrap = menu->menuTemplate.wrap != 0;
    s32 next = -1;
    switch (direction) {
    // Up and down stay within the column. With 3 rows, up from position 3, the top of column 1,
    // wraps to 3 + 3 - 1 = 5, and down from 5 wraps back to 5 - 3 + 1 = 3. A single row refuses
    // both.
    case CHOICE_MENU_UP:
        if (rows >= 2) {
            next = p % rows != 0 ? p - 1 : wrap ? p + rows - 1 : -1;
        }
        break;
    case CHOICE_MENU_DOWN:
        if (rows >= 2) {
            next = p % rows != rows - 1 ? p + 1 : wrap ? p - rows + 1 : -1;
        }
        break;
    // Left and right keep the row and shift by a whole column. With 3 rows and 2 columns, left
    // from 1 wraps to 1 + 3 * 1 = 4, and right from 4 wraps to 4 % 3 = 1.
    case CHOICE_MENU_LEFT:
        if (columns >= 2) {
            next = p >= rows ? p - rows : wrap ? p + rows * (columns - 1) : -1;
        }
        break;
    case CHOICE_MENU_RIGHT:
        if (columns >= 2) {
            next = p < rows * (columns - 1) ? p + rows : wrap ? p % rows : -1;
        }
        break;
    default:
        break;
    }
    // The range is tested before the value is read, since -1 would index in front of the items. A
    // header stops a wrapping move as well.
    if (next < 0 || next >= static_cast<s32>(ItemCount(menu)) || ItemValue(menu, next) == STRING_LIST_HEADER) {
        return -1;
    }
    return next;
}

// The value comes back as it is, so an item whose value is MENU_CANCELLED, like the second yes/no
// choice, cannot be told from a cancel.
intptr_t Choose(const ChoiceMenu *menu)
{
    Sound_PlayEffect(CHOICE_MENU_SOUND_EFFECT);
    return ItemValue(menu, menu->cursorPosition);
}

intptr_t Cancel()
{
    Sound_PlayEffect(CHOICE_MENU_SOUND_EFFECT);
    return MENU_CANCELLED;
}

void AddChoice(StringList *list, const MessageLoader *loader, u32 message, intptr_t value, u32 heapId)
{
    // Without its text a choice still keeps its value, so that the second
    // choice can never read as the first.
    String *text = loader != nullptr ? MessageLoader_GetNewString(loader, message) : nullptr;
    if (text == nullptr) {
        text = String_New(kEmptyTextCapacity, heapId);
    }
    StringList_AddString(list, text, value);
    String_Free(text);
}

} // namespace

// The memory comes straight from the heap and no constructor runs, so each field has to be
// assigned here, including one added later.
ChoiceMenu *ChoiceMenu_New(const ChoiceMenuTemplate *menuTemplate, u8 x, u8 y, u8 position, u8 heapId,
    u32 cancelKeys)
{
    auto *menu = static_cast<ChoiceMenu *>(Heap_AllocFromHead(heapId, sizeof(ChoiceMenu)));
    if (menu == nullptr) {
        Debug_AssertFailed();
        return nullptr;
    }
    menu->menuTemplate = *menuTemplate;
    menu->cursor = MenuCursor_New(heapId);
    menu->cancelKeys = cancelKeys;
    menu->cursorPosition = position;
    // An empty grid has no valid position, so the given one is kept unchecked. Otherwise a
    // position outside, such as 5 in a grid of 2, fails the check and becomes the first item.
    if (ItemCount(menu) != 0 && position >= ItemCount(menu)) {
        Debug_AssertFailed();
        menu->cursorPosition = 0;
    }
    menu->lastMove = CHOICE_MENU_MOVED_NONE;
    menu->maxItemWidth = ChoiceMenu_GetMaxItemWidth(menu);
    menu->heapId = heapId;
    menu->x = x;
    menu->y = y;
    const u8 font = menuTemplate->font;
    menu->letterWidth = static_cast<u8>(Font_GetAttribute(font, FONT_ATTRIBUTE_MAX_WIDTH)
        + Font_GetAttribute(font, FONT_ATTRIBUTE_LETTER_SPACING));
    menu->rowHeight = static_cast<u8>(Font_GetAttribute(font, FONT_ATTRIBUTE_HEIGHT)
        + Font_GetAttribute(font, FONT_ATTRIBUTE_LINE_SPACING));
    ChoiceMenu_PrintItems(menu);
    ChoiceMenu_DrawCursor(menu);
    return menu;
}

ChoiceMenu *ChoiceMenu_NewAndCopy(const ChoiceMenuTemplate *menuTemplate, u8 x, u8 y, u8 position, u8 heapId,
    u32 cancelKeys)
{
    ChoiceMenu *menu = ChoiceMenu_New(menuTemplate, x, y, position, heapId, cancelKeys);
    if (menu != nullptr) {
        Window_PutAndCopy(menu->menuTemplate.window);
    }
    return menu;
}

ChoiceMenu *ChoiceMenu_NewSimple(const ChoiceMenuTemplate *menuTemplate, u8 position, u8 heapId)
{
    return ChoiceMenu_NewAndCopy(menuTemplate, Font_GetAttribute(menuTemplate->font, FONT_ATTRIBUTE_MAX_WIDTH), 0,
        position, heapId, INPUT_KEY_B);
}

void ChoiceMenu_Free(ChoiceMenu *menu, u8 *position)
{
    if (menu == nullptr) {
        return;
    }
    if (position != nullptr) {
        *position = menu->cursorPosition;
    }
    if (menu->cursor != nullptr) {
        MenuCursor_Free(menu->cursor);
    }
    Heap_FreeToHeap(menu->heapId, menu);
}

intptr_t ChoiceMenu_ProcessInput(ChoiceMenu *menu)
{
    return ChoiceMenu_ProcessInputWithSound(menu, CHOICE_MENU_SOUND_EFFECT);
}

intptr_t ChoiceMenu_ProcessInputWithSound(ChoiceMenu *menu, u16 soundEffect)
{
    if (menu == nullptr) {
        return MENU_CANCELLED;
    }
    menu->lastMove = CHOICE_MENU_MOVED_NONE;
    const u32 keys = Input_NewKeys();
    if (keys & INPUT_KEY_A) {
        return Choose(menu);
    }
    if (keys & menu->cancelKeys) {
        return Cancel();
    }
    // The order has to match ChoiceMenuDirection, because the index is passed on as the direction
    // and, plus one, becomes the reported move: left is index 2 and reports 3.
    static constexpr u32 kArrows[] = { INPUT_KEY_UP, INPUT_KEY_DOWN, INPUT_KEY_LEFT, INPUT_KEY_RIGHT };
    for (u8 direction = 0; direction < 4; direction++) {
        if (keys & kArrows[direction]) {
            if (ChoiceMenu_MoveCursor(menu, direction, soundEffect) != 0) {
                menu->lastMove = direction + 1;
            }
            // Only the first pressed arrow in this order counts, even when its move is refused, so
            // one frame never moves the cursor twice.
            break;
        }
    }
    return MENU_NOTHING_CHOSEN;
}

intptr_t ChoiceMenu_ProcessCommand(ChoiceMenu *menu, u8 command)
{
    if (menu == nullptr) {
        return MENU_CANCELLED;
    }
    switch (command) {
    case CHOICE_MENU_COMMAND_CHOOSE:
        return Choose(menu);
    case CHOICE_MENU_COMMAND_CANCEL:
        return Cancel();
    case CHOICE_MENU_COMMAND_UP:
    case CHOICE_MENU_COMMAND_DOWN:
    case CHOICE_MENU_COMMAND_LEFT:
    case CHOICE_MENU_COMMAND_RIGHT:
        // The move commands follow the order of the directions, so subtracting the first gives the
        // direction: 4 - 2 = 2 is left. lastMove is not updated on this path.
        ChoiceMenu_MoveCursor(menu, command - CHOICE_MENU_COMMAND_UP, CHOICE_MENU_SOUND_EFFECT);
        return MENU_NOTHING_CHOSEN;
    default:
        return MENU_NOTHING_CHOSEN;
    }
}

u8 ChoiceMenu_GetCursorPos(const ChoiceMenu *menu)
{
    return menu != nullptr ? menu->cursorPosition : 0;
}

u8 ChoiceMenu_GetLastMove(const ChoiceMenu *menu)
{
    return menu != nullptr ? menu->lastMove : static_cast<u8>(CHOICE_MENU_MOVED_NONE);
}

u8 ChoiceMenu_MoveCursor(ChoiceMenu *menu, u8 direction, u16 soundEffect)
{
    if (menu == nullptr) {
        return 0;
    }
    const s32 next = ChoiceMenu_CalcMove(menu, direction);
    if (next < 0) {
        return 0;
    }
    u8 x = 0;
    u8 y = 0;
    // The old cursor is erased while cursorPosition still holds the old place. The rectangle
    // starts at the column's edge and the texts begin menu->x to its right, so an x below
    // MENU_CURSOR_WIDTH would let it cut into them.
    ChoiceMenu_GetItemPos(menu, menu->cursorPosition, &x, &y);
    Window_FillRectWithColor(menu->menuTemplate.window, BackgroundColor(menu), x, y, MENU_CURSOR_WIDTH,
        menu->rowHeight);
    menu->cursorPosition = static_cast<u8>(next);
    ChoiceMenu_DrawCursor(menu);
    Sound_PlayEffect(soundEffect);
    return 1;
}

// List, texts, window and menu are all requested from the one heapId, which must be given again on
// freeing. A null result passed to ChoiceMenu_ProcessYesNo reads as cancelled, the same answer as
// the second choice.
ChoiceMenu *ChoiceMenu_NewYesNoWithPos(BgConfig *config, const WindowTemplate *windowTemplate, u16 frameBaseTile,
    u8 framePalette, u8 position, u32 heapId)
{
    StringList *list = StringList_New(2, heapId);
    Window *window = Window_NewArray(heapId, 1);
    if (list == nullptr || window == nullptr) {
        StringList_Free(list);
        Window_FreeArray(window, 1);
        return nullptr;
    }
    MessageLoader *loader = MessageLoader_New(MESSAGE_LOADER_ON_DEMAND, ARCHIVE_ID_MESSAGES, YES_NO_MESSAGE_BANK,
        heapId);
    AddChoice(list, loader, YES_NO_MESSAGE_YES, 0, heapId);
    AddChoice(list, loader, YES_NO_MESSAGE_NO, MENU_CANCELLED, heapId);
    if (loader != nullptr) {
        MessageLoader_Free(loader);
    }
    Window_AddFromTemplate(config, window, windowTemplate);
    WindowFrame_DrawStandard(window, 1, frameBaseTile, framePalette);

    ChoiceMenuTemplate menuTemplate {};
    menuTemplate.items = list;
    menuTemplate.window = window;
    menuTemplate.font = 0;
    menuTemplate.columnCount = 1;
    menuTemplate.rowCount = 2;
    ChoiceMenu *menu = ChoiceMenu_NewAndCopy(&menuTemplate, kYesNoX, 0, position, static_cast<u8>(heapId),
        INPUT_KEY_B);
    // Without a menu the caller has no way to reach the window and the list, so they are released
    // here, the frame being cleared while the window still exists.
    if (menu == nullptr) {
        WindowFrame_ClearStandard(window, 0);
        Window_Remove(window);
        Heap_FreeToHeap(heapId, window);
        StringList_Free(list);
    }
    return menu;
}

ChoiceMenu *ChoiceMenu_NewYesNo(BgConfig *config, const WindowTemplate *windowTemplate, u16 frameBaseTile,
    u8 framePalette, u32 heapId)
{
    return ChoiceMenu_NewYesNoWithPos(config, windowTemplate, frameBaseTile, framePalette, 0, heapId);
}

intptr_t ChoiceMenu_ProcessYesNo(ChoiceMenu *menu, u32 heapId)
{
    intptr_t result = ChoiceMenu_ProcessInput(menu);
    if (result != MENU_NOTHING_CHOSEN) {
        ChoiceMenu_FreeYesNo(menu, heapId);
    }
    return result;
}

intptr_t ChoiceMenu_ProcessYesNoCommand(ChoiceMenu *menu, u8 command, u32 heapId)
{
    intptr_t result = ChoiceMenu_ProcessCommand(menu, command);
    if (result != MENU_NOTHING_CHOSEN) {
        ChoiceMenu_FreeYesNo(menu, heapId);
    }
    return result;
}

void ChoiceMenu_FreeYesNo(ChoiceMenu *menu, u32 heapId)
{
    if (menu == nullptr) {
        return;
    }
    // Window and items are reached through the menu, so the menu itself goes last. The window goes
    // back to the passed heap, the menu to the one it remembers.
    Window *window = menu->menuTemplate.window;
    WindowFrame_ClearStandard(window, 0);
    Window_Remove(window);
    Heap_FreeToHeap(heapId, window);
    StringList_Free(menu->menuTemplate.items);
    ChoiceMenu_Free(menu, nullptr);
}
