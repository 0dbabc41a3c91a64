#pragma once
// Choice menus: a fixed grid of items (column-major, one or more columns of
// rows) in a window, driven by newly pressed keys, giving the chosen item's
// value or -2 on cancel and playing a sound for every move and choice. The
// yes/no question is a choice menu with its own texts, window and frame.
#include "game/system/menu/string_list.h"
#include "zul/types.h"

#include <cstdint>

struct BgConfig;
struct MenuCursor;
struct Window;
struct WindowTemplate;

inline constexpr u32 CHOICE_MENU_SOUND_EFFECT = 1500;

inline constexpr u32 YES_NO_MESSAGE_BANK = 361;
inline constexpr u32 YES_NO_MESSAGE_YES = 41;
inline constexpr u32 YES_NO_MESSAGE_NO = 42;

enum ChoiceMenuCursorMode : u8 {
    CHOICE_MENU_CURSOR_HIDDEN = 1,  // any other mode draws the cursor
};

enum ChoiceMenuDirection : u8 {
    CHOICE_MENU_UP = 0,
    CHOICE_MENU_DOWN = 1,
    CHOICE_MENU_LEFT = 2,
    CHOICE_MENU_RIGHT = 3,
};

// What ChoiceMenu_GetLastMove reports: the direction plus one, 0 for none.
enum ChoiceMenuMove : u8 {
    CHOICE_MENU_MOVED_NONE = 0,
    CHOICE_MENU_MOVED_UP = 1,
    CHOICE_MENU_MOVED_DOWN = 2,
    CHOICE_MENU_MOVED_LEFT = 3,
    CHOICE_MENU_MOVED_RIGHT = 4,
};

enum ChoiceMenuCommand : u8 {
    CHOICE_MENU_COMMAND_CHOOSE = 0,
    CHOICE_MENU_COMMAND_CANCEL = 1,
    CHOICE_MENU_COMMAND_UP = 2,
    CHOICE_MENU_COMMAND_DOWN = 3,
    CHOICE_MENU_COMMAND_LEFT = 4,
    CHOICE_MENU_COMMAND_RIGHT = 5,
};

struct ChoiceMenuTemplate {
    StringList *items;        // item i of the grid is entry i
    Window *window;
    u8 font;
    u8 columnCount;
    u8 rowCount;
    u8 extraRowSpacing : 4;
    u8 cursorMode : 2;
    u8 wrap : 2;              // non-zero: moving off an edge comes in at the opposite one
};

struct ChoiceMenu {
    ChoiceMenuTemplate menuTemplate;
    MenuCursor *cursor;
    u32 cancelKeys;
    u8 cursorPosition;
    u8 maxItemWidth;
    u8 x;                     // room left of the first column's texts for the cursor
    u8 y;
    u8 letterWidth;
    u8 rowHeight;
    u8 lastMove;
    u8 heapId;
};

// Drawn into the window's pixels, not shown yet. Null after a failed check
// when the heap cannot supply the menu; the operations below take a null
// menu as one that was cancelled. A position outside the grid starts at 0.
ChoiceMenu *ChoiceMenu_New(const ChoiceMenuTemplate *menuTemplate, u8 x, u8 y, u8 position, u8 heapId,
    u32 cancelKeys);
// Then shows the window.
ChoiceMenu *ChoiceMenu_NewAndCopy(const ChoiceMenuTemplate *menuTemplate, u8 x, u8 y, u8 position, u8 heapId,
    u32 cancelKeys);
// x is the font's widest glyph, y 0, cancelled by B.
ChoiceMenu *ChoiceMenu_NewSimple(const ChoiceMenuTemplate *menuTemplate, u8 position, u8 heapId);
void ChoiceMenu_Free(ChoiceMenu *menu, u8 *position);
// One frame of newly pressed keys: the chosen value, MENU_CANCELLED or
// MENU_NOTHING_CHOSEN.
intptr_t ChoiceMenu_ProcessInput(ChoiceMenu *menu);
// Moves play the given effect; choosing and cancelling still play 1500.
intptr_t ChoiceMenu_ProcessInputWithSound(ChoiceMenu *menu, u16 soundEffect);
intptr_t ChoiceMenu_ProcessCommand(ChoiceMenu *menu, u8 command);
u8 ChoiceMenu_GetCursorPos(const ChoiceMenu *menu);
u8 ChoiceMenu_GetLastMove(const ChoiceMenu *menu);
// 1 when the cursor moved (and was redrawn into the pixels), 0 when the
// move was refused. The caller shows the window.
u8 ChoiceMenu_MoveCursor(ChoiceMenu *menu, u8 direction, u16 soundEffect);

// The yes/no question (0 for the first choice, -2 for the second and for
// B) in a window of its own with the standard frame, shown at once.
ChoiceMenu *ChoiceMenu_NewYesNoWithPos(BgConfig *config, const WindowTemplate *windowTemplate, u16 frameBaseTile,
    u8 framePalette, u8 position, u32 heapId);
ChoiceMenu *ChoiceMenu_NewYesNo(BgConfig *config, const WindowTemplate *windowTemplate, u16 frameBaseTile,
    u8 framePalette, u32 heapId);
// On any result other than MENU_NOTHING_CHOSEN the question has been freed
// and the menu may not be used again.
intptr_t ChoiceMenu_ProcessYesNo(ChoiceMenu *menu, u32 heapId);
intptr_t ChoiceMenu_ProcessYesNoCommand(ChoiceMenu *menu, u8 command, u32 heapId);
// Clears the frame and window from the screen now and frees the window,
// the texts and the menu.
void ChoiceMenu_FreeYesNo(ChoiceMenu *menu, u32 heapId);
