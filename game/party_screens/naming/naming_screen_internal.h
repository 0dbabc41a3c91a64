#pragma once
// The naming screen's data block and its keyboard, shared by the
// application (naming_screen.cpp: set-up, steps, result) and the keyboard
// (naming_keyboard.cpp: layouts, cursor, touch keys, editing, page slide,
// text field, sprites). Every sprite may be missing when the screen's
// graphics are: the keyboard keeps the cursor's shown state and animation
// itself, so input works the same without them.
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "game/party_screens/naming/naming_screen.h"
#include "zul/types.h"

struct BgConfig;
struct MessageLoader;
struct PaletteBlink;
struct StringTemplate;
struct SysTask;

inline constexpr u32 NAMING_COLUMNS = 13;
inline constexpr u32 NAMING_ROWS = 6;
inline constexpr u32 NAMING_TEXT_CAPACITY = 32;
inline constexpr u32 NAMING_MAX_LENGTH = 12;
inline constexpr u32 NAMING_GRAPHICS_ARCHIVE = 31;
inline constexpr u32 NAMING_TITLE_BANK = 422;
inline constexpr u32 NAMING_CLOSING_BANK = 368;
inline constexpr u16 NAMING_SPACE = 478;

enum NamingCode : u16 {
    NAMING_CODE_BLANK = 1,
    NAMING_CODE_EMPTY = 0xD004,
    NAMING_CODE_PAGE_0 = 0xE002,
    NAMING_CODE_PAGE_1 = 0xE003,
    NAMING_CODE_PAGE_2 = 0xE004,
    NAMING_CODE_VARIANT = 0xE006,
    NAMING_CODE_BACK = 0xE007,
    NAMING_CODE_OK = 0xE008,
};

enum NamingKeyboardState : u32 {
    NAMING_KEYBOARD_SLIDE_LOAD = 0,
    NAMING_KEYBOARD_SLIDE_START = 1,
    NAMING_KEYBOARD_SLIDE_IN = 2,
    NAMING_KEYBOARD_SLIDE_DROP = 3,
    NAMING_KEYBOARD_INPUT = 4,
    NAMING_KEYBOARD_CLOSING_BUILD = 5,
    NAMING_KEYBOARD_CLOSING_PRINT = 6,
    NAMING_KEYBOARD_CLOSING_WAIT = 7,
};

enum NamingMainState : u32 {
    NAMING_MAIN_FADE_IN = 0,
    NAMING_MAIN_SETTLE = 1,
    NAMING_MAIN_KEYBOARD = 2,
    NAMING_MAIN_FADE_OUT = 3,
};

enum NamingButtonSprite : u32 {
    NAMING_SPRITE_PAGE_0 = 0,
    NAMING_SPRITE_BACK = 3,
    NAMING_SPRITE_OK = 4,
    NAMING_SPRITE_BAR = 5,
    NAMING_SPRITE_CURSOR = 6,
    NAMING_BUTTON_SPRITES = 7,
};

enum NamingWindow : u32 {
    NAMING_WINDOW_FACE_0 = 0,
    NAMING_WINDOW_FACE_1 = 1,
    NAMING_WINDOW_TEXT = 2,
    NAMING_WINDOW_NOTE = 3,
    NAMING_WINDOW_MESSAGE = 4,
    NAMING_WINDOWS = 5,
};

struct NamingLayerOffset {
    s32 x;
    s32 y;
};

