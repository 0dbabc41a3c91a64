#pragma once
// The shop's screen over the map: its work record, the camera that slides
// the map aside and back, the screen set-up once it has slid (the main BG
// memory cleared, archive 62's backdrop on layer 1, the window frames, the
// layers' priorities turned round and put back when the list closes), and
// the six windows: stock list, description, money, quantity and price,
// owned count and message. Every drawing call is a no-op without the
// field's BgConfig (the task's tests run without a screen), and the camera
// a no-op without the field's camera.
//
// The four sprites (up and down arrows, list cursor, item icon) come from
// the shop's resource lists in a sprite set of the shop's own.
//
// Sources: shop_display.cpp, shop_sprites.cpp.
#include "game/graphics/sprites/sprite_set.h"
#include "game/graphics/bg/window.h"
#include "zul/types.h"

struct BagScreenArgs;
struct Camera;
struct ChoiceMenu;
struct FieldSystem;
struct MessageLoader;
struct NumberFont;
struct SaveData;
struct String;
struct StringTemplate;

inline constexpr u32 SHOP_ARCHIVE = 62;
inline constexpr u32 SHOP_WINDOW_COUNT = 6;

enum ShopWindow : u32 {
    SHOP_WINDOW_LIST = 0,
    SHOP_WINDOW_DESCRIPTION = 1,
    SHOP_WINDOW_MONEY = 2,
    SHOP_WINDOW_QUANTITY = 3,
    SHOP_WINDOW_OWNED = 4,
    SHOP_WINDOW_MESSAGE = 5,
};

struct ShopWork {
    FieldSystem *fieldSystem;
    SaveData *save;
    BgConfig *config;
    Window windows[SHOP_WINDOW_COUNT];
    Window topMenu;
    Window fieldMessage;
    ChoiceMenu *yesNo;
    NumberFont *numbers;
    SpriteSet sprites;
    bool spritesMade;
    Sprite *upArrow;
    Sprite *downArrow;
    Sprite *cursorSprite;
    Sprite *icon;
    s32 iconChars;
    s32 iconPalette;
    u16 iconItem;
    bool savedUpArrow;
    bool savedDownArrow;
    MessageLoader *texts;
    StringTemplate *words;
    String *work;
    Camera *camera;
    Camera *fieldCamera;
    u16 *wares;
    u32 count;
    u32 kind;
    u32 countPurchases;
    u32 state;
    s8 topCursor;
    u8 topCount;
    s8 topValues[3];
    u16 scroll;
    u16 cursor;
    u8 printer;
    u8 slideFrames;
    u8 slideFrame;
    u8 purchases;
    u8 sales;
    u8 savedPriorities[4];
    u32 savedLayers;
    bool layersSaved;
    u16 chosen;
    s16 quantity;
    u16 maximum;
    u32 unitPrice;
    u32 lastMessage;
    BagScreenArgs *sellArgs;
};

// The field's message rows (18-23 of layer 3) cleared for the shop.
void ShopDisplay_ClearFieldMessage(ShopWork *work);
// The field camera copied into the shop's, which becomes the active one;
// false (nothing made) without a field camera.
bool ShopDisplay_StartCamera(ShopWork *work, Camera *fieldCamera);
// One frame of the slide: the shop camera 8.0 along x (left: -8.0).
void ShopDisplay_SlideCamera(ShopWork *work, bool back);
// The field camera active again, the shop's freed.
void ShopDisplay_ReturnCamera(ShopWork *work);
// The frame the map has slid aside: the main BG memory cleared, the
// backdrop and frames loaded, the layers' priorities saved and set.
void ShopDisplay_SetUpScreen(ShopWork *work);
// The saved layer mask and priorities back, layer 1 cleared.
void ShopDisplay_RestoreLayers(ShopWork *work);

void ShopDisplay_AddWindows(ShopWork *work);
void ShopDisplay_RemoveWindows(ShopWork *work);
// The top menu's window with its entries and the cursor's row marked.
void ShopDisplay_DrawTopMenu(ShopWork *work);
void ShopDisplay_RemoveTopMenu(ShopWork *work);
// The visible rows: names (move names for machines), prices, the closing row.
void ShopDisplay_DrawList(ShopWork *work);
// The highlighted goods' description, or nothing on the closing row.
void ShopDisplay_DrawDescription(ShopWork *work);
void ShopDisplay_ClearDescription(ShopWork *work);
// The money window: its label once, then only the number line.
void ShopDisplay_DrawMoney(ShopWork *work, bool numberOnly);
// The owned count and the quantity with its total.
void ShopDisplay_DrawQuantity(ShopWork *work);
void ShopDisplay_ClearQuantity(ShopWork *work);
// A formatted message of bank 543 into the message window (work->work).
void ShopDisplay_Message(ShopWork *work);
void ShopDisplay_ClearMessage(ShopWork *work);

// The yes/no question at (23, 13) with the shop's frame; false (keys only)
// without a screen.
bool ShopDisplay_OpenYesNo(ShopWork *work);
void ShopDisplay_CloseYesNo(ShopWork *work);

// The goods' name into a template slot by the shop's kind.
void ShopDisplay_SetGoodsName(ShopWork *work, u32 slot, u16 id);

enum ShopSprite : u32 {
    SHOP_SPRITE_UP_ARROW = 0,
    SHOP_SPRITE_DOWN_ARROW = 1,
    SHOP_SPRITE_CURSOR = 2,
    SHOP_SPRITE_ICON = 3,
};

// The sprites made once the map has slid; nothing without the lists.
void ShopSprites_Create(ShopWork *work);
void ShopSprites_Free(ShopWork *work);
// The arrows by the list's scroll, the cursor on its row, the highlighted
// item's icon (none for goods and seals).
void ShopSprites_FollowList(ShopWork *work);
// Goods chosen: the arrows hidden, the cursor dimmed (palette 1).
void ShopSprites_Choose(ShopWork *work);
// The quantity step: the arrows beside the quantity.
void ShopSprites_StartQuantity(ShopWork *work);
void ShopSprites_Hide(ShopWork *work);
// One frame: the arrows' animation advanced when asked, the list drawn.
void ShopSprites_Update(ShopWork *work, bool animateArrows);
bool ShopSprites_Shown(const ShopWork *work, ShopSprite which);
