#pragma once
// What the deposit screens (the box, wanted-creature and own-deposit
// screens) draw with over the exchange's display: their layers and archive
// 104's picture, their text windows, and list views that show a TradeList
// as a framed list menu. The screens' logic keeps its own records (the
// lists, the panels); a screen passes them here to be shown. Nothing is
// drawn without a display, and every call then returns at once.
//
// A list view follows its TradeList: it is built when the list opens (or
// reopens with other entries or another window), moved when the list's
// rows move and freed when the list closes; a view asked to stay drawn
// keeps its last picture when its list closes.
//
// Main thread. Sources: trade_deposit_drawing.cpp.
#include "game/graphics/bg/window.h"
#include "game/online/trade/trade_exchange_display.h"
#include "game/online/trade/trade_exchange_work.h"

struct ListMenu;
struct MessageLoader;
struct StringList;

inline constexpr u32 TRADE_DEPOSIT_WINDOWS = 14;
inline constexpr u32 TRADE_DEPOSIT_VIEWS = 3;

// {letter, shadow, background} packed as the printers take them.
constexpr u32 TradeColours(u32 letter, u32 shadow, u32 background)
{
    return letter << 16 | shadow << 8 | background;
}

struct TradeDepositPicture {
    u32 palette;     // archive 104 member into the main background palette
    u32 paletteSize; // bytes; 0 the whole member
    u32 tiles;       // onto layer 1
    u32 tilemap;     // layer 1
    u32 backTilemap; // layer 2; 0 none
};

// Where a list's labels come from.
enum TradeListBank : u32 {
    TRADE_LIST_TRADE_BANK = 0,   // bank 671
    TRADE_LIST_SPECIES_BANK = 1, // bank 412
    TRADE_LIST_YES_NO = 2,       // the yes/no answers
};

struct TradeListView {
    Window window;
    WindowTemplate place;
    ListMenu *menu;
    StringList *items;
    u16 count;
    u16 firstLabel;
    u16 scroll;
    u16 cursor;
};

struct TradeDepositDrawing {
    u32 tag; // tells this record from another screen's drawing
    Window windows[TRADE_DEPOSIT_WINDOWS];
    u32 count;
    const TradeLayer *layers;
    u32 layerCount;
    MessageLoader *speciesNames;
    MessageLoader *answers;
    TradeListView views[TRADE_DEPOSIT_VIEWS];
    // The box screen's sprites.
    SpriteHandle *cursor;
    SpriteHandle *icons[TRADE_GRID_SLOTS];
    SpriteHandle *marks[TRADE_GRID_SLOTS];
    SpriteHandle *capsules[6];
    SpriteHandle *arrows[2];
    // The own deposit's picture frame.
    SpriteHandle *picture;
};

// The screen's drawing, null while nothing is drawn.
TradeDepositDrawing *TradeDeposit_Drawing(TradeExchangeWork *work);
// Layers, picture, text frames, the lower frame and the windows (cleared);
// kept in work->screenData until TradeDeposit_Undraw.
TradeDepositDrawing *TradeDeposit_Draw(TradeExchangeWork *work, const TradeLayer *layers, u32 layerCount,
    const TradeDepositPicture &picture, const WindowTemplate *windows, u32 count);
void TradeDeposit_Undraw(TradeExchangeWork *work);

// Into window n at (x, y); alignment 0 left, 1 centred, 2 right. clear
// fills the window with the background colour first. Entries go through
// the messages' template.
void TradeDeposit_Clear(TradeExchangeWork *work, u32 window);
void TradeDeposit_PrintEntry(TradeExchangeWork *work, u32 window, u32 entry, u32 x, u32 y, u32 alignment,
    u32 colours, bool clear);
void TradeDeposit_PrintChars(TradeExchangeWork *work, u32 window, const u16 *chars, u32 length, u32 x, u32 y,
    u32 colours, bool clear);
// A species' name (1-493; nothing for another number).
void TradeDeposit_PrintSpecies(TradeExchangeWork *work, u32 window, u32 species, u32 x, u32 y, u32 colours,
    bool clear);
// A gender sign (codes 1 and 2 in their colours; nothing for another).
void TradeDeposit_PrintGender(TradeExchangeWork *work, u32 window, u32 code, u32 x, u32 y);

// List view n shows the list in the place (null or a closed list: freed,
// its window removed unless keepDrawn).
void TradeDeposit_ShowList(TradeExchangeWork *work, u32 view, const TradeList *list, const WindowTemplate *place,
    u32 bank, bool keepDrawn);

// The panels as the printers recorded them (work->wantedPanel,
// work->offeredPanel, work->creaturePanel, work->trainerPanel) into three,
// three, five and four windows from the first given.
void TradeDeposit_DrawWantedPanel(TradeExchangeWork *work, u32 first);
void TradeDeposit_DrawOfferedPanel(TradeExchangeWork *work, u32 first);
void TradeDeposit_DrawCreaturePanel(TradeExchangeWork *work, u32 first);
void TradeDeposit_DrawTrainerPanel(TradeExchangeWork *work, const u32 (&windows)[4]);
