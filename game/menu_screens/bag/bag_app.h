#pragma once
// The bag application's work record and its list and command rules,
// shared by the shell (bag_app.cpp: start-up, pocket lists and their
// position memory, the list states of each mode, tear-down) and the item
// actions (bag_actions.cpp: the item menu, use, toss, register, give, tag,
// choose and the sell sequence). The rules are plain functions over the
// launch record so that they are checked without a screen.
//
// The display (bag_display.cpp) draws both screens from archive 13: the
// layers, windows, the 12 sprites, the list rows, the pocket strip and
// names, the dial's icons and the machine panel. Moving an item within its
// pocket is bag_move.cpp.
//
// Sources: bag_app.cpp, bag_actions.cpp, bag_display.cpp, bag_move.cpp.
#include "game/data/items/bag.h"
#include "game/graphics/bg/window.h"
#include "game/menu_screens/bag/bag_dial.h"
#include "game/menu_screens/bag/bag_screen.h"
#include "zul/types.h"

#include <cstdint>

struct BgConfig;
struct CharacterData;
struct ChoiceMenu;
struct NumberFont;
struct SpriteHandle;
struct SpriteManager;
struct SpriteSystem;
struct ListMenu;
struct MessageLoader;
struct Options;
struct String;
struct StringList;
struct StringTemplate;
struct TrainerInfo;

inline constexpr u32 BAG_APP_HEAP = 6;
inline constexpr u32 BAG_APP_HEAP_SIZE = 0x30000;
inline constexpr u32 BAG_LIST_ROWS = 9;
inline constexpr u32 BAG_MAX_ITEM_ROWS = 165;
inline constexpr u32 BAG_GRAPHICS_ARCHIVE = 13;
inline constexpr u32 BAG_SPRITE_COUNT = 12;

enum BagSprite : u8 {
    BAG_SPRITE_PICTURE = 0,
    BAG_SPRITE_POCKET_CURSOR = 1,
    BAG_SPRITE_LEFT_ARROW = 2,
    BAG_SPRITE_RIGHT_ARROW = 3,
    BAG_SPRITE_LIST_CURSOR = 4,
    BAG_SPRITE_MOVE_CURSOR = 5,
    BAG_SPRITE_TOUCH_EFFECT = 6,
    BAG_SPRITE_ITEM_ICON = 7,
    BAG_SPRITE_COUNT_UP = 8,
    BAG_SPRITE_COUNT_DOWN = 9,
    BAG_SPRITE_MOVE_TYPE = 10,
    BAG_SPRITE_MOVE_CATEGORY = 11,
};

// The bag's layers: 0-3 the top screen, 4, 5 and 7 the touch screen.
enum BagLayer : u8 {
    BAG_LAYER_WINDOWS = 0,
    BAG_LAYER_PANEL = 1,
    BAG_LAYER_LIST = 2,
    BAG_LAYER_BACKGROUND = 3,
    BAG_LAYER_DIAL_ICONS = 4,
    BAG_LAYER_DIAL_BACKGROUND = 5,
    BAG_LAYER_DIAL = 7,
};

// List entry values besides slot indices.
inline constexpr intptr_t BAG_ROW_CLOSE = -2;
inline constexpr intptr_t BAG_ROW_EDGE = -3;

enum BagCommand : u8 {
    BAG_COMMAND_USE = 0,
    BAG_COMMAND_USE_CYCLE = 1,
    BAG_COMMAND_USE_MAIL = 2,
    BAG_COMMAND_USE_PLANT = 3,
    BAG_COMMAND_USE_449 = 4,
    BAG_COMMAND_TOSS = 5,
    BAG_COMMAND_REGISTER = 6,
    BAG_COMMAND_DESELECT = 7,
    BAG_COMMAND_GIVE = 8,
    BAG_COMMAND_CHECK_TAG = 9,
    BAG_COMMAND_CHOOSE = 10,
    BAG_COMMAND_CANCEL = 11,
    BAG_COMMAND_COUNT = 12,
    BAG_COMMAND_LIMIT = 6, // the most one item offers
};

