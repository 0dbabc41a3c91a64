#pragma once
// The battle bag's screen record and the calls its three sources share
// (battle_bag.h is the module's contract).
#include "game/battle/bag/battle_bag.h"
#include "game/graphics/bg/window.h"

struct BgConfig;
struct ButtonCursor;
struct MessageLoader;
struct NumberFont;
struct PaletteData;
struct PointingHand;
struct CursorFrame;
struct SpriteHandle;
struct SpriteManager;
struct String;
struct StringTemplate;
struct SysTask;

inline constexpr u32 BATTLE_BAG_BUTTONS = 17;
inline constexpr u32 BATTLE_BAG_PICTURE_STATES = 4;
inline constexpr u32 BATTLE_BAG_ICONS = 6;
inline constexpr u32 BATTLE_BAG_PAGE_WINDOWS = 26;

enum BattleBagPage : u8 {
    BATTLE_BAG_PAGE_POCKETS = 0,
    BATTLE_BAG_PAGE_LIST = 1,
    BATTLE_BAG_PAGE_ITEM = 2,
};

enum BattleBagState : u8 {
    BAG_STATE_OPEN = 0,
    BAG_STATE_POCKETS = 1,
    BAG_STATE_LIST = 2,
    BAG_STATE_ITEM = 3,
    BAG_STATE_TO_POCKETS = 4,
    BAG_STATE_TO_LIST = 5,
    BAG_STATE_TO_ITEM = 6,
    BAG_STATE_TURN_PAGE = 7,
    BAG_STATE_CLEAR_MESSAGE = 8,
    BAG_STATE_PRINT = 9,
    BAG_STATE_WAIT_INPUT = 10,
    BAG_STATE_PRESS = 11,
    BAG_STATE_AUTO = 12,
    BAG_STATE_FADE_OUT = 13,
    BAG_STATE_EXIT = 14,
};

// A button picture cut from the screen data: width x height entries, or
// none (width 0) when the data was short.
struct BattleBagPicture {
    u8 width, height;
    u16 *entries;
};

struct BattleBagScreen {
    BattleBagArgs *args;
    SysTask *task;
    BgConfig *bgConfig;
    PaletteData *paletteData;
    NumberFont *numberFont;
    MessageLoader *messages;
    StringTemplate *strTemplate;
    String *msgBuffer;
    Window messageWindow;
    Window *pageWindows;
    u8 pageWindowCount;
    u8 listSet; // the item list's window set on screen (0 A, 1 B)
    u8 printer;
    ButtonCursor *cursor;
    CursorFrame *frame;
    PointingHand *hand;
    BattleBagPocketList lists[BATTLE_BAG_POCKET_RECORDS];
    SpriteManager *spriteManager;
    SpriteHandle *icons[BATTLE_BAG_ICONS];
    u8 iconShown[BATTLE_BAG_ICONS];
    BattleBagPicture pictures[BATTLE_BAG_BUTTONS][BATTLE_BAG_PICTURE_STATES];
    BattleBagPicture pocketIcons[BATTLE_BAG_POCKETS][3];
    u8 pressStep;
    u8 pressFrame;
    u8 pressButton;
    u8 pressRunning;
    u8 state;
    u8 nextState;
    u8 page;
    u8 pocket;
    s8 pageStep;
    u8 count[BATTLE_BAG_POCKET_RECORDS];
    u8 lastPage[BATTLE_BAG_POCKET_RECORDS];
    u8 autoStep;
    u8 autoFrames;
    u8 logged; // a missing piece was reported
    u32 heapId;
};

// battle_bag.cpp: the bag on screen, or null (tests follow its pages).
BattleBagScreen *BattleBag_GetOpenScreen();

// bag_pockets.cpp
void BattleBag_LoadPositions(BattleBagScreen *screen);
void BattleBag_SavePositions(BattleBagScreen *screen);
void BattleBag_FillPockets(BattleBagScreen *screen);
u32 BattleBag_CurrentItem(const BattleBagScreen *screen);
// The item page's use: 0 to leave with the item, else the message (bank
// 2; BATTLE_BAG_TRAINER_MESSAGE for bank 213's entry 36).
u32 BattleBag_UseItem(BattleBagScreen *screen);
inline constexpr u32 BATTLE_BAG_TRAINER_MESSAGE = 0x10000 | 36;

// bag_pages.cpp
void BattleBag_SetUpScreen(BattleBagScreen *screen);
void BattleBag_FreeScreen(BattleBagScreen *screen);
void BattleBag_ShowPage(BattleBagScreen *screen, u32 page);
void BattleBag_DrawItemList(BattleBagScreen *screen);
// The touched button of the page, or -1.
s32 BattleBag_TouchedButton(const BattleBagScreen *screen);
void BattleBag_StartPress(BattleBagScreen *screen, u32 button);
void BattleBag_StepPress(BattleBagScreen *screen);
bool BattleBag_IsPressShown(const BattleBagScreen *screen);
void BattleBag_PrintMessage(BattleBagScreen *screen, u32 message);
void BattleBag_ClearMessage(BattleBagScreen *screen);
void BattleBag_ShowHand(BattleBagScreen *screen);
void BattleBag_Log(BattleBagScreen *screen, const char *what);
