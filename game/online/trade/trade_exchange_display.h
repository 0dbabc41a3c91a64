#pragma once
// What the trade exchange's screens draw with: the application's layers,
// its bank-671 messages and string template, the message window with its
// printer and wait icon, and the lower screen's frame picture. The frame
// opens it once; each sub-screen sets up its own layers and windows over
// it and frees them in its exit.
//
// Without a display (work->display null: the logic runs alone) printing
// only records the message and the printer is idle at once.
//
// Main thread. Sources: trade_exchange_display.cpp.
#include "game/graphics/bg/window.h"
#include "game/online/trade/trade_exchange_work.h"

struct BgConfig;
struct MessageLoader;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct String;
struct StringTemplate;
struct WaitIcon;

inline constexpr u32 TRADE_MESSAGE_BANK = 671;
inline constexpr u32 TRADE_PICTURE_ARCHIVE = 104;
inline constexpr u8 TRADE_NO_PRINTER = 255;
inline constexpr u32 TRADE_TEXT_FONT = 1;
inline constexpr u8 TRADE_TEXT_PALETTE = 13;

struct TradeExchangeDisplay {
    BgConfig *bg;
    MessageLoader *messages;
    StringTemplate *strings; // 11 slots of 64 characters
    String *messageString;   // 180 characters
    Window messageWindow;
    u8 messageLine; // the window is the two-row line, not the four-row box
    u8 printerId;
    WaitIcon *waitIcon;
    // Archive 104's sprites: the menus' on the main screen, the trainers'
    // on the sub screen; null when the archive has none.
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
};

enum TradeSpriteScreen : u32 {
    TRADE_SPRITES_MAIN = 0,
    TRADE_SPRITES_SUB = 1,
};

// A layer of a sub-screen: {layer, screen base, character base, priority,
// 256 colours, keep what the screen before left on it}.
struct TradeLayer {
    u8 layer;
    u8 screenBase;
    u8 charBase;
    u8 priority;
    u8 colors256;
    u8 keepTilemap;
};

// The frame's: both open and close the V-blank work with them.
TradeExchangeDisplay *TradeExchange_OpenDisplay(TradeExchangeWork *work);
void TradeExchange_CloseDisplay(TradeExchangeWork *work);

// The layers cleared and set up; the text layers' first tile cleared.
void TradeExchange_InitLayers(TradeExchangeWork *work, const TradeLayer *layers, u32 count);
void TradeExchange_FreeLayers(TradeExchangeWork *work, const TradeLayer *layers, u32 count);
// A member of archive 104 onto a layer or into a palette, when present.
void TradeExchange_LoadTiles(TradeExchangeWork *work, u32 member, u8 layer);
void TradeExchange_LoadTilemap(TradeExchangeWork *work, u32 member, u8 layer);
void TradeExchange_LoadPalette(u32 member, u32 target, u32 size);
// The message-box frame (tile 1, palette 10, the options' style), the
// standard frame (tile 31, palette 11) and the font's colours (palette 13)
// on main layer 0, and the message window on it.
void TradeExchange_LoadTextFrames(TradeExchangeWork *work);
// Removing it leaves the next one the four-row box.
void TradeExchange_RemoveMessageWindow(TradeExchangeWork *work);
// The message window as the two-row line at row 21 (the deposit screens'
// prompts) or as the four-row box at row 19: a shown window of the other
// shape is cleared off the screen and made again in this one.
void TradeExchange_UseMessageLine(TradeExchangeWork *work, bool line);
// The lower screen's frame: palette 5, tiles 15, tilemap 31 on layer 5.
void TradeExchange_LoadLowerFrame(TradeExchangeWork *work);

// Bank-671 entry n (null past the bank), new; the caller frees it.
String *TradeExchange_NewMessage(TradeExchangeWork *work, u32 entry);
// Entry n through the template into the message window at the speed; the
// printer id kept, the pause counter reset.
void TradeApp_PrintMessage(TradeExchangeWork *work, u32 entry, u32 speed);
// The message box emptied and its frame cleared; the message 0.
void TradeExchange_ClearMessage(TradeExchangeWork *work);
// True once the message's printer has finished.
bool TradeExchange_MessageDone(TradeExchangeWork *work);
// Prints with font 1 at once; alignment 0 at x, 1 centred, 2 right.
void Window_PrintAligned(Window *window, const String *string, u32 x, u32 y, u32 alignment, u32 colours);
// A sprite of the screen's set at (x, y) of that screen with the sequence
// (the first when the set has fewer), animating, hidden; null without
// sprites.
SpriteHandle *TradeExchange_NewSprite(TradeExchangeWork *work, u32 screen, s16 x, s16 y, u16 sequence);
// The frame's end: animations advance.
void TradeExchange_UpdateSprites(TradeExchangeWork *work);
// Characters written into the main set's own at a byte offset (the box
// screen's icons, the deposit's picture); false, writing nothing, past the
// set's characters or without sprites.
bool TradeExchange_WriteMainChars(TradeExchangeWork *work, const void *data, u32 offset, u32 size);
// The sub-screens' wipes: six steps of a frame from or to black, of the
// main screen or of both; nothing without a display.
void TradeExchange_StartWipe(TradeExchangeWork *work, u32 in, u32 both);
void TradeExchange_ShowWaitIcon(TradeExchangeWork *work);
void TradeExchange_HideWaitIcon(TradeExchangeWork *work);