enum BagAppState : u32 {
    BAG_APP_STATE_OPENING = 0,
    BAG_APP_STATE_LIST = 1,
    BAG_APP_STATE_POCKET_SWITCH = 2,
    BAG_APP_STATE_MOVE = 3,
    BAG_APP_STATE_ITEM_MENU = 4,
    BAG_APP_STATE_TOSS_QUANTITY = 7,
    BAG_APP_STATE_TOSS_PROMPT = 8,
    BAG_APP_STATE_TOSS_CONFIRM = 9,
    BAG_APP_STATE_TOSS_REMOVE = 10,
    BAG_APP_STATE_TOSS_DONE = 11,
    BAG_APP_STATE_MESSAGE_WAIT = 12,
    BAG_APP_STATE_USE_SEQUENCE = 13,
    BAG_APP_STATE_CHOOSE_LIST = 14,
    BAG_APP_STATE_CHOOSE_MESSAGE = 15,
    BAG_APP_STATE_SELL_LIST = 16,
    BAG_APP_STATE_SELL_PROMPT = 17,
    BAG_APP_STATE_SELL_QUANTITY = 18,
    BAG_APP_STATE_SELL_CONFIRM_PROMPT = 19,
    BAG_APP_STATE_SELL_CONFIRM = 20,
    BAG_APP_STATE_SELL = 21,
    BAG_APP_STATE_SELL_DONE = 22,
    BAG_APP_STATE_SCRIPT_LIST = 23,
    BAG_APP_STATE_CLOSING = 24,
};

// The field's answers the bag needs; the port registers them at start-up
// (the field is a layer the bag may not reach). Without them nothing is
// refused and no patch is faced.
struct BagFieldHooks {
    // The field-use check of the item: 0 usable, else the error kind.
    u32 (*checkItem)(u16 item, ItemUseContext *context);
    bool (*isFacingEmptyPatch)(ItemUseContext *context);
    // Items 76, 77 and 79's step counter (repel steps) of the save.
    u32 (*getStepCounter)(SaveData *save);
    void (*setStepCounter)(SaveData *save, u32 steps);
    // Items 68 and 69.
    void (*setEncounterRateMode)(SaveData *save, u32 mode);
};
void BagApp_SetFieldHooks(const BagFieldHooks *hooks);
const BagFieldHooks *BagApp_GetFieldHooks();

// --- the rules, without a screen -----------------------------------------

u32 BagApp_PocketCapacity(u32 pocket);
u32 BagApp_CountPockets(const BagScreenArgs *args);
// Item rows of a pocket: up to its capacity, ending at the first slot with
// item 0 or quantity 0.
u32 BagApp_CountItemRows(const BagSlot *slots, u32 pocket);
// A stored quantity above the stack limit counts as the limit.
u16 BagApp_SlotQuantity(const BagSlot &slot);
void BagApp_LoadPocketPositions(BagScreenArgs *args);
void BagApp_StorePocketPositions(const BagScreenArgs *args);
void BagApp_ClampListPosition(BagPocketEntry *entry);
void BagApp_CentreListCursor(BagPocketEntry *entry);

struct BagItemContext {
    u16 item;
    u8 pocket;
    u8 mode;
    u16 fieldContext;
    u32 registered;
    bool facingEmptyPatch;
};
// The item menu's commands for the item, in order; their count.
u32 BagApp_BuildCommands(const BagItemContext &context, u8 commands[BAG_COMMAND_LIMIT]);
// Selling: the unit price (half the price, rounded down) and the most that
// one sale takes (99 when 100 or more are held).
u32 BagApp_SaleUnitPrice(u16 item);
u16 BagApp_SaleMaximum(u16 held);
// The sale counter after a sale of count.
u8 BagApp_CountSale(u8 counter, u16 count);
// Where a dropped slot lands: the move from list entry origin to entry t
// (both list indices, row 0 the header); false when nothing moves.
bool BagApp_DropMoves(u32 origin, u32 target, u32 *from, u32 *to);