struct NamingScreen {
    u32 kind;
    u32 param;
    u32 form;
    u32 maxLength;
    u32 gender;
    u32 closingMessagePending;
    Options *options;
    s32 cursorX;
    s32 cursorY;
    s32 prevCursorX;
    s32 prevCursorY;
    s32 lastHorizontalStep;
    u32 cursorByKeys;
    u32 pressEffect;
    u16 pulseAngle;
    u16 layout[NAMING_ROWS][NAMING_COLUMNS];
    u16 text[NAMING_TEXT_CAPACITY];
    u16 initialText[NAMING_TEXT_CAPACITY];
    u16 textLength;
    BgConfig *bgConfig;
    StringTemplate *stringTemplate;
    MessageLoader *titleLoader;
    MessageLoader *defaultNameLoader;
    MessageLoader *closingLoader;
    String *title;
    String *closingMessage;
    String *note;
    SpriteSet sprites;
    bool spritesMade;
    Sprite *buttonSprites[NAMING_BUTTON_SPRITES];
    Sprite *underlineSprites[NAMING_MAX_LENGTH];
    Sprite *iconSprite;
    Sprite *genderSprite;
    SysTask *followTasks[5];
    SysTask *shakeTask;
    Window windows[NAMING_WINDOWS];
    bool windowsAdded;
    u32 printerId;
    u32 keyboardState;
    u32 page;
    u32 incomingLayer;
    NamingLayerOffset layerOffset[2];
    u32 buttonPressed[5];
    PaletteBlink *blinkTask;
    u32 touchedKey;
    s32 frameCounter;
    NamingScreenArgs *args;
    // The cursor sprite's state, kept here so that it holds without the sprite.
    bool cursorShown;
    u16 cursorAnimation;
    u16 buttonAnimations[5];
    u16 underlineAnimations[NAMING_MAX_LENGTH];
    // The sprites' positions in pixels, as placed (kept without sprites too).
    s16 cursorPixelX;
    s16 cursorPixelY;
    u16 cursorColour;
    u32 mainState;
    // The sprite managers this screen made (a launcher may have its own).
    bool oamMade;
    bool charsMade;
    bool palettesMade;
    bool vramTransfersMade;
};

// The screen being shown, null when none runs.
const NamingScreen *NamingScreen_GetRunning();

// The 6 x 13 codes of a page (0-2 or 4; any other page gives page 0).
void NamingKeyboard_LoadLayout(u16 layout[NAMING_ROWS][NAMING_COLUMNS], u32 page);
// The variant of a code the R key turns it into; the code itself when it
// is in no row of the table.
u16 NamingKeyboard_NextVariant(u16 code);
// The cell a touch at (x, y) hits, false when none; kind 4 has no page keys.
bool NamingKeyboard_FindTouchKey(u32 kind, u32 x, u32 y, s32 *column, s32 *row);
void NamingKeyboard_MoveCursor(NamingScreen *screen, u32 direction);
void NamingKeyboard_PlaceCursor(NamingScreen *screen, u32 direction);
// 2 to stay, 3 when OK ended the screen.
u32 NamingKeyboard_PressKey(NamingScreen *screen, u16 code, u32 keepCursor);
u32 NamingKeyboard_HandleInput(NamingScreen *screen, u32 mainState);
void NamingKeyboard_UpdateCursorAnim(NamingScreen *screen);
void NamingKeyboard_UpdateButtons(NamingScreen *screen);
void NamingKeyboard_PulseCursorColour(NamingScreen *screen);
void NamingKeyboard_SlidePage(NamingScreen *screen);
void NamingKeyboard_UpdateUnderlines(NamingScreen *screen);
void NamingKeyboard_DrawFace(NamingScreen *screen, u32 window, u32 page);
void NamingKeyboard_DrawText(NamingScreen *screen);

// Sprites, windows and their tasks (naming_keyboard.cpp); each copes with
// the graphics being absent.
void NamingKeyboard_CreateSprites(NamingScreen *screen);
void NamingKeyboard_FreeSprites(NamingScreen *screen);
void NamingKeyboard_LoadCreatureIcon(NamingScreen *screen);
void NamingKeyboard_AddWindows(NamingScreen *screen);
void NamingKeyboard_RemoveWindows(NamingScreen *screen);
void NamingKeyboard_SetCursorShown(NamingScreen *screen, bool shown);