// --- the application ------------------------------------------------------

struct BagApp {
    BgConfig *config;
    SpriteSystem *spriteSystem;
    SpriteManager *spriteManager;
    SpriteHandle *sprites[BAG_SPRITE_COUNT];
    void *stripIconFile; // member 21
    CharacterData *stripIcons;
    void *markFile; // member 38
    CharacterData *marks;
    NumberFont *numberFont;
    Window promptWindow;
    Window stripWindow;
    Window treatWindow;
    BagScreenArgs *args;
    Bag *bag;
    TrainerInfo *trainerInfo;
    const Options *options;
    Window listWindow;
    Window descriptionWindow;
    Window pocketWindow;
    Window messageWindow;
    Window menuWindow;
    Window countWindow;
    Window moneyWindow;
    MessageLoader *texts;     // bank 7
    MessageLoader *itemNames; // bank 392
    MessageLoader *moveNames; // bank 647
    StringTemplate *words;
    String *work;
    String *itemStrings[BAG_MAX_ITEM_ROWS];
    String *pocketNames[BAG_POCKET_COUNT]; // bank 395, by pocket id
    StringList *listItems;
    ListMenu *list;
    StringList *menuItems;
    ChoiceMenu *menu;
    ChoiceMenu *yesNo;
    u8 commands[BAG_COMMAND_LIMIT];
    u8 commandCount;
    u8 pocketCount;
    u8 printerId;
    u16 heldQuantity;
    s16 count;
    u16 maximum;
    u32 unitPrice;
    u8 consume;
    u8 useSubState;
    u8 useRoutine; // 0 the in-bag message, 1 the machine sequence
    u8 moving;
    u16 moveOrigin;
    intptr_t moveValue;
    BagDial dial;
    u8 switchTarget;
    u8 switchDirection; // 0 left, 1 right
    u8 switchFrame;     // the names' slide, 0-8; 9 once the list is in
    u8 switchByTouch;
    u8 pressFrame;      // a touched icon's press, 0 when none
    u8 dialDrawn;       // layer 4 holds the icons: touches test its pixels
    u8 cursorSound;
    u8 arrowFrame;
    u8 centreFrame;     // the centre button's press, counting down
    u8 touchEffectFrame;
    u8 tmPanel;
    u8 holdDescription; // the description is not copied while set
    u8 spritePalette;
    BagSlide pocketSlide;
    u32 state;
};

// The app of the running bag (tests follow its pages); null when none.
BagApp *BagApp_GetRunning();

// Shell services the actions use (bag_app.cpp).
BagPocketEntry *BagApp_CurrentEntry(BagApp *app);
u32 BagApp_CurrentPocketId(BagApp *app);
BagSlot *BagApp_SelectedSlot(BagApp *app);
// Frees the list menu, its scroll and cursor kept in the pocket entry.
void BagApp_FreeList(BagApp *app);
void BagApp_RebuildList(BagApp *app);
void BagApp_RedrawDescription(BagApp *app);
void BagApp_PrintMessage(BagApp *app);
void BagApp_ClearMessage(BagApp *app);
bool BagApp_MessageDone(BagApp *app);
bool BagApp_KeyOrTouch();
void BagApp_StartClosing(BagApp *app);
// A touch began on the dial's centre button (rectangle and drawn pixel).
bool BagApp_CentrePressed(BagApp *app);
u32 BagApp_ListStateOfMode(const BagApp *app);
void BagApp_LoadText(BagApp *app, u32 entry, String *into);
// A list row of the bag's texts, empty when the text is absent.
void BagApp_AddTextRow(StringList *list, const MessageLoader *loader, u32 entry, intptr_t value);
void BagApp_FormatText(BagApp *app, u32 entry);

// Action states (bag_actions.cpp).
u32 BagApp_OpenItemMenu(BagApp *app);
u32 BagApp_ItemMenuStep(BagApp *app);
u32 BagApp_MessageWaitStep(BagApp *app);
u32 BagApp_UseSequenceStep(BagApp *app);
u32 BagApp_TossQuantityStep(BagApp *app);
u32 BagApp_TossPromptStep(BagApp *app);
u32 BagApp_TossConfirmStep(BagApp *app);
u32 BagApp_TossRemoveStep(BagApp *app);
u32 BagApp_TossDoneStep(BagApp *app);
u32 BagApp_SellSelected(BagApp *app);
u32 BagApp_SellPromptStep(BagApp *app);
u32 BagApp_SellQuantityStep(BagApp *app);
u32 BagApp_SellConfirmPromptStep(BagApp *app);
u32 BagApp_SellConfirmStep(BagApp *app);
u32 BagApp_SellStep(BagApp *app);
u32 BagApp_SellDoneStep(BagApp *app);
void BagApp_RemoveSelectedItems(BagApp *app);
void BagApp_FreeActionMenus(BagApp *app);

// Display (bag_display.cpp). Each part draws nothing when its graphics or
// layers are missing, so the bag runs the same without its data.
void BagApp_InitBgLayers(BagApp *app);
void BagApp_LoadGraphics(BagApp *app);
void BagApp_AddWindows(BagApp *app);
void BagApp_InitSprites(BagApp *app);
// Sprites, windows, layers and loaded files, in the tear-down's order.
void BagApp_FreeDisplay(BagApp *app);
void BagApp_OnListCursorMove(ListMenu *menu, intptr_t value, u8 onCreate);
void BagApp_OnListPrintItem(ListMenu *menu, intptr_t value, u8 y);
// Item -1 prints the close row's description.
void BagApp_PrintDescription(BagApp *app, s32 item);
// Item ITEM_CLOSE_ICON shows the close icon.
void BagApp_SetItemIcon(BagApp *app, u32 item);
void BagApp_PrintTmMoveData(BagApp *app, u16 item);
// The mixer's modes: the treats in the case, in their framed window.
void BagApp_ShowTreatCount(BagApp *app);
void BagApp_ShowMoveIcons(BagApp *app, u16 item, bool show);
// Plain panel (the icon hidden) or the icon's frame, on layer 1.
void BagApp_SetTmPanel(BagApp *app, bool plain);
void BagApp_DrawPocketNames(BagApp *app);
void BagApp_DrawPocketStrip(BagApp *app);
void BagApp_DrawPocketStripIcon(BagApp *app, u32 index, bool selected);
// The strip's icon x for index i of n pockets; the pocket cursor's x is it
// plus 6.
s32 BagApp_PocketStripX(u32 pockets, u32 index);
void BagApp_DrawDialIcon(BagApp *app, u32 index, u32 variant);
void BagApp_DrawCentreButton(BagApp *app, u32 variant);
// The pixel under a touch is one of colours 1-15 of layer 4 (always true
// while the dial's graphics are missing).
bool BagApp_DialPixelSet(BagApp *app, u32 x, u32 y);
// Palette 1 normally, 2 while a menu or message has the input.
void BagApp_SetCursorPalette(BagApp *app, u32 palette);
void BagApp_PutListCursor(BagApp *app);
void BagApp_ShowSprite(BagApp *app, u32 sprite, bool show);
void BagApp_SetQuantityArrows(BagApp *app, bool sell);
void BagApp_ShowQuantityArrows(BagApp *app, bool show);
void BagApp_StartCentreButton(BagApp *app);
void BagApp_ShowTouchEffect(BagApp *app, s16 x, s16 y);
void BagApp_StepPocketArrows(BagApp *app);
void BagApp_SetDialAngle(BagApp *app);
void BagApp_SetPictureAnimation(BagApp *app, u32 animation);
// The frame tail of every state: the centre button, the touch effect and
// every sprite's animation, then the sprite system.
void BagApp_TickSprites(BagApp *app);
void BagApp_VBlank(void *data);

// Moving an item (bag_move.cpp).
bool BagApp_CanStartMove(BagApp *app);
void BagApp_StartMove(BagApp *app);
u32 BagApp_MoveStep(BagApp *app);
